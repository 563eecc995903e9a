// What the fitter records on names: carry and cascade chains, fan-out
// lists with the fan-in lists computed from them, expander counts and the
// embedded cells of RAM nodes.  The recording operations find names through
// a one-entry cache, since the fitter records one name many times in a row.

#include <algorithm>
#include <cstring>
#include <new>

#include "genlib/ge_string.h"
#include "nam/nam_internal.h"
#include "nam/nam_messages.h"

// Most recording operations and the three iterators find their record through cached_lookup, check
// its state with nam_require, and change the record's lists together with the bit field that
// announces them. Fan-outs come in three stages: nam_increment_fan_out_count makes empty slots,
// nam_add_source_destination_pair fills them, and nam_compute_fan_in turns the finished lists
// round, after which they stay fixed until they are cleared. The iterators keep their positions in
// variables shared by the whole process, so one walk of each kind can run at a time, and a cache
// miss sends it back to its start.
char nam_cached_name[NAM_MAX_NAME + 1] = "";
// Null also stands for a name that was looked up and not found, so a miss in the database is
// remembered like a hit.
name_info* nam_cached_name_ptr = nullptr;
nam_db_id nam_cached_db_id = NAM_INVALID_NAM_ID;

namespace {

// Iteration state of the three iterators.
int last_fan_in_index = -1;
char last_fan_in[NAM_MAX_NAME + 1] = "";
// Position of the entry last handed out; -1 before the first, as each step adds one before it
// reads.
int last_fan_out_index = -1;
char last_fan_out[NAM_MAX_NAME + 1] = "";
int last_expander_index = -1;
// The value last handed out, kept so that the next call can tell whether the caller goes on from
// there or from another expander.
std::int32_t last_expander = -1;

// Looks a name up through the cache; *missed tells a cache miss.
name_info* cached_lookup(nam_db_id id, const char* name, bool* missed = nullptr) {
  const std::string_view text = nam_name_view(name);
  if (missed != nullptr) *missed = false;
  // The id is compared too, since one name may stand in several databases. A cached null is
  // returned here without a new lookup, so the cache must be cleared when such a name could have
  // come into being since.
  if (id == nam_cached_db_id && nam_stricmp(text, nam_cached_name) == 0) return nam_cached_name_ptr;
  if (missed != nullptr) *missed = true;
  nam_db* db = nam_find_db(id);
  nam_cached_name_ptr = nam_lookup(db, name);
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes. The text must fit in NAM_MAX_NAME characters, as the NUL goes right behind it.
  if (!text.empty()) std::memcpy(nam_cached_name, text.data(), text.size());
  nam_cached_name[text.size()] = '\0';
  nam_cached_db_id = id;
  return nam_cached_name_ptr;
}

// Walks every name of the database in order; false when the walk failed.
template <class Visit>
bool for_each_name(nam_db* db, Visit visit) {
  // The visitor may change records but must not attach or remove tree nodes, since the walk holds
  // its place by node pointers. It cannot stop the walk either: one that wants to must skip the
  // remaining names itself, as nam_compute_fan_in does.
  nam_stack stack;
  nam_tree_node* current = db->root[NAME_NAME_KEY];
  int ok = 1;
  while (nam_tree_node* node = nam_get_next_inorder_node(&current, &stack, &ok)) visit(node->info);
  nam_free_stack(&stack);
  return ok != 0;
}

// Cuts the text to fit and ends it with a NUL: with size 5, a text of six characters leaves four
// and the NUL. A size of zero or less writes nothing, which also keeps size - 1 from wrapping
// round in the cast.
void write_text(char* buffer, int size, std::string_view text) {
  if (size <= 0) return;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  if (n > 0) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// One step of a fan iterator over list; the buffer holds the last name on entry.
int next_of_list(const std::vector<name_info*>& list, const nam_sym_table& table, char* buffer, int size,
                 int* index, char* last) {
  // An empty buffer starts the walk; otherwise it must still hold the name from the step before. A
  // buffer too small for a full name gets it cut short, and the comparison with the uncut copy in
  // last then fails on the next step.
  if (buffer[0] != '\0') {
    nam_require(nam_stricmp(last, nam_name_view(buffer)) == 0, "0 == stricmp(last_fan_out, destination_name)");
  } else {
    *index = -1;
  }
  ++*index;
  std::string full;
  // A null entry reads as the end of the list. That fits fan-out lists, whose unfilled slots all
  // lie at the tail: new slots are appended, pairs fill the first free one, and shrinking cuts
  // from the back.
  if (*index < static_cast<int>(list.size()) && list[static_cast<std::size_t>(*index)] != nullptr)
    full = nam_full_name(list[static_cast<std::size_t>(*index)], table);
  write_text(buffer, size, full);
  // At the end of the list both texts become empty, so a further call with the same buffer starts
  // over at the first entry.
  write_text(last, NAM_MAX_NAME + 1, full);
  return NAME_OK;
}

// The fan iterators' common step over one of a name's lists.
int next_fan(nam_db_id id, const char* name, char* buffer, int size, std::vector<name_info*> name_info_fans::*list,
             int* index, char* last) {
  bool missed = false;
  const name_info* info = cached_lookup(id, name, &missed);
  // A miss means that the cache last held another name or was cleared, so the index belongs to
  // some other list. Cached calls for another name in the middle of a walk therefore send the walk
  // back to the first entry.
  if (missed) *index = -1;
  if (info == nullptr) {
    buffer[0] = '\0';
    return NAME_NOT_FOUND;
  }
  return next_of_list(info->fan_data().*list, nam_find_db(id)->sym_table, buffer, size, index, last);
}

void clear_expanders(name_info* info) {
  if (info->fans != nullptr) {
    info->fans->parallel_expander_count = 0;
    info->fans->direct_expander_count = 0;
    // Swapping with a temporary gives the list's memory back; clear() would keep the capacity.
    std::vector<std::int32_t>().swap(info->fans->shareable_expanders);
    info->tidy_fans();
  }
  info->bit_field &= ~(NAMC_CONTAINS_PARALLEL_EXPANDERS | NAMC_CONTAINS_DIRECT_EXPANDERS |
                       NAMC_CONTAINS_SHAREABLE_EXPANDERS);
}

void set_flag(name_info* info, std::uint32_t flag, bool on) {
  if (on)
    info->bit_field |= flag;
  else
    info->bit_field &= ~flag;
}

// Stores an expander count of a name and the bit that announces it.
void set_expander_count(nam_db_id id, const char* name, std::uint32_t count, std::uint32_t name_info_fans::*field,
                        std::uint32_t flag) {
  name_info* info = cached_lookup(id, name);
  nam_require(info != nullptr, "name_info != NULL");
  // A count of zero needs no fan data, so none is allocated just to hold it; only the bit is
  // cleared.
  if (count == 0 && info->fans == nullptr) {
    set_flag(info, flag, false);
    return;
  }
  try {
    info->fan_data_to_change().*field = count;
  } catch (const std::bad_alloc&) {
    nam_out_of_memory();
    return;
  }
  // The bit is set only for a count above zero and only after the count is stored, since the file
  // writer decides by the bit whether to write the count.
  set_flag(info, flag, count != 0);
  info->tidy_fans();
}

}  // namespace

// To be called when the cached record may be gone or its lists were emptied. It also makes the
// next iterator call miss, and so start from the first entry.
void nam_clear_name_cache() {
  nam_cached_name[0] = '\0';
  nam_cached_name_ptr = nullptr;
  nam_cached_db_id = NAM_INVALID_NAM_ID;
}

// --- Chains ------------------------------------------------------------------------------

int nam_set_chain_nodes(nam_db_id id, const char* source, const char* destination, std::int32_t chain_type) {
  // Links two primitive names. A chain is built from its head on, so that all members name the
  // same head: after A to B and B to C, both B and C have A as chain_parent.
  const nam_db* db = nam_find_db(id);
  name_info* from = nam_lookup(db, source);
  name_info* to = nam_lookup(db, destination);
  if (from == nullptr || to == nullptr) return NAME_NOT_FOUND;
  nam_require(from->bit_field & NAMC_IS_PRIMITIVE_NAME, "source->bit_field & NAMC_IS_PRIMITIVE_NAME");
  nam_require(to->bit_field & NAMC_IS_PRIMITIVE_NAME, "destination->bit_field & NAMC_IS_PRIMITIVE_NAME");
  // Together with the next check this keeps chains from branching or merging: a name has one
  // successor and one predecessor at most.
  nam_require(from->next_chain == nullptr, "source->next_chain == NULL");
  nam_require(to->chain_parent == nullptr, "destination->chain_parent == NULL");
  nam_require(chain_type > NAME_NULL_CHAIN, "chain_type > NAME_NULL_CHAIN");
  nam_require(chain_type < NAME_MAX_CHAIN, "chain_type < NAME_MAX_CHAIN");
  from->next_chain = to;
  from->chain_type = chain_type;
  from->bit_field |= NAMC_CONTAINS_NEXT_CHAIN;
  // A source without a parent is itself the head of the chain.
  to->chain_parent = from->chain_parent != nullptr ? from->chain_parent : from;
  to->bit_field |= NAMC_CONTAINS_CHAIN_PARENT;
  return NAME_OK;
}

// A name that exists but has no successor gives NAME_OK with NAME_NULL_CHAIN, so the caller must
// look at the type and not only at the result.
int nam_get_chain_destination_for_source(nam_db_id id, const char* source, std::int32_t* chain_type, char* buffer,
                                         int size) {
  *chain_type = NAME_NULL_CHAIN;
  write_text(buffer, size, "");
  const nam_db* db = nam_find_db(id);
  const name_info* from = nam_lookup(db, source);
  if (from == nullptr) return NAME_NOT_FOUND;
  if (from->next_chain == nullptr) return NAME_OK;
  nam_require(from->bit_field & NAMC_CONTAINS_NEXT_CHAIN, "source->bit_field & NAMC_CONTAINS_NEXT_CHAIN");
  nam_require(from->next_chain->bit_field & NAMC_CONTAINS_CHAIN_PARENT,
              "source->next_chain->bit_field & NAMC_CONTAINS_CHAIN_PARENT");
  *chain_type = from->chain_type;
  write_text(buffer, size, nam_full_name(from->next_chain, db->sym_table));
  return NAME_OK;
}

int nam_get_chain_source_for_destination(nam_db_id id, const char* destination, std::int32_t* chain_type,
                                         char* buffer, int size) {
  *chain_type = NAME_NULL_CHAIN;
  write_text(buffer, size, "");
  const nam_db* db = nam_find_db(id);
  const name_info* to = nam_lookup(db, destination);
  if (to == nullptr) return NAME_NOT_FOUND;
  if (to->chain_parent == nullptr) return NAME_OK;
  nam_require(to->bit_field & NAMC_CONTAINS_CHAIN_PARENT, "destination->bit_field & NAMC_CONTAINS_CHAIN_PARENT");
  const name_info* source = to->chain_parent;
  // A record holds no link backwards, so the source is found by walking from the head: in the
  // chain A, B, C, asking for C starts at A, steps to B and stops, as B links to C. The step limit
  // ends the walk on a closed chain that never meets the name; the file reader accepts closed
  // chains.
  for (std::uint32_t steps = 0; source != nullptr && source->next_chain != to && steps < db->num_name_infos; ++steps)
    source = source->next_chain;
  nam_require(source != nullptr && source->next_chain == to, "source != NULL");
  nam_require(source->bit_field & NAMC_CONTAINS_NEXT_CHAIN, "source->bit_field & NAMC_CONTAINS_NEXT_CHAIN");
  *chain_type = source->chain_type;
  write_text(buffer, size, nam_full_name(source, db->sym_table));
  return NAME_OK;
}

// Goes by the bits, not the pointers, so each link must have been stored with its bit. Returns 0
// when the walk broke off, and the names not reached then keep their chains.
int nam_delete_all_chains(nam_db_id id) {
  return for_each_name(nam_find_db(id), [](name_info* info) {
    if (info->bit_field & NAMC_CONTAINS_NEXT_CHAIN) {
      info->bit_field &= ~NAMC_CONTAINS_NEXT_CHAIN;
      info->next_chain = nullptr;
      info->chain_type = NAME_NULL_CHAIN;
    }
    if (info->bit_field & NAMC_CONTAINS_CHAIN_PARENT) {
      info->bit_field &= ~NAMC_CONTAINS_CHAIN_PARENT;
      info->chain_parent = nullptr;
    }
  }) ? 1 : 0;
}

// --- Fan-out and fan-in ------------------------------------------------------------------------

int nam_increment_fan_out_count(nam_db_id id, const char* source, std::int32_t change) {
  const nam_db* db = nam_find_db(id);
  // Fan-ins are computed from the fan-outs once; changing a list afterwards would leave the two
  // disagreeing.
  nam_require(!db->fan_ins_computed, "!db->fan_ins_computed");
  name_info* from = cached_lookup(id, source);
  nam_require(from != nullptr, "source != NULL");
  nam_require(from->fan_data().fan_ins.empty(), "!db->fan_ins_computed && source->fan_ins == NULL");
  if (change == 0) return NAME_OK;
  // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
  // counterpart.
  nam_require(change > 0 || -static_cast<std::int64_t>(change) <= static_cast<std::int64_t>(from->fan_out_count()),
              "number_of_new_destinations > 0 || -(number_of_new_destinations) <= (SDWORD) (source->fan_out_count)");
  const std::int64_t count = static_cast<std::int64_t>(from->fan_out_count()) + change;
  if (count == 0) {
    nam_require(from->fan_out_count() > 0, "source->fan_outs != NULL");
    std::vector<name_info*>().swap(from->fans->fan_outs);
    from->tidy_fans();
  } else {
    try {
      // New slots are null until a pair fills them: two filled entries and a change of 3 give five
      // slots, three of them null. A negative change drops slots from the end, where the unfilled
      // ones lie.
      from->fan_data_to_change().fan_outs.resize(static_cast<std::size_t>(count), nullptr);
    } catch (const std::bad_alloc&) {
      return NAME_OUT_OF_MEMORY;
    }
  }
  set_flag(from, NAMC_CONTAINS_FAN_OUT, count > 0);
  return NAME_OK;
}

// Needs a slot made beforehand by nam_increment_fan_out_count. Giving the same pair twice takes
// two slots, and the source later appears twice among the fan-ins.
void nam_add_source_destination_pair(nam_db_id id, const char* source, const char* destination) {
  const nam_db* db = nam_find_db(id);
  nam_require(!db->fan_ins_computed, "db->fan_ins_computed == FALSE");
  name_info* from = cached_lookup(id, source);
  nam_require(from != nullptr, "source != NULL");
  name_info* to = nam_lookup(db, destination);
  nam_require(to != nullptr, "destination != NULL");
  nam_require(from->fan_out_count() > 0, "source->fan_out_count > 0 && source->fan_outs != NULL");
  // The count check above is what allows fans to be used here without a null test.
  std::vector<name_info*>& list = from->fans->fan_outs;
  auto empty = std::find(list.begin(), list.end(), nullptr);
  nam_require(empty != list.end(), "empty_index < source->fan_out_count");
  *empty = to;
}

// Turns the fan-out lists round: with A driving B and C, and B driving C, C receives A and then B,
// because sources are visited in name order.
int nam_compute_fan_in(nam_db_id id) {
  nam_db* db = nam_find_db(id);
  if (db->fan_ins_computed) return 1;
  bool memory = true;
  const bool walked = for_each_name(db, [&memory](name_info* info) {
    for (name_info* destination : info->fan_data().fan_outs) {
      if (destination == nullptr || !memory) continue;
      try {
        // Only fan_ins grows here, so the fan_outs list being walked stays as it is even when a
        // name is its own destination.
        destination->fan_data_to_change().fan_ins.push_back(info);
      } catch (const std::bad_alloc&) {
        memory = false;
      }
    }
  });
  // From here on the operations that change fan-outs refuse to run, and the fan-in queries are
  // allowed, until nam_clear_all_source_destination_pairs resets the flag.
  db->fan_ins_computed = true;
  return walked && memory ? 1 : 0;
}

int nam_get_fan_out_count(nam_db_id id, const char* source, std::uint32_t* count) {
  nam_require(source != nullptr && source[0] != '\0', "source_name && *source_name");
  *count = 0;
  const name_info* from = cached_lookup(id, source);
  if (from == nullptr) return NAME_NOT_FOUND;
  *count = from->fan_out_count();
  return NAME_OK;
}

int nam_get_fan_in_count(nam_db_id id, const char* destination, std::uint32_t* count) {
  nam_require(destination != nullptr && destination[0] != '\0', "destination_name && *destination_name");
  nam_require(nam_find_db(id)->fan_ins_computed, "db->fan_ins_computed");
  *count = 0;
  const name_info* to = cached_lookup(id, destination);
  if (to == nullptr) return NAME_NOT_FOUND;
  *count = to->fan_in_count();
  return NAME_OK;
}

// Start with an empty string in the buffer, then pass it back unchanged for each following name.
// The end is told by an empty buffer, not by the result, which is NAME_OK there too.
int nam_get_next_fan_out_of_name(nam_db_id id, const char* source, char* buffer, int size) {
  nam_require(size > 0, "sizeof_destination_buffer > 0");
  return next_fan(id, source, buffer, size, &name_info_fans::fan_outs, &last_fan_out_index, last_fan_out);
}

int nam_get_next_fan_in_of_name(nam_db_id id, const char* destination, char* buffer, int size) {
  nam_require(size > 0, "sizeof_source_buffer > 0");
  nam_require(nam_find_db(id)->fan_ins_computed, "db->fan_ins_computed");
  return next_fan(id, destination, buffer, size, &name_info_fans::fan_ins, &last_fan_in_index, last_fan_in);
}

// Looks up without the cache, so it can be called during a walk without disturbing it.
const name_info* nam_find_record(nam_db_id id, const char* name) {
  return nam_lookup(nam_find_db(id), name);
}

std::uint32_t nam_record_mask(const name_info* record) { return record->bit_field; }

// A view of the record's own list, not a copy: it holds only until the list is resized or cleared.
// Slots not yet filled show up as null pointers.
std::span<name_info* const> nam_record_fan_outs(const name_info* record) { return record->fan_data().fan_outs; }

std::span<name_info* const> nam_record_fan_ins(const name_info* record) { return record->fan_data().fan_ins; }

std::string nam_record_full_name(nam_db_id id, const name_info* record) {
  return nam_full_name(record, nam_find_db(id)->sym_table);
}

int nam_clear_all_source_destination_pairs(nam_db_id id) {
  nam_db* db = nam_find_db(id);
  const bool walked = for_each_name(db, [](name_info* info) {
    if (info->fans != nullptr) {
      std::vector<name_info*>().swap(info->fans->fan_outs);
      std::vector<name_info*>().swap(info->fans->fan_ins);
      info->tidy_fans();
    }
    info->bit_field &= ~NAMC_CONTAINS_FAN_OUT;
  });
  db->fan_ins_computed = false;
  // The iterators' indexes point into lists that are now gone; the miss this causes resets them.
  nam_clear_name_cache();
  return walked ? 1 : 0;
}

// --- Expanders --------------------------------------------------------------------------------

void nam_set_parallel_expander_count(nam_db_id id, const char* name, std::uint32_t count) {
  set_expander_count(id, name, count, &name_info_fans::parallel_expander_count, NAMC_CONTAINS_PARALLEL_EXPANDERS);
}

void nam_set_direct_expander_count(nam_db_id id, const char* name, std::uint32_t count) {
  set_expander_count(id, name, count, &name_info_fans::direct_expander_count, NAMC_CONTAINS_DIRECT_EXPANDERS);
}

// Replaces any earlier list. The old one is dropped first, so when memory runs out the name is
// left with neither list nor bit.
int nam_set_shareable_expander_count(nam_db_id id, const char* name, std::uint32_t count) {
  name_info* info = cached_lookup(id, name);
  nam_require(info != nullptr, "name_info != NULL");
  if (info->fans != nullptr) {
    std::vector<std::int32_t>().swap(info->fans->shareable_expanders);
    info->tidy_fans();
  }
  info->bit_field &= ~NAMC_CONTAINS_SHAREABLE_EXPANDERS;
  if (count == 0) return NAME_OK;
  try {
    // The value -1 marks a free slot, so it cannot serve as an expander number.
    info->fan_data_to_change().shareable_expanders.assign(count, -1);
  } catch (const std::bad_alloc&) {
    return NAME_OUT_OF_MEMORY;
  }
  info->bit_field |= NAMC_CONTAINS_SHAREABLE_EXPANDERS;
  return NAME_OK;
}

void nam_add_shareable_expander(nam_db_id id, const char* name, std::int32_t expander) {
  name_info* info = cached_lookup(id, name);
  nam_require(info != nullptr, "name_info != NULL");
  nam_require((info->bit_field & NAMC_CONTAINS_SHAREABLE_EXPANDERS) != 0,
              "(name_info->bit_field & NAMC_CONTAINS_SHAREABLE_EXPANDERS) != 0");
  nam_require(info->shareable_expander_count() > 0, "name_info->shareable_expanders != NULL");
  std::vector<std::int32_t>& list = info->fans->shareable_expanders;
  // Fills the slots in the order of the calls: a count of 3 followed by expander 7 gives 7, -1,
  // -1. A fourth expander would find no slot and fail the check below.
  auto slot = std::find(list.begin(), list.end(), -1);
  nam_require(slot != list.end(), "empty_index < name_info->shareable_expander_count");
  *slot = expander;
}

// Returns 0 for an unknown name as well as for one without expanders. The lookup goes past the
// cache, so a running walk keeps its place.
std::uint32_t nam_get_parallel_expander_count(nam_db_id id, const char* name) {
  const name_info* info = nam_lookup(nam_find_db(id), name);
  return info != nullptr ? info->fan_data().parallel_expander_count : 0;
}

std::uint32_t nam_get_direct_expander_count(nam_db_id id, const char* name) {
  const name_info* info = nam_lookup(nam_find_db(id), name);
  return info != nullptr ? info->fan_data().direct_expander_count : 0;
}

std::uint32_t nam_get_shareable_expander_count(nam_db_id id, const char* name) {
  const name_info* info = nam_lookup(nam_find_db(id), name);
  return info != nullptr ? info->shareable_expander_count() : 0;
}

// Takes the previous expander and gives the next, with -1 both to start and to mark the end: for
// the list 7, 9 the calls give 7, 9, -1.
int nam_get_next_shareable_expander(nam_db_id id, const char* name, std::int32_t* expander) {
  bool missed = false;
  const name_info* info = cached_lookup(id, name, &missed);
  if (missed) last_expander_index = -1;
  if (info == nullptr) {
    *expander = -1;
    return NAME_NOT_FOUND;
  }
  const std::vector<std::int32_t>& list = info->fan_data().shareable_expanders;
  if (*expander == -1) {
    last_expander_index = -1;
  } else if (*expander != last_expander) {
    // The caller goes on from a value other than the last one given, so its position is searched
    // for. A value not in the list puts the index past the end, and the result is -1. Going on
    // from the last value uses the index instead, which lets a list holding one number twice be
    // walked through.
    auto at = std::find(list.begin(), list.end(), *expander);
    last_expander_index = static_cast<int>(at - list.begin());
  }
  ++last_expander_index;
  std::int32_t value = -1;
  if (last_expander_index < static_cast<int>(list.size())) {
    nam_require(info->bit_field & NAMC_CONTAINS_SHAREABLE_EXPANDERS,
                "name_info->bit_field & NAMC_CONTAINS_SHAREABLE_EXPANDERS");
    value = list[static_cast<std::size_t>(last_expander_index)];
  }
  last_expander = value;
  *expander = value;
  return NAME_OK;
}

int nam_clear_all_expander_info(nam_db_id id) {
  const bool walked = for_each_name(nam_find_db(id), clear_expanders);
  nam_clear_name_cache();
  return walked ? 1 : 0;
}

// --- RAM cells ----------------------------------------------------------------------------

int nam_set_ram_cells(nam_db_id id, const char* name, std::uint32_t count) {
  const nam_db* db = nam_find_db(id);
  name_info* info = nam_lookup(db, name);
  nam_require(info != nullptr, "name_info != NULL");
  // The record keeps the count in one byte, so a RAM can have 1 to 255 cells. A count of 256 would
  // leave 0 in the byte and 300 would leave 44, which is why the full count is tested as well.
  const auto cells = static_cast<std::uint8_t>(count & 0xFF);
  const bool ram = (info->bit_field & NAMC_RAM_NODE) != 0;
  // A RAM needing 256 cells or more, or cells asked of another node, is the
  // design's error, not the program's.
  if (ram && (cells == 0 || count > 0xFF)) {
    nam_design_error(kNamRamCellsRange, nam_full_name(info, db->sym_table).c_str(), static_cast<int>(count));
    return NAME_CONFLICT;
  }
  if (!ram && cells != 0) {
    nam_design_error(kNamRamCellsNotRam, nam_full_name(info, db->sym_table).c_str());
    return NAME_CONFLICT;
  }
  info->ram_cells = cells;
  return NAME_OK;
}

// An unknown name sets the count to 0 too; only the result tells it from a node without cells.
int nam_get_ram_cells(nam_db_id id, const char* name, std::uint32_t* count) {
  const name_info* info = nam_lookup(nam_find_db(id), name);
  *count = info != nullptr ? info->ram_cells : 0;
  return info != nullptr ? NAME_OK : NAME_NOT_FOUND;
}
