// Entry points of the device model: load or reuse the part's model,
// release it, and the compile's clean-up with the memory statistics.  A
// project that selects the older router gets its twins instead.

#include <cstring>
#include <string>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "mux/mux_route.h"

std::int32_t mux_part_record_id = 0;
ddf* mux_ddf = nullptr;
int mux_ignore_2x2_muxes = 0;

namespace {

// The part name held by the part's database record.
std::string part_name_of(std::int32_t part_record_id) {
  // An id of 0 or less means no part and gives an empty name, without a database lookup.
  const db_part* part = part_record_id > 0 ? db_rec<db_part>(part_record_id) : nullptr;
  return part != nullptr ? std::string(part->part_name) : std::string();
}

}  // namespace

void mux_init_device_info(std::int32_t part_record_id, ddf* record, int ignore_2x2) {
  // Comes before the choice of router, so the forced setting reaches both of them.
  if (mux_cfg_variable_is_on("MUX_FORCE_2X2_ALGORITHM", "OFF")) ignore_2x2 = 0;
  if (cmp_get_use_old_mux()) {
    mux_debug_message("BEG olm_init_device_info()");
    mux_olm_init_device_info(part_record_id, record, ignore_2x2);
    return;
  }
  mux_debug_message("BEG mux_init_device_info()");
  MUX_TIME_ELAPSED_CLASS time;
  time.begin();
  mux_part_record_id = part_record_id;
  mux_ddf = record;
  // Compared as truth values, so 1 and 2 count as the same setting. It must be worked out before
  // the next line overwrites the old value.
  const int changed = (mux_ignore_2x2_muxes != 0) != (ignore_2x2 != 0);
  mux_ignore_2x2_muxes = ignore_2x2;
  const std::string name = part_name_of(part_record_id);
  mux_create_device(name.c_str(), changed);
  time.end();
  mux_debug_message("END mux_init_device_info() -- %s", time.get_time_string());
}

void mux_free_device_info() {
  if (cmp_get_use_old_mux()) return mux_olm_free_device_info();
  mux_delete_old_device_info();
  mux_forget_hio_reach();
  delete mux_element_type_list;
  mux_element_type_list = nullptr;
  // The list was deleted just above, so the device information must drop its pointer to it too.
  mux_device_info.set_element_type_list(nullptr);
  mux_device_memory.free_all_memory();
  mux_lab_info = nullptr;
  mux_row_info = nullptr;
  mux_column_info = nullptr;
  // An empty name leaves no part marked as loaded once its model is gone.
  mux_loaded_device[0] = '\0';
  if (mux_undo_stack != nullptr) {
    mux_debug_message("made %lld transactions on mux_undo_stack", mux_undo_stack->transactions);
    mux_debug_message("executed %lld undo and redo commands", MUX_UNDO_CLASS::commands_executed);
  }
  mux_delete_banks();
  // The pool's totals are entered as freed before the pool is closed, while its counters still
  // describe what it handed out.
  if (mux_maf_info.pool.alloc_calls > 0 || mux_maf_info.pool.alloc_bytes > 0)
    mux_mem_info.record_free(mux_maf_info.pool.alloc_bytes, mux_maf_info.pool.alloc_calls);
  ge_close_maf(&mux_maf_info);
}

// The design information goes first, then the device model. The statistics are printed after both,
// so they include those releases.
void mux_clean_up() {
  if (cmp_get_use_old_mux()) return mux_olm_clean_up();
  mux_free_design_info();
  mux_free_device_info();
  if (mux_dump_fp != nullptr) mux_close_file(&mux_dump_fp, mux_dump_filename);
  // A reference, not a copy: the figures must be printed before the reset below clears them.
  const MUX_MEMORY_INFO_CLASS& m = mux_mem_info;
  mux_debug_message("total memory = %d", m.total);
  mux_debug_message("cumulative memory = %d", m.cumulative);
  mux_debug_message("maximum memory = %d", m.maximum);
  mux_debug_message("new calls = %d", m.new_calls);
  mux_debug_message("delete calls = %d", m.delete_calls);
  mux_debug_message("alloc calls = %d", m.alloc_calls);
  mux_debug_message("free calls = %d", m.free_calls);
  mux_mem_info = MUX_MEMORY_INFO_CLASS{};
  // Cleared only here, because mux_free_device_info above still reports this count; the next
  // compile then starts from zero.
  MUX_UNDO_CLASS::commands_executed = 0;
}
