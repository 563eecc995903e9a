// The JEDEC-to-POF converter's driver and JEDEC reader: the file is read
// whole and scanned field by field (a field runs from one '*' to the next);
// the device, the fuse count, the security fuse, the default fuse state, the
// fuse list, the fuse checksum (C) and the transmission checksum, each from
// the first field that names it (the fuse list from every L field); then
// the part's control file and architecture file.

#include <strings.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "genlib/ge_daf.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "j2p/j2p_internal.h"

j2p_state j2p;

namespace {

bool white(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void put_text(char* text, const std::string& s) { std::snprintf(text, 1024, "%s", s.c_str()); }

// The next raw byte without taking it.
int peek(const j2p_stream& in) {
  if (in.pos >= in.size || in.data[in.pos] == 0xFF) return J2P_EOF;
  return in.data[in.pos];
}

// --- Fields -------------------------------------------------------------------------------------

// Every byte after the STX up to the first '*'; false when no '*' comes.
bool get_comment_text(j2p_stream& in) {
  in.pos = 1;
  std::string s;
  for (int c; (c = j2p_get_next_char(in)) != '*';) {
    if (c == J2P_EOF) return false;
    s += static_cast<char>(c);
  }
  j2p.text = std::move(s);
  return true;
}

// Calls visit(c1, c2, closed) for each field from the first '*' on; visit
// returns true to stop.  A field visit leaves unread is skipped to its end.
template <typename Visit>
void each_field(j2p_stream& in, Visit visit) {
  if (!j2p_first_field(in)) return;
  int c1, c2;
  bool closed;
  while (j2p_field_designator(in, &c1, &c2, &closed)) {
    if (c1 == '*') continue;  // an empty field
    bool field_done = closed;
    if (visit(c1, c2, &field_done)) return;
    if (!field_done && !j2p_find_next_asterisk(in)) return;
  }
}

// The next word: white space skipped, then every byte up to white space.
std::string next_word(j2p_stream& in) {
  while (white(peek(in))) ++in.pos;
  std::string s;
  for (int c; (c = peek(in)) != J2P_EOF && !white(c); ++in.pos)
    if (s.size() < J2P_NAME_MAX) s += static_cast<char>(c);
  return s;
}

// Device name of an ND note or an N PART note; empty when none.
std::string find_device_name(j2p_stream& in) {
  std::string name;
  each_field(in, [&](int c1, int c2, bool* done) {
    if (c1 != 'N' || (c2 != 'D' && c2 != 'P')) return false;
    if (c2 == 'D') {
      name = next_word(in);
      return true;
    }
    if (*done) return false;  // "NP*"
    std::string s = "P";
    int c;
    while ((c = j2p_get_next_real_char(in)) != J2P_EOF) {
      if (s.size() < J2P_NAME_MAX + 5) s += static_cast<char>(c);
      if (c == '*') break;
    }
    *done = true;
    if (c == J2P_EOF || s.size() < 10 || strncasecmp(s.c_str(), "PART", 4) != 0) return false;
    s.pop_back();
    std::size_t from = s.size() > 4 && s[4] == ':' ? 5 : 4;
    name = s.substr(from, J2P_NAME_MAX);
    return true;
  });
  return name;
}

bool known_part(const std::string& name) {
  const char* g = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, name.c_str());
  if (g == nullptr || ge_mode_part_id_of_part_name(GE_ALL_PARTS_MODE, name.c_str()) == 0) return false;
  j2p.generic = g;
  return true;
}

// The fuse count: the first QF field, else a QF with a known count in the
// design specification.  -1 when none.
std::int64_t get_number_of_fuses(j2p_stream& in) {
  std::int64_t fuses = -1;
  bool seen = false;
  each_field(in, [&](int c1, int c2, bool* done) {
    if (c1 != 'Q' || c2 != 'F' || *done) return false;
    seen = true;
    if (!j2p_read_number(in, &fuses)) fuses = -1;
    return true;
  });
  if (seen) return fuses;
  in.rewind();
  int c;
  while ((c = j2p_get_next_real_char(in)) != J2P_EOF && c != 'Q' && c != '*') {
  }
  if (c != 'Q' || j2p_get_next_real_char(in) != 'F') return -1;
  std::int64_t n;
  if (!j2p_read_number(in, &n) || j2p_part_type_of_fuse_count(n) == 0) return -1;
  return n;
}

bool get_device(j2p_stream& in, char* text) {
  std::string name = find_device_name(in);
  j2p.devname_found = !name.empty();
  j2p.devname = name;
  if (!name.empty() && known_part(name)) return true;
  std::int64_t fuses = get_number_of_fuses(in);
  if (fuses > 0) {
    std::string part;
    if (j2p_part_name_of_part_type(j2p_part_type_of_fuse_count(fuses), &part)) {
      j2p.devname = part;
      j2p.devname_found = true;
      if (known_part(part)) return true;
    }
  }
  if (j2p.devname_found) {
    put_text(text, j2p.devname);
    return false;
  }
  for (int k = 0; k < j2p_fuse_name_count; ++k)
    if (fuses > 0 && j2p_fuse_names[k].fuses == fuses) {
      put_text(text, j2p_fuse_names[k].name);
      return false;
    }
  put_text(text, "");
  return false;
}

// The security fuse: the digit directly behind the first G.  False when it
// is neither 0 nor 1.
bool get_security_bit(j2p_stream& in) {
  j2p.secur = 0;
  bool ok = true;
  if (!j2p_first_field(in)) return true;
  for (int c; (c = j2p_get_next_real_char(in)) != J2P_EOF;) {
    if (c == '*') continue;
    if (c == 'G') {
      int d = j2p_get_next_char(in);
      ok = d == '0' || d == '1';
      j2p.secur = d == '1';
      return ok;
    }
    if (!j2p_find_next_asterisk(in)) break;
  }
  return ok;
}

int get_default_fuse(j2p_stream& in) {
  int state = 0;
  each_field(in, [&](int c1, int c2, bool*) {
    if (c1 != 'F' || (c2 != '0' && c2 != '1')) return false;
    state = c2 - '0';
    return true;
  });
  return state;
}

void set_fuse(std::int64_t k, int value) {
  std::uint8_t& b = j2p.jedec_array[static_cast<std::size_t>(k / 8)];
  const std::uint8_t m = static_cast<std::uint8_t>(1u << (k % 8));
  b = value ? static_cast<std::uint8_t>(b | m) : static_cast<std::uint8_t>(b & ~m);
}

int read_in_jedec_array(j2p_stream& in, std::int32_t* fuse_checksum) {
  const std::int64_t n = j2p.jedec_bits;
  const int fill = get_default_fuse(in);
  try {
    j2p.jedec_array.assign(static_cast<std::size_t>((n + 7) / 8), fill ? 0xFF : 0);
  } catch (const std::bad_alloc&) {
    return J2P_NO_MEMORY;
  }
  if (n % 8) j2p.jedec_array.back() &= static_cast<std::uint8_t>((1u << (n % 8)) - 1);
  int l_fields = 0;
  if (!j2p_first_field(in)) return J2P_NO_FUSE_LIST;
  for (int c; (c = j2p_get_next_real_char(in)) != J2P_EOF;) {
    if (c == '*') continue;
    if (c != 'L') {
      if (!j2p_find_next_asterisk(in)) break;
      continue;
    }
    ++l_fields;
    std::int64_t a;
    if (!j2p_read_number(in, &a)) {
      if (!j2p_find_next_asterisk(in)) break;
      continue;
    }
    if (a < 0 || a > n) return J2P_FORMAT;
    bool closed = false;
    for (; a < n; ++a) {
      int d = j2p_get_next_real_char(in);
      if (d == '*') {
        closed = true;
        break;
      }
      if (d != '0' && d != '1') return J2P_FORMAT;
      set_fuse(a, d == '1');
    }
    if (!closed && j2p_get_next_real_char(in) != '*') return J2P_FORMAT;
  }
  if (l_fields == 0) return J2P_NO_FUSE_LIST;
  // Summed without sign so that a large map's sum wraps (only its low 16
  // bits are compared with the C field) instead of overflowing.
  std::uint32_t sum = 0;
  for (std::uint8_t b : j2p.jedec_array) sum += b;
  if (fuse_checksum != nullptr) *fuse_checksum = static_cast<std::int32_t>(sum);
  return J2P_OK;
}

int hex_digit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The transmission checksum: the sum from STX to ETX of the bytes as signed
// values, a line feed without a CR before it counted as CR LF (so a file
// whose line ends were turned into LF on the way keeps its checksum); a
// file with LF line ends passes with the plain byte sum as well.  A stated
// 0 is not tested.
bool test_checksum(j2p_stream& in, std::int32_t* stated, std::int32_t* computed) {
  in.rewind();
  // The signed sum is kept without sign as it goes, so that a long file
  // wraps instead of overflowing; for any file whose sum fits it is the
  // same value.
  std::uint32_t wrapped = 0;
  std::uint32_t plain = 0;
  int c, previous = J2P_EOF;
  while ((c = j2p_get_next_char(in)) != J2P_EOF) {
    wrapped += static_cast<std::uint32_t>(c >= 0x80 ? c - 256 : c);
    plain += static_cast<std::uint32_t>(c);
    if (c == '\n' && previous != '\r') wrapped += 13;
    if (c == 3) break;
    previous = c;
  }
  std::int32_t sum = static_cast<std::int32_t>(wrapped);
  if (c == J2P_EOF) {
    *stated = 0;
    *computed = sum;
    return false;
  }
  while (white(peek(in))) ++in.pos;
  std::int32_t value = 0;
  for (int k = 0, d; k < 4 && (d = hex_digit(peek(in))) >= 0; ++k, ++in.pos) value = value * 16 + d;
  sum %= 65536;
  *stated = value;
  *computed = sum;
  return value == 0 || value == sum || value == static_cast<std::int32_t>(plain % 65536);
}

// The fuse checksum of the first C field: four hexadecimal digits.  -1
// when the file has none, -2 when the field holds anything else.
std::int32_t get_fuse_checksum(j2p_stream& in) {
  std::int32_t value = -1;
  each_field(in, [&](int c1, int c2, bool* done) {
    if (c1 != 'C') return false;
    value = -2;
    if (*done || hex_digit(c2) < 0) return true;
    std::int32_t v = hex_digit(c2);
    for (int k = 1; k < 4; ++k) {
      const int d = hex_digit(j2p_get_next_char(in));
      if (d < 0) return true;
      v = v * 16 + d;
    }
    if (j2p_get_next_real_char(in) != '*') return true;
    *done = true;
    value = v;
    return true;
  });
  return value;
}

void put_checksums(char* text, std::int32_t stated, std::int32_t computed) {
  for (int k = 0; k < 4; ++k) {
    text[k] = static_cast<char>((static_cast<std::uint32_t>(stated) >> (8 * k)) & 0xFF);
    text[4 + k] = static_cast<char>((static_cast<std::uint32_t>(computed) >> (8 * k)) & 0xFF);
  }
}

int open_daf() {
  j2p.daf_open = true;
  switch (ge_open_daf(j2p.devname.c_str(), &daf, 0)) {
    case GE_DAF_OK: return J2P_OK;
    case GE_DAF_NO_FILE: return J2P_DAF_OPEN;
    case GE_DAF_SHORT_READ: return J2P_DAF_READ;
    case GE_DAF_BAD_HEADER: return J2P_DAF_HEADER;
    case GE_DAF_NO_MEMORY: return J2P_NO_MEMORY;
    default: return J2P_FORMAT;
  }
}

int read_pcf(char* text) {
  const std::string path = ge_dev_exe_path(j2p.generic, ge_get_file_ext(12));
  if (!ge_dev_file_exists(path)) return put_text(text, path), J2P_NO_PCF;
  std::vector<std::uint8_t> bytes;
  if (!ge_dev_load_file(path, bytes)) return put_text(text, path), J2P_PCF_OPEN;
  const int r = ge_pcf_decode(bytes.data(), bytes.size(), &j2p.pcf);
  if (r == GE_PCF_OK) return J2P_OK;
  put_text(text, path);
  return r == GE_PCF_BAD_HEADER ? J2P_PCF_HEADER : J2P_PCF_READ;
}

int read_daf(char* text) {
  const std::string path = ge_dev_exe_path(j2p.generic, ge_get_file_ext(6));
  if (!ge_dev_file_exists(path)) return put_text(text, path), J2P_NO_DAF;
  const int r = open_daf();
  if (r == J2P_DAF_OPEN || r == J2P_DAF_READ || r == J2P_DAF_HEADER || r == J2P_FORMAT) put_text(text, path);
  return r;
}

void j2p_end() {
  if (j2p.daf_open) ge_free_daf(&daf);
  j2p = j2p_state{};
}

int convert(const char* jedec_path, char* text, std::int32_t* fuse_checksum, int skip_checksum) {
  j2p = j2p_state{};
  j2p.design_name.assign(jedec_path, strnlen(jedec_path, 1024));
  std::vector<std::uint8_t> file;
  if (!ge_dev_load_file(j2p.design_name, file)) return J2P_JED_OPEN;
  j2p_stream in{file.data(), file.size(), 0};
  if (int r = j2p_read_jed(in, text, fuse_checksum, skip_checksum)) return r;
  if (int r = read_pcf(text)) return r;
  if (int r = read_daf(text)) return r;
  // The fuse map must hold every fuse the part's groups and logical
  // entries read.
  if (j2p_highest_fuse_read() >= j2p.jedec_bits) return J2P_FORMAT;
  if (int r = j2p_create_bit_array()) return r;
  return j2p_write_pof();
}

}  // namespace

// --- Characters ---------------------------------------------------------------------------------

int j2p_get_next_char(j2p_stream& in) {
  int c = peek(in);
  if (c != J2P_EOF) ++in.pos;
  return c;
}

int j2p_get_next_real_char(j2p_stream& in) {
  for (;;) {
    int c = j2p_get_next_char(in);
    if (c == J2P_EOF || !(white(c) || c == 2 || c == 3)) return c;
  }
}

int j2p_find_next_asterisk(j2p_stream& in) {
  for (int c; (c = j2p_get_next_char(in)) != J2P_EOF;)
    if (c == '*') return 1;
  return 0;
}

bool j2p_read_number(j2p_stream& in, std::int64_t* value) {
  while (white(peek(in))) ++in.pos;
  bool negative = false;
  if (peek(in) == '-' || peek(in) == '+') negative = j2p_get_next_char(in) == '-';
  std::int64_t v = 0;
  int digits = 0;
  for (int c; (c = peek(in)) >= '0' && c <= '9'; ++in.pos, ++digits)
    if (v < (std::int64_t{1} << 40)) v = v * 10 + (c - '0');
  if (digits == 0) return false;
  *value = negative ? -v : v;
  return true;
}

bool j2p_first_field(j2p_stream& in) {
  in.rewind();
  return j2p_find_next_asterisk(in) != 0;
}

bool j2p_field_designator(j2p_stream& in, int* c1, int* c2, bool* closed) {
  *c1 = j2p_get_next_real_char(in);
  *c2 = 0;
  *closed = false;
  if (*c1 == J2P_EOF) return false;
  if (*c1 == '*') return true;
  *c2 = j2p_get_next_real_char(in);
  *closed = *c2 == '*';
  return true;
}

int j2p_part_type_of_fuse_count(std::int64_t fuses) {
  for (int k = 0; k < j2p_fuse_type_count; ++k)
    if (j2p_fuse_types[k].fuses == fuses) return j2p_fuse_types[k].type;
  return 0;
}

bool j2p_part_name_of_part_type(int type, std::string* name) {
  if (type == 0) return false;
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table) || table == nullptr) return false;
  for (int family = 0; family <= 16; ++family)
    for (int id = 0; (id = ge_mode_find_next_part_id(GE_ALL_PARTS_MODE, id, GE_PARTS_IN_DEFAULT_LIST, family)) != 0;)
      if (table[id].generic_part_type == type) {
        name->assign(table[id].part_name, strnlen(table[id].part_name, 32));
        return true;
      }
  return false;
}

int j2p_read_jed(j2p_stream& in, char* text, std::int32_t* fuse_checksum, int skip_checksum) {
  in.rewind();
  if (j2p_get_next_char(in) != 2) return J2P_NO_STX;
  if (!get_comment_text(in)) return J2P_FORMAT;
  if (!get_device(in, text)) return J2P_NO_DEVICE;
  const std::int64_t fuses = get_number_of_fuses(in);
  if (fuses < 1) return J2P_NO_FUSE_COUNT;
  if (fuses > J2P_MAX_FUSES) return J2P_FORMAT;
  j2p.jedec_bits = static_cast<std::int32_t>(fuses);
  if (!get_security_bit(in)) return J2P_FORMAT;
  if (int r = j2p_read_test_vectors(in)) return r;
  std::int32_t fuse_sum = 0;
  if (int r = read_in_jedec_array(in, &fuse_sum)) return r;
  if (fuse_checksum != nullptr) *fuse_checksum = fuse_sum;
  const std::int32_t stated_fuse_sum = get_fuse_checksum(in);
  if (stated_fuse_sum == -2) return J2P_FORMAT;
  if (!skip_checksum && stated_fuse_sum >= 0 && stated_fuse_sum != (fuse_sum & 0xFFFF)) {
    put_checksums(text, stated_fuse_sum, fuse_sum & 0xFFFF);
    return J2P_FUSE_CHECKSUM;
  }
  if (!skip_checksum) {
    std::int32_t stated = 0, computed = 0;
    if (!test_checksum(in, &stated, &computed)) {
      put_checksums(text, stated, computed);
      return J2P_CHECKSUM;
    }
  }
  return J2P_OK;
}

int j2p_DllEntry() { return 1; }

int j2p_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 62, 0x8000, 0x8000, "j2p");
  return 1;
}

int j2p_qls_init(HWND, HWND, HINSTANCE) { return 1; }

int j2p_convert_jedec_to_pof(const char* jedec_path, char* text, std::int32_t* fuse_checksum, int skip_checksum) {
  char scratch[1024];
  int r;
  try {
    r = convert(jedec_path != nullptr ? jedec_path : "", text != nullptr ? text : scratch, fuse_checksum, skip_checksum);
  } catch (const std::bad_alloc&) {
    r = J2P_NO_MEMORY;
  }
  j2p_end();
  return r;
}
