// Resources and names: the hash from a fitted cell's RDF id to its slot of
// the resource table, the LAB, row and column of a resource, the hierarchy
// table (a hierarchy path to its SNF hierarchy string), every naming
// operation that gives timing netlist nodes the names the user knows, and
// the fan-out of an interconnect element.

#include <cstring>
#include <string>

#include "genlib/ge_pinclass.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "simnet/sn_internal.h"

namespace {

constexpr int kProbeNameSize = 32;

int fold(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Adds the case-folded character codes and takes the sum modulo the table size. With 100 slots,
// "|A" gives 124 + 97 = 221 and so slot 21, the same as "|a". The order of characters does not
// count, so callers must expect collisions and probe onward.
int hierarchy_hash(const char* text) {
  long sum = 0;
  for (const char* p = text; *p != '\0'; ++p) sum += fold(static_cast<unsigned char>(*p));
  const long count = sn_hierarchy_count > 0 ? sn_hierarchy_count : 1;
  long slot = sum % count;
  if (slot < 0) slot += count;
  return static_cast<int>(slot);
}

// Calls f once for each synonym path the database yields; a cursor of 0 both starts and ends the
// walk. The buffer is reused at the next step, so f gets a string of its own.
template <class F>
void for_each_synonym(std::int32_t id, int suffix, F&& f) {
  char path[SN_PATH_SIZE] = "";
  for (int at = db_get_next_hpath_synonym(0, path, id, suffix); at != 0;
       at = db_get_next_hpath_synonym(at, path, id, suffix))
    f(std::string(path));
}

bool has_dot(const std::string& s) { return s.find('.') != std::string::npos; }

std::string port_name(std::int32_t type, int port) {
  const char* name = db_stub_name(type, port);
  if (name == nullptr) return "";
  return name[0] == '!' ? name + 1 : name;
}

// The JK, SR and T flip-flops share the port names of the D type, with or without enable.
std::int32_t port_type(std::int32_t type) {
  switch (type) {
    case DBRT_JKFFE: case DBRT_SRFFE: case DBRT_TFFE: return DBRT_DFFE;
    case DBRT_JKFF: case DBRT_SRFF: case DBRT_TFF: return DBRT_DFF;
    default: return type;
  }
}

void copy_location(std::uint32_t node, std::int32_t id) {
  const db_node* rec = db_rec<db_node>(id);
  if (snf_node* n = sna_map_node(node, sn_snf_handle); n != nullptr) {
    n->net_id = static_cast<std::uint16_t>(rec->net_id);
    n->line = static_cast<std::uint32_t>(rec->line);
    n->column = static_cast<std::uint16_t>(rec->col);
  }
}

// Adds a full name to a node, split into hierarchy and symbol; first makes
// it the node's first name.  1 when added (or present already).
int add_name(std::uint32_t node, const char* full, bool first = false, bool unsplit = false) {
  char symbol[SN_PATH_SIZE];
  std::uint32_t hierarchy = 0;
  // This one test covers both the copy below and the split, since a symbol is never longer than
  // the full name.
  if (std::strlen(full) >= SN_PATH_SIZE) return 0;
  if (unsplit) {
    std::strcpy(symbol, full);
  } else if (!sn_find_hierarchy_in_table(full, symbol, &hierarchy)) {
    return 0;
  }
  std::uint32_t offset = 0;
  if (!sn_sna_error(sna_add_symbol(symbol, &offset, sn_snf_handle))) return 0;
  const int code = first ? sna_add_default_name(node, hierarchy, offset, sn_snf_handle)
                         : sna_add_name(node, hierarchy, offset, sn_snf_handle);
  // The symbol text was stored before the name that refers to it, so it is taken out again when
  // the name is refused.
  if (code != SNA_OK && code != SNA_NAME_EXISTS) sna_delete_symbol(offset, sn_snf_handle);
  return sn_sna_error(code);
}

}  // namespace

// --- Resources -------------------------------------------------------------------------------------

int sn_resource_index(std::int32_t rdf) {
  const std::int32_t key = DB_ABS(rdf);
  const std::int32_t n = static_cast<std::int32_t>(sn_resource.size());
  if (n > 0) {
    std::int32_t s = key % n;
    // Linear probing gives the slot that holds the id or, if the id is not entered, the empty slot
    // where it belongs; callers tell the two apart by rdf_id being 0. With 7 slots, id 23 starts
    // at slot 2 and moves to 3 if another id sits there. Clearing an entry in such a run would
    // hide the ids behind it. A full table without the id ends in the error below.
    for (std::int32_t probe = 0; probe <= n; ++probe, s = s + 1 == n ? 0 : s + 1) {
      const std::int32_t id = sn_resource[static_cast<std::size_t>(s)].rdf_id;
      if (id == key || id == 0) return s;
    }
  }
  sn_internal_error(SN_I_TABLE, sn_call_string("sn_resource_index(%d)", key));
  return -1;
}

int sn_add_resource(std::int32_t rdf, int kind) {
  const int slot = sn_resource_index(rdf);
  if (slot < 0) return 0;
  sn_resource_entry& e = sn_resource[static_cast<std::size_t>(slot)];
  if (e.rdf_id != 0) {
    sn_internal_error(SN_I_DUPLICATE, sn_call_string("sn_add_resource(%d)", DB_ABS(rdf)));
    return 0;
  }
  ++sn_resource_count;
  const db_rdf* c = db_rec<db_rdf>(rdf);
  e.kind = kind;
  e.rdf_id = DB_ABS(rdf);
  e.part_id = c->part;
  e.part_index = db_rec<db_part>(c->part)->chip_number;
  // sn_get_lab needs the part index stored just above to read MaxMC of the right chip.
  e.lab = sn_get_lab(c->mc, e.part_index);
  return 1;
}

// Cell numbers start at 1 and LABs at 0: with 16 per LAB, cell 16 gives LAB 0 and cell 17 gives 16
// / 16 = 1. The result -1 makes sn_get_row and sn_get_column go by the pin instead.
int sn_get_lab(int mc, int part_index) {
  if (mc == 0) return -1;
  const int per_lab = sn_ddf[static_cast<std::size_t>(part_index)]->hdr.MaxMC;
  return per_lab > 0 ? (mc - 1) / per_lab : -1;
}

// LABs are numbered row by row, so with 4 columns LAB 10 lies in row 10 / 4 = 2 and column 10 % 4
// = 2. Without a LAB, the row recorded for the pin counts, then the side of the chip. Side
// positions lie just outside the grid, at -1 or at the row count; a pin number out of range also
// gives -1.
int sn_get_row(int resource) {
  const sn_resource_entry& e = sn_resource[static_cast<std::size_t>(resource)];
  const ddf* d = sn_ddf_of(resource);
  const int nc = d->aux_hdr.columns;
  if (e.lab >= 0) return nc > 0 ? e.lab / nc : 0;
  const int pin = sn_rdf(resource)->pin;
  if (pin <= 0 || pin > d->hdr.VPNum) return -1;
  if (d->vp[pin].row != -1) return d->vp[pin].row;
  return (ge_get_pin_position(pin, d) & 1) ? d->aux_hdr.rows : -1;
}

int sn_get_column(int resource) {
  const sn_resource_entry& e = sn_resource[static_cast<std::size_t>(resource)];
  const ddf* d = sn_ddf_of(resource);
  const int nc = d->aux_hdr.columns;
  if (e.lab >= 0) return nc > 0 ? e.lab % nc : 0;
  const int pin = sn_rdf(resource)->pin;
  if (pin <= 0 || pin > d->hdr.VPNum) return -1;
  if (d->vp[pin].col != -1) return d->vp[pin].col;
  const int side = ge_get_pin_position(pin, d);
  // On these devices a pin with neither row nor column is at the far edge from side 2 up;
  // elsewhere the low bit of the side decides.
  if ((d->hdr.flags & DDFPM_BASALT) && d->vp[pin].row == -1) return side >= 2 ? nc : -1;
  return (side & 1) ? nc : -1;
}

// --- The hierarchy table -------------------------------------------------------------------------

int sn_create_hierarchy_table() {
  if (sn_hierarchy_look_up.empty()) sn_hierarchy_look_up.assign(1, 0);
  // Slot 0 stays zero and is never given out: insert and lookup both skip it, so the table holds
  // one path fewer than sn_hierarchy_count.
  sn_hierarchy_look_up[0] = 0;
  std::uint16_t index = 0;
  std::uint32_t offset = 0;
  if (!sn_sna_error(sna_add_hierarchy("|", &index, &offset, sn_snf_handle))) return 0;
  if (!sn_add_hierarchy_to_table("|", offset)) return 0;
  char name[SN_PATH_SIZE], path[SN_PATH_SIZE];
  for (std::int32_t n = 1; db_get_hierarchy(name, path, n); ++n) {
    if (!sn_sna_error(sna_add_hierarchy(path, &index, &offset, sn_snf_handle))) return 0;
    if (!sn_add_hierarchy_to_table(path, offset)) return 0;
  }
  return 1;
}

// Stores the string offset, not the path, in the first free slot from the hash on. It does not
// look for an existing entry, so a path added twice takes two slots.
int sn_add_hierarchy_to_table(const char* path, std::uint32_t offset) {
  const int start = hierarchy_hash(path);
  int k = start;
  do {
    if (k != 0 && sn_hierarchy_look_up[static_cast<std::size_t>(k)] == 0) {
      sn_hierarchy_look_up[static_cast<std::size_t>(k)] = offset;
      return 1;
    }
    k = k + 1 == sn_hierarchy_count ? 0 : k + 1;
  } while (k != start);
  sn_internal_error(SN_I_HIERARCHY, "sn_add_hierarchy_to_table");
  return 0;
}

// Splits at the last bar and keeps that bar with the hierarchy: "|cpu|alu|q" becomes "|cpu|alu|"
// and "q". Paths in the table must therefore end in a bar to be found. A name without a bar
// succeeds with offset 0 and the whole text as symbol. The caller's symbol buffer needs
// SN_PATH_SIZE bytes.
int sn_find_hierarchy_in_table(const char* full, char* symbol, std::uint32_t* offset) {
  char copy[SN_PATH_SIZE];
  std::strncpy(copy, full, SN_PATH_SIZE - 1);
  copy[SN_PATH_SIZE - 1] = '\0';
  const char* bar = std::strrchr(copy, '|');
  std::string hierarchy;
  if (bar != nullptr) hierarchy.assign(copy, static_cast<std::size_t>(bar - copy + 1));
  std::strcpy(symbol, bar != nullptr ? bar + 1 : copy);
  *offset = 0;
  if (hierarchy.empty()) return 1;
  const int start = hierarchy_hash(hierarchy.c_str());
  int k = start;
  do {
    const std::uint32_t stored = sn_hierarchy_look_up[static_cast<std::size_t>(k)];
    // An empty slot does not end the search; the loop passes over it until it is back at the
    // start.
    if (k != 0 && stored != 0) {
      const char* text = sna_map_symbol(stored, 0, sn_snf_handle);
      if (text != nullptr && sna_text_compare(text, hierarchy.c_str()) == 0) {
        *offset = stored;
        return 1;
      }
    }
    k = k + 1 == sn_hierarchy_count ? 0 : k + 1;
  } while (k != start);
  sn_internal_error(SN_I_HIERARCHY, "sn_find_hierarchy_in_table");
  return 0;
}

// --- Naming ----------------------------------------------------------------------------------------

int sn_add_symbol_info_to_node(std::uint32_t node, std::int32_t source, std::int32_t primitive, int port, int suffix) {
  // Names the node after source, then adds the default names of primitive. An equation returns
  // before that second step. Where synonyms are used, a result of 1 means that the branch ran, not
  // that a name was stored.
  if (source <= DB_FIRST_ID || node == 0) return 0;
  int result = 0;
  const std::int32_t type = db_ptr(source)->type;
  if (type == DBRT_RDF) {
    const db_rdf* c = db_rec<db_rdf>(source);
    if (c->more_bits & DB_RDF_AUTO_PIN_NAME_SUFFIX) {
      const std::string pin_name = c->auto_pin_name;
      for_each_synonym(c->reg_id, suffix, [&](const std::string& s) { add_name(node, (s + pin_name).c_str()); });
      result = 1;
    } else {
      char path[SN_PATH_SIZE] = "";
      db_get_rdf_hpath(path, source, 1);
      result = path[0] != '\0' && add_name(node, path, false, true) ? 1 : 0;
    }
  } else if (type == DBRT_DB_EQUATION || type == DBRT_EQUATION) {
    return 0;
  } else {
    for_each_synonym(source, suffix, [&](const std::string& s) { add_name(node, s.c_str()); });
    copy_location(node, source);
    result = 1;
  }
  sn_add_default_symbol_to_node(node, primitive, port, suffix);
  return result;
}

// Builds names of the form path.port, such as "|u1.Q" for a port called Q. Synonyms that already
// contain a dot are left out, and the first one remaining is offered as the node's first name.
// Record types without DB_PRIMITIVE get no name.
int sn_add_default_symbol_to_node(std::uint32_t node, std::int32_t primitive, int port, int suffix) {
  if (primitive <= DB_FIRST_ID || node == 0) return 0;
  const std::int32_t type = db_ptr(primitive)->type;
  if ((db_record_info_array[type].flags & DB_PRIMITIVE) == 0) return 0;
  const std::string port_text = port_name(port_type(type), port);
  int added = 0;
  bool first = true;
  for_each_synonym(primitive, suffix, [&](const std::string& s) {
    if (has_dot(s)) return;
    added |= add_name(node, (s + "." + port_text).c_str(), first);
    first = false;
  });
  copy_location(node, primitive);
  return added;
}

void sn_add_tff_name(int resource, std::uint32_t node) {
  const db_rdf* c = sn_rdf(resource);
  if ((c->rdf_bits & RDFTFF) == 0) return;
  std::uint32_t named = node;
  const std::int32_t eq = DB_ABS(c->input_eqs[1]);
  if (eq != 0 && db_rec<db_db_equation>(eq)->count >= 2) {
    const std::int32_t term = DB_ABS(db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0]);
    // A negative first entry in a term of two or more leads to an inverter: the name then goes on
    // a new node holding the complement of node, not on node itself.
    if (term != 0 && db_rec<db_pterm>(term)->count >= 2 && db_tail<std::int32_t>(db_rec<db_pterm>(term))[0] < 0) {
      named = sn_new_node();
      const std::uint32_t device = sn_new_device(SNF_NOT, 1, 2);
      sn_drive(device, named);
      sn_set_pin(device, 1, node);
    }
  }
  for_each_synonym(c->reg_id, c->reg_sfx, [&](const std::string& s) {
    if (has_dot(s)) return;
    if (add_name(named, (s + ".T").c_str())) sn_mark_node(named, SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
  });
}

// Makes each probe name the first name of the node it points at. Nodes are found by names already
// in the netlist, so those must be added before this runs; a probe without a match is passed over.
void sn_add_probe_names() {
  char node_name[SN_PATH_SIZE - 1];
  char probe[kProbeNameSize];
  int value = 0;
  const hrw_hnode_id hnode = hrw_get_compiler_hnode_id();
  for (const void* at = hrw_asg_get_next_probe(nullptr, hnode, 1, 0, "", "", &value, node_name, sizeof node_name - 1,
                                               probe, kProbeNameSize - 1);
       at != nullptr; at = hrw_asg_get_next_probe(at, hnode, 1, 0, "", "", &value, node_name, sizeof node_name - 1,
                                                  probe, kProbeNameSize - 1)) {
    std::uint32_t name = sna_find_name(0, node_name, sn_snf_handle);
    // A miss on "|clk" is tried again as "clk", in case the name was stored without its leading
    // bar.
    if (name == 0 && node_name[0] == '|') name = sna_find_name(0, node_name + 1, sn_snf_handle);
    const snf_name* found = name != 0 ? sna_map_name(name, sn_snf_handle) : nullptr;
    if (found == nullptr) continue;
    const std::uint32_t node = found->node;
    std::uint32_t offset = 0;
    if (!sn_sna_error(sna_add_symbol(probe, &offset, sn_snf_handle))) continue;
    const int code = sna_add_default_name(node, 0, offset, sn_snf_handle);
    if (code != SNA_OK) sna_delete_symbol(offset, sn_snf_handle);
    sn_sna_error(code);
  }
}

int sn_add_not_push_back_name(std::uint32_t node, std::uint32_t named) {
  if (node == named) return 0;
  char text[SN_PATH_SIZE + 8] = "";
  if (!sna_node_name(named, text, sn_snf_handle) || text[0] == '\0') return 0;
  // Leaves room for four more characters and the terminator, so the longest text let through has
  // SN_PATH_SIZE - 5 characters.
  if (std::strlen(text) + 4 > SN_PATH_SIZE - 1) return 0;
  db_add_not_suf_to_hpath(text);
  return add_name(node, text);
}

// For a slice path |mem, memory port P and register port Q, form 0 gives |mem.P, form 1 gives
// |mem~P and form 2 gives |mem~P.Q. An internal or untyped node becomes an output node even if no
// name is added.
int sn_add_ram_node_name(int form, std::uint32_t node, int resource, int memory_port, int register_port) {
  const db_rdf* c = sn_rdf(resource);
  if (sn_resource[static_cast<std::size_t>(resource)].rdf_id <= DB_FIRST_ID || c->ram_rdf == 0) return 0;
  if (snf_node* n = sna_map_node(node, sn_snf_handle);
      n != nullptr && (n->node_type == SNF_NODE_INTERNAL || n->node_type == SNF_NODE_NONE))
    n->node_type = SNF_NODE_OUTPUT;
  const std::int32_t segment = db_rec<db_rdf_ram>(c->ram_rdf)->ram_slice_id;
  const std::string memory = port_name(DBRT_RAM_SLICE, memory_port);
  const std::string reg = port_name(DBRT_DFFE, register_port);
  int added = 0;
  for_each_synonym(segment, c->reg_sfx, [&](const std::string& s) {
    if (has_dot(s)) return;
    std::string text = s + (form == 0 ? "." : "~") + memory;
    if (form == 2) text += "." + reg;
    added |= add_name(node, text.c_str());
  });
  copy_location(node, segment);
  return added;
}

int sn_get_pin_name(std::int32_t rdf, char* text) {
  if (rdf > DB_FIRST_ID) db_get_rdf_hpath(text, rdf, 1);
  return 0;
}

// Cuts at the last tilde only: "a~1~2" becomes "a~1". The buffer out must have room for all of
// text, as nothing limits the copy.
int sn_remove_suffixes(char* out, const char* text) {
  std::strcpy(out, text);
  char* tilde = std::strrchr(out, '~');
  if (tilde == nullptr) return 0;
  *tilde = '\0';
  return 1;
}

// Counts the elements of info_type 4 reached through the id lists stored behind the records, once
// for each path that reaches them. Types 6 and 7 end the descent, except at the starting element
// when top is set. A sum above 16 is reported but still returned.
int sn_calculate_fanout(std::int32_t element, int top) {
  if (element <= DB_FIRST_ID) return 0;
  const db_mux_element* m = db_rec<db_mux_element>(element);
  int sum = 0;
  const bool io = m->info_type == 6 || m->info_type == 7;
  if (top || !io)
    for (std::int32_t k = 0; k < m->count; ++k) sum += sn_calculate_fanout(db_tail<std::int32_t>(m)[k], 0);
  if (m->info_type == 4) ++sum;
  if (sum > 16) sn_internal_error(SN_I_TEXT, sn_call_string("Illegal fanout value -- %d", sum));
  return sum;
}
