// The names-database file <design>.ndb ("NDB006", text) and its debug dump
// <design>.ndd.
//
// The file holds the symbol table of hierarchy paths and one line per name;
// numbers are written in base 94 ("!" is 0, "~" is 93), references to names
// as their insertion orders, which the writer first renumbers in name order.
// The reader takes the whole file into memory, checks every field, and
// loads nothing when anything is wrong; a large file's name lines are read
// on several threads.

#include <fcntl.h>
#include <sched.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <strings.h>
#include <system_error>
#include <thread>
#include <utility>

#include "genlib/ge_cfg.h"
#include "msgw/msg.h"
#include "nam/nam_internal.h"
#include "nam/nam_messages.h"
#include "mw/mw_file.h"

namespace {

constexpr const char* kTag = "NDB006";
constexpr const char* kSymbolCountText = "The number of symbol table entries is:";
constexpr const char* kSymbolLengthText = "The length of the symbol table is:";
constexpr const char* kNameCountText = "The number of name info structs is :";
constexpr const char* kColumnHeader =
    "InsOrder BitField SymTableIndex NextSyn SynParent Loc ChainType NextChain ChainParent FanOut DirExp ParExp "
    "ShareExp NodeName";
constexpr const char* kColumnRule =
    "-------- -------- ------------- ------- --------- --- --------- --------- ----------- ------ ------ ------ "
    "-------- --------";
constexpr std::size_t kNumberToken = 100;  // longest base-94 or decimal token read
constexpr std::size_t kBase94Size = 101;

// A base-94 number with one more digit: the digit's character less 33, kept
// to a byte, as the decoder takes any character without checking it.
inline std::uint32_t base_94_push(std::uint32_t value, char c) {
  return value * 94u + ((static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 33u) & 0xFFu);
}

// The bytes of a word (read from memory in order, lowest byte first) that
// lie below '!', the first base-94 digit: the high bit of each such byte
// is set, of the lowest exactly so (a byte at or above '!' passes no borrow
// up), so that the lowest set bit marks the first of them.  Every white
// space character lies below '!'.
inline std::uint64_t below_bang(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  return (word - kOnes * 0x21u) & ~word & (kOnes * 0x80u);
}

// The value of the base-94 number in the first `length` bytes of a word (1
// to 4 of them, each at or above '!'), as base_94_push makes it digit by
// digit.
// Without a branch on the length, which changes from field to field.
// Each digit byte less '!' is its digit (no byte borrows from the one
// above it, every digit being at or above '!'); the digits are moved up to
// end at the fourth byte, with zeros, digits 0, shifted in below them.
// Then the pairs of digits are joined in two lanes of 16 bits, and the two
// lanes in one number.
[[gnu::always_inline]] inline std::uint32_t base_94_digits(std::uint64_t word, std::size_t length) {
  return static_cast<std::uint32_t>(word - 0x21212121u) << (8 * static_cast<unsigned>(4 - length));
}
[[gnu::always_inline]] inline std::uint32_t base_94_short(std::uint64_t word, std::size_t length) {
  const std::uint32_t digits = base_94_digits(word, length);
  const std::uint32_t pairs = (digits & 0x00FF00FFu) * 94u + ((digits >> 8) & 0x00FF00FFu);
  return (pairs & 0xFFFFu) * (94u * 94u) + (pairs >> 16);
}
// Two numbers at once, from their digits as base_94_digits gives them, in
// the halves of one 64-bit word: no lane of 16 or 32 bits carries into
// the next (a pair of digits is below 2^16, a number below 2^32).
[[gnu::always_inline]] inline std::pair<std::uint32_t, std::uint32_t> base_94_two(std::uint32_t a,
                                                                                  std::uint32_t b) {
  const std::uint64_t digits = a | std::uint64_t{b} << 32;
  const std::uint64_t pairs = (digits & 0x00FF00FF00FF00FFu) * 94u + ((digits >> 8) & 0x00FF00FF00FF00FFu);
  const std::uint64_t values =
      (pairs & 0x0000FFFF0000FFFFu) * (94u * 94u) + ((pairs >> 16) & 0x0000FFFF0000FFFFu);
  return {static_cast<std::uint32_t>(values), static_cast<std::uint32_t>(values >> 32)};
}

// Results of the section readers.
constexpr int kReadOk = 0;
constexpr int kReadMemory = 1;
constexpr int kReadFormat = 4;
constexpr int kReadNotYet = -1;
// The version flag of "NDB006".
constexpr int kVersion6 = 1;

bool cfg_is_on(const char* key) {
  const char* value = ge_get_cfg(key);
  return value != nullptr && strcasecmp(value, "ON") == 0;
}

// --- Writing ------------------------------------------------------------------------------

// Buffered output to a file: every write is checked, and the first failure
// stops the writing.
struct nam_writer {
  std::FILE* file;
  std::string buffer;
  bool ok = true;

  void put(std::string_view text) {
    buffer.append(text);
    if (buffer.size() >= (1u << 20)) flush();
  }
  void put_char(char c) { buffer.push_back(c); }
  void put_decimal(long long value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    buffer.append(digits, end);
  }
  void put_base94(std::uint32_t value) {
    char digits[kBase94Size];
    nam_decimal_to_base_94(value, digits, sizeof digits);
    buffer.append(digits);
  }
  // A field of a name line: a tab, then the value.
  void field_decimal(long long value) {
    put_char('\t');
    put_decimal(value);
  }
  void field_base94(std::uint32_t value) {
    put_char('\t');
    put_base94(value);
  }
  void field_text(std::string_view text) {
    put_char('\t');
    put(text);
  }
  bool flush() {
    if (ok && !buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) ok = false;
    buffer.clear();
    return ok;
  }
};

void nam_fwrite_insertion_order(nam_writer& out, name_info* info, int tab) {
  nam_require(info != nullptr, "referenced name_info != NULL");
  if (info->insertion_order_text[0] == '\0')
    nam_decimal_to_base_94(info->insertion_order, info->insertion_order_text, sizeof info->insertion_order_text);
  if (tab) out.put_char('\t');
  out.put(info->insertion_order_text);
}

int nam_fwrite_symbol_table_entries(nam_writer& out, const nam_sym_table& table) {
  for (std::uint32_t offset : table.indices) {
    out.put_char('\n');
    out.put_base94(offset);
    out.put_char('\t');
    out.put(table.text_at(static_cast<std::int32_t>(offset)));
    if (!out.ok) break;
  }
  return out.ok ? 1 : 0;
}

int nam_fwrite_symbol_table(nam_writer& out, const nam_sym_table& table) {
  out.put("\nThe number of symbol table entries is: ");
  out.put_decimal(table.num_indices());
  out.put("\nThe length of the symbol table is: ");
  out.put_decimal(table.hpaths_used());
  out.put("\n\nIndex Hierarchy Path\n----- --------------");
  return nam_fwrite_symbol_table_entries(out, table);
}

void write_name_line(nam_writer& out, name_info* info) {
  const std::uint32_t bits = info->bit_field;
  nam_fwrite_insertion_order(out, info, 0);
  out.field_base94(bits);
  out.field_base94(static_cast<std::uint32_t>(info->sym_table_index));
  if (bits & NAMC_CONTAINS_NEXT_SYN) nam_fwrite_insertion_order(out, info->next_syn, 1);
  if (bits & NAMC_CONTAINS_SYN_PARENT) nam_fwrite_insertion_order(out, info->syn_parent, 1);
  if (bits & NAMC_CONTAINS_LOCATION) {
    out.field_decimal(info->row);
    out.field_decimal(info->column);
  }
  if (bits & NAMC_CONTAINS_NEXT_CHAIN) {
    nam_fwrite_insertion_order(out, info->next_chain, 1);
    out.field_decimal(info->chain_type);
  }
  if (bits & NAMC_CONTAINS_CHAIN_PARENT) nam_fwrite_insertion_order(out, info->chain_parent, 1);
  const name_info_fans& fans = info->fan_data();
  if (bits & NAMC_CONTAINS_FAN_OUT) {
    out.field_decimal(info->fan_out_count());
    for (name_info* destination : fans.fan_outs) nam_fwrite_insertion_order(out, destination, 1);
  }
  if (bits & NAMC_CONTAINS_DIRECT_EXPANDERS) out.field_decimal(fans.direct_expander_count);
  if (bits & NAMC_CONTAINS_PARALLEL_EXPANDERS) out.field_decimal(fans.parallel_expander_count);
  if (bits & NAMC_CONTAINS_SHAREABLE_EXPANDERS) {
    out.field_decimal(info->shareable_expander_count());
    for (std::int32_t expander : fans.shareable_expanders) out.field_decimal(expander);
  }
  out.field_text(info->name);
  if (bits & NAMC_CONTAINS_ORIGINAL_NAME) {
    out.field_base94(static_cast<std::uint32_t>(info->original_sym_table_index));
    out.field_text(info->original_name.view());
  }
  if (bits & NAMC_RAM_NODE) out.field_decimal(info->ram_cells);
  if (bits & NAMC_CONTAINS_DATABASE_ID) out.field_base94(static_cast<std::uint32_t>(info->database_id));
  out.put_char('\n');
}

int nam_fwrite_name_info_members(nam_writer& out, nam_tree_node* subtree) {
  for (nam_tree_node* node = subtree; node != nullptr && out.ok; node = node->right) {
    if (!nam_fwrite_name_info_members(out, node->left)) return 0;
    write_name_line(out, node->info);
    if (out.buffer.size() >= (1u << 20)) out.flush();
  }
  return out.ok ? 1 : 0;
}

int nam_fwrite_name_infos(nam_writer& out, nam_db* db) {
  out.put("\n\nThe number of name info structs is : ");
  out.put_decimal(db->num_name_infos);
  out.put("\n\n");
  out.put(kColumnHeader);
  out.put_char('\n');
  out.put(kColumnRule);
  out.put_char('\n');
  if (db->root[NAME_NAME_KEY] == nullptr) return out.ok ? 1 : 0;
  nam_reset_insertion_orders(db);
  return nam_fwrite_name_info_members(out, db->root[NAME_NAME_KEY]);
}

// Writes the file through a temporary file beside it, renamed over the old
// file only when complete; the message of a failure, or 0.
msg_id write_file(nam_db* db) {
  const std::string temp = db->path + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "w");
  if (file == nullptr) return kNamSysCantOpen;
  nam_writer out{file, {}};
  out.put(kTag);
  if (nam_fwrite_symbol_table(out, db->sym_table) && out.flush()) nam_fwrite_name_infos(out, db);
  const bool written = out.flush() && std::fflush(file) == 0 && std::ferror(file) == 0;
  const bool closed = std::fclose(file) == 0;
  msg_id failure = !written ? kNamSysCantWrite : !closed ? kNamSysCantClose : 0;
  if (failure == 0 && mw_put_file(temp.c_str(), db->path.c_str()) != 0) failure = kNamSysCantMove;
  if (failure != 0) std::remove(temp.c_str());
  return failure;
}

// A new database written to its file takes the place and the ids of the old
// database of its path.  Room for the ids is made first: when memory runs
// out, the old database stays as it is, so that no client's id is lost.
int take_over_old_database(nam_db* db) {
  nam_db* old = nam_db_list_head;
  while (old != nullptr && (old == db || !old->old_or_merged_db || old->path != db->path)) old = old->next;
  if (old != nullptr) {
    try {
      db->ids.reserve(db->ids.size() + old->ids.size());
    } catch (const std::bad_alloc&) {
      return NAME_OUT_OF_MEMORY;
    }
    for (nam_db_id id : old->ids) nam_add_id(db, id);
    db->use_count = static_cast<std::uint16_t>(db->use_count + old->use_count);
    nam_unlink_and_free_db(&old);
  }
  db->old_or_merged_db = true;
  return NAME_OK;
}

void write_dump(nam_db* db) {
  std::string path = db->path;
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  path += ".ndd";
  if (std::FILE* file = std::fopen(path.c_str(), "w")) {
    nam_dump_names_database(db, db->root[NAME_NAME_KEY], file);
    std::fclose(file);
  }
}

// --- Reading ------------------------------------------------------------------------------

// What one read leaves for the next: its text's memory, its table of
// records by order and its marks of the orders seen, so that reading a
// file again (a session reads its design's file many times) writes into
// memory already mapped instead of faulting in, and having the kernel
// zero, fresh pages each time.  Given back when the module ends.
struct nam_read_buffers {
  nam_area text;
  std::size_t text_capacity = 0;
  nam_info_table table;
  std::vector<std::uint8_t> seen;
};

nam_read_buffers& kept_buffers() {
  static nam_read_buffers buffers;
  return buffers;
}

#ifdef __SSE2__
// The legal name characters among sixteen bytes, a bit each.  The legal
// characters lie between '-' and '~': '-' to ':' and the letters (a capital
// with the 0x20 bit set is its small letter) in ranges, the rest one by
// one.  A byte of 0x80 or more compares below every bound, as the
// comparisons take bytes as signed.
inline unsigned legal_bytes(__m128i v) {
  const __m128i kCase = _mm_set1_epi8(0x20);
  auto in_range = [](__m128i w, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(w, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(w, _mm_set1_epi8(static_cast<char>(high + 1))));
  };
  auto is = [](__m128i w, char c) { return _mm_cmpeq_epi8(w, _mm_set1_epi8(c)); };
  const __m128i legal = _mm_or_si128(
      _mm_or_si128(_mm_or_si128(in_range(v, '-', ':'), in_range(_mm_or_si128(v, kCase), 'a', 'z')),
                   _mm_or_si128(is(v, '_'), is(v, '|'))),
      _mm_or_si128(_mm_or_si128(is(v, '['), is(v, ']')), is(v, '~')));
  return static_cast<unsigned>(_mm_movemask_epi8(legal));
}
#endif

// The end of the run of legal name characters from `from` (at most `size`).
// Sixteen bytes are told at once where the machine has the instructions
// for it: paths run to dozens of characters.
inline std::size_t legal_run_end(const char* data, std::size_t from, std::size_t size) {
#ifdef __SSE2__
  for (; from + 16 <= size; from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const unsigned others = ~legal_bytes(v) & 0xFFFFu;
    if (others != 0) return from + static_cast<std::size_t>(__builtin_ctz(others));
  }
#endif
  while (from < size && nam_is_legal_name_character(data[from])) ++from;
  return from;
}

// The file's text and the reading position, read as the scanf family would:
// blanks, tabs and line ends separate tokens.
struct nam_reader {
  std::string_view text;
  std::size_t pos = 0;

  // The white space of isspace in the "C" locale.
  // Every such character lies at or below the blank, and nearly every
  // character read lies above it: one comparison passes over those.
  // The test of those at or below it is one shift of a mask of them.
  static constexpr std::uint64_t kSpaces = (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '\t') |
                                           (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\v') |
                                           (std::uint64_t{1} << '\f') | (std::uint64_t{1} << '\r');
  static bool space(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && ((kSpaces >> u) & 1) != 0;
  }
  // The same for a character known to lie at or below the blank.
  static bool low_space(char c) { return ((kSpaces >> static_cast<unsigned char>(c)) & 1) != 0; }
  // The position of the first character from `from` that is not white
  // space.  (The scans keep their position apart from `pos`: a store of it
  // on every character would have to wait behind the loads of the text.)
  std::size_t after_space(std::size_t from) const {
    const char* data = text.data();
    const std::size_t size = text.size();
    while (from < size && space(data[from])) ++from;
    return from;
  }
  void skip_space() { pos = after_space(pos); }
  // The next token of at most max characters; false at the end of the text
  // or for a longer token.
  bool token(std::size_t max, std::string_view* out) {
    const std::size_t start = after_space(pos);
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t end = start;
    while (end < size && !space(data[end])) ++end;
    pos = end;
    *out = text.substr(start, end - start);
    return !out->empty() && out->size() <= max;
  }
  // The literal, where a blank stands for any run of white space.
  bool literal(std::string_view words) {
    for (char c : words) {
      if (c == ' ') {
        skip_space();
      } else if (pos < text.size() && text[pos] == c) {
        ++pos;
      } else {
        return false;
      }
    }
    return true;
  }
  // A decimal number (%d).
  bool decimal(std::int32_t* value) {
    skip_space();
    const std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    while (pos < text.size() && pos - start < kNumberToken && text[pos] >= '0' && text[pos] <= '9') ++pos;
    const char* first = text.data() + start + (start < text.size() && text[start] == '+' ? 1 : 0);
    auto [end, error] = std::from_chars(first, text.data() + pos, *value);
    return error == std::errc() && end == text.data() + pos;
  }
  // The rest of the line with its line feed; false at the end of the text.
  bool line(std::string_view* out) {
    if (pos >= text.size()) return false;
    const std::size_t end = text.find('\n', pos);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
    *out = text.substr(pos, stop - pos);
    pos = stop;
    return true;
  }
  std::size_t left() const { return text.size() - pos; }
  // The next token of at most max characters, which must be of the legal
  // name characters alone: one pass over it both finds its end and checks
  // it (white space is never legal, so a token ends at the first character
  // that is not legal, and is refused when that is not white space).  False
  // as token() or nam_has_legal_name_characters() would refuse it.
  // Paths (`wide`) are told sixteen bytes at once, the short leaves of
  // names one byte at a time.
  [[gnu::always_inline]] bool legal_token(std::size_t max, std::string_view* out, bool wide = false) {
    const std::size_t start = after_space(pos);
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t end = start;
    if (wide)
      end = legal_run_end(data, start, size);
    else
      while (end < size && nam_is_legal_name_character(data[end])) ++end;
    pos = end;
    *out = text.substr(start, end - start);
    return (end == size || space(data[end])) && !out->empty() && out->size() <= max;
  }
};

// A base-94 number, decoded as it is scanned (as nam_base_94_to_decimal
// would decode its token).  Made in place at each of a name line's fields,
// so that the reading position stays in a register from field to field
// instead of going through memory at every call.
// A token of one to four digits after one white space character or none
// and followed by white space, as nearly every number of a name line is, is
// found by one load of eight bytes and decoded from it; any other token
// byte by byte.
[[gnu::always_inline]] inline int nam_fread_value(nam_reader& in, std::uint32_t* value, int version) {
  if (version != kVersion6) nam_internal_error_at();
  const std::string_view text = in.text;
  if (std::size_t at = in.pos; at + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    // The separator and the byte that ends the token are taken from the
    // word itself: a load of either from the text would wait for the
    // position, and the next field's position waits for this one's end.
    if (nam_reader::space(static_cast<char>(word & 0xFFu))) {
      word >>= 8;  // the token's bytes follow the separator (a zero byte at the top ends them)
      ++at;
    }
    const std::uint64_t low = below_bang(word);
    const std::size_t length = static_cast<std::size_t>(__builtin_ctzll(low | (std::uint64_t{1} << 63))) / 8;
    // The byte that ends the digits lies below '!' (below_bang marks the
    // first such byte exactly), so only the white space among those is
    // told; a token of one to four digits ends within the word's seven
    // bytes that are the text's.
    if (length - 1 < 4 && nam_reader::low_space(static_cast<char>((word >> (8 * length)) & 0xFFu))) {
      in.pos = at + length;
      *value = base_94_short(word, length);
      return 1;
    }
  }
  const std::size_t start = in.after_space(in.pos);
  std::size_t pos = start;
  std::uint32_t result = 0;
  for (; pos < text.size() && !nam_reader::space(text[pos]); ++pos) result = base_94_push(result, text[pos]);
  in.pos = pos;
  if (pos == start || pos - start > kNumberToken) return 0;
  *value = result;
  return 1;
}

// A reference to a name: its insertion order, 1 to count.
[[gnu::always_inline]] inline bool read_reference(nam_reader& in, std::uint32_t count, std::uint32_t* order) {
  return nam_fread_value(in, order, kVersion6) && *order >= 1 && *order <= count;
}

// A count of list entries: positive, and no more than the rest of the file can hold.
bool read_list_count(nam_reader& in, std::uint32_t* count) {
  std::int32_t value = 0;
  if (!in.decimal(&value) || value <= 0 || static_cast<std::size_t>(value) > in.left() / 2) return false;
  *count = static_cast<std::uint32_t>(value);
  return true;
}

int nam_fread_symbol_table_entries(nam_reader& in, nam_sym_table* table, int version) {
  if (version != kVersion6) nam_internal_error_at();
  std::uint32_t expected = 0;
  for (std::uint32_t& index : table->indices) {
    std::uint32_t offset = 0;
    std::string_view path;
    if (!nam_fread_value(in, &offset, version) || offset != expected) return kReadFormat;
    // A path of the legal characters is found and checked in one pass;
    // any other token (the null path among them) is checked as it stands.
    if (const std::size_t at = in.pos; !in.legal_token(NAM_MAX_NAME, &path, true)) {
      in.pos = at;
      if (!in.token(NAM_MAX_NAME, &path) || (path != NAM_NULL_HPATH && !nam_has_legal_name_characters(path)))
        return kReadFormat;
    }
    if (path.size() + 1 > table->hpaths.size() - offset) return kReadFormat;
    std::memcpy(table->hpaths.data() + offset, path.data(), path.size());
    table->hpaths[offset + path.size()] = '\0';
    index = offset;
    expected = offset + static_cast<std::uint32_t>(path.size()) + 1;
  }
  return expected == table->hpaths.size() ? kReadOk : kReadFormat;
}

int nam_fread_symbol_table(nam_reader& in, nam_sym_table* table, int version) {
  if (version != kVersion6) nam_internal_error_at();
  std::int32_t entries = 0, length = 0;
  if (!in.literal(" ") || !in.literal(kSymbolCountText) || !in.decimal(&entries)) return kReadFormat;
  if (!in.literal(" ") || !in.literal(kSymbolLengthText) || !in.decimal(&length)) return kReadFormat;
  in.skip_space();
  if (entries < 0 || length < 0 || static_cast<std::size_t>(entries) > in.left() ||
      static_cast<std::size_t>(length) > in.left())
    return kReadFormat;
  try {
    table->indices.resize(static_cast<std::size_t>(entries));
    table->hpaths.resize(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    return kReadMemory;
  }
  std::string_view heading;
  if (!in.line(&heading) || !in.line(&heading)) return kReadFormat;
  try {
    return nam_fread_symbol_table_entries(in, table, version);
  } catch (const std::bad_alloc&) {
    return kReadMemory;
  }
}

// Indexes the symbol table's paths by their texts; false when memory ran
// out.  The name lines do not need the index, so a large file builds it
// while its name lines are read.
bool index_paths(nam_sym_table* table) {
  // Each path's hash is worked out a few paths ahead and its slot fetched.
  constexpr std::size_t kAhead = 8;
  const std::vector<std::uint32_t>& offsets = table->indices;
  const std::size_t n = offsets.size();
  auto text_of = [table, &offsets](std::size_t k) {
    return std::string_view(table->text_at(static_cast<std::int32_t>(offsets[k])));
  };
  try {
    table->lookup.reserve(n);
    std::uint64_t hashes[kAhead];
    for (std::size_t k = 0; k < std::min(n, kAhead); ++k) {
      hashes[k] = nam_path_hash(text_of(k));
      table->lookup.prefetch(hashes[k]);
    }
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint64_t hash = hashes[k % kAhead];
      if (k + kAhead < n) {
        hashes[k % kAhead] = nam_path_hash(text_of(k + kAhead));
        table->lookup.prefetch(hashes[k % kAhead]);
      }
      table->lookup.insert(offsets[k], text_of(k), hash);
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The entries of the symbol table by their offsets: a bit per byte offset
// marks the start of an entry, small enough to stay in the cache while the
// name lines name paths all over the table.  The entries lie packed, each
// text followed by its NUL, so an entry's length is the distance to the
// next start less one: the path's text itself is read only to tell the
// null path.  The names of one path come together, so the entry last found
// is kept with its path's length.
class nam_entry_starts {
 public:
  explicit nam_entry_starts(const nam_sym_table& table)
      : table_(table), size_(table.hpaths.size()), own_((size_ + 63) / 64, 0) {
    for (std::uint32_t offset : table.indices) own_[offset / 64] |= std::uint64_t{1} << (offset % 64);
    starts_ = own_.data();
    words_ = own_.size();
  }
  // A copy has a cache of the entry last found of its own and shares the
  // bit map of the one it was made from, which must outlive it.
  nam_entry_starts(const nam_entry_starts& other)
      : table_(other.table_), size_(other.size_), starts_(other.starts_), words_(other.words_) {}
  nam_entry_starts& operator=(const nam_entry_starts&) = delete;

  // Whether offset starts an entry; the length of its path's text (0 for
  // the null path) in *size.
  // (Made in place: nearly every call finds the entry last found.)
  [[gnu::always_inline]] bool find(std::uint32_t offset, std::uint16_t* size) {
    if (offset != last_) [[unlikely]] {
      if (offset >= size_ || !(starts_[offset / 64] >> (offset % 64) & 1)) return false;
      // The check of the names' order reads the path's text when the line
      // is done: it is fetched while the rest of the line is read.
      __builtin_prefetch(table_.text_at(static_cast<std::int32_t>(offset)));
      const std::size_t length = next_start(offset) - offset - 1;
      last_ = offset;
      last_size_ = static_cast<std::uint16_t>(
          length == kNullPathSize && std::memcmp(table_.text_at(static_cast<std::int32_t>(offset)), NAM_NULL_HPATH,
                                                 kNullPathSize) == 0
              ? 0
              : length);
    }
    *size = last_size_;
    return true;
  }

 private:
  static constexpr std::size_t kNullPathSize = std::char_traits<char>::length(NAM_NULL_HPATH);

  // The start of the entry after the one at offset; the table's size after
  // the last entry.
  std::size_t next_start(std::uint32_t offset) const {
    std::size_t word = offset / 64;
    std::uint64_t bits = (offset % 64 == 63) ? 0 : starts_[word] & (~std::uint64_t{0} << (offset % 64 + 1));
    while (bits == 0) {
      if (++word == words_) return size_;
      bits = starts_[word];
    }
    return word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
  }

  const nam_sym_table& table_;
  std::size_t size_;                       // the table's length in bytes
  std::vector<std::uint64_t> own_;         // the bit map, in the instance that made it
  const std::uint64_t* starts_ = nullptr;  // bit k of word k / 64: an entry starts at offset k
  std::size_t words_ = 0;                  // the bit map's length in words
  std::uint32_t last_ = UINT32_MAX;        // none yet: a table is shorter than 2 GB
  std::uint16_t last_size_ = 0;
};

// A path offset, which must start an entry; its path's length in *size.
// (Made in place, as the numbers it reads.)
[[gnu::always_inline]] inline bool read_path_offset(nam_reader& in, nam_entry_starts& starts, std::int32_t* offset,
                                                    std::uint16_t* size = nullptr) {
  std::uint32_t value = 0;
  std::uint16_t length = 0;
  if (!nam_fread_value(in, &value, kVersion6) || !starts.find(value, &length)) return false;
  *offset = static_cast<std::int32_t>(value);
  if (size != nullptr) *size = length;
  return true;
}

// The record of an insertion order, made when the order first turns up (its
// own line or a reference to it), so that each record is filled while it is
// fresh in the cache; null when memory ran out.
name_info* record_at(nam_db* db, std::uint32_t order) {
  name_info*& slot = db->name_infos[order];
  if (slot == nullptr) slot = nam_new_name_info();
  return slot;
}

// The bits of the fields that a name line holds between its path and its leaf.
constexpr std::uint32_t kFieldsBeforeLeaf =
    NAMC_CONTAINS_NEXT_SYN | NAMC_CONTAINS_SYN_PARENT | NAMC_CONTAINS_LOCATION | NAMC_CONTAINS_NEXT_CHAIN |
    NAMC_CONTAINS_CHAIN_PARENT | NAMC_CONTAINS_FAN_OUT | NAMC_CONTAINS_DIRECT_EXPANDERS |
    NAMC_CONTAINS_PARALLEL_EXPANDERS | NAMC_CONTAINS_SHAREABLE_EXPANDERS;

// Makes the fields as a new line finds them, for one set of fields to serve
// every line: zeroing a fresh set for each line is a cost that shows.  The
// set is fresh or was last filled by a line read into it, whose bits (still
// in it) tell which of the fields before the leaf that line set: the others
// are as a fresh set has them, and most lines set none.
void clear_fields(nam_name_info_fields& f) {
  if (f.bit_field & kFieldsBeforeLeaf) {
    f.next_syn = f.syn_parent = f.next_chain = f.chain_parent = 0;
    f.row = NAMC_NULL_ROW;
    f.column = NAMC_NULL_COLUMN;
    f.chain_type = NAME_NULL_CHAIN;
    f.fan_outs.clear();
    f.direct_expander_count = f.parallel_expander_count = 0;
    f.shareable_expanders.clear();
  }
  f.bit_field = 0;
  f.sym_table_index = f.original_sym_table_index = 0;
  f.path_size = 0;
  // Each text cleared apart: reading back one just cleared would wait on
  // the stores before it.
  f.name = {};
  f.original_name = {};
  f.database_id = 0;
  f.ram_cells = 0;
}

// The fields of the lines read one after another into one set: a plain
// line sets only its order's fields (read_plain_line), and leaves the rest
// as clear_fields leaves them, so that only a line read field by field
// leaves the set to be cleared before the next line.
struct nam_line_fields : nam_name_info_fields {
  bool cleared = true;  // all but the fields a plain line sets are as clear_fields leaves them
};

// The orders whose lines were read, a mark each.
struct nam_orders_seen {
  std::vector<std::uint8_t> seen;
};

// How the lines being read claim their orders, so that an order named on
// two lines is found and no record is made twice.  Lines read one after the
// other, or in a piece that alone claims a range of orders, claim with plain
// reads and writes of the marks.  Pieces that claim any order (their ranges
// could not be told) claim atomically, which is found even across pieces;
// an atomic exchange waits for every store before it, and a piece's stores
// are its records, so only such pieces pay for it.
struct nam_claims {
  std::uint8_t* marks = nullptr;
  bool in_pieces = false;           // the lines are read in pieces: records are made in place
  bool any_order = false;           // claims of any order, atomically
  std::uint32_t low = 0;            // otherwise the orders from low...
  std::uint32_t high = UINT32_MAX;  // ...to high - 1 alone

  // False when the order's line was read before or the order is not this
  // reader's to claim.
  bool claim(std::uint32_t order) {
    if (any_order)
      return std::atomic_ref<std::uint8_t>(marks[order]).exchange(1, std::memory_order_relaxed) == 0;
    if (order < low || order >= high || marks[order] != 0) return false;
    marks[order] = 1;
    return true;
  }
};

// Fills the record of the order, made empty for its line and every order
// it links to already in the table (as lines read in pieces have them),
// from the line's fields: what nam_initialize_name_info does, but for the
// undoing of what an empty record does not hold.  1, or 0 when memory ran
// out (the record is left empty but for its plain fields).
int fill_fresh_record(const nam_info_table& table, std::uint32_t order, nam_name_info_fields& f) {
  name_info* info = table[order];
  info->insertion_order = order;
  // A fresh record links to none and holds no fan data; the links and the
  // fan data are fields before the leaf, of which most names have none.
  const bool before_leaf = (f.bit_field & kFieldsBeforeLeaf) != 0;
  if (before_leaf) {
    auto link = [&table](std::uint32_t at) { return at != 0 ? table[at] : nullptr; };
    info->next_syn = link(f.next_syn);
    info->syn_parent = link(f.syn_parent);
    info->next_chain = link(f.next_chain);
    info->chain_parent = link(f.chain_parent);
  }
  nam_copy_plain_fields(info, f);
  info->chain_type = f.chain_type;
  info->database_id = f.database_id;
  info->ram_cells = f.ram_cells;
  try {
    info->name.append(f.name.data(), f.name.size());
    if (!f.original_name.empty()) info->original_name.assign(f.original_name);
    if (before_leaf) nam_move_fans(info, f);
  } catch (const std::bad_alloc&) {
    nam_drop_filled(info);
    return 0;
  }
  return 1;
}

// The fields of a name line between its path and its leaf, each there when
// its bit is set: links, location, chain, fan-outs and expanders.
// kReadOk, kReadMemory or kReadFormat.
int read_fields_before_leaf(nam_reader& in, nam_db* db, std::uint32_t count, nam_name_info_fields& f) {
  const std::uint32_t bits = f.bit_field;
  if ((bits & NAMC_CONTAINS_NEXT_SYN) && !read_reference(in, count, &f.next_syn)) return kReadFormat;
  if ((bits & NAMC_CONTAINS_SYN_PARENT) && !read_reference(in, count, &f.syn_parent)) return kReadFormat;
  if (bits & NAMC_CONTAINS_LOCATION) {
    if (!in.decimal(&f.row) || !in.decimal(&f.column) || f.row < -1 || f.column < -1 ||
        (f.row == NAMC_NULL_ROW) != (f.column == NAMC_NULL_COLUMN))
      return kReadFormat;
  }
  if (bits & NAMC_CONTAINS_NEXT_CHAIN) {
    if (!read_reference(in, count, &f.next_chain) || !in.decimal(&f.chain_type) || f.chain_type < 1 ||
        f.chain_type > 3)
      return kReadFormat;
  }
  if ((bits & NAMC_CONTAINS_CHAIN_PARENT) && !read_reference(in, count, &f.chain_parent)) return kReadFormat;
  if (bits & NAMC_CONTAINS_FAN_OUT) {
    std::uint32_t fan_outs = 0;
    if (!read_list_count(in, &fan_outs)) return kReadFormat;
    f.fan_outs.resize(fan_outs);
    for (name_info*& destination : f.fan_outs) {
      std::uint32_t at = 0;
      if (!read_reference(in, count, &at)) return kReadFormat;
      if ((destination = record_at(db, at)) == nullptr) return kReadMemory;
    }
  }
  std::int32_t number = 0;
  if (bits & NAMC_CONTAINS_DIRECT_EXPANDERS) {
    if (!in.decimal(&number) || number <= 0) return kReadFormat;
    f.direct_expander_count = static_cast<std::uint32_t>(number);
  }
  if (bits & NAMC_CONTAINS_PARALLEL_EXPANDERS) {
    if (!in.decimal(&number) || number <= 0) return kReadFormat;
    f.parallel_expander_count = static_cast<std::uint32_t>(number);
  }
  if (bits & NAMC_CONTAINS_SHAREABLE_EXPANDERS) {
    std::uint32_t expanders = 0;
    if (!read_list_count(in, &expanders)) return kReadFormat;
    f.shareable_expanders.resize(expanders);
    for (std::int32_t& expander : f.shareable_expanders)
      if (!in.decimal(&expander)) return kReadFormat;
  }
  return kReadOk;
}

// The fields a plain name line holds: its order, its bits (none of the
// fields before the leaf, no original name, no RAM cells), its path, its
// leaf and, when the bits say so, its database id, which is how nearly
// every line of a file stands.  Read field after field, each field's start
// waits for the end of the one before, found by a load at that position;
// here the tokens of the 32 bytes from the reading position are found at
// once, from masks of their white space, and each field is then decoded
// from a load of its own.  True with the fields in f, *order and the
// position past the last field's token, as read_name_line's fields would
// leave them (or at the next token, past the white space between); false, with nothing read, for any line
// that is not of this form, or whose numbers are not of one to four digits, or whose fields do not end within
// the 32 bytes: read_name_line's fields read such a line, and tell what is wrong with it.
[[gnu::always_inline]] inline bool read_plain_line(nam_reader& in, std::uint32_t count,
                                                   nam_entry_starts& starts, nam_name_info_fields& f,
                                                   std::uint32_t& order) {
#ifdef __SSE2__
  constexpr std::size_t kWindow = 32;
  const std::size_t at = in.pos;
  // Each number is loaded eight bytes at a time from its first byte, the
  // leaf sixteen.
  if (in.text.size() - at < kWindow + 16) return false;
  const char* data = in.text.data() + at;
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
  // The white space of nam_reader::space: the blank, and tab to carriage
  // return; and every byte at or below the blank, which a token may hold
  // too but is then read digit by digit.
  auto mask = [&a, &b ](auto test) __attribute__((always_inline)) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(test(a))) |
           static_cast<std::uint32_t>(_mm_movemask_epi8(test(b))) << 16;
  };
  const std::uint32_t white = mask([](__m128i v) __attribute__((always_inline)) {
    const __m128i controls = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                        _mm_cmpeq_epi8(_mm_min_epu8(controls, _mm_set1_epi8('\r' - '\t')), controls));
  });
  const std::uint32_t low = mask([](__m128i v) __attribute__((always_inline)) {
    return _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(' ')), _mm_set1_epi8(' '));
  });
  const std::uint32_t tokens = ~white;
  std::uint32_t firsts = tokens & ~(tokens << 1);
  // A token's last byte; one in the window's last byte may go on past it.
  std::uint32_t lasts = tokens & ~(tokens >> 1) & ~(std::uint32_t{1} << (kWindow - 1));
  // The next token, its first byte and its length; false when it does not
  // end within the window.
  std::size_t first = 0, length = 0;
  // (A token's first byte comes before its last: every token that ends in
  // the window has begun in it.)
  // (Neither mask is zero where the bits are counted: the build's
  // std::countr_zero tests for zero first.)
  // (The counts go through unsigned: they are then widened without a sign.)
  auto next = [&firsts, &lasts, &first, &length ]() __attribute__((always_inline)) {
    if (lasts == 0) return false;
    first = static_cast<unsigned>(__builtin_ctz(firsts));
    length = static_cast<unsigned>(__builtin_ctz(lasts)) + 1 - first;
    firsts &= firsts - 1;
    lasts &= lasts - 1;
    return true;
  };
  // The digits of a number of one to four digits, from a load at its first
  // byte; the numbers are decoded two at a time.
  auto number = [&next, &first, &length, data ](std::uint32_t * digits) __attribute__((always_inline)) {
    if (!next() || length > 4) return false;
    std::uint64_t word;
    std::memcpy(&word, data + first, 8);
    *digits = base_94_digits(word, length);
    return true;
  };
  std::uint32_t order_digits = 0, bits_digits = 0, path_digits = 0, id_digits = 0;
  if (!number(&order_digits) || !number(&bits_digits) || !number(&path_digits)) return false;
  const auto [line_order, bits] = base_94_two(order_digits, bits_digits);
  if (line_order < 1 || line_order > count ||
      (bits & (kFieldsBeforeLeaf | NAMC_CONTAINS_ORIGINAL_NAME | NAMC_RAM_NODE)) != 0 || !next())
    return false;
  const std::size_t leaf = first, leaf_length = length;
  if (leaf_length > 16) return false;
  const unsigned legal = legal_bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + leaf)));
  if ((~legal & ((1u << leaf_length) - 1)) != 0) return false;
  if ((bits & NAMC_CONTAINS_DATABASE_ID) != 0 && !number(&id_digits)) return false;
  const auto [path, id] = base_94_two(path_digits, id_digits);  // no digits: 0
  // A byte at or below the blank that is not white space is a digit of a
  // number read digit by digit.
  const std::size_t end = first + length;
  if ((low & ~white & ((std::uint32_t{1} << end) - 1)) != 0) return false;
  std::uint16_t path_size = 0;
  if (!starts.find(path, &path_size)) return false;
  order = line_order;
  f.bit_field = bits;
  f.sym_table_index = static_cast<std::int32_t>(path);
  f.path_size = path_size;
  f.name = std::string_view(data + leaf, leaf_length);
  f.database_id = static_cast<std::int32_t>(id);
  // The reading goes on at the next token when it starts in the window
  // (the white space before it told already), else past this line's last.
  in.pos = at + (firsts != 0 ? static_cast<unsigned>(__builtin_ctz(firsts)) : end);
  return true;
#else
  (void)in, (void)count, (void)starts, (void)f, (void)order;
  return false;
#endif
}

// The fields of a name line after its order, read one after the other;
// kReadOk, kReadMemory or kReadFormat.
[[gnu::always_inline]] inline int read_line_fields(nam_reader& in, nam_db* db, std::uint32_t count,
                                                   nam_entry_starts& starts, nam_name_info_fields& f) {
  if (!nam_fread_value(in, &f.bit_field, kVersion6) || !read_path_offset(in, starts, &f.sym_table_index, &f.path_size))
    return kReadFormat;
  const std::uint32_t bits = f.bit_field;
  // Most names have none of the fields before the leaf.
  if (bits & kFieldsBeforeLeaf) {
    if (const int status = read_fields_before_leaf(in, db, count, f); status != kReadOk) return status;
  }
  if (!in.legal_token(NAM_MAX_NAME, &f.name)) return kReadFormat;
  if (bits & NAMC_CONTAINS_ORIGINAL_NAME) {
    if (!read_path_offset(in, starts, &f.original_sym_table_index) || !in.token(NAM_MAX_NAME, &f.original_name) ||
        !nam_has_legal_name_characters(f.original_name))
      return kReadFormat;
  }
  if (bits & NAMC_RAM_NODE) {
    std::int32_t number = 0;
    if (!in.decimal(&number)) return kReadFormat;
    f.ram_cells = static_cast<std::uint8_t>(number & 0xFF);
  }
  if (bits & NAMC_CONTAINS_DATABASE_ID) {
    std::uint32_t id = 0;
    if (!nam_fread_value(in, &id, kVersion6)) return kReadFormat;
    f.database_id = static_cast<std::int32_t>(id);
  }
  return kReadOk;
}

// Reads the fields of one name line; kReadOk, kReadMemory or kReadFormat.
// Made in place at both of its callers: a call for every line is a cost
// that shows.
[[gnu::always_inline]] inline int read_name_line(nam_reader& in, nam_db* db, nam_entry_starts& starts,
                                                 nam_claims& seen, nam_line_fields& f, std::uint32_t& order) {
  const auto count = static_cast<std::uint32_t>(db->name_infos.size() - 1);
  if (!f.cleared) {
    clear_fields(f);
    f.cleared = true;
  }
  const bool plain = read_plain_line(in, count, starts, f, order);
  if (!plain) {
    // The fields a plain line sets are cleared too, and the set is left
    // to be cleared after this line.
    clear_fields(f);
    f.cleared = false;
    if (!read_reference(in, count, &order)) return kReadFormat;
  }
  // Lines read in pieces find every record's block in place, and claim the
  // order and make the record there once the whole line is read, so that
  // the record is written once and the reading stores nothing before (a
  // mark or a record stored could be the reader's own state, for all the
  // compiler knows, which would then go through memory).
  if (!seen.in_pieces) {
    if (!seen.claim(order)) return kReadFormat;
    if (record_at(db, order) == nullptr) return kReadMemory;
  }
  if (!plain) {
    if (const int status = read_line_fields(in, db, count, starts, f); status != kReadOk) return status;
  }
  if (seen.in_pieces) {
    if (!seen.claim(order)) return kReadFormat;
    new (db->name_infos[order]) name_info;
    return fill_fresh_record(db->name_infos, order, f) ? kReadOk : kReadMemory;
  }
  for (std::uint32_t linked : {f.next_syn, f.syn_parent, f.next_chain, f.chain_parent})
    if (linked != 0 && record_at(db, linked) == nullptr) return kReadMemory;
  return nam_initialize_name_info(db->name_infos, order, f) ? kReadOk : kReadMemory;
}

// Every synonym class runs from its head through its members, each naming the head.
bool classes_are_sound(const nam_info_table& table) {
  std::vector<bool> reached(table.size(), false);
  for (std::size_t k = 1; k < table.size(); ++k) {
    const name_info* head = table[k];
    if (head->syn_parent != nullptr) continue;
    for (const name_info* m = head->next_syn; m != nullptr; m = m->next_syn) {
      if (m->syn_parent != head || reached[m->insertion_order]) return false;
      reached[m->insertion_order] = true;
    }
  }
  for (std::size_t k = 1; k < table.size(); ++k)
    if (table[k]->syn_parent != nullptr && !reached[k]) return false;
  return true;
}

// Every chain link has one predecessor at most, and every chain parent
// reaches its member along the links.
bool chains_are_sound(const nam_info_table& table) {
  const std::size_t n = table.size();
  std::vector<std::uint32_t> predecessors(n, 0), component(n, 0), position(n, 0);
  std::vector<bool> cycle(n, false);
  for (std::size_t k = 1; k < n; ++k)
    if (const name_info* next = table[k]->next_chain; next != nullptr && ++predecessors[next->insertion_order] > 1)
      return false;
  auto walk = [&](std::uint32_t start, bool closed) {
    std::uint32_t at = 0;
    for (const name_info* m = table[start]; m != nullptr && component[m->insertion_order] == 0; m = m->next_chain) {
      component[m->insertion_order] = start;
      position[m->insertion_order] = at++;
    }
    cycle[start] = closed;
  };
  for (std::uint32_t k = 1; k < n; ++k)
    if (predecessors[k] == 0) walk(k, false);
  for (std::uint32_t k = 1; k < n; ++k)
    if (component[k] == 0) walk(k, true);
  for (std::size_t k = 1; k < n; ++k) {
    const name_info* parent = table[k]->chain_parent;
    if (parent == nullptr) continue;
    const std::uint32_t p = parent->insertion_order;
    if (component[p] != component[k] || (!cycle[component[k]] && position[p] >= position[k])) return false;
  }
  return true;
}

// Tree nodes handed out one after the other from runs of the pool, a run
// taken only when the one before is used up, so that every block taken is
// made a node at once.
class nam_node_runs {
 public:
  explicit nam_node_runs(std::size_t count) : left_(count) {}
  // A node for the record, its links empty; null when memory ran out.
  nam_tree_node* take(name_info* info) {
    if (fresh_ == 0) {
      fresh_ = left_ > 0 ? nam_take_node_run(left_, &next_) : 0;
      if (fresh_ == 0) return nullptr;
      left_ -= fresh_;
    }
    --fresh_;
    nam_tree_node* node = next_++;
    node->left = node->right = node->parent = nullptr;
    node->balance = 0;
    node->info = info;
    return node;
  }

 private:
  std::size_t left_;  // nodes still to take runs for
  std::size_t fresh_ = 0;
  nam_tree_node* next_ = nullptr;
};

// The height of the balanced tree built of n records: each subtree of m
// records has (m - 1) / 2 on its left and m / 2 on its right, so its height
// is the bit width of m.
int sorted_height(std::size_t n) { return static_cast<int>(std::bit_width(n)); }

// The balanced tree of table[1..count], in name order, with its root in
// *root; false when memory ran out (the nodes made are linked below *root).
// Each subtree of table[low..high] has the middle record at its root and
// the records on either side below it; the right subtrees still to build
// wait on a stack (no deeper than the tree is high) while the left ones
// are built, so that the nodes are made in the order a recursive build
// would make them.
bool build_sorted_tree(nam_info_table& table, std::size_t count, nam_tree_node** root) {
  if (count == 0) return true;
  struct subtree {
    std::size_t low, high;  // a range of one record or more
    nam_tree_node* parent;
    nam_tree_node** slot;
  };
  subtree stack[64 + 1];
  std::size_t top = 0;
  stack[top++] = {1, count, nullptr, root};
  nam_node_runs nodes(count);
  // The node of record k, linked below parent in slot.
  auto make = [&](std::size_t k, nam_tree_node* parent, nam_tree_node** slot, std::int32_t balance) {
    nam_tree_node* node = nodes.take(table[k]);
    if (node == nullptr) return node;
    node->parent = parent;
    node->balance = balance;
    *slot = node;
    return node;
  };
  while (top > 0) {
    subtree s = stack[--top];
    // Down the left side of the subtree, its right subtrees left on the stack.
    for (;;) {
      const std::size_t n = s.high - s.low + 1;
      // A subtree of three records or fewer is made at once: below its root
      // lie leaves alone (of two records, the second on the right).
      if (n <= 3) {
        nam_tree_node* node = make(s.low + (n - 1) / 2, s.parent, s.slot, n == 2 ? 1 : 0);
        if (node == nullptr || (n == 3 && make(s.low, node, &node->left, 0) == nullptr) ||
            (n >= 2 && make(s.high, node, &node->right, 0) == nullptr))
          return false;
        break;
      }
      const std::size_t middle = s.low + (s.high - s.low) / 2;
      nam_tree_node* node = make(middle, s.parent, s.slot, sorted_height(n / 2) - sorted_height((n - 1) / 2));
      if (node == nullptr) return false;
      stack[top++] = {middle + 1, s.high, node, &node->right};
      s = {s.low, middle - 1, node, &node->left};
    }
  }
  return true;
}

// What the name lines show besides their records, gathered while each
// record is fresh in the cache.
struct nam_lines_read {
  std::uint32_t bits = 0;     // the bit fields of all names together
  bool in_name_order = true;  // line k holds order k, each name after the one before
};

struct nam_tree_nodes_free {
  void operator()(nam_tree_node* root) const { nam_free_tree(root, 0); }
};
// Tree nodes owned while a file is read (not their records).
using nam_owned_tree = std::unique_ptr<nam_tree_node, nam_tree_nodes_free>;

// What reading the name lines left besides the records.
struct nam_names_read {
  nam_lines_read lines;
  int paths = kReadNotYet;  // the symbol table's index, when it was built beside the lines
  nam_owned_tree tree;      // the balanced tree built beside the lines, when they came in name order
};

// Whether record a's name comes before record b's when both are of one
// path: nam_compare_records(a, b, symbols) < 0, with the leaves of names
// that are not too long compared here, as nam_stricmp compares them.
[[gnu::always_inline]] inline bool leaf_before(const name_info* a, const name_info* b,
                                               const nam_sym_table& symbols) {
  const std::string_view x = a->name, y = b->name;
  if (a->path_size + std::max(x.size(), y.size()) >= NAM_MAX_NAME) return nam_compare_records(a, b, symbols) < 0;
  const std::size_t n = std::min(x.size(), y.size());
#ifdef __SSE2__
  // Leaves of up to sixteen characters, as nearly all are, compare sixteen
  // bytes at once, each capital made its small letter: the first byte that
  // differs decides.  Sixteen bytes from a string's text lie in its object
  // (a short text's buffer is sixteen bytes) or in its allocation (of more
  // than sixteen bytes for a longer text); the bytes past the shorter leaf
  // are left out.
  if (n <= 16) {
    auto folded = [](const char* text) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
      const __m128i upper =
          _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('Z' + 1)));
      return _mm_add_epi8(v, _mm_and_si128(upper, _mm_set1_epi8('a' - 'A')));
    };
    const __m128i fx = folded(x.data()), fy = folded(y.data());
    const unsigned differ =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(fx, fy))) & ((1u << n) - 1);
    if (differ == 0) return x.size() < y.size();
    alignas(16) unsigned char bx[16], by[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bx), fx);
    _mm_store_si128(reinterpret_cast<__m128i*>(by), fy);
    const int i = __builtin_ctz(differ);
    return bx[i] < by[i];
  }
#endif
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] == y[i]) continue;
    auto fold = [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : int{u};
    };
    if (const int d = fold(x[i]) - fold(y[i]); d != 0) return d < 0;
  }
  return x.size() < y.size();
}

// Notes the lines read, each holding an order and bits, and checks that
// line k holds order k, each name after the one before.  Names of one path
// compare at once, by their leaves in the records just made.  A name whose
// path differs from the name before's needs its path's text, fetched when
// the line named the path but often not yet come: such lines wait, up to
// kWaiting of them, and compare together once the last has come in.
class nam_order_check {
 public:
  // The line just read; the lines noted run from line `first` (1, or the
  // first of a piece).
  void note(const nam_db* db, std::size_t first, std::size_t line, std::uint32_t order, std::uint32_t bits,
            nam_lines_read* lines) {
    lines->bits |= bits;
    if (!lines->in_name_order) return;
    if (order != line) {
      lines->in_name_order = false;
      return;
    }
    if (line == first) return;
    const nam_info_table& table = db->name_infos;
    if (table[line - 1]->sym_table_index == table[line]->sym_table_index) {
      lines->in_name_order = leaf_before(table[line - 1], table[line], db->sym_table);
      return;
    }
    waiting_[count_++] = line;
    if (count_ == kWaiting) finish(db, lines);
  }
  // Compares the lines still waiting.
  void finish(const nam_db* db, nam_lines_read* lines) {
    const nam_info_table& table = db->name_infos;
    for (std::size_t k = 0; k < count_ && lines->in_name_order; ++k)
      lines->in_name_order =
          nam_compare_records(table[waiting_[k] - 1], table[waiting_[k]], db->sym_table) < 0;
    count_ = 0;
  }

 private:
  static constexpr std::size_t kWaiting = 16;
  std::size_t waiting_[kWaiting];
  std::size_t count_ = 0;
};

// The name lines read one after the other.
int read_lines_in_turn(nam_reader& in, nam_db* db, nam_entry_starts& starts, nam_orders_seen& orders,
                       nam_lines_read* lines) {
  nam_claims seen{orders.seen.data()};
  nam_line_fields fields;
  nam_order_check check;
  for (std::size_t line = 1; line < db->name_infos.size(); ++line) {
    std::uint32_t order = 0;
    if (int status = read_name_line(in, db, starts, seen, fields, order); status != kReadOk) return status;
    check.note(db, 1, line, order, fields.bit_field, lines);
  }
  check.finish(db, lines);
  return kReadOk;
}

// A large file's name lines are read on several threads, a piece of whole
// lines each.  A piece ends where a line ends, which is where a name's
// fields end in every file this module writes; when a piece does not read
// cleanly (a damaged line, or a name's fields spread over more than one
// line across a cut), the lines are read again one after the other, and
// that reading decides.
//
// Each piece lies on cache lines of its own: its thread stores its count
// and findings in it at every line, and a line shared with the next piece
// would go back and forth between the two threads.  (128 bytes: some
// machines fetch cache lines in pairs.)
struct alignas(128) nam_piece {
  std::size_t begin = 0, end = 0;  // whole lines of the file's text
  int status = kReadOk;
  std::size_t lines = 0;
  std::uint32_t first_order = 0;  // the order on the piece's first line
  nam_lines_read read;
  nam_claims claims;
};

void read_piece(std::string_view text, nam_db* db, const nam_entry_starts& entries, nam_piece& piece) {
  try {
    nam_reader in{text.substr(0, piece.end), piece.begin};
    nam_entry_starts starts(entries);  // a cache of the entry last found of its own
    nam_claims& seen = piece.claims;
    nam_line_fields fields;
    nam_order_check check;
    for (in.skip_space(); in.left() > 0; in.skip_space()) {
      std::uint32_t order = 0;
      piece.status = read_name_line(in, db, starts, seen, fields, order);
      if (piece.status != kReadOk) return;
      if (piece.lines++ == 0) piece.first_order = order;
      check.note(db, piece.first_order, piece.first_order + piece.lines - 1, order, fields.bit_field,
                 &piece.read);
    }
    check.finish(db, &piece.read);
  } catch (const std::bad_alloc&) {
    piece.status = kReadMemory;
  }
}

// The pieces of the text from `begin`, cut after the first line end at or
// past each even share.
std::vector<nam_piece> cut_pieces(std::string_view text, std::size_t begin, std::size_t count) {
  std::vector<nam_piece> pieces(count);
  const std::size_t end = text.size();
  for (std::size_t k = 0; k < count; ++k) {
    pieces[k].begin = k == 0 ? begin : pieces[k - 1].end;
    std::size_t cut = end;
    if (k + 1 < count) {
      const std::size_t share = std::max(pieces[k].begin, begin + (end - begin) / count * (k + 1));
      const std::size_t line_end = text.find('\n', share);
      cut = line_end == std::string_view::npos ? end : line_end + 1;
    }
    pieces[k].end = cut;
  }
  return pieces;
}

// Gives each piece the orders it alone claims: in a file whose lines hold
// the orders 1 to n one after the other, as the files written here do, a
// piece holds the orders from the one on its first line to the one before
// the next piece's first line.  A line outside its piece's range fails the
// piece, and the lines are read again one after the other.  When the first
// lines' orders do not rise from piece to piece (or a piece is empty), the
// pieces claim any order atomically instead.
void share_orders(std::string_view text, std::vector<nam_piece>& pieces, std::uint8_t* marks,
                  std::uint32_t names) {
  std::vector<std::uint32_t> lows(pieces.size(), 1);
  bool rising = true;
  for (std::size_t k = 0; k < pieces.size() && rising; ++k) {
    rising = pieces[k].begin < pieces[k].end;
    if (k == 0 || !rising) continue;
    nam_reader first{text.substr(0, pieces[k].end), pieces[k].begin};
    std::uint32_t order = 0;
    rising = nam_fread_value(first, &order, kVersion6) && order > lows[k - 1] && order <= names;
    lows[k] = order;
  }
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    nam_claims& claims = pieces[k].claims;
    claims.marks = marks;
    claims.in_pieces = true;
    claims.any_order = !rising;
    if (rising) {
      claims.low = lows[k];
      claims.high = k + 1 < pieces.size() ? lows[k + 1] : names + 1;
    }
  }
}

// Runs work(k) for k from 0 to count - 1, each k from 1 on a thread of its
// own and k = 0 on this thread; work the system cannot start a thread for
// runs on this thread at once.  Returns when all of it is done.
template <class Work>
void run_on_threads(std::size_t count, const Work& work) {
  std::vector<std::jthread> threads;
  try {
    threads.reserve(count);
  } catch (const std::bad_alloc&) {
  }
  for (std::size_t k = 1; k < count; ++k) {
    try {
      threads.emplace_back(work, k);
    } catch (const std::exception&) {  // std::system_error, or no memory for the thread
      work(k);
    }
  }
  work(0);
}

// The blocks of every record, taken from the pool in runs before the
// threads start.
class nam_record_runs {
 public:
  // Takes blocks for orders 1 to count; false when memory ran out (the
  // blocks taken are still placed).
  bool take(std::size_t count) {
    try {
      runs_.reserve(64);
      for (std::size_t first = 1; first <= count;) {
        name_info* memory = nullptr;
        const std::size_t got = nam_take_record_run(count + 1 - first, &memory);
        if (got == 0) return false;
        runs_.push_back({first, got, memory});
        first += got;
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  // Points the slots of orders low to high - 1 at their blocks.
  void place(nam_info_table& table, std::size_t low, std::size_t high) const {
    for (const run& r : runs_)
      for (std::size_t k = std::max(low, r.first); k < std::min(high, r.first + r.count); ++k)
        table[k] = r.memory + (k - r.first);
  }

 private:
  struct run {
    std::size_t first, count;
    name_info* memory;
  };
  std::vector<run> runs_;
};

// Reads the name lines in pieces; false when they must be read again in
// turn.  Every record's block is taken first, so that the threads reading
// the lines only make records in them.  Beside them, one thread indexes the
// symbol table's paths and one builds the balanced tree of the records,
// which is the tree when the lines hold the names in order, as the files
// written here do.  A single piece is read on this thread alone, the paths
// indexed and the tree built after it: it makes its records in the blocks
// taken as the pieces do, which costs less than taking a block for each
// line as the reading in turn does.
bool read_lines_in_pieces(nam_reader& in, nam_db* db, const nam_entry_starts& entries, nam_orders_seen& seen,
                          std::size_t count, nam_names_read* read) {
  nam_info_table& table = db->name_infos;
  const std::size_t names = table.size() - 1;
  std::optional<std::jthread> indexing;
  if (count > 1) {
    try {
      indexing.emplace([db, read] { read->paths = index_paths(&db->sym_table) ? kReadOk : kReadMemory; });
    } catch (const std::exception&) {  // indexed after the lines
    }
  }
  // The records no line made are made at the end, so that every slot holds
  // a record whatever follows.
  auto make_the_rest = [&] {
    for (std::size_t k = 1; k <= names; ++k)
      if (table[k] != nullptr && seen.seen[k] == 0) new (table[k]) name_info;
  };
  nam_record_runs records;
  const bool taken = records.take(names);
  records.place(table, 1, names + 1);
  if (!taken) {
    make_the_rest();
    return false;
  }
  std::vector<nam_piece> pieces = cut_pieces(in.text, in.pos, count);
  share_orders(in.text, pieces, seen.seen.data(), static_cast<std::uint32_t>(names));
  nam_owned_tree tree;
  bool tree_built = false;
  if (count == 1) {
    read_piece(in.text, db, entries, pieces[0]);
  } else {
    run_on_threads(count + 1, [&](std::size_t k) {
      if (k < count) {
        read_piece(in.text, db, entries, pieces[k]);
      } else {
        nam_tree_node* root = nullptr;
        tree_built = build_sorted_tree(table, names, &root);
        tree.reset(root);
      }
    });
  }
  // Each line a piece read claimed an order of its own and made its
  // record: when the pieces read cleanly as many lines as names, every
  // record is made.
  std::size_t claimed = 0;
  bool clean = true;
  for (const nam_piece& piece : pieces) {
    claimed += piece.lines;
    clean = clean && piece.status == kReadOk;
  }
  if (!clean || claimed != names) make_the_rest();
  indexing.reset();
  std::size_t lines = 0;
  nam_lines_read all;
  for (const nam_piece& piece : pieces) {
    if (piece.status != kReadOk) return false;
    if (piece.lines == 0) continue;
    all.bits |= piece.read.bits;
    all.in_name_order = all.in_name_order && piece.read.in_name_order && piece.first_order == lines + 1 &&
                        (lines == 0 || nam_compare_records(table[lines], table[lines + 1], db->sym_table) < 0);
    lines += piece.lines;
  }
  // Every line claimed an order of its own, so as many lines as names are
  // every name once.
  if (lines != names) return false;
  in.pos = in.text.size();
  read->lines = all;
  if (all.in_name_order && tree_built) read->tree = std::move(tree);
  return true;
}

int nam_fread_name_info_members(nam_reader& in, nam_db* db, int version, nam_names_read* read) {
  if (version != kVersion6) nam_internal_error_at();
  const nam_entry_starts starts(db->sym_table);
  // The marks start from the last read's memory and go back to it.
  nam_orders_seen seen;
  seen.seen.swap(kept_buffers().seen);
  seen.seen.assign(db->name_infos.size(), 0);
  struct give_back {
    std::vector<std::uint8_t>& marks;
    ~give_back() { marks.swap(kept_buffers().seen); }
  } marks_back{seen.seen};
  const std::size_t pieces = nam_read_pieces(in.left());
  // Lines read in pieces, even in one, make their records in blocks taken
  // from the pool in runs, which costs less than taking a block for each
  // line; but a run takes blocks never handed out, while a block for each
  // line takes first the blocks that closed databases gave back.  So a file
  // of fewer name lines than two pieces would take is read in turn, unless
  // a test asks for pieces.
  constexpr std::size_t kRunBytes = std::size_t{2} << 20;
  const bool runs = pieces > 1 || nam_test_read_pieces != 0 || in.left() >= kRunBytes;
  if (db->name_infos.size() > 1 && runs) {
    if (read_lines_in_pieces(in, db, starts, seen, pieces, read)) return kReadOk;
    std::fill(seen.seen.begin(), seen.seen.end(), 0);
  }
  nam_entry_starts in_turn(starts);
  return read_lines_in_turn(in, db, in_turn, seen, &read->lines);
}

// The name lines; *read tells what they showed.
int nam_fread_name_infos(nam_reader& in, nam_db* db, int version, nam_names_read* read) {
  if (version != kVersion6) nam_internal_error_at();
  std::int32_t count = 0;
  if (!in.literal(" ") || !in.literal(kNameCountText) || !in.decimal(&count)) return kReadFormat;
  in.skip_space();
  if (count < 0 || static_cast<std::size_t>(count) > in.left() / 4) return kReadFormat;
  db->num_name_infos = db->next_insertion_order = static_cast<std::uint32_t>(count);
  try {
    db->name_infos.assign(static_cast<std::size_t>(count) + 1, nullptr);
  } catch (const std::bad_alloc&) {
    return kReadMemory;
  }
  std::string_view header, rule;
  if (!in.line(&header) || !in.line(&rule)) return kReadFormat;
  if (rule.size() != std::strlen(kColumnRule) + 1 || rule.substr(0, rule.size() - 1) != kColumnRule ||
      rule.back() != '\n')
    return kReadFormat;
  try {
    const int status = nam_fread_name_info_members(in, db, version, read);
    if (status != kReadOk) return status;
  } catch (const std::bad_alloc&) {
    return kReadMemory;
  }
  // Only files with synonym classes or chains need their shape checked.
  const std::uint32_t bits = read->lines.bits;
  if ((bits & (NAMC_CONTAINS_SYN_PARENT | NAMC_CONTAINS_NEXT_SYN)) && !classes_are_sound(db->name_infos))
    return kReadFormat;
  if ((bits & (NAMC_CONTAINS_NEXT_CHAIN | NAMC_CONTAINS_CHAIN_PARENT)) && !chains_are_sound(db->name_infos))
    return kReadFormat;
  return kReadOk;
}

// 1 with the tree built, 0 when memory ran out, -1 when two lines name one
// name.  Names that the reader saw in name order need no second look, and
// the tree built beside the reading of such lines (`built`) is the tree.
int nam_generate_trees_from_name_infos(nam_db* db, bool in_name_order, nam_owned_tree built) {
  nam_info_table& table = db->name_infos;
  const std::size_t count = table.size() > 0 ? table.size() - 1 : 0;
  db->num_tree_nodes[NAME_NAME_KEY] = static_cast<std::uint32_t>(count);
  nam_tree_node** root = &db->root[NAME_NAME_KEY];
  if (built != nullptr) {
    *root = built.release();
    return 1;
  }
  if (count == 0) return 1;
  const nam_sym_table& symbols = db->sym_table;
  bool sorted = true;
  if (!in_name_order)
    for (std::size_t k = 2; k <= count && sorted; ++k) sorted = nam_compare_records(table[k - 1], table[k], symbols) < 0;
  if (sorted) return build_sorted_tree(table, count, root) ? 1 : 0;
  // Names out of order (from another writer) are attached one by one.
  for (std::size_t k = 1; k <= count; ++k) {
    if (*root != nullptr && nam_find_name_info_struct_for_name(nam_full_name(table[k], symbols), *root, symbols))
      return -1;
    nam_tree_node* node = nam_new_tree_node(table[k]);
    if (node == nullptr) return 0;
    if (*root == nullptr)
      *root = node;
    else
      nam_attach_node_to_tree(node, root, symbols, NAME_NAME_KEY, 0);
  }
  return 1;
}

}  // namespace

std::size_t nam_test_read_pieces = 0;

namespace {

// The cores this process may run on: its affinity mask, which a process
// pinned to a few cores has narrower than the machine (more threads than
// that only take turns on the same cores, at the cost of their switches
// and caches); the machine's threads when the mask cannot be read.
std::size_t usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  return std::thread::hardware_concurrency();
}

}  // namespace

std::size_t nam_read_pieces(std::size_t bytes) {
  if (nam_test_read_pieces != 0) return nam_test_read_pieces;
  constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
  const std::size_t threads = std::clamp<std::size_t>(usable_cores(), 1, 8);
  return std::clamp<std::size_t>(bytes / kPieceBytes, 1, threads);
}

// --- Base 94 ------------------------------------------------------------------------------

void nam_decimal_to_base_94(std::uint32_t value, char* buffer, std::size_t size) {
  char reversed[8];
  std::size_t digits = 0;
  do {
    reversed[digits++] = static_cast<char>(33 + value % 94);
    value /= 94;
  } while (value != 0);
  nam_require(digits < size, "(size_t) current_pos < sizeof_base_94");
  for (std::size_t i = 0; i < digits; ++i) buffer[i] = reversed[digits - 1 - i];
  buffer[digits] = '\0';
}

int nam_base_94_to_decimal(std::string_view text, std::uint32_t* value) {
  std::uint32_t result = 0;
  for (char c : text) result = base_94_push(result, c);
  *value = result;
  return 1;
}

// --- Writing ------------------------------------------------------------------------------

int nam_write_names_db(nam_db_id id) {
  nam_db* db = nam_find_db(id);
  nam_require(db->locked, "db->locked");
  nam_check_validity(db);
  int result = NAME_OK;
  if (db->modified || db->names_deleted) {
    msg_id failure = 0;
    if (db->num_name_infos > NAM_MAX_NAMES_IN_FILE) {
      nam_register_string_table();
      msg_msg(0, kNamTooManyNames, db->path.c_str(), static_cast<int>(db->num_name_infos),
              static_cast<int>(NAM_MAX_NAMES_IN_FILE));
      result = NAME_FILE_ERROR;
    } else if ((failure = write_file(db)) != 0) {
      msg_msg(0, failure, db->path.c_str());
      result = NAME_FILE_ERROR;
    } else {
      db->modified = false;
      db->names_deleted = false;
    }
  }
  if (result == NAME_OK && !db->old_or_merged_db) result = take_over_old_database(db);
  db->update_pending = true;
  if (cfg_is_on("DUMP_NAMES_DB")) write_dump(db);
  return result;
}

// --- Reading ------------------------------------------------------------------------------

namespace {

// The whole text of a file, in memory of the module's own: a large file's
// text lands on huge pages, which the kernel hands out zeroed, instead of
// a buffer zeroed once more and faulted in page by page; the memory of the
// last read's text is taken again when it is large enough.
class nam_file_text {
 public:
  nam_file_text() = default;
  nam_file_text(const nam_file_text&) = delete;
  nam_file_text& operator=(const nam_file_text&) = delete;
  // The memory goes back to be kept when it is larger than what is kept.
  ~nam_file_text() {
    nam_read_buffers& kept = kept_buffers();
    if (area_ != nullptr && capacity_ > kept.text_capacity) {
      kept.text = std::move(area_);
      kept.text_capacity = capacity_;
    }
  }

  // Reads the file to its end (it may have grown since its size was
  // taken); false with errno set when it cannot be read or memory ran out.
  bool read(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return false;
    std::size_t want = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 4096;
    if (nam_read_buffers& kept = kept_buffers(); kept.text != nullptr && kept.text_capacity >= want) {
      area_ = std::move(kept.text);
      capacity_ = kept.text_capacity;
      kept.text_capacity = 0;
    }
    for (;;) {
      if (size_ == capacity_ && !grow(std::max(want, capacity_ * 2))) return false;
      const ssize_t got = ::read(fd, area_.get() + size_, capacity_ - size_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) return true;
      size_ += static_cast<std::size_t>(got);
    }
  }
  std::string_view view() const {
    return size_ == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(area_.get()), size_);
  }

 private:
  bool grow(std::size_t bytes) {
    std::size_t got = 0;
    nam_area bigger = nam_allocate_area(bytes, &got);
    if (bigger == nullptr) {
      errno = ENOMEM;
      return false;
    }
    if (size_ != 0) std::memcpy(bigger.get(), area_.get(), size_);
    area_ = std::move(bigger);
    capacity_ = got;
    return true;
  }

  nam_area area_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace

int nam_read_ndb_file(const char* path, nam_db_id* id) {
  nam_require(::access(path, R_OK) == 0, "access(db_path, 04) == 0");
  *id = NAM_INVALID_NAM_ID;
  nam_db* db = nullptr;
  const nam_db_id made = nam_make_empty_names_db(path, &db);
  if (made == NAM_INVALID_NAM_ID) {
    nam_out_of_memory();
    return NAME_OUT_OF_MEMORY;
  }
  enum { kNone, kMemory, kOpen, kFormat, kClose, kTagWrong } failure = kNone;
  nam_file_text text;
  if (const int fd = ::open(path, O_RDONLY | O_CLOEXEC); fd >= 0) {
    if (!text.read(fd)) failure = errno == ENOMEM ? kMemory : kOpen;
    if (::close(fd) != 0 && failure == kNone) failure = kClose;
  } else {
    failure = kOpen;
  }
  nam_reader in{text.view()};
  // The table of records by order starts from the last read's memory.
  db->name_infos.swap(kept_buffers().table);
  std::string_view tag;
  if (failure == kNone && !(in.token(11, &tag) && tag == kTag)) failure = kTagWrong;
  if (failure == kNone) {
    int status = nam_fread_symbol_table(in, &db->sym_table, kVersion6);
    nam_names_read read;
    if (status == kReadOk) status = nam_fread_name_infos(in, db, kVersion6, &read);
    nam_require(status == kReadOk || status == kReadMemory || status == kReadFormat, "read_status == NAME_OK");
    if (status == kReadOk && read.paths == kReadNotYet) read.paths = index_paths(&db->sym_table) ? kReadOk : kReadMemory;
    if (status == kReadOk && read.paths != kReadOk) status = kReadMemory;
    if (status == kReadOk) {
      const int built = nam_generate_trees_from_name_infos(db, read.lines.in_name_order, std::move(read.tree));
      status = built == 1 ? kReadOk : built == 0 ? kReadMemory : kReadFormat;
    }
    if (status != kReadOk) failure = status == kReadMemory ? kMemory : kFormat;
  }
  if (failure != kNone) {
    nam_free_db(&db);
    if (failure == kMemory)
      nam_out_of_memory();
    else if (failure != kTagWrong)
      msg_msg(0, failure == kOpen ? kNamSysCantOpen : failure == kFormat ? kNamSysBadContents : kNamSysCantClose,
              path);
    return failure == kMemory ? NAME_OUT_OF_MEMORY : NAME_FILE_ERROR;
  }
  // The table is done with: its memory is kept for the next read.
  db->name_infos.clear();
  db->name_infos.swap(kept_buffers().table);
  db->path.assign(path, strnlen(path, NAM_MAX_NAME));
  db->old_or_merged_db = true;
  nam_link_db(db);
  *id = made;
  return NAME_OK;
}

void nam_release_read_buffers() {
  nam_read_buffers& kept = kept_buffers();
  kept.text.reset();
  kept.text_capacity = 0;
  nam_info_table().swap(kept.table);
  std::vector<std::uint8_t>().swap(kept.seen);
}

// --- The consistency check and the dump ------------------------------------------------------

void nam_check_validity(nam_db* db) {
  if (cfg_is_on("DEBUG_NAMES_DB")) nam_recursively_check_validity(db, db->root[NAME_NAME_KEY]);
}

void nam_recursively_check_validity(nam_db* db, nam_tree_node* subtree) {
  for (nam_tree_node* node = subtree; node != nullptr; node = node->right) {
    nam_recursively_check_validity(db, node->left);
    nam_require(node->info->insertion_order <= db->next_insertion_order,
                "root->info->insertion_order <= db_ptr->next_insertion_order");
  }
}

namespace {

struct dump_word {
  std::uint32_t bit;
  const char* word;
};
constexpr dump_word kDumpWords[] = {
    {NAMC_INPUT_NODE, "input"},           {NAMC_OUTPUT_NODE, "output"},
    {NAMC_BIDIR_NODE, "bidir"},           {NAMC_BURIED_NODE, "buried"},
    {NAMC_REGISTERED_NODE, "registered"}, {NAMC_COMBINATORIAL_NODE, "combinatorial"},
    {NAMC_RAM_NODE, "ram"},               {NAMC_OBSERVABLE_NODE, "observable"},
    {NAMC_USER_ENTERED, "user_entered"},  {NAMC_COMPILER_ENTERED, "compiler_entered"},
    {NAMC_IS_DEFAULT_NAME, "default_name"}, {NAMC_IS_SYNONYM, "synonym"},
    {NAMC_IS_PRIMITIVE_NAME, "primitive_name"}, {NAMC_INVERTED, "inverted"},
    {NAMC_MPP_GENERATED, "mpp_generated"}, {NAMC_LOGSYN_GENERATED, "logsyn_generated"},
};

constexpr const char* kChainTexts[] = {
    nullptr,
    "A carry chain exists between this node and ",
    "A cascade chain exists between this node and ",
    "A combination carry/cascade chain exists between this node and ",
};

bool dump_name(std::FILE* f, const name_info* info, const nam_sym_table& table) {
  char text[NAM_MAX_NAME + 1];
  const std::uint32_t bits = info->bit_field;
  bool ok = std::fprintf(f, "NODE NAME: %s\n", nam_get_full_source_name(info, table, text, sizeof text)) >= 0;
  if (bits & NAMC_CONTAINS_ORIGINAL_NAME)
    ok = ok && std::fprintf(f, "ORIGINAL NAME: %s\n", nam_get_full_original_name(info, table, text, sizeof text)) >= 0;
  ok = ok && std::fputs("ATTRIBUTES: ", f) >= 0;
  for (const dump_word& w : kDumpWords)
    if (bits & w.bit) ok = ok && std::fprintf(f, " %s", w.word) >= 0;
  ok = ok && std::fputs("\n", f) >= 0;
  auto full = [&](const name_info* other) { return nam_get_full_source_name(other, table, text, sizeof text); };
  if (bits & NAMC_CONTAINS_NEXT_SYN)
    ok = ok && std::fprintf(f, "Next node in list of equivalent names: %s\n", full(info->next_syn)) >= 0;
  if (bits & NAMC_CONTAINS_SYN_PARENT)
    ok = ok && std::fprintf(f, "Equivalent primitive name: %s\n", full(info->syn_parent)) >= 0;
  if (bits & NAMC_CONTAINS_LOCATION) ok = ok && std::fprintf(f, "Location: Row %d, Column %d\n", info->row, info->column) >= 0;
  if (bits & NAMC_CONTAINS_NEXT_CHAIN) {
    if (info->chain_type < 1 || info->chain_type > 3) nam_internal_error_at();
    ok = ok && std::fprintf(f, "%s%s\n", kChainTexts[info->chain_type], full(info->next_chain)) >= 0;
  }
  if (bits & NAMC_CONTAINS_CHAIN_PARENT)
    ok = ok && std::fprintf(f, "The head of this chain is: %s\n", full(info->chain_parent)) >= 0;
  if (bits & NAMC_CONTAINS_DATABASE_ID) ok = ok && std::fprintf(f, "Database ID: %d\n", info->database_id) >= 0;
  const name_info_fans& fans = info->fan_data();
  if (bits & NAMC_CONTAINS_FAN_OUT) {
    ok = ok && std::fprintf(f, "%u Fan Outs: \n", info->fan_out_count()) >= 0;
    for (const name_info* destination : fans.fan_outs)
      if (destination != nullptr) ok = ok && std::fprintf(f, "\t%s\n", full(destination)) >= 0;
  }
  if (bits & NAMC_CONTAINS_DIRECT_EXPANDERS)
    ok = ok && std::fprintf(f, "%u Direct Expanders\n", fans.direct_expander_count) >= 0;
  if (bits & NAMC_CONTAINS_PARALLEL_EXPANDERS)
    ok = ok && std::fprintf(f, "%u Parallel Expanders\n", fans.parallel_expander_count) >= 0;
  if (bits & NAMC_CONTAINS_SHAREABLE_EXPANDERS) {
    ok = ok && std::fprintf(f, "%u Shareable Expanders:", info->shareable_expander_count()) >= 0;
    for (std::int32_t expander : fans.shareable_expanders) ok = ok && std::fprintf(f, " %d", expander) >= 0;
    ok = ok && std::fputs("\n", f) >= 0;
  }
  return ok && std::fputs("\n", f) >= 0;
}

}  // namespace

int nam_dump_names_database(nam_db* db, nam_tree_node* root, std::FILE* file) {
  bool ok = std::fprintf(file, "\n\nThe number of name info structs is : %u\n\n\n", db->num_name_infos) >= 0;
  nam_stack stack;
  nam_tree_node* current = root;
  int pushed = 1;
  while (ok) {
    nam_tree_node* node = nam_get_next_inorder_node(&current, &stack, &pushed);
    if (node == nullptr) break;
    ok = dump_name(file, node->info, db->sym_table);
  }
  nam_free_stack(&stack);
  return ok && pushed ? 1 : 0;
}
