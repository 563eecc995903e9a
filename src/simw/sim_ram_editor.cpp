// The memory editor on the value control of the memory contents dialog.
//
// The value text keeps the layout the exchange lays out: words of
// word_chars characters, a tab between the words of a line, CR LF between
// lines, line_length characters a line.  The editor keeps a current word or
// region (sel_start .. sel_end, word_col and word_line of its first word),
// works in one of four modes (none, character, word, region), keeps the
// address control scrolled with the value control, and changes words:
// typing with validation, character editing, undo, fill, and its own
// clipboard with copy, cut, paste and insert.  Every change is a selection
// of the range followed by a replacement of the selection, so that the
// text keeps its layout.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "msgw/msg.h"
#include "simw/sim_internal.h"
#include "simw/sim_ramedit.h"

// The layout of the value text and the scroll measures of the two controls. The helpers below read
// them at each call, so a change of layout takes effect at once.
sim_edit_display_info sim_ram_display;
sim_clip_buffer sim_ram_clip;
int edit_mode = SIM_EDIT_NONE;
int ram_choice = SIM_NO_RAM;
// The scroll position on a scale of 0 to 100. It is kept as a fraction because SetScrollPos takes
// whole numbers, and several small line steps would be lost if the bar's own position were read
// back.
double real_scr_pos = 0;
int sim_memory_touched = 0;
HWND hwnd_ram_init_dlg = nullptr;
// Set by WM_LBUTTONDBLCLK and cleared by the button release that follows, which then opens
// character mode instead of selecting.
int sim_ram_double_click = 0;
WNDPROC wp_orig_edit_proc = nullptr;
WNDPROC wp_orig_list_proc = nullptr;

namespace {

constexpr msg_id kInsertQuestion = 0x51190043;  // Q-25-67
constexpr msg_id kOtherRadix = 0x5319005A;      // S-25-90
constexpr msg_id kOtherLength = 0x5319005B;     // S-25-91
constexpr int kFillOnes = 300, kFillZeros = 303;

using offset = std::int64_t;

sim_edit_display_info& d() { return sim_ram_display; }
sim_clip_buffer& c() { return sim_ram_clip; }
HWND values() { return sim_ram_display.hwnd_values; }
// The sizes come back as signed 64-bit offsets, so that a step before the start of the text shows
// as a negative number and does not wrap as the unsigned sel_start would.
offset wc() { return sim_ram_display.word_chars; }
offset line_length() { return sim_ram_display.line_length; }
// text_size is one more than the end of the last word. With words of 4 characters, 4 words a line
// and 2 lines, line_length is 21, the last word runs from 36 to 40 and text_size is 41; hence the
// many comparisons with text_size() - 1.
offset text_size() { return sim_ram_display.text_size; }
void beep() { MessageBeep(0); }
// True while the text of the current word may differ from sel_text: in character mode, or once
// something was typed in word mode. Fill, copy, cut, paste and insert refuse to run then.
bool typing_locked() { return edit_mode == SIM_EDIT_CHAR || (edit_mode == SIM_EDIT_WORD && c().word_typed); }

// Null when no memory is chosen, when there is no array, or when the choice lies past its end. The
// key, mouse and clipboard entries test this first; fill_word and clipboard_fits rely on their
// callers having done so.
sim_edit_ram* shown() {
  if (ram_choice == SIM_NO_RAM || sim_edit_ram_array == nullptr ||
      ram_choice >= static_cast<int>(sim_edit_ram_array->size()))
    return nullptr;
  return &(*sim_edit_ram_array)[static_cast<std::size_t>(ram_choice)];
}
// Never below 1, because the callers divide by it and take remainders.
offset per_line() {
  const sim_edit_ram* record = shown();
  return record != nullptr && record->words_per_line > 0 ? record->words_per_line : 1;
}

// The fill buttons exist only while the dialog does. They are enabled in word and region mode and
// disabled in the other two.
void enable_fill(bool on) {
  if (hwnd_ram_init_dlg == nullptr) return;
  EnableWindow(GetDlgItem(hwnd_ram_init_dlg, kFillOnes), on ? TRUE : FALSE);
  EnableWindow(GetDlgItem(hwnd_ram_init_dlg, kFillZeros), on ? TRUE : FALSE);
}

int first_visible() { return static_cast<int>(SendMessage(values(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
void select(offset from, offset to) { SendMessage(values(), EM_SETSEL, static_cast<WPARAM>(from), to); }
void scroll(HWND control, int code) { SendMessage(control, WM_VSCROLL, MAKEWPARAM(code, 0), 0); }
// A thumb position is an absolute place from 0 to 100, sent through the control's own procedure so
// that sim_ram_process_scroll sees it too.
void thumb(HWND control, int position) { SendMessage(control, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0); }

// The caret of the value control (the end of its selection), client coordinates.
POINT caret_point() {
  DWORD from = 0, to = 0;
  SendMessage(values(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const LRESULT at = SendMessage(values(), EM_POSFROMCHAR, to, 0);
  // The coordinates are signed 16-bit values: a caret scrolled out above or to the left is
  // negative, and without the casts it would come out as a large positive number.
  return POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
}

// Replaces count characters from start with text.
void replace(offset start, offset count, const std::string& text) {
  select(start, start + count);
  SendMessage(values(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The start of the word after the word that begins at start.
offset next_word(offset start) {
  const offset end = start + wc();
  return (end + 2) % line_length() == 0 ? end + 2 : end + 1;
}
int column_of(offset start) { return static_cast<int>((start % line_length()) / (wc() + 1)); }
offset word_index(offset start) { return start / line_length() * per_line() + column_of(start); }
offset word_offset(offset index) { return index / per_line() * line_length() + index % per_line() * (wc() + 1); }

// Word n of a word list whose words lie size + 1 bytes apart.
std::string list_word(const std::vector<char>& list, int size, std::uint32_t n) {
  const std::size_t at = static_cast<std::size_t>(n) * (static_cast<std::size_t>(size) + 1);
  if (at >= list.size()) return {};
  const char* word = list.data() + at;
  return std::string(word, strnlen(word, std::min(list.size() - at, static_cast<std::size_t>(size))));
}
// Grows the list as needed but never shrinks it, so the count kept beside the list says how many
// words are valid. The rest of the slot is zeroed, so that nothing of a longer earlier word stays
// behind a shorter one.
void put_list_word(std::vector<char>* list, int size, std::uint32_t n, const std::string& word) {
  const std::size_t stride = static_cast<std::size_t>(size) + 1;
  const std::size_t at = static_cast<std::size_t>(n) * stride;
  if (list->size() < at + stride) list->resize(at + stride, '\0');
  const std::size_t count = std::min(word.size(), static_cast<std::size_t>(size));
  std::memcpy(list->data() + at, word.data(), count);
  std::fill(list->begin() + static_cast<std::ptrdiff_t>(at + count), list->begin() + static_cast<std::ptrdiff_t>(at + stride), '\0');
}

// The fill word of the shown memory: all ones, or zeros.
std::string fill_word(bool ones) {
  sim_edit_ram* record = shown();
  if (!ones) {
    // Radix 2 is decimal here, as in sim_accept_ram_char. Decimal words are right-aligned with
    // blanks, so zero in a word of 4 is three blanks and a 0, while the other radixes are padded
    // with zeros.
    if (record->val_radix == 2) return std::string(static_cast<std::size_t>(wc() - 1), ' ') + "0";
    return std::string(static_cast<std::size_t>(wc()), '0');
  }
  // One level per bit, all set, turned into text in the memory's radix: a width of 8 stands for
  // the value 255. The text buffer is sized for the longest case, one binary digit per bit, plus
  // the terminator.
  std::vector<logic_level> all(record->width, SIM_LEVEL_1);
  std::string text(static_cast<std::size_t>(record->width) + 2, '\0');
  if (!sca_level_to_string(all.data(), text.data(), record->val_radix, record->width)) {
    sim_internal_error(SIM_I_INTERNAL, "simedit", "sim_ram_init_region");
    return {};
  }
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Writes word over every word from start on whose start lies before end.
void fill_words(offset start, offset end, const std::string& word) {
  // The walk steps by layout offsets, so word must be word_chars long; a shorter or longer one
  // would move all the words still to come.
  for (offset at = start; at < end; at = next_word(at)) replace(at, wc(), word);
}

// Makes the word at start the current one in character mode, caret at its end.
void char_mode_on_word(offset start, int caret) {
  c().sel_start = static_cast<std::uint32_t>(start);
  c().sel_end = static_cast<std::uint32_t>(start + wc());
  c().word_col = column_of(start);
  c().word_line = static_cast<int>(start / line_length());
  // The order matters. The selection is read only after all four fields are set, since it checks
  // word_col against sel_start. Character mode comes after it, because it copies the word just
  // read and because reading sets caret_in_word back to 0.
  sim_get_current_ram_selection();
  sim_ram_set_char_mode(caret, c().word_col);
  select(c().sel_end, c().sel_end);
}

void mark_edited() {
  if (sim_edit_ram* record = shown()) record->text_edited = 1;
  sim_memory_touched = 1;
}

// The start of the clipboard operations: a clipboard of the shown memory's
// radix and word length; false after the message.
bool clipboard_fits(bool both) {
  bool fits = true;
  if (c().clip_radix != shown()->val_radix) {
    sim_error(kOtherRadix);
    fits = false;
    if (!both) return false;
  }
  if (c().clip_word_chars != c().sel_word_chars) {
    sim_error(kOtherLength);
    fits = false;
  }
  return fits;
}

}  // namespace

// --- Lines of the value control -------------------------------------------------------------------

std::string sim_ram_get_line(int line) {
  const LRESULT index = SendMessage(values(), EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  if (index < 0) return {};
  // EM_LINELENGTH wants a character index, not a line number, which is why the line start is
  // fetched first. That call gives -1 for a line that does not exist, and the function then
  // returns an empty string.
  const auto length = static_cast<std::size_t>(SendMessage(values(), EM_LINELENGTH, static_cast<WPARAM>(index), 0));
  // The buffer holds the whole line, whatever its length, and its WORD size field.
  std::vector<char> buffer(std::max<std::size_t>(length + 1, sizeof(WORD)), '\0');
  *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(std::min<std::size_t>(length, 0xFFFF));
  const auto copied = static_cast<std::size_t>(SendMessage(values(), EM_GETLINE, static_cast<WPARAM>(line),
                                                           reinterpret_cast<LPARAM>(buffer.data())));
  // EM_GETLINE writes no terminator, so the string is built from the count it returns.
  return std::string(buffer.data(), std::min(copied, length));
}

// Finds the word by counting tabs, not by offsets, so it also returns a word that typing has made
// shorter than word_chars. In a line of 00, FF and 1A, column 1 starts at 3 and ends at the tab at
// 5. A line with too few tabs gives an empty word and 0.
int sim_extract_word_from_line(int line, int column, std::string* word) {
  const std::string text = sim_ram_get_line(line);
  std::size_t at = 0;
  for (int tab = 0; tab < column; ++tab) {
    at = text.find('\t', at);
    if (at == std::string::npos) {
      word->clear();
      return 0;
    }
    ++at;
  }
  const std::size_t end = std::min(text.find('\t', at), text.size());
  *word = text.substr(at, end - at);
  return static_cast<int>(word->size());
}

// Accepts the digits of the shown radix: 0 is binary, 1 octal, 2 decimal, 3 hexadecimal in either
// case. Blanks are refused even in decimal, where they only come from padding.
int sim_accept_ram_char(int character) {
  const sim_edit_ram* record = shown();
  if (record == nullptr) return 0;
  const auto ch = static_cast<char>(character);
  switch (record->val_radix) {
    case 0: return ch == '0' || ch == '1';
    case 1: return ch >= '0' && ch <= '7';
    case 2: return ch >= '0' && ch <= '9';
    case 3: return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
    default: return 0;
  }
}

// --- Modes ------------------------------------------------------------------------------------------

void sim_ram_set_word_region_mode(int single) {
  edit_mode = single ? SIM_EDIT_WORD : SIM_EDIT_REGION;
  enable_fill(true);
}

// Starts from the first word of sel_text, not from the screen, so sim_get_current_ram_selection
// must have run for this word. The copy in edit_text is what sim_insert_ram_char works on.
void sim_ram_set_char_mode(int caret, int column) {
  edit_mode = SIM_EDIT_CHAR;
  c().caret_in_word = caret;
  c().word_col = column;
  const std::string first = list_word(c().sel_text, c().sel_word_chars, 0);
  c().edit_text.assign(first.begin(), first.end());
  c().edit_text.push_back('\0');
  c().edit_len = static_cast<int>(wc());
  enable_fill(false);
}

void sim_ram_reset_mode() {
  // A typed word is validated before the mode and the selection go, because validation finds it
  // through sel_start, word_col and word_line and restores its full width.
  if (c().word_typed) sim_validate_previous_ram_word();
  if ((edit_mode == SIM_EDIT_WORD || edit_mode == SIM_EDIT_REGION) && values() != nullptr)
    select(c().sel_end, c().sel_end);
  enable_fill(false);
  edit_mode = SIM_EDIT_NONE;
}

// --- The selection list --------------------------------------------------------------------------

void sim_get_current_ram_selection() {
  const offset start = c().sel_start, span = static_cast<offset>(c().sel_end) - start;
  const offset end_line = c().sel_end / line_length();
  int line = static_cast<int>(start / line_length());
  int column = column_of(start);
  // The caller must have set word_col to the column of sel_start. On a mismatch the previous count
  // stays in force.
  if (column != c().word_col) {
    sim_internal_error(SIM_I_INTERNAL, "simedit", "sim_get_current_ram_selection");
    return;
  }
  const int lines = static_cast<int>(SendMessage(values(), EM_GETLINECOUNT, 0, 0));
  std::uint32_t count = 0;
  offset passed = 0;
  for (bool finished = false; !finished; ++line, column = 0) {
    const std::string text = sim_ram_get_line(line);
    const auto at_start = static_cast<std::size_t>(column * (wc() + 1));
    // Each line but the last must have its full length without CR LF. A word still short from
    // typing breaks this, so it has to be validated before a selection is read.
    if (line > end_line || at_start > text.size() ||
        (line + 1 < lines && static_cast<offset>(text.size()) != line_length() - 2)) {
      sim_internal_error(SIM_I_INTERNAL, "simedit", "sim_get_current_ram_selection");
      return;
    }
    for (std::size_t at = at_start;; at = at + 1) {
      const std::size_t end = std::min(text.find('\t', at), text.size());
      put_list_word(&c().sel_text, static_cast<int>(wc()), count++, text.substr(at, end - at));
      passed += static_cast<offset>(end - at);
      // The end of the last line also ends the walk, even when the span is not used up.
      finished = passed >= span || (end >= text.size() && line + 1 >= lines);
      if (finished) break;
      if (end >= text.size()) {
        passed += 2;  // the line end
        break;
      }
      passed += 1;  // the tab
      at = end;
    }
  }
  // The count is stored only after a complete walk.
  c().sel_count = count;
  c().sel_word_chars = static_cast<int>(wc());
  // A freshly selected word counts as untouched with the caret at its front: the first typed
  // character replaces the whole selection and makes this 1.
  c().caret_in_word = 0;
}

// --- Moving the current word ------------------------------------------------------------------------

void sim_get_curr_pos_from_caret() {
  const POINT caret = caret_point();
  const int line = first_visible() + (caret.y - d().top_line_y) / std::max(1, d().line_height);
  const int column = std::min<int>(caret.x / std::max(1, d().column_width), static_cast<int>(per_line() - 1));
  const LRESULT index = SendMessage(values(), EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  if (index < 0) return;
  const offset start = index + column * (wc() + 1), end = start + wc();
  // Beyond the text nothing is stored, so the former current word stays.
  if (start < 0 || end > text_size() - 1) return;
  c().sel_start = static_cast<std::uint32_t>(start);
  c().sel_end = static_cast<std::uint32_t>(end);
  c().caret_in_word = static_cast<int>(wc());
  c().word_col = column;
  c().word_line = line;
}

// Moves the current word one step and leaves word mode with a single word selected. At either end
// of the text the word there is selected again.
void sim_select_adjacent_word(int forward) {
  if (edit_mode == SIM_EDIT_REGION && forward) {
    // Going forward from a region starts at its last word, while word_col belongs to its first.
    // The end offset still falls into the column of the word it closes: 9 % 21 / 5 is 1, the word
    // from 5 to 9.
    c().word_col = column_of(c().sel_end);
    c().word_line = static_cast<int>(c().sel_end / line_length());
  }
  offset start = 0, end = 0;
  bool moved = true;
  if (forward) {
    if (c().sel_end == text_size() - 1) {
      start = c().sel_end - wc();
      moved = false;
    } else {
      start = (c().sel_end + 2) % line_length() == 0 ? c().sel_end + 2 : c().sel_end + 1;
    }
    end = start + wc();
  } else {
    // A word at the start of a line has CR LF before it, any other a tab, so the previous word
    // ends two characters or one character back.
    end = c().sel_start % line_length() == 0 ? static_cast<offset>(c().sel_start) - 2 : c().sel_start - offset{1};
    start = end - wc();
    if (start < 0) {
      start = 0;
      end = wc();
      moved = false;
    }
  }
  // Must come before sel_start and the column change, since validation writes to the old word. It
  // also brings that word back to word_chars, without which the start and end computed above would
  // miss the new word.
  if ((edit_mode == SIM_EDIT_CHAR || edit_mode == SIM_EDIT_WORD) && c().word_typed) sim_validate_previous_ram_word();
  const int first = first_visible();
  select(start, end);
  sim_ram_set_word_region_mode(1);
  c().sel_start = static_cast<std::uint32_t>(start);
  c().sel_end = static_cast<std::uint32_t>(end);
  if (moved && forward) {
    if (++c().word_col >= per_line()) {
      c().word_col = 0;
      ++c().word_line;
      // The first visible line was taken before the column step, so this scrolls by one line
      // exactly when the word has left the window at the bottom.
      if (c().word_line - first == d().visible_lines) scroll(values(), SB_LINEDOWN);
    }
  } else if (moved) {
    if (c().word_col == 0) {
      c().word_col = static_cast<int>(per_line() - 1);
      --c().word_line;
    } else {
      --c().word_col;
    }
    if (c().word_line < first) scroll(values(), SB_LINEUP);
  }
  sim_get_current_ram_selection();
}

// The same column of the neighbouring line lies line_length characters away, from 5 down to 26
// with lines of 21, so word_col stays as it is. Without such a word the current one is selected
// again.
void sim_select_top_bottom_word(int up) {
  offset start = static_cast<offset>(c().sel_start) + (up ? -line_length() : line_length());
  // Also covers a last line that is shorter than the others: a column missing there gives a start
  // past the text.
  const bool moved = start >= 0 && start <= text_size() - 1;
  if (!moved) start = c().sel_start;
  if ((edit_mode == SIM_EDIT_CHAR || edit_mode == SIM_EDIT_WORD) && c().word_typed) sim_validate_previous_ram_word();
  select(start, start + wc());
  sim_ram_set_word_region_mode(1);
  c().sel_start = static_cast<std::uint32_t>(start);
  c().sel_end = static_cast<std::uint32_t>(start + wc());
  if (moved) c().word_line += up ? -1 : 1;
  sim_get_current_ram_selection();
}

// Used when there is no current word yet: the caret's word becomes the starting point of the step.
void sim_shift_laterally_from_caret(int key) {
  sim_get_curr_pos_from_caret();
  sim_select_adjacent_word(key == VK_RIGHT);
}

void sim_shift_vertically_from_caret(int key) {
  sim_get_curr_pos_from_caret();
  sim_select_top_bottom_word(key == VK_UP);
}

// --- Scrolling --------------------------------------------------------------------------------------

void sim_ram_process_scroll(WPARAM wparam) {
  const int code = LOWORD(wparam);
  switch (code) {
    case SB_LINEUP: real_scr_pos -= d().scroll_per_line; break;
    case SB_LINEDOWN: real_scr_pos += d().scroll_per_line; break;
    // With 2.5 a line and 10 visible lines a page is 25. A page down from 90 gives 115, is held at
    // 100, and a line up then gives 97.5.
    case SB_PAGEUP: real_scr_pos -= d().scroll_per_line * d().visible_lines; break;
    case SB_PAGEDOWN: real_scr_pos += d().scroll_per_line * d().visible_lines; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: real_scr_pos = static_cast<short>(HIWORD(wparam)); break;
    case SB_TOP: real_scr_pos = 0; break;
    case SB_BOTTOM: real_scr_pos = 100; break;
    default: break;
  }
  // The kept position stays in the bar's range, so that a step back from
  // either end moves at once.
  real_scr_pos = std::clamp(real_scr_pos, 0.0, 100.0);
  // The address control follows: the thumb as the same message, the other
  // codes as a scroll request (which its own procedure does not hand back).
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
    SendMessage(d().hwnd_addresses, WM_VSCROLL, wparam, 0);
  else
    SendMessage(d().hwnd_addresses, EM_SCROLL, static_cast<WPARAM>(code), 0);
  SetScrollPos(values(), SB_VERT, static_cast<int>(real_scr_pos), TRUE);
}

void sim_align_address_with_value() {
  if (values() == nullptr) return;
  // Sends the value control its own position again, so that its procedure passes the same thumb
  // position on to the addresses.
  thumb(values(), GetScrollPos(values(), SB_VERT));
}

// Leaves the view alone while the current line is visible; otherwise that line's position is sent
// as a thumb. Called before typing, so that the user sees the word being changed.
void sim_align_all_with_selection() {
  const int first = first_visible();
  if (c().word_line >= first && c().word_line - first < d().visible_lines) return;
  real_scr_pos = c().word_line * d().scroll_per_line;
  thumb(values(), static_cast<int>(real_scr_pos));
}

// --- Mouse ------------------------------------------------------------------------------------------

void sim_ram_process_lbuttondown(LPARAM point) {
  if (shown() == nullptr) return;
  // A pending word is validated first, because the click overwrites sel_start and word_col,
  // through which it is found.
  if ((edit_mode == SIM_EDIT_CHAR || edit_mode == SIM_EDIT_WORD) && c().sel_start != c().sel_end && c().word_typed)
    sim_validate_previous_ram_word();
  // The mode stays none during a drag; the release decides between word and region.
  edit_mode = SIM_EDIT_NONE;
  enable_fill(false);
  const int x = static_cast<short>(LOWORD(point)), y = static_cast<short>(HIWORD(point));
  int column = std::clamp(x / std::max(1, d().column_width), 0, static_cast<int>(per_line() - 1));
  const offset line = first_visible() + (y - d().top_line_y) / std::max(1, d().line_height);
  offset start = line * line_length() + column * (wc() + 1);
  // A press below or behind the text takes the last word: text_size 41 and words of 4 give 41 - 4
  // - 1 = 36. The column is then derived again from that start.
  if (start > text_size() - 1) {
    start = text_size() - wc() - 1;
    column = column_of(start);
  }
  c().sel_start = static_cast<std::uint32_t>(std::max<offset>(start, 0));
  c().word_col = column;
}

void sim_ram_process_lbuttonup(LPARAM point, int* double_click) {
  if (shown() == nullptr) return;
  int x = static_cast<short>(LOWORD(point));
  const int y = static_cast<short>(HIWORD(point));
  if (!*double_click) {
    // The mouse may be released outside the control, so x is brought back into the text rectangle
    // before a column is taken from it.
    x = std::clamp(x, d().rect_left, std::max(d().rect_left, d().rect_right));
    const int column = std::clamp(x / std::max(1, d().column_width), 0, static_cast<int>(per_line() - 1));
    const offset line = first_visible() + (y - d().top_line_y) / std::max(1, d().line_height);
    const offset end = std::min(line * line_length() + column * (wc() + 1) + wc(), text_size() - 1);
    c().sel_end = static_cast<std::uint32_t>(std::max<offset>(end, 0));
    c().word_line = static_cast<int>(c().sel_start / line_length());
    // A drag backwards ends before the pressed word, so the ends are exchanged and both words are
    // kept whole. Pressed at 10 and released on the word from 0 to 4, the selection becomes 0 to
    // 14. A release on the pressed word ends behind its start and does not come here.
    if (end < static_cast<offset>(c().sel_start)) {
      const offset pressed = c().sel_start;
      c().sel_start = static_cast<std::uint32_t>(end - wc());
      c().sel_end = static_cast<std::uint32_t>(pressed + wc());
      c().word_col = column_of(c().sel_start);
      c().word_line = static_cast<int>(c().sel_start / line_length());
    }
    select(c().sel_start, c().sel_end);
    sim_get_current_ram_selection();
    // A span of one word gives word mode, a longer one region mode.
    sim_ram_set_word_region_mode(c().sel_end - c().sel_start <= wc());
  } else {
    *double_click = 0;
    // The first click of the double click has already selected this word and filled sel_text,
    // which character mode copies.
    sim_ram_set_char_mode(static_cast<int>(wc()), column_of(c().sel_start));
    select(c().sel_start + wc(), c().sel_start + wc());
    int caret_x = caret_point().x;
    if (caret_x < 0 || caret_x > d().rect_right) caret_x = d().column_width;
    const int left = x / std::max(1, d().column_width) * d().column_width;
    if (caret_x != left) {
      // The caret stands at the word's end and is walked left to the clicked character in
      // proportion to the distance. With a column from 50, the caret at 90, a click at 70 and
      // words of 4, this is 20 * 5 / 40 = 2 steps. The keys go through sim_ram_process_keydown, so
      // caret_in_word follows.
      const int presses = static_cast<int>((caret_x - x) * (wc() + 1) / (caret_x - left));
      for (int i = 0; i < presses; ++i) SendMessage(values(), WM_KEYDOWN, VK_LEFT, 0);
    }
  }
  sim_align_address_with_value();
}

// --- Keys and characters ----------------------------------------------------------------------------

int sim_ram_process_keydown(int key) {
  if (shown() == nullptr) return key != VK_DELETE && key != VK_INSERT;
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_TAB: sim_select_adjacent_word(!shift); return 0;
    case VK_RETURN: case VK_CONTROL: case VK_ESCAPE: return 0;
    case VK_PRIOR: case VK_NEXT:
      if (control) return 0;
      // Paging is left to the control, but only after a typed word has been validated and the mode
      // ended.
      sim_ram_reset_mode();
      return 1;
    case VK_HOME: case VK_END:
      if (control) {
        sim_ram_reset_mode();
        thumb(values(), key == VK_HOME ? 0 : 100);
      }
      return 0;
    case VK_LEFT: case VK_RIGHT:
      if (edit_mode == SIM_EDIT_CHAR) {
        if (shift) {
          beep();
          return 0;
        }
        // Here the control moves its caret and caret_in_word is changed with it. Both must agree,
        // so the key is held back with a beep at either end of the word.
        if (key == VK_LEFT && c().caret_in_word > 0) {
          --c().caret_in_word;
          return 1;
        }
        if (key == VK_RIGHT && c().caret_in_word < c().edit_len) {
          ++c().caret_in_word;
          return 1;
        }
        beep();
        return 0;
      }
      if (edit_mode == SIM_EDIT_NONE)
        sim_shift_laterally_from_caret(key);
      else
        sim_select_adjacent_word(key == VK_RIGHT);
      return 0;
    case VK_UP: case VK_DOWN: {
      const POINT caret = caret_point();
      // Tested before the word moves: if the caret is on the top or bottom visible row, the view
      // moves by one line first.
      if (key == VK_UP && caret.y == d().top_line_y) scroll(values(), SB_LINEUP);
      if (key == VK_DOWN && caret.y == d().bottom_line_y) scroll(values(), SB_LINEDOWN);
      if (edit_mode == SIM_EDIT_CHAR || edit_mode == SIM_EDIT_WORD)
        sim_select_top_bottom_word(key == VK_UP);
      else
        sim_shift_vertically_from_caret(key);
      return 0;
    }
    case VK_OEM_PLUS:
      if (control && shift) sim_ram_insert_selection();
      return 0;
    // Delete and Insert would change the text outside the layout.
    case VK_DELETE: case VK_INSERT: beep(); return 0;
    default: return 1;
  }
}

// Returns nonzero only when the text control should insert or delete the character itself. The
// codes below 32 are control characters: Ctrl with C, P, V and X gives 3, 16, 22 and 24, Backspace
// 8, Enter 13 and Esc 27.
int sim_ram_process_char(int character) {
  if (shown() == nullptr) return 0;
  switch (character) {
    case 3: sim_ram_copy_selection(); return 0;
    case 8:
      if (edit_mode == SIM_EDIT_WORD || edit_mode == SIM_EDIT_CHAR) {
        sim_align_all_with_selection();
        if (c().caret_in_word <= 0) {
          beep();
          return 0;
        }
        // In character mode the editor rewrites the word itself; in word mode the control erases
        // and only the count is kept here.
        if (edit_mode == SIM_EDIT_CHAR) {
          sim_insert_ram_char(0, 1);
          return 0;
        }
        --c().caret_in_word;
        c().word_typed = 1;
        sim_memory_touched = 1;
        return 1;
      }
      beep();
      return 0;
    // Enter acts as Tab and moves to the next word, or to the previous one while Shift is down.
    case 13: SendMessage(values(), WM_KEYDOWN, VK_TAB, 0); return 0;
    case 16: sim_ram_insert_selection(); return 0;
    case 22: sim_ram_paste_selection(); return 0;
    case 24: sim_ram_cut_selection(1); return 0;
    case 27: sim_undo_current_edit(); return 0;
    // The move was made by the key message. The character is swallowed, since a tab in the text
    // would add a column.
    case 9:
      if (edit_mode != SIM_EDIT_WORD && edit_mode != SIM_EDIT_CHAR) beep();
      return 0;
    default: break;
  }
  if (!sim_accept_ram_char(character) || (edit_mode != SIM_EDIT_WORD && edit_mode != SIM_EDIT_CHAR)) {
    beep();
    return 0;
  }
  sim_align_all_with_selection();
  // A full word takes no more characters. In character mode, which starts with the caret at the
  // end, the user must first move left or erase.
  if (c().caret_in_word >= wc()) {
    beep();
    return 0;
  }
  if (edit_mode == SIM_EDIT_CHAR) {
    sim_insert_ram_char(character, 0);
    return 0;
  }
  ++c().caret_in_word;
  c().word_typed = 1;
  sim_memory_touched = 1;
  // In word mode the control inserts the character, and the first one replaces the selected word.
  // The line stays short until sim_validate_previous_ram_word pads the word again.
  return 1;
}

// --- The controls' procedures -----------------------------------------------------------------------

LRESULT my_edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
      if (!sim_ram_process_keydown(static_cast<int>(wparam))) return 0;
      break;
    case WM_CHAR:
      if (!sim_ram_process_char(static_cast<int>(wparam))) return 0;
      break;
    case WM_VSCROLL: sim_ram_process_scroll(wparam); break;
    case WM_LBUTTONDOWN: sim_ram_process_lbuttondown(lparam); break;
    case WM_LBUTTONUP: sim_ram_process_lbuttonup(lparam, &sim_ram_double_click); break;
    // Kept from the control, whose own word selection would replace the editor's. The release that
    // follows does the work.
    case WM_LBUTTONDBLCLK: sim_ram_double_click = 1; return 0;
    // Tab, Enter and Esc are the editor's keys, not the dialog's.
    case WM_GETDLGCODE:
      return CallWindowProc(wp_orig_edit_proc, window, message, wparam, lparam) | DLGC_WANTALLKEYS | DLGC_WANTTAB;
    // The text control's own clipboard commands would break the layout.
    case WM_CUT: case WM_PASTE: case WM_CLEAR: case WM_UNDO: return 0;
    default: break;
  }
  return CallWindowProc(wp_orig_edit_proc, window, message, wparam, lparam);
}

// The address control has no position of its own: its jumps, edge steps and pages are sent to the
// value control, which brings the addresses along.
LRESULT my_list_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wparam);
      if ((key == VK_HOME || key == VK_END) && GetKeyState(VK_CONTROL) < 0) {
        sim_ram_reset_mode();
        thumb(values(), key == VK_HOME ? 0 : 100);
      } else if (key == VK_UP || key == VK_DOWN) {
        DWORD from = 0, to = 0;
        SendMessage(window, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        const int y = static_cast<short>(HIWORD(SendMessage(window, EM_POSFROMCHAR, to, 0)));
        if (key == VK_UP && y == d().top_line_y) scroll(values(), SB_LINEUP);
        if (key == VK_DOWN && y == d().bottom_line_y) scroll(values(), SB_LINEDOWN);
      }
      break;
    }
    case WM_VSCROLL:
      // A page of the address control's own bar is a page of the value
      // control, which brings the addresses along: passed on as well, it
      // would move them a second page.
      if (LOWORD(wparam) == SB_PAGEUP || LOWORD(wparam) == SB_PAGEDOWN) {
        scroll(values(), LOWORD(wparam));
        return 0;
      }
      break;
    // A click among the addresses ends editing, which validates a typed word first.
    case WM_LBUTTONDOWN: sim_ram_reset_mode(); break;
    default: break;
  }
  return CallWindowProc(wp_orig_list_proc, window, message, wparam, lparam);
}

// --- Word editing --------------------------------------------------------------------------------------

void sim_validate_previous_ram_word() {
  sim_edit_ram* record = shown();
  if (record == nullptr) return;
  std::string as_shown;
  sim_extract_word_from_line(c().word_line, c().word_col, &as_shown);
  std::string digits;
  for (char ch : as_shown)
    if (ch != ' ') digits += ch;
  // A word erased completely counts as zero.
  if (digits.empty()) digits = "0";
  std::vector<logic_level> levels(record->width, SIM_LEVEL_0);
  std::string normal(static_cast<std::size_t>(record->width) + 2, '\0');
  bool changed_value = false;
  if (digits.size() <= static_cast<std::size_t>(wc()) &&
      sca_string_to_level(digits.c_str(), levels.data(), record->val_radix, record->width) &&
      sca_level_to_string(levels.data(), normal.data(), record->val_radix, record->width)) {
    normal.resize(std::strlen(normal.c_str()));
  } else {
    // A value the word cannot hold (a decimal beyond the width) gives the
    // word back as it was when it was selected.
    normal = list_word(c().sel_text, c().sel_word_chars, 0);
    changed_value = true;
  }
  if (static_cast<offset>(normal.size()) < wc())
    normal.insert(0, static_cast<std::size_t>(wc()) - normal.size(), record->val_radix == 2 ? ' ' : '0');
  if (as_shown != normal) {
    // The length to replace is that of the word on screen, which may be short. In hexadecimal with
    // words of 4, a typed 1A becomes 001A.
    replace(c().sel_start, static_cast<offset>(as_shown.size()), normal);
    // Padding a short word is normal and silent; a beep tells the user that a word of full length,
    // or one that could not be converted, was changed.
    if (static_cast<offset>(as_shown.size()) == wc()) changed_value = true;
  }
  if (changed_value) beep();
  c().word_typed = 0;
  record->apply_contents = 1;
  record->text_edited = 1;
  sim_memory_touched = 1;
}

// Edits the copy in edit_text and writes the whole word back, so the control never edits in
// character mode. edit_len is the length now on screen and may fall below word_chars while
// characters are erased.
void sim_insert_ram_char(int character, int erase) {
  const int p = c().caret_in_word;
  std::string word(c().edit_text.data(), strnlen(c().edit_text.data(), c().edit_text.size()));
  word.resize(static_cast<std::size_t>(std::min<int>(c().edit_len, static_cast<int>(word.size()))));
  const int old_len = c().edit_len;
  if (!erase) {
    if (p >= wc()) {
      beep();
      return;
    }
    word.insert(static_cast<std::size_t>(std::min<int>(p, static_cast<int>(word.size()))), 1, static_cast<char>(character));
    // Inserting into a full word drops its last character: 1234 with the caret at 1 and a typed 9
    // becomes 1923.
    if (static_cast<offset>(word.size()) > wc()) word.resize(static_cast<std::size_t>(wc()));
  } else {
    if (p <= 0 || p > static_cast<int>(word.size())) {
      beep();
      return;
    }
    word.erase(static_cast<std::size_t>(p - 1), 1);
  }
  replace(c().sel_start, old_len, word);
  c().edit_text.assign(word.begin(), word.end());
  c().edit_text.push_back('\0');
  if (!erase && c().edit_len < wc()) ++c().edit_len;
  if (erase) --c().edit_len;
  // The replacement leaves the control's caret at the word's end, so the count starts there and
  // the left keys bring both back.
  c().caret_in_word = c().edit_len;
  // After 1234 became 1923, 4 - 1 - 1 = 2 steps put the caret behind the 9. Erasing at caret 2
  // gives 134, and 4 - 2 = 2 steps from its end leave the caret at 1.
  const int presses = erase ? old_len - p : c().edit_len - p - 1;
  for (int i = 0; i < presses; ++i) SendMessage(values(), WM_KEYDOWN, VK_LEFT, 0);
  c().word_typed = 1;
  sim_memory_touched = 1;
}

void sim_undo_current_edit() {
  const std::string original = list_word(c().sel_text, c().sel_word_chars, 0);
  if (edit_mode == SIM_EDIT_WORD) {
    // In word mode the control has changed the text, so the present length must be read from the
    // screen; in character mode edit_len has it.
    std::string now;
    sim_extract_word_from_line(c().word_line, c().word_col, &now);
    replace(c().sel_start, static_cast<offset>(now.size()), original);
  } else if (edit_mode == SIM_EDIT_CHAR) {
    replace(c().sel_start, c().edit_len, original);
  } else {
    beep();
    return;
  }
  // Undo ends in character mode, with edit_text taken afresh from the original word and the caret
  // at its end.
  sim_ram_set_char_mode(static_cast<int>(wc()), column_of(c().sel_start));
  select(c().sel_start + wc(), c().sel_start + wc());
}

void sim_ram_init_region(std::uint32_t start, std::uint32_t end, int ones) {
  if (shown() == nullptr || typing_locked()) {
    beep();
    return;
  }
  const std::string word = fill_word(ones != 0);
  if (word.empty()) return;
  fill_words(start, end, word);
  SetFocus(values());
  select(start, end);
  // The list is read again because copy and undo take their words from it, not from the screen.
  sim_get_current_ram_selection();
  mark_edited();
  sim_align_address_with_value();
}

// Copies from sel_text. Only sel_count slots are taken, since the list may still hold words of a
// longer earlier selection: 3 words of 4 characters are 15 bytes.
void sim_ram_copy_selection() {
  if (shown() == nullptr || typing_locked()) return;
  c().clip_radix = shown()->val_radix;
  c().clip_word_chars = c().sel_word_chars;
  c().clip_count = c().sel_count;
  const std::size_t bytes = static_cast<std::size_t>(c().sel_count) * (static_cast<std::size_t>(c().sel_word_chars) + 1);
  c().clip_text.assign(c().sel_text.begin(), c().sel_text.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, c().sel_text.size())));
}

// Closes the gap: the words behind the selection move down and the places freed at the end are
// filled with zeros. With 8 words and words 2 and 3 cut, words 4 to 7 go to 2 to 5, and 6 and 7
// become zero.
void sim_ram_cut_selection(int copy) {
  if (shown() == nullptr || typing_locked()) {
    beep();
    return;
  }
  if (copy) sim_ram_copy_selection();
  offset source = next_word(static_cast<offset>(c().sel_end) - wc());
  offset target = c().sel_start;
  int moved = 0;
  // The source stays ahead of the target, so each word is read before it is overwritten. The loop
  // ends when no whole word is left.
  for (; source + wc() < text_size(); source = next_word(source), target = next_word(target), ++moved) {
    std::string word;
    sim_extract_word_from_line(static_cast<int>(source / line_length()), column_of(source), &word);
    replace(target, wc(), word);
  }
  // When the selection reaches the last word nothing moves, and the selection itself is filled.
  if (moved > 0)
    fill_words(target, text_size() - 1, fill_word(false));
  else
    fill_words(c().sel_start, c().sel_end, fill_word(false));
  const offset start = c().sel_start;
  c().sel_end = static_cast<std::uint32_t>(start + wc());
  c().word_col = column_of(start);
  c().word_line = static_cast<int>(start / line_length());
  select(start, start + wc());
  // word_col was set for the new start above, as this check requires; word mode then shows the
  // single word at the place of the cut.
  sim_get_current_ram_selection();
  sim_ram_set_word_region_mode(1);
  mark_edited();
  sim_align_address_with_value();
}

namespace {

// Writes the clipboard's words from sel_start on while words remain and
// fits says the word starting at an offset may be written; the start of
// the last word written, or -1.
offset write_clipboard(bool (*fits)(offset)) {
  offset at = c().sel_start, last = -1;
  for (std::uint32_t n = 0; n < c().clip_count && fits(at); ++n, at = next_word(at)) {
    replace(at, wc(), list_word(c().clip_text, c().clip_word_chars, n));
    last = at;
  }
  return last;
}

void finish_clipboard_write(offset last) {
  // If no word was written, the word at sel_start becomes the current one.
  if (last < 0) last = c().sel_start;
  char_mode_on_word(last, c().clip_word_chars);
  mark_edited();
  sim_align_address_with_value();
}

}  // namespace

void sim_ram_paste_selection() {
  if (shown() == nullptr || typing_locked()) {
    beep();
    return;
  }
  if (!clipboard_fits(false)) return;
  // Overwrites from the current word on and stops at the end of the text; clipboard words that no
  // longer fit are left out.
  finish_clipboard_write(write_clipboard([](offset at) { return at + wc() < text_size(); }));
}

void sim_ram_shift_right(std::uint32_t start, std::uint32_t words) {
  const offset first = word_index(start);
  // Runs from the last word backwards, so that a word is read before another lands on it. With 8
  // words, a start at index 2 and a shift of 3, words 4, 3 and 2 go to 7, 6 and 5. Words 5 to 7
  // would pass the end and are lost.
  for (offset index = word_index(text_size() - 1 - wc()); index >= first; --index) {
    // The shift is made in word indexes, because a step in characters differs between a tab and a
    // line end.
    const offset to = word_offset(index + words);
    if (to >= text_size() - 1) continue;
    const offset from = word_offset(index);
    std::string word;
    sim_extract_word_from_line(static_cast<int>(from / line_length()), column_of(from), &word);
    replace(to, wc(), word);
  }
}

void sim_ram_insert_selection() {
  if (shown() == nullptr) return;
  if (!clipboard_fits(true)) return;
  if (typing_locked()) return;
  if (msg_msg(sim_msg_handle, kInsertQuestion) != MSG_ANSWER_OK) return;
  // The shift must come first: it leaves the old words standing in the gap, which the clipboard
  // then overwrites.
  sim_ram_shift_right(c().sel_start, c().clip_count);
  finish_clipboard_write(write_clipboard([](offset at) { return at < text_size() - 1; }));
}
