/*
 * Builds complete XML documents as strings from plain fact structures, without sending anything.
 * The contact and radio documents are flat lists of elements that go through Document, while
 * DynamicResultsXml nests elements and uses attributes, so it is put together from Tagged,
 * Attribute and Breakdown. On either path the values taken from text fields pass through XmlText,
 * which is the one place where encoding and escaping happen. QsoFeedId supplies an id that depends
 * on its arguments alone, for receivers to match later documents to a QSO.
 */
#include "net/feed_xml.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "console/cp437.h"
#include "console/text.h"

// The text is converted first and escaped second, so the escaping sees the UTF-8 that is sent.
// Callers must pass raw CP437: text escaped beforehand would have its & escaped again.
std::string XmlText(std::string_view cp437) { return MarkupEscaped(Cp437ToUtf8(cp437)); }

namespace {

using Element = std::pair<const char*, std::string>;

const char Prolog[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// <root> with one child element a line, each value escaped.
std::string Document(const char* root, std::initializer_list<Element> elements) {
  // Element names are written as they are and must be valid XML names; only values are escaped.
  // The order of the list is the order in the document, and an empty value still gets its pair of
  // tags.
  std::string out = Prolog;
  out += '<';
  out += root;
  out += ">\n";
  for (const Element& e : elements) {
    out += "\t<";
    out += e.first;
    out += '>';
    out += XmlText(e.second);
    out += "</";
    out += e.first;
    out += ">\n";
  }
  out += "</";
  out += root;
  out += ">\n";
  return out;
}

// int64_t holds the frequencies, and the int fields widen to it without loss, so one helper serves
// both.
std::string Number(int64_t n) { return std::to_string(n); }
std::string Flag(bool b) { return b ? "1" : "0"; }
// The documents use two spellings of a truth value: Flag gives the 1 or 0 of the multiplier
// elements, this one the True or False of IsConnected.
std::string TrueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// Both kinds carry the same elements and differ only in the root name, so an edit repeats the
// whole QSO and not just what changed. Elements without a matching fact are sent with a fixed
// value, empty or "0" for example, instead of being left out. stationName fills both NetBiosName
// and StationName.
std::string ContactXml(ContactDocument kind, const ContactFacts& q) {
  return Document(
      kind == ContactDocument::Info ? "contactinfo" : "contactreplace",
      {{"app", q.app},
       {"contestname", q.contestName},
       {"contestnr", q.contestNr},
       {"timestamp", q.timestamp},
       {"mycall", q.myCall},
       {"band", q.band},
       {"rxfreq", Number(q.rxFreq)},
       {"txfreq", Number(q.txFreq)},
       {"operator", q.operatorCall},
       {"mode", q.mode},
       {"call", q.call},
       {"countryprefix", q.countryPrefix},
       {"wpxprefix", ""},
       {"stationprefix", q.stationPrefix},
       {"continent", ""},
       {"snt", q.snt},
       {"sntnr", Number(q.sntNr)},
       {"rcv", q.rcv},
       {"rcvnr", Number(q.rcvNr)},
       {"gridsquare", ""},
       {"exchange1", q.exchange1},
       {"section", ""},
       {"comment", ""},
       {"qth", ""},
       {"name", ""},
       {"power", ""},
       {"misctext", ""},
       {"zone", "0"},
       {"prec", ""},
       {"ck", "0"},
       {"ismultiplier1", Flag(q.multiplier1)},
       {"ismultiplier2", Flag(q.multiplier2)},
       {"ismultiplier3", "0"},
       {"points", Number(q.points)},
       {"radionr", "1"},
       {"RoverLocation", ""},
       {"RadioInterfaced", Flag(q.radioInterfaced)},
       {"NetworkedCompNr", "0"},
       {"IsOriginal", "True"},
       {"NetBiosName", q.stationName},
       {"IsRunQSO", "0"},
       {"StationName", q.stationName},
       {"ID", q.id},
       {"IsClaimedQso", "1"}});
}

// Reads only the six fields listed here; the rest of q may stay at its defaults. The id has to be
// the one sent with the QSO earlier, or a receiver cannot tell which contact is gone.
std::string ContactDeleteXml(const ContactFacts& q) {
  return Document("contactdelete", {{"app", q.app},
                                    {"timestamp", q.timestamp},
                                    {"call", q.call},
                                    {"contestnr", q.contestNr},
                                    {"StationName", q.stationName},
                                    {"ID", q.id}});
}

// radioNr is sent three times, as RadioNr, FocusRadioNr and ActiveRadioNr, so the radio described
// is also given as the focused and the active one.
std::string RadioInfoXml(const RadioFacts& r) {
  return Document("RadioInfo", {{"app", r.app},
                                {"StationName", r.stationName},
                                {"RadioNr", Number(r.radioNr)},
                                {"Freq", Number(r.freq)},
                                {"TXFreq", Number(r.txFreq)},
                                {"Mode", r.mode},
                                {"OpCall", r.opCall},
                                {"IsRunning", "False"},
                                {"FocusEntry", "0"},
                                {"EntryWindowHwnd", "0"},
                                {"Antenna", "0"},
                                {"Rotors", ""},
                                {"FocusRadioNr", Number(r.radioNr)},
                                {"IsStereo", "False"},
                                {"IsSplit", "False"},
                                {"ActiveRadioNr", Number(r.radioNr)},
                                {"IsTransmitting", "False"},
                                {"FunctionKeyCaption", ""},
                                {"RadioName", r.radioName},
                                {"AuxAntSelected", "-1"},
                                {"AuxAntSelectedName", ""},
                                {"IsConnected", TrueFalse(r.connected)}});
}

namespace {

// 64-bit FNV-1a: xor the byte in, then multiply, with unsigned arithmetic wrapping modulo 2^64.
// The starting value is a parameter so that one text can give different hashes.
uint64_t Fnv1a(std::string_view text, uint64_t hash) {
  // Reading the bytes as unsigned char matters: a negative char would be sign-extended and flip
  // the upper bits of the hash too.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

// The 0x1F between the parts keeps them apart: without it, contest "AB" with call "C" and contest
// "A" with call "BC" would give the same key. Changing the key's layout or a seed changes the ids,
// and edits or deletes would no longer match QSOs sent before.
std::string QsoFeedId(std::string_view contest, std::string_view stationCall, unsigned nr) {
  // Two differently seeded hashes make the 128 bits of the GUID that logger
  // sends; the QSO number never changes, so an edit keeps its id.
  const std::string key = std::string(contest) + '\x1f' + std::string(stationCall) + '\x1f' +
                          std::to_string(nr);
  // Two hashes of 16 digits and the closing NUL make 33. The zero padding in %016llx keeps the
  // length at 32 when a hash starts with zeros.
  char out[33];
  std::snprintf(out, sizeof out, "%016llx%016llx",
                static_cast<unsigned long long>(Fnv1a(key, 0xcbf29ce484222325ULL)),
                static_cast<unsigned long long>(Fnv1a(key, 0x84222325cbf29ce4ULL)));
  return out;
}

namespace {

// Starts with a blank, so that calls can be strung together right after a tag name.
std::string Attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + XmlText(value) + "\"";
}

void Tagged(std::string& out, const char* name, const std::string& value) {
  out += std::string("\t<") + name + ">" + XmlText(value) + "</" + name + ">\n";
}

void Breakdown(std::string& out, const char* what, const std::string& band, const char* mode,
               int value) {
  out += std::string("\t\t<") + what + Attribute("band", band) + Attribute("mode", mode) + ">" +
         std::to_string(value) + "</" + what + ">\n";
}

}  // namespace

std::string DynamicResultsXml(const ScoreReport& r) {
  std::string out = Prolog;
  out += "<dynamicresults>\n";
  Tagged(out, "contest", r.contest);
  Tagged(out, "call", r.call);
  Tagged(out, "ops", r.ops);
  out += "\t<class" + Attribute("power", r.categoryPower) +
         Attribute("assisted", r.categoryAssisted) +
         Attribute("transmitter", r.categoryTransmitter) + Attribute("ops", r.categoryOperator) +
         Attribute("bands", r.categoryBand) + Attribute("mode", r.categoryMode) +
         Attribute("overlay", "") + "></class>\n";
  Tagged(out, "club", r.club);
  Tagged(out, "soft", r.software);
  Tagged(out, "version", r.version);
  // The tab at the end adds to the one Tagged writes itself, which indents dxcccountry by two.
  out += "\t<qth>\n\t";
  Tagged(out, "dxcccountry", r.dxccPrefix);
  out += "\t</qth>\n\t<breakdown>\n";
  // The pointer stays valid because r is const here and outlives the loops.
  const char* mode = r.categoryMode.c_str();
  // Rows are grouped by kind, not by band: five qso rows and their total, then the same for mult
  // and point. A band without contacts still gets its rows, with 0.
  for (const ScoreReport::Band& b : r.bands) Breakdown(out, "qso", b.name, mode, b.qsos);
  // The totals are taken from the report and not summed from the bands, so the caller has to keep
  // the two in agreement.
  Breakdown(out, "qso", "total", "ALL", r.totalQsos);
  for (const ScoreReport::Band& b : r.bands) Breakdown(out, "mult", b.name, mode, b.mults);
  Breakdown(out, "mult", "total", "ALL", r.totalMults);
  for (const ScoreReport::Band& b : r.bands) Breakdown(out, "point", b.name, mode, b.points);
  Breakdown(out, "point", "total", "ALL", r.totalPoints);
  out += "\t</breakdown>\n";
  Tagged(out, "score", std::to_string(r.score));
  Tagged(out, "timestamp", r.timestamp);
  out += "</dynamicresults>\n";
  return out;
}
