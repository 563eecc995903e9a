// The analyzer's saved settings: section TIMING_ANALYZER_CONFIGURATION of
// the project's assignment file, read back at start (window or batch).

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "acf/acf.h"
#include "bigmaths/bm_bigmaths.h"
#include "hrw/hrw_project.h"
#include "tanw/tan_internal.h"

namespace {

// Restoring runs in two stages. tan_restore_state_from_acf walks the records of this section and
// hands them to tan_apply_setting, which fills the tan_ globals; the source and destination lists
// are processed after the last record.
constexpr int kSection = 17;
// A value longer than this is no time text the analyzer reads.
constexpr std::size_t kMaxTimeText = 64;

bool on(const char* value) { return value != nullptr && strcasecmp(value, "on") == 0; }

// The result is the position in the list, so the words at a call must stand in the order of the
// setting's numeric values. Null or an unknown word keeps the current value.
int word(const char* value, std::initializer_list<const char*> words, int current) {
  int index = 0;
  for (const char* w : words) {
    if (value != nullptr && strcasecmp(value, w) == 0) return index;
    ++index;
  }
  return current;
}

std::int32_t time_value(const char* value, const char* bare_unit, std::int32_t fallback) {
  std::int32_t count = 0;
  return tan_parse_time(value, bare_unit, &count) ? count : fallback;
}

// Variables 308 to 316 form three groups of three, one group per analysis mode. For example, 312
// gives index 4, so mode 1 and remainder 1: the destination names of the second mode.
std::vector<std::string>* node_list(int variable) {
  const int index = variable - 308;
  if (index < 0 || index > 8) return nullptr;
  const int mode = index / 3;
  switch (index % 3) {
    case 0: return &tan_source_names[mode];
    case 1: return &tan_destination_names[mode];
    default: return &tan_cutoff_names[mode];
  }
}

// A stored name with a leading "|" that the netlist knows only without it
// is used without the bar.
std::string restored_name(const char* name) {
  // Without a loaded netlist, or when reading cannot begin, the name comes back as stored. A
  // result of 0 from sna_find_name counts as not found, and both lookups must run before
  // sna_end_read.
  if (name[0] != '|' || tan_snf_handle == SNA_NO_HANDLE || sna_begin_read(tan_snf_handle) != SNA_OK) return name;
  std::string result = name;
  if (sna_find_name(0, name, tan_snf_handle) == 0 && sna_find_name(0, name + 1, tan_snf_handle) != 0) result = name + 1;
  sna_end_read(tan_snf_handle);
  return result;
}

}  // namespace

// A time (or a frequency, with unit MHz, read as its period) in 0.1 ns; a
// bare number gets the unit given.  False when unreadable or larger than the
// analyzer holds.
bool tan_parse_time(const char* value, const char* bare_unit, std::int32_t* count) {
  // A false return leaves *count untouched, so callers can keep their own fallback.
  if (value == nullptr || std::strlen(value) > kMaxTimeText) return false;
  std::string text = value;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(0, 1);
  // The unit is added when the last character is a digit: "25" with "ns" becomes "25ns", while
  // "25ns" stays as it is.
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text.back()))) text += bare_unit;
  std::string joined;
  // Spaces between a number and its unit are dropped, so "10 ns" is passed on as "10ns". Spaces
  // between two digits stay, which keeps "1 0ns" from turning into ten.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && !joined.empty() && (std::isdigit(static_cast<unsigned char>(joined.back())) || joined.back() == '.')) {
      std::size_t j = i;
      while (j < text.size() && text[j] == ' ') ++j;
      if (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) {
        // The loop's own increment then lands on the first letter of the unit.
        i = j - 1;
        continue;
      }
    }
    joined += text[i];
  }
  bm_word words[BM_TIME_WORDS] = {0, 0, 0};
  if (!bm_time_to_48(joined.c_str(), words)) return false;
  // The words come lowest first: {0x5678, 1, 0} gives 0x15678. The range check has to precede the
  // narrowing to 32 bits, which could otherwise change the value.
  const std::uint64_t value48 = std::uint64_t{words[0]} | (std::uint64_t{words[1]} << 16) | (std::uint64_t{words[2]} << 32);
  if (value48 > static_cast<std::uint64_t>(TAN_INT_MAX)) return false;
  *count = static_cast<std::int32_t>(value48);
  return true;
}

// strtol stops at the first character that is not a digit, so "20x" gives 20. Null, text without a
// number and widths outside 4 to 128 all give 18.
int tan_read_cell_width(const char* value) {
  const long width = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
  return width >= 4 && width <= 128 ? static_cast<int>(width) : 18;
}

void tan_apply_setting(int variable, const char* node_name, const char* value) {
  switch (variable) {
    case 294: tan_analysis_mode = word(value, {"DELAY_MATRIX", "SETUP_HOLD_MATRIX", "REGISTERED_PERFORMANCE"}, tan_analysis_mode); break;
    case 295: tan_auto_recalc = on(value); break;
    case 296: tan_stop_at_bidirs = on(value); break;
    case 297: tan_stop_at_clear_preset = on(value); break;
    // The stored setting has the opposite sense: "on" clears tan_thorough_paths, and any other
    // value, null included, sets it.
    case 298: tan_thorough_paths = !on(value); break;
    case 299: tan_col_chars = tan_read_cell_width(value); break;
    case 300: tan_show_what = word(value, {"SHOW_ALL_PATHS", "SHOW_LONGEST_PATHS", "SHOW_SHORTEST_PATHS"}, tan_show_what); break;
    case 301: tan_use_min_delay = on(value); break;
    // An unreadable lower limit becomes 0 and an unreadable upper one (304) TAN_INT_MAX, the
    // widest range.
    case 302: tan_min_delay = time_value(value, "ns", 0); break;
    case 303: tan_use_max_delay = on(value); break;
    case 304: tan_max_delay = time_value(value, "ns", TAN_INT_MAX); break;
    case 305: tan_list_what = word(value, {"NUMBER_OF_PATHS", "FREQUENCY_OF_PATHS"}, tan_list_what); break;
    case 306: tan_list_path_count = value != nullptr ? static_cast<int>(std::strtol(value, nullptr, 10)) : 0; break;
    // A bare number is taken as MHz and kept as a period: "50" becomes 20 ns, stored as 200. The
    // fallback of 1000 is 100 ns, or 10 MHz.
    case 307: tan_list_path_frequency = time_value(value, "MHz", 1000); break;
    default:
      if (std::vector<std::string>* list = node_list(variable)) {
        if (node_name != nullptr && node_name[0] != '\0') tan_add_name_to_list(restored_name(node_name).c_str(), *list);
      } else {
        tan_internal_error(TAN_I_CONSISTENCY, "Unknown analyzer setting", variable, "tanutil");
      }
      break;
  }
}

void tan_restore_state_from_acf() {
  const hrw_hnode_id node = hrw_get_project_hnode_id();
  if (node != nullptr) {
    acf_assignment_info query{};
    query.file_types = ACF_FILE_ACF;
    query.section_type = kSection;
    // The same query is passed on every round until null comes back, so it must not be reset
    // inside the loop. Records of another section are skipped.
    while (const void* record = acf_get_next_assignment(node, &query)) {
      acf_assignment_info info{};
      if (!acf_get_record_info(record, &info) || info.section_type != kSection) continue;
      tan_apply_setting(static_cast<int>(info.variable), info.node_name, info.value);
    }
  }
  // These steps wait for the last record, since the name lists and the mode may arrive in any
  // order. They also run when there is no project node.
  tan_set_analysis_mode(tan_analysis_mode);
  tan_process_sources(1, 1);
  tan_process_destinations(1, 1);
}
