// Hierarchical names: string tables, the netlist of a record, composed
// names of nodes, subnets and fitted cells, and the netlist a location names.

#include <cstring>
#include <string>
#include <strings.h>

#include "database/db_internal.h"
#include "genlib/ge_name.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_hpath.h"

namespace {

// Callers check db_has_record first, because the record is dereferenced here without a test.
std::uint32_t flags_of(std::int32_t id) { return db_record_info_array[db_ptr(id)->type].flags; }

// Copies src into dst of `size` bytes, cutting it to fit.
void copy_cut(char* dst, std::size_t size, const char* src) {
  // One byte is kept for the terminator: size 4 and "abcdef" give "abc". A size of 0 would wrap
  // around, so it must be at least 1.
  std::size_t n = strnlen(src, size - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

bool is_net_desc(std::int32_t id) { return db_has_record(id) && db_ptr(id)->type == DBRT_NET_DESC; }

std::int32_t first_net_desc() { return db_record_type ? db_find_next_record(0, DBRT_NET_DESC) : 0; }

// The NET_DESC whose range holds the id, walking the chain.
std::int32_t range_holder(std::int32_t id) {
  int guard = 0;
  // The guard ends the walk if the next_net_desc links form a ring.
  for (std::int32_t n = first_net_desc(); is_net_desc(n) && guard < 1000000; n = db_rec<db_net_desc>(n)->next_net_desc, ++guard) {
    auto* d = db_rec<db_net_desc>(n);
    // The range is half open: first_record 10 with record_count 5 holds ids 10 to 14.
    if (d->first_record <= id && id < d->first_record + d->record_count) return n;
  }
  return 0;
}

// Copies the string at `offset` of a SYMBOLS record; empty when out of range.
void copy_symbol(char* buffer, std::int32_t symbols, std::uint32_t offset, std::size_t size = GE_MAXIMUM_HPATH_LENGTH + 1) {
  buffer[0] = '\0';
  if (!db_has_record(symbols) || db_ptr(symbols)->type != DBRT_SYMBOLS) return;
  auto* s = db_rec<db_symbols>(symbols);
  if (offset >= static_cast<std::uint32_t>(s->length)) return;
  // The search for the terminator stops at the end of the table, so an unterminated last string is
  // not overrun: with length 10 and offset 7 at most 3 bytes are examined.
  std::size_t n = strnlen(db_tail<char>(s) + offset, static_cast<std::size_t>(s->length) - offset);
  if (n >= size) n = size - 1;
  std::memcpy(buffer, db_tail<char>(s) + offset, n);
  buffer[n] = '\0';
}

bool named_node_type(std::int32_t id) { return flags_of(id) & (DB_PRIMITIVE | DB_STRUCTURAL); }

// db_get_hierarchy closes its path with a bar, which callers remove before filling a location:
// "|a:1|" becomes "|a:1", and a lone "|" becomes empty.
void strip_trailing_bar(char* text) {
  std::size_t n = std::strlen(text);
  if (n > 0 && text[n - 1] == '|') text[n - 1] = '\0';
}

}  // namespace

// The reference is an offset into the symbol table that the record itself names. Reference 0 means
// no string and returns 0 without a report. A result of 1 doesn't promise text, since an offset
// beyond the table gives 1 and an empty buffer.
int db_get_string(char* buffer, std::int32_t id, std::uint32_t reference) {
  if (buffer == nullptr || !db_has_record(id)) {
    db_invalid(kDbArgString, reference, id);
    return 0;
  }
  buffer[0] = '\0';
  if (reference == 0) return 0;
  std::int32_t table = db_ptr(id)->symbol_table;
  if (table == 0) {
    db_assert_failed("id != 0", __LINE__);
    return 0;
  }
  copy_symbol(buffer, table, reference);
  return 1;
}

// Looks for a netlist range holding the record, then for one holding its machine, and then starts
// again with the record it was synthesized from. A trail that ends without a match gives 0 with no
// report; the limit of 64 steps also stops a ring of synthesized_from links.
std::int32_t db_get_net_desc(std::int32_t id) {
  for (int depth = 0; depth < 64; ++depth) {
    if (!db_has_record(id)) {
      db_invalid(kDbArgNetDesc, id);
      return 0;
    }
    std::int32_t n = range_holder(id);
    if (n != 0) return n;
    auto* node = db_rec<db_node>(id);
    bool machine_member = (flags_of(id) & DB_PRIMITIVE) || db_ptr(id)->type == DBRT_INPUT;
    // Records can be smaller than a db_node, so the size is tested before machine is read.
    if (machine_member && db_record_size(id) >= sizeof(db_node) && node->machine != 0) {
      n = range_holder(node->machine);
      if (n != 0) return n;
    }
    if (!named_node_type(id) && !(db_record_info_array[db_ptr(id)->type].flags & DB_NAMED_NODE)) return 0;
    if (db_record_size(id) < sizeof(db_node) || node->synthesized_from == 0) return 0;
    id = node->synthesized_from;
  }
  return 0;
}

std::int32_t db_get_header_record() {
  std::int32_t n = first_net_desc();
  if (n == 0) {
    db_internal_error(kDbNoNetDesc, db_sprintf(kDbArgNoNetDesc));
    return 0;
  }
  auto* d = db_rec<db_net_desc>(n);
  // Only the first netlist's range is searched. The second bound keeps the loop inside the ids in
  // use, whatever record_count says.
  for (std::int32_t id = d->first_record; id < d->first_record + d->record_count && id < db_next_record_id; ++id)
    if (db_has_record(id) && db_ptr(id)->type == DBRT_TITLE) return id;
  return 0;
}

int db_get_hierarchy(char* name_buffer, char* hpath_buffer, std::int32_t instance) {
  if (hpath_buffer == nullptr) {
    db_invalid(kDbArgHierarchy, instance);
    return 0;
  }
  hpath_buffer[0] = '\0';
  if (name_buffer) name_buffer[0] = '\0';
  // Instance 0 is a success with an empty path, so callers can prefix the result without treating
  // it specially.
  if (instance == 0) return 1;
  std::int32_t n = first_net_desc();
  for (int guard = 0; is_net_desc(n) && db_rec<db_net_desc>(n)->instance != instance && guard < 1000000; ++guard)
    n = db_rec<db_net_desc>(n)->next_net_desc;
  if (!is_net_desc(n)) return 0;
  auto* d = db_rec<db_net_desc>(n);
  // A name_buffer, when given, must hold 300 bytes. Net name "alu" with instance 4 gives
  // "||alu:4.".
  if (name_buffer) std::snprintf(name_buffer, 300, "||%.256s:%d.", d->net_name, instance);
  hrw_location location{};
  location.hierarchy_node = hrw_hid_of_number(d->hierarchy_id);
  if (location.hierarchy_node == nullptr || !hrw_hid_to_instance_hpath(&location)) return 0;
  // The cut leaves at most GE_MAXIMUM_HPATH_LENGTH - 1 characters, so the bar added next still
  // fits a buffer of GE_MAXIMUM_HPATH_LENGTH + 1 bytes.
  copy_cut(hpath_buffer, GE_MAXIMUM_HPATH_LENGTH, location.hierarchy_path);
  std::strcat(hpath_buffer, "|");
  return 1;
}

std::int32_t db_get_hierarchy_id(std::int32_t id) {
  std::int32_t n = db_has_record(id) ? db_get_net_desc(id) : 0;
  if (n == 0) {
    db_invalid(kDbArgHierarchyId, id);
    return 0;
  }
  // This is the instance number that db_get_hierarchy takes, not the descriptor's hierarchy_id
  // field.
  return db_rec<db_net_desc>(n)->instance;
}

std::int32_t db_get_name_and_netid_l_c(std::int32_t id, char* name, std::int32_t* line, std::int16_t* col) {
  if (!db_has_record(id)) {
    db_invalid(kDbArgName, id);
    return 0;
  }
  if (name) name[0] = '\0';
  std::int32_t type = db_ptr(id)->type;
  std::uint32_t reference = 0;
  std::int32_t net_id = 0, l = 0;
  std::int16_t c = 0;
  // The cast is made before the type is known, so node's fields may be read only in the cases
  // whose records have them; DBRT_PART uses its own layout.
  auto* node = db_rec<db_node>(id);
  switch (type) {
    case DBRT_BIDIR: case DBRT_INPUT: case DBRT_OUTPUT: case DBRT_MACHINE_INPUT: case DBRT_MACHINE_OUTPUT:
    case DBRT_IOPORT: case DBRT_IPORT: case DBRT_OPORT: case DBRT_MACHINE_OPORT: case DBRT_MACHINE_IPORT:
    case DBRT_GROUP: case DBRT_MACHINE: case DBRT_MACHINE_BITS: case DBRT_EQUATION: case DBRT_STATE:
    case DBRT_STATE_BIT: case DBRT_STATE_VALUE: case DBRT_SUB_NET: case DBRT_STATE_REF:
      reference = node->symbol, net_id = node->net_id, l = node->line, c = node->col;
      break;
    case DBRT_RAM:
      reference = node->instance_name, net_id = node->net_id, l = node->line, c = node->col;
      break;
    case DBRT_PART:
      l = db_rec<db_part>(id)->line, c = db_rec<db_part>(id)->col;
      break;
    default:
      if (flags_of(id) & DB_PRIMITIVE) {
        // The symbol wins when both references are set.
        reference = node->symbol ? node->symbol : node->instance_name;
        net_id = node->net_id, l = node->line, c = node->col;
      }
      break;
  }
  if (reference != 0 && name) db_get_string(name, id, reference);
  if (line) *line = l;
  if (col) *col = c;
  return net_id;
}

int db_get_path_name(char* hpath, std::int32_t id) {
  if (hpath == nullptr || (id != 0 && !db_has_record(id))) {
    db_invalid(kDbArgPathName, id);
    return 0;
  }
  hpath[0] = '\0';
  if (id == 0) return 1;
  std::int32_t n = db_get_net_desc(id);
  if (n == 0) return 1;  // a record in no netlist has no name
  if (!db_get_hierarchy(nullptr, hpath, db_rec<db_net_desc>(n)->instance)) return 0;
  char name[GE_MAXIMUM_HPATH_LENGTH + 1];
  std::int32_t net_id = db_get_name_and_netid_l_c(id, name, nullptr, nullptr);
  bool generated_from_net_id = false;
  // A nameless record still gets a distinct name: net id 37 gives ":37", and record 512 without a
  // net id gives "~db512~".
  if (name[0] == '\0') {
    if (net_id != 0) {
      std::snprintf(name, sizeof name, ":%d", net_id);
      generated_from_net_id = true;
    } else {
      std::snprintf(name, sizeof name, "~db%ld~", static_cast<long>(id));
    }
  } else {
    // The location carries either a name or a net id, never both, so a real name drops the net id.
    net_id = 0;
  }
  hrw_location location{};
  location.net = net_id;
  if (!generated_from_net_id) copy_cut(location.node_name, sizeof location.node_name, name);
  copy_cut(location.hierarchy_path, sizeof location.hierarchy_path, hpath);
  strip_trailing_bar(location.hierarchy_path);
  // A name longer than the location's object name is composed here instead.
  if (std::strlen(name) < sizeof location.node_name && hrw_hpath_to_location(hrw_get_compiler_tree_id(), &location)) {
    const char* text = location.node_path;
    // A path of one level loses its bar, so "|clk" becomes "clk", while "|a:1|clk" is kept whole.
    if (text[0] == '|' && std::strchr(text + 1, '|') == nullptr) ++text;
    copy_cut(hpath, GE_MAXIMUM_HPATH_LENGTH + 1, text);
    return 1;
  }
  // hpath still ends in its bar here, so plain joining gives a full path. If the result would be
  // too long, 0 is returned and hpath holds only the hierarchy.
  if (std::strlen(hpath) + std::strlen(name) > GE_MAXIMUM_HPATH_LENGTH) return 0;
  std::strcat(hpath, name);
  return 1;
}

char* db_get_hpath_of_primitive(char* hpath, std::int32_t id) {
  if (hpath == nullptr) { db_assert_failed("hpath_buffer != NULL", __LINE__); return hpath; }
  if (id == 0 || !db_has_record(id)) { db_assert_failed("primitive_id != 0", __LINE__); return hpath; }
  auto* node = db_rec<db_node>(id);
  // A node with a synonym table takes its name from its own offset there. Otherwise the name is
  // composed from the netlist and the node's symbol or net id.
  if (named_node_type(id) && node->hpath_synonym_symbol_table != 0)
    copy_symbol(hpath, node->hpath_synonym_symbol_table, node->hpath_of_primitive);
  else
    db_get_path_name(hpath, id);
  return hpath;
}

char* db_get_default_hpath_of_node(char* hpath, std::int32_t id) {
  if (hpath == nullptr) { db_assert_failed("hpath_buffer != NULL", __LINE__); return hpath; }
  if (id == 0 || !db_has_record(id)) { db_assert_failed("primitive_id != 0", __LINE__); return hpath; }
  auto* node = db_rec<db_node>(id);
  // Offset 1 is the first string of the synonym table, shared by all nodes that use the table,
  // where db_get_hpath_of_primitive reads the node's own offset. RAM records are accepted here as
  // well.
  if ((named_node_type(id) || db_ptr(id)->type == DBRT_RAM) && node->hpath_synonym_symbol_table != 0)
    copy_symbol(hpath, node->hpath_synonym_symbol_table, 1);
  else
    db_get_path_name(hpath, id);
  return hpath;
}

// Start with position 0 and pass each result back until 0 is returned. A table holding an empty
// string, "ab" and "cd" has length 7 and gives 1, then 4, then 0. A record without a table gives
// its composed path once.
int db_get_next_hpath_synonym(int position, char* hpath, std::int32_t id, int suffix) {
  if (hpath == nullptr) { db_assert_failed("hpath_buffer != NULL", __LINE__); return 0; }
  if (id == 0 || !db_has_record(id)) { db_assert_failed("primitive_id != 0", __LINE__); return 0; }
  std::int32_t table = db_rec<db_node>(id)->hpath_synonym_symbol_table;
  int next = 0;
  if (table != 0 && db_has_record(table) && db_ptr(table)->type == DBRT_SYMBOLS) {
    auto* s = db_rec<db_symbols>(table);
    next = position == 0 ? 1
                         : position + static_cast<int>(strnlen(db_tail<char>(s) + position,
                                                               static_cast<std::size_t>(s->length - position))) + 1;
    if (next >= s->length) return 0;
    copy_symbol(hpath, table, static_cast<std::uint32_t>(next));
  } else if (position == 0) {
    db_get_path_name(hpath, id);
    next = hpath[0] != '\0' ? 1 : 0;
  } else if (position != 1) {
    db_impossible(__LINE__);
    return 0;
  }
  if (next != 0) db_add_reg_pin_id_suf_to_hpath(hpath, suffix);
  return next;
}

// A number below 1 means no suffix. With number 2, "|a:1|:37" becomes "|a:1|~37~2".
char* db_add_reg_pin_id_suf_to_hpath(char* hpath, int number) {
  if (hpath == nullptr) { db_assert_failed("hpath_buffer != NULL", __LINE__); return hpath; }
  if (number < 1) return hpath;
  char* last = std::strrchr(hpath, '|');
  // Only the part after the last bar is searched, so the instance numbers of the levels above keep
  // their colons.
  char* colon = std::strchr(last ? last : hpath, ':');
  if (colon) *colon = '~';
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "~%d", number);
  if (std::strlen(hpath) + std::strlen(suffix) > GE_MAXIMUM_HPATH_LENGTH) {
    db_assert_failed("strlen(hpath_buffer) <= (size_t) GE_MAXIMUM_HPATH_LENGTH", __LINE__);
    return hpath;
  }
  std::strcat(hpath, suffix);
  return hpath;
}

char* db_add_not_suf_to_hpath(char* hpath) {
  if (hpath == nullptr) { db_assert_failed("hpath_buffer != NULL", __LINE__); return hpath; }
  // The 4 counts the characters of "~NOT". The terminator comes on top of the limit, so hpath
  // needs GE_MAXIMUM_HPATH_LENGTH + 1 bytes.
  if (std::strlen(hpath) + 4 > GE_MAXIMUM_HPATH_LENGTH) {
    db_assert_failed("strlen(hpath_buffer) <= (size_t) GE_MAXIMUM_HPATH_LENGTH", __LINE__);
    return hpath;
  }
  std::strcat(hpath, "~NOT");
  return hpath;
}

char* db_add_lcell_suffix_to_hpath_and_modify(char* hpath, const char* text) {
  // Text that doesn't fit is cut, where the two functions above refuse it. hpath must already be
  // within the limit, or this subtraction wraps around.
  std::size_t room = GE_MAXIMUM_HPATH_LENGTH - std::strlen(hpath);
  std::strncat(hpath, text, room);
  // A path that starts with a net id, such as ":37", becomes "~37".
  if (hpath[0] == ':') hpath[0] = '~';
  return hpath;
}

namespace {

// Default or own name of a node plus a suffix.
void node_name(char* hpath, std::int32_t node, int suffix, bool own) {
  if (own) db_get_hpath_of_primitive(hpath, node);
  else db_get_default_hpath_of_node(hpath, node);
  db_add_reg_pin_id_suf_to_hpath(hpath, suffix);
}

void copy_auto_name(char* hpath, const db_rdf* r) {
  // auto_pin_name may fill its array without a terminator, so the array size bounds the read and
  // the terminator is added to the copy.
  std::size_t n = strnlen(r->auto_pin_name, sizeof r->auto_pin_name);
  std::memcpy(hpath, r->auto_pin_name, n);
  hpath[n] = '\0';
}

}  // namespace

// The kind selects the node to name: 1, 4, 5 and 7 start from the pin, 2 from tri_id, 3 and 6 from
// the register. Kinds 1 to 5 use default names, 6 and 7 the node's own. The automatic pin name can
// replace the node's name or, with DB_RDF_AUTO_PIN_NAME_SUFFIX set, extend the register's.
char* db_get_rdf_hpath(char* hpath, std::int32_t rdf, int kind) {
  if (hpath == nullptr) { db_assert_failed("hpath_buffer != NULL", __LINE__); return hpath; }
  if (rdf == 0 || !db_has_record(rdf)) { db_assert_failed("rdf_id != 0", __LINE__); return hpath; }
  const db_rdf* r = db_rec<db_rdf>(rdf);
  bool has_auto = r->auto_pin_name[0] != '\0';
  bool auto_suffix = (r->more_bits & DB_RDF_AUTO_PIN_NAME_SUFFIX) != 0;
  // Must hold all of auto_pin_name plus a terminator.
  char apn[37];
  copy_auto_name(apn, r);
  switch (kind) {
    case 1: case 5:
      if (has_auto) copy_auto_name(hpath, r); else node_name(hpath, r->pin_id, r->pin_sfx, false);
      break;
    case 2: db_get_default_hpath_of_node(hpath, r->tri_id); break;
    case 3:
      // The suffix bit is tested first because the automatic name is then only an ending: register
      // name "|q" and automatic name "~x" give "|q~x". Without the bit it replaces the whole name.
      if (auto_suffix) {
        node_name(hpath, r->reg_id, r->reg_sfx, false);
        db_add_lcell_suffix_to_hpath_and_modify(hpath, apn);
      } else if (has_auto) {
        copy_auto_name(hpath, r);
      } else {
        node_name(hpath, r->reg_id, r->reg_sfx, false);
      }
      break;
    case 4:
      if (r->pin_id != 0) node_name(hpath, r->pin_id, r->pin_sfx, false);
      else if (!has_auto) db_assert_failed("DB_RDF_PTR(rdf_id)->auto_pin_name[0] != '\\0'", __LINE__);
      else copy_auto_name(hpath, r);
      break;
    case 6:
      // Unlike kind 3, an existing register wins here, and the automatic name replaces it only
      // when reg_id is 0.
      if (r->reg_id == 0 && has_auto) {
        copy_auto_name(hpath, r);
      } else {
        node_name(hpath, r->reg_id, r->reg_sfx, true);
        if (auto_suffix) db_add_lcell_suffix_to_hpath_and_modify(hpath, apn);
      }
      break;
    case 7:
      // Without a pin, hpath keeps what the caller had in it.
      if (r->pin_id != 0) node_name(hpath, r->pin_id, r->pin_sfx, true);
      break;
    default: db_impossible(__LINE__); break;
  }
  return hpath;
}

int db_get_sub_net_path_name(char* hpath, std::int32_t id) {
  if (hpath == nullptr || (id != 0 && !db_has_record(id))) {
    db_invalid(kDbArgPathName, id);
    return 0;
  }
  hpath[0] = '\0';
  if (id == 0) return 1;
  if (db_ptr(id)->type != DBRT_SUB_NET) return 0;
  std::int32_t n = db_get_net_desc(id);
  if (n == 0) {
    db_internal_error(kDbNames, db_sprintf(kDbArgPathName, id), "can't find netlist descriptor record");
    return 0;
  }
  if (!db_get_hierarchy(nullptr, hpath, db_rec<db_net_desc>(n)->instance)) return 0;
  auto* s = db_rec<db_sub_net>(id);
  char net_name[257];
  std::snprintf(net_name, sizeof net_name, "%.256s", s->net_name);
  hrw_location location{};
  location.net = s->net_id;
  copy_cut(location.node_name, sizeof location.node_name, net_name);
  copy_cut(location.hierarchy_path, sizeof location.hierarchy_path, hpath);
  strip_trailing_bar(location.hierarchy_path);
  // A name too long for node_name was cut above, so the lookup is skipped rather than made with a
  // shortened name. The plain join below then uses the full text.
  if (std::strlen(net_name) < sizeof location.node_name &&
      hrw_hpath_to_location(hrw_get_compiler_tree_id(), &location)) {
    copy_cut(hpath, GE_MAXIMUM_HPATH_LENGTH + 1, location.node_path);
    return 1;
  }
  if (std::strlen(hpath) + std::strlen(net_name) > GE_MAXIMUM_HPATH_LENGTH) return 0;
  std::strcat(hpath, net_name);
  return 1;
}

std::int32_t db_find_netlist_id(const char* text) {
  std::int32_t top = first_net_desc();
  if (top == 0 || text == nullptr) return 0;
  // "|" and the top netlist's own name, in any case, are answered without the compiler tree. Like
  // the other matches, they give the netlist's first_record, not the descriptor's id.
  if (std::strcmp(text, "|") == 0 || strcasecmp(text, db_rec<db_net_desc>(top)->net_name) == 0)
    return db_rec<db_net_desc>(top)->first_record;
  hrw_location probe{};
  copy_cut(probe.node_path, sizeof probe.node_path, text);
  // One probe up front spares the scan when the tree doesn't know the text at all.
  if (hrw_location_to_hid(hrw_get_compiler_tree_id(), &probe) == 0) return 0;
  for (std::int32_t n = top; n != 0; n = db_find_next_record(n, DBRT_NET_DESC)) {
    // Each candidate starts from a fresh location, because the climb below overwrites node_path.
    hrw_location location{};
    copy_cut(location.node_path, sizeof location.node_path, text);
    std::int32_t c = n;
    // The path and the descriptor chain climb together: each round compares one level's net id,
    // then moves c to its parent and shortens the path to its hierarchy part. Candidate n matches
    // only if the levels agree up to the descriptor DB_FIRST_ID; the first mismatch drops it.
    for (int guard = 0; guard < 1000; ++guard) {
      if (!hrw_location_to_hpath(hrw_get_compiler_tree_id(), &location)) break;
      if (!is_net_desc(c) || db_rec<db_net_desc>(c)->net_id != location.net) break;
      if (c == DB_FIRST_ID) return db_rec<db_net_desc>(n)->first_record;
      c = db_rec<db_net_desc>(c)->up_netlist;
      copy_cut(location.node_path, sizeof location.node_path, location.hierarchy_path);
      if (c == DB_FIRST_ID && std::strcmp(location.node_path, "|") == 0) return db_rec<db_net_desc>(n)->first_record;
    }
  }
  return 0;
}
