// File commands: the shell's requests to load, save, unload and close, and
// whether a save may go on; Create Default Symbol and Include File, Edit
// Symbol and the hierarchy commands.  On the way the drawing's source format,
// the title block, the symbol's name text and the project hierarchy follow
// the file.

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>

#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "gedw/main/gedc_internal.h"
#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"

namespace {

// File type numbers, not extensions: ge_get_file_ext turns each into the text that
// path_buffer::ext appends and has_extension compares with.
constexpr int kGdf = 9;
constexpr int kInc = 46;
constexpr int kSym = 54;
constexpr int kSch = 75;
constexpr int kPath = GED_IO_NAME_SIZE;

// Attribute types of title-block fields.
constexpr int kDesignerValue = 24;
// This field and the date are overwritten from the drawing's data and the clock at a graphic save;
// the designer field goes the other way, from the drawing's text into the project configuration.
constexpr int kSheetSizeValue = 26;
constexpr int kDateValue = 33;

// The visible status of a symbol that is kept in the drawing but not drawn.
constexpr int kHiddenKept = 3;

// A bounded copy of a path that its holder may change; null becomes the empty string. The copy
// matters where the source is the drawing's own name, which a later call may replace. ext()
// changes the copy in place and returns it.
struct path_buffer {
  char text[kPath] = "";
  explicit path_buffer(const char* from) { ge_strncpy(text, from != nullptr ? from : "", kPath); }
  path_buffer& ext(int file_type) {
    ge_add_ext(text, ge_get_file_ext(file_type));
    return *this;
  }
};

// False for null, for the empty string and for a placeholder name. Callers use it to tell whether
// a path stands for a file on disk.
bool titled(const char* path) { return path != nullptr && path[0] != '\0' && ge_is_untitled_name(path) == 0; }

// Compares without regard to case and leaves out the dot that ge_splitpath keeps. For a type whose
// extension is "abc", "x.ABC" matches and plain "x" does not; a type without an extension matches
// nothing.
bool has_extension(const char* path, int file_type) {
  char ext[GE_EXT_SIZE] = "";
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  const char* want = ge_get_file_ext(file_type);
  return want != nullptr && ext[0] == '.' && strcasecmp(ext + 1, want) == 0;
}

// Null counts as the empty string here, so two missing names are equal.
bool same_path(const char* a, const char* b) { return ge_strcmp_paths(a != nullptr ? a : "", b != nullptr ? b : "") == 0; }

const char* drawing_fname() { return gio_db_get_drawing_fname(ged_db_id); }

hdb_hid window_node() { return ged_c_sys_get_hrw_id(ged_main_hwnd); }

// The condition is what has to hold, not the error case; where names the broken rule in the
// report.
void must(bool condition, const char* where) {
  ged_u_err_must(ged_err_id_current, condition, GED_ST_INTERNAL_COMMAND, where);
}

// The kind of a symbol by its name text: 1 primitive, 2 macrofunction or
// design, 3 pin primitive; 0 for a symbol without a name text, which no
// file should hold but a damaged one may.
int component_type(gio_drawing_handle db, gio_record_id symbol) {
  for (gio_record_id t = gio_rec_first_kid(db, GIO_SYMBOL, symbol, GIO_TEXT); t != 0; t = gio_rec_next(db, GIO_TEXT, t)) {
    const int attr = gio_text_get_attr_type(db, GIO_TEXT, t);
    // The kind is asked for only once a name text has been found; a symbol without one falls
    // through to 0.
    if (attr == GIO_ATTR_COMPONENT_NAME || attr == GIO_ATTR_SYMBOL_NAME) return gio_sym_get_component_type(db, symbol, nullptr);
  }
  return 0;
}

// The number of a symbol's NET_ID text; 0 without one.
std::int32_t net_id_of(gio_drawing_handle db, gio_record_id symbol) {
  for (gio_record_id t = gio_rec_first_kid(db, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(db, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(db, GIO_SYMTEXT, t) == GIO_ATTR_NET_ID) return gio_sym_get_net_id(db, symbol);
  return 0;
}

// The import of an OrCAD schematic leaves the drawing at the current file
// version; the editor keeps the version the file was read with (-2 for the
// 16-bit variant, -1 for the 32-bit one), so that the drawing is offered for
// saving and the save asks as for a file of an older format.
void keep_orcad_version(const char* path) {
  // Without a readable header the version set by the import stays. Both negative versions meet the
  // "<= 1" tests in ged_c_file_read and ged_c_file_ok_to_save: with -2, for instance, the drawing
  // is marked modified after reading and a save under its own name asks first.
  if (gio_db_get_source_id(ged_db_id) != GIO_SOURCE_ID_ORCAD || !has_extension(path, kSch)) return;
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return;
  int version = 0;
  if (ged_u_io_read_orc_header(fd, &version) == 0) gio_db_set_file_version(ged_db_id, version);
  ::close(fd);
}

// Releases the message handle when the read ends, also after a failure.
class msg_handle_scope {
 public:
  msg_handle_scope() { ged_c_sys_reset_msg_handle(0); }
  ~msg_handle_scope() { ged_c_sys_unlock_msg_handle(0); }
  // A copy would unlock the message handle a second time.
  msg_handle_scope(const msg_handle_scope&) = delete;
  msg_handle_scope& operator=(const msg_handle_scope&) = delete;
};

// A temporary drawing under a catch point of its own; deleted whatever
// happens, a failure reported by ged_c_sys_error.
template <class Body>
void with_temporary_drawing(int editor_kind, Body&& body) {
  // The failure ends here and is not passed on, so the caller continues: ged_c_file_write still
  // writes the symbol when the conversion of its old drawing failed. temp is declared outside the
  // try block and starts at 0, so a failed creation leaves nothing to delete.
  ged_catch_point point;
  gio_drawing_handle temp = 0;
  try {
    temp = gio_db_create_instance(editor_kind, point, false);
    body(temp);
  } catch (const ged_failure& failure) {
    // A failure the user has already been told about only needs its cursor change undone;
    // reporting it again would show it twice.
    const ged_status status = point.take(failure);
    if (!failure.reported()) ged_c_sys_error(status);
    else ged_c_view_cursor_prev();
  }
  if (temp != 0) gio_db_delete_instance(temp, false);
}

// The drawing and the ISP data keep separate modified flags, so both have to be cleared after a
// write.
void ged_c_file_mark_clean() {
  gio_db_set_modified_flag(ged_db_id, 0);
  ged_o_isp_set_modified_flag(0);
}

}  // namespace

const char* ged_c_section() { return ged_editor == GED_SYMBOL ? "Symbol Editor" : "Graphic Editor"; }

// A missing setting counts as off. When off, loading a primitive asks the user,
// ged_c_file_ok_to_save refuses a symbol of another kind than 2 under its own name, and
// ged_c_file_check_sym_name turns a component name text into a symbol name text.
int ged_c_file_save_prim_ok() {
  const char* value = ge_get_app_cfg(ged_c_section(), "PRIMITIVE_BUILDER");
  return value != nullptr && strcasecmp(value, "ON") == 0 ? 1 : 0;
}

void ged_c_file_init() {}

// --- Loading and reading ----------------------------------------------------------------------------

hdb_hid ged_c_file_load(const char* path, hdb_hid node) {
  // ged_c_file_unload sets the window's node to null, so it has to run before another file is
  // loaded into the same window.
  must(window_node() == nullptr, "ged_c_file_load: the window has a file");
  // The instance for the path has to exist before the read, which fills whatever ged_db_id stands
  // for at that moment.
  if (!same_path(drawing_fname(), path)) ged_c_sys_recreate_inst(path);
  // Set before the read, because ged_c_file_read hands window_node() to the ISP calls.
  ged_c_sys_set_hrw_id(ged_main_hwnd, node);
  ged_c_file_read(path, 1);
  if (ged_editor == GED_GRAPHIC) {
    const int source = gio_db_get_source_id(ged_db_id);
    // The answer is not used: whatever the user replies, the file stays loaded. The same holds for
    // the question about primitives below.
    if (source != GIO_SOURCE_EDITOR && source != GIO_SOURCE_ID_ORCAD) ged_u_err_ask_user(ged_err_id_current, 14, path);
  } else if (ged_c_file_save_prim_ok() == 0 && titled(path)) {
    if (component_type(ged_db_id, gio_sym_get_drawing_id(ged_db_id)) == 1) ged_u_err_ask_user(ged_err_id_current, 16, path);
  }
  // The sub-designs are entered first, so that the saved hierarchy contains them.
  if (ged_editor == GED_GRAPHIC && titled(path)) {
    ged_c_file_update_hrw(node);
    hrw_save_hierarchy(node, path);
  }
  ged_c_edit_update_buttons();
  return node;
}

void ged_c_file_read(const char* path, int repaint) {
  path_buffer name(path);
  // A symbol without a file under the given name is looked for under the drawing extension
  // instead. From here on the drawing bears that name, which is why ged_c_file_unload accepts the
  // symbol name as well.
  if (ged_editor == GED_SYMBOL && titled(name.text) && !ged_u_io_file_exist(name.text)) name.ext(kGdf);
  gio_db_set_drawing_name(ged_db_id, name.text);
  // Reading empties the drawing's lists first, so it is done only while this window is the single
  // user. With a second user the drawing is taken as it stands in memory, unsaved changes
  // included.
  if (titled(name.text) && gio_db_get_use_count(ged_db_id) == 1) {
    ged_c_view_cursor_wait();
    ged_o_obj_clean_up_undo();
    gio_db_delete_lists(ged_db_id);
    {
      msg_handle_scope messages;
      gio_read_drawing(ged_db_id, false);
    }
    // Has to precede the version test below, which decides on the modified flag.
    keep_orcad_version(name.text);
    ged_o_sym_update_max_net_id();
    ged_o_line_set_all_node_id();
    ged_c_view_cursor_prev();
    ged_c_obj_set_ins_sel_point(0, 1);
    // An old format counts as modified at once, so that closing offers to save it: version 1 gives
    // flag 1, version 2 gives flag 0.
    gio_db_set_modified_flag(ged_db_id, gio_db_get_file_version(ged_db_id) <= 1 ? 1 : 0);
  }
  if (ged_editor == GED_GRAPHIC && titled(name.text)) {
    ged_o_isp_convert_isp_data(window_node());
    ged_o_isp_load(window_node(), 0);
  }
  ged_c_view_set_title();
  if (repaint != 0) {
    // Taken before the map is set up anew and put back afterwards, so that the window keeps its
    // unit mode.
    const int unit_mode = ged_d_map_get_unit_mode(ged_dsp_id_current);
    ged_d_map_init_inst(ged_dsp_id_current, 1);
    ged_d_map_set_unit_mode(ged_dsp_id_current, unit_mode);
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_VIEW);
  }
}

// --- Saving -----------------------------------------------------------------------------------------

int ged_c_file_ok_to_save(const char* path, hdb_hid node) {
  must(titled(path), "ged_c_file_ok_to_save: an untitled name");
  // 0 means no objection so far. Any other value, from a check or from the user's reply, skips the
  // later questions and makes the result 0, "do not save".
  int answer = 0;
  const bool own = same_path(path, drawing_fname());
  if (ged_editor == GED_GRAPHIC) {
    const int source = gio_db_get_source_id(ged_db_id);
    ged_u_err_haveto(ged_err_id_current, source == GIO_SOURCE_EDITOR || source == GIO_SOURCE_ID_ORCAD, 15, path);
    if (has_extension(path, kSch)) answer = ged_u_err_ask_user(ged_err_id_current, 52, path);
  } else {
    answer = ged_o_stub_check_names_loc();
    // The primitive rule applies only to a save under the symbol's own name; saving under another
    // name passes. The 4 merely has to differ from 0.
    if (answer == 0 && ged_c_file_save_prim_ok() == 0 && own &&
        component_type(ged_db_id, gio_sym_get_drawing_id(ged_db_id)) != 2) {
      ged_u_err_ask_user(ged_err_id_current, 17, path);
      answer = 4;
    }
  }
  if (answer == 0) {
    if (own) {
      must(node == window_node(), "ged_c_file_ok_to_save: another hierarchy node");
      if (ged_editor == GED_GRAPHIC && gio_db_get_modified_flag(ged_db_id) && gio_db_get_file_version(ged_db_id) <= 1)
        answer = ged_u_err_ask_user(ged_err_id_current, 1, path);
    } else {
      ged_io_id io = 0;
      ged_mem_id mem = 0;
      ged_err_id err = 0;
      // A save under another name must not hit a file that this kind of editor already has open,
      // since two instances would then stand for one file.
      must(gio_db_exist_inst(ged_editor, path, &io, &mem, &err) == 0, "ged_c_file_ok_to_save: the file is open elsewhere");
    }
  }
  return answer == 0 ? 1 : 0;
}

hdb_hid ged_c_file_save(const char* path, hdb_hid node) {
  if (same_path(path, drawing_fname())) {
    if (gio_db_get_modified_flag(ged_db_id)) {
      // Version 6 is written without a question; for other versions only the answer 0 lets the
      // write go on. After a refusal the modified flag stays set and the changes remain unsaved.
      if (gio_db_get_file_version(ged_db_id) == 6 || ged_u_err_ask_user(ged_err_id_current, 55, path) == 0) {
        ged_c_file_write(path);
        ged_o_isp_set_modified_flag(0);
      }
    }
    return window_node();
  }
  if (!titled(drawing_fname())) {
    // The ISP data moves from the old node to the new one, so this must come before the window's
    // node is replaced; afterwards window_node() would already give the new one.
    ged_o_isp_change_hrw_id(window_node(), node);
    ged_c_sys_set_hrw_id(ged_main_hwnd, node);
    ged_c_file_write(path);
  } else {
    // Copied, because ged_c_file_write gives the drawing the new name.
    const path_buffer old_name(drawing_fname());
    ged_c_file_write(path);
    // Other windows on the old file go on showing it under its own name.
    gio_db_set_drawing_name(ged_db_id, old_name.text);
    ged_c_sys_recreate_inst(path);
    ged_c_sys_set_hrw_id(ged_main_hwnd, node);
    ged_c_file_read(path, 1);
  }
  ged_o_isp_set_modified_flag(0);
  return window_node();
}

void ged_c_file_write(const char* path) {
  // With an untitled path nothing is written and only the window title is refreshed.
  if (titled(path)) {
    ged_c_view_cursor_wait();
    ged_o_obj_clean_up_undo();
    const bool orcad = has_extension(path, kSch);
    if (ged_editor == GED_GRAPHIC) gio_db_set_source_id(ged_db_id, orcad ? GIO_SOURCE_ID_ORCAD : GIO_SOURCE_EDITOR);
    else ged_c_file_write_new_drawing(path);
    gio_db_set_source_type(ged_db_id, orcad ? GIO_SOURCE_ORCAD : GIO_SOURCE_EDITOR);
    // Has to stand before the name check, which compares the symbol's text with the drawing's
    // name, and before the write, which receives no path of its own.
    gio_db_set_drawing_name(ged_db_id, path);
    if (ged_editor == GED_SYMBOL) ged_c_file_check_sym_name(ged_db_id, 1);
    else ged_c_file_update_title_block();
    gio_write_drawing(ged_db_id);
    ged_c_view_cursor_prev();
    ged_c_file_mark_clean();
    // The undo history went with the write: the Undo button says so.
    ged_c_edit_update_buttons();
  }
  ged_c_view_set_title();
}

void ged_c_file_write_new_drawing(const char* path) {
  // Applies to a symbol whose graphic still lies in a separate drawing file of version 0 or 1.
  // That drawing is read into a temporary instance and written to the symbol's path, before
  // ged_c_file_write writes the symbol itself there.
  if (!has_extension(path, kSym)) return;
  path_buffer old_drawing(ged_u_io_get_file_name(ged_io_id_current, GED_IO_SYMBOL));
  old_drawing.ext(kGdf);
  int source_id = 0, source_type = 0, version = 0;
  if (gio_db_get_info(old_drawing.text, &source_id, &source_type, &version) != GED_ST_NONE) return;
  if (version != 0 && version != 1) return;
  with_temporary_drawing(GED_GRAPHIC, [&](gio_drawing_handle temp) {
    gio_db_set_drawing_name(temp, old_drawing.text);
    {
      msg_handle_scope messages;
      gio_read_drawing(temp, false);
    }
    // The drawing's name serves as source for the read and as target for the write, hence the
    // change between them.
    gio_db_set_drawing_name(temp, path);
    gio_write_drawing(temp);
  });
}

int ged_c_file_check_sym_name(gio_drawing_handle drawing, int redraw) {
  const gio_record_id own = gio_sym_get_drawing_id(drawing);
  gio_record_id name_text = 0;
  for (gio_record_id t = gio_rec_first_kid(drawing, GIO_SYMBOL, own, GIO_TEXT); t != 0 && name_text == 0;
       t = gio_rec_next(drawing, GIO_TEXT, t)) {
    const int attr = gio_text_get_attr_type(drawing, GIO_TEXT, t);
    if (attr == GIO_ATTR_SYMBOL_NAME || attr == GIO_ATTR_COMPONENT_NAME) name_text = t;
  }
  must(name_text != 0, "ged_c_file_check_sym_name: a symbol without a name text");
  // This change of type happens even when the text itself is left alone and the result is 0.
  if (ged_c_file_save_prim_ok() == 0 && gio_text_get_attr_type(drawing, GIO_TEXT, name_text) == GIO_ATTR_COMPONENT_NAME)
    gio_text_set_attr_type(drawing, GIO_TEXT, name_text, GIO_ATTR_SYMBOL_NAME);
  const char* base = gio_db_get_drawing_name(drawing);
  const char* text = gio_text_get_text(drawing, GIO_TEXT, name_text);
  // A non-zero result leaves the text as it is; only 0 leads to its replacement by the drawing's
  // name.
  if (ge_wildcard_text_compare(text != nullptr ? text : "", base != nullptr ? base : "") != 0) return 0;
  gio_rect before{};
  // The old border must be measured before the text changes, or the remains of a longer name could
  // not be erased.
  if (redraw != 0) ged_d_draw_get_obj_border(ged_dsp_id_current, GIO_TEXT, name_text, &before);
  gio_text_set_text(drawing, GIO_TEXT, name_text, base);
  ged_size size = gio_text_get_attr_size(drawing, GIO_TEXT, name_text);
  if (ged_d_text_obj_get_size(ged_dsp_id_current, GIO_TEXT, name_text, -1, &size) != nullptr)
    gio_text_set_attr_size(drawing, GIO_TEXT, name_text, size);
  if (redraw != 0) {
    gio_rect after{};
    ged_d_draw_get_obj_border(ged_dsp_id_current, GIO_TEXT, name_text, &after);
    // The smallest rectangle around both borders: (10,10,60,20) before and (10,10,40,20) after
    // give (10,10,60,20).
    const gio_rect both{std::min(before.x1, after.x1), std::min(before.y1, after.y1), std::max(before.x2, after.x2),
                        std::max(before.y2, after.y2)};
    // The history record serves only to carry the rectangle to the paint call; it is deleted right
    // after, so no undo step remains from it.
    const gio_record_id history = ged_o_obj_record(GIO_TEXT, name_text);
    if (history != 0) {
      gio_his_set_invalid_rect(drawing, GIO_HISTORY, history, both);
      gio_db_set_command_type(drawing, 3);
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES);
      gio_rec_delete(drawing, GIO_HISTORY, history);
    }
  }
  return 1;
}

void ged_c_file_update_title_block() {
  char sheet[4] = "";
  const int letter = gio_db_get_sheet_name(ged_db_id);
  // A lower-case letter stands for the upright form of a sheet: 'b' becomes "BV", while 'B' stays
  // "B". The zeroed array supplies the terminator.
  if (letter >= 'a' && letter <= 'z') {
    sheet[0] = static_cast<char>(letter - 'a' + 'A');
    sheet[1] = 'V';
  } else {
    sheet[0] = static_cast<char>(letter);
  }
  char date[32] = "";
  ged_u_gen_get_time_and_date(date);
  date[31] = '\0';
  const char* designer = gio_db_get_designer_name(ged_db_id);
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = gio_rec_next(ged_db_id, GIO_SYMBOL, s)) {
    bool changed = false;
    for (gio_record_id t = gio_rec_first_kid(ged_db_id, GIO_SYMBOL, s, GIO_SYMTEXT); t != 0;
         t = gio_rec_next(ged_db_id, GIO_SYMTEXT, t)) {
      const int attr = gio_text_get_attr_type(ged_db_id, GIO_SYMTEXT, t);
      const char* text = gio_text_get_text(ged_db_id, GIO_SYMTEXT, t);
      if (attr == kDesignerValue) {
        // An empty field, or one that differs only in case, leaves the configured designer name
        // alone.
        if (text != nullptr && text[0] != '\0' && strcasecmp(text, designer != nullptr ? designer : "") != 0)
          ge_put_prj_cfg("DESIGNER_NAME", text);
        continue;
      }
      if (attr != kSheetSizeValue && attr != kDateValue) continue;
      gio_text_set_text(ged_db_id, GIO_SYMTEXT, t, attr == kSheetSizeValue ? sheet : date);
      ged_size size = gio_text_get_attr_size(ged_db_id, GIO_SYMTEXT, t);
      if (ged_d_text_obj_get_size(ged_dsp_id_current, GIO_SYMTEXT, t, -1, &size) != nullptr)
        gio_text_set_attr_size(ged_db_id, GIO_SYMTEXT, t, size);
      changed = true;
    }
    // Redrawn once per symbol, after all its fields are up to date.
    if (changed) ged_d_draw_object(ged_dsp_id_current, GIO_SYMBOL, s);
  }
}

// --- Derived files ------------------------------------------------------------------------------------

void ged_c_file_auto_symbol(int flags) {
  const char* name = drawing_fname();
  if (!titled(name)) return;
  path_buffer symbol(name), include(name);
  symbol.ext(kSym);
  include.ext(kInc);
  bool make_symbol = false, make_include = false;
  // Bit 1 asks for the symbol, bit 2 for a question before an existing one is replaced. Without
  // bit 2 it is replaced unasked.
  if ((flags & 1) != 0)
    make_symbol = !ged_u_io_file_exist(symbol.text) || (flags & 2) == 0 ||
                  ged_u_err_ask_user(ged_err_id_current, 2, symbol.text) == 0;
  if ((flags & 4) != 0) {
    const bool exists = ged_u_io_file_exist(include.text);
    // Bit 4 asks for the include file, but an existing one is kept unless bit 8 is set and the
    // user agrees. With flags 5 and both files present, the symbol is rewritten and the include
    // file is not.
    make_include = !exists || ((flags & 8) != 0 && ged_u_err_ask_user(ged_err_id_current, 2, include.text) == 0);
  }
  if (!make_symbol && !make_include) return;
  const hdb_hid node = window_node();
  with_temporary_drawing(GED_SYMBOL, [&](gio_drawing_handle temp) {
    // The generator gets no path, only the temporary drawing, so the include name is set first
    // when an include file is wanted. The symbol name follows before the symbol is written.
    gio_db_set_drawing_name(temp, make_include ? include.text : symbol.text);
    gio_sym_auto_gen_token(ged_db_id, temp, make_include);
    if (make_symbol) {
      gio_db_set_drawing_name(temp, symbol.text);
      gio_write_drawing(temp);
    }
    if (node != nullptr) hrw_update_ancillary_files(node);
  });
}

void ged_c_file_symbol_edit() {
  const char* name = drawing_fname();
  if (!titled(name) || ged_frame_hwnd == nullptr) return;
  path_buffer symbol(name);
  symbol.ext(kSym);
  // The request points into the local buffer. That holds because SendMessage returns only after
  // the message has been handled; a posted message would outlive the buffer.
  ged_file_request request{0, 0, symbol.text};
  SendMessage(ged_frame_hwnd, GED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&request));
}

void ged_c_file_hrw_up() {
  if (window_node() != nullptr) hrw_up(window_node());
}

void ged_c_file_hrw_down() {
  const gio_record_id symbol = ged_o_sym_is_one_selected();
  // Only kind 2 has a design below it; ged_c_file_init_menu enables the command by the same test.
  if (symbol == 0 || component_type(ged_db_id, symbol) != 2) return;
  const char* name = gio_sym_get_name(ged_db_id, symbol);
  hrw_down(window_node(), name != nullptr ? name : "", net_id_of(ged_db_id, symbol), "", 0, 0);
}

void ged_c_file_hrw_top() {
  if (window_node() != nullptr) hrw_top(window_node());
}

void ged_c_file_update_hrw(hdb_hid node) {
  gio_record_id next = 0;
  for (gio_record_id s = gio_rec_first(ged_db_id, GIO_SYMBOL); s != 0; s = next) {
    // Fetched before the symbol's visible status can change, so that the walk does not depend on a
    // record just hidden.
    next = gio_rec_next(ged_db_id, GIO_SYMBOL, s);
    // Symbols with a status other than 0 are passed over, among them those hidden by an earlier
    // run.
    if (gio_obj_get_visible_status(ged_db_id, GIO_SYMBOL, s) != 0 || component_type(ged_db_id, s) != 2) continue;
    hrw_location sub{};
    const char* name = gio_sym_get_name(ged_db_id, s);
    ge_strncpy(sub.reserved, name != nullptr ? name : "", sizeof sub.reserved);
    sub.net = net_id_of(ged_db_id, s);
    sub.hierarchy_node = node;
    if (hrw_add_sub_design(&sub) == 1) continue;
    // A sub-design the hierarchy refuses disappears from the view but stays
    // in the drawing, so that saving keeps it in the file: it is hidden
    // (status 3, not drawn, still listed and written), not taken out
    // (status 1, which the lists and the writer skip).
    gio_obj_set_visible_status(ged_db_id, GIO_SYMBOL, s, kHiddenKept);
    ged_d_draw_object(ged_dsp_id_current, GIO_SYMBOL, s);
  }
}

void ged_c_file_init_menu() {
  if (ged_editor != GED_GRAPHIC || ged_frame_hwnd == nullptr) return;
  HMENU menu = GetMenu(ged_frame_hwnd);
  if (menu == nullptr) return;
  auto enable = [&](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  const bool named = titled(drawing_fname());
  for (UINT id : {GED_CMD_AUTO_SYMBOL, GED_CMD_EDIT_SYMBOL, GED_CMD_AUTO_INCLUDE}) enable(id, named);
  const hdb_hid node = window_node();
  const hdb_hid parent = node != nullptr ? hrw_get_parent_id(node) : nullptr;
  // A node that is its own parent counts as the top, so there is nothing above it to go to.
  enable(GED_CMD_HRW_UP, parent != nullptr && parent != node);
  enable(GED_CMD_HRW_TOP, parent != nullptr && parent != node);
  const gio_record_id symbol = ged_o_sym_is_one_selected();
  enable(GED_CMD_HRW_DOWN, symbol != 0 && component_type(ged_db_id, symbol) == 2);
  const hdb_hid tree = hrw_get_project_tree_id();
  enable(GED_CMD_HRW_PROJECT_TOP, tree != nullptr && tree != node);
}

// --- Unloading and closing -----------------------------------------------------------------------

hdb_hid ged_c_file_unload(const char* path, hdb_hid node) {
  bool same = same_path(path, drawing_fname());
  // A symbol window may hold a drawing under the other extension after the fallback in
  // ged_c_file_read, while the shell still names the symbol file; both names are accepted.
  if (!same && ged_editor == GED_SYMBOL) {
    path_buffer symbol(drawing_fname());
    symbol.ext(kSym);
    same = same_path(path, symbol.text);
  }
  must(node == window_node() && same, "ged_c_file_unload: another window's file");
  ged_c_obj_clear_selections(0, 0, 1);
  ged_c_obj_set_ins_sel_point(0, 1);
  ged_o_obj_clean_up_undo();
  // Needs the node, so it runs before the window gives it up. The null node set next is what
  // ged_c_file_load requires of a window.
  if (ged_editor == GED_GRAPHIC) ged_o_isp_unload(node, 0);
  ged_c_sys_set_hrw_id(ged_main_hwnd, nullptr);
  return node;
}

int ged_c_file_close(HWND window, WPARAM flag) {
  must(flag == 1, "ged_c_file_close: not the shell's close");
  // The MDI client destroys the window before SendMessage returns, so the handle must not be used
  // after this call.
  SendMessage(ged_client_hwnd, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
  return 1;
}
