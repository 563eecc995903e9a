// OrCAD libraries, the library mapping file and part symbols: finding the
// library that holds a part (the schematic's directory first, then the
// USER_LIB directories, each directory's libraries in name order),
// translating OrCAD part and pin names through orcad.lmf into the names of
// the system's own functions and primitives, drawing a library part as a
// symbol body, and answering the export whether a library already holds a
// symbol's part.

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "database/db.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "giow/gio_orc_internal.h"

// Mapping entries, sorted by OrCAD name once a file is parsed, because
// gio_l_orc_read_lmf_part_name searches them by halves. The index it returns holds until the table
// is next parsed or cleared.
std::vector<gio_lmf_entry> gio_lmf;

namespace {

constexpr int kLongPin = 48;
constexpr int kShortPin = 16;
constexpr std::size_t kNameMax = 255;    // part and function names
constexpr std::size_t kPinNameMax = 2047;

// The compiler-database services, bound once for the program's life.
std::int32_t (*gio_l_orc_db_symbol_type)(const char*) = nullptr;
// Both as argument to gio_l_orc_map_pin_name and as result of this service, -2 stands for no port
// found; -1 is the output and 0 upwards the inputs.
int (*gio_l_orc_db_stub_index)(std::int32_t, const char*) = nullptr;
void (*gio_register_ptr_db_record_info)(const db_record_info_t**) = nullptr;
int gio_db_module_handle = 0;
// Null until gio_l_orc_register_db_functions has run. is_primitive and gio_l_orc_part_pins index
// it by symbol type, so registration must come before a part is drawn.
const db_record_info_t* record_table = nullptr;

// --- Library cache ----------------------------------------------------------------------------

// Libraries by path; null for a file that is not an OrCAD library.
std::map<std::string, std::unique_ptr<gio_orc_library>>& cache() {
  // The map owns the libraries. Callers receive plain pointers, which stay good while other
  // libraries are added and end with gio_l_orc_cache_clear.
  static std::map<std::string, std::unique_ptr<gio_orc_library>> libraries;
  return libraries;
}

// Reads a whole file from its start: its size as the file system gives it,
// then whatever more or less the reads find.  (A library's bytes are not
// cleared before the read fills them.)
template <class Bytes>
bool read_whole(int fd, Bytes* bytes) {
  off_t size = ge_lseek(fd, 0, SEEK_END);
  if (size < 0 || ge_lseek(fd, 0, SEEK_SET) != 0) return false;
  // The spare byte lets the read that finds the end have room without doubling the buffer: a
  // 100-byte file gets 101 bytes, the first read can fill 100 and the next asks for 1 and gets 0.
  // It also keeps the buffer from being empty, where doubling would not grow it.
  bytes->resize(static_cast<std::size_t>(size) + 1);
  std::size_t got = 0;
  while (true) {
    if (got == bytes->size()) bytes->resize(2 * got);
    ssize_t n = ge_read(fd, bytes->data() + got, bytes->size() - got);
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes->resize(got);
  return true;
}

// Reads a library file: null when it is not an OrCAD library; status 11
// naming it when its header or contents cannot be read.
std::unique_ptr<gio_orc_library> read_library(gio_drawing_handle h, const std::string& path) {
  int fd = ge_open(path.c_str(), O_RDONLY);
  if (fd < 0) gio_orc_bad_file(h, GED_IO_LIBRARY, path.c_str());
  int version = 0;
  int header = ged_u_io_read_lib_header(fd, &version);
  auto lib = std::make_unique<gio_orc_library>();
  bool read = header == 0 && read_whole(fd, &lib->bytes);
  // Closed before the results are judged, so that neither the null return nor the error report
  // below leaves the descriptor open.
  ge_close(fd);
  // Header result 2 means some other kind of file and is no error. It must be tested before read,
  // which is false in this case too.
  if (header == 2) return nullptr;
  if (!read) gio_orc_bad_file(h, GED_IO_LIBRARY, path.c_str());
  lib->path = path;
  lib->context.version = version;
  if (version == GIO_ORC_16) gio_16orc_read_lib_offsets(h, *lib);
  else gio_32orc_read_lib_offsets(h, *lib);
  return lib;
}

// --- Search places ----------------------------------------------------------------------------

// Directory listings of the search places, kept with the libraries.
std::map<std::string, std::vector<std::string>>& listings() {
  static std::map<std::string, std::vector<std::string>> listed;
  return listed;
}

// What a search found, kept with the libraries: by the drawing's
// directory, the USER_LIB value and the part's name, the library (null:
// none) and the part's control offset.  An import looks up each part of
// its instances, most of them many times over.
struct found_part {
  // Borrowed from the library cache, so this table must be emptied whenever the cache is.
  const gio_orc_library* lib;
  std::uint32_t control;
};
std::map<std::string, found_part>& found_parts() {
  static std::map<std::string, found_part> found;
  return found;
}

// The libraries of a directory ("" the current one), in name order, listed
// once for an import or export.
const std::vector<std::string>& list_libraries(const std::string& directory) {
  auto known = listings().find(directory);
  if (known != listings().end()) return known->second;
  // The empty list is entered before the directory is opened, so one that cannot be opened is
  // remembered as having no libraries and is not tried again.
  std::vector<std::string>& files = listings()[directory];
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return files;
  std::string pattern = std::string("*.") + ge_get_file_ext(GE_FT_LIB);
  while (const dirent* entry = readdir(dir)) {
    if (!mw_wildcard_match(pattern.c_str(), entry->d_name)) continue;
    // The name is appended as it is, so a directory must be empty or end in a slash; next_user_lib
    // adds the slash where it is missing.
    std::string path = directory + entry->d_name;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) files.push_back(path);
  }
  closedir(dir);
  // readdir gives names in no set order. Sorting settles which library wins when several in one
  // directory hold the same part.
  std::sort(files.begin(), files.end());
  return files;
}

// The next USER_LIB entry as a directory; false past the value's end.
bool next_user_lib(gio_orc_search& search) {
  if (!search.user_lib_read) {
    const char* value = ge_get_cfg("USER_LIB");
    search.user_lib_read = true;
    search.has_user_lib = value != nullptr;
    if (value != nullptr) search.user_lib = value;
  }
  if (!search.has_user_lib) return false;
  std::string_view v(search.user_lib);
  // A position equal to the length still yields one entry. With "a;b" the calls give "a/" and
  // "b/", and position 4 is past the end; with "a;" the second entry is empty and stands for the
  // current directory.
  if (search.user_lib_pos > v.size()) return false;
  std::size_t end = v.find(';', search.user_lib_pos);
  if (end == std::string_view::npos) end = v.size();
  std::string dir(v.substr(search.user_lib_pos, end - search.user_lib_pos));
  search.user_lib_pos = end + 1;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  search.directory = dir;
  // Makes gio_l_orc_next_library list the new directory and start at its first file.
  search.listed = false;
  return true;
}

std::string directory_of(const char* path) {
  char dir[GE_DIR_SIZE];
  ge_splitpath(path, nullptr, dir, nullptr, nullptr);
  return dir;
}

// --- The mapping file -------------------------------------------------------------------------

// Words of the mapping file: parentheses and commas separate words, and a
// word opened by a double quote keeps them.
class lmf_words {
 public:
  // Keeps a view and no copy, so the text must outlive this object.
  explicit lmf_words(std::string_view text) : text_(text) {}
  // False at the end of the text.
  bool next(std::string* word) {
    // The quote state lasts for one word. Written in quotes, A(1) comes out whole; without them it
    // gives A and then 1. White space ends a word in both cases.
    bool quoted = false;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '"') quoted = true;
      else if (!(std::isspace(static_cast<unsigned char>(c)) || (!quoted && std::strchr("(),", c) != nullptr))) break;
      ++pos_;
    }
    if (pos_ >= text_.size()) return false;
    std::size_t start = pos_;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (std::isspace(static_cast<unsigned char>(c)) || c == '"' || (!quoted && std::strchr("(),", c) != nullptr)) break;
      ++pos_;
    }
    *word = std::string(text_.substr(start, pos_ - start));
    // For a quoted word this steps over the closing quote. Left in place, it would be taken by the
    // next call as an opening one, and the commas and parentheses that follow would become part of
    // a word.
    if (pos_ < text_.size()) ++pos_;  // the word's end is consumed
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_keyword(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }

std::string cut(const std::string& word, std::size_t max) { return word.substr(0, std::min(word.size(), max)); }

// Reads one entry after BEGIN; false when it is malformed.
bool read_entry(lmf_words& words, gio_lmf_entry& e) {
  std::string w;
  // The first word after BEGIN is passed over whatever it is; the second is the function's name.
  if (!words.next(&w) || !words.next(&w)) return false;
  e.function_name = cut(w, kNameMax);
  // The function's inputs, then its outputs.
  bool outputs = false;
  // Traced: BEGIN FUNCTION AND2 (A, B) RETURNS (Y) FUNCTION 7408 (1, 2) RETURNS (3) END gives the
  // ports A, B and Y here, and the second loop pairs them with the pins 1, 2 and 3.
  while (true) {
    if (!words.next(&w)) return false;
    if (!outputs && is_keyword(w, "RETURNS")) {
      outputs = true;
      continue;
    }
    // FUNCTION closes the list only after RETURNS has been seen; before that it is taken as a port
    // name.
    if (outputs && is_keyword(w, "FUNCTION")) break;
    e.pins.push_back({"", cut(w, kPinNameMax)});
  }
  if (!words.next(&w)) return false;
  e.orcad_name = cut(w, kNameMax);
  // The OrCAD part's pins pair with the function's ports by position.
  std::size_t filled = 0;
  bool returns = false;
  while (true) {
    if (!words.next(&w)) return false;
    if (is_keyword(w, "END")) break;
    if (!returns && is_keyword(w, "RETURNS")) {
      returns = true;
      continue;
    }
    // More pins than ports makes the entry malformed, and the test at the end refuses fewer, so an
    // accepted entry has a pin for each port.
    if (filled == e.pins.size()) return false;
    e.pins[filled++].orcad_pin = cut(w, kPinNameMax);
  }
  return filled == e.pins.size();
}

// The lookup key of a part name: 74-series logic names become "74" and
// their two to four digits.
std::string lmf_key(const char* name) {
  // Upper and lower case are alike in the prefixes. For names made of digits alone "74" must stand
  // before the empty prefix: 7408 stays 7408 and does not become 747408, while a bare 08 becomes
  // 7408. 74LS138 gives 74138; 74LS00N has a letter after the digits and is returned unchanged.
  static constexpr const char* kTtlPrefixes[] = {
      "74LS", "LS", "74S", "S", "74ALS", "ALS", "74AS", "AS", "74HCTLS", "HCTLS", "74HCT", "HCT", "74HC", "HC", "74ACT", "ACT",
      "74AC", "AC", "74AHCT", "AHCT", "74FCT", "FCT", "74F", "F", "74C", "C", "74PCT", "PCT", "74BC", "BC", "74", ""};
  std::string_view n(name);
  for (const char* prefix : kTtlPrefixes) {
    std::size_t p = std::strlen(prefix);
    if (n.size() < p || strncasecmp(name, prefix, p) != 0) continue;
    std::string_view rest = n.substr(p);
    bool digits = rest.size() >= 2 && rest.size() <= 4 &&
                  std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (digits) return "74" + std::string(rest);
  }
  return std::string(n);
}

// --- Drawing a part ---------------------------------------------------------------------------

gio_point shifted(gio_point p, const gio_orc_margins& m) { return {p.x + m.left, p.y - m.top}; }

void link_text(gio_drawing_handle h, gio_point at, int font, int display, int attr, int orientation, const char* text) {
  gio_record_id t = gio_text_create(h, GIO_TEXT, at, 0, font, 5, display, display, attr, orientation, "", text);
  gio_rec_connect(h, GIO_TEXT, t, false);
}

void add_circle(gio_drawing_handle h, gio_point centre, std::int32_t radius) {
  gio_record_id c = gio_rec_create(h, GIO_CIRCLE);
  gio_circle_set_coordinates(h, c, centre, radius);
  gio_circle_set_attr_fill(h, c, 0);
  gio_rec_connect(h, GIO_CIRCLE, c, false);
}

void gio_l_orc_vector_arc(gio_drawing_handle h, gio_orc_reader& r, const gio_orc_margins& m) {
  gio_point c = shifted(gio_u_orc_get_point(r), m);
  // The order of the reads is the order of the fields: each initialiser in a declaration is
  // finished before the next begins, so x is taken before y.
  std::int32_t dx1 = gio_orc_to_db(r.s16()), dy1 = gio_orc_to_db(r.s16());
  std::int32_t dx2 = gio_orc_to_db(r.s16()), dy2 = gio_orc_to_db(r.s16());
  std::int32_t radius = gio_orc_to_db(static_cast<std::int32_t>(r.u16()));
  gio_point p1{c.x + dx1, c.y - dy1}, p2{c.x + dx2, c.y - dy2};
  // Puts the ends in one turning sense for arcs that stay on one side of the centre. With both dx
  // at least 0 the end with the larger dy goes first, otherwise the one with the smaller. Offsets
  // (10,0) and (0,10) are exchanged, (-10,0) and (0,10) are not; equal dy keeps the order read.
  bool reversed = ((dx1 < 0 || dx2 < 0) && dy1 > dy2) || (dx1 >= 0 && dx2 >= 0 && dy1 < dy2);
  gio_record_id arc = gio_rec_create(h, GIO_ARC);
  gio_arc_set_coordinates(h, arc, c, radius, 0, 0);
  gio_arc_set_points(h, arc, reversed ? p2 : p1, reversed ? p1 : p2);
  gio_line_set_dots(h, GIO_ARC, arc, 0, 0);
  gio_rec_connect(h, GIO_ARC, arc, false);
}

void gio_l_orc_part_vectors(gio_drawing_handle h, const gio_orc_library& lib, std::int64_t at, const gio_orc_margins& m) {
  bool v32 = lib.context.version == GIO_ORC_32;
  gio_orc_reader file(h, GED_IO_LIBRARY, lib.bytes, lib.path.c_str());
  file.seek(static_cast<std::uint64_t>(at));
  std::uint32_t length = v32 ? file.u32() : file.u16();
  // Must come before subspan, whose behaviour is undefined for a length beyond the bytes left.
  file.check(length < 65536 && length <= file.left());
  // The second reader is given the block alone, so the drawing commands are measured against the
  // block's end and not the file's.
  gio_orc_reader r(h, GED_IO_LIBRARY, std::span<const std::uint8_t>(lib.bytes).subspan(file.pos(), length),
                   lib.path.c_str());
  while (true) {
    std::uint32_t code = r.u8();
    if (code == 0) break;
    // In the 32-bit format a further byte follows the code. The closing 0 has none that is read,
    // hence the test for it above.
    if (v32) r.u8();
    if (code == 1) {
      gio_point a = shifted(gio_u_orc_get_point(r), m);
      gio_point b = shifted(gio_u_orc_get_point(r), m);
      gio_u_orc_enter_line(h, a, b, 0, 0);
    } else if (code == 2) {
      gio_point c = shifted(gio_u_orc_get_point(r), m);
      add_circle(h, c, gio_orc_to_db(static_cast<std::int32_t>(r.u16())));
    } else if (code == 3) {
      gio_point p = shifted(gio_u_orc_get_point(r), m);
      r.u8();
      std::string text = r.string();
      // An empty string counts as character 0 and is dropped. Text is drawn only when its first
      // byte is 33 to 127, but it is read in full either way to keep the reader in step.
      auto first = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
      if (first > 32 && first < 128) link_text(h, p, 0, 1, GIO_ATTR_FREE, 0, text.c_str());
    } else if (code == 4) {
      gio_l_orc_vector_arc(h, r, m);
    } else {
      // Code 5 carries four bytes that are not drawn; any other code fails the check, since its
      // length would be unknown.
      r.check(code == 5);
      r.skip(4);
    }
  }
}

void gio_l_orc_rectangle_part(gio_drawing_handle h, ged_size s, const gio_orc_margins& m) {
  // The size includes the room for the pins, and the margins cut it down to the body. For 128 by
  // 96 with 48 left and right and 16 above and below, the box runs from (48,16) to (80,80). The
  // bottom margin lies at small y, the top one at large y.
  std::int32_t w = s.width, ht = s.height;
  gio_u_orc_enter_line(h, {m.left, m.bottom}, {w - m.right, m.bottom}, 0, 0);
  gio_u_orc_enter_line(h, {m.left, m.bottom}, {m.left, ht - m.top}, 0, 0);
  gio_u_orc_enter_line(h, {m.left, ht - m.top}, {w - m.right, ht - m.top}, 0, 0);
  gio_u_orc_enter_line(h, {w - m.right, m.bottom}, {w - m.right, ht - m.top}, 0, 0);
}

// Where a pin's stub lies on the symbol's outline.
gio_point pin_location(const gio_orc_pin& pin, ged_size s, const gio_orc_margins& m) {
  // Places are steps of 16 units, counted from the top margin on the left and right sides: place 2
  // on a part 96 high with a top margin of 16 gives y 48.
  std::int32_t y = s.height - 16 * pin.place - m.top;
  std::int32_t x = 16 * pin.place + m.left;
  switch (pin.side) {
    case 0: return {0, y};
    case 1: return {x, 0};
    case 2: return {s.width, y};
    default: return {x, s.height};
  }
}

void gio_l_orc_add_part_pin(gio_drawing_handle h, ged_size s, const gio_orc_pin& pin, int rectangle,
                            const gio_orc_margins& m) {
  // Tested before pin_location is called, whose default branch would treat a wrong side as side 3.
  gio_must(h, pin.side >= 0 && pin.side <= 3, GED_ST_INTERNAL_DB, "gio_l_orc_add_part_pin: side");
  std::int32_t w = s.width, ht = s.height;
  // The name's extent is reckoned at 8 units a character and 7 in height; it places the names on
  // sides 1, 2 and 3.
  std::int32_t tw = 8 * static_cast<std::int32_t>(pin.name.size()), th = 7;
  std::int32_t half = tw / 2 - th / 2;
  // A clock pin's name moves 8 units inward to clear the triangle drawn on the body's edge.
  std::int32_t clock = pin.clock != 0 ? 8 : 0;
  // A dot shortens the stub by 16 units, the diameter of its circle. With a left margin of 48 the
  // stub ends at 32, and the circle centred at 40 with radius 8 fills the gap up to the body.
  std::int32_t cut_by = pin.dot != 0 ? 16 : 0;
  gio_point stub = pin_location(pin, s, m);
  std::int32_t x = stub.x, y = stub.y;
  gio_point text_at{};
  gio_point tri[3];
  gio_point dot{};
  int orientation = 0;
  switch (pin.side) {
    case 0:
      gio_u_orc_enter_line(h, {0, y}, {m.left - cut_by, y}, 0, 0);
      text_at = {m.left + clock, y - th / 2};
      tri[0] = {m.left, y + 8}, tri[1] = {m.left, y - 8}, tri[2] = {m.left + 8, y};
      dot = {m.left - 8, y};
      break;
    case 1:
      gio_u_orc_enter_line(h, {x, 0}, {x, m.bottom - cut_by}, 0, 0);
      text_at = {x - half, m.bottom + half + clock};
      tri[0] = {x + 8, m.bottom}, tri[1] = {x - 8, m.bottom}, tri[2] = {x, m.bottom + 8};
      dot = {x, m.bottom - 8};
      orientation = 1;
      break;
    case 2:
      gio_u_orc_enter_line(h, {w - m.right + cut_by, y}, {w, y}, 0, 0);
      text_at = {w - tw - m.right - clock, y - th / 2};
      tri[0] = {w - m.right, y + 8}, tri[1] = {w - m.right, y - 8}, tri[2] = {w - m.right - 8, y};
      dot = {w - m.right + 8, y};
      break;
    default:
      gio_u_orc_enter_line(h, {x, ht - m.top + cut_by}, {x, ht}, 0, 0);
      text_at = {x - half, ht - m.top - tw / 2 - th / 2 - clock};
      tri[0] = {x + 8, ht - m.top}, tri[1] = {x - 8, ht - m.top}, tri[2] = {x, ht - m.top - 8};
      dot = {x, ht - m.top + 8};
      orientation = 1;
      break;
  }
  // The rectangle flag is passed as both display arguments, so a part with its own vectors gets
  // its pin names with display 0.
  gio_record_id t = gio_text_create(h, GIO_TEXT, text_at, 0, 0, 5, rectangle, rectangle, pin.kind, orientation, "",
                                    pin.name.c_str());
  gio_rec_connect(h, GIO_TEXT, t, false);
  // The stub sits at the outer end of the pin line, the same point that
  // gio_l_orc_part_already_exists works out again through pin_location.
  gio_text_create_pinstub(h, GIO_TEXT, t, stub, false);
  if (pin.clock != 0) {
    gio_u_orc_enter_line(h, tri[2], tri[0], 0, 0);
    gio_u_orc_enter_line(h, tri[2], tri[1], 0, 0);
    gio_u_orc_enter_line(h, tri[1], tri[0], 0, 0);
  }
  if (pin.dot != 0) add_circle(h, dot, 8);
}

// The range is tested first because the type is used as an index into record_table.
bool is_primitive(std::int32_t type) {
  return type > 0 && type < DB_NUMBER_OF_TYPES && (record_table[type].flags & DB_PRIMITIVE) != 0;
}

// Draws every pin; true when every drawn pin resolved to a primitive's port.
bool gio_l_orc_part_pins(gio_drawing_handle h, ged_size s, std::vector<gio_orc_pin>& pins, int rectangle,
                         const std::vector<gio_lmf_pin>* mappings, std::int32_t type, const gio_orc_margins& m) {
  // A logic gate whose pin count is exactly its inputs plus one output can be matched by position,
  // whatever its pins are called. The count takes in pins of kind 0 as well.
  bool by_order = type > 0 && type < DB_NUMBER_OF_TYPES && (record_table[type].flags & DB_LOGIC_GATE) != 0 &&
                  static_cast<std::int64_t>(pins.size()) == record_table[type].inputs + 1;
  int next = 0;
  bool resolved = true;
  for (gio_orc_pin& pin : pins) {
    if (pin.kind == 0) continue;
    // Kind 3 takes the output and the rest take the inputs in turn: the pins of a two-input gate
    // listed as input, input, output become 2, 3 and 1. Without by_order, -2 asks for a search by
    // name.
    int stub = !by_order ? -2 : pin.kind == 3 ? -1 : next++;
    // Runs before the pin is drawn because it rewrites pin.name, which is the text drawn. One
    // unresolved pin does not stop the others from being drawn.
    if (gio_l_orc_map_pin_name(pin.name, mappings, type, stub) == 0) resolved = false;
    gio_l_orc_add_part_pin(h, s, pin, rectangle, m);
  }
  return resolved;
}

void read_control_info(gio_drawing_handle h, const gio_orc_library& lib, std::uint32_t control, gio_orc_part_info* part) {
  gio_must(h, lib.context.version == GIO_ORC_16 || lib.context.version == GIO_ORC_32, GED_ST_INTERNAL_DB,
           "read_control_info: library version");
  if (lib.context.version == GIO_ORC_16) gio_16orc_read_control_info(h, lib, control, part);
  else gio_32orc_read_control_info(h, lib, control, part);
}

bool same_path(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

// --- Libraries --------------------------------------------------------------------------------

namespace {

// USER_LIB as an import read it once at its start (an import changes no
// setting, and each part of it is searched for); none outside an import.
bool user_lib_held = false;
// Keeps an unset USER_LIB apart from an empty one: unset ends the search after the drawing's
// directory, empty adds the current directory. It has meaning only while user_lib_held is true.
bool held_has_user_lib = false;
std::string held_user_lib;

}  // namespace

void gio_l_orc_hold_user_lib(bool hold) {
  // The flag is down while the copy is replaced and is raised last. A second call with true
  // therefore reads the setting afresh, and a call with false sends searches back to the
  // configuration.
  user_lib_held = false;
  held_user_lib.clear();
  if (!hold) return;
  const char* value = ge_get_cfg("USER_LIB");
  held_has_user_lib = value != nullptr;
  if (value != nullptr) held_user_lib = value;
  user_lib_held = true;
}

void gio_l_orc_cache_clear() {
  cache().clear();
  listings().clear();
  // Cleared together with the cache, since its entries point at the libraries just destroyed.
  // Library pointers held by callers end here too.
  found_parts().clear();
}

const gio_orc_library* gio_l_orc_load(gio_drawing_handle h, const std::string& path) {
  auto it = cache().find(path);
  // A null entry is an answer as well: the file was read before and is not an OrCAD library, so it
  // is not opened again.
  if (it != cache().end()) return it->second.get();
  std::unique_ptr<gio_orc_library> lib = read_library(h, path);
  return (cache()[path] = std::move(lib)).get();
}

// Gives one path for each call in search.path, starting with the directory the caller put in
// search, and 0 when the places run out. The loop passes over directories without libraries.
int gio_l_orc_next_library(gio_orc_search& search) {
  while (true) {
    if (!search.listed) {
      search.files = list_libraries(search.directory);
      search.next_file = 0;
      search.listed = true;
    }
    if (search.next_file < search.files.size()) {
      search.path = search.files[search.next_file++];
      return 1;
    }
    if (!next_user_lib(search)) return 0;
  }
}

const gio_orc_library* gio_l_orc_find_part(gio_drawing_handle h, const char* orcad_name, std::uint32_t* control) {
  gio_orc_search search;
  search.directory = directory_of(ged_u_io_get_file_name(gio_db_get_io_id(h), GED_IO_DRAWING));
  // Keeps next_user_lib from reading the setting itself: the search must use the same value that
  // goes into the key below.
  search.user_lib_read = true;
  if (user_lib_held) {
    search.has_user_lib = held_has_user_lib;
    search.user_lib = held_user_lib;
  } else {
    const char* user_lib = ge_get_cfg("USER_LIB");
    search.has_user_lib = user_lib != nullptr;
    if (user_lib != nullptr) search.user_lib = user_lib;
  }
  std::string key = search.directory;
  // Zero bytes part the fields, as they cannot occur inside a path or a C string, so two different
  // searches cannot run together into one key. The digit tells an unset USER_LIB from an empty
  // one.
  key.append(1, '\0').append(search.has_user_lib ? "1" : "0").append(search.user_lib).append(1, '\0');
  key.append(orcad_name);
  auto known = found_parts().find(key);
  if (known != found_parts().end()) {
    if (known->second.lib != nullptr) *control = known->second.control;
    return known->second.lib;
  }
  while (gio_l_orc_next_library(search)) {
    const gio_orc_library* lib = gio_l_orc_load(h, search.path);
    if (lib != nullptr && gio_orc_find_part_in(*lib, orcad_name, control)) {
      found_parts()[key] = {lib, *control};
      return lib;
    }
  }
  // Misses are remembered too, so a library that appears later is not noticed until
  // gio_l_orc_cache_clear.
  found_parts()[key] = {nullptr, 0};
  return nullptr;
}


void gio_l_orc_adjust_spacing(const gio_orc_pin& pin, gio_orc_margins& m) {
  if (pin.kind == 0) return;
  // The order of the pointers is the numbering of pin sides that pin_location uses.
  std::int32_t* side[4] = {&m.left, &m.bottom, &m.right, &m.top};
  std::int32_t& margin = *side[pin.side & 3];
  // One long pin fixes its side at 48, and a short one sets 16 only if no long one came before.
  // The order of the pins does not matter: short, long, short gives 16, 48, 48.
  if (pin.short_pin == 0) margin = kLongPin;
  else if (margin != kLongPin) margin = kShortPin;
}

// --- Compiler-database services ---------------------------------------------------------------

void gio_l_orc_register_db_functions(gio_drawing_handle h) {
  if (gio_db_module_handle == 0) {
    gio_l_orc_db_symbol_type = db_symbol_type;
    gio_l_orc_db_stub_index = db_stub_index;
    gio_register_ptr_db_record_info = db_register_ptr_db_record_info;
    gio_db_module_handle = 1;
  }
  gio_must(h, gio_l_orc_db_symbol_type != nullptr && gio_l_orc_db_stub_index != nullptr &&
                  gio_register_ptr_db_record_info != nullptr,
           GED_ST_INTERNAL_DB, "gio_l_orc_register_db_functions");
  if (record_table == nullptr) gio_register_ptr_db_record_info(&record_table);
}

void gio_l_orc_free_db_functions(gio_drawing_handle) {}

// --- The mapping file -------------------------------------------------------------------------

void gio_l_orc_read_lmf(gio_drawing_handle h, const char* path) {
  // Comes before the early returns below, so the services are bound even when there is no mapping
  // file.
  gio_l_orc_register_db_functions(h);
  gio_lmf.clear();
  char found[GE_PATH_SIZE];
  if (path == nullptr) {
    if (ge_get_exe_path(found, "orcad", ge_get_file_ext(GE_FT_LMF)) != 0) return;
    path = found;
  }
  int fd = ge_open(path, O_RDONLY);
  // A file that cannot be opened leaves the table empty, and part names then go unmapped; one that
  // opens but cannot be read is reported.
  if (fd < 0) return;
  std::vector<std::uint8_t> bytes;
  bool read = read_whole(fd, &bytes);
  ge_close(fd);
  if (!read) gio_orc_bad_file(h, GED_IO_LIBRARY, path);
  gio_l_orc_parse_lmf(h, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

void gio_l_orc_parse_lmf(gio_drawing_handle h, std::string_view text, const char* file) {
  gio_lmf.clear();
  lmf_words words(text);
  std::string w;
  while (words.next(&w)) {
    // Words outside an entry are skipped, so other text may stand between END and the next BEGIN.
    if (!is_keyword(w, "BEGIN")) continue;
    gio_lmf_entry e;
    bool ok = static_cast<int>(gio_lmf.size()) < GIO_LMF_MAX && read_entry(words, e);
    if (!ok) {
      // Entries read so far are dropped before the report, so a malformed file or one with more
      // than GIO_LMF_MAX entries leaves no partial table.
      gio_lmf.clear();
      gio_orc_bad_file(h, GED_IO_LIBRARY, file);
    }
    gio_lmf.push_back(std::move(e));
  }
  // Being stable, the sort keeps entries of the same name in file order, and the lookup then finds
  // the first of them. The comparison must stay the same as in that lookup.
  std::stable_sort(gio_lmf.begin(), gio_lmf.end(), [](const gio_lmf_entry& a, const gio_lmf_entry& b) {
    return ge_lexcmp(a.orcad_name.c_str(), b.orcad_name.c_str()) < 0;
  });
}

void gio_l_orc_free_lmf(gio_drawing_handle) { gio_lmf.clear(); }

int gio_l_orc_read_lmf_part_name(const char* orcad_name, std::string* mapped_name) {
  *mapped_name = orcad_name;
  if (gio_lmf.empty()) return -1;
  std::string key = lmf_key(orcad_name);
  auto it = std::lower_bound(gio_lmf.begin(), gio_lmf.end(), key, [](const gio_lmf_entry& e, const std::string& k) {
    return ge_lexcmp(e.orcad_name.c_str(), k.c_str()) < 0;
  });
  // The search gives the first entry not less than the key, which may be another part, so equality
  // is tested here, case included. On a miss the caller gets -1 and the OrCAD name unchanged.
  if (it == gio_lmf.end() || it->orcad_name != key) return -1;
  *mapped_name = it->function_name;
  return static_cast<int>(it - gio_lmf.begin());
}

// --- Part symbols -----------------------------------------------------------------------------

int gio_l_orc_part_graph(gio_drawing_handle h, gio_record_id symbol, const std::string& mapped_name,
                         int mapping_index, const gio_orc_library& lib, std::uint32_t control, ged_size* size,
                         gio_orc_margins* margins) {
  // An index of -1, as the lookup gives for an unmapped part, means no pin mappings. The pointer
  // leads into gio_lmf, which must not change while the part is drawn.
  const std::vector<gio_lmf_pin>* mappings =
      mapping_index >= 0 && mapping_index < static_cast<int>(gio_lmf.size()) ? &gio_lmf[static_cast<std::size_t>(mapping_index)].pins
                                                                             : nullptr;
  std::int32_t type = gio_l_orc_db_symbol_type(mapped_name.c_str());
  gio_orc_part_info part;
  read_control_info(h, lib, control, &part);
  *size = part.size;
  *margins = part.margins;
  gio_sym_set_size(h, symbol, part.size);
  gio_dos_y_dimension = part.size.height;
  // A negative vector offset marks a part without drawing commands of its own, which gets a plain
  // box.
  int rectangle = part.vector_offset < 0 ? 1 : 0;
  if (rectangle != 0) gio_l_orc_rectangle_part(h, part.size, part.margins);
  else gio_l_orc_part_vectors(h, lib, part.vector_offset, part.margins);
  bool resolved = gio_l_orc_part_pins(h, part.size, part.pins, rectangle, mappings, type, part.margins);
  std::int32_t tw = 10 * static_cast<std::int32_t>(mapped_name.size());
  int attr = resolved ? GIO_ATTR_COMPONENT_NAME : GIO_ATTR_SYMBOL_NAME;
  // Only a primitive with an unresolved pin earns the warning; for other types
  // gio_l_orc_map_pin_name reports 0 as a matter of course.
  if (!resolved && is_primitive(type)) gio_u_orc_warning(h, GED_ST_ORCAD_LIBRARY, mapped_name.c_str());
  // Centres the name at 10 units a character: on a part 160 wide a four-letter name starts at (160
  // - 40) / 2 + 2 = 62, level with the top of the body.
  link_text(h, {(part.size.width - tw) / 2 + 2, part.size.height - part.margins.top}, 1, 1, attr, 0,
            mapped_name.c_str());
  return 1;
}

int gio_l_orc_map_pin_name(std::string& name, const std::vector<gio_lmf_pin>* mappings, std::int32_t record_type,
                           int stub_index) {
  std::string rewritten;
  for (char c : name) {
    auto b = static_cast<unsigned char>(c);
    // The high bit is removed and leaves a slash after its character: the bytes C3 D3 become C/S/.
    // This comes first because the mapping file's pin names are compared with the rewritten form.
    rewritten += static_cast<char>(b & 0x7F);
    if (b >= 0x80) rewritten += '/';
  }
  name = rewritten;
  if (mappings != nullptr) {
    for (const gio_lmf_pin& p : *mappings) {
      if (strcasecmp(p.orcad_pin.c_str(), name.c_str()) != 0) continue;
      name = p.function_pin;
      // The search must stop here: name now holds the function's port, which a later entry could
      // match as an OrCAD pin.
      break;
    }
  }
  if (!is_primitive(record_type)) return 0;
  if (stub_index == -2) stub_index = gio_l_orc_db_stub_index(record_type, name.c_str());
  if (stub_index != -2) {
    // Ports are numbered from 1 with the output first, so index -1 becomes 1 and input 0 becomes
    // 2.
    name = std::to_string(stub_index + 2);
    return 1;
  }
  // A port number names the output (1) or an input (2 up to the number of
  // inputs plus one).
  return name.size() == 1 && name[0] >= '1' && name[0] - '0' <= record_table[record_type].inputs + 1;
}

// --- Questions of the export ------------------------------------------------------------------

int gio_l_orc_part_already_exists(gio_drawing_handle h, gio_record_id symbol, gio_orc_margins* margins) {
  ged_io_id io = gio_db_get_io_id(h);
  if (ged_u_io_get_mode(io, GED_IO_DRAWING) == GED_IO_WRITE) ged_u_io_write_file_end(io, GED_IO_DRAWING);
  std::uint32_t control = 0;
  const gio_orc_library* lib = gio_l_orc_find_part(h, gio_sym_get_name(h, symbol), &control);
  if (lib == nullptr) return 0;
  char own[GED_IO_NAME_SIZE];
  ge_strncpy(own, ged_u_io_get_file_name(io, GED_IO_DRAWING), sizeof own);
  ge_add_ext(own, ge_get_file_ext(GE_FT_LIB));
  // A part found in the library named after the drawing itself does not count as already existing.
  if (same_path(lib->path, own)) return 0;
  gio_orc_part_info part;
  read_control_info(h, *lib, control, &part);
  *margins = part.margins;
  // From here on the margins are set, even if the pins turn out not to match and the answer is 0.
  std::vector<gio_point> places;
  for (const gio_orc_pin& pin : part.pins) places.push_back(pin_location(pin, part.size, part.margins));
  for (gio_record_id s = gio_rec_first(h, GIO_PINSTUB); s != 0; s = gio_rec_next(h, GIO_PINSTUB, s)) {
    gio_point loc = gio_pinstub_get_loc(h, s);
    auto on = [&](gio_point p) { return p.x == loc.x && p.y == loc.y; };
    // The test goes one way: each stub of the drawing needs a library pin at exactly its place,
    // while library pins without a stub do no harm.
    if (std::none_of(places.begin(), places.end(), on)) return 0;
  }
  return 1;
}

void gio_l_orc_sort_symbols(gio_drawing_handle h, std::vector<gio_record_id>& symbols) {
  // Names that differ only in case compare equal and keep the order they came in.
  std::stable_sort(symbols.begin(), symbols.end(), [h](gio_record_id a, gio_record_id b) {
    return strcasecmp(gio_sym_get_name(h, a), gio_sym_get_name(h, b)) < 0;
  });
}
