// The converter's driver: the ways in, the run (read, convert, write), the
// message routing by mode, and the module entry points.

#include <cstdarg>
#include <cstring>
#include <strings.h>

#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "l2p/l2p_internal.h"
#include "msgw/msg.h"
#include "mw/mw_win.h"

void l2p_register_string_table();

std::int32_t l2p_n_pad_bytes = 0;

namespace {

HINSTANCE l2p_current_module_handle = nullptr;
HWND l2p_mdi_frame_window = nullptr;
db_record** l2p_db_record_ptr = nullptr;
bool l2p_registered = false;

// Runs the conversion steps of one run on a fresh converter record.
int run(l2p_converter* c, const char* eprom) {
  ge_set_hourglass();
  int status = l2p_read_sofs(c);
  if (status == L2P_OK) status = l2p_generate_lattix_data(c);
  if (status == L2P_OK && c->format == L2P_FORMAT_BITSTREAM) {
    status = l2p_make_bitstream(c);
  } else {
    if (status == L2P_OK && c->format == L2P_FORMAT_POF) status = l2p_get_cpld_info(c, eprom);
    if (status == L2P_OK) status = l2p_make_output(c);
  }
  bool modified = false;
  for (l2p_device* d = c->devices; d; d = d->next) modified |= d->opt_reg_modified != 0;
  l2p_cleanup(c);
  ge_unset_hourglass();
  if (status == L2P_OK && modified && c->format != L2P_FORMAT_BITSTREAM) l2p_message(c, L2P_S_OPT_REG);
  return status;
}

void fill_names(l2p_converter* c, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (names && names[i]) c->sof_names.emplace_back(names[i]);
}

}  // namespace

int l2p_message(l2p_converter* c, msg_id id, ...) {
  const msg_type kind = msg_get_msg_type(id);
  if (kind == 1 || (kind >= 8 && kind <= 11) || (kind >= 13 && kind <= 16)) MessageBeep(0);
  va_list args;
  va_start(args, id);
  if (c && c->mode == L2P_MODE_COMPILER) {
    l2p_cleanup(c);
    ge_unset_hourglass();
    char text[257] = {};
    eh_get_vstring(text, id, args);
    va_end(args);
    eh_msg(L2P_F_COMPILE, text);  // ends the compile
    return 0;
  }
  const int answer = msg_vmsg(0, id, args);
  va_end(args);
  return answer;
}

HWND l2p_frame_window() { return l2p_mdi_frame_window; }
HINSTANCE l2p_module_instance() { return l2p_current_module_handle; }

std::vector<std::string> l2p_get_family_members(int family_code) {
  std::vector<std::string> names;
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table) || !table) return names;
  for (int id = ge_mode_find_next_part_id(GE_ALL_PARTS_MODE, 0, GE_PARTS_IN_FULL_LIST, family_code); id > 0;
       id = ge_mode_find_next_part_id(GE_ALL_PARTS_MODE, id, GE_PARTS_IN_FULL_LIST, family_code))
    names.emplace_back(table[id].part_name);
  return names;
}

int l2p_internal_error(const char* source, const char* function) {
  msg_msg(0, L2P_I_INTERNAL, source, function);
  return L2P_INTERNAL;
}

int l2p_family_of_part_name(const char* part) {
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table) || !table) return 0;
  const int id = ge_part_id_of_part_name(part);
  return id > 0 ? table[id].family_code : 0;
}

void l2p_cleanup(l2p_converter* c) {
  c->cpld_name.clear();
  c->cpld_bytes = c->cpld_size_hi = c->cpld_size_lo = 0;
  // Wipe what the SOFs held before the memory goes back.
  for (auto& d : c->device_store) {
    std::fill(d->config_data.begin(), d->config_data.end(), 0);
    std::fill(d->sof_image.begin(), d->sof_image.end(), 0);
  }
  c->device_store.clear();
  c->devices = nullptr;
}

int l2p_write_output(l2p_converter* c, const std::string& path, const std::vector<std::uint8_t>& bytes, int status) {
  const int err = ge_write_file_whole(path, "wb", [&](std::FILE* f) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  });
  if (err == 0) return L2P_OK;
  l2p_message(c, L2P_S_CANT_OPEN, path.c_str());
  return status;
}

int l2p_make_output(l2p_converter* c) {
  switch (c->format) {
    case L2P_FORMAT_POF: return l2p_make_pofs(c);
    case L2P_FORMAT_HEX: return l2p_make_hex(c);
    case L2P_FORMAT_HEX_BITSLICE: return l2p_make_hex_bitslice(c);
    case L2P_FORMAT_SBF: return l2p_make_sbf(c);
    case L2P_FORMAT_TTF:
    case L2P_FORMAT_RBF: return l2p_make_ttf(c);
    case L2P_FORMAT_TTF_BITSLICE:
    case L2P_FORMAT_RBF_BITSLICE: return l2p_make_ttf_bitslice(c);
    default: return l2p_internal_error("l2proot", "l2p_make_output");
  }
}

int l2p_convert_sofs(const char* const* sof_names, int count, const char* output_path, int format,
                     std::uint32_t start_address, std::uint32_t address_down, const char* eprom_name, int mode) {
  if (format < L2P_FORMAT_POF || format > L2P_FORMAT_RBF_BITSLICE)
    return l2p_internal_error("l2proot", "l2p_convert_sofs");
  l2p_converter c;
  fill_names(&c, sof_names, count);
  c.output_path = output_path ? output_path : "";
  c.format = format;
  c.start_address = start_address;
  c.address_down = address_down;
  c.mode = mode;
  return run(&c, eprom_name);
}

int l2p_generate_bitstream(const char* const* sof_names, int count, l2p_chunk** first, std::uint32_t* bits,
                           std::uint32_t* word) {
  if (bits) *bits = 0;
  if (word) *word = 0;
  if (!first || !bits) return l2p_internal_error("l2proot", "l2p_generate_bitstream");
  l2p_converter c;
  fill_names(&c, sof_names, count);
  c.format = L2P_FORMAT_BITSTREAM;
  c.mode = L2P_MODE_BITSTREAM;
  c.bitstream_out = first;
  c.bitstream_size_out = bits;
  return run(&c, nullptr);
}

void l2p_free_bitstream(l2p_chunk** first) {
  while (first && *first) {
    l2p_chunk* next = (*first)->next;
    ge_free_alloc_ptr(&(*first)->data);
    ge_free_alloc_ptr(first);
    *first = next;
  }
}

int l2p_l2p(std::int32_t part) {
  if (!l2p_registered) return l2p_internal_error("l2proot", "l2p_l2p");
  l2p_converter probe;
  probe.mode = L2P_MODE_COMPILER;
  const char* chip = db_rec<db_part>(part)->pof;
  char sof[1025] = {};
  if (ge_get_src_path(sof, chip, ge_get_file_ext(GE_FT_SOF)) != 0) {
    l2p_message(&probe, L2P_S_CANT_OPEN, sof);
    return L2P_SOF_OPEN;
  }
  std::string out = sof;
  const std::string base = out.substr(0, out.rfind('.') + 1);
  const char* names[1] = {sof};
  int status = l2p_convert_sofs(names, 1, (base + ge_get_file_ext(GE_FT_POF)).c_str(), L2P_FORMAT_POF, 0, 0, nullptr,
                                L2P_MODE_COMPILER);
  const char* all = ge_get_cfg("L2P_CREATE_ALL_FORMATS");
  if (status == L2P_OK && (!all || !*all || strcasecmp(all, "on") == 0)) {
    status = l2p_convert_sofs(names, 1, (base + "hex").c_str(), L2P_FORMAT_HEX, 0, 0, nullptr, L2P_MODE_COMPILER);
    if (status == L2P_OK)
      status = l2p_convert_sofs(names, 1, (base + "ttf").c_str(), L2P_FORMAT_TTF, 0, 0, nullptr, L2P_MODE_COMPILER);
  }
  return status;
}

int l2p_DllEntry() { return 1; }

int l2p_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 75, 0x8000, 0x8000, "L2P");
  return 1;
}

int l2p_qls_init(HWND frame, HWND, HINSTANCE instance) {
  l2p_register_string_table();
  l2p_current_module_handle = instance;
  l2p_mdi_frame_window = frame;
  db_register_ptr_db_record_ptr(&l2p_db_record_ptr);
  l2p_registered = true;
  return 1;
}
