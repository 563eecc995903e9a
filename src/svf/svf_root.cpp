// The SVF module: its entry points, messages and counted memory, the tree
// info record and its release, the decision whether a part is programmed
// through device trees and may get an SVF file, and the tree dump.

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

svf_tree_info_rec svf_single_tree_info;
svf_tree_info_rec* svf_tree_info = &svf_single_tree_info;
std::vector<svf_tree_info_rec*> svf_multi_tree_info;
int svf_multi_tree_count = 0;
svf_device_tree* svf_tree = nullptr;
std::vector<std::uint8_t>* svf_jedbuf = nullptr;
svf_column_rec* svf_col = nullptr;
int svf_max_column = 0;
svf_device_tree* svf_selected = nullptr;
std::size_t svf_jedec_index = 0;
std::uint32_t svf_jedec_addr = 0;
int svf_security_bit = 0;
std::uint16_t svf_crc_register = 0;
int svf_memory_allocated = 0, svf_memory_allocations = 0;

namespace {

constexpr const char* kSource = "svfroot.cpp";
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
bool slate_jtag_allowed(svf_tree_info_rec* info) {
  for (const pof_packet& p : info->packets) {
    if (p.tag != 17) continue;
    if (p.bits >= 17) {
      const std::uint32_t k = p.bits - 17;
      if (k / 8 < p.data.size() && ((p.data[k / 8] >> (k % 8)) & 1)) return true;
    }
    svf_message(SVF_S_NO_JTAG, info->object_name.c_str());
    return svf_get_y_n_response(SVF_Q_CONTINUE) == 1;
  }
  svf_message(SVF_S_UNSUPPORTED, info->device_name);
  return false;
}

void write_dump_columns(std::FILE* f, svf_device_tree& t) {
  for (std::size_t j = 0; j < t.columns.size(); ++j) {
    svf_column_rec& c = t.columns[j];
    if (!c.has_arrays()) continue;
    std::fprintf(f, "\nCOL:\t0x%04X\n\n", static_cast<unsigned>(j));
    std::fputs("\tROW\tPRG_DAT\tVRF_DAT\tPRG_MSK\tBCK_MSK\n", f);
    std::fputs("\t---\t-------\t-------\t-------\t-------\n", f);
    for (std::uint32_t k = 0; k < c.row_count; ++k)
      std::fprintf(f, "\t0x%04X\t0x%04X\t0x%04X\t0x%04X\t0x%04X\n", c.first_row + k, c.prg_dat()[k], c.vrf_dat()[k],
                   c.prg_msk()[k], c.bck_msk()[k]);
  }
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

void* svf_alloc(std::size_t size) {
  void* block = ge_alloc(size);
  if (block == nullptr) return nullptr;
  svf_memory_allocated += static_cast<int>(ge_alloc_size(block));
  ++svf_memory_allocations;
  return block;
}

void svf_free(void** pointer) {
  if (pointer == nullptr || *pointer == nullptr) return;
  const int size = static_cast<int>(ge_alloc_size(*pointer));
  if (svf_memory_allocated < size || svf_memory_allocations == 0) {
    svf_internal_error(kSource, "svf_free");
    return;
  }
  ge_free_alloc_ptr(pointer);
  svf_memory_allocated -= size;
  --svf_memory_allocations;
}

bool svf_cfg_on(const char* key) {
  const char* v = ge_get_cfg(key);
  return v != nullptr && strcasecmp(v, "on") == 0;
}

void svf_free_all_trees(svf_tree_info_rec* info, int all) {
  info->trees.clear();
  info->trees.shrink_to_fit();
  info->control_name.clear();
  info->control_date = 0;
  info->control_size = 0;
  info->fuse_count = 0;
  info->fuse_bytes = 0;
  info->tree_count = 0;
  info->fuse_buffer.clear();
  info->fuse_buffer.shrink_to_fit();
  if (info == svf_tree_info) {
    svf_tree = nullptr;
    svf_jedbuf = nullptr;
    svf_col = nullptr;
    svf_max_column = 0;
    svf_selected = nullptr;
  }
  if (!all) return;
  info->sram_data.clear();
  info->sram_bits = 0;
  info->packets.clear();
  info->packets.shrink_to_fit();
  info->object_name.clear();
  info->object_date = 0;
  info->packet_count = 0;
  info->device_name[0] = '\0';
}

void svf_free_multi_tree_info() {
  if (svf_multi_tree_count > 0) {
    if (svf_multi_tree_info.size() < static_cast<std::size_t>(svf_multi_tree_count)) {
      svf_internal_error(kSource, "svf_free_multi_tree_info");
    } else {
      for (int k = 0; k < svf_multi_tree_count; ++k) {
        if (svf_multi_tree_info[static_cast<std::size_t>(k)] == nullptr) {
          svf_internal_error(kSource, "svf_free_multi_tree_info");
          continue;
        }
        svf_free_all_trees(svf_multi_tree_info[static_cast<std::size_t>(k)], 1);
        delete svf_multi_tree_info[static_cast<std::size_t>(k)];
      }
    }
    svf_multi_tree_info.clear();
    svf_multi_tree_count = 0;
  }
  svf_tree_info = &svf_single_tree_info;
}

void svf_set_device_programming_flags() {
  svf_tree_info_rec* info = svf_tree_info;
  info->uses_trees = 0;
  info->svf_allowed = 0;
  bool lut = false;
  if (!read_lut_marker(info->device_name, &lut) || lut) return;
  info->uses_trees = 1;
  const int type = info->part_type;
  if (svf_is_basalt(type) || (type >= 83 && type <= 87)) info->svf_allowed = 1;
  else if (svf_is_slate(type)) info->svf_allowed = !info->object_loaded || slate_jtag_allowed(info);
}

void svf_dump_tree(int) {
  svf_tree_info_rec* info = svf_tree_info;
  char path[1100];
  std::snprintf(path, sizeof path, "%s", info->object_name.c_str());
  ge_add_ext(path, "DMP");
  ge_convert_path_case(path);
  svf_debug_message("Writing tree info to file '%s'", path);
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) return;
  std::fprintf(f, "%s\n%s\n", ge_pof_release_text(), "Quellis SVF writer: device tree dump");
  std::fprintf(f, "\nDevice: %s\n", info->device_name);
  std::fprintf(f, "\nPCF: %s\n", info->control_name.c_str());
  std::fprintf(f, "\nPCF date: %s\n", svf_date_text(info->control_date, false).c_str());
  std::fprintf(f, "\nPOF: %s\n", info->object_name.c_str());
  std::fprintf(f, "\nPOF date: %s\n", svf_date_text(info->object_date, false).c_str());
  for (std::size_t i = 0; i < info->trees.size(); ++i) {
    std::fprintf(f, "\nDevice Tree #%u\n", static_cast<unsigned>(i));
    write_dump_columns(f, info->trees[i]);
  }
  std::fclose(f);
}
