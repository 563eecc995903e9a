// The Vetter's rule sets by name.

#include "drc/drc.h"
#include "errhand/eh.h"

namespace {

constexpr msg_id kDrcUnexpectedValue = 0x49490021;  // I-73-33, value, function

constexpr const char* kRuleSetNames[5] = {nullptr, "EPLD Rules", "MPLD Rules", "Custom Rules", "LATTIX Rules"};

}  // namespace

const char* drc_get_rule_string(int code) {
  if (code >= DRC_RULES_EPLD && code <= DRC_RULES_LATTIX) return kRuleSetNames[code];
  drc_register_string_table();
  eh_msg(kDrcUnexpectedValue, code, "drc_get_rule_string");
  return nullptr;
}
