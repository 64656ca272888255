// A whole contest of 1800 QSOs for the report tests and the benchmark: 24
// hours from 13 June 2026 12:00 UTC across midnight, the rate rising and
// falling, five bands by the time of day, dupes, the own country, calls of no
// country, Portuguese districts, one QSO moved to 160 m and three records with
// a short DATE or UTC. The records carry DXCC, DIST and P as the logger
// writes them, and the expected figures are counted here on their own, from
// the countries and districts the generator chose.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/qso_record.h"
#include "scoring/contest_rules.h"

struct ContestFixture {
  std::vector<QsoRecord> records;
  std::string prefixTable;  // PFXWRLD.DAT
  std::string par;          // the .PAR: own prefix F, 24 hours worked
  // Dated QSOs of each hour from 13 June 2026 12:00 UTC on, and their
  // bands by BandIndex.
  std::array<int, 24> perHour{};
  std::array<std::array<int, 7>, 24> perHourBand{};
  std::vector<uint16_t> undated;
  // Expected statistics by BandIndex (2..6 count).
  std::array<int, 7> qsos{}, mults{}, points{};
  int totalMults = 0, totalPoints = 0, score = 0;
  std::vector<uint16_t> dupes;
};

inline ContestFixture MakeContestFixture() {
  struct Country {
    const char* prefix;  // also the DXCC text, padded to 5
    int points;
  };
  // F is the own country: a multiplier of 0 points.
  static const Country countries[] = {
      {"DL", 3},  {"K", 3},   {"G", 3},   {"I", 3},   {"EA", 3}, {"F", 3},   {"ON", 3},
      {"PA", 3},  {"OK", 3},  {"SP", 3},  {"HA", 3},  {"YU", 3}, {"S5", 3},  {"9A", 3},
      {"OE", 3},  {"HB", 3},  {"LZ", 3},  {"YO", 3},  {"UA", 3}, {"UR", 3},  {"JA", 3},
      {"VE", 3},  {"PY", 3},  {"LU", 3},  {"ZS", 3},  {"VK", 3}, {"EI", 3},  {"OH", 3},
      {"SM", 3},  {"LA", 3},  {"CT", 6},  {"CU", 6},  {"CT3", 6},
  };
  constexpr int CountryCount = sizeof countries / sizeof countries[0];
  constexpr int Portuguese = 30;  // countries from here on are CT, CU, CT3
  static const char* const districts[] = {"AV", "BJ", "BR", "BG", "CB", "CO", "EV",
                                          "FR", "GD", "LR", "LX", "PG", "PT", "SR",
                                          "ST", "VC", "VR", "VS", "AC", "MD"};
  // Dated QSOs per hour from 12 UTC: 1797 in all, the best hour first.
  static const int perHour[24] = {120, 118, 112, 105, 100, 95, 90, 85, 80, 74, 62, 52,
                                  46,  40,  34,  30,  33,  44, 58, 70, 82, 90, 95, 82};

  ContestFixture f;
  for (const Country& c : countries) {
    std::string dxcc = c.prefix;
    dxcc.resize(5, ' ');
    f.prefixTable += std::to_string(c.points) + " " + dxcc + "  " + c.prefix + ",\r\n";
  }
  f.par = "F1XYZ\r\nF\r\nJEAN DUPONT\r\n12 RUE DU PORT, BREST\r\n\r\n" +
          std::to_string(24 * 65535 + 30 * 1094) + "\r\n";

  uint32_t seed = 20260613;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  // Bands by the hour of the day: the high bands by day, the low ones at night.
  auto bandFor = [&](int utcHour) -> uint8_t {
    static const uint8_t day[] = {4, 4, 4, 5, 5, 6, 3};
    static const uint8_t evening[] = {4, 4, 3, 3, 5, 2};
    static const uint8_t night[] = {3, 3, 2, 2, 2, 4};
    if (utcHour >= 8 && utcHour <= 16) return day[next(sizeof day)];
    if (utcHour >= 17 && utcHour <= 21) return evening[next(sizeof evening)];
    return night[next(sizeof night)];
  };

  struct Worked {
    std::string call;
    uint8_t band;
  };
  std::vector<Worked> worked;
  std::set<std::pair<uint8_t, std::string>> calls, countryKeys, districtKeys;
  std::vector<QsoRecord> dated;
  int serial = 0;
  for (int h = 0; h < 24; ++h) {
    const int utcHour = (12 + h) % 24;
    const char* date = h < 12 ? "130626" : "140626";
    for (int i = 0; i < perHour[h]; ++i) {
      QsoRecord q;
      const int minute = i * 60 / perHour[h];
      const std::string utc = std::string{char('0' + utcHour / 10), char('0' + utcHour % 10),
                                          char('0' + minute / 10), char('0' + minute % 10)};
      q.DATE = date;
      q.UTC = utc;
      q.RS = "59";
      q.RR = "59";
      uint8_t band = bandFor(utcHour);
      std::string call;
      int country = -1;  // -1: a call of no country
      const size_t count = dated.size() + 1;
      if (count % 41 == 0 && !worked.empty()) {
        // A dupe: a station of the last hour again, on its band.
        const Worked& w = worked[worked.size() - 1 - next(std::min<size_t>(worked.size(), 40))];
        call = w.call;
        band = w.band;
        if (count % 82 == 0) call += "/P";  // a dupe all the same
      } else if (count == 900) {
        // Moved to 160 m afterwards: in the charts, on no statistics row.
        band = 1;
        call = "K9TOP";
        country = 1;
      } else if (count % 97 == 0) {
        call = "QQ" + std::to_string(count % 10) + "XYZ";
      } else {
        country = static_cast<int>(count % 7 == 0 ? Portuguese + next(3) : next(CountryCount));
        const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        call = std::string(countries[country].prefix) + std::to_string(1 + next(9)) +
               letters[next(26)] + letters[next(26)] + letters[next(26)];
      }
      q.BAND = BandText[band];
      q.CALL = call;

      // The station as the logger sees it again: the country of a dupe is
      // that of its first QSO.
      std::string dupeCall = call.substr(0, call.find('/'));
      const bool dupe = !calls.insert({band, dupeCall}).second;
      if (dupe) {
        f.dupes.push_back(static_cast<uint16_t>(count));  // renumbered below
        for (int c = 0; c < CountryCount; ++c) {
          const std::string p = countries[c].prefix;
          if (dupeCall.compare(0, p.size(), p) == 0 && dupeCall.size() > p.size() &&
              dupeCall[p.size()] >= '0' && dupeCall[p.size()] <= '9')
            country = c;
        }
      } else {
        worked.push_back({call, band});
      }
      ++serial;
      const bool portuguese = country >= Portuguese;
      if (portuguese) {
        const char* d = districts[(dupeCall.back() - 'A' + dupeCall[dupeCall.size() - 2]) % 20];
        q.NRR = d;
        if (districtKeys.insert({band, d}).second) q.DIST = std::string(d) + "_";
      } else {
        std::string nr = std::to_string(serial % 1000);
        q.NRR = std::string(3 - std::min<size_t>(3, nr.size()), '0') + nr;
      }
      if (country >= 0) {
        std::string dxcc = countries[country].prefix;
        dxcc.resize(5, ' ');
        if (countryKeys.insert({band, dxcc}).second) q.DXCC = dxcc;
        q.P = static_cast<uint8_t>(dupe || std::string(countries[country].prefix) == "F"
                                       ? 0
                                       : countries[country].points);
      } else {
        q.P = 0;
      }
      f.perHour[h] += 1;
      f.perHourBand[h][band] += 1;
      dated.push_back(q);
    }
  }

  // Three records with a short date or time.
  f.records = dated;
  const size_t undatedAt[] = {500, 1000, 1500};
  for (size_t k = 0; k < 3; ++k) {
    QsoRecord q = f.records[undatedAt[k] - 1];
    q.CALL = "EA" + std::to_string(k + 1) + "ZZZ";
    q.DXCC.clear();
    q.DIST.clear();
    q.NRR = "123";
    q.P = 3;
    if (k == 0) q.UTC = "12";
    if (k == 1) q.DATE = "1406";
    if (k == 2) q.DATE.clear();
    f.records.insert(f.records.begin() + static_cast<long>(undatedAt[k] - 1), q);
    f.undated.push_back(static_cast<uint16_t>(undatedAt[k]));
    for (uint16_t& d : f.dupes)
      if (d >= undatedAt[k]) ++d;
  }
  for (size_t i = 0; i < f.records.size(); ++i)
    f.records[i].NR = QsoNumberText(static_cast<unsigned>(i + 1));

  // The expected statistics, counted from the records' bands, points and the
  // keys chosen above.
  for (const QsoRecord& q : f.records) {
    for (uint8_t b = 2; b <= 6; ++b) {
      if (q.BAND.view() != BandText[b]) continue;
      f.qsos[b] += 1;
      f.points[b] += q.P;
    }
  }
  for (const auto& [b, key] : countryKeys) f.mults[b] += 1;
  for (const auto& [b, key] : districtKeys) f.mults[b] += 1;
  for (uint8_t b = 2; b <= 6; ++b) {
    f.totalMults += f.mults[b];
    f.totalPoints += f.points[b];
  }
  f.score = f.totalMults * f.totalPoints;
  return f;
}
