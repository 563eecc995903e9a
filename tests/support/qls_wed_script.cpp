// The script harness of the waveform document model (see the header).

#include "support/qls_wed_script.h"

#include "support/qls_wed_ops.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "clpw/clp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "mw/mw_box.h"
#include "mw/mw_clip.h"
#include "scaw/sca_internal.h"
#include "wedw/wed.h"
#include "wedw/wed_scan.h"

namespace qls_test {

namespace {

// One named script window: a document instance and the channel-file handle it was opened with.
// Both null means closed, which is also how win() creates an entry.
struct window {
  wed_db_id db_id = WED_NULL_INST;
  sca_handle h = WED_NULL_SCF;
};

// box_hook has no context parameter, so the running script's output reaches it through this
// pointer. It is null between runs, when a box is still answered but not printed.
std::ostringstream* out_stream = nullptr;
// The reply given to each box until the next answer command. Every run starts it at IDOK again.
int box_answer = IDOK;

std::string run_dir;

// The text of a box, the run's directory written as DIR.
int box_hook(HWND, LPCSTR text, LPCSTR, UINT) {
  std::string shown = text != nullptr ? text : "";
  // The empty check must come first: find("") matches at 0 every time, so an empty run_dir would
  // keep this loop going for ever.
  for (std::size_t at; !run_dir.empty() && (at = shown.find(run_dir)) != std::string::npos;)
    shown.replace(at, run_dir.size(), "DIR");
  if (out_stream != nullptr) *out_stream << "box: " << shown << '\n';
  return box_answer;
}

// The module-table query installed for the length of a run. Exactly these prefixes are reported as
// present.
bool known_module(std::string_view prefix) {
  return prefix == "wed" || prefix == "sca" || prefix == "msg" || prefix == "ge" || prefix == "sy" || prefix == "eh" ||
         prefix == "clp";
}

// Empties the global model, so that documents, windows and files left by one run cannot show up in
// the next.
void reset_model() {
  while (db_inst_head != WED_NULL_INST) {
    // The head is read again on each turn, so the loop ends only because the delete call takes the
    // instance off the list. The use count is forced to 0 first, however many windows shared the
    // document.
    wed_db_id d = db_inst_head;
    d->use_count = 0;
    wed_b_inst_delete_inst(d);
  }
  for (auto& e : sca_window_table) e.reset();
  for (auto& m : sca_file_table) m.reset();
}

// Runs a script one line at a time and keeps its windows by name. Commands that change a file
// mostly go through edit() and those that look at it through read(), so the locks are taken and
// released in one place.
class script_runner {
 public:
  script_runner(std::ostringstream& out, std::string dir) : out_(out), dir_(std::move(dir)) {}
  // Windows the script left open go through the same steps as the close command, so shared use
  // counts fall one by one.
  ~script_runner() {
    for (auto& [name, w] : windows_) close_window(w);
  }

  // Splits on white space, so no argument can contain a blank. The commands index the words
  // directly, so a line must carry every word its command reads. A blank line prints nothing.
  void line(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) return;
    // A line whose first word starts with # is copied to the output unchanged, without the "> "
    // mark of a command.
    if (w[0][0] == '#') {
      out_ << text << '\n';
      return;
    }
    const auto it = commands().find(w[0]);
    if (it == commands().end()) {
      out_ << "unknown command: " << w[0] << '\n';
      return;
    }
    // Echoed before the command runs, so that boxes and results appear below the line that caused
    // them.
    out_ << "> " << text << '\n';
    it->second(*this, w);
  }

 private:
  using command = std::function<void(script_runner&, const std::vector<std::string>&)>;

  // Reads leading decimal digits and stops at the first other character: "50:1" gives 50, and a
  // word without digits gives 0.
  static sca_time num(const std::string& s) { return std::strtoull(s.c_str(), nullptr, 10); }
  // Names starting with Untitled and absolute paths pass through unchanged; any other name is
  // placed under the run's directory. With dir_ "/t", "a" becomes "/t/a" and "/x/a" stays as it
  // is.
  std::string path(const std::string& name) const {
    return name.rfind("Untitled", 0) == 0 || name[0] == '/' ? name : dir_ + "/" + name;
  }
  // The first mention of a name creates a closed window. The reference stays valid while other
  // windows are added, because a std::map does not move its entries.
  window& win(const std::string& name) { return windows_[name]; }

  // Returns 0 when the lookup stores no id. The change and count commands rely on that to try the
  // name as a group next. The caller must hold the read lock.
  std::uint16_t node_id(window& w, const std::string& name) {
    std::uint16_t id = 0;
    int found = 0;
    sca_find_node(w.h, name.c_str(), SCA_NO_IOB, 0, &id, &found);
    return id;
  }
  std::uint16_t group_id(window& w, const std::string& name) {
    std::uint16_t id = 0;
    int found = 0;
    sca_find_group(w.h, name.c_str(), 0, &id, &found);
    return id;
  }

  // Runs an edit under the read and edit locks and saves the tables after it.
  void edit(window& w, const std::function<int()>& change) {
    // The edit lock is asked for inside the read lock, and they are released in reverse order. If
    // either is refused, change() does not run and no result line is printed.
    if (!wed_request_read_scf(w.db_id, w.h, 0)) return;
    if (wed_request_edit_scf(w.db_id, w.h, 0)) {
      // The result is only printed. The tables below are saved even when it is 0.
      const int result = change();
      out_ << "result " << result << '\n';
      // Both saves write to the channel file, so they must come before the edit lock is given up.
      wed_b_dsp_save_dsp(w.db_id, w.h);
      wed_b_env_save_env(w.db_id, w.h);
      wed_end_request_edit_scf(w.db_id, w.h, 0);
    }
    wed_end_request_read_scf(w.db_id, w.h, 0);
  }
  // If the read lock is refused, look() is skipped and nothing of its output appears.
  void read(window& w, const std::function<void()>& look) {
    if (!wed_request_read_scf(w.db_id, w.h, 0)) return;
    look();
    wed_end_request_read_scf(w.db_id, w.h, 0);
  }

  // Gives up one use of the document and deletes the instance with the last one. With two windows
  // on a document the count is 2: the first close leaves 1 and keeps the instance, the second
  // finds 1 and deletes it. Each window closes its own file handle.
  static void close_window(window& w) {
    if (w.db_id == WED_NULL_INST) return;
    // Read before the decrement, so the last user is recognised by 1, not 0.
    const std::uint32_t count = wed_b_inst_get_use_count(w.db_id);
    wed_b_inst_set_use_count(w.db_id, count - 1);
    if (w.h != WED_NULL_SCF) sca_close_scf(w.h);
    if (count == 1) wed_b_inst_delete_inst(w.db_id);
    // Back to the closed state, so a second close, from the script or the destructor, returns at
    // once.
    w = window{};
  }

  void open(const std::vector<std::string>& a) {
    window& w = win(a[1]);
    // Done before the lookup below, so that a window opened again on its own file has already
    // given up its use and does not count itself as another user.
    close_window(w);
    const std::string p = path(a[2]);
    // Documents are matched by full path. A second window on the same file joins the existing
    // instance and adds one use, which close_window takes off again.
    wed_db_id shared = wed_b_inst_exist_inst(p.c_str());
    w.db_id = shared != WED_NULL_INST ? shared : wed_b_inst_create_inst();
    if (shared != WED_NULL_INST) wed_b_inst_set_use_count(shared, wed_b_inst_get_use_count(shared) + 1);
    int check = 0;
    const int ok = wed_b_file_read(w.db_id, p.c_str(), &w.h, nullptr, shared != WED_NULL_INST, 0, &check);
    out_ << "read " << ok << (shared != WED_NULL_INST ? " shared" : "") << '\n';
  }

  void print_rows(window& w) {
    const int rows = wed_b_env_get_dsp_rows(w.db_id);
    out_ << "rows " << rows << '\n';
    read(w, [&] {
      // Display rows are numbered from WED_FIRST_ROW and the row count is itself the last row, so
      // the bound is inclusive.
      for (int r = WED_FIRST_ROW; r <= rows; ++r) {
        const int type = wed_b_dsp_get_dsp_type(w.db_id, r);
        const std::uint16_t id = wed_b_dsp_get_id(w.db_id, r);
        // Stays empty for rows that are neither node, machine nor group, and when the info call
        // fails; the row is then printed with type and id alone.
        std::string name;
        if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM) {
          scf_node_info info{};
          if (sca_get_node_info(w.h, id, &info) == SCA_OK) name = info.name;
        } else if (type == WED_GROUP_ITEM) {
          std::uint16_t members[WED_MAX_GROUP_MEMBERS];
          scf_group_info info{};
          // The group info call fills an array supplied by the caller, so info.members must be set
          // before it, and the array's size is passed as the limit.
          info.members = members;
          int found = 0;
          if (sca_get_group_info(w.h, id, WED_MAX_GROUP_MEMBERS, &info, &found) == SCA_OK) name = info.name;
        }
        out_ << "  " << r << ": type " << type << " id " << id << (name.empty() ? "" : " " + name) << '\n';
      }
    });
  }

  void print_runs(window& w, const std::string& name) {
    read(w, [&] {
      // Runs are walked from the document's start time until the reference becomes false. A run of
      // length 50 at level 1 prints as {50,1}. If the start cannot be found, only the heading is
      // printed.
      sca_trans_ref ref;
      sca_time start = 0;
      out_ << "runs " << name << ':';
      if (sca_goto_transition(w.h, node_id(w, name), w.db_id->start_time, &ref, &start) == SCA_OK)
        for (; ref; ref = sca_next_transition(ref))
          out_ << " {" << sca_trans_at(ref).duration() << ',' << sca_trans_at(ref).level << '}';
      out_ << '\n';
    });
  }

  void print_tags(window& w) {
    read(w, [&] {
      // Not the same set as in print_clipboard, which reads 259 where this reads 260.
      for (std::uint16_t tag : {257, 258, 260}) {
        out_ << "tag " << tag << ':';
        std::size_t cursor = 0;
        std::uint16_t word = 0;
        bool any = false;
        // The returned cursor is both the place to go on from and the end signal: 0 stops the
        // loop. The word is therefore printed only after the cursor is tested.
        while ((cursor = sca_read_user_tag_word(w.h, tag, cursor, &word)) != 0) {
          out_ << ' ' << word;
          any = true;
        }
        out_ << (any ? "" : " none") << '\n';
      }
    });
  }

  void print_doc(window& w) {
    sca_time start = 0, end = 0;
    wed_b_inst_get_start_time(w.db_id, &start);
    wed_b_inst_get_end_time(w.db_id, &end);
    int edited = wed_b_inst_get_modified_flag(w.db_id, w.h);
    out_ << "doc use " << wed_b_inst_get_use_count(w.db_id) << " type " << wed_b_inst_get_file_type(w.db_id)
         << " time " << start << ".." << end << " edited " << edited << " name " << wed_b_env_get_name_len(w.db_id)
         << " value " << wed_b_env_get_value_len(w.db_id) << " grid " << w.db_id->envir_tab->grid_size << '\n';
  }

  // select W OBJ ROW1 ROW2 [T1 T2]: a gesture through the area selection.
  void select(const std::vector<std::string>& a) {
    window& w = win(a[1]);
    wed_b_asel_set_obj_type(w.db_id, std::atoi(a[2].c_str()));
    wed_b_asel_set_start_row(w.db_id, std::atoi(a[3].c_str()));
    wed_b_asel_set_end_row(w.db_id, std::atoi(a[4].c_str()));
    // Left-out times are 0: with five words both are 0, with six only the start time is set. All
    // the area fields must be set before wed_b_sel_set_objects turns the area into a selection.
    wed_b_asel_set_start_time(w.db_id, a.size() > 5 ? num(a[5]) : 0);
    wed_b_asel_set_end_time(w.db_id, a.size() > 6 ? num(a[6]) : 0);
    out_ << "selected " << wed_b_sel_set_objects(w.db_id, w.h) << '\n';
  }

  void print_selection(window& w) {
    wed_sel_id sel = wed_b_sel_get_sel_id(w.db_id, w.h);
    out_ << "sel kind " << sel->obj_type << " signals";
    for (wed_sel_signal* e = sel->signal; e != nullptr; e = e->next) out_ << ' ' << e->row;
    out_ << " waves";
    for (wed_sel_wave* e = sel->waveform; e != nullptr; e = e->next)
      out_ << " {" << e->dsp_type << ',' << e->id << ',' << e->start_time << ',' << e->end_time << '}';
    out_ << " texts";
    for (wed_sel_text* e = sel->text; e != nullptr; e = e->next) out_ << " {" << e->row << ',' << e->id << ',' << e->start_time << '}';
    out_ << " names " << sel->nodename_count << " markers " << sel->marker_count;
    // The area fields are printed only when marked valid; otherwise the line ends after the marker
    // count.
    if (sel->area.valid)
      out_ << " area " << sel->area.start_row << ".." << sel->area.end_row << ' ' << sel->area.start_time << ".."
           << sel->area.end_time;
    out_ << '\n';
  }

  // Takes no lock itself; both callers hold the read lock on h around it.
  void print_texts(sca_handle h, std::uint16_t line) {
    out_ << "text " << line << ':';
    char text[WED_NAME_SIZE];
    sca_time t = 0;
    if (sca_get_text_string(h, line, 0, text, sizeof text) == SCA_OK) out_ << " {0,\"" << text << "\"}";
    // The string at time 0 was fetched by its own call above. This loop starts from 0, and t is
    // both input and output, so each call goes on from the time of the string found before.
    for (int found = 1; sca_get_next_text_string(h, line, t, &t, text, sizeof text, &found) == SCA_OK && found;)
      out_ << " {" << t << ",\"" << text << "\"}";
    out_ << '\n';
  }

  // The clipboard channel file: end time, channels with runs, groups, text
  // lines and tags 257, 258, 259.
  void print_clipboard(window& w) {
    // The clipboard file belongs to the document, so windows sharing a document print the same
    // one. Its read lock is taken directly and must be matched by sca_end_read at the end.
    const sca_handle h = w.db_id->clp_scf_handle;
    sca_begin_read(h);
    scf_info info{};
    sca_get_scf_info(h, &info);
    out_ << "clip end " << info.end_time << '\n';
    wed_for_each_node(h, info.node_count, [&](std::uint16_t id, const scf_node_info& n) {
      out_ << "  node " << id << " \"" << n.name << "\" iob " << n.iob_type << " type " << n.attributes << ':';
      sca_trans_ref ref;
      sca_time start = 0;
      if (sca_goto_transition(h, id, 0, &ref, &start) == SCA_OK)
        for (; ref; ref = sca_next_transition(ref))
          out_ << " {" << sca_trans_at(ref).duration() << ',' << sca_trans_at(ref).level << '}';
      out_ << '\n';
      return true;
    });
    wed_for_each_group(h, info.group_count, [&](std::uint16_t id, const scf_group_info* g) {
      out_ << "  group " << id;
      // A group whose details could not be had arrives as null and is printed with its id alone.
      if (g != nullptr) {
        out_ << " \"" << g->name << "\":";
        for (int m = 0; m < g->member_count; ++m) out_ << ' ' << g->members[m];
      }
      out_ << '\n';
      return true;
    });
    // Text lines are numbered from 1, so the count is the last valid line.
    for (std::uint16_t line = 1; line <= info.text_line_count; ++line) {
      out_ << "  ";
      print_texts(h, line);
    }
    for (std::uint16_t tag : {257, 258, 259}) {
      out_ << "  tag " << tag << ':';
      std::size_t cursor = 0;
      std::uint16_t word = 0;
      while ((cursor = sca_read_user_tag_word(h, tag, cursor, &word)) != 0) out_ << ' ' << word;
      out_ << '\n';
    }
    sca_end_read(h);
  }

  // The window's Copy: the block on the clipboard under the channel-file code.
  void copy(window& w) {
    HGLOBAL block = wed_b_cpy_create_scf(w.db_id, w.h);
    // The clipboard is cleared only once a block exists, so a failed copy leaves its earlier
    // contents in place.
    if (block != nullptr) {
      clp_clear_clipboard(0);
      clp_cut_data(CLP_QLS_SCF, block);
    }
    out_ << "copied " << (block != nullptr ? 1 : 0) << '\n';
  }

  // The window's Paste (count 0) and Repeat: the clipboard read into the
  // clipboard file, the selection kept for Undo and rebuilt after, the
  // file's edit taken back after a failure.
  void paste(window& w, int count) {
    const int kind = wed_o_cmd_get_clipboard_object(w.db_id, w.h);
    out_ << "clipboard kind " << kind << '\n';
    // Returns before the read lock is taken and the selection copied, so there is nothing to
    // release on this path.
    if (kind == 0) return;
    const sca_handle clp = w.db_id->clp_scf_handle;
    sca_begin_read(clp);
    scf_info info{};
    sca_get_scf_info(clp, &info);
    // A copy of the selection as it was before the edit. It must be taken now because a paste that
    // works replaces the selection, and Undo needs the old one.
    wed_sel_id before = wed_b_sel_create_inst();
    wed_b_sel_copy_sel_list(wed_b_sel_get_sel_id(w.db_id, w.h), before);
    // Cleared so that, after a failure, it tells whether this paste began an edit. A flag left set
    // by earlier work would make the failure branch undo that work instead.
    w.db_id->edit_started_flag = 0;
    sca_time view = 0;
    // The -1 values are printed when a routine does not fill them in. Repeat has no paste_kind
    // argument, so it always prints kind -1 and always rebuilds the selection below.
    int at_anchor = -1, paste_kind = -1, ok = 0;
    if (count == 0)
      ok = wed_b_pst_paste(w.db_id, w.h, clp, info, &view, &at_anchor, &paste_kind);
    else
      ok = wed_b_pst_repeat_waveform(w.db_id, w.h, clp, info, &view, &at_anchor, count);
    sca_end_read(clp);
    out_ << (count == 0 ? "pasted " : "repeated ") << ok << " kind " << paste_kind << " at anchor " << at_anchor << '\n';
    if (ok) {
      wed_b_sel_set_undo_with_selection(w.db_id, w.h, before);
      // For kind 11 the current selection is left as it stands; for the others it is cleared and
      // built again from the area selection.
      if (paste_kind != 11) {
        wed_b_sel_clear_selection(w.db_id);
        wed_b_sel_set_objects(w.db_id, w.h);
      }
      // Recorded after the selection has been rebuilt, so that it describes the state the paste
      // left behind.
      wed_b_sel_set_last_edit(w.db_id, w.h);
      // The document's command number: 5 for paste, 11 for repeat. This 11 has nothing to do with
      // the paste kind 11 tested above.
      wed_b_inst_set_last_cmd(w.db_id, count == 0 ? 5 : 11);
    } else if (w.db_id->edit_started_flag) {
      // The undo puts back only the channel file. The document's own tables may already have
      // changed, so they are read again from the file.
      sca_undo_last_edit(w.h);
      reload_tables(w);
    }
    // Runs after success and failure alike: the copied list is emptied first, then its holder is
    // deleted.
    wed_b_sel_clear_sel_list(before);
    wed_b_sel_delete_inst(before);
  }

  // The counterpart of the two saves in edit(): replaces the document's environment and row tables
  // with those in the file. If the read lock is refused, the tables stay as they were.
  void reload_tables(window& w) {
    read(w, [&] {
      wed_b_env_read_from_scf(w.db_id, w.h);
      wed_b_dsp_read_dsp_from_scf(w.db_id, w.h);
    });
  }

  // The window's Delete: intervals first, then rows, markers, texts.
  void remove(window& w) {
    wed_sel_id before = wed_b_sel_create_inst();
    wed_b_sel_copy_sel_list(wed_b_sel_get_sel_id(w.db_id, w.h), before);
    int ok = 0;
    // Only the first kind that matches is deleted: a selection holding both intervals and rows
    // loses its intervals and keeps the rows. With no match ok stays 0 and the selection is left
    // alone.
    if (wed_b_sel_is_wave(w.db_id, w.h)) ok = wed_b_del_waveform(w.db_id, w.h);
    else if (wed_b_sel_is_signal(w.db_id, w.h)) ok = wed_b_del_signal(w.db_id, w.h);
    else if (wed_b_sel_is_marker(w.db_id, w.h)) ok = wed_b_del_marker(w.db_id, w.h);
    else if (wed_b_sel_is_text(w.db_id, w.h)) ok = wed_b_del_text(w.db_id, w.h);
    out_ << "deleted " << ok << '\n';
    if (ok) {
      wed_b_sel_set_undo_with_selection(w.db_id, w.h, before);
      // Unlike paste, nothing is selected again here, since the selected objects are gone.
      wed_b_sel_clear_selection(w.db_id);
      wed_b_sel_set_last_edit(w.db_id, w.h);
      wed_b_inst_set_last_cmd(w.db_id, 6);
    }
    wed_b_sel_clear_sel_list(before);
    wed_b_sel_delete_inst(before);
  }

  void undo(window& w) {
    // Flag 1 means the last step was an undo, so this one is a redo. Repeating the command thus
    // swaps between the two states.
    const int status = wed_b_inst_get_undo_flag(w.db_id) == 1 ? sca_redo_last_edit(w.h) : sca_undo_last_edit(w.h);
    // The file has just changed underneath the document, so its tables are read again before the
    // document's own undo step. The flag printed below is the one that step leaves.
    reload_tables(w);
    wed_b_undo_edit(w.db_id, w.h);
    out_ << "undo " << status << " flag " << wed_b_inst_get_undo_flag(w.db_id) << '\n';
  }

  static const std::map<std::string, command>& commands() {
    // Built once, on first use, and shared by all later runners. That works because the entries
    // capture nothing and get their runner as an argument.
    static const std::map<std::string, command> table = {
        {"open", [](script_runner& s, const auto& a) { s.open(a); }},
        {"close", [](script_runner& s, const auto& a) { close_window(s.win(a[1])); }},
        {"untitled",
         [](script_runner& s, const auto& a) {
           // Laid out like the words of an open line, since open() takes the window from a[1] and
           // the file name from a[2].
           std::vector<std::string> args = {"open", a[1], ge_generate_untitled_name()};
           s.open(args);
         }},
        {"mkfile",
         [](script_runner& s, const auto& a) {
           // Works on a bare file handle without a document, so it takes the read and edit locks
           // itself. Both are released before the file is written and closed.
           sca_handle h = 0;
           sca_open_scf(nullptr, s.path(a[1]).c_str(), 0, &h, 0);
           sca_begin_read(h);
           sca_begin_edit(h);
           sca_set_channel_end_time(h, num(a[2]));
           sca_end_edit(h);
           sca_end_read(h);
           s.out_ << "written " << (sca_write_scf(h) == SCA_OK ? 1 : 0) << '\n';
           sca_close_scf(h);
         }},
        {"rows", [](script_runner& s, const auto& a) { s.print_rows(s.win(a[1])); }},
        {"runs", [](script_runner& s, const auto& a) { s.print_runs(s.win(a[1]), a[2]); }},
        {"tags", [](script_runner& s, const auto& a) { s.print_tags(s.win(a[1])); }},
        {"doc", [](script_runner& s, const auto& a) { s.print_doc(s.win(a[1])); }},
        {"save", [](script_runner& s, const auto& a) { s.out_ << "saved " << wed_b_file_write(s.win(a[1]).db_id, s.win(a[1]).h) << '\n'; }},
        {"ini", [](script_runner&, const auto& a) { ge_put_app_cfg("Waveform Editor", a[1].c_str(), a[2].c_str()); }},
        {"node",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] {
             scf_node_info info{};
             // info starts zeroed and the copy stops one short of the array, so a name that is too
             // long is cut but still ends in a zero.
             std::strncpy(info.name, a[2].c_str(), sizeof info.name - 1);
             info.iob_type = std::atoi(a[3].c_str());
             // The one difference from mnode, which sets 2 here. Both append the new node as the
             // last row, at row count + 1.
             info.attributes = 4;
             return wed_b_dsp_add_new_node_to_scf(w.db_id, w.h, &info, a[4].c_str(), wed_b_env_get_dsp_rows(w.db_id) + 1);
           });
         }},
        {"mnode",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] {
             scf_node_info info{};
             std::strncpy(info.name, a[2].c_str(), sizeof info.name - 1);
             info.iob_type = std::atoi(a[3].c_str());
             info.attributes = 2;
             return wed_b_dsp_add_new_node_to_scf(w.db_id, w.h, &info, a[4].c_str(), wed_b_env_get_dsp_rows(w.db_id) + 1);
           });
         }},
        {"group",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] {
             std::vector<std::uint16_t> members;
             // Member order is the order of the names in the script. A name that is not found adds
             // the id 0.
             for (std::size_t i = 4; i < a.size(); ++i) members.push_back(s.node_id(w, a[i]));
             scf_group_info info{};
             std::strncpy(info.name, a[2].c_str(), sizeof info.name - 1);
             info.member_count = static_cast<std::uint16_t>(members.size());
             // Points into the vector, which must neither grow nor go away before sca_create_group
             // has run.
             info.members = members.data();
             info.display = std::atoi(a[3].c_str());
             std::uint16_t id = 0;
             // The group must exist first, because the row needs its id. If creation fails, no row
             // is added and the result is 0.
             if (sca_create_group(w.h, &info, &id) != SCA_OK) return 0;
             return wed_b_dsp_insert_row(w.db_id, wed_b_env_get_dsp_rows(w.db_id) + 1, id, WED_GROUP_ITEM);
           });
         }},
        {"wave",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] {
             const std::uint16_t id = s.node_id(w, a[2]);
             std::vector<scf_transition> runs;
             for (std::size_t i = 3; i < a.size(); ++i) {
               // Each word is LENGTH:LEVEL and must hold a colon. In "50:1" the colon is at 2, so
               // the length is read from "50" and the level from what follows, giving 1.
               const std::size_t colon = a[i].find(':');
               runs.push_back(sca_transition(num(a[i].substr(0, colon)),
                                             static_cast<std::int16_t>(std::atoi(a[i].c_str() + colon + 1))));
             }
             // Everything from the start time on is removed first, so the listed runs replace the
             // old waveform instead of being added to it.
             sca_delete_transitions(w.h, id, w.db_id->start_time, SCA_TIME_MAX);
             return sca_insert_transitions(w.h, runs.data(), runs.size(), id, w.db_id->start_time) == SCA_OK ? 1 : 0;
           });
         }},
        {"level",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] {
             // The last argument is true for the plain six-word form. Any seventh word, whatever
             // it says, makes it false.
             return wed_b_node_change_level(w.db_id, w.h, s.node_id(w, a[2]), num(a[3]), num(a[4]),
                                            static_cast<std::int16_t>(std::atoi(a[5].c_str())), a.size() < 7);
           });
         }},
        {"invert",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] { return wed_b_node_invert(w.db_id, w.h, s.node_id(w, a[2]), num(a[3]), num(a[4])); });
         }},
        {"align",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] { return wed_b_node_align_to_grid(w.db_id, w.h, s.node_id(w, a[2]), num(a[3]), num(a[4])); });
         }},
        {"grow",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] {
             return wed_b_node_grow_shrink(w.db_id, w.h, s.node_id(w, a[2]), num(a[3]), num(a[4]), num(a[5]), num(a[6]));
           });
         }},
        {"endtime",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] {
             // The end time is held by both the document and the channel file, so both are set in
             // the same edit. The result comes from the file's call.
             wed_b_inst_set_end_time(w.db_id, num(a[2]));
             return sca_set_channel_end_time(w.h, num(a[2])) == SCA_OK ? 1 : 0;
           });
         }},
        {"cut",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.read(w, [&] {
             // The list is a chain of blocks, each holding count runs. It belongs to this command,
             // which must free it after printing. Only the read lock is held.
             wed_trans_list list = nullptr;
             const int ok = wed_b_node_convert_scf_to_transition_list(w.db_id, w.h, s.node_id(w, a[2]), num(a[3]),
                                                                      num(a[4]), &list);
             s.out_ << "list " << ok << ':';
             for (const wed_trans_block* b = list; b != nullptr; b = b->next)
               for (int i = 0; i < b->count; ++i) s.out_ << " {" << b->runs[i].duration() << ',' << b->runs[i].level << '}';
             s.out_ << '\n';
             wed_b_node_free_transition_list(&list);
           });
         }},
        {"change",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.read(w, [&] {
             sca_time prev = 0, next = 0;
             const std::uint16_t node = s.node_id(w, a[2]);
             // Id 0 means there is no node of that name, so the name is looked up as a group. A
             // time that no call fills in prints as 0.
             if (node != 0) {
               wed_b_node_get_change(w.db_id, w.h, node, WED_PREV_CHANGE, num(a[3]), &prev);
               wed_b_node_get_change(w.db_id, w.h, node, WED_NEXT_CHANGE, num(a[3]), &next);
             } else {
               wed_b_grp_get_change(w.db_id, w.h, s.group_id(w, a[2]), WED_PREV_CHANGE, num(a[3]), &prev);
               wed_b_grp_get_change(w.db_id, w.h, s.group_id(w, a[2]), WED_NEXT_CHANGE, num(a[3]), &next);
             }
             s.out_ << "prev " << prev << " next " << next << '\n';
           });
         }},
        {"count",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] {
             std::uint16_t id = s.node_id(w, a[2]);
             std::vector<std::int16_t> value;
             // One level per character, X as 2 and Z as 3: "1X0" becomes 1, 2, 0. The number of
             // characters is passed on as the size of the value.
             for (char c : a[5]) value.push_back(static_cast<std::int16_t>(c == 'X' ? 2 : c == 'Z' ? 3 : c - '0'));
             if (id == 0) id = s.group_id(w, a[2]);
             // The last argument is true when the line has nine words; any tenth word makes it
             // false.
             return wed_b_cnt_do_count_edit(w.db_id, w.h, id, num(a[3]), num(a[4]), static_cast<int>(value.size()),
                                            value.data(), std::atoi(a[6].c_str()),
                                            static_cast<std::int16_t>(std::atoi(a[7].c_str())), num(a[8]), a.size() < 10);
           });
         }},
        {"gvalue",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.read(w, [&] {
             std::int16_t levels[WED_MAX_GROUP_MEMBERS] = {};
             // Starts empty, so a group without a value at that time prints as value "".
             char text[WED_NAME_SIZE] = "";
             const std::uint16_t id = s.group_id(w, a[2]);
             if (wed_b_grp_get_value_at_time(w.db_id, w.h, id, 0, num(a[3]), levels))
               wed_b_grp_value_to_string(w.db_id, w.h, id, levels, text, 1);
             s.out_ << "value \"" << text << "\"\n";
           });
         }},
        {"answer",
         [](script_runner&, const auto& a) {
           const std::map<std::string, int> answers = {{"OK", IDOK}, {"CANCEL", IDCANCEL}, {"YES", IDYES}, {"NO", IDNO}};
           // at() throws on any word outside the table, so a misspelt answer does not quietly keep
           // the previous one.
           box_answer = answers.at(a[1]);
         }},
        {"select", [](script_runner& s, const auto& a) { s.select(a); }},
        {"op", [](script_runner& s, const auto& a) { run_wed_op(s.win(a[1]).db_id, s.win(a[1]).h, a, s.out_); }},
        {"busy", [](script_runner& s, const auto& a) { set_wed_busy(s.win(a[1]).db_id, a[2], s.out_); }},
        {"clear", [](script_runner& s, const auto& a) { wed_b_sel_clear_selection(s.win(a[1]).db_id); }},
        {"anchor",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           wed_b_inst_set_anchor_row(w.db_id, std::atoi(a[2].c_str()));
           wed_b_inst_set_anchor_time(w.db_id, num(a[3]));
           // The object type is 8 unless a fifth word gives another.
           wed_b_inst_set_anchor_obj_type(w.db_id, a.size() > 4 ? std::atoi(a[4].c_str()) : 8);
         }},
        {"sel", [](script_runner& s, const auto& a) { s.print_selection(s.win(a[1])); }},
        {"copy", [](script_runner& s, const auto& a) { s.copy(s.win(a[1])); }},
        {"paste", [](script_runner& s, const auto& a) { s.paste(s.win(a[1]), 0); }},
        {"repeat", [](script_runner& s, const auto& a) { s.paste(s.win(a[1]), std::atoi(a[2].c_str())); }},
        {"clip", [](script_runner& s, const auto& a) { s.print_clipboard(s.win(a[1])); }},
        {"clipsave",
         [](script_runner&, const auto& a) {
           HANDLE h = clp_retrieve_data(CLP_QLS_SCF);
           // The length is given explicitly, so zero bytes inside the block are kept. The bytes
           // are copied before the unlock, after which the pointer must not be used.
           std::string bytes(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
           GlobalUnlock(h);
           // The name is used as given, not passed through path(), so a relative one is taken from
           // the working directory.
           std::FILE* f = std::fopen(a[1].c_str(), "wb");
           if (f != nullptr) {
             std::fwrite(bytes.data(), 1, bytes.size(), f);
             std::fclose(f);
           }
         }},
        {"delete", [](script_runner& s, const auto& a) { s.remove(s.win(a[1])); }},
        {"undo", [](script_runner& s, const auto& a) { s.undo(s.win(a[1])); }},
        {"textrow",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.edit(w, [&] {
             std::uint16_t line = 0;
             // The first time and text create the line; later pairs are added to it. "textrow W 0
             // A 50 B" puts A at 0 and B at 50.
             if (sca_create_text_line(w.h, a[3].c_str(), num(a[2]), &line) != SCA_OK) return 0;
             // Testing i + 1 keeps a[i + 1] inside the list, so a last time without a text is
             // ignored.
             for (std::size_t i = 4; i + 1 < a.size(); i += 2) sca_add_text_string(w.h, line, a[i + 1].c_str(), num(a[i]));
             return wed_b_dsp_insert_row(w.db_id, wed_b_env_get_dsp_rows(w.db_id) + 1, line, WED_TEXT_ITEM);
           });
         }},
        {"emptyrow",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           // An empty row stands for no object, so its id is 0. It goes in at the row given, not
           // at the end as with the other row commands.
           s.edit(w, [&] { return wed_b_dsp_insert_row(w.db_id, std::atoi(a[2].c_str()), 0, WED_EMPTY_ITEM); });
         }},
        {"texts",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.read(w, [&] { s.print_texts(w.h, static_cast<std::uint16_t>(std::atoi(a[2].c_str()))); });
         }},
        {"compare",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           sca_handle cmp = 0;
           sca_open_scf(nullptr, s.path(a[2]).c_str(), 0, &cmp, 0);
           sca_read_scf(cmp);
           // The file name and handle must both be set before wed_b_cmp_create_cmp builds the
           // comparison. The handle is passed to the document and stays open for it.
           wed_b_cmp_set_fname(w.db_id, s.path(a[2]).c_str());
           wed_b_cmp_set_scf_handle(w.db_id, cmp);
           s.out_ << "compare " << wed_b_cmp_create_cmp(w.db_id, w.h) << '\n';
         }},
        {"partner",
         [](script_runner& s, const auto& a) {
           window& w = s.win(a[1]);
           s.read(w, [&] {
             s.out_ << "partner " << wed_b_cmp_map_scf_id(w.db_id, s.node_id(w, a[2])) << '\n';
           });
         }},
    };
    return table;
  }

  // The same stream that out_stream points to, so box texts and command results keep the order in
  // which they happened.
  std::ostringstream& out_;
  std::string dir_;
  std::map<std::string, window> windows_;
};

}  // namespace

// Runs a whole script and returns its output. Hooks, model and clipboard are global, so only one
// run may be active at a time.
std::string run_wed_script(const std::string& script, const std::string& dir) {
  std::ostringstream out;
  // The previous query and box hook are kept and put back at the end, so the caller's own settings
  // outlast the run.
  const ge_module_table_query old_query = ge_set_module_table_query(known_module);
  const MwMessageBoxHook old_hook = MwSetMessageBoxHook(box_hook);
  out_stream = &out;
  run_dir = dir;
  // Model and clipboard are cleared before the modules are initialised, so the output depends on
  // the script and its directory and not on earlier runs.
  reset_model();
  MwResetClipboard();
  box_answer = IDOK;
  clp_init();
  wed_b_inst_init();
  {
    // The inner block ends the runner, and so closes its windows, while the box hook and output
    // are still in place and before the model is emptied.
    script_runner runner(out, dir);
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) runner.line(line);
    // A lock held by a busy session is given up before the runner's destructor closes the windows.
    end_wed_busy();
  }
  reset_model();
  // Points to a local stream, so it must be cleared before this function returns.
  out_stream = nullptr;
  run_dir.clear();
  MwSetMessageBoxHook(old_hook);
  ge_set_module_table_query(old_query);
  return out.str();
}

}  // namespace qls_test
