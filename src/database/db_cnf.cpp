// Compiler netlist files: the writer that turns a run of database records
// into a netlist file, and the reader that loads one behind a NET_DESC.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/db_internal.h"
#include "database/db_length.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"

// Saves a run of database records as a netlist file and loads such a file back into the store. The
// writer works in steps over one shared state: db_cnf_init sizes the tables, db_cnf_map_to_new_id
// picks records and numbers them in file order, db_cnf_map_sources rewrites their id fields in
// place, and db_cnf_generate_cnf writes them and drops the state. The steps have to run in that
// order, as db_cnf_arrange_records does. The reader checks the whole file first, then copies each
// image into a new record, shifts its ids by one common distance and enters the range in the
// NET_DESC.
std::FILE* db_cnf_file = nullptr;

namespace {

constexpr std::uint16_t kCnfVersion = 61;

// Writer state from db_cnf_init to the end of db_cnf_generate_cnf.
struct CnfWriter {
  std::int32_t first_id = 0;
  // Starts at first_id, so the new numbers begin where the old run began.
  std::int32_t next_new_id = 0;
  // Indexed by old id; 0 means that the record was not selected.
  std::vector<std::int32_t> old_to_new;
  std::vector<std::int32_t> new_to_old;
};
CnfWriter writer;

const struct db_record_info& info_of(std::int32_t id) { return db_record_info_array[db_ptr(id)->type]; }

bool is_type(std::int32_t id, std::initializer_list<std::int32_t> types) {
  if (!db_has_record(id)) return false;
  for (std::int32_t t : types)
    if (db_ptr(id)->type == t) return true;
  return false;
}

// The passes overlap, since a group may be reached through its machine and again by type. The
// first pass to reach a record fixes its place in the file.
void add_if_new(std::int32_t id) {
  if (db_has_record(id) && db_cnf_find_new_id(id) == 0) db_cnf_add_entry_to_table(id);
}

// --- Selection passes -----------------------------------------------------------------

void process_initial_records() {
  for (std::int32_t type : {DBRT_NETLIST, DBRT_TITLE, DBRT_PART}) {
    // The search starts one id early so that first_id itself can be found. The NETLIST is numbered
    // first, and the reader rejects a file that begins with any other type.
    std::int32_t id = writer.first_id - 1 < db_next_record_id ? db_find_next_record(writer.first_id - 1, type) : 0;
    if (id == DB_NO_ID) {
      db_assert_failed("id!=DB_NO_ID", __LINE__);
      continue;
    }
    add_if_new(id);
  }
}

template <class Pred>
void add_each(Pred pred) {
  for (std::int32_t id = writer.first_id; id < db_next_record_id; ++id)
    if (db_has_record(id) && pred(id)) add_if_new(id);
}

// Places each sub-net directly before its ports and properties. The ports are found by net id in a
// scan of the whole run, so the cost grows with sub-nets times records.
void process_subnet_and_ports() {
  for (std::int32_t s = writer.first_id; s < db_next_record_id; ++s) {
    if (!is_type(s, {DBRT_SUB_NET})) continue;
    add_if_new(s);
    auto* sub = db_rec<db_sub_net>(s);
    int ports = 0;
    for (std::int32_t p = writer.first_id; p < db_next_record_id; ++p) {
      if (is_type(p, {DBRT_IOPORT, DBRT_IPORT, DBRT_OPORT, DBRT_MACHINE_OPORT, DBRT_MACHINE_IPORT}) &&
          db_rec<db_port>(p)->n.net_id == sub->net_id) {
        add_if_new(p);
        ++ports;
      }
    }
    // The number of ports found has to agree with the count kept in the sub-net.
    if (ports != sub->port_count) db_impossible(__LINE__);
    // The walk ends at a property that is selected already, so a chain that shares a tail or loops
    // back still comes to an end.
    for (std::int32_t m = sub->lpm_properties; is_type(m, {DBRT_MODULE_PROPERTY}) && db_cnf_find_new_id(m) == 0;
         m = db_rec<db_module_property>(m)->next_prop)
      add_if_new(m);
  }
}

bool is_a_primitive(std::int32_t id) {
  std::uint32_t f = info_of(id).flags;
  return (f & DB_PRIMITIVE) && (f & (DB_STRUCTURAL | DB_LOGIC_GATE));
}

// Members of the bits group go first, then each state right after its value, then the group and
// finally the machine itself.
void process_state_machine(std::int32_t m) {
  auto* machine = db_rec<db_machine>(m);
  std::int32_t bits = machine->machine_bits;
  if (is_type(bits, {DBRT_MACHINE_BITS})) {
    auto* group = db_rec<db_group>(bits);
    const std::int32_t* list = db_tail<std::int32_t>(group);
    // The last entry of the group closes the list and is left out.
    for (std::int32_t k = 0; k + 1 < group->count; ++k) {
      if (list[k] == 0) db_assert_failed("id != 0", __LINE__);
      else add_if_new(list[k]);
    }
  }
  for (std::int32_t s = writer.first_id; s < db_next_record_id; ++s) {
    if (!is_type(s, {DBRT_STATE}) || db_rec<db_state>(s)->n.machine != m) continue;
    add_if_new(db_rec<db_state>(s)->state_value);
    add_if_new(s);
  }
  add_if_new(bits);
  add_if_new(m);
}

// --- Id mapping -----------------------------------------------------------------------

std::int32_t map_value(std::int32_t x, bool equation) {
  std::int32_t a = DB_ABS(x);
  if (a < writer.first_id) {
    if (x == DB_VCC_ID || x == DB_GND_ID) return x;
    if (equation && x >= 2 && x <= 7) return x;
    return 0;
  }
  std::int32_t n = db_cnf_find_new_id(a);
  // The field points to a record that no pass selected. It is reported and written as 0.
  if (n == 0) {
    db_impossible(__LINE__);
    return 0;
  }
  return x < 0 ? -n : n;
}

void map_words(std::int32_t* words, std::int32_t count, bool equation = false) {
  for (std::int32_t k = 0; k < count; ++k) words[k] = map_value(words[k], equation);
}

// Changes the record in the store, not a copy. Running it twice on a record would take new ids for
// old ones.
void map_record(std::int32_t id) {
  db_record* rec = db_ptr(id);
  const struct db_record_info& info = db_record_info_array[rec->type];
  if (info.inputs > 0) map_words(db_source(rec, 0), info.inputs);
  // State records are named here besides the primitives because they hold a machine id as well.
  bool node_machine = (info.flags & DB_PRIMITIVE) || rec->type == DBRT_STATE_BIT || rec->type == DBRT_STATE ||
                      rec->type == DBRT_STATE_REF;
  if (node_machine) map_words(&reinterpret_cast<db_node*>(rec)->machine, 1);
  switch (rec->type) {
    case DBRT_GROUP: case DBRT_MACHINE_BITS: case DBRT_STATE_VALUE: {
      auto* g = reinterpret_cast<db_group*>(rec);
      map_words(db_tail<std::int32_t>(g), g->count);
      break;
    }
    case DBRT_MACHINE: {
      auto* m = reinterpret_cast<db_machine*>(rec);
      map_words(&m->reset_state, 1);
      map_words(&m->machine_bits, 1);
      break;
    }
    case DBRT_STATE: {
      auto* s = reinterpret_cast<db_state*>(rec);
      map_words(&s->tran_eq, 1);
      map_words(&s->state_value, 1);
      break;
    }
    case DBRT_STATE_REF: map_words(&reinterpret_cast<db_state_ref*>(rec)->state_id, 1); break;
    case DBRT_EQUATION: {
      auto* e = reinterpret_cast<db_equation*>(rec);
      std::int32_t* t = db_tail<std::int32_t>(e);
      // An equation is mapped up to its first zero, whereas the lists above are mapped over their
      // full count.
      for (std::int32_t k = 0; k < e->count && t[k] != 0; ++k) t[k] = map_value(t[k], true);
      break;
    }
    case DBRT_SUB_NET: map_words(&reinterpret_cast<db_sub_net*>(rec)->lpm_properties, 1); break;
    case DBRT_CONNECTED_PINS: {
      auto* c = reinterpret_cast<db_connected_pins*>(rec);
      map_words(db_tail<std::int32_t>(c), c->cnt);
      break;
    }
    case DBRT_MODULE_PROPERTY: map_words(&reinterpret_cast<db_module_property*>(rec)->next_prop, 1); break;
    default: break;
  }
}

// Replaces an extension that follows the last slash; a dot in a directory name is left alone.
std::string with_extension(const char* path, const char* ext) {
  std::string p = path;
  std::size_t slash = p.find_last_of('/');
  std::size_t dot = p.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
  return p + "." + ext;
}

// Writes one record of the netlist file; the symbol table word is written
// as 0 (the reader fills it in).
bool write_record(std::FILE* file, const db_record* rec, long length) {
  bool ok = true;
  // The type is used as an index below, so one out of range is reported and its bytes are written
  // as they are.
  if (rec->type < 1 || rec->type >= DB_NUMBER_OF_TYPES) {
    db_impossible(__LINE__);
    return std::fwrite(rec, 1, length, file) == static_cast<std::size_t>(length);
  }
  const struct db_record_info& info = db_record_info_array[rec->type];
  if (length < info.size || (!(info.flags & DB_VARIABLE_LENGTH) && length > info.size)) db_impossible(__LINE__);
  // A copy of the head is changed, so the record in the store keeps its symbol table.
  db_record head = *rec;
  head.symbol_table = 0;
  std::size_t head_bytes = length < static_cast<long>(sizeof head) ? static_cast<std::size_t>(length) : sizeof head;
  ok = std::fwrite(&head, 1, head_bytes, file) == head_bytes;
  if (length > static_cast<long>(sizeof head))
    ok = ok && std::fwrite(rec + 1, 1, length - sizeof head, file) == static_cast<std::size_t>(length - sizeof head);
  return ok;
}

// Computes the length from the record's contents. If that fails the fixed size of the type is
// used, and a length beyond the allocation is cut to it, so that the write doesn't run past the
// record.
long written_length(std::int32_t id) {
  std::uint32_t allocated = db_record_size(id);
  db_length_result r = db_image_length(db_ptr(id), allocated, true);
  if (r.status != DB_LEN_OK) {
    db_impossible(__LINE__);
    return info_of(id).size;
  }
  if (r.length > allocated) {
    db_impossible(__LINE__);
    return static_cast<long>(allocated);
  }
  return static_cast<long>(r.length);
}

}  // namespace

// Returns -1 if the image is too short or otherwise can't be measured.
long db_cnf_record_length(const void* image, std::size_t available) {
  db_length_result r = db_image_length(image, available, true);
  return r.status == DB_LEN_OK ? static_cast<long>(r.length) : -1;
}

// --- Writer -------------------------------------------------------------------------------

std::int32_t db_cnf_init(std::int32_t first_id) {
  writer = CnfWriter{};
  writer.first_id = first_id;
  writer.next_new_id = first_id;
  // Sized for the records that exist now; a record made after this call has no entry and is
  // refused by db_cnf_add_entry_to_table.
  writer.old_to_new.assign(static_cast<std::size_t>(db_next_record_id) + 1, 0);
  writer.new_to_old.assign(static_cast<std::size_t>(db_next_record_id) + 1, 0);
  return first_id;
}

// Doesn't look for an earlier entry: a second call for the same id would give it a second place in
// the file. add_if_new makes that test.
std::int32_t db_cnf_add_entry_to_table(std::int32_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= writer.old_to_new.size() ||
      static_cast<std::size_t>(writer.next_new_id) >= writer.new_to_old.size()) {
    db_impossible(__LINE__);
    return 0;
  }
  writer.old_to_new[id] = writer.next_new_id;
  writer.new_to_old[writer.next_new_id] = id;
  return writer.next_new_id++;
}

// An id outside the table gives 0, the same as one that was not selected.
std::int32_t db_cnf_find_new_id(std::int32_t id) {
  return id >= 0 && static_cast<std::size_t>(id) < writer.old_to_new.size() ? writer.old_to_new[id] : 0;
}

std::int32_t db_cnf_find_old_id(std::int32_t new_id) {
  return new_id >= 0 && static_cast<std::size_t>(new_id) < writer.new_to_old.size() ? writer.new_to_old[new_id] : 0;
}

// The order of the passes is the order of the records in the file. Symbol tables come last, after
// everything that refers to them.
void db_cnf_map_to_new_id() {
  process_initial_records();
  add_each([](std::int32_t id) {
    return is_type(id, {DBRT_BIDIR, DBRT_INPUT, DBRT_OUTPUT, DBRT_MACHINE_INPUT, DBRT_MACHINE_OUTPUT});
  });
  process_subnet_and_ports();
  add_each(is_a_primitive);
  for (std::int32_t m = writer.first_id; m < db_next_record_id; ++m)
    if (is_type(m, {DBRT_MACHINE})) process_state_machine(m);
  add_each([](std::int32_t id) { return is_type(id, {DBRT_STATE_REF}); });
  add_each([](std::int32_t id) { return is_type(id, {DBRT_GROUP}); });
  add_each([](std::int32_t id) { return is_type(id, {DBRT_EQUATION}); });
  add_each([](std::int32_t id) { return is_type(id, {DBRT_SYMBOLS}); });
}

// Needs the finished numbering, because a record may refer to one that comes later in the file.
void db_cnf_map_sources(std::int32_t first_id) {
  for (std::int32_t id = first_id; id < db_next_record_id; ++id)
    if (db_has_record(id) && db_cnf_find_new_id(id) != 0) map_record(id);
}

void db_cnf_generate_cnf(const char* path) {
  std::string final_path = with_extension(path, "cnf");
  if (db_cnf_file != nullptr) std::fclose(db_cnf_file);
  db_cnf_file = nullptr;
  const int error = ge_write_file_whole(final_path, "wb", [](std::FILE* f) {
    bool ok = db_write_file_header(f, "CNF", kCnfVersion);
    // Goes by new id, so a record's place in the file agrees with the number that other records
    // use for it.
    for (std::int32_t n = writer.first_id; ok && n < writer.next_new_id; ++n) {
      std::int32_t old = db_cnf_find_old_id(n);
      ok = write_record(f, db_ptr(old), written_length(old));
    }
    return ok;
  });
  // Dropped whether or not the write succeeded, so another file needs db_cnf_init again.
  writer = CnfWriter{};
  if (error != 0) db_fatal_error(kSyWriteFailed, final_path.c_str());
}

void db_cnf_arrange_records(const char* path, std::int32_t first_id) {
  db_cnf_init(first_id);
  db_cnf_map_to_new_id();
  db_cnf_map_sources(first_id);
  db_cnf_generate_cnf(path);
}

// --- Reader -----------------------------------------------------------------------------------

namespace {

// What the check of a netlist file's records found.
struct CnfLayout {
  long count = 0;       // records
  // A record number counted from 0, not a byte offset.
  long symbols_at = 0;  // position of the first SYMBOLS record
};

// Walks the records after the header; false (after F 7/42) at the first fault.
bool check_images(const unsigned char* data, std::size_t size, const char* name, CnfLayout* layout) {
  // The header takes the first 8 bytes.
  std::size_t pos = 8;
  bool symbols = false;
  while (pos < size) {
    db_length_result r = db_image_length(data + pos, size - pos, true);
    // A length that reaches past the end of the data is treated as a short record, so the position
    // can't pass the end.
    if (r.status == DB_LEN_OK && static_cast<unsigned long long>(r.length) > size - pos) r.status = DB_LEN_SHORT;
    std::int32_t type = 0;
    // Copied out because an image may start at any byte position, and just if four bytes are left.
    if (size - pos >= sizeof type) std::memcpy(&type, data + pos, sizeof type);
    // Callers expect the first record of a net description to be its NETLIST, as
    // db_find_macro_assignment does.
    if (r.status == DB_LEN_OK && layout->count == 0 && type != DBRT_NETLIST) r.status = DB_LEN_BAD_TYPE;
    if (r.status != DB_LEN_OK) {
      db_fatal_error(kDbCnfDamaged, name, static_cast<long>(pos), db_length_reason(r.status));
      return false;
    }
    if (!symbols && type == DBRT_SYMBOLS) {
      symbols = true;
      layout->symbols_at = layout->count;
    }
    ++layout->count;
    pos += static_cast<std::size_t>(r.length);
  }
  // A file with a header and no records ends here too.
  if (!symbols) {
    db_fatal_error(kDbCnfDamaged, name, static_cast<long>(pos), "the netlist has no symbol table");
    return false;
  }
  return true;
}

// Ids from -23 to 23 are fixed values and stay. With a distance of 100, 24 becomes 124 and -24
// becomes -124, so the sign still marks a complement.
std::int32_t relocate(std::int32_t id, std::int32_t d) {
  if (id > 23) return id + d;
  if (id < -23) return id - d;
  return id;
}

void relocate_words(std::int32_t* words, std::int32_t count, std::int32_t d) {
  for (std::int32_t k = 0; k < count; ++k) words[k] = relocate(words[k], d);
}

// Moves every id field that the record's type is handled for here; a new type with ids needs a
// case, or its fields keep the numbers of the file.
void relocate_record(db_record* rec, std::int32_t d) {
  const struct db_record_info& info = db_record_info_array[rec->type];
  auto* node = reinterpret_cast<db_node*>(rec);
  std::int32_t t = rec->type;
  // Primitives and state bits share one layout of inputs, machine and origin, so they are done
  // here and don't reach the switch.
  if ((info.flags & DB_PRIMITIVE) || t == DBRT_STATE_BIT) {
    relocate_words(db_source(rec, 0), info.inputs, d);
    node->machine = relocate(node->machine, d);
    node->synthesized_from = relocate(node->synthesized_from, d);
    if (t == DBRT_RAM_SLICE) {
      auto* s = reinterpret_cast<db_ram_slice*>(rec);
      s->parent = relocate(s->parent, d);
    }
    return;
  }
  switch (t) {
    case DBRT_BIDIR: case DBRT_IPORT: case DBRT_OUTPUT: case DBRT_MACHINE_OUTPUT: case DBRT_MACHINE_IPORT:
      relocate_words(db_source(rec, 0), 1, d);
      node->synthesized_from = relocate(node->synthesized_from, d);
      break;
    // The source of these types is set to 0 instead of being moved.
    case DBRT_IOPORT: case DBRT_OPORT: case DBRT_MACHINE_OPORT: case DBRT_INPUT: case DBRT_MACHINE_INPUT:
      *db_source(rec, 0) = 0;
      node->synthesized_from = relocate(node->synthesized_from, d);
      break;
    case DBRT_MACHINE: {
      auto* m = reinterpret_cast<db_machine*>(rec);
      relocate_words(m->source, 6, d);
      m->machine_bits = relocate(m->machine_bits, d);
      m->reset_state = relocate(m->reset_state, d);
      node->machine = relocate(node->machine, d);
      node->synthesized_from = relocate(node->synthesized_from, d);
      break;
    }
    case DBRT_STATE: {
      auto* s = reinterpret_cast<db_state*>(rec);
      s->tran_eq = relocate(s->tran_eq, d);
      s->state_value = relocate(s->state_value, d);
      node->machine = relocate(node->machine, d);
      node->synthesized_from = relocate(node->synthesized_from, d);
      break;
    }
    case DBRT_STATE_REF:
      node->machine = relocate(node->machine, d);
      node->synthesized_from = relocate(node->synthesized_from, d);
      break;
    case DBRT_EQUATION: {
      auto* e = reinterpret_cast<db_equation*>(rec);
      std::int32_t* w = db_tail<std::int32_t>(e);
      for (std::int32_t k = 0; k < e->count && w[k] != 0; ++k) w[k] = relocate(w[k], d);
      node->synthesized_from = relocate(node->synthesized_from, d);
      break;
    }
    case DBRT_GROUP: case DBRT_MACHINE_BITS: {
      auto* g = reinterpret_cast<db_group*>(rec);
      relocate_words(db_tail<std::int32_t>(g), g->count, d);
      break;
    }
    case DBRT_SUB_NET: {
      auto* s = reinterpret_cast<db_sub_net*>(rec);
      s->lpm_properties = relocate(s->lpm_properties, d);
      break;
    }
    case DBRT_PROPERTY: {
      auto* p = reinterpret_cast<db_property*>(rec);
      p->cnf_db_id = relocate(p->cnf_db_id, d);
      break;
    }
    case DBRT_CONNECTED_PINS: {
      auto* c = reinterpret_cast<db_connected_pins*>(rec);
      relocate_words(db_tail<std::int32_t>(c), c->cnt, d);
      break;
    }
    case DBRT_MODULE_PROPERTY: {
      auto* m = reinterpret_cast<db_module_property*>(rec);
      m->next_prop = relocate(m->next_prop, d);
      break;
    }
    case DBRT_RAM: {
      auto* r = reinterpret_cast<db_ram*>(rec);
      r->initial_content = relocate(r->initial_content, d);
      relocate_words(db_tail<std::int32_t>(r), r->count, d);
      break;
    }
    case DBRT_TRI_BUS: {
      auto* b = reinterpret_cast<db_tri_bus*>(rec);
      relocate_words(db_tail<std::int32_t>(b), b->bus_width, d);
      break;
    }
    default: break;
  }
}

}  // namespace

namespace {

// The ids a netlist's records get and how their id fields move.
struct CnfPlacement {
  std::int32_t first = 0;    // id of the NETLIST record
  std::int32_t symbols = 0;  // id of the symbol table
  std::int32_t net_source = 0;
  std::int32_t d = 0;        // relocation distance
};

// Copies one record image into a new record and relocates it; 0 when the
// store has no room.
std::int32_t load_record(const unsigned char* image, std::size_t length, const CnfLayout& layout,
                         CnfPlacement* place) {
  std::int32_t type;
  std::memcpy(&type, image, sizeof type);
  std::int32_t id = db_malloc_record(type, static_cast<std::uint32_t>(length));
  if (id == 0) return 0;
  db_record* rec = db_ptr(id);
  std::memcpy(rec, image, length);
  if (place->first == 0) {
    place->first = id;
    place->net_source = db_rec<db_netlist>(id)->net_source;
    // The distance makes an id field holding DB_FIRST_ID point to the NETLIST just made. A net
    // source of 11 gets 0, which leaves the ids as they are in the file.
    place->d = place->net_source == 11 ? 0 : id - DB_FIRST_ID;
    // Counts on the store giving consecutive ids: with the NETLIST at 500 and symbols_at 40, the
    // table is record 540.
    place->symbols = id + static_cast<std::int32_t>(layout.symbols_at);
  }
  relocate_record(rec, place->d);
  // The writer stores 0 in this word. The id is known before the table itself is loaded, so no
  // second pass is needed.
  if (rec->symbol_table == 0) rec->symbol_table = place->symbols;
  return id;
}

}  // namespace

// Returns the number of records, or -1 after a failure. All images are checked before the first
// record is made, so a damaged file adds nothing to the store.
long db_cnf_read_bytes(const unsigned char* data, std::size_t size, const char* name, std::int32_t net_desc) {
  if (size < 8 || !db_check_file_header(data, "CNF", kCnfVersion)) {
    db_fatal_error(kSyBadHeader, name);
    return -1;
  }
  CnfLayout layout;
  if (!check_images(data, size, name, &layout)) return -1;
  // One pass makes, fills and relocates every record while its image is at
  // hand; the sub-nets' property links can only be checked once all exist.
  CnfPlacement place;
  std::vector<std::int32_t> sub_nets;
  std::size_t pos = 8;
  for (long k = 0; k < layout.count; ++k) {
    // The same measure that check_images took, so both walks stop at the same positions.
    auto length = static_cast<std::size_t>(db_image_length(data + pos, size - pos, true).length);
    std::int32_t id = load_record(data + pos, length, layout, &place);
    if (id == 0) return -1;
    if (db_ptr(id)->type == DBRT_SUB_NET) sub_nets.push_back(id);
    pos += length;
  }
  for (std::int32_t id : sub_nets)
    if (!db_has_record(db_rec<db_sub_net>(id)->lpm_properties)) db_rec<db_sub_net>(id)->lpm_properties = 0;
  // A net_desc of 0 loads the records without attaching them. The fields are set after the load,
  // so a failed one leaves the NET_DESC unchanged.
  if (net_desc != 0 && db_has_record(net_desc) && db_ptr(net_desc)->type == DBRT_NET_DESC) {
    auto* nd = db_rec<db_net_desc>(net_desc);
    nd->net_source = place.net_source;
    nd->record_count = static_cast<std::int32_t>(layout.count);
    nd->first_record = place.first;
    nd->h.symbol_table = place.symbols;
  }
  return layout.count;
}

namespace {

// A netlist file's bytes: mapped from the file when possible (no copy and
// no fresh memory to fault in), else read into a buffer.
class FileBytes {
 public:
  // False when the file cannot be read; `offset` then tells how far.
  bool load(int fd, long* offset) {
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 0) return false;
    size_ = static_cast<std::size_t>(st.st_size);
    *offset = static_cast<long>(size_);
    // An empty file can't be mapped, so it succeeds with no bytes and the caller supplies a
    // pointer.
    if (size_ == 0) return true;
    map_ = std::make_unique<ge_mapped_file>(fd, size_);
    if (*map_) return true;
    // Left uninitialized, since the loop below either fills all of it or fails.
    buffer_ = std::make_unique_for_overwrite<unsigned char[]>(size_);
    std::size_t got = 0;
    while (got < size_) {
      ssize_t n = read(fd, buffer_.get() + got, size_ - got);
      // A signal can interrupt the read before any byte arrives; that is no error, so it is tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      // 0 means that the file ended before the size fstat gave, which counts as a failure.
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  // The bytes belong to this object, so the pointer is good as long as the object lives.
  const unsigned char* data() const {
    return map_ != nullptr && *map_ ? reinterpret_cast<const unsigned char*>(map_->data()) : buffer_.get();
  }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<ge_mapped_file> map_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t size_ = 0;
};

}  // namespace

// Returns what db_cnf_read_bytes does, and also -1 if the file can't be opened or read.
long db_cnf_read(const char* path, std::int32_t net_desc) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    db_fatal_error(kSyOpenFailed, path);
    return -1;
  }
  FileBytes bytes;
  long offset = 0;
  bool ok = bytes.load(fd, &offset);
  // Closed on both outcomes; a mapping stays valid after its descriptor is closed.
  close(fd);
  if (!ok) {
    db_fatal_error(kDbCnfDamaged, path, offset, "the file can't be read");
    return -1;
  }
  // Stands in for the data of an empty file, so the pointer is not null. The size of 0 is then
  // rejected as a bad header.
  static const unsigned char empty = 0;
  return db_cnf_read_bytes(bytes.size() ? bytes.data() : &empty, bytes.size(), path, net_desc);
}
