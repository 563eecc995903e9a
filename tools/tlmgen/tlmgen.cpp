// tlmgen: writes the toolbar's runtime data from its descriptions.
//
//   tlmgen layout <layout description> <pictures description> <unix.tlm>
//   tlmgen pictures <pictures description> <C++ source> [<function>]
//
// The layout description holds one line per place (lines that are empty or
// start with "#" are skipped):
//
//   tool <position> <picture> <keyword>   a toolbar or palette button
//   cbox <position> <keyword>             a toolbar combo box
//   blank toolbar <prefix> <position>     a button-sized blank space of the toolbar
//   blank palette <prefix> <position>     the same on the tool palette
//   separator <prefix> <position>         a separator line on the tool palette
//
// and becomes the layout file the toolbar manager reads: one entry a line,
// the keyword in double quotes followed by its position, without blank
// lines.  The pictures description holds blocks "picture <name>" followed by
// rows of one letter a pixel (the legend below); each becomes a bitmap
// compiled into the module that registers them (the toolbar manager's
// tlm_register_pictures, or the function named on the command line).  A
// block "icon <name>" becomes an icon instead, whose "-" pixels are
// transparent, and a block "cursor <name> <x> <y>" a cursor with its hot
// spot at (x, y), transparent where "-" stands.  Anything the toolbar manager could not
// read back as written (a keyword given twice in any letter case, an
// over-long or quoted keyword, a position outside 1..49, a button whose
// picture is missing, a picture with rows of different widths or an unknown
// colour letter) stops the build with the description's name and line.
// Outputs are written to a temporary file and renamed into place.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxKeyword = 99;
constexpr std::size_t kMaxPictureName = 50;
constexpr std::size_t kMaxPrefix = 3;
constexpr int kMaxPosition = 49;

// The colours a picture's letters stand for (0xRRGGBB).
const std::map<char, unsigned> kLegend = {
    {'.', 0xC0C0C0}, {'k', 0x000000}, {'w', 0xFFFFFF}, {'g', 0x808080}, {'r', 0xFF0000}, {'R', 0x800000},
    {'n', 0x00FF00}, {'N', 0x008000}, {'b', 0x0000FF}, {'B', 0x000080}, {'y', 0xFFFF00}, {'Y', 0x808000},
    {'c', 0x00FFFF}, {'C', 0x008080}, {'m', 0xFF00FF}, {'M', 0x800080}, {'-', 0xC0C0C0},
};
constexpr char kTransparent = '-';

struct Picture {
  std::string name;
  std::vector<std::string> rows;
  bool icon = false;
  bool cursor = false;
  int hot_x = 0, hot_y = 0;
};

struct Reporter {
  std::string file;
  int errors = 0;
  void error(int line, const std::string& text) {
    std::cerr << file << ":" << line << ": " << text << "\n";
    ++errors;
  }
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r");
  const std::size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool skipped(const std::string& line) {
  const std::string t = trim(line);
  return t.empty() || t[0] == '#';
}

bool read_lines(const char* path, std::vector<std::string>* lines) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) lines->push_back(line);
  return true;
}

// Writes text to path through a temporary file.
bool write_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << temporary << ": cannot write\n";
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::cerr << path << ": cannot write\n";
    return false;
  }
  return true;
}

// --- Pictures ------------------------------------------------------------------------------------------

std::string check_picture(const Picture& p) {
  if (p.name.empty() || p.name.size() > kMaxPictureName) return "a picture name of 1 to 50 characters is needed";
  if (p.rows.empty()) return "picture " + p.name + " has no rows";
  for (const std::string& row : p.rows) {
    if (row.size() != p.rows[0].size()) return "picture " + p.name + " has rows of different widths";
    for (char c : row) {
      if (kLegend.count(c) == 0) return std::string("picture ") + p.name + " uses the unknown colour letter '" + c + "'";
    }
  }
  return {};
}

bool read_pictures(const char* path, std::vector<Picture>* pictures) {
  std::vector<std::string> lines;
  Reporter report{path};
  if (!read_lines(path, &lines)) {
    std::cerr << path << ": cannot read\n";
    return false;
  }
  std::set<std::string> names;
  int start = 0;
  auto finish = [&] {
    if (pictures->empty()) return;
    const std::string error = check_picture(pictures->back());
    if (!error.empty()) report.error(start, error);
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::string t = trim(lines[i]);
    if (t.empty() || t[0] == '#') continue;
    const bool icon = t.compare(0, 5, "icon ") == 0;
    const bool cursor = t.compare(0, 7, "cursor ") == 0;
    if (cursor) {
      finish();
      start = number;
      std::istringstream words(t.substr(7));
      Picture p;
      p.cursor = p.icon = true;
      if (!(words >> p.name >> p.hot_x >> p.hot_y) || p.hot_x < 0 || p.hot_y < 0)
        report.error(number, "a cursor is \"cursor <name> <x> <y>\"");
      pictures->push_back(p);
      if (!names.insert(lower(pictures->back().name)).second) report.error(number, "picture " + pictures->back().name + " given twice");
    } else if (t.compare(0, 8, "picture ") == 0 || icon) {
      finish();
      start = number;
      pictures->push_back(Picture{trim(t.substr(icon ? 5 : 8)), {}, icon});
      if (!names.insert(lower(pictures->back().name)).second) report.error(number, "picture " + pictures->back().name + " given twice");
    } else if (pictures->empty()) {
      report.error(number, "expected \"picture <name>\"");
    } else {
      pictures->back().rows.push_back(t);
    }
  }
  finish();
  return report.errors == 0;
}

std::string pictures_source(const std::vector<Picture>& pictures, const std::string& description,
                            const std::string& function) {
  std::ostringstream out;
  out << "// Pictures written by tlmgen from " << description << ";\n"
      << "// change that file instead.\n\n"
      << "#include <cstdint>\n\n#include \"mw/mw_rsrc.h\"\n\nnamespace {\n\n";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    out << "const std::uint32_t kPixels" << i << "[] = {";
    int n = 0;
    for (const std::string& row : pictures[i].rows) {
      for (char c : row) {
        out << (n++ % 8 == 0 ? "\n    " : " ");
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%06X,", kLegend.at(c));
        out << hex;
      }
    }
    out << "\n};\n";
    if (!pictures[i].icon) continue;
    out << "const bool kClear" << i << "[] = {";
    n = 0;
    for (const std::string& row : pictures[i].rows)
      for (char c : row) out << (n++ % 16 == 0 ? "\n    " : " ") << (c == kTransparent ? "true," : "false,");
    out << "\n};\n";
  }
  out << "\nstruct picture {\n  const char* name;\n  int width, height;\n  const std::uint32_t* pixels;\n"
      << "  const bool* clear;  // icons and cursors only\n  int cursor, hot_x, hot_y;\n};\n\n"
      << "const picture kPictures[] = {\n";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    out << "    {\"" << pictures[i].name << "\", " << pictures[i].rows[0].size() << ", " << pictures[i].rows.size()
        << ", kPixels" << i << ", " << (pictures[i].icon ? "kClear" + std::to_string(i) : std::string("nullptr"))
        << ", " << (pictures[i].cursor ? 1 : 0) << ", " << pictures[i].hot_x << ", " << pictures[i].hot_y << "},\n";
  }
  out << "};\n\n}  // namespace\n\n"
      << "void " << function << "(HINSTANCE instance);\n\n"
      << "// Registers every picture under the instance.\n"
      << "void " << function << "(HINSTANCE instance) {\n"
      << "  for (const picture& p : kPictures) {\n"
      << "    if (p.cursor)\n"
      << "      MwRegisterCursorImage(instance, p.name, p.width, p.height, p.hot_x, p.hot_y, p.pixels, p.clear);\n"
      << "    else if (p.clear != nullptr)\n"
      << "      MwRegisterIcon(instance, p.name, p.width, p.height, p.pixels, p.clear);\n"
      << "    else\n"
      << "      MwRegisterBitmap(instance, p.name, p.width, p.height, p.pixels);\n"
      << "  }\n"
      << "}\n";
  return out.str();
}

// --- Layout --------------------------------------------------------------------------------------------

bool position_of(const std::string& text, int* position) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 3) return false;
  *position = std::stoi(text);
  return *position >= 1 && *position <= kMaxPosition;
}

std::string check_keyword(const std::string& keyword) {
  if (keyword.empty()) return "a keyword is needed";
  if (keyword.size() > kMaxKeyword) return "keyword longer than 99 characters";
  if (keyword.find('"') != std::string::npos) return "double quote in the keyword";
  if (lower(keyword) == "null") return "the keyword NULL places nothing";
  return {};
}

// One line of the layout: its output line, or an error text.
std::string layout_line(const std::string& line, const std::set<std::string>& pictures, std::string* out,
                        std::string* keyword) {
  std::istringstream in(line);
  std::string kind, a, b;
  in >> kind >> a;
  int position = 0;
  if (kind == "tool" || kind == "cbox") {
    if (!position_of(a, &position)) return "position outside 1..49";
    if (kind == "tool") {
      in >> b;
      if (pictures.count(lower(b)) == 0) return "picture \"" + b + "\" is not in the pictures description";
    }
    std::getline(in, *keyword);
    *keyword = trim(*keyword);
    if (std::string error = check_keyword(*keyword); !error.empty()) return error;
    *out = "\"" + *keyword + "\" " + std::to_string(position);
    return {};
  }
  std::string word;
  if (kind == "blank" && (a == "toolbar" || a == "palette")) {
    in >> b;
    word = a == "toolbar" ? "NULL_TBAR_BUTTON" : "NULL_PAL_BUTTON";
  } else if (kind == "separator") {
    b = a;
    word = "SEPARATOR";
  } else {
    return "expected tool, cbox, blank or separator";
  }
  std::string number;
  in >> number;
  if (b.empty() || b.size() > kMaxPrefix) return "a module prefix of 1 to 3 characters is needed";
  if (!position_of(number, &position)) return "position outside 1..49";
  *keyword = b + " " + word;
  *out = "\"" + *keyword + "\" " + std::to_string(position);
  return {};
}

int write_layout(const char* description, const char* pictures_path, const char* output) {
  std::vector<Picture> pictures;
  if (!read_pictures(pictures_path, &pictures)) return 1;
  std::set<std::string> names;
  for (const Picture& p : pictures) names.insert(lower(p.name));
  std::vector<std::string> lines;
  if (!read_lines(description, &lines)) {
    std::cerr << description << ": cannot read\n";
    return 1;
  }
  Reporter report{description};
  std::set<std::string> keywords;
  std::string text =
      "/* unix.tlm: the toolbar layout of Quellis, one \"keyword\" position a line.\n"
      "/* Written by tlmgen from data/toolbar/layout.txt; change that file instead.\n";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (skipped(lines[i])) continue;
    std::string out, keyword;
    std::string error = layout_line(trim(lines[i]), names, &out, &keyword);
    if (error.empty() && !keywords.insert(lower(keyword)).second) error = "\"" + keyword + "\" given twice";
    if (!error.empty()) {
      report.error(static_cast<int>(i) + 1, error);
      continue;
    }
    text += out + "\n";
  }
  if (report.errors != 0) return 1;
  return write_file(output, text) ? 0 : 1;
}

int write_pictures(const char* description, const char* output, const char* function) {
  std::vector<Picture> pictures;
  if (!read_pictures(description, &pictures)) return 1;
  return write_file(output, pictures_source(pictures, description, function)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "layout" && argc == 5) return write_layout(argv[2], argv[3], argv[4]);
  if (mode == "pictures" && (argc == 4 || argc == 5))
    return write_pictures(argv[2], argv[3], argc == 5 ? argv[4] : "tlm_register_pictures");
  std::cerr << "usage: tlmgen layout <layout description> <pictures description> <unix.tlm>\n"
            << "       tlmgen pictures <pictures description> <C++ source> [<function>]\n";
  return 2;
}
