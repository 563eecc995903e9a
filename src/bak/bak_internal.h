// What the units of the old-project conversion share: the run context, the
// module's messages and counted memory, the adders through which every
// converter adds one assignment, the pin table of the pin-file parser, and
// the converters of the single old files.  Other modules include bak.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "acf/acf.h"
#include "bak/bak.h"
#include "msgw/msg_id.h"

// --- Numbers ------------------------------------------------------------------------------

// Sources an added assignment is tagged with.
inline constexpr int BAK_SOURCE_USER = 1;
inline constexpr int BAK_SOURCE_INI = 3;
inline constexpr int BAK_SOURCE_GDF = 4;
inline constexpr int BAK_SOURCE_TDF = 5;
inline constexpr int BAK_SOURCE_PRB = 6;

// File-type indexes of the project files the conversion reads and writes.
inline constexpr int BAK_FT_GDF = 9;
inline constexpr int BAK_FT_INI = 25;
inline constexpr int BAK_FT_PTF = 29;
inline constexpr int BAK_FT_TDF = 39;
inline constexpr int BAK_FT_FIT = 40;
inline constexpr int BAK_FT_PRB = 42;
inline constexpr int BAK_FT_FIN = 43;
inline constexpr int BAK_FT_ACF = 89;

// ACF variables the converters name.
inline constexpr int BAK_VAR_PROBE = 9;
inline constexpr int BAK_VAR_CLIQUE = 10;
inline constexpr int BAK_VAR_CPIN = 11;         // connected pins: PIN
inline constexpr int BAK_VAR_CPIN_INPUT = 12;
inline constexpr int BAK_VAR_CPIN_OUTPUT = 13;
inline constexpr int BAK_VAR_CPIN_BIDIR = 14;
inline constexpr int BAK_VAR_CASCADE_CHAIN = 16;
inline constexpr int BAK_VAR_CARRY_CHAIN = 18;
inline constexpr int BAK_VAR_OPTIMIZE_FOR_SPEED = 20;
inline constexpr int BAK_VAR_PARALLEL_EXPANDERS = 25;
inline constexpr int BAK_VAR_CUT = 42;
inline constexpr int BAK_VAR_LOCATION_ANY = 44;
inline constexpr int BAK_VAR_PIN = 45;
inline constexpr int BAK_VAR_INPUT_PIN = 46;
inline constexpr int BAK_VAR_OUTPUT_PIN = 47;
inline constexpr int BAK_VAR_BIDIR_PIN = 48;
inline constexpr int BAK_VAR_LOCATION_IOC = 49;
inline constexpr int BAK_VAR_LOCATION_LC = 50;
inline constexpr int BAK_VAR_DEVICE = 56;
inline constexpr int BAK_VAR_SECURITY = 58;
inline constexpr int BAK_VAR_TURBO_BIT = 59;
inline constexpr int BAK_VAR_LATTIX_DEVOPT = 60;
inline constexpr int BAK_VAR_AUTO_DEVICE = 82;
inline constexpr int BAK_VAR_MULTI_LEVEL_SYNTHESIS = 84;
inline constexpr int BAK_VAR_STYLE = 90;
inline constexpr int BAK_VAR_DEVICE_FAMILY = 91;
inline constexpr int BAK_VAR_SECURITY_BIT = 107;
inline constexpr int BAK_VAR_RPT_FILE_EQUATIONS = 135;
inline constexpr int BAK_VAR_RPT_FILE_HIERARCHY = 136;
inline constexpr int BAK_VAR_RPT_FILE_LCELL_INTERCONNECT = 137;
inline constexpr int BAK_VAR_RPT_FILE_USER_ASSIGNMENTS = 138;
inline constexpr int BAK_VAR_XNF_EMULATE_TRI_STATE_BUSES = 159;

// Assignment types of ACF variables.
inline constexpr int BAK_ASSIGN_SETTING = 0;
inline constexpr int BAK_ASSIGN_LOGIC_OPTION = 4;
inline constexpr int BAK_ASSIGN_TIMING = 5;

// Texts of setting values, chip names and locations the adders take.
inline constexpr std::size_t BAK_TEXT_SIZE = 1024;

// --- Messages -------------------------------------------------------------------------------

inline constexpr msg_id kBakCompileFailed = 0x535D0002;    // S-93-2: path
inline constexpr msg_id kBakConvertFailed = 0x535D0003;    // S-93-3: path
inline constexpr msg_id kBakAskTdf = 0x595D0004;           // Y-93-4: path
inline constexpr msg_id kBakInternal = 0x495D0005;         // I-93-5: unit, function, line
inline constexpr msg_id kBakAssert = 0x495D0006;           // I-93-6: condition, unit, function, line
inline constexpr msg_id kBakMemoryLeft = 0x495D0007;       // I-93-7: bytes, blocks
inline constexpr msg_id kBakParserInternal = 0x495D000C;   // I-93-12: the parser's text
inline constexpr msg_id kBakNoGrammar = 0x495D000E;        // I-93-14: path, extension
inline constexpr msg_id kBakInternalText = 0x535D0010;     // S-93-16: text
inline constexpr msg_id kBakNotConverted = 0x575D0011;     // W-93-17: path, old setting, reason
inline constexpr msg_id kBakBadItem = 0x535D0012;          // S-93-18: path, line, what
inline constexpr msg_id kBakNotAvailable = 0x535D0013;     // S-93-19: path, what
inline constexpr msg_id kBakLeftAsItWas = 0x535D0014;      // S-93-20: path

inline constexpr msg_id kBakSysCantOpen = 0x530D0003;      // S-13-3: path
inline constexpr msg_id kBakSysCantMove = 0x530D0004;      // S-13-4: path
inline constexpr msg_id kBakSysCantWrite = 0x530D000C;     // S-13-12: path
inline constexpr msg_id kBakSysCantRead = 0x530D000E;      // S-13-14: path
inline constexpr msg_id kBakSysNoMemory = 0x460D0010;      // F-13-16
inline constexpr msg_id kBakSysTooLarge = 0x530D0011;      // S-13-17

// Reports a message of any kind but internal errors; the answer of box kinds.
int bak_message(msg_id id, ...);
// Reports an internal error of the module, or, while bak_internal_to_debug
// is set, its text as statement S-93-16 and a debug line.
void bak_internal_error(msg_id id, ...);
// I-93-5 naming the place of the call (__FILE__, __func__, __LINE__).
void bak_internal_here(const char* file, const char* function, int line);
// I-93-6 with the condition's text and place when ok is false; ok.
bool bak_assert(bool ok, const char* condition, const char* file, const char* function, int line);

// --- Counted memory ---------------------------------------------------------------------------

// A zero-filled block of the general allocator, counted; null after F-13-16
// (or for size 0, an assertion failure).
void* bak_alloc(std::size_t size);
// Releases a counted block and clears the pointer; a null block is an assertion failure.
void bak_free(void** block);
template <class T>
void bak_free(T** block) {
  void* p = *block;
  bak_free(&p);
  *block = nullptr;
}

// --- Run context (bak_run.cpp) ------------------------------------------------------------------

struct hdb_ieditor;
using hrw_hnode_id = hdb_ieditor*;

// One block of old-style assignments in the text design file, from 1.
struct bak_region {
  int first_line = 0;
  int last_line = 0;
  bak_region* next = nullptr;
};

// The conversion under way; one module-wide record.
struct bak_run_context {
  hdb_project* project_ied_id = nullptr;    // the project the entry point received
  hrw_hnode_id bak_project_tree_id = nullptr;  // its top node, whose store receives
  int bak_file_type = ACF_FILE_ACF;         // file kind that receives
  int bak_current_source = 0;               // source of every assignment added
  bool found = false;                       // the current source added an assignment
  std::string bak_default_chip;             // chip of specifications without a chip name
  bool default_chip_used = false;           // such a specification used it
  bool messages = false;                    // modes 2 and 3
  bool external_tool = false;               // THIRD_PARTY_ASSIGNMENTS is on
  bool bak_internal_to_debug = false;
  bak_region* bak_tdf_region_list = nullptr;
  bool regions_out_of_memory = false;       // a region could not be kept
  std::string source_path;                  // the old file being converted, for warnings
  long bytes = 0;                           // held through bak_alloc
  long blocks = 0;
};

extern bak_run_context bak_ctx;

// Starts a run: ends any previous one and reads bak_internal_to_debug.
void bak_initialize();
// Ends a run: frees the comment regions and checks the memory counters.
void bak_cleanup();
// Points the run at a project: its top node, default chip and file kind.
void bak_set_project(hdb_project* project, int file_type);
// The mode check; sets the messages and external-tool flags.  0 for a mode
// that may not run.
int bak_set_mode(int mode);
// Reads [system] bak_change_source: false only for "off".
bool bak_change_source_enabled();
// <design>.<ext of file type> of the project path, and whether it exists.
std::string bak_get_src_path(const char* project_path, int file_type, bool* exists);
int bak_project_file_exists(const char* project_path, int file_type);
// Forgets the last existence answer (after the module changed a file).
void bak_forget_existence();
// After a successful conversion: <design>.ini to <design>.ink when the
// settings file was converted in the same unit, <design>.prb to <design>.prk
// and, when comment regions were kept, <design>.tdf to <design>.tdk with its
// commented copy in its place.  All or nothing: a failed step puts back what
// was moved and reports S-93-20.
int bak_move_assignment_sources(const char* project_path);
// The design name of a path: its base name without directory and extension.
std::string bak_design_name_of(const char* path);
// The lazy clearing of the current source's earlier assignments.
void bak_clear_current_source_type();

// --- Adders (bak_adders.cpp) ------------------------------------------------------------------

int bak_add_chip_assign(const char* spec, const char* node);
int bak_set_chip_assign(const char* node, const char* chip, int variable, const char* location);
int bak_add_clique(const char* clique, const char* node);
int bak_add_connected_pin(const char* group, const char* node, int variable);
// value null: name is the part (DEVICE).
int bak_add_device(const char* chip, const char* name, const char* value = nullptr);
int bak_set_device(const char* chip, int variable, const char* value);
int bak_add_auto_device(const char* part, const char* count);
int bak_add_logic_option(const char* name, const char* value, const char* target, bool is_style);
int bak_set_logic_option(int variable, const char* value, const char* target, bool is_style);
int bak_add_probe(const char* probe, const char* node);
int bak_add_timing(const char* name, const char* value, const char* node);
int bak_set_variable(int variable, const char* value);
// The part named by a Loom engineering-sample name, else the name itself.
std::string bak_cut_engineering_sample(const char* part);
// The synthesis-attribute row of an ACF variable; -1 when none.
int bak_attribute_row_of_variable(int variable);
// The ACF variable of an old option name (by synthesis attribute); 0 when none.
int bak_variable_of_attribute_name(const char* name);
// A conversion warning naming the file being converted: the old setting has
// no equivalent in today's assignments and is left out.
void bak_warn_not_converted(const char* old_setting, const char* reason);
// The same warning for an old name no assignment of this release has:
// "name = value", "no <what> of this release has that name".
void bak_warn_unknown_name(const char* name, const char* value, const char* what);

// --- Device option words (bak_devopt.cpp) ----------------------------------------------------------

int bak_translate_default_lattix_devopt(const char* text);
int bak_translate_individual_lattix_devopt(const char* text, const char* chip);

// --- Pin files (bak_pins.cpp) --------------------------------------------------------------------

inline constexpr int BAK_NAME_SIZE = 1024;    // node, chip, clique and option names and values
inline constexpr int BAK_PART_SIZE = 32;
inline constexpr int BAK_RESOURCE_SIZE = 10;

enum bak_block_kind : int { BAK_BLOCK_DEVICE = 0, BAK_BLOCK_CLIQUE = 1, BAK_BLOCK_CONNECTED_PINS = 2 };
enum bak_resource_kind : int { BAK_RES_NONE = 0, BAK_RES_CELL = 1, BAK_RES_PIN = 2, BAK_RES_OTHER = 3 };
enum bak_port_type : int { BAK_PORT_INPUT = 0, BAK_PORT_OUTPUT, BAK_PORT_BIDIR, BAK_PORT_BURIED, BAK_PORT_MACRO };

// One name = value item; lists hold their items newest first.
struct bak_option {
  char name[BAK_NAME_SIZE + 1];
  char value[BAK_NAME_SIZE + 1];
  bak_option* next;
};

struct bak_pin {
  std::string name;
  int resource_kind = BAK_RES_NONE;
  std::string resource;
  int port_type = BAK_PORT_INPUT;
  bak_option* options = nullptr;
};

struct bak_block {
  int kind = BAK_BLOCK_DEVICE;
  std::string name;  // chip, clique, or empty for connected pins
  std::string part;  // devices only
  bak_option* options = nullptr;
  std::vector<bak_pin> pins;  // in source order
};

struct bak_pin_table {
  bak_option* design_options = nullptr;
  std::vector<bak_block> blocks;  // in source order
};

// Parses a pin file into a new table; 1, or 0 with no table.
int bak_parse_pins(bak_pin_table** table, const char* path);
// Releases a table and everything it holds; null does nothing.
void bak_parse_cleanup(bak_pin_table* table);
// INPUT_PIN, OUTPUT_PIN or BIDIR_PIN (CHIP section) of a port type; 0 for BURIED and MACRO.
int bak_pin_variable(int port_type);
// A pin entry as the pin file wrote it, for warnings: 'q @ 12 : OUTPUT'.
std::string bak_describe_pin(const bak_pin& pin);
// The pins of a connected-pins block as connected pins of the group
// "~<design>_pins_<number>".
int bak_add_connected_pin_block(const bak_block& block, const std::string& design, int number);
// Frees an option list.
void bak_free_options(bak_option** list);
// Puts a new item in front of a list; false after F-13-16.
bool bak_push_option(bak_option** list, const char* name, const char* value);

// --- Converters -------------------------------------------------------------------------------------

int bak_convert_ini_file(const char* project_path);                     // bak_ini.cpp
int bak_fit_is_not_acf_format(const char* project_path);                // bak_fit.cpp
int bak_convert_fit_file(const char* project_path);
int bak_convert_probe_file(const char* project_path);                   // bak_probe.cpp
int bak_convert_tdf_file(const char* project_path);                     // bak_tdf.cpp
// After the conversion compile recorded the regions: converts <design>.fin.
int bak_convert_fin_file(const char* project_path);
int bak_create_commented_tdf(const char* tdf_path);
void bak_free_regions();
int bak_convert_gdf_file(const char* project_path);                     // bak_gdf.cpp

// Reads a file line by line, whole lines of any length.  read returns false
// at the end or after a read error (error() tells which); the line end
// ("\n" or "\r\n") is removed unless keep_end is set.
class bak_line_reader;

// Hands every line of a file (line end removed) with its number to take,
// stopping at the first line it refuses.  A file that cannot be opened
// (S-13-3) or read (S-13-14) is reported.  True when every line was taken.
bool bak_read_lines(const std::string& path, const std::function<bool(const std::string&, int)>& take);

class bak_line_reader {
 public:
  explicit bak_line_reader(const std::string& path);
  ~bak_line_reader();
  bak_line_reader(const bak_line_reader&) = delete;
  bak_line_reader& operator=(const bak_line_reader&) = delete;
  bool is_open() const { return file_ != nullptr; }
  bool read(std::string* line, bool keep_end = false);
  bool error() const { return error_; }
  int line_number() const { return line_number_; }

 private:
  std::FILE* file_ = nullptr;
  bool error_ = false;
  int line_number_ = 0;
};
