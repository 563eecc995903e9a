// What the simulator's command-file and initialization-file fuzz targets
// share: a project "fuzz" in the scratch directory with a small netlist
// (written once through snfgen), a channel file of 100 ns and quiet
// message boxes; each input is a file of that project.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "scaw/sca.h"
#include "simw/sim_internal.h"
#include "snfgen.h"
#include "support/qls_scratch.h"

namespace sim_files_fuzz {

inline int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
inline LRESULT quiet_shell(HWND, UINT, WPARAM, LPARAM) { return 0; }

inline void write_channel_file(const std::string& path) {
  sca_handle h = 0;
  if (sca_open_scf(nullptr, path.c_str(), 0, &h, 0) != SCA_OK) std::abort();
  sca_begin_read(h);
  sca_begin_edit(h);
  sca_set_channel_end_time_no_ext(h, 1000);
  const struct {
    const char* name;
    std::int32_t iob;
  } channels[] = {{"a", SCA_INPUT}, {"b", SCA_INPUT}, {"y1", SCA_OUTPUT}, {"y0", SCA_OUTPUT}};
  for (const auto& c : channels) {
    scf_node_info info{};
    std::snprintf(info.name, sizeof info.name, "%s", c.name);
    info.iob_type = c.iob;
    std::uint16_t id = 0;
    sca_create_node(h, &info, SCA_LEVEL_X, &id);
    if (c.iob == SCA_INPUT) {
      const scf_transition t[2] = {sca_transition(300, 0), sca_transition(700, 1)};
      sca_delete_transitions(h, id, 0, 1000);
      sca_insert_transitions(h, t, 2, id, 0);
    }
  }
  sca_end_edit(h);
  sca_write_scf(h);
  sca_end_read(h);
  sca_close_scf(h);
}

// Sets the project up once: its netlist, channel file and grammar table.
inline void ready() {
  static const bool done = [] {
    msg_suppress_internal = 1;
    MwSetMessageBoxHook(quiet_box);
    ge_register_supervisor_callback(quiet_shell);
#ifdef QLS_FUZZ_BIN_DIR
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
#endif
    static const std::uint8_t kDesign[] = "SUBDESIGN fuzz ( ) BEGIN END;\n";
    const std::string project = qls_scratch::write_input_file("fuzz.tdf", kDesign, sizeof kDesign - 1);
    ge_set_src_path(project.c_str());
    std::string error;
    if (!snfgen::write_snf("input a b\noutput y1 y0\nnot y1 = a delay 10\nnot y0 = b delay 10\n"
                           "group y[1..0] = y1 y0\nstate y[1..0] ONE = 0 1\n",
                           "fuzz", qls_scratch::scratch_dir() + "/fuzz.snf", &error))
      std::abort();
    sna_cleanup();
    write_channel_file(qls_scratch::scratch_dir() + "/fuzz.scf");
    return true;
  }();
  (void)done;
}

// Ends the simulator after an input; memory it still holds is a finding.
inline void finish() {
  sim_terminate();
  if (sim_memory_held() != 0) std::abort();
  sna_cleanup();
}

}  // namespace sim_files_fuzz
