// The old probe file <design>.prb: one assignment a line, a type and two
// arguments (probes, chip assignments, cliques, logic options, device
// settings and timing requirements).

#include <strings.h>

#include <string>
#include <vector>

#include "bak/bak_internal.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"

namespace {

constexpr std::size_t kMaxItems = 99;

// One entry of a comma list: "A=1" gives name A and value 1, while a bare "A" leaves has_value
// false, which the converters treat differently.
struct list_item {
  std::string name;
  std::string value;
  bool has_value = false;
};

// One line being converted, for its reports.
struct probe_line {
  const char* path;
  int number;
  // Always false, so that a converter can report and refuse the line in one return statement.
  bool fail(const std::string& what) const {
    bak_message(kBakBadItem, path, number, what.c_str());
    return false;
  }
};

bool is_blank_char(char c) { return c == ' ' || c == '\t'; }

// Removes the blanks and tabs around every "," ")" "(" "=", so that a list
// written with spaces is one word.
std::string pack(const std::string& line) {
  // One pass for each mark. "ATTRIBUTES A = 1 , B = 2 n" becomes "ATTRIBUTES A=1,B=2 n", which
  // words() then splits into the three words a line needs.
  std::string text = line;
  for (const char mark : {',', ')', '(', '=', ','}) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != mark) {
        out += text[i];
        continue;
      }
      while (!out.empty() && is_blank_char(out.back())) out.pop_back();
      out += mark;
      while (i + 1 < text.size() && is_blank_char(text[i + 1])) ++i;
    }
    text = out;
  }
  return text;
}

// Runs of blanks count as one separator, so no word is empty, and a blank line gives an empty
// vector.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    const std::size_t end = line.find_first_of(" \t", at);
    out.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? line.size() : end;
  }
  return out;
}

list_item split_item(const std::string& text) {
  list_item item;
  // Leading equal signs are skipped, so "=5" yields the name 5 without a value. "A=" has no value
  // either, and "A=1=2" keeps only 1.
  std::size_t start = text.find_first_not_of("= \t");
  if (start == std::string::npos) return item;
  std::size_t end = text.find_first_of("= \t", start);
  item.name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (end == std::string::npos) return item;
  start = text.find_first_not_of("=, \t", end);
  if (start == std::string::npos) return item;
  end = text.find_first_of("=, \t", start);
  item.value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  item.has_value = true;
  return item;
}

// Splits a list into its items; false for 100 items or more.
bool split_list(const std::string& text, std::vector<list_item>* items) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = text.find(',', at);
    // Empty entries are kept: "A=1," gives a second item with neither name nor value, which each
    // of the list converters refuses with a message.
    items->push_back(split_item(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
    if (items->size() > kMaxItems) return false;
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

bool convert_attributes(const probe_line& line, const std::vector<list_item>& items, const std::string& node) {
  for (const list_item& item : items) {
    if (!item.has_value) return line.fail("ATTRIBUTES item '" + item.name + "' has no value");
    // Items are added one by one, so those before a refused item have already been handed to the
    // adder.
    if (!bak_add_logic_option(item.name.c_str(), item.value.c_str(), node.c_str(), false)) return false;
  }
  return true;
}

bool convert_device(const probe_line& line, const std::string& chip, const std::vector<list_item>& items) {
  for (const list_item& item : items) {
    if (item.name.empty()) return line.fail("a DEVICE item of chip '" + chip + "' has no name");
    int ok = 0;
    // An item without a value is the part name. A value for BAK_VAR_LATTIX_DEVOPT is a text of
    // option words that needs translating, and anything else is passed on as a name and value
    // pair.
    if (!item.has_value) ok = bak_add_device(chip.c_str(), item.name.c_str());
    else if (hrw_old_string_to_variable_type(5, item.name.c_str()) == BAK_VAR_LATTIX_DEVOPT)
      ok = bak_translate_individual_lattix_devopt(item.value.c_str(), chip.c_str());
    else ok = bak_add_device(chip.c_str(), item.name.c_str(), item.value.c_str());
    if (!ok) return false;
  }
  return true;
}

bool is_timing_name(const std::string& name) {
  // The general name TIMING is accepted without a lookup; other names must map to a variable whose
  // assignment type is timing. The test for 0 comes first because 0 means that no variable was
  // found.
  if (strcasecmp(name.c_str(), "TIMING") == 0) return true;
  const int variable = bak_variable_of_attribute_name(name.c_str());
  return variable != 0 && hrw_asg_get_assignment_type(variable) == BAK_ASSIGN_TIMING;
}

bool convert_timing(const probe_line& line, const std::vector<list_item>& items, const std::string& node) {
  for (const list_item& item : items) {
    if (!item.has_value) return line.fail("TIMING item '" + item.name + "' has no value");
    if (!is_timing_name(item.name)) return line.fail("'" + item.name + "' names no timing requirement");
    if (!bak_add_timing(item.name.c_str(), item.value.c_str(), node.c_str())) return false;
  }
  return true;
}

enum class probe_type { probe, chip, clique, attributes, device, timing };

// The line types (typelist).
struct line_type {
  const char* name;
  probe_type type;
};
// PROBE and ALIAS are two spellings of one type.
constexpr line_type typelist[] = {
    {"PROBE", probe_type::probe},   {"ALIAS", probe_type::probe},           {"CHIP", probe_type::chip},
    {"CLIQUE", probe_type::clique}, {"ATTRIBUTES", probe_type::attributes}, {"DEVICE", probe_type::device},
    {"TIMING", probe_type::timing},
};

// The list stands in a different place by type: ATTRIBUTES and TIMING have it first and the node
// second, DEVICE has the chip first and the list second.
bool convert_by_type(const probe_line& line, probe_type type, const std::string& first, const std::string& second) {
  std::vector<list_item> items;
  switch (type) {
    case probe_type::probe: return bak_add_probe(first.c_str(), second.c_str()) != 0;
    case probe_type::chip: return bak_add_chip_assign(first.c_str(), second.c_str()) != 0;
    case probe_type::clique: return bak_add_clique(first.c_str(), second.c_str()) != 0;
    case probe_type::attributes: return split_list(first, &items) && convert_attributes(line, items, second);
    case probe_type::device: return split_list(second, &items) && convert_device(line, first, items);
    case probe_type::timing: return split_list(first, &items) && convert_timing(line, items, second);
  }
  return false;
}

// A line of fewer than three words or of an unknown type cannot be taken.
bool bak_convert_probe_line(const probe_line& line, const std::vector<std::string>& w) {
  // Words after the third are ignored. The types are compared without regard to case, so "probe"
  // and "PROBE" are the same.
  if (w.size() < 3) {
    bak_message(kBakSysCantRead, line.path);
    return false;
  }
  for (const line_type& t : typelist)
    if (strcasecmp(w[0].c_str(), t.name) == 0) return convert_by_type(line, t.type, w[1], w[2]);
  bak_message(kBakSysCantRead, line.path);
  return false;
}

bool convert_lines(const std::string& path) {
  return bak_read_lines(path, [&](const std::string& text, int number) {
    const std::vector<std::string> w = words(pack(text));
    // Blank lines pass. The first line that is refused ends the reading, so the lines after it are
    // not converted.
    return w.empty() || bak_convert_probe_line({path.c_str(), number}, w);
  });
}

}  // namespace

int bak_convert_probe_file(const char* project_path) {
  bool exists = false;
  const std::string path = bak_get_src_path(project_path, BAK_FT_PRB, &exists);
  // Set before any line is converted, because the conversion warnings name the file from here.
  bak_ctx.source_path = path;
  // A missing file needs no test of its own: bak_read_lines reports that it cannot be opened and
  // returns false. The message below then comes in addition to the one about the cause.
  if (convert_lines(path)) return 1;
  bak_message(kBakConvertFailed, path.c_str());
  return 0;
}
