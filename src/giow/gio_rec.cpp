// Record pools, lists and links: per-type pools with last-in first-out free
// lists, the singly linked lists that keep records in drawing order, the
// parent and kid links of texts, and the generic walks, connections,
// deletions and copies every other part of the database builds on.
//
// Kid texts (types 8 to 11) live in their parent's sublist.  A change to a
// kid list loads the parent's sublist into the drawing's heads of that type,
// changes it there and stores it back; the heads of types 8 to 10 are then
// reloaded from the current symbol, so that they always equal its sublists.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "giow/gio_internal.h"

// These three tables are indexed by record type and stay zero until gio_db_init_rec_data fills
// them from kRecData. That call must come before any pool grows, because gio_rec_grow_storage
// takes the memory class and block from here, and gio_rec_clear takes the size.
std::size_t gio_rec_size[GIO_RECORD_TYPES];
int gio_rec_mem_type[GIO_RECORD_TYPES];
int gio_rec_block_size[GIO_RECORD_TYPES];

// A pool's new units are not cleared as the memory table grows: every
// record is cleared as it is taken (gio_rec_create, gio_rec_take), so only
// the heads of the new units are set here (no record allocated, no link),
// which is what walks over a pool's ids read of a free unit; unit 0, never
// handed out, is cleared whole.  The history pool and its undo copy, and
// the lookup's entry pools (whose free entries are compared whole), keep
// cleared units.
void gio_rec_grow_storage(gio_drawing_handle h, gio_record_type type) {
  gio_db_inst& d = gio_inst(h);
  int cls = gio_rec_mem_type[type];
  // The target is the pool's own capacity plus one block, while the request is only what the
  // memory class still lacks. With capacity 100, a block of 50 and 100 units held, 50 units are
  // added and the ids 100 to 149 become usable.
  std::int32_t capacity = d.heads[type].capacity + gio_rec_block_size[type];
  const std::int32_t held = ged_u_mem_get_count(d.mem, cls);
  std::int32_t added = capacity - held;
  if (type == GIO_HISTORY || type == GIO_UNDO || type == GIO_LOOKUP || type == GIO_VLOOKUP) {
    // The storage pointer is replaced by whatever the allocation returns, so a pointer or
    // reference to a record of this type must be fetched again after anything that can create one.
    d.storage[type] = static_cast<unsigned char*>(ged_u_mem_alloc(d.mem, cls, added));
  } else {
    d.storage[type] = static_cast<unsigned char*>(ged_u_mem_alloc_uncleared(d.mem, cls, added));
    const std::size_t size = gio_rec_sizes[type];
    if (held == 0 && capacity > 0) std::memset(d.storage[type], 0, size);
    // Starts at the old capacity, so heads of records already in use are left alone. The lower
    // bound of 1 leaves out unit 0, which the line above has cleared.
    for (std::int32_t id = std::max<std::int32_t>(d.heads[type].capacity, 1); id < capacity; ++id)
      *reinterpret_cast<gio_rec_head*>(d.storage[type] + static_cast<std::size_t>(id) * size) = gio_rec_head{0, 0};
  }
  if (type == GIO_HISTORY) {
    // The undo list is a copy of the history pool: its storage keeps pace.
    int undo_cls = gio_rec_mem_type[GIO_UNDO];
    d.storage[GIO_UNDO] = static_cast<unsigned char*>(
        ged_u_mem_alloc(d.mem, undo_cls, capacity - ged_u_mem_get_count(d.mem, undo_cls)));
  }
  d.heads[type].capacity = capacity;
}

namespace {

// Per type: record size, memory class and growth block.
struct rec_data {
  std::size_t size;
  int mem_class;
  int block;
};

// Rows are found by record type, so their order must follow the type numbers. Row 0 stands for no
// type. The size check below would not notice two rows of the same record struct being swapped,
// although their memory classes and blocks differ.
constexpr rec_data kRecData[GIO_RECORD_TYPES] = {
    {0, 0, 0},
    {sizeof(gio_pinstub_rec), 13, 50},
    {sizeof(gio_line_rec), 8, 100},
    {sizeof(gio_line_rec), 9, 100},
    {sizeof(gio_line_rec), 10, 20},
    {sizeof(gio_arc_rec), 11, 40},
    {sizeof(gio_circle_rec), 12, 20},
    {sizeof(gio_text_rec), 14, 100},
    {sizeof(gio_symtext_rec), 15, 50},
    {sizeof(gio_asgtext_rec), 16, 50},
    {sizeof(gio_proptext_rec), 17, 50},
    {sizeof(gio_linetext_rec), 18, 50},
    {sizeof(gio_symbol_rec), 19, 20},
    {sizeof(gio_body_rec), 20, 20},
    {sizeof(gio_rubber_rec), 21, 20},
    {sizeof(gio_history_rec), 23, 20},
    {sizeof(gio_history_rec), 24, 20},
    {sizeof(gio_area_rec), 22, 10},
    {sizeof(gio_ref_rec), 25, 10},
    {sizeof(gio_ref_rec), 26, 50},
    {sizeof(gio_ref_rec), 27, 10},
    {sizeof(gio_lookup_rec), 28, 100},
    {sizeof(gio_lookup_rec), 29, 100},
};

// Evaluated while compiling: kRecData sizes the memory units, while gio_rec_grow_storage steps
// through them with gio_rec_sizes. If the two differed, heads would be written at wrong offsets.
constexpr bool sizes_agree() {
  for (int t = 0; t < GIO_RECORD_TYPES; ++t)
    if (kRecData[t].size != gio_rec_sizes[t]) return false;
  return sizeof gio_rec_sizes / sizeof gio_rec_sizes[0] == GIO_RECORD_TYPES;
}
static_assert(sizes_agree(), "the record sizes of the two tables differ");

// For these types the newest record becomes the list's first. The other types are appended, apart
// from symbols, which gio_rec_connect places by name before it asks here.
bool pushed_at_front(gio_record_type type) {
  return type == GIO_HISTORY || type == GIO_UNDO || type == GIO_SELECT || type == GIO_SAVE || type == GIO_LOOKUP;
}

// Grows a pool by its block: the old capacity is the new record's id, the
// other new ids go onto the free list in ascending order.
gio_record_id grow_pool(gio_drawing_handle h, gio_record_type type) {
  gio_db_inst& d = gio_inst(h);
  const std::int32_t old = d.heads[type].capacity;
  gio_rec_grow_storage(h, type);
  const std::int32_t capacity = d.heads[type].capacity;
  // With an old capacity of 100 and a new one of 150, id 100 goes to the caller, 101 links to 102
  // and so on, and 149 gets link 0 as the end. The free list can simply be overwritten, since
  // gio_rec_create grows a pool only when that list is empty.
  for (std::int32_t id = old + 1; id < capacity; ++id)
    gio_head_set_next(gio_head(h, type, static_cast<gio_record_id>(id)),
                      id + 1 < capacity ? static_cast<gio_record_id>(id + 1) : 0);
  d.heads[type].free_head = old + 1 < capacity ? static_cast<gio_record_id>(old + 1) : 0;
  return static_cast<gio_record_id>(old);
}

// Pushes a record on its pool's free list.
void release(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_rec_head& head = gio_head(h, type, id);
  gio_list_head& list = gio_inst(h).heads[type];
  // The free list uses the same next link as the drawing lists, so the record must be out of its
  // list by now and a walk must have read its successor beforehand.
  gio_head_set_next(head, list.free_head);
  list.free_head = id;
  // With the allocated bit gone, a second gio_rec_delete of the same id returns at once. The rest
  // of the record keeps its old contents until gio_rec_create clears it.
  head.state &= ~(GIO_ST_ALLOCATED | GIO_ST_ACTIVE);
}

// Returns a reference, so that gio_rec_get_parent can read and gio_rec_set_parent can write
// through it. Both use it for symbol, assignment and property texts, and reach a line text's
// parent through gio_linetext_rec instead.
gio_record_id& parent_field(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  // Symbol, assignment, property and line texts keep their parent right
  // after the shared text part.
  return *reinterpret_cast<gio_record_id*>(static_cast<unsigned char*>(gio_rec_get_rec_ptr(h, type, id)) +
                                           sizeof(gio_text_base));
}

// The heads of types 8 to 10 again equal the current symbol's sublists.
void reload_kid_heads(gio_drawing_handle h) {
  gio_db_inst& d = gio_inst(h);
  const gio_symbol_rec& symbol = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, d.current_symbol);
  for (int k = 0; k < 3; ++k) {
    // The sublist index is the type minus GIO_SYMTEXT, the same mapping that gio_rec_set_sublist
    // and gio_rec_first_kid_rec use.
    d.heads[GIO_SYMTEXT + k].first = symbol.kid_first[k];
    d.heads[GIO_SYMTEXT + k].last = symbol.kid_last[k];
  }
}

// Runs a list change on a record's own list: a kid text's parent sublist
// (loaded into the heads and stored back), else the drawing's list.
template <class Change>
void change_list(gio_drawing_handle h, gio_record_type type, gio_record_id id, Change&& change) {
  gio_record_type parent_type = 0;
  gio_record_id parent = gio_is_kid_text(type) ? gio_rec_get_parent(h, type, id, &parent_type) : 0;
  // Types that are not kid texts, and kid texts without a parent, work directly on the heads as
  // they stand.
  if (parent == 0) {
    change();
    return;
  }
  gio_list_head& heads = gio_inst(h).heads[type];
  // The list functions know only the drawing's heads, so the parent's first and last are borrowed
  // into them for the change. The parent must already be set in the record, or the change would
  // land in another list.
  heads.first = gio_rec_first_kid_rec(h, parent_type, parent, type);
  heads.last = gio_rec_last_kid(h, parent_type, parent, type);
  change();
  gio_rec_set_sublist(h, parent_type, parent, type, heads.first, heads.last);
  // The parent may be a symbol other than the current one, in which case the heads still describe
  // its sublist. Without the reload, the next walk over types 8 to 10 would run through the wrong
  // symbol's texts.
  reload_kid_heads(h);
}

void append(gio_drawing_handle h, gio_record_type type, gio_record_id id) { gio_rec_link_last(h, type, id); }

// Inserts id behind a record that must already be in the list held by the heads. For A, C with B
// inserted after A, B takes over A's link to C before A is pointed at B; the other way round, C
// would be lost. The first record never changes here, and the last one does only when it was the
// record inserted after.
void link_after(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id after) {
  gio_list_head& list = gio_inst(h).heads[type];
  gio_rec_head& before = gio_head(h, type, after);
  const gio_record_id next = gio_head_next(before);
  gio_head_set_next(gio_head(h, type, id), next);
  gio_head_set_next(before, id);
  gio_hint_previous(h, type, id, after);
  gio_hint_previous(h, type, next, id);
  if (list.last == after) list.last = id;
}

// The old first record gets id as its predecessor hint, and id gets 0, since nothing precedes the
// head of a list.
void push_front(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_list_head& list = gio_inst(h).heads[type];
  gio_head_set_next(gio_head(h, type, id), list.first);
  gio_hint_previous(h, type, list.first, id);
  gio_hint_previous(h, type, id, 0);
  list.first = id;
}

// The name of a symbol, or null when its body has no name text.
const char* symbol_name_or_null(gio_drawing_handle h, gio_record_id symbol) {
  gio_record_id body = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, symbol).body;
  // The body's texts are followed by their raw links, so texts marked deleted count too. The first
  // text with either name attribute decides.
  for (gio_record_id t = gio_body_list_first(h, body, GIO_TEXT); t != 0; t = gio_rec_next_id(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    if (attr == GIO_ATTR_SYMBOL_NAME || attr == GIO_ATTR_COMPONENT_NAME) return gio_text_get_text(h, GIO_TEXT, t);
  }
  return nullptr;
}

// Keeps symbols of one name together: the new symbol goes right behind the first listed symbol
// whose name matches, ignoring case. With RES 3, RES 5, CAP 4 in the list, a new RES 9 gives 3, 9,
// 5, 4. A symbol without a name, or with a name not yet listed, goes to the end. Symbols marked
// deleted are not compared.
void connect_symbol(gio_drawing_handle h, gio_record_id id) {
  const char* name = symbol_name_or_null(h, id);
  if (name != nullptr) {
    for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) {
      const char* other = s != id ? symbol_name_or_null(h, s) : nullptr;
      if (other != nullptr && strcasecmp(other, name) == 0) {
        link_after(h, GIO_SYMBOL, id, s);
        return;
      }
    }
  }
  append(h, GIO_SYMBOL, id);
}

void delete_line_texts(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_record_id text = gio_rec<gio_line_rec>(h, type, id).first_text;
  // Both ends are read before the loop, because each deletion unlinks a text and stores changed
  // ends back into the line.
  gio_record_id last = gio_rec<gio_line_rec>(h, type, id).last_text;
  while (text != 0) {
    // The successor is read before the deletion, which reuses the link for the free list. The raw
    // link is followed, so texts marked deleted go with the line as well.
    gio_record_id next = text == last ? 0 : gio_rec_next_id(h, GIO_LINETEXT, text);
    gio_rec_delete(h, GIO_LINETEXT, text);
    text = next;
  }
}

void delete_symbol(gio_drawing_handle h, gio_record_id id) {
  // Deleting a list works on the drawing's heads, so the symbol is made current first to bring its
  // own kid texts, and its body's lists, into them.
  gio_db_set_sym_mode(h, id);
  gio_rec_delete_list(h, GIO_SYMTEXT);
  gio_rec_delete_list(h, GIO_ASGTEXT);
  gio_rec_delete_list(h, GIO_PROPTEXT);
  // The body id is kept before the symbol lets go of it on the next line. The use count is tested
  // after that, so a body still used by other symbols survives.
  gio_record_id body = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, id).body;
  gio_sym_set_graph_rec_id(h, id, 0);
  if (body != 0 && gio_rec<gio_body_rec>(h, GIO_BODY, body).use_count <= 0) gio_rec_delete(h, GIO_BODY, body);
  // Leaves the drawing's own symbol current, whichever symbol was current on entry.
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
}

// A body nobody uses takes the current lists with it (its pin stubs too).
void delete_body(gio_drawing_handle h, gio_record_id id) {
  // The lists deleted below are those in the heads, so the body must belong to the current
  // symbol's view when this runs; delete_symbol sees to that by switching modes first.
  if (gio_rec<gio_body_rec>(h, GIO_BODY, id).use_count > 0) return;
  for (gio_record_type type = GIO_PINSTUB; type <= GIO_TEXT; ++type) gio_rec_delete_list(h, type);
}

// Releases what a record holds beyond its own unit. gio_rec_delete calls it after unlinking the
// record and before freeing it, so the fields are still readable. Types that fall to the default
// hold nothing to release.
void delete_owned(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  switch (type) {
    case GIO_HLINE:
    case GIO_VLINE: delete_line_texts(h, type, id); break;
    case GIO_TEXT:
    case GIO_SYMTEXT:
    case GIO_ASGTEXT:
    case GIO_PROPTEXT:
    case GIO_LINETEXT: gio_text_free_text(h, type, id); break;
    case GIO_SYMBOL: delete_symbol(h, id); break;
    case GIO_BODY: delete_body(h, id); break;
    case GIO_RUBBER:
      // A rubber record has up to five lines, and a slot without one leaves line at 0. The type is
      // asked for per slot, since an id means something only within its type's pool.
      for (int slot = 0; slot < 5; ++slot) {
        gio_record_type line_type = 0;
        gio_record_id line = 0;
        gio_line_rub_get_line(h, id, &line_type, &line, slot);
        if (line != 0) gio_rec_delete(h, line_type, line);
      }
      break;
    case GIO_HISTORY: gio_his_clear_active_flag(h, type, id); break;
    case GIO_FIND: gio_find_clear_found_flag(h, id); break;
    case GIO_SAVE: gio_ref_clear_saved_flag(h, id); break;
    default: break;
  }
}

// Used on a byte copy of a record: the source's links and state marks must not carry over, or the
// copy would seem to be connected already and gio_rec_connect would refuse it.
void clear_header(gio_rec_head& head) {
  head.word0 = 0;
  head.state = GIO_ST_ALLOCATED;
}

}  // namespace

// --- Per-type data and access -------------------------------------------------------------

void gio_db_init_rec_data() {
  // Type 0 gets its table entries but no unit size, since it has no records.
  for (int t = 0; t < GIO_RECORD_TYPES; ++t) {
    gio_rec_size[t] = kRecData[t].size;
    gio_rec_mem_type[t] = kRecData[t].mem_class;
    gio_rec_block_size[t] = kRecData[t].block;
    if (t != 0) ged_u_mem_set_unit_size(kRecData[t].mem_class, kRecData[t].size);
  }
}

void* gio_rec_get_rec_ptr(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_rec_ptr(h, type, id);
}

// Clears the head along with the rest, so a record that is still linked would cut its list short.
// gio_rec_create uses it on units that are in no list.
void gio_rec_clear(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  std::memset(gio_rec_ptr(h, type, id), 0, gio_rec_size[type]);
}

gio_record_state gio_rec_get_state(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_head(h, type, id).state;
}

bool gio_rec_is_allocated(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return (gio_head(h, type, id).state & GIO_ST_ALLOCATED) != 0;
}
bool gio_rec_is_connected(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return (gio_head(h, type, id).state & GIO_ST_CONNECTED) != 0;
}
bool gio_rec_is_found(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return (gio_head(h, type, id).state & GIO_ST_FOUND) != 0;
}
bool gio_rec_is_saved(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return (gio_head(h, type, id).state & GIO_ST_SAVED) != 0;
}

// A two-bit field with values 0 to 3. The value 1 marks a deleted record, which skip_deleted
// passes over.
int gio_state_visible(gio_record_state state) { return static_cast<int>((state >> GIO_ST_VISIBLE_SHIFT) & 3u); }
int gio_state_select(gio_record_state state) { return static_cast<int>((state >> GIO_ST_SELECT_SHIFT) & 3u); }

// Gives the raw head of the list, records marked deleted included; gio_rec_first is the form that
// skips them. The same holds for gio_rec_next_id against gio_rec_next.
gio_record_id gio_rec_list_first(gio_drawing_handle h, gio_record_type type) { return gio_inst(h).heads[type].first; }
gio_record_id gio_rec_list_last(gio_drawing_handle h, gio_record_type type) { return gio_inst(h).heads[type].last; }
gio_record_id gio_rec_next_id(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_head_next(gio_head(h, type, id));
}

// --- Creation and deletion ----------------------------------------------------------------

gio_record_id gio_rec_create(gio_drawing_handle h, gio_record_type type) {
  gio_list_head& list = gio_inst(h).heads[type];
  gio_record_id id = list.free_head;
  if (id != 0) {
    // The record freed last is reused first. Its link must be read here, before the clearing below
    // wipes it.
    list.free_head = gio_head_next(gio_head(h, type, id));
  } else {
    id = grow_pool(h, type);
  }
  // A reused unit still carries the previous record's fields, and a newly grown one may hold
  // anything beyond its head, so the whole record is cleared in both cases.
  gio_rec_clear(h, type, id);
  gio_head(h, type, id).state = GIO_ST_ALLOCATED;
  return id;
}

void gio_rec_delete(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  if (id == 0 || !gio_rec_is_allocated(h, type, id)) return;
  // Unlinking comes first because it needs the record's next link and, for a kid text, its parent.
  // What the record owns follows, and the unit is freed last. Id 0 and records already freed are
  // ignored.
  gio_rec_disconnect(h, type, id);
  delete_owned(h, type, id);
  release(h, type, id);
}

namespace {

// gio_rec_delete of each find reference of the found list in turn, from its
// head, the steps it takes for one written out: unlinked as the head, its
// record's found bit cleared (unless a find is under way), pushed on the
// free list.  Every query's hits go to the found list and are deleted
// after it; a reference that is not plainly the connected head takes the
// general way.
void delete_found_list(gio_drawing_handle h) {
  gio_db_inst& d = gio_inst(h);
  gio_list_head& list = d.heads[GIO_FIND];
  for (gio_record_id id = gio_rec_first(h, GIO_FIND); id != 0;) {
    // Read before the record is released, because the free list takes over its next link.
    const gio_record_id next = gio_rec_next(h, GIO_FIND, id);
    gio_rec_head& head = gio_head(h, GIO_FIND, id);
    constexpr gio_record_state kLinked = GIO_ST_ALLOCATED | GIO_ST_CONNECTED;
    // The head differs from id when references marked deleted, which gio_rec_first passes over,
    // stand before it. gio_rec_delete then finds the predecessor and also removes any lookup
    // entry.
    if ((head.state & kLinked) != kLinked || gio_head_lookup(head) != 0 || list.first != id) {
      gio_rec_delete(h, GIO_FIND, id);
      id = next;
      continue;
    }
    const gio_record_id after = gio_head_next(head);
    list.first = after;
    if (list.last == id) list.last = 0;
    // The successor is now the head, so its predecessor hint is cleared.
    gio_hint_previous(h, GIO_FIND, after, 0);
    head.state &= ~GIO_ST_CONNECTED;
    if (d.find_idle != 0) {
      const gio_ref_rec& r = gio_rec<gio_ref_rec>(h, GIO_FIND, id);
      if (r.id != 0) gio_rec_set_state_bits(h, r.type, r.id, GIO_ST_FOUND, false);
    }
    release(h, GIO_FIND, id);
    id = next;
  }
}

// gio_rec_delete of each entry of a history list (the running command's or
// the undo list) in turn, from its head, the steps it takes for one written
// out: unlinked as the head, what deleting an entry of the list's kind
// releases (the running command's entries clear their records' active
// marks), pushed on the free list.  Closing a command empties both lists;
// an entry that is not plainly the connected head takes the general way.
void delete_history_list(gio_drawing_handle h, gio_record_type type) {
  gio_list_head& list = gio_inst(h).heads[type];
  for (gio_record_id id = gio_rec_first(h, type); id != 0;) {
    const gio_record_id next = gio_rec_next(h, type, id);
    gio_rec_head& head = gio_head(h, type, id);
    constexpr gio_record_state kLinked = GIO_ST_ALLOCATED | GIO_ST_CONNECTED;
    if ((head.state & kLinked) != kLinked || gio_head_lookup(head) != 0 || list.first != id) {
      gio_rec_delete(h, type, id);
      id = next;
      continue;
    }
    // No predecessor hint is kept up here, unlike in delete_found_list, because the hints leave
    // out the history and undo pools.
    list.first = gio_head_next(head);
    if (list.last == id) list.last = 0;
    head.state &= ~GIO_ST_CONNECTED;
    // What delete_owned releases for the two kinds.
    if (type == GIO_HISTORY) gio_his_clear_active_flag(h, type, id);
    release(h, type, id);
    id = next;
  }
}

}  // namespace

// Deletes the list now in the drawing's heads. For types 8 to 10 that is the current symbol's
// sublist, which is why delete_symbol switches to its symbol before calling this.
void gio_rec_delete_list(gio_drawing_handle h, gio_record_type type) {
  if (type == GIO_FIND) {
    delete_found_list(h);
    return;
  }
  if (type == GIO_HISTORY || type == GIO_UNDO) {
    delete_history_list(h, type);
    return;
  }
  gio_record_id id = gio_rec_first(h, type);
  if (id != 0) gio_rec_delete_list_from(h, type, id);
}

// Deletes from id, inclusive, to the end of the list; earlier records stay linked.
void gio_rec_delete_list_from(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  while (id != 0) {
    // Fetched first, since id's link belongs to the free list once the record is deleted.
    gio_record_id next = gio_rec_next(h, type, id);
    gio_rec_delete(h, type, id);
    id = next;
  }
}

// --- Connecting ---------------------------------------------------------------------------

void gio_rec_connect_line_text(gio_drawing_handle h, gio_record_id id) {
  gio_rec_head& head = gio_head(h, GIO_LINETEXT, id);
  // The same conditions as in gio_rec_connect: a free record, one already connected or one with a
  // lookup entry is left untouched, as linking it twice would corrupt the list.
  if ((head.state & GIO_ST_ALLOCATED) == 0 || (head.state & GIO_ST_CONNECTED) != 0 || gio_head_lookup(head) != 0)
    return;
  const gio_linetext_rec& text = gio_rec<gio_linetext_rec>(h, GIO_LINETEXT, id);
  // Without a horizontal or vertical line as parent there is no line sublist to load, so the
  // general way decides where the text goes.
  if (text.parent == 0 || (text.parent_type != GIO_HLINE && text.parent_type != GIO_VLINE)) {
    gio_rec_connect(h, GIO_LINETEXT, id, false);
    return;
  }
  // change_list around append, the line's texts at hand.
  gio_line_rec& line = gio_rec<gio_line_rec>(h, text.parent_type, text.parent);
  gio_list_head& heads = gio_inst(h).heads[GIO_LINETEXT];
  heads.first = line.first_text;
  heads.last = line.last_text;
  gio_rec_link_last(h, GIO_LINETEXT, id);
  // The append changed only the heads. Until they are stored back, the line does not know its new
  // last text, or its first one if it had none.
  line.first_text = heads.first;
  line.last_text = heads.last;
  reload_kid_heads(h);
  head.state |= GIO_ST_CONNECTED;
}

// Links an allocated record into its list, in a place that depends on its type, and sets its
// connected bit. Calling it for a record already connected has no effect, so callers need not
// check. A kid text must have its parent set beforehand.
void gio_rec_connect(gio_drawing_handle h, gio_record_type type, gio_record_id id, bool enter_lookup) {
  gio_rec_head& head = gio_head(h, type, id);
  if ((head.state & GIO_ST_ALLOCATED) == 0 || (head.state & GIO_ST_CONNECTED) != 0 || gio_head_lookup(head) != 0)
    return;
  if (gio_is_kid_text(type)) {
    change_list(h, type, id, [&] { append(h, type, id); });
  } else if (type == GIO_SYMBOL) {
    connect_symbol(h, id);
  } else if (pushed_at_front(type)) {
    push_front(h, type, id);
  } else {
    append(h, type, id);
  }
  gio_rec_set_state_bits(h, type, id, GIO_ST_CONNECTED, true);
  // Only types from pin stubs to symbols have lookup entries. The entry's id is kept in the
  // record's head, where gio_rec_disconnect finds it again to remove it.
  if (enter_lookup && type >= GIO_PINSTUB && type <= GIO_SYMBOL) {
    gio_record_id entry = gio_find_enter_rec(h, type, id, true);
    gio_head_set_lookup(gio_head(h, type, id), entry);
  }
  if (type == GIO_RUBBER) {
    for (int slot = 0; slot < 5; ++slot) {
      gio_record_type line_type = 0;
      gio_record_id line = 0;
      gio_line_rub_get_line(h, id, &line_type, &line, slot);
      // A rubber's lines are connected with it and are entered in the lookup whatever enter_lookup
      // says. Lines already connected are left as they are.
      if (line != 0) gio_rec_connect(h, line_type, line, true);
    }
  }
}

// Puts a record at the end whatever its type, without the placing by name or at the front that
// gio_rec_connect does, and makes no lookup entry. It does not test the state, so the record must
// be allocated and not yet linked.
void gio_rec_connect_end(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  if (gio_is_kid_text(type)) {
    change_list(h, type, id, [&] { append(h, type, id); });
  } else {
    append(h, type, id);
  }
  gio_rec_set_state_bits(h, type, id, GIO_ST_CONNECTED, true);
}

// The record after must be in the same list as id, which for a kid text means the same parent,
// because only id's parent is used to load the sublist. No lookup entry is made.
void gio_rec_connect_after(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id after) {
  change_list(h, type, id, [&] { link_after(h, type, id, after); });
  gio_rec_set_state_bits(h, type, id, GIO_ST_CONNECTED, true);
}

void gio_rec_add_lookup(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  // A record has at most one entry: a second would overwrite the stored id, and the first could no
  // longer be removed through the head.
  if (gio_head_lookup(gio_head(h, type, id)) != 0) return;
  gio_record_id entry = gio_find_enter_rec(h, type, id, true);
  gio_head_set_lookup(gio_head(h, type, id), entry);
}

void gio_rec_add_lookup_near(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                             gio_record_id near) {
  if (gio_head_lookup(gio_head(h, type, id)) != 0) return;
  gio_record_id entry = gio_find_enter_rec_near(h, type, id, near, true);
  gio_head_set_lookup(gio_head(h, type, id), entry);
}

// Undoes both halves of connecting, the lookup entry and the list link, each only if present. A
// record that is in the lookup but in no list therefore still loses its entry, and a repeated call
// changes nothing.
void gio_rec_disconnect(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_rec_head& head = gio_head(h, type, id);
  if ((head.state & GIO_ST_ALLOCATED) == 0) return;
  gio_record_id entry = gio_head_lookup(head);
  if (entry != 0 && type >= GIO_PINSTUB && type <= GIO_SYMBOL) {
    gio_find_delete_rec(h, entry, type, true);
    gio_head_set_lookup(gio_head(h, type, id), 0);
  }
  if ((gio_head(h, type, id).state & GIO_ST_CONNECTED) == 0) return;
  change_list(h, type, id, [&] { gio_rec_disconnect_from_list(h, type, id); });
  gio_rec_set_state_bits(h, type, id, GIO_ST_CONNECTED, false);
}

// Works on the list in the drawing's heads, so a kid text's sublist must be loaded first, as
// change_list does. It leaves the connected bit to the caller.
void gio_rec_disconnect_from_list(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_list_head& list = gio_inst(h).heads[type];
  gio_record_id next = gio_head_next(gio_head(h, type, id));
  // The head has no predecessor to relink. If it was also the only record, next is 0 and both ends
  // become 0.
  if (list.first == id) {
    list.first = next;
    if (list.last == id) list.last = 0;
    gio_hint_previous(h, type, next, 0);
    return;
  }
  // The hint usually saves walking a singly linked list. When there is none that holds, the scan
  // from the head finds the record whose link is id.
  gio_record_id previous = gio_hinted_previous(h, type, id);
  if (previous == 0) {
    previous = list.first;
    while (previous != 0 && gio_head_next(gio_head(h, type, previous)) != id)
      previous = gio_head_next(gio_head(h, type, previous));
  }
  // The scan ends at 0 when id is not in this list, for instance when the wrong sublist is loaded.
  // That is reported as an internal error before any link is changed.
  gio_must(h, previous != 0, GED_ST_INTERNAL_DB, "gio_rec_disconnect_from_list: record not in its list");
  gio_head_set_next(gio_head(h, type, previous), next);
  gio_hint_previous(h, type, next, previous);
  // Removing C from A, B, C gives B the link 0 and makes B the last record.
  if (list.last == id) list.last = previous;
}

// --- Predecessor hints ----------------------------------------------------------------------

// The predecessor hints of every drawing, [handle * GIO_RECORD_TYPES + type]
// by record id.  The history and undo pools are left out: the undo pool is
// refilled as a byte copy of the history pool, and both lists are short.
std::vector<std::vector<gio_record_id>> gio_previous_hints;

// Stores previous as the predecessor of id, making room as needed. Id 0 is accepted and ignored,
// so callers can pass the successor of a last record without testing it.
void gio_hint_previous_growing(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id previous) {
  if (id == 0 || !gio_hinted_type(type)) return;
  // One flat index for drawing and type: drawing 2, type 3 uses slot 2 * GIO_RECORD_TYPES + 3.
  const std::size_t k = static_cast<std::size_t>(h) * GIO_RECORD_TYPES + static_cast<std::size_t>(type);
  if (gio_previous_hints.size() <= k) gio_previous_hints.resize(k + 1);
  std::vector<gio_record_id>& hints = gio_previous_hints[k];
  if (hints.size() <= id) {
    // An id beyond the table already reads as having no hint, so a 0 needs no room.
    if (previous == 0) return;
    // Grown to the pool's whole capacity at once, so that records linked one after another do not
    // each resize it; id + 1 is the least that holds this entry.
    hints.resize(std::max<std::size_t>(static_cast<std::size_t>(gio_inst(h).heads[type].capacity), id + 1u), 0);
  }
  hints[id] = previous;
}

// A hint is only a guess that is checked on each use, so stale ones do no harm: the caller gets 0
// and scans the list.
gio_record_id gio_hinted_previous(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  const std::size_t k = static_cast<std::size_t>(h) * GIO_RECORD_TYPES + static_cast<std::size_t>(type);
  if (id == 0 || k >= gio_previous_hints.size() || id >= gio_previous_hints[k].size()) return 0;
  const gio_record_id previous = gio_previous_hints[k][id];
  if (previous == 0 || previous >= gio_inst(h).heads[type].capacity) return 0;
  const gio_rec_head& head = gio_head(h, type, previous);
  constexpr gio_record_state kLinked = GIO_ST_ALLOCATED | GIO_ST_CONNECTED;
  // The link alone is not enough, because a freed record may point at id along the free list. Only
  // a record that is allocated, connected and linked to id counts as its predecessor.
  return (head.state & kLinked) == kLinked && gio_head_next(head) == id ? previous : 0;
}

// Drops the hints of one drawing only. Swapping with an empty vector gives the memory back, which
// clearing would not do, and the slots stay, so other drawings keep their index.
void gio_hints_forget(gio_drawing_handle h) {
  for (std::size_t k = static_cast<std::size_t>(h) * GIO_RECORD_TYPES,
                   end = std::min(gio_previous_hints.size(), k + static_cast<std::size_t>(GIO_RECORD_TYPES));
       k < end; ++k)
    std::vector<gio_record_id>().swap(gio_previous_hints[k]);
}

// --- Walks --------------------------------------------------------------------------------

namespace {

// Records marked deleted remain linked, so a walk has to step over them. Returns id itself if it
// is not marked, or 0 at the end of the list.
gio_record_id skip_deleted(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  while (id != 0 && gio_state_visible(gio_head(h, type, id).state) == 1) id = gio_head_next(gio_head(h, type, id));
  return id;
}

}  // namespace

gio_record_id gio_rec_first(gio_drawing_handle h, gio_record_type type) {
  return skip_deleted(h, type, gio_inst(h).heads[type].first);
}

// Needs id's link intact, so a loop that deletes or relinks records must call this before it does
// so.
gio_record_id gio_rec_next(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return skip_deleted(h, type, gio_head_next(gio_head(h, type, id)));
}

gio_record_id gio_body_list_first(gio_drawing_handle h, gio_record_id body, gio_record_type type) {
  gio_db_inst& d = gio_inst(h);
  // The current symbol's body has its lists in the drawing's heads, where changes are made, so
  // they are read from there. Any other body's lists come from its own record.
  if (body == gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, d.current_symbol).body) return d.heads[type].first;
  return gio_rec<gio_body_rec>(h, GIO_BODY, body).first[type];
}

// The counterpart of gio_body_list_first, with the same choice between heads and body record; the
// two must agree for the ends to belong to one list.
gio_record_id gio_body_list_last(gio_drawing_handle h, gio_record_id body, gio_record_type type) {
  gio_db_inst& d = gio_inst(h);
  if (body == gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, d.current_symbol).body) return d.heads[type].last;
  return gio_rec<gio_body_rec>(h, GIO_BODY, body).last[type];
}

// Returns the raw first kid, even one marked deleted, as change_list needs the true head of the
// sublist. For a line kid_type is ignored, since its only kids are line texts. For a symbol, pin
// stubs to texts come from its body and the three text types from the symbol itself. Other
// combinations give 0.
gio_record_id gio_rec_first_kid_rec(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                                    gio_record_type kid_type) {
  if (parent_type == GIO_HLINE || parent_type == GIO_VLINE)
    return gio_rec<gio_line_rec>(h, parent_type, parent).first_text;
  if (parent_type != GIO_SYMBOL) return 0;
  const gio_symbol_rec& symbol = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, parent);
  if (kid_type >= GIO_PINSTUB && kid_type <= GIO_TEXT) return gio_body_list_first(h, symbol.body, kid_type);
  if (kid_type >= GIO_SYMTEXT && kid_type <= GIO_PROPTEXT) return symbol.kid_first[kid_type - GIO_SYMTEXT];
  return 0;
}

gio_record_id gio_rec_last_kid(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                               gio_record_type kid_type) {
  if (parent_type == GIO_HLINE || parent_type == GIO_VLINE)
    return gio_rec<gio_line_rec>(h, parent_type, parent).last_text;
  if (parent_type != GIO_SYMBOL) return 0;
  const gio_symbol_rec& symbol = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, parent);
  if (kid_type >= GIO_PINSTUB && kid_type <= GIO_TEXT) return gio_body_list_last(h, symbol.body, kid_type);
  if (kid_type >= GIO_SYMTEXT && kid_type <= GIO_PROPTEXT) return symbol.kid_last[kid_type - GIO_SYMTEXT];
  return 0;
}

gio_record_id gio_rec_first_kid(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                                gio_record_type kid_type) {
  // A line's kids are line texts whatever was asked for, so the skipping must follow links in that
  // pool; the same id in another pool is an unrelated record.
  gio_record_type type = (parent_type == GIO_HLINE || parent_type == GIO_VLINE) ? GIO_LINETEXT : kid_type;
  return skip_deleted(h, type, gio_rec_first_kid_rec(h, parent_type, parent, kid_type));
}

// --- Parents ------------------------------------------------------------------------------

gio_record_id gio_rec_get_parent(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                 gio_record_type* parent_type) {
  // Records other than kid texts count as belonging to the drawing's own symbol. For a kid text
  // the stored parent is returned and may be 0, which change_list takes as having no parent
  // sublist. The parent_type pointer may be null.
  gio_record_type ptype = GIO_SYMBOL;
  gio_record_id parent = gio_sym_get_drawing_id(h);
  if (type >= GIO_SYMTEXT && type <= GIO_PROPTEXT) {
    parent = parent_field(h, type, id);
  } else if (type == GIO_LINETEXT) {
    const gio_linetext_rec& text = gio_rec<gio_linetext_rec>(h, type, id);
    parent = text.parent;
    ptype = text.parent_type;
  }
  if (parent_type != nullptr) *parent_type = ptype;
  return parent;
}

// Writes only the field and moves nothing between sublists, so it belongs before connecting: a
// connected text would afterwards be looked for in the new parent's list. Types other than kid
// texts are ignored.
void gio_rec_set_parent(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type parent_type,
                        gio_record_id parent) {
  if (type >= GIO_SYMTEXT && type <= GIO_PROPTEXT) {
    parent_field(h, type, id) = parent;
  } else if (type == GIO_LINETEXT) {
    gio_linetext_rec& text = gio_rec<gio_linetext_rec>(h, type, id);
    text.parent = parent;
    text.parent_type = static_cast<std::uint8_t>(parent_type);
  }
}

// Writes the parent record only; the drawing's heads are not touched. For a symbol it accepts only
// types 8 to 10, since the lists of types 1 to 7 belong to the body.
void gio_rec_set_sublist(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                         gio_record_type kid_type, gio_record_id first, gio_record_id last) {
  if (parent_type == GIO_HLINE || parent_type == GIO_VLINE) {
    gio_line_rec& line = gio_rec<gio_line_rec>(h, parent_type, parent);
    line.first_text = first;
    line.last_text = last;
  } else if (parent_type == GIO_SYMBOL && kid_type >= GIO_SYMTEXT && kid_type <= GIO_PROPTEXT) {
    gio_symbol_rec& symbol = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, parent);
    symbol.kid_first[kid_type - GIO_SYMTEXT] = first;
    symbol.kid_last[kid_type - GIO_SYMTEXT] = last;
  }
}

// --- Copies and moves ---------------------------------------------------------------------

gio_record_id gio_rec_duplicate(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_record_id copy = gio_rec_create(h, type);
  // Both pointers are fetched after the creation, which may have grown the pool and moved its
  // storage.
  std::memcpy(gio_rec_get_rec_ptr(h, type, copy), gio_rec_get_rec_ptr(h, type, id), gio_rec_size[type]);
  clear_header(gio_head(h, type, copy));
  if (type == GIO_HLINE || type == GIO_VLINE) {
    // The byte copy brought the source's sublist along. It must be emptied first, or the copied
    // texts would be appended to the source's own chain.
    gio_rec_set_sublist(h, type, copy, GIO_LINETEXT, 0, 0);
    gio_rec_duplicate_kids(h, type, id, copy, GIO_LINETEXT);
  } else if (gio_is_text_type(type)) {
    gio_text_base& t = gio_text(h, type, copy);
    // The copied pointer still refers to the source's text. It is dropped before gio_text_set_text
    // runs, so that the two records never share one buffer.
    t.text = nullptr;
    t.capacity = 0;
    if (type == GIO_TEXT || type == GIO_SYMTEXT) {
      char** alt = type == GIO_TEXT ? &gio_rec<gio_text_rec>(h, type, copy).alt : &gio_rec<gio_symtext_rec>(h, type, copy).alt;
      std::uint16_t* alt_capacity = type == GIO_TEXT ? &gio_rec<gio_text_rec>(h, type, copy).alt_capacity
                                                     : &gio_rec<gio_symtext_rec>(h, type, copy).alt_capacity;
      *alt = nullptr;
      *alt_capacity = 0;
      const char* source_alt = gio_text_get_alt_text(h, type, id);
      if (source_alt != nullptr) gio_text_set_alt_text(h, type, copy, source_alt);
    }
    const char* text = gio_text_get_text(h, type, id);
    if (text != nullptr) gio_text_set_text(h, type, copy, text);
  } else if (type == GIO_SYMBOL) {
    // The copy uses the same body as its source, so the graphics are shared; only its symbol,
    // assignment and property texts are duplicated.
    gio_sym_set_graph_rec_id(h, copy, gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, id).body);
    for (gio_record_type kid = GIO_SYMTEXT; kid <= GIO_PROPTEXT; ++kid) {
      gio_rec_set_sublist(h, GIO_SYMBOL, copy, kid, 0, 0);
      gio_rec_duplicate_kids(h, GIO_SYMBOL, id, copy, kid);
    }
  }
  return copy;
}

void gio_rec_duplicate_kids(gio_drawing_handle h, gio_record_type parent_type, gio_record_id source,
                            gio_record_id copy, gio_record_type kid_type) {
  gio_record_type type = (parent_type == GIO_HLINE || parent_type == GIO_VLINE) ? GIO_LINETEXT : kid_type;
  for (gio_record_id kid = gio_rec_first_kid(h, parent_type, source, type); kid != 0; kid = gio_rec_next(h, type, kid)) {
    gio_record_id twin = gio_rec_duplicate(h, type, kid);
    // The parent must be set before connecting, because the connect loads the sublist of the
    // parent it finds in the record. Without this the twin would join the source's kids, and the
    // walk would reach it and copy it again.
    gio_rec_set_parent(h, type, twin, parent_type, copy);
    gio_rec_connect(h, type, twin, false);
  }
}

// Moves a record behind another one of the same list, which must not be id itself. Disconnecting
// also removes the lookup entry, and it is not made again here; gio_rec_add_lookup can do that.
void gio_rec_exchange(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id after) {
  gio_rec_disconnect(h, type, id);
  change_list(h, type, id, [&] { link_after(h, type, id, after); });
  gio_rec_set_state_bits(h, type, id, GIO_ST_CONNECTED, true);
}
