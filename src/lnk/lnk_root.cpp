// The run of the SNF linker: the subdesign table from the SUB_NET records,
// sorted so that the instances of one subdesign are neighbours, the
// validation of every instance against its netlist, the linked netlist
// created with a name tree of the right size, each subdesign netlist
// inserted under its instance's prefix, the top-level logic and pins
// traced around them, probes and groups added, and the file written.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_libpath.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "lnk/lnk_internal.h"

// Carries one link from the SUB_NET records of the database to the finished file, with the working
// state held in globals. lnk_entry drives it: link_subdesigns fills lnk_subnets, sorts it, and
// opens and fills the netlist behind lnk_linked_handle, then finish_and_write adds the top level
// and stores the result. The order matters, because the name tree is sized from a count that must
// be complete, and a loaded subdesign netlist passes from one table entry to the next. lnk_cleanup
// runs at both ends, so a run starts from empty state and closes whatever a failed step left open.
int lnk_internal_to_debug = 0;
sna_handle lnk_linked_handle = SNA_NO_HANDLE;
std::vector<lnk_subnet_entry> lnk_subnets;
int lnk_subnet_count = 0;
std::vector<lnk_group_entry> lnk_group_table;
int lnk_group_count = 0;
// Size handed to sna_create_search_tree. It starts at 1, and lnk_cleanup puts it back to 1, not 0.
std::uint32_t lnk_total_name_count = 1;
std::uint32_t lnk_current_name = 0;
int lnk_found_timing_subnet = 0;
int lnk_found_functional_subnet = 0;
// This and lnk_alloc_count must both be back at 0 once lnk_cleanup has released everything;
// otherwise it reports the remainder.
long lnk_total_memory = 0;
long lnk_alloc_count = 0;
int lnk_sna_error = 0;

namespace {

// The probe calls are given one less than the buffer size, 32, as their limit.
constexpr int kProbeNameSize = 33;
constexpr std::uint32_t kBuiltPinMark = 0x4;

// A missing key counts as off, and so does every value except "on" in either case: "1" or "yes"
// does not switch a setting on.
bool setting_on(const char* key) {
  const char* value = ge_get_cfg(key);
  return value != nullptr && strcasecmp(value, "on") == 0;
}

// The extension is given without its dot. A missing design name is passed on as an empty string,
// not as a null pointer.
std::string project_file(const char* extension) {
  char path[LNK_PATH_SIZE];
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", extension);
  return path;
}


void meter(int percent) { mdp_AdvanceMeter(percent); }

// Steps 2 to 10 of the run: true when every subdesign netlist is inserted.
bool link_subdesigns() {
  // Tri-state buses are looked for first, so a design that has one stops before the subdesign
  // table is filled.
  if (lnk_check_for_tri_buses() || !lnk_read_database()) return false;
  // Must come before the insertion loop, which hands a loaded netlist only to the directly
  // following entry.
  lnk_sort_macrofunctions();
  meter(10);
  if (!lnk_validate_netlists()) return false;
  meter(20);
  if (!lnk_create_snf()) return false;
  // The tree goes into the emptied netlist, and lnk_total_name_count has to be final by now
  // because the size is fixed in this call.
  if (const int code = sna_create_search_tree(lnk_total_name_count, lnk_linked_handle); code != SNA_OK) {
    lnk_report_sna_error(code, -1);
    return false;
  }
  lnk_current_name = lnk_first_name(lnk_linked_handle);
  // Read before the first subdesign is inserted, so these counts cover only what the new netlist
  // holds from the start.
  const std::uint32_t nodes = lnk_linked_header()->node_count, devices = lnk_linked_header()->device_count;
  lnk_linked_pins = {{}, nodes, nodes, devices, devices};
  // Every name already present gets place 0, which means that no run has checked it, so
  // lnk_name_tree_is_valid will compare it.
  lnk_checked_names = {lnk_linked_handle, std::vector<std::uint32_t>(lnk_linked_header()->name_count, 0), 1};
  lnk_group_table.clear();
  lnk_group_table.reserve(LNK_MAX_GROUPS);
  meter(30);
  bool linked = true;
  for (int i = 0; linked && i < lnk_subnet_count; ++i) {
    // Multiplying before dividing keeps the steps in integers: four subdesigns give 30, 42, 55 and
    // 67 percent. The count cannot be 0 inside the loop.
    meter(30 + 50 * i / lnk_subnet_count);
    linked = lnk_prepare_and_add_netlist(i) != 0;
  }
  return linked;
}

// Step 11: the top level around the subdesigns, then the file; true when
// the file was written.
bool finish_and_write(bool* link) {
  // Steps that look up nodes by name, the probes and groups, come after the interconnect has been
  // built, and the groups are collected before they are written.
  meter(80);
  lnk_build_interconnect();
  lnk_create_stub_names();
  lnk_resolve_probes();
  lnk_load_top_level_groups();
  lnk_write_group_state_tag();
  // The flag behind link separates two kinds of failure. It goes false only for a bad name tree,
  // which makes lnk_entry skip both dumps; a failure to set the type or write the file leaves it
  // true, so the dumps can still be made.
  meter(90);
  *link = lnk_name_tree_is_valid() != 0;
  // A name tree out of order cannot be searched: it is never written.
  if (!*link || !lnk_write_snf_type()) return false;
  const std::string path = lnk_linked_path();
  if (const int code = sna_write_snf(path.c_str(), lnk_linked_handle); code != SNA_OK) {
    lnk_report_sna_error(code, -1);
    return false;
  }
  mdp_PrintSnfFile(0);
  return true;
}

}  // namespace

std::string lnk_linked_path() { return project_file(ge_get_file_ext(GE_FT_SNF)); }

// Returns nothing; failure shows only through messages. link says whether the netlist in memory is
// complete and in order, written whether the file was stored.
void lnk_entry() {
  meter(0);
  lnk_init();
  lnk_forget_errors();
  bool link = link_subdesigns();
  const bool written = link && finish_and_write(&link);
  // Needs lnk_linked_handle, so it has to come before lnk_cleanup. The second dump loads the file
  // from its path and therefore comes after the handle is closed.
  if (link) lnk_dump_linked_snf(0);
  lnk_cleanup();
  if (link) lnk_dump_linked_snf(1);
  // A last resort for a run that failed without reporting an error. lnk_forget_errors at the start
  // keeps errors of an earlier run from suppressing it.
  if (!written && !lnk_error_reported()) lnk_message(LNK_E_NOT_WRITTEN, lnk_linked_path().c_str());
  meter(100);
}

// The cleanup has to precede lnk_read_cfg: it sets lnk_internal_to_debug to 0 and would wipe out a
// setting read before it.
int lnk_init() {
  lnk_message(LNK_D_VERSION, lnk_version_text());
  lnk_cleanup();
  return lnk_read_cfg();
}

int lnk_read_cfg() {
  const char* debug = ge_get_cfg("lnk_internal_to_debug");
  // A missing or empty setting leaves the flag as it is; any other text than "on" turns it off.
  if (debug != nullptr && debug[0] != '\0') lnk_internal_to_debug = strcasecmp(debug, "on") == 0 ? 1 : 0;
  if (setting_on("lnk_dump_database")) db_dump_database(project_file("ddd").c_str());
  return 1;
}

// Points out the sources of the bus one by one and then gives a single message for the whole bus.
void lnk_report_tri_bus(std::int32_t id) {
  const db_tri_bus* bus = db_rec<db_tri_bus>(id);
  const std::int32_t* source = db_tail<std::int32_t>(bus);
  // The record holds one source fewer than bus_width: a width of 4 visits entries 0 to 2. Sources
  // can be negative, which marks an inversion, so the sign is dropped before the id is used.
  for (std::int32_t k = 0; k + 1 < bus->bus_width; ++k)
    if (db_is_valid_record(DB_ABS(source[k]))) db_locate(DB_ABS(source[k]));
  lnk_message(LNK_E_TRI_BUS);
}

int lnk_check_for_tri_buses() {
  int found = 0;
  // Searching from id 0 starts at the beginning, and a result of 0 ends the walk. The loop does
  // not stop at the first hit, so each bus is reported.
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_TRI_BUS)) != 0;) {
    mdp_AdvanceClock();
    lnk_report_tri_bus(id);
    found = 1;
  }
  return found;
}

// Fills one entry per SUB_NET record in database order. No records, too many records or a netlist
// that cannot be found give 0, each after a message.
int lnk_read_database() {
  const std::int32_t n = db_record_count(DBRT_SUB_NET);
  if (n == 0) {
    lnk_message(LNK_E_NO_SUBNETS);
    return 0;
  }
  // The limit itself is already refused; the largest design accepted has LNK_MAX_SUBNETS - 1
  // instances.
  if (n >= LNK_MAX_SUBNETS) {
    lnk_message(LNK_E_TOO_MANY_SUBNETS);
    return 0;
  }
  // One blank entry follows the n used ones, so loops must go by lnk_subnet_count and not by the
  // size of the vector.
  lnk_subnets.assign(static_cast<std::size_t>(n) + 1, lnk_subnet_entry{});
  // Set before the loop because lnk_set_path_and_net_name refuses an index that is not below this
  // count. Afterwards it is set to the number of entries really filled.
  lnk_subnet_count = n;
  int filled = 0;
  bool ok = true;
  for (std::int32_t id = 0; ok && filled < n && (id = db_find_next_record(id, DBRT_SUB_NET)) != 0; ++filled) {
    mdp_AdvanceClock();
    lnk_subnet_entry& e = lnk_subnets[static_cast<std::size_t>(filled)];
    e.sub_net_id = id;
    e.net_id = db_rec<db_sub_net>(id)->net_id;
    ok = lnk_set_path_and_net_name(filled) != 0;
  }
  if (!ok) return 0;
  lnk_subnet_count = filled;
  return 1;
}

// Completes an entry whose sub_net_id is already set: the path of its netlist file and the prefix
// for its names.
int lnk_set_path_and_net_name(int entry) {
  if (entry >= lnk_subnet_count) {
    LNK_REFUSED("array_index < lnk_subnet_count");
    return 0;
  }
  lnk_subnet_entry& e = lnk_subnets[static_cast<std::size_t>(entry)];
  const db_sub_net* sub = db_rec<db_sub_net>(e.sub_net_id);
  // The field may be filled to its last byte without a terminator, so the length is bounded by its
  // size.
  const std::string name(sub->net_name, strnlen(sub->net_name, sizeof sub->net_name));
  if (name.empty()) {
    LNK_IMPOSSIBLE();
    return 0;
  }
  char path[LNK_PATH_SIZE] = "";
  if (!lnk_find_snf(name.c_str(), path)) {
    // Locating the instance first ties the message that follows to its place in the design.
    db_locate(e.sub_net_id);
    const std::string file = name + "." + ge_get_file_ext(GE_FT_SNF);
    lnk_message(LNK_F_NO_FILE, file.c_str());
    return 0;
  }
  e.snf_path = path;
  const std::string instance = lnk_db_string(e.sub_net_id, sub->instance_name);
  // Subdesign "alu" with instance "u1" gives "|alu:u1|". Without an instance name the net id takes
  // its place, so net 7 gives "|alu:7|". The subdesign name comes first, which is what lets the
  // sort group the instances.
  e.net_name = "|" + name + ":" + (instance.empty() ? std::to_string(sub->net_id) : instance) + "|";
  return 1;
}

// Looks among the project's sources first and in the configured library paths only if that fails.
// The buffer must be as large as the path functions expect; the caller here uses LNK_PATH_SIZE.
int lnk_find_snf(const char* subdesign_name, char* full_path_out) {
  if (subdesign_name == nullptr) {
    LNK_REFUSED("subnet_name != NULL");
    return 0;
  }
  if (full_path_out == nullptr) {
    LNK_REFUSED("full_path != NULL");
    return 0;
  }
  const char* extension = ge_get_file_ext(GE_FT_SNF);
  // The path functions return 0 for success, the reverse of this function's own result.
  if (ge_get_src_path(full_path_out, subdesign_name, extension) == 0) return 1;
  const std::string file = std::string(subdesign_name) + "." + extension;
  return ge_search_config_paths(file.c_str(), full_path_out) == 0 ? 1 : 0;
}

void lnk_sort_macrofunctions() {
  if (lnk_subnets.empty()) {
    LNK_REFUSED("lnk_subnets != NULL");
    return;
  }
  // Only the used entries are sorted; the blank one at the end would otherwise move to the front.
  // Entries with equal names keep their database order.
  std::stable_sort(lnk_subnets.begin(), lnk_subnets.begin() + lnk_subnet_count,
                   [](const lnk_subnet_entry& a, const lnk_subnet_entry& b) {
                     mdp_AdvanceClock();
                     return sna_text_compare(a.net_name.c_str(), b.net_name.c_str()) < 0;
                   });
}

// On success the linked netlist is empty and open for both reading and editing, and lnk_cleanup
// relies on that when it ends both. On failure everything opened here is closed again and the
// handle is SNA_NO_HANDLE.
int lnk_create_snf() {
  const std::string path = lnk_linked_path();
  int code = sna_create_snf(path.c_str(), 4, 0, &lnk_linked_handle, nullptr);
  // A netlist of this path that is already in memory cannot be created again, so it is loaded; the
  // later sna_clear_snf removes its old content.
  if (code == SNA_IN_MEMORY) code = sna_load_snf(path.c_str(), 4, 0, &lnk_linked_handle, nullptr);
  if (code != SNA_OK) {
    lnk_linked_handle = SNA_NO_HANDLE;
    lnk_report_sna_error(code, -1);
    return 0;
  }
  code = sna_begin_read(lnk_linked_handle);
  if (code == SNA_OK) {
    code = sna_begin_edit(lnk_linked_handle);
    if (code == SNA_OK) {
      code = sna_clear_snf(lnk_linked_handle);
      if (code == SNA_OK) return 1;
      // Unwinds in reverse: a failed clear ends the edit and then the read, a failed
      // sna_begin_edit ends only the read.
      sna_end_edit(lnk_linked_handle);
    }
    sna_end_read(lnk_linked_handle);
  }
  // Use by another tool gets its own message with the path; other codes go through the general
  // error report.
  if (code == SNA_LOCKED || code == SNA_OTHER_READERS)
    lnk_message(LNK_F_SNF_LOCKED, path.c_str());
  else
    lnk_report_sna_error(code, -1);
  sna_unload_snf(lnk_linked_handle);
  lnk_linked_handle = SNA_NO_HANDLE;
  return 0;
}

// Gets the netlist of the entry from the previous entry, from the validation, or from disk, in
// that order, and inserts it. At each moment a loaded netlist belongs to one entry only, so it is
// released once. For the paths alu, alu, rom, entry 0 obtains alu, entry 1 takes it over and
// releases it, and entry 2 obtains rom.
int lnk_prepare_and_add_netlist(int entry) {
  mdp_AdvanceClock();
  lnk_subnet_entry& e = lnk_subnets[static_cast<std::size_t>(entry)];
  lnk_subnet_entry* before = entry > 0 ? &lnk_subnets[static_cast<std::size_t>(entry - 1)] : nullptr;
  if (before != nullptr && before->snf_handle != SNA_NO_HANDLE && strcasecmp(before->snf_path.c_str(), e.snf_path.c_str()) == 0) {
    e.snf_handle = before->snf_handle;
    // The handle moves instead of being copied; if both entries kept it, lnk_cleanup would unload
    // it twice. The sorted names are kept here, since the netlist is still the same.
    before->snf_handle = SNA_NO_HANDLE;
  } else if (e.snf_handle = lnk_take_validation_netlist(e.snf_path); e.snf_handle != SNA_NO_HANDLE) {
    // The names sorted so far belong to a different netlist.
    lnk_forget_sorted_names();
  } else {
    lnk_forget_sorted_names();
    int code = sna_load_snf(e.snf_path.c_str(), 0, 0, &e.snf_handle, nullptr);
    if (code == SNA_OK) {
      code = sna_begin_read(e.snf_handle);
      if (code != SNA_OK) {
        // Without a read in progress the handle must not stay in the entry, because lnk_cleanup
        // ends a read on each handle it finds.
        sna_unload_snf(e.snf_handle);
        e.snf_handle = SNA_NO_HANDLE;
      }
    } else {
      e.snf_handle = SNA_NO_HANDLE;
    }
    if (code != SNA_OK) {
      lnk_report_sna_error(code, entry);
      return 0;
    }
  }
  // After a failure the handle stays in the entry, and lnk_cleanup closes it.
  if (!lnk_add_netlist(entry)) return 0;
  lnk_mark_netlist_ids(entry);
  const bool shared_next = entry + 1 < lnk_subnet_count &&
                           strcasecmp(lnk_subnets[static_cast<std::size_t>(entry + 1)].snf_path.c_str(), e.snf_path.c_str()) == 0;
  // Leaves the netlist open with its handle in this entry, where the next call picks it up.
  if (shared_next) return 1;
  sna_end_read(e.snf_handle);
  const int released = sna_unload_snf(e.snf_handle);
  e.snf_handle = SNA_NO_HANDLE;
  // A result of 0 from sna_unload_snf counts as failure and ends the link, even though the netlist
  // was inserted.
  return released != 0 ? 1 : 0;
}

// Gives the node of each probe the probe's name as a further name. Probes whose node is not in the
// linked netlist are passed over without a message.
void lnk_resolve_probes() {
  char node_name[LNK_PATH_SIZE];
  char probe[kProbeNameSize];
  int type = 0;
  const hrw_hnode_id hnode = hrw_get_compiler_hnode_id();
  for (const void* at = hrw_asg_get_next_probe(nullptr, hnode, 1, 0, "", "", &type, node_name, LNK_PATH_SIZE - 1,
                                               probe, kProbeNameSize - 1);
       at != nullptr; at = hrw_asg_get_next_probe(at, hnode, 1, 0, "", "", &type, node_name, LNK_PATH_SIZE - 1, probe,
                                                  kProbeNameSize - 1)) {
    mdp_AdvanceClock();
    std::uint32_t node = lnk_node_named(node_name);
    // A path such as "|a|b" is tried as it stands and then as "a|b", since top-level names may be
    // stored without the leading bar.
    if (node == 0 && node_name[0] == '|') node = lnk_node_named(node_name + 1);
    if (node == 0) continue;
    std::uint32_t offset = 0;
    // The symbol must exist before a name can refer to it by its offset.
    int code = sna_add_symbol(probe, &offset, lnk_linked_handle);
    if (code == SNA_OK)
      code = sna_input_pin(node, lnk_linked_handle) ? sna_add_name(node, 0, offset, lnk_linked_handle)
                                                    : sna_add_default_name(node, 0, offset, lnk_linked_handle);
    // A name that exists already is no error, but the symbol just added for it is now unused and
    // is taken out again. The result of that deletion is what gets checked next.
    if (code == SNA_NAME_EXISTS) code = sna_delete_symbol(offset, lnk_linked_handle);
    if (code != SNA_OK) lnk_report_sna_error(code, -1);
  }
}

// Collects the groups of the top level in lnk_group_table; nothing is written to the netlist until
// lnk_write_group_state_tag runs.
void lnk_load_top_level_groups() {
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_GROUP)) != 0;) {
    mdp_AdvanceClock();
    const std::string name = lnk_hpath_of_primitive(id);
    // The record's count is one more than its number of members.
    const std::int32_t count = db_rec<db_group>(id)->count - 1;
    if (lnk_group_count >= LNK_MAX_GROUPS || count > LNK_MAX_GROUP_MEMBERS) {
      lnk_message(LNK_W_GROUP_LEFT_OUT, name.c_str());
      return;
    }
    lnk_group_entry group;
    group.name = name;
    // A record count of 0 would give -1 members, which as an unsigned size would be enormous.
    group.members.resize(static_cast<std::size_t>(std::max(count, 0)));
    const std::int32_t* member = db_tail<std::int32_t>(db_rec<db_group>(id));
    bool whole = true;
    for (std::int32_t k = 0; whole && k < count; ++k) {
      const std::int32_t m = member[k];
      // One member that cannot be a node drops the whole group, because a group with gaps would
      // give its values to the wrong members.
      if (m < DB_FIRST_ID || !db_is_valid_record(m) || db_ptr(m)->type == DBRT_TRI_BUS) {
        whole = false;
        break;
      }
      const std::string member_name = lnk_default_hpath(m);
      if (member_name.empty()) {
        lnk_message(LNK_W_GROUP_LEFT_OUT, name.c_str());
        whole = false;
        break;
      }
      // Members are stored in reverse: of four, the first in the record goes to slot 3 and the
      // last to slot 0.
      lnk_group_member& slot = group.members[static_cast<std::size_t>(count - 1 - k)];
      slot.name = member_name;
      slot.node = lnk_node_named(member_name);
      if (slot.node == 0) {
        LNK_IMPOSSIBLE();
        return;
      }
    }
    if (!whole) continue;
    lnk_group_table.push_back(std::move(group));
    lnk_group_count = static_cast<int>(lnk_group_table.size());
  }
}

// Adds each collected group with its states, and stops at the first failure with 0.
int lnk_write_group_state_tag() {
  for (const lnk_group_entry& g : lnk_group_table) {
    mdp_AdvanceClock();
    std::vector<std::uint32_t> nodes;
    for (const lnk_group_member& m : g.members) {
      // Resolved again by name; the node number stored with the member is not used.
      const std::uint32_t node = lnk_node_named(m.name);
      if (node == 0) {
        LNK_IMPOSSIBLE();
        return 0;
      }
      nodes.push_back(node);
    }
    std::uint32_t group = 0;
    int code = sna_add_group(lnk_linked_handle, g.name.c_str(), static_cast<std::uint32_t>(nodes.size()), nodes.data(), &group);
    for (std::size_t s = 0; code == SNA_OK && s < g.states.size(); ++s) {
      std::vector<std::int16_t> values = g.states[s].values;
      // sna_add_state receives no length, so there must be one value per node. A shorter state is
      // filled up with zeros and a longer one cut, in a copy that leaves the table unchanged.
      values.resize(nodes.size(), 0);
      code = sna_add_state(lnk_linked_handle, group, g.states[s].name.c_str(), values.data());
    }
    if (code != SNA_OK) {
      lnk_report_sna_error(code, -1);
      return 0;
    }
  }
  return 1;
}

namespace {

// A name of the walk in name order, its texts looked up only when a
// compare needs them.
struct walked_name {
  const snf_name* record = nullptr;
  std::uint32_t place = 0;  // in the runs checked as they were placed
  bool looked_up = false;
  // Compared as a pointer to tell whether two names share a hierarchy string, so look_up_texts
  // copies the pointer when they do.
  const char* hier_text = "";
  const char* sym = "";
};

// The texts of a name, its hierarchy string's text taken from the name
// before when both are on the same string.
void look_up_texts(walked_name& w, const walked_name* before) {
  if (w.looked_up) return;
  w.looked_up = true;
  const snf_name* n = w.record;
  if (n == nullptr) return;
  // The predecessor must have been looked up itself; until then its text is only the empty
  // default.
  if (before != nullptr && before->looked_up && before->record != nullptr && before->record->hier == n->hier) {
    w.hier_text = before->hier_text;
  } else {
    w.hier_text = sna_map_symbol(n->hier, 0, lnk_linked_handle);
    if (w.hier_text == nullptr) w.hier_text = "";
  }
  w.sym = n->sym != 0 ? sna_map_symbol(n->sym, 1, lnk_linked_handle) : "";
  if (w.sym == nullptr) w.sym = "";
}

}  // namespace

// Walks the tree in name order and compares neighbours. Equal names are accepted; only a name
// greater than its successor makes the tree invalid.
int lnk_name_tree_is_valid() {
  // A name that follows its predecessor in a run checked as it was placed
  // needs no compare.  Two names on one hierarchy string share its text, so
  // their order is their symbols' order; only names on different strings
  // have their full texts made and compared.
  const lnk_checked_order& checked = lnk_checked_names;
  // Places recorded for another netlist say nothing about this one, so every pair is then
  // compared.
  const bool known = checked.handle == lnk_linked_handle;
  std::string previous, text;
  bool first = true;
  walked_name before;
  bool mapped = false;
  snf_name* record = nullptr;
  for (std::uint32_t name = lnk_first_name(lnk_linked_handle); name != 0;) {
    walked_name w;
    // When the previous step already mapped this name, its record is reused and the lookup by
    // number is saved.
    w.record = mapped ? record : sna_map_name(name, lnk_linked_handle);
    // Names added after the table was last sized lie beyond its end; they keep place 0 and get
    // compared.
    if (w.record != nullptr && known && name < checked.place.size()) w.place = checked.place[name];
    // Places 5 and 6 need no compare, whereas 5 and 9 do, because something has been inserted or
    // lost between them.
    const bool follows = w.place != 0 && before.place != 0 && w.place == before.place + 1;
    if (!first && !follows) {
      // The predecessor may have passed without a compare, so its texts are fetched now, and
      // before w, which may borrow its hierarchy text.
      look_up_texts(before, nullptr);
      look_up_texts(w, &before);
      int order = 0;
      if (w.hier_text == before.hier_text) {
        order = sna_text_compare(before.sym, w.sym);
      } else {
        // Comparing part by part would be wrong across different hierarchy strings. "a" + "c" and
        // "ab" + "a" look ordered by their first parts, yet "ac" comes after "aba" in character
        // order.
        previous.assign(before.hier_text).append(before.sym);
        text.assign(w.hier_text).append(w.sym);
        order = sna_text_compare(previous.c_str(), text.c_str());
      }
      if (order > 0) {
        LNK_IMPOSSIBLE();
        return 0;
      }
    }
    first = false;
    name = w.record != nullptr ? lnk_next_inorder_mapped(w.record, lnk_linked_handle, &mapped, &record) : 0;
    // The copy carries the texts along, so the next compare need not fetch them again.
    before = w;
  }
  return 1;
}

// The flags for the kinds of subdesign found choose the type. Functional is also the choice when
// neither flag is set.
int lnk_write_snf_type() {
  const int type = lnk_found_timing_subnet && lnk_found_functional_subnet ? SNF_LINKED_MIXED_NETLIST
                   : lnk_found_timing_subnet                              ? SNF_LINKED_TIMING_NETLIST
                                                                          : SNF_LINKED_FUNCTIONAL_NETLIST;
  if (const int code = sna_set_snf_type(type, lnk_linked_handle); code != SNA_OK) {
    lnk_report_sna_error(code, -1);
    return 0;
  }
  return 1;
}

void lnk_dump_linked_snf(int after_cleanup) {
  if (!after_cleanup) {
    // Dumps the netlist still in memory and is skipped if there is none.
    if (setting_on("DUMP_SNF") && lnk_linked_handle != SNA_NO_HANDLE)
      sna_dump_snf(project_file("DMP").c_str(), lnk_linked_handle);
    return;
  }
  if (!setting_on("DUMP_LINKED_SNF")) return;
  // Uses a handle of its own and closes it here, so nothing is left for lnk_cleanup, which has
  // already run. A file that cannot be loaded is skipped without a message.
  sna_handle handle = SNA_NO_HANDLE;
  if (sna_load_snf(lnk_linked_path().c_str(), 0, 0, &handle, nullptr) != SNA_OK) return;
  if (sna_begin_read(handle) == SNA_OK) {
    sna_dump_snf(project_file("LNK").c_str(), handle);
    sna_end_read(handle);
  }
  sna_unload_snf(handle);
}

// Must cope with a run that stopped anywhere and with one that never started, so each resource is
// tested before it is released and marked empty afterwards.
void lnk_cleanup() {
  lnk_cleanup_netlist_add();
  lnk_forget_sorted_names();
  lnk_release_validation_netlist();
  // Finds a handle only if the insertion stopped early; a completed loop has released each netlist
  // already.
  for (lnk_subnet_entry& e : lnk_subnets)
    if (e.snf_handle != SNA_NO_HANDLE) {
      sna_end_read(e.snf_handle);
      sna_unload_snf(e.snf_handle);
      e.snf_handle = SNA_NO_HANDLE;
    }
  lnk_subnets.clear();
  lnk_subnet_count = 0;
  if (lnk_linked_handle != SNA_NO_HANDLE) {
    lnk_free_fanout_lists();
    // Edit and read are both open whenever this handle is set, as lnk_create_snf guarantees, and
    // they end in the reverse of the order in which they began.
    sna_end_edit(lnk_linked_handle);
    sna_end_read(lnk_linked_handle);
    sna_unload_snf(lnk_linked_handle);
    lnk_linked_handle = SNA_NO_HANDLE;
  }
  if (lnk_pin_table != nullptr) lnk_free_ptr(reinterpret_cast<void**>(&lnk_pin_table));
  lnk_fanout_pool.clear();
  lnk_linked_pins = {};
  lnk_checked_names = {};
  lnk_group_table.clear();
  lnk_group_count = 0;
  // The marks of the pins built inside groups are the run's own.
  if (db_record_type != nullptr)
    for (std::int32_t type : {DBRT_INPUT, DBRT_OUTPUT, DBRT_BIDIR})
      for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;) db_ptr(id)->flags &= ~kBuiltPinMark;
  // Can only be judged after all releases above, and has to be reported before the counters are
  // cleared.
  if (lnk_total_memory != 0 || lnk_alloc_count != 0) lnk_internal_error(LNK_I_MEMORY_HELD, lnk_total_memory, lnk_alloc_count);
  lnk_internal_to_debug = 0;
  lnk_total_memory = lnk_alloc_count = 0;
  lnk_total_name_count = 1;
  lnk_found_timing_subnet = lnk_found_functional_subnet = 0;
}
