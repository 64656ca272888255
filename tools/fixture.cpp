// pdlog_fixture: writes a contest directory of full size for the output probe
// (tools/probe.py) and the output test: TEST.PAR, a TEST.LOG of QSOS records
// made by the test helper, a ZI_VUVU.DAT of STATIONS entries and the shipped
// prefix table.
//
//   pdlog_fixture DIR PREFIX-TABLE [QSOS=1799] [STATIONS=6000]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/support/program_fixture.h"

namespace {

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// Portuguese calls with a district each, none of them in the log.
std::string StationLines(int count) {
  static const char* const districts[] = {"LX", "PT", "BR", "AV", "CO", "FA", "SE", "VC"};
  std::string bytes;
  for (int k = 0; k < count; ++k) {
    char call[16];
    std::snprintf(call, sizeof call, "CT%d%c%c%c", k % 10, 'A' + k / 260 % 26, 'A' + k / 10 % 26,
                  'A' + k % 26);
    std::string e = call;
    e.resize(14, ' ');
    bytes += e + districts[k % 8] + "\r\n";
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: pdlog_fixture DIR PREFIX-TABLE [QSOS] [STATIONS]\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int qsos = argc > 3 ? std::atoi(argv[3]) : 1799;
  const int stations = argc > 4 ? std::atoi(argv[4]) : 6000;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::copy_file(argv[2], dir / "PFXWRLD.DAT",
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    std::cerr << "pdlog_fixture: " << argv[2] << ": " << ec.message() << "\n";
    return 1;
  }
  const bool ok = Write(dir / "TEST.PAR", "F1XYZ\r\nF\r\nJOHN\r\nPARIS\r\n\r\n0\r\n") &&
                  Write(dir / "TEST.LOG", PreparedLogBytes(qsos)) &&
                  Write(dir / "ZI_VUVU.DAT", StationLines(stations));
  if (!ok) {
    std::cerr << "pdlog_fixture: cannot write in " << dir << "\n";
    return 1;
  }
  return 0;
}
