// The synthesis run: what ls_begin sets up (settings, working store, hash
// tables, the constant VCC and GND records, the device description) and what
// ls_end releases; the allocation functions and the chain of product-term
// symbol tables.

#include <cstdlib>
#include <cstring>
#include <utility>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_part.h"
#include "genlib/app/ge_ss_style.h"
#include "logsyn/ls_internal.h"

// --- Run state ----------------------------------------------------------------------------

ls_eq_rec* ls_eq = nullptr;
std::int32_t* ls_eq_buf = nullptr;
std::int32_t* mizer = nullptr;
std::int32_t* ls_eq_table = nullptr;
std::int32_t* ls_pterm_table = nullptr;
// An id of 0 means that the constant record has not been made or found.
std::int32_t ls_pterm_vcc_id = 0, ls_pterm_gnd_id = 0, ls_eq_vcc_id = 0, ls_eq_gnd_id = 0;
ddf ls_ddf{};
ls_ps_tab_block* ls_ps_tab_chain_root = nullptr;
// Upper limit for ls_realloc_ps_tab: a request above it leaves the table at its old size.
int ls_num_ps_tab_entries = LS_PS_TAB_ENTRIES;
ls_ps_entry* ls_ps_tab = nullptr;
int ls_report_errors = 1;
std::int32_t ls_cur_id_2_report = 0;
std::int32_t ls_prim_id_being_calculated = 0;
int ls_adv_clock_counter = 0;
int ls_tot_prims = 1, ls_prims_done = 0;
std::int32_t ls_last_error = 0;
int ls_eliminate_softs = 0, ls_no_soft_bias = 0, ls_softs_found = 0;
int ls_can_do_auto_soft_insert = 0;
int ls_force_clk_ena_synthesis = 0;
// The initial values serve as defaults: ls_begin0 replaces one only when the project configuration
// holds a different number. ls_pterm_alloc_limit is not in that list; open_device takes it from
// the device description.
int ls_bias_factor = 3, ls_soft_sub_factor = 8, ls_max_fan_in_allowed = 18, ls_numb_pterms_1st_xor = 3,
    ls_numb_pterms_2nd_xor = 1, ls_1st_xor_pterms_vary = 0, ls_pterm_alloc_limit = 0;
ls_global_pin_info_rec* ls_global_pin_info = nullptr;

namespace {

// The entries fill the struct by position (get_source, reduce, assign_periph_attrib, end,
// held_register), so their order must follow its declaration.
constexpr ls_primitive_queries kNoPrimitiveSynthesis = {
    [](std::int32_t) -> std::int32_t { return 0; },
    [](std::int32_t id) { return id; },
    [](std::int32_t) { return 2; },
    [] {},
    [](std::int32_t) {},
};

ls_primitive_queries primitive_queries = kNoPrimitiveSynthesis;

}  // namespace

// The old set is returned by value, so a caller can keep it and install it again later. Every slot
// needs a function, since ls_end calls end without a null test.
ls_primitive_queries ls_set_primitive_queries(const ls_primitive_queries& queries) {
  return std::exchange(primitive_queries, queries);
}

// The reference is to the live set, so one held across ls_set_primitive_queries sees the new
// functions.
const ls_primitive_queries& ls_primitive() { return primitive_queries; }

namespace {

constexpr std::size_t kMizerBytes = sizeof(std::int32_t) * LS_MIZER_WORDS;
constexpr std::size_t kEqBufBytes = sizeof(std::int32_t) * LS_EQ_BUF_SLOTS;
// 127 buckets of 4 bytes make 508 bytes for each of the two tables, equations and product terms.
constexpr std::size_t kHashBytes = sizeof(std::int32_t) * LS_HASH_BUCKETS;

// The settings ls_begin0 reads, in their order.
struct Setting {
  const char* key;
  int* value;
};
const Setting kSettings[] = {
    {"LOGSYN_BIAS_FACTOR", &ls_bias_factor},
    {"LOGSYN_SOFT_SUB_FACTOR", &ls_soft_sub_factor},
    {"LOGSYN_FAN_IN_ALLOWED", &ls_max_fan_in_allowed},
    {"LOGSYN_NUMB_PTERMS_1ST_XOR", &ls_numb_pterms_1st_xor},
    {"LOGSYN_NUMB_PTERMS_2ND_XOR", &ls_numb_pterms_2nd_xor},
    {"LOGSYN_1ST_XOR_PTERMS_VARY", &ls_1st_xor_pterms_vary},
};

bool family_synthesizes_clock_enable(int family) { return family == 2 || family == 11 || family == 15; }

// The flag is zeroed first, so a family outside the list, or a project without the setting, does
// not keep the value of an earlier run.
void read_clock_enable_setting() {
  ls_force_clk_ena_synthesis = 0;
  if (!family_synthesizes_clock_enable(ls_compile_family())) return;
  if (const char* v = ge_get_prj_cfg("SYNTHESIZE_CLOCK_ENABLE")) ls_force_clk_ena_synthesis = std::atoi(v);
}

void reset_run_state() {
  ls_prim_id_being_calculated = ls_cur_id_2_report = 0;
  ls_num_ps_tab_entries = LS_PS_TAB_ENTRIES;
  ls_ps_tab_may_grow = ls_ps_tab_ran_full = false;
  ls_eliminate_softs = ls_no_soft_bias = ls_softs_found = 0;
  ls_xor_operand_buffers_made = 0;
  ls_xor_cascade_buffers_possible = 0;
  // Counted only where the parity operands are weighed (two-level
  // synthesis); a multi-level run counts none, and must not weigh the
  // forms by what an earlier compile of the program counted.
  ls_xor_wider_buffers_possible = 0;
  ls_xor_nested_buffers_possible = 0;
  ls_xor_comparison_buffers_possible = 0;
  ls_xor_shared_enable_buffers_beyond = 0;
  ls_shared_logic_buffers_possible = 0;
  ls_softs_as_expanders_made = 0;
  ls_xor_cancel_trees_possible = 0;
  ls_report_errors = 1;
  // The pointer is only dropped here; table blocks are released through the chain in ls_end.
  ls_ps_tab = nullptr;
  ls_adv_clock_counter = 0;
  ls_last_error = 0;
  mdp_AdvanceMeter(0);
}

// The progress total: pins driving outputs twice, cells and states once.
int count_primitives() {
  // For example, 10 outputs, 2 bidirectional pins and 30 cells of a logic-boundary type give 2 *
  // 12 + 30 = 54. A pin type is counted in the first branch only, whatever its flags.
  int total = 0;
  for (int type = 1; type < DB_NUMBER_OF_TYPES; ++type) {
    int n = db_record_count(type);
    if (type == DBRT_OUTPUT || type == DBRT_BIDIR)
      total += 2 * n;
    else if ((db_record_info_array[type].flags & DB_LOGIC_BOUNDARY) || type == DBRT_STATE)
      total += n;
  }
  // An empty design still gives 1, so the total is never 0.
  return total < 1 ? 1 : total;
}

// The count includes the ending 0, so a term of one factor has count 2, and the 8 extra bytes hold
// those two words. The factors must be in place before the record enters the hash table, because
// its bucket depends on them.
std::int32_t make_constant_pterm(std::int32_t factor) {
  std::int32_t id = db_malloc_record(DBRT_PTERM, sizeof(db_pterm) + 8);
  if (id == 0) return 0;
  ls_dbpt(id)->count = 2;
  ls_dbpt_factors(id)[0] = factor;
  ls_dbpt_factors(id)[1] = 0;
  ls_add_pterm_to_hash_table(id);
  db_ptr(id)->flags |= LS_FLAG_SYNTHESIZED;
  return id;
}

std::int32_t make_constant_equation(std::int32_t polarity, std::int32_t pterm) {
  std::int32_t id = ls_create_equation(1, 1, polarity, 0, 0);
  if (id == 0) return 0;
  ls_dbeq_pterms(id)[0] = pterm;
  ls_dbeq_pterms(id)[1] = 0;
  return id;
}

// The product terms come first because the equations store their ids.
void make_constants() {
  ls_pterm_vcc_id = make_constant_pterm(DB_VCC_ID);
  ls_pterm_gnd_id = make_constant_pterm(DB_GND_ID);
  ls_eq_vcc_id = make_constant_equation(DB_VCC_ID, ls_pterm_vcc_id);
  ls_eq_gnd_id = make_constant_equation(DB_GND_ID, ls_pterm_gnd_id);
}

void open_device() {
  part_info* table = nullptr;
  const char* device = nullptr;
  // Both the part table and a device name are needed. Without either, the run goes on after a
  // message and no description is opened.
  if (ge_get_part_info_pointer(&table) != 0 && table != nullptr) device = ls_family_device_name(ls_compile_family());
  if (device == nullptr) {
    ls_msg(LS_I_NO_PART_TABLE);
    return;
  }
  ge_open_ddf(&ls_ddf, device);
  ls_pterm_alloc_limit = ls_ddf.hdr.PTAllocNum;
  // The project can override the limit only on a device that has one; where the description gives
  // 0, the setting is not read.
  if (ls_pterm_alloc_limit != 0) ls_get_cfg("LOGSYN_PTERM_ALLOC_LIMIT", &ls_pterm_alloc_limit);
}

void set_auto_soft_insert() {
  std::int32_t header = db_get_header_record();
  if (header == 0) return;
  int value = ge_get_db_value_in_at_struct(25, &db_rec<db_title>(header)->attributes);
  // A value of 2 in the header defers to the project's default style. If the style then yields 0,
  // insertion is allowed (1); any other result gives 0. A header value of 1 gives 0 without asking
  // the style.
  if (value == 2) {
    char style[100] = "";
    hrw_hnode_id project = ge_ss_get_project();
    ge_ss_get_default_style(project, style, sizeof style);
    value = ge_ss_get_synth_value(project, 25, style, 0);
  }
  ls_can_do_auto_soft_insert = value == 0 ? 1 : 0;
}

void free_ps_tab_chain() {
  while (ls_ps_tab_chain_root != nullptr) {
    // A copy of the root is passed on purpose. Given the root itself, ls_free_ps_tab would move it
    // to the second table while unlinking and then free that one instead of the first.
    ls_ps_tab_block* t = ls_ps_tab_chain_root;
    ls_free_ps_tab(&t);
  }
}

}  // namespace

// --- The run ------------------------------------------------------------------------------

int ls_begin0(int arg) {
  for (const Setting& s : kSettings) ls_get_cfg(s.key, s.value);
  // The pointers are overwritten without freeing what they held, so a previous run must have gone
  // through ls_end.
  mizer = static_cast<std::int32_t*>(ls_alloc(kMizerBytes));
  ls_min_forget_reductions();
  ls_eq_buf = static_cast<std::int32_t*>(ls_alloc(kEqBufBytes));
  ls_eq = static_cast<ls_eq_rec*>(ls_alloc(sizeof(ls_eq_rec)));
  if (mizer == nullptr || ls_eq_buf == nullptr || ls_eq == nullptr)
    ls_msg(LS_F_NO_MEMORY_RUN, ls_setup_name(0), "for start of expansion");
  read_clock_enable_setting();
  return arg;
}

int ls_begin(int arg) {
  ls_begin0(arg);
  reset_run_state();
  ls_prims_done = 0;
  // The design must already be in the database, since its records are counted here.
  ls_tot_prims = count_primitives();
  ls_clear_hash_indexes();
  ls_eq_table = static_cast<std::int32_t*>(ls_alloc(kHashBytes));
  ls_pterm_table = static_cast<std::int32_t*>(ls_alloc(kHashBytes));
  if (ls_eq_table == nullptr || ls_pterm_table == nullptr)
    ls_msg(LS_F_NO_MEMORY_RUN, ls_setup_name(0), "for hash table");
  if (ls_eq != nullptr) ls_free_equation();
  // The constant product terms go into the hash table, so this must follow the allocation of the
  // tables.
  make_constants();
  open_device();
  db_clear_all_flags(LS_FLAG_NO_MINIMIZE);
  set_auto_soft_insert();
  return arg;
}

int ls_end(int arg) {
  // Primitive synthesis ends first, while the working store still exists.
  ls_primitive().end();
  // This must come before ls_eq is released, as it clears the equation held there; ls_begin
  // likewise calls it only when ls_eq is not null.
  ls_free_equation();
  ls_free_ptr(&ls_exp_equ_arg_stack);
  ls_free_ptr(&ls_eq);
  ls_free_ptr(&ls_eq_buf);
  ls_free_ptr(&mizer);
  ls_min_forget_reductions();
  ls_free_ptr(&ls_eq_table);
  ls_clear_hash_indexes();
  ls_free_ptr(&ls_pterm_table);
  free_ps_tab_chain();
  ge_close_ddf(&ls_ddf);
  return arg;
}

// A missing key leaves the value as it is, and text that is not a number reads as 0. With a value
// of 3, the text "5" issues a message showing 5 and 3 and then stores 5, while "3" does nothing.
const char* ls_get_cfg(const char* key, int* value) {
  int now = *value;
  if (const char* text = ge_get_prj_cfg(key)) now = std::atoi(text);
  if (now != *value) {
    ls_msg(LS_M_SETTING, key, now, *value);
    *value = now;
  }
  return key;
}

const char* ls_family_device_name(int family) {
  const char* name = ge_family_name_of_family(family);
  if (name == nullptr) return nullptr;
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, name);
  if (generic != nullptr && generic[0] != '\0') return name;
  // The search starts from id 0, and a result of 0 means that the family has no part in the list.
  // A part id is also the index into the part table.
  int part = ge_find_next_part_id(0, GE_PARTS_IN_DEFAULT_LIST, family);
  part_info* table = nullptr;
  if (part == 0 || ge_get_part_info_pointer(&table) == 0 || table == nullptr) return nullptr;
  return table[part].part_name;
}

const char* ls_device_name_or_family(const char* name) {
  if (name != nullptr && name[0] != '\0') {
    const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, name);
    if (generic != nullptr && generic[0] != '\0') return name;
  }
  return ls_family_device_name(ls_compile_family());
}

// --- Allocation -----------------------------------------------------------------------------

void* ls_alloc(std::size_t size) {
  // The database allocator is the second choice; the shortage is reported only when both fail, and
  // the caller still gets null to test.
  void* p = ge_alloc(size);
  if (p == nullptr) p = db_malloc(size);
  if (p == nullptr) ge_report_mem("ls_alloc");
  return p;
}

// On failure the old block is gone, but only this function's copy of the pointer is cleared. The
// caller must replace its own pointer with the result in either case.
void* ls_realloc(void* block, std::size_t size) {
  void* p = ge_realloc(block, size);
  if (p == nullptr) ge_free_alloc_ptr(&block);
  return p;
}

// The returned address only tells whether there was a block; it must not be dereferenced. A null
// pointer is left alone and null is returned.
void* ls_free_ptr(void** pointer) {
  void* old = *pointer;
  if (old != nullptr) ge_free_alloc_ptr(pointer);
  return old;
}

// --- Product-term symbol tables ----------------------------------------------------------------

namespace {

// The extra entry is the ending one: for 209 entries this is 210 * 28 = 5880 bytes plus the block
// header.
std::size_t ps_tab_bytes(int n) {
  return sizeof(ls_ps_tab_block) + sizeof(ls_ps_entry) * static_cast<std::size_t>(n + 1);
}

// The link word that points at `table`: the root or the previous table's link.
ls_ps_tab_block** link_to(ls_ps_tab_block* table) {
  // Walking the addresses of the link words makes the first table no special case: the caller
  // stores through the result whether it is the root or a link. Null means that the table is not
  // in the chain.
  for (ls_ps_tab_block** at = &ls_ps_tab_chain_root; *at != nullptr; at = &(*at)->link)
    if (*at == table) return at;
  return nullptr;
}

}  // namespace

ls_ps_tab_block* ls_new_ps_tab(int n) {
  // Nothing here writes the ending entry; its id of 0 relies on ls_alloc returning zeroed storage.
  auto* t = static_cast<ls_ps_tab_block*>(ls_alloc(ps_tab_bytes(n)));
  if (t == nullptr) return nullptr;
  t->entries_allocated = n;
  t->link = ls_ps_tab_chain_root;
  ls_ps_tab_chain_root = t;
  return t;
}

// The argument must be a separate pointer, not the chain root or a link word, because unlinking
// would change it before the free. A table outside the chain is simply freed.
void ls_free_ps_tab(ls_ps_tab_block** table) {
  if (*table == nullptr) return;
  if (ls_ps_tab_block** at = link_to(*table)) *at = (*table)->link;
  ls_free_ptr(table);
}

ls_ps_tab_block* ls_realloc_ps_tab(ls_ps_tab_block* table, int n) {
  // With the usual limit of 209, asking for 210 returns the table unchanged, so entries_allocated
  // tells the caller what it really has.
  if (n > ls_num_ps_tab_entries) return table;
  // The place in the chain and the next table are read before the reallocation, since the block
  // may move or be freed by it.
  ls_ps_tab_block** at = link_to(table);
  ls_ps_tab_block* next = table->link;
  auto* t = static_cast<ls_ps_tab_block*>(ls_realloc(table, ps_tab_bytes(n)));
  // The chain follows the block to its new address, or skips it when it was freed, so the later
  // tables stay reachable.
  if (at != nullptr) *at = t != nullptr ? t : next;
  if (t == nullptr) return nullptr;
  t->entries_allocated = n;
  // Entry n becomes the ending one: for n = 50, a scan that stops at id 0 covers at most entries 0
  // to 49.
  std::memset(&t->entries()[n], 0, sizeof(ls_ps_entry));
  return t;
}

// --- Constants -----------------------------------------------------------------------------------

std::int32_t ls_get_db_id(int type, int polarity) {
  // Polarity 1 selects VCC and -1 GND. The ids come from make_constants or
  // ls_setup_vcc_gnd_equ_pt, and are 0 before either has run.
  if (type == DBRT_DB_EQUATION) return polarity == 1 ? ls_eq_vcc_id : polarity == -1 ? ls_eq_gnd_id : 0;
  if (type == DBRT_PTERM) return polarity == 1 ? ls_pterm_vcc_id : polarity == -1 ? ls_pterm_gnd_id : 0;
  return 0;
}

int ls_setup_vcc_gnd_equ_pt(int arg) {
  // Clearing the ids first lets the tests for 0 below keep the first match of each kind.
  ls_eq_vcc_id = ls_eq_gnd_id = ls_pterm_vcc_id = ls_pterm_gnd_id = 0;
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_PTERM)) != 0;) {
    if (ls_dbpt(id)->count != 2) continue;
    std::int32_t f = ls_dbpt_factors(id)[0];
    if (f == DB_VCC_ID && ls_pterm_vcc_id == 0) ls_pterm_vcc_id = id;
    if (f == DB_GND_ID && ls_pterm_gnd_id == 0) ls_pterm_gnd_id = id;
    if (ls_pterm_vcc_id != 0 && ls_pterm_gnd_id != 0) break;
  }
  // The equations are recognised by the product-term ids found above, so this loop must come
  // second.
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_DB_EQUATION)) != 0;) {
    if (ls_dbeq(id)->count != 2) continue;
    std::int32_t p = ls_dbeq_pterms(id)[0];
    // The test of p against 0 keeps an equation with no term from matching a constant term that
    // was not found.
    if (p == ls_pterm_vcc_id && p != 0 && ls_eq_vcc_id == 0) ls_eq_vcc_id = id;
    if (p == ls_pterm_gnd_id && p != 0 && ls_eq_gnd_id == 0) ls_eq_gnd_id = id;
    if (ls_eq_vcc_id != 0 && ls_eq_gnd_id != 0) break;
  }
  if (ls_eq_vcc_id == 0 || ls_eq_gnd_id == 0 || ls_pterm_vcc_id == 0 || ls_pterm_gnd_id == 0)
    ls_msg(LS_F_NO_CONSTANTS, ls_eq_vcc_id, ls_eq_gnd_id, ls_pterm_vcc_id, ls_pterm_gnd_id);
  return arg;
}

// --- State accessors ---------------------------------------------------------------------------

int ls_get_report_errors() { return ls_report_errors; }
// The new value is returned, not the old one; a caller that wants to restore the setting must read
// it beforehand.
int ls_set_report_errors(int value) { return ls_report_errors = value; }
std::int32_t ls_get_cur_id_2_report() { return ls_cur_id_2_report; }
std::int32_t ls_set_cur_id_2_report(std::int32_t id) { return ls_cur_id_2_report = id; }

ddf** ls_get_ddf_ptr(ddf** out) {
  *out = &ls_ddf;
  return out;
}

int ls_clear_global_input_assignments(int arg) {
  if (ls_global_pin_info == nullptr) return arg;
  // The two arrays go first because their pointers are inside the record. The record pointer ends
  // up null, so a second call does nothing.
  ls_free_ptr(&ls_global_pin_info->limits);
  ls_free_ptr(&ls_global_pin_info->pins);
  ls_free_ptr(&ls_global_pin_info);
  return arg;
}

// --- Small shared helpers -------------------------------------------------------------------------

int ls_record_type(std::int32_t id) {
  // The sign is dropped, so a complemented factor has the type of its record; an id with no valid
  // record gives 0.
  return db_is_valid_record(DB_ABS(id)) ? db_ptr(id)->type : 0;
}

int ls_slot_value(int slot, int value) {
  // Only the slot is checked, and 0 is returned for one out of range or when no ports are loaded;
  // value must be a valid index of w.
  if (slot < 0 || slot >= ls_ddf.lc_port_count || ls_ddf.lc_ports == nullptr) return 0;
  return ls_ddf.lc_ports[slot].w[value];
}
