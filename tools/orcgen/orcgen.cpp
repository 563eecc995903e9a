// orcgen: the description is read into a model of files, then each file is
// laid out byte by byte as the OrCAD format tables give it.

#include "orcgen.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace orcgen {
namespace {

// --- Bytes ---------------------------------------------------------------------------------

class Bytes {
 public:
  // Keeps the low 8 bits only. The wider writers are built on it, so their byte order does not
  // depend on the host.
  Bytes& u8(std::uint32_t v) {
    b_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    return *this;
  }
  // Low byte first: 0x1234 is written as 34 12. The second u8 masks what the shift leaves above 8
  // bits.
  Bytes& u16(std::uint32_t v) { return u8(v).u8(v >> 8); }
  // Two's complement: -1 becomes FF FF. Bits above the low 16 are dropped.
  Bytes& s16(std::int32_t v) { return u16(static_cast<std::uint32_t>(v) & 0xFFFF); }
  Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& zeros(std::size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  Bytes& chars(const std::string& s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  // A length byte and then the characters, with no terminator. An empty string is a single zero
  // byte, and one byte can state at most 255 characters.
  Bytes& str(const std::string& s) { return u8(static_cast<std::uint32_t>(s.size())).chars(s); }
  Bytes& raw(const Bytes& o) {
    b_.insert(b_.end(), o.b_.begin(), o.b_.end());
    return *this;
  }
  Bytes& point(std::int32_t x, std::int32_t y) { return s16(x).s16(y); }
  // The outer remainder turns 4 into 0 when the size is already a multiple: 6 bytes get 2 more, 8
  // get none. It counts from the start of this buffer, not of the file.
  Bytes& pad4() { return zeros((4 - b_.size() % 4) % 4); }
  std::size_t size() const { return b_.size(); }
  // Overwrites bytes already written, low byte first; at + 3 must lie inside the buffer.
  void set_u32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b_[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
  }
  std::vector<std::uint8_t>& data() { return b_; }

 private:
  std::vector<std::uint8_t> b_;
};

// --- Model ---------------------------------------------------------------------------------

struct SheetPin {
  std::int32_t x, y;
  int direction;  // 0 input, 1 output, 2 bidirectional, 3 none
  std::string name;
};

// Both variants' bodies are built while reading, and the file's bits choose one at layout. A sheet
// is finished only then, since its pins arrive on later lines.
struct Tag {
  int kind = 0;  // 0 title ... 11 junction; 12 other
  Bytes body16, body32;  // sheets: the common start only
  // A value other than 0 replaces the table's code for kind 12 in code_of.
  int other_code = 0;
  std::string table_name;  // parts: the 16-bit part-name table's entry; sheets: the file
  std::vector<SheetPin> pins;
};

struct Pin {
  // side follows the order of kSides: 0 left, 1 bottom, 2 right, 3 top. sides_of uses it as a bit
  // number.
  int side = 0, place = 0, kind = 0;  // kind: 0 input, 1 bidirectional, 2 output, 7 none
  bool clock = false, dot = false, short_pin = false;
  std::string name;
};

struct LibPart {
  std::string name;
  int width = 0, height = 0;
  std::uint32_t mask = 0;
  std::vector<Pin> pins;
  Bytes vectors16, vectors32;  // elements without the end code
  // Set by the first graphic element; it also decides the length of the 16-bit control block.
  bool has_vectors = false;
};

// A schematic fills tags and a library fills parts; library selects which of them is laid out.
struct File {
  std::string name;
  bool library = false;
  int bits = 16;
  std::vector<Tag> tags;
  std::vector<LibPart> parts;
  // Indexed by table, then slot. The reader limits each text to 7 characters, and the layouts rely
  // on that when they fill up with 7 - size zeros, an unsigned subtraction.
  std::string prefixes[2][32];
  // Bytes cut from the end of a finished schematic; the library layouts do not use it.
  std::size_t truncate = 0;
};

// --- Reading the description ---------------------------------------------------------------

class Reader {
 public:
  // Keeps the caller's error pointer, which must outlive the reader because fail writes through
  // it.
  Reader(const std::string& text, std::string* error) : in_(text), error_(error) {}
  bool run(std::vector<File>* files);

 private:
  bool fail(const std::string& what) {
    *error_ = "line " + std::to_string(line_no_) + ": " + what;
    return false;
  }
  bool number(std::istringstream& s, std::int32_t* v) {
    std::string w;
    if (!(s >> w)) return false;
    try {
      std::size_t used = 0;
      // Base 0 lets the prefix choose the base: "10" is 10, "0x10" is 16 and "010" is 8.
      long n = std::stol(w, &used, 0);
      *v = static_cast<std::int32_t>(n);
      // Refuses a word with anything after the digits, such as "12ab". The exceptions caught below
      // cover words with no number and numbers too large for a long.
      return used == w.size();
    } catch (...) {
      return false;
    }
  }
  // Turns \x and two hex digits into one character. Fields end at blanks, so this is how a name
  // can hold one: "A\x20B" gives "A B". A sequence cut short by the end of the word is copied as
  // it stands.
  static std::string unescape(const std::string& w) {
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) {
      if (w[i] == '\\' && i + 3 < w.size() + 0 && w[i + 1] == 'x') {
        out += static_cast<char>(std::stoi(w.substr(i + 2, 2), nullptr, 16));
        // With the loop's own increment this steps over all four characters of the sequence.
        i += 3;
      } else {
        out += w[i];
      }
    }
    return out;
  }
  static std::string rest_of(std::istringstream& s) {
    // One blank separates the text from the fields before it; further
    // blanks belong to the text.
    std::string rest;
    std::getline(s, rest);
    return !rest.empty() && rest[0] == ' ' ? rest.substr(1) : rest;
  }
  bool schematic_line(const std::string& word, std::istringstream& s, File& f);
  bool library_line(const std::string& word, std::istringstream& s, File& f);

  std::istringstream in_;
  std::string* error_;
  int line_no_ = 0;
};

// Callers must test for the negative result before they use the value as an index into their code
// tables.
int direction_of(const std::string& w) {
  return w == "input" ? 0 : w == "output" ? 1 : w == "bidir" ? 2 : w == "none" ? 3 : -1;
}

// A schematic or library line opens a file, and the lines after it add to that file until the next
// such line. The first fault ends the run, with its message already stored by fail.
bool Reader::run(std::vector<File>* files) {
  std::string line;
  while (std::getline(in_, line)) {
    ++line_no_;
    std::istringstream s(line);
    std::string word;
    // Blank and comment lines are skipped after they are counted, so messages give the true line
    // number.
    if (!(s >> word) || word[0] == '#') continue;
    if (word == "schematic" || word == "library") {
      File f;
      f.library = word == "library";
      if (!(s >> f.name >> f.bits) || (f.bits != 16 && f.bits != 32)) return fail("expected: " + word + " <file> 16|32");
      files->push_back(std::move(f));
      continue;
    }
    if (files->empty()) return fail("a schematic or library line must come first");
    // Fetched anew for each line, because adding a file can move the vector's elements and leave
    // an older reference dangling.
    File& f = files->back();
    if (!(f.library ? library_line(word, s, f) : schematic_line(word, s, f))) return false;
  }
  return true;
}

// Sets a tag's two bodies from one writer taking the variant.
template <class Fill>
Tag make_tag(int kind, Fill fill) {
  Tag t;
  t.kind = kind;
  // The writer runs once for each variant, so it must not change what it captures.
  fill(t.body16, 16);
  fill(t.body32, 32);
  return t;
}

// Reads the fields of one object and stores it as a tag with its bytes for both variants. The
// kinds given here index the tables in code_of, so the two must change together.
bool Reader::schematic_line(const std::string& word, std::istringstream& s, File& f) {
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  if (word == "wire" || word == "bus" || word == "dashed") {
    if (!(number(s, &a) && number(s, &b) && number(s, &c) && number(s, &d))) return fail("expected four numbers");
    int kind = word == "wire" ? 3 : word == "bus" ? 4 : 5;
    f.tags.push_back(make_tag(kind, [&](Bytes& o, int) { o.point(a, b).point(c, d); }));
  } else if (word == "entry" || word == "junction") {
    if (!(number(s, &a) && number(s, &b))) return fail("expected a point");
    // Only an entry has a type; a junction leaves c at 0 and writes no byte for it.
    if (word == "entry" && !number(s, &c)) return fail("expected an entry type");
    f.tags.push_back(make_tag(word == "entry" ? 10 : 11, [&](Bytes& o, int bits) {
      o.point(a, b);
      if (word == "entry") o.u8(static_cast<std::uint32_t>(c));
      if (bits == 32) o.pad4();
    }));
  } else if (word == "label" || word == "text") {
    std::string hv;
    if (!(number(s, &a) && number(s, &b) && (s >> hv)) || (hv != "h" && hv != "v")) return fail("expected x y h|v text");
    std::string text = rest_of(s);
    bool v = hv == "v";
    f.tags.push_back(make_tag(word == "label" ? 6 : 7, [&](Bytes& o, int bits) {
      o.point(a, b);
      // The 16-bit form holds the direction as a signed word, -1 for vertical and 1 for
      // horizontal. The 32-bit form uses a flag byte followed by a constant 1.
      if (bits == 16) o.s16(v ? -1 : 1);
      else o.u8(v ? 1 : 0).u8(1);
      o.str(text);
      if (bits == 32) o.pad4();
    }));
  } else if (word == "power") {
    if (!(number(s, &a) && number(s, &b) && number(s, &c))) return fail("expected x y direction");
    f.tags.push_back(make_tag(9, [&](Bytes& o, int bits) {
      // The direction sits above the fixed value 2, from bit 2 in the 16-bit form and from bit 6
      // in the other: direction 1 gives 6 and 66.
      o.point(a, b).u8(static_cast<std::uint32_t>(2 | (bits == 16 ? c << 2 : c << 6))).str("VCC");
      if (bits == 32) o.pad4();
    }));
  } else if (word == "port") {
    std::string dir, name;
    if (!(number(s, &a) && number(s, &b) && number(s, &c) && (s >> dir) && number(s, &d) && (s >> name)) ||
        direction_of(dir) < 0)
      return fail("expected x y length direction shape name");
    int k = direction_of(dir);
    // Both tables are indexed by direction_of's result: input, output, bidir, none.
    static constexpr int kCode16[4] = {2, 1, 3, 0};
    static constexpr int kCode32[4] = {0, 2, 1, 8};
    f.tags.push_back(make_tag(8, [&](Bytes& o, int bits) {
      o.point(a, b);
      if (bits == 16) {
        // The shape starts at bit 4 and the direction takes the top two bits: an output of shape 1
        // gives 16 + 64 = 80.
        o.u8(static_cast<std::uint32_t>(c)).u8(static_cast<std::uint32_t>((d << 4) | (kCode16[k] << 6))).str(name);
      } else {
        // Here direction and shape have a byte each and come before the length, which grows to 16
        // bits.
        o.u8(static_cast<std::uint32_t>(kCode32[k])).u8(static_cast<std::uint32_t>(d)).u16(static_cast<std::uint32_t>(c));
        o.str(name).pad4();
      }
    }));
  } else if (word == "sheet") {
    std::string file;
    if (!(number(s, &a) && number(s, &b) && number(s, &c) && number(s, &d) && (s >> file)))
      return fail("expected x y w h file");
    Tag t;
    t.kind = 1;
    t.table_name = file;
    t.body16.point(a, b).u16(static_cast<std::uint32_t>(c)).u16(static_cast<std::uint32_t>(d)).u32(0);
    // This start is the same in both variants; sheet_body adds the rest.
    t.body32 = t.body16;
    f.tags.push_back(std::move(t));
  } else if (word == "pin") {
    std::string dir, name;
    // Pins attach to the last tag only, so they must follow their sheet before any other object.
    if (f.tags.empty() || f.tags.back().kind != 1) return fail("a pin belongs to a sheet");
    if (!(number(s, &a) && number(s, &b) && (s >> dir) && (s >> name)) || direction_of(dir) < 0)
      return fail("expected x y direction name");
    f.tags.back().pins.push_back({a, b, direction_of(dir), unescape(name)});
  } else if (word == "part") {
    std::string name, table;
    if (!(number(s, &a) && number(s, &b) && number(s, &c) && number(s, &d) && (s >> name))) return fail("expected x y rotation mirrored name");
    name = unescape(name);
    // The name goes into the part's body, the table entry into the list at the end of a 16-bit
    // schematic. They may differ, and without a second word they are equal.
    if (!(s >> table)) table = name;
    if (table == "\"\"") table.clear();  // "" stands for an empty name
    std::string upper = name;
    // The cast matters because toupper is undefined for negative values, which a plain char above
    // 127 can have.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Tag t = make_tag(2, [&](Bytes& o, int bits) {
      o.point(a, b);
      if (bits == 16) {
        // Rotation takes bits 5 and 6, mirroring bit 7: rotation 2, mirrored, gives 1 + 64 + 128 =
        // 193. In the 32-bit form below, the same part gives 2 + 4 + 32 = 38.
        o.u32(0).u32(0).u8(static_cast<std::uint32_t>(1 | (c << 5) | (d << 7))).u8(0x80).zeros(2).u32(0).u32(0).u32(0);
        o.str("U?A").str(name);
      } else {
        o.u32(0).u8(static_cast<std::uint32_t>(c | (d << 2) | 32)).zeros(3).u32(0).u32(5).u32(0).u16(1).zeros(44);
        o.str("U?A").str(name);
        // Nine empty strings, a zero byte each, stand before the upper-case name.
        for (int i = 0; i < 9; ++i) o.str("");
        o.str(upper).pad4();
      }
    });
    t.table_name = unescape(table);
    f.tags.push_back(std::move(t));
  } else if (word == "title") {
    f.tags.push_back(make_tag(0, [](Bytes& o, int bits) { o.zeros(bits == 16 ? 336 : 1320); }));
  } else if (word == "other") {
    if (!(number(s, &a) && number(s, &b))) return fail("expected code length");
    Tag t = make_tag(12, [&](Bytes& o, int) { o.zeros(static_cast<std::size_t>(b)); });
    // Both variants use this code; with 0, code_of falls back to its tables.
    t.other_code = a;
    f.tags.push_back(std::move(t));
  } else if (word == "truncate") {
    if (!number(s, &a)) return fail("expected a byte count");
    f.truncate = static_cast<std::size_t>(a);
  } else {
    return fail("unknown schematic object " + word);
  }
  return true;
}

// A prefix belongs to the library itself. Everything else but a part line adds to the last part,
// so a part line must come before its pins and graphics.
bool Reader::library_line(const std::string& word, std::istringstream& s, File& f) {
  std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0, g = 0, r = 0;
  if (word == "prefix") {
    std::string text;
    // Tables are numbered from 1 in the description and from 0 in the array; slots run from 0 to
    // 31.
    if (!(number(s, &a) && number(s, &b) && (s >> text)) || a < 1 || a > 2 || b < 0 || b > 31 || text.size() > 7)
      return fail("expected table slot text");
    f.prefixes[a - 1][b] = text;
    return true;
  }
  if (word == "part") {
    LibPart p;
    std::string name, m;
    if (!((s >> name) && number(s, &a) && number(s, &b))) return fail("expected name width height");
    p.name = unescape(name);
    p.width = a;
    p.height = b;
    // The mask is optional and stays 0 when it is not given.
    if ((s >> m) && m == "mask" && number(s, &c)) p.mask = static_cast<std::uint32_t>(c);
    f.parts.push_back(std::move(p));
    return true;
  }
  if (f.parts.empty()) return fail(word + " belongs to a part");
  LibPart& p = f.parts.back();
  if (word == "pin") {
    static const char* kSides[4] = {"left", "bottom", "right", "top"};
    std::string side, kind;
    Pin pin;
    if (!((s >> side) && number(s, &a) && (s >> kind))) return fail("expected side place kind name");
    pin.side = -1;
    for (int i = 0; i < 4; ++i)
      if (side == kSides[i]) pin.side = i;
    int k = direction_of(kind);
    if (pin.side < 0 || k < 0) return fail("unknown side or kind");
    // Converts direction_of's numbering to the pin kinds, where output and bidirectional change
    // places: output 1 becomes 2, bidirectional 2 becomes 1.
    static constexpr int kKind[4] = {0, 2, 1, 7};
    pin.kind = kKind[k];
    pin.place = a;
    std::string w;
    // The flags may come in any order, and any other word is the name. The comparison is made
    // before unescaping, so a pin really named clock can be written as \x63lock.
    while (s >> w) {
      if (w == "clock") pin.clock = true;
      else if (w == "dot") pin.dot = true;
      else if (w == "short") pin.short_pin = true;
      else pin.name = unescape(w);
    }
    p.pins.push_back(pin);
    return true;
  }
  p.has_vectors = true;
  // Appends one element to both vector lists. The 32-bit form has a length byte after the code: a
  // line's 8 bytes of points take 9 bytes in one and 10 in the other.
  auto element = [&](int code, auto body) {
    Bytes b16, b32;
    body(b16);
    body(b32);
    p.vectors16.u8(static_cast<std::uint32_t>(code)).raw(b16);
    p.vectors32.u8(static_cast<std::uint32_t>(code)).u8(static_cast<std::uint32_t>(b32.size())).raw(b32);
  };
  if (word == "line") {
    if (!(number(s, &a) && number(s, &b) && number(s, &c) && number(s, &d))) return fail("expected four numbers");
    element(1, [&](Bytes& o) { o.point(a, b).point(c, d); });
  } else if (word == "circle") {
    if (!(number(s, &a) && number(s, &b) && number(s, &c))) return fail("expected x y r");
    element(2, [&](Bytes& o) { o.point(a, b).u16(static_cast<std::uint32_t>(c)); });
  } else if (word == "arc") {
    if (!(number(s, &a) && number(s, &b) && number(s, &c) && number(s, &d) && number(s, &e) && number(s, &g) &&
          number(s, &r)))
      return fail("expected x y dx1 dy1 dx2 dy2 r");
    element(4, [&](Bytes& o) { o.point(a, b).s16(c).s16(d).s16(e).s16(g).u16(static_cast<std::uint32_t>(r)); });
  } else if (word == "vtext") {
    if (!(number(s, &a) && number(s, &b))) return fail("expected x y text");
    // Takes the remainder of the line, so the text may contain blanks.
    std::string text = rest_of(s);
    element(3, [&](Bytes& o) { o.point(a, b).u8(0).str(text); });
  } else {
    return fail("unknown library object " + word);
  }
  return true;
}

// --- Schematic layout ------------------------------------------------------------------------

int code_of(const Tag& t, int bits) {
  // Both tables are indexed by kind: a junction, kind 11, has code 5 in the 16-bit form and 12 in
  // the 32-bit form.
  static constexpr int kCode16[14] = {0, 1, 2, 3, 4, 9, 7, 11, 6, 10, 8, 5, 13, 15};
  static constexpr int kCode32[14] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 2, 31};
  if (t.kind == 12 && t.other_code != 0) return t.other_code;
  return bits == 16 ? kCode16[t.kind] : kCode32[t.kind];
}

// A sheet's body: the common start, then the variant's pins and names.
Bytes sheet_body(const Tag& t, int bits) {
  // body16 serves both variants, since the reader stores the same start in each.
  Bytes o = t.body16;
  if (bits == 16) {
    static constexpr int kCode[4] = {2, 1, 3, 0};
    o.u8(static_cast<std::uint32_t>(t.pins.size())).str(t.table_name).str("?");
    // Each pin's name follows its point and direction directly, so no offsets are needed here.
    for (const SheetPin& p : t.pins) o.point(p.x, p.y).u8(static_cast<std::uint32_t>(kCode[p.direction])).str(p.name);
    return o;
  }
  static constexpr int kCode[4] = {0, 2, 1, 8};
  // The first number is the size of the pin records: a 4-byte point, a 4-byte name offset, and a
  // direction byte with three zeros make 12 each.
  o.u32(static_cast<std::uint32_t>(12 * t.pins.size())).u32(static_cast<std::uint32_t>(t.pins.size()));
  // Offsets count from the file name's length byte. Before the first pin name lie that string, the
  // two bytes of "?" and two 32-bit zeros: for "A.SCH" that is 6 + 2 + 8 = 16. If the first pin is
  // CLK, the second name is at 20.
  std::uint32_t offset = static_cast<std::uint32_t>(t.table_name.size() + 1 + 2 + 8);
  for (const SheetPin& p : t.pins) {
    o.point(p.x, p.y).u32(offset).u8(static_cast<std::uint32_t>(kCode[p.direction])).zeros(3);
    offset += static_cast<std::uint32_t>(p.name.size() + 1);
  }
  o.str(t.table_name).str("?").u32(0).u32(0);
  for (const SheetPin& p : t.pins) o.str(p.name);
  return o.pad4();
}

// Writes the header with a zero in place of the length, then the tags and an end record, and fills
// in the length afterwards. The 16-bit form adds the part names behind that.
std::vector<std::uint8_t> schematic(const File& f) {
  Bytes out;
  bool v16 = f.bits == 16;
  if (v16) {
    out.chars("Schematic FILE\r\n").u8(0x1A).u8(0);
    out.u32(0).u32(0).point(0, 0).u16(1);
  } else {
    out.u8(0x78).u8(0x31).u8(0x30).u8(0x30).u8(0x88).u8(0xCE).u8(0xCF).u8(0xCF).chars("OrCAD 32bit Schematic   ");
    out.u32(0).u32(0).zeros(36).u16(1).u16(0);
  }
  std::size_t start = out.size();
  for (const Tag& t : f.tags) {
    const Bytes body = t.kind == 1 ? sheet_body(t, f.bits) : v16 ? t.body16 : t.body32;
    // A tag's header is its code and the body's size: 1 and 2 bytes here, 4 and 4 in the 32-bit
    // form.
    if (v16) out.u8(static_cast<std::uint32_t>(code_of(t, 16))).u16(static_cast<std::uint32_t>(body.size()));
    else out.u32(static_cast<std::uint32_t>(code_of(t, 32))).u32(static_cast<std::uint32_t>(body.size()));
    out.raw(body);
  }
  if (v16) out.u8(15).u16(0);
  else out.u32(31).u32(0);
  // The field lies after 16 + 2 + 4 = 22 bytes of the 16-bit header, or 8 + 24 = 32 of the other.
  // The length includes the end record but not the part names, so this must run before they are
  // added.
  out.set_u32(v16 ? 22 : 32, static_cast<std::uint32_t>(out.size() - start));
  // One entry for each part, in the order of the tags. An empty name still writes its zero byte,
  // which keeps the later names matched to their parts.
  if (v16)
    for (const Tag& t : f.tags)
      if (t.kind == 2) out.str(t.table_name);
  std::vector<std::uint8_t> bytes = out.data();
  // Cutting comes last, so the stored length still describes the whole file. A count larger than
  // the file leaves it empty.
  bytes.resize(bytes.size() - std::min(bytes.size(), f.truncate));
  return bytes;
}

// --- Library layout --------------------------------------------------------------------------

unsigned hash(const std::string& name, unsigned size) {
  // The remainder is taken at every step. For "AB" and 32 slots, A gives 65 % 32 = 1, then B gives
  // (13 + 66) % 32 = 15. Case matters, and the cast keeps bytes above 127 positive.
  unsigned h = 0;
  for (char c : name) h = (13 * h + static_cast<unsigned char>(c)) % size;
  return h;
}

void pin_record(Bytes& o, const Pin& p, int bits, int number) {
  // The 16-bit form splits the side in two: across marks top and bottom, far marks right and top.
  // So bottom sets only 0x80 in the first byte, and right only bit 0 in the second.
  bool across = p.side == 1 || p.side == 3, far = p.side == 2 || p.side == 3;
  if (bits == 16) {
    o.u8(static_cast<std::uint32_t>(p.place | (across ? 0x80 : 0)));
    // A clocked output pin on the right gives 1 + 4 + (2 << 5) = 69.
    o.u8(static_cast<std::uint32_t>((far ? 1 : 0) | (p.clock ? 4 : 0) | (p.dot ? 8 : 0) | (p.short_pin ? 16 : 0) |
                                    (p.kind << 5)));
  } else {
    o.u8(static_cast<std::uint32_t>(p.kind));
    // Here the side number itself fills the low bits, with the flags from bit 5 up.
    o.u8(static_cast<std::uint32_t>(p.side | (p.clock ? 32 : 0) | (p.dot ? 64 : 0) | (p.short_pin ? 128 : 0)));
    o.u8(static_cast<std::uint32_t>(p.place));
  }
  o.str(p.name).u8(static_cast<std::uint32_t>(number));
}

int sides_of(const LibPart& p) {
  int sides = 0;
  // One bit for each side in use, however many pins it has: left and right give 1 + 4 = 5.
  for (const Pin& pin : p.pins) sides |= 1 << pin.side;
  return sides;
}

std::vector<std::uint8_t> library16(const File& f) {
  std::size_t n = f.parts.size();
  Bytes index, names, control, graphics, vectors;
  // Each slot holds the number of the last part with that hash, and 0 ends the chain. That is why
  // parts count from 1 and index entry 0 is reserved.
  std::vector<unsigned> slots(32, 0);
  // This first byte keeps offset 0 from belonging to any part's name.
  names.u8(0);
  index.u16(0).u16(0).u16(0xFFFF).u16(0);
  for (std::size_t i = 0; i < n; ++i) {
    const LibPart& p = f.parts[i];
    unsigned h = hash(p.name, 32);
    // The entry links to the slot's former head and then becomes the head: if parts 1 and 2
    // collide, part 2 links to 1 and the slot holds 2. The offsets must be taken before this
    // part's name and block are added; the 2 steps over the block's length word.
    index.u16(slots[h]).u16(static_cast<std::uint32_t>(names.size())).u16(static_cast<std::uint32_t>(control.size() + 2));
    index.u16(p.mask);
    slots[h] = static_cast<unsigned>(i + 1);
    names.str(p.name);
    Bytes block;
    // The pins follow the block's fields: 13 bytes, 14 with a graphics word.
    std::size_t pins_at = control.size() + (p.has_vectors ? 14 : 13);
    block.u16(static_cast<std::uint32_t>(p.width)).u16(static_cast<std::uint32_t>(p.height)).u8(1);
    // The sides start at bit 3, and bit 1 announces the graphics word: left and right with
    // graphics give 40 + 2 = 42.
    block.u8(static_cast<std::uint32_t>((sides_of(p) << 3) | (p.has_vectors ? 2 : 0)));
    // The pin offset counts from the start of the control area and includes this block's length
    // word: 2 bytes, plus 11 of fields, or 12 with graphics.
    block.u16(static_cast<std::uint32_t>(p.pins.size())).u16(static_cast<std::uint32_t>(pins_at));
    if (p.has_vectors) {
      // Points to an entry in the graphics table, counted from the table's length word, hence the
      // 2. That entry in turn holds the offset into the vectors.
      block.u16(static_cast<std::uint32_t>(2 + graphics.size()));
      graphics.u16(static_cast<std::uint32_t>(vectors.size()));
      // The length includes the closing zero byte, the end code that the reader leaves off.
      vectors.u16(static_cast<std::uint32_t>(p.vectors16.size() + 1)).raw(p.vectors16).u8(0);
    } else {
      block.u8(0);
    }
    int number = 0;
    for (const Pin& pin : p.pins) pin_record(block, pin, 16, ++number);
    control.u16(static_cast<std::uint32_t>(block.size())).raw(block);
  }
  Bytes out;
  out.chars("LIBRARY OBJECT\r\n").u8(0x1A).u8(0);
  out.u8(0).u8(6).zeros(7);
  out.u16(static_cast<std::uint32_t>(index.size())).raw(index);
  out.u16(static_cast<std::uint32_t>(names.size())).raw(names);
  for (unsigned s : slots) out.u16(s);
  for (const auto& table : f.prefixes)
    for (int k = 0; k < 16; ++k) {
      // Each entry takes 8 bytes, so a slot can be found by its number: "IC" is 2, I, C and five
      // zeros. This form has 16 slots in each table.
      out.str(table[k]);
      out.zeros(7 - table[k].size());
    }
  out.u16(static_cast<std::uint32_t>(control.size())).raw(control);
  // The length covers the graphics table only; the vectors follow without one of their own.
  out.u16(static_cast<std::uint32_t>(graphics.size())).raw(graphics).raw(vectors);
  return out.data();
}

// Uses the same chains as library16, with 256 slots and 16-byte index entries. The control offset
// points at the block's length word here, not past it.
std::vector<std::uint8_t> library32(const File& f) {
  std::size_t n = f.parts.size();
  Bytes index, names, control, vectors;
  std::vector<unsigned> slots(256, 0);
  names.u8(0);
  index.u32(0).u32(0).u32(0xFFFFFFFF).u32(0);
  for (std::size_t i = 0; i < n; ++i) {
    const LibPart& p = f.parts[i];
    unsigned h = hash(p.name, 256);
    index.u32(slots[h]).u32(static_cast<std::uint32_t>(names.size())).u32(static_cast<std::uint32_t>(control.size()));
    index.u32(p.mask);
    slots[h] = static_cast<unsigned>(i + 1);
    names.str(p.name);
    Bytes block;
    // Stays at this value for a part without graphics, since 0 is the valid offset of the first
    // vector list.
    std::uint32_t vector_at = 0xFFFFFFFF;
    if (p.has_vectors) {
      vector_at = static_cast<std::uint32_t>(vectors.size());
      vectors.u32(static_cast<std::uint32_t>(p.vectors32.size() + 1)).raw(p.vectors32).u8(0);
    }
    block.u16(static_cast<std::uint32_t>(p.width)).u16(static_cast<std::uint32_t>(p.height));
    block.u8(static_cast<std::uint32_t>(sides_of(p))).zeros(3).u16(1).u16(static_cast<std::uint32_t>(p.pins.size()));
    // The pins start 41 bytes after the block's length word begins: 4 for that word, 12 up to the
    // pin count, 16 for these four values and 9 for the zeros below.
    block.u32(static_cast<std::uint32_t>(control.size() + 41)).u32(0xFFFFFFFF).u32(vector_at).u32(0xFFFFFFFF);
    block.u8(0).u32(0).u32(0);
    int number = 0;
    for (const Pin& pin : p.pins) pin_record(block, pin, 32, ++number);
    std::size_t length = block.size();
    // The padding counts in the length written next, and it keeps the following block's length
    // word on a multiple of 4.
    block.zeros((4 - length % 4) % 4);
    control.u32(static_cast<std::uint32_t>(block.size())).raw(block);
  }
  // e counts the reserved index entry as well as the parts.
  std::uint32_t e = static_cast<std::uint32_t>(n + 1), c = static_cast<std::uint32_t>(control.size());
  std::uint32_t v = static_cast<std::uint32_t>(vectors.size()), nm = static_cast<std::uint32_t>(names.size());
  // Before the index lie 32 bytes of signature, 80 of pairs, 512 of prefixes and 1024 of slots,
  // 1648 in all. Two parts make e = 3 and at = 1696.
  std::uint32_t at = 1648 + 16 * e;
  Bytes out;
  out.u8(0x76).u8(0x37).u8(0x30).u8(0x30).u8(0x8A).u8(0xC8).u8(0xCF).u8(0xCF).chars("OrCAD 32bit Library     ");
  // Each pair is a size or count and the offset of its area. The offsets add up in the order in
  // which the areas are written below, so a change there must be made here too.
  const std::uint32_t pairs[10][2] = {{256, 112}, {256, 368}, {1024, 624}, {16 * e, 1648}, {0, at},
                                      {c, at},    {v, at + c}, {nm, at + c + v}, {0, at + c + v + nm}, {0, 0}};
  for (const auto& p : pairs) out.u32(p[0]).u32(p[1]);
  for (const auto& table : f.prefixes)
    for (int k = 0; k < 32; ++k) {
      out.str(table[k]);
      out.zeros(7 - table[k].size());
    }
  for (unsigned s : slots) out.u32(s);
  out.raw(index).raw(control).raw(vectors).raw(names);
  return out.data();
}

}  // namespace

// The whole description is read before anything is laid out, so a fault leaves the map untouched.
// If two files share a name, the later one replaces the earlier.
bool generate(const std::string& description, std::map<std::string, std::vector<std::uint8_t>>* files,
              std::string* error) {
  std::vector<File> model;
  Reader reader(description, error);
  if (!reader.run(&model)) return false;
  for (const File& f : model) {
    if (!f.library) (*files)[f.name] = schematic(f);
    else (*files)[f.name] = f.bits == 16 ? library16(f) : library32(f);
  }
  return true;
}

// Nothing is opened until every file has been generated. The directory must already exist, and a
// failure part way leaves the files written before it in place.
bool write_files(const std::string& description, const std::string& directory, std::string* error) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  if (!generate(description, &files, error)) return false;
  for (const auto& [name, bytes] : files) {
    std::string path = directory + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also catches a file that could not be opened, because writing to a failed stream leaves it
    // failed.
    if (!out) {
      *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace orcgen
