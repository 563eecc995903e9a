// Building the partitioner's model for one run of compile stage 4, in a
// fixed order of steps (mpp_init), with the run's settings, the database
// marks the partitioner relies on, the merge of its view into the names
// database, and freeing the whole model at the end of the stage.  The cell
// model is built in mpp_init_cells.cpp, the parts and chips in
// mpp_init_parts.cpp.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "mpp/mpp_internal.h"
#include "nam/nam.h"

// Cells are numbered from 1 to mpp_cell_count; the loops over the model start at 1.
mpp_cell_t** mpp_cell = nullptr;
mpp_chip_list mpp_chips_used = {};
mpp_avail_list mpp_chips_avail = {};
mpp_ddf_store mpp_ddf_list = {};
ddf* mpp_auto_ddf = nullptr;
mpp_cell_size_list mpp_free_cells = {};
mpp_clique* mpp_first_clique = nullptr;
int* mpp_moves = nullptr;
char** mpp_temp_files = nullptr;
int* mpp_selected_number_allowed = nullptr;
mpp_user_assign_flags mpp_user_assign = {};
mpp_ignore_assign_flags mpp_ignore_assign = {};
char* mpp_must_ignore[MPP_MUST_IGNORE_SLOTS] = {};
part_info* mpp_part_info_ptr = nullptr;
int mpp_number_of_parts = 0;
cmp_options* mpp_cmp_options = nullptr;
int mpp_last_db_record_id = 0;

int mpp_cell_count = 0, mpp_macrocell_count = 0, mpp_input_pin_count = 0, mpp_output_pin_count = 0;
int mpp_user_inputs = 0, mpp_user_outputs = 0, mpp_user_bidirs = 0;
int mpp_max_cells_per_chip = 0, mpp_pterms_per_cell = 0, mpp_all_chips_are_largest = 0;

// mpp_init_vars sets the iteration count, gain depth and mpp_use_kl back on each run. The chip
// limit and the dump switches start from these values and change only through mpp_read_cfg here.
int mpp_max_num_chips = 99, mpp_iteration_count = 2, mpp_max_gain = 5, mpp_use_kl = 0;
int mpp_dump_debug = 0, mpp_dump_assign = 1, mpp_dump_global = 1, mpp_dump_clique = 1, mpp_dump_inputs = 1,
    mpp_dump_outputs = 1, mpp_dump_exp_inputs = 1, mpp_dump_net_info = 0, mpp_dump_heap_info = 0, mpp_dump_gain = 0;
int mpp_ignore_restrictions = 0;

int mpp_old_percent_usage = 100, mpp_restricted_cells = 0, mpp_make_chips_auto = 0, mpp_fit_set_auto = 0,
    mpp_ignore_pin_on_auto_warn = 0, mpp_fit_file_written = 0, mpp_first_time_unused = 1, mpp_new_pof_num = 1,
    mpp_ok_to_add_chips = 0;
int mpp_use_gl_poe = 0, mpp_keep_gl_clk_phase = 0, mpp_keep_gl_oe_phase = 0, mpp_keep_gl_clr_phase = 0;
char *mpp_vbuf1 = nullptr, *mpp_vbuf2 = nullptr, *mpp_read_buf = nullptr;
std::FILE *mpp_current_open_file_handle1 = nullptr, *mpp_current_open_file_handle2 = nullptr;
char *mpp_current_open_file_name1 = nullptr, *mpp_current_open_file_name2 = nullptr;

namespace {

constexpr const char* kUnit = "mppinit";
constexpr int kMoveLogEntries = 7002;
constexpr int kPathSize = 1025;

// A [system] key as a number, for the keys whose value is taken as read.
void read_number(const char* key, int* variable) {
  // A missing key keeps the variable, while text that is not a number reads as 0 and is stored.
  if (const char* value = ge_get_cfg(key)) *variable = std::atoi(value);
}

// The same for keys whose value 0 keeps the variable.
void read_nonzero(const char* key, int* variable) {
  if (const char* value = ge_get_cfg(key); value != nullptr && std::atoi(value) != 0) *variable = std::atoi(value);
}

// The same for keys whose value must lie from low to high: another value
// keeps the variable, with a warning naming the key.
void read_bounded(const char* key, int* variable, long low, long high) {
  const char* value = ge_get_cfg(key);
  // A value of 0, or text that is not a number, keeps the variable without a warning. For
  // mpp_max_gain with limits 1 and 64, "0" silently keeps 5, while "100" keeps 5 and warns.
  if (value == nullptr || std::atoi(value) == 0) return;
  const long wanted = std::atol(value);
  if (wanted >= low && wanted <= high) {
    *variable = static_cast<int>(wanted);
    return;
  }
  char text[256];
  std::snprintf(text, sizeof text, "%s=%s in [system] is ignored: it must be from %ld to %ld; %d is used", key, value,
                low, high, *variable);
  mpp_warning(MPP_W_TEXT, text);
}

int family_code() { return cmp_get_options()->family; }

// --- The names-database merge -------------------------------------------------------------------

struct names_target {
  nam_db_id id;
  char name[1025];
  // Holds the neighbour's name while name keeps that of the cell being merged, so the two can be
  // passed together; it is overwritten for each neighbour.
  char other[1025];
};

// Only names the names database holds get its fan-out and chain data: a
// cell the database never received has no node there to carry them.
bool known_name(const names_target* t, const char* name) { return nam_name_exists_in_db(t->id, name) != 0; }

// Counts the starting record too, so a chain of A, B and C gives 3. The bound on n ends the walk
// if the borrower links form a loop.
int borrower_chain_length(std::int32_t rdf) {
  int n = 0;
  for (std::int32_t r = rdf; r != 0 && mpp_is_type(r, DBRT_RDF) && n <= mpp_cell_count + 1; r = mpp_rdf(r)->borrower) ++n;
  return n;
}

// Expects t->name to hold the name of r already, as merge_cell leaves it. The link is stored only
// if the borrower is a record that is not empty and has a known name.
void merge_chain(names_target* t, const db_rdf* r) {
  if (!(mpp_family_flags() & 0x300000) || r->borrower == 0 || !mpp_is_type(r->borrower, DBRT_RDF)) return;
  if (mpp_rdf(r->borrower)->mode_bits & DB_RDF_IS_EMPTY) return;
  if (!mpp_get_primitive_name(r->borrower, t->other) || !known_name(t, t->other)) return;
  int type = 0;
  const bool cascade = (r->mode_bits & DB_RDF_CASCADE) != 0;
  // The two properties give the type: carry alone 1, cascade alone 2, both 3. A borrower link with
  // neither is reported and not stored.
  if (cascade) {
    type = r->dual_carry_id != 0 ? 3 : 2;
  } else if (r->dual_carry_id != 0) {
    type = 1;
  } else {
    mpp_internal(MPP_I_TEXT, kUnit, "Cell not carry or cascade");
    return;
  }
  nam_set_chain_nodes(t->id, t->name, t->other, type);
}

void merge_fan_out(names_target* t, const mpp_cell_t* c) {
  int n = c->outputs.count;
  // A 0 in the first place is not a cell and must not be counted. For the items 0, 4 and 7 the
  // count is raised by 2.
  if (n > 0 && c->outputs.items[0] == 0) --n;
  if (n <= 0) return;
  nam_increment_fan_out_count(t->id, t->name, n);
  for (int k = 0; k < c->outputs.count; ++k) {
    const int o = c->outputs.items[k];
    if (o == 0) continue;
    const std::int32_t rdf = mpp_cell[o]->rdf_id;
    if (mpp_rdf(rdf)->mode_bits & DB_RDF_IS_EMPTY) {
      // The count was raised for the whole list at once, so an empty destination is taken off
      // again here. If cell 7 of the items 0, 4 and 7 is empty, the count ends 1 higher and only
      // cell 4 gets a pair.
      nam_increment_fan_out_count(t->id, t->name, -1);
    } else if (mpp_get_primitive_name(rdf, t->other) && known_name(t, t->other)) {
      nam_add_source_destination_pair(t->id, t->name, t->other);
    }
  }
}

// Fills t->name first, since both merge_chain and merge_fan_out read it. Empty records and names
// unknown to the database are left out altogether.
void merge_cell(names_target* t, const mpp_cell_t* c) {
  const db_rdf* r = mpp_rdf(c->rdf_id);
  if (r->mode_bits & DB_RDF_IS_EMPTY) return;
  if (!mpp_get_primitive_name(c->rdf_id, t->name) || !known_name(t, t->name)) return;
  int count = 0;
  // Only the head of a chain, which has a borrower but no lender, gets the chain's length; other
  // cells are stored with 0, so a chain is not counted once per member.
  if (mpp_auto_ddf != nullptr && mpp_auto_ddf->hdr.PTAllocNum > 0 && r->borrower != 0 && r->lender == 0)
    count = borrower_chain_length(c->rdf_id);
  nam_set_parallel_expander_count(t->id, t->name, static_cast<std::uint32_t>(count));
  merge_chain(t, r);
  merge_fan_out(t, c);
}

// --- Freeing --------------------------------------------------------------------------------------

void free_chip(mpp_chip* chip) {
  // The chip's cell list is not freed here: it comes from a pool (mpp_init_chip_used_members),
  // unlike these separately allocated blocks.
  mpp_free_func(&chip->globals);
  mpp_free_func(&chip->input_use);
  mpp_free_func(&chip->vpin_cells);
}

void free_devices() {
  for (int k = 0; k < mpp_ddf_list.count; ++k) {
    // Devices are closed while their records still exist, because ge_close_ddf works on the
    // record. The null tests let this run on a list whose arrays were not all allocated.
    if (mpp_ddf_list.opened != nullptr && mpp_ddf_list.opened[k]) ge_close_ddf(&mpp_ddf_list.records[k]);
    if (mpp_ddf_list.generic_names != nullptr) mpp_free_func(&mpp_ddf_list.generic_names[k]);
  }
  mpp_free_func(&mpp_ddf_list.records);
  mpp_free_func(&mpp_ddf_list.package_types);
  mpp_free_func(&mpp_ddf_list.generic_names);
  mpp_free_func(&mpp_ddf_list.opened);
  mpp_ddf_list = {};
  // Other code reads a null pointer here as having no device, so it must not outlive the records.
  mpp_auto_ddf = nullptr;
}

void free_cells() {
  if (mpp_cell == nullptr) return;
  // mpp_init allocates two entries more than there are DBRT_RDF records, which covers index
  // mpp_cell_count + 1 as long as there are no more cells than records. Unused entries are null
  // and skipped.
  for (int k = 0; k <= mpp_cell_count + 1; ++k) {
    if (mpp_cell[k] == nullptr) continue;
    mpp_free_func(&mpp_cell[k]->pack_data);
    mpp_free_func(&mpp_cell[k]);
  }
  mpp_free_func(&mpp_cell);
}

}  // namespace

// Pointers are set to null without being freed and the allocation counters return to zero, so this
// must run before the first allocation of a run and after mpp_free_all_memory has released the
// previous model.
void mpp_init_vars() {
  mpp_totmem = mpp_tot_alloc_calls = mpp_max_alloc = 0;
  mpp_cmp_options = cmp_get_options();
  mpp_vbuf1 = mpp_vbuf2 = mpp_read_buf = nullptr;
  mpp_cell = nullptr;
  mpp_first_clique = nullptr;
  mpp_free_list_list = nullptr;
  mpp_part_info_ptr = nullptr;
  ge_get_part_info_pointer(&mpp_part_info_ptr);
  mpp_chips_used = {};
  mpp_chips_avail = {};
  mpp_free_cells = {};
  mpp_user_assign = {};
  mpp_ignore_assign = {};
  for (char*& text : mpp_must_ignore) text = nullptr;
  mpp_forget_declined_reason();
  mpp_cell_count = mpp_macrocell_count = mpp_max_cells_per_chip = 0;
  mpp_input_pin_count = mpp_output_pin_count = mpp_user_inputs = mpp_user_outputs = mpp_user_bidirs = 0;
  mpp_old_percent_usage = 100;
  mpp_restricted_cells = mpp_error_set = mpp_make_chips_auto = mpp_fit_set_auto = mpp_rand_count = 0;
  mpp_free_list_count = mpp_ignore_pin_on_auto_warn = mpp_fit_file_written = 0;
  mpp_first_time_unused = mpp_new_pof_num = 1;
  mpp_rand_seed = 1;
  mpp_max_gain = 5;
  mpp_iteration_count = 2;
  mpp_use_kl = 0;
  const int family = family_code();
  // Chips may be added without asking if the option to ask is off; family 12 may add them whatever
  // the option says.
  mpp_ok_to_add_chips = mpp_cmp_options->ask_before_adding_devices == 0 || family == 12 ? 1 : 0;
  mpp_current_open_file_handle1 = mpp_current_open_file_handle2 = nullptr;
  mpp_current_open_file_name1 = mpp_current_open_file_name2 = nullptr;
  mpp_last_db_record_id = db_get_last_record();
  // Family 10 keeps all three phases and does not use mpp_use_gl_poe; families 11 and 15 use it
  // and keep only the clock phase; for other families all four are 0.
  mpp_use_gl_poe = family == 11 || family == 15 ? 1 : 0;
  mpp_keep_gl_clk_phase = family == 10 || family == 11 || family == 15 ? 1 : 0;
  mpp_keep_gl_oe_phase = mpp_keep_gl_clr_phase = family == 10 ? 1 : 0;
}

// Must follow mpp_init_vars, which would otherwise overwrite the values read, and precede
// mpp_init_alloc_vars, which sizes the temporary file table by the chip limit.
void mpp_read_cfg() {
  // The chip table (one more entry than the limit) must be one allocation;
  // the gain levels are counted per cell in 16 bits.
  read_bounded("mpp_maximum_number_of_chips", &mpp_max_num_chips, 2,
               ge_maxalloc(static_cast<long>(sizeof(mpp_chip))) - 1);
  read_nonzero("mpp_iteration_count", &mpp_iteration_count);
  read_bounded("mpp_max_gain", &mpp_max_gain, 1, 64);
  read_number("mpp_use_kl", &mpp_use_kl);
  const int family = family_code();
  if (family == 6 || family == 12) {
    const char* value = ge_get_cfg("ignore_minimal_pins");
    // "on" is accepted in any case, but the number only as exactly "1"; other values leave the
    // option as it was.
    if (value != nullptr && (strcasecmp(value, "on") == 0 || std::strcmp(value, "1") == 0))
      mpp_ignore_assign.minimal_pins = 1;
  }
  static const struct {
    const char* key;
    int* variable;
  } kDumpKeys[] = {{"mpp_dump_debug", &mpp_dump_debug},         {"mpp_dump_assign", &mpp_dump_assign},
                   {"mpp_dump_global", &mpp_dump_global},       {"mpp_dump_clique", &mpp_dump_clique},
                   {"mpp_dump_inputs", &mpp_dump_inputs},       {"mpp_dump_outputs", &mpp_dump_outputs},
                   {"mpp_dump_exp_inputs", &mpp_dump_exp_inputs}, {"mpp_dump_net_info", &mpp_dump_net_info},
                   {"mpp_dump_heap_info", &mpp_dump_heap_info}, {"mpp_dump_gain", &mpp_dump_gain},
                   {"mpp_internal_to_debug", &mpp_internal_to_debug}};
  // These keys take 0 as a value, because several of the switches start at 1 and could not be
  // turned off through read_nonzero.
  for (const auto& k : kDumpKeys) read_number(k.key, k.variable);
  const char* expanders = ge_get_cfg("fit_expanders_per_mc");
  // Any text that is not empty counts, even "0". The setting makes mpp_init skip
  // mpp_set_restricted_cells.
  mpp_ignore_restrictions = expanders != nullptr && expanders[0] != '\0' ? 1 : 0;
}

// The file name buffers are allocated one per possible chip, so mpp_max_num_chips must not change
// before mpp_free_all_memory walks the table with the same limit.
void mpp_init_alloc_vars() {
  mpp_temp_files = mpp_calloc_of<char*>(mpp_max_num_chips);
  if (mpp_temp_files != nullptr)
    for (int k = 0; k < mpp_max_num_chips; ++k) mpp_temp_files[k] = mpp_calloc_of<char>(kPathSize);
  mpp_moves = mpp_calloc_of<int>(kMoveLogEntries * 3);
  // Each entry takes three ints, and the last two entries are held back from the capacity: 7002
  // are allocated and 7000 offered. Without a log the capacity is 0.
  mpp_moves_capacity = mpp_moves != nullptr ? kMoveLogEntries - 2 : 0;
}

// These marks live in the database records and not in the model, so mpp_init_vars does not reach
// them and they have to be reset record by record.
void mpp_init_db() {
  db_clear_all_flags(5);
  for (std::int32_t p = db_find_next_record(0, DBRT_PTERM); p != 0; p = db_find_next_record(p, DBRT_PTERM))
    db_rec<db_pterm>(p)->hash_link = 0;
  for (std::int32_t e = db_find_next_record(0, DBRT_DB_EQUATION); e != 0; e = db_find_next_record(e, DBRT_DB_EQUATION)) {
    db_rec<db_db_equation>(e)->hash_link = 0;
    // Each equation starts as its own first link, a list of one.
    db_rec<db_db_equation>(e)->first_link = e;
  }
  // No part belongs to a chip yet; -1 marks that, as chips are numbered from 1.
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART))
    db_rec<db_part>(p)->chip_number = -1;
}

// Merges the fresh names into the target and then adds what only the model knows: expander counts,
// chains and fan-out. The cells must therefore exist, and mpp_init calls mpp_update_names_database
// just before.
void mpp_merge_names_databases() {
  const nam_db_id fresh = db_lock_names_database(1);
  const nam_db_id target = db_lock_names_database(0);
  if (fresh == NAM_INVALID_NAM_ID || target == NAM_INVALID_NAM_ID) {
    // Both unlocks are issued even when only one lock failed, so the one that succeeded is not
    // left held.
    db_unlock_names_database(0, 1);
    db_unlock_names_database(0, 0);
    return;
  }
  if (!nam_merge_databases(target, fresh, 0, 0x4000, 0, 0)) mpp_fatal(MPP_F_NO_MEMORY);
  // The two name buffers take over 2000 bytes and are kept off the stack. If the allocation fails,
  // the cells' data is left out, but the fan-in is still computed and the locks are released.
  auto* t = static_cast<names_target*>(mpp_calloc(1, sizeof(names_target)));
  if (t != nullptr) {
    t->id = target;
    for (int cell = 1; cell <= mpp_cell_count; ++cell) merge_cell(t, mpp_cell[cell]);
    mpp_free_func(&t);
  }
  // Has to come after the cell loop, which adds the source and destination pairs.
  if (!nam_compute_fan_in(target)) mpp_fatal(MPP_F_NO_MEMORY);
  db_unlock_names_database(0, 1);
  db_unlock_names_database(0, 0);
  cmp_smart_mpp_name_merge_done(0);
}

// The first property present decides the name: pin, then tri, then reg, then the automatic pin
// name. A record with both a pin and a register is thus named by its pin. With none of them the
// result is 0 and the buffer holds an empty string.
int mpp_get_primitive_name(std::int32_t rdf, char* buffer) {
  const db_rdf* r = mpp_rdf(rdf);
  buffer[0] = '\0';
  if (r->pin_id != 0) {
    db_get_rdf_hpath(buffer, rdf, (r->mode_bits & DB_RDF_MPP_CREATED_PIN) ? 7 : 4);
  } else if (r->tri_id != 0) {
    db_get_rdf_hpath(buffer, rdf, 2);
  } else if (r->reg_id != 0) {
    db_get_rdf_hpath(buffer, rdf, 6);
  } else if (r->auto_pin_name[0] != '\0') {
    // The field may be filled to its end without a terminator, so the length is bounded by the
    // field size and the terminator is added in the buffer.
    const std::size_t n = strnlen(r->auto_pin_name, sizeof r->auto_pin_name);
    std::memcpy(buffer, r->auto_pin_name, n);
    buffer[n] = '\0';
  } else {
    mpp_internal(MPP_I_TEXT, kUnit, "no valid name");
    return 0;
  }
  return 1;
}

// Copies the member lists as they stand at this point of mpp_init, before mpp_create_hw_cliques
// and mpp_clique_setup run, so later changes to members do not show in the copy. Cliques merged
// into another are skipped.
void mpp_setup_fitter_cliques() {
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) {
    if (q->merge != nullptr) continue;
    q->fitter_members.count = q->fitter_members.capacity = q->members.count;
    q->fitter_members.items = mpp_alloc_of<int>(MPP_POOL_MPPID, q->members.count > 0 ? q->members.count : 1);
    if (q->fitter_members.items != nullptr)
      for (int k = 0; k < q->members.count; ++k) q->fitter_members.items[k] = q->members.items[k];
  }
}

void mpp_init_chip_used_members() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mdp_AdvanceClock();
    mpp_chip* ch = mpp_chip_of(chip);
    // The count serves as a size here and is zeroed below, so this order matters. With 70 cells on
    // a chip and a maximum of 64 the capacity is 70; with 10 cells it is 64.
    ch->cells.capacity = ch->cells.count > mpp_max_cells_per_chip ? ch->cells.count : mpp_max_cells_per_chip;
    ch->cells.items = mpp_alloc_of<int>(MPP_POOL_MPPID, ch->cells.capacity > 0 ? ch->cells.capacity : 1);
    ch->cells.count = 0;
    // Indexed by cell number, hence one entry more than there are cells. An array already present
    // is kept.
    if (ch->input_use == nullptr) ch->input_use = mpp_calloc_of<int>(mpp_cell_count + 1);
  }
  mpp_set_chip_used_members();
}

void mpp_init() {
  mpp_advance_meter(0, 0);
  mpp_init_vars();
  mpp_read_cfg();
  mpp_advance_meter(5, 0);
  mpp_init_alloc_vars();
  mpp_advance_meter(15, 0);
  mpp_alloc_type_init();
  mpp_advance_meter(25, 0);
  mpp_init_db();
  mpp_advance_meter(30, 0);
  mpp_init_chips_avail_list();
  if (mpp_auto_ddf == nullptr) return;  // no part of the family: reported, nothing to build on
  mpp_advance_meter(35, 0);
  mpp_init_chips_used_list();
  mpp_advance_meter(40, 0);
  mpp_pterms_per_cell = mpp_auto_ddf != nullptr ? mpp_auto_ddf->hdr.PTPerMC : 0;
  // One entry for each possible cell, one for the unused index 0 and one beyond the last.
  mpp_cell = mpp_calloc_of<mpp_cell_t*>(db_record_count(DBRT_RDF) + 2);
  if (mpp_cell == nullptr) return;
  for (std::int32_t rdf = db_find_next_record(0, DBRT_RDF); rdf != 0; rdf = db_find_next_record(rdf, DBRT_RDF)) {
    db_rdf* r = mpp_rdf(rdf);
    // The inputs and mask are saved before mpp_process_rdf sees the record, so the copies hold the
    // values from before the model was built.
    std::memcpy(r->mpp_backup_lut_inputs, r->lut_inputs, sizeof r->lut_inputs);
    r->backup_lut_mask = r->lut_mask;
    r->part = 0;
    if (r->rdf_bits & RDFOUT) mpp_process_rdf(rdf);
    // The record is looked up again after each possible mpp_process_rdf call instead of using r,
    // so nothing here depends on its address staying the same across the call.
    if (mpp_rdf(rdf)->mode_bits & DB_RDF_UNUSED_INPUT) mpp_process_rdf(rdf);
    r = mpp_rdf(rdf);
    // An input or output record without a successor points to itself, so following pin_next from
    // it does not lead to record 0.
    if ((r->rdf_bits & (RDFOUT | RDFINP)) && r->pin_next == 0) r->pin_next = rdf;
  }
  mpp_advance_meter(75, 0);
  mpp_init_io_chip_and_cell();
  mpp_advance_meter(80, 0);
  mpp_init_output_lists();
  mdp_AdvanceClock();
  mpp_update_names_database();
  mpp_merge_names_databases();
  mdp_AdvanceClock();
  const std::uint32_t family = mpp_family_flags();
  if (family & 0x80000) {
    mpp_mark_extra_mc_pin();
    // The same family bits gate merge_chain. The names merge above has already read the borrower
    // links by the time these chains are set up.
    if (family & 0x300000) mpp_setup_hw_chains();
  }
  mpp_get_user_assignments();
  if ((family & 0x80000) && (family & 0x5000000)) mpp_register_packing();
  mpp_setup_fitter_cliques();
  mpp_advance_meter(85, 0);
  if (!mpp_ignore_restrictions) mpp_set_restricted_cells();
  if (family & 0x80000) mpp_create_hw_cliques();
  mpp_clique_setup();
  mpp_advance_meter(90, 0);
  // Runs after the cells, assignments and cliques are in place, since it sizes its arrays by the
  // cell count and ends by filling the chips' member lists.
  mpp_init_chip_used_members();
  mpp_advance_meter(95, 0);
  mpp_set_all_auto_chips();
  mpp_advance_meter(100, 0);
}

// Also works after mpp_init stopped early, because tables that were not built are null and are
// tested or passed over.
void mpp_free_all_memory() {
  // Starts at entry 0, although chips are numbered from 1, so the whole table is covered.
  for (int chip = 0; chip <= mpp_chips_used.count && mpp_chips_used.items != nullptr; ++chip)
    free_chip(&mpp_chips_used.items[chip]);
  mpp_free_func(&mpp_chips_used.items);
  mpp_chips_used = {};
  free_devices();
  // Needs mpp_cell_count, which is therefore zeroed only near the end.
  free_cells();
  if (mpp_temp_files != nullptr)
    for (int k = 0; k < mpp_max_num_chips; ++k) mpp_free_func(&mpp_temp_files[k]);
  mpp_free_func(&mpp_temp_files);
  for (char*& text : mpp_must_ignore) mpp_free_func(&text);
  mpp_free_func(&mpp_chips_avail.items);
  mpp_chips_avail = {};
  mpp_free_func(&mpp_free_cells.items);
  mpp_free_cells = {};
  mpp_free_move_log();
  mpp_free_func(&mpp_sorted_cell);
  mpp_heap_free_all();
  mpp_free_func(&mpp_clique_cell_buffer);
  mpp_free_all_alloc_types();
  // The cliques and their lists came from the pools, so the pointers left over are nulled once
  // those are gone.
  mpp_first_clique = nullptr;
  mpp_free_list_list = nullptr;
  mpp_free_list_count = 0;
  mpp_selected_number_allowed = nullptr;
  mpp_cell_count = 0;
  mpp_last_db_record_id = 0;
  // Both counters started at zero in mpp_init_vars, so after everything is freed a nonzero value
  // means that an allocation was not matched by a free; it is reported with both numbers.
  if (mpp_tot_alloc_calls != 0 || mpp_totmem != 0)
    mpp_internal(MPP_I_MEMORY_LEFT, kUnit, static_cast<int>(mpp_tot_alloc_calls), static_cast<int>(mpp_totmem));
}
