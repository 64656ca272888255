// The feeds to the station's other programs, seen from the entry cycle: one
// call where a QSO is stored, one per tick, one where a call is accepted.
// The documents are built from the stored record and the contest's tallies;
// the sending happens in net/ and never waits.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "model/qso_record.h"

// The feed options of Options, checked for the command line: the UDP
// targets resolved, the URL and the score credentials usable. Returns -1 to
// go on, or 2 with the reason on err.
int CheckFeedOptions(std::ostream& err);

// Open the feeds Options names (ProgramExit with status 2 when they cannot
// be opened); StopFeeds closes them without waiting on the network.
void StartFeeds();
void StopFeeds();

// QSO nr was stored: logged when wasNew, else edited; rebuilt are the other
// QSOs the rebuild changed (their points or multipliers moved).
void FeedQsoStored(bool wasNew, uint16_t nr, const std::vector<uint16_t>& rebuilt);
// QSO nr, as it was before, is gone from the log.
void FeedQsoWiped(uint16_t nr, const QsoRecord& before);
// The feeds' part of a tick: the radio's reading, the score post's status.
void FeedTick();

// After the station database: a Portuguese call it does not know, on the
// new line with an empty NRR, gets the district of the call history.
void PrefillFromCallHistory(QsoRecord& line);
