/*
 * Turns stored QSOs, radio readings and contest tallies into UDP documents and score reports, and
 * hands them to the senders. Feed carries what must outlast a single call: FeedQsoStored keeps the
 * radio's frequency there for later documents about the same QSO, and FeedTick advances the count
 * by which RadioTick spaces its documents. StartFeeds replaces that state before it opens
 * anything, so it has to run before the other calls. PrefillFromCallHistory sends nothing; it
 * fills the district on the entry row while a call is being accepted.
 */
#include "core/feeds.h"

#include <unistd.h>

#include <array>
#include <string>

#include "console/program_end.h"
#include "console/screen.h"
#include "console/text.h"
#include "core/rig_watch.h"
#include "core/start_up.h"
#include "export/cabrillo_fields.h"
#include "model/clock.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/state.h"
#include "net/feed_xml.h"
#include "net/score_post.h"
#include "net/udp_feed.h"
#include "radio/rig.h"
#include "scoring/call_history.h"
#include "scoring/dupe.h"
#include "scoring/tally.h"
#include "scoring/prefix_table.h"
#include "scoring/station_db.h"
#include "ui/score_post_mark.h"

namespace {

// RadioInfo at most this often (PC ticks, about 2 s): a VFO knob turned
// sends a few documents, not hundreds.
constexpr uint32_t RadioInfoGapTicks = 37;

struct FeedState {
  std::string stationName;
  // The radio's frequency (Hz) when each QSO was logged in this run; 0:
  // not known, the band's edge is sent.
  std::array<int64_t, MaxLogCapacity + 1> loggedHz{};
  // Counts FeedTick calls. Only differences are used, and unsigned subtraction keeps those right
  // when the count wraps.
  uint32_t ticks = 0;
  uint32_t radioSentAt = 0;
  bool radioSent = false;
  RigReading radioLast{};
  // Set at the first offer made by a tick, so that later ticks do not repeat it.
  bool scoreOffered = false;
};
FeedState Feed;

// The buffer is zeroed and its last byte withheld from gethostname, so a name cut short still ends
// in a null.
std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "pdlog";
  return name;
}

// "ddmmyy" and "hhmm" as "20yy-mm-dd hh:mm:00".
std::string Timestamp(std::string_view date, std::string_view utc) {
  // The lengths are checked first because substr throws when it starts past the end. A UTC of
  // "0935" becomes "09:35:00"; the record has no seconds.
  if (date.size() != 6 || utc.size() != 4) return {};
  return "20" + std::string(date.substr(4, 2)) + "-" + std::string(date.substr(2, 2)) + "-" +
         std::string(date.substr(0, 2)) + " " + std::string(utc.substr(0, 2)) + ":" +
         std::string(utc.substr(2, 2)) + ":00";
}

// 7 gives "07" and 42 gives "42"; hundreds are dropped.
std::string TwoDigits(int n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }

std::string NowTimestamp() {
  const UtcTime t = ProgramUtcNow();
  return std::to_string(t.year) + "-" + TwoDigits(t.month) + "-" + TwoDigits(t.day) + " " +
         TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

// The frequency sent with a QSO, in tens of Hz: the radio's when it was on
// the QSO's band at logging, else the band's lower edge. (With a mode and
// a frequency stored in each QSO, those are the ones to send.)
int64_t QsoFrequency(uint16_t nr, uint8_t band) {
  const int64_t hz = Feed.loggedHz[nr];
  // The band is compared at each sending, so a kept frequency is passed over once the QSO's band
  // no longer matches it. 14025000 Hz goes out as 1402500.
  if (hz != 0 && ContestBandOfHz(hz) == band) return hz / 10;
  if (band == 0) return 0;
  return std::stoll(CabrilloFrequency(BandText[band])) * 100;
}

// The record is passed beside its number so that a wiped QSO can be described from a copy taken
// before the wipe.
ContactFacts FactsOf(uint16_t nr, const QsoRecord& q) {
  ContactFacts f;
  f.contestName = ActiveRules().cabrilloContest;
  f.timestamp = Timestamp(q.DATE.view(), q.UTC.view());
  f.myCall = RemoveChar(Params.StationCall, ' ');
  f.operatorCall = f.myCall;
  const uint8_t band = BandIndexOf(q.BAND.view());
  f.band = band != 0 ? BandMhzText[band] : "";
  // A QSO of a 2010 contest keeps its own kHz and mode.
  f.rxFreq = f.txFreq = q.Khz != 0 ? static_cast<int64_t>(q.Khz) * 100 : QsoFrequency(nr, band);
  f.mode = ActiveRules().modePerQso ? ModeText(q.Mode) : ActiveRules().modeText;
  f.call = q.CALL.str();
  // The table pads the DXCC text to 5.
  f.countryPrefix = RemoveChar(LookupCountry(q.CALL.view()).dxcc, ' ');
  f.stationPrefix = Params.OwnPrefix;
  f.snt = q.RS.str();
  f.rcv = q.RR.str();
  f.sntNr = nr;
  // A serial number is sent as a number, so "007" becomes 7. A district code goes in the exchange
  // instead, and an NRR that is neither leaves both unset.
  if (IsSerialNumber(q.NRR.view()))
    f.rcvNr = std::stoi(q.NRR.str());
  else if (IsDistrictCode(ActiveRules(), q.NRR.view()))
    f.exchange1 = q.NRR.str();
  // The rebuild after an edit may change DXCC or DIST in other records, so these flags are read
  // from the record at each sending.
  f.multiplier1 = !q.DXCC.empty();
  f.multiplier2 = !q.DIST.empty();
  f.points = q.P;
  // This is the radio's state at sending, not when the QSO was logged.
  f.radioInterfaced = LastRigReading().status == RigStatus::Answering;
  f.stationName = Feed.stationName;
  // Built from the contest's file name, the call and the QSO number, so the first document, a
  // replacement and a deletion of one QSO agree on the id while those stay the same.
  f.id = QsoFeedId(Entry.files.name, f.myCall, nr);
  return f;
}

ScoreReport CurrentScore() {
  const ScoreFigures figures = ContestTally.Totals();
  ScoreReport r;
  r.contest = ActiveRules().cabrilloContest;
  r.call = RemoveChar(Params.StationCall, ' ');
  r.ops = r.call;
  r.version = VersionText;
  r.dxccPrefix = Params.OwnPrefix;
  // Bands 2 to 6 go to slots 0 to 4, so band 4 fills slot 2. The totals below come from the tally,
  // not from this loop.
  for (int b = 2; b <= 6; ++b) {
    ScoreReport::Band& out = r.bands[b - 2];
    out.name = RemoveChar(BandText[b], ' ');
    out.qsos = figures.qsos[b];
    out.mults = figures.mults[b];
    out.points = figures.points[b];
  }
  r.totalQsos = figures.totalQsos;
  r.totalMults = figures.totalMults;
  r.totalPoints = figures.totalPoints;
  r.score = figures.score;
  r.timestamp = NowTimestamp();
  return r;
}

void OfferScore() {
  if (Options.scoreUrl.empty()) return;
  const ScoreReport r = CurrentScore();
  // The key holds the figures without the timestamp, so two offers of an unchanged score have
  // equal keys although their documents differ. The slashes keep 1 and 23 apart from 12 and 3.
  const std::string key = std::to_string(r.score) + "/" + std::to_string(r.totalQsos) + "/" +
                          std::to_string(r.totalMults) + "/" + std::to_string(r.totalPoints);
  OfferScoreDocument(DynamicResultsXml(r), key);
}

void RadioTick() {
  const RigReading reading = LastRigReading();
  if (reading.status == RigStatus::NoRig) return;
  // The comparison is with the last reading sent, not the last one seen, so a change inside the
  // gap is delayed rather than lost.
  const bool changed = !Feed.radioSent || reading.status != Feed.radioLast.status ||
                       reading.hz != Feed.radioLast.hz;
  // After a document at tick 100, a change at tick 110 waits until tick 137. The first document
  // does not wait.
  if (!changed || (Feed.radioSent && Feed.ticks - Feed.radioSentAt < RadioInfoGapTicks)) return;
  RadioFacts r;
  r.stationName = Feed.stationName;
  r.freq = r.txFreq = reading.hz / 10;
  r.mode = ActiveRules().modePerQso && reading.mode ? ModeText(*reading.mode) : ActiveRules().modeText;
  r.opCall = RemoveChar(Params.StationCall, ' ');
  r.radioName = "hamlib " + std::to_string(Options.rigModel);
  r.connected = reading.status == RigStatus::Answering;
  SendUdpFeed(RadioInfoXml(r));
  Feed.radioSent = true;
  Feed.radioSentAt = Feed.ticks;
  Feed.radioLast = reading;
}

}  // namespace

int CheckFeedOptions(std::ostream& err) {
  if (!Options.udpTargets.empty()) {
    std::vector<UdpTarget> targets;
    std::string problem;
    // Opening the feed here tests the targets for real; it is closed again below, and StartFeeds
    // opens it for the run.
    if (!ParseUdpTargets(Options.udpTargets, targets, problem) || !OpenUdpFeed(targets, problem)) {
      err << "pdlog: --udp " << PrintableText(Options.udpTargets) << ": "
          << PrintableText(problem) << "\n";
      return 2;
    }
    CloseUdpFeed();
  }
  if (!Options.scoreUrl.empty() || !Options.scoreAuthFile.empty()) {
    ScoreCredentials credentials;
    std::string problem;
    if (Options.scoreUrl.empty()) {
      err << "pdlog: --score-auth needs --score-url\n";
      return 2;
    }
    // Loaded before the URL check, which needs to know whether credentials were given.
    if (!LoadScoreCredentials(Options.scoreAuthFile, credentials, problem)) {
      err << "pdlog: --score-auth " << PrintableText(Options.scoreAuthFile) << ": "
          << PrintableText(problem) << "\n";
      return 2;
    }
    if (!CheckScoreUrl(Options.scoreUrl, credentials.given(), problem)) {
      err << "pdlog: --score-url " << PrintableText(ShownUrl(Options.scoreUrl)) << ": "
          << PrintableText(problem) << "\n";
      return 2;
    }
  }
  return -1;
}

void StartFeeds() {
  Feed = FeedState{};
  ResetScorePostMark();
  // Must follow the reset above, which empties the name.
  Feed.stationName = HostName();
  std::string problem;
  if (!Options.udpTargets.empty()) {
    std::vector<UdpTarget> targets;
    if (!ParseUdpTargets(Options.udpTargets, targets, problem) || !OpenUdpFeed(targets, problem))
      throw ProgramExit{2, "pdlog: --udp " + Options.udpTargets + ": " + problem};
  }
  if (!Options.scoreUrl.empty()) {
    ScorePosterSetting setting;
    setting.url = Options.scoreUrl;
    if (!LoadScoreCredentials(Options.scoreAuthFile, setting.credentials, problem) ||
        !CheckScoreUrl(setting.url, setting.credentials.given(), problem))
      throw ProgramExit{2, "pdlog: --score-url " + ShownUrl(Options.scoreUrl) + ": " + problem};
    // A positive option sets both the normal and the retry interval; zero keeps the setting's own
    // values.
    if (Options.scoreIntervalMs > 0) setting.intervalMs = setting.retryMs = Options.scoreIntervalMs;
    StartScorePoster(setting);
  }
}

void StopFeeds() {
  StopScorePoster();
  CloseUdpFeed();
}

void FeedQsoStored(bool wasNew, uint16_t nr, const std::vector<uint16_t>& rebuilt) {
  if (UdpFeedOpen()) {
    if (wasNew) {
      const RigReading reading = LastRigReading();
      // Taken only for a new QSO: an edit must not replace the logging frequency with wherever the
      // radio is now.
      Feed.loggedHz[nr] = reading.status == RigStatus::Answering ? reading.hz : 0;
    }
    SendUdpFeed(ContactXml(wasNew ? ContactDocument::Info : ContactDocument::Replace,
                           FactsOf(nr, Slot(nr))));
    for (uint16_t k : rebuilt)
      if (k != nr) SendUdpFeed(ContactXml(ContactDocument::Replace, FactsOf(k, Slot(k))));
  }
  // Offered even with the UDP feed closed, since the two feeds are independent.
  OfferScore();
}

void FeedQsoWiped(uint16_t nr, const QsoRecord& before) {
  if (UdpFeedOpen()) SendUdpFeed(ContactDeleteXml(FactsOf(nr, before)));
  OfferScore();
}

void FeedTick() {
  ++Feed.ticks;
  if (UdpFeedOpen()) RadioTick();
  if (Options.scoreUrl.empty()) return;
  // The score of a resumed contest goes out once at start; changes follow each QSO.
  if (!Feed.scoreOffered && ContestOpen()) {
    // Waits for an open contest.
    Feed.scoreOffered = true;
    OfferScore();
  }
  // Only while an editor waits for a key: a dialog may cover the header.
  if (RigWatch.watching) ShowScorePostMark(LastScorePost().state == ScorePostState::Failing);
}

void PrefillFromCallHistory(QsoRecord& line) {
  if (CallHistory.exchange.empty() || line.P != 6 || Entry.DupeFlag || !StationDb.on ||
      !OnNewLine() || !line.NRR.empty())
    return;
  // What the station database knows wins: it has looked the call up just before.
  if (StationDb.count > 0 && StationDb.found) return;
  const std::string district = CallHistoryDistrict(line.CALL.view());
  // NRR must stay empty when nothing is found: CheckAcceptedCall marks a suggestion by seeing it
  // go from empty to filled.
  if (district.empty()) return;
  line.NRR = district;
  GotoXY(LogCol::Nrr, Entry.EntryRow);
  WriteText(line.NRR.view());
}
