// Message kinds, their prefixes and the table of module prefixes.

#include <cstdio>
#include <cstring>

#include "msgw/msg_internal.h"

// Turns a message id into its module's name, its type number and the label shown before its text.
// The table is indexed by module number, so entries cannot be moved: 0x530D0003 has module 0x0D,
// that is 13, which is "sy". The kind letter goes through msg_type_of_letter, to which
// msg_get_msg_type adds a report, and the type then picks the prefix that msg_add_msg_prefix
// writes. "sna" stands at both 27 and 74, so a name does not lead back to one number.
const char* const msg_module_names[MSG_MODULE_COUNT] = {
    "",       "quellis", "msg",     "asm",     "bk",      "bm",      "cp",     "db",     "pgm",
    "ff",     "fit",     "tst",     "g2c",     "sy",      "ged",     "gio",    "lo",     "ls",
    "md",     "ne",      "ni",      "hrw",     "pg",      "pp",      "prb",    "sim",    "s2s",
    "sna",    "sca",     "smp",     "eh",      "mdl",     "ted",     "tio",    "wed",    "mpp",
    "clp",    "ddr",     "pta",     "hlp",     "pgd",     "lx",      "ge",     "ps",     "ba",
    "tan",    "sed",     "cmp",     "gedutil", "geddsp",  "gedmain", "wfp",    "sdv",    "an",
    "ffd",    "prt",     "smv",     "e2c",     "sn",      "wpr",     "clr",    "p2j",    "j2p",
    "arc",    "qsm",     "qs2",     "s2e",     "fsn",     "agp",     "mux",    "vec",    "ddm",
    "mls",    "drc",     "sna",     "l2p",     "hrwbdb",  "hrwdsp",  "fed",    "lnk",    "qs2eci",
    "x2c",    "tlm",     "vrf",     "tpr",     "tpd",     "lpm",     "vhd",    "mod",    "aed",
    "nam",    "phm",     "asg",     "bak",     "dbb",     "hdb",     "acf",    "olm",    "svf",
};

namespace {

// Type number by letter "A".."Y"; 0 where the letter is no kind.
constexpr msg_type kLetterTypes[25] = {
    MSG_TYPE_APPEND,    0, MSG_TYPE_CANCEL,   MSG_TYPE_DEBUG,  MSG_TYPE_ERROR,    // A..E
    MSG_TYPE_FATAL,     0, MSG_TYPE_HELP,     MSG_TYPE_INTERNAL, 0,               // F..J
    0,                  0, MSG_TYPE_INFO,     MSG_TYPE_NEGATIVE, 0,               // K..O
    MSG_TYPE_PROMPT,    MSG_TYPE_QUESTION, MSG_TYPE_RETRY, MSG_TYPE_STATEMENT,    // P..S
    MSG_TYPE_RESERVED,  0, 0,                 MSG_TYPE_WARNING, MSG_TYPE_DRC_WARNING,  // T..X
    MSG_TYPE_YESNO,                                                               // Y
};

}  // namespace

msg_type msg_type_of_letter(msg_id id) {
  char letter = msg_id_kind(id);
  // Other letters would index outside the table's 25 entries. 'S' gives index 18, a statement;
  // note that 'M' is info while 'I' is internal.
  if (letter < 'A' || letter > 'Y') return MSG_TYPE_NONE;
  return kLetterTypes[letter - 'A'];
}

msg_type msg_get_msg_type(msg_id id) {
  msg_type type = msg_type_of_letter(id);
  // The reporting id has the letter I, a known kind, so it cannot fail this test itself.
  if (type == MSG_TYPE_NONE) msg_msg(0, MSG_I_BAD_TYPE, static_cast<unsigned>(id));
  return type;
}

const char* msg_type_prefix(msg_type type) {
  switch (type) {
    case MSG_TYPE_DEBUG: return "Debug: ";
    case MSG_TYPE_WARNING: return "Warning: ";
    case MSG_TYPE_ERROR:
    case MSG_TYPE_FATAL: return "Error: ";
    case MSG_TYPE_INFO: return "Info: ";
    case MSG_TYPE_DRC_WARNING: return "Vetter Warning: ";
    // Empty, not null: an appended text is valid but unlabelled, while null makes
    // msg_add_msg_prefix fail.
    case MSG_TYPE_APPEND: return "";
    default: return nullptr;
  }
}

bool msg_add_msg_prefix(char* out, const char* text, msg_type type) {
  const char* prefix = msg_type_prefix(type);
  if (prefix == nullptr) {
    msg_msg(0, MSG_I_FAILED, __FILE__, __LINE__, "msg_add_msg_prefix()", "unknown message prefix");
    return false;
  }
  // Prefix and text share MSG_TEXT_SIZE bytes, so a long text loses its tail; "Error: " alone
  // takes 7.
  std::snprintf(out, MSG_TEXT_SIZE, "%s%s", prefix, text);
  return true;
}
