// The programming algorithm of the Slate parts (part types 113 to 128) as
// SVF statements: word-line selection, reading a column at a margin half by
// half, programming a column, bulk erase and the silicon-ID read.  Every
// statement goes through the scan operations of svf_stmt.cpp.

#include "svf/svf_internal.h"

namespace {

// Turns column, row and LAB numbers into bit positions in the device's scan registers and sends
// them out as instruction and data loads. The caller selects a column with svf_slate_select_wl and
// stores the result in svf_current_column, which the read and program functions then work on.
// svf_always_reload_sr decides whether a register is shifted on from its last contents or loaded
// afresh. Bulk erase and the silicon-ID read end with SVF_NO_COLUMN, since no usable selection is
// left to advance from.
constexpr const char* kSource = "svfconv.cpp";
constexpr int kWait = 5, kMarginWait = 15, kPulse = 10000;
constexpr int kTm = 6, kNtpw = 10, kBe = 14, kFlood = 18, kAdsr1 = 22, kAdsr2 = 26, kWlsr = 30, kMcsc1 = 34,
              kMcsc2 = 38, kAdsrAll = 42;
constexpr int kEraseWlBits = 273;

// length is the bit count of the word-line register, and base places the columns from 128 on:
// column base + 235 sits at bit 0. In the table below length equals base + 216.
struct Geometry {
  int base, length;
};

Geometry geometry(int type) {
  if (type == 113) return {21, 237};
  if (type >= 114 && type <= 116) return {37, 253};
  if (type >= 117 && type <= 119) return {45, 261};
  if (type >= 120 && type <= 122) return {57, 273};
  if (type >= 123 && type <= 125) return {65, 281};
  if (type == 126) return {77, 293};
  if (type == 127 || type == 128) return {101, 317};
  // Length 0 marks an unknown type, on which svf_slate_select_wl aborts.
  return {0, 0};
}

int half_labs() { return svf_n_labs_in_device / 2; }

// The ADSR and read-vector group of LAB k of half i.
int group(int k, int i) {
  const int type = pgm_tree_info->part_type;
  if (type == 127 || type == 128) {
    // Half 1 has the order of half 0 turned by four places: LAB 0 of half 0 and LAB 4 of half 1
    // are both in group 1.
    static constexpr int kHalf0[8] = {1, 2, 5, 6, 0, 3, 4, 7}, kHalf1[8] = {0, 3, 4, 7, 1, 2, 5, 6};
    return (i == 0 ? kHalf0 : kHalf1)[k & 7];
  }
  // Half 1 is mirrored: with 8 LABs in a half, its LAB 0 is in group 7.
  return i == 0 ? k : half_labs() - 1 - k;
}

// Gives the bit of a row word that belongs to the LAB, half 0 in the low bits: with 8 LABs in a
// half, LAB 3 of half 1 is bit 11.
int lab(int k, int i) { return i * half_labs() + k; }

void margin_instruction() {
  static constexpr int kCodes[3] = {54, 58, 50};
  static constexpr const char* kNames[3] = {"low", "normal", "high"};
  const int level = svf_margin_level < 0 || svf_margin_level > 2 ? 1 : svf_margin_level;
  svf_ir(kCodes[level], kMarginWait, svf_debug_text("loading margin %s instruction", kNames[level]));
}

// Pattern j sets one bit in five and so picks rows j, j + 5, up to j + 75 of each group. The
// buffers hold 800 bits, enough for ten LABs in a half.
void preload(int pattern) {
  svf_dr(static_cast<std::uint32_t>(half_labs() * 80), svf_array_preload_buffer[pattern],
         svf_debug_text("loading array preload pattern"));
}

void check_rows(std::uint32_t column, int rows, const char* function) {
  if (rows != (column <= 88 ? 80 : 16)) svf_internal_abort(kSource, function);
}

// One margin/select/read group of half i, row phase j.
void read_phase(const std::uint16_t* e, const std::uint16_t* m, std::uint32_t column, int i, int j) {
  margin_instruction();
  svf_ir(i == 0 ? kMcsc1 : kMcsc2, kWait, svf_debug_text("selecting %s", i == 0 ? "MCSC1" : "MCSC2"));
  const std::uint32_t bits = static_cast<std::uint32_t>(half_labs() * 16);
  svf_bits tdo(bits), mask(bits);
  for (int k = 0; k < half_labs(); ++k) {
    const int g = group(k, i), b = lab(k, i);
    for (int r = 0; r < 16; ++r) {
      // A long column takes five phases of 16 rows: in phase 2, r = 3 is row 17. A short column
      // has just 16 rows, read in one phase.
      const int w = column <= 88 ? j + 5 * r : r;
      // Row order is reversed within a group, so r = 0 lands on its bit 15.
      const std::uint32_t at = static_cast<std::uint32_t>(16 * g + 15 - r);
      tdo.set(at, (e[w] >> b) & 1);
      mask.set(at, (m[w] >> b) & 1);
    }
  }
  std::string c = svf_debug_text("verify device");
  svf_read_dr(bits, tdo.data(), mask.data(), &c);
}

void next_phase(int i, int j) {
  if (!svf_always_reload_sr) {
    svf_ir(i == 0 ? kAdsr1 : kAdsr2, kWait, svf_debug_text("selecting ADSR%d", i + 1));
    std::string c = svf_debug_text("advance ADSR%d with a %d", i + 1, j == 4 ? 1 : 0);
    // One shift moves the set bits down a place, which turns pattern j into j + 1. After phase 4 a
    // 1 must enter at the top to restore pattern 0 for the next column.
    svf_advance_dr(1, j == 4, &c);
  } else if (j != 4) {
    // After phase 4 nothing is loaded, because in reload mode the next read starts with its own
    // preload.
    svf_ir(i == 0 ? kAdsr1 : kAdsr2, kWait, svf_debug_text("selecting ADSR%d", i + 1));
    preload((j + 1) % 5);
  }
}

void pulse_and_flood(int pulse_us, const std::string& pulse_comment) {
  svf_ir(kTm, kWait, svf_debug_text("loading TM instruction"));
  // The wait of this instruction is the programming pulse itself. The flood has to come straight
  // after it: svf_load_ir lengthens the flood instruction by 50 bits when the one before was NTPW.
  svf_ir(kNtpw, pulse_us, pulse_comment);
  svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
}

}  // namespace

int svf_slate_wl_length(int part_type) { return geometry(part_type).length; }

std::uint32_t svf_slate_select_wl(std::uint32_t column) {
  // Moving forward needs only a shift. No instruction is loaded here, so the shift goes to the
  // register already selected.
  if (!svf_always_reload_sr && svf_current_column < column) {
    std::uint32_t count = column - svf_current_column;
    // Columns 108 to 127 don't exist, and 107 and 128 are neighbours in the register: from 107 to
    // 128 the count is 21 - 20 = 1.
    if (svf_current_column < 128 && column >= 128) count -= 20;
    std::string c = svf_debug_text("advance WLSR by %u", count);
    svf_advance_dr(count, 0, &c);
    return column;
  }
  const Geometry g = geometry(pgm_tree_info->part_type);
  const bool exists = column <= 107 || (column >= 128 && column <= static_cast<std::uint32_t>(g.base + 235));
  if (g.length == 0 || !exists) svf_internal_abort(kSource, "svf_slate_select_wl");
  svf_ir(kWlsr, kWait, svf_debug_text("selecting WL 0x%04X", column));
  const auto length = static_cast<std::uint32_t>(g.length);
  svf_bits wl(length);
  if (column < 128) {
    // A low column has two bits in the register. For type 113 (length 237) column 5 sets bits 102
    // and 231, while column 200 sets only bit 21 + 235 - 200 = 56.
    wl.set(107 - column);
    wl.set(length - 1 - column);
  } else {
    wl.set(static_cast<std::uint32_t>(g.base + 235) - column);
  }
  svf_dr(length, wl.data(), svf_debug_text("applying WL data"));
  svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
  return column;
}

void svf_slate_read_wl(const std::uint16_t* expected, const std::uint16_t* mask, int rows) {
  // Column 0 is read as a 16-row column, as the silicon-ID read needs; 89 stands for the first
  // column of that kind.
  const std::uint32_t column = svf_current_column == 0 ? 89 : svf_current_column;
  check_rows(column, rows, "svf_slate_read_wl");
  // Other columns rely on the previous read having left pattern 0 in both halves, so a read that
  // starts elsewhere needs svf_always_reload_sr.
  if (svf_current_column == 0 || svf_current_column == 1 || svf_always_reload_sr) {
    svf_ir(kAdsrAll, kWait, svf_debug_text("selecting ADSRALL"));
    preload(0);
  }
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < (column <= 88 ? 5 : 1); ++j) {
      read_phase(expected, mask, column, i, j);
      if (column <= 88) next_phase(i, j);
    }
}

void svf_slate_program_wl(const std::uint16_t* data, int rows) {
  const std::uint32_t column = svf_current_column;
  check_rows(column, rows, "svf_slate_program_wl");
  const std::uint32_t bits = static_cast<std::uint32_t>(half_labs() * 80);
  for (int i = 0; i < 2; ++i) {
    svf_bits v(bits);
    for (int k = 0; k < half_labs(); ++k) {
      const int g = group(k, i), b = lab(k, i);
      for (int m = 0; m < rows; ++m) {
        const int t = rows - 1 - m;
        // Row 0 goes to the top bit of its group, 79, in both cases. Short columns use every fifth
        // bit from 4 to 79, the places that preload pattern 0 picks when they are read back.
        const int at = column <= 88 ? 80 * g + t : 80 * g + 4 + 5 * t;
        v.set(static_cast<std::uint32_t>(at), (data[m] >> b) & 1);
      }
    }
    svf_ir(i == 0 ? kAdsr1 : kAdsr2, kWait, svf_debug_text("selecting ADSR%d", i + 1));
    svf_dr(bits, v.data(), svf_debug_text("applying programming data"));
  }
  // Both halves are loaded by now, so one pulse programs the whole column.
  pulse_and_flood(kPulse, svf_debug_text("loading NTPW instruction and applying 10ms programming pulse"));
}

void svf_slate_bulk_erase(int pulse_ms) {
  // Every word line must be selected: the register is at least 273 bits,
  // longer on the larger parts.
  const auto bits = static_cast<std::uint32_t>(std::max(kEraseWlBits, geometry(pgm_tree_info->part_type).length));
  svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
  svf_ir(kWlsr, kWait, svf_debug_text("selecting all WLs"));
  svf_dr(bits, svf_ones_buffer, svf_debug_text("applying WL data"));
  svf_ir(kTm, kWait, svf_debug_text("loading TM instruction"));
  svf_ir(kBe, kWait, svf_debug_text("loading BE instruction"));
  // Widened before the multiplication, so a long pulse in microseconds doesn't overflow an int.
  svf_ir(kNtpw, std::int64_t{pulse_ms} * 1000,
         svf_debug_text("loading NTPW instruction and applying %dms erase pulse", pulse_ms));
  svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
  svf_ir(kWlsr, kWait, svf_debug_text("de-selecting all WLs"));
  svf_dr(bits, svf_zeros_buffer, svf_debug_text("applying WL data"));
  svf_current_column = SVF_NO_COLUMN;
}

void svf_slate_create_silicon_id_vectors(const std::uint16_t* values, int count) {
  const int type = pgm_tree_info->part_type;
  int x = 0;
  for (column_list_record& rec : pgm_selected_tree->sid_columns) {
    std::uint16_t e[16] = {}, m[16] = {};
    // Values are used up in list order across the records, so each record needs at least one left
    // when it starts.
    if (rec.column != 0 || x >= count || rec.first_row + rec.row_count > 16)
      svf_internal_abort(kSource, "svf_slate_create_silicon_id_vectors");
    svf_current_column = svf_slate_select_wl(rec.column);
    for (std::uint32_t k = rec.first_row; k < rec.first_row + rec.row_count; ++k) {
      if (x >= count) svf_internal_abort(kSource, "svf_slate_create_silicon_id_vectors");
      const unsigned v = values[x], mk = rec.prog_mask()[k - rec.first_row];
      // An ID word fills eight rows, highest bit first: even k takes rows 0 to 7 and odd k rows 8
      // to 15.
      const int base = (k & 1) ? 8 : 0;
      // Finds the half 0 LAB whose group is k / 2, the inverse of kHalf0 on types 127 and 128. For
      // k = 6, 6 >> 2 is 1 and the second term adds 4, giving LAB 5, and kHalf0[5] is 3.
      const unsigned a = (type == 127 || type == 128) ? ((k >> 2) | (~(k ^ (2 * k)) & 4)) : k / 2;
      for (int b = 0; b < 8; ++b) {
        e[base + b] = static_cast<std::uint16_t>(e[base + b] | (((v >> (7 - b)) & 1) << a));
        m[base + b] = static_cast<std::uint16_t>(m[base + b] | (((mk >> (7 - b)) & 1) << a));
      }
      ++x;
    }
    svf_slate_read_wl(e, m, 16);
  }
  svf_current_column = SVF_NO_COLUMN;
}
