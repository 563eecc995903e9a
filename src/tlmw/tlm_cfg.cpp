// The toolbar layout file unix.tlm in the program's directory: one line per
// tool keyword in double quotes followed by its position, read into a
// keyword index of 101 buckets.  Keywords that the status-text file already
// holds are kept there once; the others go into the layout's own string
// table.  Lines naming a module prefix with NULL_TBAR_BUTTON,
// NULL_PAL_BUTTON or SEPARATOR fill the tables of blank spaces and
// separators instead.  A line that cannot be used is reported with its place
// and skipped.

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

int tlm_cfg_file_exist = 0;
tlm_obj_entry tlm_obj_table[TLM_OBJ_TABLE_SIZE];
tlm_obj_entry tlm_pal_obj_table[TLM_OBJ_TABLE_SIZE];

namespace {

// One keyword of the index.
struct tlm_cfg_node {
  std::int32_t keyword_ref;  // offset into the layout's or the status texts' string table
  std::int32_t position_id;
  std::int32_t own_table;    // 1: the layout's own string table
};

std::array<std::vector<tlm_cfg_node>, TLM_CFG_HASH_SIZE> tlm_cfg_hash_table;
std::vector<char> tlm_cfg_strtable;  // offset 0 is the empty text

// Where the current line comes from, for reports.
struct line_place {
  const char* path;
  int number;
  const std::string* line;
};

const char* node_keyword(const tlm_cfg_node& node) {
  if (node.own_table != 0) return &tlm_cfg_strtable[static_cast<std::size_t>(node.keyword_ref)];
  return tlm_b_stat_get_keyword(static_cast<std::uint32_t>(node.keyword_ref));
}

// The entry of a prefix in a blank-space table, claiming a free one; -1
// when all seven are taken by other prefixes.
int prefix_to_table_id(tlm_obj_entry* table, const std::string& prefix) {
  for (int i = 0; i < TLM_OBJ_TABLE_SIZE; ++i) {
    if (table[i].prefix[0] != '\0' && strcasecmp(table[i].prefix, prefix.c_str()) == 0) return i;
  }
  for (int i = 0; i < TLM_OBJ_TABLE_SIZE; ++i) {
    if (table[i].prefix[0] != '\0') continue;
    ge_strncpy(table[i].prefix, prefix.c_str(), TLM_PREFIX_SIZE);
    return i;
  }
  return -1;
}

void set_slot(tlm_obj_entry* table, const std::string& prefix, int position, std::uint8_t code,
              const line_place& place) {
  if (prefix.size() >= TLM_PREFIX_SIZE) return;  // no module has such a prefix
  const int id = prefix_to_table_id(table, prefix);
  if (id < 0) {
    tlm_u_msgs_skipped_line(place.path, place.number, "blank spaces for more than seven tools");
    return;
  }
  if (position >= 1 && position < TLM_BLANK_POSITIONS) table[id].slot[position] = code;
}

// Applies a blank-space or separator line; false for any other keyword.
bool apply_blank_space(const std::string& keyword, int position, const line_place& place) {
  const std::size_t blank = keyword.find(' ');
  if (blank == std::string::npos) return false;
  const std::string prefix = keyword.substr(0, blank);
  const std::string word = keyword.substr(blank + 1);
  if (strcasecmp(word.c_str(), "NULL_PAL_BUTTON") == 0) {
    set_slot(tlm_pal_obj_table, prefix, position, TLM_SLOT_NULL_BUTTON, place);
  } else if (strcasecmp(word.c_str(), "SEPARATOR") == 0) {
    set_slot(tlm_pal_obj_table, prefix, position, TLM_SLOT_SEPARATOR, place);
  } else if (strcasecmp(word.c_str(), "NULL_TBAR_BUTTON") == 0) {
    set_slot(tlm_obj_table, prefix, position, TLM_SLOT_NULL_BUTTON, place);
  } else {
    return false;
  }
  return true;
}

// Stores a keyword's position at the end of its bucket.
void tlm_b_cfg_store(const std::string& keyword, int position, const line_place& place) {
  if (position > TLM_MAX_POSITION) {
    char reason[64];
    std::snprintf(reason, sizeof reason, "position %d is above %d", position, TLM_MAX_POSITION);
    tlm_u_msgs_skipped_line(place.path, place.number, reason);
    return;
  }
  if (position < 0 || keyword.size() >= TLM_KEYWORD_SIZE) return;
  tlm_cfg_node node{0, position, 0};
  if (const std::uint32_t id = tlm_b_stat_get_key_id(keyword.c_str()); id != 0) {
    node.keyword_ref = static_cast<std::int32_t>(id);
  } else {
    node.keyword_ref = static_cast<std::int32_t>(tlm_cfg_strtable.size());
    node.own_table = 1;
    tlm_cfg_strtable.insert(tlm_cfg_strtable.end(), keyword.c_str(), keyword.c_str() + keyword.size() + 1);
  }
  tlm_cfg_hash_table[static_cast<std::size_t>(tlm_b_cfg_hash(keyword.c_str()))].push_back(node);
}

// Splits an entry: the keyword between the first two double quotes and the
// number after them (0 when missing).  False when the line lacks the quotes.
bool tlm_b_cfg_extract(const std::string& line, std::string* keyword, int* position) {
  const std::size_t open = line.find('"');
  const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) return false;
  *keyword = line.substr(open + 1, close - open - 1);
  *position = 0;
  std::sscanf(line.c_str() + close + 1, "%d", position);
  return true;
}

void handle_line(const line_place& place) {
  const std::string& line = *place.line;
  if (line.compare(0, 2, "/*") == 0 || line.empty()) return;
  std::string keyword;
  int position = 0;
  if (!tlm_b_cfg_extract(line, &keyword, &position)) {
    tlm_u_msgs_bad_line(place.path, place.number, line.c_str());
    return;
  }
  if (keyword.empty() || strcasecmp(keyword.c_str(), "NULL") == 0 || position == 0) return;
  if (apply_blank_space(keyword, position, place)) return;
  tlm_b_cfg_store(keyword, position, place);
}

bool get_path(char* path) {
  char name[GE_BASE_SIZE];
  std::snprintf(name, sizeof name, "unix.%s", ge_get_file_ext(GE_FT_TLM));
  return ge_get_exe_path(path, name, nullptr) == 0;
}

}  // namespace

int tlm_b_cfg_init() {
  tlm_b_cfg_end();
  char path[GE_PATH_SIZE + 1];
  if (!get_path(path)) return 0;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  std::string line;
  for (int number = 1; tlm_u_read_line(file, &line); ++number) handle_line(line_place{path, number, &line});
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (!failed) return 1;
  tlm_b_cfg_end();
  return 0;
}

int tlm_b_cfg_get_pos_id(const char* keyword) {
  if (keyword == nullptr || keyword[0] == '\0') return 0;
  for (const tlm_cfg_node& node : tlm_cfg_hash_table[static_cast<std::size_t>(tlm_b_cfg_hash(keyword))]) {
    const char* text = node_keyword(node);
    if (text != nullptr && strcasecmp(text, keyword) == 0) return node.position_id;
  }
  return 0;
}

void tlm_b_cfg_end() {
  for (std::vector<tlm_cfg_node>& bucket : tlm_cfg_hash_table) bucket.clear();
  tlm_cfg_strtable.assign(1, '\0');
}

// The sum of the lower-case keyword's characters as signed bytes, modulo
// 101; a negative sum (characters above 127) still gives a bucket.
int tlm_b_cfg_hash(const char* keyword) {
  int sum = 0;
  for (const char* p = keyword; *p != '\0'; ++p) {
    sum += static_cast<signed char>(std::tolower(static_cast<unsigned char>(*p)));
  }
  return (sum % TLM_CFG_HASH_SIZE + TLM_CFG_HASH_SIZE) % TLM_CFG_HASH_SIZE;
}

// --- Blank spaces and separators --------------------------------------------------------------------------

void tlm_b_obj_init() {
  for (tlm_obj_entry& e : tlm_obj_table) e = tlm_obj_entry{};
}

void tlm_b_pal_init() {
  for (tlm_obj_entry& e : tlm_pal_obj_table) e = tlm_obj_entry{};
}

namespace {

// The slot code of a position in the active tool's entry of a table.
std::uint8_t active_slot(const tlm_obj_entry* table, int position) {
  if (position < 0 || position >= TLM_BLANK_POSITIONS) return 0;
  const std::string prefix = tlm_c_proc_active_prefix();
  for (int i = 0; i < TLM_OBJ_TABLE_SIZE; ++i) {
    if (table[i].prefix[0] != '\0' && strcasecmp(table[i].prefix, prefix.c_str()) == 0) return table[i].slot[position];
  }
  return 0;
}

}  // namespace

int tlm_b_obj_is_null_button(int area, int position) {
  return area == TLM_AREA_TOOLBAR && active_slot(tlm_obj_table, position) == TLM_SLOT_NULL_BUTTON ? 1 : 0;
}

int tlm_b_pal_is_null_button(int area, int position) {
  return area == TLM_AREA_PALETTE && active_slot(tlm_pal_obj_table, position) == TLM_SLOT_NULL_BUTTON ? 1 : 0;
}

int tlm_b_pal_is_separator(int area, int position) {
  return area == TLM_AREA_PALETTE && active_slot(tlm_pal_obj_table, position) == TLM_SLOT_SEPARATOR ? 1 : 0;
}
