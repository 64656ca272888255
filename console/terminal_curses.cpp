// The ncursesw terminal backend.
//
// Data model: the virtual screen (ConsoleState.cells, 80x25 PC cells) is the
// model; `shown` is this backend's copy of what the terminal displays in the
// same 80x25 cells at its top left, so Present sends only the cells that
// differ. ncurses rows and columns are 0-based, the console's are 1-based.
// Keys are read as raw bytes from standard input (keypad off, raw mode: Ctrl-C,
// Ctrl-Z, Ctrl-S and Ctrl-Q are bytes like any other) and decoded by the key
// decoder with the monotonic clock as its time base.
//
// This is the only file that includes <curses.h>.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/program_end.h"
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
  // The action that was there before (the default, or a sanitizer's report)
  // ends the process once this handler returns.
  for (size_t i = 0; i < std::size(CrashSignals); ++i)
    if (CrashSignals[i] == sig) sigaction(sig, &Crash.previous[i], nullptr);
  raise(sig);
}
void OnResize(int) { ResizePending = 1; }
void OnContinue(int) { ContinuePending = 1; }

// PC colour order (black, blue, green, cyan, red, magenta, brown, light grey)
// to the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr short PcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

void SendNow(const char* seq);

int64_t NowMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

bool IsUtf8Locale() {
  const char* set = nl_langinfo(CODESET);
  return set && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

// A terminfo string capability, or null when the entry lacks it.
const char* Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

class CursesBackend : public Backend {
 public:
  ~CursesBackend() override { End(); }

  void Begin() override;
  void End() override;
  void Present(const ConsoleState& state) override;
  bool TakeKey(PcKey& key) override;
  void WaitForInput(int64_t maxMicros) override;
  int64_t MonotonicMicros() override { return NowMicros(); }
  int64_t SystemUtcSeconds() override { return static_cast<int64_t>(time(nullptr)); }
  int TakeSignal() override;
  void Bell() override { bellPending_ = active_; }

 private:
  void SetUpColours();
  void InstallSignals();
  void RestoreSignals();
  void InstallCrashHandlers();
  void RemoveCrashHandlers();
  void DrawCell(int col, int row, Cell cell);
  void ShowCursor(CursorShape shape);
  void SendCursorStyle(int decscusr, int linuxShape);
  void ShowSizeNotice();
  void ReadInput();
  void HangUp();
  void RingPendingBell();

  SCREEN* screen_ = nullptr;
  bool active_ = false;
  bool linuxConsole_ = false;
  int colours_ = 0;  // 16, 8 (bright by bold) or 0 (monochrome)
  KeyDecoder keys_;
  std::array<Cell, ScreenCols * ScreenRows> shown_{};
  bool shownValid_ = false;
  bool tooSmall_ = false;
  bool cursorKnown_ = false;
  CursorShape cursor_ = CursorShape::Overwrite;
  bool hungUp_ = false;
  bool keyModesAsked_ = false;
  bool bellPending_ = false;
  const ConsoleState* last_ = nullptr;  // what to redraw on a resize during a wait

  struct SavedAction {
    int sig;
    struct sigaction old;
  };
  std::array<SavedAction, 7> saved_{};
};

void CursesBackend::Begin() {
  if (active_) return;
  if (!isatty(STDIN_FILENO))
    throw RuntimeFailure{TerminalNotReady, "terminal start", "standard input",
                         "not a terminal; pdlog must run in a terminal"};
  if (!isatty(STDOUT_FILENO))
    throw RuntimeFailure{TerminalNotReady, "terminal start", "standard output",
                         "not a terminal; pdlog must run in a terminal"};
  // Only the character type: numbers must keep their decimal point.
  std::setlocale(LC_CTYPE, "");
  if (!IsUtf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

  const char* term = std::getenv("TERM");
  const std::string termName = term && *term ? term : "(unset)";
  Crash.modesKnown = tcgetattr(STDIN_FILENO, &Crash.modes) == 0;
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_)
    throw RuntimeFailure{TerminalNotReady, "terminal start", "TERM=" + termName,
                         "unknown terminal type"};
  if (!Capability("cup")) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    throw RuntimeFailure{TerminalNotReady, "terminal start", "TERM=" + termName,
                         "the terminal cannot place the cursor"};
  }
  linuxConsole_ = termName.rfind("linux", 0) == 0;

  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  // Every byte as typed: no flow control, no signals, no CR/LF translation.
  termios tio{};
  if (tcgetattr(STDIN_FILENO, &tio) == 0) {
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    tio.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | IEXTEN);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &tio);
    def_prog_mode();
  }
  SetUpColours();
  // After newterm, which puts in handlers of its own.
  InstallSignals();
  InstallCrashHandlers();

  active_ = true;
  shownValid_ = false;
  tooSmall_ = false;
  cursorKnown_ = false;
  hungUp_ = false;
  keys_ = KeyDecoder{};
  erase();
  // After newterm has switched to the alternate screen: the CSI-u level is
  // kept per screen, and must be pushed on the one it is popped from.
  keyModesAsked_ = !linuxConsole_;
  if (keyModesAsked_) SendNow(KeyModesOn);
}

void CursesBackend::End() {
  if (!active_) return;
  active_ = false;
  bellPending_ = false;
  curs_set(1);
  SendCursorStyle(0, 0);  // the terminal's own cursor again
  RemoveCrashHandlers();
  if (keyModesAsked_) SendNow(KeyModesOff);  // still on the alternate screen
  keyModesAsked_ = false;
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  RestoreSignals();
  last_ = nullptr;
}

// Colour pair of PC text colour fg (ANSI order, 0..colours-1) on background
// bg: pair 0 is fixed to the brightest text on black, so every pair fits.
short PairOf(int fg, int bg, int colours) {
  return static_cast<short>(bg * colours + (colours - 1 - fg));
}

void CursesBackend::SetUpColours() {
  colours_ = 0;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 16 * 8)
    colours_ = 16;
  else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8)
    colours_ = 8;
  else
    return;
  assume_default_colors(colours_ - 1, COLOR_BLACK);
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < colours_; ++fg)
      if (short pair = PairOf(fg, bg, colours_); pair != 0)
        init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
}

void CursesBackend::InstallSignals() {
  struct Want {
    int sig;
    void (*handler)(int);
  };
  const Want wants[] = {
      {SIGHUP, OnEndSignal}, {SIGTERM, OnEndSignal}, {SIGWINCH, OnResize},
      {SIGCONT, OnContinue}, {SIGINT, SIG_IGN},      {SIGQUIT, SIG_IGN},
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
}

void CursesBackend::RestoreSignals() {
  for (SavedAction& s : saved_) sigaction(s.sig, &s.old, nullptr);
}

void CursesBackend::InstallCrashHandlers() {
  Crash.sequenceLength = 0;
  // The key modes asked for at the start are popped while still on the
  // alternate screen, as End does.
  const char* keyModesOff = linuxConsole_ ? nullptr : KeyModesOff;
  for (const char* seq : {keyModesOff, Capability("sgr0"), Capability("cnorm"), Capability("rmcup")}) {
    const size_t n = seq ? std::strlen(seq) : 0;
    if (n == 0 || Crash.sequenceLength + n > sizeof Crash.sequence) continue;
    std::memcpy(Crash.sequence + Crash.sequenceLength, seq, n);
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

void CursesBackend::DrawCell(int col, int row, Cell cell) {
  const int fg = cell.attr & 0x0F;
  const int bg = (cell.attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  short pair = 0;
  if (colours_ == 16) {
    pair = PairOf(PcToAnsi[fg & 7] + (fg & 8), PcToAnsi[bg], 16);
  } else if (colours_ == 8) {
    pair = PairOf(PcToAnsi[fg & 7], PcToAnsi[bg], 8);
    if (fg & 8) attrs |= A_BOLD;
  } else {
    if (fg & 8) attrs |= A_BOLD;
    if (bg != 0) attrs |= A_REVERSE;
  }
  if (cell.attr & 0x80) attrs |= A_BLINK;
  const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvadd_wch(row - 1, col - 1, &cc);  // the last cell cannot advance the cursor: ERR is fine
}

// putp goes through stdio while ncurses writes its own buffer straight to the
// descriptor: without the flush the sequence would wait for the program's end.
void SendNow(const char* seq) {
  putp(seq);
  std::fflush(stdout);
}

void CursesBackend::SendCursorStyle(int decscusr, int linuxShape) {
  if (linuxConsole_) {
    // The Linux console's own cursor sizes: ESC [ ? n c.
    char seq[16];
    std::snprintf(seq, sizeof seq, "\033[?%dc", linuxShape);
    SendNow(seq);
    return;
  }
  const char* set = Capability("Ss");
  if (decscusr == 0) {
    if (const char* reset = Capability("Se")) {
      SendNow(reset);
      return;
    }
  }
  if (set) {
    SendNow(tiparm(set, decscusr));
  } else {
    char seq[16];  // xterm-compatible terminals understand DECSCUSR without saying so
    std::snprintf(seq, sizeof seq, "\033[%d q", decscusr);
    SendNow(seq);
  }
}

void CursesBackend::ShowCursor(CursorShape shape) {
  if (cursorKnown_ && shape == cursor_) return;
  cursorKnown_ = true;
  cursor_ = shape;
  switch (shape) {
    case CursorShape::Hidden: curs_set(0); return;
    case CursorShape::Overwrite: curs_set(1); SendCursorStyle(SteadyUnderline, 2); return;
    case CursorShape::Insert: curs_set(1); SendCursorStyle(SteadyBlock, 6); return;
    case CursorShape::Points: curs_set(1); SendCursorStyle(BlinkingBar, 4); return;
  }
}

void CursesBackend::ShowSizeNotice() {
  attrset(A_NORMAL);
  erase();
  char text[160];
  std::snprintf(text, sizeof text,
                "pdlog needs a terminal of at least %dx%d characters; this one is %dx%d. "
                "Please enlarge it.",
                ScreenCols, ScreenRows, COLS, LINES);
  // Word-free wrapping: the notice must show on however narrow a terminal.
  const int len = static_cast<int>(std::strlen(text));
  const int width = COLS > 0 ? COLS : 1;
  for (int at = 0, row = 0; at < len && row < LINES; at += width, ++row)
    mvaddnstr(row, 0, text + at, width);
  curs_set(0);
  cursorKnown_ = false;
  refresh();
}

void CursesBackend::Present(const ConsoleState& state) {
  if (!active_) return;
  last_ = &state;
  bool repaint = false;
  if (ContinuePending) {
    // Back from a stop: the shell may have changed the terminal modes.
    ContinuePending = 0;
    reset_prog_mode();
    repaint = true;
  }
  if (ResizePending) {
    ResizePending = 0;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      resizeterm(ws.ws_row, ws.ws_col);
    repaint = true;
  }
  if (LINES < ScreenRows || COLS < ScreenCols) {
    if (!tooSmall_ || repaint) ShowSizeNotice();
    tooSmall_ = true;
    RingPendingBell();
    return;
  }
  if (tooSmall_ || repaint) {
    tooSmall_ = false;
    shownValid_ = false;
    cursorKnown_ = false;
    erase();
    clearok(curscr, TRUE);
  }
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int col = 1; col <= ScreenCols; ++col) {
      const size_t i = static_cast<size_t>((row - 1) * ScreenCols + (col - 1));
      if (shownValid_ && shown_[i] == state.cells[i]) continue;
      DrawCell(col, row, state.cells[i]);
      shown_[i] = state.cells[i];
    }
  }
  shownValid_ = true;
  const TextWindowState& w = state.window;
  int col = w.x1 + w.cursorX - 1, row = w.y1 + w.cursorY - 1;
  col = col < 1 ? 1 : col > ScreenCols ? ScreenCols : col;
  row = row < 1 ? 1 : row > ScreenRows ? ScreenRows : row;
  ShowCursor(state.cursorShape);
  move(row - 1, col - 1);
  refresh();
  RingPendingBell();
}

// The bell goes out with the screen it belongs to; refusals between two
// screens ring it once, not in a burst.
void CursesBackend::RingPendingBell() {
  if (!bellPending_) return;
  bellPending_ = false;
  beep();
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
  int64_t wait = maxMicros < 0 ? 0 : maxMicros;
  const int64_t due = MicrosUntilKeyTimeout(keys_, NowMicros());
  if (due >= 0 && due < wait) wait = due;
  timespec ts{static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000) * 1000};
  if (hungUp_ || !active_) {
    nanosleep(&ts, nullptr);
  } else {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    ppoll(&p, 1, &ts, nullptr);
  }
  // A resize redraws at once, even while the program only pauses.
  if ((ResizePending || ContinuePending) && last_) Present(*last_);
}

int CursesBackend::TakeSignal() {
  int sig = PendingEndSignal;
  PendingEndSignal = 0;
  return sig;
}

}  // namespace

std::unique_ptr<Backend> MakeCursesBackend() { return std::make_unique<CursesBackend>(); }
