// The silicon-ID check before every device operation: the device's ID read
// through the driver, the variant of the part's control data it matches
// (which makes that variant's parameters and JEDEC map current), the
// maker's signature of another part, the device's suitability for the
// operation, the programming voltage and times of the manufacturer's spare
// row, the repair of a damaged spare row, and the ID as text and as a dump.

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "genlib/ge_cfg.h"
#include "pgmw/win/pgm_ops.h"

// Identifies the device before an operation and refuses one that does not fit.
// pgm_check_silicon_id drives the rest: it selects the part's trees in turn, reads the ID words
// into pgm_silicon_id and compares them with the tree's stored variants, and a match makes that
// variant's parameters current. The helpers share the selected tree, the part type and pgm_params,
// so these must be set before an ID is read or decoded. For technology 1 the pgm_msr_ values are
// then filled from the device, for later steps to use.
int pgm_msr_vcc = 0, pgm_msr_vpp = 0, pgm_msr_ppulse = 0, pgm_msr_epulse = 0;
std::uint32_t pgm_silicon_id[256] = {};
const char pgm_maker_signature[7] = "OVANTI";
const char pgm_slate_a_id[3] = "SA";

namespace {

// Four letters, because the nibble form packs eight ID words into four characters.
const char kShortSignature[5] = "OVTI";
// Milliseconds, indexed by the 5-bit program code: code 10 gives 22 ms.
const unsigned kProgramTimes[32] = {2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28,  30,  34,
                                    36, 38, 40, 44, 48, 52, 56, 60, 66, 72, 80, 90, 100, 130, 160, 200};
// Milliseconds, indexed by the 3-bit erase code: code 3 gives 40 ms.
const unsigned kEraseTimes[8] = {10, 20, 30, 40, 60, 100, 200, 500};

[[noreturn]] void internal(const char* function) { pgm_internal_error("pgmsiid", function); }

bool in(int t, int lo, int hi) { return t >= lo && t <= hi; }

// How a part type lays out its ID, which decides how the ID is turned into text and dumped. A type
// missing from group_of falls to other, and dumping its ID then ends in an internal error.
enum class Group { text, nibble, two_form, one_byte, extra, jtag, other };

Group group_of(int t) {
  if (t == 1 || t == 3 || in(t, 6, 8) || in(t, 10, 26) || t == 31 || in(t, 47, 49) || in(t, 52, 80) ||
      in(t, 113, 128))
    return Group::text;
  if (t == 4) return Group::nibble;
  if (t == 9) return Group::two_form;
  if (t == 27 || t == 50) return Group::one_byte;
  if (in(t, 28, 30) || t == 51) return Group::extra;
  if (in(t, 83, 87)) return Group::jtag;
  return Group::other;
}

std::uint32_t current_tree() { return pgm_tree_info->current_tree; }

// Selects tree `tree` and makes it the record's current one.
bool select(int tree) {
  if (tree < 0 || !pgm_select_tree(tree)) return false;
  // Set after the selection has succeeded, so a refused tree leaves the record as it was.
  pgm_tree_info->current_tree = static_cast<std::uint32_t>(tree);
  return true;
}

// Words of one variant's silicon ID.
std::size_t sid_length() {
  // Fields with flag 0x10 hold the ID, so one of 1 column by 11 rows gives 11 words. A length of
  // 0, as when no control data is loaded, makes pgm_compare_silicon_id report no match.
  std::size_t n = 0;
  if (pgm_header == nullptr || pgm_fields == nullptr) return 0;
  for (std::size_t k = 0; k < pgm_header->data_count; ++k)
    if ((pgm_fields[k].flags & 0x10) != 0) n += std::size_t{pgm_fields[k].n_cols} * pgm_fields[k].n_rows;
  return n;
}

// The eight words as characters; false when one is above 127 or not a letter or digit.
bool chars_of(const std::uint32_t* id, char out[9]) {
  // The characters are filled in even when the answer is false, and pgm_read_in_silicon_id uses
  // them without looking at the answer.
  bool alnum = true;
  for (int k = 0; k < 8; ++k) {
    out[k] = static_cast<char>(id[k] & 0xFF);
    if (id[k] > 127 || !std::isalnum(static_cast<unsigned char>(id[k]))) alnum = false;
  }
  out[8] = '\0';
  return alnum;
}

// Gathers a character from bits 0-1, 4-7 and 10-11 of a 12-bit word and ignores the rest. For
// 0x433 these give 0x03, 0x0C and 0x40, together 0x4F, the letter O.
char two_form_char(std::uint32_t w) { return static_cast<char>(((w >> 2) & 0x3C) | (w & 3) | ((w >> 4) & 0xC0)); }

// Each pair names the word with the high nibble, then the one with the low nibble. Words 4 and 3
// holding 4 and 0xF make 0x4F, the letter O, which is the first character.
void nibble_chars(const std::uint32_t* id, char out[5]) {
  const int pairs[4][2] = {{4, 3}, {5, 6}, {2, 7}, {0, 1}};
  for (int k = 0; k < 4; ++k)
    out[k] = static_cast<char>(((id[pairs[k][0]] & 0xF) << 4) | (id[pairs[k][1]] & 0xF));
  out[4] = '\0';
}

bool debugging() { return pgm_debug_mode != 0; }

void power_nominal() {
  if (pgm_driver.program_setup != nullptr) pgm_driver.program_setup(0, 0, static_cast<int>(pgm_p(P_VCC)), 0, 0, 0);
}

void setup_for_reading() {
  if (pgm_driver.program_setup != nullptr)
    pgm_driver.program_setup(1, 0, static_cast<int>(pgm_p(P_VCC_SIID)), static_cast<int>(pgm_p(P_VMARG_SIID)),
                             static_cast<int>(pgm_p(P_VPD_SIID)), static_cast<int>(pgm_p(P_VPG_SIID)));
}

// A driver without this routine reads as 0, so callers need no null test of their own.
int read_id(int row, int word) {
  return pgm_driver.read_silicon_id != nullptr ? pgm_driver.read_silicon_id(row, word) : 0;
}

void debug_volts(const char* label, int mv, int code, bool with_code) {
  // Millivolts are cut, not rounded, to two decimals: 12750 prints as 12.75v.
  const unsigned v = static_cast<unsigned>(mv);
  if (with_code) pgm_debug_message("%s = %u.%u%uv (%u)", label, v / 1000, v / 100 % 10, v / 10 % 10, static_cast<unsigned>(code));
  else pgm_debug_message("%s = %u.%u%uv", label, v / 1000, v / 100 % 10, v / 10 % 10);
}

// An ini override of a spare-row value: true with the number read.
bool override_of(const char* key, unsigned* value) {
  const char* text = ge_get_cfg(key);
  // Text that does not begin with a number is ignored without a message, and the value from the
  // device stays in force.
  if (text == nullptr || std::sscanf(text, "%u", value) != 1) return false;
  pgm_message(PGM_M_SETTING, key, text);
  return true;
}

}  // namespace

// Fills id, which needs room for 256 words, and also keeps the words as verify data in the tree's
// ID records. The reading voltages come from the current parameters, so a tree and its parameters
// must be in place; otherwise this ends in an internal error.
int pgm_read_in_silicon_id(std::uint32_t* id) {
  if (id == nullptr || pgm_params == nullptr || pgm_sid_values == nullptr || pgm_selected_tree == nullptr)
    internal("pgm_read_in_silicon_id");
  setup_for_reading();
  std::size_t pos = 0;
  for (column_list_record& f : pgm_selected_tree->sid_columns) {
    for (std::uint32_t e = 0; e < f.row_count; ++e) {
      const std::uint32_t value = static_cast<std::uint32_t>(read_id(static_cast<int>(f.column), static_cast<int>(f.first_row + e))) &
                                  f.prog_mask()[e];
      // Words past the 256th are dropped from id but still reach the verify data.
      if (pos < 256) id[pos++] = value;
      f.verify_data()[e] = static_cast<std::uint16_t>(value);
    }
  }
  if (pgm_part_type() == 10) {
    char sig[9] = {};
    chars_of(id, sig);
    // On this type the ninth word depends on the first eight. With the maker's signature and the
    // two letters after it, the word is read again from row 120 and cut to 5 bits; otherwise the
    // word already read is shifted down by 3.
    if (std::memcmp(sig, pgm_maker_signature, 6) == 0 && std::memcmp(sig + 6, pgm_slate_a_id, 2) == 0)
      id[8] = static_cast<std::uint32_t>(read_id(120, 0)) & 0x1F;
    else
      id[8] >>= 3;
  }
  return 1;
}

// Returns 1 at the first variant whose masked words agree, and as a side effect moves pgm_params
// and the JEDEC table to it. Without a match both stay as they were, so callers that merely probe
// must save pgm_params themselves.
int pgm_compare_silicon_id(const std::uint32_t* id) {
  std::size_t length = sid_length();
  const pgm_param_record* params = pgm_params;
  const std::uint16_t* expected = pgm_sid_values;
  if (params == nullptr || expected == nullptr || pgm_selected_tree == nullptr || length == 0) return 0;
  const device_tree& tree = *pgm_selected_tree;
  const std::size_t variants = std::min<std::size_t>(pgm_header->param_count, tree.params.size());
  bool matched = false;
  std::size_t first_variant = 0;
  if (length == 8 && pgm_part_type() == 87 && pgm_multi_device_mode && pgm_hardware_box == 13) {
    length = 4;
    // In this setup the eight stored words are two IDs of four, and half_index picks which half
    // the device must match: words 0 to 3 or 4 to 7. A match here keeps variant 0.
    const std::uint16_t* e = expected + (pgm_tree_info->half_index ? 4 : 0);
    if (tree.sid_values.size() >= 8) {
      matched = true;
      for (int k = 0; k < 4; ++k) matched = matched && id[k] == e[k];
    }
  }
  std::size_t match = first_variant;
  for (std::size_t k = 0; !matched && k < variants; ++k) {
    // Variants lie one after another, so with 11 words variant 2 starts at word 22. A table too
    // short for the next variant ends the search.
    if ((k + 1) * length > tree.sid_values.size()) break;
    const std::uint16_t* exp = tree.sid_values.data() + k * length;
    std::size_t pos = 0;
    bool mismatch = false, early = false;
    for (const column_list_record& f : tree.sid_columns) {
      for (std::uint32_t j = 0; j < f.row_count && !mismatch && !early && pos < length; ++j) {
        // The eleventh word counts only when words 6 to 9 hold these four values. For other
        // devices of this type ten matching words are enough.
        if (pgm_part_type() == 28 && length == 11 && pos == 10 &&
            !(id[6] == 0x38 && id[7] == 0x39 && id[8] == 0xFB && id[9] == 0xDF)) {
          early = true;
          break;
        }
        const std::uint32_t m = f.prog_mask()[j];
        if ((id[pos] & m) == (exp[pos] & m)) ++pos;
        else mismatch = true;
      }
      if (mismatch || early) break;
    }
    if (mismatch) continue;
    if (early || pos == length) {
      matched = true;
      match = k;
      break;
    }
    // Reached when the ID columns hold fewer words than the fields promise, which means the
    // control data contradicts itself.
    internal("pgm_compare_silicon_id");
  }
  if (!matched) return 0;
  pgm_params = &tree.params[std::min(match, tree.params.size() - 1)];
  // Looked up after pgm_params has moved, so that the table number belongs to the matched variant.
  const unsigned table = pgm_p(P_JEDEC_TABLE);
  if (table < pgm_header->jedec_map_count) {
    const std::size_t at = std::size_t{table} * pgm_header->jedec_map_size;
    if (at < tree.jedec_map.size()) {
      const jedec_map_entry* t = tree.jedec_map.data() + at;
      // The position within the map is reset just when the table changes, so checking the same
      // variant again does not lose it.
      if (t != pgm_jedec_table) {
        pgm_jedec_table = t;
        pgm_jedec_ptr = 0;
        pgm_jedec_addr = 0;
      }
    }
  }
  return 1;
}

// Tells whether the device carries the maker's signature but fits none of the trees still to be
// tried. It returns 0 when a later tree matches, which lets the caller's search go on to that
// tree.
int pgm_siid_ovanti(const std::uint32_t* id) {
  const int type = pgm_part_type();
  bool signature = false;
  if (type == 4) {
    char c[5];
    nibble_chars(id, c);
    signature = std::memcmp(c, kShortSignature, 4) == 0;
  } else if (type == 9 && current_tree() != 1) {
    signature = true;
    // The mask 0xCF3 keeps exactly the bits that two_form_char uses.
    for (int k = 0; k < 6; ++k) signature = signature && two_form_char(id[k] & 0xCF3) == pgm_maker_signature[k];
  } else {
    signature = true;
    for (int k = 0; k < 6; ++k)
      signature = signature && id[k] == static_cast<unsigned char>(pgm_maker_signature[k]);
  }
  if (!signature) return 0;
  const int here = static_cast<int>(current_tree());
  const int place = pgm_get_device_order_index(here);
  bool result = true;
  // Saved because a match in the loop below moves pgm_params, while this function is just a probe.
  const pgm_param_record* params = pgm_params;
  for (int k = place + 1; k < static_cast<int>(pgm_tree_info->tree_count); ++k) {
    if (!select(pgm_get_device_tree(k))) internal("pgm_siid_ovanti");
    if (pgm_compare_silicon_id(id)) result = false;
  }
  if (!select(here)) internal("pgm_siid_ovanti");
  pgm_params = params;
  return result ? 1 : 0;
}

// text must hold 256 characters. It stays empty when the ID has nothing worth showing, such as 0
// or 0xFF in the first word of a type 28 ID that is not letters and digits.
char* pgm_make_silicon_id_string(const std::uint32_t* id, char* text) {
  text[0] = '\0';
  const int type = pgm_part_type();
  char c[9];
  const bool alnum = chars_of(id, c);
  auto text_id = [&] { std::snprintf(text, 256, "%s (%X)", c, id[8]); };
  switch (group_of(type)) {
    case Group::text: text_id(); break;
    case Group::nibble: {
      char n[5];
      nibble_chars(id, n);
      std::snprintf(text, 256, "%s (%X)", n, id[8]);
      break;
    }
    case Group::two_form:
      if (current_tree() == 1) {
        text_id();
      } else {
        for (int k = 0; k < 8; ++k) c[k] = two_form_char(id[k]);
        std::snprintf(text, 256, "%s (%X)", c, id[8]);
      }
      break;
    case Group::one_byte:
      // Type 50 is shown whatever its value; type 27 is left blank when the high nibble is F.
      if (type == 50 || (id[0] & 0xF0) != 0xF0) std::snprintf(text, 256, "(%X)", id[0]);
      break;
    case Group::extra:
      if (alnum) {
        if (type == 28 && id[6] == 0x38 && id[7] == 0x39 && id[8] == 0xFB && id[9] == 0xDF)
          std::snprintf(text, 256, "%s (%X,%X,%X)", c, id[8], id[9], id[10]);
        else
          std::snprintf(text, 256, "%s (%X,%X)", c, id[8], id[9]);
      } else if (type == 28) {
        if (id[0] != 0 && id[0] != 0xFF) std::snprintf(text, 256, "(%02X)", id[0]);
      } else if (type == 29) {
        if (id[0] != 0 && id[0] != 0xFF && id[1] != 0 && id[1] != 0xFF)
          std::snprintf(text, 256, "(%02X,%02X)", id[0], id[1]);
      }
      break;
    case Group::jtag: {
      auto word32 = [&](int k) {
        // The first word is the most significant: 0x12, 0x34, 0x56, 0x78 become 12345678.
        return (id[k] & 0xFF) << 24 | (id[k + 1] & 0xFF) << 16 | (id[k + 2] & 0xFF) << 8 | (id[k + 3] & 0xFF);
      };
      // Type 87 has two 32-bit IDs, but an active multi-device run on box 13 shows one, in step
      // with the four-word comparison.
      if (type != 87 || (pgm_active && pgm_multi_device_mode && pgm_hardware_box == 13))
        std::snprintf(text, 256, "(%08X)", word32(0));
      else
        std::snprintf(text, 256, "(%08X,%08X)", word32(0), word32(4));
      break;
    }
    case Group::other: pgm_debug_message("I don't know how to display the silicon ID!"); break;
  }
  return text;
}

// Masks each word to the width its layout uses: 4 bits for nibbles, 12 for the two-form words and
// 8 for the others.
void pgm_dump_silicon_id(const std::uint32_t* id) {
  auto m = [&](int k, unsigned mask) { return id[k] & mask; };
  switch (group_of(pgm_part_type())) {
    case Group::text:
      pgm_message(PGM_D_SID_TEXT, m(0, 0xFF), m(1, 0xFF), m(2, 0xFF), m(3, 0xFF), m(4, 0xFF), m(5, 0xFF), m(6, 0xFF),
                  m(7, 0xFF), m(8, 0xFF));
      break;
    case Group::nibble:
      pgm_message(PGM_D_SID_NIBBLES, m(0, 0xF), m(1, 0xF), m(2, 0xF), m(3, 0xF), m(4, 0xF), m(5, 0xF), m(6, 0xF),
                  m(7, 0xF), m(8, 0xF));
      break;
    case Group::two_form:
      if (current_tree() == 1)
        pgm_message(PGM_D_SID_TEXT, m(0, 0xFF), m(1, 0xFF), m(2, 0xFF), m(3, 0xFF), m(4, 0xFF), m(5, 0xFF),
                    m(6, 0xFF), m(7, 0xFF), m(8, 0xFF));
      else
        pgm_message(PGM_D_SID_TWO_FORM, m(0, 0xFFF), m(1, 0xFFF), m(2, 0xFFF), m(3, 0xFFF), m(4, 0xFFF),
                    m(5, 0xFFF), m(6, 0xFFF), m(7, 0xFFF), m(8, 0xFFF));
      break;
    case Group::one_byte: pgm_message(PGM_D_SID_ONE, m(0, 0xFF)); break;
    case Group::extra:
      pgm_message(PGM_D_SID_EXTRA, m(0, 0xFF), m(1, 0xFF), m(2, 0xFF), m(3, 0xFF), m(4, 0xFF), m(5, 0xFF), m(6, 0xFF),
                  m(7, 0xFF), m(8, 0xFF), m(9, 0xFF));
      break;
    case Group::jtag:
      if (pgm_part_type() == 87)
        pgm_message(PGM_D_SID_JTAG_PAIR, m(0, 0xFF), m(1, 0xFF), m(2, 0xFF), m(3, 0xFF), m(4, 0xFF), m(5, 0xFF),
                    m(6, 0xFF), m(7, 0xFF));
      else
        pgm_message(PGM_D_SID_JTAG, m(0, 0xFF), m(1, 0xFF), m(2, 0xFF), m(3, 0xFF));
      break;
    case Group::other: internal("pgm_dump_silicon_id");
  }
}

// Reads three codes from the spare row at a place that depends on the part type, turns them into
// millivolts and milliseconds, and then lets the ini settings replace the results. An unlisted
// type is reported and goes on with codes of 0: 11250 mV, 2 ms and 10 ms.
void pgm_get_msr_parameters() {
  const int type = pgm_part_type();
  const int nominal = static_cast<int>(pgm_p(P_VCC));
  pgm_msr_vcc = nominal;
  unsigned vpp = 0, tprog = 0, terase = 0;
  auto from_words = [&](int row) {
    // Word 8 holds the program code in bits 0-4 and the erase code in bits 5-7; word 9 holds the
    // voltage code in bits 5-7. So 0x6A gives program code 10 and erase code 3, which are 22 ms
    // and 40 ms.
    const unsigned a = static_cast<unsigned>(read_id(row, 8)), b = static_cast<unsigned>(read_id(row, 9));
    vpp = (b >> 5) & 7;
    tprog = a & 0x1F;
    terase = (a >> 5) & 7;
  };
  auto from_column = [&](int column, int count) {
    std::uint16_t masks[120], values[120] = {};
    std::fill(masks, masks + 120, 3);
    if (pgm_driver.set_column_address != nullptr) pgm_driver.set_column_address(column);
    if (pgm_driver.read_bytes_on_column != nullptr) pgm_driver.read_bytes_on_column(0, count, masks, values);
    // Here each row carries one code bit, in bit 1 of its value: rows 0-2 hold the erase code, 3-7
    // the program code and 10-12 the voltage code, lowest bit first.
    auto bit = [&](int k) { return (values[k] >> 1) & 1u; };
    vpp = bit(12) << 2 | bit(11) << 1 | bit(10);
    tprog = bit(7) << 4 | bit(6) << 3 | bit(5) << 2 | bit(4) << 1 | bit(3);
    terase = bit(2) << 2 | bit(1) << 1 | bit(0);
  };
  if (type == 10) {
    const unsigned a = static_cast<unsigned>(read_id(124, 0)), b = static_cast<unsigned>(read_id(124, 1));
    const int c = read_id(124, 9);
    // This type packs the codes the other way round, with the erase code in the low three bits and
    // the program code above it.
    vpp = b & 7;
    tprog = (a >> 3) & 0x1F;
    terase = a & 7;
    if (c == 49) pgm_msr_vcc = 6000;
  } else if (in(type, 11, 16)) {
    from_words(124);
  } else if (in(type, 17, 24)) {
    from_words(current_tree() != 0 ? 0 : 124);
  } else if (type == 25 || type == 26 || in(type, 30, 39) || in(type, 52, 61) || in(type, 113, 128)) {
    from_words(0);
  } else if (type == 28) {
    from_column(48, 80);
  } else if (type == 29) {
    from_column(120, 120);
  } else if (in(type, 40, 51) || in(type, 62, 80)) {
    // These types give each code a word of its own and the words are not masked, so a code can lie
    // past its table. msr_codes_known tests for that before the device is accepted.
    vpp = static_cast<unsigned>(read_id(8193, 9));
    tprog = static_cast<unsigned>(read_id(8193, 11));
    terase = static_cast<unsigned>(read_id(8193, 10));
  } else {
    pgm_message(PGM_I_INTERNAL, "pgmsiid", "pgm_get_msr_parameters");
  }
  // Steps of 250 mV from 11250: code 6 gives 12750 mV.
  pgm_msr_vpp = static_cast<int>(11250 + 250 * vpp);
  // Codes past their tables have no time: the longest one stands in.
  pgm_msr_ppulse = static_cast<int>(kProgramTimes[tprog < 32 ? tprog : 31]);
  pgm_msr_epulse = static_cast<int>(kEraseTimes[terase < 8 ? terase : 7]);
  if (pgm_msr_vcc != nominal) debug_volts("Vcc", pgm_msr_vcc, 0, false);
  debug_volts("Vpp", pgm_msr_vpp, static_cast<int>(vpp), true);
  pgm_debug_message("Tprogram = %ums (%u)", static_cast<unsigned>(pgm_msr_ppulse), tprog);
  pgm_debug_message("Terase = %ums (%u)", static_cast<unsigned>(pgm_msr_epulse), terase);
  unsigned value = 0;
  if (override_of("MSR_VPG", &value)) {
    // Values from 2 to 20 are taken as volts and others as millivolts, so 12 and 12000 mean the
    // same.
    pgm_msr_vpp = static_cast<int>(value >= 2 && value <= 20 ? value * 1000 : value);
    debug_volts("Vpp", pgm_msr_vpp, 0, false);
  }
  if (override_of("MSR_TPG", &value)) {
    pgm_msr_ppulse = static_cast<int>(value);
    pgm_debug_message("Tprogram = %ums", value);
  }
  if (override_of("MSR_TBE", &value)) {
    pgm_msr_epulse = static_cast<int>(value);
    pgm_debug_message("Terase = %ums", value);
  }
}

// Whether the spare-row codes lie within their tables (a code past them
// has no time, and the device is not one this programmer knows).
static bool msr_codes_known() {
  const int type = pgm_part_type();
  // The other types cut their codes to 5 and 3 bits, or build them from that many rows, so those
  // always fit the tables.
  if (!(in(type, 40, 51) || in(type, 62, 80))) return true;
  return read_id(8193, 11) < 32 && read_id(8193, 10) < 8;
}

// Rewrites the signature row of a type 10 device, which otherwise cannot be recognised. It erases
// the device first, so three tests stand before that: the signature must be missing, the row 120
// word must fit, and the driver must confirm the device.
void pgm_repair_slate_a_msrow() {
  if (pgm_part_type() != 10) return;
  pgm_set_voltages(0, 100, 5000, 0, 13000, 0);
  std::uint16_t masks[80], values[80] = {};
  std::fill(masks, masks + 80, 3);
  if (pgm_driver.set_column_address != nullptr) pgm_driver.set_column_address(124);
  if (pgm_driver.read_bytes_on_column != nullptr) pgm_driver.read_bytes_on_column(0, 80, masks, values);
  std::uint8_t bytes[10] = {};
  // Eighty rows make ten bytes, one bit per row from bit 0 of the value, lowest bit first: row 19
  // is bit 3 of byte 2.
  for (int n = 0; n < 10; ++n)
    for (int b = 0; b < 8; ++b) bytes[n] = static_cast<std::uint8_t>(bytes[n] | ((values[8 * n + b] & 1) << b));
  if (std::memcmp(bytes + 2, pgm_maker_signature, 6) == 0) return;
  if ((read_id(120, 0) & 0x1F) != 0x0F) return;
  int confirmed = 0;
  if (pgm_driver.setup == nullptr) return;
  // The driver answers through confirmed, which starts at 0, so a driver that leaves it alone
  // prevents the erase.
  pgm_driver.setup(PGD_SETUP_CHECK_DEVICE, 0, &confirmed);
  if (confirmed == 0) return;
  std::uint8_t row[10] = {0xFE, 0x0F};
  std::memcpy(row + 2, pgm_maker_signature, 6);
  std::memcpy(row + 8, pgm_slate_a_id, 2);
  // The reverse of the unpacking above, with bit 1 set in each value. The byte 0xFE sends 2 to its
  // first row and 3 to the other seven.
  for (int n = 0; n < 10; ++n)
    for (int b = 0; b < 8; ++b) values[8 * n + b] = ((row[n] >> b) & 1) ? 3 : 2;
  pgm_debug_message("Manufacturer's Bulk Erase...");
  if (pgm_driver.bulk_erase != nullptr) pgm_driver.bulk_erase(200, 1, 0, nullptr);
  pgm_long_delay();
  pgm_debug_message("Repairing MS row...");
  pgm_driver.set_column_address(124);
  if (pgm_driver.program_bytes_on_column != nullptr) pgm_driver.program_bytes_on_column(0, 80, masks, values, 0, nullptr);
}

// Boxes 5 and 6 are named by the box itself, and the adapter number is then ignored.
const char* pgm_adapter_name() {
  if (pgm_hardware_box == 5) return "ADA3-12";
  if (pgm_hardware_box == 6) return "ADA3-12A";
  switch (pgm_adapter_id) {
    case 2: return "ADB3-12";
    case 3: return "PLCC20";
    case 4: return "PLCC28";
    case 6: return "PLCC44";
    case 10: return "PLCC68";
    case 11: return "PLCC84";
    case 12: return "PGA68";
    case 14: return "PGA84";
    case 15: return "PGA100";
    case 16: return "PGA160";
    case 17: return "PQFP100";
    case 18: return "PQFP160";
    case 19: return "PQFP208";
    case 20: return "TQFP44";
    case 21: return "TQFP100";
    case 22: return "TQFP144";
    case 23: return "RQFP240";
    case 27: return "PLCC84-J";
    case 47: return "PGA192";
    default: return "UNKNOWN";
  }
}

// Tries the trees in device order until one is accepted or another part of the same maker is
// found, then applies the checks of suitability. accepted records that the ID matched, result that
// the operation may go on, and reported that the user has had a message, so that no second one
// follows.
int pgm_check_silicon_id() {
  std::uint32_t* id = pgm_silicon_id;
  std::memset(pgm_silicon_id, 0, sizeof pgm_silicon_id);
  pgm_tree_info_rec& info = *pgm_tree_info;
  if (pgm_multi_device_mode && pgm_driver.setup != nullptr) {
    // The driver needs the device's place in the chain before the first ID is read.
    std::uint32_t padding[4] = {static_cast<std::uint32_t>(info.ir_bits_before), static_cast<std::uint32_t>(info.ir_bits_after),
                                static_cast<std::uint32_t>(info.devices_before), static_cast<std::uint32_t>(info.devices_after)};
    pgm_driver.setup(PGD_SETUP_JTAG_SET_PADDING, 0, padding);
  }
  bool accepted = false, result = false, reported = false, stop = false;
  for (std::uint32_t i = 0; i < info.tree_count && !accepted && !stop; ++i) {
    const int tree = pgm_get_device_tree(static_cast<int>(i));
    if (!select(tree)) {
      pgm_message(PGM_I_INTERNAL, "pgmsiid", "pgm_check_silicon_id");
      continue;
    }
    pgm_set_part_type();
    power_nominal();
    // Cleared for each tree, so that words from a longer ID do not linger behind a shorter one.
    std::memset(pgm_silicon_id, 0, sizeof pgm_silicon_id);
    pgm_read_in_silicon_id(id);
    bool match = pgm_compare_silicon_id(id) != 0;
    // Repair is tried just for a programming command, since it erases the device. The ID is then
    // read and compared afresh.
    if (pgm_part_type() == 10 && pgm_last_command == PGM_CMD_PROGRAM) {
      if (!match) {
        pgm_repair_slate_a_msrow();
        std::memset(pgm_silicon_id, 0, sizeof pgm_silicon_id);
        pgm_read_in_silicon_id(id);
        match = pgm_compare_silicon_id(id) != 0;
      }
      if (!match && pgm_selected_tree != nullptr && !pgm_selected_tree->params.empty())
        pgm_params = pgm_selected_tree->params.data();
    }
    // A spare-row code past its table is not a device of this part.
    if (match && pgm_technology() == 1 && !msr_codes_known()) match = false;
    if (match) {
      accepted = result = true;
      pgm_make_silicon_id_string(id, pgm_siid_buffer);
      pgm_update_silicon_id();
    } else if (pgm_siid_ovanti(id)) {
      // The maker's signature is there but no remaining tree fits, so the search ends with this
      // message instead of the general one.
      pgm_driver_idle();
      pgm_message(pgm_handler ? PGM_E_OTHER_MAKER_PART : PGM_S_OTHER_MAKER_PART);
      reported = true;
      stop = true;
    }
  }
  // Leaves accepted alone: the device was recognised but is refused, and the code at the end tells
  // the two cases apart.
  auto fail = [&](msg_id id_, auto... args) {
    pgm_message(id_, args...);
    reported = true;
    result = false;
  };
  const char* part = info.part_name;
  if (result) {
    const unsigned flags = pgm_flags();
    if (pgm_p(P_MARGIN_MODE_TYPE) == 2 && pgm_hardware_adapter != 11 && pgm_hardware_adapter != 12) {
      pgm_driver_idle();
      fail(PGM_S_NO_ADAPTER);
    } else if (!pgm_adapter_supports_device()) {
      pgm_driver_idle();
      fail(pgm_hardware_box == 5 || pgm_hardware_box == 6 ? PGM_S_FIXTURE_UNSUITED : PGM_S_ADAPTER_UNSUITED,
           pgm_adapter_name(), part);
    }
    // The architecture test is skipped once an earlier check has refused the device. A mismatch
    // can be waived by a question, but only in debug mode or when the setting turns the check off.
    if (result && pgm_last_command == PGM_CMD_PROGRAM && pgm_part_type() == 26 && (flags & 0x2) != 0 &&
        !pgm_check_slate_c_architecture(id[8] == 0)) {
      pgm_driver_idle();
      bool go_on = false;
      if (debugging() || pgm_cfg_off("PROGRAMMER_ARCHITECTURE_CHECK"))
        go_on = pgm_get_y_n_response(PGM_Q_ARCHITECTURE, info.file_name.c_str(), part);
      if (!go_on) {
        if (pgm_handler) pgm_handler_bin(3);
        fail(PGM_S_ARCHITECTURE, info.file_name.c_str(), part);
      }
    }
    // Flag 0x4 marks parts that are refused while security is on; debug mode may ask instead.
    if (result && pgm_is_security_on() && (flags & 0x4) != 0) {
      pgm_driver_idle();
      const bool go_on = debugging() && pgm_get_y_n_response(PGM_Q_SECURITY, part);
      if (!go_on) fail(PGM_S_NO_SECURITY, part);
    }
    if (result && pgm_hardware_box == 13 && (flags & 0x400) != 0) {
      pgm_driver_idle();
      const bool go_on = debugging() && pgm_get_y_n_response(PGM_Q_ON_CABLE);
      if (!go_on) fail(PGM_S_NOT_ON_CABLE);
    }
    if (result && pgm_last_command == PGM_CMD_PROGRAM && (flags & 0x4000) != 0 && !pgm_debug_mode &&
        !pgm_user_debug) {
      pgm_driver_idle();
      if (pgm_get_y_n_response(PGM_C_CONFIRM_PART, part)) {
        // The driver was idled for the question, so power is restored and the ID read again before
        // going on.
        power_nominal();
        pgm_read_in_silicon_id(id);
      } else {
        result = false;
        reported = true;
      }
    }
  }
  if (result && pgm_technology() == 1) {
    // Done after the suitability checks, so the spare-row values are loaded just for a device that
    // passed them.
    pgm_get_msr_parameters();
    const unsigned flags = pgm_flags();
    // Both settings are sent even when their flag is clear, so the driver does not keep those of
    // an earlier part.
    pgm_driver.setup(PGD_SETUP_SUPPRESS_SBI, flags & 0x800, nullptr);
    if ((flags & 0x800) != 0) pgm_debug_message("Device requires non-SBI programming algorithm");
    pgm_driver.setup(PGD_SETUP_BY_ONE_COL_VERF, flags & 0x1000, nullptr);
    if ((flags & 0x1000) != 0) pgm_debug_message("Device requires single column verify algorithm");
  }
  // An unrecognised device and a refused one both end here, with the ID text cleared and the
  // driver idle. Debug mode can still go on after a question; otherwise the result stays 0.
  if (!accepted || !result) {
    pgm_siid_buffer[0] = '\0';
    pgm_update_silicon_id();
    pgm_driver_idle();
    if (debugging()) {
      pgm_dump_silicon_id(id);
      if (pgm_get_y_n_response(PGM_Q_ID_MISMATCH)) {
        result = true;
        // With no matching variant there are no parameters to work with, so the first variant of
        // the first tree is used and power is set up again.
        if (!accepted) {
          if (select(pgm_get_device_tree(0)) && pgm_selected_tree != nullptr && !pgm_selected_tree->params.empty())
            pgm_params = pgm_selected_tree->params.data();
          power_nominal();
          setup_for_reading();
        }
      }
    } else if (pgm_handler) {
      pgm_handler_bin(3);
      if (!reported) pgm_message(PGM_E_NOT_RECOGNISED);
    } else if (!reported) {
      pgm_message(PGM_S_NOT_RECOGNISED);
    }
  }
  return result ? 1 : 0;
}
