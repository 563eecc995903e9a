// Names of the functional netlist: every node gets the hierarchical names of
// the record it stands for, default names of a record's path, '.' and a
// port, names of automatically encoded state bits and of memory nodes, and
// the user's probe names.  A name is stored as a hierarchy string (kept once
// per netlist through a hashed table) and a symbol string.

#include <cstdio>
#include <cstring>
#include <string>

#include "fsn/fsn_internal.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"

namespace {

// Size of the probe buffer. fsn_add_probe_names passes one less, 32, as the limit, so one byte of
// the buffer stays outside the stated length.
constexpr int kProbeNameSize = 33;

// Folds ASCII capitals only and does not depend on the locale; bytes from 128 up come back
// unchanged.
int fold(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Calls f(synonym) for every hierarchical-path synonym of record r.
template <class F>
void for_each_synonym(std::int32_t r, F&& f) {
  // The position is the cursor: 0 starts the walk and a returned 0 ends it. The same buffer is
  // filled again for the next synonym, so f receives a string of its own.
  char path[FSN_PATH_SIZE] = "";
  for (int position = db_get_next_hpath_synonym(0, path, r, 0); position != 0;
       position = db_get_next_hpath_synonym(position, path, r, 0))
    f(std::string(path));
}

// Callers use this to keep a port from being appended to a synonym that already contains a dot.
bool has_dot(const std::string& s) { return s.find('.') != std::string::npos; }

// A port without a name gives an empty string, because building a std::string from a null pointer
// is undefined.
std::string port_name(std::int32_t type, int port) {
  const char* name = db_stub_name(type, port);
  return name != nullptr ? name : "";
}

// Does nothing when the node cannot be mapped. The column is cut to 16 bits, the width of the
// cast.
void copy_source_location(std::uint32_t node, std::int32_t r) {
  const db_node* rec = db_rec<db_node>(r);
  if (snf_node* n = sna_map_node(node, fsn_snf_handle); n != nullptr) {
    n->line = static_cast<std::uint32_t>(rec->line);
    n->column = static_cast<std::uint16_t>(rec->col);
  }
}

// Keeps only the low 16 bits of the record's net id.
void copy_net_id(std::uint32_t node, std::int32_t r) {
  if (snf_node* n = sna_map_node(node, fsn_snf_handle); n != nullptr)
    n->net_id = static_cast<std::uint16_t>(db_rec<db_node>(r)->net_id);
}

// The order of the tests matters: db_ptr is reached only for an id that is above DB_FIRST_ID and
// known to be a valid record.
bool is_machine(std::int32_t id) {
  return id > DB_FIRST_ID && db_is_valid_record(id) && db_ptr(id)->type == DBRT_MACHINE;
}

}  // namespace

// --- The hierarchy table ----------------------------------------------------------------------

int fsn_hierarchy_hash(const char* text) {
  // Sums the folded bytes as signed values, so texts that differ only in ASCII case share a slot.
  // With 7 slots "|ab|" gives 124+97+98+124 = 443, slot 2; "|A|" gives 345 and also lands in slot
  // 2, which the probing in the table functions resolves.
  long sum = 0;
  for (const char* p = text; *p != '\0'; ++p) sum += static_cast<signed char>(fold(static_cast<unsigned char>(*p)));
  // An empty table counts as one slot, which avoids a division by zero.
  const long count = fsn_hierarchy_count > 0 ? fsn_hierarchy_count : 1;
  long slot = sum % count;
  // Bytes from 128 up count as negative, and the C++ remainder keeps the sign. Three 0x80 bytes
  // and a bar sum to -260; with 7 slots the remainder is -1, moved to slot 6.
  if (slot < 0) slot += count;
  return static_cast<int>(slot);
}

// Stores the offset in the first free slot at or after the hash, wrapping at the end. It does not
// look for an equal text, so the same text added twice takes two slots.
int fsn_add_hierarchy_to_table(const char* text, std::uint32_t offset) {
  const int start = fsn_hierarchy_hash(text);
  int k = start;
  do {
    // Slot 0 is never used and a zero entry means free, so a table of n slots holds at most n-1
    // hierarchies and a stored offset must not be 0.
    if (k != 0 && fsn_hierarchy_table[k] == 0) {
      fsn_hierarchy_table[k] = offset;
      return 1;
    }
    k = k + 1 == fsn_hierarchy_count ? 0 : k + 1;
  } while (k != start);
  // Reached only after a full circle without a free slot.
  fsn_internal_error(FSN_I_HIERARCHY, "fsn_add_hierarchy_to_table");
  return 0;
}

// Splits the path after its last bar: "|a|b" gives hierarchy "|a|" and symbol "b". symbol_out
// needs room for the whole path, since a path without a bar is copied entire.
int fsn_find_hierarchy_in_table(const char* path, char* symbol_out, std::uint32_t* offset_out) {
  const char* last_bar = std::strrchr(path, '|');
  std::string hierarchy;
  if (last_bar != nullptr) hierarchy.assign(path, static_cast<std::size_t>(last_bar - path + 1));
  std::strcpy(symbol_out, last_bar != nullptr ? last_bar + 1 : path);
  *offset_out = 0;
  // A path without a bar is a success with hierarchy offset 0, and the table is not consulted.
  if (hierarchy.empty()) return 1;
  const int start = fsn_hierarchy_hash(hierarchy.c_str());
  int k = start;
  do {
    if (k != 0) {
      const std::uint32_t offset = fsn_hierarchy_table[k];
      if (offset == 0) break;  // texts of one fold hash alike: the first free slot ends the search
      const char* stored = sna_map_symbol(offset, 0, fsn_snf_handle);
      if (stored != nullptr && sna_text_compare(stored, hierarchy.c_str()) == 0) {
        *offset_out = offset;
        return 1;
      }
    }
    k = k + 1 == fsn_hierarchy_count ? 0 : k + 1;
  } while (k != start);
  // A hierarchy that is not in the table is an internal error, not a normal miss:
  // fsn_create_hierarchy_table must have entered it before names are added.
  fsn_internal_error(FSN_I_HIERARCHY, "fsn_find_hierarchy_in_table");
  return 0;
}

int fsn_create_hierarchy_table() {
  // Clears slot 0 only. The other slots must be zero on entry, because a nonzero entry is taken
  // for an occupied one.
  fsn_hierarchy_table[0] = 0;
  std::uint16_t index = 0;
  std::uint32_t offset = 0;
  // The root goes in first, so that a name such as "|x" finds its hierarchy "|".
  if (!fsn_sna_error(sna_add_hierarchy("|", &index, &offset, fsn_snf_handle))) return 0;
  if (!fsn_add_hierarchy_to_table("|", offset)) return 0;
  char name[FSN_PATH_SIZE], path[FSN_PATH_SIZE];
  // Hierarchies are numbered from 1, and the walk ends at the first number for which
  // db_get_hierarchy returns 0.
  for (std::int32_t n = 1; db_get_hierarchy(name, path, n); ++n) {
    if (!fsn_sna_error(sna_add_hierarchy(path, &index, &offset, fsn_snf_handle))) return 0;
    if (!fsn_add_hierarchy_to_table(path, offset)) return 0;
  }
  return 1;
}

// --- Adding names -------------------------------------------------------------------------------

int fsn_add_name(std::uint32_t node, const char* full_name) {
  char symbol[FSN_PATH_SIZE];
  std::uint32_t hierarchy = 0;
  // This check protects the symbol buffer, into which fsn_find_hierarchy_in_table copies without a
  // limit.
  if (std::strlen(full_name) >= FSN_PATH_SIZE) return 0;
  if (!fsn_find_hierarchy_in_table(full_name, symbol, &hierarchy)) return 0;
  std::uint32_t offset = 0;
  if (!fsn_sna_error(sna_add_symbol(symbol, &offset, fsn_snf_handle))) return 0;
  const int code = sna_add_name(node, hierarchy, offset, fsn_snf_handle);
  // The symbol is stored before the name that refers to it. When the name is not added, the symbol
  // is deleted again so that it does not stay behind unused.
  if (code != SNA_OK) fsn_sna_error(sna_delete_symbol(offset, fsn_snf_handle));
  // Both conditions are needed for a 1: a code that fsn_sna_error lets pass but that is not SNA_OK
  // still means that no name was added.
  return fsn_sna_error(code) && code == SNA_OK ? 1 : 0;
}

// Returns 1 once the arguments are accepted, even when no synonym could be added as a name; the
// results of fsn_add_name are dropped.
int fsn_add_symbol_info_to_node(std::uint32_t node, std::int32_t r) {
  if (r <= DB_FIRST_ID || node == 0) return 0;
  copy_net_id(node, r);
  for_each_synonym(r, [&](const std::string& s) { fsn_add_name(node, s.c_str()); });
  copy_source_location(node, r);
  return 1;
}

// Gives the node names such as "g.OUT", one for a synonym without a dot. Nodes 1 and 2 are the
// constants and get no such names.
int fsn_add_default_symbol_to_node(std::uint32_t node, std::int32_t r, int port) {
  if (r <= DB_FIRST_ID || node <= 2) return 0;
  const std::int32_t type = db_ptr(r)->type;
  if ((db_record_info_array[type].flags & DB_PRIMITIVE) == 0 && type != DBRT_STATE_BIT) return 0;
  // A state bit takes its port names from DFFE, the register that stands for it.
  const std::string port_text = port_name(type == DBRT_STATE_BIT ? DBRT_DFFE : type, port);
  int added = 0;
  for_each_synonym(r, [&](const std::string& s) {
    if (!has_dot(s)) added |= fsn_add_name(node, (s + "." + port_text).c_str());
  });
  return added;
}

// Bits count from 0 but their names from 1: bit 0 of machine "m" is named "m~1".
int fsn_name_auto_bit(std::uint32_t node, std::int32_t machine, int bit) {
  if (!is_machine(machine)) {
    fsn_internal_error(FSN_I_BAD_SOURCE, fsn_call_string("fsn_name_auto_bit(%ld, %ld, %d)", static_cast<long>(node),
                                                         static_cast<long>(machine), bit));
    return 0;
  }
  char path[FSN_PATH_SIZE] = "";
  db_get_default_hpath_of_node(path, machine);
  if (path[0] == '\0') return 0;
  return fsn_add_name(node, fsn_call_string("%s~%d", path, bit + 1));
}

// Adds a DFFE port to the name made by fsn_name_auto_bit, so bit 0 of "m" gives "m~1." and the
// port's name.
int fsn_add_default_auto_name(std::uint32_t node, std::int32_t machine, int bit, int port) {
  if (!is_machine(machine)) {
    fsn_internal_error(FSN_I_BAD_SOURCE,
                       fsn_call_string("fsn_add_default_auto_name(%ld, %ld, %d, %d)", static_cast<long>(node),
                                       static_cast<long>(machine), bit, port));
    return 0;
  }
  char path[FSN_PATH_SIZE] = "";
  db_get_default_hpath_of_node(path, machine);
  if (node <= 2 || path[0] == '\0') return 0;
  const std::string name = std::string(path) + "~" + std::to_string(bit + 1) + "." + port_name(DBRT_DFFE, port);
  return fsn_add_name(node, name.c_str());
}

// The kind picks the form of the name: 0 gives "segment.port", 1 gives "segment~port", and 2 adds
// a dot and the DFFE port named by register_pin. Returns 1 if at least one name was added.
int fsn_add_ram_node_name(int kind, std::uint32_t node, std::int32_t segment, int slice_pin, int register_pin) {
  // The constant nodes keep their own names.
  if (segment <= DB_FIRST_ID || node <= 2) return 0;
  // Only a node with no type yet or an internal one becomes an output node; other types are kept.
  if (snf_node* n = sna_map_node(node, fsn_snf_handle);
      n != nullptr && (n->node_type == SNF_NODE_NONE || n->node_type == SNF_NODE_INTERNAL))
    n->node_type = SNF_NODE_OUTPUT;
  int added = 0;
  const std::string slice_port = port_name(DBRT_RAM_SLICE, slice_pin);
  for_each_synonym(segment, [&](const std::string& s) {
    // The pair -1 and -2 asks for the bare segment name too. This runs before the dot test, so
    // dotted synonyms also get their bare name.
    if (kind == 0 && slice_pin == -1 && register_pin == -2) added |= fsn_add_name(node, s.c_str());
    if (has_dot(s)) return;
    std::string name = s + (kind == 0 ? "." : "~") + slice_port;
    if (kind == 2) name += "." + port_name(DBRT_DFFE, register_pin);
    added |= fsn_add_name(node, name.c_str());
  });
  copy_net_id(node, segment);
  copy_source_location(node, segment);
  return added;
}

// --- Probes ----------------------------------------------------------------------------------------

void fsn_add_probe_names() {
  char node_name[FSN_PATH_SIZE];
  char probe[kProbeNameSize];
  int type = 0;
  const hrw_hnode_id hnode = hrw_get_compiler_hnode_id();
  // The returned pointer is the cursor for the next call, and null ends the walk. Both calls must
  // pass the same arguments apart from it.
  for (const void* at = hrw_asg_get_next_probe(nullptr, hnode, 1, 0, "", "", &type, node_name, FSN_PATH_SIZE - 1,
                                               probe, kProbeNameSize - 1);
       at != nullptr; at = hrw_asg_get_next_probe(at, hnode, 1, 0, "", "", &type, node_name, FSN_PATH_SIZE - 1, probe,
                                                  kProbeNameSize - 1)) {
    std::uint32_t name = sna_find_name(0, node_name, fsn_snf_handle);
    // Names at the top may be stored without a bar, so "|a" is looked up a second time as "a".
    if (name == 0 && node_name[0] == '|') name = sna_find_name(0, node_name + 1, fsn_snf_handle);
    const snf_name* found = name != 0 ? sna_map_name(name, fsn_snf_handle) : nullptr;
    // A probe on a name that is not in the netlist is skipped without a message.
    if (found == nullptr) continue;
    // The node number is copied out before the netlist is added to, so the mapped pointer is not
    // used after sna_add_symbol.
    const std::uint32_t node = found->node;
    std::uint32_t offset = 0;
    if (!fsn_sna_error(sna_add_symbol(probe, &offset, fsn_snf_handle))) continue;
    // An input pin keeps its present default name and gets the probe as a further one; on other
    // nodes the probe is added as the default name.
    const int code = sna_input_pin(node, fsn_snf_handle) ? sna_add_name(node, 0, offset, fsn_snf_handle)
                                                          : sna_add_default_name(node, 0, offset, fsn_snf_handle);
    if (code != SNA_OK) fsn_sna_error(sna_delete_symbol(offset, fsn_snf_handle));
    fsn_sna_error(code);
  }
}
