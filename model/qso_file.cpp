/*
 * Converts QSOs to and from checksummed 80-byte records and keeps them in a file where a record's
 * place gives its number. A new QSO is written straight to its place, while changes to stored ones
 * go through the journal. Reading first finds where the log ends, then decodes up to there and
 * puts a blank QSO in place of each damaged record.
 */
#include "model/qso_file.h"

#include <algorithm>
#include <cstring>

#include "console/files.h"
#include "model/journal.h"

namespace {

// A record: 'Q', 'S', version, the 61-byte record, mode, kHz (4 bytes), the
// serial sent (2), the QSO's number (2), three zero bytes, and the FNV-1a
// checksum of everything before it (4). Numbers are little-endian.
constexpr uint8_t Version = 1;
constexpr size_t BodyAt = 3;
constexpr size_t ModeAt = BodyAt + QsoRecordSize;  // 64
constexpr size_t KhzAt = ModeAt + 1;
constexpr size_t SentAt = KhzAt + 4;
constexpr size_t NrAt = SentAt + 2;
constexpr size_t ReservedAt = NrAt + 2;
constexpr size_t SumAt = QsoFileRecordSize - 4;
// The fields must fill the record without a gap: 73 + 3 = 76 = 80 - 4. A change to any size above
// stops the build here.
static_assert(ReservedAt + 3 == SumAt);

// Storing and applying both use this one format, so a journal written here is recognised at the
// next start.
constexpr JournalFormat QsoJournal{"PDLOGJ10", QsoFileRecordSize};

uint32_t Checksum(const uint8_t* bytes, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 16777619u;
  }
  return h;
}

// Lowest byte first by shifting, so the file does not depend on the machine's byte order: 258 in
// two bytes is stored as 2, 1.
void Put(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get(const uint8_t* at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

std::string AsString(const QsoFileRecord& r) {
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

QsoRecord BlankQso(uint16_t nr) {
  QsoRecord q;
  q.NR = QsoNumberText(nr);
  return q;
}

}  // namespace

QsoFileRecord EncodeQsoFileRecord(const QsoRecord& q, uint16_t nr) {
  // The zeros set here stay in the reserved bytes, and decoding refuses a record where they are
  // not zero.
  QsoFileRecord r{};
  r[0] = 'Q';
  r[1] = 'S';
  r[2] = Version;
  const QsoBytes body = SerializeQso(q);
  std::memcpy(r.data() + BodyAt, body.data(), body.size());
  r[ModeAt] = q.Mode == QsoMode::Cw ? 'C' : 'S';
  Put(r.data() + KhzAt, q.Khz, 4);
  Put(r.data() + SentAt, q.SentNr, 2);
  Put(r.data() + NrAt, nr, 2);
  // Must come last, as it covers the 76 bytes before it.
  Put(r.data() + SumAt, Checksum(r.data(), SumAt), 4);
  return r;
}

// b must point to a full 80 bytes; no length is checked here.
std::optional<QsoRecord> DecodeQsoFileRecord(const uint8_t* b, uint16_t nr) {
  if (b[0] != 'Q' || b[1] != 'S' || b[2] != Version) return std::nullopt;
  if (Get(b + SumAt, 4) != Checksum(b, SumAt)) return std::nullopt;
  // An intact record in the wrong place is refused too, such as the bytes of QSO 5 found as record
  // 6.
  if (Get(b + NrAt, 2) != nr) return std::nullopt;
  if (b[ReservedAt] != 0 || b[ReservedAt + 1] != 0 || b[ReservedAt + 2] != 0) return std::nullopt;
  if (b[ModeAt] != 'S' && b[ModeAt] != 'C') return std::nullopt;
  QsoRecord q = ParseQso(b + BodyAt);
  q.Mode = b[ModeAt] == 'C' ? QsoMode::Cw : QsoMode::Ssb;
  q.Khz = Get(b + KhzAt, 4);
  q.SentNr = static_cast<uint16_t>(Get(b + SentAt, 2));
  return q;
}

QsoFileContents ParseQsoFile(std::string_view bytes, uint16_t capacity) {
  QsoFileContents c;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t whole = bytes.size() / QsoFileRecordSize;
  // The log ends at its last whole record; damaged ones after it are an
  // append that never finished and were never reported stored.
  size_t end = 0;
  // Searches backwards for the last record that decodes. With 350 bytes, record 3 good and record
  // 4 damaged, end is 3 and 350 - 240 = 110 bytes are ignored. Places above 65535 are passed over,
  // since their number would wrap in 16 bits.
  for (size_t i = whole; i > 0 && end == 0; --i)
    if (i <= UINT16_MAX && DecodeQsoFileRecord(data + (i - 1) * QsoFileRecordSize, static_cast<uint16_t>(i)))
      end = i;
  c.ignoredBytes = static_cast<uint32_t>(bytes.size() - end * QsoFileRecordSize);
  const size_t n = std::min<size_t>(end, capacity);
  c.recordsLeftOut = static_cast<uint32_t>(end - n);
  c.qsos.reserve(n);
  for (size_t i = 1; i <= n; ++i) {
    const uint16_t nr = static_cast<uint16_t>(i);
    std::optional<QsoRecord> q = DecodeQsoFileRecord(data + (i - 1) * QsoFileRecordSize, nr);
    // A damaged record before the end keeps its place as a blank QSO; leaving it out would shift
    // all later QSOs to wrong numbers.
    if (!q) {
      ++c.damagedRecords;
      q = BlankQso(nr);
    }
    c.qsos.push_back(*q);
  }
  return c;
}

QsoFileContents ReadQsoFile(const std::string& path, uint16_t capacity) {
  return ParseQsoFile(ReadWholeFile(path), capacity);
}

void StoreNewQso(const std::string& path, const QsoRecord& qso, uint16_t nr) {
  const QsoFileRecord r = EncodeQsoFileRecord(qso, nr);
  // QSO numbers start at 1 and places in the file at 0.
  WriteRecordAt(path, static_cast<uint32_t>(nr - 1), r.data(), r.size());
}

void StoreQsoChanges(const std::string& path, const std::string& journal,
                     const std::vector<std::pair<uint16_t, QsoRecord>>& changes) {
  std::vector<JournalEntry> entries;
  // All changes are encoded first and handed over in one call, so they share one journal.
  for (const auto& [nr, qso] : changes) entries.push_back({nr, AsString(EncodeQsoFileRecord(qso, nr))});
  StoreThroughJournal(QsoJournal, path, journal, entries);
}

const JournalFormat& QsoFileJournalFormat() { return QsoJournal; }

void ApplyQsoFileJournal(const std::string& path, const std::string& journal) {
  ApplyJournal(QsoJournal, path, journal);
}

std::string QsoFileBytes(const std::vector<QsoRecord>& qsos) {
  std::string out;
  out.reserve(qsos.size() * QsoFileRecordSize);
  // The index gives the number, so qsos must be in log order, starting with QSO 1.
  for (size_t i = 0; i < qsos.size(); ++i)
    out += AsString(EncodeQsoFileRecord(qsos[i], static_cast<uint16_t>(i + 1)));
  return out;
}
