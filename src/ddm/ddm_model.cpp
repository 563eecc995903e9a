// Model devices: a finished diagram becomes a TDD device driving the
// modelled node, one pin per variable in ascending variable index, with its
// diagram in a tag of type 15 (4 + 8N bytes: the pin count, the record
// count N, then per vertex id its input number and successor ids); a
// constant diagram becomes a DELAY from node 1 or node 2.

#include "ddm/ddm_internal.h"

namespace {

constexpr std::uint16_t kTerminalInput = 0xFFFF;

struct record {
  std::uint16_t input = 0, low = 0, high = 0, unknown = 0;
};

bool drive(std::uint32_t node, std::uint32_t device) {
  snf_node* n = sna_map_node(node, ddm_snf_handle);
  if (n == nullptr) return false;
  n->device = device;
  return true;
}

// The vertices of a diagram by level, in a table reused from one model to
// the next (a cone has a level per variable numbered in it).
const std::vector<std::vector<ddm_vertex*>>& levels_of(ddm_vertex* diagram) {
  static std::vector<std::vector<ddm_vertex*>> levels;
  ddm_fill_vlist_table(diagram, levels);
  return levels;
}

}  // namespace

std::uint32_t ddm_variable_count(ddm_vertex* diagram) {
  if (diagram == nullptr || ddm_is_terminal(diagram)) return 0;
  std::uint32_t count = 0;
  for (const auto& level : levels_of(diagram)) count += level.empty() ? 0 : 1;
  return count;
}

int ddm_generate_model(std::uint32_t node, ddm_vertex* diagram, std::int32_t delay) {
  ++ddm_model_count;
  ddm_message(DDM_D_MODEL, ddm_model_count, diagram != nullptr ? diagram->id : -1);
  int result = 0;
  if (diagram == nullptr) return 0;
  if (ddm_is_terminal(diagram)) {
    if (diagram->value == 2) {
      ddm_internal_error(DDM_I_TERMINAL, 2, "ddm_generate_model()");
      return 0;
    }
    const std::uint32_t delays[1] = {0};
    const std::uint32_t pins[2] = {node, diagram->value == 0 ? 2u : 1u};
    std::uint32_t device = 0;
    result = ddm_sna_error(sna_add_device(SNF_DELAY, 1, delays, 2, pins, &device, ddm_snf_handle)) && drive(node, device);
  } else {
    result = ddm_insert_generic_model(node, diagram, delay);
  }
  ddm_free_bdd(&diagram);
  return result;
}

int ddm_insert_generic_model(std::uint32_t node, ddm_vertex* diagram, std::int32_t delay) {
  const std::int32_t root_id = diagram->id;
  std::vector<record> records(static_cast<std::size_t>(root_id) + 1);
  const auto& levels = levels_of(diagram);
  std::vector<std::uint32_t> pins{node};
  for (const auto& level : levels) {
    ddm_step();
    if (level.empty()) continue;
    const auto input = static_cast<std::uint16_t>(pins.size() - 1);
    pins.push_back(level.front()->node);
    for (const ddm_vertex* v : level)
      records[static_cast<std::size_t>(v->id)] = {input, static_cast<std::uint16_t>(v->low->id),
                                                  static_cast<std::uint16_t>(v->high->id),
                                                  static_cast<std::uint16_t>(v->unknown->id)};
  }
  for (std::uint16_t t = 0; t < 3; ++t) records[t] = {kTerminalInput, t, 0, 0};
  const std::uint32_t delays[1] = {static_cast<std::uint32_t>(delay)};
  std::uint32_t device = 0;
  if (!ddm_sna_error(sna_add_device(SNF_TDD, 1, delays, static_cast<std::uint32_t>(pins.size()), pins.data(), &device,
                                    ddm_snf_handle)) ||
      !drive(node, device))
    return 0;
  std::uint32_t tag = 0;
  if (!ddm_sna_error(sna_add_tag_field(SNF_TAG_DEVICE_MODEL, &tag, ddm_snf_handle))) return 0;
  std::vector<std::uint16_t> words{static_cast<std::uint16_t>(pins.size()), static_cast<std::uint16_t>(root_id + 1)};
  for (const record& r : records) words.insert(words.end(), {r.input, r.low, r.high, r.unknown});
  std::vector<std::uint8_t> bytes;
  for (std::uint16_t w : words) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8)});
  return ddm_sna_error(sna_append_tag_buffer(tag, bytes.data(), static_cast<std::uint32_t>(bytes.size()), ddm_snf_handle));
}
