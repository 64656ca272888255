// One copy per contest, and what a killed run left behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The names of a contest's files, made once from the contest name.
struct ContestFiles {
  std::string name;        // the contest name, as typed or given
  std::string par;         // NAME.PAR: the station's particulars
  std::string log;         // NAME.LOG: the QSO records
  std::string damagedLog;  // NAME.LOG.BAD: a damaged .LOG kept as it was
  std::string journal;     // NAME.JNL: the records of one edit on their way
  std::string clock;       // NAME.CLK: the clock correction
  std::string lock;        // NAME.LCK: held for the run
  std::string notes;       // NAME.NOT: the notebook
  std::string rules;       // NAME.RUL: the rule set of a contest not scored by the default
  std::string adif;        // NAME.ADI
  std::string cabrillo;    // NAME.CBR
  std::string printed;     // NAME.FIL: the printed log
  std::string res;         // NAME.RES
  std::string report;      // NAME.html: the --report page
  std::string messages;    // NAME.MSG: the message keys
  std::string assisted;    // NAME.AST: cluster spots were shown
  std::string printValues; // NAME.PRD: the print dialog's values, kept for the next export
  std::string sharedVersions;  // NAME.SHV: the versions of the own QSOs given to a shared contest
  std::string sharedReceived;  // NAME.SHR: the shared contest's messages read
};
ContestFiles ContestFilesFor(std::string_view name);

// The rule set a contest keeps in its .RUL (its first line); none for a
// contest without one, which is scored by the default rules.
std::optional<std::string> StoredRuleSet(const ContestFiles& files);
// Keep the rule set id in the contest's .RUL, safely.
void StoreRuleSet(const ContestFiles& files, std::string_view id);

// Exit status of a second copy on a contest that is open (EX_TEMPFAIL).
constexpr int ContestInUseStatus = 75;

// Lock the contest name (NAME.LCK, held for the run). When
// another copy holds it the run ends at once with ContestInUseStatus and a
// message naming the contest and that copy's process, having written nothing.
void LockContest(const std::string& name);
void ReleaseContest();

// With the contest named: lock it, remove the temporaries a killed run left
// (here and in the archive directory), apply or drop the .LOG's redo
// journal, and take the clock correction. Before any file of the contest is
// read or written.
void OpenContestFiles();
