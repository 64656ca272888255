/*
 * Builds the ADIF 3 text in memory; writing it is left to the caller. Adif3FileBytes makes the
 * header and calls Adif3Record for each QSO that is not cancelled, and both pass their values
 * through Adif3Field. That function cleans a value, counts it and drops it when empty, so a record
 * holds just the fields its QSO can fill.
 */
#include "export/adif3.h"

#include <cstdio>

#include "console/text.h"
#include "export/cabrillo_fields.h"
#include "export/entry_texts.h"
#include "scoring/contest_rules.h"

namespace {

constexpr const char* LineEnd = "\r\n";

// An empty text is not a number. An empty exchange therefore goes to SRX_STRING, where Adif3Field
// drops it.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

}  // namespace

std::string Adif3Field(std::string_view name, std::string_view value) {
  // The length is taken from the cleaned text, the one written; counting the raw value would
  // mislead a reader if cleaning changed its size. Callers pass "" to leave a field out.
  const std::string safe = SafeAsciiText(value);
  if (safe.empty()) return {};
  return "<" + std::string(name) + ":" + std::to_string(safe.size()) + ">" + safe + " ";
}

std::string AdifMhzText(uint32_t khz) {
  // The remainder has one to three digits, so the padding count cannot go below zero. For 7005 kHz
  // it is "5", padded to "005", giving "7.005" and not "7.5".
  std::string thousandths = std::to_string(khz % 1000);
  thousandths.insert(0, 3 - thousandths.size(), '0');
  return std::to_string(khz / 1000) + "." + thousandths;
}

std::string Adif3Record(const QsoRecord& q, size_t place, std::string_view stationCall) {
  const uint8_t band = BandIndexOf(q.BAND.view());
  const std::string nrr = RemoveChar(q.NRR.view(), ' ');
  const uint32_t khz = QsoKhz(q);
  std::string out;
  out += Adif3Field("CALL", RemoveChar(q.CALL.view(), ' '));
  // The hyphens of the Cabrillo date are removed because an ADIF date is digits only.
  out += Adif3Field("QSO_DATE", RemoveChar(CabrilloDate(q.DATE.view()), '-'));
  out += Adif3Field("TIME_ON", q.UTC.view());
  // Index 0 stands for a text that is no band; BAND is then left out, as FREQ is when the
  // frequency is 0.
  out += Adif3Field("BAND", band == 0 ? "" : RemoveChar(BandText[band], ' ') + "m");
  out += Adif3Field("FREQ", khz == 0 ? "" : AdifMhzText(khz));
  out += Adif3Field("MODE", q.Mode == QsoMode::Cw ? "CW" : "SSB");
  out += Adif3Field("RST_SENT", RemoveChar(q.RS.view(), ' '));
  out += Adif3Field("RST_RCVD", RemoveChar(q.RR.view(), ' '));
  out += Adif3Field("STX", SentSerialText(q, place));
  // A serial received is a number; a district or county code is a text.
  out += Adif3Field(AllDigits(nrr) ? "SRX" : "SRX_STRING", nrr);
  out += Adif3Field("CONTEST_ID", AdifContestId);
  out += Adif3Field("STATION_CALLSIGN", RemoveChar(stationCall, ' '));
  out += "<EOR>";
  out += LineEnd;
  return out;
}

std::string Adif3FileBytes(const std::vector<QsoRecord>& qsos, std::string_view stationCall,
                           const UtcTime& created) {
  const std::string date = std::to_string(created.year) + Two(created.month) + Two(created.day);
  const std::string time = Two(created.hour) + Two(created.minute) + Two(created.second);
  std::string out;
  out.reserve(256 + qsos.size() * 240);
  // The text before the first tag is free; it must hold no '<'.
  out += SafeAsciiText("ADIF export of the Portugal Day Contest log of " + RemoveChar(stationCall, ' '));
  out += LineEnd;
  out += Adif3Field("ADIF_VER", "3.1.4") + LineEnd;
  out += Adif3Field("PROGRAMID", "pdlog") + LineEnd;
  out += Adif3Field("PROGRAMVERSION", AsciiVersionText()) + LineEnd;
  out += Adif3Field("CREATED_TIMESTAMP", date + " " + time) + LineEnd;
  out += "<EOH>";
  out += LineEnd;
  // The place counts cancelled QSOs too: with the second of three cancelled, the others keep
  // places 1 and 3. Counting just the written records would hand SentSerialText a different place.
  for (size_t i = 0; i < qsos.size(); ++i)
    if (!IsCancelledQso(qsos[i])) out += Adif3Record(qsos[i], i + 1, stationCall);
  return out;
}
