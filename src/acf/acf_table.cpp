// The ACF vocabulary: the section table, the variable table and the
// lookups between keywords, ids and their properties.
#include <strings.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "acf/acf.h"
#include "genlib/ge_hash.h"
#include "genlib/ge_module.h"

namespace {

// Section rows in stored order (INTERNAL_INFO, id 3, comes late).
constexpr acf_section_row kSections[] = {
    {1, "GLOBAL_PARAMETERS", false, true},
    {2, "CHIP", true, false},
    {4, "DEFAULT_DEVICES", false, false},
    {5, "TIMING_POINT", false, false},
    {6, "CLIQUE", true, false},
    {7, "CONNECTED_PINS", true, false},
    {8, "PROBES", false, false},
    {9, "IGNORED_ASSIGNMENTS", false, false},
    {10, "LOGIC_OPTIONS", false, false},
    {11, "GLOBAL_PROJECT_DEVICE_OPTIONS", false, false},
    {12, "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS", false, false},
    {13, "COMPILER_PROCESSING_CONFIGURATION", false, false},
    {14, "COMPILER_INTERFACES_CONFIGURATION", false, false},
    {15, "CUSTOM_VETTER_RULES", false, false},
    {16, "SIMULATOR_CONFIGURATION", false, false},
    {17, "TIMING_ANALYZER_CONFIGURATION", false, false},
    {18, "PROGRAMMER_CONFIGURATION", false, false},
    {19, "OTHER_CONFIGURATION", false, false},
    {20, "DEFINE_LOGIC_SYNTHESIS_STYLE", true, false},
    {3, "INTERNAL_INFO", true, true},
    {21, "WEAVEES_LOGIC_OPTION", false, false},
};

// Variable rows: id, keyword, value prefix, old keyword, value kind, default,
// allowed values, section, assignment type, node kind, default on read,
// multi-valued, recompile stage.
constexpr acf_variable_row kVariables[] = {
    {56, "DEVICE", nullptr, nullptr, 0, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {49, "LOCATION", "IOC_", nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 1},
    {50, "LOCATION", "LC", nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {51, "LOCATION", "LAB_", nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {52, "LOCATION", "ROW_", nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {53, "LOCATION", "COL_", nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {267, "LOCATION", "EAB_", nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {266, "LOCATION", "EC", nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {45, "PIN", nullptr, nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {46, "INPUT_PIN", nullptr, nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {48, "BIDIR_PIN", nullptr, nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {47, "OUTPUT_PIN", nullptr, nullptr, 0, nullptr, nullptr, 2, 6, 1, false, true, 3},
    {57, "DEVICE_SPEED_GRADE", nullptr, nullptr, 0, "AUTO", nullptr, 2, 7, 1, false, true, 9},
    {43, "UNROUTED", nullptr, nullptr, 4, nullptr, nullptr, 2, 6, 1, false, false, 3},
    {44, "LOCATION", "ANY", nullptr, 4, nullptr, nullptr, 2, 6, 1, false, false, 3},
    {55, "UNROUTED", nullptr, nullptr, 4, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {58, "SECURITY", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {59, "TURBO_BIT", nullptr, "TURBO", 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {60, "LATTIX_DEVOPT", nullptr, nullptr, 0, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {61, "USER_CLOCK", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {62, "AUTO_RESTART", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {289, "WEAVE_JTAG_USER_CODE", nullptr, nullptr, 0, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {331, "SLATES_JTAG_USER_CODE", nullptr, nullptr, 0, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {286, "ENABLE_CHIP_WIDE_RESET", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {287, "ENABLE_CHIP_WIDE_OE", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {288, "ENABLE_INIT_DONE_OUTPUT", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {63, "RELEASE_CLEARS", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {64, "ENABLE_DCLK_OUTPUT", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {65, "DISABLE_TIME_OUT", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {67, "ENABLE_JTAG", nullptr, nullptr, 1, nullptr, nullptr, 2, 7, 0, false, false, 3},
    {66, "CONFIG_SCHEME", nullptr, nullptr, 0, nullptr, "ACTIVE_SERIAL/ACTIVE_PARALLEL_UP/ACTIVE_PARALLEL_DOWN/PASSIVE_SERIAL/PASSIVE_PARALLEL_SYNCHRONOUS/PASSIVE_PARALLEL_ASYNCHRONOUS", 2, 7, 0, false, false, 3},
    {327, "CONFIG_SCHEME_WEAVE", nullptr, nullptr, 0, nullptr, "PASSIVE_SERIAL/PASSIVE_PARALLEL_SYNCHRONOUS/PASSIVE_PARALLEL_ASYNCHRONOUS", 2, 7, 0, false, false, 3},
    {68, "DATA0", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {69, "DATA1_TO_DATA7", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {74, "ADD0_TO_ADD12", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {75, "ADD13", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {76, "ADD14", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {77, "ADD15", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {78, "ADD16", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {79, "ADD17", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {70, "nWS_nRS_nCS_CS", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {71, "RDYnBUSY", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {72, "RDCLK", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {73, "SDOUT", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {80, "CLKUSR", nullptr, nullptr, 0, nullptr, "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 2, 7, 0, false, false, 3},
    {280, "LORAX", nullptr, nullptr, 0, nullptr, nullptr, 3, 6, 3, false, false, 9},
    {318, "DEVICE", nullptr, nullptr, 0, nullptr, nullptr, 3, 6, 0, false, false, 9},
    {82, "AUTO_DEVICE", nullptr, nullptr, 0, nullptr, nullptr, 4, 8, 0, true, true, 3},
    {83, "ASK_BEFORE_ADDING_EXTRA_DEVICES", nullptr, "ASK_BEFORE_ADDING", 1, "ON", nullptr, 4, 0, 0, true, false, 3},
    {324, "MAINTAIN_STABLE_SYNTHESIS", nullptr, nullptr, 1, "OFF", nullptr, 5, 0, 0, true, false, 9},
    {325, "DEVICE_FOR_TIMING_SYNTHESIS", nullptr, nullptr, 0, nullptr, nullptr, 5, 0, 0, true, false, 1},
    {38, "TPD", nullptr, nullptr, 0, nullptr, nullptr, 5, 5, 1, true, false, 2},
    {39, "TCO", nullptr, nullptr, 0, nullptr, nullptr, 5, 5, 1, true, false, 2},
    {40, "TSU", nullptr, nullptr, 0, nullptr, nullptr, 5, 5, 1, true, false, 2},
    {41, "FREQUENCY", nullptr, "FMAX", 0, nullptr, nullptr, 5, 5, 1, true, false, 2},
    {92, "TPD", nullptr, nullptr, 0, nullptr, nullptr, 5, 0, 0, true, false, 2},
    {93, "TCO", nullptr, nullptr, 0, nullptr, nullptr, 5, 0, 0, true, false, 2},
    {94, "TSU", nullptr, nullptr, 0, nullptr, nullptr, 5, 0, 0, true, false, 2},
    {95, "FREQUENCY", nullptr, "FMAX", 0, nullptr, nullptr, 5, 0, 0, true, false, 2},
    {42, "CUT", nullptr, "TIMING", 1, "ON", nullptr, 5, 5, 1, false, false, 1},
    {96, "CUT_ALL_BIDIR", nullptr, "BIDIR_TIMING_CUT", 1, "ON", nullptr, 5, 0, 0, true, false, 1},
    {97, "CUT_ALL_CLEAR_PRESET", nullptr, "CLEAR_PRESET_TIMING_CUT", 1, "ON", nullptr, 5, 0, 0, true, false, 1},
    {10, "CLIQUE", nullptr, nullptr, 4, nullptr, nullptr, 6, 2, 1, false, false, 3},
    {11, "PIN", nullptr, nullptr, 1, nullptr, nullptr, 7, 3, 1, false, false, 3},
    {12, "INPUT_PIN", nullptr, nullptr, 1, nullptr, nullptr, 7, 3, 1, false, false, 3},
    {13, "OUTPUT_PIN", nullptr, nullptr, 1, nullptr, nullptr, 7, 3, 1, false, false, 3},
    {14, "BIDIR_PIN", nullptr, nullptr, 1, nullptr, nullptr, 7, 3, 1, false, false, 3},
    {9, "PROBE", nullptr, nullptr, 0, nullptr, nullptr, 8, 1, 1, false, false, 5},
    {98, "IGNORE_CLIQUE_ASSIGNMENTS", nullptr, nullptr, 1, "OFF", nullptr, 9, 0, 0, true, false, 3},
    {99, "IGNORE_LOGIC_OPTION_ASSIGNMENTS", nullptr, nullptr, 1, "OFF", nullptr, 9, 0, 0, true, false, 1},
    {281, "DEMOTE_SPECIFIC_LCELL_ASSIGNMENTS_TO_LAB_ASSIGNMENTS", nullptr, nullptr, 1, "OFF", nullptr, 9, 0, 0, true, false, 3},
    {100, "IGNORE_TIMING_ASSIGNMENTS", nullptr, nullptr, 1, "OFF", nullptr, 9, 0, 0, true, false, 2},
    {101, "IGNORE_CHIP_ASSIGNMENTS", nullptr, nullptr, 1, "OFF", nullptr, 9, 0, 0, true, false, 3},
    {102, "IGNORE_PIN_ASSIGNMENTS", nullptr, nullptr, 1, "OFF", nullptr, 9, 0, 0, true, false, 3},
    {103, "IGNORE_LC_ASSIGNMENTS", nullptr, nullptr, 1, "OFF", nullptr, 9, 0, 0, true, false, 3},
    {104, "IGNORE_DEVICE_ASSIGNMENTS", nullptr, nullptr, 1, "OFF", nullptr, 9, 0, 0, true, false, 3},
    {15, "STYLE", nullptr, nullptr, 0, nullptr, nullptr, 10, 4, 1, false, false, 1},
    {18, "CARRY_CHAIN", nullptr, "CARRY", 0, nullptr, "AUTO/IGNORE/MANUAL", 10, 4, 2, false, false, 1},
    {19, "CARRY_CHAIN_LENGTH", nullptr, "_CARRY_LENGTH", 2, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {16, "CASCADE_CHAIN", nullptr, "CASC", 0, nullptr, "AUTO/IGNORE/MANUAL", 10, 4, 2, false, false, 1},
    {17, "CASCADE_CHAIN_LENGTH", nullptr, "_CASC_LENGTH", 2, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {21, "MINIMIZATION", nullptr, "MIN", 0, nullptr, "FULL/PARTIAL/NONE/PART", 10, 4, 2, false, false, 1},
    {27, "IO_CELL_REGISTER", nullptr, "PERIPH", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {25, "PARALLEL_EXPANDERS", nullptr, "PARA", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {22, "SLOW_SLEW_RATE", nullptr, "SLOW", 1, nullptr, nullptr, 10, 4, 2, false, false, 3},
    {24, "TURBO_BIT", nullptr, "TURBO", 1, nullptr, nullptr, 10, 4, 2, false, false, 3},
    {23, "XOR_SYNTHESIS", nullptr, "XOR", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {29, "DECOMPOSE_GATES", nullptr, "DECOMP", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {31, "DUPLICATE_LOGIC_EXTRACTION", nullptr, "DUP", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {35, "MULTI_LEVEL_FACTORING", nullptr, "MULTI", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {32, "NOT_GATE_PUSH_BACK", nullptr, "NOT", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {30, "REDUCE_LOGIC", nullptr, "REDUCE", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {33, "REFACTORIZATION", nullptr, "REFAC", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {37, "REGISTER_OPTIMIZATION", nullptr, "REG", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {36, "RESYNTHESIZE_NETWORK", nullptr, "RESYN", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {28, "SOFT_BUFFER_INSERTION", nullptr, "SOFT", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {26, "IGNORE_SOFT_BUFFERS", nullptr, nullptr, 1, "ON", nullptr, 10, 4, 2, false, false, 1},
    {319, "EXPANDER_FACTORING", nullptr, "EXP", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {34, "SUBFACTOR_EXTRACTION", nullptr, "SUBFAC", 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {188, "USE_LPM_FOR_OHDL_OPERATORS", nullptr, nullptr, 1, "OFF", nullptr, 10, 4, 2, false, false, 1},
    {271, "INSERT_ADDITIONAL_LOGIC_CELL", nullptr, nullptr, 1, nullptr, nullptr, 10, 4, 2, false, false, 3},
    {272, "HIERARCHICAL_SYNTHESIS", nullptr, nullptr, 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {273, "IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL", nullptr, nullptr, 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {274, "IMPLEMENT_IN_EAB", nullptr, nullptr, 1, nullptr, nullptr, 10, 4, 2, false, false, 1},
    {105, "RESERVED_LCELLS_PERCENT", nullptr, "RESERVED_PERCENT", 2, "0", nullptr, 11, 0, 0, true, false, 3},
    {106, "RESERVED_PINS_PERCENT", nullptr, nullptr, 2, "0", nullptr, 11, 0, 0, true, false, 3},
    {107, "SECURITY_BIT", nullptr, "SECURITY", 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {108, "USER_CLOCK", nullptr, nullptr, 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {109, "AUTO_RESTART", nullptr, nullptr, 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {110, "RELEASE_CLEARS", nullptr, nullptr, 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {111, "ENABLE_DCLK_OUTPUT", nullptr, nullptr, 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {112, "DISABLE_TIME_OUT", nullptr, nullptr, 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {114, "ENABLE_JTAG", nullptr, nullptr, 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {113, "CONFIG_SCHEME", nullptr, nullptr, 0, "ACTIVE_SERIAL", "ACTIVE_SERIAL/ACTIVE_PARALLEL_UP/ACTIVE_PARALLEL_DOWN/PASSIVE_SERIAL/PASSIVE_PARALLEL_SYNCHRONOUS/PASSIVE_PARALLEL_ASYNCHRONOUS", 11, 0, 0, true, false, 3},
    {326, "CONFIG_SCHEME_WEAVE", nullptr, nullptr, 0, "PASSIVE_SERIAL", "PASSIVE_SERIAL/PASSIVE_PARALLEL_SYNCHRONOUS/PASSIVE_PARALLEL_ASYNCHRONOUS", 11, 0, 0, true, false, 3},
    {293, "WEAVE_JTAG_USER_CODE", nullptr, nullptr, 0, "7F", nullptr, 11, 0, 0, true, false, 3},
    {332, "SLATES_JTAG_USER_CODE", nullptr, nullptr, 0, "FFFF", nullptr, 11, 0, 0, true, false, 3},
    {290, "ENABLE_CHIP_WIDE_RESET", nullptr, nullptr, 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {291, "ENABLE_CHIP_WIDE_OE", nullptr, nullptr, 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {292, "ENABLE_INIT_DONE_OUTPUT", nullptr, nullptr, 1, "OFF", nullptr, 11, 0, 0, true, false, 3},
    {115, "DATA0", nullptr, nullptr, 0, "RESERVED_TRI_STATED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {116, "DATA1_TO_DATA7", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {121, "ADD0_TO_ADD12", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {122, "ADD13", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {123, "ADD14", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {124, "ADD15", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {125, "ADD16", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {126, "ADD17", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {117, "nWS_nRS_nCS_CS", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {118, "RDYnBUSY", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {119, "RDCLK", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {120, "SDOUT", nullptr, nullptr, 0, "RESERVED_DRIVES_OUT", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {127, "CLKUSR", nullptr, nullptr, 0, "UNRESERVED", "UNRESERVED/RESERVED_TRI_STATED/RESERVED_DRIVES_OUT", 11, 0, 0, true, false, 3},
    {91, "DEVICE_FAMILY", nullptr, "FAMILY", 3, nullptr, nullptr, 12, 0, 0, true, false, 1},
    {90, "STYLE", nullptr, nullptr, 0, "NORMAL", nullptr, 12, 0, 0, true, false, 1},
    {84, "MULTI_LEVEL_SYNTHESIS", nullptr, "PRE_VER_3", 1, "OFF", nullptr, 12, 0, 0, true, false, 1},
    {85, "AUTO_GLOBAL_CLOCK", nullptr, "GLOBAL_CLOCK", 1, "ON", nullptr, 12, 0, 0, true, false, 1},
    {86, "AUTO_GLOBAL_CLEAR", nullptr, "GLOBAL_CLEAR", 1, "ON", nullptr, 12, 0, 0, true, false, 1},
    {87, "AUTO_GLOBAL_PRESET", nullptr, "GLOBAL_PRESET", 1, "ON", nullptr, 12, 0, 0, true, false, 1},
    {88, "AUTO_GLOBAL_OE", nullptr, "GLOBAL_OE", 1, "ON", nullptr, 12, 0, 0, true, false, 1},
    {251, "AUTO_REGISTER_PACKING", nullptr, nullptr, 1, "OFF", nullptr, 12, 0, 0, true, false, 3},
    {89, "AUTO_IO_CELL_REGISTERS", nullptr, "AUTO_PERIPH", 1, "OFF", nullptr, 12, 0, 0, true, false, 1},
    {20, "OPTIMIZE_FOR_SPEED", nullptr, nullptr, 2, "5", nullptr, 12, 0, 0, true, false, 1},
    {275, "ONE_HOT_STATE_MACHINE_ENCODING", nullptr, nullptr, 1, "OFF", nullptr, 12, 0, 0, true, false, 1},
    {276, "AUTO_OPEN_DRAIN_PINS", nullptr, nullptr, 1, "ON", nullptr, 12, 0, 0, true, false, 3},
    {282, "AUTO_IMPLEMENT_IN_EAB", nullptr, nullptr, 1, "OFF", nullptr, 12, 0, 0, true, false, 1},
    {128, "VETTER", nullptr, "DO_DRC", 1, "OFF", nullptr, 13, 0, 0, true, false, 2},
    {129, "VETTER_RULES", nullptr, "DRC_RULE", 0, "EPLD", "EPLD/MPLD/LATTIX/CUSTOM/1/2/3/4", 13, 0, 0, true, false, 1},
    {130, "FUNCTIONAL_SNF_EXTRACTOR", nullptr, "COMPILER_FUNC_SNF", 1, "OFF", nullptr, 13, 0, 0, true, false, 2},
    {131, "TIMING_SNF_EXTRACTOR", nullptr, "COMPILER_SNF", 1, "ON", nullptr, 13, 0, 0, true, false, 6},
    {132, "OPTIMIZE_TIMING_SNF", nullptr, "OPTIMIZE_SNF", 1, "OFF", nullptr, 13, 0, 0, true, false, 5},
    {133, "LINKED_SNF_EXTRACTOR", nullptr, "COMPILER_SNF_LINKER", 1, "OFF", nullptr, 13, 0, 0, true, false, 2},
    {256, "FITTER_SETTINGS", nullptr, nullptr, 0, "NORMAL", "NORMAL/ADVANCED/CUSTOM", 13, 0, 0, true, false, 3},
    {139, "GENERATE_OHDL_TDO_FILE", nullptr, "GENERATE_TDO", 1, "OFF", nullptr, 13, 0, 0, true, false, 4},
    {140, "SMART_RECOMPILE", nullptr, nullptr, 1, "OFF", nullptr, 13, 0, 0, true, false, 1},
    {141, "TOTAL_RECOMPILE", nullptr, nullptr, 1, nullptr, nullptr, 13, 0, 0, true, false, 1},
    {317, "PRESERVE_ALL_NODE_NAME_SYNONYMS", nullptr, nullptr, 1, "ON", nullptr, 13, 0, 0, true, false, 1},
    {134, "AUTO_LCELL_INSERTION", nullptr, "COMPILER_LCELL_INSERTION", 1, nullptr, nullptr, 13, 0, 0, true, false, 3},
    {135, "RPT_FILE_EQUATIONS", nullptr, nullptr, 1, "ON", nullptr, 13, 0, 0, true, false, 3},
    {136, "RPT_FILE_HIERARCHY", nullptr, nullptr, 1, "ON", nullptr, 13, 0, 0, true, false, 3},
    {137, "RPT_FILE_LCELL_INTERCONNECT", nullptr, nullptr, 1, "ON", nullptr, 13, 0, 0, true, false, 3},
    {138, "RPT_FILE_USER_ASSIGNMENTS", nullptr, nullptr, 1, "ON", nullptr, 13, 0, 0, true, false, 3},
    {149, "EDIF_NETLIST_WRITER", nullptr, "COMPILER_SNF2EDF", 1, "OFF", nullptr, 14, 0, 0, true, false, 8},
    {162, "VERILOG_NETLIST_WRITER", nullptr, "COMPILER_VERILOG_OUTPUT", 1, "OFF", nullptr, 14, 0, 0, true, false, 8},
    {163, "VHDL_NETLIST_WRITER", nullptr, "COMPILER_VHDL_OUTPUT", 1, "OFF", nullptr, 14, 0, 0, true, false, 8},
    {150, "EDIF_OUTPUT_VERSION", nullptr, "EDIF_VERSION", 0, "200", nullptr, 14, 0, 0, true, false, 7},
    {158, "EDIF_OUTPUT_GND", nullptr, "EDIF_GND_OUTPUT", 0, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {157, "EDIF_OUTPUT_VCC", nullptr, "EDIF_VCC_OUTPUT", 0, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {147, "EDIF_INPUT_GND", nullptr, "EDIF_GND", 0, nullptr, nullptr, 14, 0, 0, true, false, 9},
    {146, "EDIF_INPUT_VCC", nullptr, "EDIF_VCC", 0, nullptr, nullptr, 14, 0, 0, true, false, 9},
    {153, "EDIF_OUTPUT_DELAY_CONSTRUCTS", nullptr, "EDIF_DELAY_PROPERTIES", 0, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {156, "EDIF_OUTPUT_FORCE_0NS_DELAYS", nullptr, "FORCE_0NS_DELAYS", 1, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {148, "EDIF_INPUT_SHOW_LMF_MAPPING_MESSAGES", nullptr, "EDIF_SHOW_LMF_MAPPING_MESSAGES", 1, "OFF", nullptr, 14, 0, 0, false, false, 9},
    {155, "EDIF_OUTPUT_INCLUDE_SPECIAL_PRIM", nullptr, "EDIF_USE_FILTER", 1, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {154, "EDIF_OUTPUT_MAP_ILLEGAL_CHAR", nullptr, "EDIF_CHAR_MAPPING", 1, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {151, "EDIF_OUTPUT_USE_EDC", nullptr, "EDIF_USE_EDC", 1, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {142, "EDIF_INPUT_USE_LMF1", nullptr, "EDIF_USE_LMF1", 1, nullptr, nullptr, 14, 0, 0, true, false, 9},
    {144, "EDIF_INPUT_USE_LMF2", nullptr, "EDIF_USE_LMF2", 1, nullptr, nullptr, 14, 0, 0, true, false, 9},
    {152, "EDIF_OUTPUT_EDC_FILE", nullptr, "EDIF_EDC", 0, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {283, "NETLIST_OUTPUT_TIME_SCALE", nullptr, nullptr, 0, "0.1ns", nullptr, 14, 0, 0, false, false, 7},
    {284, "EDIF_BUS_DELIMITERS", nullptr, nullptr, 0, "[]", nullptr, 14, 0, 0, false, false, 7},
    {285, "EDIF_FLATTEN_BUS", nullptr, nullptr, 1, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {143, "EDIF_INPUT_LMF1", nullptr, "EDIF_LMF1", 0, nullptr, nullptr, 14, 0, 0, true, false, 9},
    {145, "EDIF_INPUT_LMF2", nullptr, "EDIF_LMF2", 0, nullptr, nullptr, 14, 0, 0, true, false, 9},
    {159, "XNF_EMULATE_TRI_STATE_BUSES", nullptr, "XNF_TRI_STATE_OPTION", 0, "INTERNAL_LOGIC", "INTERNAL_LOGIC/DEVICE_PINS", 14, 0, 0, true, false, 9},
    {160, "XNF_TRANSLATE_INTERNAL_NODE_NAMES", nullptr, "XNF_TRANSLATE_INTERNAL_NODES", 1, "ON", nullptr, 14, 0, 0, true, false, 9},
    {161, "XNF_GENERATE_OHDL_TDX_FILE", nullptr, "XNF_WRITE_OHDL_TDX", 1, "ON", nullptr, 14, 0, 0, true, false, 9},
    {268, "VERILOG_OUTPUT_DELAY_CONSTRUCTS", nullptr, "VERILOG_DELAY_PROPERTIES", 0, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {269, "VHDL_OUTPUT_DELAY_CONSTRUCTS", nullptr, "VHDL_DELAY_PROPERTIES", 0, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {270, "VHDL_GENERATE_CONFIGURATION_DECLARATION", nullptr, "VHDL_GENERATE_CONFIGURATION", 0, nullptr, nullptr, 14, 0, 0, true, false, 7},
    {277, "VHDL_USER_LIB_LOGICAL_NAMES", nullptr, nullptr, 0, nullptr, nullptr, 14, 0, 0, true, false, 9},
    {278, "VHDL_USER_LIB_PHYSICAL_NAMES", nullptr, nullptr, 0, nullptr, nullptr, 14, 0, 0, true, false, 9},
    {164, "RIPPLE_CLOCKS", nullptr, "DRC_RIPPLE_CLOCKS", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {165, "GATED_CLOCKS", nullptr, "DRC_GATED_CLOCKS", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {166, "MULTI_LEVEL_CLOCKS", nullptr, "DRC_MULTI_LEVEL_CLOCKS", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {167, "MULTI_CLOCK_NETWORKS", nullptr, "DRC_MULTI_CLOCK_NETS", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {168, "STATIC_HAZARDS_BEFORE_SYNTHESIS", nullptr, "DRC_USER_HAZARDS", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {169, "STATIC_HAZARDS_AFTER_SYNTHESIS", nullptr, "DRC_LOGSYN_HAZARDS", 1, "OFF", nullptr, 15, 0, 0, true, false, 1},
    {170, "PRESET_CLEAR_NETWORKS", nullptr, "DRC_PRESET_AND_CLEAR", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {171, "ASYNCHRONOUS_INPUTS", nullptr, "DRC_ASYNCH_INPUTS", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {172, "DELAY_CHAINS", nullptr, "DRC_DELAY_CHAINS", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {173, "RACE_CONDITIONS", nullptr, "DRC_RACE", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {174, "EXPANDER_NETWORKS", nullptr, "DRC_EXPANDERS", 1, "ON", nullptr, 15, 0, 0, true, false, 1},
    {175, "MASTER_RESET", nullptr, "DRC_MASTER_RESET", 1, "OFF", nullptr, 15, 0, 0, true, false, 1},
    {183, "SIMULATION_INPUT_FILE", nullptr, "SIMULATOR_INPUT_FILE", 0, nullptr, nullptr, 16, 0, 0, true, false, 9},
    {180, "OSCILLATION_TIME", nullptr, "OSCILLATION_REPORT", 0, "0.0ns", nullptr, 16, 0, 0, true, false, 9},
    {182, "GLITCH_TIME", nullptr, "GLITCH_REPORT", 0, "0.0ns", nullptr, 16, 0, 0, true, false, 9},
    {184, "START_TIME", nullptr, nullptr, 0, "0.0ns", nullptr, 16, 0, 0, true, false, 9},
    {185, "END_TIME", nullptr, nullptr, 0, "0.0ns", nullptr, 16, 0, 0, true, false, 9},
    {176, "USE_DEVICE", nullptr, nullptr, 1, "OFF", nullptr, 16, 0, 0, true, false, 9},
    {177, "SETUP_HOLD", nullptr, "SETUP_REPORT", 1, "OFF", nullptr, 16, 0, 0, true, false, 9},
    {178, "CHECK_OUTPUTS", nullptr, "CHECK_OUTPUT", 1, "OFF", nullptr, 16, 0, 0, true, false, 9},
    {179, "OSCILLATION", nullptr, "OSCILLATION_STATE", 1, "OFF", nullptr, 16, 0, 0, true, false, 9},
    {181, "GLITCH", nullptr, "GLITCH_STATE", 1, "OFF", nullptr, 16, 0, 0, true, false, 9},
    {294, "ANALYSIS_MODE", nullptr, nullptr, 0, "DELAY_MATRIX", "DELAY_MATRIX/SETUP_HOLD_MATRIX/REGISTERED_PERFORMANCE", 17, 0, 0, true, false, 9},
    {295, "AUTO_RECALCULATE", nullptr, nullptr, 1, "OFF", nullptr, 17, 0, 0, true, false, 9},
    {296, "CUT_OFF_IO_PIN_FEEDBACK", nullptr, nullptr, 1, "ON", nullptr, 17, 0, 0, true, false, 9},
    {297, "CUT_OFF_CLEAR_AND_PRESET_PATHS", nullptr, nullptr, 1, "ON", nullptr, 17, 0, 0, true, false, 9},
    {298, "LIST_ONLY_LONGEST_PATH", nullptr, nullptr, 1, "ON", nullptr, 17, 0, 0, true, false, 9},
    {299, "CELL_WIDTH", nullptr, nullptr, 2, "18", nullptr, 17, 0, 0, true, false, 9},
    {300, "DELAY_MATRIX_OPTIONS", nullptr, nullptr, 0, "SHOW_ALL_PATHS", "SHOW_ALL_PATHS/SHOW_LONGEST_PATHS/SHOW_SHORTEST_PATHS", 17, 0, 0, true, false, 9},
    {301, "INCLUDE_PATHS_GREATER_THAN", nullptr, nullptr, 1, "OFF", nullptr, 17, 0, 0, true, false, 9},
    {302, "INCLUDE_PATHS_GREATER_THAN_VALUE", nullptr, nullptr, 0, "0.0ns", nullptr, 17, 0, 0, true, false, 9},
    {303, "INCLUDE_PATHS_LESS_THAN", nullptr, nullptr, 1, "OFF", nullptr, 17, 0, 0, true, false, 9},
    {304, "INCLUDE_PATHS_LESS_THAN_VALUE", nullptr, nullptr, 0, "214.7483647ms", nullptr, 17, 0, 0, true, false, 9},
    {305, "REGISTERED_PERFORMANCE_OPTIONS", nullptr, nullptr, 0, "NUMBER_OF_PATHS", "NUMBER_OF_PATHS/FREQUENCY_OF_PATHS", 17, 0, 0, true, false, 9},
    {306, "LIST_PATH_COUNT", nullptr, nullptr, 2, "10", nullptr, 17, 0, 0, true, false, 9},
    {307, "LIST_PATH_FREQUENCY", nullptr, nullptr, 0, "10MHz", nullptr, 17, 0, 0, true, false, 9},
    {308, "DELAY_MATRIX_SOURCE", nullptr, nullptr, 4, nullptr, nullptr, 17, 0, 1, true, false, 9},
    {309, "DELAY_MATRIX_DESTINATION", nullptr, nullptr, 4, nullptr, nullptr, 17, 0, 1, true, false, 9},
    {310, "DELAY_MATRIX_CUTOFF", nullptr, nullptr, 4, nullptr, nullptr, 17, 0, 1, true, false, 9},
    {311, "SETUP_HOLD_SOURCE", nullptr, nullptr, 4, nullptr, nullptr, 17, 0, 1, true, false, 9},
    {312, "SETUP_HOLD_DESTINATION", nullptr, nullptr, 4, nullptr, nullptr, 17, 0, 1, true, false, 9},
    {313, "SETUP_HOLD_CUTOFF", nullptr, nullptr, 4, nullptr, nullptr, 17, 0, 1, true, false, 9},
    {314, "REGISTERED_PERFORMANCE_SOURCE", nullptr, nullptr, 4, nullptr, nullptr, 17, 0, 1, true, false, 9},
    {315, "REGISTERED_PERFORMANCE_DESTINATION", nullptr, nullptr, 4, nullptr, nullptr, 17, 0, 1, true, false, 9},
    {316, "REGISTERED_PERFORMANCE_CUTOFF", nullptr, nullptr, 4, nullptr, nullptr, 17, 0, 1, true, false, 9},
    {250, "ORIGINAL_QUELLIS_VERSION", nullptr, nullptr, 0, "6.0", nullptr, 19, 0, 0, true, false, 1},
    {265, "DEFAULT_BASALT_EXP_PER_LCELL", nullptr, nullptr, 0, "1/2", nullptr, 19, 0, 0, true, false, 1},
    {190, "EXPLICIT_FAMILY", nullptr, nullptr, 1, "OFF", nullptr, 19, 0, 0, true, false, 9},
    {257, "NORMAL_LCELL_INSERT", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, true, false, 3},
    {258, "ROW_PINS_LCELL_INSERT", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, true, false, 3},
    {259, "CARRY_OUT_PINS_LCELL_INSERT", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, true, false, 3},
    {260, "ROW_PINS_PERCENT", nullptr, nullptr, 2, "50", nullptr, 19, 0, 0, true, false, 3},
    {261, "EXP_PER_LCELL_PERCENT", nullptr, nullptr, 2, "100", nullptr, 19, 0, 0, true, false, 1},
    {262, "FAN_IN_PER_LCELL_PERCENT", nullptr, nullptr, 2, "100", nullptr, 19, 0, 0, true, false, 1},
    {263, "LCELLS_PER_ROW_PERCENT", nullptr, nullptr, 2, "100", nullptr, 19, 0, 0, true, false, 3},
    {186, "EDIF_USE_GND", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 9},
    {187, "EDIF_USE_VCC", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 9},
    {189, "EDIT_FIT", nullptr, nullptr, 1, "0", nullptr, 19, 0, 0, false, false, 9},
    {191, "CALL_FIT_EDITOR", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {192, "CALL_VIEWER_ONCE_PER_PASS", nullptr, nullptr, 1, "OFF", nullptr, 19, 0, 0, false, false, 3},
    {193, "CMP_VERIFY_SNFS", nullptr, nullptr, 1, "0", nullptr, 19, 0, 0, false, false, 1},
    {194, "FIT_SLATE_C_UNPACKED", nullptr, nullptr, 1, "0", nullptr, 19, 0, 0, false, false, 3},
    {195, "FIT_SLATE_C_UNPACKED_FORCED", nullptr, nullptr, 1, "0", nullptr, 19, 0, 0, false, false, 3},
    {196, "FIT_ASCII_DUMP", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {197, "FIT_ASSUME_GLOBAL_ROUTING", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {198, "FIT_CREATE_RANDOM_PIN_ASSIGN", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {199, "FIT_INSERT_LCELLS_ALL_CARRY_OUT", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {200, "FIT_INSERT_LCELLS_ALL_INPUTS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {201, "FIT_INSERT_LCELLS_ALL_OUTPUTS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {202, "FIT_INSERT_LCELLS_CARRY_OUT", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {203, "FIT_INSERT_LCELLS_INPUTS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {204, "FIT_INSERT_LCELLS_OUTPUTS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {205, "FIT_LIMIT_LC_PER_ROW", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {206, "FIT_PRINT_BARROW_A_DUMP", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {207, "FIT_PRINT_FULL_EQUATIONS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {208, "FIT_SORT_PTERM_FACTORS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {209, "FIT_USE_OUTPUT_PATTERN", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {210, "FIT_VERBOSE_STATISTICS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {211, "FIT_LATTIX_STOP_FIRST_PASS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {212, "FIT_RANDOM_PIN_ASSIGN_SEED", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {213, "FIT_IGNORE_LEGAL_MCELLS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {246, "FIT_ENHANCED_RPT", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {247, "FIT_SLATE_RESERVED_PINS", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {248, "FIT_1WIRE_PINS_TO_CREATE", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {249, "FIT_1WIRE_CELLS_TO_CREATE", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {214, "ALL_STYLES", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {215, "FORCE_SLOW_SLEW_RATE", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {216, "SYNTHESIZE_CLOCK_ENABLE", nullptr, nullptr, 1, "0", nullptr, 19, 0, 0, false, false, 1},
    {217, "SYNTHESIZE_CLOCK_ENABLE_FORCED", nullptr, nullptr, 1, "0", nullptr, 19, 0, 0, false, false, 1},
    {218, "LOGSYN_PTERM_ALLOC_LIMIT", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {219, "LOGSYN_ELIMINATE_EXPANDERS", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {220, "LOGSYN_MAX_EXPANDERS_PER_MCELL", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {221, "LOGSYN_MIN_EXPANDERS_PER_MCELL", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {222, "LOGSYN_MAX_EXP_PER_LAB", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {223, "LOGSYN_EXP_MCELL_RATIO", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {224, "LOGSYN_1ST_XOR_PTERMS_VARY", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {225, "LOGSYN_BIAS_FACTOR", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {226, "LOGSYN_FAN_IN_ALLOWED", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {227, "LOGSYN_NUMB_PTERMS_1ST_XOR", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {228, "LOGSYN_NUMB_PTERMS_2ND_XOR", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {229, "LOGSYN_SOFT_SUB_FACTOR", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {264, "LOGSYN_FORCE_ONE_HOT_STATES", nullptr, nullptr, 1, "OFF", nullptr, 19, 0, 0, false, false, 1},
    {230, "MLS_DEBUG_MESSAGE_BOX", nullptr, nullptr, 1, "0", nullptr, 19, 0, 0, false, false, 1},
    {231, "MUX_2X2_RECURSION_LIMIT", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {232, "MUX_ALIGN_PIAS", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {233, "MUX_DUMP_DESIGN", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {234, "MUX_DUMP_DEVICE", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {235, "MUX_DUMP_LABS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {236, "MUX_DUMP_STATS", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {328, "FITTER_MAX_REASSIGNMENT_LEVEL", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {329, "FIT_ENHANCED_ROUTER", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {237, "SMP_EXPAND_STATE_CODES", nullptr, nullptr, 1, "ON", nullptr, 19, 0, 0, false, false, 1},
    {238, "VIEW_LATTIX_FIT", nullptr, nullptr, 1, "OFF", nullptr, 19, 0, 0, false, false, 3},
    {239, "AVOID_STATIC_HAZARD", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {242, "DESIGNER_NAME", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 9},
    {243, "COMPILER_DATA", nullptr, nullptr, 0, "1,1,0,1,0,0,0,1,1,1,1,0,1,1,1", nullptr, 19, 0, 0, true, false, 9},
    {244, "COMPILER_REPORT", nullptr, nullptr, 0, "1,1,1,1", nullptr, 19, 0, 0, false, false, 3},
    {245, "ACF_WRITE_FIT", nullptr, nullptr, 1, "OFF", nullptr, 19, 0, 0, false, false, 3},
    {240, "EDIF_NUMBER_OF_VENDORS", nullptr, nullptr, 2, "0", nullptr, 19, 0, 0, false, false, 9},
    {241, "EDIF_VENDOR_NAME", nullptr, nullptr, 0, nullptr, nullptr, 19, 0, 0, false, false, 9},
    {252, "XNF_INPUT_FILE", nullptr, nullptr, 1, "ON", nullptr, 19, 0, 0, false, false, 1},
    {253, "SCH_INPUT_FILE", nullptr, nullptr, 1, "ON", nullptr, 19, 0, 0, false, false, 1},
    {254, "EDF_INPUT_FILE", nullptr, nullptr, 1, "ON", nullptr, 19, 0, 0, false, false, 1},
    {255, "VHD_INPUT_FILE", nullptr, nullptr, 1, "ON", nullptr, 19, 0, 0, false, false, 1},
    {322, "DESIGN_MAX_SECONDARY_FANOUT", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {323, "REDUCE_SECONDARY_LOADING_WEAVE", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {330, "CMP_USE_OLD_MUX", nullptr, nullptr, 1, nullptr, nullptr, 19, 0, 0, false, false, 3},
    {333, "DESIGN_MAX_LOGIC_FANOUT", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {334, "WEAVE_24_COLUMNS", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {335, "WEAVE_36_COLUMNS", nullptr, nullptr, 2, nullptr, nullptr, 19, 0, 0, false, false, 1},
    {336, "WEAVE_52_COLUMNS", nullptr, nullptr, 2, "40", nullptr, 19, 0, 0, true, false, 1},
    {320, "MAX_SECONDARY_FANOUT", nullptr, nullptr, 2, "0", nullptr, 21, 0, 1, false, false, 1},
    {321, "MAX_FANOUT", nullptr, nullptr, 2, "0", nullptr, 21, 0, 1, false, false, 1},
};

// Counts rows, not ids. The ids have gaps (0 to 8 have no row) and run up to 336, so this number
// bounds an index into kVariables but must not be used to check a variable id; ACF_VARIABLE_LIMIT
// serves for that.
constexpr int kVariableCount = static_cast<int>(sizeof kVariables / sizeof kVariables[0]);
// Stops the build when a row is added or dropped by accident. Whoever changes the table on purpose
// must change this number in the same step.
static_assert(kVariableCount == 325);

// Maps an id straight to its row, because neither table is stored in id order. The empty
// initialisers leave a null pointer in each slot, and a slot that stays null means that no row has
// that id.
struct Indexes {
  // Slot 0 stays null, as the section ids start at 1. The highest id is 21, so ACF_SECTION_COUNT
  // has to be at least 22; a new section beyond it needs a larger constant.
  std::array<const acf_section_row*, ACF_SECTION_COUNT> sections{};
  // The highest variable id is 336, so ACF_VARIABLE_LIMIT has to be at least 337. Slots in the
  // gaps, such as 0 to 8, stay null, and readers must test for that.
  std::array<const acf_variable_row*, ACF_VARIABLE_LIMIT> variables{};
};

// Gives the one shared pair of id indexes. The static local is filled on the first call and is
// const afterwards, so later calls only return the reference. The language guarantees that the
// initialiser runs once even when threads arrive together.
const Indexes& indexes() {
  static const Indexes built = [] {
    Indexes ix;
    // Files each row under its own id, whatever its position: INTERNAL_INFO is the twentieth row
    // but lands in slot 3. The id is used as a subscript without a check, so a row's id must lie
    // below the array size.
    for (const acf_section_row& row : kSections) ix.sections[static_cast<std::size_t>(row.id)] = &row;
    // The first stored row, DEVICE in section 2, goes to slot 56, not to slot 0. Two rows with one
    // id would not be reported: the later one would replace the earlier in the index, although
    // both would still appear in the raw table. Ids must therefore be unique.
    for (const acf_variable_row& row : kVariables) ix.variables[static_cast<std::size_t>(row.id)] = &row;
    return ix;
  }();
  return built;
}

// Null matches nothing, not even another null. The lookups depend on this: many rows have no old
// keyword, a section id may have no string, and a caller may pass null text, while strcasecmp
// itself must not be given a null pointer.
bool equal_nocase(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

// The rows by keyword: an assignment file's reading looks up every keyword
// it reads, and the rows of a section are many.  A bucket lists, in id
// order, the rows whose keyword or old keyword hashes to it, the hash
// folding letters as strcasecmp does (the program keeps the C locale: ASCII
// letters only); the lookup compares the keywords as before.
constexpr std::size_t kKeywordBuckets = 512;

// Reduces the hash to a bucket number from 0 to 511. The building of the index and the lookup must
// both go through here: if they hashed a keyword in different ways, the lookup would walk the
// wrong chain and miss rows that exist.
std::size_t keyword_bucket(const char* text) { return ge_nocase_hash32(text) % kKeywordBuckets; }

// A hash table with chains, kept in fixed arrays. Each bucket holds the position of its first and
// last entry, and the entries of one bucket are linked by position, not by pointer. The object can
// therefore be copied or moved as a whole and its links still hold. It is filled once by
// keyword_index() and then only read.
struct KeywordIndex {
  struct Entry {
    // The variable id, from which the lookup fetches the row. Several entries may have the same
    // id, one for the keyword and one for the old keyword, as long as they lie in different
    // buckets.
    int id;
    int next;  // the bucket's next entry, -1 at its end
  };
  // Positions in entries, with -1 for an empty bucket. The initialiser here gives zeros, and 0 is
  // a valid position, so both arrays must be filled with -1 before the first add().
  std::array<int, kKeywordBuckets> first{}, last{};
  // An id adds at most two entries, one for its keyword and one for its old keyword, so twice the
  // id limit is always enough and add() needs no bounds check. A third name per row would need a
  // larger factor.
  std::array<Entry, 2 * ACF_VARIABLE_LIMIT> entries{};
  // Both the number of entries in use and the position of the next free one.
  int used = 0;

  // Appends the id at the tail of the bucket's chain, so a chain keeps the order in which ids are
  // added. The caller has to add them in ascending order, and all names of one id directly after
  // each other, for the order and the duplicate test to hold.
  void add(std::size_t bucket, int id) {
    // Skips an id that is already at the tail, which happens when a row's keyword and old keyword
    // fall into the same bucket. Looking at the tail is enough because the two are added back to
    // back. Without this test the lookup would visit the row twice.
    if (last[bucket] >= 0 && entries[static_cast<std::size_t>(last[bucket])].id == id) return;
    // The new entry ends its chain until another one is linked behind it.
    entries[static_cast<std::size_t>(used)] = Entry{id, -1};
    // An empty bucket gets its head here; otherwise the old tail is linked to the new entry. With
    // used at 7, an add to an empty bucket sets its first to 7; if the next add goes to the same
    // bucket, entry 7 gets next = 8 and first stays 7.
    if (last[bucket] < 0) first[bucket] = used;
    else entries[static_cast<std::size_t>(last[bucket])].next = used;
    // Has to come after the link above, which still needs the old tail. The post-increment stores
    // the position just filled and then moves used on to the next free one.
    last[bucket] = used++;
  }
};

// Built at the first lookup.
const KeywordIndex& keyword_index() {
  // The finished index is const and shared by later lookups. It is built from indexes(), which
  // fills itself on demand, so no particular call has to come first.
  static const KeywordIndex built = [] {
    KeywordIndex ix;
    // Marks the buckets as empty. Left at zero, each bucket would seem to start at entry 0, and a
    // lookup of an unknown keyword would run into a chain that is not its own.
    ix.first.fill(-1);
    // add() decides by this array whether a bucket is empty, so it needs the same -1 as the heads.
    ix.last.fill(-1);
    // Goes by id, not by stored order, and so fixes which row wins when several fit a lookup. For
    // LOCATION the stored order starts with ids 49 and 50 and has 44 further down, but the chain
    // offers 44 first. Looping over kVariables directly would change that order.
    for (int id = 0; id < ACF_VARIABLE_LIMIT; ++id) {
      const acf_variable_row* row = indexes().variables[static_cast<std::size_t>(id)];
      // Ids in the gaps of the numbering have no row to index.
      if (row == nullptr) continue;
      // Rows with the same keyword share a bucket by necessity: the ids 38 and 92 both have TPD
      // and are told apart later by the node rule.
      ix.add(keyword_bucket(row->keyword), id);
      // Lets files with the older names find the same row. One word can lead to different rows
      // this way: SECURITY is the keyword of row 58 and the old keyword of row 107. Rows without
      // an old keyword have null here, which must not reach the hash.
      if (row->old_keyword != nullptr) ix.add(keyword_bucket(row->old_keyword), id);
    }
    // Returning the object by value is harmless to the chains, since they consist of positions
    // within its own arrays.
    return ix;
  }();
  return built;
}

// Whether a row lies in the section asked (0 any; 20 takes the rows of 10).
bool row_in_section(const acf_variable_row& row, int section) {
  // No variable row names section 20, so without the last test a lookup there would find nothing.
  // The exception works in one direction: asking for section 10 matches the rows of 10 and nothing
  // else. A row found through section 20 still has 10 as its own section.
  return section == 0 || row.section == section || (section == 20 && row.section == 10);
}

// Tells rows with the same keyword apart by whether the assignment names a node. In section 5, TPD
// with a node fits row 38 (node kind 1) and TPD without one fits row 92 (node kind 0). The section
// passed in is the one the caller asked for, not the row's own, because kind 2 depends on that
// difference.
bool node_rule_holds(const acf_variable_row& row, int section, bool has_node) {
  switch (row.node_kind) {
    // Settings without a node: an assignment that names one is refused, which leaves the keyword
    // to a row of another kind, if there is one.
    case 0: return !has_node;
    // Kinds 1 and 3 follow the same rule here; acf_sem_expand_node_name() is where they differ.
    case 1:
    case 3: return has_node;
    // These rows are stored under section 10 but also serve section 20. CARRY_CHAIN needs a node
    // in section 10 and must have none in section 20. Since the test looks at the section asked, a
    // lookup with section 0 does not pass here; a caller has to name 10 or 20 to reach such a row
    // by its current keyword.
    case 2: return (section == 10 && has_node) || (section == 20 && !has_node);
    // A kind unknown to this switch matches nothing, so a new node kind in the table also needs a
    // case here before its rows can be found.
    default: return false;
  }
}

// Whether the value begins with the row's prefix (ignoring case).
bool value_has_prefix(const char* value, const char* prefix) {
  // Compares as many characters as the prefix has. A shorter value fails, because its terminator
  // differs from the prefix character at that place. With the prefix "IOC_", the value "ioc_A1"
  // passes and "IOC" does not.
  return value != nullptr && strncasecmp(value, prefix, std::strlen(prefix)) == 0;
}

// Takes a row for the keyword lookup, adjusting the value buffer; false to go on.
bool take_row(const acf_variable_row& row, char* value) {
  // Rows with a prefix share one keyword and are told apart by the start of the value, so here the
  // value takes part in choosing the row.
  if (row.prefix != nullptr) {
    // Refuses before anything is written, so the next candidate row still sees the value as the
    // caller passed it. A null value is refused too.
    if (!value_has_prefix(value, row.prefix)) return false;
    // Cuts the prefix off in place. The source and the target overlap, hence memmove, and the + 1
    // takes the terminator along. For "LAB_B3" with the prefix "LAB_" it moves 6 - 4 + 1 = 3 bytes
    // and leaves "B3". The caller's buffer has to be writable; it never needs to grow.
    std::memmove(value, value + std::strlen(row.prefix), std::strlen(value) - std::strlen(row.prefix) + 1);
    return true;
  }
  // Rows of value kind 4 carry no value, so whatever text was given is dropped. Prefixed rows have
  // returned by now; for LOCATION with the prefix "ANY", the value "ANY" has already become empty
  // through the cut. A null value is accepted here, unlike in the prefix branch.
  if (row.value_kind == 4 && value != nullptr) value[0] = '\0';
  return true;
}

// The position of a name is its source number, so "gdf" is 4 and "cadence" is 11. New names belong
// at the end, as an insertion would renumber the ones behind it. The two source functions further
// down have 11 written in as the last index and must change along with the array.
constexpr const char* kSources[] = {"",         "user",   "edif",     "ini",     "gdf",    "tdf",
                                    "prb",      "viewlogic", "synopsys", "data_io", "mentor", "cadence"};

}  // namespace

// Reports success without doing any work. The indexes are set up by acf_qls_init() or by the first
// lookup that needs them, so nothing depends on this call.
int acf_DllEntry() { return 1; }

// Fills the caller's record with the library's attributes and returns 1, or returns 0 and does
// nothing when there is no record. The record belongs to the caller and nothing here keeps its
// address.
int acf_qls_attributes(mapp_attrib_rec* record) {
  if (record == nullptr) return 0;
  // The number 96 is the module number that the string table of this module also carries, so the
  // two have to stay the same.
  ge_fill_library_attributes(record, 96, 0x8000, 0x8000, "acf", "ACF Database");
  return 1;
}

// Builds the id indexes ahead of the first lookup. This is not a precondition for the other
// functions, because each of them reaches the indexes through a call that builds them when needed.
// The keyword index is left for the first lookup by keyword.
int acf_qls_init() {
  // Called for its side effect; the reference it returns is not needed.
  indexes();
  return 1;
}

// Returns the static row of a section, or null when the id is out of range or has no row. The row
// belongs to the table and must not be freed.
const acf_section_row* acf_sem_section_row(int section) {
  // The lower bound is 1 because 0 is no section: the lookups use it for "any section" and for
  // "not found". The test also keeps a negative id from turning into a huge subscript in the cast
  // below.
  if (section < 1 || section >= ACF_SECTION_COUNT) return nullptr;
  return indexes().sections[static_cast<std::size_t>(section)];
}

// The single checked way from an id to its row. The property functions below all go through it and
// choose their own result for an unknown id. Null has two causes: an id outside the range, or one
// in a gap of the numbering, such as 5.
const acf_variable_row* acf_sem_variable_row(int variable) {
  // Id 0 passes this test, but its slot is null, so it ends as unknown all the same.
  if (variable < 0 || variable >= ACF_VARIABLE_LIMIT) return nullptr;
  return indexes().variables[static_cast<std::size_t>(variable)];
}

// For callers that go through all the rows. These come in stored order, and the position is not
// the id: element 0 has id 56. To reach a row by id, use acf_sem_variable_row() instead.
const acf_variable_row* acf_sem_variable_table(int* count) {
  // The count may be left out with a null pointer, but the table has no end marker, so a caller
  // that loops needs it.
  if (count != nullptr) *count = kVariableCount;
  return kVariables;
}

// The way back from an id to the keyword. It does not identify the id: 49 to 53 all give
// "LOCATION" and differ in their prefix. The string is a literal of the table, so it stays valid
// and is not the caller's to free.
const char* acf_sem_get_variable_string(int variable) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  return row != nullptr ? row->keyword : nullptr;
}

// Gives a name for each known id, even if the row has no older one: id 59 gives "TURBO", while id
// 56 falls back on its current keyword "DEVICE". Null therefore means an unknown id and not a
// missing old name.
const char* acf_sem_get_old_variable_string(int variable) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  if (row == nullptr) return nullptr;
  return row->old_keyword != nullptr ? row->old_keyword : row->keyword;
}

// Returns the text that take_row() cut from the value, so a caller that wants the full value back
// puts it in front: id 51 with the value "B3" gives "LAB_B3". Letter case is the table's, not the
// one that was read. Null stands both for an unknown id and for a row without a prefix.
const char* acf_sem_get_variable_prefix(int variable) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  return row != nullptr ? row->prefix : nullptr;
}

// The section the row is stored under. A variable found by asking for section 20 reports 10, so a
// caller working on section 20 has to remember that itself. An unknown id gives 0, which
// acf_sem_get_variable_type() would take as "any section".
int acf_sem_get_variable_section_type(int variable) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  return row != nullptr ? row->section : 0;
}

// Zero is ambiguous here: it is the type of plain settings, such as id 83, and also the answer for
// an unknown id. Callers that need to know whether the id exists should ask for its row. The
// lookup's settings_only option accepts the rows of type 0.
int acf_sem_get_assignment_type(int variable) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  return row != nullptr ? row->assignment_type : 0;
}

// Returns the row's recompile stage. An unknown id gives 1 and not 0, so the result is always a
// stage that the table itself uses; it can't serve as a test for whether the id exists.
int acf_sem_get_compiler_module(int variable) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  return row != nullptr ? row->stage : 1;
}

// True for value kind 4, such as CLIQUE with id 10. For these rows the keyword lookup has emptied
// the value buffer, so there is no value left to check or compare. An unknown id counts as having
// a value.
int acf_sem_valueless_variable(int variable) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  return row != nullptr && row->value_kind == 4 ? 1 : 0;
}

// True for value kind 1. This says nothing about the spelling of the value: most such rows default
// to "ON" or "OFF", but EDIT_FIT (id 189) has "0", and some have no default at all.
int acf_sem_is_boolean(int variable) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  return row != nullptr && row->value_kind == 1 ? 1 : 0;
}

// Zero is returned for node kind 3 alone, which a single row has: LORAX, id 280. Everything else
// gives 1, including rows that take no node and unknown ids.
int acf_sem_expand_node_name(int variable) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  return row != nullptr && row->node_kind == 3 ? 0 : 1;
}

// Returns the keyword as stored, in capitals, or null for an unknown id.
// acf_sem_get_section_type() is its inverse, apart from letter case.
const char* acf_sem_get_section_string(int section) {
  const acf_section_row* row = acf_sem_section_row(section);
  return row != nullptr ? row->keyword : nullptr;
}

// Finds the section id for a keyword in any letter case, so "chip" gives 2. Null or unknown text
// gives 0. Check for 0 before passing the result to acf_sem_get_variable_type(), which reads 0 as
// "any section" and would search them all.
int acf_sem_get_section_type(const char* text) {
  // A plain scan over the few sections, starting at 1 because 0 has no row. An id without a row
  // would yield a null string, which equal_nocase() treats as no match.
  for (int id = 1; id < ACF_SECTION_COUNT; ++id)
    if (equal_nocase(acf_sem_get_section_string(id), text)) return id;
  return 0;
}

// Finds the variable id for one assignment: it walks the rows that share the keyword's bucket and
// returns the first that fits the section, the node rule, the assignment type and the value's
// prefix. The value is input and output at once: on a match by current keyword its prefix may be
// cut off or its text emptied, so pass a writable copy if the original is still needed. The result
// is 0 if nothing fits, or ACF_FREE_VARIABLE where the section admits keywords outside the table.
int acf_sem_get_variable_type(int section, const char* node_name, const char* keyword, char* value,
                              int settings_only, int old_names) {
  // A null and an empty node name mean the same: the assignment names no node.
  const bool has_node = node_name != nullptr && *node_name != '\0';
  // Without a keyword there is nothing to hash, and the call goes directly to the section's own
  // rule at the end.
  if (keyword != nullptr && *keyword != '\0') {
    // Only the rows of the keyword's bucket can match, in the order of their ids.
    const KeywordIndex& ix = keyword_index();
    // Follows the chain from the bucket's head until the -1 at its end; an empty bucket starts
    // with -1 and skips the loop. Unrelated keywords can share a bucket, so each row's text is
    // still compared below.
    for (int e = ix.first[keyword_bucket(keyword)]; e >= 0; e = ix.entries[static_cast<std::size_t>(e)].next) {
      const int id = ix.entries[static_cast<std::size_t>(e)].id;
      const acf_variable_row* row = acf_sem_variable_row(id);
      // Drops the rows of other sections early. USER_CLOCK, for instance, is row 61 in section 2
      // and row 108 in section 11, and the section decides between them.
      if (row == nullptr || !row_in_section(*row, section)) continue;
      // The old name is tried before the current one. A match here settles the row without the
      // node rule and leaves the value as it is. With old_names set, rows without a matching old
      // keyword can still match by their current keyword further down, so files that mix both
      // spellings can be read.
      if (old_names && equal_nocase(row->old_keyword, keyword)) {
        // With settings_only, FMAX in section 5 passes over row 41, whose assignment type is 5,
        // and returns row 95, whose type is 0. Without it, row 41 comes first and is returned.
        if (!settings_only || row->assignment_type == 0) return id;
        // Leaves this row for good, so that it is not tried again by its current keyword.
        continue;
      }
      // These tests have to stand before take_row(), which may alter the value; a row must not
      // touch the buffer before everything else about it fits.
      if (!equal_nocase(row->keyword, keyword) || !node_rule_holds(*row, section, has_node)) continue;
      // Same filter as for old names: settings_only accepts the rows with assignment type 0. STYLE
      // without a section then can't give row 15, which has type 4.
      if (settings_only && row->assignment_type != 0) continue;
      // A refusal means that the prefix does not fit, and the search goes on. LOCATION = "LC5_A1"
      // with a node in section 2 is refused by row 44 ("ANY") and row 49 ("IOC_"), then taken by
      // row 50 ("LC"), which leaves "5_A1" in the buffer. Since the first fit wins in id order, a
      // new prefix that begins with an existing one would need the lower id, or it would never be
      // reached.
      if (take_row(*row, value)) return id;
    }
  }
  // A search through all sections has no section of its own whose free_variables flag could be
  // asked, so a miss is final.
  if (section == 0) return 0;
  const acf_section_row* sect = acf_sem_section_row(section);
  // In a section with free_variables, a keyword that no row accepted is still valid. The one id
  // stands for all such keywords, so the caller has to keep the keyword text itself. An empty
  // keyword and a row refused by the filters above end here too, and an unknown section gives 0.
  return sect != nullptr && sect->free_variables ? ACF_FREE_VARIABLE : 0;
}

// Gives the name for the source numbers 1 to 11 and null for others. Number 0 is treated as no
// source and gets null, even though the array has a slot for it.
const char* acf_sem_get_source_string(int source) {
  // The range test comes before the access, as the number is used directly as an index and 12
  // would already lie beyond the array.
  return source >= 1 && source <= 11 ? kSources[source] : nullptr;
}

// The inverse of acf_sem_get_source_string(), in any letter case: "GDF" gives 4. Null and unknown
// names both give 0, so the result does not show whether the text was missing or merely not
// recognised.
int acf_sem_get_source_type(const char* text) {
  // Has to come first, because strcasecmp is called directly here and not through equal_nocase(),
  // which would have handled null.
  if (text == nullptr) return 0;
  // Covers all twelve slots of kSources, so the bound must grow with the array; a name added
  // without that would never be found.
  for (int n = 0; n <= 11; ++n)
    if (strcasecmp(kSources[n], text) == 0) return n;
  return 0;
}

// Calls back once for each row, variables first and then sections, in stored order. Repeated
// keywords are not merged: LOCATION is reported eight times, once for each of its rows, so a
// receiver that wants distinct words must filter them. The callback is called without a check and
// must not be null.
void acf_get_all_valid_acf_keywords(void (*callback)(const char* keyword)) {
  // Passes current keywords only; the old ones that the lookup also accepts are not reported. The
  // strings are literals, so the receiver may keep the pointers.
  for (const acf_variable_row& row : kVariables) callback(row.keyword);
  for (const acf_section_row& row : kSections) callback(row.keyword);
}
