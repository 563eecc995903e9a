// The text editor (module ted, 32): documents without a window.  One
// document per open text file, shared by its windows: its lines in blocks,
// the caret and selection points, one level of undo (a second undo redoes),
// text files read and written byte for byte, motions, edits, column blocks
// and the clipboard.  The window layer reaches everything through the
// ted_b_ (document engine) and ted_o_ (document operations) calls below.
//
// Operations take the 16-bit document number first; lines and columns count
// from 1; results are 1 for success and 0 for failure unless said otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdarg>

using ted_doc_id = std::uint16_t;
using ted_mem_id = std::uint16_t;
using ted_err_id = std::uint16_t;
using ted_io_id = std::uint16_t;

// A text position: column n is the gap before the n-th character, column
// length + 1 the line's end, length + 2 the position after its break.
// (0, 0) is no point.
struct ted_point {
  std::int32_t col;
  std::int32_t line;
  friend bool operator==(const ted_point&, const ted_point&) = default;
};
// {max_col, line count}.
struct ted_doc_size {
  std::int32_t max_col;
  std::int32_t lines;
};
struct ted_color_scheme;  // syntax colouring (a later piece)

// Message codes callers name (see tedu_err.cpp for the whole table).
inline constexpr int TED_MSG_TOO_LONG_LINE = 30;   // a line read was cut (line number)
inline constexpr int TED_MSG_LINE_STORE = 42;      // a line cannot be stored
inline constexpr int TED_MSG_NO_MEMORY = 44;       // out of memory or resources
// Check codes of ted_u_err_must.
inline constexpr int TED_MUST_GENERAL = 55;
inline constexpr int TED_MUST_UNKNOWN_CODE = 56;
inline constexpr int TED_MUST_MEMORY = 57;
inline constexpr int TED_MUST_IO = 58;
inline constexpr int TED_MUST_DOC = 59;
inline constexpr int TED_MUST_DISPLAY = 60;

// The page-break mark of a line: the form feed itself, so that every other
// byte (UTF-8 text among them) is kept and written back as it was read.
inline constexpr unsigned char TED_PAGE_BREAK = 12;

// --- Memory service (tedu_mem.cpp) --------------------------------------------------

void ted_u_mem_init();
void ted_u_mem_end();
ted_mem_id ted_u_mem_create_inst(ted_err_id owner);  // 0 when the table cannot grow
void ted_u_mem_delete_inst(ted_mem_id mem);            // frees every line of the instance
// Grows a record table by count zero records; the table, or null (the old
// table then stays as it was).
void* ted_u_mem_alloc(int table, std::uint32_t count);
void ted_u_mem_free(int table);
// The size of one record of a table; the display layer names its own.
void ted_u_mem_set_element_size(int table, std::uint32_t size);
void* ted_u_mem_alloc_block(std::size_t size);                 // zero-filled, or null
void* ted_u_mem_realloc_block(void* block, std::size_t size);  // null: the old block stays as it was
void ted_u_mem_free_block(void** block);
std::uint32_t ted_u_mem_get_mem_line_size(std::uint32_t length);  // 64 ... 2048
int ted_u_mem_get_line_type(ted_mem_id mem, std::uint32_t size);  // 1 to 6, 0 after an internal error
void* ted_u_mem_get_first_line_block(ted_mem_id mem, int type);
void* ted_u_mem_get_line_ptr(ted_mem_id mem, int type, void* block, std::uint32_t slot);
void* ted_u_mem_alloc_line_block(ted_mem_id mem, int type);
// A line record of the class that fits the length (the class size in *size
// even when none could be had), or null.  Its bytes come uncleared: the
// caller writes what it will read.
void* ted_u_mem_alloc_line(ted_mem_id mem, std::uint32_t length, std::uint32_t* size);
void ted_u_mem_free_line(ted_mem_id mem, void* line, std::uint32_t size);
// A record fitting the new length with the old contents; *size in: the old
// class, out: the new.  Null when memory is short, the old record staying.
void* ted_u_mem_realloc_line(ted_mem_id mem, void* line, std::uint32_t length, std::uint32_t* size);

// --- Message service (tedu_err.cpp) ---------------------------------------------------

void ted_u_err_init();
void ted_u_err_end();
ted_err_id ted_u_err_create_inst();  // 0 when the table cannot grow
void ted_u_err_set_io_inst_id(ted_err_id err, ted_io_id io);
void ted_u_err_delete_inst(ted_err_id err);
// Prepares the code's message with the arguments (the code's text names
// them) without showing it; returns the code.
int ted_u_err_set_last_msg(int code, va_list args);
const char* ted_u_err_make_msg(int code, ...);
const char* ted_u_err_get_last_msg();
int ted_u_err_display_last_msg();  // the box answer: 0 OK, 4 Cancel, 8 Yes, 6 No
int ted_u_err_ask_user(int code, ...);
int ted_u_err_debug_msg(int code, ...);  // shown only with SUPPRESS_DEBUG_MESSAGES "off"; returns the code
// A user error of a document; for the file errors 25 to 27 the argument is
// the slot of the document's file instance, whose name the message shows.
int ted_u_err_user(ted_err_id err, int code, ...);
// Returns the condition; when it is 0, shows the check code's internal
// error naming the source unit and line.
int ted_u_err_must(int condition, int code, const char* unit, int line);
// A failed argument check (I 32 66) and an unexpected case (I 32 67).
void ted_u_err_assert(const char* condition, const char* unit, int line);
void ted_u_err_unexpected(const char* unit, int line);
void ted_register_string_table();

// --- File service (tedu_io.cpp) ---------------------------------------------------

void ted_u_io_init();
void ted_u_io_end();
ted_io_id ted_u_io_create_inst(ted_err_id err);  // 0 when the table cannot grow
void ted_u_io_delete_inst(ted_io_id io);
int ted_u_io_set_file_name(ted_io_id io, int slot, const char* path);  // 0 for a path over 1024 characters
const char* ted_u_io_get_file_name(ted_io_id io, int slot);
// Opens the slot's file for reading (1) or writing (2).  A file written
// goes to a temporary file beside its target (a symbolic link's target),
// which replaces it, keeping its mode, when the slot is closed after a
// complete write.
int ted_u_io_open_file(ted_io_id io, int slot, int mode);
// Closes the slot; 0 when a written file could not replace its target
// (reported).
int ted_u_io_close_file(ted_io_id io, int slot);
int ted_u_io_read_file(ted_io_id io, int slot, char* buffer, std::uint32_t* count, int* end_of_file);
int ted_u_io_write_file(ted_io_id io, int slot, const char* data, std::uint32_t count);
int ted_u_io_write_file_end(ted_io_id io, int slot);
int ted_u_io_file_exist(const char* path);
int ted_u_io_get_file_time(const char* path, std::int64_t* time);  // seconds
int ted_u_io_is_file_later(const char* path, std::int64_t time);

// --- Utilities (tedu_util.cpp) -----------------------------------------------------

// The design name at position (0-based) of a text design line: 0 none, 1 a
// name, 2 a name with a bus range, 3 invalid or too long; the output (129
// bytes) is written for 1 and 2.
int ted_u_util_extract_tdf_name(const char* text, int position, char* output);
void ted_u_util_extract_path(const char* text, char* output);  // output holds the text's length + 1
int ted_u_util_get_file_type(const char* path);
int ted_u_util_calc_screen_col(const char* line, int tab_width, int column);
int ted_u_util_calc_log_col_right(const char* line, int tab_width, int screen_column, int beyond);
int ted_u_util_calc_log_col_left(const char* line, int tab_width, int screen_column, int beyond);
int ted_u_util_calc_log_col(const char* line, int tab_width, int screen_column, int beyond);
// The line with tabs expanded (at most 4000 columns and a tab); the output
// holds 4001 + tab width bytes.  Returns the columns written.
int ted_u_util_tab_expand(const char* line, char* output, int tab_width);
void ted_u_util_calc_selected_area_screen_start_end_col(ted_doc_id document, int tab_width, ted_point a,
                                                         ted_point b, int* start, int* end);
void ted_u_util_calc_logical_start_end_col(const char* line, int tab_width, int screen_start, int screen_end,
                                           int* start, int* end);

// --- Documents (tedb_inst.cpp) ---------------------------------------------------

void ted_b_init();
void ted_b_end();
// A new document of one empty line with the caret at (1, 1); 0 when it
// cannot be made (reported as out of memory).
ted_doc_id ted_b_create_inst(ted_io_id io, ted_mem_id mem, ted_err_id err);
void ted_b_delete_inst(ted_doc_id document);
// The open document of a path, compared without regard to case, with its
// three service instances; 0 and zeros when none.
ted_doc_id ted_b_exist_inst(const char* path, ted_io_id* io, ted_mem_id* mem, ted_err_id* err);
ted_doc_id ted_b_get_next_instance(ted_doc_id document);
void ted_b_set_next_instance(ted_doc_id document, ted_doc_id next);
int ted_b_get_use_count(ted_doc_id document);
void ted_b_set_use_count(ted_doc_id document, int count);
std::uint32_t ted_b_get_use_info(ted_doc_id document);
void ted_b_set_use_info(ted_doc_id document, std::uint32_t stamp);
std::uint32_t ted_b_get_use_undo(ted_doc_id document);
void ted_b_set_use_undo(ted_doc_id document, std::uint32_t stamp);
int ted_b_get_modified_flag(ted_doc_id document);
void ted_b_set_modified_flag(ted_doc_id document, int flag);
// Lines the last read cut (too long, or a NUL in them); 0 after a save over the file.
std::uint32_t ted_b_get_lines_cut(ted_doc_id document);
void ted_b_set_lines_cut(ted_doc_id document, std::uint32_t lines);
int ted_b_get_command_type(ted_doc_id document);
void ted_b_set_command_type(ted_doc_id document, int type);
const char* ted_b_get_filename(ted_doc_id document);
// Names the document (0 for a path over 1024 characters, refused).
int ted_b_set_filename_and_color_scheme(ted_doc_id document, const char* path);
const ted_color_scheme* ted_b_get_color_scheme(ted_doc_id document);
ted_mem_id ted_b_get_mem_id(ted_doc_id document);
void ted_b_set_mem_id(ted_doc_id document, ted_mem_id mem);
ted_err_id ted_b_get_err_id(ted_doc_id document);
void ted_b_set_err_id(ted_doc_id document, ted_err_id err);
ted_io_id ted_b_get_io_id(ted_doc_id document);
void ted_b_set_io_id(ted_doc_id document, ted_io_id io);
std::int32_t ted_b_get_stop_line(ted_doc_id document);
void ted_b_set_stop_line(ted_doc_id document, std::int32_t line);
std::int32_t ted_b_get_stop_col(ted_doc_id document);
void ted_b_set_stop_col(ted_doc_id document, std::int32_t col);
std::int64_t ted_b_get_time(ted_doc_id document);
void ted_b_set_time(ted_doc_id document, std::int64_t time);
void ted_b_get_last_edit(ted_doc_id document, ted_point* point);
void ted_b_set_last_edit(ted_doc_id document, const ted_point* point);
void ted_b_define_last_edit(ted_doc_id document);  // the last edit becomes the anchor
// The text of line n (no line break), or null after an internal error.
const char* ted_b_get_line(ted_doc_id document, std::uint32_t n);
// Inserts a new line n (line count + 1 appends).
int ted_b_add_line_to_db(ted_doc_id document, const char* text, std::uint32_t n);
// A line beyond the last becomes the last with column 1; line 0 the old
// line; then the column is clamped to 1 .. length + 1.
void ted_b_check_valid_value(ted_doc_id document, std::int32_t old_line, std::int32_t* line, std::int32_t* column);
// Colour states of a line (0 to 3).
int ted_b_get_current_state_at_start_of_line(ted_doc_id document, std::uint32_t n);
void ted_b_set_current_state_at_start_of_line(ted_doc_id document, std::uint32_t n, int state);
void ted_b_set_state_at_end_of_line(ted_doc_id document, std::uint32_t n, int start_state, int end_state);
int ted_b_get_state_at_end_of_line(ted_doc_id document, std::uint32_t n, int start_state);

// --- Search settings, ini section "Search/Replace" (tedb_find.cpp) ------------------------

int ted_b_get_case_sensitive(ted_doc_id document);
void ted_b_set_case_sensitive(ted_doc_id document, int flag);
int ted_b_get_whole_word(ted_doc_id document);
void ted_b_set_whole_word(ted_doc_id document, int flag);
int ted_b_get_confirm_search(ted_doc_id document);
void ted_b_set_confirm_search(ted_doc_id document, int flag);
int ted_b_get_confirm(ted_doc_id document);
void ted_b_set_confirm(ted_doc_id document, int flag);
int ted_b_get_search_down(ted_doc_id document);
void ted_b_set_search_down(ted_doc_id document, int flag);
// The texts (a value of 128 characters or more is cut to 127).
const char* ted_b_get_find_str(ted_doc_id document);
void ted_b_set_find_str(ted_doc_id document, const char* text);
const char* ted_b_get_replace_str(ted_doc_id document);
void ted_b_set_replace_str(ted_doc_id document, const char* text);

// --- Edit state (tedb_state.cpp) -----------------------------------------------------

void ted_b_get_anchor_point(ted_doc_id document, ted_point* point);
void ted_b_set_anchor_point(ted_doc_id document, const ted_point* point);  // keeps the previous anchor
void ted_b_get_prev_anchor_point(ted_doc_id document, ted_point* point);
void ted_b_get_free_point(ted_doc_id document, ted_point* point);
void ted_b_set_free_point(ted_doc_id document, const ted_point* point);
void ted_b_reset_free_point(ted_doc_id document);
void ted_b_get_prev_free_point(ted_doc_id document, ted_point* point);
void ted_b_set_prev_free_point(ted_doc_id document, const ted_point* point);
void ted_b_get_sel_anchor_start(ted_doc_id document, ted_point* point);
void ted_b_set_sel_anchor_start(ted_doc_id document, const ted_point* point);
void ted_b_get_sel_anchor_end(ted_doc_id document, ted_point* point);
void ted_b_set_sel_anchor_end(ted_doc_id document, const ted_point* point);
int ted_b_get_insert_mode(ted_doc_id document);  // 0 nothing, 1 text, 2 column selection
void ted_b_set_insert_mode(ted_doc_id document, int mode);
int ted_b_get_select_mode(ted_doc_id document);  // 0 word, 1 character, 2 line, 3 column
void ted_b_set_select_mode(ted_doc_id document, int mode);
int ted_b_get_word_col(ted_doc_id document);
void ted_b_set_word_col(ted_doc_id document, int col);
void ted_b_clear_word_col(ted_doc_id document);
int ted_b_get_orig_col(ted_doc_id document);
void ted_b_set_orig_col(ted_doc_id document, int col);
void ted_b_clear_orig_col(ted_doc_id document);
int ted_b_get_color_state_region_start(ted_doc_id document);
void ted_b_set_color_state_region_start(ted_doc_id document, int line);
int ted_b_get_color_state_region_end(ted_doc_id document);
void ted_b_set_color_state_region_end(ted_doc_id document, int line);
int ted_b_get_color_states_are_valid_flag(ted_doc_id document);
void ted_b_set_color_states_are_valid_flag(ted_doc_id document, int flag);
std::int32_t ted_b_get_max_lines(ted_doc_id document);
void ted_b_set_max_lines(ted_doc_id document, std::int32_t lines);
std::int32_t ted_b_get_table_max_lines(ted_doc_id document, int type);
void ted_b_set_table_max_lines(ted_doc_id document, int type, std::int32_t lines);
std::int32_t ted_b_get_max_col(ted_doc_id document);
void ted_b_set_max_col(ted_doc_id document, std::int32_t col);
void ted_b_get_doc_size(ted_doc_id document, ted_doc_size* size);
// Swaps the two points when the second lies before the first.
void ted_b_calculate_endpoint(ted_doc_id document, ted_point* first, ted_point* second);

// --- Text files (tedb_file.cpp) --------------------------------------------------------

// Loads a file into a freshly created document through slot 0 of its file
// instance in requests of 10000 bytes; lines longer than 2028 characters,
// or holding a NUL, are cut and reported once each.
int ted_b_read_file(ted_doc_id document, const char* path);
// Writes every line followed by one line feed; a failure leaves the file
// as it was.
int ted_b_write_file(ted_doc_id document, const char* path);
char* ted_b_read_set_form_feed_to_page_break(char* buffer, std::size_t length);
char* ted_b_write_set_page_break_to_form_feed(char* buffer, std::size_t length);

// --- Points and motion (tedb_point.cpp) ---------------------------------------------------

// Motion codes: 49 to 62 move the anchor, 64 to 75 the free point, 76 to 79
// extend a mouse selection (the argument a ted_point).
enum ted_motion : int {
  TED_ANCHOR_CHAR_RIGHT = 49, TED_ANCHOR_CHAR_LEFT, TED_ANCHOR_WORD_RIGHT, TED_ANCHOR_WORD_LEFT,
  TED_ANCHOR_LINE_UP, TED_ANCHOR_LINE_DOWN, TED_ANCHOR_LINE_BEGIN, TED_ANCHOR_LINE_END,
  TED_ANCHOR_PAGE_UP, TED_ANCHOR_PAGE_DOWN, TED_ANCHOR_PAGE_RIGHT, TED_ANCHOR_PAGE_LEFT,
  TED_ANCHOR_FILE_BEGIN, TED_ANCHOR_FILE_END,
  TED_FREE_CHAR_RIGHT = 64, TED_FREE_CHAR_LEFT, TED_FREE_WORD_RIGHT, TED_FREE_WORD_LEFT,
  TED_FREE_LINE_UP, TED_FREE_LINE_DOWN, TED_FREE_LINE_BEGIN, TED_FREE_LINE_END,
  TED_FREE_PAGE_UP, TED_FREE_PAGE_DOWN, TED_FREE_FILE_BEGIN, TED_FREE_FILE_END,
  TED_MOUSE_TEXT = 76, TED_MOUSE_TEXT_BACK, TED_MOUSE_BLOCK, TED_MOUSE_BLOCK_BACK,
};
// Moves a point: 1 when it moved, 0 when it was where the motion leads, -1
// for an invalid code.  The argument: the tab width for line up and down,
// {tab width, page lines} for pages up and down, the page width for pages
// right and left, a ted_point for the mouse codes.
int ted_o_update_point(ted_doc_id document, int code, void* argument);
// Starts a selection at the anchor by the select mode; non-zero when
// something is selected.
int ted_o_selection_start(ted_doc_id document);
void ted_o_selection_end(ted_doc_id document);
int ted_b_char_right(ted_doc_id document, std::int32_t* line, std::int32_t* col);
int ted_b_char_left(ted_doc_id document, std::int32_t* line, std::int32_t* col);
int ted_b_word_right(ted_doc_id document, std::int32_t* line, std::int32_t* col);
int ted_b_word_left(ted_doc_id document, std::int32_t* line, std::int32_t* col);
int ted_b_line_down(ted_doc_id document, std::int32_t* line, std::int32_t* col, int tab_width);
int ted_b_line_up(ted_doc_id document, std::int32_t* line, std::int32_t* col, int tab_width);
int ted_b_page_down(ted_doc_id document, std::int32_t* line, std::int32_t* col, const std::int32_t* page);
int ted_b_page_up(ted_doc_id document, std::int32_t* line, std::int32_t* col, const std::int32_t* page);
int ted_b_page_right(ted_doc_id document, std::int32_t line, std::int32_t* col, int width);
int ted_b_page_left(ted_doc_id document, std::int32_t line, std::int32_t* col, int width);
int ted_b_line_begin(std::int32_t* col);
int ted_b_line_end(ted_doc_id document, std::int32_t line, std::int32_t* col);
int ted_b_file_begin(std::int32_t* line, std::int32_t* col);
int ted_b_file_end(ted_doc_id document, std::int32_t* line, std::int32_t* col);

// --- Mouse selection and selected text (tedb_sel.cpp) ----------------------------------------

int ted_b_mouse_selection(ted_doc_id document, ted_point point);  // 1 when the free point changed
// Clamps a cell into the document (column 1 .. length + 2); 0 when it then
// equals the free point.
int ted_b_sel_snap_cell(ted_doc_id document, ted_point* cell);
int ted_b_sel_snap_word(ted_doc_id document, ted_point* point);
int ted_b_mouse_sel_snap_cell(ted_doc_id document, ted_point* point);
int ted_b_sel_select_line(ted_doc_id document, ted_point* point);
int ted_b_sel_select_block(ted_doc_id document, ted_point* point);
void ted_b_sel_word_update_anchor(ted_doc_id document, ted_point point);
std::int32_t ted_b_sel_word_right(ted_doc_id document, std::int32_t line, std::int32_t col);
std::int32_t ted_b_sel_word_left(ted_doc_id document, std::int32_t line, std::int32_t col);
// Whether the point's line holds part of the text selection, and its columns.
int ted_b_line_selected(ted_doc_id document, ted_point point, std::int32_t* start, std::int32_t* end);
// The selection's text on its first line (at most 128 characters, trailing
// white space cut) into output (129 bytes).
void ted_b_get_sel_phrase_or_line(ted_doc_id document, char* output);

// --- Insertion, deletion, undo (tedb_edit.cpp, tedb_undo.cpp) ---------------------------------

int ted_b_insert_at_anchor(ted_doc_id document, std::size_t length, const char* text, int auto_indent);
// Inserts at the point (a final CR or LF splits the line) and moves the
// point past the text.
int ted_b_insert_at_position(ted_doc_id document, ted_point* point, std::size_t length, const char* text,
                             int auto_indent);
int ted_b_insert_phrase(ted_doc_id document, std::int32_t line, std::int32_t* col, std::size_t length,
                        const char* text);
int ted_b_insert_line(ted_doc_id document, std::int32_t* line, std::int32_t* col, std::size_t length,
                      const char* text, int auto_indent);
// Inserts template lines (each ending in a line feed, the list ended by an
// empty entry) at the anchor and leaves them selected.
int ted_b_insert_template(ted_doc_id document, const char* const* lines);
int ted_b_delete_char(ted_doc_id document, int* kind);  // kind 0 nothing, 1 joined, 2 a character
int ted_b_backspace(ted_doc_id document, int* kind);
int ted_b_del_phrase(ted_doc_id document, std::int32_t line, std::int32_t col, std::int32_t count);
int ted_b_concatenate(ted_doc_id document, std::int32_t line, int* kind);
int ted_b_del_whole_line(ted_doc_id document, std::int32_t line);
int ted_b_del_lineblock(ted_doc_id document, std::uint32_t block);
// Deletes from the earlier point up to the later; kind 1 within a line, 2
// when lines were removed or joined.
int ted_b_del_region(ted_doc_id document, ted_point* first, ted_point* end, int* kind);
int ted_b_del_selected_area(ted_doc_id document, int* kind);
int ted_b_prepare_undo(ted_doc_id document);            // opens one undo step
int ted_b_maintain_undo(ted_doc_id document, std::uint32_t line);  // makes a line private to the text
// Exchanges the text with its undo state; 0 when there is none yet.
int ted_b_undo(ted_doc_id document);

// --- Column blocks (tedb_blok.cpp) -------------------------------------------------------

int ted_b_blok_get_block_endpoints(ted_doc_id document, ted_point* start, ted_point* end, int tab_width);
int ted_b_blok_expand_line(ted_doc_id document, std::int32_t line, int tab_width, char* buffer);
std::int32_t ted_b_blok_calc_db_col(ted_doc_id document, int tab_width, std::int32_t screen_col, std::int32_t line);
std::int32_t ted_b_blok_calc_expand_col(ted_doc_id document, int tab_width, std::int32_t col, std::int32_t line);
int ted_b_blok_del(ted_doc_id document, int tab_width, int* kind);
int ted_b_blok_copy_to_clipboard(ted_doc_id document, int tab_width);
int ted_b_blok_cut_to_clipboard(ted_doc_id document, int tab_width);
void* ted_b_blok_copy_private_text(ted_doc_id document, ted_point start, ted_point end, int tab_width);
void* ted_b_blok_copy_display_text(ted_doc_id document, ted_point start, ted_point end, int tab_width);
int ted_b_blok_paste_from_clipboard(ted_doc_id document, int tab_width);
// Inserts rows (NUL-ended entries of `size` bytes at most) as a column at the anchor.
int ted_b_blok_paste(ted_doc_id document, std::int32_t rows, std::int32_t width, const char* data,
                     std::size_t size, int tab_width);
int ted_b_blok_drag_drop_area(ted_doc_id document, ted_point* drop, int tab_width, int copy);
int ted_b_add_line_to_eof(ted_doc_id document, const char* text);

// --- Stream clipboard (tedb_clip.cpp) ----------------------------------------------------

int ted_b_copy_to_clipboard(ted_doc_id document);
int ted_b_cut_to_clipboard(ted_doc_id document);
int ted_b_paste_from_clipboard(ted_doc_id document);
// Inserts text with line breaks (CR LF, LF, LF CR or CR) at the anchor.
int ted_b_paste_text(ted_doc_id document, const char* text, std::size_t size);
int ted_b_clp_drag_drop_text(ted_doc_id document, ted_point* drop, int copy);
std::size_t ted_b_get_clip_bufsize(ted_doc_id document, std::int32_t first_line, std::int32_t last_line);

// --- Edit operations (tedo_edit.cpp) -------------------------------------------------------

int ted_o_text_enter_start(ted_doc_id document, int tab_width);  // 0, or the kind of selection removed
int ted_o_text_enter_cont(ted_doc_id document, int character, int auto_indent, int overwrite);
void ted_o_text_enter_end(ted_doc_id document);
int ted_o_text_char_delete(ted_doc_id document, int backspace);
int ted_o_edit_copy(ted_doc_id document, int tab_width);
int ted_o_edit_cut(ted_doc_id document, int tab_width);
int ted_o_edit_paste(ted_doc_id document, int tab_width);
int ted_o_edit_delete(ted_doc_id document, int tab_width);
int ted_o_edit_drag_drop(ted_doc_id document, ted_point drop, int tab_width, int copy);
int ted_o_edit_insert_template(ted_doc_id document, int tab_width, const char* const* lines);
int ted_o_edit_increase_indent(ted_doc_id document, int auto_indent, int tab_width);
int ted_o_edit_decrease_indent(ted_doc_id document, int tab_width);
