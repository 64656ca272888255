// Dupe check: earlier QSOs with the same station, listed band by band.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "model/qso_record.h"


// The form of a call used for dupe comparison.
std::string CallForDupe(std::string_view call);

// The earlier QSOs with a station: for each band the latest of QSOs
// 1..CurrentQsoNr-1 with the same call for dupe comparison (0 for none), and
// whether one of them is on the band asked for.
// In a shared contest the other stations' QSOs count too: other[b] is
// 1 + the index in Shared.others of the latest of them on band b (0: none).
struct DupeFacts {
  std::array<uint16_t, 7> latest{};  // by BandIndex
  std::array<uint32_t, 7> other{};
  std::array<bool, 7> otherOnBand{};
  std::array<bool, 7> onBand{};      // the latest QSO is on the band asked for
  bool dupe = false;
};
// With a mode (a contest with a mode per QSO) a dupe is on the band and in
// that mode, and the band's row lists it rather than a later QSO in the
// other mode.
DupeFacts FindDupes(std::string_view call, std::string_view band,
                    std::optional<QsoMode> mode = std::nullopt);

// Every dupe of a log: a QSO whose band and call for dupe comparison an
// earlier QSO of QSOs 1..count already had, with the first of them.
struct DupeQso {
  uint16_t nr = 0;
  uint16_t earlier = 0;  // the first QSO with the station on the band
};
struct ContestLog;
// perMode: a dupe is on the band and in the mode of the earlier QSO.
std::vector<DupeQso> FindAllDupes(const ContestLog& log, uint16_t count, bool perMode = false);

struct QsoRecord;
// A QSO as the dupe window lists it: number, date, time, (mode,) call,
// reports, points, DXCC.
std::string DupeListLine(const QsoRecord& q, bool withMode = false);
// Another station's QSO so: "@" and its station's name (up to 5
// characters) instead of the number.
std::string OtherDupeListLine(std::string_view station, const QsoRecord& q, bool withMode = false);
