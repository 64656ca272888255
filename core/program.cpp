#include "console/cp437.h"
#include "console/input.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/text.h"
#include "core/entry_cycle.h"
#include "core/feeds.h"
#include "core/report_file.h"
#include "core/reset.h"
#include "core/start_up.h"
#include "model/contest_files.h"
#include "model/log_file.h"
#include "model/params.h"
#include "model/state.h"
#include "scoring/master_scp.h"
#include "scoring/prefix_converter.h"
#include "ui/quit.h"
#include "radio/rig.h"
#include "core/program.h"

namespace {

const char Usage[] =
    "usage: pdlog [--archive DIR] [--quiet] [--help] [--version] [CONTEST]\n"
    "             [--scp FILE|off] [--rig MODEL[:DEVICE[:BAUD]]]\n"
    "             [--udp HOST:PORT[,HOST:PORT...]] [--score-url URL [--score-auth FILE]]\n"
    "             [--call-history FILE]\n"
    "       pdlog --report CONTEST\n"
    "       pdlog --make-prefix-table CTY.CSV > PFXWRLD.DAT\n"
    "\n"
    "Full-screen logger for the Portugal Day DX Contest (WW users, SOMB SSB).\n"
    "Run it in the contest directory, which holds PFXWRLD.DAT. CONTEST names the\n"
    "contest's files (CONTEST.LOG, CONTEST.PAR, ...); without it the known contests\n"
    "are listed and a name is asked for.\n"
    "  --archive DIR   Ctrl-Enter copies the .LOG and .PAR files into DIR\n"
    "  --quiet         no bell when an entry is refused\n"
    "  --scp FILE|off  the super check partial's call list (default: MASTER.SCP in the\n"
    "                  contest directory, else /usr/share/hamradio-files/MASTER.SCP)\n"
    "  --rig MODEL[:DEVICE[:BAUD]]  the radio through hamlib (rigctl -l lists the models):\n"
    "                  e.g. 3073:/dev/ttyUSB0:19200, or 2:localhost:4532 for rigctld\n"
    "  --udp HOST:PORT[,...]  send each QSO, edit and radio change as N1MM-style UDP\n"
    "                  XML (contactinfo, contactreplace, RadioInfo), e.g. 127.0.0.1:12060\n"
    "  --score-url URL  post the score to an online scoreboard every few minutes\n"
    "  --score-auth FILE  its user= and password= lines (chmod 600); without it\n"
    "                  PDLOG_SCORE_USER and PDLOG_SCORE_PASSWORD\n"
    "  --call-history FILE  districts that pre-fill NRR (N1MM call history format)\n"
    "  --report CONTEST  write CONTEST.html, a report page with charts, and exit\n"
    "\n"
    "Keys of the logging screen (what to press in a terminal):\n"
    "  Enter               accept the field          Tab / Space   back / jump field\n"
    "  Backspace, Del      delete                    Left Right Home End  move in the field\n"
    "  Alt-I (Esc i)       insert / overwrite        Alt-X (Esc x) quit\n"
    "  Up, Down            line up / down            PgUp, PgDn    page up / down\n"
    "  Ctrl-Home, Ctrl-End scroll to first / new     Alt-B, Alt-E  first / last page\n"
    "  Alt-1 (Esc 1)       jump to a QSO number      Ins           dupe check\n"
    "  Alt-F1, Alt-F2      band up / down            Ctrl-P        points of a logged QSO\n"
    "  Alt-F8, Alt-W, F11  wipe the new QSO          Alt-T         set the clock\n"
    "  Alt-F               time/date of a logged QSO Ctrl-Enter (Ctrl-J)  archive copy\n"
    "  Alt-P               partial call check        Alt-S         find in the log\n"
    "  Alt-N, Ctrl-N       notebook / save it        Alt-H         help\n"
    "  Alt-M               screen saver\n"
    "Escape followed by a key gives its Alt- form: Esc x = Alt-X, Esc F1 = Alt-F1.\n"
    "Command words in the CALL field: QUIT TIME ADIF MULT RATE HELP DISTR CHKD\n"
    "PRINTLOG DBASE LOG/RES MEM\n";

void OnSignal(int sig) {
  // A signal before the contest's files were read has nothing to save, and
  // saving then would write an empty log over a real one. A correction of a
  // logged QSO that was never finished is not saved: it may be half typed.
  if (ContestOpen()) {
    DropUnfinishedCorrection();
    SaveContestFiles();
  }
  throw ProgramExit{128 + sig, "pdlog: ended by signal " + std::to_string(sig) +
                                   (ContestOpen() ? ", contest files saved" : "")};
}

int RefuseContestName(const std::string& given, std::ostream& err) {
  err << "pdlog: invalid contest name '" << PrintableText(given)
      << "': use up to 8 letters, digits, '-' or '_' (no dot, blank, slash or other "
         "punctuation)\n";
  return 2;
}

constexpr int GoOn = -1;

// An option that takes the next argument as its value: -1 to go on, or the
// exit status when the program ends with it.
int OptionWithValue(const std::string& option, const std::string& value, std::ostream& out,
                    std::ostream& err) {
  if (option == "--make-prefix-table") return MakePrefixTable(value, out, err);
  if (option == "--report") {
    const std::string name = UpperCaseText(value).substr(0, 8);
    if (!IsValidContestName(name)) return RefuseContestName(value, err);
    return WriteContestReport(name, out, err);
  }
  if (option == "--rig") {
    RigSetting setting;
    std::string problem;
    if (!ParseRigSetting(value, setting, problem)) {
      err << "pdlog: --rig " << PrintableText(value) << ": " << PrintableText(problem) << "\n";
      return 2;
    }
    Options.rigModel = setting.model;
    Options.rigDevice = setting.device;
    Options.rigBaud = setting.baud;
  } else if (option == "--scp") {
    Options.scpFile = value;
  } else if (option == "--udp") {
    Options.udpTargets = value;
  } else if (option == "--score-url") {
    Options.scoreUrl = value;
  } else if (option == "--score-auth") {
    Options.scoreAuthFile = value;
  } else if (option == "--call-history") {
    Options.callHistoryFile = value;
  } else {
    Options.archiveDir = value;
  }
  return GoOn;
}

bool TakesValue(const std::string& a) {
  return a == "--archive" || a == "--make-prefix-table" || a == "--scp" || a == "--rig" ||
         a == "--report" || a == "--udp" || a == "--score-url" || a == "--score-auth" ||
         a == "--call-history";
}

// The contest named on the command line.
int ContestArgument(const std::string& a, std::ostream& err) {
  if (!Options.contestArg.empty()) {
    err << "pdlog: only one contest name may be given\n";
    return 2;
  }
  const std::string name = UpperCaseText(a).substr(0, 8);
  if (!IsValidContestName(name)) return RefuseContestName(a, err);
  Options.contestArg = name;
  return GoOn;
}

}  // namespace

int ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options = RunOptions{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    int status = GoOn;
    if (a == "--help") {
      out << Usage;
      return 0;
    } else if (a == "--version") {
      out << "pdlog " << Cp437ToUtf8(VersionText) << "\n";
      return 0;
    } else if (a == "--quiet") {
      Options.quiet = true;
    } else if (TakesValue(a)) {
      if (i + 1 >= args.size()) {
        err << "pdlog: " << PrintableText(a)
            << (a == "--report" ? " needs a contest name\n" : " needs an argument\n") << Usage;
        return 2;
      }
      status = OptionWithValue(a, args[++i], out, err);
    } else if (a.size() > 1 && a[0] == '-') {
      err << "pdlog: unknown option " << PrintableText(a) << "\n" << Usage;
      return 2;
    } else {
      status = ContestArgument(a, err);
    }
    if (status != GoOn) return status;
  }
  // Before the terminal is taken: an operator who asked for a feed wants to
  // know now, not in the middle of the contest, that it goes nowhere.
  return CheckFeedOptions(err);
}

int RunProgram(Backend& backend, std::ostream& err) {
  const RunOptions options = Options;
  Console.backend = &backend;
  ResetProgramState();
  Options = options;
  Console.bellOff = Options.quiet;
  Console.signalHandler = OnSignal;
  // First of all, so that the reading runs beside everything up to the first screen.
  if (Options.scpInBackground) StartMasterScpLoad(Options.scpFile, Options.scpSystemFile);

  std::string report;
  const int status = RunToEnd(
      [&backend] {
        // A contest named on the command line is refused before the terminal
        // is touched when another copy has it open.
        if (!Options.contestArg.empty()) LockContest(Options.contestArg);
        StartFeeds();
        backend.Begin();
        StartRig(RigSetting{Options.rigModel, Options.rigDevice, Options.rigBaud});
        StartUp();
        EntryCycle();
      },
      report);
  RemoveTickHandler();
  StopRig();
  StopFeeds();
  Console.signalHandler = nullptr;
  backend.End();
  ReleaseContest();
  if (!report.empty()) err << PrintableText(report) << "\n";
  return status;
}
