// The memory contents dialog: one memory block of the loaded netlist at a
// time in the value and address controls, with the address and value radix,
// one word a line or as many as fit, imports and exports of memory
// initialisation and Intel HEX files, and OK writing the changed memories
// into the simulator (marked as set by the user, so that the next
// initialisation keeps them).

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_hex.h"
#include "genlib/ge_mif.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_internal.h"
#include "simw/sim_ramedit.h"
#include "simw/sim_resources.h"
#include "simw/sim_window_ui.h"

namespace {

// The ids 312 to 319 are not named here: they are the radix radio buttons, 312 to 315 for
// addresses and 316 to 319 for values. Both CheckRadioButton ranges and sim_get_radix_button_id
// rely on these numbers, so a change must be made in all of them together.
enum : int {
  kFillOnes = 300, kValues = 301, kImport = 302, kFillZeros = 303, kExport = 304, kWidth = 305, kKind = 306,
  kDepth = 307, kAddresses = 309, kMemories = 311, kOk = 320, kCancel = 321, kOneWordPerLine = 322,
};
constexpr msg_id kLeaveQuestion = 0x51190044;   // Q-25-68
constexpr msg_id kTouchQuestion = 0x51190045;   // Q-25-69
constexpr msg_id kTooWide = 0x5319005C;         // S-25-92: memory
constexpr int kMaxShownWidth = 256;
// The 0 ends the list, which serves both the open and the save dialog.
constexpr int kFileTypes[] = {GE_FT_MIF, GE_FT_HEX, 0};

// The radices a memory takes when it is shown for the first time (kept
// for the program run), and the memory shown before the current one.
int new_addr_radix = 3;
int new_val_radix = 3;
int shown_before = SIM_NO_RAM;

// Answers null for a missing array and for any index outside it. That covers the -1 a combo box
// gives when nothing is selected, so callers test the pointer instead of the index. The pointer
// goes into the vector's storage and must not be kept once the array is rebuilt or destroyed.
sim_edit_ram* record_at(int index) {
  if (sim_edit_ram_array == nullptr || index < 0 || index >= static_cast<int>(sim_edit_ram_array->size())) return nullptr;
  return &(*sim_edit_ram_array)[static_cast<std::size_t>(index)];
}
sim_edit_ram* shown() { return ram_choice == SIM_NO_RAM ? nullptr : record_at(ram_choice); }
void beep() { MessageBeep(0); }

// The shown memory's texts into the controls, scrolled to the top.  Its
// first word becomes the current word (not selected), so that the first
// Tab or arrow key moves from a word of the new layout.
void show_texts(const sim_edit_ram& record) {
  SetWindowText(sim_ram_display.hwnd_values, record.val_text.c_str());
  SetWindowText(sim_ram_display.hwnd_addresses, record.addr_text.c_str());
  // The position must be 0 before sim_align_address_with_value runs, so that the address column
  // lines up with the top of the new text and not with the old scroll offset.
  real_scr_pos = 0;
  SetScrollPos(sim_ram_display.hwnd_values, SB_VERT, 0, TRUE);
  sim_align_address_with_value();
  sim_ram_clip.sel_start = 0;
  sim_ram_clip.sel_end = static_cast<std::uint32_t>(sim_ram_display.word_chars);
  sim_ram_clip.word_col = 0;
  sim_ram_clip.word_line = 0;
  sim_ram_clip.word_typed = 0;
  // An empty text has no first word to make current.
  if (!record.val_text.empty()) sim_get_current_ram_selection();
}

// Lays the shown memory out again in radix (its edited text parsed first).
void relayout(int radix) {
  // With no memory shown this does nothing; the radix the caller has stored still applies to
  // memories fetched later.
  sim_edit_ram* record = shown();
  if (record == nullptr) return;
  sim_ram_reset_mode();
  sim_convert_contents_to_string(record, &sim_ram_display, radix);
  show_texts(*record);
}

// The file's reader or writer by its extension: 'm' (.mif), 'h' (.hex) or 0.
// The test is exact: "data.MIF" is not a memory initialisation file.
char file_kind(const std::string& path) {
  // A path of four characters or fewer has no name before its extension: ".mif" alone gives 0,
  // while "a.mif" gives 'm'.
  if (path.size() <= 4) return 0;
  const std::string ext = path.substr(path.size() - 4);
  return ext == ".mif" ? 'm' : ext == ".hex" ? 'h' : 0;
}

// Sizes the image in whole bytes for each word, all zero at first. A memory 256 words deep and 9
// bits wide takes (9 + 7) / 8 = 2 bytes a word, so 512 bytes. The size is computed in std::size_t,
// and a failed allocation is reported under the name of the calling function and answered with
// false.
bool image_for(const sim_edit_ram& record, std::vector<unsigned char>* image, const char* function) {
  try {
    image->assign(static_cast<std::size_t>(record.depth) * ((record.width + 7u) / 8u), 0);
  } catch (const std::bad_alloc&) {
    sim_internal_error(SIM_I_INTERNAL, "simramdlg", function);
    return false;
  }
  return true;
}

int ram_error(msg_id id, va_list args) { return sim_ram_error(id, args); }
int ram_location(msg_location* location) { return sim_ram_locate_error(location); }

}  // namespace

// --- Radices ---------------------------------------------------------------------------------------

int sim_convert_str_to_radix(const char* text) {
  // A null text becomes an empty word and so ends at 3, hexadecimal, like any word that is not
  // recognised.
  const std::string word = text != nullptr ? text : "";
  if (word == "SCA_BINARY") return 0;
  if (word == "SCA_OCTAL") return 1;
  if (word == "SCA_DECIMAL") return 2;
  return 3;
}

// The inverse of sim_convert_str_to_radix for 0 to 3. Any other number is written as hexadecimal,
// so what is stored can always be read back.
const char* sim_convert_radix_to_str(int radix) {
  switch (radix) {
    case 0: return "SCA_BINARY";
    case 1: return "SCA_OCTAL";
    case 2: return "SCA_DECIMAL";
    default: return "SCA_HEX";
  }
}

// The two groups don't hold the radices in the same order: 313 is octal and 314 binary for
// addresses, but 317 is binary and 318 octal for values. The id can't be computed from the radix
// by adding an offset.
int sim_get_radix_button_id(int radix, int address) {
  switch (radix) {
    case 0: return address ? 314 : 317;
    case 1: return address ? 313 : 318;
    case 2: return address ? 315 : 319;
    default: return address ? 312 : 316;
  }
}

// Only the buttons for binary, octal and decimal are asked. Hexadecimal is the answer when none of
// them is checked, which also covers a group with no button checked.
int sim_ram_get_radix(int address) {
  for (int radix = 0; radix < 3; ++radix)
    if (IsDlgButtonChecked(hwnd_ram_init_dlg, sim_get_radix_button_id(radix, address)) == BST_CHECKED) return radix;
  return 3;
}

// --- Reporting for the memory file readers and writers ------------------------------------------------

int sim_ram_error(msg_id id, va_list args) {
  // msg_vmsg uses up args, and a va_list can't be walked twice, so the log gets its own copy,
  // taken before the first use.
  va_list copy;
  va_copy(copy, args);
  msg_vmsg(sim_msg_handle, id, args);
  sim_log_message(id, copy);
  va_end(copy);
  ++sim_error_count;
  return 1;
}

int sim_ram_locate_error(msg_location* location) { return msg_add_location(sim_msg_handle, location); }

// --- Opening, showing and closing ------------------------------------------------------------------------

int sim_ram_select_memory(HWND dialog, int* previous, int addr_radix, int val_radix) {
  const auto selected = static_cast<int>(SendDlgItemMessage(dialog, kMemories, CB_GETCURSEL, 0, 0));
  // Nothing selected, as in an empty list, gives a null record; the call then returns 0 and leaves
  // ram_choice as it was.
  sim_edit_ram* record = record_at(selected);
  if (record == nullptr) return 0;
  ram_choice = selected;
  SetDlgItemInt(dialog, kWidth, record->width, FALSE);
  char depth[32];
  // Only whole multiples of 1024 are shortened: 4096 is shown as "4 K", but 1536 stays "1536".
  if (record->depth % 1024 == 0)
    std::snprintf(depth, sizeof depth, "%d K", static_cast<int>(record->depth / 1024));
  else
    std::snprintf(depth, sizeof depth, "%d", static_cast<int>(record->depth));
  SetDlgItemText(dialog, kDepth, depth);
  SetDlgItemText(dialog, kKind, record->config == 2 ? "ROM" : "RAM");
  // A memory of more than 256 bits is refused before any text is laid out. ram_choice goes back to
  // the previous memory, whose text is still in the controls, so later edits go to the right
  // record.
  if (record->width > kMaxShownWidth) {
    sim_error(kTooWide, record->name.c_str());
    ram_choice = *previous;
    return 1;
  }
  if (ram_choice != *previous) {
    // The edit ends in the text it was made in.
    ram_choice = *previous;
    sim_ram_reset_mode();
    // The outgoing memory's text is parsed into its values while the controls still hold it;
    // show_texts below replaces it. On the first call after opening, *previous is SIM_NO_RAM, so
    // shown() is null and there is nothing to parse.
    if (sim_edit_ram* before = shown()) sim_update_ram_contents(before, &sim_ram_display);
    ram_choice = selected;
    *previous = selected;
    // Values are fetched only the first time a memory is shown, in the radices passed in. On a
    // later visit the record already holds its values, edits included, and is laid out in its own
    // value radix; fetching again would discard those edits.
    if (record->values.empty())
      sim_fetch_ram(sim_edit_ram_array, selected, addr_radix, val_radix, &sim_ram_display);
    else
      sim_convert_contents_to_string(record, &sim_ram_display, record->val_radix);
    show_texts(*record);
  }
  sim_ram_reset_mode();
  return 1;
}

int sim_ram_set_initial_dlg_state(HWND dialog) {
  ge_dlg_center_window(dialog);
  hwnd_ram_init_dlg = dialog;
  sim_memory_touched = 0;
  real_scr_pos = 0;
  ram_choice = SIM_NO_RAM;
  shown_before = SIM_NO_RAM;
  edit_mode = SIM_EDIT_NONE;
  sim_ram_display = sim_edit_display_info{};
  sim_ram_display.one_word_per_line = 0;
  // Both radices are taken from the configuration only when the address setting exists. A missing
  // value setting then means hexadecimal.
  if (const char* address = ge_get_cfg("SIM_RAM_ADDR_RADIX")) {
    new_addr_radix = sim_convert_str_to_radix(address);
    const char* value = ge_get_cfg("SIM_RAM_VAL_RADIX");
    new_val_radix = value != nullptr ? sim_convert_str_to_radix(value) : 3;
  } else {
    new_addr_radix = 3;
  }
  HWND values = GetDlgItem(dialog, kValues), addresses = GetDlgItem(dialog, kAddresses);
  CheckRadioButton(dialog, 312, 315, sim_get_radix_button_id(new_addr_radix, 1));
  CheckRadioButton(dialog, 316, 319, sim_get_radix_button_id(new_val_radix, 0));
  EnableWindow(GetDlgItem(dialog, kFillOnes), FALSE);
  EnableWindow(GetDlgItem(dialog, kFillZeros), FALSE);
  // The records take each memory's configuration from the netlist.
  {
    // The lock object lives only in this block, so the netlist is not held during the control
    // setup below. held() is tested first, so the structures are not built without the lock.
    sim_netlist_lock lock;
    if (!lock.held() || sim_initialize_edit_structures(&sim_edit_ram_array, &sim_ram_clip) != SIM_RAM_OK) return 0;
  }
  sim_ram_display.hwnd_values = values;
  sim_ram_display.hwnd_addresses = addresses;
  // The original procedures are kept so that sim_ram_destroy_init_dlg can put them back.
  wp_orig_edit_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(values, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(my_edit_proc)));
  wp_orig_list_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(addresses, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(my_list_proc)));
  // During a running or paused simulation the values can be looked at but not typed over.
  if (sim_state == SIM_STATE_RUNNING || sim_state == SIM_STATE_PAUSED) SendMessage(values, EM_SETREADONLY, TRUE, 0);
  // Both controls take thumb positions in the same range, so that they stay aligned.
  for (HWND control : {values, addresses}) {
    SetScrollRange(control, SB_VERT, 0, 100, FALSE);
    SetScrollPos(control, SB_VERT, 0, TRUE);
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), FALSE);
  }
  // The words line up in columns in the fixed font: a column is as wide as
  // its tab stop, so that a click finds the word under it.
  HDC dc = GetDC(values);
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The old font goes back into the device context before it is released.
  SelectObject(dc, old);
  ReleaseDC(values, dc);
  // At least 1, because line_height divides the rectangle height below.
  sim_ram_display.char_width = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  sim_ram_display.line_height = std::max(1, static_cast<int>(tm.tmHeight));
  RECT rc{};
  SendMessage(values, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rc));
  sim_ram_display.rect_width = rc.right - rc.left;
  sim_ram_display.rect_height = rc.bottom - rc.top;
  sim_ram_display.visible_lines = std::max(1, sim_ram_display.rect_height / sim_ram_display.line_height);
  sim_ram_display.rect_left = rc.left;
  sim_ram_display.rect_right = rc.right;
  sim_ram_display.top_line_y = rc.top;
  // The top of the last line that fits whole. With rc.top 2, a height of 165 and lines of 16, 10
  // lines are visible and the last one starts at 2 + 9 * 16 = 146.
  sim_ram_display.bottom_line_y = rc.top + (sim_ram_display.visible_lines - 1) * sim_ram_display.line_height;
  // Tab stops are given in dialog units, a quarter of the average character width each, so 4 units
  // make one character. A single stop is repeated across the whole line.
  int stop = 4;
  SendMessage(values, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  // Entries go in by array order, because sim_ram_select_memory uses the combo box index directly
  // as the record index. A list that sorted its entries would pick the wrong memory.
  for (const sim_edit_ram& record : *sim_edit_ram_array)
    SendDlgItemMessage(dialog, kMemories, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record.name.c_str()));
  SendDlgItemMessage(dialog, kMemories, CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the first memory has to be shown by a direct call.
  return sim_ram_select_memory(dialog, &shown_before, new_addr_radix, new_val_radix);
}

// Undoes the setup in an order that matters: the window procedures are restored through the
// handles in sim_ram_display, so that structure is cleared only afterwards. The null tests cover a
// setup that ended before the controls were subclassed.
void sim_ram_destroy_init_dlg() {
  if (wp_orig_edit_proc != nullptr)
    SetWindowLongPtr(sim_ram_display.hwnd_values, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(wp_orig_edit_proc));
  if (wp_orig_list_proc != nullptr)
    SetWindowLongPtr(sim_ram_display.hwnd_addresses, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(wp_orig_list_proc));
  wp_orig_edit_proc = wp_orig_list_proc = nullptr;
  sim_destroy_edit_structures(&sim_edit_ram_array, &sim_ram_clip);
  sim_ram_display = sim_edit_display_info{};
  hwnd_ram_init_dlg = nullptr;
  ram_choice = SIM_NO_RAM;
  edit_mode = SIM_EDIT_NONE;
}

// --- Radix and view -----------------------------------------------------------------------------------------

void sim_ram_change_addr_radix(HWND dialog, int id, int* radix) {
  CheckRadioButton(dialog, 312, 315, id);
  *radix = id == 313 ? 1 : id == 314 ? 0 : id == 315 ? 2 : 3;
  sim_edit_ram* record = shown();
  // The radix is stored before this test, so the choice counts for memories fetched later even
  // when the shown one needs no change. Only the address text is rebuilt; the values and their
  // text stay untouched.
  if (record == nullptr || record->addr_radix == *radix) return;
  record->addr_radix = *radix;
  sim_fill_address_buffer(record);
  SetWindowText(sim_ram_display.hwnd_addresses, record->addr_text.c_str());
  sim_align_address_with_value();
}

void sim_ram_change_val_radix(HWND dialog, int id, int* radix) {
  CheckRadioButton(dialog, 316, 319, id);
  *radix = id == 317 ? 0 : id == 318 ? 1 : id == 319 ? 2 : 3;
  sim_edit_ram* record = shown();
  if (record == nullptr || record->val_radix == *radix) return;
  // Unlike an address change, this rewrites the value text, so the edited words must first be read
  // in the radix they were typed in.
  relayout(*radix);
}

void sim_ram_modify_view() {
  sim_ram_display.one_word_per_line = !sim_ram_display.one_word_per_line;
  CheckDlgButton(hwnd_ram_init_dlg, kOneWordPerLine, sim_ram_display.one_word_per_line ? BST_CHECKED : BST_UNCHECKED);
  // The record keeps its radix; only the number of words on a line changes.
  if (sim_edit_ram* record = shown()) relayout(record->val_radix);
}

// --- Import and export -----------------------------------------------------------------------------------------

void sim_import_file(HWND dialog) {
  if (shown() == nullptr) {
    beep();
    return;
  }
  msg_reset(sim_msg_handle);
  char path[SIM_PATH_SIZE] = "";
  if (!ge_open_file_dlg(dialog, "Import Memory Content File", kFileTypes, GE_FT_MIF, path)) {
    beep();
    return;
  }
  sim_import_memory_file(path);
}

// The file is read into a separate image, and the record is changed only once the read has
// succeeded. An unknown extension, a failed allocation or a failed read returns 0 with the
// memory's values as they were.
int sim_import_memory_file(const char* path) {
  sim_edit_ram* record = shown();
  if (record == nullptr) return 0;
  std::vector<unsigned char> image;
  if (!image_for(*record, &image, "sim_import_file")) return 0;
  const char kind = file_kind(path);
  if (kind == 0) {
    beep();
    return 0;
  }
  // The readers report a file they cannot open but answer success for it;
  // the memory keeps its contents then.
  const bool readable = access(path, R_OK) == 0;
  const auto size = static_cast<unsigned>(image.size());
  const int read = kind == 'm'
                       ? ge_mif_read_file(path, record->depth, record->width, size, ram_error, ram_location, image.data())
                       : ge_hex_read_file(path, record->depth, record->width, size, ram_error, ram_location, image.data());
  if (!read || !readable) {
    beep();
    return 0;
  }
  sim_ram_reset_mode();
  sim_convert_bytes_to_2D(image.data(), &record->values, record->depth, record->width);
  // The import replaces whatever was typed. With the flag still set, the layout that follows would
  // parse the old text over the new values.
  record->text_edited = 0;
  sim_convert_contents_to_string(record, &sim_ram_display, record->val_radix);
  // Marks the record to be written on OK, and the dialog as changed, so that leaving it asks
  // first.
  record->apply_contents = 1;
  sim_memory_touched = 1;
  show_texts(*record);
  return 1;
}

void sim_export_file(HWND dialog) {
  sim_edit_ram* record = shown();
  // Typed words are parsed into the values first, so the file holds what is on screen. Text that
  // does not parse stops the export.
  if (record == nullptr || sim_update_ram_contents(record, &sim_ram_display) != SIM_RAM_OK) {
    beep();
    return;
  }
  std::string name = ge_get_design_name() != nullptr ? ge_get_design_name() : "";
  // With several memories the index keeps the proposed names apart: the third memory of a design
  // "cpu" is offered as "cpu(2)".
  if (sim_edit_ram_array->size() > 1) name += "(" + std::to_string(ram_choice) + ")";
  char proposed[SIM_PATH_SIZE] = "", path[SIM_PATH_SIZE] = "";
  ge_get_src_path(proposed, name.c_str(), ge_get_file_ext(GE_FT_MIF));
  msg_reset(sim_msg_handle);
  if (!ge_save_file_as_dlg(dialog, "Export Memory Content File", proposed, kFileTypes, GE_FT_MIF, path)) {
    beep();
    return;
  }
  // The format follows the extension of the path finally chosen, not the type proposed.
  const char kind = file_kind(path);
  if (kind == 0) {
    beep();
    return;
  }
  std::vector<unsigned char> image;
  if (!image_for(*record, &image, "sim_export_file")) return;
  sim_convert_2D_to_bytes(record->values, image.data(), record->depth, record->width);
  const auto size = static_cast<unsigned>(image.size());
  if (kind == 'm')
    ge_mif_write_file(path, record->depth, record->width, image.data(), size, ram_error, ram_location);
  else
    ge_hex_write_file(path, record->depth, record->width, image.data(), size, ram_error, ram_location);
}

// --- OK and Cancel ---------------------------------------------------------------------------------------------

void sim_touch_all_rams() {
  if (sim_edit_ram_array == nullptr) return;
  for (sim_edit_ram& record : *sim_edit_ram_array) record.apply_contents = 1;
}

// Returns 1 when every marked memory was written and 0 at the first failure. Memories written
// before that failure stay written, as nothing is rolled back here.
int sim_ram_done_editing() {
  // A word still being typed is checked before the text as a whole is parsed.
  if (sim_ram_clip.word_typed) sim_validate_previous_ram_word();
  if (sim_edit_ram_array == nullptr) return 1;
  if (sim_edit_ram* record = shown(); record != nullptr && sim_update_ram_contents(record, &sim_ram_display) != 0)
    return 0;
  for (std::size_t i = 0; i < sim_edit_ram_array->size(); ++i) {
    sim_edit_ram& record = (*sim_edit_ram_array)[i];
    // Memories that were not marked are not written, so they keep both their contents and their
    // flag.
    if (!record.apply_contents) continue;
    // Only the values matter here: a memory too wide to be laid out is written back as it is.
    if (record.values.empty()) sim_fetch_ram(sim_edit_ram_array, static_cast<int>(i), 3, 3, &sim_ram_display);
    if (record.values.empty()) return 0;
    if (sim_set_ram_contents(record.name.c_str(), record.values, 1) != SIM_OK) return 0;
    if (i < sim_user_initialized_ram_contents.size()) sim_user_initialized_ram_contents[i] = 1;
  }
  return 1;
}

namespace {

int ok(HWND dialog) {
  // Asked only when nothing was changed and the memories have not been initialised from here
  // before. Agreeing marks all of them, so that their present contents are written as if the user
  // had set them.
  if (!sim_memory_touched && !sim_ram_already_initialized &&
      msg_msg(sim_msg_handle, kTouchQuestion) == MSG_ANSWER_OK) {
    sim_touch_all_rams();
    sim_ram_already_initialized = 1;
  }
  const int result = sim_ram_done_editing();
  // The radices are saved whether or not the writing succeeded; the next opening reads them back.
  ge_put_cfg("SIM_RAM_ADDR_RADIX", sim_convert_radix_to_str(sim_ram_get_radix(1)));
  ge_put_cfg("SIM_RAM_VAL_RADIX", sim_convert_radix_to_str(sim_ram_get_radix(0)));
  EndDialog(dialog, result);
  return result;
}

// Closes at once when nothing was changed. Otherwise the user is asked, and any answer but OK
// leaves the dialog open.
void cancel(HWND dialog) {
  if (!sim_memory_touched) {
    EndDialog(dialog, 0);
    return;
  }
  if (msg_msg(sim_msg_handle, kLeaveQuestion) == MSG_ANSWER_OK) EndDialog(dialog, 1);
}

}  // namespace

std::intptr_t sim_ram_init_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return sim_ram_set_initial_dlg_state(dialog);
    case WM_DESTROY: sim_ram_destroy_init_dlg(); return 0;
    case WM_CLOSE: cancel(dialog); return 0;
    case WM_COMMAND: break;
    default: return 0;
  }
  // For WM_COMMAND the low word names the control and the high word the notification.
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  switch (id) {
    case kFillOnes: case kFillZeros:
      // Both fill buttons act on the current selection; the last argument is true for ones and
      // false for zeros.
      sim_ram_init_region(sim_ram_clip.sel_start, sim_ram_clip.sel_end, id == kFillOnes);
      return 0;
    case kImport: sim_import_file(dialog); return 0;
    case kExport: sim_export_file(dialog); return 0;
    // The handlers get the address of the radix for new memories, so a click changes the shown
    // memory and also the default for those not yet fetched.
    case 312: case 313: case 314: case 315: sim_ram_change_addr_radix(dialog, id, &new_addr_radix); return 0;
    case 316: case 317: case 318: case 319: sim_ram_change_val_radix(dialog, id, &new_val_radix); return 0;
    case kOk: return ok(dialog);
    case kCancel: case IDCANCEL: cancel(dialog); return 0;
    case kOneWordPerLine: sim_ram_modify_view(); return 0;
    case kMemories:
      // Other combo box notifications, such as opening the list, must not select anything.
      if (code == CBN_SELCHANGE) return sim_ram_select_memory(dialog, &shown_before, new_addr_radix, new_val_radix);
      return 0;
    default: return 0;
  }
}

void sim_ram_init(HWND parent) {
  // Falls back on the general instance when the simulator has none of its own. The resources are
  // registered before the dialog is created from the same instance.
  HINSTANCE instance = sim_current_instance != nullptr ? sim_current_instance : ge_current_instance;
  sim_register_resources(instance);
  ge_dialog_box(instance, "SIM_INIT_RAM", parent, sim_ram_init_proc);
}
