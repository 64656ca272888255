// The terminal backend: terminfo for the terminal's control strings, raw
// termios for the keys, the renderer for what to send.
//
// Data model: the virtual screen (ConsoleState.cells, 80x25 PC cells) is the
// model; the renderer's state is this backend's copy of what the terminal
// displays in the same 80x25 cells at its top left, with the terminal's
// attributes and cursor, so Present sends only the cells that differ, all of
// a frame in one write(). ncurses is used for its terminfo database only
// (setupterm, tigetstr, tiparm): its screen layer would send each frame in
// pieces and reset the attributes after each. Terminal rows and columns are
// 0-based, the console's are 1-based.
// Keys are read as raw bytes from standard input (raw mode: Ctrl-C, Ctrl-Z,
// Ctrl-S and Ctrl-Q are bytes like any other) and decoded by the key decoder
// with the monotonic clock as its time base. The signals the backend handles
// are blocked except while it waits, so none can slip in between a check and
// the wait and leave it sleeping.
//
// This is the only file that includes <curses.h>.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "console/key_decoder.h"
#include "console/program_end.h"
#include "console/renderer.h"
#include "console/screen.h"
#include "console/terminal_curses.h"

namespace {

// Exit status when there is no usable terminal: the PC's "drive not ready",
// the device the program needs is not there.
constexpr int TerminalNotReady = 152;

// Set by the signal handlers, read by the main flow.
volatile sig_atomic_t PendingEndSignal = 0;
volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t ContinuePending = 0;

void OnEndSignal(int sig) { PendingEndSignal = sig; }

// A crash (a fault of the program itself) gives the terminal back before the
// process dies by the same signal. Everything the handler needs is prepared
// while the terminal is taken, so that it makes only async-signal-safe calls:
// the terminal modes as they were and the sequences that leave the alternate
// screen and show the cursor.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
struct CrashRestore {
  termios modes{};
  bool modesKnown = false;
  char sequence[256] = {};
  size_t sequenceLength = 0;
  struct sigaction previous[std::size(CrashSignals)] {};
  bool installed = false;
};
CrashRestore Crash;

void OnCrash(int sig) {
  if (Crash.sequenceLength > 0) {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, Crash.sequence, Crash.sequenceLength);
  }
  if (Crash.modesKnown) tcsetattr(STDIN_FILENO, TCSANOW, &Crash.modes);
  RunCrashHook();
  // The action that was there before (the default, or a sanitizer's report)
  // ends the process once this handler returns.
  for (size_t i = 0; i < std::size(CrashSignals); ++i)
    if (CrashSignals[i] == sig) sigaction(sig, &Crash.previous[i], nullptr);
  raise(sig);
}

void OnResize(int) { ResizePending = 1; }
void OnContinue(int) { ContinuePending = 1; }

// DECSCUSR cursor styles.
constexpr int SteadyBlock = 2, SteadyUnderline = 4, BlinkingBar = 5;

// Ctrl+Enter reaches a program as a key of its own only where the terminal is
// asked for it: xterm's modifyOtherKeys at level 2 (xterm, tmux with
// extended-keys on) and the CSI-u keyboard protocol's first level,
// "disambiguate" (kitty, foot, WezTerm, Alacritty). Terminals ignore the
// request they do not know; the Linux console knows neither and gets none.
// Given back in the opposite order: the CSI-u level is popped, modifyOtherKeys
// reset to the terminal's own setting. The key decoder reads both forms.
constexpr char KeyModesOn[] = "\033[>4;2m\033[>1u";
constexpr char KeyModesOff[] = "\033[<u\033[>4m";

int64_t NowMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// A terminfo string capability, or null when the entry lacks it.
const char* Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// Without the padding delays ("$<5>") of old terminals' entries: tputs would
// turn them into waits; a terminal emulator needs none.
std::string Unpadded(const char* s) {
  std::string out;
  if (!s) return out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end && (std::isdigit(static_cast<unsigned char>(*end)) || *end == '.' || *end == '*' ||
                      *end == '/'))
        ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string CapabilityText(const char* name) { return Unpadded(Capability(name)); }

// The parameterised moves, for the renderer.
const char* CupCap = nullptr;
const char* HpaCap = nullptr;
const char* CufCap = nullptr;
const char* VpaCap = nullptr;
const char* EchCap = nullptr;
std::string MoveTo(int row, int col) { return Unpadded(tiparm(CupCap, row, col)); }
std::string ToColumn(int col) { return Unpadded(tiparm(HpaCap, col)); }
std::string ToRow(int row) { return Unpadded(tiparm(VpaCap, row)); }
std::string Right(int count) { return Unpadded(tiparm(CufCap, count)); }
std::string Erase(int count) { return Unpadded(tiparm(EchCap, count)); }

// The sequence that sets a cursor style: DECSCUSR (the entry's Ss, or the
// plain form that xterm-compatible terminals understand without saying so),
// the Linux console's own cursor sizes ESC [ ? n c; 0 gives the terminal's own.
std::string CursorStyle(bool linuxConsole, int decscusr, int linuxShape) {
  char seq[16];
  if (linuxConsole) {
    std::snprintf(seq, sizeof seq, "\033[?%dc", linuxShape);
    return seq;
  }
  if (decscusr == 0)
    if (const char* reset = Capability("Se")) return Unpadded(reset);
  if (const char* set = Capability("Ss")) return Unpadded(tiparm(set, decscusr));
  std::snprintf(seq, sizeof seq, "\033[%d q", decscusr);
  return seq;
}

// Everything, or the terminal is gone (EIO): then false.
bool WriteAll(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data() + at, bytes.size() - at);
    if (n > 0)
      at += static_cast<size_t>(n);
    else if (n == 0 || errno != EINTR)
      return false;
  }
  return true;
}

// The signals this backend handles, blocked but while it waits.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGWINCH, SIGCONT}) sigaddset(&set, sig);
  return set;
}

class CursesBackend : public Backend {
 public:
  ~CursesBackend() override { End(); }

  void Begin() override;
  void End() override;
  void Present(const ConsoleState& state) override;
  bool TakeKey(PcKey& key) override;
  void WaitForInput(int64_t maxMicros) override;
  void Sleep(int64_t micros) override;
  int64_t MonotonicMicros() override { return NowMicros(); }
  int64_t SystemUtcSeconds() override { return static_cast<int64_t>(time(nullptr)); }
  int TakeSignal() override;
  void Bell() override { bellPending_ = active_; }

 private:
  void LoadStrings();
  void InstallSignals();
  void RestoreSignals();
  void InstallCrashHandlers();
  void RemoveCrashHandlers();
  void SetRawMode();
  void ReadSize();
  void Send(const std::string& bytes);
  void SendFrame();
  void WaitFor(bool input, int64_t maxMicros);
  void ReadInput();
  void HangUp();

  bool active_ = false;
  bool linuxConsole_ = false;
  termios shellModes_{};
  bool shellModesSaved_ = false;
  TerminalStrings strings_;
  std::string enter_, leave_, leaveScreen_;  // what starts and ends the full-screen mode
  RendererState render_;
  std::string frame_;
  bool tooSmall_ = false;
  bool shown_ = false;  // the full-screen mode has been entered
  bool bellPending_ = false;
  std::string bell_;
  KeyDecoder keys_;
  bool hungUp_ = false;
  const ConsoleState* last_ = nullptr;  // what to redraw on a resize during a wait
  sigset_t waitMask_{};                 // the signal mask while waiting

  struct SavedAction {
    int sig;
    struct sigaction old;
  };
  std::array<SavedAction, 7> saved_{};
  sigset_t savedMask_{};
};

void CursesBackend::Begin() {
  if (active_) return;
  if (!isatty(STDIN_FILENO))
    throw RuntimeFailure{TerminalNotReady, "terminal start", "standard input",
                         "not a terminal; pdlog must run in a terminal"};
  if (!isatty(STDOUT_FILENO))
    throw RuntimeFailure{TerminalNotReady, "terminal start", "standard output",
                         "not a terminal; pdlog must run in a terminal"};

  const char* term = std::getenv("TERM");
  const std::string termName = term && *term ? term : "(unset)";
  int status = 0;
  if (!term || !*term || setupterm(nullptr, STDOUT_FILENO, &status) != OK)
    throw RuntimeFailure{TerminalNotReady, "terminal start", "TERM=" + termName,
                         "unknown terminal type"};
  if (!Capability("cup")) {
    del_curterm(cur_term);
    throw RuntimeFailure{TerminalNotReady, "terminal start", "TERM=" + termName,
                         "the terminal cannot place the cursor"};
  }
  linuxConsole_ = termName.rfind("linux", 0) == 0;

  // The end signals are caught (and held until a wait) before the terminal
  // is made raw: one that came in between would leave it raw.
  InstallSignals();
  shellModesSaved_ = tcgetattr(STDIN_FILENO, &shellModes_) == 0;
  Crash.modes = shellModes_;
  Crash.modesKnown = shellModesSaved_;
  SetRawMode();
  render_ = RendererState{};
  ReadSize();
  LoadStrings();
  InstallCrashHandlers();

  active_ = true;
  tooSmall_ = false;
  shown_ = false;
  hungUp_ = false;
  keys_ = KeyDecoder{};
  // Sent with the first frame, so that the first screen is one write too.
  frame_ = enter_;
}

// Every byte as typed: no echo, no line editing, no flow control, no signals,
// no CR/LF translation either way.
void CursesBackend::SetRawMode() {
  if (!shellModesSaved_) return;
  termios tio = shellModes_;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                        PARMRK);
  tio.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | ECHONL | IEXTEN);
  tio.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &tio);
}

void CursesBackend::ReadSize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    render_.termRows = ws.ws_row;
    render_.termCols = ws.ws_col;
    return;
  }
  const int rows = tigetnum(const_cast<char*>("lines")), cols = tigetnum(const_cast<char*>("cols"));
  render_.termRows = rows > 0 ? rows : ScreenRows;
  render_.termCols = cols > 0 ? cols : ScreenCols;
}

void CursesBackend::LoadStrings() {
  TerminalStrings& t = strings_;
  t = TerminalStrings{};
  CupCap = Capability("cup");
  HpaCap = Capability("hpa");
  CufCap = Capability("cuf");
  VpaCap = Capability("vpa");
  // Erased cells take the current background only on a terminal that says so.
  EchCap = tigetflag(const_cast<char*>("bce")) > 0 ? Capability("ech") : nullptr;
  t.moveTo = MoveTo;
  t.toColumn = HpaCap ? ToColumn : nullptr;
  t.toRow = VpaCap ? ToRow : nullptr;
  t.right = CufCap ? Right : nullptr;
  t.erase = EchCap ? Erase : nullptr;
  t.left = CapabilityText("cub1");
  t.normal = CapabilityText("sgr0");
  t.bold = CapabilityText("bold");
  t.blink = CapabilityText("blink");
  t.reverse = CapabilityText("rev");
  t.clear = CapabilityText("clear");
  if (t.clear.empty()) t.clear = MoveTo(0, 0) + CapabilityText("ed");

  const int colours = tigetnum(const_cast<char*>("colors"));
  const char* setaf = Capability("setaf");
  const char* setab = Capability("setab");
  if (setaf && setab && colours >= 8) {
    t.colours = colours >= 16 ? 16 : 8;
    for (int i = 0; i < t.colours; ++i) t.foreground[i] = Unpadded(tiparm(setaf, i));
    for (int i = 0; i < 8; ++i) t.background[i] = Unpadded(tiparm(setab, i));
  }

  // Writing the last cell scrolls a terminal with automatic margins but
  // without the wrap glitch, unless its margins can be switched off.
  const bool am = tigetflag(const_cast<char*>("am")) > 0;
  const bool xenl = tigetflag(const_cast<char*>("xenl")) > 0;
  const std::string rmam = CapabilityText("rmam"), smam = CapabilityText("smam");
  const bool marginsOff = am && !xenl && !rmam.empty() && !smam.empty();
  t.scrollsAtLastCell = am && !xenl && !marginsOff;

  const std::string hide = CapabilityText("civis"), show = CapabilityText("cnorm");
  auto shape = [&](CursorShape s) -> std::string& { return t.cursorShapes[static_cast<size_t>(s)]; };
  shape(CursorShape::Hidden) = hide;
  shape(CursorShape::Overwrite) = show + CursorStyle(linuxConsole_, SteadyUnderline, 2);
  shape(CursorShape::Insert) = show + CursorStyle(linuxConsole_, SteadyBlock, 6);
  shape(CursorShape::Points) = show + CursorStyle(linuxConsole_, BlinkingBar, 4);

  bell_ = CapabilityText("bel");
  if (bell_.empty()) bell_ = CapabilityText("flash");

  // The alternate screen, the cursor keys in their normal mode (the decoder
  // knows both forms anyway), margins off where the last cell would scroll;
  // the key modes after the switch, as the CSI-u level is kept per screen and
  // must be pushed on the one it is popped from.
  const std::string keyModesOn = linuxConsole_ ? "" : KeyModesOn;
  const std::string keyModesOff = linuxConsole_ ? "" : KeyModesOff;
  enter_ = CapabilityText("smcup") + CapabilityText("rmkx") + (marginsOff ? rmam : "") + keyModesOn;
  // Back as the shell had it: attributes, colours, the cursor and its own
  // style, margins, the key modes while still on the alternate screen; then
  // the shell's screen.
  leave_ = t.normal + CapabilityText("op") + show + CursorStyle(linuxConsole_, 0, 0) +
           (marginsOff ? smam : "") + keyModesOff;
  leaveScreen_ = CapabilityText("rmcup");
}

void CursesBackend::End() {
  if (!active_) return;
  active_ = false;
  bellPending_ = false;
  // At the bottom left, where a terminal without an alternate screen goes on;
  // nothing when nothing was ever shown.
  RemoveCrashHandlers();
  if (shown_) {
    ReadSize();
    WriteAll(leave_ + MoveTo(render_.termRows - 1, 0) + leaveScreen_);
  }
  frame_.clear();
  if (shellModesSaved_) tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes_);
  RestoreSignals();
  del_curterm(cur_term);
  last_ = nullptr;
}

void CursesBackend::InstallSignals() {
  struct Want {
    int sig;
    void (*handler)(int);
  };
  const Want wants[] = {
      // SIGINT comes only from outside (kill -INT): in raw mode Ctrl-C is a key.
      {SIGHUP, OnEndSignal}, {SIGTERM, OnEndSignal}, {SIGWINCH, OnResize},
      {SIGCONT, OnContinue}, {SIGINT, OnEndSignal},  {SIGQUIT, SIG_IGN},
      {SIGTSTP, SIG_IGN},
  };
  PendingEndSignal = 0;
  ResizePending = 0;
  ContinuePending = 0;
  for (size_t i = 0; i < saved_.size(); ++i) {
    struct sigaction sa {};
    sa.sa_handler = wants[i].handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;  // ppoll still returns early on a signal
    saved_[i].sig = wants[i].sig;
    sigaction(wants[i].sig, &sa, &saved_[i].old);
  }
  const sigset_t handled = HandledSignals();
  sigprocmask(SIG_BLOCK, &handled, &savedMask_);
  waitMask_ = savedMask_;
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGWINCH, SIGCONT}) sigdelset(&waitMask_, sig);
}

void CursesBackend::RestoreSignals() {
  sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
  for (SavedAction& s : saved_) sigaction(s.sig, &s.old, nullptr);
}

void CursesBackend::InstallCrashHandlers() {
  Crash.sequenceLength = 0;
  // The key modes asked for at the start are popped while still on the
  // alternate screen, as End does.
  const std::string keyModesOff = linuxConsole_ ? "" : KeyModesOff;
  for (const std::string& seq :
       {keyModesOff, CapabilityText("sgr0"), CapabilityText("cnorm"), CapabilityText("rmcup")}) {
    const size_t n = seq.size();
    if (n == 0 || Crash.sequenceLength + n > sizeof Crash.sequence) continue;
    std::memcpy(Crash.sequence + Crash.sequenceLength, seq.data(), n);
    Crash.sequenceLength += n;
  }
  for (size_t i = 0; i < std::size(CrashSignals); ++i) {
    struct sigaction sa {};
    sa.sa_handler = OnCrash;
    sigemptyset(&sa.sa_mask);
    sigaction(CrashSignals[i], &sa, &Crash.previous[i]);
  }
  Crash.installed = true;
}

void CursesBackend::RemoveCrashHandlers() {
  if (!Crash.installed) return;
  for (size_t i = 0; i < std::size(CrashSignals); ++i)
    sigaction(CrashSignals[i], &Crash.previous[i], nullptr);
  Crash.installed = false;
}

void CursesBackend::Send(const std::string& bytes) {
  if (bytes.empty() || hungUp_) return;
  shown_ = true;
  if (!WriteAll(bytes)) HangUp();
}

void CursesBackend::Present(const ConsoleState& state) {
  if (!active_) return;
  last_ = &state;
  bool repaint = false;
  if (ContinuePending) {
    // Back from a stop: the shell may have changed the terminal modes.
    ContinuePending = 0;
    SetRawMode();
    repaint = true;
  }
  if (ResizePending) {
    ResizePending = 0;
    ReadSize();
    repaint = true;
  }
  if (render_.termRows < ScreenRows || render_.termCols < ScreenCols) {
    if (!tooSmall_ || repaint) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "pdlog needs a terminal of at least %dx%d characters; this one is %dx%d. "
                    "Please enlarge it.",
                    ScreenCols, ScreenRows, render_.termCols, render_.termRows);
      RenderNotice(render_, strings_, text, frame_);
    }
    tooSmall_ = true;
    SendFrame();
    return;
  }
  if (tooSmall_ || repaint) {
    tooSmall_ = false;
    ForgetTerminal(render_);
  }
  RenderFrame(render_, strings_, state, frame_);
  SendFrame();
}

// The frame with the bell it belongs to, in one write; refusals between two
// screens ring it once, not in a burst.
void CursesBackend::SendFrame() {
  if (bellPending_) frame_ += bell_;
  bellPending_ = false;
  Send(frame_);
  frame_.clear();
}

void CursesBackend::HangUp() {
  // The terminal is gone: end as on SIGHUP, once, and stop polling a dead descriptor.
  if (hungUp_) return;
  hungUp_ = true;
  if (PendingEndSignal == 0) PendingEndSignal = SIGHUP;
}

void CursesBackend::ReadInput() {
  if (!active_ || hungUp_) return;
  char buf[256];
  for (int reads = 0; reads < 64; ++reads) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = poll(&p, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    if (!(p.revents & POLLIN)) {
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) HangUp();
      return;
    }
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      FeedKeyBytes(keys_, std::string_view(buf, static_cast<size_t>(n)), NowMicros());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      HangUp();
      return;
    }
  }
}

bool CursesBackend::TakeKey(PcKey& key) {
  ReadInput();
  return NextKey(keys_, key, NowMicros());
}

void CursesBackend::WaitForInput(int64_t maxMicros) {
  if (!keys_.ready.empty() || PendingEndSignal || ResizePending || ContinuePending) return;
  int64_t wait = maxMicros;
  const int64_t due = MicrosUntilKeyTimeout(keys_, NowMicros());
  if (due >= 0 && (wait < 0 || due < wait)) wait = due;
  WaitFor(true, wait);
}

void CursesBackend::Sleep(int64_t micros) {
  if (PendingEndSignal || ResizePending || ContinuePending) return;
  WaitFor(false, micros < 0 ? 0 : micros);
}

// Up to maxMicros (no limit when negative), or until a key (input) or one
// of the handled signals comes: they are let in only here.
void CursesBackend::WaitFor(bool input, int64_t maxMicros) {
  timespec ts{static_cast<time_t>(maxMicros / 1000000),
              static_cast<long>(maxMicros % 1000000) * 1000};
  const timespec* limit = maxMicros < 0 ? nullptr : &ts;
  // Without a terminal to wait on, the caller's loop is not left asleep.
  const timespec nap{0, 50000000};
  if (!limit && (!active_ || hungUp_)) limit = &nap;
  if (!active_) {
    nanosleep(limit, nullptr);
    return;
  }
  pollfd p{STDIN_FILENO, POLLIN, 0};
  const bool poll = input && !hungUp_;
  ppoll(poll ? &p : nullptr, poll ? 1 : 0, limit, &waitMask_);
  // A resize redraws at once, even while the program only pauses.
  if ((ResizePending || ContinuePending) && last_) Present(*last_);
}

int CursesBackend::TakeSignal() {
  if (active_ && PendingEndSignal == 0) {
    // An end signal that came outside a wait (during a long load) is let in
    // now, so that it is acted on without waiting for the next key wait.
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    if (sigismember(&pending, SIGHUP) || sigismember(&pending, SIGTERM) ||
        sigismember(&pending, SIGINT)) {
      sigset_t blocked;
      sigprocmask(SIG_SETMASK, &waitMask_, &blocked);
      sigprocmask(SIG_SETMASK, &blocked, nullptr);
    }
  }
  int sig = PendingEndSignal;
  PendingEndSignal = 0;
  return sig;
}

}  // namespace

std::unique_ptr<Backend> MakeCursesBackend() { return std::make_unique<CursesBackend>(); }
