// The Vetter's rule sets: their display names and the built-in patterns.

#include "cmpw/cmp.h"
#include "drc/drc_internal.h"

namespace {

// The compiler options hold the rule set by these codes.
static_assert(DRC_RULES_EPLD == CMP_DRC_RULES_EPLD && DRC_RULES_MPLD == CMP_DRC_RULES_MPLD);
static_assert(DRC_RULES_CUSTOM == CMP_DRC_RULES_CUSTOM && DRC_RULES_LATTIX == CMP_DRC_RULES_LATTIX);
static_assert(DRC_RULE_COUNT == CMP_DRC_RULE_COUNT);

constexpr const char* kRuleSetNames[5] = {nullptr, "EPLD Rules", "MPLD Rules", "Custom Rules", "LATTIX Rules"};

// The built-in patterns, flags in rule order.
constexpr int kEpldPattern[DRC_RULE_COUNT] = {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0};
constexpr int kMpldPattern[DRC_RULE_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int kLattixPattern[DRC_RULE_COUNT] = {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0};

}  // namespace

const char* drc_get_rule_string(int code) {
  if (code >= DRC_RULES_EPLD && code <= DRC_RULES_LATTIX) return kRuleSetNames[code];
  drc_register_string_table();
  drc_internal_error(DRC_I_UNEXPECTED, code, "drc_get_rule_string");
  return nullptr;
}

const int* drc_get_rule_pattern(int rule_set) {
  switch (rule_set) {
    case DRC_RULES_EPLD: return kEpldPattern;
    case DRC_RULES_MPLD: return kMpldPattern;
    case DRC_RULES_LATTIX: return kLattixPattern;
    default:
      drc_register_string_table();
      drc_internal_error(DRC_I_UNEXPECTED, rule_set, "drc_get_rule_pattern");
      return nullptr;
  }
}
