// The edit unit of the command layer: Undo, Cut, Copy, Paste, Delete,
// Rotate and Flip, the text of the Undo item, the enabling of the Edit menu
// and the state of the toolbar and palette buttons after every change.

#include <strings.h>

#include <cstring>
#include <string>

#include "clpw/clp.h"
#include "msgw/msg.h"
#include "gedw/main/gedc_internal.h"
#include "tlmw/tlm.h"

namespace {

// The Undo names of the command types; each begins with a blank.
constexpr const char* kCommandName[45] = {
    " Copy",          " Delete",          " Move",          " Modify",
    " Replace",       " Rotate",          " Flip",          " Edit Text",
    " Edit Attributes", " Cut",           " Paste",         " Text Size",
    " Line Style",    " Toggle Connection Dot", " Enter",   " Enter Line",
    " Enter Orthogonal Line", " Enter Diagonal Line", " Enter Arc", " Enter Circle",
    " Enter Symbol",  " Enter Pinstub",   " Device",        " Connected Pins",
    " Probe",         " Pins/Location/Chip", " Clique",     " Logic Options",
    " Logic Synthesis", " Project Timing", " Timing",       " Device Options",
    " Project Parameter", " Ignore Assignments", " Clear Assignments", " Back-Annotate",
    " Convert Assignments", " Update Symbol", " Edit Parameters", " Enter Text",
    " Select Text",   " Define Area",     " Resize Symbol Border", " Undo",
    "",
};

constexpr UINT kUndo = 16656, kCut = 16657, kCopy = 16658, kPaste = 16659, kDelete = 16660, kDot = 16661;
// The ids run on in hexadecimal: kRot2 is 0x4119 and kRot3 is 0x4120, so the three rotations do
// not form a range and are tested one by one.
constexpr UINT kFlipH = 16662, kFlipV = 16663, kRot1 = 16664, kRot2 = 16665, kRot3 = 16672;
constexpr int kFaceBox = 10, kSizeBox = 11;

int toolbar_ready[2] = {0, 0};

std::uint16_t module() { return static_cast<std::uint16_t>(ged_module_id); }

// The selection state the commands branch on, as they use it: 1 selected records, 2 an insertion
// point, 3 a text cursor, 4 selected text, 5 a defined area.
int kind() { return ged_c_obj_get_ins_sel_point(nullptr); }

unsigned block_code() { return ged_editor == GED_SYMBOL ? CLP_QLS_SYM : CLP_QLS_GDF; }

bool paste_possible() {
  const unsigned status = clp_check_clipboard_status();
  return (status & CLP_TEXT) != 0 || (status & block_code()) != 0;
}

// 0 means nothing to undo, 1 a command to undo and 2 an undone command to bring back; another
// value is reported as an internal error.
int undo_status_checked() {
  const int status = gio_db_get_undo_status(ged_db_id);
  ged_u_err_must(ged_err_id_current, status >= 0 && status <= 2, GED_ST_INTERNAL_COMMAND,
                 "ged_c_edit: no such undo status");
  return status;
}

void enable_item(HMENU menu, UINT id, bool on) {
  if (menu != nullptr) EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// The selection counts of the records selected, or of an area's selection.
void counts_of(int counts[GED_O_SELECT_COUNTS]) {
  for (int i = 0; i < GED_O_SELECT_COUNTS; ++i) counts[i] = 0;
  ged_o_obj_get_select_count(counts);
}

void repaint_changes() { ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_CHANGES); }

}  // namespace

// --- Pure decisions ---------------------------------------------------------------------------------

std::string ged_c_edit_undo_text(int ins_kind, int undo_status, int undo_type, bool* grayed) {
  // With status 1 and type 1 the item reads "&Undo Delete", a tab and "Ctrl+Z"; with status 2 it
  // reads "&Undo Undo". The blank comes from the table, so an empty name leaves no stray space.
  std::string name;
  bool gray = false;
  if (ins_kind == 3) {
    // At a text cursor the drawing's own undo status is passed over: the item names Edit Text and
    // stays enabled even at status 0.
    name = kCommandName[7];
  } else if (undo_status == 0) {
    gray = true;
  } else if (undo_status == 1) {
    if (undo_type >= 0 && undo_type < 45) name = kCommandName[undo_type];
    // Types 22 " Device" to 36 " Convert Assignments" show their name but cannot be undone from
    // the menu, so the item is gray. The bounds follow the order of kCommandName and must move
    // with it.
    gray = undo_type >= 22 && undo_type <= 36;
  } else {
    name = kCommandName[43];
  }
  if (grayed != nullptr) *grayed = gray;
  return "&Undo" + name + "\tCtrl+Z";
}

ged_edit_enabling ged_c_edit_rotate_enabling(int ins_kind, const int counts[GED_O_SELECT_COUNTS],
                                             ged_edit_enabling current) {
  auto any = [counts](std::initializer_list<int> types) {
    for (int t : types)
      if (t < GED_O_SELECT_COUNTS && counts[t] > 0) return true;
    return false;
  };
  ged_edit_enabling e = current;
  if (ins_kind == 1) {
    e.flip = any({GIO_SYMBOL, GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC});
    // One record of these types is enough to allow all rotations, even beside texts. A diagonal
    // line alone gives flip and the first rotation only; add a symbol and the other two come on.
    if (any({GIO_SYMBOL, GIO_ARC, GIO_HLINE, GIO_VLINE})) {
      e.rotate_first = e.rotate_others = true;
    } else if (any({GIO_TEXT, GIO_SYMTEXT, GIO_LINETEXT, GIO_DLINE})) {
      e.rotate_first = true;
      e.rotate_others = false;
    } else {
      // Only records that do not turn (circles, pin stubs): nothing to rotate.
      e.rotate_first = e.rotate_others = false;
    }
  } else if (ins_kind == 5) {
    // For an area the three go together, and texts and circles count too, though selected alone as
    // records they cannot be flipped.
    const bool on = any({GIO_SYMBOL, GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_TEXT, GIO_SYMTEXT, GIO_LINETEXT, GIO_ARC,
                         GIO_CIRCLE});
    e.flip = e.rotate_first = e.rotate_others = on;
  } else {
    e.flip = e.rotate_first = e.rotate_others = false;
  }
  return e;
}

// A kind that suits what the clipboard holds pastes at once, a block winning over text. With both
// available, kind 2 gives the block and kind 3 the text; kind 1 gives the question, and so does
// kind 3 with only a block.
int ged_c_edit_paste_decision(int ins_kind, bool text_available, bool block_available) {
  const bool block_here = block_available && ins_kind == 2;
  const bool text_here = text_available && (ins_kind == 2 || ins_kind == 3 || ins_kind == 4);
  if (block_here) return GED_PASTE_BLOCK;
  if (text_here) return GED_PASTE_TEXT;
  if (text_available || block_available) return GED_PASTE_ASK;
  return GED_PASTE_NOTHING;
}

// --- Menu and toolbar --------------------------------------------------------------------------------

void ged_c_edit_init_menu() {
  if (ged_db_id == 0 || ged_frame_hwnd == nullptr) return;
  HMENU menu = GetMenu(ged_frame_hwnd);
  if (menu == nullptr) return;
  const int k = kind();
  bool grayed = false;
  const std::string undo = ged_c_edit_undo_text(gio_db_get_ins_sel_point(ged_db_id, nullptr),
                                                undo_status_checked(), gio_db_get_undo_command_type(ged_db_id), &grayed);
  // ModifyMenu writes the item anew, state included, so the graying has to come after it.
  ModifyMenu(menu, kUndo, MF_BYCOMMAND | MF_STRING, kUndo, undo.c_str());
  enable_item(menu, kUndo, !grayed);
  const bool cut = k == 1 || k == 4 || k == 5;
  enable_item(menu, kCut, cut);
  enable_item(menu, kCopy, cut);
  // Delete is also open at a text cursor (kind 3), where it removes a character; Cut and Copy have
  // nothing selected there.
  enable_item(menu, kDelete, cut || k == 3);
  enable_item(menu, kPaste, paste_possible());
  int counts[GED_O_SELECT_COUNTS];
  counts_of(counts);
  const UINT rot1_state = GetMenuState(menu, kRot1, MF_BYCOMMAND);
  const UINT rot2_state = GetMenuState(menu, kRot2, MF_BYCOMMAND);
  ged_edit_enabling current{true, (rot1_state & MF_GRAYED) == 0, (rot2_state & MF_GRAYED) == 0};
  const ged_edit_enabling e = ged_c_edit_rotate_enabling(k, counts, current);
  enable_item(menu, kFlipH, e.flip);
  enable_item(menu, kFlipV, e.flip);
  enable_item(menu, kRot1, e.rotate_first);
  enable_item(menu, kRot2, e.rotate_others);
  enable_item(menu, kRot3, e.rotate_others);
  enable_item(menu, kDot, ged_c_draw_can_toggle_dot() != 0);
}

// Shows a face and size in the toolbar boxes, blank for names the font lookups do not know. A size
// is looked up only under a known face, so an unknown face blanks both.
void ged_c_edit_update_text_style_cb(const char* face, const char* size, int builtin) {
  const char* known_face = face != nullptr && face[0] != '\0' ? ged_d_text_get_font_facename(face) : nullptr;
  const char* shown_face = known_face != nullptr ? known_face : "";
  const char* known_size =
      size != nullptr && size[0] != '\0' && known_face != nullptr ? ged_d_text_get_font_size(known_face, size) : nullptr;
  const char* shown_size = known_size != nullptr ? known_size : "";
  const bool builtin_list = strcasecmp(shown_face, GED_BUILTIN_FACE) == 0 || (shown_face[0] == '\0' && builtin != 0);
  tlm_api_set_cbox_default_string(module(), kFaceBox, shown_face);
  ged_d_text_update_tb_font_sizes(module(), builtin_list ? 1 : 0, shown_size);
}

void ged_c_edit_update_buttons() {
  if (ged_db_id == 0 || ged_dsp_id_current == 0) return;
  const std::uint16_t m = module();
  const int k = kind();
  // On an editor's first update the font and line lists are filled and the current settings
  // chosen, before the code below selects entries in them.
  if (toolbar_ready[ged_editor & 1] == 0) {
    toolbar_ready[ged_editor & 1] = 1;
    ged_d_text_update_tb_fontfaces(m);
    ged_c_opt_update_tb_line_menu(m);
    ged_c_opt_select_tb_line_item(m, ged_line_style == 0 && ged_line_width == 1 ? 5 : ged_line_style);
    char face[GED_FONT_STRING_SIZE] = "", size[GED_FONT_STRING_SIZE] = "";
    ged_d_text_convert_font(ged_font_string, ged_text_style, face, size);
    ged_c_edit_update_text_style_cb(face, size, 0);
    ged_c_draw_set_tool_type(ged_tool_type);
  }
  if (ged_editor == GED_SYMBOL) tlm_api_button_enable(m, 16704, 0);
  const int undo = undo_status_checked();
  tlm_api_button_enable(m, kUndo, gio_db_get_ins_sel_point(ged_db_id, nullptr) == 3 || undo == 1 || undo == 2 ? 1 : 0);
  const bool cut = k == 1 || k == 4 || k == 5;
  tlm_api_button_enable(m, kCut, cut ? 1 : 0);
  tlm_api_button_enable(m, kCopy, cut ? 1 : 0);
  tlm_api_button_enable(m, kPaste, paste_possible() ? 1 : 0);
  int counts[GED_O_SELECT_COUNTS];
  counts_of(counts);
  const ged_edit_enabling e = ged_c_edit_rotate_enabling(k, counts, ged_edit_enabling{});
  tlm_api_button_enable(m, kFlipH, e.flip ? 1 : 0);
  tlm_api_button_enable(m, kFlipV, e.flip ? 1 : 0);
  tlm_api_button_toggle(m, 16752, ged_d_map_get_unit_mode(ged_dsp_id_current) == 0 ? 1 : 0);
  if (ged_editor == GED_GRAPHIC) {
    bool all = true;
    for (int attr : {40, 42, 43, 44, 50}) all = all && ged_d_text_get_isp_flag(ged_dsp_id_current, attr) != 0;
    tlm_api_button_toggle(m, 16744, all ? 1 : 0);
  }
  char sel_face[GED_FONT_STRING_SIZE] = "", sel_size[GED_FONT_STRING_SIZE] = "";
  char cur_face[GED_FONT_STRING_SIZE] = "", cur_size[GED_FONT_STRING_SIZE] = "";
  int builtin = 0;
  if (ged_o_text_get_style(sel_face, sel_size, cur_face, cur_size, &builtin)) {
    ged_c_edit_update_text_style_cb(sel_face, sel_size, builtin);
  } else {
    ged_c_edit_update_text_style_cb(cur_face, cur_size, 0);
  }
  int style = 7, width = 0, sel_style = 7, sel_width = 0;
  ged_o_line_get_style(&style, &width, &sel_style, &sel_width);
  // 7 stands for no style. Without one from the selection the current line style and width are
  // shown, and if that style is 7 too, the toolbar's entry stays as it is.
  int show_style = sel_style, show_width = sel_width;
  if (show_style == 7) {
    show_style = ged_line_style;
    show_width = ged_line_width;
  }
  if (show_style != 7) {
    // Style 0 has two entries, told apart by width: width 1 is entry 5, any other width entry 0.
    // Other styles use their own number, so style 3 is entry 3.
    const int index = show_style == 0 && show_width == 1 ? 5 : show_style;
    if (ged_c_opt_get_tb_line_style() != index) ged_c_opt_select_tb_line_item(m, index);
  }
  tlm_api_button_enable(m, 16675, ged_d_map_can_zoom(ged_dsp_id_current, 0) != 0 ? 1 : 0);
  tlm_api_button_enable(m, 16676, ged_d_map_can_zoom(ged_dsp_id_current, 1) != 0 ? 1 : 0);
  tlm_api_button_toggle(m, 16902, ged_c_obj_get_rub_flag() != 0 ? 1 : 0);
  tlm_api_button_toggle(m, 16903, ged_c_obj_get_rub_flag() == 0 ? 1 : 0);
  tlm_api_button_enable(m, kDot, ged_c_draw_can_toggle_dot());
  const bool text = k == 3 || k == 4;
  tlm_api_cbox_enable(m, kFaceBox, text ? 0 : 1);
  tlm_api_cbox_enable(m, kSizeBox, text ? 0 : 1);
}

// --- Undo ---------------------------------------------------------------------------------------------

void ged_c_edit_undo() {
  ged_c_view_cursor_wait();
  // Leaves before the status switch at the end, which would turn 0 into 1 and offer an undo that
  // does not exist.
  if (gio_db_get_undo_status(ged_db_id) == 0) {
    ged_c_view_cursor_prev();
    return;
  }
  if (gio_db_get_ins_sel_point(ged_db_id, nullptr) == 5) ged_c_area_undefine(1);
  auto first_live = [](gio_record_type list) -> gio_record_id {
    for (gio_record_id r = gio_rec_first(ged_db_id, list); r != 0; r = gio_rec_next(ged_db_id, list, r)) {
      gio_record_type t = 0;
      gio_record_id id = 0;
      gio_ref_get_obj_rec(ged_db_id, list, r, &t, &id);
      if (id != 0) return id;
    }
    return 0;
  };
  if (first_live(GIO_SELECT) > 50 && first_live(GIO_UNDO) > 50) {
    ged_o_obj_clear_selections(0, 0);
    gio_rec_delete_list(ged_db_id, GIO_SELECT);
  }
  for (gio_record_id r = gio_rec_first(ged_db_id, GIO_SELECT); r != 0;) {
    const gio_record_id next = gio_rec_next(ged_db_id, GIO_SELECT, r);
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_SELECT, r, &t, &id);
    // A record that was active only loses its select mark and its list entry here; others go
    // through ged_c_obj_unselect, and entries whose record id is 0 are just dropped.
    if (id != 0 && ged_o_obj_was_active(t, id) != 0) {
      gio_obj_set_select_status(ged_db_id, t, id, 0);
      gio_rec_delete(ged_db_id, GIO_SELECT, r);
    } else if (id != 0) {
      ged_c_obj_unselect(t, id);
    } else {
      gio_rec_delete(ged_db_id, GIO_SELECT, r);
    }
    r = next;
  }
  ged_o_obj_undo_redo();
  const int type = gio_db_get_undo_command_type(ged_db_id);
  // Type 42 is " Resize Symbol Border": it has an undo step of its own and repaints the whole
  // view, where other commands use GED_PAINT_UNDO.
  if (type == 42) ged_o_brd_resize_undo();
  ged_o_line_update_all_node_id(1);
  ged_o_line_update_all_node_id(0);
  ged_d_draw_paint(ged_dsp_id_current, type == 42 ? GED_PAINT_VIEW : GED_PAINT_UNDO);
  // 1 and 2 alternate, so a second Undo reverses the first, and the menu text changes from the
  // command's name to "&Undo Undo".
  gio_db_set_undo_status(ged_db_id, gio_db_get_undo_status(ged_db_id) == 1 ? 2 : 1);
  ged_o_isp_undo_hrw();
  ged_c_obj_set_ins_sel_point(gio_rec_first(ged_db_id, GIO_SELECT) != 0 ? 1 : 0, 1);
  ged_c_view_cursor_prev();
}

// --- The clipboard ------------------------------------------------------------------------------------

void ged_c_edit_clear_clp() {
  for (gio_record_id r = gio_rec_first(ged_db_id, GIO_SAVE); r != 0; r = gio_rec_next(ged_db_id, GIO_SAVE, r)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(ged_db_id, GIO_SAVE, r, &t, &id);
    // Every record the list names is a copy made for the clipboard: none of
    // them may stay in the drawing (a symbol's copy is linked to its list).
    if (id != 0 && gio_rec_is_allocated(ged_db_id, t, id)) gio_rec_delete(ged_db_id, t, id);
  }
  gio_rec_delete_list(ged_db_id, GIO_SAVE);
}

void ged_c_edit_copy() {
  ged_c_view_cursor_wait();
  const int k = kind();
  ged_size size{0, 0};
  int copied = 0;
  if (k == 1) copied = ged_o_obj_clp_copy(&size);
  else if (k == 4) copied = ged_o_text_clp_copy(&size) ? 1 : 0;
  else if (k == 5) copied = ged_o_area_clp_copy(&size);
  // Kinds other than 1, 4 and 5, or a copy that took nothing, leave the clipboard's old contents
  // alone.
  if (copied != 0) {
    HGLOBAL block = gio_write_clp_gdf(ged_db_id, size);
    // Cleared once, before the first format: the block, text, pictures and bitmap that follow are
    // alternatives of the same copy and must stay together.
    clp_clear_clipboard(0);
    if (block != nullptr) clp_cut_data(block_code(), block);
    if (HGLOBAL text = gio_write_clp_text(ged_db_id); text != nullptr) clp_cut_data(CLP_TEXT, text);
    if (HGLOBAL meta = ged_d_draw_clp_metafile(ged_dsp_id_current, size); meta != nullptr)
      clp_cut_data(CLP_DSPMETAFILEPICT, meta);
    // A handle on the Windows clipboard belongs to the clipboard, so the second picture format
    // gets a metafile of its own.
    if (HGLOBAL meta = ged_d_draw_clp_metafile(ged_dsp_id_current, size); meta != nullptr)
      clp_cut_data(CLP_METAFILEPICT, meta);
    if (HBITMAP bitmap = ged_d_draw_clp_bitmap(ged_dsp_id_current, size); bitmap != nullptr)
      clp_cut_data(CLP_BITMAP, bitmap);
  }
  // The copies stand in the drawing as records until here, so this has to follow the last writer;
  // it also runs when nothing was put on the clipboard.
  ged_c_edit_clear_clp();
  ged_c_view_cursor_prev();
}

void ged_c_edit_cut() {
  // The kind is read before copying and decides what is removed afterwards. Type 9 is " Cut" in
  // kCommandName, so Undo names a cut and not a delete.
  const int k = kind();
  ged_c_edit_copy();
  if (k == 4) ged_c_text_delete_selected_text();
  else if (k == 5) ged_c_area_delete(9);
  else if (k == 1) ged_c_edit_delete(9);
}

void ged_c_edit_paste() {
  ged_c_view_cursor_wait();
  gio_point point{0, 0};
  int k = gio_db_get_ins_sel_point(ged_db_id, &point);
  if (k == 6) k = 1;
  const unsigned status = clp_check_clipboard_status();
  const bool text = (status & CLP_TEXT) != 0;
  const bool block = (status & block_code()) != 0;
  int what = ged_c_edit_paste_decision(k, text, block);
  if (what == GED_PASTE_ASK) {
    if (ged_u_err_ask_user(ged_err_id_current, GED_ST_PASTE_QUESTION) != MSG_ANSWER_OK) {
      ged_c_view_cursor_prev();
      return;
    }
    // After OK the selection is given up and the paste goes to an insertion point at the centre of
    // the view. A text cursor with only a block on the clipboard ends up here, and the block is
    // placed at the centre.
    ged_c_obj_clear_selections(0, 0, 1);
    ged_d_map_get_center_point(ged_dsp_id_current, &point);
    gio_db_set_ins_sel_point(ged_db_id, 2, point);
    k = 2;
    what = block ? GED_PASTE_BLOCK : GED_PASTE_TEXT;
  }
  if (what == GED_PASTE_NOTHING) {
    ged_c_view_cursor_prev();
    return;
  }
  if (what == GED_PASTE_BLOCK) {
    HANDLE handle = clp_try_retrieve_data(block_code());
    if (handle != nullptr) {
      ged_size size{0, 0};
      gio_read_clp_gdf(ged_db_id, static_cast<HGLOBAL>(handle), &size);
      // Asked before the paste, while the drawing is still without the new records; the merge
      // itself waits until they are placed and selected.
      const int merge = ged_o_obj_clp_paste_need_merge(point, size);
      ged_o_obj_clp_paste(point, size);
      ged_c_obj_set_ins_sel_point(1, 1);
      if (merge != 0) ged_o_line_merge(0);
    }
  } else {
    HANDLE handle = clp_try_retrieve_data(CLP_TEXT);
    if (handle != nullptr) {
      gio_read_clp_text(ged_db_id, static_cast<HGLOBAL>(handle), point, ged_text_style);
      if (k == 2) {
        ged_o_text_clp_enter();
        ged_c_obj_set_ins_sel_point(1, 1);
      } else if (k == 3 || k == 4) {
        if (k == 4) ged_c_text_delete_selected_text();
        ged_o_text_clp_insert();
        ged_c_edit_clear_clp();
      } else {
        ged_u_err_must(ged_err_id_current, false, GED_ST_INTERNAL_COMMAND, "ged_c_edit_paste: text in this state");
      }
    }
  }
  // Read again, as the paste may have changed the kind. Text pasted into an open text is part of
  // that edit and is not saved as a command of its own.
  if (gio_db_get_ins_sel_point(ged_db_id, nullptr) == 3) {
    ged_d_text_display_cursor(ged_dsp_id_current, 3);
    repaint_changes();
  } else {
    if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
    ged_o_obj_save_last_command();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_UNDO);
  }
  ged_c_view_cursor_prev();
}

// --- Delete, rotate and flip --------------------------------------------------------------------------

void ged_c_edit_delete(int command_type) {
  // A result other than 0 means that nothing was deleted: the selection state is still refreshed,
  // but no merge, repaint or save follows, so the last saved command is kept.
  const int nothing = ged_o_obj_delete(command_type);
  ged_c_obj_set_ins_sel_point(gio_rec_first(ged_db_id, GIO_SELECT) != 0 ? 1 : 0, 1);
  if (nothing == 0) {
    ged_o_line_merge(0);
    repaint_changes();
    ged_o_obj_save_last_command();
  }
}

namespace {

// Codes 1 to 3 are the rotations, 4 the vertical and 5 the horizontal flip. Only selected records
// (kind 1) and areas (kind 5) turn; a nonzero result of ged_o_obj_rotate ends the work before
// lines are merged.
void turn(int code) {
  const int k = kind();
  if (k != 1 && k != 5) return;
  if (ged_o_obj_rotate(code, k == 5 ? 1 : 0) != 0) return;
  ged_o_line_merge(0);
  if (ged_editor == GED_GRAPHIC) ged_o_trc_verify_text_assoc();
  if (k == 5) {
    // Codes 1 and 3 also turn the area's border, which is painted both before and after the turn;
    // code 2 and the flips leave the border as it is.
    if (code == 1 || code == 3) {
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_AREA_BORDER);
      ged_o_area_rotate();
      ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_AREA_BORDER);
    }
    ged_o_obj_clear_selections(0, 0);
    ged_o_area_define();
  } else {
    ged_c_obj_set_ins_sel_point(0, 1);
    ged_c_obj_set_ins_sel_point(1, 1);
  }
  repaint_changes();
}

}  // namespace

void ged_c_edit_rotate(UINT id) {
  int code = 0;
  if (id == kRot1) code = 1;
  else if (id == kRot2) code = 2;
  else if (id == kRot3) code = 3;
  ged_u_err_must(ged_err_id_current, code != 0, GED_ST_INTERNAL_COMMAND, "ged_c_edit_rotate: no such rotation");
  turn(code);
}

void ged_c_edit_flip(UINT id) { turn(id == kFlipH ? 5 : 4); }

// The edit and option commands of the menus, the toolbar and the palette;
// false for a command of another unit.
bool ged_c_edit_command(UINT id) {
  switch (id) {
    case kUndo: ged_c_edit_undo(); return true;
    case kCut: ged_c_edit_cut(); return true;
    case kCopy: ged_c_edit_copy(); return true;
    case kPaste: ged_c_edit_paste(); return true;
    // Each kind has its own way of deleting. In other kinds, such as an insertion point, nothing
    // happens, but the command still counts as handled. For records and areas, type 1 makes Undo
    // name it " Delete".
    case kDelete: {
      const int k = kind();
      if (k == 5) ged_c_area_delete(1);
      else if (k == 3 || k == 4) ged_c_text_delete_char(1);
      else if (k == 1) ged_c_edit_delete(1);
      return true;
    }
    case kDot: {
      ged_c_obj_clear_selections(0, 0, 0);
      int removed = 0;
      ged_c_draw_toggle_cnt_dot(0, &removed);
      return true;
    }
    case kFlipH:
    case kFlipV: ged_c_edit_flip(id); return true;
    case kRot1:
    case kRot2:
    case kRot3: ged_c_edit_rotate(id); return true;
    default: return ged_c_opt_command(id);
  }
}
