// The parts a chip may take and the project's chips.  The available parts
// are the family's parts and the devices of the project's automatic-device
// list, their capacities read from the device descriptions and reduced by
// the user's reserve, sorted by size behind entry 0 (the family's own entry:
// a chip on it is automatic).  Every PART record of the database becomes a
// chip bound to one of them.  After a fit, assignments the partition did
// not use are reported.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "errhand/eh.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_sort.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppinit";
constexpr int kAutoDeviceVariable = 82;
constexpr int kAssignmentFile = 1;
// Both bits go into the flag word of an assignment record: kHasCell in a first pass over the
// nodes, kWarned so that a shared assignment is reported once.
constexpr std::uint32_t kWarned = 1u << 29;
constexpr std::uint32_t kHasCell = 1u << 30;

// Set by mpp_init_chips_avail_list before the first call of mpp_get_next_allowed_part_id, which
// returns no part while this is null.
hrw_hnode_id auto_device_node = nullptr;

const part_info& part_of(int id) { return mpp_part_info_ptr[id]; }

bool same_text(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

int usable(int value, int reserved) {
  // Only a difference of exactly 0 is raised: 10 less 3 gives 7, 10 less 10 gives 1, and a value
  // of 0 with nothing reserved also gives 1.
  const int left = value - reserved;
  return left == 0 ? 1 : left;
}

void copy_name(char* to, std::size_t size, const char* from) { std::snprintf(to, size, "%s", from != nullptr ? from : ""); }

// The record of a device in the list: a copy of one of the same generic
// part and package, else read from its file.
ddf* open_device(int device_part) {
  mdp_AdvanceClock();
  // The caller has made sure that a slot is free. The returned pointer goes into the records
  // array, which is allocated once at full size, so it stays good while more devices are added.
  // opened tells a record read from its file (1) from a copy (0).
  const int slot = mpp_ddf_list.count;
  const int same = mpp_find_open_ddf(device_part);
  if (same >= 0) {
    mpp_ddf_list.records[slot] = mpp_ddf_list.records[same];
    mpp_ddf_list.opened[slot] = 0;
  } else {
    ge_open_ddf(&mpp_ddf_list.records[slot], part_of(device_part).part_name);
    mpp_ddf_list.opened[slot] = 1;
  }
  mpp_ddf_list.package_types[slot] = part_of(device_part).package_type;
  const char* generic = part_of(device_part).generic_part_name;
  mpp_ddf_list.generic_names[slot] = mpp_calloc_of<char>(static_cast<long>(std::strlen(generic)) + 1);
  if (mpp_ddf_list.generic_names[slot] != nullptr) std::strcpy(mpp_ddf_list.generic_names[slot], generic);
  ++mpp_ddf_list.count;
  mdp_AdvanceClock();
  return &mpp_ddf_list.records[slot];
}

// Both headrooms in mpp_chips_avail must be set before. Each usable figure is worked out from its
// own full figure, so usable_pterms comes from pterms and not from usable_mcells.
void fill_capacity(mpp_capacity* c, const ddf* d) {
  const int lcells = mpp_chips_avail.headroom;
  const ddf_hdr& h = d->hdr;
  c->mcells = h.TotalMC;
  c->usable_mcells = mpp_usable_of(c->mcells, lcells);
  c->exps = h.TotalExpNum;
  c->usable_exps = mpp_usable_of(c->exps, lcells);
  c->pterms = c->mcells * h.PTPerMC;
  c->usable_pterms = mpp_usable_of(c->pterms, lcells);
  c->dedicated_inputs = h.TotalDINum;
  c->io_pins = h.IONum;
  c->dualio_pins = h.GlobalNum;
  mpp_usable_pins(c->io_pins, c->dedicated_inputs, mpp_chips_avail.pin_headroom, &c->usable_io_pins,
                  &c->usable_dedicated_inputs);
  c->gl_clk = mpp_ddf_count_flag(d, 0x8);
  c->gl_oe = mpp_ddf_count_flag(d, 0x2000000);
  c->gl_clr = mpp_ddf_count_flag(d, 0x4000000);
  c->gl_pre = mpp_ddf_count_flag(d, 0x8000000);
  c->gl_poe = d->aux_hdr.periph_oe;
  c->gl_aload = mpp_ddf_count_flag(d, 0x40000000);
  c->gl_we = mpp_ddf_count_flag(d, 0x800);
  // A pin with either bit counts once, so pins that have both make this less than gl_clk plus
  // gl_oe.
  c->gl_clk_and_oe = mpp_ddf_count_flag(d, 0x2000008);
  // The larger mask joins the bits counted above for gl_clk, gl_oe, gl_clr, gl_pre, gl_aload and
  // gl_we. With the header flag set, those of gl_clk (0x8) and gl_pre (0x8000000) are left out.
  c->gl_total = mpp_ddf_count_flag(d, (h.flags & 0x4000000) ? 0x46000800u : 0x4E000808u);
  if (h.flags & 0x80000) {
    const ddf_aux_hdr& a = d->aux_hdr;
    c->pe_clk = a.periph_clk;
    c->pe_clr = a.periph_clr;
    c->pe_oe = a.periph_oe;
    c->pe_clk_oe = a.periph_oe_clk;
    c->pe_clr_oe = a.periph_oe_clr;
    c->pe_clk_ce = a.periph_clk_ce;
    c->pe_clr_ce = a.periph_clr_ce;
    c->pe_oe_ce = a.periph_oe_ce;
    c->pe_sync_clk = a.periph_global_clk;
    c->pe_async_clk = a.periph_array_clk;
  }
  if (h.flags & 0x4000000) {
    c->eab_count = d->ram_hdr.ram_columns * d->ram_hdr.ram_rows;
    c->eab_bits = d->ram_hdr.max_bits;
  }
}

// The settings that override the device descriptions' global-signal
// counts, each read once for a whole list of parts (unset or empty: no
// override).
struct capacity_overrides {
  static constexpr int kCount = 6;
  bool set[kCount] = {};
  int value[kCount] = {};
};

// Row k belongs to set[k] and value[k]. A new row needs kCount raised with it, and a kCount larger
// than the rows would hand a null key to ge_get_cfg.
constexpr struct {
  const char* key;
  int mpp_capacity::*field;
} kOverrides[capacity_overrides::kCount] = {
    {"mpp_ddf_gl_clk", &mpp_capacity::gl_clk}, {"mpp_ddf_gl_oe", &mpp_capacity::gl_oe},
    {"mpp_ddf_gl_clr", &mpp_capacity::gl_clr}, {"mpp_ddf_gl_pre", &mpp_capacity::gl_pre},
    {"mpp_ddf_gl_poe", &mpp_capacity::gl_poe}, {"mpp_ddf_gl_clk_and_oe", &mpp_capacity::gl_clk_and_oe}};

capacity_overrides read_overrides() {
  capacity_overrides o;
  for (int k = 0; k < capacity_overrides::kCount; ++k) {
    const char* value = ge_get_cfg(kOverrides[k].key);
    if (value != nullptr && value[0] != '\0') {
      o.set[k] = true;
      o.value[k] = std::atoi(value);
    }
  }
  return o;
}

void apply_overrides(mpp_capacity* c, const capacity_overrides& o) {
  bool too_many = false;
  for (int k = 0; k < capacity_overrides::kCount; ++k) {
    if (o.set[k]) c->*kOverrides[k].field = o.value[k];
    // Tested for every field of the table, overridden or not, so the device's own counts must stay
    // below MPP_GLOBAL_VALUES too. Several large values give one report, and none is cut down.
    too_many = too_many || c->*kOverrides[k].field >= MPP_GLOBAL_VALUES;
  }
  if (too_many) mpp_internal(MPP_I_GLOBAL_ROWS, kUnit);
}

// One entry from a part, whose device description is that of device_part.
void set_entry(int entry, int part_id, int device_part, const capacity_overrides& overrides) {
  if (mpp_ddf_list.count >= mpp_ddf_list.capacity) {
    mpp_fatal(MPP_F_NO_AVAIL_PART, part_of(part_id).part_name);
    return;
  }
  mpp_avail_part& a = mpp_chips_avail.items[entry];
  a.device = open_device(device_part);
  a.part_id = part_id;
  copy_name(a.part_name, sizeof a.part_name, part_of(part_id).part_name);
  copy_name(a.generic_name, sizeof a.generic_name, part_of(part_id).generic_part_name);
  fill_capacity(&a.cap, a.device);
  // Has to follow fill_capacity, which would otherwise write the device's counts over the
  // overrides.
  apply_overrides(&a.cap, overrides);
  // With 0 allowed, still_allows is false, so this entry can be found only by the passes of
  // find_entry that ignore the count. Entries made by mpp_get_cmp_chips bring a count of their
  // own.
  a.allowed = 0;
  a.used = 0;
  const std::uint32_t flags = a.device->hdr.flags;
  // 128 mcells and 100 I/O pins give 228, or 356 when one of the header flags adds the mcells a
  // second time. make_chip sizes each chip's cell list by the largest figure, so the entries have
  // to be set before the chips are made.
  const int cells = a.cap.mcells + a.cap.io_pins + ((flags & (0x5000000 | 0x300000)) ? a.cap.mcells : 0);
  if (cells > mpp_max_cells_per_chip) mpp_max_cells_per_chip = cells;
}

int family_entry(int family) {
  for (int id = ge_find_next_part_id(0, GE_FAMILY_ENTRIES, 0); id != 0; id = ge_find_next_part_id(id, GE_FAMILY_ENTRIES, 0))
    if (part_of(id).family_code == family) return id;
  return 0;
}

bool still_allows(const mpp_avail_part& a) { return a.allowed == -1 || a.used < a.allowed; }

// The five passes of mpp_find_avail_index over the entries.
int find_entry(const char* part_name) {
  const char* generic = ge_generic_part_name(part_name);
  if (generic == nullptr) generic = "";
  // The passes run from the closest match to the loosest, each over the whole list. If the named
  // part is used up but an entry with the same generic part and package has count left, the second
  // pass picks that entry before the third can return the named one. The plus signs turn the
  // lambdas into function pointers, so that the list has one element type.
  const auto passes = {
      +[](const mpp_avail_part& a, const char* name, const char*) { return still_allows(a) && same_text(a.part_name, name); },
      +[](const mpp_avail_part& a, const char* name, const char*) {
        return still_allows(a) && mpp_chip_type_compare(a.part_name, name) != 0;
      },
      +[](const mpp_avail_part& a, const char* name, const char*) { return same_text(a.part_name, name); },
      +[](const mpp_avail_part& a, const char*, const char* g) { return still_allows(a) && same_text(a.generic_name, g); },
      +[](const mpp_avail_part& a, const char*, const char* g) { return same_text(a.generic_name, g); }};
  for (auto pass : passes) {
    for (int k = 0; k < mpp_chips_avail.count; ++k)
      if (pass(mpp_chips_avail.items[k], part_name, generic)) return k;
    mdp_AdvanceClock();
  }
  return -1;
}

// A chip's device options: settings left unset take the project's.
void resolve_options(mpp_chip* chip, const db_part* part) {
  chip->options = part->attributes;
  std::uint32_t& word = chip->options.fields[1];
  const std::uint32_t project = mpp_chips_avail.options.fields[1];
  // Each setting is two bits wide, and 2 means unset. With 2 at shift 18 and 1 in the project's
  // word the chip gets 1. If the project has 2 as well it stays 2, and the warning below, for
  // values up to 1, does not apply.
  for (int shift : {10, 18, 20})
    if (((word >> shift) & 3u) == 2u) word = (word & ~(3u << shift)) | (project & (3u << shift));
  if (!(mpp_family_flags() & 0x2000000)) return;
  const std::uint32_t turbo = (word >> 10) & 3u, slew = (word >> 18) & 3u;
  if (turbo == slew && turbo <= 1) mpp_warning(MPP_W_TURBO_SLEW, chip->pof_name);
}

void make_chip(int i, std::int32_t part) {
  mpp_chip* chip = mpp_chip_of(i);
  db_part* p = db_rec<db_part>(part);
  chip->part_rdf_id = part;
  copy_name(chip->part_name, sizeof chip->part_name, p->part_name);
  chip->globals = mpp_calloc_of<mpp_global_row>(MPP_GLOBAL_ROWS);
  p->chip_number = i;
  const bool four_chip = same_text(p->part_name, MPP_FOUR_CHIP_PART);
  // The count already includes this chip, so the part is accepted as chip 1 to 4 but not as a
  // later one.
  if (four_chip && mpp_chips_used.count > 4) {
    char text[1025];
    copy_name(text, sizeof text, mpp_get_vstring(MPP_E_FOUR_CHIPS, p->part_name));
    mpp_fatal(MPP_F_TEXT, text);
    return;
  }
  const int index = mpp_find_avail_index(p->part_name);
  mpp_avail_part& a = mpp_chips_avail.items[index];
  chip->avail_index = index;
  copy_name(chip->pof_name, sizeof chip->pof_name, p->pof);
  // Only this part uses up its count here, against the 4 that mpp_get_next_allowed_part_id sets
  // for it.
  if (four_chip) ++a.used;
  a.in_use = 1;
  chip->is_auto = index == 0 ? 1 : 0;
  chip->cap = a.cap;
  chip->device = a.device;
  copy_name(chip->generic_name, sizeof chip->generic_name, a.generic_name);
  chip->cells = {0, mpp_max_cells_per_chip, mpp_alloc_of<int>(MPP_POOL_MPPID, mpp_max_cells_per_chip > 0 ? mpp_max_cells_per_chip : 1)};
  // One place more than VPNum, because the pins are numbered from 1, as the loop in
  // mpp_ddf_count_flag shows.
  chip->vpin_cells = mpp_calloc_of<mpp_int_node*>(a.device != nullptr ? a.device->hdr.VPNum + 1 : 1);
  if (!chip->is_auto && mpp_auto_get_more_pins(i) != 0 && mpp_auto_get_more_mc(i) != 0) mpp_all_chips_are_largest = 0;
  // Comes after pof_name is filled, since the turbo and slew warning names the chip by it.
  resolve_options(chip, p);
  p->lattix_devopt_res_ppins = mpp_reserve_pins_caused_by_dev_opts(p->lattix_devopt_res_ppins, p->lattix_devopt_options);
}

const char* node_name_of(std::int32_t assign, char* buffer) {
  db_get_string(buffer, assign, db_rec<db_assign>(assign)->hierarchy);
  return buffer;
}

bool automatic_name(const char* name) {
  int n = 0;
  char c = 0;
  return std::sscanf(name, "~PIN%d%c", &n, &c) == 1 || strncasecmp(name, "~db", 3) == 0;
}

bool has_location(std::int32_t assign) {
  const db_assign* a = db_rec<db_assign>(assign);
  if (a->cnt <= 0) return false;
  const db_assign_entry& e = db_tail<db_assign_entry>(a)[0];
  return e.mc != 0 || e.pin_assignment != 0 || e.lab_assignment != 0 || e.row_assignment != 0 || e.col_assignment != 0;
}

void locate_entries(std::int32_t assign) {
  for (int k = 0; k < db_rec<db_assign>(assign)->cnt; ++k) mpp_locate(assign, k);
}

// Assignments of nodes that got no logic cell: a primitive record with a
// location assignment whose node has no cell, when no other primitive
// sharing the assignment has one.
void warn_nodes_without_cell() {
  auto for_primitives = [](auto visit) {
    for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id)) {
      const std::uint32_t info = db_record_info[db_ptr(id)->type].flags;
      if ((info & DB_PRIMITIVE) && (info & DB_STRUCTURAL)) visit(db_rec<db_node>(id));
    }
  };
  // This pass must finish before the next begins. An assignment may be shared, and the node with a
  // cell may come after the one without, which would then bring a warning for an assignment in
  // use.
  for_primitives([](const db_node* n) {
    if (n->rdf_id != 0 && mpp_is_type(n->Assign, DBRT_ASSIGN)) db_rec<db_assign>(n->Assign)->flag_word |= kHasCell;
  });
  char name[1025];
  for_primitives([&](const db_node* n) {
    if (n->rdf_id != 0 || !mpp_is_type(n->Assign, DBRT_ASSIGN)) return;
    db_assign* a = db_rec<db_assign>(n->Assign);
    if (a->flag_word & (kWarned | kHasCell)) return;
    if (!has_location(n->Assign)) return;
    a->flag_word |= kWarned;
    locate_entries(n->Assign);
    node_name_of(n->Assign, name);
    mpp_warning_locate(n->Assign, 0, 0, MPP_W_NO_LCELL, name);
  });
}

}  // namespace

// The reserve is rounded to the nearest whole: 128 at 10 percent reserves (1280 + 50) / 100 = 13
// and leaves 115, while 32 at 1 percent reserves 0 and leaves 32.
int mpp_usable_of(int value, int percent) {
  return usable(value, static_cast<std::int16_t>((value * percent + 50) / 100));
}

// One reserve is split in proportion to the two kinds of pin. For 60 I/O pins, 4 dedicated inputs
// and 50 percent, 32 of 64 are reserved and q is 16, so 2 come from the dedicated inputs and 30
// from the I/O pins. Whole division leaves the remainder to the I/O pins: at 10 percent they give
// all 6.
void mpp_usable_pins(int io_pins, int dedicated, int percent, int* io_usable, int* dedicated_usable) {
  const int pins = io_pins + dedicated;
  const int reserved = (pins * percent + 50) / 100;
  const int q = dedicated > 0 ? pins / dedicated : 0;
  const int s = q > 0 ? reserved / q : 0;
  *io_usable = usable(io_pins, reserved - s);
  *dedicated_usable = usable(dedicated, s);
}

const char* mpp_family_device_name(int family) {
  const char* name = ge_family_name_of_family(family);
  if (name == nullptr) return nullptr;
  const char* generic = ge_mode_generic_part_name(GE_ALL_PARTS_MODE, name);
  if (generic != nullptr && generic[0] != '\0') return name;
  const int part = ge_find_next_part_id(0, GE_PARTS_IN_DEFAULT_LIST, family);
  return part != 0 ? part_of(part).part_name : nullptr;
}

void mpp_init_chips_avail_list() {
  // Both are read first, because set_entry works out the usable capacities from them.
  mpp_chips_avail.headroom = mpp_get_headroom(1);
  mpp_chips_avail.pin_headroom = mpp_get_pin_headroom(1);
  mpp_number_of_parts = ge_get_number_of_parts() + 1;
  mpp_selected_number_allowed = mpp_alloc_of<int>(MPP_POOL_INT, mpp_number_of_parts + 1);
  const int family = cmp_get_options()->family;
  const int entry0 = mpp_part_info_ptr != nullptr ? family_entry(family) : 0;
  const char* device = mpp_family_device_name(family);
  const int device_id = device != nullptr ? ge_part_id_of_part_name(device) : 0;
  if (entry0 == 0 || device_id == 0) {
    mpp_internal(MPP_I_NO_FAMILY, kUnit);
    return;
  }
  int n = 0;
  for (int id = ge_find_next_part_id(0, GE_PARTS_IN_DEFAULT_LIST, family); id != 0;
       id = ge_find_next_part_id(id, GE_PARTS_IN_DEFAULT_LIST, family))
    ++n;
  mpp_ddf_list = {};
  mpp_ddf_list.capacity = n + 1;
  mpp_ddf_list.records = mpp_calloc_of<ddf>(n + 1);
  mpp_ddf_list.package_types = mpp_calloc_of<int>(n + 1);
  mpp_ddf_list.generic_names = mpp_calloc_of<char*>(n + 1);
  mpp_ddf_list.opened = mpp_calloc_of<int>(n + 1);
  auto_device_node = hrw_get_compiler_tree_id() != nullptr ? hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id()) : nullptr;
  // A first walk that only counts the selected devices, so that the list can be allocated at its
  // full size; mpp_get_cmp_chips repeats it to fill the entries.
  int k = 0;
  const void* iterator = nullptr;
  while (mpp_get_next_allowed_part_id(&iterator) != 0) ++k;
  if (k == 0) mpp_internal(MPP_I_TEXT, kUnit, "hrw_asg_get_next_auto_device() returned no selected auto devices");
  // With 5 default parts and 2 selected devices the count is 8: entry 0, entries 1 to 5, then 6
  // and 7.
  mpp_chips_avail.count = n + 1 + k;
  mpp_chips_avail.items = mpp_calloc_of<mpp_avail_part>(mpp_chips_avail.count);
  if (mpp_chips_avail.items == nullptr || mpp_ddf_list.records == nullptr) return;
  const capacity_overrides overrides = read_overrides();
  // Must be the first entry made, because it then takes device record 0, to which mpp_auto_ddf is
  // pointed.
  set_entry(0, entry0, device_id, overrides);
  mpp_auto_ddf = &mpp_ddf_list.records[0];
  int entry = 1;
  for (int id = ge_find_next_part_id(0, GE_PARTS_IN_DEFAULT_LIST, family); id != 0 && entry <= n;
       id = ge_find_next_part_id(id, GE_PARTS_IN_DEFAULT_LIST, family))
    set_entry(entry++, id, id, overrides);
  // Has to come before the sort, since it takes entries 1 to n to be the default parts. The sort
  // leaves entry 0 in place; device pointers move with their entries while the records they point
  // to stay.
  mpp_get_cmp_chips(n + 1);
  if (mpp_chips_avail.count > 2)
    ge_qsort(&mpp_chips_avail.items[1], static_cast<unsigned>(mpp_chips_avail.count - 1), sizeof(mpp_avail_part),
             mpp_chip_cmp);
  if (const std::int32_t header = db_get_header_record(); header != 0)
    mpp_chips_avail.options = db_rec<db_title>(header)->attributes;
}

void mpp_set_chips_avail(int entry, int part_id) { set_entry(entry, part_id, part_id, read_overrides()); }

int mpp_find_open_ddf(int part_id) {
  const part_info& p = part_of(part_id);
  for (int k = 0; k < mpp_ddf_list.count; ++k)
    if (mpp_ddf_list.generic_names[k] != nullptr && same_text(mpp_ddf_list.generic_names[k], p.generic_part_name) &&
        mpp_ddf_list.package_types[k] == p.package_type)
      return k;
  return -1;
}

int mpp_ddf_count_flag(const ddf* device, std::uint32_t mask) {
  int n = 0;
  if (device == nullptr || device->vp == nullptr) return 0;
  for (int v = 1; v <= device->hdr.VPNum; ++v) n += (device->vp[v].mask & mask) != 0;
  return n;
}

int mpp_get_next_allowed_part_id(const void** iterator) {
  // The iterator moves on before an entry is tested, so a rejected one is passed over and not read
  // again. 0 means the end of the list, or that there is no node to read it from.
  for (;;) {
    char name[33] = "", count[9] = "";
    int source = 0, variable = 0;
    const void* next = hrw_asg_get_next_auto_device(*iterator, auto_device_node, kAssignmentFile, 0, nullptr,
                                                    kAutoDeviceVariable, nullptr, &source, name, sizeof name,
                                                    &variable, count, sizeof count);
    if (next == nullptr || auto_device_node == nullptr) return 0;
    *iterator = next;
    int allowed = 0;
    if (name[0] == '\0') {
      mpp_internal(MPP_I_TEXT, kUnit, "NULL device name returned by hrw_asg_get_next_auto_device");
      continue;
    }
    if (count[0] == '\0') {
      mpp_internal(MPP_I_TEXT, kUnit, "NULL allowed count returned by hrw_asg_get_next_auto_device");
      continue;
    }
    if (std::sscanf(count, "%d", &allowed) != 1) {
      mpp_internal(MPP_I_TEXT, kUnit, "invalid allowed count returned by hrw_asg_get_next_auto_device");
      continue;
    }
    const int id = ge_part_id_of_part_name(name);
    // The count given in the list is not used for this part. For others, -1 means no limit and
    // passes the test below, while 0 drops the part.
    if (same_text(name, MPP_FOUR_CHIP_PART)) allowed = 4;
    if (id > 0 && id <= mpp_number_of_parts && mpp_selected_number_allowed != nullptr)
      mpp_selected_number_allowed[id] = allowed;
    if (id == 0 || part_of(id).hidden != 0 || allowed == 0) continue;
    return id;
  }
}

void mpp_get_cmp_chips(int first) {
  const void* iterator = nullptr;
  int next = first;
  for (int id = mpp_get_next_allowed_part_id(&iterator); id != 0; id = mpp_get_next_allowed_part_id(&iterator)) {
    const part_info& p = part_of(id);
    int match = -1;
    // The exact part name is looked for in all default entries before the generic name is tried,
    // or an earlier entry of the same generic part would win.
    for (int k = 1; k < first && match < 0; ++k)
      if (same_text(mpp_chips_avail.items[k].part_name, p.part_name)) match = k;
    for (int k = 1; k < first && match < 0; ++k)
      if (same_text(mpp_chips_avail.items[k].generic_name, p.generic_part_name)) match = k;
    if (match < 0) {
      mpp_fatal(MPP_F_NO_AVAIL_PART, p.generic_part_name);
      return;
    }
    if (next >= mpp_chips_avail.count) {
      mpp_internal(MPP_I_LIST_FULL, kUnit, mpp_chips_avail.count);
      return;
    }
    const mpp_avail_part& m = mpp_chips_avail.items[match];
    mpp_avail_part& a = mpp_chips_avail.items[next++];
    // Capacity, device and part id come from the matched default entry, names and allowed count
    // from the selected part. Sharing the device pointer takes no further device record, and the
    // list has places only for entries 0 to n.
    a = mpp_avail_part{};
    a.cap = m.cap;
    a.device = m.device;
    a.part_id = m.part_id;
    a.allowed = mpp_selected_number_allowed[id];
    copy_name(a.part_name, sizeof a.part_name, p.part_name);
    copy_name(a.generic_name, sizeof a.generic_name, p.generic_part_name);
  }
}

void mpp_init_chips_used_list() {
  mpp_all_chips_are_largest = 1;
  mpp_chips_used.count = 0;
  // One place more than the limit, since the project's chips are numbered from 1 and chip 0 is
  // kept apart.
  mpp_chips_used.items = mpp_calloc_of<mpp_chip>(mpp_max_num_chips + 1);
  if (mpp_chips_used.items == nullptr) return;
  mpp_chip_of(0)->globals = mpp_calloc_of<mpp_global_row>(MPP_GLOBAL_ROWS);
  for (std::int32_t part = db_find_next_record(0, DBRT_PART); part != 0; part = db_find_next_record(part, DBRT_PART)) {
    if (mpp_chips_used.count + 1 > mpp_max_num_chips) {
      mpp_fatal(MPP_F_TOO_MANY_CHIPS);
      return;
    }
    make_chip(++mpp_chips_used.count, part);
  }
}

// Every failure returns 0 after its fatal message, and make_chip uses the result as an index
// without a test. A family name is accepted only when it is the family of entry 0.
int mpp_find_avail_index(const char* part_name) {
  // The database names a chip whose part the compiler chooses AUTO.
  if (same_text(part_name, "AUTO")) return 0;
  const int id = ge_part_id_of_part_name(part_name);
  if (id == 0) {
    mpp_internal(MPP_I_UNKNOWN_PART, kUnit, part_name);
    mpp_fatal(MPP_F_NO_AVAIL_PART, part_name);
    return 0;
  }
  if (part_of(id).is_family) {
    if (same_text(part_of(id).generic_part_name, mpp_chips_avail.items[0].generic_name)) return 0;
    mpp_fatal(MPP_F_NO_AVAIL_PART, part_name);
    return 0;
  }
  const int found = find_entry(part_name);
  if (found >= 0) return found;
  mpp_fatal(MPP_F_NO_AVAIL_PART, part_name);
  return 0;
}

// Returns 1 for the same generic part in the same package and 0 otherwise, the other way round
// from strcmp. A part without a generic name matches nothing.
int mpp_chip_type_compare(const char* part_a, const char* part_b) {
  const char* ga = ge_generic_part_name(part_a);
  const char* gb = ge_generic_part_name(part_b);
  if (ga == nullptr || gb == nullptr || !same_text(ga, gb)) return 0;
  return ge_package_type(part_a) == ge_package_type(part_b) ? 1 : 0;
}

void mpp_set_all_auto_chips() {
  // A chip for which no part is found gets an error and the loop goes on, so one run reports all
  // of them.
  for (int chip = 0; chip <= mpp_chips_used.count; ++chip) {
    if (!mpp_chip_of(chip)->is_auto) continue;
    const int part = mpp_auto_get_auto_part(chip);
    if (part != 0) {
      mpp_auto_set_new_part(chip, part);
      continue;
    }
    char text[EH_STRING_SIZE];
    copy_name(text, sizeof text, mpp_get_vstring(MPP_E_NO_AUTO_PART, mpp_chip_of(chip)->pof_name));
    mpp_error(MPP_E_TEXT, text);
    mpp_keep_must_ignore(MPP_MUST_IGNORE_AUTO, text);
  }
}

void mpp_assignment_warnings() {
  char name[1025];
  for (std::int32_t a = db_find_next_record(0, DBRT_ASSIGN); a != 0; a = db_find_next_record(a, DBRT_ASSIGN)) {
    mdp_AdvanceClock();
    if (db_rec<db_assign>(a)->flag_word & DB_ASSIGN_REFERENCED) continue;
    node_name_of(a, name);
    if (automatic_name(name)) continue;
    locate_entries(a);
    mpp_warning_locate(a, 0, 0, MPP_W_UNUSED_ASSIGNMENT, name);
  }
  warn_nodes_without_cell();
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    const mpp_assign_list& out = mpp_cell[cell]->output_assign;
    for (int k = 0; k < out.count; ++k) {
      // Entries with a record id are passed over. The others are located at their own index within
      // the assignment and then reported by name.
      if (out.rdf_ids[k] != 0 || !mpp_is_type(out.assign_ids[k], DBRT_ASSIGN)) continue;
      node_name_of(out.assign_ids[k], name);
      mpp_locate(out.assign_ids[k], out.assign_index[k]);
      mpp_warning(MPP_W_PIN_NOT_USED, name);
    }
  }
}
