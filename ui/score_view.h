// The scoring facts put on the screen: the dupe window and the dupe mark, and
// the multiplier columns of the entry row.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/qso_record.h"

struct DupeFacts;

// The bands the dupe window marks as still needing the country of the call
// checked last (by BandIndex); set by a check, kept until the next.
void ResetScoreView();
void SetNeededBandMarks(const std::array<bool, 7>& needed);
const std::array<bool, 7>& NeededBandMarks();
// List the facts of a dupe check in the dupe window (the lower area) with the
// needed-band marks, and mark a dupe on the entry line.
void DrawDupeWindow(const DupeFacts& facts);
// The dupe check of call on band, drawn; true when it is a dupe.
bool CheckDupe(std::string_view call, std::string_view band, QsoMode mode = QsoMode::Ssb);
// The district column of the entry row.
void ShowDistrictOnEntryRow(std::string_view dist);
// The tally rebuilt after an edit of QSO edited, with the DXCC and DIST
// columns of the entry row redrawn. Returns the QSOs whose DXCC, DIST or P changed.
std::vector<uint16_t> RecomputeScoring(uint16_t edited);
