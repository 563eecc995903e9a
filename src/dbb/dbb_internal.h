// Declarations shared by the database builder's own sources: its message
// ids, its working state and the steps of every pass.  Other modules
// include dbb/dbb.h only.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "dbb/dbb.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_devopt.h"
#include "genlib/ge_part.h"
#include "genlib/ge_style.h"
#include "genlib/app/ge_timereq.h"
#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_query.h"
#include "hrw/hrw_tree.h"
#include "msgw/msg_id.h"

// ---------------------------------------------------------------------------
// Message ids (kind letter, module 94, number); module 13 holds the system
// messages the builder shares.
// ---------------------------------------------------------------------------

inline constexpr msg_id kDbbVersion = 0x445E0082;         // D 94/130 version text
inline constexpr msg_id kDbbTraceError = 0x445E0083;      // D 94/131 text
inline constexpr msg_id kDbbTraceOption = 0x445E0085;     // D 94/133 variable, state
inline constexpr msg_id kDbbTraceNumber = 0x445E0086;     // D 94/134 text, number
inline constexpr msg_id kDbbTrace = 0x445E0087;           // D 94/135 text
inline constexpr msg_id kDbbTracePath = 0x445E0088;       // D 94/136 path
inline constexpr msg_id kDbbTraceParam = 0x445E0089;      // D 94/137 tag, name, value
inline constexpr msg_id kDbbTraceText = 0x445E008A;       // D 94/138 text, argument
inline constexpr msg_id kDbbTraceName = 0x445E008B;       // D 94/139 text, name, mask, id
inline constexpr msg_id kDbbIniOverride = 0x4D5E002F;     // M 94/47 key, value
inline constexpr msg_id kDbbAutoEab = 0x4D5E0032;         // M 94/50
inline constexpr msg_id kDbbNoDriver = 0x455E000D;        // E 94/13 path
inline constexpr msg_id kDbbPinNoSource = 0x455E000E;     // E 94/14 name
inline constexpr msg_id kDbbUnconnected = 0x455E000F;     // E 94/15 primitive, input
inline constexpr msg_id kDbbTooManyPorts = 0x455E0010;    // E 94/16 path, ports, pins
inline constexpr msg_id kDbbPortNoDefault = 0x455E0011;   // E 94/17 port
inline constexpr msg_id kDbbUnknownPort = 0x455E0012;     // E 94/18 port
inline constexpr msg_id kDbbPinNoDefault = 0x455E0013;    // E 94/19 pin
inline constexpr msg_id kDbbNoSuchState = 0x455E0015;     // E 94/21 reference, machine
inline constexpr msg_id kDbbMachinePin = 0x455E0016;      // E 94/22 pin
inline constexpr msg_id kDbbNotAMachine = 0x455E0017;     // E 94/23 name
inline constexpr msg_id kDbbUnknownFamily = 0x455E0018;   // E 94/24 family, design
inline constexpr msg_id kDbbMachineInput = 0x455E001D;    // E 94/29 machine
inline constexpr msg_id kDbbLongName = 0x455E001E;        // E 94/30 name
inline constexpr msg_id kDbbNotSourceDesign = 0x455E001F; // E 94/31 path
inline constexpr msg_id kDbbDuplicateName = 0x455E0020;   // E 94/32 path
inline constexpr msg_id kDbbCnfOlder = 0x455E002D;        // E 94/45 source path
inline constexpr msg_id kDbbChipFamilies = 0x455E0014;     // E 94/20
inline constexpr msg_id kDbbChipProperty = 0x455E001A;     // E 94/26
inline constexpr msg_id kDbbRamFile = 0x455E0021;          // E 94/33 path
inline constexpr msg_id kDbbRomNoContent = 0x455E0022;     // E 94/34 memory
inline constexpr msg_id kDbbRamMustBeOpen = 0x455E0023;    // E 94/35 slice, input, memory
inline constexpr msg_id kDbbRamDeviceInput = 0x455E0024;   // E 94/36 slice, input, family
inline constexpr msg_id kDbbRamMustConnect = 0x455E0025;   // E 94/37 slice, input, memory
inline constexpr msg_id kDbbRamHalfRegistered = 0x455E0026;  // E 94/38 memory
inline constexpr msg_id kDbbRamTooDeep = 0x455E0027;       // E 94/39 slice, depth
inline constexpr msg_id kDbbRamConfiguration = 0x455E0028; // E 94/40 memory, family
inline constexpr msg_id kDbbNoRamBlocks = 0x455E0029;      // E 94/41 family
inline constexpr msg_id kDbbBusSource = 0x455E002A;        // E 94/42 path
inline constexpr msg_id kDbbIllegalAssignment = 0x455E002B;  // E 94/43 text, what
inline constexpr msg_id kDbbHexName = 0x455E002C;          // E 94/44 path, directory, name
inline constexpr msg_id kDbbPropertyOption = 0x455E002E;   // E 94/46
inline constexpr msg_id kDbbAddedAssignments = 0x4D5E0030; // M 94/48
inline constexpr msg_id kDbbInEab = 0x4D5E0031;            // M 94/49 path, address bits, width, bits
inline constexpr msg_id kDbbSecondClique = 0x575E0034;     // W 94/52 node
inline constexpr msg_id kDbbPinConflict = 0x575E0035;      // W 94/53 node, value
inline constexpr msg_id kDbbLcConflict = 0x575E0036;       // W 94/54 node, value
inline constexpr msg_id kDbbEcConflict = 0x575E0037;       // W 94/55 node, value
inline constexpr msg_id kDbbOptionConflict = 0x575E0038;   // W 94/56 node
inline constexpr msg_id kDbbTurboConflict = 0x575E0039;    // W 94/57 chip
inline constexpr msg_id kDbbSecurityConflict = 0x575E003A; // W 94/58 chip
inline constexpr msg_id kDbbChipPropertyExists = 0x575E003B;  // W 94/59 node, chip
inline constexpr msg_id kDbbSecurityOnNode = 0x575E003C;   // W 94/60 node
inline constexpr msg_id kDbbIllegalIgnored = 0x575E003D;   // W 94/61 text
inline constexpr msg_id kDbbOptionValue = 0x575E003F;      // W 94/63 value, option
inline constexpr msg_id kDbbLabConflict = 0x575E0041;      // W 94/65 node, value
inline constexpr msg_id kDbbEabConflict = 0x575E0042;      // W 94/66 node, value
inline constexpr msg_id kDbbRowConflict = 0x575E0043;      // W 94/67 node, value
inline constexpr msg_id kDbbColumnConflict = 0x575E0044;   // W 94/68 node, value
inline constexpr msg_id kDbbIoCellConflict = 0x575E0045;   // W 94/69 node
inline constexpr msg_id kDbbIgnoring = 0x575E0046;         // W 94/70 what
inline constexpr msg_id kDbbRamNoFile = 0x575E0047;        // W 94/71 memory
inline constexpr msg_id kDbbRamAddress = 0x575E0048;       // W 94/72
inline constexpr msg_id kDbbRamWriteEnable = 0x575E0049;   // W 94/73
inline constexpr msg_id kDbbRamData = 0x575E004A;          // W 94/74
inline constexpr msg_id kDbbEabNoMemory = 0x575E004B;      // W 94/75 family
inline constexpr msg_id kDbbEabLoop = 0x575E004C;          // W 94/76
inline constexpr msg_id kDbbEabRegister = 0x575E004D;      // W 94/77
inline constexpr msg_id kDbbEabInputRegisters = 0x575E004E;  // W 94/78
inline constexpr msg_id kDbbEabNotRegistered = 0x575E004F; // W 94/79 "inputs" or "outputs"
inline constexpr msg_id kDbbEabControlNotPin = 0x575E0050; // W 94/80 register input
inline constexpr msg_id kDbbEabControlPins = 0x575E0051;   // W 94/81 register input
inline constexpr msg_id kDbbEabMemory = 0x575E0052;        // W 94/82
inline constexpr msg_id kDbbEabLatch = 0x575E0053;         // W 94/83
inline constexpr msg_id kDbbEabEquation = 0x575E0054;      // W 94/84
inline constexpr msg_id kDbbEabTriState = 0x575E0055;      // W 94/85
inline constexpr msg_id kDbbEabMachine = 0x575E0056;       // W 94/86
inline constexpr msg_id kDbbEabTooManyInputs = 0x575E0057; // W 94/87 inputs, limit
inline constexpr msg_id kDbbEabBidir = 0x575E0058;         // W 94/88
inline constexpr msg_id kDbbEabCapacity = 0x575E005A;      // W 94/90
inline constexpr msg_id kDbbFamilyStatement = 0x535E005D;  // S 94/93 family
inline constexpr msg_id kDbbIllegalFamily = 0x465E000C;    // F 94/12 text
inline constexpr msg_id kDbbNoPartTable = 0x495E0074;      // I 94/116
inline constexpr msg_id kDbbBadPropertyType = 0x495E007F;  // I 94/127 type
inline constexpr msg_id kDbbTraceProbe = 0x445E008E;       // D 94/142 probe, source, node, probe
inline constexpr msg_id kDbbTracePin = 0x445E0093;         // D 94/147 pin
inline constexpr msg_id kDbbNoFamily = 0x465E0002;        // F 94/2
inline constexpr msg_id kDbbTooManyNodes = 0x465E0003;    // F 94/3
inline constexpr msg_id kDbbPathTooLong = 0x465E0004;     // F 94/4
inline constexpr msg_id kDbbPortPinKinds = 0x465E0005;    // F 94/5 port, pin
inline constexpr msg_id kDbbReadOnlyBad = 0x465E0006;     // F 94/6 CNF path
inline constexpr msg_id kDbbReadOnlyOld = 0x465E0007;     // F 94/7 CNF path
inline constexpr msg_id kDbbNoSource = 0x465E000B;        // F 94/11 file name
inline constexpr msg_id kDbbNotParameter = 0x575E0040;    // W 94/64 name
inline constexpr msg_id kDbbNotExpected = 0x575E0059;     // W 94/89 name, path
inline constexpr msg_id kDbbNotMapped = 0x575E005B;       // W 94/91 option, node
inline constexpr msg_id kDbbHierarchy = 0x495E005E;       // I 94/94 path
inline constexpr msg_id kDbbInternal = 0x495E005F;        // I 94/95 unit, line
inline constexpr msg_id kDbbAssertion = 0x495E0060;       // I 94/96 condition, unit, line
inline constexpr msg_id kDbbBadCnfType = 0x495E0064;      // I 94/100 text
inline constexpr msg_id kDbbCantDelete = 0x495E0066;      // I 94/102 id, text
inline constexpr msg_id kDbbBadTraceType = 0x495E0069;    // I 94/105 type, text
inline constexpr msg_id kDbbNoOptions = 0x495E0078;       // I 94/120
inline constexpr msg_id kDbbBadSourceType = 0x495E0080;   // I 94/128 type
inline constexpr msg_id kDbbArgCnfRecord = 0x415E0096;    // A 94/150 type, type name, path
inline constexpr msg_id kDbbArgRecord = 0x415E0097;       // A 94/151 id
inline constexpr msg_id kDbbArgNetDesc = 0x415E0099;      // A 94/153 id, name
inline constexpr msg_id kDbbNoExtractor = 0x455E00A0;     // E 94/160 file, extractor, entry
inline constexpr msg_id kDbbNotBuilt = 0x455E00A1;        // E 94/161 step, function
inline constexpr msg_id kDbbNoNetlist = 0x455E00A2;       // E 94/162 extractor, file
inline constexpr msg_id kSyOpenFailed = 0x460D0002;       // F 13/2 path
inline constexpr msg_id kSyBadHeader = 0x460D0007;        // F 13/7 path
inline constexpr msg_id kSyDamaged = 0x460D0009;          // F 13/9 path
inline constexpr msg_id kSyOutOfMemory = 0x460D0010;      // F 13/16

// ---------------------------------------------------------------------------
// Working state.  Every action re-initialises the part it uses; the
// clean-ups release it (and tolerate state never set up).
// ---------------------------------------------------------------------------

inline constexpr int DBB_NAME_SIZE = 33;       // design, family and part names
inline constexpr int DBB_PATH_SIZE = 1025;     // paths and hierarchical names
inline constexpr int DBB_MAX_HPATH = 960;      // longest instance path before a level
inline constexpr int DBB_MAX_NODE_NAME = 32;   // longest node name of a netlist

// dbb_entry.cpp
extern int dbb_action;
extern int dbb_total_compile;
extern int dbb_allow_port_and_pin_shorting;
extern int dbb_names_db_id;  // -1 when none is locked
extern int dbb_names_db_need_to_be_merged;
extern int dbb_non_fatal_errors_detected;
extern int dbb_percent_done, dbb_instances_per_step, dbb_instances_in_step;
extern int dbb_ignore_implement_in_eab;
extern int dbb_debug_messages, dbb_debug_names, dbb_debug_parameters;
extern int dbb_ignore_assignments;
extern char dbb_forced_part[DBB_NAME_SIZE];
extern char dbb_forced_family[DBB_NAME_SIZE];
extern HWND dbb_mdi_frame_window;
extern cmp_options* dbb_compiler_options;
extern db_record** dbb_record_ptr;                   // the module's copy of the id table
extern const struct db_record_info* dbb_record_info;  // the record-type table

// dbb_walk.cpp, dbb_extract.cpp
extern std::string dbb_design_path;  // "" for the top design
extern hdb_hid dbb_design_hid;
extern std::int32_t dbb_parent_subnet_id;
extern std::string dbb_project_path;
extern int dbb_need_hrw_end_compile;
extern int dbb_hierarchy_built;  // the last build succeeded (its hierarchy is stored)
extern int dbb_design_was_just_extracted;
extern int dbb_call_vhdl_cleanup;

// dbb_insert.cpp
extern int dbb_net_desc_instance_number;
extern std::int32_t dbb_top_level_net_desc;
extern std::int32_t dbb_last_record;
extern std::int32_t dbb_last_net_desc_id;

// dbb_cnf.cpp
extern int dbb_cnf_file_descriptor;  // -1 when none is open
extern std::vector<unsigned char> dbb_chunk;
extern int dbb_symbol_records_per_netlist;

// dbb_param.cpp
struct dbb_param_group {
  std::int32_t db_id;  // first parameter record of the chain, 0 for none
  int number;          // from dbb_number_of_parameter_groups
};
extern std::vector<dbb_param_group> dbb_parameter_list;  // the top group last
extern std::int32_t dbb_first_param_id;
extern int dbb_number_of_parameter_groups;
extern int dbb_global_paramaters_count;
extern char dbb_device_family[DBB_NAME_SIZE];
extern char dbb_family_for_style[DBB_NAME_SIZE];
extern char dbb_global_style[2 * DBB_NAME_SIZE];

// dbb_names.cpp, dbb_hpath.cpp
extern int dbb_no_synonyms;
extern std::vector<std::string> dbb_vcc_gnd_list;
extern int dbb_device_has_ram, dbb_device_has_rom;
extern ddf dbb_ddf;

// dbb_connect.cpp
extern int dbb_tr_depth, dbb_tr_deepest;

// dbb_eab.cpp, dbb_eab_mem.cpp: the conversion to an embedded array.
extern int dbb_auto_eab, dbb_number_of_auto_eab, dbb_auto_eab_warning_displayed;
extern int dbb_eab_net_id, dbb_eab_mif_index;
extern std::int32_t dbb_eab_first_ram_id;
extern std::string dbb_eab_mif_name;
// A set of registers absorbed into the memory (one at the outputs, one behind the inputs).
struct dbb_eab_register_set {
  int consistent = 1;                     // same control pins, each an input pin or unconnected
  std::int32_t pins[4] = {};              // pins feeding CLK, CLRN, PRN and ENA; 0 unconnected
  std::uint16_t ff_count = 0;
  std::vector<std::int32_t> registers;    // paired with the pins, in the pins' order
};
extern std::vector<std::int32_t> dbb_eab_inputs;   // address input pins, in database order
extern std::vector<std::int32_t> dbb_eab_outputs;  // connected output pins, in database order
extern std::vector<std::vector<std::int32_t>> dbb_eab_rom;  // column per output, value per address
extern std::unique_ptr<dbb_eab_register_set> dbb_eab_out_reg;
extern std::unique_ptr<dbb_eab_register_set> dbb_eab_in_reg;
extern int dbb_ignore_logic_options, dbb_ignore_chip_assignments, dbb_ignore_pin_assignments,
    dbb_ignore_lc_assignments;

// ---------------------------------------------------------------------------
// Parameter flags (MODULE_PROPERTY parameter_flags) and record flag bits.
// ---------------------------------------------------------------------------

inline constexpr std::uint32_t DBB_PARAM_GLOBAL = 0x0001;
inline constexpr std::uint32_t DBB_PARAM_INSTANCE = 0x0002;
inline constexpr std::uint32_t DBB_PARAM_ONE_LEVEL = 0x0004;
inline constexpr std::uint32_t DBB_PARAM_NOT_ALLOWED = 0x0010;
inline constexpr std::uint32_t DBB_PARAM_LOGIC_OPTION = 0x0020;
inline constexpr std::uint32_t DBB_PARAM_FROM_STYLE = 0x0040;
inline constexpr std::uint32_t DBB_PARAM_FILE_SPECIFIC = 0x0080;
inline constexpr std::uint32_t DBB_PARAM_SPECIAL_OPTION = 0x0100;
inline constexpr std::uint32_t DBB_PARAM_MUST_BE_EXPECTED = 0x1000;
inline constexpr std::uint32_t DBB_PARAM_EXPECTED = 0x2000;

inline constexpr std::uint32_t DBB_FLAG_ON_PATH = 0x1;         // on the trace path
inline constexpr std::uint32_t DBB_FLAG_SECOND_VISIT = 0x2;    // met twice on it
inline constexpr std::uint32_t DBB_FLAG_RESOLVED = 0x4;        // resolved / named
inline constexpr std::uint32_t DBB_FLAG_REPORTED = 0x1000000;  // state-machine misuse reported
inline constexpr std::uint32_t DBB_FLAG_TRACING = 0x2000000;   // cycle guard of the short traces
inline constexpr std::uint32_t DBB_FLAG_EAB_OUT_REGISTER = 0x04000000;  // output register absorbed
inline constexpr std::uint32_t DBB_FLAG_EAB_IN_REGISTER = 0x08000000;   // input register absorbed
inline constexpr std::uint32_t DBRF_EAB_IO = 0x10000000;       // pin of the subdesign being converted
inline constexpr std::uint32_t DBB_FLAG_IN_EAB = 0x20000000;   // NET_DESC replaced by a memory
inline constexpr std::uint32_t DBB_FLAG_ADDED = 0x40000000;    // made by the builder
inline constexpr std::uint32_t DBB_FLAG_TOP_PIN = 0x80000000;  // pin of the top design

// Bits of a port's port_flags.
inline constexpr std::uint32_t DBB_PORT_INVERTED = 0x1;
inline constexpr std::uint32_t DBB_PORT_UNCONNECTED = 0x2;
inline constexpr std::uint32_t DBB_PORT_READ = 0x4;
inline constexpr std::uint32_t DBB_PORT_MATCHED = 0x10;

// ---------------------------------------------------------------------------
// dbb_records.cpp: record kinds and checked access.
// ---------------------------------------------------------------------------

// A reference without its sign, and a reference inverted.  A word read from
// a file may hold any value: the one that has no opposite names nothing (0).
constexpr std::int32_t dbb_abs(std::int32_t id) { return id == INT32_MIN ? 0 : (id < 0 ? -id : id); }
constexpr std::int32_t dbb_negate(std::int32_t id) { return id == INT32_MIN ? 0 : -id; }
// The record checks below are inline: the builder asks them for nearly
// every record it reads.
// The type of a valid record, 0 for none (sign ignored).
inline std::int32_t dbb_type(std::int32_t id) {
  const std::int32_t a = dbb_abs(id);
  return db_is_valid_record(a) ? db_ptr(a)->type : 0;
}
// A valid record (sign ignored).
inline bool dbb_is_valid(std::int32_t id) { return db_is_valid_record(dbb_abs(id)) != 0; }
// Record-type flag bit 30.
inline bool dbb_is_logic_primitive_type(std::int32_t type) {
  return type > 0 && type < DB_NUMBER_OF_TYPES && (db_record_info_array[type].flags & DB_PRIMITIVE) != 0;
}
// INPUT, MACHINE_INPUT
inline bool dbb_is_input_pin_type(std::int32_t type) {
  return type == DBRT_INPUT || type == DBRT_MACHINE_INPUT;
}
// OUTPUT, MACHINE_OUTPUT, BIDIR
inline bool dbb_is_output_pin_type(std::int32_t type) {
  return type == DBRT_OUTPUT || type == DBRT_MACHINE_OUTPUT || type == DBRT_BIDIR;
}
// BIDIR, INPUT, OUTPUT, MACHINE_INPUT/OUTPUT
inline bool dbb_is_pin_type(std::int32_t type) {
  return dbb_is_input_pin_type(type) || dbb_is_output_pin_type(type);
}
// IOPORT, OPORT, MACHINE_OPORT
inline bool dbb_is_output_port_type(std::int32_t type) {
  return type == DBRT_IOPORT || type == DBRT_OPORT || type == DBRT_MACHINE_OPORT;
}
// IPORT, MACHINE_IPORT
inline bool dbb_is_input_port_type(std::int32_t type) {
  return type == DBRT_IPORT || type == DBRT_MACHINE_IPORT;
}
// IOPORT, IPORT, OPORT, MACHINE_OPORT/IPORT
inline bool dbb_is_port_type(std::int32_t type) {
  return dbb_is_output_port_type(type) || dbb_is_input_port_type(type);
}
// A record viewed as T when it is valid and of one of the types; else null.
template <class T>
T* dbb_rec(std::int32_t id, std::initializer_list<std::int32_t> types) {
  const std::int32_t t = dbb_type(id);
  for (std::int32_t type : types)
    if (t == type) return db_rec<T>(id < 0 ? -id : id);
  return nullptr;
}
// The parts joined into one text (built by appending, part after part).
std::string dbb_join(std::initializer_list<std::string_view> parts);
// The record's name string (empty for a zero index).
std::string dbb_string(std::int32_t id, std::uint32_t index);
// The record's name string compared with name without regard to case, as
// dbb_same_text(dbb_string(id, index), name) compares it, read in place when
// it can be.
bool dbb_string_is(std::int32_t id, std::uint32_t index, const char* name);
// The length of a record's name string, without copying it.
std::size_t dbb_string_length(std::int32_t id, std::uint32_t index);
// The NET_DESC record, or null.
db_net_desc* dbb_net_desc(std::int32_t id);
// The number of inputs of a record's type.
int dbb_input_count(std::int32_t id);
// The next record id after id in the database (0 at the end).
std::int32_t dbb_next(std::int32_t id);
// Ticks compiler control's clock.
void dbb_tick();
// Ticks the clock in a loop over records, at every 64th record id: a
// record's work is far shorter than a read of the clock, and the heartbeat
// throttles itself to a tenth of a second anyway.
inline void dbb_tick_at_record(std::int32_t id) {
  if ((id & 63) == 0) dbb_tick();
}
// Two names equal without regard to case.
bool dbb_same_text(const std::string& a, const std::string& b);

// ---------------------------------------------------------------------------
// dbb_messages.cpp: the message layer.
// ---------------------------------------------------------------------------

// Thrown when a fatal or internal error was reported outside a compile's
// catch point; dbb_entry ends the action with 0.
struct dbb_abandoned {};

void dbb_message(msg_id id, ...);
void dbb_error(msg_id id, ...);
// Reports an error of a check and marks the pass as failed.
void dbb_check_error(msg_id id, ...);
// Reports a fatal or internal error; never returns.
[[noreturn]] void dbb_fatal(msg_id id, ...);
// Reports only with DBB_SHOW_DEBUG_MESSAGES; returns id.
msg_id dbb_debug(msg_id id, ...);
// Traces of the debug messages.
void dbb_trace(const char* text);                                      // D 94/135
void dbb_trace_error(const char* text);                                // D 94/131
void dbb_trace_number(const char* text, long number);                  // D 94/134
void dbb_trace_text(const char* text, const char* argument);           // D 94/138
void dbb_trace_param(const char* tag, const char* name, const char* value);  // D 94/137, parameters
// The formatted text of a message in one static buffer (the next call overwrites it).
const char* dbb_call_string(msg_id id, ...);
// I 94/95 and I 94/96 with the source unit and line; never return.
[[noreturn]] void dbb_internal_error(const char* file, int line);
[[noreturn]] void dbb_assertion_failed(const char* condition, const char* file, int line);
#define DBB_INTERNAL() dbb_internal_error(__FILE__, __LINE__)
#define DBB_ASSERT(condition) \
  do {                        \
    if (!(condition)) dbb_assertion_failed(#condition, __FILE__, __LINE__); \
  } while (0)
// Reports a message located at a node of the project's ACF (null: its root).
void dbb_locate_acf_msg(const char* node_name, msg_id id, ...);
// Reports a message located at a name in the project's ACF.
void dbb_locate_str_in_acf(const char* node_name, msg_id id, ...);
// The location and message callbacks of the memory-file readers.
int dbb_ram_error(msg_id id, va_list args);
int dbb_ram_locate_error(msg_location* location);
// E-94-18 for every port without a pin of its name.
void dbb_rpt_pin_port_mismatch_errors(int pin_count, int port_count, std::int32_t first_pin_id,
                                      std::int32_t first_port_id);

// ---------------------------------------------------------------------------
// dbb_entry.cpp: set-up, clean-up and the meter.
// ---------------------------------------------------------------------------

void dbb_read_cfg();
void dbb_initialize1(int shorting, int total_compile);
void dbb_initialize2(int shorting, int total_compile);
// Ends the extraction pass.  build_flags: marks of a build that has just
// returned, cleared in the same pass over the records as the clean-up's own.
void dbb_clean_up1(std::uint32_t build_flags = 0);
void dbb_clean_up2();
void dbb_netext_cleanup();
void dbb_calculate_percent_done();
int dbb_merge_names_db(int action);
// The builder's version text: "Version", release number and date.
std::string dbb_version_text();

// ---------------------------------------------------------------------------
// dbb_walk.cpp: the hierarchy walk.
// ---------------------------------------------------------------------------

// What the walk knows of the design of one instance.
struct dbb_design_info {
  std::string hpath;
  hdb_hid hid = nullptr;
  char macro_name[DBB_NAME_SIZE] = "";
};

// The marks the walk leaves on records; the clean-up that follows a build
// clears them (dbb_clean_up1(DBB_BUILD_FLAGS)).
inline constexpr std::uint32_t DBB_BUILD_FLAGS = 0x25000007u;
int dbb_build_database();
std::int32_t dbb_extract_design_and_subdesigns(const std::string& path, std::int32_t id, std::int32_t parent_desc,
                                               std::int32_t parent_subnet);
int dbb_get_design_info_from_hpath(const std::string& path, dbb_design_info* info, std::string* source, int* type);
// The netlist file of the instance: its CNF index and path, 1 when the
// hierarchy knew it already.  The design's expected parameters, with the
// instance's values, are left in *expected when asked.
int dbb_get_cnf_name(std::int32_t parent_subnet, dbb_design_info* info, const std::string& source, int type,
                     int* index, std::string* cnf_path, std::vector<hrw_param_entry>* expected = nullptr);
std::string dbb_get_path_from_cnf_index(int index);
int dbb_hrw_add_subdesign(std::int32_t subnet, hdb_hid parent_hid);
std::string dbb_get_new_hpath_to_extract(std::int32_t subnet, const std::string& path);
std::int32_t dbb_extract_if_implement_in_eab(std::int32_t subnet, hdb_hid hid, const std::string& path,
                                             std::int32_t id, std::size_t mark);
void dbb_check_if_auto_eab();
// Source path and type of a hierarchy node.
void dbb_source_design_info(hdb_hid hid, int* type, std::string* path);

// ---------------------------------------------------------------------------
// dbb_extract.cpp: need to compile, extractor dispatch, one design.
// ---------------------------------------------------------------------------

int dbb_extract_netlist(const std::string& source, int cnf_known, const std::string& cnf_path, int type, hdb_hid hid,
                        int action);
int dbb_need_to_compile(const std::string& source, int cnf_known, const std::string& cnf_path, hdb_hid hid, int type,
                        int action);
int dbb_include_file_has_changed(hdb_hid hid, std::int32_t cnf_time, const std::string& source, int edif);
int dbb_extract_one_design(hdb_hid hid, int action);
int dbb_dbb_to_x2c_action(int action);
// 1 when the file exists and may not be written (its mode has no write bit
// or the process may not write it).
bool dbb_is_read_only(const std::string& path);

// ---------------------------------------------------------------------------
// dbb_cnf.cpp: reading compiler netlist files.
// ---------------------------------------------------------------------------

// The netlist file's modification time (0 when it has none), as
// dbb_get_file_time; the file is opened for it and kept open for the
// dbb_compatible_cnf of the same path that follows.
std::int32_t dbb_netlist_file_time(const std::string& path);
// 1 when the netlist file opens and has a netlist header of a version this
// program reads.  The header is checked on the file's first bytes, read
// whole up to 64 KB; the file is kept open past them, and they are kept, for
// the dbb_read_cnf_file of the same path that follows, unless forgotten first.
int dbb_compatible_cnf(const std::string& path);
// Closes the netlist file kept open: before an extractor writes it anew,
// and at the end of a build.
void dbb_forget_checked_cnf();
int dbb_read_cnf_file(const std::string& path, std::int32_t desc);
int dbb_read_and_check_header(const std::string& path, int descriptor, int type);
std::size_t dbb_process_netlist_chunk(const unsigned char* buffer, std::size_t length, std::int32_t desc);
long dbb_calculate_record_size(const unsigned char* record, std::size_t available);
std::int32_t dbb_is_the_netlist_in_memory(std::int32_t desc);
// Forgets what dbb_is_the_netlist_in_memory learnt of the NET_DESC chain:
// at the start of a build and when the chain is cut.
void dbb_forget_net_desc_index();
int dbb_duplicate_netlist(std::int32_t earlier, std::int32_t desc);
// Closes the open netlist file and frees the read buffer.
void dbb_close_cnf();

// ---------------------------------------------------------------------------
// dbb_insert.cpp: insertion, renumbering, name checks and short traces.
// ---------------------------------------------------------------------------

int dbb_create_net_desc_record(dbb_design_info* info, std::int32_t parent_desc, std::int32_t parent_subnet,
                               int cnf_index);
int dbb_insert_and_check_netlist(dbb_design_info* info, const std::string& cnf_path, std::int32_t parent_subnet,
                                 std::int32_t desc);
void dbb_update_parent_fields(std::int32_t parent_subnet, std::int32_t first);
std::int32_t dbb_add_offset_to_id(std::int32_t id, std::int32_t offset);
int dbb_update_ids_of_records(std::int32_t desc, std::int32_t offset);
void dbb_mark_if_output_port(std::int32_t id);
int dbb_check_for_long_node_names(std::int32_t desc);
void dbb_map_wire_names(std::int32_t desc);
std::int32_t dbb_trace_through_wires(std::int32_t id);
std::int32_t dbb_trace_through_ports(std::int32_t id);
std::int32_t dbb_find_feeding_primitive(std::int32_t id);
std::int32_t dbb_find_first_port(std::int32_t subnet);
// The first pin record after a NETLIST and the number of pin records that
// follow it consecutively (at most pin_count).
std::int32_t dbb_find_first_pin(std::int32_t netlist, int* count);
// The port records of a SUB_NET: first and the number of consecutive ones.
std::int32_t dbb_subnet_ports(std::int32_t subnet, int* count);

// ---------------------------------------------------------------------------
// dbb_param.cpp, dbb_param_acf.cpp: parameters, styles and logic options.
// ---------------------------------------------------------------------------

int dbb_get_parameter_value_and_set_flag(const char* name, char* value, std::uint32_t flags);
std::uint32_t dbb_get_parameter_flags_for_type(int variable);
std::uint32_t dbb_get_parameter_flags_for_string(const char* name, int project_wide);
void dbb_update_parameter_flags(std::int32_t first);
void dbb_add_parameter_to_list(std::int32_t first);
void dbb_clean_up_parameter_list();
void dbb_clean_up_partial_parameter_list(std::size_t saved_top);
std::int32_t dbb_create_new_property_record(std::int32_t previous, const char* name, const char* value);
void dbb_get_global_parameters_from_acf();
void dbb_get_global_synthesis_logic_options(hdb_hid node, std::int32_t* last, char* style);
void dbb_get_individual_logic_options_to_root(hdb_hid node, std::int32_t* last);
void dbb_get_global_style(hdb_hid node, std::int32_t* last);
void dbb_get_global_parameters(hdb_hid node, std::int32_t* last);
void dbb_get_family_for_style(const char* family, char* out);
void dbb_map_logic_options_to_parameters(const std::string& path, std::int32_t subnet);
void dbb_map_synthesis_style_to_parameters(std::int32_t subnet);
// The four path forms of an instance: full, full with short leaf, short, numbered.
struct dbb_base_hpaths {
  std::string full, full_short_leaf, short_form, numbered;
};
void dbb_get_relevant_base_hpaths(std::int32_t subnet, bool innermost, dbb_base_hpaths* out);
// Marks the instance's parameters that the design expects.  `expected` is
// the design's list as dbb_get_cnf_name read it for this instance: unless
// the design was extracted since, the hierarchy still holds that list.
void dbb_update_expected_parameters(std::int32_t parent_subnet, const std::vector<hrw_param_entry>& expected);
void dbb_check_extensive_parameters(const std::string& path, std::int32_t parent_subnet);
void dbb_fill_hrw_param_list(std::vector<hrw_param_entry>& list);
int dbb_get_hrw_port_list(std::int32_t subnet, std::vector<hrw_port_entry>& out, int count);
int dbb_get_subnet_parameter_value(std::int32_t subnet, const char* name, char* value);
std::int32_t dbb_get_file_specific_parameter(std::int32_t first);
void dbb_check_for_not_mapped_logic_options();
// The value text of a logic option in the global style, its NORMAL
// definition for the family class, else the built-in NORMAL style.
std::string dbb_global_style_value(int variable);
// The family's default carry (variable 19) or cascade (17) chain length; 0 for none.
int dbb_default_chain_length(int variable);
// The MODULE_PROPERTY record, or null.
db_module_property* dbb_param(std::int32_t id);
// A parameter record's name and value.
std::string dbb_param_name(std::int32_t id);
std::string dbb_param_value(std::int32_t id);

// ---------------------------------------------------------------------------
// dbb_connect.cpp: connectivity checks and the driver trace.
// ---------------------------------------------------------------------------

int dbb_check_inter_netlist_connectivity(std::int32_t subnet, const std::string& path, std::int32_t desc);
int dbb_check_if_port_needs_inversion(std::int32_t port);
std::int32_t dbb_add_not_gate(std::int32_t source, std::int32_t fed, std::int32_t origin);
int dbb_check_for_sourceless_nodes();
std::int32_t dbb_trace_to_input_pin(std::int32_t reference);
void dbb_resolve_state_machines();

// ---------------------------------------------------------------------------
// dbb_hpath.cpp: hierarchical paths.
// ---------------------------------------------------------------------------

std::string dbb_get_internal_base_hpath(std::int32_t subnet);
std::string dbb_get_external_base_hpath(std::int32_t subnet);
// Object path of a record; *device_pin set for a pin of the top design.
std::string dbb_get_object_hpath_of_id(std::int32_t id, int* device_pin = nullptr);
// Node and source paths; empty when the record has none.
std::string dbb_get_node_hpath_of_id(std::int32_t id);
std::string dbb_get_external_symbol_hpath_of_id(std::int32_t id);
int dbb_id_has_external_base_hpath(std::int32_t id);
std::int32_t dbb_get_sub_net_of_port(std::int32_t port);
// The prefix of a record's paths: "" at the top, else the instance's
// internal (or external) base path and a bar.
std::string dbb_get_record_prefix(std::int32_t id, bool external);
// The SUB_NET of the instance that holds a record's netlist, 0 at the top.
std::int32_t dbb_instance_of_record(std::int32_t id);

// ---------------------------------------------------------------------------
// dbb_names.cpp: names database entries.
// ---------------------------------------------------------------------------

void dbb_register_all_primitives(std::int32_t after);
void dbb_add_names_of_id(std::int32_t id, std::int32_t equivalent, int report_duplicates, int default_name);
void dbb_process_pin_names(std::int32_t pin, std::int32_t driver);
void dbb_process_port_names(std::int32_t port, std::int32_t type, std::int32_t driver);
void dbb_add_group_name(std::int32_t group);
std::int32_t dbb_get_equivalent_id(std::int32_t id);
std::uint32_t dbb_get_names_db_mask(std::int32_t id);
int dbb_update_location_in_names_db(int names_db, std::int32_t id, const char* name, int constant);
void dbb_add_name_to_vcc_gnd_list(const char* name);
void dbb_delete_vcc_gnd_names();
void dbb_clean_up_vcc_gnd_list();
int dbb_add_synonyms_to_database();
int dbb_create_and_fill_symbol(std::int32_t id);
void dbb_smart_prepare_names_db();
void dbb_check_device_for_memory();
// Enters a wire met by the driver trace (PRESERVE_ALL_NODE_NAME_SYNONYMS on).
void dbb_name_traced_wire(std::int32_t wire, std::int32_t driver);

// ---------------------------------------------------------------------------
// dbb_complete.cpp: netlist completion.
// ---------------------------------------------------------------------------

int dbb_check_netlist_and_add_names(int action);
void dbb_update_inverted_port_syn_from_field();
int dbb_zero_out_symbol_of_top_level_pins_sources();
void dbb_delete_unused_records();
void dbb_apply_primitive_defaults();
void dbb_update_group_record_ids();
std::int32_t dbb_short_out_state_ref(std::int32_t ref);

// ---------------------------------------------------------------------------
// dbb_acf.cpp: the compiler's working copy of the project's assignments.
// ---------------------------------------------------------------------------

struct dbb_assignment {
  const void* record;
  std::string section_id;
  std::string node_name;
  std::string variable_name;  // the keyword, or the name of a free-named variable
  std::string value;
  int variable;
};
// Every assignment of the working copy in the section with that identifier,
// node name and variable (null, null and 0 match any).
std::vector<dbb_assignment> dbb_find_assignments(int section, const char* section_id, const char* node_name,
                                                 int variable);
// Adds an assignment quietly to a node's store (file kinds and source as
// given); 1 when added, else 0 with the store's check result in *status.
int dbb_add_assignment(hrw_hnode_id node, int file_types, int source, int section, const std::string& section_id,
                       const std::string& node_name, int variable, const std::string& value, int* status = nullptr);
// Takes an assignment out of the working copy (internal error when it can't).
void dbb_remove_assignment(const dbb_assignment& assignment);

// ---------------------------------------------------------------------------
// dbb_ram.cpp: memory checks and memory contents.
// ---------------------------------------------------------------------------

// 1 when every memory passed the device, shape and connection checks.
int dbb_check_ram_records();
int dbb_ram_check_device(std::int32_t ram);
int dbb_check_if_valid_ram(std::int32_t ram);  // 1, or an internal error
int dbb_check_ram_connections(std::int32_t ram);
void dbb_check_ram_for_warnings(std::int32_t ram);
// Fills a content record for every memory after `after` that starts with contents.
void dbb_read_ram_content(std::int32_t after);
// Reads the contents again into a reloaded database; 1 when the last memory was read.
int dbb_smart_read_ram_content();
// 1 when an Intel HEX memory file's name collides with no programming file.
int dbb_hex_file_name_ok(std::int32_t ram, const char* path, const char* drive, const char* dir, const char* name,
                         const char* ext);
// The first source of a record that is no WIRE or NOT.
std::int32_t dbb_trace_through_not_wires(std::int32_t id);
// The smallest power of two at least n (at least 2); 2 to the n (n 0..31).
std::uint32_t dbb_next_power_of_two(std::uint32_t n);
std::uint32_t dbb_two_to_the(int n);

// ---------------------------------------------------------------------------
// dbb_tri.cpp: tri-state buses and the gate builders.
// ---------------------------------------------------------------------------

// Rewrites the tri-state buses of the joined netlist; 1.
int dbb_process_tri_state_nodes();
// OE defaults, feeds fields and chains; 1 when the design has a bus.
int dbb_tri_pre_process();
int dbb_tri_insert_output_tri(std::int32_t netlist);
int dbb_tri_update_primitives();
int dbb_tri_trace_back_tri_nodes(std::int32_t reference, int at_pin, int s0);
// A bus becomes its data gate (state cleared), a buffer its gate unless state is set (then set).
std::int32_t dbb_tri_process_if_needed(std::int32_t reference, int* state);
std::int32_t dbb_tri_process_tri_bus(std::int32_t bus);
std::int32_t dbb_tri_process_tri_buffer(std::int32_t buffer);
// The enable of a reference: a buffer's OE, the OR gate of a bus's enables.
std::int32_t dbb_tri_trace_to_oe(std::int32_t reference);
int dbb_tri_process_output_pin(std::int32_t pin);
std::int32_t dbb_tri_create_tri_buffer(std::int32_t bus);
// The last member of the chain of a buffer or bus; 0 on a loop (reported).
std::int32_t dbb_tri_get_optimum_tri(std::int32_t id);
// The chain's last member when it differs from the reference's driver, else 0.
std::int32_t dbb_tri_get_updated_id(std::int32_t id);
// 1 when the driver already feeds another record and was left so.
int dbb_tri_update_feeds_field(std::int32_t driver, std::int32_t driven, int force);
std::int32_t dbb_tri_create_tri_bus_chain(std::int32_t bus, int position, std::int32_t driver);
void dbb_tri_bus_loop_found(std::int32_t id);
// A gate of count inputs (0 entries become GND for OR, VCC for AND); chains
// of two-input gates beyond twelve inputs.
std::int32_t dbb_create_or_gate(int count, std::int32_t* inputs);
std::int32_t dbb_create_and_gate(int count, std::int32_t* inputs);
std::int32_t dbb_create_gate(std::int32_t type, int count, std::int32_t* inputs, std::int32_t fill);
std::int32_t dbb_create_big_gate(std::int32_t type, int count, std::int32_t* inputs, std::int32_t fill);

// ---------------------------------------------------------------------------
// dbb_eab.cpp, dbb_eab_eval.cpp: logic implemented in an embedded array.
// ---------------------------------------------------------------------------

// Decides and converts an instance; 1 when it was replaced by a memory.
int dbb_check_if_implement_in_eab(const std::string& path, std::int32_t desc, std::int32_t subnet);
int dbb_map_netlist_to_eab(std::int32_t desc);
// Frees the working state and clears the conversion's marks on every record,
// and the further marks `also_clear` in the same pass.
void dbb_eab_cleanup(std::uint32_t also_clear = 0);
int dbb_eab_get_initial_netlist_size(std::int32_t desc, int* inputs, int* outputs);
int dbb_eab_check_for_ffs(std::int32_t desc, int* inputs, int outputs);
int dbb_eab_check_netlist_size(std::int32_t desc, int inputs);
int dbb_eab_check_size_for_auto(int inputs, int outputs);
int dbb_eab_allocate_rom_space(std::int32_t desc, int* inputs, int outputs);
// 1 when the register's control input leads to a pin (then *pin, 0 when unconnected).
int dbb_eab_get_ff_pin(std::int32_t reg, int input, std::int32_t* pin);
int dbb_eab_ctrl_not_fed_by_pin(std::int32_t reg, int input);
int dbb_eab_not_fed_by_same_pin(const dbb_eab_register_set& set, int input);
void dbb_eab_give_ff_warnings(const dbb_eab_register_set& set);
// Follows pins, ports and wires (sign kept); stops at the converted subdesign's pins.
std::int32_t dbb_eab_trace_through_ports(std::int32_t id);
std::int32_t dbb_eab_get_ipin(std::int32_t id);
int dbb_eab_compute_rom_contents(int inputs, int outputs);
void dbb_eab_set_input_values(int address, int inputs);
// The value of a reference at the current address; *success cleared on failure.
int dbb_eab_compute_value_recursively(std::int32_t reference, int* success);
int dbb_eab_calculate_rom_value(std::int32_t slice, const int* values, int count);
int dbb_eab_get_address_int_value(const int* values, int count);

// ---------------------------------------------------------------------------
// dbb_eab_mem.cpp: the memory instance that replaces a converted subdesign.
// ---------------------------------------------------------------------------

// 1 when the memory initialisation file was written.
int dbb_eab_create_db_records_for_memory(int inputs, int outputs, std::int32_t desc);
std::int32_t dbb_eab_generate_subnet(std::int32_t netlist, int outputs, int inputs);
int dbb_eab_generate_required_parameters(std::int32_t subnet, int outputs, int inputs);
int dbb_eab_generate_required_ports(int outputs, int inputs);
std::int32_t dbb_eab_create_port(std::int32_t type, std::int32_t source, const char* name, std::int32_t symbols,
                                 std::string* names);
int dbb_eab_get_extra_pins();
int dbb_eab_update_netlist(int outputs, std::int32_t desc);
int dbb_eab_update_oports(std::int32_t subnet, std::int32_t netlist);
int dbb_eab_generate_mif_file(int width, int address_bits);
// "<project>(<index>).mif" ("<project>.mif" for 0), without directory.
std::string dbb_get_file_from_mif_index(int index);
// Reports every converted subdesign of the NET_DESC chain from first.
void dbb_get_hpaths_implemented_in_eab(std::int32_t first);
void dbb_eab_get_ram_info(std::int32_t id, int* address_width, int* data_width, int* bits);

// ---------------------------------------------------------------------------
// dbb_part.cpp, dbb_devopt.cpp: chips, parts, device options, JTAG codes.
// ---------------------------------------------------------------------------

inline constexpr std::uint16_t kDbbOptionJtag = 0x0100;    // ENABLE_JTAG
inline constexpr std::uint32_t kDbbJtagPins = 0x02000000;  // reserved while JTAG is enabled

// One chip of the project (a CHIP section).
struct dbb_chip_entry {
  std::string chip_name;       // at most 255 characters
  std::string device_name;     // "AUTO" when the chip has none
  at_struct attributes{};
  char devopt[64] = "";        // its device options as 40 hexadecimal digits; empty when none
  std::uint32_t jtag_user_code = 0;
};
extern std::vector<dbb_chip_entry> dbb_chip_list;
extern int dbb_number_of_chips;
extern int dbb_design_part_family;  // family code the parts fix; 0 until one does
extern std::int32_t dbb_header_id;

// The family code the device options and JTAG codes follow: the compiler's current one.
int dbb_family_code();
// The names of the CHIP sections of the compiler's assignments, in the store's order.
std::vector<std::string> dbb_chip_sections();
void dbb_assign_init();
at_struct* dbb_init_attribute_struct(at_struct* rec);
// Chain length of variable 19 (carry) or 17 (cascade) in the global style.
int dbb_get_carry_casc_length(int variable);
// Fixes the design's family from the device assignments; the compiler's hierarchy-changed result.
int dbb_extract_design_part_info();
void dbb_get_device_list_from_acf();
void dbb_resolve_part_record();
void dbb_check_chip_list(part_info* table);
void dbb_check_chip(const char* chip, const char* part, part_info* table);
void dbb_free_chip_list();
void dbb_add_chip_name(const char* chip, const char* device, const at_struct* attributes, const char* devopt,
                       std::uint32_t jtag_user_code);
// 1 when the chip is listed; an "AUTO" entry then takes the device.
int dbb_chip_name_in_list(const char* chip, const char* device);
// [[noreturn]]: reports the family the part table lacks and ends the compile.
void dbb_illegal_family(const char* name);
void dbb_create_part_records();
// The PART record of a chip (its pof), 0 for none.
std::int32_t dbb_find_part_record(const char* chip);
void dbb_get_all_acf_devices();
void dbb_get_default_lattix_devopt_from_acf(devopt_value* rec);
void dbb_get_acf_devopt_config_scheme(devopt_value* rec);
void dbb_get_acf_devopt_misc(devopt_value* rec, std::uint16_t bit, int variable);
void dbb_get_acf_devopt_ppin(devopt_value* rec, std::uint32_t bits, int variable);
void dbb_set_lattix_config(const char* value, devopt_value* rec, int variable);
void dbb_set_lattix_option(const char* value, devopt_value* rec, int option, int variable);
void dbb_set_lattix_ppin(const char* value, devopt_value* rec, int pin, int variable);
// One pin's bits of the merge, ORed into out.
std::uint32_t dbb_set_lattix_devopt_pin(int pin, int take_project, std::uint32_t out, std::uint32_t chip_unset,
                                        std::uint32_t chip_value, std::uint32_t project_value);
void dbb_resolve_lattix_devopt(const devopt_value& project, std::int32_t part, const dbb_chip_entry& chip);
std::uint32_t dbb_get_default_jtag_user_code();
std::uint32_t dbb_get_default_jtag_user_code_from_acf();
std::uint32_t dbb_get_byte_of_jtag_user_code(const char* text);
int dbb_hex_ascii_2_byte(char c, std::uint32_t* value);

// ---------------------------------------------------------------------------
// dbb_assign.cpp, dbb_assign_records.cpp: the assignment tree and records.
// ---------------------------------------------------------------------------

inline constexpr int DBB_LOCATION_SIZE = 11;  // location texts: at most 4 characters are stored

// One chip assignment of a node.
struct dbb_chip_assign {
  char location[DBB_LOCATION_SIZE] = "";  // logic-cell or embedded-cell location
  char pin[DBB_LOCATION_SIZE] = "";       // pin or I/O-cell location
  char lab[DBB_LOCATION_SIZE] = "";       // LAB or EAB location
  char row[DBB_LOCATION_SIZE] = "";
  char column[DBB_LOCATION_SIZE] = "";
  at_struct attributes{};
  std::optional<std::string> chip_name;   // none for a chip-less entry
  std::int32_t line_number = 0;
  std::uint32_t assign_flags = 0;
};
// One hierarchical name that carries assignments.
struct dbb_assign_node {
  hdb_hid hierarchy_id = nullptr;         // the design instance the name lies in
  std::string name;                       // normal form
  std::optional<std::string> clique_name;
  std::int32_t clique_type = 0;
  char node_location[DBB_LOCATION_SIZE] = "";
  char node_pin[DBB_LOCATION_SIZE] = "";
  at_struct attributes{};
  ge_timing_struct timing{};
  std::int32_t line_number = 0;
  std::uint32_t flags = 0;
  std::int32_t usage = 0;                 // 0 none, 1 clique first, 2 timing or logic option
  std::int32_t primitive_id = 0;          // the primitive the name designates
  std::vector<dbb_chip_assign> items;
};
extern std::vector<std::unique_ptr<dbb_assign_node>> dbb_primary_node_list;
extern int dbb_number_of_primary_nodes;

void dbb_add_assignments_to_database();
void dbb_update_assignments();
// The node of a name (created when there is none).
dbb_assign_node* dbb_get_node_for_acf(const char* name);
dbb_assign_node* dbb_get_node_from_list(const char* name, std::string* normal, std::int32_t* primitive);
dbb_assign_node* dbb_create_assign_record_info(const char* name, const std::string& normal, std::int32_t primitive);
// A new entry of the node for the chip (null: chip-less); its index.
std::size_t dbb_create_chip_assign_node(dbb_assign_node* node, const char* chip);
void dbb_add_resource_to_assign_node(dbb_assign_node* node, std::size_t entry, const char* value, int variable);
// Fills a location field; 0 after the warning when it holds another text.
int dbb_add_assignment_to_assign_node(char* field, const char* value, const char* node_name, msg_id warning);
void dbb_set_assign_flags(std::int32_t id, dbb_chip_assign* entry);
// The unset fields of target take source's; warning W-94-56 when set fields differ.
void dbb_map_attributes(at_struct* target, const at_struct* source, const char* node_name);
void dbb_add_attributes_to_header(const at_struct* attributes);
void dbb_push_assignments_down_tree();
dbb_assign_node* dbb_find_ancestor_node(hdb_hid id, std::size_t count);
void dbb_pull_attributes(const dbb_assign_node& ancestor, dbb_assign_node* node);
void dbb_clean_up_node(std::size_t index);
void dbb_sort_node_list_by_name();
void dbb_sort_node_list_by_hrw_level();
int dbb_compare_hierarchy_level(const dbb_assign_node& a, const dbb_assign_node& b);
int dbb_compare_hierarchy_name(const dbb_assign_node& a, const dbb_assign_node& b);
// The number of "|" in a name; 1 without any, 0 for "|" and "".
int dbb_node_level(const std::string& name);
void dbb_create_assignment_records();
void dbb_store_macro_assignments();
void dbb_find_pin_and_force_assignment(const std::string& name, std::int32_t assign);
void dbb_match_records();
void dbb_mark_macrofunctions();
// The primitive a name designates (0 for none) and its path in *name.
std::int32_t dbb_find_database_primitive(const char* location, std::string* name);
void dbb_free_assignment_memory();

// ---------------------------------------------------------------------------
// dbb_acf_read.cpp: reading the project's assignments.
// ---------------------------------------------------------------------------

void dbb_get_all_acf_assignments();
void dbb_initialize_ignore_variables();
// 1 when the IGNORE_ variable is not "ON" (its assignments are read).
int dbb_read_assignment_type(int variable);
void dbb_get_all_acf_connected_pins();
void dbb_create_connected_pins_record(const std::string& group, const std::vector<dbb_assignment>& members);
std::int32_t dbb_find_pin_id(const char* name);
void dbb_get_all_acf_cliques();
void dbb_get_all_acf_timing();
void dbb_copy_timing_spec(const ge_timing_struct& from, ge_timing_struct* to, const char* node_name);
void dbb_get_all_acf_logic_options();
int dbb_get_style_attrib_info(const char* style, at_struct* rec);
void dbb_get_all_acf_chip_specs();
void dbb_delete_probe_names();

// ---------------------------------------------------------------------------
// dbb_property.cpp, dbb_options.cpp: assignments from the netlists.
// ---------------------------------------------------------------------------

// One item of a property text: name, operator type (4 "=", 3 "@", 1 alone, 0 none), value.
struct dbb_string_pair {
  std::optional<std::string> name;
  int type = 0;
  std::optional<std::string> value;
};
extern int dbb_added_edif_assignments;
void dbb_add_cnf_assignments_to_acf();
void dbb_delete_old_property_info();
void dbb_process_property_records();
void dbb_process_property_string(const std::string& path, std::int32_t property);
void dbb_process_property_lcell_assignment(const std::string& text, const std::string& path);
void dbb_process_property_clique_assignment(const std::string& name, const std::string& path);
void dbb_process_property_logic_options(const std::string& text, const std::string& path);
// The items of a property text, in the reverse order of the text.
std::vector<dbb_string_pair> dbb_get_string_pairs(const std::string& text);
void dbb_add_string_pair(std::vector<dbb_string_pair>* list, const std::string& name, int type,
                         const std::string& value);
void dbb_free_resource_list(std::vector<dbb_string_pair>* list);
int dbb_is_operator(char c);
int dbb_get_operator_type(char c);
void dbb_process_connected_pins_records();
void dbb_add_logic_option_to_compiler_acf(const std::string& path, std::int32_t subnet, const char* name, int variable,
                                          const std::string& value);
void dbb_process_assignments_from_parameters();
int dbb_process_special_case_assignments();
void dbb_process_hierarchical_synthesis(std::int32_t subnet, const std::string& value);
void dbb_process_insert_additional_lcell(std::int32_t subnet, const std::string& value);
void dbb_process_implement_as_out_of_lcell(std::int32_t subnet, const std::string& value);
void dbb_process_pin_io_cell_assignments();
void dbb_move_pin_io_cell_assignments();
// Follows buffers from a reference to an input pin (input mode) or a register; sign kept.
std::int32_t dbb_trace_to_pin_reg(std::int32_t id, int input_mode);
void dbb_move_assignment(std::int32_t pin, std::int32_t reg);

// 1 when the compiler's assignments set the variable in that section "ON".
int dbb_is_global_synthesis_option_on(int variable, int section);
