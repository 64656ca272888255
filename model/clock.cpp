/*
 * Adds Clock.CorrectionSeconds to the system's UTC seconds and derives the program's date and time
 * texts from that sum. Setting the time or date changes only this correction in memory; keeping it
 * in the contest's file takes a separate call to SaveClockCorrection. CountClockTick works apart
 * from the correction, pacing the clock face and the operating time.
 */
#include "model/clock.h"

#include <ctime>
#include <vector>

#include "console/files.h"
#include "console/program_end.h"
#include "console/system_clock.h"
#include "model/params.h"
#include "model/side_files.h"
#include "model/state.h"

namespace {

std::string TwoDigits(int n) {
  return std::string{static_cast<char>('0' + (n / 10) % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last: 1 January 1970 becomes day 306 of
  // year 1969, and the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// A correction beyond a century is no clock that was set by hand.
constexpr int64_t MaxCorrectionSeconds = int64_t{100} * 366 * 86400;

bool ParseCorrection(const std::string& line, int64_t& value) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
  const size_t digits = i;
  int64_t n = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    n = n * 10 + (line[i] - '0');
    // Tested after each digit, so n can't overflow however long the line is.
    if (n > MaxCorrectionSeconds) return false;
  }
  if (i == digits) return false;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i != line.size()) return false;
  value = negative ? -n : n;
  return true;
}

bool IsValidDate(int y, int m, int d) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1) return false;
  int limit = days[m - 1] + (m == 2 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0));
  return d <= limit;
}

int64_t ProgramUtcSeconds() { return SystemUtcSeconds() + Clock.CorrectionSeconds; }

UtcTime ProgramUtcNow() {
  time_t t = static_cast<time_t>(ProgramUtcSeconds());
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  return UtcTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string QsoDateText() {
  UtcTime now = ProgramUtcNow();
  return TwoDigits(now.day) + TwoDigits(now.month) + TwoDigits(now.year % 100);
}

std::string QsoTimeText() {
  UtcTime now = ProgramUtcNow();
  return TwoDigits(now.hour) + TwoDigits(now.minute);
}

std::string ClockText() {
  UtcTime now = ProgramUtcNow();
  return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

// One character per half byte: 0x59 gives "59", and a half above 9 shows as A to F.
std::string BcdByteText(uint8_t b) {
  static const char hex[] = "0123456789ABCDEF";
  return std::string{hex[b >> 4], hex[b & 15]};
}

bool SetProgramTime(int hours, int minutes) {
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return false;
  int64_t now = ProgramUtcSeconds();
  // The second remainder keeps the seconds of the day in 0..86399 even before 1970, where % alone
  // gives a negative value.
  int64_t midnight = now - ((now % 86400) + 86400) % 86400;
  int64_t wanted = midnight + hours * 3600 + minutes * 60;
  // Added to the old correction because now already includes it: at 10:00:30, setting 10:05 adds
  // 270.
  Clock.CorrectionSeconds += wanted - now;
  return true;
}

bool SetProgramDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return false;
  int64_t now = ProgramUtcSeconds();
  int64_t secondsOfDay = ((now % 86400) + 86400) % 86400;
  int64_t wanted = DaysFromCivil(year, month, day) * 86400 + secondsOfDay;
  Clock.CorrectionSeconds += wanted - now;
  return true;
}

std::string ClockFileName() { return Entry.files.clock; }

void ReadClockCorrection() {
  const std::string path = ClockFileName();
  // Without a file the correction in memory stays as it is; it isn't reset to 0.
  if (!FileExists(path)) return;
  const std::vector<std::string> lines = ReadTextLines(path);
  int64_t value = 0;
  if (lines.empty() || !ParseCorrection(lines[0], value))
    throw RuntimeFailure{RtError::InvalidNumeric, "read", path, "invalid numeric format in line 1"};
  Clock.CorrectionSeconds = value;
}

void SaveClockCorrection() {
  WriteFileAtomic(ClockFileName(), std::to_string(Clock.CorrectionSeconds) + "\r\n");
}

int CountClockTick() {
  ++Clock.DisplayTicks;
  if (Clock.ClockCounting && AddOperatingTick()) WriteSideFile(Entry.files.par, SaveParFile);
  // The count runs from 1 to 17 and then returns to 0, the value that tells the caller to draw.
  if (Clock.DisplayTicks >= ClockFaceTicks) Clock.DisplayTicks = 0;
  return Clock.DisplayTicks;
}
