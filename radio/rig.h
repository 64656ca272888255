// The radio through hamlib. Its calls block (a serial radio that does not
// answer takes seconds), so one worker thread opens the radio, reads its
// frequency a few times a second and sends it a new one when asked; the
// program only ever reads the last value the worker left, in one atomic load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/qso_record.h"

// --rig MODEL[:DEVICE[:BAUD]]. A network model's DEVICE is host:port, so
// only a serial radio's last part is taken as the speed.
struct RigSetting {
  int model = 0;
  std::string device;  // empty: hamlib's default port for the model
  int baud = 0;        // 0: the model's default speed
};

// False, with the reason, when text names no hamlib model or has a bad speed.
bool ParseRigSetting(std::string_view text, RigSetting& setting, std::string& problem);

enum class RigStatus : uint8_t {
  NoRig,      // no --rig
  Silent,     // not (or no longer) answering; the worker keeps trying
  Answering,  // hz is the radio's frequency
};

struct RigReading {
  RigStatus status = RigStatus::NoRig;
  int64_t hz = 0;  // the last frequency read, kept while the radio is silent
  // The radio's mode as a contest mode; nothing before it is read and for a
  // mode that is neither (RTTY, data).
  std::optional<QsoMode> mode = std::nullopt;
};

// The contest mode of a hamlib mode (rmode_t): USB, LSB, AM and FM are SSB,
// CW and CWR are CW; nothing for any other.
std::optional<QsoMode> QsoModeOfRigMode(uint64_t hamlibMode);
// The kHz of a frequency in Hz, rounded, as a QSO keeps it.
uint32_t KhzOfHz(int64_t hz);

// Start the worker for setting (a model of 0 starts nothing).
void StartRig(const RigSetting& setting);
// Stop the worker and close the radio; the state is fresh afterwards. A
// worker that does not end at once (hamlib waiting on a hung radio) is left
// to end by itself or with the process; it touches only its own state.
void StopRig();
// True once a worker was left running by StopRig: the process should then end
// without running the static destructors under it.
bool RigWorkerLeftRunning();
RigReading LastRigReading();
// Ask the worker to tune the radio to hz; false when no radio is answering.
bool RequestRigFrequency(int64_t hz);

// The frequency a finished QSO is stored with: the radio's kHz when it
// answers on the entry line's band, else the band's lower edge. A radio that
// answers on another frequency (outside the contest bands, or on another
// band than the line) is a warning to show before the QSO is stored.
struct FinishedFrequency {
  uint32_t khz = 0;
  bool radioElsewhere = false;
};
// radioBand: the contest band holding the radio's frequency (0: none).
FinishedFrequency FrequencyOfFinishedQso(const RigReading& reading, uint8_t radioBand, uint8_t lineBand,
                                         uint32_t lineBandEdgeKhz);

// Keying through the same worker, which serves these before any read.
// Each returns false when there is no --rig. PTT on or off as asked last.
bool RequestRigPtt(bool on);
// From a crash handler: ask for the release without a lock and wait a short
// while for the worker to make it. Async-signal-safe.
void ReleaseRigPttFromSignal();
// The radio was last told PTT on and has not taken a release since.
bool RigPttKeyed();
// The last release was refused or unanswered; it is tried again.
bool RigPttReleaseFailed();
// The radio refused the last PTT on (it has no PTT by command): VOX only.
bool RigPttRefused();
// The radio answers and is in CW (or CW reverse).
bool RigModeIsCw();
// CW through the radio's own keyer (rig_send_morse), stopping it, its speed.
bool RequestRigMorse(const std::string& text);
bool RequestRigStopMorse();
bool RequestRigKeySpeed(int wpm);

// The contest band (BandIndex 1..6, 160 to 10 m) holding hz, or 0 outside
// them. Edges as the widest of the IARU regions.
uint8_t ContestBandOfHz(int64_t hz);
// What the logging screen shows of the radio: the kHz, "RIG?", or nothing.
std::string RigDisplayText(const RigReading& reading);
