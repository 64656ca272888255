/*
 * Turns key presses into voice or CW messages and keeps one record of what is being sent, which
 * the ticks and the strip read back. A key goes through MessageKey to Send, which picks the
 * message for the operating mode, hands it to one engine and notes key and mode. KeyerTick notices
 * when the sending is over, repeats F1 during auto-CQ and redraws the strip when its text changed.
 * StartKeyers has to run before LoadMessages, which reports a CW start-up failure together with
 * the problems of the message file.
 */
#include "core/message_keys.h"

#include <sys/stat.h>

#include <map>
#include <memory>

#include "console/backend.h"
#include "console/files.h"
#include "console/input.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/windows.h"
#include "model/state.h"
#include "radio/cw.h"
#include "radio/rig.h"
#include "radio/voice.h"
#include "scoring/tally.h"
#include "ui/key_strip.h"
#include "ui/message_line.h"

namespace {

// All that the keyer remembers between keys and ticks. The sounds map holds only WAVs that were
// read or recorded successfully, so a name missing from it means there is nothing to play.
struct KeyerRun {
  MessageSet set;
  std::map<std::string, std::shared_ptr<const WavSound>> sounds;  // by file name in the voice folder
  std::string cwProblem;   // --cw could not be readied
  int wpm = 24;
  int lastKey = 0;         // for F12
  bool autoCq = false;
  int sendingKey = 0;      // the key of what is sent, 0 for none
  MessageMode sendingMode = MessageMode::Ssb;
  int64_t cwEndMicros = 0;        // when the CW text is done, by its timing
  int64_t idleSinceMicros = -1;   // auto-CQ: when F1 last ended
  // Differs from the empty text StatusText gives when idle, so the first tick without a pop-up
  // draws the strip even then.
  std::string shown = "\x01";     // the strip as last drawn
  std::string pendingProblem;     // of the sound card, for the message line
};
KeyerRun Keyer;

constexpr int WpmStep = 2;

// Without a backend the clock stands at 0, so no time passes for the CW timing or the auto-CQ
// pause.
int64_t Now() { return Console.backend ? Console.backend->MonotonicMicros() : 0; }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

std::string FieldText(MessageField field) {
  const QsoRecord& line = Slot(Log.CurrentQsoNr);
  switch (field) {
    case MessageField::OwnCall: return Trimmed(Params.StationCall);
    case MessageField::Call: return Trimmed(line.CALL.str());
    case MessageField::SentReport: return Trimmed(line.RS.str());
    case MessageField::SentExchange: return std::to_string(Log.CurrentQsoNr);
  }
  return {};
}

std::string VoicePath(const std::string& file) { return Keyer.set.voiceFolder + "/" + file; }

// A field is spelled with one WAV per character, so number 12 asks for the sounds of '1' and '2'.
// A sound that is not loaded is left out and the rest still plays.
SoundList VoiceOf(const Message& msg) {
  SoundList list;
  for (const MessagePart& part : msg.parts) {
    if (!part.isField) {
      if (auto it = Keyer.sounds.find(part.text); it != Keyer.sounds.end()) list.push_back(it->second);
      continue;
    }
    for (char c : FieldText(part.field))
      if (auto it = Keyer.sounds.find(CharacterWavName(c)); it != Keyer.sounds.end())
        list.push_back(it->second);
  }
  return list;
}

bool CwSending() { return Keyer.sendingMode == MessageMode::Cw && Now() < Keyer.cwEndMicros; }
// Voice is over when its engine says so, CW when its calculated end has passed. A sendingKey that
// is still set is therefore not enough to tell that something goes out.
bool Sending() { return Keyer.sendingKey != 0 && (VoicePlaying() || CwSending()); }

// A message line from inside a key or a tick: the editor's window, cursor
// and colours are given back as they were.
void ShowKeyerMessage(const std::string& text) {
  const TextWindowState saved = SaveWindowState();
  ShowMessageLine(19, text);
  RestoreWindowState(saved);
}

// Stops both engines, whichever was in use. The auto-CQ flag is not touched here: MessageKey has
// already dropped it for Escape, and RecordCommand drops it itself.
void StopSending() {
  StopVoicePlayback();
  StopCwSending();
  Keyer.cwEndMicros = 0;
  Keyer.sendingKey = 0;
}

// An unusable message only rings the bell and leaves alone whatever is being sent. The run state
// is written last, after the engine has been given the message, so a refused CW text does not
// become the message F12 repeats.
void Send(int key) {
  const MessageMode mode = OperatingMode();
  const Message& msg = Keyer.set.at(key, mode);
  if (!msg.usable) {
    RingBell();
    return;
  }
  if (mode == MessageMode::Ssb) {
    StopCwSending();
    PlayVoice(VoiceOf(msg));
  } else {
    StopVoicePlayback();
    const std::string text = MessageText(key, mode);
    if (!SendCw(text, Keyer.wpm)) {
      RingBell();
      ShowKeyerMessage(Keyer.cwProblem.empty() ? "NO CW KEYER: START WITH --cw" : Keyer.cwProblem);
      return;
    }
    // Widened to 64 bits before the multiplication: a text of 3000 ms ends 3,000,000 microseconds
    // from now.
    Keyer.cwEndMicros = Now() + int64_t{CwMillis(text, Keyer.wpm)} * 1000;
  }
  Keyer.lastKey = key;
  Keyer.sendingKey = key;
  Keyer.sendingMode = mode;
  Keyer.idleSinceMicros = -1;
}

void ChangeSpeed(int by) {
  Keyer.wpm = std::clamp(Keyer.wpm + by, MinCwWpm, MaxCwWpm);
  // What is still to be sent goes on at the new speed, and takes that long.
  if (CwSending()) {
    const int64_t left = Keyer.cwEndMicros - Now();
    Keyer.cwEndMicros = Now() + left * (Keyer.wpm - by) / Keyer.wpm;
  }
  SetCwSpeed(Keyer.wpm);
}

// The alarm comes before any other text, so a transmitter that may still be keyed is shown even
// when nothing is being sent.
std::string StatusText(bool& alarm) {
  alarm = RigPttReleaseFailed();
  if (alarm) return "PTT NOT RELEASED!";
  // With no key sending, key 1 stands in for the lookup, since messages are numbered from 1; the
  // text built here is then not used.
  const std::string key = "F" + std::to_string(Keyer.sendingKey) + " " +
                          Keyer.set.at(Keyer.sendingKey ? Keyer.sendingKey : 1, Keyer.sendingMode).label;
  if (Sending())
    return (Keyer.sendingMode == MessageMode::Cw ? "CW " + key + " " + std::to_string(Keyer.wpm) + "WPM"
                                                 : (RigPttRefused() ? "VOX " : "TX ") + key) +
           (Keyer.autoCq ? " AUTO" : "");
  if (Keyer.autoCq) return "AUTO-CQ F1";
  return {};
}

// The voice folder made when a recording is its first file.
void MakeVoiceFolder() { ::mkdir(Keyer.set.voiceFolder.c_str(), 0777); }

// Reads each WAV once, even when several messages name it. A WAV that cannot be read makes its
// whole message unusable, while a missing character WAV is only reported and then skipped in
// playing.
void LoadSounds() {
  bool fields = false;
  for (int k = 1; k <= MessageKeyCount; ++k) {
    Message& msg = Keyer.set.at(k, MessageMode::Ssb);
    if (!msg.usable) continue;
    for (const MessagePart& part : msg.parts) {
      if (part.isField) {
        fields = true;
        continue;
      }
      if (Keyer.sounds.count(part.text)) continue;
      auto sound = std::make_shared<WavSound>();
      std::string problem;
      if (!ReadWav(VoicePath(part.text), *sound, problem)) {
        Keyer.set.problems.push_back(Entry.files.messages + " line " + std::to_string(msg.line) + ": " +
                                     VoicePath(part.text) + ": " + problem);
        msg.usable = false;
        break;
      }
      Keyer.sounds[part.text] = sound;
    }
  }
  if (!fields) return;
  // All missing characters are gathered into one problem, so an empty voice folder does not fill
  // the list with dozens of entries.
  std::string missing;
  const std::string chars = "0123456789abcdefghijklmnopqrstuvwxyz/";
  for (char c : chars) {
    const std::string name = CharacterWavName(c);
    auto sound = std::make_shared<WavSound>();
    std::string problem;
    if (ReadWav(VoicePath(name), *sound, problem))
      Keyer.sounds[name] = sound;
    else
      missing += name + " ";
  }
  if (!missing.empty())
    Keyer.set.problems.push_back(Keyer.set.voiceFolder + ": fields miss " + Trimmed(missing));
}

// The first WAV of a key's voice message: the file RECFn records.
std::string RecordedFile(int key) {
  // Fields are passed over; a message made only of fields gives an empty name, which RecordCommand
  // answers with a message instead of recording.
  for (const MessagePart& part : Keyer.set.at(key, MessageMode::Ssb).parts)
    if (!part.isField) return part.text;
  return {};
}

}  // namespace

// A contest with a mode per QSO sends in the mode of its new QSOs (which
// follows the radio and the CW/SSB words); one without, in the radio's.
MessageMode OperatingMode() {
  if (ActiveRules().modePerQso) return Entry.CurrentMode == QsoMode::Cw ? MessageMode::Cw : MessageMode::Ssb;
  return RigModeIsCw() ? MessageMode::Cw : MessageMode::Ssb;
}

void StartKeyers() {
  StartVoice(Options.audioDevice);
  Keyer.cwProblem.clear();
  // Running without --cw is no problem to report; Send says so when a CW key is pressed.
  if (Options.cwKeyer.empty()) return;
  CwSetting setting;
  std::string problem;
  // StartCw runs only with a setting that parsed, and whichever of the two fails leaves its reason
  // in problem.
  if (!ParseCwSetting(Options.cwKeyer, setting, problem) || !StartCw(setting, problem))
    Keyer.cwProblem = "--cw: " + problem;
}

void StopKeyers() {
  StopCw();
  StopVoice();
}

void LoadMessages() {
  Keyer.set = LoadMessageFile(Entry.files.messages);
  Keyer.sounds.clear();
  LoadSounds();
  // Put at the front because only the first problem is shown on the message line.
  if (!Keyer.cwProblem.empty()) Keyer.set.problems.insert(Keyer.set.problems.begin(), Keyer.cwProblem);
  Keyer.wpm = Keyer.set.cwWpm;
  if (!Keyer.set.problems.empty()) {
    ShowMessageLine(21, Keyer.set.problems.front());
    ShowMessageLine(22, std::to_string(Keyer.set.problems.size()) + " MESSAGE PROBLEM(S): ALT-K");
  }
}

bool MessageKey(const PcKey& key) {
  // Done before the key is looked at, so a letter typed into a field ends the auto-CQ and still
  // returns false to reach the editor. The message going out at that moment plays on; Escape is
  // what cuts it off.
  if (Keyer.autoCq && key != Extended(Key::AltR)) Keyer.autoCq = false;
  if (!key.extended()) {
    if (key.ch != Key::Escape || !Sending()) return false;
    StopSending();
    return true;
  }
  const uint8_t s = key.scan;
  if (s >= Key::F1 && s <= Key::F10) {
    // Relies on F1 to F10 having consecutive scan codes: F3 is two above F1 and gives key 3.
    Send(s - Key::F1 + 1);
    return true;
  }
  switch (s) {
    case Key::F12:
      // Repeats the key, not the earlier text: mode and fields are taken anew. Before the first
      // message F12 does nothing but is still used up.
      if (Keyer.lastKey != 0) Send(Keyer.lastKey);
      return true;
    case Key::AltR:
      Keyer.autoCq = true;
      Send(1);
      // Nothing is going out after the try, so F1 could not be sent; without this the ticks would
      // keep trying it.
      if (Keyer.sendingKey == 0) Keyer.autoCq = false;
      return true;
    case Key::AltU: ChangeSpeed(WpmStep); return true;
    case Key::AltD: ChangeSpeed(-WpmStep); return true;
    case Key::AltK: ShowKeyStrip(Keyer.set, OperatingMode(), Keyer.wpm); return true;
    default: return false;
  }
}

void KeyerTick() {
  if (std::string problem = TakeVoiceProblem(); !problem.empty()) Keyer.pendingProblem = std::move(problem);
  // Not over a pop-up: shown once it closes.
  if (!Keyer.pendingProblem.empty() && WindowStack.depth == 0) {
    ShowKeyerMessage(Keyer.pendingProblem);
    Keyer.pendingProblem.clear();
  }
  // Cleared before the auto-CQ test, so the pause starts in the same tick that notices the end of
  // the message.
  if (Keyer.sendingKey != 0 && !Sending()) Keyer.sendingKey = 0;
  if (Keyer.autoCq && Keyer.sendingKey == 0) {
    // The pause counts from this tick. With repeatSeconds at 3, F1 goes out on the first tick at
    // least 3,000,000 microseconds later, and Send sets the mark back to -1.
    if (Keyer.idleSinceMicros < 0) Keyer.idleSinceMicros = Now();
    if (Now() - Keyer.idleSinceMicros >= int64_t{Keyer.set.repeatSeconds} * 1000000) Send(1);
  }
  bool alarm = false;
  const std::string text = StatusText(alarm);
  if (Keyer.sendingKey != 0 || Keyer.autoCq || alarm) WakeInTicks(1);
  // Not over a pop-up: the strip is drawn again once it closes.
  if (WindowStack.depth > 0 || text == Keyer.shown) return;
  ShowKeyerStatus(text, alarm);
  Keyer.shown = text;
}

// True means the text was a record command and has been dealt with, even if nothing was recorded.
// "RECF1" and "RECF01" both mean key 1; "RECF0" is refused.
bool RecordCommand(const std::string& typed) {
  if (typed.size() < 5 || typed.size() > 6 || typed.compare(0, 4, "RECF") != 0) return false;
  const std::string digits = typed.substr(4);
  // Checked before std::stoi, which throws on text that does not start with a number.
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  const int key = std::stoi(digits);
  if (key < 1 || key > MessageKeyCount) return false;
  const std::string file = RecordedFile(key);
  const std::string keyName = "F" + std::to_string(key);
  if (file.empty()) {
    ShowMessageLine(19, keyName + " HAS NO SSB WAV IN .MSG");
    return true;
  }
  // Used for a first recording; a WAV already loaded passes its own format on to its replacement.
  WavFormat format{16000, 1, 16};
  if (auto it = Keyer.sounds.find(file); it != Keyer.sounds.end()) format = it->second->format;
  StopSending();
  // Otherwise a tick during the recording could start F1 again.
  Keyer.autoCq = false;
  if (!StartRecording(format)) {
    ShowMessageLine(19, "CANNOT RECORD NOW");
    return true;
  }
  const std::string path = VoicePath(file);
  OpenRecordWindow(keyName, path);
  const int64_t start = Now();
  bool keep = false;
  for (;;) {
    ShowRecordLevel(RecordingLevel(), static_cast<double>(Now() - start) / 1e6);
    // Leaves keep false, so a device failure ends like Escape and the old file stays.
    if (!Recording()) break;  // the device failed
    // The level and time are refreshed about every 50 ms while no key comes.
    if (!WaitMillisecondsOrKey(50)) continue;
    const PcKey k = GetKey();
    if (k == Ordinary(Key::Enter)) {
      keep = true;
      break;
    }
    if (k == Ordinary(Key::Escape)) break;
  }
  const WavSound sound = FinishRecording();
  CloseRecordWindow();
  // Taken here so that it appears in the result line below and not once more from KeyerTick.
  const std::string problem = TakeVoiceProblem();
  if (!keep) {
    ShowMessageLine(19, problem.empty() ? keyName + ": OLD RECORDING KEPT" : problem);
    return true;
  }
  if (sound.samples.empty()) {
    ShowMessageLine(19, problem.empty() ? keyName + ": NOTHING RECORDED" : problem);
    return true;
  }
  // The file is written before the sound in memory is replaced, so after a failed write the key
  // still plays the old recording.
  try {
    MakeVoiceFolder();
    WriteFileAtomic(path, WavFileBytes(sound));
  } catch (const RuntimeFailure& failure) {
    ShowMessageLine(19, file + ": " + failure.reason);
    return true;
  }
  Keyer.sounds[file] = std::make_shared<WavSound>(sound);
  Message& msg = Keyer.set.at(key, MessageMode::Ssb);
  // Usable again when its other WAVs are there.
  msg.usable = true;
  for (const MessagePart& part : msg.parts)
    if (!part.isField && !Keyer.sounds.count(part.text)) msg.usable = false;
  ShowMessageLine(19, keyName + " RECORDED -> " + path);
  return true;
}

const MessageSet& LoadedMessages() { return Keyer.set; }

std::string MessageText(int key, MessageMode mode) {
  std::string text;
  for (const MessagePart& part : Keyer.set.at(key, mode).parts) {
    if (!text.empty()) text += ' ';
    text += part.isField ? FieldText(part.field) : part.text;
  }
  return text;
}

// Resets only the state held here; the engines are neither stopped nor restarted.
void ResetMessageKeys() { Keyer = KeyerRun{}; }
