// Module entry points, the module's reporting and its counted memory.

#include <cstdarg>
#include <cstring>
#include <string>

#include "bak/bak_internal.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_module.h"
#include "msgw/msg.h"

namespace {

constexpr int kModuleId = 93;
constexpr int kInternalTextSize = 256;  // formatted internal errors: 255 characters

// "bak_run" for ".../src/bak/bak_run.cpp".
std::string unit_of(const char* file) {
  std::string unit = file;
  if (std::size_t slash = unit.find_last_of('/'); slash != std::string::npos) unit.erase(0, slash + 1);
  // The directory goes first, so a dot in a directory name cannot cut the unit short.
  if (std::size_t dot = unit.find_last_of('.'); dot != std::string::npos) unit.erase(dot);
  return unit;
}

msg_handle bak_handle = 0;
HWND bak_frame_window = nullptr;

// The handle of the window kinds (warnings, errors): the module's own,
// opened when first needed.  Boxes go through the program's default handle.
msg_handle handle_for(msg_id id) {
  const char kind = msg_id_kind(id);
  // The other kinds get handle 0, the default one: kBakSysCantOpen (S) goes there, while
  // kBakSysNoMemory (F) uses the module's own handle.
  if (kind != 'W' && kind != 'E' && kind != 'F' && kind != 'D') return 0;
  // After a failed msg_init the handle stays 0, so this message still goes out through the default
  // handle and the next one tries to open again.
  if (bak_handle == 0 && msg_init(bak_frame_window, kModuleId, "Old Project Conversion", &bak_handle) != 0)
    bak_handle = 0;
  return bak_handle;
}

}  // namespace

// --- Module entry points ----------------------------------------------------------------------

int bak_DllEntry() { return 1; }

int bak_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  ge_fill_library_attributes(record, kModuleId, 0x8000, 0x8000, "MOD");
  return 1;
}

int bak_qls_init(HWND frame, HWND /*client*/, HINSTANCE /*instance*/) {
  bak_frame_window = frame;
  bak_register_string_table();
  return 1;
}

// --- Reporting ------------------------------------------------------------------------------------

int bak_message(msg_id id, ...) {
  // Registering on each report means that a message does not depend on bak_qls_init having run
  // before.
  bak_register_string_table();
  va_list args;
  va_start(args, id);
  const int answer = msg_vmsg(handle_for(id), id, args);
  va_end(args);
  return answer;
}

void bak_internal_error(msg_id id, ...) {
  bak_register_string_table();
  va_list args;
  va_start(args, id);
  if (!bak_ctx.bak_internal_to_debug) {
    msg_vmsg(0, id, args);
    va_end(args);
    return;
  }
  char text[kInternalTextSize] = "";
  msg_vget_text_msg(0, text, sizeof text, id, args);
  va_end(args);
  char stripped[kInternalTextSize] = "";
  msg_strip_msg_names(stripped, text);
  // The diverted text goes out through bak_message, not through this function again, so the
  // diversion cannot call itself.
  bak_message(kBakInternalText, stripped);
  ge_debug_output("BAK INTERNAL ERROR: %s\n", stripped);
}

void bak_internal_here(const char* file, const char* function, int line) {
  bak_internal_error(kBakInternal, unit_of(file).c_str(), function, line);
}

bool bak_assert(bool ok, const char* condition, const char* file, const char* function, int line) {
  // ok is handed back unchanged, so a caller can report and branch in one expression, as bak_alloc
  // and bak_free do.
  if (!ok) bak_internal_error(kBakAssert, condition, unit_of(file).c_str(), function, line);
  return ok;
}

// --- Counted memory ---------------------------------------------------------------------------------

void* bak_alloc(std::size_t size) {
  if (!bak_assert(size != 0, "size != 0", __FILE__, __func__, __LINE__)) return nullptr;
  void* block = ge_alloc(size);
  if (block == nullptr) {
    bak_message(kBakSysNoMemory);
    return nullptr;
  }
  // Counts what ge_alloc_size reports, not the size asked for. bak_free subtracts the same
  // measure, so the counters come back to zero once every counted block is released.
  bak_ctx.bytes += static_cast<long>(ge_alloc_size(block));
  bak_ctx.blocks += 1;
  return block;
}

void bak_free(void** block) {
  if (!bak_assert(block != nullptr && *block != nullptr, "block != nullptr", __FILE__, __func__, __LINE__)) return;
  // The size has to be read while the block still exists, so the counting comes before the
  // release.
  bak_ctx.bytes -= static_cast<long>(ge_alloc_size(*block));
  bak_ctx.blocks -= 1;
  ge_free_alloc_ptr(block);
}
