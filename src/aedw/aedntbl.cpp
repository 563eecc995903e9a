// The name table: node names in a block table (a name's address is its id),
// the hash by text and type, and the sorted array of unassigned names with
// their selection histories.  The array is kept in a total order (type,
// then the text as the user reads it, then the exact text), so that its
// sort and binary searches are sound; a lookup of type 7 matches a name of
// any type and chip by its text alone.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "aedw/aed_ltbl.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_dsp.h"
#include "genlib/ge_hash.h"
#include "genlib/ge_string.h"

namespace {

constexpr const char* kUnit = "aedntbl";

// Set only around the lookup of aed_name_table_add_eqn_index.
int aed_ntbl_ignore_chip = 0;

// Guards the accessors below, so a null name stops at the assertion and not at the field access.
void check_name(const aed_name* name) { AED_ASSERT(name != nullptr, "name != NULL", kUnit); }

void check_array(const aed_name_table* table) {
  AED_ASSERT(table != nullptr && table->unassigned_array != nullptr,
             "table != NULL && table->unassigned_array != NULL", kUnit);
}

// The bound is the number of entries in use, array_index, and not the allocated array_size. Slots
// between the two may hold stale entries.
void check_index(const aed_name_table* table, std::uint32_t index) {
  check_array(table);
  AED_ASSERT(index < table->array_index, "index < table->array_index", kUnit);
}

// The array's order: type, then the text as read, then the exact text.
int array_order(const aed_name* a, const aed_name* b) {
  // Type comes first so that all names of one type lie together, which lets find_entry search one
  // type at a time. Changing a name's type while it is in the array breaks this order until the
  // array is sorted again.
  if (a->type != b->type) return a->type < b->type ? -1 : 1;
  const int lex = ge_lexicmp(a->text, b->text);
  if (lex != 0) return lex;
  return std::strcmp(a->text, b->text);
}

// The same without the exact-text tie-break: what a search matches.
int search_order(const aed_name* a, const aed_name* b) {
  // Must agree with array_order up to the tie-break. Entries that are equal here then form one
  // unbroken run in the array, and a binary search with this looser order still lands on the first
  // of them.
  if (a->type != b->type) return a->type < b->type ? -1 : 1;
  return ge_lexicmp(a->text, b->text);
}

// The position of the first entry not before the key.
std::uint32_t lower_bound(const aed_name_table* table, const aed_name* key, int (*order)(const aed_name*, const aed_name*)) {
  // Searches the half-open range from low to high, so an empty array gives 0 and a key after
  // everything gives array_index. Callers must check for that end value before they read the
  // entry.
  std::uint32_t low = 0, high = table->array_index;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (order(table->unassigned_array[mid].name, key) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

// The position of the entry matching a key of a definite type.
std::uint32_t find_typed(const aed_name_table* table, const aed_name* key) {
  const std::uint32_t at = lower_bound(table, key, search_order);
  if (at < table->array_index && search_order(table->unassigned_array[at].name, key) == 0) return at;
  return AEDC_INVALID_INDEX;
}

// The position of a key; a key of type 7 is looked for under every type.
std::uint32_t find_entry(const aed_name_table* table, const aed_name* key) {
  if (key->type != AEDE_ANY_NAME) return find_typed(table, key);
  // One binary search per type, lowest type first, because entries of equal text but different
  // type lie apart in the array. A text present as both types 2 and 5 is therefore reported at its
  // type 2 position.
  for (std::int32_t type = AEDE_INPUT_NAME; type <= AEDE_ANY_NAME; ++type) {
    aed_name typed = *key;
    typed.type = type;
    const std::uint32_t at = find_typed(table, &typed);
    if (at != AEDC_INVALID_INDEX) return at;
  }
  return AEDC_INVALID_INDEX;
}

// Makes space for one more entry. A full array grows to the table's name count, which is enough
// for every name at once, or by one entry if that count is no larger. Pointers to entries taken
// before the call are invalid after it.
void ensure_room(aed_name_table* table) {
  if (table->array_index < table->array_size) return;
  const std::uint32_t size = std::max(table->count, table->array_size + 1);
  std::unique_ptr<aed_unassigned_entry[]> grown(new (std::nothrow) aed_unassigned_entry[size]());
  if (grown == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  std::copy(table->unassigned_array.get(), table->unassigned_array.get() + table->array_index, grown.get());
  table->unassigned_array = std::move(grown);
  table->array_size = size;
}

// The hash's own key of a text: FNV-1a over the text with a-z folded to
// A-Z, which is how names of one text compare equal.
std::uint32_t slot_key(const char* text) { return ge_nocase_hash32(text); }

// Whether this many names fill no more than 70% of the slots: the probes
// stay short and the slots small enough to stay in the cache.
bool has_room(std::uint32_t names, std::uint32_t slots) {
  // The products are formed in 64 bits so that large counts can't wrap. With 2,048 slots the limit
  // is 14,336 / 10, so 1,433 names fit and the 1,434th does not.
  return static_cast<std::uint64_t>(names) * 10 <= static_cast<std::uint64_t>(slots) * 7;
}

// Room for a hash of this many names, 2,048 slots at least.
std::uint32_t slot_count(std::uint32_t names) {
  // Doubling from 2,048 keeps the count a power of two, which the probes need because they wrap
  // with count - 1 as a mask. For 3,000 names, 2,048 slots are too few and so are 4,096 (30,000
  // against 28,672), so the result is 8,192.
  std::uint32_t n = 2048;
  while (!has_room(names, n)) n *= 2;
  return n;
}

// Puts a name in the first empty slot from its home; a later name of the
// same text so always lies further along the probe than an earlier one.
void place_in_slots(aed_name_slot* slots, std::uint32_t count, std::uint32_t key, aed_name* name) {
  // Needs a free slot to end its loop; has_room, tested before each insertion, sees to that. It
  // does not update hash_used, so growing the table can reuse it without counting names twice.
  std::uint32_t i = key & (count - 1);
  while (slots[i].name != nullptr) i = (i + 1) & (count - 1);
  slots[i].key = key;
  slots[i].name = name;
}

aed_name_slot* new_slots(std::uint32_t count) {
  auto* slots = new (std::nothrow) aed_name_slot[count]();
  if (slots == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  return slots;
}

// Doubles the slots.  The old ones are walked round from an empty slot, so
// each run of occupied slots is read in probe order and names of one text
// keep their order.
void grow_slots(aed_name_table* table) {
  // The stored key of each slot is used again, so no text is read or hashed while growing.
  // hash_used stays as it is, since the names are the same.
  const std::uint32_t old_count = table->hash_slots;
  aed_name_slot* old = table->hash_table;
  const std::uint32_t count = old_count * 2;
  aed_name_slot* slots = new_slots(count);
  // Starting at slot 0 could split a run that wraps round the end. If a run covers the last slot
  // and slot 0, the name in slot 0 came later, yet would be placed first, and lookups would then
  // return the wrong one of two equal texts. An empty slot always exists because of the load
  // limit.
  std::uint32_t start = 0;
  while (old[start].name != nullptr) ++start;
  for (std::uint32_t k = 0; k < old_count; ++k) {
    const aed_name_slot& s = old[(start + k) & (old_count - 1)];
    if (s.name != nullptr) place_in_slots(slots, count, s.key, s.name);
  }
  delete[] old;
  table->hash_table = slots;
  table->hash_slots = count;
}

// Whether a hashed name answers a key of the key's text (the texts' equality
// is the caller's): the key's type or any type, and not in another chip
// unless the chip is ignored.
bool answers(const aed_name* name, const aed_name* key) {
  // Type 7 on either side matches, before chips are considered.
  if (key->type == AEDE_ANY_NAME || name->type == AEDE_ANY_NAME) return true;
  // If either side is in another chip, the answer depends on the chip alone: both must be there,
  // and their types are not compared.
  if (!aed_ntbl_ignore_chip && (name->object_id == AEDC_OTHER_CHIP_OBJECT || key->object_id == AEDC_OTHER_CHIP_OBJECT))
    return name->object_id == key->object_id;
  return name->type == key->type;
}

void update_chain(aed_line* line, bool leaving) {
  // The two directions have separate links in the routing info: lines leaving a name hang together
  // by next_source_line, arriving ones by next_destination_line. Following the wrong link would
  // run into another name's chain.
  while (line != nullptr) {
    aed_line_update_line_endpoints(line);
    line = leaving ? line->line.routing_info->next_source_line : line->line.routing_info->next_destination_line;
  }
}

}  // namespace

// --- Name records ------------------------------------------------------------------------

aed_name* aed_name_init(aed_name* name, std::int32_t type, const char* text, aed_text_table* text_table,
                        AEDS_OBJECT* object) {
  // With a text table the text belongs to that table and lives as long as it does. Without one the
  // name gets its own duplicate from aed_mem_strdup. The caller's string may go away in both
  // cases.
  AED_ASSERT(name != nullptr && text != nullptr, "name != NULL && text != NULL", kUnit);
  *name = aed_name{};
  name->type = type;
  name->text_table = text_table;
  name->text = text_table != nullptr ? aed_text_table_add_text(text_table, text) : aed_mem_strdup(text);
  name->object_id = object;
  name->hash = aed_get_hash_value(text);
  return name;
}

aed_name* aed_name_init_temp(aed_name* name, std::int32_t type, const char* text, AEDS_OBJECT* object) {
  AED_ASSERT(name != nullptr && text != nullptr, "name != NULL && text != NULL", kUnit);
  *name = aed_name{};
  name->type = type;
  // Borrows the caller's text without a copy, so the record must not outlive it or be stored in a
  // table. Its text_table stays null, which is how aed_name_table_unassigned_array_get_name_index
  // tells such a search key from a name of the table.
  name->text = text;
  name->object_id = object;
  name->hash = aed_get_hash_value(text);
  return name;
}

// Only changes the link and returns the former one. The unassigned array is not touched; use
// aed_name_table_name_assign or aed_name_table_name_unassign to keep the two in step.
AEDS_OBJECT* aed_name_set_associated_object_id(aed_name* name, AEDS_OBJECT* object) {
  check_name(name);
  AEDS_OBJECT* previous = name->object_id;
  name->object_id = object;
  return previous;
}

AEDS_OBJECT* aed_name_get_associated_object_id(const aed_name* name) {
  check_name(name);
  // The marker for another chip is not a real object and must not be followed, so it is turned
  // into null. A null result therefore doesn't prove that the name is unassigned; ask
  // aed_name_is_unassigned for that.
  return name->object_id == AEDC_OTHER_CHIP_OBJECT ? nullptr : name->object_id;
}

int aed_name_is_unassigned(const aed_name* name) {
  check_name(name);
  return name->object_id == nullptr ? 1 : 0;
}

int aed_name_is_in_other_chip(const aed_name* name) {
  check_name(name);
  return name->object_id == AEDC_OTHER_CHIP_OBJECT ? 1 : 0;
}

aed_name* aed_name_set_flags(aed_name* name, std::uint8_t bits) {
  check_name(name);
  name->flags |= bits;
  return name;
}

aed_name* aed_name_clear_flags(aed_name* name, std::uint8_t bits) {
  check_name(name);
  name->flags &= static_cast<std::uint8_t>(~bits);
  return name;
}

std::uint8_t aed_name_get_flags(const aed_name* name) {
  check_name(name);
  return name->flags;
}

int aed_name_is_unrouted(const aed_name* name) { return aed_name_get_flags(name) & AEDC_NAME_UNROUTED; }

int aed_name_is_moved(const aed_name* name) { return aed_name_get_flags(name) & AEDC_NAME_MOVED; }

// Joins the flags of all names on the object: a bit is set if at least one name has it. An object
// without names gives 0.
std::uint8_t aed_object_get_assigned_names_flags(const AEDS_OBJECT* object) {
  AED_ASSERT(object != nullptr, "object != NULL", kUnit);
  std::uint8_t flags = 0;
  for (const aed_list_node<aed_name>* n = object->assignments; n != nullptr; n = n->next) flags |= n->data->flags;
  return flags;
}

std::int32_t aed_name_get_type(const aed_name* name) {
  check_name(name);
  return name->type;
}

void aed_name_set_type(aed_name* name, std::int32_t type) {
  check_name(name);
  // Does not move the name within the unassigned array, which is ordered by type. After changing a
  // listed name, the array has to be sorted again before the next binary search.
  name->type = type;
}

const char* aed_name_get_text(const aed_name* name) {
  check_name(name);
  return name->text;
}

std::uint32_t aed_name_get_eqn_index(const aed_name* name) {
  check_name(name);
  return name->eqn_index;
}

// With routing_only set, the chain is passed on to find a routing line, with 1 for the source
// side; the destination version passes 0. Otherwise the head of the chain is returned, null if the
// name has no lines.
aed_line* aed_name_get_src_line(const aed_name* name, int routing_only) {
  check_name(name);
  return routing_only ? aed_line_get_route_line_in_chain(name->src_line, 1) : name->src_line;
}

aed_line* aed_name_get_dest_line(const aed_name* name, int routing_only) {
  check_name(name);
  return routing_only ? aed_line_get_route_line_in_chain(name->dest_line, 0) : name->dest_line;
}

aed_name* aed_name_update_lines(aed_name* name) {
  check_name(name);
  update_chain(name->src_line, true);
  update_chain(name->dest_line, false);
  return name;
}

// Zero means that two names match, which isn't the same as equal text: two names in another chip
// compare as 0 whatever their texts. With a type of 7 on either side only the text counts.
// Otherwise names in another chip come after all others, then type decides, then text.
int aed_name_compare(const aed_name* a, const aed_name* b) {
  AED_ASSERT(a != nullptr && b != nullptr, "name1 != NULL && name2 != NULL", kUnit);
  if (a->type == AEDE_ANY_NAME || b->type == AEDE_ANY_NAME) return ge_lexicmp(a->text, b->text);
  if (!aed_ntbl_ignore_chip) {
    if (a->object_id == AEDC_OTHER_CHIP_OBJECT) return b->object_id == AEDC_OTHER_CHIP_OBJECT ? 0 : 1;
    if (b->object_id == AEDC_OTHER_CHIP_OBJECT) return -1;
  }
  if (a->type != b->type) return a->type - b->type;
  return ge_lexicmp(a->text, b->text);
}

// --- The table --------------------------------------------------------------------------------

aed_name_table* aed_name_table_create(std::uint32_t start_count, aed_text_table* text_table) {
  AED_ASSERT(start_count > 0, "size > 0", kUnit);
  auto* t = aed_new<aed_name_table>();
  // A table made here is owned and freed with the name table; one passed in is shared, stays with
  // the caller and must outlive the names that point into it.
  if (text_table == nullptr) {
    text_table = aed_text_table_create(1024);
    t->owns_text_table = 1;
  }
  t->text_table = text_table;
  // The second figure is half the first but never 0: 1024 gives 512, and 1 gives 1.
  t->names = aed_table_create<aed_name>(start_count, start_count / 2 > 0 ? start_count / 2 : 1);
  t->find_index = AEDC_INVALID_INDEX;
  return t;
}

void aed_name_table_destroy(aed_name_table** table) {
  AED_ASSERT(table != nullptr && *table != nullptr, "table != NULL && *table != NULL", kUnit);
  aed_name_table* t = *table;
  // Only an owned text table is freed. From here on the names' texts may be gone, which does no
  // harm because the remaining steps release storage without reading them.
  if (t->owns_text_table) aed_text_table_destroy(&t->text_table);
  aed_table_destroy(&t->names);
  if (t->hash_table != nullptr) aed_name_table_hash_table_destroy(t);
  delete t;
  *table = nullptr;
}

aed_name* aed_name_table_name_create_add(aed_name_table* table, const char* text, std::int32_t type) {
  AED_ASSERT(table != nullptr && text != nullptr, "table != NULL && text != NULL", kUnit);
  aed_name record;
  aed_name_init(&record, type, text, table->text_table, nullptr);
  aed_name* name = aed_name_table_add(table, record);
  // The stored record is hashed, not the local one, whose address ends with this function. Without
  // a hash the name is only stored, and a later aed_name_table_hash_table_create picks it up. The
  // unassigned array is not updated here.
  if (table->hash_table != nullptr) aed_name_table_hash_table_add(table, name);
  return name;
}

aed_name* aed_name_table_add(aed_name_table* table, const aed_name& name) {
  AED_ASSERT(table != nullptr, "table != NULL && name != NULL", kUnit);
  aed_name* stored = aed_table_add_item(table->names, name);
  ++table->count;
  return stored;
}

aed_name* aed_name_table_get_name(const aed_name_table* table, aed_name* id) {
  AED_ASSERT(table != nullptr && id != AEDC_NULL_NAME_ID, "table != NULL && id != AEDC_NULL_NAME_ID", kUnit);
  return id;
}

std::uint32_t aed_name_table_get_count(const aed_name_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->count;
}

// Indexes follow the order of the block table and are unrelated to positions in the unassigned
// array. One past the end gives null, not an assertion.
aed_name* aed_name_table_get_name_from_index(const aed_name_table* table, std::uint32_t index) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  if (index >= table->count) return nullptr;
  return aed_table_get_item_from_index(table->names, index);
}

aed_text_table* aed_name_table_get_text_table(const aed_name_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->text_table;
}

aed_name_table* aed_name_table_clear_all_name_flags(aed_name_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_name_table_for_each(table, [](aed_name* n) { n->flags = 0; });
  return table;
}

aed_name_table* aed_name_table_clear_all_assignment(aed_name_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_name_table_for_each(table, [](aed_name* n) {
    n->object_id = nullptr;
    n->eqn_index = 0;
  });
  // Empties the array although all names are now unassigned; call
  // aed_name_table_unassigned_array_init to list them again. Lines and flags stay as they are.
  table->array_index = 0;
  return table;
}

aed_name_table* aed_name_table_clear_all_route_lines(aed_name_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // Only the names' chain heads are cleared; the line records themselves are neither freed nor
  // changed.
  aed_name_table_for_each(table, [](aed_name* n) { n->src_line = n->dest_line = nullptr; });
  return table;
}

// --- Hash ----------------------------------------------------------------------------------------

aed_name_table* aed_name_table_hash_table_create(aed_name_table* table) {
  AED_ASSERT(table != nullptr && table->hash_table == nullptr, "table != NULL && table->hash_table == NULL", kUnit);
  table->hash_slots = slot_count(table->count);
  table->hash_table = new_slots(table->hash_slots);
  // Must be 0 before the loop, since each addition raises it and uses it to decide on growth. The
  // slots were sized for all names, so the loop itself causes no growth.
  table->hash_used = 0;
  aed_name_table_for_each(table, [&](aed_name* n) { aed_name_table_hash_table_add(table, n); });
  return table;
}

aed_name_table* aed_name_table_hash_table_destroy(aed_name_table* table) {
  AED_ASSERT(table != nullptr && table->hash_table != nullptr, "table != NULL && table->hash_table != NULL", kUnit);
  delete[] table->hash_table;
  table->hash_table = nullptr;
  table->hash_slots = table->hash_used = 0;
  return table;
}

aed_name_table* aed_name_table_hash_table_add(aed_name_table* table, aed_name* name) {
  AED_ASSERT(table != nullptr && name != nullptr, "table != NULL && name != NULL", kUnit);
  AED_ASSERT(table->hash_table != nullptr, "table->hash_table != NULL", kUnit);
  // Tested before the insertion, counting the new name, so that the probe in place_in_slots always
  // meets an empty slot. Growing replaces the slot array, so slot pointers must not be kept across
  // this call.
  if (!has_room(table->hash_used + 1, table->hash_slots)) grow_slots(table);
  place_in_slots(table->hash_table, table->hash_slots, slot_key(name->text), name);
  ++table->hash_used;
  return table;
}

int aed_name_table_hash_node_compare(const aed_name* name, const aed_name* key) {
  // Unequal hashes settle the comparison without looking at the text. The sign then follows the
  // hash and says nothing about alphabetical order.
  if (name->hash != key->hash) return static_cast<int>(name->hash) - static_cast<int>(key->hash);
  return aed_name_compare(name, key);
}

// The name last added of those that answer the key: the probe runs to the
// first empty slot and keeps the furthest match.
aed_name* aed_name_table_hash_table_lookup_by_name(const aed_name_table* table, const aed_name* key) {
  // A table without a hash, or a key without text, simply finds nothing.
  if (table == nullptr || table->hash_table == nullptr || key == nullptr || key->text == nullptr) return nullptr;
  const std::uint32_t wanted = slot_key(key->text);
  const std::uint32_t mask = table->hash_slots - 1;
  aed_name* found = nullptr;
  for (std::uint32_t i = wanted & mask; table->hash_table[i].name != nullptr; i = (i + 1) & mask) {
    const aed_name_slot& s = table->hash_table[i];
    // The tests go from cheap to costly: the key stored in the slot first, then type and chip, and
    // the text last. The text must still be compared, because different texts can share a key.
    if (s.key == wanted && answers(s.name, key) && strcasecmp(s.name->text, key->text) == 0) found = s.name;
  }
  return found;
}

aed_name* aed_name_table_hash_table_lookup_by_text(const aed_name_table* table, const char* text, std::int32_t type) {
  if (text == nullptr) return nullptr;
  aed_name key;  // the slots carry their own key, so the name's hash is not needed
  key.type = type;
  key.text = text;
  return aed_name_table_hash_table_lookup_by_name(table, &key);
}

// --- Unassigned array ------------------------------------------------------------------------------

aed_name_table* aed_name_table_unassigned_array_create(aed_name_table* table) {
  AED_ASSERT(table != nullptr && table->unassigned_array == nullptr,
             "table != NULL && table->unassigned_array == NULL", kUnit);
  // An empty table still gets one entry, so that a non-null array always means that it has been
  // created, which check_array relies on.
  const std::uint32_t size = table->count > 0 ? table->count : 1;
  table->unassigned_array.reset(new (std::nothrow) aed_unassigned_entry[size]());
  if (table->unassigned_array == nullptr) aed_fail_assertion("generic_ptr", kAedUnitMem, __LINE__);
  table->array_size = size;
  table->array_index = 0;
  return table;
}

aed_name_table* aed_name_table_unassigned_array_destroy(aed_name_table* table) {
  check_array(table);
  table->unassigned_array.reset();
  table->array_size = table->array_index = 0;
  return table;
}

aed_name_table* aed_name_table_unassigned_array_init(aed_name_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // The loop below writes without checking for space, so the array must hold all names beforehand.
  // A large enough array is reused.
  if (table->unassigned_array == nullptr || table->array_size < table->count) {
    table->unassigned_array.reset();
    aed_name_table_unassigned_array_create(table);
  }
  table->array_index = 0;
  aed_name_table_for_each(table, [&](aed_name* n) {
    // Each entry starts with an empty selection history, so rebuilding the array drops every
    // selection. Names in another chip have a non-null object and are left out.
    if (n->object_id == nullptr) table->unassigned_array[table->array_index++] = {n, 0};
  });
  return aed_name_table_unassigned_array_sort(table);
}

aed_name_table* aed_name_table_unassigned_array_sort(aed_name_table* table) {
  check_array(table);
  std::sort(table->unassigned_array.get(), table->unassigned_array.get() + table->array_index,
            [](const aed_unassigned_entry& a, const aed_unassigned_entry& b) { return array_order(a.name, b.name) < 0; });
  return table;
}

int aed_name_table_array_node_compare(const aed_unassigned_entry* a, const aed_unassigned_entry* b) {
  AED_ASSERT(a != nullptr && b != nullptr, "node1 != NULL && node2 != NULL", kUnit);
  return array_order(a->name, b->name);
}

aed_name* aed_name_table_unassigned_array_search_by_name(const aed_name_table* table, const aed_name* key) {
  AED_ASSERT(table != nullptr && table->unassigned_array != nullptr && key != nullptr,
             "table != NULL && table->unassigned_array != NULL && name != NULL", kUnit);
  const std::uint32_t at = find_entry(table, key);
  return at != AEDC_INVALID_INDEX ? table->unassigned_array[at].name : nullptr;
}

aed_name* aed_name_table_unassigned_array_search_by_text(const aed_name_table* table, const char* text,
                                                         std::int32_t type) {
  AED_ASSERT(text != nullptr, "text != NULL", kUnit);
  aed_name key;
  aed_name_init_temp(&key, type, text, nullptr);
  return aed_name_table_unassigned_array_search_by_name(table, &key);
}

std::uint32_t aed_name_table_unassigned_array_get_name_index(const aed_name_table* table, const aed_name* key) {
  AED_ASSERT(table != nullptr && table->unassigned_array != nullptr && key != nullptr,
             "table != NULL && table->unassigned_array != NULL && name != NULL", kUnit);
  // A name of the table is found as itself, even among names equal apart from case.
  if (key->text_table != nullptr) {
    // The total order normally leads straight to the entry. Two records of equal type and text
    // can't be told apart by it, so the pointer is compared and the scan below finds the second
    // one, or a name that is out of order.
    const std::uint32_t at = lower_bound(table, key, array_order);
    if (at < table->array_index && table->unassigned_array[at].name == key) return at;
    for (std::uint32_t i = 0; i < table->array_index; ++i)
      if (table->unassigned_array[i].name == key) return i;
    return AEDC_INVALID_INDEX;
  }
  // A key without a text table matches by type and text as read, and a key of type 7 tries all
  // types.
  return find_entry(table, key);
}

std::uint32_t aed_name_table_unassigned_array_get_name_index_by_text(const aed_name_table* table, const char* text,
                                                                     std::int32_t type) {
  AED_ASSERT(text != nullptr, "text != NULL", kUnit);
  aed_name key;
  aed_name_init_temp(&key, type, text, nullptr);
  return aed_name_table_unassigned_array_get_name_index(table, &key);
}

aed_name* aed_name_table_unassigned_array_get_name_id(const aed_name_table* table, std::uint32_t index) {
  check_index(table, index);
  return table->unassigned_array[index].name;
}

std::uint32_t aed_name_table_unassigned_array_get_count(const aed_name_table* table) {
  check_array(table);
  return table->array_index;
}

// The scan includes start itself, so a caller that continues must pass the last result plus 1. A
// start beyond the end gives AEDC_INVALID_INDEX.
std::uint32_t aed_name_table_unassigned_array_get_selected_name_index(const aed_name_table* table,
                                                                      std::uint32_t start) {
  check_array(table);
  for (std::uint32_t i = start; i < table->array_index; ++i)
    if (table->unassigned_array[i].selection & 1) return i;
  return AEDC_INVALID_INDEX;
}

aed_name_table* aed_name_table_unassigned_array_add_name(aed_name_table* table, aed_name* name) {
  check_array(table);
  // A name already listed is left where it is, with its selection, so adding twice is harmless.
  if (aed_name_table_unassigned_array_get_name_index(table, name) != AEDC_INVALID_INDEX) return table;
  ensure_room(table);
  // Worked out after ensure_room and before the shift. Adding at position 1 of three entries moves
  // positions 1 and 2 to 2 and 3, last one first so that nothing is overwritten, and the new entry
  // goes in unselected.
  const std::uint32_t at = lower_bound(table, name, array_order);
  std::move_backward(table->unassigned_array.get() + at, table->unassigned_array.get() + table->array_index,
                     table->unassigned_array.get() + table->array_index + 1);
  table->unassigned_array[at] = {name, 0};
  ++table->array_index;
  return table;
}

// Later entries move down by one and carry their selection histories with them. The name itself
// stays in the table and the hash, and the allocated size doesn't shrink.
aed_name_table* aed_name_table_unassigned_array_delete_name(aed_name_table* table, std::uint32_t index) {
  check_index(table, index);
  std::move(table->unassigned_array.get() + index + 1, table->unassigned_array.get() + table->array_index,
            table->unassigned_array.get() + index);
  --table->array_index;
  return table;
}

aed_name_table* aed_name_table_unassigned_array_delete_name_by_name(aed_name_table* table, const aed_name* name) {
  check_array(table);
  const std::uint32_t at = aed_name_table_unassigned_array_get_name_index(table, name);
  if (at != AEDC_INVALID_INDEX) aed_name_table_unassigned_array_delete_name(table, at);
  return table;
}

aed_name_table* aed_name_table_unassigned_array_select_item(aed_name_table* table, std::uint32_t index, int selected) {
  check_index(table, index);
  std::uint8_t& s = table->unassigned_array[index].selection;
  // The lowest bit is the present state and the higher ones are earlier states. Binary 1 followed
  // by a deselection becomes 10, and restoring shifts it back to 1. Eight bits are kept, so older
  // states fall off the top.
  s = static_cast<std::uint8_t>((s << 1) | (selected ? 1 : 0));
  return table;
}

aed_name_table* aed_name_table_unassigned_array_restore_item_selection_state(aed_name_table* table,
                                                                              std::uint32_t index) {
  check_index(table, index);
  // Undoes one call of select_item. With no history left the value is 0 and stays 0, which means
  // unselected.
  table->unassigned_array[index].selection >>= 1;
  return table;
}

int aed_name_table_unassigned_array_is_item_selected(const aed_name_table* table, std::uint32_t index) {
  check_index(table, index);
  return table->unassigned_array[index].selection & 1;
}

aed_name_table* aed_name_table_unassigned_array_deselect_all(aed_name_table* table) {
  check_array(table);
  // Clears the whole history, not just the present state, so a restore after this can't bring a
  // selection back.
  for (std::uint32_t i = 0; i < table->array_index; ++i) table->unassigned_array[i].selection = 0;
  return table;
}

// --- Assignment, equations and search ------------------------------------------------------------

aed_name_table* aed_name_table_name_assign(aed_name_table* table, aed_name* name, AEDS_OBJECT* object) {
  AED_ASSERT(table != nullptr && name != AEDC_NULL_NAME_ID && object != AEDC_NULL_OBJECT_ID,
             "table != NULL && name_id != AEDC_NULL_NAME_ID && object_id != AEDC_NULL_OBJECT_ID", kUnit);
  AEDS_OBJECT* previous = aed_name_set_associated_object_id(name, object);
  // Only a name that had no object can be in the array. Moving a name from one object to another,
  // or from another chip, needs no removal.
  if (previous == nullptr && table->unassigned_array != nullptr)
    aed_name_table_unassigned_array_delete_name_by_name(table, name);
  aed_name_update_lines(name);
  return table;
}

aed_name_table* aed_name_table_name_unassign(aed_name_table* table, aed_name* name) {
  AED_ASSERT(table != nullptr && name != AEDC_NULL_NAME_ID, "table != NULL && name_id != AEDC_NULL_NAME_ID", kUnit);
  AEDS_OBJECT* previous = aed_name_set_associated_object_id(name, nullptr);
  // A name that had no object is already dealt with, and one of type 7 isn't put into the array
  // here. The link is cleared first, so the array receives a name that is already unassigned.
  if (previous != nullptr && name->type != AEDE_ANY_NAME && table->unassigned_array != nullptr)
    aed_name_table_unassigned_array_add_name(table, name);
  aed_name_update_lines(name);
  return table;
}

int aed_name_table_add_eqn_index(aed_name_table* table, std::int32_t eqdb_id, const char* text, std::int32_t type,
                                 std::uint32_t eqn_index) {
  AED_ASSERT(table != nullptr && eqdb_id != AEDC_NULL_EQDB_ID, "table != NULL && eqdb_id != AEDC_NULL_EQDB_ID", kUnit);
  // For equations the chip doesn't matter, so the lookup compares types even for names in another
  // chip. The flag is shared by all lookups in this file and must be back at 0 before the function
  // can return.
  aed_ntbl_ignore_chip = 1;
  aed_name* name = aed_name_table_hash_table_lookup_by_text(table, text, type);
  aed_ntbl_ignore_chip = 0;
  if (name == nullptr) return 0;
  name->eqn_index = eqn_index;
  return 1;
}

// Goes through the whole table, assigned names included, in storage order and not in the array's
// order. find_index keeps the place between calls, so the same call repeated gives the next match.
// The type argument is ignored.
aed_name* aed_name_table_find_text(aed_name_table* table, const char* pattern, std::int32_t, int forward) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  aed_name* found = nullptr;
  const std::uint32_t count = table->count;
  const std::uint32_t at = table->find_index;
  if (count == 0) {
    table->last_found = nullptr;
    return nullptr;
  }
  if (forward) {
    // The last name has been passed, so a forward search stays at the end and keeps returning null
    // until the find state is cleared or a backward search moves it.
    if (at != AEDC_INVALID_INDEX && at >= count - 1) {
      table->last_found = nullptr;
      return nullptr;
    }
    std::uint32_t i = at == AEDC_INVALID_INDEX ? 0 : at + 1;
    for (; i < count; ++i) {
      aed_name* n = aed_table_get_item_from_index(table->names, i);
      if (ge_wildcard_text_compare(pattern, n->text)) {
        found = n;
        break;
      }
    }
    // Without a match i equals count here. A backward search after that starts at count - 1, so
    // the last name is examined again.
    table->find_index = i;
  } else {
    // Signed and 64 bits wide, so that stepping below 0 ends the loop. With 5 names and no earlier
    // search it starts at 4; after a hit at 3 it starts at 2.
    std::int64_t i = at == AEDC_INVALID_INDEX ? static_cast<std::int64_t>(count) - 1 : static_cast<std::int64_t>(at) - 1;
    for (; i >= 0; --i) {
      aed_name* n = aed_table_get_item_from_index(table->names, static_cast<std::uint32_t>(i));
      if (ge_wildcard_text_compare(pattern, n->text)) {
        found = n;
        break;
      }
    }
    // Running off the front resets the position to "no search yet", so the next backward search
    // begins at the last name and the next forward one at the first.
    table->find_index = i >= 0 ? static_cast<std::uint32_t>(i) : AEDC_INVALID_INDEX;
  }
  table->last_found = found;
  return found;
}

aed_name* aed_name_table_get_last_found_name(const aed_name_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  return table->last_found;
}

aed_name_table* aed_name_table_clear_find_text_info(aed_name_table* table) {
  AED_ASSERT(table != nullptr, "table != NULL", kUnit);
  // Clear this before searching for a new pattern; otherwise the search goes on from the last hit
  // and misses matches on the far side of it.
  table->find_index = AEDC_INVALID_INDEX;
  table->last_found = nullptr;
  return table;
}
