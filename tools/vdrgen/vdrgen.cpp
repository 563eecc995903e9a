// vdrgen: writes the vendor preset file of the EDIF dialogs from its
// description.
//
//     vdrgen <description> <output file>
//
// The description (data/edif/vendors.txt) lists the presets as blocks of
// key and value lines; the output is the ini-syntax file edfsetup.def that
// compiler control reads: a section [edif] with the number of vendors and
// their names, then one section per vendor.  Every key, switch value and
// delay choice is checked, a fault stops the build with the line it is on,
// and the file is written to a temporary name and renamed.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kLongestName = 28;
const std::set<std::string> kSwitches = {"EDIF_USE_LMF1",     "EDIF_USE_LMF2",   "EDIF_USE_EDC",
                                         "EDIF_CHAR_MAPPING", "EDIF_USE_FILTER", "FORCE_0NS_DELAYS",
                                         "EDIF_FLATTEN_BUS"};
const std::set<std::string> kTexts = {"EDIF_LMF1",       "EDIF_LMF2",       "EDIF_EDC",
                                      "EDIF_VCC",        "EDIF_GND",        "EDIF_VCC_OUTPUT",
                                      "EDIF_GND_OUTPUT", "EDIF_BUS_DELIMITERS"};
const std::set<std::string> kDelays = {"EDO_FILE", "SDF_2.1", "SDF_1.0"};

struct Vendor {
  std::string name;
  std::vector<std::pair<std::string, std::string>> settings;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  std::cerr << "vdrgen: " << where << ": " << what << "\n";
  std::exit(1);
}

std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

void check_setting(const std::string& key, const std::string& value, const std::string& where) {
  if (value.empty()) fail(where, key + " has no value");
  if (kSwitches.count(key) != 0) {
    if (value != "on" && value != "off") fail(where, key + " is on or off");
  } else if (key == "EDIF_DELAY_PROPERTIES") {
    if (kDelays.count(value) == 0) fail(where, "EDIF_DELAY_PROPERTIES is EDO_FILE, SDF_2.1 or SDF_1.0");
  } else if (kTexts.count(key) == 0) {
    fail(where, "unknown key " + key);
  }
  if (value.find_first_of("[]=\n") != std::string::npos && key != "EDIF_BUS_DELIMITERS")
    fail(where, "a value holds no [ ] or =");
}

std::vector<Vendor> read_description(const char* path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot be read");
  std::vector<Vendor> vendors;
  std::set<std::string> names;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = std::string(path) + ":" + std::to_string(number);
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    std::string key;
    words >> key;
    std::string value;
    std::getline(words, value);
    value = trimmed(value);
    if (key == "vendor") {
      if (value.empty() || value.size() > kLongestName) fail(where, "a vendor name has 1 to 28 characters");
      if (value.find_first_of("[]=") != std::string::npos) fail(where, "a vendor name holds no [ ] or =");
      if (!names.insert(value).second) fail(where, "the vendor " + value + " is given twice");
      vendors.push_back(Vendor{value, {}});
      continue;
    }
    if (vendors.empty()) fail(where, "a setting before the first vendor");
    check_setting(key, value, where);
    for (const auto& [k, v] : vendors.back().settings)
      if (k == key) fail(where, key + " is given twice");
    vendors.back().settings.emplace_back(key, value);
  }
  if (vendors.empty()) fail(path, "no vendor");
  return vendors;
}

std::string ini_text(const std::vector<Vendor>& vendors) {
  std::ostringstream out;
  out << "; The vendor presets of the EDIF dialogs (written by vdrgen).\n[edif]\n";
  out << "EDIF_NUMBER_OF_VENDORS=" << vendors.size() << "\n";
  for (std::size_t i = 0; i < vendors.size(); ++i) out << "EDIF_VENDOR_NAME" << i + 1 << "=" << vendors[i].name << "\n";
  for (const Vendor& v : vendors) {
    out << "\n[" << v.name << "]\n";
    for (const auto& [key, value] : v.settings) out << key << "=" << value << "\n";
  }
  return out.str();
}

void write_file(const char* path, const std::string& text) {
  const std::string temporary = std::string(path) + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) fail(temporary, "cannot be written");
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    fail(path, "cannot be written");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vdrgen <description> <output file>\n";
    return 2;
  }
  write_file(argv[2], ini_text(read_description(argv[1])));
  return 0;
}
