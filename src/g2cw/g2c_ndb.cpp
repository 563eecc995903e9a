// The net tables of one drawing: components, pin stubs, wires, names,
// properties and the two string pools, their ids, end markers, walks and
// the memory table through which every table grows (each block at most
// 196,608 bytes).

#include <cstring>
#include <strings.h>

#include "g2cw/g2c_internal.h"
#include "genlib/ge_alloc.h"

// Holds one drawing's net data in growable arrays whose entries refer to one another by id, not by
// pointer. In the component, stub, wire and name tables id 0 means none, real entries start at 1,
// and an entry of kind 0 ends a walk. The create functions take a slot, clear it and link it to
// its owner; growth goes through g2c_u_mem_alloc, which can move a block. g2c_u_mem_init must set
// the slot sizes and g2c_n_db_init the starting ids before the first create. g2c_n_db_end frees
// the blocks and resets the ids for another drawing.
g2c_comp_entry* g2c_comp_table = nullptr;
g2c_stub_entry* g2c_stub_table = nullptr;
g2c_wire_entry* g2c_wire_table = nullptr;
g2c_name_entry* g2c_name_table = nullptr;
g2c_prop_entry* g2c_prop_table = nullptr;
char* g2c_text_table = nullptr;
char* g2c_ctxt_table = nullptr;
// For the entry tables `lst` is the last id in use, end marker included, and `len` is the number
// of slots allocated. For the two string pools `lst` is instead the next free offset.
std::int32_t g2c_comp_tbl_lst = 0, g2c_comp_tbl_len = 0;
std::int32_t g2c_stub_tbl_lst = 0, g2c_stub_tbl_len = 0;
std::int32_t g2c_wire_tbl_lst = 0, g2c_wire_tbl_len = 0;
std::int32_t g2c_name_tbl_lst = 0, g2c_name_tbl_len = 0;
std::int32_t g2c_prop_tbl_lst = 0, g2c_prop_tbl_len = 0;
std::int32_t g2c_text_tbl_lst = 0, g2c_text_tbl_len = 0;
std::int32_t g2c_ctxt_tbl_lst = 0, g2c_ctxt_tbl_len = 0;
// Components per kind, kept in step by g2c_n_comp_create and g2c_n_comp_set_comp_type. Writing a
// component's kind directly would leave these counts wrong.
std::int32_t g2c_comp_counter[G2C_COMP_KINDS] = {};

namespace {

// --- Memory table -------------------------------------------------------------------------

struct MemRow {
  std::uint32_t count;  // slots allocated
  std::size_t slot_size;
  void* block;
};
// The owner of every table block. The global table pointers and lengths are copies that must be
// refreshed from here after each growth.
MemRow memory_table[G2C_MEM_ROWS] = {};

constexpr int kCompStep = 50;
constexpr int kEntryStep = 100;
constexpr int kPoolStep = 1024;

// --- Entry tables ---------------------------------------------------------------------------

// One table of entries: its block, last id and slot count.
template <class Entry>
struct EntryTable {
  // These are references to the globals, so an EntryTable passed by value still updates the real
  // block, last id and length when take_slot grows the table.
  Entry*& block;
  std::int32_t& last;
  std::int32_t& length;
  int row;
  int step;
};

EntryTable<g2c_comp_entry> comps() { return {g2c_comp_table, g2c_comp_tbl_lst, g2c_comp_tbl_len, G2C_TBL_COMP, kCompStep}; }
EntryTable<g2c_stub_entry> stubs() { return {g2c_stub_table, g2c_stub_tbl_lst, g2c_stub_tbl_len, G2C_TBL_STUB, kEntryStep}; }
EntryTable<g2c_wire_entry> wires() { return {g2c_wire_table, g2c_wire_tbl_lst, g2c_wire_tbl_len, G2C_TBL_WIRE, kEntryStep}; }
EntryTable<g2c_name_entry> names() { return {g2c_name_table, g2c_name_tbl_lst, g2c_name_tbl_len, G2C_TBL_NAME, kEntryStep}; }

// Kind 0 is what marks an end marker, so a real entry must have a nonzero kind: otherwise walks
// stop at it and the next create reuses its slot.
int kind_of(const g2c_comp_entry& e) { return e.kind; }
int kind_of(const g2c_stub_entry& e) { return e.kind; }
// A wire packs its kind into the top byte of `word`, above the direction and the flag bits.
int kind_of(const g2c_wire_entry& e) { return static_cast<int>(e.word >> 24); }
int kind_of(const g2c_name_entry& e) { return e.kind; }

// The id of a new entry: the end marker's slot when the last entry is one,
// else the next id, grown into.  The entry is cleared.
template <class Entry>
std::int32_t take_slot(EntryTable<Entry> t) {
  // With last id 7 the next entry gets 8, but if entry 7 is an end marker it is overwritten and 7
  // is returned. A table can therefore be ended, extended and ended again without a gap.
  if (t.last == 0 || kind_of(t.block[t.last]) != 0) ++t.last;
  // Ids start at 1 and slot 0 stays unused, so a block of 50 slots holds ids 1 to 49 and id 50
  // triggers the growth to 100.
  if (t.last >= t.length) {
    t.block = static_cast<Entry*>(g2c_u_mem_alloc(t.row, t.step));
    t.length = static_cast<std::int32_t>(memory_table[t.row].count);
  }
  // Grown memory is not cleared, and a reused marker still carries its old fields, so the entry is
  // reset here in both cases.
  t.block[t.last] = Entry{};
  return t.last;
}

template <class Entry>
std::int32_t first_entry(EntryTable<Entry> t) {
  // Both tests are needed: the table may be empty, or it may hold nothing but its end marker.
  // Either way the walk is over at once.
  return t.last >= 1 && kind_of(t.block[1]) != 0 ? 1 : 0;
}

template <class Entry>
std::int32_t next_entry(EntryTable<Entry> t, std::int32_t id) {
  // Returns 0 after the last real entry whether or not the table has been ended. With entries 1
  // and 2 and a marker at 3, the id after 2 is 0.
  return id + 1 <= t.last && kind_of(t.block[id + 1]) != 0 ? id + 1 : 0;
}

// --- String pools -----------------------------------------------------------------------------

std::int32_t pool_append(char*& block, std::int32_t& next, std::int32_t& length, int row, const char* text,
                         std::size_t n) {
  // Counts the text and its closing zero. From an empty pool with next at 1, a 3-character text
  // needs 1 + 3 + 1 = 5 bytes, so one step of 1024 is added. Long texts go round the loop more
  // than once.
  while (static_cast<std::size_t>(next) + n + 1 >= static_cast<std::size_t>(length)) {
    block = static_cast<char*>(g2c_u_mem_alloc(row, kPoolStep));
    length = static_cast<std::int32_t>(memory_table[row].count);
  }
  std::int32_t offset = next;
  // The text must not lie in this same pool, because the growth above may have moved the block it
  // points into.
  if (n > 0) std::memcpy(block + offset, text, n);
  block[offset + static_cast<std::int32_t>(n)] = '\0';
  // Returned offsets stay valid when the pool moves; pointers made from them do not. After "abc"
  // at offset 1 the next text starts at 5.
  next += static_cast<std::int32_t>(n) + 1;
  return offset;
}

void check_comp(std::int32_t comp) {
  // The end marker's id lies within the range and passes this test.
  if (comp <= 0 || comp > g2c_comp_tbl_lst)
    g2c_u_err_assertion_fail("comp_id > 0 && comp_id <= g2c_comp_tbl_lst", "g2cncomp", __LINE__);
}

void check_stub(std::int32_t stub) {
  if (stub <= 0 || stub > g2c_stub_tbl_lst)
    g2c_u_err_assertion_fail("stub_id > 0 && stub_id <= g2c_stub_tbl_lst", "g2cnstub", __LINE__);
}

void check_prop(std::int32_t prop) {
  if (prop == G2C_NULL_PROP) g2c_u_err_assertion_fail("prop_id != G2C_NULL_PROP", "g2cprop", __LINE__);
}

}  // namespace

// --- Memory table -----------------------------------------------------------------------------

void g2c_u_mem_init() {
  // Forgets the blocks without freeing them, so this must not run while tables are allocated;
  // g2c_u_mem_end comes first.
  for (MemRow& r : memory_table) r = MemRow{};
  memory_table[G2C_TBL_COMP].slot_size = sizeof(g2c_comp_entry);
  memory_table[G2C_TBL_STUB].slot_size = sizeof(g2c_stub_entry);
  memory_table[G2C_TBL_WIRE].slot_size = sizeof(g2c_wire_entry);
  memory_table[G2C_TBL_NAME].slot_size = sizeof(g2c_name_entry);
  // Pool slots are single bytes, so for the pools a slot count is also a byte count.
  memory_table[G2C_TBL_TEXT].slot_size = 1;
  memory_table[G2C_TBL_CTXT].slot_size = 1;
  memory_table[G2C_TBL_PROP].slot_size = sizeof(g2c_prop_entry);
}

void g2c_u_mem_free(int row) {
  // The slot size is kept, so the row can be allocated again without another g2c_u_mem_init. The
  // global pointer to the block is not touched and must be reset by the caller.
  ge_free_alloc_ptr(&memory_table[row].block);
  memory_table[row].count = 0;
}

void g2c_u_mem_end() {
  for (int row = 0; row < G2C_MEM_ROWS; ++row)
    if (memory_table[row].block != nullptr) g2c_u_mem_free(row);
}

// Adds n slots to a row and returns the block, so n is the increase and not the new total: a row
// of 100 slots called with 100 ends with 200. The block may move, which makes pointers and
// references into the old one invalid. Callers store the result and read the new count back from
// memory_table.
void* g2c_u_mem_alloc(int row, std::int32_t n) {
  MemRow& r = memory_table[row];
  const std::size_t count = r.count + static_cast<std::size_t>(n);
  const std::size_t bytes = count * r.slot_size;
  void* grown = nullptr;
  // A block of exactly the limit is still allowed. A larger request is not tried and takes the
  // same error path as a failed allocation.
  if (bytes <= G2C_TABLE_LIMIT) {
    grown = ge_realloc(r.block, bytes);
    // A failed growth gives up the old block as well, so the row's contents are lost before the
    // error is raised.
    if (grown == nullptr) g2c_u_mem_free(row);
  }
  if (grown == nullptr) g2c_u_err_must(0, '&');
  r.block = grown;
  r.count = static_cast<std::uint32_t>(count);
  return grown;
}

// --- Start and end ----------------------------------------------------------------------------

void g2c_n_db_init() {
  // Only the pointers are dropped here; the memory itself belongs to memory_table, which is why
  // g2c_n_db_end frees it before calling this.
  g2c_comp_table = nullptr;
  g2c_stub_table = nullptr;
  g2c_wire_table = nullptr;
  g2c_name_table = nullptr;
  g2c_prop_table = nullptr;
  g2c_text_table = nullptr;
  g2c_ctxt_table = nullptr;
  g2c_comp_tbl_lst = g2c_comp_tbl_len = 0;
  g2c_stub_tbl_lst = g2c_stub_tbl_len = 0;
  g2c_wire_tbl_lst = g2c_wire_tbl_len = 0;
  g2c_name_tbl_lst = g2c_name_tbl_len = 0;
  // g2c_prop_create hands out the last id plus one, so the first property gets id 2.
  g2c_prop_tbl_lst = 1;
  g2c_prop_tbl_len = 0;
  // Starting the pools at 1 keeps offset 0 from being handed out, so a 0 in a text field can mean
  // that no text was set.
  g2c_text_tbl_lst = g2c_ctxt_tbl_lst = 1;
  g2c_text_tbl_len = g2c_ctxt_tbl_len = 0;
  for (std::int32_t& c : g2c_comp_counter) c = 0;
}

void g2c_n_db_end() {
  g2c_u_mem_end();
  g2c_n_db_init();
}

// --- Walks -----------------------------------------------------------------------------------

std::int32_t g2c_n_db_first_entry(int table) {
  switch (table) {
    case G2C_TBL_COMP: return first_entry(comps());
    case G2C_TBL_STUB: return first_entry(stubs());
    case G2C_TBL_WIRE: return first_entry(wires());
    case G2C_TBL_NAME: return first_entry(names());
    case G2C_TBL_PROP: return g2c_prop_tbl_lst > 0 ? 1 : 0;
    default: g2c_u_err_must(0, '3'); return 0;
  }
}

std::int32_t g2c_n_db_next_entry(int table, std::int32_t id) {
  switch (table) {
    case G2C_TBL_COMP: return next_entry(comps(), id);
    case G2C_TBL_STUB: return next_entry(stubs(), id);
    case G2C_TBL_WIRE: return next_entry(wires(), id);
    case G2C_TBL_NAME: return next_entry(names(), id);
    case G2C_TBL_PROP: return id + 1 <= g2c_prop_tbl_lst ? id + 1 : 0;
    case G2C_TBL_CTXT:
      if (id <= 0 || id >= g2c_ctxt_tbl_lst) return 0;
      // The strings lie back to back, each closed by a zero byte, so the next one begins right
      // after that byte: "abc" at offset 1 is followed by offset 5.
      return id + static_cast<std::int32_t>(std::strlen(g2c_ctxt_table + id)) + 1;
    default: g2c_u_err_must(0, '3'); return 0;
  }
}

// Gives the last id in use, which counts an end marker, and not the number of slots allocated. For
// the pools it is the next free offset, 1 when nothing is stored.
std::int32_t g2c_n_db_get_table_length(int table, int) {
  switch (table) {
    case G2C_TBL_COMP: return g2c_comp_tbl_lst;
    case G2C_TBL_STUB: return g2c_stub_tbl_lst;
    case G2C_TBL_WIRE: return g2c_wire_tbl_lst;
    case G2C_TBL_NAME: return g2c_name_tbl_lst;
    case G2C_TBL_PROP: return g2c_prop_tbl_lst;
    case G2C_TBL_TEXT: return g2c_text_tbl_lst;
    case G2C_TBL_CTXT: return g2c_ctxt_tbl_lst;
    case G2C_TBL_HOR_BIN: case G2C_TBL_VER_BIN: case G2C_TBL_DIA_BIN: return 0;
    default: g2c_u_err_must(0, '3'); return 0;
  }
}

void g2c_n_db_table_end(gio_drawing_handle, int table) {
  switch (table) {
    case G2C_TBL_COMP: {
      // The component marker's first_stub points one past the last real stub, so the last
      // component's stubs have an upper bound too. With 7 stubs it is 8, whether the stub table
      // already has its marker in slot 8 or not.
      const bool stub_marker = g2c_stub_tbl_lst > 0 && g2c_stub_table[g2c_stub_tbl_lst].kind == 0;
      const std::int32_t next_stub = stub_marker ? g2c_stub_tbl_lst : g2c_stub_tbl_lst + 1;
      g2c_comp(take_slot(comps())).first_stub = next_stub;
      return;
    }
    case G2C_TBL_STUB: {
      // If the component table was ended first, this is the component marker's id, and the two
      // markers then refer to each other.
      const std::int32_t last_comp = g2c_comp_tbl_lst;
      g2c_stub(take_slot(stubs())).comp_id = last_comp;
      return;
    }
    case G2C_TBL_WIRE: {
      std::int32_t w = take_slot(wires());
      // The kind byte stays 0, which makes this a marker. The direction is set to one that the
      // point tests accept without finding an interior.
      g2c_wire(w).word = static_cast<std::uint32_t>(G2C_DIR_OTHER) << 20;
      g2c_wire(w).next = w;
      return;
    }
    case G2C_TBL_NAME: {
      std::int32_t n = take_slot(names());
      g2c_name(n).next_same = n;
      return;
    }
    case G2C_TBL_HOR_BIN: case G2C_TBL_VER_BIN: case G2C_TBL_DIA_BIN: case G2C_TBL_TEXT: case G2C_TBL_PROP:
      return;
    default:
      g2c_u_err_must(0, '3');
  }
}

// --- Components --------------------------------------------------------------------------------

std::int32_t g2c_n_comp_create(int kind) {
  std::int32_t c = take_slot(comps());
  g2c_comp(c).kind = kind;
  // Kinds outside the counter array are stored but not counted, and g2c_n_comp_get_count answers 0
  // for them.
  if (kind >= 0 && kind < G2C_COMP_KINDS) ++g2c_comp_counter[kind];
  return c;
}

void g2c_n_comp_set_comp_type(std::int32_t comp, int kind) {
  const int old = g2c_comp(comp).kind;
  if (old >= 0 && old < G2C_COMP_KINDS) --g2c_comp_counter[old];
  g2c_comp(comp).kind = kind;
  if (kind >= 0 && kind < G2C_COMP_KINDS) ++g2c_comp_counter[kind];
}

std::int32_t g2c_n_comp_get_count(int kind) {
  return kind >= 0 && kind < G2C_COMP_KINDS ? g2c_comp_counter[kind] : 0;
}

std::int32_t g2c_n_comp_get_stub_count(std::int32_t comp) {
  if (comp < 1 || comp > g2c_comp_tbl_lst) g2c_u_err_must(0, '3');
  return g2c_comp(comp).stub_count;
}

std::int32_t g2c_n_comp_add_prop(std::int32_t comp, const char* name, const char* value) {
  check_comp(comp);
  // The old head of the list becomes the new property's successor, so a component's properties are
  // listed newest first.
  std::int32_t p = g2c_prop_create(name, value, g2c_comp(comp).first_prop);
  g2c_comp(comp).first_prop = p;
  ++g2c_comp(comp).prop_count;
  return p;
}

// --- Stubs ------------------------------------------------------------------------------------

std::int32_t g2c_n_stub_create(int kind, std::int32_t comp) {
  std::int32_t s = take_slot(stubs());
  g2c_stub(s).kind = static_cast<std::uint8_t>(kind);
  g2c_stub(s).comp_id = comp;
  // The component keeps just its first stub and a count. Its stubs form one unbroken id range only
  // if they are created without another component's stubs in between.
  if (g2c_comp(comp).first_stub == 0) g2c_comp(comp).first_stub = s;
  ++g2c_comp(comp).stub_count;
  return s;
}

void g2c_n_stub_set_stub_type(std::int32_t stub, int kind) { g2c_stub(stub).kind = static_cast<std::uint8_t>(kind); }

void g2c_n_stub_set_def_record_id(std::int32_t stub, int reserved) {
  // Maps 1 to 1, 2 to -1 and everything else to 0.
  g2c_stub(stub).def_record_id = reserved == 1 ? 1 : reserved == 2 ? -1 : 0;
}

void g2c_n_stub_set_invert_flags(std::int32_t stub, const char* text) {
  check_stub(stub);
  // The field holds an offset into the name text pool, not the flags themselves;
  // g2c_n_stub_get_invert_flags returns that same offset.
  g2c_stub(stub).invert_flags = g2c_n_name_text_create(text, std::strlen(text));
}

std::int32_t g2c_n_stub_get_invert_flags(std::int32_t stub) {
  check_stub(stub);
  return g2c_stub(stub).invert_flags;
}

// --- Wires -------------------------------------------------------------------------------------

std::int32_t g2c_n_wire_create(gio_drawing_handle h, int kind, int direction, gio_record_type line_type,
                               gio_record_id line) {
  std::int32_t w = take_slot(wires());
  // Kind goes into bits 24 to 31 and direction into bits 20 to 23, with the rest cleared: kind 4
  // and direction 2 give 0x04200000.
  g2c_wire(w).word = (static_cast<std::uint32_t>(kind & 0xFF) << 24) | (static_cast<std::uint32_t>(direction & 0xF) << 20);
  // A new wire is a ring of one. Node walks and g2c_n_trc_connect_wires rely on `next` leading
  // back to the start.
  g2c_wire(w).next = w;
  // Writes the wire id onto the drawing line, which is how g2c_n_wire_line_find_entry later gets
  // from a line found by position back to its wire.
  if (kind != 0) gio_line_set_wire_id(h, line_type, line, w);
  return w;
}

std::int32_t g2c_n_wire_get_stub_id(std::int32_t wire) {
  if (wire < 1 || wire > g2c_wire_tbl_lst) g2c_u_err_must(0, '3');
  // The source stub wins when both ends have one; 0 means that neither does.
  return g2c_wire(wire).source_stub != 0 ? g2c_wire(wire).source_stub : g2c_wire(wire).dest_stub;
}

std::int32_t g2c_n_wire_line_find_entry(gio_drawing_handle h, gio_record_id found_ref) {
  gio_record_type type = 0;
  gio_record_id line = 0;
  gio_ref_get_obj_rec(h, GIO_FIND, found_ref, &type, &line);
  if (line == 0) return 0;
  return gio_line_get_wire_id(h, type, line);
}

// --- Names -------------------------------------------------------------------------------------

std::int32_t g2c_n_name_create(int kind, std::int32_t owner) {
  if (kind > G2C_NM_LINE_MORE || kind < 0) g2c_u_err_must(0, '3');
  std::int32_t n = take_slot(names());
  g2c_name_entry& e = g2c_name(n);
  e.kind = static_cast<std::uint8_t>(kind);
  e.count = 1;
  e.next_same = n;
  e.owner = owner;
  if (kind >= 1 && kind <= G2C_NM_SUBDESIGN) {
    // Only an owner without a name takes this one, so it keeps pointing at the head entry while
    // further members are added.
    if (g2c_comp(owner).name == 0) g2c_comp(owner).name = n;
  } else if (kind >= G2C_NM_PORT && kind <= G2C_NM_PORT_BUS_MORE) {
    if (g2c_stub(owner).first_name == 0) g2c_stub(owner).first_name = n;
  } else if (kind >= G2C_NM_LINE) {
    if (g2c_wire(owner).first_name == 0) g2c_wire(owner).first_name = n;
  }
  if (kind == G2C_NM_PORT_BUS_MORE || kind == G2C_NM_LINE_BUS_MORE || kind == G2C_NM_LINE_MORE) {
    // A further member is counted in the nearest earlier head. With a bus head at 10 and members
    // at 11 and 12, entry 10 ends with count 3. Readers address the members as head + k, so they
    // must be created directly after their head.
    std::int32_t first = n - 1;
    auto heads = [kind](int k) {
      return kind == G2C_NM_PORT_BUS_MORE ? k == G2C_NM_PORT_BUS : (k == G2C_NM_LINE || k == G2C_NM_LINE_BUS);
    };
    while (first > 0 && !heads(g2c_name(first).kind)) --first;
    if (first == 0) g2c_u_err_must(0, '3');
    ++g2c_name(first).count;
  }
  return n;
}

void g2c_n_name_set_name(std::int32_t name, const char* text, std::size_t length) {
  std::int32_t found = 0;
  // The text is stored before the search because the input comes with a length and strcasecmp
  // needs the closing zero that the pool adds.
  const std::int32_t offset = g2c_n_name_text_create(text, length);
  const char* stored = g2c_text(offset);
  // Finds the lowest earlier id with the same base text, ignoring case; bus ranges play no part.
  for (std::int32_t i = 1; i < name && found == 0; ++i)
    if (g2c_name(i).kind != 0 && strcasecmp(g2c_text(g2c_name(i).text), stored) == 0) found = i;
  g2c_name(name).text = offset;
  if (found != 0) {
    // Inserts the entry right after the one found. With 2 and 5 in a ring, new entry 9 gives 2, 9,
    // 5 and back to 2. The entry must still be alone in its own ring, or that ring would be cut.
    g2c_name(name).next_same = g2c_name(found).next_same;
    g2c_name(found).next_same = name;
  }
}

// Takes a line name off the end of the table, going on past its further members until the head is
// gone. Rings and the owner's name field are not adjusted, so the entries must be unlinked first,
// as g2c_n_util_delete_last_name does.
void g2c_n_name_delete_last_name() {
  while (g2c_name_tbl_lst > 0) {
    const int kind = g2c_name(g2c_name_tbl_lst).kind;
    g2c_name(g2c_name_tbl_lst) = g2c_name_entry{};
    --g2c_name_tbl_lst;
    if (kind != G2C_NM_LINE_BUS_MORE && kind != G2C_NM_LINE_MORE) break;
  }
}

std::int32_t g2c_n_name_text_create(const char* text, std::size_t length) {
  return pool_append(g2c_text_table, g2c_text_tbl_lst, g2c_text_tbl_len, G2C_TBL_TEXT, text, length);
}

std::int32_t g2c_n_name_ctxt_create(const char* text, std::size_t length) {
  return pool_append(g2c_ctxt_table, g2c_ctxt_tbl_lst, g2c_ctxt_tbl_len, G2C_TBL_CTXT, text, length);
}

// --- Properties ---------------------------------------------------------------------------------

std::int32_t g2c_prop_create(const char* name, const char*, std::int32_t next) {
  const std::int32_t id = g2c_prop_tbl_lst + 1;
  // The null test covers the first call after a reset, when no block exists yet.
  while (id >= g2c_prop_tbl_len || g2c_prop_table == nullptr) {
    g2c_prop_table = static_cast<g2c_prop_entry*>(g2c_u_mem_alloc(G2C_TBL_PROP, kEntryStep));
    g2c_prop_tbl_len = static_cast<std::int32_t>(memory_table[G2C_TBL_PROP].count);
  }
  g2c_prop_tbl_lst = id;
  g2c_prop_entry& p = g2c_prop_table[id];
  p = g2c_prop_entry{};
  // This may grow the ctxt pool, but that is a different block, so the reference p stays valid.
  if (name != nullptr && name[0] != '\0') p.name = g2c_n_name_ctxt_create(name, std::strlen(name));
  // The value argument is not stored; the value field keeps its default until
  // g2c_prop_set_value_id is called.
  p.next = next;
  return id;
}

void g2c_prop_set_value_id(std::int32_t prop, std::int32_t offset) {
  if (prop == G2C_NULL_PROP || prop > g2c_prop_tbl_lst)
    g2c_u_err_assertion_fail("prop_id != G2C_NULL_PROP && prop_id <= g2c_prop_tbl_lst", "g2cprop", __LINE__);
  g2c_prop_table[prop].value = offset;
}

std::int32_t g2c_prop_get_value_id(std::int32_t prop) {
  check_prop(prop);
  return g2c_prop_table[prop].value;
}

std::int32_t g2c_prop_get_symbol_id(std::int32_t prop) {
  check_prop(prop);
  return g2c_prop_table[prop].name;
}

std::int32_t g2c_prop_get_next(std::int32_t prop) {
  check_prop(prop);
  return g2c_prop_table[prop].next;
}

void g2c_prop_set_record_id(std::int32_t prop, std::int32_t id) {
  check_prop(prop);
  g2c_prop_table[prop].record_id = id;
}

std::int32_t g2c_prop_get_record_id(std::int32_t prop) {
  check_prop(prop);
  return g2c_prop_table[prop].record_id;
}
