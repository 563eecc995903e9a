// The tester's units: its messages (tst_root.cpp), the device model from
// the device description and the module pin file (tst_model.cpp), the
// symbol tables of programming object files and JEDEC files
// (tst_symbols.cpp) and the adapter channel maps with the multi-chip
// module's channel table (tst_maps.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "h/msg_id.h"
#include "tstw/tst.h"

inline constexpr msg_id TST_I_INTERNAL = 0x490B0002;  // source unit, operation
inline constexpr int TST_CHANNELS = 464;
inline constexpr int TST_NAME_SIZE = 1025;
inline constexpr int TST_MCM_CHANNELS = 400;
// The part-table lookup mode of the tester (every part).
inline constexpr int TST_PART_MODE = 12;

// ---- tst_root.cpp -----------------------------------------------------------------------
void tst_register_string_table();
// Message I 11 2 naming the source unit "tstroot" and the operation; the
// operation goes on.
void tst_internal_error(const char* name);
// Internal errors so far (for the tests).
int tst_internal_error_count();
inline constexpr int TST_WORDS_USED = 29;  // channel words 0 to 28 (channels 0 to 463)
// The generic part type of the Loom multi-chip module.
inline constexpr int TST_MCM_TYPE = 46;
// The client record of a context for the hardware manager.
phm_client tst_client(tst_info* info);
// Registers the tester and binds the driver of the PROGRAMMER_ keys: 0, or 1.
int tst_load_driver(tst_info* info);
// Translates the pins' channels through an adapter's map when such an
// adapter is fitted, and back when it is not (sram_bits keeps the marker).
void tst_map_channel_numbers(tst_info* info);
int tst_check_continuity(tst_info* info, std::string* node_name, std::string* pin_label);
// The label of a pin without one: a grid name or the number.
std::string tst_pin_label_text(int package_type, int pin_number);
// A supply voltage key in millivolts (2000 to 8000, whole volts 2 to 8; else 5000).
int tst_supply(const char* key);
int tst_get_sram_cfg_mode();
// The stimuli onto the channels; level_words (30) keep the levels written.
void tst_apply_inputs(tst_info* info, std::uint16_t* level_words);
// Settles the connected-pin groups; the times their levels were applied.
int tst_do_pin_groups(tst_info* info, std::uint16_t* level_words);
bool tst_read_pin_group_levels(tst_info* info);
void tst_apply_pin_group_levels(tst_info* info, std::uint16_t* level_words);
void tst_read_outputs(tst_info* info);

// ---- tst_model.cpp ------------------------------------------------------------------------
// A pin of a virtual pin of the device description, at the head of nodes.
int tst_add_node(tst_info* info, const struct ddf_vp& virtual_pin, int package_type);
// The pin number of a grid pin name (as tst_get_pga_pin_number); false,
// without a message, when its row or column lies outside 1 to 60.
bool tst_grid_pin_number(const char* text, int* number);
// The multi-chip module's pins: one for every channel of its table with a
// pin (package type 3); sets sram_device.
int tst_add_mcm_pins(tst_info* info);
// The module pin file: its part name and its pins' nodes.
int tst_read_fim_file(tst_info* info, const std::string& path);
int tst_read_fim_text(tst_info* info, const std::string& text);
// The first channel of the module's table with that grid pin (case
// ignored, at most 10 characters); -1 when none.
int tst_mcm_channel_of_pin(const char* pin_name);

// ---- tst_fit.cpp ----------------------------------------------------------------------------
// A fit-results node name as the tester compares it: the text between the
// last two double quotes of a name that has them, without the leading
// vertical bar of a top-level name.
std::string tst_clean_node_name(const std::string& name);
// A project of several chips: four quarters of the multi-chip module.
int tst_init_mcm_project(tst_info* info, const std::vector<std::string>& chips);
// The modification time (seconds) of a file; 0 for an empty path or a missing file.
std::uint32_t tst_file_time(const std::string& path);

// ---- tst_symbols.cpp ------------------------------------------------------------------------
// The symbol table: entries of two texts, the pin and the node name.
using tst_symbol_table = std::vector<std::pair<std::string, std::string>>;
int tst_read_pof_symbol_table(tst_info* info, const char* path, tst_symbol_table* table);
int tst_read_pof_symbol_bytes(tst_info* info, const std::vector<std::uint8_t>& bytes,
                              tst_symbol_table* table);
int tst_read_jed_symbol_table(tst_info* info, const char* path, tst_symbol_table* table);
int tst_read_jed_symbol_text(tst_info* info, const std::string& text, tst_symbol_table* table);
// The generic part type of a JEDEC fuse count without a device name; 0 none.
int tst_part_type_of_fuse_count(long count);
// The first part of that generic part type (families 0 to 16 in order).
bool tst_part_name_of_part_type(int type, std::string* name);

// ---- tst_maps.cpp ---------------------------------------------------------------------------
struct tst_channel_map {
  std::string name;
  std::uint32_t marker = 0;
  std::vector<int> types, ids;
  std::vector<int> entries;  // standard channel -> adapter channel, -1 none
};
struct tst_module_table {
  std::string part, quarter;
  std::vector<std::string> pin_of_channel;  // TST_MCM_CHANNELS entries, empty: none
};
// The tables of the installed tstadapt.crf (read once; empty when missing).
const std::vector<tst_channel_map>& tst_channel_maps();
const tst_module_table& tst_mcm_pin_of_channel();
// Parses the text of a maps file; false on a malformed one.
bool tst_parse_maps(const std::string& text, std::vector<tst_channel_map>* maps, tst_module_table* module);
