// The module "sca" (28) of the module table: its two entry points and the
// report of its internal errors.

#include <cstdarg>
#include <string>

#include "genlib/ge_module.h"
#include "msgw/msg.h"
#include "scaw/sca_internal.h"

int sca_DllEntry() { return 1; }

int sca_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 28, 0x8000, 0x8000, "SCA");
  return 1;
}

msg_id sca_internal_error(msg_id id, ...) {
  sca_register_string_table();
  va_list args;
  va_start(args, id);
  msg_vmsg(0, id, args);
  va_end(args);
  return id;
}

sca_error_code sca_time_overflow(const char* unit, const char* function, sca_time value) {
  const std::string text = std::to_string(value);
  sca_internal_error(SCA_I_TIME_OVERFLOW, unit, function, 3, text.c_str());
  return SCA_INTERNAL;
}
