/*
 * Turns command-line arguments into the global Options, then runs one logging session from a
 * cleared state to an ordered shutdown. ParseCommandLine comes first; RunProgram keeps its result
 * across the state reset and hands parts of it to the modules it starts. The parsing helpers
 * return -1 to go on or an exit status, and the first status ends the parse. In a session, a
 * refused rule set or a signal is thrown as ProgramExit and unwinds to RunToEnd, after which one
 * shared sequence stops everything and prints the report.
 */
#include <algorithm>
#include <string_view>

#include "console/cp437.h"
#include "console/input.h"
#include "console/program_end.h"
#include "console/screen.h"
#include "console/text.h"
#include "core/entry_cycle.h"
#include "core/feeds.h"
#include "core/report_file.h"
#include "core/reset.h"
#include "core/share.h"
#include "core/start_up.h"
#include "model/contest_files.h"
#include "model/log_file.h"
#include "model/params.h"
#include "model/state.h"
#include "scoring/master_scp.h"
#include "scoring/prefix_converter.h"
#include "scoring/rule_set_file.h"
#include "ui/quit.h"
#include "net/cluster.h"
#include "radio/rig.h"
#include "core/program.h"
#include "core/message_keys.h"
#include "radio/cw.h"

namespace {

// UsageText searches this text for the end of the --rules paragraph. If that wording changes here
// and not there, --help loses its list of rule sets without any error.
const char Usage[] =
    "usage: pdlog [--archive DIR] [--quiet] [--help] [--version] [CONTEST]\n"
    "             [--scp FILE|off] [--rig MODEL[:DEVICE[:BAUD]]]\n"
    "             [--udp HOST:PORT[,HOST:PORT...]] [--score-url URL [--score-auth FILE]]\n"
    "             [--call-history FILE] [--cluster HOST:PORT]\n"
    "             [--audio DEVICE] [--cw hamlib|cwdaemon[:[HOST:]PORT]]\n"
    "             [--rules 2007|2010]\n"
    "             [--share nats://HOST:PORT (--station NAME | --follow)]\n"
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
    "  --audio DEVICE  the ALSA device of the voice keyer (default: default)\n"
    "  --cw KEYER      CW messages through the radio (hamlib, needs --rig) or cwdaemon\n"
    "                  over UDP (cwdaemon, cwdaemon:PORT, cwdaemon:HOST:PORT; 6789)\n"
    "  --cluster HOST:PORT  spots from a DX cluster node on the band map (Alt-V)\n"
    "  --udp HOST:PORT[,...]  send each QSO, edit and radio change as N1MM-style UDP\n"
    "                  XML (contactinfo, contactreplace, RadioInfo), e.g. 127.0.0.1:12060\n"
    "  --score-url URL  post the score to an online scoreboard every few minutes\n"
    "  --score-auth FILE  its user= and password= lines (chmod 600); without it\n"
    "                  PDLOG_SCORE_USER and PDLOG_SCORE_PASSWORD\n"
    "  --call-history FILE  districts that pre-fill NRR (N1MM call history format)\n"
    "  --share nats://HOST:PORT  log one contest with other stations through a NATS\n"
    "                  JetStream server (nats-server -js)\n"
    "  --station NAME  this station's name in the shared contest (1-16 of A-Z 0-9 - _)\n"
    "  --follow        with --share: only read the shared contest, a live copy whose\n"
    "                  files open as a whole contest without --share\n"
    "  --report CONTEST  write CONTEST.html, a report page with charts, and exit\n"
    "  --rules ID      the rules a new contest is scored by, kept with its files (an\n"
    "                  existing contest keeps its own; without it a new one is 2007):\n"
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
    "  F1-F10              send the key's message    F12           send it again\n"
    "  Alt-R               auto CQ with F1           Escape        stop sending\n"
    "  Alt-U, Alt-D        CW faster / slower        Alt-K         the message keys\n"
    "  Alt-A               mark the call on the map  Alt-V         band map\n"
    "  Ctrl-Up/Down        next station (Alt-G/L)\n"
    "Escape followed by a key gives its Alt- form: Esc x = Alt-X, Esc F1 = Alt-F1.\n"
    "Command words in the CALL field: QUIT TIME ADIF MULT RATE HELP DISTR CHKD\n"
    "PRINTLOG DBASE LOG/RES MEM, and RECF1..RECF10 to record a key's voice\n";

// Installed as the console's signal handler for the length of a session. It throws instead of
// returning, so the stack unwinds and the shutdown in RunProgram still takes place.
void OnSignal(int sig) {
  // A signal before the contest's files were read has nothing to save, and
  // saving then would write an empty log over a real one. A correction of a
  // logged QSO that was never finished is not saved: it may be half typed.
  if (ContestOpen()) {
    DropUnfinishedCorrection();
    SaveContestFiles();
  }
  // The status is 128 plus the signal's number, as shells report it: SIGTERM, 15, gives 143.
  throw ProgramExit{128 + sig, "pdlog: ended by signal " + std::to_string(sig) +
                                   (ContestOpen() ? ", contest files saved" : "")};
}

// The usage with the rule sets listed in the place the option names them.
std::string UsageText() {
  std::string text = Usage;
  std::string sets;
  for (const ContestRules* r : RuleSets())
    sets += "                  " + std::string(r->id) + "  " + std::string(r->description) + "\n";
  // The marker ends in its own newline, so the search from its start finds that newline, and one
  // past it is the blank line before the key list. The sets go in between; if the marker is
  // missing, the plain text is returned.
  const size_t at = text.find("without it a new one is 2007):\n");
  if (at != std::string::npos) text.insert(text.find('\n', at) + 1, sets);
  return text;
}

// Shows the name as it was typed, not the shortened capitals that were checked, and returns the
// exit status so that a caller can pass it straight on.
int RefuseContestName(const std::string& given, std::ostream& err) {
  err << "pdlog: invalid contest name '" << PrintableText(given)
      << "': use up to 8 letters, digits, '-' or '_' (no dot, blank, slash or other "
         "punctuation)\n";
  return 2;
}

// Lies outside the range of exit statuses, because 0 is already taken: it ends the program after
// --help or --version.
constexpr int GoOn = -1;

// An option that takes the next argument as its value: -1 to go on, or the
// exit status when the program ends with it.
int OptionWithValue(const std::string& option, const std::string& value, std::ostream& out,
                    std::ostream& err) {
  // This option and --report do their whole work here, before any terminal is taken, and their
  // exit status ends the parse. Arguments after them are then not looked at.
  if (option == "--make-prefix-table") return MakePrefixTable(value, out, err);
  if (option == "--report") {
    // Cut before it is checked, so only the first eight characters count: "portugal25" becomes
    // PORTUGAL. ContestArgument treats a name the same way, so both reach the same files.
    const std::string name = UpperCaseText(value).substr(0, 8);
    if (!IsValidContestName(name)) return RefuseContestName(value, err);
    return WriteContestReport(name, out, err);
  }
  if (option == "--rig") {
    // Parsed into a local first, so Options changes only when the whole value was understood.
    RigSetting setting;
    std::string problem;
    if (!ParseRigSetting(value, setting, problem)) {
      err << "pdlog: --rig " << PrintableText(value) << ": " << PrintableText(problem) << "\n";
      return 2;
    }
    Options.rigModel = setting.model;
    Options.rigDevice = setting.device;
    Options.rigBaud = setting.baud;
  } else if (option == "--cw") {
    // Parsed only to refuse a bad value now; the setting is dropped and the text itself is kept in
    // Options.
    CwSetting setting;
    std::string problem;
    if (!ParseCwSetting(value, setting, problem)) {
      err << "pdlog: --cw " << PrintableText(value) << ": " << PrintableText(problem) << "\n";
      return 2;
    }
    Options.cwKeyer = value;
  } else if (option == "--audio") {
    Options.audioDevice = value;
  } else if (option == "--cluster") {
    std::string problem;
    if (!ParseClusterAddress(value, Options.clusterHost, Options.clusterPort, problem)) {
      err << "pdlog: --cluster " << PrintableText(value) << ": " << PrintableText(problem) << "\n";
      return 2;
    }
  } else if (option == "--scp") {
    Options.scpFile = value;
  } else if (option == "--share") {
    // Stored without a check, since --station or --follow may still come. ShareOptionsProblem
    // judges the combination when all arguments have been read.
    Options.shareUrl = value;
  } else if (option == "--station") {
    Options.station = UpperCaseText(value);  // as the contest's name
  } else if (option == "--udp") {
    Options.udpTargets = value;
  } else if (option == "--score-url") {
    Options.scoreUrl = value;
  } else if (option == "--score-auth") {
    Options.scoreAuthFile = value;
  } else if (option == "--call-history") {
    Options.callHistoryFile = value;
  } else if (option == "--rules") {
    // Only asks whether such a rule set exists. Whether it contradicts an existing contest is
    // decided in RunProgram, once the contest's files are known.
    if (FindRuleSet(value) == nullptr) {
      err << "pdlog: --rules " << PrintableText(value) << ": no such rule set (" << RuleSetIds()
          << ")\n";
      return 2;
    }
    Options.rules = value;
  } else {
    // What remains is --archive. An option added to TakesValue without a branch above would end up
    // here and overwrite the archive directory.
    Options.archiveDir = value;
  }
  return GoOn;
}

// Has to name every option that OptionWithValue handles; one left out is refused as unknown before
// it gets there.
bool TakesValue(const std::string& a) {
  return a == "--archive" || a == "--make-prefix-table" || a == "--scp" || a == "--rig" ||
         a == "--report" || a == "--udp" || a == "--score-url" || a == "--score-auth" ||
         a == "--call-history" || a == "--audio" || a == "--cw" || a == "--cluster" ||
         a == "--rules" || a == "--share" || a == "--station";
}

// The contest named on the command line.
int ContestArgument(const std::string& a, std::ostream& err) {
  // A filled contestArg doubles as the mark that a name was given, so a second name is refused
  // even if it is the same.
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
  // Starts from the defaults, so nothing of an earlier call remains.
  Options = RunOptions{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    int status = GoOn;
    // Arguments are taken from left to right and the first one with a status wins: "--help
    // --bogus" prints the help and returns 0, "--bogus --help" returns 2.
    if (a == "--help") {
      out << UsageText();
      return 0;
    } else if (a == "--version") {
      out << "pdlog " << Cp437ToUtf8(VersionText) << "\n";
      return 0;
    } else if (a == "--quiet") {
      Options.quiet = true;
    } else if (a == "--follow") {
      Options.follow = true;
    } else if (TakesValue(a)) {
      // The next argument is the value whatever it looks like: "--scp --quiet" takes "--quiet" as
      // the file name.
      if (i + 1 >= args.size()) {
        err << "pdlog: " << PrintableText(a)
            << (a == "--report" ? " needs a contest name\n" : " needs an argument\n") << Usage;
        return 2;
      }
      // The increment also steps over the value, which the loop would otherwise read as a contest
      // name.
      status = OptionWithValue(a, args[++i], out, err);
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not count as an option and goes on to ContestArgument as a name.
      err << "pdlog: unknown option " << PrintableText(a) << "\n" << Usage;
      return 2;
    } else {
      status = ContestArgument(a, err);
    }
    if (status != GoOn) return status;
  }
  const std::string problem = ShareOptionsProblem();
  if (!problem.empty()) {
    err << "pdlog: " << PrintableText(problem) << "\n";
    return 2;
  }
  // Before the terminal is taken: an operator who asked for a feed wants to
  // know now, not in the middle of the contest, that it goes nowhere.
  return CheckFeedOptions(err);
}

int RunProgram(Backend& backend, std::ostream& err) {
  // Copied before the reset and put back after it, so that the parsed command line survives. The
  // console's bell and signal handler are likewise set after the reset, which then cannot undo
  // them.
  const RunOptions options = Options;
  Console.backend = &backend;
  ResetProgramState();
  Options = options;
  Console.bellOff = Options.quiet;
  Console.signalHandler = OnSignal;
  // For a crash, which does not unwind to StopKeyers below.
  SetCrashHook(ReleaseRigPttFromSignal);
  // First of all, so that the reading runs beside everything up to the first screen.
  if (Options.scpInBackground) StartMasterScpLoad(Options.scpFile, Options.scpSystemFile);

  // Collects the closing message while the terminal is in use; it is printed only after
  // backend.End.
  std::string report;
  // The order inside counts. The rule set and lock come before backend.Begin, so a refusal leaves
  // the terminal alone, and StartCluster follows StartUp because it passes on Params.StationCall.
  const int status = RunToEnd(
      [&backend] {
        // A contest named on the command line is refused before the terminal
        // is touched when another copy has it open.
        if (!Options.contestArg.empty()) {
          // A --rules that contradicts the contest is refused first of all,
          // with nothing written.
          const RuleSetChoice choice =
              ChooseRuleSet(ContestFilesFor(Options.contestArg), Options.rules);
          // Only the refusal matters here; the chosen set is not kept. With no contest on the
          // command line, this check and the lock are skipped.
          if (!choice.rules) throw ProgramExit{2, choice.refusal};
          LockContest(Options.contestArg);
        }
        StartFeeds();
        backend.Begin();
        StartRig(RigSetting{Options.rigModel, Options.rigDevice, Options.rigBaud});
        StartKeyers();
        StartUp();
        StartCluster(ClusterSetting{Options.clusterHost, Options.clusterPort, Params.StationCall});
        EntryCycle();
      },
      report);
  // Goes first, since a tick works on the keyers, sharing, radio and feeds that are stopped next.
  RemoveTickHandler();
  // The keyers first: their release of the transmitter goes through the
  // radio's worker, which takes it before it closes; they wait on no device.
  StopKeyers();
  // Frees the sharing run. A record stored later still reaches OnStored, which does nothing
  // without a run.
  StopSharing();
  // OnSignal throws, and nothing here would catch it outside RunToEnd: left installed, it could
  // skip backend.End and the steps after it.
  Console.signalHandler = nullptr;
  SetCrashHook(nullptr);
  // The terminal and the lock next: the radio may be hung in hamlib.
  backend.End();
  // Also reached when the session ended before LockContest or the starts, so this and the stops
  // below must cope with having nothing to undo.
  ReleaseContest();
  StopRig();
  StopCluster();
  StopFeeds();
  // Line by line: only the lines' own bytes are shown safely.
  for (size_t at = 0; at < report.size();) {
    // The last line may lack a newline, hence the limit at the size. "a\nb" gives ends 1 and 3 and
    // prints two lines; an empty report prints none.
    const size_t end = std::min(report.find('\n', at), report.size());
    err << PrintableText(std::string_view(report).substr(at, end - at)) << "\n";
    at = end + 1;
  }
  return status;
}
