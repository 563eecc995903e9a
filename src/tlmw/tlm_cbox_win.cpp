// Combo-box windows on the toolbar: made the first time their module's
// tools are laid out, hidden while another tool is active.  When the user
// ends a selection the box's module gets its declared message with the
// chosen text (or bitmap) as lParam; Enter and Escape typed into an
// editable box end or cancel the selection without opening the list.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

// Boxes are reached through their toolbar position: a window handle or unique id is turned into a
// position by walking the layout, and the position gives the database entry, kind and index of the
// record. tlm_d_cbox_load_all creates and fills a window once and keeps its handle in the record.
// Notifications enter at tlm_c_proc_cbox, which picks a handler by kind and editability; the
// handler updates the remembered default before the owner hears of the choice.
// tlm_dropdown_unique_cbox_id links the notification code with the closing and special-key code.
// tlm_d_cbox_init_font has to run before text boxes are measured or created.
HFONT tlm_cbox_hfont = nullptr;
// Window procedure of the first edit field that was subclassed; unhandled messages of every
// subclassed field go to it.
WNDPROC tlm_original_toolbar_wnd_proc = nullptr;
// Brush last handed out for an editable box's background. It stays owned here and is replaced on
// the next request.
HBRUSH tlm_back_brush = nullptr;

// Used for the closed field and the list rows alike, and equal to the 15 pixel rows that
// bmap_draw_entire copies.
constexpr int kBitmapItemHeight = 15;

// The box laid out at a place of the toolbar, or null.
tlm_cbox_common* laid_out_box(int position, int* entry, int* kind, int* index) {
  *entry = tlm_d_dsp_get_db_id(TLM_AREA_TOOLBAR, position);
  *kind = tlm_d_dsp_get_tool_type(TLM_AREA_TOOLBAR, position);
  *index = tlm_d_dsp_get_tool_id(TLM_AREA_TOOLBAR, position);
  // The three outputs are filled even when null is returned, so a caller may read the kind and
  // entry but must not take them as proof of a box. An index of -1 means the position has no tool.
  if ((*kind != TLM_TEXT_CBOX && *kind != TLM_BITMAP_CBOX) || *index == -1) return nullptr;
  return tlm_b_cbox(*entry, *kind, *index, "tlm_d_cbox_unique_id_to_pos_id");
}

// Searches the toolbar's laid-out combo boxes for one that matches.
template <typename Match>
int find_laid_out(Match&& match, int* area, int* position) {
  // Positions count from 1. The last used position is asked for again on each turn, and
  // TLM_MAX_POSITION caps the walk whatever it answers.
  for (int p = 1; p <= tlm_d_dsp_get_last_pos_id(TLM_AREA_TOOLBAR) && p <= TLM_MAX_POSITION; ++p) {
    int entry = 0, kind = 0, index = -1;
    const tlm_cbox_common* box = laid_out_box(p, &entry, &kind, &index);
    if (box == nullptr || !match(*box)) continue;
    *area = TLM_AREA_TOOLBAR;
    *position = p;
    return 1;
  }
  *area = *position = 0;
  return 0;
}

// A list reports failure with two different negative values, one general and one for lack of
// memory; zero is a valid item index and must not count as refusal.
bool list_refused(LRESULT result) { return result == CB_ERR || result == CB_ERRSPACE; }

TEXTMETRIC font_metrics(HWND window) {
  // Starts zeroed, so the result holds zeros rather than stray values if the metrics can't be
  // read.
  TEXTMETRIC tm{};
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, tlm_cbox_hfont);
  GetTextMetrics(dc, &tm);
  // The old font goes back before the context is released, so that the shared font is not left
  // selected in it and can be deleted later.
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return tm;
}

// Makes a combo box window on the toolbar, not yet visible.
HWND make_window(HWND toolbar, const tlm_cbox_common& box, DWORD style, int x, int y, int w, int h) {
  // For a child window the menu argument carries the control id. The unique id passed here comes
  // back in the low word of WM_COMMAND, where tlm_c_proc_cbox looks it up. WS_VISIBLE is left out,
  // so the box appears only when something shows it.
  return CreateWindow("COMBOBOX", "", WS_CHILD | WS_VSCROLL | WS_HSCROLL | CBS_AUTOHSCROLL | style, x, y, w, h,
                      toolbar, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(box.unique_id)),
                      tlm_current_instance, nullptr);
}

// Index -1 addresses the closed selection field, 0 the rows of the list. A refusal is reported but
// the window stays in use.
void set_item_height(HWND window, int index, int height) {
  if (SendMessage(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height) == CB_ERR) {
    tlm_u_msgs_ierr(3, "tlm_d_cbox_create");
  }
}

void subclass_edit_field(HWND window) {
  // The edit field is a child of the combo box and covers the point just inside its corner.
  // ChildWindowFromPoint returns the combo box itself when no child lies there, and that must not
  // be subclassed.
  HWND edit = ChildWindowFromPoint(window, POINT{1, 1});
  if (edit == nullptr || edit == window) return;
  const auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(edit, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(tlm_c_proc_editable_subclass_proc)));
  // Kept from the first field only. Later fields share it, which relies on all of them having had
  // the same procedure before.
  if (tlm_original_toolbar_wnd_proc == nullptr) tlm_original_toolbar_wnd_proc = old;
}

void tlm_d_cbox_load_strings(HWND window, int entry, int index) {
  const tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_d_cbox_load_strings");
  // Item numbers count from 1, and a number whose text can't be fetched (-1) is passed over
  // without ending the loop.
  for (int number = 1; number <= box->num_items; ++number) {
    char text[TLM_CBOX_ITEM_MAX + 1];
    if (tlm_b_cbox_get_string_item(entry, index, number, text) != -1) tlm_d_cbox_load_one_string(window, entry, index, text);
  }
}

void tlm_d_cbox_load_bmaps(HWND window, int entry, int index) {
  const tlm_bitmap_cbox_rec* box = tlm_b_bitmap_cbox(entry, index, "tlm_d_cbox_load_bmaps");
  // A missing bitmap is left out of the list, while the drawing and selection code finds a bitmap
  // as list index plus one. The two numberings agree only as long as each table entry has its row.
  for (int number = 1; number <= static_cast<int>(box->bmap_table.size()); ++number) {
    HBITMAP bitmap = tlm_b_cbox_get_bmap_item(entry, index, number);
    if (bitmap != nullptr) tlm_d_cbox_load_one_bmap(window, entry, index, bitmap);
  }
}

// Sends the chosen value to the box's owner and gives it the focus.
void send_to_owner(int entry, const tlm_cbox_common& box, LPARAM value) {
  // Tools of the module tlm_sup_mod_id belong to the frame window; those of other modules go to
  // the active tool's window.
  HWND owner = tlm_b_map_get_mod_id(entry) == tlm_sup_mod_id ? tlm_frame_hwnd : tlm_c_proc_active_window();
  // SendMessage returns only after the owner has handled the message. The text handlers pass a
  // pointer into a local string, so the owner must copy the text if it needs it afterwards.
  SendMessage(owner, box.message, box.wparam, value);
  SetFocus(owner);
}

std::string item_text(HWND window, LRESULT item) {
  const LRESULT length = SendMessage(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0);
  // An error length of -1 is raised to 0, which still leaves one byte for the terminator. A length
  // of 5 gives a buffer of 6.
  std::string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
  SendMessage(window, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
  // Cuts the string at its terminator, so a failed fetch yields an empty text.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Codes every kind of box answers alike; true when the code was one of them.
bool common_code(int code, const tlm_cbox_common& box) {
  // The id is remembered from the moment the list drops until the box loses the focus, not until
  // the list closes. A nonzero id therefore doesn't prove that the list is still open.
  if (code == CBN_KILLFOCUS) tlm_dropdown_unique_cbox_id = 0;
  else if (code == CBN_DROPDOWN) tlm_dropdown_unique_cbox_id = box.unique_id;
  else return false;
  return true;
}

// Handles a box whose text can only be picked from the list. Cancelling sends the remembered
// default to the window and tells the owner nothing; confirming makes the picked text the new
// default first, then sends it.
void tlm_c_proc_nonedit_cbox_string(int code, int entry, int index, HWND window) {
  tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_c_proc_nonedit_cbox_string");
  if (common_code(code, *box)) return;
  if (code == CBN_SELENDCANCEL) {
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(box->default_text));
  } else if (code == CBN_SELENDOK) {
    const std::string value = item_text(window, SendMessage(window, CB_GETCURSEL, 0, 0));
    tlm_b_cbox_set_string_def(entry, index, value.c_str());
    send_to_owner(entry, *box, reinterpret_cast<LPARAM>(value.c_str()));
  }
}

// Handles a box that also accepts typed text. The value comes from the list when an item is
// selected and from the edit field otherwise, and the owner gets it in both cases.
void tlm_c_proc_edit_cbox_string(int code, int entry, int index, HWND window) {
  tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_c_proc_edit_cbox_string");
  if (common_code(code, *box)) return;
  if (code == CBN_SELENDCANCEL) {
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(box->default_text));
    return;
  }
  if (code != CBN_SELENDOK) return;
  const LRESULT selected = SendMessage(window, CB_GETCURSEL, 0, 0);
  std::string value;
  // -1 is the list's answer for no selection, which is the case when the user typed a text instead
  // of picking one.
  if (selected == -1) {
    char typed[TLM_CBOX_TEXT_SIZE] = "";
    SendMessage(window, WM_GETTEXT, sizeof typed, reinterpret_cast<LPARAM>(typed));
    value = typed;
    // The search starts at -1, meaning the whole list, and ignores case. Only a typed text that is
    // also an item becomes the default; another one is sent to the owner, but a later cancel still
    // brings back the earlier default.
    if (SendMessage(window, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed)) != CB_ERR) {
      tlm_b_cbox_set_string_def(entry, index, value.c_str());
    }
  } else {
    value = item_text(window, selected);
    tlm_b_cbox_set_string_def(entry, index, value.c_str());
  }
  send_to_owner(entry, *box, reinterpret_cast<LPARAM>(value.c_str()));
}

void tlm_c_proc_cbox_bmap(int code, int entry, int index, HWND window) {
  tlm_bitmap_cbox_rec* box = tlm_b_bitmap_cbox(entry, index, "tlm_c_proc_cbox_bmap");
  if (common_code(code, *box)) return;
  if (code == CBN_SELENDCANCEL) {
    // Cancelling puts the selection back on the default bitmap, if the table still holds it;
    // otherwise the selection is left as it is.
    const int item = tlm_b_cbox_bmap_table_index(entry, index, box->default_bmap);
    if (item != -1) SendMessage(window, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  } else if (code == CBN_SELENDOK) {
    const LRESULT selected = SendMessage(window, CB_GETCURSEL, 0, 0);
    // List indexes start at 0 and item numbers at 1, so the first row, index 0, is item 1.
    HBITMAP value = tlm_b_cbox_get_bmap_item(entry, index, static_cast<int>(selected) + 1);
    tlm_c_proc_cbox_set_default_bmap(tlm_b_map_get_mod_id(entry), box->user_id, value);
    send_to_owner(entry, *box, reinterpret_cast<LPARAM>(value));
  }
}

void bmap_select_frame(const DRAWITEMSTRUCT* item) {
  HBRUSH window_brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  // An unselected row is framed in the window colour, which wipes out the black frame of an
  // earlier selection. The black brush is a stock object and is not deleted; the created one is,
  // whichever was used.
  FrameRect(item->hDC, &item->rcItem, selected ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) : window_brush);
  DeleteObject(window_brush);
}

void bmap_focus_frame(const DRAWITEMSTRUCT* item) {
  RECT r = item->rcItem;
  // The focus frame lies two pixels inside the selection frame so that neither overwrites the
  // other. A row from 0 to 20 gets its focus frame from 2 to 18.
  InflateRect(&r, -2, -2);
  HBRUSH window_brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  const bool focused = (item->itemState & ODS_FOCUS) != 0;
  FrameRect(item->hDC, &r, focused ? static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)) : window_brush);
  DeleteObject(window_brush);
}

void bmap_draw_entire(const DRAWITEMSTRUCT* item) {
  int area = 0, position = 0;
  // The draw request names the control only by its id, so the box's record has to be found through
  // its position. A box that is not laid out gets its frames but no picture.
  if (tlm_d_cbox_unique_id_to_pos_id(static_cast<int>(item->CtlID), &area, &position)) {
    HBITMAP bitmap = tlm_b_cbox_get_bmap_item(tlm_d_dsp_get_db_id(area, position), tlm_d_dsp_get_tool_id(area, position),
                                              static_cast<int>(item->itemID) + 1);
    if (bitmap != nullptr) {
      HDC memory = CreateCompatibleDC(item->hDC);
      HGDIOBJ old = SelectObject(memory, bitmap);
      // The picture starts 5 pixels from the left and one below the row's top, which leaves the
      // selection frame's line free.
      BitBlt(item->hDC, 5, item->rcItem.top + 1, 55, 15, memory, 0, 0, SRCCOPY);
      // A bitmap can be selected into only one memory context at a time, so it is taken out before
      // the context goes and can then be drawn again.
      SelectObject(memory, old);
      DeleteDC(memory);
    }
  }
  // The frames come last so that they lie on top of the picture.
  bmap_select_frame(item);
  bmap_focus_frame(item);
}

}  // namespace

// --- Font -------------------------------------------------------------------------------------------------

void tlm_d_cbox_init_font() {
  // The negative height asks for characters 11 pixels high, not counting the internal leading; a
  // positive one would mean the cell height.
  tlm_cbox_hfont = CreateFont(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
}

void tlm_d_cbox_end_font() {
  if (tlm_cbox_hfont != nullptr) DeleteObject(tlm_cbox_hfont);
  // Cleared so that a second call finds nothing to delete.
  tlm_cbox_hfont = nullptr;
}

// --- Windows ----------------------------------------------------------------------------------------------

void tlm_d_cbox_load_all(int area, int position, int entry, int kind, int index) {
  tlm_cbox_common* box = tlm_b_cbox(entry, kind, index, "tlm_d_cbox_load_all");
  if (box == nullptr) return;
  // Only the first call makes and fills the window. If the position has no point or creation
  // fails, the handle stays null and the next call tries again.
  if (box->window == nullptr) {
    POINT p{};
    if (!tlm_d_dsp_map_pos_id_to_point(area, position, &p)) return;
    box->window = tlm_d_cbox_create(tlm_tool_hwnd, entry, kind, index, p.x, p.y);
    if (box->window == nullptr) return;
    if (kind == TLM_TEXT_CBOX) tlm_d_cbox_load_strings(box->window, entry, index);
    else tlm_d_cbox_load_bmaps(box->window, entry, index);
  }
  // New and existing boxes both leave here hidden; showing them is up to other code.
  ShowWindow(box->window, SW_HIDE);
}

HWND tlm_d_cbox_create(HWND toolbar, int entry, int kind, int index, int x, int y) {
  int w = 0, h = 0;
  tlm_d_cbox_get_desired_size(entry, kind, index, &w, &h);
  const int field = tlm_d_cbox_calc_generic_height();
  if (kind == TLM_BITMAP_CBOX) {
    const tlm_cbox_common* box = tlm_b_cbox(entry, kind, index, "tlm_d_cbox_create");
    // For a combo box the height given at creation includes the dropped list, which is why h is
    // far larger than the field. The owner-drawn style makes the parent paint the rows, as
    // tlm_d_cbox_bmap_draw_item does.
    HWND window = make_window(toolbar, *box, CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST, x, y, w, h);
    if (window == nullptr) return nullptr;
    // Field and rows have separate heights, and both must fit the picture.
    set_item_height(window, -1, kBitmapItemHeight);
    set_item_height(window, 0, kBitmapItemHeight);
    return window;
  }
  const tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_d_cbox_create");
  const DWORD style = (box->editable != 0 ? CBS_DROPDOWN : CBS_DROPDOWNLIST) | (box->sort != 0 ? CBS_SORT : 0);
  HWND window = make_window(toolbar, *box, style, x, y, w, h);
  if (window == nullptr) return nullptr;
  // The font is set before the field height, since a combo box may work out its heights anew when
  // its font changes.
  SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(tlm_cbox_hfont), TRUE);
  set_item_height(window, -1, field);
  // Only the editable style has an edit field whose keys need catching.
  if (box->editable != 0) subclass_edit_field(window);
  return window;
}

void tlm_d_cbox_get_desired_size(int entry, int kind, int index, int* width, int* height) {
  if (kind == TLM_BITMAP_CBOX) {
    *width = GetSystemMetrics(SM_CXVSCROLL) + 68;
    *height = 131;
    return;
  }
  // An unknown kind is reported and leaves both outputs as the caller set them.
  if (kind != TLM_TEXT_CBOX) {
    tlm_u_msgs_ierr(3, "tlm_d_cbox_get_desired_size", index);
    return;
  }
  const int longest = tlm_d_cbox_get_longest_string(entry, index);
  // The width is for at most six of the widest characters, and for six when the list is empty. A
  // longest text of 3 gives 4, one of 20 gives 6; longer texts scroll in the field.
  const int n = longest == 0 ? 6 : std::min(longest + 1, 6);
  const TEXTMETRIC tm = font_metrics(tlm_tool_hwnd);
  *width = static_cast<int>(tm.tmMaxCharWidth) * n + GetSystemMetrics(SM_CXVSCROLL);
  *height = 10 * static_cast<int>(tm.tmHeight);
}

int tlm_d_cbox_calc_generic_height() {
  int button_height = 0;
  // Stops at the first toolbar button whose bitmap can be read and takes its height plus 5 as the
  // button height.
  for (int p = 1; p <= TLM_MAX_POSITION && button_height == 0; ++p) {
    const int kind = tlm_d_dsp_get_tool_type(TLM_AREA_TOOLBAR, p);
    if (kind != TLM_TOOLBAR_BUTTON) continue;
    BITMAP info{};
    HBITMAP bitmap = tlm_b_map_get_bmap_handle(tlm_d_dsp_get_db_id(TLM_AREA_TOOLBAR, p), kind,
                                               tlm_d_dsp_get_tool_id(TLM_AREA_TOOLBAR, p));
    if (bitmap != nullptr && GetObject(bitmap, sizeof info, &info) != 0) button_height = info.bmHeight + 5;
  }
  const TEXTMETRIC tm = font_metrics(tlm_tool_hwnd);
  // Works the field height out from button and font. A 16 pixel bitmap gives a button height of
  // 21: text 15 high reaches it (15 + 6) and the result is 23; text 13 high doesn't (19), and the
  // result is 15 when the major Windows version is above 3, else 19.
  if (static_cast<int>(tm.tmHeight) + 6 >= button_height) return button_height + 2;
  return LOBYTE(LOWORD(GetVersion())) > 3 ? button_height - 6 : button_height - 2;
}

void tlm_d_cbox_load_one_string(HWND window, int entry, int index, const char* text) {
  if (list_refused(SendMessage(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)))) {
    tlm_u_msgs_ierr(3, "tlm_d_cbox_load_one_string", index);
    return;
  }
  const tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_d_cbox_load_one_string");
  // Shows the default as soon as its item is added. The comparison ignores case and the item's own
  // spelling is shown; an empty default matches nothing.
  if (box->default_text[0] != '\0' && strcasecmp(box->default_text, text) == 0) {
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
}

void tlm_d_cbox_delete_one_string(HWND window, int entry, int index, const char* text) {
  const LRESULT item = SendMessage(window, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  // A text that isn't in the list is reported just like a failed deletion.
  if (list_refused(item) || SendMessage(window, CB_DELETESTRING, static_cast<WPARAM>(item), 0) == CB_ERR) {
    tlm_u_msgs_ierr(3, "tlm_d_cbox_delete_one_string", index);
    return;
  }
  const tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_d_cbox_delete_one_string");
  // A start of -1 removes any highlighting in the edit field. It is skipped when the deleted text
  // was the default.
  if (strcasecmp(box->default_text, text) != 0) SendMessage(window, CB_SETEDITSEL, 0, MAKELPARAM(-1, 0));
}

void tlm_d_cbox_load_one_bmap(HWND window, int entry, int index, HBITMAP bitmap) {
  const tlm_bitmap_cbox_rec* box = tlm_b_bitmap_cbox(entry, index, "tlm_d_cbox_load_one_bmap");
  if (box->bmap_table.empty()) return;
  // The box has no string style, so the rows carry no text and the last argument is only item
  // data, replaced below by the row's own index.
  const LRESULT item = SendMessage(window, CB_ADDSTRING, 0, 0);
  if (list_refused(item) ||
      list_refused(SendMessage(window, CB_SETITEMDATA, static_cast<WPARAM>(item), item))) {
    tlm_u_msgs_ierr(3, "tlm_d_cbox_load_one_bmap", index);
    return;
  }
  // Compares handles, not pictures: the default must be the very bitmap from the table.
  if (bitmap == box->default_bmap) SendMessage(window, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

int tlm_d_cbox_get_longest_string(int entry, int index) {
  const tlm_text_cbox_rec* box = tlm_b_text_cbox(entry, index, "tlm_d_cbox_get_longest_string");
  int longest = 0;
  // A missing box gives 0, the same as an empty list.
  for (int number = 1; box != nullptr && number <= box->num_items; ++number) {
    char text[TLM_CBOX_ITEM_MAX + 1];
    if (tlm_b_cbox_get_string_item(entry, index, number, text) != -1) {
      longest = std::max(longest, static_cast<int>(std::strlen(text)));
    }
  }
  return longest;
}

void tlm_d_cbox_destroy(HWND window) {
  // The toolbar's destruction takes its child windows with it, so a kept handle may already be
  // dead. The caller has to clear its copy.
  if (window != nullptr && IsWindow(window)) DestroyWindow(window);
}

int tlm_d_cbox_unique_id_to_pos_id(int unique_id, int* area, int* position) {
  return find_laid_out([&](const tlm_cbox_common& box) { return box.unique_id == unique_id; }, area, position);
}

int tlm_d_cbox_hwnd_to_pos_id(HWND window, int* area, int* position) {
  // The null test matters because boxes without a window yet hold a null handle and would
  // otherwise match a null argument.
  return find_laid_out([&](const tlm_cbox_common& box) { return box.window == window && window != nullptr; }, area,
                       position);
}

// Answers 0 for a window that is not a laid-out combo box too, so callers may pass any handle.
int tlm_d_cbox_is_editable(HWND window) {
  int area = 0, position = 0;
  if (!tlm_d_cbox_hwnd_to_pos_id(window, &area, &position)) return 0;
  if (tlm_d_dsp_get_tool_type(area, position) != TLM_TEXT_CBOX) return 0;
  return tlm_b_text_cbox(tlm_d_dsp_get_db_id(area, position), tlm_d_dsp_get_tool_id(area, position),
                         "tlm_d_cbox_is_editable")->editable != 0;
}

void tlm_d_cbox_bmap_draw_item(const DRAWITEMSTRUCT* item) {
  // A change of selection or focus repaints only its frame and leaves the picture alone.
  if (item->itemAction == ODA_DRAWENTIRE) bmap_draw_entire(item);
  else if (item->itemAction == ODA_SELECT) bmap_select_frame(item);
  else if (item->itemAction == ODA_FOCUS) bmap_focus_frame(item);
}

// --- Notifications ----------------------------------------------------------------------------------------

int tlm_c_proc_cbox(WPARAM wparam) {
  int area = 0, position = 0;
  // 0 tells the caller that the command came from something other than a laid-out combo box. Once
  // the box is found the answer is 1, even for a code that no handler acts on.
  if (!tlm_d_cbox_unique_id_to_pos_id(LOWORD(wparam), &area, &position)) return 0;
  int entry = 0, kind = 0, index = -1;
  // Can't be null here: the search has just found a box at this position.
  tlm_cbox_common* box = laid_out_box(position, &entry, &kind, &index);
  const int code = HIWORD(wparam);
  if (kind == TLM_BITMAP_CBOX) tlm_c_proc_cbox_bmap(code, entry, index, box->window);
  else if (tlm_b_text_cbox(entry, index, "tlm_c_proc_cbox")->editable != 0) {
    tlm_c_proc_edit_cbox_string(code, entry, index, box->window);
  } else {
    tlm_c_proc_nonedit_cbox_string(code, entry, index, box->window);
  }
  return 1;
}

void tlm_c_proc_close_cbox() {
  if (tlm_dropdown_unique_cbox_id == 0) return;
  int area = 0, position = 0;
  if (tlm_d_cbox_unique_id_to_pos_id(tlm_dropdown_unique_cbox_id, &area, &position)) {
    int entry = 0, kind = 0, index = -1;
    const tlm_cbox_common* box = laid_out_box(position, &entry, &kind, &index);
    if (box->window != nullptr) SendMessage(box->window, CB_SHOWDROPDOWN, FALSE, 0);
  }
  // Forgotten even when the box is no longer laid out, so a stale id can't redirect later keys.
  tlm_dropdown_unique_cbox_id = 0;
  SetFocus(tlm_c_proc_active_window());
}

// The frame moving or resizing closes a list that is still dropped (it
// would be left behind), and hands the focus back to the tool as a closing
// list does. A box whose list is already closed keeps the focus the user
// gave it: the frame being minimised, restored or sized is no reason to
// move the keyboard elsewhere.  Nor is a box that is no longer laid out (the
// bar was built anew for another tool since its list dropped): what is
// remembered of it is forgotten, and the focus stays where it is (a control
// of a tool's window keeps it).
void tlm_c_proc_close_dropped_cbox() {
  if (tlm_dropdown_unique_cbox_id == 0) return;
  int area = 0, position = 0;
  bool dropped = false;
  if (tlm_d_cbox_unique_id_to_pos_id(tlm_dropdown_unique_cbox_id, &area, &position)) {
    int entry = 0, kind = 0, index = -1;
    const tlm_cbox_common* box = laid_out_box(position, &entry, &kind, &index);
    dropped = box->window != nullptr && IsWindow(box->window) && SendMessage(box->window, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // The id stays remembered here, since the box may still have the focus; CBN_KILLFOCUS clears
    // it later.
    if (!dropped && box->window != nullptr && IsWindow(box->window)) return;
  }
  if (!dropped) {
    tlm_dropdown_unique_cbox_id = 0;
    return;
  }
  tlm_c_proc_close_cbox();
}

void tlm_c_proc_process_special_key(int code) {
  // A box with a remembered id comes first. The code is sent to the toolbar in the form the box
  // itself would use for a notification, so it takes the normal handler path, and the list is
  // closed only after the handler has read the selection.
  if (tlm_dropdown_unique_cbox_id != 0) {
    int area = 0, position = 0;
    if (tlm_d_cbox_unique_id_to_pos_id(tlm_dropdown_unique_cbox_id, &area, &position)) {
      int entry = 0, kind = 0, index = -1;
      const tlm_cbox_common* box = laid_out_box(position, &entry, &kind, &index);
      SendMessage(tlm_tool_hwnd, WM_COMMAND, MAKEWPARAM(box->unique_id, code), reinterpret_cast<LPARAM>(box->window));
    }
    tlm_c_proc_close_cbox();
    return;
  }
  HWND focus = GetFocus();
  // The focus lies in the edit field, whose parent is the combo box. Keys typed elsewhere end at
  // the test below.
  HWND parent = focus != nullptr ? GetParent(focus) : nullptr;
  int area = 0, position = 0;
  if (parent == nullptr || !tlm_d_cbox_is_editable(parent) || !tlm_d_cbox_hwnd_to_pos_id(parent, &area, &position)) {
    return;
  }
  int entry = 0, kind = 0, index = -1;
  const tlm_cbox_common* box = laid_out_box(position, &entry, &kind, &index);
  if (box->unique_id != 0) {
    SendMessage(tlm_tool_hwnd, WM_COMMAND, MAKEWPARAM(box->unique_id, code), reinterpret_cast<LPARAM>(parent));
  }
}

HBRUSH tlm_c_proc_process_color_listbox(HDC dc, HWND window) {
  if (!tlm_d_cbox_is_editable(window)) return nullptr;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  SetBkColor(dc, face);
  // The previous brush is deleted before its handle is overwritten, or each request would leak
  // one. The caller must not delete the brush it gets; null means the window is not an editable
  // box.
  tlm_c_proc_delete_back_brush();
  tlm_back_brush = CreateSolidBrush(face);
  return tlm_back_brush;
}

void tlm_c_proc_delete_back_brush() {
  if (tlm_back_brush != nullptr) DeleteObject(tlm_back_brush);
  tlm_back_brush = nullptr;
}

LRESULT tlm_c_proc_editable_subclass_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const bool key_up = message == WM_KEYUP;
  if (key_up || message == WM_CHAR) {
    // Enter and Escape are held back both as characters and as key releases, so the edit field's
    // own procedure sees neither.
    if (wparam == VK_RETURN) {
      SendMessage(tlm_tool_hwnd, TLM_MSG_RETURN, 0, 0);
      return 0;
    }
    if (wparam == VK_ESCAPE) {
      SendMessage(tlm_tool_hwnd, TLM_MSG_ESCAPE, 0, 0);
      return 0;
    }
    // Delete is taken on key release only: VK_DELETE is 46, which as a character is the full stop,
    // and typing one must not count as Delete.
    if (key_up && wparam == VK_DELETE) {
      SendMessage(tlm_tool_hwnd, TLM_MSG_DELETE, 0, 0);
      return 0;
    }
  }
  return CallWindowProc(tlm_original_toolbar_wnd_proc, window, message, wparam, lparam);
}
