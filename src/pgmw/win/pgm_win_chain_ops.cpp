// The commands on a JTAG chain: the chain on the cable is checked against
// the chain list (instruction-register length, device count and every
// device's JTAG ID), then each chain device with data is made current in
// turn and given the one-device step of the command.  The whole chain
// counts as one pass or one fail.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "genlib/ge_part.h"
#include "pgmw/win/pgm_win_devops.h"

namespace {

constexpr int kPartMode = 12;

// Reports an internal error and goes on.
void report_internal(const char* function) {
  // pgm_internal_error can leave by throwing, and the exception is swallowed so the caller's loop
  // and cleanup still run. The word struct is needed in the catch because a variable named
  // pgm_abort hides the type.
  try {
    pgm_internal_error("pgmprog", function);
  } catch (const struct pgm_abort&) {
  }
}

// The generic part type of a chain name, and the die of a lattixlogic_b half.
int type_of(const std::string& name, int* die) {
  *die = -1;
  const int type = ge_mode_generic_part_type(kPartMode, name.c_str());
  if (type != 0) return type;
  // These two names reach this test only when the lookup gave 0. Both become type 87 and differ in
  // die alone: LATTIXLOGIC_B_1 gives die 1. For other names die stays -1.
  if (name == "LATTIXLOGIC_B_0" || name == "LATTIXLOGIC_B_1") {
    *die = name.back() - '0';
    return 87;
  }
  return 0;
}

// Compares only up to the length of the shorter name, ignoring case, so "ABC" and "abcd-1" match.
bool same_prefix(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  return strncasecmp(a.c_str(), b.c_str(), n) == 0;
}

// Filled in by position in the functions at the end, so the field order matters. debug_line is a
// format that must take the part name and then the file name, and several must take the device
// count.
struct chain_command {
  const char* function;
  const char* debug_line;
  msg_id one, several;
  bool configure;
  bool refresh_first;
  int (*step)();
};

// Gives pgm_program_one_part the argument-free form that the step field requires.
int program_step() { return pgm_program_one_part(5000); }

bool takes_part(const pgm_tree_info_rec& r, bool configure) {
  // A device with no file is passed over in silence. Configure picks SRAM parts and the other
  // commands fuse-mapped ones, so one chain may hold both kinds.
  if (!r.file_loaded) return false;
  return configure ? r.sram_part && r.jtag_configurable : r.fuse_mapped && r.jtag_programmable;
}

// Works through the devices in chain order and stops at the first failure or user stop. Once the
// count test is passed, all ways out end the background task and select the single-device record
// again.
void run_chain(const chain_command& c) {
  if (pgm_multi_tree_count <= 0) {
    report_internal(c.function);
    return;
  }
  pgm_begin_background_task();
  bool ok = true;
  int done = 0;
  if (pgm_multi_tree_info.empty()) {
    report_internal(c.function);
  } else {
    pgm_abort = 0;
    for (int k = 0; k < pgm_multi_tree_count && ok && !pgm_abort; ++k) {
      pgm_tree_info_rec* r = static_cast<std::size_t>(k) < pgm_multi_tree_info.size() ? pgm_multi_tree_info[k] : nullptr;
      if (r == nullptr) {
        report_internal(c.function);
        continue;
      }
      if (!takes_part(*r, c.configure)) continue;
      if (c.refresh_first) pgm_refresh_display(0);
      pgm_debug_message(c.debug_line, r->part_name, r->file_name.c_str());
      // The step takes no device argument and works on the globals, so the selection must come
      // before the reload and the step.
      pgm_select_tree_info(k);
      pgm_refresh_display(0);
      // A changed file that no longer loads has given its message: the
      // device is not worked on with data that is gone.
      ok = pgm_reload_if_changed() && c.step() != 0;
      if (ok) ++done;
    }
  }
  pgm_end_background_task();
  // The steps leave the counters alone in multi-device mode, so the chain is counted here, once. A
  // stopped chain counts as neither pass nor fail.
  if (!pgm_abort) {
    (ok ? pgm_pass_count : pgm_fail_count)++;
    pgm_update_counter();
  }
  if (ok && !pgm_abort && done > 0) {
    if (done == 1) pgm_message(c.one);
    else pgm_message(c.several, done);
  }
  // Later one-device commands must not find a chain record selected. The display is refreshed
  // after the switch so that it shows the single device.
  pgm_select_tree_info(-1);
  pgm_refresh_display(1);
}

}  // namespace

// Index -1 stands for the single-device record. A bad index is reported and leaves the earlier
// selection in place.
void pgm_select_tree_info(int index) {
  pgm_tree_info_rec* r = &pgm_single_tree_info;
  if (index != -1) {
    if (index < 0 || index >= pgm_multi_tree_count || static_cast<std::size_t>(index) >= pgm_multi_tree_info.size() ||
        pgm_multi_tree_info[static_cast<std::size_t>(index)] == nullptr) {
      report_internal("pgm_select_tree_info");
      return;
    }
    r = pgm_multi_tree_info[static_cast<std::size_t>(index)];
  }
  // These globals must change together, since device code uses them side by side. pgm_tree points
  // into the trees storage, so the selection has to be made again if that storage moves. A record
  // without trees gets a null pgm_tree and no pgm_select_tree call.
  pgm_tree_info = r;
  pgm_tree = r->trees.empty() ? nullptr : r->trees.data();
  pgm_jedbuf = &r->fuse_buffer;
  r->current_tree = 0;
  if (!r->trees.empty()) pgm_select_tree(0);
}

int pgm_check_jtag_id_of_device(const char* device_name, std::uint32_t id) {
  const std::string name = device_name == nullptr ? "" : device_name;
  int die = -1;
  const int t = type_of(name, &die);
  bool valid = false;
  // A name with no generic type needs an entry of the same full name and the same ID, with
  // ovanti_flag 0.
  if (t == 0) {
    for (const pgm_jtag_device& d : pgm_jtag_device_info_list)
      if (d.ovanti_flag == 0 && strcasecmp(d.name.c_str(), name.c_str()) == 0 && d.id_code == id) {
        valid = true;
        break;
      }
  } else {
    for (const pgm_jtag_device& d : pgm_jtag_device_info_list) {
      int udie = -1;
      const int u = type_of(d.name, &udie);
      bool match = false;
      // Types 83 and 84 stand in for each other, as do 85 and 86, so a device named as type 83
      // accepts the ID of a type 84 entry. Type 87 also needs the same die. If none of this fits,
      // a common name prefix is enough.
      if (u == t) match = t != 87 || udie == die;
      else if ((u == 83 || u == 84) && (t == 83 || t == 84)) match = true;
      else if ((u == 85 || u == 86) && (t == 85 || t == 86)) match = true;
      if (!match) match = same_prefix(d.name, name);
      // An ID read as 0 is accepted only if a matching entry carries one of the two basalt IDs;
      // otherwise the codes must be equal.
      if (match && (d.id_code == id || (id == 0 && (d.id_code == PGM_BASALT_A_JTAG_ID ||
                                                     d.id_code == PGM_BASALT_D_JTAG_ID)))) {
        valid = true;
        break;
      }
    }
  }
  pgm_debug_message("JTAG ID %08X %s valid for device %s", static_cast<unsigned>(id), valid ? "is" : "is not",
                    name.c_str());
  return valid ? 1 : 0;
}

int pgm_check_multi_device_hardware() {
  if (pgm_multi_tree_count < 1 || pgm_multi_device_tap_count < 1 || pgm_multi_device_ir_length < 1)
    report_internal("pgm_check_multi_device_hardware");
  if (!pgm_request_hardware(0)) return 0;
  // The array goes in with the expected IR length and device count, and the same two places are
  // read back as the detected values.
  std::int32_t record[2] = {pgm_multi_device_ir_length, pgm_multi_device_tap_count};
  pgm_driver.setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, record);
  pgm_debug_message("Expected IR=%d, DR=%d, detected IR=%d, DR=%d", pgm_multi_device_ir_length,
                    pgm_multi_device_tap_count, record[0], record[1]);
  // The ID codes are read only if the shape agrees, because their buffer has room for just the
  // expected number of devices.
  const bool shape = record[0] == pgm_multi_device_ir_length && record[1] == pgm_multi_device_tap_count;
  bool ids = false;
  if (shape) {
    const int n = pgm_multi_device_tap_count;
    auto* codes = static_cast<std::uint32_t*>(pgm_alloc(sizeof(std::uint32_t) * static_cast<std::size_t>(n)));
    // If the allocation fails, ids stays false and the check ends as a mismatch.
    if (codes != nullptr) {
      pgm_driver.setup(PGD_SETUP_JTAG_GET_ID_CODES, 0, codes);
      ids = true;
      for (int k = 0; k < n && ids; ++k) {
        if (static_cast<std::size_t>(k) >= pgm_jtag_chain_list.size()) {
          report_internal("pgm_check_multi_device_hardware");
          continue;
        }
        ids = pgm_check_jtag_id_of_device(pgm_jtag_chain_list[static_cast<std::size_t>(k)].device_name.c_str(),
                                          codes[k]) != 0;
      }
      pgm_free(reinterpret_cast<void**>(&codes));
    }
  }
  if (!shape || !ids) {
    // The text names the running command, so a failed check during Verify reads "verification
    // cancelled".
    const char* word = nullptr;
    switch (pgm_last_command) {
      case PGM_CMD_PROGRAM: word = "programming"; break;
      case PGM_CMD_VERIFY: word = "verification"; break;
      case PGM_CMD_EXAMINE: word = "examination"; break;
      case PGM_CMD_BLANK_CHECK: word = "blank-check"; break;
      case PGM_CMD_CONFIGURE: word = "configuration"; break;
      case PGM_CMD_TEST: word = "testing"; break;
      default: report_internal("pgm_check_multi_device_hardware"); word = "";
    }
    pgm_message(PGM_S_CHAIN_MISMATCH, (std::string(word) + " cancelled").c_str());
  }
  // Released after a match too: a device step such as pgm_verify_one_part requests the hardware
  // for itself.
  pgm_release_hardware();
  return shape && ids ? 1 : 0;
}

void pgm_multi_device_program() {
  run_chain({"pgm_multi_device_program", "Programming device %s, file '%s'", PGM_S_PROGRAMMED, PGM_S_CHAIN_PROGRAMMED,
             false, false, program_step});
}

void pgm_multi_device_verify() {
  // The one command here that also refreshes the display before each new device is selected.
  run_chain({"pgm_multi_device_verify", "Verifying device %s, file '%s'", PGM_S_VERIFIED, PGM_S_CHAIN_VERIFIED, false,
             true, pgm_verify_one_part});
}

void pgm_multi_device_blank_check() {
  run_chain({"pgm_multi_device_blank_check", "Blank-checking device %s, file '%s'", PGM_S_BLANK, PGM_S_CHAIN_BLANK,
             false, false, pgm_blank_check_one_part});
}

void pgm_multi_device_sram_configure() {
  // The one command that sets configure, so takes_part picks the SRAM devices.
  run_chain({"pgm_multi_device_sram_configure", "Configuring device %s, file '%s'", PGM_S_CONFIGURED,
             PGM_S_CHAIN_CONFIGURED, true, false, pgm_download_one_part});
}
