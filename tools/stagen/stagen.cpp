// stagen: writes the status-text file quellis.sta from its description.
//
//   stagen <description> <output>
//
// The description holds one entry a line, "key = text"; lines that are
// empty or start with "#" are skipped.  The output holds the entries in the
// status bar's syntax ("key"  "text"), in the same order, after a comment
// header.  Any line that the status bar could not read back as written (an
// empty or over-long key, a key with a double quote or trailing blanks, an
// over-long text or output line, a key given twice in any letter case) stops
// the build with the description's name and line.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxKey = 100;
constexpr std::size_t kMaxText = 199;
constexpr std::size_t kMaxLine = 350;

struct Entry {
  std::string key;
  std::string text;
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  std::size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The entry of a line, or an error text.
std::string parse(const std::string& line, Entry* entry) {
  const std::size_t eq = line.find(" = ");
  if (eq == std::string::npos) return "expected \"key = text\"";
  entry->key = trim(line.substr(0, eq));
  entry->text = trim(line.substr(eq + 3));
  if (entry->key.empty()) return "empty key";
  if (entry->key.size() > kMaxKey) return "key longer than 100 characters";
  if (entry->key.find('"') != std::string::npos) return "double quote in the key";
  if (entry->text.size() > kMaxText) return "text longer than 199 characters";
  if (entry->key.size() + entry->text.size() + 6 > kMaxLine) return "line longer than 350 characters";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: stagen <description> <output>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::vector<Entry> entries;
  std::set<std::string> keys;
  int errors = 0;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    Entry entry;
    std::string error = parse(line, &entry);
    if (error.empty() && !keys.insert(lower(entry.key)).second) error = "key \"" + entry.key + "\" given twice";
    if (!error.empty()) {
      std::cerr << argv[1] << ":" << number << ": " << error << "\n";
      ++errors;
      continue;
    }
    entries.push_back(entry);
  }
  if (errors != 0) return 1;
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << "/* quellis.sta: the status-bar texts of Quellis, one \"key\" \"text\" a line.\n"
        << "/* Written by stagen from data/status/quellis_status.txt; change that file instead.\n";
    for (const Entry& e : entries) out << '"' << e.key << "\"  \"" << e.text << "\"\n";
    if (!out) {
      std::cerr << temporary << ": cannot write\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
