// Control ids of the assignment dialogs' templates (asg_templates.cpp).  The
// project path (112), the node name (419), OK (1) and Cancel (2) are shared;
// the search, clique, connected-pins, probe, global timing and ignore
// dialogs keep the ids their users know; the rest are this module's own.
#pragma once

// Templates.
inline constexpr const char* ASG_T_TIMING_SPECS = "ASG_TIMING_SPECS";
inline constexpr const char* ASG_T_GLOBAL_PRJ_PARAMETERS = "ASG_GLOBAL_PRJ_PARAMETERS";
inline constexpr const char* ASG_T_SEARCH_NODE_DB = "ASG_SEARCH_NODE_DB";
inline constexpr const char* ASG_T_GLOBAL_TIMING_REQS = "ASG_GLOBAL_TIMING_REQS";
inline constexpr const char* ASG_T_IGNORE_ASSIGNMENTS = "ASG_IGNORE_ASSIGNMENTS";
inline constexpr const char* ASG_T_CLIQUE = "ASG_CLIQUE";
inline constexpr const char* ASG_T_CONNECTED_PINS = "ASG_CONNECTED_PINS";
inline constexpr const char* ASG_T_PROBE = "ASG_PROBE";
inline constexpr const char* ASG_T_LOGIC_OPTIONS = "ASG_LOGIC_OPTIONS";
inline constexpr const char* ASG_T_INDIVIDUAL_LOGIC_OPTIONS = "ASG_INDIVIDUAL_LOGIC_OPTIONS";
inline constexpr const char* ASG_T_DEFINE_SYNTHESIS_STYLE = "ASG_DEFINE_SYNTHESIS_STYLE";
inline constexpr const char* ASG_T_ADVANCED_OPTIONS = "ASG_ADVANCED_OPTIONS";
inline constexpr const char* ASG_T_SAVE_STYLE_AS = "ASG_SAVE_STYLE_AS";
inline constexpr const char* ASG_T_GLOBAL_LOGIC_SYNTHESIS = "ASG_GLOBAL_LOGIC_SYNTHESIS";
inline constexpr const char* ASG_T_LOCATE_IN_FLED = "ASG_LOCATE_IN_FLED";
inline constexpr const char* ASG_T_AUTO_DVC_SELECTION = "ASG_AUTO_DVC_SELECTION";
inline constexpr const char* ASG_T_DEVICE = "ASG_DEVICE";
inline constexpr const char* ASG_T_RENAME_CHIP = "ASG_RENAME_CHIP";

// Timing requirements.
inline constexpr int ASG_TM_TPD = 701;
inline constexpr int ASG_TM_TSU = 702;
inline constexpr int ASG_TM_TCO = 703;
inline constexpr int ASG_TM_FMAX = 704;
inline constexpr int ASG_TM_CUT = 705;
inline constexpr int ASG_TM_SORT_NODE = 711;  // ... 716: node, tpd, tsu, tco, fmax, cut
inline constexpr int ASG_TM_SORT_CUT = 716;

// Global project parameters.
inline constexpr int ASG_GP_NAME = 420;
inline constexpr int ASG_GP_VALUE = 421;

// Search Node Database.
inline constexpr int ASG_SR_LIST_BUTTON = 101;
inline constexpr int ASG_SR_INPUTS = 102;
inline constexpr int ASG_SR_OUTPUTS = 103;
inline constexpr int ASG_SR_BIDIRS = 104;
inline constexpr int ASG_SR_REGISTERED = 105;
inline constexpr int ASG_SR_COMBINATORIAL = 106;
inline constexpr int ASG_SR_ALL = 107;
inline constexpr int ASG_SR_OBSERVABLE = 108;
inline constexpr int ASG_SR_SYNONYMS = 109;
inline constexpr int ASG_SR_LIST = 110;
inline constexpr int ASG_SR_PATTERN = 111;
inline constexpr int ASG_SR_MEMORY = 113;

// Global timing requirements.
inline constexpr int ASG_GT_TPD = 709;
inline constexpr int ASG_GT_TSU = 710;
inline constexpr int ASG_GT_TCO = 711;
inline constexpr int ASG_GT_FREQUENCY = 712;
inline constexpr int ASG_GT_CUT_BIDIR = 750;
inline constexpr int ASG_GT_CUT_CLEAR_PRESET = 751;

// Ignore project assignments: the eight boxes and All.
inline constexpr int ASG_IG_ALL = 107;

// Clique, connected pins and probe.
inline constexpr int ASG_CQ_NAME = 908;
inline constexpr int ASG_CQ_BY_NODE = 901;
inline constexpr int ASG_CQ_BY_CLIQUE = 902;
inline constexpr int ASG_CP_GROUP = 802;
inline constexpr int ASG_CP_TYPE = 417;
inline constexpr int ASG_PR_NAME = 507;
inline constexpr int ASG_PR_BY_NODE = 502;
inline constexpr int ASG_PR_BY_PROBE = 503;

// Logic options.
inline constexpr int ASG_LO_STYLE = 510;
inline constexpr int ASG_LO_BY_NODE = 511;
inline constexpr int ASG_LO_BY_OPTION = 512;
inline constexpr int ASG_LO_DEFINE = 513;
inline constexpr int ASG_LO_INDIVIDUAL = 514;

// Individual Logic Options, Define Synthesis Style, Advanced Options and Save
// Style As (one procedure; a dialog is told by its marker control).
inline constexpr int ASG_IL_CHECK_FIRST = 301;  // ... 311, by check-box position
inline constexpr int ASG_IL_IO_CELL_REGISTER = 307;  // marker of Individual Logic Options
inline constexpr int ASG_IL_CHOICE_FIRST = 321;  // ... 323: minimization, cascade, carry
inline constexpr int ASG_IL_CHOICE_LABEL_FIRST = 331;
inline constexpr int ASG_IL_LENGTH_FIRST = 341;  // 341 cascade (marker of Define), 342 carry
inline constexpr int ASG_IL_LENGTH_LABEL_FIRST = 351;
inline constexpr int ASG_IL_USE_DEFAULT = 360;
inline constexpr int ASG_IL_ADVANCED = 361;
inline constexpr int ASG_IL_ADV_FIRST = 371;  // ... 380; 371 marks Advanced Options
inline constexpr int ASG_IL_STYLE_NAME = 390;  // marker of Save Style As
inline constexpr int ASG_IL_STYLE = 391;
inline constexpr int ASG_IL_FAMILY = 392;
inline constexpr int ASG_IL_SAVE_AS = 393;
inline constexpr int ASG_IL_DELETE_STYLE = 394;

// Global project logic synthesis.
inline constexpr int ASG_LS_STYLE = 441;
inline constexpr int ASG_LS_DEFINE = 442;
inline constexpr int ASG_LS_SLIDER = 443;
inline constexpr int ASG_LS_LABEL_FIRST = 450;  // ... 460, one per position 0..10
inline constexpr int ASG_LS_CHECK_FIRST = 421;  // ... 430
inline constexpr int ASG_LS_ALL = 431;

// Automatic device selection.
inline constexpr int ASG_AD_FAMILY = 601;
inline constexpr int ASG_AD_AVAILABLE = 602;
inline constexpr int ASG_AD_SELECTED = 603;
inline constexpr int ASG_AD_RIGHT = 604;
inline constexpr int ASG_AD_LEFT = 605;
inline constexpr int ASG_AD_LIMITED = 606;
inline constexpr int ASG_AD_UNLIMITED = 607;
inline constexpr int ASG_AD_NUMBER = 608;
inline constexpr int ASG_AD_ASK = 609;
inline constexpr int ASG_AD_RESTRICTED = 610;

// Device (the chip list uses the shared list, Add/Change and Delete ids).
inline constexpr int ASG_DV_FAMILY = 621;
inline constexpr int ASG_DV_DEVICE = 622;
inline constexpr int ASG_DV_RESTRICTED = 623;
inline constexpr int ASG_DV_MAINTAIN = 624;
inline constexpr int ASG_DV_AUTO = 625;
inline constexpr int ASG_DV_OPTIONS = 626;
inline constexpr int ASG_DV_EDIT_CHIPS = 627;
inline constexpr int ASG_DV_CHIP = 628;
inline constexpr int ASG_DV_SORT_CHIP = 629;
inline constexpr int ASG_DV_SORT_DEVICE = 630;
inline constexpr int ASG_DV_RENAME = 631;
// Rename Chip.
inline constexpr int ASG_RC_OLD = 641;
inline constexpr int ASG_RC_NEW = 642;

// Percentage fields and their arrows (global device options).
inline constexpr int ASG_SP_LOGIC_CELLS = 304;
inline constexpr int ASG_SP_IO_PINS = 306;
inline constexpr int ASG_SP_IO_UP = 307;
inline constexpr int ASG_SP_IO_DOWN = 308;
inline constexpr int ASG_SP_LC_UP = 309;
inline constexpr int ASG_SP_LC_DOWN = 310;

// Device options of the product-term families.
inline constexpr const char* ASG_T_SLATES_GLOBAL_OPTIONS = "ASG_SLATES_GLOBAL_DEVICE_OPTIONS";
inline constexpr const char* ASG_T_SLATES_INDIVIDUAL_OPTIONS = "ASG_SLATES_INDIVIDUAL_DEVICE_OPTIONS";
inline constexpr const char* ASG_T_BARROW_GLOBAL_OPTIONS = "ASG_BARROW_QLS_GLOBAL_DEVICE_OPTIONS";
inline constexpr const char* ASG_T_BARROW_INDIVIDUAL_OPTIONS = "ASG_BARROW_QLS_INDIVIDUAL_DEVICE_OPTIONS";
inline constexpr int ASG_DO_TURBO = 302;
inline constexpr int ASG_DO_SECURITY = 303;
inline constexpr int ASG_DO_JTAG = 316;
inline constexpr int ASG_DO_USER_CODE = 1050;

// Device options of the look-up-table families (pin, option and scheme
// controls are listed with their tables in asg_ltxop.cpp).
inline constexpr const char* ASG_T_LOOM_GLOBAL_OPTIONS = "ASG_LOOM_GLOBAL_DEVICE_OPTIONS";
inline constexpr const char* ASG_T_LOOM_INDIVIDUAL_OPTIONS = "ASG_LOOM_INDIVIDUAL_DEVICE_OPTIONS";
inline constexpr const char* ASG_T_WEAVE_GLOBAL_OPTIONS = "ASG_WEAVE_GLOBAL_DEVICE_OPTIONS";
inline constexpr const char* ASG_T_WEAVE_INDIVIDUAL_OPTIONS = "ASG_WEAVE_INDIVIDUAL_DEVICE_OPTIONS";
inline constexpr int ASG_LX_SCHEME = 1010;

// Back-Annotate.
inline constexpr const char* ASG_T_BACK_ANNOTATE = "ASG_BACK_ANNOTATE";
inline constexpr int ASG_BA_PINS_CELLS_DEVICES = 651;
inline constexpr int ASG_BA_PINS_DEVICES = 652;
inline constexpr int ASG_BA_CHIPS = 653;
inline constexpr int ASG_BA_DEVICES = 654;

// Clear Assignments: six kinds, three node placements, All and Obsolete.
inline constexpr const char* ASG_T_CLEAR_ASSIGNMENTS = "ASG_CLEAR_ASSIGNMENTS";
inline constexpr int ASG_CL_DEVICES = 661;  // ... 666: devices, cliques, timing, logic options, probes, connected pins
inline constexpr int ASG_CL_PLACE_FIRST = 671;  // ... 673: pins-locations-chips, pins-locations, locations
inline constexpr int ASG_CL_ALL = 675;
inline constexpr int ASG_CL_OBSOLETE = 676;

// Pin/Location/Chip.
inline constexpr const char* ASG_T_PIN_LOC_CHIP = "ASG_PIN_LOC_CHIP";
inline constexpr int ASG_PL_DEVICE = 401;
inline constexpr int ASG_PL_SHOW_BURIED = 402;
inline constexpr int ASG_PL_SORT_NODE = 403;
inline constexpr int ASG_PL_SORT_ASGN = 404;
inline constexpr int ASG_PL_PIN = 406;
inline constexpr int ASG_PL_CELL = 407;
inline constexpr int ASG_PL_BLOCK = 408;
inline constexpr int ASG_PL_CHIP_ONLY = 409;
inline constexpr int ASG_PL_ROW = 410;
inline constexpr int ASG_PL_COLUMN = 411;
inline constexpr int ASG_PL_PINS = 412;
inline constexpr int ASG_PL_CELLS = 413;
inline constexpr int ASG_PL_BLOCKS = 414;
inline constexpr int ASG_PL_ROWS = 415;
inline constexpr int ASG_PL_COLUMNS = 416;
inline constexpr int ASG_PL_PIN_TYPE = 417;
inline constexpr int ASG_PL_CHIP = 418;
inline constexpr int ASG_PL_PIN_TYPE_LABEL = 420;
