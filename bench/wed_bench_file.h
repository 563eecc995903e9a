// The channel file the waveform editor's benches show: `nodes` nodes of
// `runs` alternating runs of `length` units each (node k shifted by
// k mod (length - 1) + 1 units, so that no two of the first length - 1
// nodes change together), and `buses` buses of 8 of
// those nodes, shown in hexadecimal, member m of bus b being node
// member(b, m).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "scaw/sca.h"

namespace wed_bench {

constexpr int kBusWidth = 8;

template <class Member>
void write_channel_file(const std::string& path, int nodes, int runs, sca_time length, std::int32_t iob_type,
                        int buses, Member member) {
  const sca_time end = static_cast<sca_time>(runs) * length;
  sca_handle h = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &h, 0);
  sca_begin_read(h);
  sca_begin_edit(h);
  sca_set_channel_end_time(h, end);
  std::vector<std::uint16_t> ids;
  std::vector<scf_transition> wave;
  for (int k = 0; k < nodes; ++k) {
    scf_node_info info{};
    std::snprintf(info.name, sizeof info.name, "n%d", k);
    info.iob_type = iob_type;
    std::uint16_t id = 0;
    sca_create_node(h, &info, 0, &id);
    // The shift stays inside one run, however many nodes there are.
    const sca_time shift = static_cast<sca_time>(k) % (length - 1) + 1;
    wave.clear();
    wave.push_back(sca_transition(shift, 0));
    for (int i = 1; i < runs; ++i) wave.push_back(sca_transition(length, static_cast<std::int16_t>(i & 1)));
    wave.push_back(sca_transition(length - shift, static_cast<std::int16_t>(runs & 1)));
    sca_delete_transitions(h, id, 0, end);
    if (const sca_error_code rc = sca_insert_transitions(h, wave.data(), wave.size(), id, 0); rc != SCA_OK) {
      std::fprintf(stderr, "%s: node %d of %d: the channel file refused its transitions (%d)\n", path.c_str(), k,
                   nodes, static_cast<int>(rc));
      std::abort();
    }
    ids.push_back(id);
  }
  for (int b = 0; b < buses; ++b) {
    std::uint16_t members[kBusWidth];
    for (int m = 0; m < kBusWidth; ++m) members[m] = ids[static_cast<std::size_t>(member(b, m))];
    scf_group_info g{};
    std::snprintf(g.name, sizeof g.name, "bus%d[7..0]", b);
    g.member_count = kBusWidth;
    g.members = members;
    g.display = SCA_HEX;
    std::uint16_t id = 0;
    sca_create_group(h, &g, &id);
  }
  sca_end_edit(h);
  sca_write_scf(h);
  sca_end_read(h);
  sca_close_scf(h);
}

}  // namespace wed_bench
