// Waveform documents for the editor's benchmarks and sample programs: an
// empty channel file written and opened in a new editor instance, and node
// rows of alternating runs added to it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "wedw/wed.h"

namespace qls_test {

// Writes an empty channel file at `path` whose channel ends at `end` and
// opens it in a new editor instance; the instance, with the file's handle
// in `h`.
inline wed_db_id open_empty_wed_document(const std::string& path, sca_time end, sca_handle* h) {
  sca_handle w = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &w, 0);
  sca_begin_read(w);
  sca_begin_edit(w);
  sca_set_channel_end_time(w, end);
  sca_end_edit(w);
  sca_end_read(w);
  sca_write_scf(w);
  sca_close_scf(w);
  const wed_db_id db_id = wed_b_inst_create_inst();
  int check = 0;
  wed_b_file_read(db_id, path.c_str(), h, nullptr, 0, 0, &check);
  return db_id;
}

// Adds `rows` input nodes n0, n1, ... as display rows 1 on, each holding
// `runs` runs of `length` alternating 0 and 1 from time 0 (none: the
// node's own empty waveform up to `end`); their ids.  Inside an edit
// session of `h`.
inline std::vector<std::uint16_t> add_wave_rows(wed_db_id db_id, sca_handle h, int rows, int runs,
                                                sca_time length, sca_time end) {
  std::vector<scf_transition> wave;
  for (int i = 0; i < runs; ++i) wave.push_back(sca_transition(length, static_cast<std::int16_t>(i & 1)));
  std::vector<std::uint16_t> ids;
  for (int r = 0; r < rows; ++r) {
    scf_node_info info{};
    std::snprintf(info.name, sizeof info.name, "n%d", r);
    info.iob_type = SCA_INPUT;
    std::uint16_t id = 0;
    sca_create_node(h, &info, 0, &id);
    if (runs > 0) {
      sca_delete_transitions(h, id, 0, end);
      sca_insert_transitions(h, wave.data(), wave.size(), id, 0);
    }
    wed_b_dsp_insert_row(db_id, r + 1, id, WED_NODE_ITEM);
    ids.push_back(id);
  }
  return ids;
}

}  // namespace qls_test
