// Device trees and programming data: the part's programming flags from its
// device description, the masks of every tree from its data blocks and
// exceptions, the loaded POF decoded into the fuse buffer and tree 0, the
// masks applied to the data, and the tree dump.

#include <strings.h>

#include <ctime>

#include "genlib/ge_cfg.h"
#include "genlib/ge_cpu.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "pgmw/pgm_internal.h"

namespace {

enum class Kind { Ignored, Data, Exception };

Kind data_kind(std::uint16_t flags) {
  switch (flags) {
    case 0x000: case 0x001: case 0x040: case 0x041: case 0x200: case 0x240: return Kind::Data;
    case 0x008: case 0x009: case 0x208: return Kind::Exception;
    default: return Kind::Ignored;
  }
}

// The device description's answers the flags need: false when the
// description cannot be read.
struct DdfFacts {
  bool sram = false;
  bool embedded_memory = false;
};

bool read_ddf_facts(const char* part, DdfFacts* facts) {
  ddf rec{};
  try {
    if (ge_open_ddf(&rec, part) == nullptr) return false;
  } catch (const ge_fatal_error&) {
    return false;
  }
  facts->sram = rec.hdr.LUTInputs > 0 || rec.aux_hdr.lut_model > 0;
  facts->embedded_memory = static_cast<int>(rec.ram_hdr.ram_columns) * rec.ram_hdr.num_eabs > 0;
  ge_close_ddf(&rec);
  return true;
}

// A Slate in-system part: the JTAG port stays usable when the design's
// bit 17 from the end of its first large logical packet is set.
void slate_jtag_flag(pgm_tree_info_rec& info) {
  if (!info.file_loaded) {
    info.jtag_programmable = 1;
    return;
  }
  for (const pof_packet& p : info.packets) {
    if (p.tag != 17) continue;
    const std::uint32_t k = p.bits - 17;
    const bool set = p.bits >= 17 && k / 8 < p.data.size() && ((p.data[k / 8] >> (k % 8)) & 1);
    if (set) {
      info.jtag_programmable = 1;
    } else if (pgm_hardware_box == 13) {
      pgm_message(0x53080023, info.file_name.c_str());
      if (pgm_user_debug && pgm_get_y_n_response(0x5108007D)) info.jtag_programmable = 1;
    }
    return;
  }
}

// The exception rule on one word's masks.
void exception_rule(device_tree& t, std::uint32_t c, std::int64_t row, std::uint16_t mask, bool on) {
  if (c >= t.columns.size()) return;
  column_record& col = t.columns[c];
  const std::int64_t k = row - col.first_row;
  if (!col.has_data() || k < 0 || k >= col.row_count) return;
  std::uint16_t &p = col.prog_mask()[k], &b = col.back_mask()[k];
  if (on) {
    p |= mask;
    b = static_cast<std::uint16_t>(b & ~mask);
  } else if (t.erased_high) {
    p |= mask;
    b |= mask;
  } else {
    p = static_cast<std::uint16_t>(p & ~mask);
    b = static_cast<std::uint16_t>(b & ~mask);
  }
}

// Whether the exception bits are programmed ([system] PROGRAMMER_PROG_EXCEP_BITS).
bool exception_rule_on() {
  const char* v = ge_get_cfg("PROGRAMMER_PROG_EXCEP_BITS");
  const bool on = v == nullptr || strcasecmp(v, "off") != 0;
  if (v != nullptr && (strcasecmp(v, "on") == 0 || strcasecmp(v, "off") == 0))
    pgm_message(PGM_M_SETTING, "PROGRAMMER_PROG_EXCEP_BITS", v);
  return on;
}

void init_tree(device_tree& t, bool on) {
  t.data_bits = 0;
  for (const pcfdata& f : t.data_blocks) {
    const Kind kind = data_kind(f.flags);
    if (kind == Kind::Ignored) continue;
    for (std::uint32_t c = f.col; c < std::uint32_t{f.col} + f.n_cols; ++c) {
      t.data_bits += f.n_rows;
      if (kind == Kind::Exception) {
        for (std::uint32_t r = f.row; r < std::uint32_t{f.row} + f.n_rows; ++r) exception_rule(t, c, r, f.mask, on);
        continue;
      }
      if (t.data_masks_set) continue;
      // The column's span covers every data block on it.
      column_record& col = t.columns[c];
      std::uint16_t* p = col.prog_mask() + (f.row - col.first_row);
      std::uint16_t* b = col.back_mask() + (f.row - col.first_row);
      const std::uint16_t mask = f.mask;  // copies: the words written could alias the block's fields
      const std::uint32_t n = f.n_rows;
      for (std::uint32_t k = 0; k < n; ++k) p[k] = static_cast<std::uint16_t>(p[k] | mask);
      for (std::uint32_t k = 0; k < n; ++k) b[k] = static_cast<std::uint16_t>(b[k] | mask);
    }
  }
  for (const pcfexcept& x : t.exceptions) exception_rule(t, x.col, x.row, x.mask, on);
}

std::string date_text(std::int64_t t) {
  const std::time_t when = static_cast<std::time_t>(t);
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[64];
  asctime_r(&parts, text);
  return text;
}

}  // namespace

std::uint16_t pgm_param_word(const pgm_param_record& p, int index) {
  return static_cast<std::uint16_t>(p.bytes[2 * index] << 8 | p.bytes[2 * index + 1]);
}

bool pgm_params_erased_high(const device_tree& t) {
  if (t.params.empty()) return false;
  const pgm_param_record& p = t.params[0];
  return (pgm_param_word(p, PGM_PARAM_FLAGS) & 0x80) != 0 || pgm_param_word(p, PGM_PARAM_DEVICE_TECHNOLOGY) == 1;
}

void pgm_set_device_programming_flags() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  info.fuse_mapped = info.sram_part = info.no_functional_test = 0;
  info.jtag_programmable = info.jtag_configurable = 0;
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, info.part_name);
  if (generic == nullptr) return;
  char path[GE_PATH_SIZE + 8];
  if (ge_get_exe_path(path, generic, ge_get_file_ext(GE_FT_DDF)) != 0) return;
  DdfFacts facts;
  if (!read_ddf_facts(info.part_name, &facts)) return;
  if (facts.sram) {
    info.sram_part = 1;
    info.jtag_configurable = facts.embedded_memory;
    return;
  }
  info.fuse_mapped = 1;
  const int type = info.part_type;
  if (type >= 62 && type <= 80) info.jtag_programmable = 1;
  if (type >= 113 && type <= 128) slate_jtag_flag(info);
  if (type >= 83 && type <= 87) info.sram_part = info.jtag_programmable = info.jtag_configurable = 1;
}

void pgm_init_trees() {
  const bool on = exception_rule_on();
  for (device_tree& t : pgm_tree_info->trees) init_tree(t, on);
}

int pgm_init_prog_data() {
  pgm_tree_info_rec& info = *pgm_tree_info;
  if (info.packet_count == 0 || info.packet_count >= 0x8000) pgm_internal_error("pgmfile", "pgm_init_prog_data");
  int ok = 1;
  for (const pof_packet& p : info.packets) {
    if (p.tag == 6) ok = pgm_process_logical_packet(info.fuse_buffer, p) && ok;
    if (p.tag == 17) ok = pgm_process_huge_logical_packet(info.fuse_buffer, p) && ok;
  }
  if (!ok || info.trees.empty() || !pgm_map_jed_to_tree(0)) {
    pgm_message(PGM_S_BAD_FILE, info.file_name.c_str());
    return 0;
  }
  for (const pof_packet& p : info.packets)
    if (p.tag == 7 && !pgm_process_data_packet(0, p)) return 0;
  return 1;
}

namespace {

// The data words of every column of a tree under their masks: erased high,
// a word keeps the bits both masks hold; else the bits the program mask
// holds, and is set where one mask holds a bit the other does not.  The
// same loop twice, the second compiled for AVX2 (chosen at start-up where
// the processor has it): a load masks about 1.7 million words.
template <bool High>
inline void mask_words(pgm_vector<column_record>& columns) {
  for (column_record& c : columns) {
    if (!c.has_data()) continue;
    std::uint16_t* const d = c.prog_data();
    const std::uint16_t *const p = c.prog_mask(), *const b = c.back_mask();
    const std::uint32_t n = c.row_count;
    for (std::uint32_t k = 0; k < n; ++k)
      d[k] = static_cast<std::uint16_t>(High ? d[k] & p[k] & b[k] : (d[k] & p[k]) | (p[k] ^ b[k]));
  }
}

void mask_tree_plain(pgm_vector<column_record>& columns, bool high) {
  high ? mask_words<true>(columns) : mask_words<false>(columns);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void mask_tree_avx2(pgm_vector<column_record>& columns, bool high) {
  high ? mask_words<true>(columns) : mask_words<false>(columns);
}
#endif

using mask_tree_fn = void (*)(pgm_vector<column_record>&, bool);
mask_tree_fn pick_mask_tree() {
#if defined(__x86_64__) || defined(__i386__)
  if (ge_cpu_has_avx2()) return mask_tree_avx2;
#endif
  return mask_tree_plain;
}
const mask_tree_fn mask_tree = pick_mask_tree();

}  // namespace

int pgm_mask_data(int n) {
  device_tree& t = pgm_tree_info->trees[static_cast<std::size_t>(n)];
  mask_tree(t.columns, pgm_params_erased_high(t));
  return n;
}

void pgm_write_tree_dump(std::FILE* f, const pgm_tree_info_rec& info, const std::string& first_line,
                         const std::string& second_line) {
  std::fprintf(f, "%s\n%s\n", first_line.c_str(), second_line.c_str());
  std::fprintf(f, "\nDevice: %s\n", info.part_name);
  std::fprintf(f, "\nPCF: %s\n", info.pcf_name.c_str());
  std::fprintf(f, "\nPCF date: %s\n", date_text(info.pcf_date).c_str());
  std::fprintf(f, "\nPOF: %s\n", info.file_name.empty() ? "Device Data" : info.file_name.c_str());
  std::fprintf(f, "\nPOF date: %s\n", date_text(info.file_date).c_str());
  for (std::size_t i = 0; i < info.trees.size(); ++i) {
    std::fprintf(f, "\nDevice Tree #%u\n", static_cast<unsigned>(i));
    const device_tree& t = info.trees[i];
    for (std::size_t j = 0; j < t.columns.size(); ++j) {
      const column_record& c = t.columns[j];
      if (!c.has_data()) continue;
      std::fprintf(f, "\nCOL:\t0x%04X\n\n", static_cast<unsigned>(j));
      std::fputs("\tROW\tPRG_DAT\tVRF_DAT\tPRG_MSK\tBCK_MSK\n", f);
      std::fputs("\t---\t-------\t-------\t-------\t-------\n", f);
      const std::uint16_t* w = c.words.data();
      const std::uint32_t n = c.row_count;
      for (std::uint32_t k = 0; k < n; ++k)
        std::fprintf(f, "\t0x%04X\t0x%04X\t0x%04X\t0x%04X\t0x%04X\n", c.first_row + k, w[k], w[n + k], w[2 * n + k],
                     w[3 * n + k]);
    }
  }
}

void pgm_dump_tree() {
  pgm_debug_message("Writing dump file: PGMDEBUG.DMP");
  char path[GE_PATH_SIZE + 8];
  ge_get_src_path(path, "PGMDEBUG", "DMP");
  ge_convert_path_case(path);
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) return;
  pgm_write_tree_dump(f, *pgm_tree_info, pgm_version_line(), pgm_rights_notice());
  std::fclose(f);
}
