#include "tests/support/program_fixture.h"

#include "core/base/state.h"
#include "core/program.h"

const char* const SmallPrefixTable =
    "## test prefixes\r\n"
    "3 DL     DL,DA,DJ,DK,\r\n"
    "6 CT     CT,CS,\r\n"
    "3 K      K,W,N,\r\n"
    "3 F      F,\r\n"
    "3 G      G,M,\r\n";

int ProgramTest::Run(const std::string& contest) {
  if (!Exists("PFXWRLD.DAT")) WriteFile("PFXWRLD.DAT", SmallPrefixTable);
  Options = RunOptions{};
  Options.contestArg = contest;
  return RunProgram(keys, err);
}

void ProgramTest::PassStartUp() {
  // The key after the prefix table also drops every key typed ahead of it.
  keys.Press(' ').Pause(10);
  keys.Press(Key::Enter).Press(Key::Enter);
}

void ProgramTest::TypeQso(const std::string& call, const std::string& nrr) {
  keys.Type(call).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Type(nrr).Press(Key::Enter);
}

void ProgramTest::WriteParFile(const std::string& contest, int ticks) {
  WriteFile(contest + ".PAR", "F1XYZ\r\nF\r\nJOHN\r\nHOME\r\n\r\n" + std::to_string(ticks) + "\r\n");
}

std::vector<QsoRecord> ProgramTest::ReadLogFile(const std::string& name) {
  std::string bytes = ReadFile(name);
  std::vector<QsoRecord> records;
  for (size_t at = 0; at + QsoRecordSize <= bytes.size(); at += QsoRecordSize)
    records.push_back(ParseQso(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
  return records;
}
