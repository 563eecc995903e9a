// The edit state of a document: the caret and selection points, the kind
// of selection, how the mouse extends it, and the lines whose colour states
// are stale.  They live in the info table, so an undo, which exchanges the
// tables, brings them back with the text.

#include "tedw/ted_internal.h"

// Accessors over the document's info table: getters copy values out and setters store what they
// are given without range checks, so callers such as the mouse selection clamp points first.
// Preparing an undo step copies this state along with the table, and undo swaps it back, so values
// set between the two are exchanged as well. Setting the anchor also records the old one, and
// ted_b_calculate_endpoint touches no document state, merely ordering two points.
#define TED_UNIT "tedbstat"

namespace {

ted_line_table& info(ted_doc_id document) { return ted_b_doc(document).info; }

}  // namespace

void ted_b_get_anchor_point(ted_doc_id document, ted_point* point) { *point = info(document).anchor_point; }
// The old anchor moves to the previous one on every call, even for an equal point. The argument is
// copied first because a pointer to the table's own previous anchor would otherwise be overwritten
// before it is read.
void ted_b_set_anchor_point(ted_doc_id document, const ted_point* point) {
  ted_line_table& t = info(document);
  const ted_point p = *point;
  t.prev_anchor_point = t.anchor_point;
  t.anchor_point = p;
}
void ted_b_get_prev_anchor_point(ted_doc_id document, ted_point* point) { *point = info(document).prev_anchor_point; }
void ted_b_get_free_point(ted_doc_id document, ted_point* point) { *point = info(document).free_point; }
// Unlike the anchor setter this records no previous point; a caller that needs one sets it
// separately.
void ted_b_set_free_point(ted_doc_id document, const ted_point* point) { info(document).free_point = *point; }
void ted_b_reset_free_point(ted_doc_id document) { info(document).free_point = {0, 0}; }
void ted_b_get_prev_free_point(ted_doc_id document, ted_point* point) { *point = info(document).prev_free_point; }
void ted_b_set_prev_free_point(ted_doc_id document, const ted_point* point) {
  info(document).prev_free_point = *point;
}
void ted_b_get_sel_anchor_start(ted_doc_id document, ted_point* point) { *point = info(document).sel_anchor_start; }
// Start and end bound the word or line on which the selection began; while either holds a zero
// line or column, ted_b_sel_word_update_anchor leaves the anchor alone.
void ted_b_set_sel_anchor_start(ted_doc_id document, const ted_point* point) {
  info(document).sel_anchor_start = *point;
}
void ted_b_get_sel_anchor_end(ted_doc_id document, ted_point* point) { *point = info(document).sel_anchor_end; }
void ted_b_set_sel_anchor_end(ted_doc_id document, const ted_point* point) { info(document).sel_anchor_end = *point; }
int ted_b_get_insert_mode(ted_doc_id document) { return info(document).insert_mode; }
void ted_b_set_insert_mode(ted_doc_id document, int mode) { info(document).insert_mode = mode; }
int ted_b_get_select_mode(ted_doc_id document) { return info(document).select_mode; }
// Mouse selection accepts 0 for words, 1 for characters, 2 for lines and 3 for a column block;
// another value is stored here but fails its check there.
void ted_b_set_select_mode(ted_doc_id document, int mode) { info(document).select_mode = mode; }
int ted_b_get_word_col(ted_doc_id document) { return info(document).word_col; }
// Holds the edge of the current word opposite the free point, so the two must be updated together.
void ted_b_set_word_col(ted_doc_id document, int col) { info(document).word_col = col; }
void ted_b_clear_word_col(ted_doc_id document) { info(document).word_col = 0; }
int ted_b_get_orig_col(ted_doc_id document) { return info(document).orig_col; }
void ted_b_set_orig_col(ted_doc_id document, int col) { info(document).orig_col = col; }
void ted_b_clear_orig_col(ted_doc_id document) { info(document).orig_col = 0; }
int ted_b_get_color_state_region_start(ted_doc_id document) { return info(document).color_state_region_start; }
void ted_b_set_color_state_region_start(ted_doc_id document, int line) {
  info(document).color_state_region_start = line;
}
int ted_b_get_color_state_region_end(ted_doc_id document) { return info(document).color_state_region_end; }
void ted_b_set_color_state_region_end(ted_doc_id document, int line) { info(document).color_state_region_end = line; }
int ted_b_get_color_states_are_valid_flag(ted_doc_id document) {
  return info(document).color_states_are_valid_flag;
}
// Independent of the region bounds: changing those does not touch this flag, nor the reverse.
void ted_b_set_color_states_are_valid_flag(ted_doc_id document, int flag) {
  info(document).color_states_are_valid_flag = flag;
}
std::int32_t ted_b_get_max_lines(ted_doc_id document) {
  return static_cast<std::int32_t>(info(document).line_count);
}
// Changes the count alone and neither adds nor frees lines. Line clamping relies on it, so it must
// match the lines really held.
void ted_b_set_max_lines(ted_doc_id document, std::int32_t lines) {
  info(document).line_count = static_cast<std::uint32_t>(lines);
}
std::int32_t ted_b_get_table_max_lines(ted_doc_id document, int type) {
  ted_line_table* t = ted_b_get_table(document, type);
  return t != nullptr ? static_cast<std::int32_t>(t->line_count) : 0;
}
// A type without a table is silently ignored, just as the getter answers 0 for it.
void ted_b_set_table_max_lines(ted_doc_id document, int type, std::int32_t lines) {
  if (ted_line_table* t = ted_b_get_table(document, type); t != nullptr)
    t->line_count = static_cast<std::uint32_t>(lines);
}
std::int32_t ted_b_get_max_col(ted_doc_id document) { return info(document).max_col; }
void ted_b_set_max_col(ted_doc_id document, std::int32_t col) { info(document).max_col = col; }
// The width is the last stored maximum column; it is not measured from the text here.
void ted_b_get_doc_size(ted_doc_id document, ted_doc_size* size) {
  const ted_line_table& t = info(document);
  *size = {t.max_col, static_cast<std::int32_t>(t.line_count)};
}

void ted_b_calculate_endpoint(ted_doc_id, ted_point* first, ted_point* second) {
  if (second->line < first->line || (second->line == first->line && second->col < first->col)) {
    const ted_point t = *first;
    *first = *second;
    *second = t;
  }
}
