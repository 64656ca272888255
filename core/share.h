// The shared contest on this station: its own QSOs handed to the link once
// they are on disk, each with its edit version; the other stations' QSOs
// taken from the link at ticks, kept and applied to the merged log; the
// sharing state on the log frame's bottom line.
//
// Files beside the contest's (CONTEST is the contest's name):
//   CONTEST.SHV  this station's versions: "NR VERSION" lines, appended and
//                synced before the version is handed over; the highest per NR
//                counts.
//   CONTEST.SHR  every message read from the stream, one line each:
//                "SEQUENCE CHECKSUM BODY" (the body's line ends as tabs),
//                appended and synced before it is applied; the highest
//                sequence is where the link reads on at the next start.
// A follower writes every QSO it reads into its own .LOG as well, in the
// order first read, so that the contest opens whole without the network.
#pragma once

#include <cstdint>
#include <string>

// The options' problems: an empty text when --share, --station and --follow
// go together and are valid.
std::string ShareOptionsProblem();

// After the contest's log is loaded: read the files above, hand over every
// own QSO whose latest version the stream is not known to hold, and start
// the link. Nothing when the run does not share.
void StartSharing();
// A tick's part: take what the link read, store and apply it; redraw the
// status line (and the statistics, when they changed) while an editor waits.
void ShareTick();
// End the link without waiting for it.
void StopSharing();

// A line of the .SHR, and back: false for a damaged one (a line a crash cut short).
std::string ReceivedLine(uint64_t sequence, const std::string& body);
bool ParseReceivedLine(const std::string& line, uint64_t& sequence, std::string& body);

// The status line's text.
std::string ShareStatusText();
// The link is connected, the server has acknowledged every message, and each
// own QSO's latest version has been read back from the stream.
bool ShareSettled();
