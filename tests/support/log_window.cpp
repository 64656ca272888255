/*
 * Reads log-window rows back from the screen and compares their number column with what the shared
 * log and entry state call for.
 */
#include "tests/support/log_window.h"

#include <gtest/gtest.h>

#include "model/qso_record.h"
#include "model/state.h"
#include "tests/support/test_env.h"

// Window column 1, row 1 is screen column 2, row 7: LogRow(1, 4, 7) reads columns 5 to 8 of screen
// row 7.
std::string LogRow(int r, int from, int to) { return Row(6 + r, from + 1, to + 1); }

void ExpectEntryLineInPlace() {
  ASSERT_GE(Log.CurrentQsoNr, 1);
  ASSERT_LE(Log.CurrentQsoNr, Log.NewQsoNr);
  ASSERT_GE(Entry.EntryRow, 1);
  ASSERT_LE(Entry.EntryRow, 11);
  for (int r = 1; r <= 11; ++r) {
    // With QSO 8 on entry row 6, row 1 must show 3.
    const int k = Log.CurrentQsoNr - Entry.EntryRow + r;
    const std::string nr = LogRow(r, 4, 7);
    if (k < 1 || k > Log.LogCapacity)
      EXPECT_EQ(nr, "    ") << "window row " << r;
    else if (k > Log.NewQsoNr && nr == "    ")
      EXPECT_EQ(LogRow(r, 1, 59), std::string(59, ' ')) << "window row " << r;
    else
      EXPECT_EQ(nr, QsoNumberText(k)) << "window row " << r;
  }
}
