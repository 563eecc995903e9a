// What the text editor's tests share: the editor's services started for a
// test, a "window" (the error, memory and file instances and the document a
// text window makes), the document's text as a saved file would hold it,
// checks of the store's invariants, and a script driver that issues the
// document operations the way the window layer's commands do.
//
// Script commands, one a line ("#" starts a comment); columns and lines
// count from 1, texts take \n \r \t \b \\ and \xNN escapes:
//   caret C L            a click: the selection goes, the caret moves there
//   move KEY [N]         a movement key without Shift: right left wright
//                        wleft up down home end pgup pgdn (N lines, 20)
//                        pgright pgleft (N columns, 80) top bottom
//   shift KEY [N]        the same key with Shift: starts or extends a
//                        keyboard selection
//   select C L C L       a mouse drag by characters; "words", "lines" the
//                        same by words and whole lines
//   block C L C L        a column-block drag
//   type TEXT            one typing run (\b is Backspace)
//   del                  the Delete key
//   cut copy paste delete undo indent outdent
//   drop C L [copy]      drags the selection to the cell, moving or copying
//   tab N | overwrite on|off | autoindent on|off
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "clpw/clp.h"
#include "genlib/ge_module.h"
#include "mw/mw_clip.h"
#include "tedw/ted_internal.h"

namespace ted_test {

inline bool known_module(std::string_view prefix) {
  return prefix == "ted" || prefix == "sy" || prefix == "msg" || prefix == "ge" || prefix == "clp";
}

// The services of the text editor, started and ended as the module does.
class Services {
 public:
  Services() {
    old_query_ = ge_set_module_table_query(known_module);
    ted_u_mem_init();
    ted_u_err_init();
    ted_u_io_init();
    ted_b_init();
    MwResetClipboard();
    clp_init();
  }
  ~Services() {
    ted_b_end();
    ted_u_io_end();
    ted_u_err_end();
    ted_u_mem_end();
    ted_u_mem_set_fail_after(-1);
    ted_u_io_set_fault(TED_IO_FAULT_NONE);
    MwResetClipboard();
    ge_set_module_table_query(old_query_);
  }
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

 private:
  ge_module_table_query old_query_ = nullptr;
};

// The instances one text window makes for its file.
struct Window {
  ted_err_id err = 0;
  ted_mem_id mem = 0;
  ted_io_id io = 0;
  ted_doc_id doc = 0;

  static Window open() {
    Window w;
    w.err = ted_u_err_create_inst();
    w.mem = ted_u_mem_create_inst(w.err);
    w.io = ted_u_io_create_inst(w.err);
    ted_u_err_set_io_inst_id(w.err, w.io);
    w.doc = ted_b_create_inst(w.io, w.mem, w.err);
    return w;
  }
  void close() {
    if (doc != 0) ted_b_delete_inst(doc);
    if (mem != 0) ted_u_mem_delete_inst(mem);
    if (io != 0) ted_u_io_delete_inst(io);
    if (err != 0) ted_u_err_delete_inst(err);
    *this = Window{};
  }
};

// The document's text as ted_b_write_file writes it: every line and a line feed.
inline std::string doc_text(ted_doc_id doc) {
  std::string out;
  const std::int32_t lines = ted_b_get_max_lines(doc);
  for (std::int32_t l = 1; l <= lines; ++l) {
    const char* t = ted_b_get_line(doc, static_cast<std::uint32_t>(l));
    out += t != nullptr ? t : "<missing>";
    out += '\n';
  }
  return out;
}

inline std::string point_text(ted_point p) { return std::to_string(p.col) + "," + std::to_string(p.line); }

// The edit state a test compares: anchor, free point and selection kind.
inline std::string state_text(ted_doc_id doc) {
  ted_point a{}, f{};
  ted_b_get_anchor_point(doc, &a);
  ted_b_get_free_point(doc, &f);
  return "anchor " + point_text(a) + " free " + point_text(f) + " mode " + std::to_string(ted_b_get_insert_mode(doc));
}

inline std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 't') out += '\t';
    else if (c == 'b') out += '\b';
    else if (c == 'f') out += '\f';
    else if (c == '0') out += '\0';
    else if (c == 'x' && i + 2 < s.size() + 0) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The slots in use in a memory instance's line store.
inline std::size_t used_line_slots(ted_mem_id mem) {
  std::size_t used = 0;
  for (int type = 1; type <= TED_LINE_TYPES; ++type) {
    for (auto* b = static_cast<ted_line_block*>(ted_u_mem_get_first_line_block(mem, type)); b != nullptr; b = b->next) {
      std::size_t free = 0;
      for (std::uint32_t s = b->first_free; s != 0; ++free)
        s = static_cast<ted_line_slot*>(ted_u_mem_get_line_ptr(mem, type, b, s))->next_free;
      used += b->unused - 1 - free;  // the slots past `unused` were never handed out
    }
  }
  return used;
}

// Checks a table of the document; an empty text when it holds.
inline std::string check_table(ted_doc_id doc, int type, std::vector<const ted_line*>* seen) {
  const ted_doc& d = ted_b_doc(doc);
  const ted_line_table& t = type == 1 ? d.info : d.undo;
  const ted_uselist& u = type == 1 ? d.info_uselist : d.undo_uselist;
  const std::uint32_t own = type == 1 ? d.use_info : d.use_undo;
  if (t.blocks == nullptr) return type == 1 ? "the text has no block array" : "";
  std::uint32_t sum = 0, last = 0;
  std::vector<bool> used(u.allocated, false);
  for (std::uint32_t b = u.first; b != 0; b = t.blocks[b].next) {
    if (b >= u.allocated || used[b]) return "block chain loops or leaves the array";
    used[b] = true;
    const ted_lineblock& e = t.blocks[b];
    if (e.use_stamp != TED_SHARED && e.use_stamp != own) return "block " + std::to_string(b) + " has stamp " + std::to_string(e.use_stamp);
    if (e.count == 0 || e.count >= ted_max_lineblock_size) return "block " + std::to_string(b) + " holds " + std::to_string(e.count);
    for (std::uint32_t s = 1; s <= e.count; ++s) {
      const ted_line* l = e.lines[s];
      if (l == nullptr) return "an empty slot among the lines";
      const std::size_t n = std::strlen(l->text());
      const int type = ted_u_mem_get_line_type(ted_b_get_mem_id(doc), l->alloc_size);
      if (type == 0 || n > TED_MAX_LINE_LENGTH || n + 1 + TED_LINE_HEAD > mem_line_table[type].slot_bytes)
        return "a line overflows its record";
      if (l->use_stamp != TED_SHARED && l->use_stamp != own) return "a line has stamp " + std::to_string(l->use_stamp);
      if (e.use_stamp == TED_SHARED && l->use_stamp != TED_SHARED) return "a private line in a shared block";
      if (seen != nullptr) seen->push_back(l);
    }
    sum += e.count;
    last = b;
  }
  if (sum != t.line_count) return "blocks hold " + std::to_string(sum) + " lines, the count says " + std::to_string(t.line_count);
  if (type == 1 && t.line_count == 0) return "the text has no line";
  if (last != u.last) return "the last block is not the chain's last";
  for (std::uint32_t f = u.first_free; f != 0; f = t.blocks[f].next) {
    if (f >= u.allocated || used[f]) return "the free chain meets a used block";
    used[f] = true;
  }
  auto within = [&](ted_point p, std::int32_t extra) {
    if (p.line < 1 || p.line > static_cast<std::int32_t>(t.line_count)) return false;
    return p.col >= 1 && p.col <= static_cast<std::int32_t>(std::strlen(ted_b_get_line(doc, p.line))) + extra;
  };
  // A caret stands within its line; a selection's ends may stand after a break.
  if (type == 1 && !within(t.anchor_point, t.insert_mode == 0 ? 1 : 2))
    return "the anchor " + point_text(t.anchor_point) + " lies outside";
  // (A column block's free point may reach past its line's end.)
  if (type == 1 && t.insert_mode != 0 && !within(t.free_point, t.insert_mode == 2 ? 1 << 20 : 2))
    return "the free point " + point_text(t.free_point) + " lies outside";
  return "";
}

// The store's invariants: both tables, and every line the store holds
// reached from one of them (no record lost or freed while in use).
inline std::string check_store(ted_doc_id doc) {
  std::vector<const ted_line*> seen;
  std::string problem = check_table(doc, 1, &seen);
  if (problem.empty()) {
    std::vector<const ted_line*> undo;
    problem = check_table(doc, 2, &undo);
    seen.insert(seen.end(), undo.begin(), undo.end());
  }
  if (!problem.empty()) return problem;
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  const std::size_t slots = used_line_slots(ted_b_get_mem_id(doc));
  if (slots != seen.size())
    return std::to_string(slots) + " line slots in use for " + std::to_string(seen.size()) + " lines";
  return "";
}

// Drives one document as the text window's commands do.
class Script {
 public:
  explicit Script(ted_doc_id doc) : doc_(doc) {}

  int tab = 8;
  int overwrite = 0;
  int auto_indent = 0;

  // Commands that change the text (and so open an undo step).
  static bool changes_text(const std::string& name) {
    return name == "type" || name == "del" || name == "cut" || name == "paste" || name == "delete" ||
           name == "indent" || name == "outdent" || name == "drop";
  }

  bool run_all(const std::string& script, std::string* error) {
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
      if (!run(line, error)) return false;
    return true;
  }

  // Any command but another Shift key ends a keyboard selection, as
  // releasing Shift does; run() does it first, and a caller that looks at
  // the document just before a command can do it itself.
  void settle(const std::string& line) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    if (name != "shift" && keyboard_selection_) {
      end_text_selection();
      keyboard_selection_ = false;
    }
  }

  // Whether the last command opened an undo step.
  bool opened_step = false;

  bool run(const std::string& line, std::string* error) {
    std::istringstream in(line);
    std::string name;
    opened_step = false;
    if (!(in >> name) || name[0] == '#') return true;
    settle(line);
    keyboard_selection_ = name == "shift";
    const int mode = ted_b_get_insert_mode(doc_);
    opened_step = name == "type" || name == "del" || name == "paste" || name == "indent" || name == "outdent" ||
                  ((name == "cut" || name == "delete") && (mode == 1 || mode == 2));
    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);
    auto num = [&](std::size_t i, int fallback) { return i < args.size() ? std::stoi(args[i]) : fallback; };
    auto cell = [&](std::size_t i) { return ted_point{num(i, 1), num(i + 1, 1)}; };
    if (name == "caret") return click(cell(0)), true;
    if (name == "move" || name == "shift") return key(name == "shift", args.empty() ? "" : args[0], num(1, 0), error);
    if (name == "select" || name == "words" || name == "lines") {
      mouse_select(name == "select" ? 1 : name == "words" ? 0 : 2, cell(0), args.size() >= 4 ? cell(2) : cell(0));
      return true;
    }
    if (name == "block") return block_select(cell(0), cell(2)), true;
    if (name == "type") {
      const std::size_t at = line.find("type") + 5;
      return type(unescape(at < line.size() ? std::string_view(line).substr(at) : "")), true;
    }
    if (name == "del") return delete_key(), true;
    if (name == "cut" || name == "delete") {
      name == "cut" ? ted_o_edit_cut(doc_, tab) : ted_o_edit_delete(doc_, tab);
      modified(name == "cut" ? 21 : 28);
      no_selection();
      return true;
    }
    if (name == "copy") return ted_o_edit_copy(doc_, tab), true;
    if (name == "paste") {
      if (ted_o_edit_paste(doc_, tab) != 0) no_selection();
      modified(23);
      return true;
    }
    if (name == "undo") return ted_b_undo(doc_), modified(1), true;
    if (name == "indent" || name == "outdent") {
      name == "indent" ? ted_o_edit_increase_indent(doc_, auto_indent, tab) : ted_o_edit_decrease_indent(doc_, tab);
      modified(name == "indent" ? 24 : 25);
      return true;
    }
    if (name == "drop") return drop(cell(0), args.size() > 2 && args[2] == "copy"), true;
    if (name == "tab") return tab = num(0, 8), true;
    if (name == "overwrite" || name == "autoindent") {
      (name == "overwrite" ? overwrite : auto_indent) = !args.empty() && args[0] == "on" ? 1 : 0;
      return true;
    }
    if (error != nullptr) *error = "unknown command: " + line;
    return false;
  }

 private:
  ted_doc_id doc_;
  bool keyboard_selection_ = false;

  // The end of a text selection: one that holds nothing, or nothing but a
  // line's break, goes; a free point after a break above the anchor moves
  // to the next line's start.
  void end_text_selection() {
    if (ted_b_get_insert_mode(doc_) != 1) return;
    ted_point a{}, f{};
    ted_b_get_anchor_point(doc_, &a);
    ted_b_get_free_point(doc_, &f);
    if (a.line == f.line) {
      if (a == f || (a.col < f.col && a.col == length(a.line) + 1)) deselect(0);
    } else if (f.line < a.line && f.col > length(f.line) + 1) {
      const ted_point next{1, f.line + 1};
      ted_b_set_free_point(doc_, &next);
      // Moved onto the anchor, it selects nothing: no selection is left
      // whose ends later edits would leave behind.
      if (next == a) deselect(0);
    }
    ted_o_selection_end(doc_);
  }

  void modified(int command) {
    ted_b_set_modified_flag(doc_, 1);
    ted_b_set_command_type(doc_, command);
  }
  void no_selection() {
    ted_b_set_insert_mode(doc_, 0);
    ted_b_reset_free_point(doc_);
  }
  std::int32_t length(std::int32_t line) {
    const char* t = ted_b_get_line(doc_, static_cast<std::uint32_t>(line));
    return t != nullptr ? static_cast<std::int32_t>(std::strlen(t)) : 0;
  }

  // Removes a selection, the caret at its anchor (0), its end (49) or its start (50).
  void deselect(int placement) {
    const int mode = ted_b_get_insert_mode(doc_);
    if (mode != 1 && mode != 2) return;
    ted_point a{}, f{};
    ted_b_get_anchor_point(doc_, &a);
    ted_b_get_free_point(doc_, &f);
    ted_point caret = a;
    if (placement != 0 && f.line != 0) {
      ted_point s = a, e = f;
      ted_b_calculate_endpoint(doc_, &s, &e);
      caret = placement == 49 ? e : s;
    }
    ted_b_set_insert_mode(doc_, 0);
    // A caret after a line's break stands at the start of the next line.
    if (caret.col > length(caret.line) + 1) {
      if (caret.line < ted_b_get_max_lines(doc_)) caret = {1, caret.line + 1};
      else caret.col = length(caret.line) + 1;
    }
    ted_b_set_anchor_point(doc_, &caret);
    ted_b_reset_free_point(doc_);
  }

  void click(ted_point p) {
    deselect(0);
    std::int32_t line = p.line, col = p.col;
    ted_b_check_valid_value(doc_, 1, &line, &col);
    const ted_point caret{col, line};
    ted_b_set_anchor_point(doc_, &caret);
    ted_b_clear_orig_col(doc_);
  }

  bool key(bool shift, const std::string& k, int n, std::string* error) {
    struct row {
      const char* name;
      int code;
    };
    static const row kKeys[] = {{"right", 49}, {"left", 50}, {"wright", 51}, {"wleft", 52}, {"up", 53},
                                {"down", 54},  {"home", 55}, {"end", 56},    {"pgup", 57},  {"pgdn", 58},
                                {"pgright", 59}, {"pgleft", 60}, {"top", 61}, {"bottom", 62}};
    int code = 0;
    for (const row& r : kKeys)
      if (k == r.name) code = r.code;
    if (code == 0 || (shift && (code == 59 || code == 60))) {
      if (error != nullptr) *error = "unknown key " + k;
      return false;
    }
    std::int32_t arg[2] = {tab, n > 0 ? n : 20};
    if (code == 59 || code == 60) arg[0] = n > 0 ? n : 80;
    if (!shift) {
      deselect(code == 49 ? 49 : code == 50 ? 50 : 0);
      ted_o_update_point(doc_, code, arg);
      return true;
    }
    if (ted_b_get_insert_mode(doc_) == 2) return deselect(0), true;
    ted_b_set_select_mode(doc_, 1);
    if (ted_b_get_insert_mode(doc_) != 1) ted_o_selection_start(doc_);
    const int free_code = code >= 61 ? code + 13 : code + 15;
    ted_o_update_point(doc_, free_code, arg);
    ted_b_set_insert_mode(doc_, 1);
    return true;
  }

  // A cell under the mouse, as the display maps a pointer: within the
  // document, at most one past its line's end.
  ted_point under_mouse(ted_point p) {
    std::int32_t line = p.line, col = p.col;
    ted_b_check_valid_value(doc_, 1, &line, &col);
    return {col, line};
  }

  void mouse_select(int mode, ted_point from, ted_point to) {
    deselect(0);
    ted_b_set_select_mode(doc_, mode);
    from = under_mouse(from);
    to = under_mouse(to);
    ted_b_sel_snap_cell(doc_, &from);
    ted_b_set_anchor_point(doc_, &from);
    ted_o_selection_start(doc_);
    ted_b_set_insert_mode(doc_, 1);
    ted_o_update_point(doc_, 76, &to);
    end_text_selection();
    ted_b_set_select_mode(doc_, 1);
  }

  void block_select(ted_point from, ted_point to) {
    deselect(0);
    ted_b_set_select_mode(doc_, 3);
    const ted_point start = under_mouse(from);
    ted_b_set_anchor_point(doc_, &start);
    ted_o_selection_start(doc_);
    ted_b_set_insert_mode(doc_, 2);
    ted_o_update_point(doc_, 78, &to);
    ted_point a{}, f{};
    ted_b_get_anchor_point(doc_, &a);
    ted_b_get_free_point(doc_, &f);
    if (a == f) no_selection();
    ted_b_set_select_mode(doc_, 1);
  }

  // One typing run: the first key opens it (removing a selection), the
  // others continue it.
  void type(const std::string& text) {
    if (text.empty()) return;
    const bool selected = ted_b_get_insert_mode(doc_) != 0;
    enter_start();
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i == 0 && selected && text[0] == '\b') continue;
      if (text[i] == '\b') {
        ted_o_text_char_delete(doc_, 1);
        ted_b_set_modified_flag(doc_, 1);
      } else {
        ted_b_clear_orig_col(doc_);
        ted_o_text_enter_cont(doc_, static_cast<unsigned char>(text[i]), auto_indent, overwrite);
        ted_b_set_modified_flag(doc_, 1);
      }
    }
    ted_o_text_enter_end(doc_);
    ted_b_clear_orig_col(doc_);
  }

  void enter_start() {
    if (ted_o_text_enter_start(doc_, tab) != 0) {
      ted_b_set_modified_flag(doc_, 1);
      no_selection();
    }
    ted_b_set_command_type(doc_, 20);
  }

  void delete_key() {
    const bool selected = ted_b_get_insert_mode(doc_) != 0;
    enter_start();
    if (!selected) ted_o_text_char_delete(doc_, 0);
    ted_b_set_modified_flag(doc_, 1);
    ted_o_text_enter_end(doc_);
  }

  bool inside_selection(ted_point q) {
    ted_point a{}, f{};
    ted_b_get_anchor_point(doc_, &a);
    ted_b_get_free_point(doc_, &f);
    const std::int32_t top = a.line < f.line ? a.line : f.line, bottom = a.line < f.line ? f.line : a.line;
    const std::int32_t left = a.col < f.col ? a.col : f.col, right = a.col < f.col ? f.col : a.col;
    const std::int32_t top_col = a.line == top ? a.col : f.col, bottom_col = a.line == bottom ? a.col : f.col;
    if (ted_b_get_insert_mode(doc_) == 2) return q.line >= top && q.line <= bottom && q.col >= left && q.col <= right;
    if (q.line > top && q.line < bottom) return true;
    if (top == bottom) return q.line == top && q.col >= left && q.col <= right;
    return (q.line == top && q.col >= top_col) || (q.line == bottom && q.col <= bottom_col);
  }

  void drop(ted_point q, bool copy) {
    if (ted_b_get_insert_mode(doc_) == 0) return;
    std::int32_t line = q.line, col = q.col;
    ted_b_check_valid_value(doc_, 1, &line, &col);
    q = {col, line};
    if (inside_selection(q)) {
      deselect(0);
      ted_b_set_anchor_point(doc_, &q);
      return;
    }
    opened_step = true;
    ted_o_edit_drag_drop(doc_, q, tab, copy ? 1 : 0);
    modified(copy ? 27 : 26);
  }
};

}  // namespace ted_test
