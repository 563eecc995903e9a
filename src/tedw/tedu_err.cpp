// The text editor's message service.  A caller names a message by a small
// code; the service turns it into a message of the text editor (module 32)
// or of the system messages (13), formats it with the caller's arguments
// into one module-wide store, the last message, and shows that text in the
// box its kind calls for.  Internal checks report through it as internal
// errors of the text editor.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "genlib/ge_cfg.h"
#include "msgw/msg.h"
#include "tedw/ted_internal.h"

#define TED_UNIT "teduerr"

char last_msg[TED_LAST_MSG_SIZE] = "";
int last_msg_type = TED_MSG_INTERNAL;

namespace {

// The messages that show a prepared text, one per kind.
constexpr msg_id kShowInternal = 0x49200002;   // I 32/2
constexpr msg_id kShowStatement = 0x53200003;  // S 32/3
constexpr msg_id kShowHelp = 0x48200004;       // H 32/4
constexpr msg_id kShowQuestion = 0x51200005;   // Q 32/5
constexpr msg_id kShowYesNo = 0x59200008;      // Y 32/8
constexpr msg_id kShowCancel = 0x43200009;     // C 32/9

// Internal errors.
constexpr msg_id kCheckGeneral = 0x4920003C;  // I 32/60: unit, line
constexpr msg_id kBadCode = 0x4920003D;       // I 32/61: code, unit, line
constexpr msg_id kCheckMemory = 0x4920003E;   // I 32/62: unit, line
constexpr msg_id kCheckIo = 0x4920003F;       // I 32/63: unit, line
constexpr msg_id kCheckDoc = 0x49200040;      // I 32/64: unit, line
constexpr msg_id kCheckDisplay = 0x49200041;  // I 32/65: unit, line
constexpr msg_id kAssertion = 0x49200042;     // I 32/66: condition, unit, line
constexpr msg_id kUnexpected = 0x49200043;    // I 32/67: unit, line

constexpr ted_msg_code_row kCodes[] = {
    {1, TED_MSG_STATEMENT, 0x5320000A, ""},    // S 32/10
    {2, TED_MSG_STATEMENT, 0x5320000B, ""},    // S 32/11
    {4, TED_MSG_STATEMENT, 0x5320000D, ""},    // S 32/13
    {5, TED_MSG_STATEMENT, 0x5320000E, ""},    // S 32/14
    {6, TED_MSG_STATEMENT, 0x5320000F, ""},    // S 32/15
    {7, TED_MSG_STATEMENT, 0x53200010, "s"},   // S 32/16: token file
    {8, TED_MSG_DEBUG, 0x5320001E, "s"},       // S 32/30: detail
    {9, TED_MSG_DEBUG, 0x5320001C, "s"},       // S 32/28
    {10, TED_MSG_DEBUG, 0x5320001D, "s"},      // S 32/29
    {11, TED_MSG_DEBUG, 0x5320001B, "s"},      // S 32/27
    {12, TED_MSG_DEBUG, 0x5320001A, "s"},      // S 32/26
    {13, TED_MSG_DEBUG, 0x53200019, "s"},      // S 32/25
    {14, TED_MSG_DEBUG, 0x53200018, "s"},      // S 32/24
    {15, TED_MSG_DEBUG, 0x53200017, "s"},      // S 32/23
    {16, TED_MSG_DEBUG, 0x53200016, "s"},      // S 32/22
    {17, TED_MSG_DEBUG, 0x53200015, "s"},      // S 32/21
    {18, TED_MSG_DEBUG, 0x53200014, "s"},      // S 32/20
    {19, TED_MSG_DEBUG, 0x53200013, "s"},      // S 32/19
    {20, TED_MSG_DEBUG, 0x53200012, "s"},      // S 32/18
    {21, TED_MSG_STATEMENT, 0x53200011, "s"},  // S 32/17: token file
    {22, TED_MSG_STATEMENT, 0x5320001F, "dd"}, // S 32/31: smallest, largest size
    {23, TED_MSG_STATEMENT, 0x53200020, "ds"}, // S 32/32: size, font
    {24, TED_MSG_STATEMENT, 0x53200021, "s"},  // S 32/33: font
    {25, TED_MSG_STATEMENT, 0x530D0003, "s"},  // S 13/3: file
    {26, TED_MSG_STATEMENT, 0x530D000A, "s"},  // S 13/10: file
    {27, TED_MSG_STATEMENT, 0x53200025, "s"},  // S 32/37: file
    {28, TED_MSG_STATEMENT, 0x530D0003, "s"},  // S 13/3: template file
    {29, TED_MSG_STATEMENT, 0x5320002C, ""},   // S 32/44
    {30, TED_MSG_STATEMENT, 0x5320002F, "d"},  // S 32/47: line number
    {31, TED_MSG_STATEMENT, 0x53200026, ""},   // S 32/38
    {32, TED_MSG_STATEMENT, 0x53200027, ""},   // S 32/39
    {33, TED_MSG_STATEMENT, 0x53200028, ""},   // S 32/40
    {34, TED_MSG_STATEMENT, 0x53200029, "s"},  // S 32/41: search text
    {35, TED_MSG_HELP, 0x4820002A, ""},        // H 32/42
    {36, TED_MSG_STATEMENT, 0x53200022, ""},   // S 32/34
    {37, TED_MSG_YES_NO, 0x5920003A, ""},      // Y 32/58
    {38, TED_MSG_YES_NO, 0x5920003B, ""},      // Y 32/59
    {39, TED_MSG_YES_NO, 0x5920000C, "d"},     // Y 32/12: replacements
    {40, TED_MSG_STATEMENT, 0x5320002B, ""},   // S 32/43
    {41, TED_MSG_STATEMENT, 0x5320002D, ""},   // S 32/45
    {42, TED_MSG_STATEMENT, 0x53200039, ""},   // S 32/57
    {43, TED_MSG_STATEMENT, 0x5320002E, ""},   // S 32/46
    {44, TED_MSG_STATEMENT, 0x530D0011, ""},   // S 13/17
    {45, TED_MSG_STATEMENT, 0x53200030, ""},   // S 32/48
    {46, TED_MSG_STATEMENT, 0x53200031, ""},   // S 32/49
    {48, TED_MSG_STATEMENT, 0x53200033, ""},   // S 32/51
    {49, TED_MSG_STATEMENT, 0x53200035, ""},   // S 32/53
    {50, TED_MSG_STATEMENT, 0x53200034, ""},   // S 32/52
    {51, TED_MSG_STATEMENT, 0x53200036, ""},   // S 32/54
    {52, TED_MSG_QUESTION, 0x51200037, "s"},   // Q 32/55: file
    {53, TED_MSG_STATEMENT, 0x53200038, "s"},  // S 32/56: file
    {54, TED_MSG_CANCEL, 0x43200023, "s"},     // C 32/35: file
    {55, TED_MSG_YES_NO, 0x59200044, "ds"},    // Y 32/68: cut lines, file
};

constexpr int kFileOpenCode = 25;
constexpr int kFileReadCode = 26;
constexpr int kFileWriteCode = 27;

ted_pool_info err_pool;

const ted_msg_code_row* row_of(int code) {
  for (const ted_msg_code_row& row : kCodes)
    if (row.code == code) return &row;
  return nullptr;
}

// Formats a message into last_msg; without a catalogue text last_msg keeps
// what it held.
void format(msg_id id, va_list args) {
  ted_register_string_table();
  char text[TED_LAST_MSG_SIZE];
  va_list copy;
  va_copy(copy, args);
  const int status = msg_vget_text_msg(0, text, sizeof text, id, copy);
  va_end(copy);
  if (status != 2) std::memcpy(last_msg, text, sizeof text);
}

void format_v(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  format(id, args);
  va_end(args);
}

bool debug_shown() {
  const char* value = ge_get_cfg("SUPPRESS_DEBUG_MESSAGES");
  return value != nullptr && strcasecmp(value, "off") == 0;
}

ted_err_instance* instance(ted_err_id err) {
  return static_cast<ted_err_instance*>(
      ted_u_pool_record(TED_MEM_TABLE_ERR, err, offsetof(ted_err_instance, live)));
}

void internal(msg_id id, const char* unit, int line) {
  last_msg_type = TED_MSG_INTERNAL;
  format_v(id, unit, line);
  ted_u_err_display_last_msg();
}

}  // namespace

const ted_msg_code_row* ted_u_err_code_rows(int* count) {
  if (count != nullptr) *count = static_cast<int>(sizeof kCodes / sizeof kCodes[0]);
  return kCodes;
}

void ted_u_err_init() {
  err_pool = {};
  ted_register_string_table();
}

void ted_u_err_end() {
  ted_u_mem_free(TED_MEM_TABLE_ERR);
  ted_u_err_init();
}

ted_err_id ted_u_err_create_inst() {
  return ted_u_pool_create(TED_MEM_TABLE_ERR, err_pool, offsetof(ted_err_instance, free_link),
                           offsetof(ted_err_instance, live));
}

void ted_u_err_set_io_inst_id(ted_err_id err, ted_io_id io) {
  if (ted_err_instance* inst = instance(err); TED_MUST(inst != nullptr, TED_MUST_GENERAL)) inst->io_id = io;
}

void ted_u_err_delete_inst(ted_err_id err) {
  ted_u_pool_delete(TED_MEM_TABLE_ERR, err_pool, err, offsetof(ted_err_instance, free_link),
                    offsetof(ted_err_instance, live));
}

int ted_u_err_set_last_msg(int code, va_list args) {
  const ted_msg_code_row* row = row_of(code);
  if (row == nullptr) {
    last_msg_type = TED_MSG_INTERNAL;
    format_v(kBadCode, code, TED_UNIT, __LINE__);
    return code;
  }
  last_msg_type = row->kind;
  format(row->id, args);
  return code;
}

const char* ted_u_err_make_msg(int code, ...) {
  va_list args;
  va_start(args, code);
  ted_u_err_set_last_msg(code, args);
  va_end(args);
  return last_msg;
}

const char* ted_u_err_get_last_msg() { return last_msg; }

int ted_u_err_display_last_msg() {
  switch (last_msg_type) {
    case TED_MSG_INTERNAL: return msg_msg(0, kShowInternal, last_msg);
    case TED_MSG_STATEMENT: return msg_msg(0, kShowStatement, last_msg);
    case TED_MSG_HELP: return msg_msg(0, kShowHelp, last_msg);
    case TED_MSG_QUESTION: return msg_msg(0, kShowQuestion, last_msg);
    case TED_MSG_YES_NO: return msg_msg(0, kShowYesNo, last_msg);
    case TED_MSG_CANCEL: return msg_msg(0, kShowCancel, last_msg);
    case TED_MSG_DEBUG: return debug_shown() ? msg_msg(0, kShowStatement, last_msg) : 0;
    default: return msg_msg(0, kShowInternal, last_msg);
  }
}

int ted_u_err_ask_user(int code, ...) {
  va_list args;
  va_start(args, code);
  ted_u_err_set_last_msg(code, args);
  va_end(args);
  return ted_u_err_display_last_msg();
}

int ted_u_err_debug_msg(int code, ...) {
  va_list args;
  va_start(args, code);
  ted_u_err_set_last_msg(code, args);
  va_end(args);
  ted_u_err_display_last_msg();
  return code;
}

int ted_u_err_user(ted_err_id err, int code, ...) {
  va_list args;
  va_start(args, code);
  if (code == kFileOpenCode || code == kFileReadCode || code == kFileWriteCode) {
    const int slot = va_arg(args, int);
    ted_err_instance* inst = instance(err);
    const ted_io_id io = inst != nullptr ? inst->io_id : 0;
    const char* name = ted_u_io_get_file_name(io, slot);
    ted_u_err_make_msg(code, name != nullptr ? name : "");
    // The stream of a failed transfer is released before the box shows.
    ted_u_io_close_file(io, slot);
  } else {
    ted_u_err_set_last_msg(code, args);
  }
  va_end(args);
  return ted_u_err_display_last_msg();
}

int ted_u_err_must(int condition, int code, const char* unit, int line) {
  if (condition != 0) return condition;
  switch (code) {
    case TED_MUST_GENERAL: internal(kCheckGeneral, unit, line); break;
    case TED_MUST_UNKNOWN_CODE:
      last_msg_type = TED_MSG_INTERNAL;
      format_v(kBadCode, code, unit, line);
      ted_u_err_display_last_msg();
      break;
    case TED_MUST_MEMORY: internal(kCheckMemory, unit, line); break;
    case TED_MUST_IO: internal(kCheckIo, unit, line); break;
    case TED_MUST_DOC: internal(kCheckDoc, unit, line); break;
    case TED_MUST_DISPLAY: internal(kCheckDisplay, unit, line); break;
    // A check code of no check message (callers have used the out-of-memory
    // code here) is still an internal error, shown as an unexpected case.
    default: internal(kUnexpected, unit, line); break;
  }
  return condition;
}

void ted_u_err_assert(const char* condition, const char* unit, int line) {
  last_msg_type = TED_MSG_INTERNAL;
  format_v(kAssertion, condition, unit, line);
  ted_u_err_display_last_msg();
}

void ted_u_err_unexpected(const char* unit, int line) { internal(kUnexpected, unit, line); }
