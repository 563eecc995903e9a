// Language templates: template files beside the program (ohdl.tpl,
// vhdl.tpl, verilog.tpl), each a list of named templates between a begin
// line "BEGIN_TEMPLATE name" and an end line "END_TEMPLATE"; the user picks
// one by name and its body is inserted at the caret or over the selection,
// and left selected.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "tedw/win/tedc_more.h"

// Reads a template file twice, once for the names to offer in the dialog and again for the body of
// the chosen one, and puts that body into the window's document. ted_c_lang_read_tpl drives the
// sequence: path, names, choice, body, insertion, then repaint and scrolling. Each scan opens the
// file afresh, so nothing is remembered between them. Both scans recognise a begin line through
// the same function, which is why a name picked from the first is found again by the second.
#define TED_UNIT "tedclang"

namespace {

constexpr int kMissingTemplateFile = 28;
// Limits both the names offered and the pieces of one body; reading simply stops there, without a
// message.
constexpr std::size_t kMaxItems = 255;
constexpr int kPiece = 256;  // a line is read in pieces of 255 characters
const char* const kTemplateNames[] = {"ohdl", "vhdl", "verilog"};

}  // namespace

int ted_c_lang_is_vhdl_file(HWND window) {
  const ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  const char* name = ted_b_get_filename(r->db_id);
  char ext[GE_EXT_SIZE + 1] = {};
  ge_splitpath(name != nullptr ? name : "", nullptr, nullptr, nullptr, ext);
  return ext[0] == '.' && strcasecmp(ext + 1, ge_get_file_ext(GE_FT_VHD)) == 0 ? 1 : 0;
}

int ted_c_lang_get_tpl_path(char* path, int kind) {
  // kind indexes kTemplateNames, so the range test has to come before the lookup.
  if (kind < 0 || kind > 2) {
    TED_MUST(0, TED_MUST_DISPLAY);
    return 0;
  }
  if (ge_get_exe_path(path, kTemplateNames[kind], ge_get_file_ext(GE_FT_TPL)) != 0) {
    ted_u_err_ask_user(kMissingTemplateFile, path);
    return 0;
  }
  return 1;
}

// Leading spaces are skipped and the name is all that follows the keyword up to the line feed, so
// it may hold spaces: "  BEGIN_TEMPLATE  If Statement" gives "If Statement". name must hold 256
// bytes, and is written only when the answer is 1.
int ted_c_lang_is_begin_tpl(const char* line, char* name) {
  const char* p = line;
  while (*p == ' ') ++p;
  const char* first_end = std::strchr(p, ' ');
  if (first_end == nullptr) return 0;
  // The length is compared first, so that a shorter first word such as "BEGIN" cannot match as a
  // prefix.
  if (static_cast<std::size_t>(first_end - p) != std::strlen("BEGIN_TEMPLATE") ||
      strncasecmp(p, "BEGIN_TEMPLATE", first_end - p) != 0)
    return 0;
  const char* second = first_end;
  while (*second == ' ') ++second;
  if (*second == '\0') return 0;
  const char* lf = std::strchr(second, '\n');
  const std::size_t n = lf != nullptr ? static_cast<std::size_t>(lf - second) : std::strlen(second);
  const std::size_t kept = n < 255 ? n : 255;
  std::memcpy(name, second, kept);
  name[kept] = '\0';
  return 1;
}

// Unlike the begin line, this one must start in the first column with nothing after the keyword.
// "END_TEMPLATE" has n = 12 and matches; with two spaces before it n is 14 and the line counts as
// body text.
int ted_c_lang_is_end_tpl(const char* line) {
  const char* lf = std::strchr(line, '\n');
  const std::size_t n = lf != nullptr ? static_cast<std::size_t>(lf - line) : std::strlen(line);
  return n == std::strlen("END_TEMPLATE") && strncasecmp(line, "END_TEMPLATE", n) == 0 ? 1 : 0;
}

// Gives 0 both when the file cannot be opened and when it holds no begin line.
int ted_c_lang_get_tpl_items(const char* path, std::vector<std::string>* names) {
  names->clear();
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return 0;
  char piece[kPiece];
  char name[256];
  while (names->size() < kMaxItems && std::fgets(piece, sizeof piece, f) != nullptr)
    if (ted_c_lang_is_begin_tpl(piece, name) != 0) names->emplace_back(name);
  std::fclose(f);
  return names->empty() ? 0 : 1;
}

// The first template with the wanted name is taken, and a body with no end line runs to the end of
// the file. The result is 1 even when nothing was found; an empty list is the only sign of that.
int ted_c_lang_get_tpl_body(const char* path, const char* wanted, std::vector<std::string>* lines) {
  lines->clear();
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return 1;
  char piece[kPiece];
  char name[256];
  bool in_body = false;
  while (lines->size() < kMaxItems && std::fgets(piece, sizeof piece, f) != nullptr) {
    if (!in_body) {
      in_body = ted_c_lang_is_begin_tpl(piece, name) != 0 && strcasecmp(name, wanted) == 0;
      continue;
    }
    if (ted_c_lang_is_end_tpl(piece) != 0) break;
    // A piece that starts with a NUL byte holds no text (and an empty entry
    // would end the list the insertion takes).
    if (piece[0] != '\0') lines->emplace_back(piece);
  }
  std::fclose(f);
  return 1;
}

void ted_c_lang_read_tpl(HWND window, int kind) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  const int tab = ted_d_map_get_tab_space(r->dsp_id);
  char path[1025] = {};
  if (ted_c_lang_get_tpl_path(path, kind) == 0) return;
  std::vector<std::string> names;
  if (ted_c_lang_get_tpl_items(path, &names) == 0) return;
  std::vector<const char*> items;
  // The pointers borrow from names, which must stay unchanged until the dialog returns.
  for (const std::string& n : names) items.push_back(n.c_str());
  items.push_back(nullptr);
  char chosen[257] = {};
  const int ok = ted_dialogs.get_tpl_item(window, items.data(), chosen, kind);
  if (ok == 0) return;
  std::vector<std::string> body;
  ted_c_lang_get_tpl_body(path, chosen, &body);
  std::vector<const char*> list;
  for (const std::string& l : body) list.push_back(l.c_str());
  list.push_back(nullptr);
  if (ted_o_edit_insert_template(r->db_id, tab, list.data()) != 0) ted_d_text_destroy_cursor(r->dsp_id);
  ted_b_set_modified_flag(r->db_id, 1);
  // Command type 20 is the one ted_c_text_get_undo_item labels " Enter".
  ted_b_set_command_type(r->db_id, 20);
  ted_d_draw_paint(r->dsp_id, TED_PAINT_PASTE);
  ted_w_wgt_pos_paint(r->gadgets);
  ted_point a{};
  ted_b_get_anchor_point(r->db_id, &a);
  ted_d_map_do_scroll(r->dsp_id, a, 1);
  ted_d_map_set_hscroll_bar(r->dsp_id);
  ted_d_map_set_vscroll_bar(r->dsp_id);
}
