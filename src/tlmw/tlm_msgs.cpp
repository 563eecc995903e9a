// The toolbar manager's messages: its internal errors by local code, and the
// report of a malformed line of its data files, which is skipped.

#include <cstdarg>
#include <cstdio>

#include "msgw/msg.h"
#include "mw/mw_resource.h"
#include "tlmw/tlm.h"

namespace {

constexpr msg_id kUnknownCode = 0x49520002;  // I/82/2
constexpr msg_id kBadLine = 0x53520010;      // S/82/16
constexpr msg_id kSkippedLine = 0x53520011;  // S/82/17

// The message number of each local code.
struct code_row {
  int code;
  msg_id id;
};
constexpr code_row kCodes[] = {
    {2, 0x49520005}, {3, 0x49520004}, {6, 0x49520003}, {7, 0x49520008}, {11, 0x4952000C},
    {12, 0x4952000F}, {13, 0x4952000E}, {14, 0x4952000D}, {15, 0x49520006},
};

}  // namespace

void tlm_u_msgs_ierr(int code, ...) {
  tlm_register_string_table();
  for (const code_row& row : kCodes) {
    if (row.code != code) continue;
    va_list args;
    va_start(args, code);
    msg_vmsg(0, row.id, args);
    va_end(args);
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "tlm_u_msgs_ierr(%d)", code);
  msg_msg(0, kUnknownCode, text);
}

void tlm_u_msgs_bad_line(const char* path, int line_number, const char* line) {
  tlm_register_string_table();
  msg_msg(0, kBadLine, path, line_number, line);
}

void tlm_u_msgs_skipped_line(const char* path, int line_number, const char* reason) {
  tlm_register_string_table();
  msg_msg(0, kSkippedLine, path, line_number, reason);
}
