// The country lookup by the plain linear search over the prefix table's
// entries: the reference the indexed lookup is checked against.
#pragma once

#include <string>
#include <string_view>

#include "model/state.h"
#include "scoring/prefix_table.h"
#include "scoring/tally.h"

inline void LookupCountryLinear(std::string_view call, std::string& dxcc, uint8_t& points) {
  dxcc.clear();
  points = 0;
  std::string s = call.find('/') != std::string_view::npos ? ReducePortableCall(call) : std::string(call);
  for (;;) {
    for (const PrefixEntry& e : PrefixTable.entries) {
      if (e.prefix == s) {
        Country c;
        c.dxcc = e.DXCC;
        c.pointsDigit = e.pointsDigit;
        dxcc = e.DXCC;
        points = ActiveRules().points(c, Params.OwnPrefix, Country{});
        return;
      }
    }
    if (s.empty()) return;
    s.pop_back();
    if (s.empty()) return;
  }
}
