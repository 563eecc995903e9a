// Loads arbitrary bytes as a simulator netlist file.  A file that loads is
// walked (its names in order, every node, device, name and tag mapped, its
// groups and memories queried), dumped and written; the written file loads
// again and writes back the same bytes.  Nothing may read outside the bytes
// given, leak or crash.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "snfaccss/sna.h"
#include "support/qls_scratch.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

std::vector<char> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void walk_records(sna_handle h) {
  const snf_header& header = *sna_get_header(h);
  char text[SNA_MAX_NAME + 1];
  std::uint32_t names = 0;
  for (std::uint32_t n = sna_find_name(0, "*", h); n != 0; n = sna_find_name(n, "*", h)) {
    sna_name_text(n, text, h);
    if (++names >= header.name_count) std::abort();  // the walk meets each name once
  }
  if (names + 1 != header.name_count) std::abort();
  for (std::uint32_t n = 0; n < header.node_count; ++n) {
    sna_map_node(n, h);
    sna_node_name(n, text, h);
    sna_registered_pin(n, h);
  }
  for (std::uint32_t d = 0; d < header.device_count; ++d) sna_map_device(d, h);
  sna_find_node(0, "*a?*", h);
  for (std::uint32_t t = 1; t <= sna_tag_count(h); ++t)
    if (sna_get_tag_length(t, h) > 0) sna_map_tag_field(t, 0, h);
}

void walk_tables(sna_handle h) {
  std::uint32_t groups = 0, members = 0, states = 0;
  char name[SNA_MAX_NAME + 1];
  sna_get_group_count(h, &groups);
  for (std::uint32_t g = 0; g < groups; ++g) {
    if (sna_get_group_info(h, g, &members, &states, name) != SNA_OK) std::abort();
    std::vector<std::uint32_t> ids(members);
    std::vector<std::int16_t> values(members);
    sna_get_group_members(h, g, ids.data());
    for (std::uint32_t s = 0; s < states; ++s) sna_get_state_value(h, g, s, values.data());
  }
  std::uint16_t rams = 0, count = 0, width = 0;
  std::uint32_t depth = 0;
  sna_get_ram_count(h, &rams);
  for (std::uint16_t r = 0; r < rams; ++r) {
    sna_get_ram_info(h, r, name, &depth, &width);
    sna_get_component_count(h, r, &count);
    for (std::uint32_t c = 0; c < count && width > 0; ++c) {
      snf_ram_slice slice{};
      int contents = 0;
      if (sna_get_slice_info(h, r, c / width, c % width, &slice) != SNA_OK || slice.last < slice.first) continue;
      std::vector<std::int16_t> levels(std::min<std::uint64_t>(slice.last - slice.first + 1u, 1u << 20));
      if (levels.size() == slice.last - slice.first + 1u) sna_get_slice_contents(h, r, c / width, c % width, &contents, levels.data());
    }
  }
}

// Loads path; when it loads, walks it, dumps it and writes it to out.
bool load_walk_write(const std::string& path, const std::string& out) {
  sna_handle h = SNA_NO_HANDLE;
  if (sna_load_snf(path.c_str(), 8, 8, &h, nullptr) != SNA_OK) {
    sna_unload_snf(h);
    return false;
  }
  bool written = false;
  if (sna_begin_read(h) == SNA_OK) {
    walk_records(h);
    walk_tables(h);
    sna_dump_snf((qls_scratch::scratch_dir() + "/dump.txt").c_str(), h);
    written = sna_begin_edit(h) == SNA_OK && sna_write_snf(out.c_str(), h) == SNA_OK;
  }
  sna_unload_snf(h);
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  msg_suppress_internal = 1;
  MwSetMessageBoxHook(quiet_box);
  const std::string in = qls_scratch::write_input_file("in.snf", data, size);
  const std::string& dir = qls_scratch::scratch_dir();
  if (load_walk_write(in, dir + "/once.snf")) {
    if (!load_walk_write(dir + "/once.snf", dir + "/twice.snf")) std::abort();  // what is written loads
    if (bytes_of(dir + "/once.snf") != bytes_of(dir + "/twice.snf")) std::abort();
  }
  sna_cleanup();
  return 0;
}
