// The run of the timing-requirement checker: opens the project's timing
// netlist, reads the requirements, chooses sources, destinations and
// cut-offs, computes the delays, checks and reports, and releases
// everything again, also after an interrupted compile (tpd_cleanup).

#include "cmpw/cmp_sequencer.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_project.h"
#include "tpd/tpd_internal.h"

// Runs one timing check from start to finish over state shared through these globals. tpd_entry
// resets that state, loads the netlist, runs the steps in a fixed order and closes the netlist,
// then calls tpd_cleanup whichever way the run went. The netlist handle doubles as the record of
// ownership: while it differs from SNA_NO_HANDLE, a netlist still has to be unloaded.
sna_handle tpd_snf_handle = SNA_NO_HANDLE;
std::string tpd_snf_filename;
const snf_header* tpd_snf_header = nullptr;
std::uint32_t tpd_refresh_count = 0;
std::int32_t tpd_failure_count = 0;
int tpd_meter_last_percent = 0;
void* tpd_hierarchy_id = nullptr;
std::FILE* tpd_rpt_file_ptr = nullptr;
std::string tpd_rpt_file;
std::vector<std::string> tpd_log;

namespace {

// The path of <design>.<extension of file type> in the project directory.
std::string design_file(int file_type) {
  char path[TPD_NAME_SIZE] = "";
  ge_get_src_path(path, ge_get_design_name(), ge_get_file_ext(file_type));
  return path;
}

// Steps 4 and 5 of the run, each only while all before it succeeded.
bool run_steps() {
  return tpd_get_user_specs() && tpd_add_all_sources() && tpd_add_all_destinations() &&
         tpd_add_all_cutoffs() && tpd_calculate_delays() && tpd_check_timing();
}

}  // namespace

int tpd_init() {
  tpd_message(TPD_D_VERSION, tpd_version_text());
  tpd_snf_handle = SNA_NO_HANDLE;
  tpd_snf_filename.clear();
  tpd_snf_header = nullptr;
  tpd_refresh_count = 0;
  tpd_failure_count = 0;
  tpd_meter_last_percent = 0;
  tpd_hierarchy_id = nullptr;
  tpd_rpt_file_ptr = nullptr;
  tpd_rpt_file = design_file(GE_FT_RPT);
  tpd_log.clear();
  tpd_free_user_specs();
  tpd_free_source_tables();
  tpd_free_reversed_source_lists();
  return 1;
}

int tpd_open_snf() {
  tpd_snf_filename = design_file(GE_FT_SNF);
  int result = 0;
  // The short circuit keeps reading from starting on a netlist that failed to load.
  if (!tpd_sna_error(sna_load_snf(tpd_snf_filename.c_str(), 0, 0, &tpd_snf_handle, nullptr)) &&
      !tpd_sna_error(sna_begin_read(tpd_snf_handle))) {
    tpd_snf_header = sna_get_header(tpd_snf_handle);
    const int type = sna_get_snf_type(tpd_snf_handle);
    // Another netlist type gives 0 but leaves the handle set, so the unloading falls to
    // tpd_cleanup.
    result = tpd_snf_header != nullptr && (type == SNF_TIMING_NETLIST || type == SNF_LINKED_TIMING_NETLIST);
    if (result) tpd_clear_node_data();
  }
  tpd_AdvanceMeter(5);
  return result;
}

int tpd_close_snf() {
  int result = 1;
  if (tpd_snf_handle != SNA_NO_HANDLE) {
    // A failure here only lowers the result; the unload is still tried.
    if (tpd_sna_error(sna_end_read(tpd_snf_handle))) result = 0;
    if (!sna_unload_snf(tpd_snf_handle)) {
      tpd_internal_error(TPD_I_CANT_RELEASE, tpd_snf_filename.c_str());
      result = 0;
    }
    // Reset even when the unload failed, so that tpd_cleanup does not try a second time.
    tpd_snf_handle = SNA_NO_HANDLE;
    tpd_snf_header = nullptr;
  }
  tpd_AdvanceMeter(100);
  return result;
}

int tpd_entry() {
  tpd_meter_last_percent = -1;
  tpd_AdvanceMeter(0);
  int result = 0;
  if (tpd_init()) {
    tpd_AdvanceMeter(2);
    if (tpd_open_snf()) {
      tpd_AdvanceMeter(5);
      tpd_hierarchy_id = hrw_get_compiler_tree_id();
      // A step that fails skips both summary messages, yet the lists are still freed and the
      // netlist closed.
      if (run_steps()) {
        if (tpd_failure_count < 1)
          tpd_message(TPD_M_ALL_MET);
        else
          tpd_message(TPD_M_FAILED, tpd_failure_count);
      }
      tpd_free_all_delay_lists();
      // The result tells whether the netlist was opened and closed properly; missed requirements
      // show only in tpd_failure_count and the message.
      result = tpd_close_snf();
    }
  }
  tpd_cleanup();
  mdp_AdvanceMeter(100);
  return result;
}

int tpd_cleanup() {
  int result = 1;
  tpd_close_report();
  // With a null path nothing is written and the log is just emptied.
  tpd_write_log_to_rpt_file(nullptr);
  // True only when tpd_close_snf has not run for a loaded netlist, as after a rejected type or an
  // interrupted run.
  if (tpd_snf_handle != SNA_NO_HANDLE) {
    tpd_free_all_delay_lists();
    if (!sna_unload_snf(tpd_snf_handle)) {
      tpd_internal_error(TPD_I_CANT_RELEASE, tpd_snf_filename.c_str());
      result = 0;
    }
    tpd_snf_handle = SNA_NO_HANDLE;
    tpd_snf_header = nullptr;
  }
  tpd_free_source_tables();
  tpd_free_reversed_source_lists();
  tpd_free_all_delay_lists();
  tpd_destination_lists.clear();
  tpd_nodes.clear();
  // clear() alone keeps the vector's capacity; this asks for the memory back.
  tpd_nodes.shrink_to_fit();
  tpd_free_user_specs();
  tpd_forget_locations();
  return result;
}
