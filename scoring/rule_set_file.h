// Which rule set a contest is scored by: chosen with --rules when it is
// created and kept in its .RUL; a contest without one (every contest made
// before rule sets could be chosen) is scored by the default rules.
#pragma once

#include <string>
#include <string_view>

#include "model/contest_files.h"
#include "scoring/contest_rules.h"

struct RuleSetChoice {
  const ContestRules* rules = nullptr;  // nullptr when refused
  bool stored = false;                  // the contest has its files already
  std::string refusal;                  // why, for stderr
};

// The rule set of the contest of files, given the --rules value requested
// (empty when none was given). A request that contradicts the contest's
// rules, an unknown request and an unknown stored id are refused.
RuleSetChoice ChooseRuleSet(const ContestFiles& files, std::string_view requested);

// The ids of every rule set, "2007|2010".
std::string RuleSetIds();
