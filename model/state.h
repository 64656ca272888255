// State shared across the program's modules: the contest log, the entry
// cycle's position, the field editors' flags, the clock and the contest
// parameters. Each module's state is one struct with one global instance, so a
// test (or a new run) can start from a fresh one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/contest_files.h"
#include "model/qso_record.h"

constexpr uint16_t MaxLogCapacity = 1800;
// The most QSOs any contest's log has room for (the four digits of NR).
constexpr uint16_t LargestLogCapacity = 9999;

// How the contest's .LOG holds its QSOs: the 61-byte records of a 2007
// contest, or the 80-byte ones of a 2010 contest (model/qso_file.h).
enum class LogFormat : uint8_t { Records61, Records80 };

// Slots 1..LogCapacity; QSOs 1..NewQsoNr-1 are logged, NewQsoNr is the new-QSO line.
struct ContestLog {
  LogFormat format = LogFormat::Records61;
  uint16_t LogCapacity = 0;
  uint16_t NewQsoNr = 1;
  uint16_t CurrentQsoNr = 1;
  std::vector<std::unique_ptr<QsoRecord>> slots;  // index 0 unused
  // A .LOG whose length was not a multiple of a record: keep the original as
  // .LOG.BAD before the file is first rewritten.
  bool damagedFileKept = true;
  // Messages from loading, shown on the logging screen.
  uint32_t ignoredBytes = 0;
  uint32_t recordsLeftOut = 0;
  // The logged QSO the entry line is on (0: the new-QSO line) and its record
  // as last stored (a copy taken when the entry line came to it).
  uint16_t visitNr = 0;
  QsoRecord visitCopy{};
  // A new number each time the slots are made anew, so that what is kept
  // beside the log (the live list's index) knows to start again.
  uint32_t generation = 0;
};
extern ContestLog Log;

QsoRecord& Slot(uint16_t k);
bool SlotExists(uint16_t k);
// The entry line is on the new-QSO line, or on a logged QSO.
bool OnNewLine();
bool OnLoggedLine();

// The entry cycle's position and the contest's file names.
struct EntryState {
  uint8_t EntryRow = 1;
  bool DupeFlag = false;
  uint8_t CurrentBand = 4;
  QsoMode CurrentMode = QsoMode::Ssb;  // of new QSOs, in a contest with a mode per QSO
  ContestFiles files;  // the contest's file names; files.name is the contest name
};
extern EntryState Entry;

// The field editors' shared state.
struct EditorState {
  uint8_t FieldCursor = 1;
  bool InsertMode = false;
  bool CallChanged = false;
  // The new line whose NRR the station database filled in, while that is
  // still a suggestion; 0 for none.
  uint16_t NrrSuggestedOn = 0;
};
extern EditorState Editor;

// Clock display and operating-time counting.
struct ClockState {
  uint16_t DisplayTicks = 0;
  bool ClockCounting = true;
  int64_t CorrectionSeconds = 0;  // the program's clock minus the system clock
};
extern ClockState Clock;

// The station's particulars, kept in the .PAR file.
struct ContestParams {
  std::string StationCall;      // capacity 35
  std::string OwnPrefix;        // capacity 5
  std::string OperatorName;     // capacity 35
  std::string HomeAddress;      // capacity 35
  std::string PortableAddress;  // capacity 35
  int32_t OperatingTicks = 0;
};
extern ContestParams Params;

// Settings of this run from the command line.
struct RunOptions {
  std::string archiveDir;  // --archive DIR, stands in for drive A:
  std::string contestArg;  // CONTEST, already upper-cased and cut to 8; empty when absent
  bool quiet = false;      // --quiet: no bell
  std::string scpFile;     // --scp: a MASTER.SCP to read, "off", or empty to look for one
  std::string scpSystemFile = "/usr/share/hamradio-files/MASTER.SCP";  // looked at after the contest directory
  // Read MASTER.SCP in a thread of its own, off the way to the first screen.
  // The real terminal's run does; a headless run reads it in line, because
  // its clock is virtual and its screens are compared at set moments.
  bool scpInBackground = false;
  // --rig MODEL[:DEVICE[:BAUD]]: the hamlib model (0: no radio), its port and speed.
  int rigModel = 0;
  std::string rigDevice;
  int rigBaud = 0;
  // --share nats://HOST:PORT, --station NAME, --follow: the shared contest.
  std::string shareUrl;
  std::string station;
  bool follow = false;
  // --cluster HOST:PORT: the DX cluster node (empty host: none).
  std::string clusterHost;
  std::string clusterPort;
  // The feeds to other programs, each off when empty: --udp HOST:PORT[,...],
  // --score-url URL (its user and password never here), --call-history FILE.
  std::string udpTargets;
  std::string scoreUrl;
  std::string scoreAuthFile;  // --score-auth FILE; without it the environment
  std::string callHistoryFile;
  std::string rules;  // --rules: the rule set of a new contest; empty when not given
  int scoreIntervalMs = 0;    // tests only: the score posts' interval (0: a few minutes)
  std::string audioDevice = "default";  // --audio: the ALSA device of the voice keyer
  std::string cwKeyer;                  // --cw: hamlib or cwdaemon[:[HOST:]PORT], empty for none
};
extern RunOptions Options;

constexpr const char* VersionText = "1.2\xE1";
constexpr const char* PrefixFileName = "PFXWRLD.DAT";
constexpr const char* StationDbFileName = "ZI_VUVU.DAT";

// Reset the state of this file's structs.
void ResetBaseState();
