// Stand-in for the SVF file command (svf), which is not built yet (a weak
// definition: its own replaces it; this file goes when it lands): the
// command says that it is not available.

#include "cmpw/cmp_internal.h"
#include "msgw/msg.h"

namespace {

constexpr msg_id kNotAvailable = 0x5301003C;  // S-1-60, what is not available

}  // namespace

__attribute__((weak)) void svf_generate_file_dialog(HWND) {
  msg_msg(cmp_msg_handle, kNotAvailable, "Creating SVF files");
}
