#include "core/share.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/files.h"
#include "console/input.h"
#include "console/screen.h"
#include "core/rig_watch.h"
#include "model/colours.h"
#include "model/layout.h"
#include "model/log_file.h"
#include "model/shared_log.h"
#include "model/state.h"
#include "net/share_link.h"
#include "net/shared_qso.h"
#include "ui/statistics.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Messages taken from the link at one tick: one append and one sync for all.
constexpr size_t TakenPerTick = 512;
// Ticks between two looks at the link while sharing (about a quarter second).
constexpr int TicksBetweenLooks = 4;
// A version acknowledged but still not read back after this many ticks (about
// 5 s) goes out again: a server that lost its last messages gets them anew,
// and one that has them keeps the second sending out.
constexpr int64_t TicksBeforeSendingAgain = 91;

struct ShareRun {
  ShareLink link;
  bool follow = false;
  std::string versionFile, receivedFile;
  std::unordered_map<uint16_t, uint32_t> versions;     // own: the highest version given
  std::unordered_map<uint16_t, SharedQso> handedOver;  // own: the last version handed over
  std::unordered_map<uint16_t, SharedQso> inStream;    // own: the highest version read back
  uint64_t lastSequence = 0;
  std::set<std::string> stations;
  uint64_t figuresDrawn = 0;  // Shared.changes when the statistics were last drawn
  int64_t ticks = 0, lastSweep = 0;
  // A follower: the slot of each QSO id it wrote into its log, and the version there.
  std::unordered_map<std::string, uint16_t> slotOf;
  std::unordered_map<std::string, uint32_t> followedVersion;
};
std::unique_ptr<ShareRun> Run;

Fields RecordFields(const QsoRecord& q) {
  return {{"NR", q.NR.str()},     {"DATE", q.DATE.str()}, {"UTC", q.UTC.str()},
          {"BAND", q.BAND.str()}, {"CALL", q.CALL.str()}, {"RS", q.RS.str()},
          {"RR", q.RR.str()},     {"NRR", q.NRR.str()},   {"DXCC", q.DXCC.str()},
          {"DIST", q.DIST.str()}, {"P", std::to_string(q.P)},
          {"MODE", std::string(ModeText(q.Mode))}, {"KHZ", std::to_string(q.Khz)},
          {"SENTNR", std::to_string(q.SentNr)}};
}

// A number field of a message: its digits up to most; 0 for anything else.
uint32_t NumberField(std::string_view text, uint32_t most) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  const uint32_t n = static_cast<uint32_t>(std::stoul(std::string(text)));
  return n <= most ? n : 0;
}

QsoRecord RecordOf(const SharedQso& m) {
  QsoRecord q;
  q.NR = m.Field("NR");
  q.DATE = m.Field("DATE");
  q.UTC = m.Field("UTC");
  q.BAND = m.Field("BAND");
  q.CALL = m.Field("CALL");
  q.RS = m.Field("RS");
  q.RR = m.Field("RR");
  q.NRR = m.Field("NRR");
  q.DXCC = m.Field("DXCC");
  q.DIST = m.Field("DIST");
  q.P = static_cast<uint8_t>(NumberField(m.Field("P"), 255));
  q.Mode = m.Field("MODE") == "CW" ? QsoMode::Cw : QsoMode::Ssb;
  q.Khz = NumberField(m.Field("KHZ"), 99999999);
  q.SentNr = static_cast<uint16_t>(NumberField(m.Field("SENTNR"), 65535));
  if (m.wiped) q.CALL.clear();
  return q;
}

uint32_t LineChecksum(std::string_view bytes) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : bytes) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace

// The body's line ends become tabs (a body holds no other control byte); the
// checksum covers the sequence and the body.
std::string ReceivedLine(uint64_t sequence, const std::string& body) {
  std::string flat = body;
  std::replace(flat.begin(), flat.end(), '\n', '\t');
  const std::string head = std::to_string(sequence);
  return head + " " + std::to_string(LineChecksum(head + " " + flat)) + " " + flat;
}

bool ParseReceivedLine(const std::string& line, uint64_t& sequence, std::string& body) {
  const size_t a = line.find(' ');
  if (a == std::string::npos) return false;
  const size_t b = line.find(' ', a + 1);
  if (b == std::string::npos) return false;
  const std::string head = line.substr(0, a), sum = line.substr(a + 1, b - a - 1);
  std::string flat = line.substr(b + 1);
  if (head.empty() || head.size() > 19 || sum.empty() || sum.size() > 10) return false;
  for (char c : head + sum)
    if (c < '0' || c > '9') return false;
  if (std::stoull(sum) != LineChecksum(head + " " + flat)) return false;
  sequence = std::stoull(head);
  std::replace(flat.begin(), flat.end(), '\t', '\n');
  body = std::move(flat);
  return true;
}

namespace {

SharedQso OwnMessage(uint16_t k, uint32_t version) {
  SharedQso m;
  m.station = Shared.station;
  m.number = k;
  m.version = version;
  m.wiped = !IsLiveRecord(Slot(k));
  m.fields = RecordFields(Slot(k));
  return m;
}

bool SameContent(const SharedQso& a, const SharedQso& b) {
  return a.wiped == b.wiped && a.fields == b.fields;
}

// Hand over the slots whose record differs from the version last handed
// over, each as a new version; the versions are on disk first.
void HandOver(const std::vector<uint16_t>& slots) {
  if (!Run || Run->follow) return;
  std::vector<SharedQso> out;
  std::string lines;
  for (uint16_t k : slots) {
    // A new QSO is stored before the new-QSO line moves on past it.
    if (k < 1 || k > Log.NewQsoNr || k > Log.LogCapacity) continue;
    const auto held = Run->handedOver.find(k);
    SharedQso m = OwnMessage(k, 0);
    if (held != Run->handedOver.end() && SameContent(held->second, m)) continue;
    m.version = std::max(Run->versions[k], Run->inStream[k].version) + 1;
    if (!lines.empty()) lines += "\r\n";
    lines += std::to_string(k) + " " + std::to_string(m.version);
    out.push_back(std::move(m));
  }
  if (out.empty()) return;
  AppendTextLine(Run->versionFile, lines);
  for (SharedQso& m : out) {
    const uint16_t k = static_cast<uint16_t>(m.number);
    Run->versions[k] = m.version;
    Run->link.Publish(m.MessageId(), EncodeSharedQso(m));
    Run->handedOver[k] = std::move(m);
  }
}

void OnStored(const std::vector<uint16_t>& slots) { HandOver(slots); }

// An own QSO read back from the stream. When the stream's latest version of
// it is the latest given and yet not what the log holds (a version whose
// second sending the server kept out, a change the quit stored), it goes out
// again as a new version.
void OwnReadBack(const SharedQso& m, bool live) {
  if (m.number >= Log.NewQsoNr) return;  // not in this log (another log under this name)
  const uint16_t k = static_cast<uint16_t>(m.number);
  SharedQso& held = Run->inStream[k];
  if (m.version > held.version) held = m;
  if (!live || held.version < Run->versions[k]) return;
  if (SameContent(held, OwnMessage(k, 0))) return;
  Run->handedOver.erase(k);
  HandOver({k});
}

// A follower keeps every QSO in its own .LOG, in the order first read: the
// n-th id read is record n, so the .SHR read again at a start finds the
// records the .LOG holds (and writes those a crash kept from it). The QSOs
// of this run are written to the file and held as the others' QSOs are:
// the slots past the log loaded at the start stay the new-QSO line's, which
// an editor may be waiting on.
void FollowInto(const SharedQso& m) {
  const std::string id = m.Id();
  uint32_t& version = Run->followedVersion[id];
  if (m.version <= version) return;
  version = m.version;
  const auto found = Run->slotOf.find(id);
  const size_t k = found != Run->slotOf.end() ? found->second : Run->slotOf.size() + 1;
  if (k > Log.LogCapacity) return;  // a full log takes no more
  Run->slotOf.emplace(id, static_cast<uint16_t>(k));
  const QsoRecord q = RecordOf(m);
  if (k < Log.NewQsoNr) {
    if (Shared.origin.size() <= k) Shared.origin.resize(k + 1);
    Shared.origin[k] = {m.station, m.number};
    QsoRecord& slot = Slot(static_cast<uint16_t>(k));
    if (SerializeQso(slot) == SerializeQso(q)) return;
    slot = q;
    WriteLogRecord(static_cast<uint16_t>(k));
  } else {
    StoreRecordAt(static_cast<uint16_t>(k), q);
    OtherQso o{m.station, m.number, m.version, m.wiped, q};
    ApplyOtherQso(o);
  }
  ++Shared.changes;
}

void Apply(uint64_t sequence, const std::string& body, bool live) {
  Run->lastSequence = std::max(Run->lastSequence, sequence);
  const std::optional<SharedQso> m = DecodeSharedQso(body);
  if (!m) return;  // no QSO: passed over, its sequence counted all the same
  Run->stations.insert(m->station);
  if (Run->follow) {
    FollowInto(*m);
  } else if (m->station == Shared.station) {
    OwnReadBack(*m, live);
  } else {
    OtherQso o;
    o.station = m->station;
    o.number = m->number;
    o.version = m->version;
    o.wiped = m->wiped;
    o.record = RecordOf(*m);
    ApplyOtherQso(o);
  }
}

void LoadVersions() {
  if (!FileExists(Run->versionFile)) return;
  for (const std::string& line : ReadTextLines(Run->versionFile)) {
    const size_t sp = line.find(' ');
    if (sp == std::string::npos || sp == 0 || sp + 1 >= line.size() || line.size() > 20) continue;
    const std::string nr = line.substr(0, sp), version = line.substr(sp + 1);
    if (nr.find_first_not_of("0123456789") != std::string::npos ||
        version.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const unsigned long k = std::stoul(nr), v = std::stoul(version);
    if (k < 1 || k > MaxLogCapacity || v > 0xFFFFFFFFul) continue;
    uint32_t& held = Run->versions[static_cast<uint16_t>(k)];
    held = std::max(held, static_cast<uint32_t>(v));
  }
}

void LoadReceived() {
  if (!FileExists(Run->receivedFile)) return;
  uint64_t sequence = 0;
  std::string body;
  for (const std::string& line : ReadTextLines(Run->receivedFile))
    if (ParseReceivedLine(line, sequence, body)) Apply(sequence, body, false);
}

// Every own QSO whose latest version the stream is not known to hold goes
// out: one stored while the server was away, before a crash, or changed by
// the quit's rewrite. A version given but not read back goes out again as it
// is (the server keeps it once).
void HandOverWhatTheStreamLacks() {
  std::vector<uint16_t> changed;
  for (uint16_t k = 1; k < Log.NewQsoNr; ++k) {
    const uint32_t given = Run->versions[k];
    const SharedQso& read = Run->inStream[k];
    if (given > read.version) {
      SharedQso m = OwnMessage(k, given);
      Run->link.Publish(m.MessageId(), EncodeSharedQso(m));
      Run->handedOver[k] = std::move(m);
    } else if (read.version > 0) {
      Run->handedOver[k] = read;  // HandOver below sends it anew when it differs
      changed.push_back(k);
    } else {
      changed.push_back(k);
    }
  }
  HandOver(changed);
}

std::string ContactClock(int64_t ms) {
  if (ms <= 0) return "--:--";
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
  return text;
}

// The status line on the log frame's bottom border; only cells that differ
// are written, so a tick without news changes nothing.
void DrawStatusLine() {
  const int row = Region::LogFrame.y2, first = Region::LogFrame.x1 + 2,
            last = Region::LogFrame.x2 - 2;
  std::string text = " " + ShareStatusText() + " ";
  const size_t width = static_cast<size_t>(last - first + 1);
  if (text.size() > width) text.resize(width);
  const Cell border = ReadCell(Region::LogFrame.x1 + 1, row);
  for (size_t i = 0; i < width; ++i) {
    const Cell want{i < text.size() ? static_cast<uint8_t>(text[i]) : border.ch, border.attr};
    const int col = first + static_cast<int>(i);
    if (!(ReadCell(col, row) == want)) PutCell(col, row, want);
  }
}

}  // namespace

std::string ShareOptionsProblem() {
  const RunOptions& o = Options;
  if (o.shareUrl.empty()) {
    if (!o.station.empty()) return "--station needs --share";
    if (o.follow) return "--follow needs --share";
    return {};
  }
  const std::string url = ShareUrlProblem(o.shareUrl);
  if (!url.empty()) return "--share: " + url;
  if (o.follow) return o.station.empty() ? std::string() : "--follow takes no --station: a follower logs nothing";
  if (o.station.empty()) return "--share needs --station NAME (or --follow)";
  if (!IsValidStationName(o.station))
    return "--station: use 1 to 16 capital letters, digits, '-' or '_'";
  return {};
}

void StartSharing() {
  if (Options.shareUrl.empty()) return;
  Run = std::make_unique<ShareRun>();
  Run->follow = Options.follow;
  Run->versionFile = Entry.files.sharedVersions;
  Run->receivedFile = Entry.files.sharedReceived;
  Shared.on = true;
  Shared.station = Run->follow ? std::string() : Options.station;
  LoadVersions();
  LoadReceived();
  if (!Run->follow) {
    Shared.stored = OnStored;
    HandOverWhatTheStreamLacks();
  }
  Run->link.Start({Options.shareUrl, Entry.files.name, Shared.station, Run->follow},
                  Run->lastSequence);
}

// The own versions not read back, sent again while the link is idle.
void SendAgainWhatWasNotReadBack() {
  if (Run->follow || Run->ticks - Run->lastSweep < TicksBeforeSendingAgain) return;
  const ShareStatus s = Run->link.Status();
  if (!s.connected || s.unacknowledged > 0) return;
  Run->lastSweep = Run->ticks;
  for (const auto& [k, m] : Run->handedOver)
    if (m.version > Run->inStream[k].version) Run->link.Publish(m.MessageId(), EncodeSharedQso(m));
}

void ShareTick() {
  if (!Run) return;
  ++Run->ticks;
  WakeInTicks(TicksBetweenLooks);
  const std::vector<ShareReceived> got = Run->link.TakeReceived(TakenPerTick);
  if (!got.empty()) {
    std::string lines;
    for (const ShareReceived& r : got) {
      if (!lines.empty()) lines += "\r\n";
      lines += ReceivedLine(r.sequence, r.body);
    }
    // On disk before it counts: a crash after this reads it again from the file.
    AppendTextLine(Run->receivedFile, lines);
    for (const ShareReceived& r : got) Apply(r.sequence, r.body, true);
    Run->lastSweep = Run->ticks;  // still reading: what was sent may be on its way back
  }
  SendAgainWhatWasNotReadBack();
  // Drawn only while an editor waits for a key: a dialog may lie over the frame.
  if (!RigWatch.watching) return;
  DrawStatusLine();
  if (Run->figuresDrawn != Shared.changes) {
    Run->figuresDrawn = Shared.changes;
    const TextWindowState window = Console.window;
    DrawStatistics(static_cast<uint16_t>(Log.NewQsoNr - 1));
    Console.window = window;
  }
}

void StopSharing() {
  if (Run) Run->link.Stop();
  Run.reset();
}

std::string ShareStatusText() {
  if (!Run) return {};
  const ShareStatus s = Run->link.Status();
  std::string text = Run->follow ? "FOLLOW" : "SHARE " + Shared.station;
  // Every station seen in the stream, this one included once its QSOs come back.
  const size_t seen = Run->stations.size();
  text += "  " + std::to_string(seen) + (seen == 1 ? " station" : " stations");
  text += s.connected ? "  online" : "  OFFLINE";
  text += "  last " + ContactClock(s.lastContactMs);
  if (!Run->follow) text += "  unacked " + std::to_string(s.unacknowledged);
  return text;
}

bool ShareSettled() {
  if (!Run) return false;
  const ShareStatus s = Run->link.Status();
  if (!s.connected || s.unacknowledged > 0) return false;
  for (const auto& [k, m] : Run->handedOver)
    if (m.version > Run->inStream[k].version) return false;
  return true;
}
