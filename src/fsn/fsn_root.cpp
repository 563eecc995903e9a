// The run of the functional SNF extractor: the pin table, the netlist opened
// for editing and emptied, hierarchy strings, pins, state machines and groups,
// the network of every database record, probe names, the version tag, the
// group and state table and the memory table, then the file written; and the
// clean-up that gives the database back as the run found it.

#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "fsn/fsn_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"

// Runs one extraction from start to end through fsn_entry, which prepares the tables, opens and
// empties the netlist, builds it, then either writes it or drops it, and cleans up in both cases.
// The steps pass their state through globals: the netlist handle with its read and edit flags, the
// file name, the pin and hierarchy tables and the progress percentage. A flag is set only after
// its lock is granted, so that the release code undoes just what was taken. Cleaning up needs the
// pin table still in place, because it holds the pin types to restore.
ge_module_handle fsn_memory_ptr = nullptr;
int fsn_percent_done = 0;
sna_handle fsn_snf_handle = SNA_NO_HANDLE;
char fsn_snf_filename[FSN_PATH_SIZE] = "";
int fsn_snf_read = 0;
int fsn_snf_edit = 0;
std::int32_t fsn_last_db_record = 0;
fsn_pin_entry* fsn_pin_table = nullptr;
std::int32_t fsn_pin_count = 0;
std::uint32_t* fsn_hierarchy_table = nullptr;
std::int32_t fsn_hierarchy_count = 0;
std::vector<fsn_logical_ram> fsn_logical_ram_head;
const std::uint32_t fsn_device_delays[FSN_DEVICE_WORDS] = {};
std::uint32_t fsn_id = 0;

namespace {

bool setting_on(const char* key) {
  const char* value = ge_get_cfg(key);
  return value != nullptr && strcasecmp(value, "on") == 0;
}

// Unload codes read the other way round from a comparison with SNA_OK: here nonzero means released
// and 0 means failed.
bool is_on_release(int code) { return code != 0; }

// Releases the netlist's locks and handle without writing it; false when a
// release failed (I/67/13 sent).
bool release_snf() {
  bool ok = true;
  if (fsn_snf_handle != SNA_NO_HANDLE) {
    // The edit lock was taken last and goes first. A failed release skips the remaining ones, but
    // the flags and handle are reset anyway, so a second call finds nothing to do and returns
    // true. The clean-up relies on this after fsn_entry has already released a failed run.
    if (fsn_snf_edit && sna_end_edit(fsn_snf_handle) != SNA_OK) ok = false;
    if (ok && fsn_snf_read && sna_end_read(fsn_snf_handle) != SNA_OK) ok = false;
    if (ok && !is_on_release(sna_unload_snf(fsn_snf_handle))) ok = false;
    if (!ok) fsn_internal_error(FSN_I_CANT_RELEASE, fsn_snf_filename);
  }
  fsn_snf_edit = 0;
  fsn_snf_read = 0;
  fsn_snf_handle = SNA_NO_HANDLE;
  return ok;
}

// Every pin that the pin table turned from OUTPUT into BIDIR is OUTPUT again.
void restore_converted_outputs() {
  for (std::int32_t k = 0; k < fsn_pin_count; ++k) {
    const fsn_pin_entry& e = fsn_pin_table[k];
    // The table keeps the type OUTPUT for a converted pin while its record says otherwise, and
    // that difference marks the pins to change back.
    if (e.type == DBRT_OUTPUT && db_is_valid_record(e.id) && db_ptr(e.id)->type != DBRT_OUTPUT)
      db_change_type(e.id, DBRT_OUTPUT);
  }
}

// The network and what follows it (step 3 of the run).
int build_netlist() {
  // A failure here returns without freeing the state machine tables; fsn_cleanup frees them later.
  if (!fsn_create_hierarchy_table() || !fsn_generate_bidir_pins() || !fsn_generate_state_machines()) return 0;
  int result = fsn_generate_network();
  if (result) {
    fsn_add_probe_names();
    result = fsn_write_version_tag();
    if (result) result = fsn_write_groups_and_states();
    if (result) result = fsn_generate_ram_tag();
    // The tables are freed whether or not the tags were written, but not before, since
    // fsn_write_groups_and_states comes after the groups and states are collected.
    fsn_free_state_machines();
  }
  return result;
}

// A run that failed without saying why says so now: a compile must never
// end successfully without its netlist.
void report_silent_failure() {
  if (fsn_error_reported()) return;
  if (fsn_pin_count == 0)
    fsn_design_error(FSN_E_NO_PINS);
  else
    fsn_design_error(FSN_E_NOT_WRITTEN, fsn_snf_filename);
}

}  // namespace

void fsn_advance_meter(int percent) { mdp_AdvanceMeter(percent); }

int fsn_entry(const char* file_name) {
  fsn_advance_meter(0);
  fsn_forget_errors();
  int result = 0;
  if (fsn_init() && fsn_open_snf(file_name)) {
    result = build_netlist();
    // A run that failed keeps the old file: the netlist is written only
    // when it is whole.
    if (result) {
      if (!fsn_close_snf()) result = 0;
    } else {
      release_snf();
    }
    // The dump loads the file from its path, so it has to wait until fsn_close_snf has written it
    // and given up the shared handle. A failed dump makes the whole run return 0.
    if (result && setting_on("DUMP_SNF")) result = fsn_dump_snf(fsn_snf_filename);
  }
  if (!result) report_silent_failure();
  // Runs even when fsn_init or fsn_open_snf failed, and so also releases a netlist that was opened
  // but could not be locked or emptied.
  fsn_cleanup();
  if (result) mdp_PrintSnfFile(result);
  fsn_advance_meter(100);
  return result;
}

int fsn_init() {
  fsn_message(FSN_D_VERSION, fsn_version_text());
  fsn_begin_step("fsn_init()");
  fsn_percent_done = 0;
  fsn_snf_handle = SNA_NO_HANDLE;
  fsn_snf_filename[0] = '\0';
  fsn_snf_read = fsn_snf_edit = 0;
  fsn_logical_ram_head.clear();
  fsn_free_state_machines();
  // The extra entry keeps the table at least one long when there are no NET_DESC records.
  fsn_hierarchy_count = db_record_count(DBRT_NET_DESC) + 1;
  fsn_last_db_record = db_get_last_record();
  // Counting the three pin types together gives a total that does not change when an OUTPUT
  // becomes BIDIR.
  fsn_pin_count = db_record_count(DBRT_INPUT) + db_record_count(DBRT_OUTPUT) + db_record_count(DBRT_BIDIR);
  int result = 0;
  fsn_hierarchy_table =
      static_cast<std::uint32_t*>(fsn_alloc(sizeof(std::uint32_t) * static_cast<std::size_t>(fsn_hierarchy_count)));
  if (fsn_hierarchy_table != nullptr) {
    fsn_pin_table = static_cast<fsn_pin_entry*>(fsn_alloc(sizeof(fsn_pin_entry) * static_cast<std::size_t>(fsn_pin_count)));
    if (fsn_pin_table != nullptr) {
      fsn_clear_rdf_id_fields();
      result = fsn_fill_pin_table();
    }
  }
  fsn_percent_done += 2;
  fsn_advance_meter(fsn_percent_done);
  fsn_end_step("fsn_init()");
  return result;
}

int fsn_open_snf(const char* file_name) {
  fsn_begin_step("fsn_open_snf()");
  if (file_name != nullptr && file_name[0] != '\0') {
    std::strncpy(fsn_snf_filename, file_name, FSN_PATH_SIZE - 1);
    // strncpy leaves no terminator when the name fills the buffer, so the last byte is set by hand
    // and a longer name is cut.
    fsn_snf_filename[FSN_PATH_SIZE - 1] = '\0';
  } else {
    const char* design = ge_get_design_name();
    ge_get_src_path(fsn_snf_filename, design != nullptr ? design : "", ge_get_file_ext(GE_FT_SNF));
  }
  int result = 0;
  int code = sna_create_snf(fsn_snf_filename, 0, 0, &fsn_snf_handle, nullptr);
  // A netlist already in memory cannot be created again, so it is loaded instead; both ways then
  // meet at the locks and the emptying below.
  if (code == SNA_IN_MEMORY) code = sna_load_snf(fsn_snf_filename, 0, 0, &fsn_snf_handle, nullptr);
  if (code != SNA_OK) {
    fsn_snf_handle = SNA_NO_HANDLE;
    fsn_sna_error(code);
  } else {
    // Read lock, edit lock and emptying follow one another, and the first failing code falls
    // through to the error choice below. The handle stays set on failure, for release_snf to find.
    code = sna_begin_read(fsn_snf_handle);
    if (code == SNA_OK) {
      fsn_snf_read = 1;
      code = sna_begin_edit(fsn_snf_handle);
    }
    if (code == SNA_OK) {
      fsn_snf_edit = 1;
      code = sna_clear_snf(fsn_snf_handle);
    }
    if (code == SNA_OK) {
      if (sna_set_snf_type(SNF_FUNCTIONAL_NETLIST, fsn_snf_handle) == SNA_OK)
        result = 1;
      else
        fsn_fatal_error(FSN_F_OUT_OF_MEMORY);
    } else if (code == SNA_LOCKED || code == SNA_OTHER_READERS) {
      fsn_fatal_error(FSN_F_SNF_LOCKED, fsn_snf_filename);
    } else {
      fsn_sna_error(code);
    }
  }
  fsn_percent_done += 5;
  fsn_advance_meter(fsn_percent_done);
  fsn_end_step("fsn_open_snf()");
  return result;
}

int fsn_close_snf() {
  fsn_begin_step("fsn_close_snf()");
  int result = 1;
  if (fsn_snf_handle != SNA_NO_HANDLE) {
    // The file is written while both locks are still held. If writing fails, the lock releases are
    // skipped but the unload is still tried.
    int code = sna_write_snf(fsn_snf_filename, fsn_snf_handle);
    if (code == SNA_OK) {
      code = sna_end_edit(fsn_snf_handle);
      if (code == SNA_OK) fsn_snf_edit = 0;
    }
    if (code == SNA_OK) {
      code = sna_end_read(fsn_snf_handle);
      if (code == SNA_OK) fsn_snf_read = 0;
    }
    if (code != SNA_OK) result = fsn_sna_error(code) ? result : 0;
    if (!is_on_release(sna_unload_snf(fsn_snf_handle))) {
      fsn_internal_error(FSN_I_CANT_RELEASE, fsn_snf_filename);
      result = 0;
    }
    // With the handle and flags cleared, release_snf in fsn_cleanup has nothing left to release.
    fsn_snf_handle = SNA_NO_HANDLE;
    fsn_snf_read = fsn_snf_edit = 0;
  }
  fsn_percent_done += 5;
  fsn_advance_meter(fsn_percent_done);
  fsn_end_step("fsn_close_snf()");
  return result;
}

int fsn_write_version_tag() {
  std::uint32_t tag = 0;
  const char* text = fsn_version_text();
  if (!fsn_sna_error(sna_add_tag_field(SNF_TAG_VERSION, &tag, fsn_snf_handle))) return 0;
  // The stored length counts the terminating zero, so a three-letter text takes 4 bytes.
  return fsn_sna_error(sna_append_tag_buffer(tag, text, static_cast<std::uint32_t>(std::strlen(text) + 1), fsn_snf_handle));
}

int fsn_dump_snf(const char* path) {
  char ext[GE_EXT_SIZE];
  ge_splitpath(path, nullptr, nullptr, nullptr, ext);
  // The extension is compared without its dot, and without regard to case. A path with the netlist
  // extension is dumped as DMP, another as FUN.
  const char* dot = ext[0] == '.' ? ext + 1 : ext;
  char dump[FSN_PATH_SIZE];
  ge_get_src_path(dump, path, strcasecmp(dot, ge_get_file_ext(GE_FT_SNF)) == 0 ? "DMP" : "FUN");
  // Uses the shared handle, so no other netlist may be open at this point: its handle would be
  // overwritten.
  int code = sna_load_snf(path, 0, 0, &fsn_snf_handle, nullptr);
  if (code != SNA_OK) {
    fsn_snf_handle = SNA_NO_HANDLE;
    return fsn_sna_error(code);
  }
  int result = 1;
  if (sna_begin_read(fsn_snf_handle) == SNA_OK) {
    sna_dump_snf(dump, fsn_snf_handle);
    sna_end_read(fsn_snf_handle);
  }
  if (!is_on_release(sna_unload_snf(fsn_snf_handle))) {
    fsn_internal_error(FSN_I_CANT_RELEASE, path);
    result = 0;
  }
  fsn_snf_handle = SNA_NO_HANDLE;
  return result;
}

int fsn_cleanup() {
  fsn_begin_step("fsn_cleanup()");
  const int result = release_snf() ? 1 : 0;
  if (fsn_hierarchy_table != nullptr) fsn_free_fnc(reinterpret_cast<void**>(&fsn_hierarchy_table));
  if (fsn_pin_table != nullptr) {
    // Must come before the pin table is freed, as it walks that table.
    restore_converted_outputs();
    fsn_free_fnc(reinterpret_cast<void**>(&fsn_pin_table));
  }
  fsn_clear_rdf_id_fields();
  fsn_free_state_machines();
  fsn_logical_ram_head.clear();
  ge_module_free_all_memory(&fsn_memory_ptr);
  fsn_hierarchy_table = nullptr;
  fsn_pin_table = nullptr;
  fsn_end_step("fsn_cleanup()");
  return result;
}

// Returns its argument unchanged, so the call can be wrapped around a result without altering it.
int fsn_dump_database(int value) {
  char path[FSN_PATH_SIZE];
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", "DDD");
  db_dump_database(path);
  return value;
}
