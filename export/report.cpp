// The report page: one self-contained HTML5 document written from the figures.
#include "export/report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <utility>

#include "console/cp437.h"
#include "console/text.h"
#include "export/cabrillo_fields.h"
#include "model/clock.h"
#include "model/colours.h"
#include "model/qso_record.h"

namespace {

// at() throws for a number beyond the slots instead of reading past them; the slot's pointer must
// be set.
const QsoRecord& Qso(const ContestLog& log, uint16_t k) { return *log.slots.at(k); }

// For text that is UTF-8 already, such as area names. Record and parameter bytes are CP437 and go
// through Text, which converts before it escapes.
std::string Escape(std::string_view utf8) { return MarkupEscaped(utf8); }

// Bytes of a file or a record (CP437) as text of the page.
std::string Text(std::string_view cp437) { return Escape(Cp437ToUtf8(cp437)); }

std::tm TmOfMinute(int64_t minute) {
  // Minutes count from 1970-01-01 00:00 UTC. gmtime_r keeps the machine's time zone out of the
  // page.
  const time_t t = static_cast<time_t>(minute * 60);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  return tm;
}

std::string DateTimeText(int64_t minute) {
  const std::tm tm = TmOfMinute(minute);
  char buf[64];
  // tm counts years from 1900 and months from 0, so 110 and 5 print as 2010-06.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min);
  return buf;
}

std::string HourKey(int64_t hour) {
  // Takes hours, not minutes: hour 24 becomes minute 1440 and prints as 1970-01-02T00.
  const std::tm tm = TmOfMinute(hour * 60);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour);
  return buf;
}

std::string TimeText(int64_t minute) {
  const std::tm tm = TmOfMinute(minute);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", tm.tm_hour, tm.tm_min);
  return buf;
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return TrimRight(s);
}

// Index 0 stands for a record without a known band and has a name of its own, so it can still be
// shown in the bars.
std::string BandName(uint8_t b) { return b == 0 ? "?" : TrimRight(BandText[b]); }

// Bands in the order the bars stack them, bottom first.
constexpr uint8_t StackOrder[] = {2, 3, 4, 5, 6, 1, 0};

// The top of an axis of four equal steps, each a round number, holding v.
int64_t AxisTop(int64_t v) {
  // The quarter step is v / 4 rounded up, at least 1, then raised to the next listed step: 130
  // needs 33, takes 40 and gives a top of 160; 0 gives 4. The top is a multiple of 4, so the
  // labels in YAxis come out whole.
  const int64_t wanted = std::max<int64_t>((v + 3) / 4, 1);
  for (int64_t scale = 1;; scale *= 10)
    for (int64_t m : {1, 2, 3, 4, 5, 6, 8})
      if (m * scale >= wanted) return 4 * m * scale;
}

// SVG's y grows downwards, so y0 is the top edge and y1 the baseline. A chart that needs another
// height sets it before OpenSvg, which writes it into the view box.
struct Plot {
  double x0 = 72, x1 = 944, y0 = 24, y1 = 236;  // the plotting area
  double width = 960, height = 280;
};

void YAxis(std::string& out, const Plot& p, int64_t top, const char* label) {
  for (int i = 0; i <= 4; ++i) {
    const double y = p.y1 - (p.y1 - p.y0) * i / 4.0;
    out += "<line class=\"grid\" x1=\"" + Num(p.x0) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(p.x1) +
           "\" y2=\"" + Num(y) + "\"/>";
    out += "<text class=\"tick\" x=\"" + Num(p.x0 - 6) + "\" y=\"" + Num(y + 4) +
           "\" text-anchor=\"end\">" + std::to_string(top * i / 4) + "</text>";
  }
  // The label is turned about its own anchor point, so it reads upwards in place beside the axis.
  out += "<text class=\"axis\" x=\"14\" y=\"" + Num((p.y0 + p.y1) / 2) +
         "\" text-anchor=\"middle\" transform=\"rotate(-90 14 " + Num((p.y0 + p.y1) / 2) + ")\">" +
         label + "</text>";
}

void OpenSvg(std::string& out, const Plot& p, const std::string& id, const std::string& label) {
  // id and label go into the attributes as they are, so they must hold no quote or markup
  // character. The caller draws the contents and closes the element.
  out += "<svg id=\"" + id + "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
         Num(p.width) + " " + Num(p.height) + "\" role=\"img\" aria-label=\"" + label + "\">";
}

// The rate of each 10 minutes (QSOs x 6 an hour) as a line in a strip of
// its own under the bars of the hour chart, from y0 to y1, across x0..x1.
void TenMinuteLine(std::string& out, const ReportFigures& f, const Plot& bars, double y0, double y1) {
  // The copy keeps the x range of the bars, so the line spans the same width as the hour chart
  // above it.
  Plot p = bars;
  p.y0 = y0;
  p.y1 = y1;
  int64_t best = 0;
  // A count of 7 in ten minutes is a rate of 42 an hour; the same factor 6 is applied to the
  // points below, or they would not fit this axis.
  for (const TenMinuteCount& t : f.tenMinutes) best = std::max<int64_t>(best, t.qsos * 6);
  const int64_t top = AxisTop(best);
  YAxis(out, p, top, "QSOs/h");
  // At least 2, because n - 1 is a divisor below: a single stretch then stands at x0 instead of
  // dividing by 0.
  const size_t n = std::max<size_t>(f.tenMinutes.size(), 2);
  std::string points;
  for (size_t i = 0; i < f.tenMinutes.size(); ++i) {
    const double x = p.x0 + (p.x1 - p.x0) * static_cast<double>(i) / static_cast<double>(n - 1);
    const double y = p.y1 - (p.y1 - p.y0) * f.tenMinutes[i].qsos * 6 / static_cast<double>(top);
    points += Num(x) + "," + Num(y) + " ";
  }
  out += "<text class=\"axis\" x=\"" + Num(p.x0) + "\" y=\"" + Num(p.y0 - 6) +
         "\">QSOs per hour over each 10 minutes</text>";
  out += "<polyline class=\"rate10\" id=\"rate10\" fill=\"none\" data-stretches=\"" +
         std::to_string(f.tenMinutes.size()) + "\" points=\"" + points + "\"/>";
  out += "<line class=\"axisline\" x1=\"" + Num(p.x0) + "\" y1=\"" + Num(p.y1) + "\" x2=\"" +
         Num(p.x1) + "\" y2=\"" + Num(p.y1) + "\"/>";
}

void HoursChart(std::string& out, const ReportFigures& f) {
  Plot p;
  // Room under the hour labels for the 10-minute rate line.
  constexpr double RateTop = 300, RateBottom = 400;
  // Set before OpenSvg, which writes the height into the view box; without it the strip below
  // would lie outside the picture.
  if (!f.tenMinutes.empty()) p.height = RateBottom + 20;
  // The axis is scaled by the bar at bestHour, so that index must name the fullest hour, or a
  // taller bar would leave the plot.
  int64_t best = f.hours.empty() ? 0 : f.hours[f.bestHour].total;
  const int64_t top = AxisTop(best);
  OpenSvg(out, p, "hours-chart", "QSOs per UTC hour, stacked by band");
  YAxis(out, p, top, "QSOs");
  const size_t n = std::max<size_t>(f.hours.size(), 1);
  // 24 hours share 872 units: slots of 36.3, bars of 29.1 and the rest split as a gap on both
  // sides.
  const double slot = (p.x1 - p.x0) / static_cast<double>(n);
  const double barWidth = slot * 0.8;
  for (size_t i = 0; i < f.hours.size(); ++i) {
    const HourBar& bar = f.hours[i];
    const double x = p.x0 + slot * static_cast<double>(i) + (slot - barWidth) / 2;
    std::string title = DateTimeText(bar.hour * 60) + " UTC: " + std::to_string(bar.total) + " QSOs";
    for (uint8_t b : StackOrder) {
      if (bar.perBand[b] == 0) continue;
      title += ", " + BandName(b) + " m " + std::to_string(bar.perBand[b]);
    }
    std::string modes;
    if (f.rules && f.rules->modePerQso) {
      title += "; SSB " + std::to_string(bar.perMode[0]) + ", CW " + std::to_string(bar.perMode[1]);
      // This piece starts by closing the data-count value and leaves its own last value open,
      // because the text added after it begins with the closing quote. Empty modes fit the same
      // place.
      modes = "\" data-ssb=\"" + std::to_string(bar.perMode[0]) + "\" data-cw=\"" +
              std::to_string(bar.perMode[1]);
    }
    out += "<g class=\"bar\" data-hour=\"" + HourKey(bar.hour) + "\" data-count=\"" +
           std::to_string(bar.total) + modes + "\"><title>" + title + "</title>";
    double y = p.y1;
    for (uint8_t b : StackOrder) {
      if (bar.perBand[b] == 0) continue;
      const double h = (p.y1 - p.y0) * bar.perBand[b] / static_cast<double>(top);
      // A rectangle hangs from its top edge, so y moves up by the height before it is drawn: with
      // a top of 40, 10 QSOs are 53 units high and start at 183. After the loop y is the top of
      // the stack, where the count is written.
      y -= h;
      out += "<rect class=\"band" + std::to_string(b) + "\" data-band=\"" + BandName(b) +
             "\" data-count=\"" + std::to_string(bar.perBand[b]) + "\" x=\"" + Num(x) + "\" y=\"" +
             Num(y) + "\" width=\"" + Num(barWidth) + "\" height=\"" + Num(h) + "\"/>";
    }
    // The count on the bar, for print and for a reader without a pointer.
    if (bar.total > 0)
      out += "<text class=\"count\" x=\"" + Num(x + barWidth / 2) + "\" y=\"" + Num(y - 3) +
             "\" text-anchor=\"middle\">" + std::to_string(bar.total) + "</text>";
    out += "</g>";
    const std::tm tm = TmOfMinute(bar.hour * 60);
    // Every hour labelled; the ISO date under the first and under each 00.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", tm.tm_hour);
    out += "<text class=\"tick hour\" x=\"" + Num(x + barWidth / 2) + "\" y=\"" + Num(p.y1 + 16) +
           "\" text-anchor=\"middle\">" + text + "</text>";
    // With gaps in the hours, neighbouring bars may be days apart, so each then carries its date.
    if (tm.tm_hour == 0 || i == 0 || !f.hoursContiguous)
      out += "<text class=\"tick date\" x=\"" + Num(x + barWidth / 2) + "\" y=\"" + Num(p.y1 + 30) +
             "\" text-anchor=\"middle\">" + DateTimeText(bar.hour * 60).substr(0, 10) + "</text>";
  }
  out += "<line class=\"axisline\" x1=\"" + Num(p.x0) + "\" y1=\"" + Num(p.y1) + "\" x2=\"" +
         Num(p.x1) + "\" y2=\"" + Num(p.y1) + "\"/>";
  // The legend: the contest bands, and 160 m or a damaged band only when they occur.
  std::array<int, 7> used{};
  for (const HourBar& bar : f.hours)
    for (uint8_t b = 0; b <= 6; ++b) used[b] += bar.perBand[b];
  double lx = p.x1 - 6;
  // Walks the stack order backwards while lx moves left, so the legend reads from left to right in
  // the order the bars stack from the bottom.
  for (auto it = std::rbegin(StackOrder); it != std::rend(StackOrder); ++it) {
    const uint8_t b = *it;
    if (b < 2 && used[b] == 0) continue;
    const std::string name = b == 0 ? "no band" : BandName(b) + " m";
    // Room for the box, an estimated 8 units a character and a gap: "80 m" takes 16 + 32 + 12 =
    // 60.
    const double w = 16 + 8.0 * static_cast<double>(name.size()) + 12;
    lx -= w;
    out += "<g class=\"legend\"><rect class=\"band" + std::to_string(b) + "\" x=\"" + Num(lx) +
           "\" y=\"6\" width=\"12\" height=\"12\"/><text x=\"" + Num(lx + 16) + "\" y=\"16\">" +
           name + "</text></g>";
  }
  if (!f.tenMinutes.empty()) TenMinuteLine(out, f, p, RateTop, RateBottom);
  out += "</svg>";
}

std::string LengthText(int64_t minutes) {
  char text[32];
  // 95 gives "1 h 35 min" and 65 gives "1 h 05 min".
  std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
  return text;
}

void LineChart(std::string& out, const ReportFigures& f, const std::string& id,
               const std::string& label, const char* axis, bool mults) {
  Plot p;
  // Set before OpenSvg and the two lambdas use them; 206 leaves 44 units below the baseline for
  // the hour marks.
  p.height = 250;
  p.y1 = 206;
  int64_t best = 0;
  // The highest value sets the axis, not the last one, so a curve that falls again still fits.
  for (const ScoreStep& s : f.growth) best = std::max<int64_t>(best, mults ? s.mults : s.score);
  const int64_t top = AxisTop(best);
  OpenSvg(out, p, id, label);
  YAxis(out, p, top, axis);
  const int64_t t0 = f.firstMinute;
  // At least an hour, so that a log of one QSO, with first and last minute equal, does not divide
  // by 0 in X.
  const int64_t span = std::max<int64_t>(f.lastMinute - f.firstMinute, 60);
  auto X = [&](int64_t m) { return p.x0 + (p.x1 - p.x0) * static_cast<double>(m - t0) / span; };
  auto Y = [&](int64_t v) { return p.y1 - (p.y1 - p.y0) * static_cast<double>(v) / top; };
  // Hour marks every 3 hours of the span.
  for (int64_t h = FloorDiv(t0 + 59, 60); h * 60 <= t0 + span; ++h) {
    // h starts at the first full hour not before t0: minute 125 gives hour 3, minute 180.
    const std::tm tm = TmOfMinute(h * 60);
    // Beyond four days, 5760 minutes, no hour marks are drawn; up to there at most 33 share the
    // axis.
    if (tm.tm_hour % 3 != 0 || span > 60 * 24 * 4) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%02d", tm.tm_hour);
    out += "<text class=\"tick\" x=\"" + Num(X(h * 60)) + "\" y=\"" + Num(p.y1 + 16) +
           "\" text-anchor=\"middle\">" + text + "</text>";
  }
  out += "<polyline class=\"" + std::string(mults ? "mults" : "score") + "\" points=\"";
  int64_t previous = 0;
  // The curve starts from 0 at the first dated minute.
  out += Num(X(t0)) + "," + Num(Y(0));
  for (const ScoreStep& s : f.growth) {
    const int64_t v = mults ? s.mults : s.score;
    const std::string x = Num(X(s.minute));
    // Two points make a step: along to the new minute at the old value, then straight up or down
    // to the new one. A single point would draw a slope between QSOs, as if the score grew in the
    // pause.
    out += " " + x + "," + Num(Y(previous)) + " " + x + "," + Num(Y(v));
    previous = v;
  }
  out += "\"/>";
  out += "<line class=\"axisline\" x1=\"" + Num(p.x0) + "\" y1=\"" + Num(p.y1) + "\" x2=\"" +
         Num(p.x1) + "\" y2=\"" + Num(p.y1) + "\"/>";
  out += "</svg>";
}

const char* ReasonText(ZeroReason r) {
  // Without a default label a compiler can warn when a reason is added and not listed; NotKnown
  // gives an empty cell.
  switch (r) {
    case ZeroReason::Dupe: return "dupe";
    case ZeroReason::OwnCountry: return "own country";
    case ZeroReason::NoCountry: return "no country in the prefix table";
    case ZeroReason::ByHand: return "points set by hand";
    case ZeroReason::NotKnown: break;
  }
  return "";
}

// YYYY-MM-DD of a DDMMYY date; a short date as it stands.
std::string IsoDateText(std::string_view ddmmyy) {
  // CabrilloDate picks characters by position, so a damaged date of another length is shown raw
  // instead; the caller escapes it.
  return ddmmyy.size() == 6 ? CabrilloDate(ddmmyy) : std::string(ddmmyy);
}

std::string QsoCells(const QsoRecord& q, uint16_t k) {
  // The five cells match the first five headings of QsoTable. The row itself, and a sixth cell
  // where the table has one, are the caller's.
  return "<td>" + std::to_string(k) + "</td><td>" + Text(IsoDateText(q.DATE.view())) + "</td><td>" +
         Text(q.UTC.view()) + "</td><td>" + Text(TrimRight(q.BAND.view())) + "</td><td>" +
         Text(q.CALL.view()) + "</td>";
}

void QsoTable(std::string& out, const char* id, const char* extraHead) {
  out += "<table class=\"list\" id=\"";
  out += id;
  out += "\"><thead><tr><th>NR</th><th>DATE</th><th>UTC</th><th>BAND</th><th>CALL</th>";
  // With null the table has five columns. The body is left open for the caller to fill and close.
  if (extraHead) out += std::string("<th>") + extraHead + "</th>";
  out += "</tr></thead><tbody>";
}

std::string Css() {
  // The first colour is wrapped in std::string so that the chain of + joins strings and not
  // pointers.
  std::string css =
      "body{font-family:system-ui,Helvetica,Arial,sans-serif;margin:1.5em auto;max-width:62em;"
      "padding:0 1em;color:" + std::string(ReportColour::Text) + "}"
      "h1{font-size:1.5em;margin:0}h2{font-size:1.15em;margin:1.4em 0 .4em;border-bottom:1px solid " +
      ReportColour::Rule + "}"
      ".sub{margin:.2em 0 1em;color:" + ReportColour::Muted + "}"
      "dl{display:grid;grid-template-columns:max-content auto;gap:.15em 1em;margin:0}dt{font-weight:600}"
      "dd{margin:0}table{border-collapse:collapse}td,th{padding:.15em .5em;border:1px solid " +
      ReportColour::Rule + "}"
      "th{background:" + ReportColour::HeadBackground + ";text-align:left}"
      ".stats td,.bands td{text-align:right;font-variant-numeric:tabular-nums}"
      ".grid td{text-align:center;width:1.6em;padding:.15em 0}"
      ".grid td.wkd{background:" + ReportColour::Worked + ";color:#fff}"
      ".grid td.count{width:auto;padding:.15em .5em}"
      ".list td{font-family:ui-monospace,Menlo,Consolas,monospace}"
      "svg{width:100%;height:auto;display:block;font-size:12px}"
      "svg .grid{stroke:" + ReportColour::Rule + ";stroke-width:1}"
      "svg .axisline{stroke:" + ReportColour::Text + ";stroke-width:1}"
      "svg .tick{fill:" + ReportColour::Muted + "}svg .date{font-size:10px}svg .hour,svg .count{font-size:9px}"
      "svg .rate10{stroke:" + ReportColour::Muted + ";stroke-width:1.5}"
      "svg .axis{fill:" + ReportColour::Text + "}"
      "svg .legend text{fill:" + ReportColour::Text + "}"
      "svg .score{fill:none;stroke:" + ReportColour::ScoreLine + ";stroke-width:2}"
      "svg .mults{fill:none;stroke:" + ReportColour::MultLine + ";stroke-width:2}"
      ".best{font-size:1.05em}.none{color:" + ReportColour::Muted + "}";
  // The class numbers are the band indexes HoursChart writes on its bars and legend boxes.
  for (uint8_t b = 0; b <= 6; ++b)
    css += ".band" + std::to_string(b) + "{fill:" + ReportColour::Band[b] + "}";
  // The print rules stand last because they replace rules of equal weight above. Worked cells lose
  // their fill, so their white text turns black and bold to stay readable.
  css +=
      "@media print{body{max-width:none;margin:0;font-size:10pt}section{break-inside:avoid}"
      "h2{break-after:avoid}th{background:none}"
      ".grid td.wkd{background:none;color:#000;font-weight:700}}";
  return css;
}

// A section listing QSOs, none when there are none.
void QsoListSection(std::string& out, const ContestLog& log, const std::vector<uint16_t>& nrs,
                    const std::string& id, const std::string& heading, const std::string& note) {
  // An empty list leaves no heading behind, unlike the dupes and zero sections, which say None.
  if (nrs.empty()) return;
  out += "<section id=\"" + id + "\"><h2>" + heading + " (" + std::to_string(nrs.size()) +
         ")</h2><p>" + note + "</p>";
  QsoTable(out, (id + "-list").c_str(), nullptr);
  for (uint16_t k : nrs) out += "<tr>" + QsoCells(Qso(log, k), k) + "</tr>";
  out += "</tbody></table></section>\n";
}

// The districts across, a row a band: a rule set of few codes.
void DistrictColumns(std::string& out, const ReportFigures& f) {
  out += "<section id=\"districts\"><h2>CT districts worked</h2><table class=\"grid\"><thead><tr>"
         "<th>BAND</th>";
  const auto& districts = f.rules->districts;
  // districtWorked counts districts from 1 and the rule set's list from 0, hence d - 1 for the
  // code.
  const int districtCount = static_cast<int>(districts.size());
  for (const DistrictRule& d : districts)
    out += "<th title=\"" + std::string(d.name) + "\">" + std::string(d.code) + "</th>";
  out += "<th>WKD/REM</th></tr></thead><tbody>";
  for (uint8_t b = 2; b <= 6; ++b) {
    out += "<tr data-band=\"" + BandName(b) + "\"><th>" + BandName(b) + "</th>";
    for (int d = 1; d <= districtCount; ++d) {
      const bool w = f.districtWorked[b][d];
      const std::string code(districts[d - 1].code);
      out += std::string("<td") + (w ? " class=\"wkd\"" : "") + " data-district=\"" + code +
             "\" data-worked=\"" + (w ? "1" : "0") + "\">" + (w ? code : "") + "</td>";
    }
    // Worked and remaining: 7 of 18 worked shows 7/11.
    out += "<td class=\"count\">" + std::to_string(f.districtCount[b]) + "/" +
           std::to_string(districtCount - f.districtCount[b]) + "</td></tr>";
  }
  out += "</tbody></table></section>\n";
}

// The districts and counties a row each, by area, the bands across: a rule
// set of many codes.
void DistrictRows(std::string& out, const ReportFigures& f) {
  const auto& districts = f.rules->districts;
  out += "<section id=\"districts\"><h2>CT districts and counties worked</h2>"
         "<table class=\"grid rows\"><thead><tr><th>CODE</th><th>NAME</th>";
  for (uint8_t b = 2; b <= 6; ++b) out += "<th>" + BandName(b) + "</th>";
  out += "</tr></thead><tbody>";
  for (size_t i = 0; i < districts.size(); ++i) {
    const DistrictRule& d = districts[i];
    // An area heading is written whenever the area changes, so the list must keep the districts of
    // an area together, or the heading would come twice with the full count each time.
    if (i == 0 || districts[i - 1].area != d.area) {
      int count = 0;
      for (const DistrictRule& e : districts) count += e.area == d.area;
      // Seven columns: code, name and the five bands 2 to 6.
      out += "<tr class=\"area\"><th colspan=\"7\">" + Escape(AreaName(d.area)) + " (" +
             std::to_string(count) + ")</th></tr>";
    }
    const std::string code(d.code);
    out += "<tr data-district=\"" + code + "\"><th>" + code + "</th><td>" + Escape(d.name) + "</td>";
    for (uint8_t b = 2; b <= 6; ++b) {
      // i counts from 0 but districtWorked from 1; entry 0 of the list is column 1.
      const bool w = f.districtWorked[b][i + 1];
      out += std::string("<td") + (w ? " class=\"wkd\"" : "") + " data-band=\"" + BandName(b) +
             "\" data-worked=\"" + (w ? "1" : "0") + "\">" + (w ? code : "") + "</td>";
    }
    out += "</tr>";
  }
  out += "<tr class=\"count\"><th colspan=\"2\">WKD/REM</th>";
  for (uint8_t b = 2; b <= 6; ++b)
    out += "<td class=\"count\">" + std::to_string(f.districtCount[b]) + "/" +
           std::to_string(districts.size() - f.districtCount[b]) + "</td>";
  out += "</tr></tbody></table></section>\n";
}

}  // namespace

std::string ReportHtml(const ReportFigures& f, const ContestLog& log, const ContestParams& params,
                       std::string_view contestName) {
  std::string out;
  out.reserve(256 * 1024);
  // Converted and escaped once, then used as it is in the heading and the station list.
  const std::string call = Text(params.StationCall);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += Text(contestName) + " \xE2\x80\x94 Portugal Day DX Contest report</title>\n<style>";
  out += Css();
  out += "</style>\n</head>\n<body>\n";

  out += "<header><h1>Portugal Day DX Contest (WW users) \xE2\x80\x94 " + call + "</h1>";
  out += "<p class=\"sub\">" + std::string(f.rules->categoryText) + " \xC2\xB7 contest " + Text(contestName) + " \xC2\xB7 pdlog " +
         Text(VersionText) + "</p></header>\n";

  // The station and the time.
  out += "<section id=\"station\"><h2>Station</h2><dl>";
  // The value goes in unescaped, so each caller passes text already escaped or made here from
  // numbers.
  auto item = [&](const char* name, const std::string& value) {
    out += std::string("<dt>") + name + "</dt><dd>" + value + "</dd>";
  };
  item("Call", call);
  item("Operator", Text(params.OperatorName));
  item("Home address", Text(params.HomeAddress));
  if (!params.PortableAddress.empty()) item("Portable address", Text(params.PortableAddress));
  item("Effective worked time", Escape(Trim(WorkedTimeText(f.operatingTicks))));
  // Only a dated QSO gives the first and last minute a meaning, so without one both items are left
  // out.
  if (f.dated > 0) {
    item("First QSO", DateTimeText(f.firstMinute) + " UTC");
    item("Last QSO", DateTimeText(f.lastMinute) + " UTC");
  }
  item("QSOs logged", std::to_string(f.qsoCount));
  out += "</dl></section>\n";

  // The statistics window's figures.
  out += "<section id=\"statistics\"><h2>Statistics</h2><table class=\"stats\">"
         "<thead><tr><th>BAN</th><th>QSO</th><th>MULT</th><th>POI</th></tr></thead><tbody>";
  // Bands 2 to 6 have a fixed row even without QSOs; 160 m, index 1, has none here.
  for (uint8_t b = 2; b <= 6; ++b) {
    out += "<tr data-band=\"" + BandName(b) + "\"><th>" + BandName(b) + "</th><td class=\"qsos\">" +
           std::to_string(f.score.qsos[b]) + "</td><td class=\"mults\">" +
           std::to_string(f.score.mults[b]) + "</td><td class=\"points\">" +
           std::to_string(f.score.points[b]) + "</td></tr>";
  }
  // The QSO cell of the total stays empty; the number of QSOs follows in its own row.
  out += "<tr data-band=\"total\"><th>TOTAL</th><td></td><td class=\"mults\">" +
         std::to_string(f.score.totalMults) + "</td><td class=\"points\">" +
         std::to_string(f.score.totalPoints) + "</td></tr>";
  out += "<tr><th>#QSO</th><td colspan=\"3\" id=\"qso-count\">" + std::to_string(f.qsoCount) +
         "</td></tr>";
  out += "<tr><th>#QSO/hour</th><td colspan=\"3\" id=\"qso-rate\">" +
         RateText(f.qsoCount, f.operatingTicks) + "</td></tr>";
  out += "<tr><th>SCORE</th><td colspan=\"3\" id=\"score\">" + std::to_string(f.score.score) +
         "</td></tr>";
  out += "<tr><th>EFECT. WKD TIME</th><td colspan=\"3\" id=\"worked-time\">" +
         Escape(Trim(WorkedTimeText(f.operatingTicks))) + "</td></tr>";
  out += "</tbody></table>";
  if (f.rules && f.rules->modePerQso) {
    // The mode split of the QSOs of each band.
    out += "<table class=\"stats\" id=\"modes\"><thead><tr><th>BAN</th><th>SSB</th><th>CW</th></tr>"
           "</thead><tbody>";
    std::array<int, 2> total{};
    // Index 0 is left out, so QSOs without a known band are missing from this split and its total.
    for (uint8_t b = 1; b <= 6; ++b) {
      const auto& m = f.bandModes[b];
      if (b == 1 && m[0] + m[1] == 0) continue;  // 160 m only when it holds QSOs
      out += "<tr data-band=\"" + BandName(b) + "\"><th>" + BandName(b) + "</th><td class=\"ssb\">" +
             std::to_string(m[0]) + "</td><td class=\"cw\">" + std::to_string(m[1]) + "</td></tr>";
      total[0] += m[0];
      total[1] += m[1];
    }
    out += "<tr data-band=\"total\"><th>TOTAL</th><td class=\"ssb\">" + std::to_string(total[0]) +
           "</td><td class=\"cw\">" + std::to_string(total[1]) + "</td></tr></tbody></table>";
  }
  out += "</section>\n";

  // Hours.
  out += "<section id=\"hours\"><h2>QSOs per UTC hour</h2>";
  if (f.hours.empty()) {
    out += "<p class=\"none\">No QSO with a date and time.</p>";
  } else {
    HoursChart(out, f);
    if (!f.hoursContiguous)
      out += "<p class=\"none\">The QSOs span more than " + std::to_string(MaxChartHours) +
             " hours: only the hours that hold QSOs are shown.</p>";
  }
  out += "</section>\n";

  out += "<section id=\"breaks\"><h2>Breaks of 30 minutes or more (" + std::to_string(f.breaks.size()) +
         ")</h2>";
  if (f.breaks.empty()) {
    out += "<p class=\"none\">None.</p>";
  } else {
    out += "<table class=\"list\"><thead><tr><th>From (UTC)</th><th>To (UTC)</th><th>Length</th></tr>"
           "</thead><tbody>";
    for (const ActivityBreak& b : f.breaks)
      out += "<tr data-minutes=\"" + std::to_string(b.Minutes()) + "\"><td>" + DateTimeText(b.fromMinute) +
             "</td><td>" + DateTimeText(b.toMinute) + "</td><td>" + LengthText(b.Minutes()) + "</td></tr>";
    out += "</tbody></table>";
  }
  out += "</section>\n";

  out += "<section id=\"rate\"><h2>Best rate</h2>";
  if (f.dated > 0) {
    // A dated QSO must have put at least one bar into hours, for bestHour indexes it here without
    // a further check.
    const HourBar& best = f.hours[f.bestHour];
    // The end is the last minute inside the hour, hence + 59: a start at 12:10 ends at 13:09, not
    // 13:10. The window may start at any minute, while the clock hour below starts at minute 00.
    out += "<p class=\"best\" id=\"best60\" data-count=\"" + std::to_string(f.best60.qsos) +
           "\" data-from=\"" + DateTimeText(f.best60.firstMinute) + "\">Best 60 minutes: <b>" +
           std::to_string(f.best60.qsos) + " QSOs</b>, " + DateTimeText(f.best60.firstMinute) +
           " to " + TimeText(f.best60.firstMinute + 59) + " UTC</p>";
    out += "<p class=\"best\" id=\"best-hour\" data-count=\"" + std::to_string(best.total) +
           "\">Best clock hour: <b>" + std::to_string(best.total) + " QSOs</b>, " +
           DateTimeText(best.hour * 60) + " to " + TimeText(best.hour * 60 + 59) + " UTC</p>";
  } else {
    out += "<p class=\"none\">No QSO with a date and time.</p>";
  }
  out += "</section>\n";

  out += "<section id=\"growth\"><h2>Score over time</h2>";
  if (f.growth.empty()) {
    out += "<p class=\"none\">No QSO with a date and time.</p>";
  } else {
    // Both charts run over the same growth steps and time axis; the last argument picks the value,
    // so their x positions match.
    LineChart(out, f, "score-chart", "Score over time", "score", false);
    out += "<h2>Multipliers over time</h2>";
    LineChart(out, f, "mults-chart", "Multipliers over time", "multipliers", true);
  }
  out += "</section>\n";

  // Districts by band, as CHKD shows them.
  if (f.rules->codesByArea)
    DistrictRows(out, f);
  else
    DistrictColumns(out, f);

  // Countries by band.
  out += "<section id=\"countries\"><h2>Countries worked per band</h2>";
  if (f.countries.empty()) {
    out += "<p class=\"none\">No country worked.</p>";
  } else {
    out += "<table class=\"bands\"><thead><tr><th>DXCC</th>";
    for (uint8_t b = 2; b <= 6; ++b) out += "<th>" + BandName(b) + "</th>";
    out += "</tr></thead><tbody>";
    // countries and countryWorked run side by side: row i of one belongs to row i of the other.
    for (size_t i = 0; i < f.countries.size(); ++i) {
      out += "<tr><th>" + Text(f.countries[i]) + "</th>";
      for (uint8_t b = 2; b <= 6; ++b)
        out += std::string("<td>") + (f.countryWorked[i][b] ? "\xE2\x9C\x93" : "") + "</td>";
      out += "</tr>";
    }
    out += "</tbody><tfoot><tr><th>countries</th>";
    for (uint8_t b = 2; b <= 6; ++b) out += "<td>" + std::to_string(f.countryCount[b]) + "</td>";
    out += "</tr></tfoot></table>";
  }
  out += "</section>\n";

  out += "<section id=\"dupes\"><h2>Dupes (" + std::to_string(f.dupes.size()) + ")</h2>";
  if (f.dupes.empty()) {
    out += "<p class=\"none\">None.</p>";
  } else {
    QsoTable(out, "dupe-list", "first QSO");
    for (const DupeQso& d : f.dupes)
      out += "<tr>" + QsoCells(Qso(log, d.nr), d.nr) + "<td>" + std::to_string(d.earlier) +
             "</td></tr>";
    out += "</tbody></table>";
  }
  out += "</section>\n";

  out += "<section id=\"zero\"><h2>QSOs of 0 points (" + std::to_string(f.zeroPoint.size()) +
         ")</h2>";
  if (f.zeroPoint.empty()) {
    out += "<p class=\"none\">None.</p>";
  } else {
    QsoTable(out, "zero-list", "why");
    for (const ZeroPointQso& z : f.zeroPoint)
      out += "<tr>" + QsoCells(Qso(log, z.nr), z.nr) + "<td>" + ReasonText(z.reason) + "</td></tr>";
    out += "</tbody></table>";
  }
  out += "</section>\n";

  // Both lists may be empty and then add nothing. Heading and note are put in unescaped, so they
  // must be fixed text or plain names.
  QsoListSection(out, log, f.outsidePeriod, "outside", "QSOs outside the contest period",
                 "Logged before or after the contest of their year by the " +
                     std::string(f.rules->id) + " rules; counted in the statistics as logged.");
  QsoListSection(out, log, f.undated, "undated", "QSOs without a date or time",
                 "Counted in the statistics, left out of the charts and rates.");

  out += "</body>\n</html>\n";
  return out;
}
