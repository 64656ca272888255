// The scoring facts put on the screen: the dupe window and the dupe mark, and
// the multiplier columns of the entry row.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct DupeFacts;

// List the facts of a dupe check in the dupe window (the lower area) with the
// needed-band marks, and mark a dupe on the entry line.
void DrawDupeWindow(const DupeFacts& facts);
// The dupe check of call on band, drawn; true when it is a dupe.
bool CheckDupe(std::string_view call, std::string_view band);
// RegisterDistrict, with the district shown on the entry row when n is
// CurrentQsoNr and show is set.
bool IsNewDistrictOnBand(uint16_t n, std::string_view nrr, bool show);
// RebuildScoring after an edit of QSO edited, with the DXCC and DIST columns
// of the entry row redrawn. Returns the QSOs whose DXCC, DIST or P changed.
std::vector<uint16_t> RecomputeScoring(uint16_t edited);
