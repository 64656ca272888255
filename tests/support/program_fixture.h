// Whole-program tests: a contest directory with a small prefix table, the
// program run in-process on the headless backend, and readers for its files.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "model/qso_record.h"
#include "tests/support/test_env.h"

// A small prefix table: DL (3), CT (6), K (3), F (3), own-country tests use DL.
extern const char* const SmallPrefixTable;

// The 61 bytes of a record, as a string to build .LOG files from.
std::string RecordBytes(const QsoRecord& qso);
// The bytes of a .LOG of count QSOs on 20 m at 1100 on 140626: calls DL1A,
// DL2A, ..., reports 59, NRR 001, 3 points, no multiplier fields.
std::string PreparedLogBytes(int count);

class ProgramTest : public TempDirTest {
 protected:
  // Run the program with CONTEST as the contest name (empty: none given).
  int Run(const std::string& contest = "TEST");
  // Keys of the start-up: any key after the prefix table, Escape to close the
  // help, Enter twice in the clock dialog.
  void PassStartUp();
  // A new QSO typed the plain way: call, Enter, Enter, Enter, nrr, Enter.
  void TypeQso(const std::string& call, const std::string& nrr);
  // A .PAR file so that no parameter screen is shown.
  void WriteParFile(const std::string& contest = "TEST", int ticks = 0);

  // The QSOs of a .LOG of either format.
  std::vector<QsoRecord> ReadLogFile(const std::string& name = "TEST.LOG");

  std::ostringstream err;
};
