// The Vetter's rule sets by name.

#include "drc/drc.h"
#include "errhand/eh.h"

namespace {

constexpr msg_id kDrcUnexpectedValue = 0x49490021;  // I-73-33, value, function

constexpr const char* kRuleSetNames[5] = {nullptr, "EPLD Rules", "MPLD Rules", "Custom Rules", "LATTIX Rules"};

// The built-in patterns, flags in the order of the DRC keys.
constexpr int kEpldPattern[DRC_RULE_COUNT] = {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0};
constexpr int kMpldPattern[DRC_RULE_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int kLattixPattern[DRC_RULE_COUNT] = {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0};

}  // namespace

const char* drc_get_rule_string(int code) {
  if (code >= DRC_RULES_EPLD && code <= DRC_RULES_LATTIX) return kRuleSetNames[code];
  drc_register_string_table();
  eh_msg(kDrcUnexpectedValue, code, "drc_get_rule_string");
  return nullptr;
}

const int* drc_get_rule_pattern(int rule_set) {
  switch (rule_set) {
    case DRC_RULES_EPLD: return kEpldPattern;
    case DRC_RULES_MPLD: return kMpldPattern;
    case DRC_RULES_LATTIX: return kLattixPattern;
    default:
      drc_register_string_table();
      eh_msg(kDrcUnexpectedValue, rule_set, "drc_get_rule_pattern");
      return nullptr;
  }
}
