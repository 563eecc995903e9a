// Simulator initialization files (.sif): the level of every driven node and
// the contents of every memory block, written as a snapshot and read back as
// initial values.

#include <cstdio>
#include <string>

#include "simw/sim_internal.h"

namespace {

constexpr const char* kUnit = "simsif";
constexpr std::size_t kNameRead = 1024;

// Whether the writer lists a node: output pins, the output side of
// bidirectional pins and buried nodes.
bool written(const snf_node* node) {
  if (node == nullptr || node->node_type != SNF_NODE_OUTPUT) return false;
  return node->node_attribute == SNF_ATTR_OUTPUT || node->node_attribute == SNF_ATTR_BIDIR ||
         node->node_attribute == SNF_ATTR_BURIED || node->node_attribute == SNF_ATTR_INPUT;
}

}  // namespace

bool sim_is_companion(std::uint32_t pin, std::uint32_t next) {
  return next < sim_node_count && sim_node_name_text(next) == sim_node_name_text(pin);
}

void sim_write_node_value(std::FILE* file, std::uint32_t node, logic_level level) {
  // Names of any length are written whole.
  std::fprintf(file, "%c %s\n", sim_level_to_char(level), sim_node_name_text(node).c_str());
}

int sim_save_initial_state(const char* path, int) {
  if (path == nullptr || path[0] == '\0') return sim_report_internal(kUnit, "sim_save_initial_state");
  sim_netlist_lock lock;
  if (!lock.held()) return SIM_LOCK_FAILED;
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return SIM_NO_FILE;
  for (std::uint32_t id = 1; id < sim_node_count; ++id) {
    const snf_node* node = sna_map_node(id, sim_snf_handle);
    if (!written(node)) continue;
    const sim_node_data* data = sim_get_node_data(id);
    sim_write_node_value(file, id, data != nullptr ? data->level : SIM_LEVEL_X);
    // An output pin's companion node follows it under the same name.
    if (node->node_attribute == SNF_ATTR_OUTPUT && sim_is_companion(id, id + 1)) ++id;
  }
  int r = sim_write_ram_contents(file);
  if (std::fclose(file) != 0 && r == SIM_OK) r = SIM_NO_FILE;
  return r;
}

int sim_restore_initial_state(const char* path) {
  if (path == nullptr || path[0] == '\0') return sim_report_internal(kUnit, "sim_restore_initial_state");
  sim_netlist_lock lock;
  if (!lock.held()) return SIM_LOCK_FAILED;
  if (!sim_init_table_exists && sim_setup_init_table() != SIM_OK) return SIM_OUT_OF_MEMORY;
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return SIM_OK;
  char format[32];
  std::snprintf(format, sizeof format, " %%c %%%zus", kNameRead);
  std::string name(kNameRead + 1, '\0');
  char level_char = 0;
  for (;;) {
    if (std::fscanf(file, format, &level_char, name.data()) != 2) break;
    // A longer name is read in full and then looked up as it is.
    std::string word = name.c_str();
    for (int c = std::fgetc(file); c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r'; c = std::fgetc(file))
      word += static_cast<char>(c);
    if (level_char == '*') break;
    const std::uint32_t found = sna_find_name(0, word.c_str(), sim_snf_handle);
    const snf_name* record = found != 0 ? sna_map_name(found, sim_snf_handle) : nullptr;
    if (record == nullptr || record->node >= sim_node_count) {
      sim_warning(SIM_W_SIF_UNKNOWN_NODE, word.c_str());
      continue;
    }
    const logic_level level = sim_char_to_level(level_char);
    if (level < 0 || level == SIM_LEVEL_X) continue;
    sim_init_table[record->node] = level;
    sim_unshare_node(record->node);
    sim_note_node_writes();
    if (sim_node_data* data = sim_get_node_data(record->node)) data->level = data->projected_level = level;
  }
  const int r = std::feof(file) ? SIM_OK : sim_read_ram_contents(file);
  std::fclose(file);
  return r;
}
