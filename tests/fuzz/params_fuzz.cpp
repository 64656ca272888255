// libFuzzer target for the .PAR reader and the clock correction's .CLK.
//
// Input: the file (the same bytes are read as both). Checked: a .PAR reads
// or ends with run-time error 106; what it gives fits its fields, and
// written and read again is the same. A .CLK reads as a correction within a
// century or is error 106; written and read again it is the same.
#include <string>

#include "console/program_end.h"
#include "core/reset.h"
#include "model/clock.h"
#include "model/params.h"
#include "model/state.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool SameParams(const ContestParams& a, const ContestParams& b) {
  return a.StationCall == b.StationCall && a.OwnPrefix == b.OwnPrefix &&
         a.OperatorName == b.OperatorName && a.HomeAddress == b.HomeAddress &&
         a.PortableAddress == b.PortableAddress && a.OperatingTicks == b.OperatingTicks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  ResetProgramState();
  Entry.files = ContestFilesFor("FUZZ");
  Entry.files.par = "FUZZ.PAR";
  const std::string_view bytes = AsText(data, size);

  WriteInput("FUZZ.PAR", bytes);
  bool read = true;
  try {
    ReadParams();
  } catch (const RuntimeFailure& f) {
    Expect(f.code == RtError::InvalidNumeric, "a .PAR fails only on its operating time");
    read = false;
  }
  if (read) {
    Expect(Params.StationCall.size() <= 35 && Params.OwnPrefix.size() <= 5 &&
               Params.OperatorName.size() <= 35 && Params.HomeAddress.size() <= 35 &&
               Params.PortableAddress.size() <= 35,
           "the fields are cut to their capacity");
    const ContestParams first = Params;
    SaveParFile();
    Params = ContestParams{};
    ReadParams();
    Expect(SameParams(first, Params), "a .PAR written and read again is the same");
  }

  WriteInput("FUZZ.CLK", bytes);
  Clock.CorrectionSeconds = 12345;
  try {
    ReadClockCorrection();
  } catch (const RuntimeFailure& f) {
    Expect(f.code == RtError::InvalidNumeric, "a .CLK fails only as no number");
    Expect(Clock.CorrectionSeconds == 12345, "a refused .CLK changes nothing");
    return 0;
  }
  const int64_t correction = Clock.CorrectionSeconds;
  Expect(correction >= -int64_t{100} * 366 * 86400 && correction <= int64_t{100} * 366 * 86400,
         "a correction stays within a century");
  SaveClockCorrection();
  Clock.CorrectionSeconds = 0;
  ReadClockCorrection();
  Expect(Clock.CorrectionSeconds == correction, "a .CLK written and read again is the same");
  return 0;
}
