// The database builder internals: message ids, the working state,
// parameter flags and record flag bits.
// (One part of dbb/dbb_internal.h, which includes them all.)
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
inline constexpr msg_id kDbbLongName = 0x455E001E;        // E 94/30 place, name cut short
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
inline constexpr msg_id kDbbDriversAlwaysOn = 0x455E00AB;  // E 94/171 buffer names
inline constexpr msg_id kDbbCombinationalLoop = 0x575E00AA;  // W 94/170 node names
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
inline constexpr msg_id kDbbRecursive = 0x465E00AC;       // F 94/172 place, design, instance
inline constexpr msg_id kDbbPortPinKinds = 0x465E0005;    // F 94/5 port, pin
inline constexpr msg_id kDbbReadOnlyBad = 0x465E0006;     // F 94/6 CNF path
inline constexpr msg_id kDbbReadOnlyOld = 0x465E0007;     // F 94/7 CNF path
inline constexpr msg_id kDbbNoSource = 0x465E000B;        // F 94/11 file name
inline constexpr msg_id kDbbUnreadableSource = 0x465E00AD;  // F 94/173 path, why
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
inline constexpr msg_id kDbbTriTwoPins = 0x455E00A3;      // E 94/163 tri-state buffer, pin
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
