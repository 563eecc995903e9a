// The waveform editor's error report, memory and debug trace.  A user-facing
// problem is an editor error code turned into a message of the message
// layer and shown in the box its code calls for; a broken internal
// condition is reported by a code character and ends in the internal-error
// box.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "genlib/ge_alloc.h"
#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "wedw/wed_base.h"

// The text and box kind of the latest report, shared by the functions below. They are written by
// wed_u_err_set_last_msg and wed_u_err_must and read by wed_u_err_display_last_msg, so a second
// report made before the first is displayed replaces it.
char wed_last_msg[WED_LAST_MSG_SIZE] = "";
int wed_err_box_kind = WED_BOX_INTERNAL;

namespace {

// Ties an editor error code to the message that words it and the box that shows it. A new code
// needs a row in kErrTable, since wed_u_err_set_last_msg treats a code without one as an internal
// error.
struct err_row {
  int err_code;
  msg_id id;
  int box_kind;
};

// The editor error codes with their messages and boxes.
constexpr msg_id kSyWriteFile = 0x530D000C;     // S 13/12: file
// The ids pack three parts: the top byte is the letter, the next byte the number before the slash,
// the low 16 bits the number after it. Here 0x53 is S, 0x0D is 13 and 0x000E is 14.
constexpr msg_id kSyBadFile = 0x530D000E;       // S 13/14: file
constexpr msg_id kSyNoMemory = 0x530D0011;      // S 13/17
constexpr msg_id kWedSearchDown = 0x5922001E;   // Y 34/30
constexpr msg_id kWedSearchUp = 0x5922001F;     // Y 34/31
constexpr msg_id kWedSymbolExists = 0x4322002B; // C 34/43: path
constexpr msg_id kWedNameRequired = 0x5322001A; // S 34/26
constexpr msg_id kWedBadNodeName = 0x5322000B;  // S 34/11: name
constexpr msg_id kWedBadGroupName = 0x53220009; // S 34/9: name
constexpr msg_id kWedBadNodeValue = 0x53220006; // S 34/6: value
constexpr msg_id kWedBadNewValue = 0x53220008;  // S 34/8: value
constexpr msg_id kWedBadGroupValue = 0x53220007;  // S 34/7
constexpr msg_id kWedNodeRange = 0x53220023;    // S 34/35
constexpr msg_id kWedNameUsed = 0x5322000A;     // S 34/10: name
constexpr msg_id kWedStateRename = 0x53220020;  // S 34/32: name
constexpr msg_id kWedNoGroupName = 0x5322000D;  // S 34/13
constexpr msg_id kWedBadTime = 0x53220005;      // S 34/5: text
constexpr msg_id kWedBadRepeat = 0x5322000C;    // S 34/12
constexpr msg_id kWedBadValue = 0x5322000E;     // S 34/14
constexpr msg_id kWedBadCount = 0x5322000F;     // S 34/15
constexpr msg_id kWedBadPeriod = 0x53220010;    // S 34/16
constexpr msg_id kWedFileBusy = 0x53220015;     // S 34/21: file
constexpr msg_id kWedNoRoom = 0x53220011;       // S 34/17
constexpr msg_id kWedCountsDiffer = 0x51220025;   // Q 34/37
constexpr msg_id kWedPasteBeyond = 0x50220029;  // P 34/41
constexpr msg_id kWedNoCompare = 0x53220019;    // S 34/25: file
constexpr msg_id kWedUnsavedImport = 0x4322002A;  // C 34/42: file
constexpr msg_id kWedGroupUsed = 0x53220004;    // S 34/4: name
constexpr msg_id kWedNotFound = 0x5322001C;     // S 34/28: pattern
constexpr msg_id kWedNothingReplaced = 0x4822002C;  // H 34/44
constexpr msg_id kWedSameLength = 0x53220002;   // S 34/2
constexpr msg_id kWedBadGrow = 0x53220003;      // S 34/3: text
constexpr msg_id kWedDisplayFull = 0x53220042;  // S 34/66
constexpr msg_id kWedSaveAsRefused = 0x53220043;  // S 34/67: path

// Searched from the top by code, so the order of the rows has no meaning as long as no code
// appears twice.
constexpr err_row kErrTable[] = {
    {WED_ERR_WRITE_FILE, kSyWriteFile, WED_BOX_STATEMENT},
    {WED_ERR_OPEN_FILE, kSyBadFile, WED_BOX_STATEMENT},
    {WED_ERR_SEARCH_DOWN_WRAP, kWedSearchDown, WED_BOX_YES_NO},
    {WED_ERR_SEARCH_UP_WRAP, kWedSearchUp, WED_BOX_YES_NO},
    {WED_ERR_NO_MEMORY, kSyNoMemory, WED_BOX_STATEMENT},
    {WED_ERR_SYMBOL_EXISTS, kWedSymbolExists, WED_BOX_CANCEL},
    {WED_ERR_NAME_REQUIRED, kWedNameRequired, WED_BOX_STATEMENT},
    {WED_ERR_BAD_NODE_NAME, kWedBadNodeName, WED_BOX_STATEMENT},
    {WED_ERR_BAD_GROUP_NAME, kWedBadGroupName, WED_BOX_STATEMENT},
    {WED_ERR_BAD_NODE_VALUE, kWedBadNodeValue, WED_BOX_STATEMENT},
    {WED_ERR_BAD_NEW_NODE_VALUE, kWedBadNewValue, WED_BOX_STATEMENT},
    {WED_ERR_BAD_GROUP_VALUE, kWedBadGroupValue, WED_BOX_STATEMENT},
    {WED_ERR_NODE_RANGE, kWedNodeRange, WED_BOX_STATEMENT},
    {WED_ERR_NAME_USED, kWedNameUsed, WED_BOX_STATEMENT},
    {WED_ERR_STATE_RENAME, kWedStateRename, WED_BOX_STATEMENT},
    {WED_ERR_NO_GROUP_NAME, kWedNoGroupName, WED_BOX_STATEMENT},
    {WED_ERR_BAD_TIME, kWedBadTime, WED_BOX_STATEMENT},
    {WED_ERR_BAD_REPEAT, kWedBadRepeat, WED_BOX_STATEMENT},
    {WED_ERR_UNUSED_32, kWedBadValue, WED_BOX_STATEMENT},
    {WED_ERR_BAD_COUNT_VALUE, kWedBadCount, WED_BOX_STATEMENT},
    {WED_ERR_BAD_PERIOD, kWedBadPeriod, WED_BOX_STATEMENT},
    {WED_ERR_FILE_BUSY, kWedFileBusy, WED_BOX_STATEMENT},
    {WED_ERR_NO_ROOM, kWedNoRoom, WED_BOX_STATEMENT},
    {WED_ERR_COUNTS_DIFFER, kWedCountsDiffer, WED_BOX_QUESTION},
    {WED_ERR_PASTE_BEYOND, kWedPasteBeyond, WED_BOX_PROMPT},
    {WED_ERR_NO_COMPARE, kWedNoCompare, WED_BOX_STATEMENT},
    {WED_ERR_UNSAVED_IMPORT, kWedUnsavedImport, WED_BOX_CANCEL},
    {WED_ERR_GROUP_USED, kWedGroupUsed, WED_BOX_STATEMENT},
    {WED_ERR_NOT_FOUND, kWedNotFound, WED_BOX_STATEMENT},
    {WED_ERR_NOTHING_REPLACED, kWedNothingReplaced, WED_BOX_HELP},
    {WED_ERR_SAME_LENGTH, kWedSameLength, WED_BOX_STATEMENT},
    {WED_ERR_BAD_GROW, kWedBadGrow, WED_BOX_STATEMENT},
    {WED_ERR_DISPLAY_FULL, kWedDisplayFull, WED_BOX_STATEMENT},
    {WED_ERR_SAVE_AS_REFUSED, kWedSaveAsRefused, WED_BOX_STATEMENT},
};

// The message that shows a formatted text in each kind of box (index: kind).
constexpr msg_id kDisplayIds[] = {
    0x49220030,  // I 34/48: internal error
    0x53220031,  // S 34/49
    0x48220032,  // H 34/50
    0x51220033,  // Q 34/51
    0x50220034,  // P 34/52
    0x4E220035,  // N 34/53
    0x59220036,  // Y 34/54
    0x43220037,  // C 34/55
};

// Internal-error code characters "$" to "," and their messages.
constexpr char kInternalCodes[] = "$%&'()*+,";
// Parallel to kInternalCodes: a character's position there is the index here, so both must grow
// together. The character + stands at index 7 and gives 0x4922003F.
constexpr msg_id kInternalIds[] = {0x49220038, 0x49220039, 0x4922003A, 0x4922003B, 0x4922003C,
                                   0x4922003D, 0x4922003E, 0x4922003F, 0x49220040};
constexpr msg_id kWedBadErrCode = 0x4922003A;  // I 34/58

// False until a trace call has opened debug.out, and again after wed_u_dbg_reset. It decides
// whether the next trace call empties the file or appends to it.
bool debug_file_opened = false;

const err_row* find_err_row(int err_code) {
  for (const err_row& row : kErrTable)
    if (row.err_code == err_code) return &row;
  return nullptr;
}

// The va_list is used up here, so a caller must not read arguments from it afterwards, only end
// it.
void format_last_msg(msg_id id, va_list args) {
  msg_vget_text_msg(0, wed_last_msg, WED_LAST_MSG_SIZE, id, args);
}

// Builds the va_list that format_last_msg needs when the message is raised inside this module
// instead of by a caller with arguments.
void format_last_msg_v(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  format_last_msg(id, args);
  va_end(args);
}

}  // namespace

void wed_u_err_init() { wed_register_string_table(); }
void wed_u_err_end() {}
void wed_u_mem_init() {}
void wed_u_mem_end() {}

// Prepares a report without displaying the stored text. The arguments must match what the code's
// message takes, such as a file name for WED_ERR_FILE_BUSY; nothing here checks them. The result
// is err_code itself, found or not.
int wed_u_err_set_last_msg(int err_code, va_list args) {
  wed_register_string_table();
  const err_row* row = find_err_row(err_code);
  // An unknown code is shown at once with its number in a plain message box. The stored report
  // then becomes an internal error, so a display call that follows does not show the text of an
  // older report.
  if (row == nullptr) {
    char text[80];
    std::snprintf(text, sizeof text, "In wed_u_err_set_last_msg, err_code is %d", err_code);
    ge_message_box(ge_mdi_frame_window, text, "Error", MB_OK | MB_ICONSTOP);
    wed_err_box_kind = WED_BOX_INTERNAL;
    format_last_msg_v(kWedBadErrCode);
    return err_code;
  }
  wed_err_box_kind = row->box_kind;
  format_last_msg(row->id, args);
  return err_code;
}

int wed_u_err_display_last_msg() {
  // Keeps the index inside kDisplayIds: a kind below 0 or above WED_BOX_CANCEL falls back to entry
  // 0, the internal-error box.
  const int kind = wed_err_box_kind >= 0 && wed_err_box_kind <= WED_BOX_CANCEL ? wed_err_box_kind : 0;
  return msg_msg(0, kDisplayIds[kind], wed_last_msg);
}

// Formats and shows in one step and passes on the box's answer, which matters for codes that ask
// something, such as WED_ERR_SEARCH_DOWN_WRAP with its yes/no box.
int wed_u_err_ask_user(int err_code, ...) {
  va_list args;
  va_start(args, err_code);
  wed_u_err_set_last_msg(err_code, args);
  va_end(args);
  return wed_u_err_display_last_msg();
}

const char* wed_u_err_get_last_msg() { return wed_last_msg; }

void wed_u_err_must(const char* code, ...) {
  wed_register_string_table();
  wed_err_box_kind = WED_BOX_INTERNAL;
  // Only the first character of the code counts. The test for an empty string is needed because
  // strchr also finds the terminator: it would give index 9, one past the last entry of
  // kInternalIds.
  const char* at = code != nullptr && code[0] != '\0' ? std::strchr(kInternalCodes, code[0]) : nullptr;
  if (at != nullptr) {
    va_list args;
    va_start(args, code);
    format_last_msg(kInternalIds[at - kInternalCodes], args);
    va_end(args);
  }
  wed_u_err_display_last_msg();
}

void* wed_u_mem_alloc(std::size_t size) {
  void* block = ge_alloc(size);
  // The user has been told by the time null is returned, so a caller must still test for null but
  // need not report it again.
  if (block == nullptr) wed_u_err_ask_user(WED_ERR_NO_MEMORY);
  return block;
}

// Takes the address of the caller's pointer, which must not be null itself; a null block is
// skipped.
void wed_u_mem_free_block(void** pointer) {
  if (*pointer != nullptr) ge_free_alloc_ptr(pointer);
}

int wed_u_dbg_printf(const char* format, ...) {
  // The first call empties the file and later ones append. Opening and closing it around each call
  // puts the text in the file before the call returns. The flag is set only after a successful
  // open, so a failed first open is tried again with "w".
  std::FILE* f = std::fopen("debug.out", debug_file_opened ? "a" : "w");
  if (f == nullptr) {
    wed_u_err_must("(");
    return 0;
  }
  debug_file_opened = true;
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(f, format, args);
  va_end(args);
  std::fclose(f);
  return written < 0 ? 0 : written;
}

void wed_u_dbg_reset() { debug_file_opened = false; }
