/*
 * Settles the rule set of a contest by weighing the requested id against what its files already
 * say. Each refusal returns with rules still null and a message that callers can print.
 */
#include "scoring/rule_set_file.h"

#include "console/files.h"

std::string RuleSetIds() {
  std::string ids;
  for (const ContestRules* r : RuleSets()) {
    if (!ids.empty()) ids += '|';
    ids += r->id;
  }
  return ids;
}

RuleSetChoice ChooseRuleSet(const ContestFiles& files, std::string_view requested) {
  RuleSetChoice choice;
  const ContestRules* asked = nullptr;
  if (!requested.empty()) {
    asked = FindRuleSet(requested);
    if (asked == nullptr) {
      choice.refusal = "pdlog: --rules " + std::string(requested) + ": no such rule set (" +
                       RuleSetIds() + ")";
      return choice;
    }
  }
  const std::optional<std::string> kept = StoredRuleSet(files);
  // A contest with a par file but no stored id counts as existing and keeps the default rules, so
  // a different request is refused.
  choice.stored = kept.has_value() || FileExists(files.par);
  const ContestRules* own = &DefaultRules();
  if (kept) {
    own = FindRuleSet(*kept);
    if (own == nullptr) {
      choice.refusal = "pdlog: " + files.rules + " names no known rule set ('" + *kept + "'; " +
                       RuleSetIds() + ")";
      return choice;
    }
  }
  // Only a contest without files is free to take the requested set.
  if (!choice.stored) {
    choice.rules = asked != nullptr ? asked : &DefaultRules();
    return choice;
  }
  // Compares addresses, so each rule set must exist as one object, as the static in Rules2007
  // ensures.
  if (asked != nullptr && asked != own) {
    choice.refusal = "pdlog: contest " + files.name + " is scored by the " + std::string(own->id) +
                     " rules; it cannot change to --rules " + std::string(asked->id) +
                     " (nothing written)";
    return choice;
  }
  choice.rules = own;
  return choice;
}
