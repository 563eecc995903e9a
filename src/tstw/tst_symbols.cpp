// Symbol tables of programming files: the symbol-table packet of a
// programming object file, or one built from the pin notes and test
// vectors of a JEDEC file; each entry the pin (a number or a grid name)
// and the node name.

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "tstw/tst_internal.h"

namespace {

// A null path becomes an empty name, which cannot be opened. An empty file reads as an empty text,
// and it is left to the parsers to reject it.
bool read_whole(const char* path, std::string* out) {
  std::ifstream in(path != nullptr ? path : "", std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return !in.bad();
}

// ---- Programming object files ---------------------------------------------------------------

struct le_reader {
  // A reference, so the bytes must outlive the reader. The cursor must not pass the end, as the
  // size checks subtract it from an unsigned size.
  const std::vector<std::uint8_t>& b;
  std::size_t at;
  // Low byte first: 34 12 in hex reads as 0x1234. When too few bytes are left the cursor does not
  // move.
  bool u16(std::uint32_t* v) {
    if (b.size() - at < 2) return false;
    *v = b[at] | b[at + 1] << 8;
    at += 2;
    return true;
  }
  bool u32(std::uint32_t* v) {
    if (b.size() - at < 4) return false;
    *v = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
    at += 4;
    return true;
  }
};

// ---- JEDEC files -------------------------------------------------------------------------------

constexpr int kEnd = -1;

// A cursor over the file's text; each search starts again at its beginning.
struct jed_reader {
  // Held by reference, so the text has to outlive the reader.
  const std::string& t;
  std::size_t at = 0;
  // The cast to unsigned char keeps a byte of 255 apart from kEnd, which is -1.
  int raw() { return at < t.size() ? static_cast<unsigned char>(t[at++]) : kEnd; }
  // The next character that is not whitespace, STX or ETX.
  int real() {
    for (;;) {
      const int c = raw();
      if (c == kEnd || !(std::isspace(c) || c == 2 || c == 3)) return c;
    }
  }
  // Up to and including the next '*': false at the end of the file.
  bool past_asterisk() {
    for (int c; (c = raw()) != kEnd;)
      if (c == '*') return true;
    return false;
  }
  // From the start, past the design specification.
  bool restart() {
    at = 0;
    return past_asterisk();
  }
  // The first two characters of the next field (c2 is '*' or the end for a
  // field of one character); false at the end of the file.
  bool field(int* c1, int* c2) {
    // Leaves the cursor just after the two characters, so the caller must read on to the asterisk
    // itself before asking for the next field. For "QF2916*" it gives Q and F with the cursor on
    // the 2.
    for (;;) {
      *c1 = real();
      if (*c1 == kEnd) return false;
      if (*c1 == '*') continue;  // an empty field
      *c2 = real();
      if (*c2 == kEnd) return false;
      // A field of one character is passed over like an empty one; its asterisk has just been
      // read, so the loop is already at the next field.
      if (*c2 == '*') continue;
      return true;
    }
  }
  // A decimal number at the cursor (leading whitespace skipped).
  bool number(long* v) {
    while (at < t.size() && std::isspace(static_cast<unsigned char>(t[at]))) ++at;
    // Without a digit the answer is false and the caller's variable keeps its value.
    if (at >= t.size() || !std::isdigit(static_cast<unsigned char>(t[at]))) return false;
    long n = 0;
    // Stopping at this bound keeps the number to nine digits, which fit a 32-bit long; further
    // digits stay unread.
    while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at])) && n < 100000000)
      n = n * 10 + (t[at++] - '0');
    *v = n;
    return true;
  }
};

// Matched exactly by tst_part_type_of_fuse_count; a count that is not listed has no part type.
const struct {
  long fuses;
  int type;
} kFuseCounts[] = {{2916, 27},  {6482, 28},  {13124, 1},  {14672, 10}, {15852, 84},
                   {17402, 29}, {31704, 86}, {42490, 30}, {46724, 3},  {64208, 87}};

std::string trimmed(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Looks for a QF field first and takes its number as it stands. The design specification is only a
// second choice, and there the count must be one from the table, since a Q followed by F in free
// text may mean something else.
int fuse_count(const std::string& text, long* count) {
  jed_reader r{text};
  if (r.restart()) {
    int c1 = 0, c2 = 0;
    while (r.field(&c1, &c2)) {
      if (c1 == 'Q' && c2 == 'F' && r.number(count)) return TST_OK;
      if (!r.past_asterisk()) break;
    }
  }
  // Without a QF field: the design specification's first Q.
  const std::size_t end = text.find('*');
  const std::size_t q = text.find('Q');
  // The first Q has to lie before the first asterisk and be followed by F; a later Q is not tried.
  if (q == std::string::npos || (end != std::string::npos && q > end) || q + 1 >= text.size() ||
      text[q + 1] != 'F')
    return TST_BAD_JEDEC;
  jed_reader d{text, q + 2};
  long n = 0;
  if (!d.number(&n) || tst_part_type_of_fuse_count(n) == 0) return TST_BAD_JEDEC;
  *count = n;
  return TST_OK;
}

// Tries the ND and PART notes in file order and takes the first that yields a name; failing those,
// the fuse count is turned into a part name. The text must begin with STX.
int device_name(tst_info* info, const std::string& text) {
  if (text.empty() || text[0] != 2) return TST_BAD_JEDEC;
  jed_reader r{text};
  if (r.restart()) {
    int c1 = 0, c2 = 0;
    while (r.field(&c1, &c2)) {
      if (c1 == 'N' && c2 == 'D') {
        // "ND name *": the next word.
        int c = r.real();
        std::string name;
        // The name ends at whitespace, so "ND ABC 12*" gives "ABC".
        while (c != kEnd && c != '*' && !std::isspace(c) && name.size() < 1024) {
          name += static_cast<char>(c);
          c = r.raw();
        }
        if (!name.empty()) {
          info->part_name = name;
          return TST_OK;
        }
        // The asterisk has been read already. Going on to past_asterisk here would swallow the
        // following field.
        if (c == '*') continue;
      } else if (c1 == 'N' && c2 == 'P') {
        // "N PART: name *", read without whitespace.
        std::string note = "P";
        int c;
        while ((c = r.real()) != kEnd && note.size() < 1024) {
          note += static_cast<char>(c);
          if (c == '*') break;
        }
        // The note holds no whitespace at this point, so "N PART: AB CD*" has become "PART:ABCD*"
        // and gives "ABCD". That is just the 10 characters required; with a colon, a name under
        // four characters is passed over.
        if (note.size() >= 10 && strncasecmp(note.c_str(), "PART", 4) == 0) {
          std::string name = note.substr(note[4] == ':' ? 5 : 4);
          if (!name.empty() && name.back() == '*') name.pop_back();
          name = trimmed(name);
          if (!name.empty()) {
            info->part_name = name;
            return TST_OK;
          }
        }
        if (c == '*') continue;
        if (c == kEnd) break;
      }
      if (!r.past_asterisk()) break;
    }
  }
  long fuses = 0;
  std::string name;
  if (fuse_count(text, &fuses) == TST_OK &&
      tst_part_name_of_part_type(tst_part_type_of_fuse_count(fuses), &name)) {
    info->part_name = name;
    return TST_OK;
  }
  return TST_BAD_JEDEC;
}

// The first QP field decides: a missing number or one outside 20 to 208 fails at once. The result
// sizes the per-pin lists of the later steps.
int pin_count(const std::string& text, int* count) {
  jed_reader r{text};
  if (!r.restart()) return TST_BAD_JEDEC;
  int c1 = 0, c2 = 0;
  while (r.field(&c1, &c2)) {
    long n = 0;
    if (c1 == 'Q' && c2 == 'P') {
      if (!r.number(&n) || n < 20 || n > 208) return TST_BAD_JEDEC;
      *count = static_cast<int>(n);
      return TST_OK;
    }
    if (!r.past_asterisk()) break;
  }
  return TST_BAD_JEDEC;
}

// Marks the pins that the test vectors use. Column 0 is pin 1, and a column counts once, when some
// vector has one of the characters 01CHKL there. A file without such a column is refused.
int active_vector_bits(const std::string& text, int pins, std::vector<bool>* used, int* active) {
  jed_reader r{text};
  *active = 0;
  if (!r.restart()) return TST_BAD_JEDEC;
  int c1 = 0, c2 = 0;
  while (r.field(&c1, &c2)) {
    if (c1 == 'V') {
      // The vector number runs to the first whitespace.
      int c = c2;
      while (c != kEnd && c != '*' && !std::isspace(c)) c = r.raw();
      if (c == '*') continue;
      int column = 0;
      // Whitespace between the columns is skipped, and the limit on column keeps the index within
      // used. The character is read before the limit is tested, so a vector of full length still
      // has its asterisk consumed here.
      while ((c = r.real()) != kEnd && c != '*' && column < pins) {
        if (std::strchr("01CHKL", c) != nullptr && !(*used)[static_cast<std::size_t>(column)]) {
          (*used)[static_cast<std::size_t>(column)] = true;
          ++*active;
        }
        ++column;
      }
      if (c == '*') continue;
      if (c == kEnd) break;
    }
    if (!r.past_asterisk()) break;
  }
  return *active > 0 ? TST_OK : TST_BAD_JEDEC;
}

// Pins count from 1 and the list from 0; callers check the range beforehand. A name stored later
// replaces an earlier one.
void store(std::vector<std::string>* names, int pin, std::string name) {
  for (char& ch : name)
    if (ch == '.') ch = '_';
  (*names)[static_cast<std::size_t>(pin - 1)] = name;
}

// An empty text is no number, so the caller can convert the pin without a further check.
bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// "NOTE PINS name:pin name:pin ... *", the text after "NO".
void note_pins(const std::string& note, int pins, std::vector<std::string>* names) {
  // The keyword is matched without regard to case, but with single spaces. From "TE PINS clk:1
  // a.b:2*" pin 1 gets "clk" and pin 2 gets "a_b".
  if (note.size() < 8 || strncasecmp(note.c_str(), "TE PINS ", 8) != 0) return;
  std::size_t at = 8;
  // The end of the note and the asterisk count as whitespace too, so the last entry needs no blank
  // after it and the scans cannot run past the text.
  const auto space = [&](std::size_t k) {
    return k >= note.size() || note[k] == '*' || std::isspace(static_cast<unsigned char>(note[k]));
  };
  while (at < note.size()) {
    while (at < note.size() && std::isspace(static_cast<unsigned char>(note[at]))) ++at;
    if (at >= note.size() || note[at] == '*') break;
    const std::size_t from = at;
    while (!space(at) && note[at] != ':') ++at;
    if (at >= note.size() || note[at] != ':') {
      // No colon before the whitespace: the entry is passed over.
      continue;
    }
    const std::string name = note.substr(from, at - from);
    ++at;
    while (at < note.size() && std::isspace(static_cast<unsigned char>(note[at]))) ++at;
    const std::size_t digits = at;
    long pin = 0;
    while (at < note.size() && std::isdigit(static_cast<unsigned char>(note[at])) && pin < 100000)
      pin = pin * 10 + (note[at++] - '0');
    // An entry such as "d:4x" is dropped whole instead of being taken as pin 4.
    if (at == digits || !space(at)) {
      // Not a number followed by whitespace: passed over to the next whitespace.
      while (!space(at)) ++at;
      continue;
    }
    // An empty name or a pin beyond the pin count is ignored, and reading continues with the next
    // entry.
    if (!name.empty() && pin >= 1 && pin <= pins) store(names, static_cast<int>(pin), name);
  }
}

// Collects names from both kinds of note in one pass through the file. Where notes disagree on a
// pin the later one stands, apart from the IO names below, which give way to a name already
// present.
void pin_names(const tst_info* info, const std::string& text, int pins, std::vector<std::string>* names) {
  const int type = ge_mode_generic_part_type(TST_PART_MODE, info->part_name.c_str());
  jed_reader r{text};
  if (!r.restart()) return;
  int c1 = 0, c2 = 0;
  while (r.field(&c1, &c2)) {
    if (c1 == 'N' && c2 == '@') {
      // "N@ name @pin *"
      std::string name, pin;
      int c = 0;
      while ((c = r.real()) != kEnd && c != '@' && name.size() < 256) name += static_cast<char>(c);
      if (c != '@') {
        if (c == kEnd) break;
        continue;  // dropped; reading goes on where it stopped
      }
      while ((c = r.real()) != kEnd && c != '*' && pin.size() < 16) pin += static_cast<char>(c);
      if (c != '*') {
        if (c == kEnd || !r.past_asterisk()) break;
        continue;
      }
      long number = 0;
      bool late_only = false;
      // Fewer than nine digits keep the conversion within the range of a long.
      if (all_digits(pin) && pin.size() < 9) {
        number = std::strtol(pin.c_str(), nullptr, 10);
      } else if (type == 87 && pin.size() == 3 && pin[0] == 'I' && pin[1] == 'O' &&
                 std::isdigit(static_cast<unsigned char>(pin[2]))) {
        // For type 87, IO0 to IO9 stand for every second pin from 185: IO0 is 185, IO3 is 191 and
        // IO9 is 203.
        number = 185 + 2 * (pin[2] - '0');
        late_only = true;
      } else {
        continue;
      }
      if (name.empty() || number < 1 || number > pins) continue;
      // An IO entry only fills a pin still without a name, whereas a numbered entry overwrites.
      // The numbered one thus wins whichever comes first.
      if (late_only && !(*names)[static_cast<std::size_t>(number - 1)].empty()) continue;
      store(names, static_cast<int>(number), name);
      continue;
    }
    if (c1 == 'N' && (c2 == 'O' || c2 == 'o')) {
      std::string note;
      int c = 0;
      // Read with raw, as note_pins needs the whitespace that separates the entries. At most 256
      // characters are kept, so entries beyond that are not seen.
      while ((c = r.raw()) != kEnd && note.size() < 256) {
        note += static_cast<char>(c);
        if (c == '*') break;
      }
      note_pins(note, pins, names);
      if (c == '*') continue;
      if (c == kEnd) break;
    }
    if (!r.past_asterisk()) break;
  }
}

}  // namespace

// The answer 0 means no match, which is why the callers treat type 0 as no part.
int tst_part_type_of_fuse_count(long count) {
  for (const auto& f : kFuseCounts)
    if (f.fuses == count) return f.type;
  return 0;
}

// Type 0 is refused, as it stands for an unknown part.
bool tst_part_name_of_part_type(int type, std::string* name) {
  part_info* table = nullptr;
  if (type == 0 || !ge_get_part_info_pointer(&table) || table == nullptr) return false;
  // Walks the parts family by family, starting from id 0 and stopping when 0 comes back. Several
  // parts can share a type; the first one found gives the name.
  for (int family = 0; family <= 16; ++family)
    for (int id = ge_mode_find_next_part_id(TST_PART_MODE, 0, GE_PARTS_IN_DEFAULT_LIST, family); id != 0;
         id = ge_mode_find_next_part_id(TST_PART_MODE, id, GE_PARTS_IN_DEFAULT_LIST, family))
      if (table[id].generic_part_type == type) {
        *name = std::string(table[id].part_name).substr(0, 32);
        return true;
      }
  return false;
}

int tst_read_pof_symbol_table(tst_info* info, const char* path, tst_symbol_table* table) {
  std::string text;
  if (!read_whole(path, &text)) return TST_NO_POF;
  return tst_read_pof_symbol_bytes(info, std::vector<std::uint8_t>(text.begin(), text.end()), table);
}

// Walks the packets until the device name and the symbols have both been found, in either order;
// what follows is not examined. The part name goes into info as soon as its packet is met, so it
// can be changed even when the result is TST_BAD_POF.
int tst_read_pof_symbol_bytes(tst_info* info, const std::vector<std::uint8_t>& bytes,
                              tst_symbol_table* table) {
  table->clear();
  int version = 0;
  if (ge_check_header_bytes(bytes.data(), bytes.size(), GE_FT_POF, &version) != GE_HEADER_OK)
    return TST_BAD_POF;
  // The packet count is read at offset 8, and the packets follow it directly.
  le_reader in{bytes, 8};
  std::uint32_t packets = 0;
  if (!in.u32(&packets)) return TST_BAD_POF;
  bool device = false, symbols = false;
  for (std::uint32_t k = 0; k < packets && !(device && symbols); ++k) {
    std::uint32_t tag = 0, length = 0;
    // The length is compared with the bytes left before data is used, so reads bounded by length
    // stay inside the buffer.
    if (!in.u16(&tag) || !in.u32(&length) || bytes.size() - in.at < length) return TST_BAD_POF;
    const std::uint8_t* data = bytes.data() + in.at;
    if (tag == 2) {
      const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, length));
      // The name ends at its NUL, or at the end of the packet if it has none.
      info->part_name.assign(reinterpret_cast<const char*>(data), end != nullptr ? end - data : length);
      device = true;
    } else if (tag == 9) {
      // A 16-bit entry count, then the entries: two texts each, all within the packet.
      if (length < 2) return TST_BAD_POF;
      const std::uint32_t count = data[0] | data[1] << 8;
      std::size_t at = 2;
      std::vector<std::string> texts;
      // An entry count of 3 calls for 6 texts. If the packet ends before the last NUL the file is
      // refused, and nothing from this packet has entered the table yet.
      while (texts.size() < 2u * count) {
        const void* nul = at < length ? std::memchr(data + at, 0, length - at) : nullptr;
        if (nul == nullptr) return TST_BAD_POF;
        const std::size_t end = static_cast<const std::uint8_t*>(nul) - data;
        texts.emplace_back(reinterpret_cast<const char*>(data + at), end - at);
        at = end + 1;
      }
      table->clear();
      for (std::size_t e = 0; e + 1 < texts.size(); e += 2) table->emplace_back(texts[e], texts[e + 1]);
      symbols = true;
    }
    // Moves on by the stated length whatever was read from the packet, which is also how packets
    // with other tags are skipped.
    in.at += length;
  }
  return device && symbols ? TST_OK : TST_BAD_POF;
}

int tst_read_jed_symbol_table(tst_info* info, const char* path, tst_symbol_table* table) {
  std::string text;
  if (!read_whole(path, &text)) return TST_NO_JEDEC;
  return tst_read_jed_symbol_text(info, text, table);
}

// The steps depend on each other: pin_names looks up the part type by the name device_name has
// stored, and the pin count sizes both lists. On failure the table stays empty, though the part
// name may have been set.
int tst_read_jed_symbol_text(tst_info* info, const std::string& text, tst_symbol_table* table) {
  table->clear();
  int result = device_name(info, text);
  int pins = 0;
  if (result == TST_OK) result = pin_count(text, &pins);
  if (result != TST_OK) return result;
  std::vector<bool> used(static_cast<std::size_t>(pins), false);
  int active = 0;
  if ((result = active_vector_bits(text, pins, &used, &active)) != TST_OK) return result;
  std::vector<std::string> names(static_cast<std::size_t>(pins));
  pin_names(info, text, pins, &names);
  for (int p = 1; p <= pins; ++p) {
    // Pins that no vector uses are left out, even if a note names them. A used pin without a note
    // gets a made-up name, such as "pin7" for pin 7.
    if (!used[static_cast<std::size_t>(p - 1)]) continue;
    const std::string& n = names[static_cast<std::size_t>(p - 1)];
    table->emplace_back(std::to_string(p), n.empty() ? "pin" + std::to_string(p) : n);
  }
  return TST_OK;
}
