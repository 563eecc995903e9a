// The search settings, program-wide in the ini section "Search/Replace":
// flags written "ON" or "OFF" and read without regard to case, and the find
// and replace texts, of which each document keeps a copy.

#include <cstring>
#include <strings.h>

#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "tedw/ted_internal.h"

#define TED_UNIT "tedbfind"

namespace {

constexpr const char* kSection = "Search/Replace";

// A flag that holds unless its value is "OFF"; `absent` when there is none.
int flag_unless_off(const char* key, int absent) {
  const char* value = ge_get_app_cfg(kSection, key);
  if (value == nullptr) return absent;
  return strcasecmp(value, "OFF") == 0 ? 0 : 1;
}

void put_flag(const char* key, int flag) { ge_put_app_cfg(kSection, key, flag != 0 ? "ON" : "OFF"); }

// Copies the key's text into the document's buffer, cut to 127 characters.
const char* get_text(char* buffer, const char* key) {
  const char* value = ge_get_app_cfg(kSection, key);
  ge_strncpy(buffer, value != nullptr ? value : "", TED_FIND_SIZE);
  return buffer;
}

void set_text(char* buffer, const char* key, const char* text) {
  ge_strncpy(buffer, text != nullptr ? text : "", TED_FIND_SIZE);
  ge_put_app_cfg(kSection, key, buffer);
}

}  // namespace

int ted_b_get_case_sensitive(ted_doc_id) {
  const char* value = ge_get_app_cfg(kSection, "FTEXT_MATCH_CASE");
  return value != nullptr && strcasecmp(value, "ON") == 0 ? 1 : 0;
}
void ted_b_set_case_sensitive(ted_doc_id, int flag) { put_flag("FTEXT_MATCH_CASE", flag); }
int ted_b_get_whole_word(ted_doc_id) { return flag_unless_off("FTEXT_WHOLE_WORD", 0); }
void ted_b_set_whole_word(ted_doc_id, int flag) { put_flag("FTEXT_WHOLE_WORD", flag); }
int ted_b_get_confirm_search(ted_doc_id) { return flag_unless_off("FTEXT_PAUSE_AT_END", 0); }
void ted_b_set_confirm_search(ted_doc_id, int flag) { put_flag("FTEXT_PAUSE_AT_END", flag); }
int ted_b_get_confirm(ted_doc_id) { return flag_unless_off("FTEXT_CONFIRM", 1); }
void ted_b_set_confirm(ted_doc_id, int flag) { put_flag("FTEXT_CONFIRM", flag); }
int ted_b_get_search_down(ted_doc_id) { return flag_unless_off("FTEXT_GO_DOWN", 1); }
void ted_b_set_search_down(ted_doc_id, int flag) { put_flag("FTEXT_GO_DOWN", flag); }

const char* ted_b_get_find_str(ted_doc_id document) {
  return get_text(ted_b_doc(document).find_str, "FTEXT_SEARCH_FOR");
}
void ted_b_set_find_str(ted_doc_id document, const char* text) {
  set_text(ted_b_doc(document).find_str, "FTEXT_SEARCH_FOR", text);
}
const char* ted_b_get_replace_str(ted_doc_id document) {
  return get_text(ted_b_doc(document).replace_str, "FTEXT_REPLACE_WITH");
}
void ted_b_set_replace_str(ted_doc_id document, const char* text) {
  set_text(ted_b_doc(document).replace_str, "FTEXT_REPLACE_WITH", text);
}
