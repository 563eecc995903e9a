// Internal declarations of the ODF compiler: its module state, the record
// array, the symbol table, node names, the message layer and the passes.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "database/db_types.h"
#include "msgw/msg_id.h"
#include "odftonet/an.h"
#include "pargen/pg_parser.h"

// --- Element codes of the parse list ----------------------------------------------------------

inline constexpr int AN_OPTIONS_KW = 20;
inline constexpr int AN_OPTION_NAME = 65;
inline constexpr int AN_OPTION_VALUE = 68;
inline constexpr int AN_PART_NAME = 75;
inline constexpr int AN_OUTPUTS_KW = 88;
inline constexpr int AN_NETWORK_KW = 96;
inline constexpr int AN_PIN_NAME = 136;
inline constexpr int AN_PIN_LEVEL = 140;
inline constexpr int AN_PIN_NUMBER = 177;
inline constexpr int AN_STATEMENT = 183;
inline constexpr int AN_NODE = 210;
inline constexpr int AN_CLASS_226 = 226;
inline constexpr int AN_CLASS_232 = 232;
inline constexpr int AN_CLASS_235 = 235;
inline constexpr int AN_CLASS_238 = 238;
inline constexpr int AN_CLASS_243 = 243;
inline constexpr int AN_CLASS_252 = 252;
inline constexpr int AN_CLASS_257 = 257;
inline constexpr int AN_GATE = 260;
inline constexpr int AN_EQUATION = 296;
inline constexpr int AN_PARENTHESIS = 328;
inline constexpr int AN_EQUALS = 338;
inline constexpr int AN_AND = 346;
inline constexpr int AN_XOR = 349;
inline constexpr int AN_OR = 352;
inline constexpr int AN_PREFIX_NOT = 355;
inline constexpr int AN_POSTFIX_NOT = 358;
inline constexpr int AN_OPERAND = 359;
inline constexpr int AN_END_OF_FILE = 378;

// --- Module state -------------------------------------------------------------------------------

inline constexpr int AN_PATH_SIZE = 1025;
inline constexpr int AN_NODE_NAME_SIZE = 32;  // node-name entries: 31 characters
inline constexpr int AN_SLOT_NAME_SIZE = 31;  // name slots of a statement: 30 characters
inline constexpr int AN_NAME_MAX = 10;        // longest node and pin name
inline constexpr int AN_SYMBOL_ROOM = 16004;  // text room of the SYMBOLS record
inline constexpr int AN_SYMBOL_LIMIT = 15999;
inline constexpr int AN_RECORD_LIMIT = 16000;

// Working bits of a pin record's flags.
inline constexpr std::uint32_t AN_PIN_READ = 1;
inline constexpr std::uint32_t AN_PIN_TURNED_BIDIR = 2;

struct an_node_entry {
  char name[AN_NODE_NAME_SIZE];
  std::int32_t source;  // reference of the driving record; 0 while none
  std::int32_t line;    // line of the node's first use
};

struct an_pin_rename {
  char old_name[AN_NAME_MAX + 1];
  char new_name[AN_NODE_NAME_SIZE + 1];
  an_pin_rename* next;
};

extern char an_design_path[AN_PATH_SIZE];
extern char an_cnf_path[AN_PATH_SIZE];
extern char an_base_name[AN_PATH_SIZE];
extern pg_env an_pg_env;
extern pg_tree* an_head_ptr;
extern pg_tree* an_Treeptr;
extern void** an_NetRecords;  // records from slot 0 up, node-name entries from the top down
extern std::int32_t an_RI;
extern std::int32_t an_NI;
extern std::int32_t an_MaxIndex;
extern db_symbols* an_SymtableRecPtr;
extern char* an_SymtablePtr;
extern an_pin_rename* an_newPinNames;
extern int an_Error;
extern int an_linenum;
extern int an_conversion_firsttime;
extern int an_variable;

// Thrown when a fatal or internal message returned (no compile is running):
// an_compile_odf catches it and cleans up.
struct an_stopped : std::exception {
  const char* what() const noexcept override { return "ODF compile stopped"; }
};

// A record of the array; the slot must hold a record.
template <class T>
inline T* an_rec(std::int32_t slot) {
  return static_cast<T*>(an_NetRecords[slot]);
}
inline db_record* an_record(std::int32_t slot) { return static_cast<db_record*>(an_NetRecords[slot]); }
inline an_node_entry* an_node(std::int32_t slot) { return static_cast<an_node_entry*>(an_NetRecords[slot]); }
// A reference to a slot, and back.
inline std::int32_t an_ref(std::int32_t slot) { return slot + DB_FIRST_ID; }
inline std::int32_t an_slot(std::int32_t ref) { return ref - DB_FIRST_ID; }

// --- Messages (module 53; F 13/16 is the library's out-of-memory message) ----------------------

inline constexpr msg_id kAnFOpen = 0x46350002;             // F 53/2
inline constexpr msg_id kAnFParser = 0x46350003;           // F 53/3
inline constexpr msg_id kAnEPinNumbers = 0x45350004;       // E 53/4
inline constexpr msg_id kAnEVccOutput = 0x45350005;        // E 53/5
inline constexpr msg_id kAnEGndOutput = 0x45350006;        // E 53/6
inline constexpr msg_id kAnENoDriver = 0x45350007;         // E 53/7
inline constexpr msg_id kAnESecondDriver = 0x45350008;     // E 53/8
inline constexpr msg_id kAnEOutputs = 0x45350009;          // E 53/9
inline constexpr msg_id kAnEArguments = 0x4535000A;        // E 53/10
inline constexpr msg_id kAnETooManyArguments = 0x4535000B; // E 53/11
inline constexpr msg_id kAnEBadNodeName = 0x4535000C;      // E 53/12
inline constexpr msg_id kAnEUnknownPin = 0x4535000D;       // E 53/13
inline constexpr msg_id kAnELongPinName = 0x4535000E;      // E 53/14
inline constexpr msg_id kAnELongNodeName = 0x4535000F;     // E 53/15
inline constexpr msg_id kAnERepeatedPin = 0x45350010;      // E 53/16
inline constexpr msg_id kAnEUnreadPin = 0x45350011;        // E 53/17
inline constexpr msg_id kAnEUndrivenPin = 0x45350012;      // E 53/18
inline constexpr msg_id kAnETwoReaders = 0x45350013;       // E 53/19
inline constexpr msg_id kAnETwoDrivers = 0x45350014;       // E 53/20
inline constexpr msg_id kAnESyntax = 0x45350015;           // E 53/21
inline constexpr msg_id kAnMDot = 0x4D350016;              // M 53/22
inline constexpr msg_id kAnMOeAlwaysOn = 0x4D350017;       // M 53/23
inline constexpr msg_id kAnAOeAlwaysOn = 0x41350018;       // A 53/24
inline constexpr msg_id kAnMPinRead = 0x4D350019;          // M 53/25
inline constexpr msg_id kAnMRenamed = 0x4D35001A;          // M 53/26
inline constexpr msg_id kAnWLongReplacement = 0x5735001B;  // W 53/27
inline constexpr msg_id kAnWBuriedPinNumber = 0x5735001C;  // W 53/28
inline constexpr msg_id kAnIHeader = 0x4935001D;           // I 53/29
inline constexpr msg_id kAnIArrayFull = 0x4935001E;        // I 53/30
inline constexpr msg_id kAnIRecordTooLong = 0x4935001F;    // I 53/31
inline constexpr msg_id kAnINotAPin = 0x49350024;          // I 53/36
inline constexpr msg_id kAnIGrammar = 0x4935002A;          // I 53/42
inline constexpr msg_id kAnDNothingWritten = 0x4435002C;   // D 53/44
inline constexpr msg_id kAnELocated = 0x4535002F;          // E 53/47
inline constexpr msg_id kAnWLocated = 0x57350030;          // W 53/48
inline constexpr msg_id kAnETitleTooLong = 0x45350031;     // E 53/49
inline constexpr msg_id kAnETooManyNames = 0x45350032;     // E 53/50
inline constexpr msg_id kAnFMemory = 0x460D0010;           // F 13/16

// --- Utilities (an_util.cpp) -------------------------------------------------------------------

// A located finding: the message `code` with its argument (a name or null)
// and the design path, after "Line %ld, File %s:", as E 53/47 (W 53/48 for
// a warning); sets an_Error for an error.
void an_handle_error(msg_id code, long line, const char* text);
// Formats into buffer (257 bytes) the finding with "Line %ld, File %s:\n" in front.
void an_prepend_line_and_location(char* buffer, long line, msg_id message, const char* text);
// Issues a fatal or internal message; throws an_stopped when it returns.
[[noreturn]] void an_fatal(msg_id id, const char* text);
// Allocates a zero-filled block; F 13/16 when memory runs out.
void* an_alloc(std::size_t size);
void an_mdp_clock();

std::int32_t an_get_symtable_offset(const char* name);
const char* an_symbol_text(std::uint32_t offset);
bool an_check_spelling(char* name, long line);
std::int32_t an_find_existing_node(const char* name);
// These check and may change the name (cut, dots turned into underscores).
std::int32_t an_find_node_ID(char* name, long line);
void an_fill_node_source_field(std::int32_t slot, char* name, long line);
void an_generate_variable_name(char* buffer);
bool an_vcc(const pg_tree* element);
bool an_gnd(const pg_tree* element);
void an_skip_statement();
// Takes the next record slot and allocates a record of the type (size
// bytes, the type's size when 0); its slot.
std::int32_t an_new_record(std::int32_t type, std::size_t size = 0);
// The element's text, or "" for an element without text.
const char* an_text(const pg_tree* element);

// --- Header, part and pins (an_fill.cpp) ---------------------------------------------------------

void an_fill_netlist_record(const char* base_name);
void an_fill_header_record();
void an_fill_part_record();
void an_fill_input_pin_records();
void an_fill_output_pin_records();
bool an_isBadName(char* name, long line, bool* cut);
void an_make_QLS_pin_name(const char* name, char* result, bool cut);
void an_add_to_pin_list(const char* replacement, const char* old_name, bool cut);
// The name a pin reference of the network uses (buffer of AN_SLOT_NAME_SIZE bytes).
void an_translate(const char* name, long line, char* out);
// The number of pin records; pin records take slots 3 to this + 2.
std::int32_t an_pin_count();

// --- Primitives (an_prim.cpp) --------------------------------------------------------------------

void an_fill_primitive_records();

// --- Equations, resolution, netlist file (an_eqn.cpp) ---------------------------------------------

void an_fill_equation_records();
void an_fix_bipin_and_nodename();
void an_adjust_source_IDs(std::int32_t last_slot);
std::int32_t an_calc_length(std::int32_t last_slot);
void an_write_output(std::int32_t last_slot);

// --- Default symbol and include file (an_gdfw.cpp) -------------------------------------------------

void an_make_gdf_file();
void an_make_include_file();
