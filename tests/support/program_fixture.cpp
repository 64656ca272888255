#include "tests/support/program_fixture.h"

#include "core/program.h"
#include "model/qso_file.h"
#include "model/state.h"

const char* const SmallPrefixTable =
    "## test prefixes\r\n"
    "3 DL     DL,DA,DJ,DK,\r\n"
    "6 CT     CT,CS,\r\n"
    "3 K      K,W,N,\r\n"
    "3 F      F,\r\n"
    "3 G      G,M,\r\n";

int ProgramTest::Run(const std::string& contest) {
  // A table the test wrote beforehand is kept.
  if (!Exists("PFXWRLD.DAT")) WriteFile("PFXWRLD.DAT", SmallPrefixTable);
  Options = RunOptions{};
  Options.contestArg = contest;
  // No MASTER.SCP from the machine: a test names the one it wants.
  Options.scpSystemFile.clear();
  return RunProgram(keys, err);
}

// The pause keeps the keys after it from counting as typed ahead and being dropped with the
// others.
void ProgramTest::PassStartUp() {
  // The key after the prefix table also drops every key typed ahead of it.
  keys.Press(' ').Pause(10);
  keys.Press(Key::Escape);  // the help shown once at start-up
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
  // A 2010 contest's log: 80-byte records, which say so in their first bytes.
  if (bytes.rfind(std::string("QS\x01", 3), 0) == 0) return ParseQsoFile(bytes, QsoFileCapacity).qsos;
  std::vector<QsoRecord> records;
  for (size_t at = 0; at + QsoRecordSize <= bytes.size(); at += QsoRecordSize)
    records.push_back(ParseQso(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
  return records;
}

std::string RecordBytes(const QsoRecord& qso) {
  const QsoBytes r = SerializeQso(qso);
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

std::string PreparedLogBytes(int count) {
  std::string bytes;
  for (int k = 1; k <= count; ++k) {
    QsoRecord q;
    q.NR = QsoNumberText(static_cast<uint16_t>(k));
    q.DATE = "140626";
    q.UTC = "1100";
    q.BAND = "20 ";
    q.CALL = "DL" + std::to_string(k) + "A";
    q.RS = "59";
    q.RR = "59";
    q.NRR = "001";
    q.P = 3;
    bytes += RecordBytes(q);
  }
  return bytes;
}
