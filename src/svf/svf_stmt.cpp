// The SVF statement writer: statement records into SVF text, bit vectors
// into hexadecimal fields, waits into TCK counts, and the four scan
// operations the family algorithms are written in (instruction load, data
// load, data read and compare, shift-register advance).

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "svf/svf_internal.h"

std::string svf_output;
int svf_output_spills = 0;
int svf_current_instruction = -1;
int svf_delay = 5;
std::string svf_force_runtest_endstate;
int svf_debug_mode = 0;
int svf_performing_bulk_erase = 0;

namespace {

// The text kept before it goes to the file.
constexpr std::size_t kSpillBytes = std::size_t{1} << 20;

constexpr std::uint8_t kP0[5] = {0x10, 0x42, 0x08, 0x21, 0x84};

template <int J>
struct Preload {
  std::uint8_t bytes[100];
  constexpr Preload() : bytes{} {
    for (int p = 0; p < 800; ++p)
      if (p % 5 == 4 - J) bytes[p / 8] = static_cast<std::uint8_t>(bytes[p / 8] | (1u << (p % 8)));
  }
};
struct Fill {
  std::uint8_t bytes[100];
  constexpr explicit Fill(std::uint8_t v) : bytes{} {
    for (std::uint8_t& b : bytes) b = v;
  }
};
constexpr Fill kOnes{0xFF};
constexpr Fill kZeros{0x00};
constexpr Preload<0> kPreload0;
constexpr Preload<1> kPreload1;
constexpr Preload<2> kPreload2;
constexpr Preload<3> kPreload3;
constexpr Preload<4> kPreload4;
static_assert(kPreload0.bytes[0] == kP0[0] && kPreload0.bytes[1] == kP0[1] && kPreload0.bytes[4] == kP0[4]);

constexpr const char* kKeywords[] = {"ENDDR", "ENDIR", "TRST", "HDR", "HIR", "SDR", "SIR", "TDR", "TIR"};

void put(const std::string& s) { svf_output += s; }
void put(const char* s) { svf_output += s; }
// A decimal number, without a temporary string.
void put_number(long long v) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  svf_output.append(text, static_cast<std::size_t>(end - text));
}

// " !comment" when the comment is non-empty; the buffer is then emptied.
void put_comment(std::string* comment) {
  if (comment == nullptr || comment->empty()) return;
  put(" !");
  put(*comment);
  comment->clear();
}

void end_state_statement(int kind, const svf_end_state_rec* r) {
  put(kKeywords[kind]);
  put(" ");
  put(r->state);
  put(";");
  put_comment(r->comment);
  put("\n");
}

// Appends the hexadecimal field of a vector to the output.
// The two digits of each byte value, high digit first.
struct HexPairs {
  char digits[256][2];
  constexpr HexPairs() : digits{} {
    constexpr const char* kHex = "0123456789ABCDEF";
    for (int b = 0; b < 256; ++b) {
      digits[b][0] = kHex[b >> 4];
      digits[b][1] = kHex[b & 0xF];
    }
  }
};
constexpr HexPairs kHexPairs;

// The eight digits of v, most significant first: each nibble spread to a
// byte of its own (nibble k in byte k), the bytes reversed, then every
// byte turned into its digit ('0' + v, 7 more from 10 on; nothing carries).
inline void put_hex_word(std::uint32_t v, char* out) {
  std::uint64_t t = v;
  t = (t | (t << 16)) & 0x0000FFFF0000FFFFull;
  t = (t | (t << 8)) & 0x00FF00FF00FF00FFull;
  t = (t | (t << 4)) & 0x0F0F0F0F0F0F0F0Full;
  t = __builtin_bswap64(t);
  const std::uint64_t letters = ((t + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;
  t += 0x3030303030303030ull + letters * 7;
  std::memcpy(out, &t, 8);
}

void put_hex(const std::uint8_t* vector, std::uint32_t length) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::uint32_t digits = (length + 3) / 4;
  const std::size_t at = svf_output.size();
  svf_output.resize(at + digits);
  char* out = svf_output.data() + at;
  // Digit d is the high half of byte d / 2 when d is odd, else its low
  // half; the first digit keeps only the bits the length holds, and the
  // rest go a whole byte (two digits) at a time.
  std::uint32_t d = digits;
  if (d > 0) {
    --d;
    unsigned v = (vector[d / 2] >> (d % 2 ? 4 : 0)) & 0xF;
    if (length % 4) v &= (1u << (length % 4)) - 1;
    *out++ = kDigits[v];
  }
  if (d % 2 != 0) {
    --d;
    *out++ = kDigits[vector[d / 2] & 0xF];
  }
  // Eight bytes at a time: read as one little-endian number their digits
  // are that number's sixteen, most significant first.
  for (; d >= 16; d -= 16) {
    std::uint64_t x;
    std::memcpy(&x, vector + d / 2 - 8, 8);
    put_hex_word(static_cast<std::uint32_t>(x >> 32), out);
    put_hex_word(static_cast<std::uint32_t>(x), out + 8);
    out += 16;
  }
  for (; d >= 2; d -= 2) {
    std::memcpy(out, kHexPairs.digits[vector[d / 2 - 1]], 2);
    out += 2;
  }
}

constexpr std::string_view kKeywordTexts[] = {"ENDDR", "ENDIR", "TRST", "HDR", "HIR", "SDR", "SIR", "TDR", "TIR"};

void scan_statement(int kind, const svf_scan_rec* r) {
  const std::uint32_t length = r->length;
  int n = (r->tdi != nullptr) + (r->tdo != nullptr) + (r->mask != nullptr) + (r->smask != nullptr);
  const bool split = n > 1 && length > static_cast<std::uint32_t>(900 / n);
  svf_output += kKeywordTexts[kind];
  svf_output += ' ';
  put_number(length);
  if (split) put_comment(r->comment);
  // " TDI (" and its digits: on a line of its own when the statement is split.
  const auto field = [&](const std::uint8_t* vector, std::string_view name) {
    if (vector == nullptr) return;
    svf_output += split ? std::string_view("\n\t") : std::string_view(" ");
    svf_output += name;
    put_hex(vector, length);
    svf_output += ')';
  };
  field(r->tdi, "TDI (");
  field(r->tdo, "TDO (");
  field(r->mask, "MASK (");
  if (r->smask != nullptr) {
    svf_output += " SMASK (";
    put_hex(r->smask, length);
    svf_output += ')';
  }
  svf_output += ';';
  put_comment(r->comment);
  svf_output += '\n';
}

void runtest_statement(const svf_runtest_rec* r) {
  put("RUNTEST ");
  put_number(r->tck_count);
  put(" TCK");
  if (r->end_state == nullptr) {
    put(";");
    put_comment(r->comment);
    put("\n");
    return;
  }
  const bool forced = !svf_force_runtest_endstate.empty();
  put(" ENDSTATE ");
  put(forced ? svf_force_runtest_endstate.c_str() : r->end_state);
  put(";");
  put_comment(r->comment);
  if (forced) put(std::string("\nSTATE ") + r->end_state + ";" + (svf_debug_mode ? " !go to IDLE" : ""));
  put("\n");
}

void state_statement(const svf_state_rec* r) {
  put("STATE");
  for (std::uint32_t k = 0; k < r->count; ++k) {
    put(" ");
    put(r->states[k]);
  }
  put(";");
  put_comment(r->comment);
  put("\n");
}

void comment_statement(std::string* text) {
  put("!");
  if (text != nullptr && !text->empty()) {
    put(*text);
    text->clear();
  }
  put("\n");
}

void state(const char* s, const char* comment) {
  std::string c = comment ? comment : "";
  const char* states[1] = {s};
  svf_state_rec r{1, states, &c};
  svf_create_statement(SVF_STATE, &r);
}

// The DRPAUSE walk that releases a bulk erase before the flood instruction.
void release_bulk_erase() {
  state("DRPAUSE", "traverse dr delay path");
  for (int k = 0; k < 50 / 6; ++k) state("DRPAUSE", nullptr);
  static constexpr const char* kPath[] = {"DREXIT2",  "DRUPDATE", "DRSELECT", "IRSELECT", "IRCAPTURE", "IREXIT1",
                                          "IRUPDATE", "DRSELECT", "DRCAPTURE", "DREXIT1", "DRPAUSE"};
  std::string c = "release BE";
  svf_state_rec r{static_cast<std::uint32_t>(std::size(kPath)), kPath, &c};
  svf_create_statement(SVF_STATE, &r);
}

void runtest_idle(std::int64_t tcks, std::string* comment) {
  svf_runtest_rec r{static_cast<std::int32_t>(tcks), "IDLE", comment};
  svf_create_statement(SVF_RUNTEST, &r);
}

int preamble_for(int instruction, int part_type) {
  if (svf_current_instruction != 10) return 0;
  if (svf_is_slate(part_type) && instruction == 18) return 50;
  if (svf_is_basalt(part_type) && instruction == 914) return 50;
  return 0;
}

}  // namespace

const std::uint8_t* const svf_ones_buffer = kOnes.bytes;
const std::uint8_t* const svf_zeros_buffer = kZeros.bytes;
const std::uint8_t* const svf_array_preload_buffer[5] = {kPreload0.bytes, kPreload1.bytes, kPreload2.bytes,
                                                         kPreload3.bytes, kPreload4.bytes};

namespace {

void create_statement(int kind, const void* record) {
  switch (kind) {
    case SVF_ENDDR:
    case SVF_ENDIR:
    case SVF_TRST: {
      const auto* r = static_cast<const svf_end_state_rec*>(record);
      if (r == nullptr || r->state == nullptr) break;
      return end_state_statement(kind, r);
    }
    case SVF_HDR:
    case SVF_HIR:
    case SVF_SDR:
    case SVF_SIR:
    case SVF_TDR:
    case SVF_TIR:
      if (record == nullptr) break;
      return scan_statement(kind, static_cast<const svf_scan_rec*>(record));
    case SVF_RUNTEST:
      if (record == nullptr) break;
      return runtest_statement(static_cast<const svf_runtest_rec*>(record));
    case SVF_STATE: {
      const auto* r = static_cast<const svf_state_rec*>(record);
      if (r == nullptr || r->count == 0) break;
      return state_statement(r);
    }
    case SVF_COMMENT: return comment_statement(static_cast<std::string*>(const_cast<void*>(record)));
    default: break;
  }
  svf_internal_abort("svfconv.cpp", "svf_create_statement");
}

}  // namespace

void svf_create_statement(int kind, const void* record) {
  create_statement(kind, record);
  if (svf_output_spills != 0 && svf_output.size() >= kSpillBytes) svf_spill_output();
}

namespace {

// Four words' bit 0 (bits 0, 16, 32 and 48 of v) as a nibble, the first
// word's bit highest: the multiplication moves word t's bit to bit 63 - t
// and every other product lands on a distinct bit below 47 or past 63,
// so nothing carries into the top four bits.
inline unsigned nibble_of_four(std::uint64_t v) {
  constexpr std::uint64_t kSpread = (std::uint64_t{1} << 63) | (std::uint64_t{1} << 46) |
                                    (std::uint64_t{1} << 29) | (std::uint64_t{1} << 12);
  return static_cast<unsigned>((v * kSpread) >> 60);
}

constexpr std::uint64_t kWordBits = 0x0001000100010001ull;

}  // namespace

void svf_gather_bits(const std::uint16_t* words, std::uint32_t n, int bit, std::size_t first, std::size_t step,
                     std::uint8_t* out) {
  // Output byte p / 8 takes words a + 7 * step down to a, a = the word of
  // bit p + 7: the lower four (a .. a + 3 * step) give its high nibble.
  std::uint32_t p = 0;
  if (bit > 15) {  // past a word: every bit clear
    std::memset(out, 0, (n + 7) / 8);
    return;
  }
  if (step == 1) {
    for (; p + 8 <= n; p += 8) {
      const std::uint16_t* a = words + first + (n - 8 - p);
      std::uint64_t lo, hi;
      std::memcpy(&lo, a, 8);
      std::memcpy(&hi, a + 4, 8);
      out[p / 8] = static_cast<std::uint8_t>(nibble_of_four((lo >> bit) & kWordBits) << 4 |
                                             nibble_of_four((hi >> bit) & kWordBits));
    }
  } else {
    for (; p + 8 <= n; p += 8) {
      const std::uint16_t* a = words + first + step * (n - 8 - p);
      const std::uint64_t lo = std::uint64_t{a[0]} | std::uint64_t{a[step]} << 16 |
                               std::uint64_t{a[2 * step]} << 32 | std::uint64_t{a[3 * step]} << 48;
      const std::uint64_t hi = std::uint64_t{a[4 * step]} | std::uint64_t{a[5 * step]} << 16 |
                               std::uint64_t{a[6 * step]} << 32 | std::uint64_t{a[7 * step]} << 48;
      out[p / 8] = static_cast<std::uint8_t>(nibble_of_four((lo >> bit) & kWordBits) << 4 |
                                             nibble_of_four((hi >> bit) & kWordBits));
    }
  }
  if (p < n) {
    unsigned last = 0;
    for (std::uint32_t q = p; q < n; ++q)
      last |= ((static_cast<unsigned>(words[first + step * (n - 1 - q)]) >> bit) & 1u) << (q - p);
    out[p / 8] = static_cast<std::uint8_t>(last);
  }
}

std::string svf_catohs(const std::uint8_t* vector, std::uint32_t length) {
  std::string kept;
  kept.swap(svf_output);
  put_hex(vector, length);
  kept.swap(svf_output);
  return kept;
}

std::int64_t svf_compute_n_tcks(std::int64_t microseconds) {
  if (microseconds <= 0) return 0;
  const std::int64_t product = microseconds * static_cast<std::int64_t>(svf_data.tck_hz);
  return (product + 999999) / 1000000;
}

void svf_runtest(std::int64_t microseconds, const char* end_state, std::string* comment) {
  svf_runtest_rec r{static_cast<std::int32_t>(svf_compute_n_tcks(microseconds)), end_state, comment};
  svf_create_statement(SVF_RUNTEST, &r);
}

namespace {

// The text of an instruction load without a preamble or a comment depends
// only on the instruction, the wait, the delay and the TCK frequency (with
// no forced end state and out of debug mode): the loads a writer makes
// again and again take their text from the ones made before.
struct LoadIrText {
  int instruction;
  std::int64_t wait_us;
  int delay;
  std::uint32_t tck_hz;
  std::string text;
};
constexpr std::size_t kLoadIrTexts = 64;
std::vector<LoadIrText> load_ir_texts;
// The text last found for an instruction's ten bits (the instruction
// register's length), plus one (0: none): a load looks there first, then
// through the list.
std::uint8_t load_ir_slot[1024] = {};

void write_load_ir(int instruction, std::int64_t wait_us, std::string* comment);

}  // namespace

int svf_test_no_load_ir_texts = 0;

void svf_load_ir(int instruction, std::int64_t wait_us, std::string* comment) {
  const bool plain = svf_test_no_load_ir_texts == 0 && svf_debug_mode == 0 && svf_force_runtest_endstate.empty() &&
                     (comment == nullptr || comment->empty()) &&
                     preamble_for(instruction, pgm_tree_info->part_type) == 0;
  if (!plain) return write_load_ir(instruction, wait_us, comment);
  const std::uint32_t hz = svf_data.tck_hz;
  const auto same = [&](const LoadIrText& t) {
    return t.instruction == instruction && t.wait_us == wait_us && t.delay == svf_delay && t.tck_hz == hz;
  };
  std::uint8_t& slot = load_ir_slot[static_cast<unsigned>(instruction) & 0x3FF];
  const LoadIrText* known = nullptr;
  if (slot != 0 && slot <= load_ir_texts.size() && same(load_ir_texts[slot - 1u])) {
    known = &load_ir_texts[slot - 1u];
  } else {
    for (const LoadIrText& t : load_ir_texts)
      if (same(t)) {
        known = &t;
        slot = static_cast<std::uint8_t>(&t - load_ir_texts.data() + 1);
        break;
      }
  }
  if (known == nullptr) {
    // Made on its own, then kept when there is room.
    std::string kept;
    kept.swap(svf_output);
    write_load_ir(instruction, wait_us, comment);
    kept.swap(svf_output);
    if (load_ir_texts.size() < kLoadIrTexts) {
      load_ir_texts.push_back({instruction, wait_us, svf_delay, hz, kept});
      slot = static_cast<std::uint8_t>(load_ir_texts.size());
    } else {
      svf_output += kept;
      if (svf_output_spills != 0 && svf_output.size() >= kSpillBytes) svf_spill_output();
      return;
    }
    known = &load_ir_texts.back();
  }
  svf_output += known->text;
  svf_current_instruction = instruction;
  if (svf_output_spills != 0 && svf_output.size() >= kSpillBytes) svf_spill_output();
}

namespace {

void write_load_ir(int instruction, std::int64_t wait_us, std::string* comment) {
  std::int64_t d = svf_delay == -1 ? 0 : svf_compute_n_tcks(svf_delay);
  std::int64_t t = svf_compute_n_tcks(wait_us);
  const int preamble = preamble_for(instruction, pgm_tree_info->part_type);
  if (preamble && svf_performing_bulk_erase) release_bulk_erase();
  const std::uint32_t length = 10 + static_cast<std::uint32_t>(preamble);
  svf_bits tdi(length);
  for (int k = 0; k < 10; ++k) tdi.set(static_cast<std::uint32_t>(preamble + k), (instruction >> k) & 1);
  svf_scan_rec sir{length, tdi.data(), nullptr, nullptr, nullptr, comment};
  svf_create_statement(SVF_SIR, &sir);
  std::string activation = svf_debug_text("apply %d clocks for instruction activation", 3);
  runtest_idle(3, &activation);
  std::int64_t wait = 0;
  d -= 3;
  if (d > 0) {
    wait = std::max(d, t);
  } else {
    t -= 3;
    if (t > 0) wait = t;
  }
  if (wait > 0) {
    std::string c = "wait " + std::to_string(d > t ? svf_delay : wait_us) + " us";
    runtest_idle(wait, &c);
  }
  svf_current_instruction = instruction;
}

}  // namespace

void svf_load_dr(std::uint32_t length, const std::uint8_t* data, std::string* comment) {
  svf_scan_rec r{length, data, nullptr, nullptr, nullptr, comment};
  svf_create_statement(SVF_SDR, &r);
}

void svf_read_dr(std::uint32_t length, const std::uint8_t* expected, const std::uint8_t* mask, std::string* comment) {
  // Every bit of the length set: the ones buffer holds 800; a longer
  // vector is made whole bytes at once, then the last ones.
  if (length <= 800) {
    svf_scan_rec r{length, svf_ones_buffer, expected, mask, nullptr, comment};
    return svf_create_statement(SVF_SDR, &r);
  }
  svf_bits ones(length);
  std::fill(ones.bytes.begin(), ones.bytes.begin() + length / 8, std::uint8_t{0xFF});
  for (std::uint32_t k = length / 8 * 8; k < length; ++k) ones.set(k);
  svf_scan_rec r{length, ones.data(), expected, mask, nullptr, comment};
  svf_create_statement(SVF_SDR, &r);
}

void svf_advance_dr(std::uint32_t length, int bit, std::string* comment) {
  svf_bits v(length);
  if (bit)
    for (std::uint32_t k = 0; k < length; ++k) v.set(k);
  svf_load_dr(length, v.data(), comment);
}

void svf_ir(int instruction, std::int64_t wait_us, std::string comment) {
  svf_load_ir(instruction, wait_us, &comment);
}

void svf_dr(std::uint32_t length, const std::uint8_t* data, std::string comment) {
  svf_load_dr(length, data, &comment);
}

void svf_comment(const char* text) {
  std::string c = text ? text : "";
  svf_create_statement(SVF_COMMENT, &c);
}

std::string svf_debug_text(const char* format, ...) {
  if (!svf_debug_mode) return {};
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}
