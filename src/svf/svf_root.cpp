// The SVF module: its entry points and messages, and the SVF writer as a
// caller of the programmer's data (the device trees are the programmer's):
// its messages, the decision whether a part is programmed through device
// trees and may get an SVF file, and the debug dumps.

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"
#include "msgw/msg.h"
#include "mw/mw_win.h"
#include "svf/svf_internal.h"

int svf_allowed = 0;

namespace {

HWND svf_frame_window = nullptr;
HINSTANCE svf_current_module_handle = nullptr;

bool beeps(msg_type kind) {
  // I, P, Q, R, S, H, C, N and Y: the kinds shown as boxes.
  return kind == 1 || (kind >= 8 && kind <= 11) || (kind >= 13 && kind <= 16);
}

// The look-up-table marker of a part's device description; false when the
// description is missing or cannot be read.
bool read_lut_marker(const char* device, bool* lut) {
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, device);
  if (generic == nullptr) return false;
  char path[1024];
  if (ge_get_exe_path(path, generic, ge_get_file_ext(GE_FT_DDF)) != 0) return false;
  ddf rec{};
  try {
    ge_open_ddf(&rec, device);
  } catch (const ge_fatal_error&) {
    return false;
  }
  *lut = rec.hdr.LUTInputs > 0 || rec.aux_hdr.lut_model > 0;
  ge_close_ddf(&rec);
  return true;
}

// Whether the first tag-17 packet leaves the part's JTAG port usable: its
// 17th-last data bit is set.  Without such a packet the file cannot be
// made (S 98/5).
bool slate_jtag_allowed(const pgm_tree_info_rec& info) {
  for (const pof_packet& p : info.packets) {
    if (p.tag != 17) continue;
    if (p.bits >= 17) {
      const std::uint32_t k = p.bits - 17;
      if (k / 8 < p.data.size() && ((p.data[k / 8] >> (k % 8)) & 1)) return true;
    }
    svf_message(SVF_S_NO_JTAG, info.file_name.c_str());
    return svf_get_y_n_response(SVF_Q_CONTINUE) == 1;
  }
  svf_message(SVF_S_UNSUPPORTED, info.part_name);
  return false;
}

// The programmer's messages as the SVF writer gives them: its own ids for
// an unknown device, a JEDEC checksum or device and the debug lines (shown
// only in debug mode); the programmer's setting notices and checksum
// details are not shown.
int svf_vmessage(msg_id id, va_list args) {
  switch (id) {
    case PGM_D_DEBUG:
      if (!svf_debug_mode) return 0;
      id = SVF_S_DEBUG;
      break;
    case PGM_S_UNKNOWN_PART: id = SVF_S_UNKNOWN_DEVICE; break;
    case PGM_C_FUSE_CHECKSUM: id = SVF_C_CHECKSUM; break;
    case PGM_C_TRANSMISSION_CHECKSUM: id = SVF_C_TRANSMISSION_CHECKSUM; break;
    case 0x5308001F: id = SVF_S_BAD_DEVICE; break;
    case PGM_D_CRC:
    case PGM_M_SETTING: return 0;
    default: break;
  }
  if (beeps(msg_get_msg_type(id))) MessageBeep(0);
  return msg_vmsg(0, id, args);
}

// An internal error of the programmer's data as the SVF writer's: its
// source files and its function names.
void svf_pgm_internal_error(const char* unit, const char* function) {
  std::string source = "svf";
  source += std::strncmp(unit, "pgm", 3) == 0 ? unit + 3 : unit;
  source += ".cpp";
  std::string name = function;
  if (name.compare(0, 4, "pgm_") == 0) name.replace(0, 4, "svf_");
  svf_internal_error(source.c_str(), name.c_str());
}

bool svf_debug() { return svf_debug_mode != 0; }

void svf_dump_tree_if_asked() {
  if (svf_cfg_on("PROGRAMMER_DUMP_TREE")) svf_dump_tree();
}

void svf_dump_fuse_buffer_if_asked(std::uint32_t fuses) {
  if (svf_cfg_on("PROGRAMMER_DUMP_TREE")) svf_dump_fuse_buffer(fuses);
}

// The object file's path with another extension.
std::string object_path_with(const char* ext) {
  char path[1100];
  std::snprintf(path, sizeof path, "%s", pgm_tree_info->file_name.c_str());
  ge_add_ext(path, ext);
  ge_convert_path_case(path);
  return path;
}

}  // namespace

std::string svf_date_text(std::time_t t, bool local) {
  std::tm parts{};
  if (local) localtime_r(&t, &parts);
  else gmtime_r(&t, &parts);
  char text[64];
  asctime_r(&parts, text);
  return text;
}

int svf_DllEntry() { return 1; }

int svf_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 98, 0x8000, 0x8000, "SVF");
  return 1;
}

int svf_qls_init(HWND frame, HWND, HINSTANCE instance) {
  svf_frame_window = frame;
  svf_current_module_handle = instance;
  svf_register_string_table();
  return 1;
}

msg_id svf_internal_error(const char* source, const char* function) {
  msg_msg(0, SVF_I_INTERNAL, source, function);
  return SVF_I_INTERNAL;
}

void svf_internal_abort(const char* source, const char* function) {
  svf_internal_error(source, function);
  throw svf_abort{};
}

int svf_message(msg_id id, ...) {
  if (beeps(msg_get_msg_type(id))) MessageBeep(0);
  va_list args;
  va_start(args, id);
  const int answer = msg_vmsg(0, id, args);
  va_end(args);
  return answer;
}

void svf_debug_message(const char* format, ...) {
  char text[257];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  msg_msg(0, SVF_S_DEBUG, text);
}

int svf_get_y_n_response(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int answer = msg_vmsg(0, id, args);
  va_end(args);
  return answer == 0 || answer == 8;
}

bool svf_cfg_on(const char* key) {
  const char* v = ge_get_cfg(key);
  return v != nullptr && strcasecmp(v, "on") == 0;
}

const pgm_caller svf_caller = {
    svf_vmessage,  svf_pgm_internal_error, svf_debug, svf_set_device_programming_flags, svf_dump_tree_if_asked,
    svf_dump_fuse_buffer_if_asked, false, true, true,
};

int svf_generate_tree(const char* path) {
  pgm_caller_scope scope(&svf_caller);
  return pgm_generate_tree(path, 1);
}

void svf_set_device_programming_flags() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  info.fuse_mapped = 0;
  svf_allowed = 0;
  bool lut = false;
  if (!read_lut_marker(info.part_name, &lut) || lut) return;
  info.fuse_mapped = 1;
  const int type = info.part_type;
  if (svf_is_basalt(type) || (type >= 83 && type <= 87)) svf_allowed = 1;
  else if (svf_is_slate(type)) svf_allowed = !info.file_loaded || slate_jtag_allowed(info);
}

void svf_dump_tree() {
  const std::string path = object_path_with("DMP");
  svf_debug_message("Writing tree info to file '%s'", path.c_str());
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return;
  pgm_write_tree_dump(f, *pgm_tree_info, ge_pof_release_text(), "Quellis SVF writer: device tree dump");
  std::fclose(f);
}

void svf_dump_fuse_buffer(std::uint32_t fuses) {
  const std::string path = object_path_with("JBF");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  svf_debug_message("Writing JEDEC buffer to file '%s' (%d bits)", path.c_str(), static_cast<int>(fuses));
  const pgm_bytes& buffer = pgm_tree_info->fuse_buffer;
  const std::size_t bytes = std::min<std::size_t>(std::size_t{fuses} / 8 + (fuses % 8 ? 1 : 0), buffer.size());
  std::fwrite(buffer.data(), 1, bytes, f);
  std::fclose(f);
}
