// Word help of text files: the context rules of each file type turn a
// character position in a line into a help keyword; and the lookups of the
// library's macrofunctions and of the parameter descriptions of the
// parameterized functions.  The tables are in hlp_tables.cpp, written from
// data/help/word_help.txt.

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "hlpw/hlp.h"
#include "hlpw/hlp_tables.h"
#include "mw/mw_windows.h"

namespace {

// The base set of a word. hlp_extract_word takes the set as a parameter, so word_set can widen it
// for entries that hold other signs.
constexpr const char* hlp_word_chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
constexpr std::size_t kTopicSize = 100;
constexpr std::size_t kSetSize = 150;

// The cast matters: std::toupper is undefined for negative values, which a plain char above 127
// can be.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The terminator belongs to no set; this is what ends the forward scan in hlp_extract_word.
bool in_set(char c, const std::string& set) { return c != '\0' && set.find(c) != std::string::npos; }

// The standard word characters followed by those of text and extra.
std::string word_set(const char* text, const char* extra = "") {
  std::string set = std::string(hlp_word_chars) + text + extra;
  // The base set takes 63 of the 150 places, leaving 87 for text and extra. Extra is at the end
  // and is cut first.
  if (set.size() > kSetSize) set.resize(kSetSize);
  return set;
}

// An empty result means there is no word at position; a found word has at least one character.
std::string word_at(const char* line, int position, const std::string& set) {
  int start = 0, length = 0;
  if (!hlp_extract_word(&start, &length, line, position, set.c_str())) return {};
  return std::string(line + start, static_cast<std::size_t>(length));
}

// Type 1: the one punctuation token of the greatest length that covers the
// position.
bool punctuation_in_buffer(std::string& hit, const char* line, int position, const hlp_rule& rule) {
  const int line_length = static_cast<int>(std::strlen(line));
  int longest = 0;
  for (int i = 0; i < rule.length; ++i) longest = std::max(longest, static_cast<int>(std::strlen(rule.table[i])));
  // Longer tokens go first, so with ":=" and "=" in the table, position 2 of "a:=b" gives ":="
  // (offset 1) and "=" is not tried.
  for (int length = longest; length >= 1; --length) {
    int matches = 0;
    const char* found = nullptr;
    for (int i = 0; i < rule.length; ++i) {
      const char* entry = rule.table[i];
      if (static_cast<int>(std::strlen(entry)) != length) continue;
      // The token may start up to length - 1 characters before position and still cover it.
      for (int offset = 0; offset < length && offset <= position; ++offset) {
        const int at = position - offset;
        if (at + length <= line_length && hlp_is_prefix_of_buffer(entry, line + at, length)) {
          ++matches;
          found = entry;
        }
      }
    }
    if (matches == 1) {
      // The header has the keyword lookup read ";" as ":", so a lone semicolon travels as a word.
      // Longer tokens keep their signs.
      hit = std::strcmp(found, ";") == 0 ? "SEMICOLON" : found;
      return true;
    }
    // Two matches of one length are ambiguous and end the search without trying shorter ones: "--"
    // at position 1 of "---" fits at offsets 0 and 1.
    if (matches > 1) return false;
  }
  return false;
}

bool keyword_in_buffer(std::string& hit, const char* line, int position, const hlp_rule& rule, const char* extra) {
  for (int i = 0; i < rule.length; ++i) {
    const char* entry = rule.table[i];
    // The word is cut anew for each entry, because the entry's own characters count as word
    // characters. With extra "-", position 1 of "end-if" gives "end-if", which no longer equals an
    // entry "end"; without it the word is "end".
    const std::string word = word_at(line, position, word_set(entry, extra));
    if (!word.empty() && strcasecmp(word.c_str(), entry) == 0) {
      // The topic gets the table's spelling, not that of the line.
      hit = entry;
      return true;
    }
  }
  return false;
}

bool affix_in_buffer(std::string& hit, const char* line, int position, const hlp_rule& rule, bool prefix) {
  for (int i = 0; i < rule.length; ++i) {
    const char* entry = rule.table[i];
    const std::string word = word_at(line, position, word_set(entry));
    if (word.empty()) continue;
    const int n = static_cast<int>(word.size());
    // The first fitting entry wins, so "alt" ahead of "alt_add" in a table hides the longer one. A
    // word equal to the entry matches too.
    if (prefix ? hlp_is_prefix_of_buffer(entry, word.c_str(), n) : hlp_is_suffix_of_buffer(entry, word.c_str(), n)) {
      hit = std::string(entry) + (prefix ? "_prefix" : "_suffix");
      return true;
    }
  }
  return false;
}

// Types 1, 3, 5, 6 and 9 fill hit, which is appended to the rule's topic; the others leave it
// empty and the topic stands alone. At the end of the line types 1, 2 and 4 can't match, while
// those that extract a word still see the one ending there.
bool rule_matches(const hlp_rule& rule, const char* line, int position, std::string& hit) {
  const char c = line[position];
  switch (rule.type) {
    case 1: return punctuation_in_buffer(hit, line, position, rule);
    case 2: return c != '\0' && std::ispunct(static_cast<unsigned char>(c)) != 0;
    case 3: return keyword_in_buffer(hit, line, position, rule, "");
    case 4: return c != '\0' && (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_');
    case 5: return affix_in_buffer(hit, line, position, rule, true);
    case 6: return affix_in_buffer(hit, line, position, rule, false);
    case 7: return hlp_logic_in_buffer(line, position) != 0;
    // Matches anywhere, even on an empty line, so rules after it in a row are never reached.
    case 8: return true;
    case 9: return keyword_in_buffer(hit, line, position, rule, "-");
    default: return false;
  }
}

}  // namespace

std::string hlp_help_topic_for_text_file(int file_type, const char* line, int position) {
  const hlp_file_info* row = nullptr;
  for (int i = 0; file_type != 0 && i < hlp_file_row_count; ++i)
    if (hlp_file_rows[i].file_type == file_type) row = &hlp_file_rows[i];
  if (row == nullptr) return "te_context";
  // A position equal to the length is valid. Anything outside becomes an empty line, on which a
  // type 8 rule can still give a topic.
  if (line == nullptr || position < 0 || static_cast<int>(std::strlen(line)) < position) {
    line = "";
    position = 0;
  }
  for (int i = 0; i < row->count; ++i) {
    const hlp_rule& rule = row->rules[i];
    std::string hit;
    if (!rule_matches(rule, line, position, hit)) continue;
    std::string topic = std::string(rule.topic).substr(0, kTopicSize) + hit;
    // The limit holds for topic and hit together; a long topic text leaves less room for the hit.
    if (topic.size() > kTopicSize) topic.resize(kTopicSize);
    return topic;
  }
  return {};
}

void hlp_display_help_for_text_file(int file_type, const char* line, int position) {
  const std::string topic = hlp_help_topic_for_text_file(file_type, line, position);
  if (topic.empty()) MessageBeep(0);
  else hlp_display_help_topic(topic.c_str());
}

int hlp_is_macrofunction(const char* name) {
  if (name == nullptr) return 0;
  for (int i = 0; i < hlp_macrofunction_count; ++i)
    if (strcasecmp(hlp_macrofunctions[i], name) == 0) return 1;
  return 0;
}

const hlp_lpm_function* hlp_get_lpm_param_description(const char* name) {
  if (name == nullptr) return nullptr;
  // Unlike hlp_is_macrofunction, this compares case. The result points into the table, so the
  // caller must not free it.
  for (int i = 0; i < hlp_lpm_function_count; ++i)
    if (std::strcmp(hlp_lpm_macrofunction_param_des[i].name, name) == 0) return &hlp_lpm_macrofunction_param_des[i];
  return nullptr;
}

// --- Matching --------------------------------------------------------------------------------------

int hlp_is_prefix_of_buffer(const char* text, const char* buffer, int length) {
  const auto n = static_cast<int>(std::strlen(text));
  // Checked before buffer is read, so buffer needs no terminator, only length readable characters.
  // An empty text matches everything.
  if (length < n) return 0;
  for (int i = 0; i < n; ++i)
    if (upper(text[i]) != upper(buffer[i])) return 0;
  return 1;
}

int hlp_is_suffix_of_buffer(const char* text, const char* buffer, int length) {
  const auto n = static_cast<int>(std::strlen(text));
  if (length < n) return 0;
  // Compares the last n characters: "reg" against "dffreg" (length 6) starts at offset 3.
  return hlp_is_prefix_of_buffer(text, buffer + length - n, n);
}

int hlp_is_equal_to_buffer(const char* text, const char* buffer, int length) {
  return static_cast<int>(std::strlen(text)) == length && hlp_is_prefix_of_buffer(text, buffer, length);
}

int hlp_is_prefix_of_string(const char* text, const char* string) {
  return hlp_is_prefix_of_buffer(text, string, static_cast<int>(std::strlen(string)));
}

// On 0, start and length are left untouched. In "abc def", position 7 is the terminator and gives
// start 4, length 3; position 3, the blank, gives 0, as only the end of the line steps back.
int hlp_extract_word(int* start, int* length, const char* line, int position, const char* chars) {
  if (line == nullptr || position < 0 || chars == nullptr) return 0;
  const std::string set = chars;
  const auto line_length = static_cast<int>(std::strlen(line));
  if (position > line_length) return 0;
  int at = position;
  // On the terminator: the word that ends there.
  if (at == line_length && at > 0 && in_set(line[at - 1], set)) --at;
  if (!in_set(line[at], set)) return 0;
  int first = at;
  while (first > 0 && in_set(line[first - 1], set)) --first;
  int end = at;
  while (in_set(line[end], set)) ++end;
  *start = first;
  *length = end - first;
  return 1;
}

int hlp_is_logic(char c) {
  const char u = upper(c);
  return (std::isdigit(static_cast<unsigned char>(u)) != 0 || (u >= 'A' && u <= 'F') || u == 'X' || u == 'Z') ? 1 : 0;
}

// The whole word must consist of logic characters: "1X0Z" passes, "10_01" fails on the underscore.
// Words such as "add" pass as well, so a type 7 rule ahead of a keyword rule takes them first.
int hlp_logic_in_buffer(const char* line, int position) {
  int start = 0, length = 0;
  if (!hlp_extract_word(&start, &length, line, position, hlp_word_chars) || length == 0) return 0;
  for (int i = start; i < start + length; ++i)
    if (!hlp_is_logic(line[i])) return 0;
  return 1;
}
