// Routing and resource statistics of a display.  Totals come from the
// part's routing-architecture map, the channels in use from the routing
// records the last fit wrote into the store (INTERNAL_INFO, LORAX), and a
// LAB's or EAB's interconnect inputs from the fan-ins of its names.  Each
// display's database holds its own map and working sets.  Content of the
// names database or of the last fit that the model cannot place (a fan-in
// or fan-out the name table lacks, a name the database does not know) is
// passed over with a debug line.

#include "aedw/aed_rout.h"

#include <cstring>
#include <strings.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "aedw/aed_asg.h"
#include "aedw/aed_db.h"
#include "aedw/aed_ddb.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "genlib/app/ge_maf.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_asg_api.h"
#include "nam/nam.h"

namespace {

constexpr const char* kUnit = "aedrout";
constexpr int kSectionInternalInfo = 3;
constexpr int kVarLorax = 280;
constexpr int kVarInternalDevice = 318;
// A bit of a name's record mask. pia_count passes over a fan-in that carries it before looking at
// the fan-in's chain.
constexpr std::uint32_t kUncountedFanIn = 0x20000000;

// The display whose objects the map-index callback fills.
int aed_dsp_id = 0;

aed_display* display_of(int dsp_id) { return aed_get_display(dsp_id); }
// The display is dereferenced at once, here and through state_of, so dsp_id must be the id of an
// existing display.
aed_ddb* db_of(int dsp_id) { return display_of(dsp_id)->db_id; }
aed_routing_state& state_of(int dsp_id) { return db_of(dsp_id)->routing; }

// Works on a local copy cut to AEDC_NODE_NAME_SIZE, so the caller's text stays as it was. Texts
// from the names database go through here before they are looked up in, or compared with, the name
// table.
std::string table_text(const char* full) {
  char text[AEDC_NODE_NAME_SIZE];
  ge_strncpy(text, full, sizeof text);
  aed_check_top_level_name(text);
  return text;
}

// The name of a text under any type, else that of its first assignable name.
aed_name* find_name(int dsp_id, const char* text) {
  aed_display* d = display_of(dsp_id);
  aed_name* n = aed_name_table_hash_table_lookup_by_text(d->name_table_id, table_text(text).c_str(), AEDE_ANY_NAME);
  if (n != nullptr) return n;
  // The second try: the names database is asked for an assignable name of the text, and that is
  // looked up in its table form. A null result means that neither form is in the name table.
  char assignable[AEDC_NODE_NAME_SIZE] = "";
  if (!aed_get_assignable_name(d->name_db_id, text, assignable, sizeof assignable, 1)) return nullptr;
  return aed_name_table_hash_table_lookup_by_text(d->name_table_id, table_text(assignable).c_str(), AEDE_ANY_NAME);
}

// The floorplan names of the names database's records, each resolved once
// from its full name as find_name resolves a fan-in's or fan-out's text:
// for one walk over many names (the open's counts and lines), dropped at
// the walk's end, so it never outlives the names or records it holds.
class record_names {
 public:
  struct entry {
    std::string text;  // the record's full name
    aed_name* name = nullptr;  // none when the text is no floorplan name
  };

  explicit record_names(int dsp_id) : dsp_id_(dsp_id) {}

  // try_emplace makes the entry on the first request, and fresh is true just then. A record that
  // resolves to no name is remembered as well, so it costs one lookup however many names refer to
  // it. An empty text is not looked up at all.
  const entry& of(const name_info* record) {
    auto [at, fresh] = entries_.try_emplace(record);
    if (fresh) {
      at->second.text = nam_record_full_name(display_of(dsp_id_)->name_db_id, record);
      at->second.name = at->second.text.empty() ? nullptr : find_name(dsp_id_, at->second.text.c_str());
    }
    return at->second;
  }

 private:
  int dsp_id_;
  std::unordered_map<const name_info*, entry> entries_;  // node-based: entries stay put as it grows
};

// A names-database lock released when it goes.
struct names_lock {
  // Taking the lock can fail, so a user must test held() before asking the names database
  // anything. The destructor gives back just a lock that was obtained.
  explicit names_lock(int id) : id_(id), held_(aed_lock_names_db(id) != 0) {}
  ~names_lock() {
    if (held_) aed_unlock_names_db(id_);
  }
  // A copy would release the same lock a second time, hence no copying.
  names_lock(const names_lock&) = delete;
  names_lock& operator=(const names_lock&) = delete;
  bool held() const { return held_; }

 private:
  int id_;
  bool held_;
};

// The slot in which a row or column object counts a channel; 0 for an element that is no channel.
// A row needs three separate slots: GH in 2, HHL in 4, HHR in 1. A column uses slot 1 for its GV
// or RAM_GV channels, which never meets HHR because that resolves to a row. The totals in
// aed_setup_total_resource_counts_for_rows_cols use the same slots.
int kind_of_channel(std::int32_t element_type) {
  switch (element_type) {
    case MDBT_GH: return AEDE_RESOURCE_2;
    case MDBT_HHL: return AEDE_RESOURCE_4;
    case MDBT_HHR:
    case MDBT_GV:
    case MDBT_RAM_GV: return AEDE_RESOURCE_1;
    default: return 0;
  }
}

// Differs from kind_of_channel in HHR. A pin or cell can be a source of column channels as well as
// of half-row ones, so slot 1 is kept for columns and both halves share slot 4.
int kind_for_pins_and_cells(std::int32_t element_type) {
  switch (element_type) {
    case MDBT_GH: return AEDE_RESOURCE_2;
    case MDBT_HHL:
    case MDBT_HHR: return AEDE_RESOURCE_4;
    case MDBT_GV:
    case MDBT_RAM_GV: return AEDE_RESOURCE_1;
    default: return 0;
  }
}

// Takes the routing types 0 to 4 and gives each group its own bit: 2 for type 0, 1 for types 1 and
// 2, 4 for types 3 and 4. aed_setup_resources_on_selection uses 8 for the sources of a selected
// pin.
std::uint8_t display_flag_of(int routing_type) {
  switch (routing_type) {
    case 0: return 2;
    case 1:
    case 2: return 1;
    default: return 4;
  }
}

// Must agree with kind_for_pins_and_cells applied to aed_get_mux_type_from_routing_type. Type 4,
// for example, is MDBT_HHR, and both give AEDE_RESOURCE_4. If they differed, a cell's total and
// its count in use would stand for different channels.
int kind_of_routing_type(int routing_type) {
  switch (routing_type) {
    case 0: return AEDE_RESOURCE_2;
    case 1:
    case 2: return AEDE_RESOURCE_1;
    default: return AEDE_RESOURCE_4;
  }
}

// maf_ok tells whether the record holds an open map. Clearing it makes a second call do nothing
// and turns the map-based methods into early returns.
void close_map(aed_routing_state& s) {
  if (s.maf_ok && s.maf) ge_close_maf(s.maf.get());
  s.maf_ok = 0;
}

// The callback is given no display, so it reads aed_dsp_id, which aed_routing_mode_init sets just
// around the walk over the map's indices. Elements without an object on the floorplan are passed
// over.
void aed_set_maf_index_callback(int index, const ge_routing_struct* routing) {
  AEDS_OBJECT* o = aed_get_object_from_routing_struct(aed_dsp_id, routing);
  if (o != nullptr) aed_object_set_maf_index(o, index);
}

// Calls f(object) for every source listed in a direct-source entry.
template <class F>
void for_each_source(int dsp_id, const maf_direct_source* entry, F f) {
  // The map may have no entry for an element, so null counts as an empty list. Sources that
  // resolve to no object are left out too, and f never sees null.
  if (entry == nullptr) return;
  for (std::int32_t i = 0; i < entry->count; ++i)
    if (AEDS_OBJECT* o = aed_get_object_from_maf_index(dsp_id, entry->sources[i])) f(o);
}

// Calls f(entry) for every direct-source entry of a routing type.
template <class F>
void for_each_entry(maf_record* maf, int routing_type, F f) {
  // One r serves the whole walk. It starts at index, row, column and unit 0 of the wanted element
  // type and is handed to each call for the next entry.
  ge_routing_struct r{};
  r.type = aed_get_mux_type_from_routing_type(routing_type);
  r.index = r.row = r.column = r.unit = 0;
  while (maf_direct_source* e = ge_get_next_maf_direct_source(maf, &r)) f(e);
}

// The driver of a routing record: an object named by the text, or the pin
// a peripheral routing name ("OH2R1") stands for.
AEDS_OBJECT* driver_of(int dsp_id, const char* text) {
  aed_object_table* t = db_of(dsp_id)->object_table;
  if (text == nullptr || text[0] == '\0') return nullptr;
  if (AEDS_OBJECT* o = aed_object_table_hash_table_lookup_by_text(t, text, AEDE_ANY_OBJECT)) return o;
  // r starts out zeroed, so a type still 0 after parsing means that the text is no routing name
  // either, and the record has no known driver.
  ge_routing_struct r{};
  ge_get_next_routing_struct(0, text, &r);
  return r.type != 0 ? aed_get_object_from_routing_struct(dsp_id, &r) : nullptr;
}

// failed is set but never cleared here, so a caller can make several calls in a row and test it
// once at the end. After a failure the later calls add nothing. A null object adds nothing and is
// no failure.
void add_names_of(aed_d_array<aed_name*>* names, const AEDS_OBJECT* object, bool* failed) {
  if (object == nullptr) return;
  for (const aed_list_node<aed_name>* n = object->assignments; n != nullptr && !*failed; n = n->next)
    if (!aed_d_array_add_sorted_element(names, n->data)) *failed = true;
}

}  // namespace

// --- Working sets -------------------------------------------------------------------------

aed_routing_state::aed_routing_state() : maf(std::make_unique<maf_record>()) {}

aed_routing_state::~aed_routing_state() {
  // The record exists from construction on, whether or not a map was ever opened in it, so maf_ok
  // and not the pointer decides on closing.
  if (maf_ok) ge_close_maf(maf.get());
  if (fan_ins != nullptr) aed_d_array_destroy(fan_ins);
  if (block_names != nullptr) aed_d_array_destroy(block_names);
  if (expanders != nullptr) aed_d_array_destroy(expanders);
}

void aed_routing_init() {}

void aed_routing_exit() {}

// Can be called before each use, since arrays that already exist are kept. Each array is tried
// only when the one before it exists. After a failure the arrays made so far stay, and a later
// call goes on from there.
int aed_init_all_d_arrays(aed_ddb* db) {
  aed_routing_state& s = db->routing;
  if (s.fan_ins == nullptr) s.fan_ins = aed_d_array_create<aed_name*>(5000, 1000);
  if (s.fan_ins != nullptr && s.block_names == nullptr) s.block_names = aed_d_array_create<aed_name*>(1000, 1000);
  if (s.block_names != nullptr && s.expanders == nullptr) s.expanders = aed_d_array_create<std::int32_t>(5000, 1000);
  if (s.fan_ins == nullptr || s.block_names == nullptr || s.expanders == nullptr) {
    aed_message(AED_S_OUT_OF_MEMORY);
    return 0;
  }
  return 1;
}

// The pointers are set back to null so that the destructor of the state does not destroy the
// arrays again and aed_init_all_d_arrays can make new ones.
void aed_destroy_all_d_arrays(aed_ddb* db) {
  aed_routing_state& s = db->routing;
  for (aed_d_array<aed_name*>** a : {&s.fan_ins, &s.block_names})
    if (*a != nullptr) {
      aed_d_array_destroy(*a);
      *a = nullptr;
    }
  if (s.expanders != nullptr) {
    aed_d_array_destroy(s.expanders);
    s.expanders = nullptr;
  }
}

// --- The map --------------------------------------------------------------------------------

void aed_routing_mode_init(int dsp_id) {
  aed_ddb* db = db_of(dsp_id);
  aed_routing_state& s = db->routing;
  close_map(s);  // a reload closes the map it replaces
  if (!aed_is_lattix(dsp_id)) return;
  const char* part = aed_object_table_get_package_name(db->object_table);
  // On failure maf_ok is still 0 from close_map, and the display goes on without a map.
  if (!ge_open_maf(s.maf.get(), part, 0, 0)) return;
  if (!ge_init_maf_direct_source_arrays(s.maf.get())) {
    // Closed directly, because close_map passes over a map whose maf_ok has not been set.
    ge_close_maf(s.maf.get());
    return;
  }
  // Set once both the opening and the source arrays have succeeded, and before the counts below:
  // the totals return at once while it is 0, and aed_increment_lcell_pin_resource_count would
  // count nothing.
  s.maf_ok = 1;
  aed_dsp_id = dsp_id;
  ge_get_all_maf_indicies(s.maf.get(), aed_set_maf_index_callback);
  aed_dsp_id = 0;
  aed_setup_total_resource_counts_for_cells_pins(dsp_id);
  // Counts pins and cells only. Rows and columns are counted by aed_routing_init_from_acf, which
  // does not need this map to be open.
  aed_setup_routing_from_acf(dsp_id, 0, 1);
}

aed_object_table* aed_routing_mode_exit(aed_object_table* table) {
  // Closes the map but leaves the table alone. The same pointer is handed back, null included.
  if (table != nullptr && table->ddb != nullptr) close_map(table->ddb->routing);
  return table;
}

void aed_setup_total_resource_counts_for_cells_pins(int dsp_id) {
  aed_routing_state& s = state_of(dsp_id);
  if (!s.maf_ok) return;
  // The totals are made afresh from the map.
  aed_object_table_for_each(db_of(dsp_id)->object_table, [](AEDS_OBJECT* o) {
    // The test relies on the driver types lying between AEDE_PIN_OBJECT and AEDE_EC_OBJECT in the
    // enumeration, so a new object type must be placed with that in mind. The last argument of the
    // resource-count calls picks the total (1) or the count in use (0).
    if (o->base.type >= AEDE_PIN_OBJECT && o->base.type <= AEDE_EC_OBJECT)
      for (int kind : {AEDE_RESOURCE_1, AEDE_RESOURCE_2, AEDE_RESOURCE_4}) aed_object_set_resource_count(o, 0, kind, 1);
  });
  // Each map entry adds one to the total of each source it lists. A cell listed in three entries
  // of type 1 and two of type 2 ends with a total of 5 in AEDE_RESOURCE_1, as both types share
  // that kind.
  for (int type = 0; type <= 4; ++type) {
    const int kind = kind_of_routing_type(type);
    for_each_entry(s.maf.get(), type, [&](maf_direct_source* e) {
      for_each_source(dsp_id, e, [&](AEDS_OBJECT* o) { aed_object_increment_resource_count(o, kind, 1); });
    });
  }
}

void aed_setup_total_resource_counts_for_rows_cols(int dsp_id, int map_loaded) {
  aed_ddb* db = db_of(dsp_id);
  // Used when the database's own map is not loaded or not wanted: the part's map is opened into
  // this local record for as long as the four channel widths are read.
  maf_record header{};
  const maf_record* maf = nullptr;
  if (map_loaded && db->routing.maf_ok) {
    maf = db->routing.maf.get();
  } else if (ge_open_maf(&header, aed_object_table_get_package_name(db->object_table), 0, 1)) {
    maf = &header;
  }
  // Without a map each total falls back to 1 rather than 0.
  const int gh = maf != nullptr ? ge_maf_gh_per_row(maf) : 1;
  const int gv = maf != nullptr ? ge_maf_gv_per_column(maf) : 1;
  const int hhl = maf != nullptr ? ge_maf_hhl_per_row(maf) : 1;
  const int hhr = maf != nullptr ? ge_maf_hhr_per_row(maf) : 1;
  aed_object_table_for_each(db->object_table, [&](AEDS_OBJECT* o) {
    if (o->base.type == AEDE_COLUMN_OBJECT) {
      aed_object_set_resource_count(o, gv, AEDE_RESOURCE_1, 1);
    } else if (o->base.type == AEDE_ROW_OBJECT) {
      aed_object_set_resource_count(o, gh, AEDE_RESOURCE_2, 1);
      aed_object_set_resource_count(o, hhl, AEDE_RESOURCE_4, 1);
      aed_object_set_resource_count(o, hhr, AEDE_RESOURCE_1, 1);
    }
  });
  // Closes the local record only. The database's map belongs to its routing state and stays open
  // for the other methods.
  if (maf == &header) ge_close_maf(&header);
}

// Interconnect counts come first and are made for any device. One without rows and columns stops
// there. The rest depends on the route-info view: when it is on, an open map is reused and pins
// and cells are counted again as well, else just rows and columns are.
void aed_routing_init_from_acf(int dsp_id) {
  aed_ddb* db = db_of(dsp_id);
  const bool view_on = aed_object_table_is_route_info_view_mode(db->object_table) != 0;
  aed_set_pia_count_for_all_blocks(dsp_id);
  if (!aed_db_device_has_row_col(db)) return;
  aed_setup_total_resource_counts_for_rows_cols(dsp_id, view_on && db->routing.maf_ok);
  aed_setup_routing_from_acf(dsp_id, 1, view_on ? 1 : 0);
}

// Compares the device noted in the internal section with the one now assigned to the chip,
// ignoring case. Routing records name elements by their place on the device they were written for,
// so they mean nothing on another. When either device is absent or empty the answer is 0, and the
// records are left unread.
int aed_acf_devices_match(int dsp_id, const char* chip) {
  hrw_hnode_id node = aed_get_current_inode_id(dsp_id);
  const int kind = aed_get_current_acf_type(dsp_id);
  acf_assignment_info info{};
  info.file_types = kind;
  info.section_type = kSectionInternalInfo;
  info.section_id = chip;
  info.variable = kVarInternalDevice;
  const void* internal = acf_get_next_assignment(node, &info);
  std::string internal_device;
  if (internal != nullptr) {
    acf_assignment_info found{};
    acf_get_record_info(internal, &found);
    if (found.value != nullptr) internal_device = found.value;
  }
  char device[256] = "";
  int source = 0, variable = 0;
  char chip_out[256] = "";
  const void* assigned = hrw_asg_get_next_device_option(nullptr, node, kind, 0, chip, AEDC_VAR_DEVICE, nullptr, &source,
                                                        chip_out, sizeof chip_out, &variable, device, sizeof device);
  if (internal == nullptr || assigned == nullptr || internal_device.empty() || device[0] == '\0') return 0;
  return strcasecmp(internal_device.c_str(), device) == 0 ? 1 : 0;
}

// The two flags choose independently which objects are reset and counted again, so one group can
// be refreshed without touching the other's counts in use. Totals are not changed here.
void aed_setup_routing_from_acf(int dsp_id, int rows_columns, int pins_cells) {
  aed_ddb* db = db_of(dsp_id);
  if (!aed_db_device_has_row_col(db)) return;
  const char* chip = aed_object_table_get_chip_name(db->object_table);
  // The counts are made afresh from the records.
  aed_object_table_for_each(db->object_table, [&](AEDS_OBJECT* o) {
    const std::int32_t t = o->base.type;
    const bool channel = t == AEDE_COLUMN_OBJECT || t == AEDE_ROW_OBJECT;
    const bool driver = t >= AEDE_PIN_OBJECT && t <= AEDE_EC_OBJECT;
    if ((rows_columns && channel) || (pins_cells && driver))
      for (int kind : {AEDE_RESOURCE_1, AEDE_RESOURCE_2, AEDE_RESOURCE_4}) aed_object_set_resource_count(o, 0, kind, 0);
  });
  // Comes after the reset, so records of another device leave the chosen counts at 0 instead of
  // those of an earlier load.
  if (!aed_acf_devices_match(dsp_id, chip)) return;
  hrw_hnode_id node = aed_get_current_inode_id(dsp_id);
  acf_assignment_info info{};
  info.file_types = aed_get_current_acf_type(dsp_id);
  info.section_type = kSectionInternalInfo;
  info.section_id = chip;
  info.variable = kVarLorax;
  while (const void* record = acf_get_next_assignment(node, &info)) {
    acf_assignment_info found{};
    acf_get_record_info(record, &found);
    AEDS_OBJECT* source = driver_of(dsp_id, found.node_name);
    // An unknown driver does not drop the record. Its channels are still counted; only the route
    // info of the driver is not set.
    if (source == nullptr) aed_debug_skip(std::string("routing of '") + (found.node_name ? found.node_name : "") + "'");
    const char* text = found.value != nullptr ? found.value : "";
    int position = 0;
    while (true) {
      ge_routing_struct r{};
      // One value can hold several elements, and next is where the following one starts. If the
      // first call returns 8, say, the second reads from position 8; when that returns 0 its
      // element is still counted, and then the loop ends. A type of 0 means that nothing was read,
      // which also covers an empty value.
      const int next = ge_get_next_routing_struct(position, text, &r);
      if (r.type == 0) break;
      if (rows_columns) aed_increment_row_col_resource_count(dsp_id, &r, source);
      if (pins_cells) aed_increment_lcell_pin_resource_count(dsp_id, &r);
      if (next == 0) break;
      position = next;
    }
  }
}

void aed_increment_row_col_resource_count(int dsp_id, const ge_routing_struct* routing, AEDS_OBJECT* source) {
  AEDS_OBJECT* o = aed_get_object_from_routing_struct(dsp_id, routing);
  if (o == nullptr) return;
  // A cell or pin element also resolves to an object, but its kind is 0, so just rows and columns
  // are counted here.
  const int kind = kind_of_channel(routing->type);
  if (kind == 0) return;
  aed_object_increment_resource_count(o, kind, 0);
  if (source != nullptr) aed_object_set_route_info(source, kind, 1);
}

// An element in use is counted for each source the map lists for it, not just for the one that
// drives it. The count can thus be set against the total: a cell with a total of 6 and a count of
// 2 has two of the six channels it could drive taken. Needs the open map, else nothing is counted.
void aed_increment_lcell_pin_resource_count(int dsp_id, const ge_routing_struct* routing) {
  aed_routing_state& s = state_of(dsp_id);
  if (!s.maf_ok) return;
  const int kind = kind_for_pins_and_cells(routing->type);
  if (kind == 0) return;
  for_each_source(dsp_id, ge_get_maf_direct_source(s.maf.get(), routing),
                  [&](AEDS_OBJECT* o) { aed_object_increment_resource_count(o, kind, 0); });
}

// --- Interconnect inputs of LABs and EABs ----------------------------------------------------------

int aed_get_all_assignments_in_block(int dsp_id, AEDS_OBJECT* block) {
  AED_ASSERT(block != AEDC_NULL_OBJECT_ID, "object_id != AEDC_NULL_OBJECT_ID", kUnit);
  aed_ddb* db = db_of(dsp_id);
  if (!aed_init_all_d_arrays(db)) return 0;
  aed_d_array<aed_name*>* names = db->routing.block_names;
  aed_d_array_clear(names);
  bool failed = false;
  // Cells are numbered from 0, and the first number without a cell ends the block.
  for (std::uint32_t k = 0;; ++k) {
    AEDS_OBJECT* cell = aed_object_table_get_cell_in_block_by_number(db->object_table, block, k);
    if (cell == nullptr || failed) break;
    add_names_of(names, cell, &failed);
    // A cell may have a connected record with names of its own. When there is none, add_names_of
    // takes the null and adds nothing.
    add_names_of(names, aed_obj_get_connected_rec_id(db, cell), &failed);
  }
  // Names may also be assigned to the block as a whole, without a cell.
  add_names_of(names, block, &failed);
  return failed ? 0 : 1;
}

// A name without an associated object is in no block, so the answer is 0 and pia_count does not
// skip that fan-in.
int aed_nodes_are_in_same_block(const aed_name* a, const aed_name* b) {
  AEDS_OBJECT* oa = aed_name_get_associated_object_id(a);
  AEDS_OBJECT* ob = aed_name_get_associated_object_id(b);
  if (oa == nullptr || ob == nullptr) return 0;
  for (std::int32_t type : {AEDE_LAB_OBJECT, AEDE_EAB_OBJECT}) {
    AEDS_OBJECT* pa = aed_object_get_parent_of_type(oa, type);
    // The null test matters: two objects outside any LAB would otherwise both have a null parent
    // and pass for neighbours.
    if (pa != nullptr && pa == aed_object_get_parent_of_type(ob, type)) return 1;
  }
  return 0;
}

namespace {

// What the counts ask the names database of a name, each asked once for
// all the blocks counted together: the fan-ins of a name in a block (each
// with its floorplan name, or none) and, for a fan-in, its mask and chain.
// The answers sit in flat side tables; a name's mark points to its entry.
struct fan_in_ref {
  aed_name* name = nullptr;  // none when the text is no floorplan name
  std::uint32_t text = 0;    // then its text, in the texts table
};

// Ranges and texts are kept as indices, not pointers, because the side tables move when they grow.
struct name_answers {
  aed_name* name = nullptr;
  const name_info* record = nullptr;  // its record in the names database, once found
  std::uint32_t first = 0;  // its fan-ins in the fan-ins table
  std::uint32_t count = 0;
  std::uint32_t mask = 0;
  std::int32_t chain = 0;
  std::uint32_t destination = 0;  // its chain destination in the texts table, as the name table keeps it
  std::uint8_t asked = 0;         // kFanInsAsked, kFactsAsked, kKnown
};

// kRecordFound is set when the record has been searched for, even if the search gave null, so a
// missing name is searched for once. kKnown says that the record was there and the mask and chain
// are filled in.
constexpr std::uint8_t kFanInsAsked = 1, kFactsAsked = 2, kKnown = 4, kRecordFound = 8;

// Marks live in the names themselves and are shared by all users of that field. If another walk
// overwrites one, holds() fails and the name gets a new entry: the question is asked again, but
// the answer is the same.
class pia_answers {
 public:
  explicit pia_answers(int dsp_id) : dsp_id_(dsp_id), records_(dsp_id), texts_(1) {}

  // Whether the name has an entry here (a mark may be left from another walk).
  bool holds(const aed_name* name) const {
    // A mark is the entry's place plus one, so 0 means none and mark 3 leads to entries_[2]. The
    // range is tested before the entry is read, and the name in it must match, as an old mark can
    // be in range by chance.
    return name->mark > 0 && name->mark <= entries_.size() && entries_[name->mark - 1].name == name;
  }

  // The name's entry, made when it has none; its place is the name's mark less one.
  name_answers& of(aed_name* name) {
    // The reference points into a vector, so it must not be kept across a call that may add
    // another entry.
    if (holds(name)) return entries_[name->mark - 1];
    entries_.emplace_back().name = name;
    name->mark = static_cast<std::uint32_t>(entries_.size());
    return entries_.back();
  }

  const std::string& text(std::uint32_t index) const { return texts_[index]; }

  // The name's fan-ins, asked of the names database the first time.
  std::pair<const fan_in_ref*, const fan_in_ref*> fan_ins_of(aed_name* name) {
    name_answers& a = of(name);
    if (!(a.asked & kFanInsAsked)) {
      a.asked |= kFanInsAsked;
      // The name's fan-ins form one unbroken run from here. Nothing else may append to fan_ins_
      // until count is taken below; records_.of keeps to its own map.
      a.first = static_cast<std::uint32_t>(fan_ins_.size());
      // As aed_get_next_fan_in_of_name walks them: none for an input, and
      // the list ends at its first empty slot.
      const name_info* record = name->type != AEDE_INPUT_NAME ? record_of(a) : nullptr;
      if (record != nullptr)
        for (const name_info* source : nam_record_fan_ins(record)) {
          if (source == nullptr) break;
          const record_names::entry& e = records_.of(source);
          if (e.text.empty()) break;
          fan_in_ref& r = fan_ins_.emplace_back();
          r.name = e.name;
          if (r.name == nullptr) r.text = add_text(e.text);
        }
      a.count = static_cast<std::uint32_t>(fan_ins_.size()) - a.first;
    }
    // These pointers last until another name's fan-ins are first asked. facts_of may be called
    // between, since it adds to the entries and texts but not to fan_ins_.
    const fan_in_ref* first = fan_ins_.data() + a.first;
    return {first, first + a.count};
  }

  // A fan-in's mask and chain, asked of the names database the first time.
  const name_answers& facts_of(aed_name* fan_in) {
    name_answers& f = of(fan_in);
    if (f.asked & kFactsAsked) return f;
    f.asked |= kFactsAsked;
    const int names_db = display_of(dsp_id_)->name_db_id;
    const name_info* record = record_of(f);
    if (record == nullptr) return f;
    f.mask = nam_record_mask(record);
    f.asked |= kKnown;
    if (f.mask & NAMC_CONTAINS_NEXT_CHAIN) {
      char destination[256] = "";
      nam_get_chain_destination_for_source(names_db, fan_in->text, &f.chain, destination, sizeof destination);
      // Brought to the name table's form, so that it can be compared with a name's text directly.
      f.destination = add_text(table_text(destination));
    }
    return f;
  }

 private:
  // The record of an entry's name, found by its text the first time.
  const name_info* record_of(name_answers& a) {
    if (!(a.asked & kRecordFound)) {
      a.asked |= kRecordFound;
      a.record = nam_find_record(display_of(dsp_id_)->name_db_id, a.name->text);
    }
    return a.record;
  }

  std::uint32_t add_text(std::string text) {
    texts_.push_back(std::move(text));
    return static_cast<std::uint32_t>(texts_.size() - 1);
  }

  int dsp_id_;
  record_names records_;
  std::vector<name_answers> entries_;
  std::vector<fan_in_ref> fan_ins_;
  std::vector<std::string> texts_;  // 0 the empty text
};

// Collects the fan-ins of the block's names in the database's fan_ins set, whose length is the
// result, so it is no sum over the names. A lock, array or insertion that fails gives
// AEDC_UNKNOWN_COUNT, not a partial count.
std::int32_t pia_count(int dsp_id, AEDS_OBJECT* block, pia_answers* answers) {
  aed_display* d = display_of(dsp_id);
  names_lock lock(d->name_db_id);
  if (!lock.held()) return AEDC_UNKNOWN_COUNT;
  if (!aed_get_all_assignments_in_block(dsp_id, block)) return AEDC_UNKNOWN_COUNT;
  const bool always = aed_get_always_uses_pia(d->db_id) != 0;
  aed_routing_state& s = d->db_id->routing;
  aed_d_array_clear(s.fan_ins);
  for (std::int32_t i = 0; i < aed_d_array_get_count(s.block_names); ++i) {
    aed_name* name = aed_d_array_get_element(s.block_names, i);
    const auto [first, last] = answers->fan_ins_of(name);
    for (const fan_in_ref* r = first; r != last; ++r) {
      aed_name* fan_in = r->name;
      if (fan_in == nullptr) {
        aed_debug_skip(std::string("fan-in '") + answers->text(r->text) + "' of '" + name->text +
                       "' is not a floorplan name");
        continue;
      }
      // A fan-in from the same LAB or EAB is left out unless the database says that the
      // interconnect is always used.
      if (!always && aed_nodes_are_in_same_block(fan_in, name)) continue;
      const name_answers& f = answers->facts_of(fan_in);
      if (!(f.asked & kKnown)) {
        aed_debug_skip(std::string("fan-in '") + fan_in->text + "' is not in the names database");
        continue;
      }
      if (f.mask & kUncountedFanIn) continue;
      bool counted = f.chain == 0;
      if (f.chain >= 1 && f.chain <= 3) {
        counted = strcasecmp(answers->text(f.destination).c_str(), name->text) == 0;
      } else if (f.chain > 3) {
        aed_debug_skip(std::string("chain type ") + std::to_string(f.chain) + " of '" + fan_in->text + "'");
        continue;
      }
      if (counted && !aed_d_array_add_sorted_element(s.fan_ins, fan_in)) return AEDC_UNKNOWN_COUNT;
    }
  }
  return aed_d_array_get_count(s.fan_ins);
}

// Asks the names database, in the name table's order (that of the
// database), everything the counts of these blocks will ask: the answers
// are the same as asked block by block, but the database is read in order.
void ask_in_table_order(int dsp_id, const std::vector<AEDS_OBJECT*>& blocks, pia_answers* answers) {
  aed_display* d = display_of(dsp_id);
  names_lock lock(d->name_db_id);
  // Giving up here loses nothing but the reading order: pia_count asks for whatever has no answer
  // yet.
  if (!lock.held()) return;
  aed_routing_state& s = d->db_id->routing;
  std::vector<std::uint8_t> wanted;  // by the names' marks: 1 its fan-ins, 2 its facts
  auto want = [&](aed_name* n, std::uint8_t what) {
    answers->of(n);
    // Runs parallel to the entries: place mark - 1, grown as marks are given out. A name that is
    // both in a block and a fan-in ends with 1 | 2 = 3.
    if (n->mark > wanted.size()) wanted.resize(n->mark, 0);
    wanted[n->mark - 1] |= what;
  };
  auto wants = [&](const aed_name* n, std::uint8_t what) {
    // Most checks meet names without an entry or with an old mark, so holds() must come before
    // mark is used as an index.
    return answers->holds(n) && n->mark <= wanted.size() && (wanted[n->mark - 1] & what) != 0;
  };
  for (AEDS_OBJECT* block : blocks) {
    if (!aed_get_all_assignments_in_block(dsp_id, block)) continue;
    for (std::int32_t i = 0; i < aed_d_array_get_count(s.block_names); ++i)
      want(aed_d_array_get_element(s.block_names, i), 1);
  }
  std::vector<aed_name*> fan_ins;
  aed_name_table_for_each(d->name_table_id, [&](aed_name* n) {
    if (!wants(n, 1)) return;
    fan_ins.clear();  // copied out: marking a fan-in may move the side tables
    const auto [first, last] = answers->fan_ins_of(n);
    for (const fan_in_ref* r = first; r != last; ++r)
      if (r->name != nullptr) fan_ins.push_back(r->name);
    for (aed_name* f : fan_ins) want(f, 2);
  });
  // Needs a walk of its own, since a fan-in can stand in the table before the name that asks for
  // it.
  aed_name_table_for_each(d->name_table_id, [&](aed_name* n) {
    if (wants(n, 2)) answers->facts_of(n);
  });
}

}  // namespace

std::int32_t aed_calculate_pia_count_for_block(int dsp_id, AEDS_OBJECT* block) {
  AED_ASSERT(block != AEDC_NULL_OBJECT_ID, "object_id != AEDC_NULL_OBJECT_ID", kUnit);
  // Lives for this one count. The marks it leaves in the names are told apart by holds() in the
  // next use.
  pia_answers answers(dsp_id);
  return pia_count(dsp_id, block, &answers);
}

void aed_set_pia_count_for_all_blocks(int dsp_id) {
  aed_ddb* db = db_of(dsp_id);
  std::vector<AEDS_OBJECT*> blocks;
  for (std::int32_t type : {AEDE_LAB_OBJECT, AEDE_EAB_OBJECT})
    aed_object_table_for_each(db->object_table, [&](AEDS_OBJECT* o) {
      if (o->base.type == type) blocks.push_back(o);
    });
  pia_answers answers(dsp_id);
  ask_in_table_order(dsp_id, blocks, &answers);
  // All blocks share one set of answers, so a name that feeds several blocks is asked about once.
  // A count that failed is stored as AEDC_UNKNOWN_COUNT.
  for (AEDS_OBJECT* block : blocks) aed_object_set_resource_count(block, pia_count(dsp_id, block, &answers), AEDE_RESOURCE_1, 0);
}

// --- Expanders and the most used resources ------------------------------------------------------

int aed_get_expander_count_for_node(int dsp_id, const aed_name* name, std::int32_t* direct,
                                    aed_d_array<std::int32_t>* set) {
  // Direct expanders are added to the caller's running sum, while shareable ones are gathered in
  // one set across names. The callers add both at the end: two names with 2 and 1 direct expanders
  // and a set of 4 give 7.
  const int names_db = display_of(dsp_id)->name_db_id;
  std::uint32_t count = 0;
  aed_get_direct_expander_count(names_db, name->text, &count);
  *direct += static_cast<std::int32_t>(count);
  // Starting value of the walk; each call replaces e with the next shareable expander.
  std::int32_t e = -1;
  while (aed_get_next_shareable_expander(names_db, name->text, &e))
    if (!aed_d_array_add_sorted_element(set, e)) return 0;
  return 1;
}

std::int32_t aed_get_expander_count_for_cell(int dsp_id, AEDS_OBJECT* cell) {
  aed_routing_state& s = db_of(dsp_id)->routing;
  std::int32_t direct = 0;
  // The array must exist by now. aed_get_expander_count_for_object creates it before it comes
  // here.
  aed_d_array_clear(s.expanders);
  for (aed_list_node<aed_name>* n = cell->assignments; n != nullptr; n = n->next)
    if (!aed_get_expander_count_for_node(dsp_id, n->data, &direct, s.expanders)) return -1;
  return direct + aed_d_array_get_count(s.expanders);
}

std::int32_t aed_get_expander_count_for_block(int dsp_id, AEDS_OBJECT* block) {
  // Comes first, as it creates the arrays as well as filling block_names; s.expanders may not
  // exist before it.
  if (!aed_get_all_assignments_in_block(dsp_id, block)) return -1;
  aed_routing_state& s = db_of(dsp_id)->routing;
  std::int32_t direct = 0;
  aed_d_array_clear(s.expanders);
  for (std::int32_t i = 0; i < aed_d_array_get_count(s.block_names); ++i)
    if (!aed_get_expander_count_for_node(dsp_id, aed_d_array_get_element(s.block_names, i), &direct, s.expanders))
      return -1;
  return direct + aed_d_array_get_count(s.expanders);
}

std::int32_t aed_get_expander_count_for_object(int dsp_id, AEDS_OBJECT* object) {
  aed_display* d = display_of(dsp_id);
  // Held until the return, so it covers the questions the cell and block counts put to the names
  // database; they take no lock themselves.
  names_lock lock(d->name_db_id);
  if (!lock.held()) return -1;
  if (!aed_init_all_d_arrays(d->db_id)) return -1;
  const std::int32_t type = object->base.type;
  if (type == AEDE_LCELL_OBJECT || type == AEDE_EC_OBJECT) return aed_get_expander_count_for_cell(dsp_id, object);
  if (type == AEDE_LAB_OBJECT || type == AEDE_EAB_OBJECT) return aed_get_expander_count_for_block(dsp_id, object);
  // Just cells and blocks have expander counts, so another type is an error of the caller.
  aed_fail_internal(kUnit, __LINE__);
  return -1;
}

AEDS_OBJECT* aed_get_object_with_highest_resource_count(int dsp_id, int kind, std::int32_t type) {
  aed_object_table* t = db_of(dsp_id)->object_table;
  AEDS_OBJECT* best = nullptr;
  // Starting at 0 with a strict comparison, an object with nothing in use is never chosen, and the
  // first of equals wins: counts 3, 5, 5 give the second object. Null means that no object of the
  // type has any in use.
  std::int32_t most = 0;
  aed_object_table_for_each(t, [&](AEDS_OBJECT* o) {
    if (o->base.type != type) return;
    const std::int32_t used = aed_object_get_resource_count(o, kind, 0);
    if (used > most) {
      most = used;
      best = o;
    }
  });
  return best;
}

AEDS_OBJECT* aed_get_object_with_highest_pia_count(int dsp_id) {
  AEDS_OBJECT* lab = aed_get_object_with_highest_resource_count(dsp_id, AEDE_RESOURCE_1, AEDE_LAB_OBJECT);
  AEDS_OBJECT* eab = aed_get_object_with_highest_resource_count(dsp_id, AEDE_RESOURCE_1, AEDE_EAB_OBJECT);
  if (eab == nullptr) return lab;
  if (lab == nullptr) return eab;
  // On equal counts the LAB is preferred.
  return aed_object_get_resource_count(eab, AEDE_RESOURCE_1, 0) > aed_object_get_resource_count(lab, AEDE_RESOURCE_1, 0)
             ? eab
             : lab;
}

void aed_setup_resources_on_selection(int dsp_id, aed_list<AEDS_OBJECT>* list) {
  aed_ddb* db = db_of(dsp_id);
  aed_routing_state& s = db->routing;
  if (!s.maf_ok) return;
  maf_record* maf = s.maf.get();
  // Drops the marks of the previous selection, which would otherwise be highlighted along with the
  // new one.
  ge_clear_maf_routing_destinations(maf);
  auto highlight = [&](AEDS_OBJECT* o, std::uint8_t flag) {
    const std::int32_t t = o->base.type;
    // Cells, and pins whose cell is an IOC, get display flags. Other objects are merely added to
    // the list.
    const bool flags = t == AEDE_LCELL_OBJECT || t == AEDE_EC_OBJECT || t == AEDE_IOC_OBJECT ||
                       (t == AEDE_PIN_OBJECT && o->record.pin->cell != nullptr &&
                        o->record.pin->cell->base.type == AEDE_IOC_OBJECT);
    if (flags) aed_object_set_resource_display_flags(o, flag);
    aed_list_add(list, o);
  };
  for (aed_list_node<AEDS_OBJECT>* n = db->object_table->selected_list->head; n != nullptr; n = n->next) {
    AEDS_OBJECT* o = n->data;
    // An index of -1 means that the map has no element for the object, so there is nothing to
    // follow.
    if (o->maf_index == -1) continue;
    if (o->base.type == AEDE_PIN_OBJECT) {
      ge_set_maf_routing_destinations(maf, o->maf_index);
      ge_routing_struct r{};
      // For a pin the other direction is shown too: the sources of its own map entry are
      // highlighted with flag 8.
      if (ge_get_routing_struct_for_maf_index(maf, o->maf_index, &r))
        for_each_source(dsp_id, ge_get_maf_direct_source(maf, &r), [&](AEDS_OBJECT* src) { highlight(src, 8); });
    } else if (o->base.type == AEDE_LCELL_OBJECT || o->base.type == AEDE_EC_OBJECT) {
      ge_set_maf_routing_destinations(maf, o->maf_index);
    }
  }
  // Runs after the whole selection has been marked, so one walk serves all selected objects.
  for (int type = 0; type <= 4; ++type)
    for_each_entry(maf, type, [&](maf_direct_source* e) {
      if (e->marked) for_each_source(dsp_id, e, [&](AEDS_OBJECT* src) { highlight(src, display_flag_of(type)); });
    });
}

// --- Elements and objects ------------------------------------------------------------------------

std::int32_t aed_get_mux_type_from_routing_type(int routing_type) {
  // Gives the numbering 0 to 4 its meaning. The loops over routing types, kind_of_routing_type and
  // display_flag_of rely on the same order, so all must change together.
  switch (routing_type) {
    case 0: return MDBT_GH;
    case 1: return MDBT_GV;
    case 2: return MDBT_RAM_GV;
    case 3: return MDBT_HHL;
    case 4: return MDBT_HHR;
    default: aed_fail_internal(kUnit, __LINE__);
  }
}

int aed_get_routing_struct_from_object(int dsp_id, const AEDS_OBJECT* object, ge_routing_struct* routing) {
  aed_routing_state& s = state_of(dsp_id);
  // The struct is not filled in when there is no open map or the object has no place in it, so
  // callers must test the result.
  if (!s.maf_ok || object->maf_index == -1) return 0;
  return ge_get_routing_struct_for_maf_index(s.maf.get(), object->maf_index, routing);
}

// Needs no open map, just the device's geometry, which is why the index callback and the row and
// column counts can use it. Null means that the floorplan has no such place.
AEDS_OBJECT* aed_get_object_from_routing_struct(int dsp_id, const ge_routing_struct* routing) {
  aed_ddb* db = db_of(dsp_id);
  if (!aed_db_device_has_row_col(db)) return nullptr;
  const std::int32_t r = routing->row, c = routing->column, u = routing->index;
  const std::int32_t eab = aed_db_device_has_ram(db) ? aed_db_get_device_ram_col(db) : 0;
  // Map columns start at 0 and floorplan columns at 1, and the RAM column takes a number of its
  // own. With the RAM column at 5, c = 3 gives k = 4, but c = 4 would give 5 and moves on to 6.
  // Without a RAM column nothing shifts.
  std::int32_t k = c + 1;
  if (eab != 0 && c + 1 >= eab) ++k;
  aed_object_table* t = db->object_table;
  switch (routing->type) {
    case MDBT_LCELL: return aed_object_table_find_object_by_row_column_index(t, r + 1, k, u);
    case MDBT_SOURCE: return eab != 0 ? aed_object_table_find_object_by_row_column_index(t, r + 1, eab, u) : nullptr;
    // Row 0 and column 0 are the floorplan's edges: a horizontal I/O lies in column 0 of its row,
    // a vertical one in row 0 of its column.
    case MDBT_HIO: return aed_object_table_find_object_by_row_column_index(t, r + 1, 0, u);
    case MDBT_VIO: return aed_object_table_find_object_by_row_column_index(t, 0, k, u);
    // Index -1 asks for the row itself. All three kinds resolve to the same row object, and
    // kind_of_channel keeps their counts apart.
    case MDBT_GH:
    case MDBT_HHL:
    case MDBT_HHR: return aed_object_table_find_object_by_row_column_index(t, r + 1, 0, -1);
    case MDBT_GV: return aed_object_table_find_object_by_row_column_index(t, 0, k, -1);
    case MDBT_RAM_GV: return eab != 0 ? aed_object_table_find_object_by_row_column_index(t, 0, eab, -1) : nullptr;
    default: return nullptr;
  }
}

AEDS_OBJECT* aed_get_object_from_maf_index(int dsp_id, std::int32_t maf_index) {
  aed_routing_state& s = state_of(dsp_id);
  if (!s.maf_ok) return nullptr;
  ge_routing_struct r{};
  if (!ge_get_routing_struct_for_maf_index(s.maf.get(), maf_index, &r)) return nullptr;
  return aed_get_object_from_routing_struct(dsp_id, &r);
}

// --- Name lines -------------------------------------------------------------------------------------

void aed_load_routing_info_for_names(int dsp_id) {
  aed_display* d = display_of(dsp_id);
  if (d->line_table == nullptr || d->name_table_id == nullptr) return;
  names_lock lock(d->name_db_id);
  if (!lock.held()) return;
  // Declared after the lock, so it is destroyed before the lock is released.
  record_names records(dsp_id);
  aed_name_table_for_each(d->name_table_id, [&](aed_name* name) {
    std::uint32_t count = 0;
    aed_name* chained = nullptr;
    // The name's record, found once for its mask and its fan-outs.
    const name_info* record = nam_find_record(d->name_db_id, name->text);
    // The names database marks a name with RAM cells, parallel expanders or a
    // chain, so the mask spares the three questions for the many without.
    const std::uint32_t mask = record != nullptr ? nam_record_mask(record) : 0;
    // A name gets at most one line from this chain of tests. A set mask bit whose question then
    // yields nothing falls through to the next test.
    if ((mask & NAMC_RAM_NODE) && aed_get_ram_cells(d->name_db_id, name->text, &count)) {
      aed_graphics_table_add_chain_eab_line(d->line_table, AEDE_RAM_LINE, name, static_cast<std::int32_t>(count));
    } else if ((mask & NAMC_CONTAINS_PARALLEL_EXPANDERS) &&
               aed_get_parallel_expander_count(d->name_db_id, name->text, &count)) {
      aed_graphics_table_add_chain_eab_line(d->line_table, AEDE_EXPANDER_LINE, name, static_cast<std::int32_t>(count));
    } else if (mask & NAMC_CONTAINS_NEXT_CHAIN) {
      char destination[AEDC_NODE_NAME_SIZE] = "";
      if (aed_get_chain_destination(d->name_db_id, name->text, destination, sizeof destination)) {
        const std::string text = table_text(destination);
        // A chain that leads back to the name itself gets no line.
        if (text != name->text) {
          chained = aed_name_table_hash_table_lookup_by_text(d->name_table_id, text.c_str(), AEDE_ANY_NAME);
          if (chained != nullptr) aed_graphics_table_add_expander_line(d->line_table, name, chained);
        }
      }
    }
    // The fan-outs as aed_get_next_fan_out_of_name walks them: none for an
    // output with a buried name of its text, an input's own text passed
    // over, and the list ends at its first empty slot.
    if (record == nullptr) return;
    if (name->type == AEDE_OUTPUT_NAME &&
        aed_name_table_hash_table_lookup_by_text(d->name_table_id, name->text, AEDE_BURIED_NAME) != nullptr)
      return;
    for (const name_info* fan_out : nam_record_fan_outs(record)) {
      if (fan_out == nullptr) break;
      const record_names::entry& e = records.of(fan_out);
      if (e.text.empty()) break;
      if (name->type == AEDE_INPUT_NAME && strcasecmp(e.text.c_str(), name->text) == 0) continue;
      aed_name* dest = e.name;
      if (dest == nullptr) {
        aed_debug_skip(std::string("fan-out '") + e.text + "' of '" + name->text + "' is not a floorplan name");
        continue;
      }
      // Looking up a buried name's own text may find the buried name again. The output of that
      // text is taken instead, if there is one, so that the line leads to it and not back to its
      // start.
      if (name->type == AEDE_BURIED_NAME && strcasecmp(dest->text, name->text) == 0) {
        if (aed_name* output = aed_name_table_hash_table_lookup_by_text(d->name_table_id, name->text, AEDE_OUTPUT_NAME))
          dest = output;
      }
      // The chain line above already joins these two names, so a destination in another chip gets
      // no routing line as well. chained is null when no chain destination was found, and then
      // never equals dest.
      if (dest == chained && aed_name_is_in_other_chip(dest)) continue;
      aed_graphics_table_add_routing_line(d->line_table, name, dest);
    }
  });
}
