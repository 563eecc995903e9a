// The programming algorithm of the Basalt parts (part types 62 to 80) as
// SVF statements: word-line selection through the 791-bit register, reads
// by column group (macrocell sub-arrays left and right, GH rows, GHIO and
// periphery chains), programming, bulk erase and the silicon-ID read
// through the periphery chain.

#include <algorithm>

#include "svf/svf_internal.h"

namespace {

constexpr const char* kSource = "svfconv.cpp";
// Waits handed to svf_ir, in microseconds: kPulse is 10000 for the 10ms pulse named in its text,
// and the bulk erase multiplies its milliseconds by 1000.
constexpr int kWait = 5, kMarginWait = 15, kPulse = 10000;
// Instruction codes. Codes that exist once per row or sub-array give the one for index 0, and
// users add 128 per index: MCSC3R is 38 + 128 * 3 = 422.
constexpr int kTm = 6, kNtpw = 10, kWl = 30, kBe = 910, kFlood = 914, kAllAdsr = 918, kAdsrL = 22, kAdsrR = 26,
              kMcscL = 34, kMcscR = 38, kGhdsr = 42, kPdsr = 46, kGhiodsr = 50, kMsrwl = 78;
constexpr std::uint32_t kWlBits = 791;

// A family of columns: `id` is the column number masked with 0xFC00, and first to last is the
// inclusive range that can be selected.
struct Group {
  std::uint32_t id, first, last;
};

// Matches the upper bits only, so a hit does not mean that the column lies within first..last.
// svf_basalt_select_wl checks the range itself, while the silicon-ID read relies on column 8192
// finding the 0x2000 group although that group starts at 8193.
bool find_group(std::uint32_t column, Group* g) {
  static constexpr Group kGroups[] = {
      {0x0000, 0, 0}, {0x0400, 1035, 1196}, {0x0800, 2069, 2074}, {0x1000, 4097, 4886}, {0x2000, 8193, 8982}};
  for (const Group& x : kGroups)
    if ((column & 0xFC00) == x.id) {
      *g = x;
      return true;
    }
  return false;
}

const char* margin_name() { return svf_margin_level == 0 ? "low" : "high"; }

// The margin instruction of a chain kind: its high and its low code.
void margin(const char* kind, int high, int low) {
  svf_ir(svf_margin_level == 0 ? low : high, kMarginWait,
         svf_debug_text("loading %s margin %s instruction", kind, margin_name()));
}

// The vectors of a read or a programming load, kept from one to the next.
std::vector<std::uint8_t> first_vector, second_vector;
// Grows both vectors together and never shrinks them, so testing the size of one is enough. Growth
// moves the storage, so a pointer from data() must be taken after this call.
void fit_vectors(std::uint32_t n) {
  const std::size_t bytes = n / 8 + 2;
  if (first_vector.size() < bytes) first_vector.resize(bytes), second_vector.resize(bytes);
}

// Reads n bits whose bit n-1-m is bit `bit` of e[first + step*m].
void read_chain(const std::uint16_t* e, const std::uint16_t* m, std::uint32_t n, int bit, int first, int step) {
  fit_vectors(n);
  svf_gather_bits(e, n, bit, static_cast<std::size_t>(first), static_cast<std::size_t>(step), first_vector.data());
  svf_gather_bits(m, n, bit, static_cast<std::size_t>(first), static_cast<std::size_t>(step), second_vector.data());
  std::string c = svf_debug_text("verify device");
  svf_read_dr(n, first_vector.data(), second_vector.data(), &c);
}

// Reads an edge column that has macrocells on one side only. Each of the five sub-arrays has its
// own data bit, 0 to 4 on the left and 8 to 12 on the right, and only rows 0, 5, 10 and so on are
// compared, which gives rows / 5 bits per chain.
void read_side(const std::uint16_t* e, const std::uint16_t* m, int rows, bool right) {
  for (int i = 0; i < 5; ++i) {
    margin("MC", 62, 66);
    svf_ir((right ? kMcscR : kMcscL) + 128 * i, kWait, svf_debug_text("selecting MCSC%d%c", i, right ? 'R' : 'L'));
    read_chain(e, m, static_cast<std::uint32_t>(rows / 5), right ? i + 8 : i, 0, 5);
  }
}

// The programming vector of r rows for one sub-array bit: the last row first.
const std::uint8_t* program_vector(const std::uint16_t* d, int rows, int bit) {
  const auto n = static_cast<std::uint32_t>(rows);
  fit_vectors(n);
  svf_gather_bits(d, n, bit, 0, 1, first_vector.data());
  return first_vector.data();
}

// Programs whatever the chains hold at this moment, so all program_chain calls for the pulse must
// come first. The closing flood overwrites the chains, so the next pulse needs its data loaded
// again.
void pulse() {
  svf_ir(kTm, kWait, svf_debug_text("loading TM instruction"));
  svf_ir(kNtpw, kPulse, svf_debug_text("loading NTPW instruction and applying 10ms programming pulse"));
  svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
}

// Only loads data; nothing is programmed until pulse() runs. The vector lives in the shared
// first_vector and must be used before the next load or read.
void program_chain(int instruction, const std::string& select, const std::uint16_t* d, int rows, int bit) {
  svf_ir(instruction, kWait, select);
  svf_dr(static_cast<std::uint32_t>(rows), program_vector(d, rows, bit), svf_debug_text("applying programming data"));
}

// The left and right halves overlap: column 1040 programs the left only, 1100 both, 1180 the right
// only. Each half gets a pulse of its own.
void program_macrocell(std::uint32_t column, const std::uint16_t* d, int rows) {
  if (column < 1035 || column > 1196) svf_internal_abort(kSource, "svf_basalt_program_wl");
  bool reselect = false;
  if (column <= 1172) {
    for (int i = 0; i < 5; ++i) program_chain(kAdsrL + 128 * i, svf_debug_text("selecting ADSRL%d", i), d, rows, i);
    pulse();
    reselect = svf_always_reload_sr != 0;
  }
  // With shift registers reloaded each time, the word line is selected again between the two
  // pulses; a column that skipped the left half still has its first selection.
  if (column >= 1059) {
    if (reselect) svf_set_column_address(column);
    for (int i = 0; i < 5; ++i)
      program_chain(kAdsrR + 128 * i, svf_debug_text("selecting ADSRR%d", i), d, rows, i + 8);
    pulse();
  }
}

// Selects the address chain to move after read j. Reads 0 to 3 move the chain of the side being
// read, and read 4 moves the opposite one.
void adsr_step(int i, int j, bool right) {
  const bool to_right = right ? j != 4 : j == 4;
  svf_ir((to_right ? kAdsrR : kAdsrL) + 128 * i, kWait,
         svf_debug_text("selecting ADSR%d%c", i, to_right ? 'R' : 'L'));
}

}  // namespace

// Number of bits in the periphery chain. Zero marks a part whose silicon ID cannot be read, which
// the dialog's driver rejects as unsupported.
int svf_basalt_periphery_length(int type) {
  if (type == 62 || type == 65 || type == 66) return 504;
  if (type >= 70 && type <= 72) return 552;
  if (type >= 74 && type <= 76) return 600;
  if (type >= 78 && type <= 80) return 648;
  return 0;
}

// Moves the word-line register to `column`, by a short shift when possible and otherwise by a full
// load. It returns the column but leaves svf_current_column as it was.
std::uint32_t svf_basalt_select_wl(std::uint32_t column) {
  Group g;
  if (!find_group(column, &g) || column < g.first || column > g.last)
    svf_internal_abort(kSource, "svf_basalt_select_wl");
  svf_ir(kWl, kWait, svf_debug_text("selecting WL 0x%04X", column));
  // A shift can only raise the column, and only inside one group, because it moves every set bit
  // down one position. Going from 1040 to 1043 shifts in three zeros; going back, or into another
  // group, needs a full load.
  if (!svf_always_reload_sr && svf_current_column >= g.first && svf_current_column <= g.last &&
      svf_current_column <= column) {
    const std::uint32_t d = column - svf_current_column;
    if (d != 0) {
      std::string c = svf_debug_text("advance WLSR by %u", d);
      svf_advance_dr(d, 0, &c);
    }
    return column;
  }
  // A higher column sets a lower bit. Column 1035 has offset 0 and sets 171, 323, 475, 627 and
  // 779; column 1196 has offset 161 and sets 10, 162, 314, 466 and 618. The range check above
  // keeps these subtractions from wrapping below zero.
  const std::uint32_t off = column - g.first;
  svf_bits wl(kWlBits);
  switch (g.id) {
    case 0x0000: wl.set(790 - off); break;
    case 0x0400:
      for (std::uint32_t b : {171u, 323u, 475u, 627u, 779u}) wl.set(b - off);
      break;
    case 0x0800:
      for (std::uint32_t b : {25u, 161u, 177u, 313u, 329u, 465u, 481u, 617u, 633u, 769u}) wl.set(b - off);
      break;
    default: wl.set(789 - off); break;
  }
  svf_dr(kWlBits, wl.data(), svf_debug_text("applying WL data"));
  svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
  return column;
}

// Compares the column held in svf_current_column, which must be selected beforehand. `e` holds the
// expected words and `m` the mask words, one per row.
void svf_basalt_read_wl(const std::uint16_t* e, const std::uint16_t* m, int rows) {
  const std::uint32_t column = svf_current_column;
  Group g;
  // The switch below uses g, so the abort must not return here.
  if (!find_group(column, &g) || g.id == 0x0000) svf_internal_abort(kSource, "svf_basalt_read_wl");
  const auto r = static_cast<std::uint32_t>(rows);
  switch (g.id) {
    case 0x0400:
      if (column >= 1035 && column <= 1058) return read_side(e, m, rows, false);
      if (column >= 1059 && column <= 1172) return svf_basalt_read_array(e, m, rows);
      if (column >= 1173 && column <= 1196) return read_side(e, m, rows, true);
      svf_internal_abort(kSource, "svf_basalt_read_wl");
    case 0x0800:
      for (int i = 0; i < svf_n_rows_in_device; ++i) {
        margin("GH", 54, 58);
        svf_ir(kGhdsr + 128 * i, kWait, svf_debug_text("selecting GHDSR%d", i));
        read_chain(e, m, r, i, 0, 1);
      }
      return;
    case 0x1000:
      margin("GHIO", 70, 74);
      svf_ir(kGhiodsr, kWait, svf_debug_text("selecting GHIODSR"));
      return read_chain(e, m, r, 0, 0, 1);
    default:
      // 8192 is not a selectable column; svf_basalt_create_silicon_id_vectors sets it so that
      // MSRWL is loaded in place of a word-line selection.
      if (column == 8192) svf_ir(kMsrwl, kWait, svf_debug_text("loading MSRWL instruction"));
      margin("PERIPHERY", 70, 74);
      svf_ir(kPdsr, kWait, svf_debug_text("selecting PDSR"));
      return read_chain(e, m, r, 0, 0, 1);
  }
}

// Reads a full array column in 50 passes: five sub-arrays, two sides and five phases. Phase j
// compares rows j, j + 5, j + 10 and so on.
void svf_basalt_read_array(const std::uint16_t* e, const std::uint16_t* m, int rows) {
  const std::uint32_t column = svf_current_column;
  const auto r = static_cast<std::uint32_t>(rows);
  // Without reloading, the pattern is loaded at the first array column only, and each later column
  // depends on the chain state left by the one before it.
  if (column == 1059 || svf_always_reload_sr) {
    svf_ir(kAllAdsr, kWait, svf_debug_text("selecting all ADSRs"));
    svf_dr(r, svf_array_preload_buffer[0], svf_debug_text("loading array preload pattern"));
  }
  for (int i = 0; i < 5; ++i)
    for (bool right : {false, true})
      for (int j = 0; j < 5; ++j) {
        margin("MC", 62, 66);
        svf_ir((right ? kMcscR : kMcscL) + 128 * i, kWait,
               svf_debug_text("selecting MCSC%d%c", i, right ? 'R' : 'L'));
        read_chain(e, m, r / 5, right ? i + 8 : i, j, 5);
        adsr_step(i, j, right);
        // Over one column each chain gets five one-bit shifts, four zeros and a single 1, so a
        // pattern that repeats every five bits is back in place for the next column. Reloading
        // instead sends pattern j + 1, wrapping to 0 after phase 4.
        if (svf_always_reload_sr) {
          svf_dr(r, svf_array_preload_buffer[(j + 1) % 5], svf_debug_text("loading array preload pattern"));
        } else {
          const bool to_right = right ? j != 4 : j == 4;
          std::string c = svf_debug_text("advance ADSR%d%c with a %d", i, to_right ? 'R' : 'L', j == 4 ? 1 : 0);
          svf_advance_dr(1, j == 4, &c);
        }
      }
  if (column == 1172) svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
}

void svf_basalt_program_wl(const std::uint16_t* d, int rows) {
  const std::uint32_t column = svf_current_column;
  Group g;
  if (!find_group(column, &g)) svf_internal_abort(kSource, "svf_basalt_program_wl");
  switch (g.id) {
    // Column 0 takes no data, so only the pulse is applied.
    case 0x0000: return pulse();
    case 0x0400: return program_macrocell(column, d, rows);
    case 0x0800:
      for (int i = 0; i < svf_n_rows_in_device; ++i) {
        // The caller has already selected the word line for row 0, so only later rows select it
        // again.
        if (i > 0 && svf_always_reload_sr) svf_set_column_address(column);
        program_chain(kGhdsr + 128 * i, svf_debug_text("selecting GHDSR%d", i), d, rows, i);
        pulse();
      }
      return;
    case 0x1000:
      program_chain(kGhiodsr, svf_debug_text("selecting GHIODSR"), d, rows, 0);
      return pulse();
    default:
      program_chain(kPdsr, svf_debug_text("selecting PDSR"), d, rows, 0);
      return pulse();
  }
}

// Selects every word line with ones, applies one long pulse, then deselects them with zeros.
void svf_basalt_bulk_erase(int pulse_ms) {
  svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
  svf_ir(kWl, kWait, svf_debug_text("selecting all WLs"));
  svf_dr(kWlBits, svf_ones_buffer, svf_debug_text("applying WL data"));
  svf_ir(kTm, kWait, svf_debug_text("loading TM instruction"));
  svf_ir(kBe, kWait, svf_debug_text("loading BE instruction"));
  // Widened before multiplying, since a long pulse in microseconds could overflow an int.
  svf_ir(kNtpw, std::int64_t{pulse_ms} * 1000,
         svf_debug_text("loading NTPW instruction and applying %dms erase pulse", pulse_ms));
  svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
  svf_ir(kWl, kWait, svf_debug_text("de-selecting all WLs"));
  svf_dr(kWlBits, svf_zeros_buffer, svf_debug_text("applying WL data"));
  // No word line is selected now. With 0 recorded, the next selection of a nonzero column makes a
  // full load instead of a shift.
  svf_current_column = 0;
}

namespace {

struct SidField {
  int start, width;
};
// The fields are contiguous and cover ID bits 0 to 88, each sent with its highest bit first.
constexpr SidField kSidFields[15] = {{0, 8},  {8, 8},  {16, 8}, {24, 8}, {32, 8}, {40, 8}, {48, 8}, {56, 8},
                                     {64, 5}, {69, 3}, {72, 3}, {75, 5}, {80, 3}, {83, 5}, {88, 1}};

// Extra chain positions to skip ahead of ID bit p. For type 62, p = 60 lands on position 61 and p
// = 83 on position 86.
int sid_offset(int type, int p) {
  if (type == 62 || type == 65 || type == 66) return p > 82 ? 3 : (p > 56 ? 1 : 0);
  if (type >= 70 && type <= 72) return p > 64 ? 1 : 0;
  if (type >= 74 && type <= 76) return p > 72 ? 1 : 0;
  if (type >= 78 && type <= 80) return p > 80 ? 1 : 0;
  return 0;
}

}  // namespace

void svf_basalt_create_silicon_id_vectors(const std::uint16_t* values, int count) {
  const char* function = "svf_basalt_create_silicon_id_vectors";
  const int type = pgm_tree_info->part_type;
  svf_current_column = 8192;
  svf_ir(kFlood, kWait, svf_debug_text("flooding all chains"));
  svf_ir(kWl, kWait, svf_debug_text("de-selecting all WLs"));
  svf_dr(kWlBits, svf_zeros_buffer, svf_debug_text("applying WL data"));
  const int length = svf_basalt_periphery_length(type);
  // Must precede the vectors, whose indexes count down from length - 1.
  if (length == 0) svf_internal_abort(kSource, function);
  std::vector<std::uint16_t> e(static_cast<std::size_t>(length)), m(static_cast<std::size_t>(length));
  for (const column_list_record& rec : pgm_selected_tree->sid_columns) {
    if (rec.column != 8193 || rec.first_row != 0 || rec.row_count != static_cast<std::uint32_t>(count))
      svf_internal_abort(kSource, function);
    for (std::uint32_t j = 0; j < rec.row_count; ++j) {
      if (j > 14) svf_internal_abort(kSource, function);
      const SidField f = kSidFields[j];
      for (int k = 0; k < f.width; ++k) {
        // Position q ends up as scan bit 3 * q, because read_chain reverses the order. For type 70
        // with j = 9 and k = 0, p = 69, q = 70 and at = 551 - 210 = 341, holding bit 2 of
        // values[9].
        const int p = f.start + k, q = p + sid_offset(type, p), at = length - 1 - 3 * q;
        e[static_cast<std::size_t>(at)] = (values[j] >> (f.width - 1 - k)) & 1;
        // Only ID bits are masked in; the rest of the periphery chain is not compared.
        m[static_cast<std::size_t>(at)] = 1;
      }
    }
  }
  svf_basalt_read_wl(e.data(), m.data(), length);
  svf_current_column = 0;
}
