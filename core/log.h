// Reading the contest's .LOG at start-up.
#pragma once

#include <cstdint>
#include <string>

struct ContestLog;
struct ContestRules;
class Tally;

// The log's format and room as the rule set gives them, and its slots.
void PrepareLog(ContestLog& log, const ContestRules& rules);

// Read fileName into log's slots (allocated) and count every QSO in tally as
// logging counted it. Returns the band of the last QSO with a band (0: none).
uint8_t LoadLog(ContestLog& log, Tally& tally, const std::string& fileName);
// The same from the bytes of a .LOG.
uint8_t LoadLogBytes(ContestLog& log, Tally& tally, const std::string& bytes);
// The same for the contest of this run; the last QSO's band and mode are
// those of new QSOs.
void LoadLog();
