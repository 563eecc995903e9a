// Copying, merging and replacing names databases.  A merge copies the
// source, enriches the copy from the destination (attribute bits, missing
// names, chains, fan-outs, expanders) and lets the copy take the
// destination's place under the destination's ids, so that every client's
// id stays valid.

#include <new>

#include "nam/nam_internal.h"

namespace {

// The two walks of nam_get_next_common_names, kept between its calls.
nam_stack common_stacks[2];

// Flattens a record into values that do not depend on the source's memory. Synonym and chain links
// become insertion orders, with 0 for no link, while fan-outs become pointers to the copy's
// records through the table. The table must therefore hold a record for each order before the
// first call, even though most of them are still blank.
nam_name_info_fields fields_of(const name_info* source, nam_info_table& table) {
  auto order = [](const name_info* info) { return info != nullptr ? info->insertion_order : 0u; };
  nam_name_info_fields f;
  f.next_syn = order(source->next_syn);
  f.syn_parent = order(source->syn_parent);
  f.next_chain = order(source->next_chain);
  f.chain_parent = order(source->chain_parent);
  f.bit_field = source->bit_field;
  f.sym_table_index = source->sym_table_index;
  f.path_size = source->path_size;
  f.original_sym_table_index = source->original_sym_table_index;
  f.name = source->name;
  f.original_name = source->original_name.view();
  f.row = source->row;
  f.column = source->column;
  f.chain_type = source->chain_type;
  const name_info_fans& fans = source->fan_data();
  // The bit and the list must agree: a list without its bit stops the copy here.
  nam_require(fans.fan_outs.empty() || (source->bit_field & NAMC_CONTAINS_FAN_OUT),
              "fan_out_count == 0 || (bit_field & NAMC_CONTAINS_FAN_OUT)");
  f.fan_outs.reserve(fans.fan_outs.size());
  for (const name_info* destination : fans.fan_outs)
    f.fan_outs.push_back(destination != nullptr ? table[destination->insertion_order] : nullptr);
  nam_require(fans.shareable_expanders.empty() || (source->bit_field & NAMC_CONTAINS_SHAREABLE_EXPANDERS),
              "shareable_expander_count == 0 || (bit_field & NAMC_CONTAINS_SHAREABLE_EXPANDERS)");
  f.shareable_expanders = fans.shareable_expanders;
  f.direct_expander_count = fans.direct_expander_count;
  f.parallel_expander_count = fans.parallel_expander_count;
  f.database_id = source->database_id;
  f.ram_cells = source->ram_cells;
  return f;
}

// Calls visit(destination record, copy record) for every pair of common
// names in name order; false when a walk failed.
template <class Visit>
bool for_each_common_pair(nam_tree_node* copy_tree, nam_tree_node* destination_tree, const nam_sym_table& copy_table,
                          const nam_sym_table& destination_table, Visit visit) {
  // Two null names tell nam_get_next_common_names to start afresh; afterwards the last pair found
  // is what marks the walk as under way.
  nam_tree_node* destination_current = destination_tree;
  nam_tree_node* copy_current = copy_tree;
  name_info* in_destination = nullptr;
  name_info* in_copy = nullptr;
  while (true) {
    if (!nam_get_next_common_names(&destination_current, &copy_current, destination_table, copy_table, &in_copy,
                                   &in_destination))
      return false;
    // The walk clears both names at its end, so null here means no more pairs, not a failure.
    if (in_destination == nullptr) return true;
    if (!visit(in_destination, in_copy)) {
      // A walk given up half way leaves its stacks filled, since nam_get_next_common_names frees
      // them only at its own end or at a fresh start.
      nam_free_stack(&common_stacks[0]);
      nam_free_stack(&common_stacks[1]);
      return false;
    }
  }
}

// Calls visit on every name of a tree in order; false when the walk failed.
template <class Visit>
bool for_each_name(nam_tree_node* root, Visit visit) {
  // The stack is local, unlike the shared pair used for common names, so a visitor may start other
  // walks. It must not reshape the tree being walked.
  nam_stack stack;
  nam_tree_node* current = root;
  int ok = 1;
  bool going = true;
  while (going) {
    nam_tree_node* node = nam_get_next_inorder_node(&current, &stack, &ok);
    if (node == nullptr) break;
    going = visit(node->info);
  }
  nam_free_stack(&stack);
  // A null node means either the end or a failed step, and only ok tells them apart. A visitor
  // that returned false also makes the result false.
  return ok != 0 && going;
}

// The copy's records of the chain that starts at start; false when one is missing.
bool chain_is_in_copy(const name_info* start, nam_tree_node* copy_tree, const nam_sym_table& copy_table,
                      const nam_sym_table& table, std::vector<name_info*>* members) {
  char name[NAM_MAX_NAME + 1];
  for (const name_info* m = start; m != nullptr; m = m->next_chain) {
    // The two databases have separate symbol tables, so records are matched by their full names,
    // not by index or pointer.
    name_info* found = nam_find_name_info(nam_get_full_source_name(m, table, name, sizeof name), copy_tree, copy_table);
    if (found == nullptr) return false;
    members->push_back(found);
  }
  return true;
}

// Adds one name of the destination to the target with its location.
int insert_one(nam_db_id target, const name_info* info, const nam_sym_table& table) {
  char name[NAM_MAX_NAME + 1], original[NAM_MAX_NAME + 1];
  // Both names are written out in full because the target has its own symbol table, in which the
  // source's indices mean nothing.
  nam_get_full_source_name(info, table, name, sizeof name);
  nam_get_full_original_name(info, table, original, sizeof original);
  // The bits that announce a record's contents are left out: the new record has no links, fans or
  // expanders yet. The location gets its bit from the call below.
  const int added = nam_add_name_to_db(target, name, original,
                                       static_cast<std::int32_t>(info->bit_field & ~NAM_NON_USER_ATTRIBUTES),
                                       info->database_id);
  if (added == NAME_OUT_OF_MEMORY) return 0;
  nam_require(added == NAME_OK, "add_status == NAME_OK");
  // A null pair is accepted as well, so names without a location need no special case.
  const int location_status = nam_set_location_for_name(target, name, info->row, info->column);
  nam_require(location_status == NAME_OK, "location_status == NAME_OK");
  return 1;
}

}  // namespace

// --- Copying --------------------------------------------------------------------------------

int nam_copy_symbol_table(const nam_sym_table& source, nam_sym_table* target) {
  // Only an empty target is filled; old entries would shift the offsets and indices that the
  // copied records bring along unchanged.
  nam_require(target->hpaths.empty() && target->indices.empty(), "target->hpaths == NULL && target->indices == NULL");
  try {
    // Reserving the source's capacity, not just its size, gives the copy the same spare room for
    // names added later.
    target->hpaths.reserve(source.hpaths.capacity());
    target->hpaths = source.hpaths;
    target->indices.reserve(source.indices.capacity());
    target->indices = source.indices;
    // The lookup is rebuilt from the copied offsets instead of being copied, and comes last
    // because it needs the indices in place.
    for (std::uint32_t offset : target->indices) target->lookup.insert(offset);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// Copies one node and then its subtrees, keeping shape and balance, so nothing is compared or
// rebalanced. The caller supplies the node itself. On 0 the part built so far stays attached to
// the copy.
int nam_recursive_tree_copy(nam_info_table& table, const nam_tree_node* source, nam_tree_node* copy) {
  nam_require(source->info->chain_type >= NAME_NULL_CHAIN && source->info->chain_type < NAME_MAX_CHAIN,
              "chain_type >= NAME_NULL_CHAIN && chain_type < NAME_MAX_CHAIN");
  const std::uint32_t order = source->info->insertion_order;
  // The insertion order is the key between the two databases: the source record with order 5
  // becomes the record in slot 5.
  copy->info = table[order];
  copy->balance = source->balance;
  try {
    nam_name_info_fields f = fields_of(source->info, table);
    if (!nam_initialize_name_info(table, order, f)) return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const nam_tree_node* children[2] = {source->left, source->right};
  nam_tree_node** slots[2] = {&copy->left, &copy->right};
  for (int side = 0; side < 2; ++side) {
    if (children[side] == nullptr) continue;
    nam_tree_node* child = nam_new_tree_node(nullptr);
    if (child == nullptr) return 0;
    // The child is linked in both directions before the recursion, so a failure deeper down leaves
    // no node that cannot be reached from the root.
    child->parent = copy;
    *slots[side] = child;
    if (!nam_recursive_tree_copy(table, children[side], child)) return 0;
  }
  return 1;
}

int nam_copy_trees(nam_db* source, nam_db* copy) {
  const nam_tree_node* root = source->root[NAME_NAME_KEY];
  if (root == nullptr) return 1;
  try {
    // Orders start at 1, because 0 stands for no link. A source with 3 names gets 4 slots, and
    // slot 0 stays null.
    copy->name_infos.assign(static_cast<std::size_t>(source->num_name_infos) + 1, nullptr);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // All records are made before any is filled, since a link or fan-out may point to a name that
  // the tree walk reaches later.
  for (std::size_t k = 1; k < copy->name_infos.size(); ++k)
    if ((copy->name_infos[k] = nam_new_name_info()) == nullptr) return 0;
  nam_tree_node* copy_root = nam_new_tree_node(nullptr);
  if (copy_root == nullptr) return 0;
  copy->root[NAME_NAME_KEY] = copy_root;
  if (!nam_recursive_tree_copy(copy->name_infos, root, copy_root)) return 0;
  // The swap with a temporary releases the table's memory as well as its contents. The table is
  // needed only while copying, and nam_copy_db demands that a source has none.
  nam_info_table().swap(copy->name_infos);
  return 1;
}

// Copies a whole database under a fresh id. A return of 0 has two forms: with *copy null nothing
// remains, while with *copy set a partly filled database is already linked, and the caller must
// release it with nam_unlink_and_free_db.
int nam_copy_db(nam_db* source, nam_db** copy, nam_db_id* copy_id) {
  *copy = nullptr;
  *copy_id = NAM_INVALID_NAM_ID;
  nam_db* record = new (std::nothrow) nam_db;
  if (record == nullptr) return 0;
  // Must come before the copying, because the orders serve as indices into a table of
  // num_name_infos + 1 slots.
  nam_reset_insertion_orders(source);
  nam_require(source->name_infos.empty(), "source_db->name_infos == NULL");
  record->locked = source->locked;
  record->modified = source->modified;
  record->names_deleted = source->names_deleted;
  record->update_pending = source->update_pending;
  record->next_insertion_order = source->next_insertion_order;
  record->num_name_infos = source->num_name_infos;
  for (int key = 0; key < NAME_MAX_KEY; ++key) record->num_tree_nodes[key] = source->num_tree_nodes[key];
  // fields_of carries no fan-ins, so the copy has to start without them.
  record->fan_ins_computed = false;
  try {
    record->path = source->path;
  } catch (const std::bad_alloc&) {
    delete record;
    return 0;
  }
  // Until the record is linked, a plain delete is enough to undo the work. The global id advances
  // only once it has been registered.
  if (!nam_add_id(record, nam_global_id)) {
    delete record;
    return 0;
  }
  *copy_id = nam_global_id++;
  // From here on the record belongs to the list of databases and is handed to the caller, whatever
  // the copying below returns.
  nam_link_db(record);
  record->use_count = 1;
  record->old_or_merged_db = !source->old_or_merged_db;
  *copy = record;
  // The symbol table goes first; if it fails, no tree is built.
  return nam_copy_symbol_table(source->sym_table, &record->sym_table) && nam_copy_trees(source, record) ? 1 : 0;
}

// --- Enriching the copy ------------------------------------------------------------------------

int nam_get_next_common_names(nam_tree_node** first_current, nam_tree_node** second_current,
                              const nam_sym_table& first_table, const nam_sym_table& second_table,
                              name_info** second_name, name_info** first_name) {
  // Both names null begin a new walk and discard what an abandoned one left. As the stacks are
  // shared by the whole file, only one such walk can be in progress, and a visitor must not start
  // another.
  if (*first_name == nullptr && *second_name == nullptr) {
    nam_free_stack(&common_stacks[0]);
    nam_free_stack(&common_stacks[1]);
  }
  // Every end of the walk passes here, so that the next call with the same variables starts
  // afresh.
  auto finish = [&](int result) {
    nam_free_stack(&common_stacks[0]);
    nam_free_stack(&common_stacks[1]);
    *first_name = *second_name = nullptr;
    return result;
  };
  int first_ok = 1, second_ok = 1;
  // Both sides advance at once, which also steps past the pair returned by the previous call.
  nam_tree_node* first = nam_get_next_inorder_node(first_current, &common_stacks[0], &first_ok);
  nam_tree_node* second = nam_get_next_inorder_node(second_current, &common_stacks[1], &second_ok);
  char name[NAM_MAX_NAME + 1];
  while (true) {
    // Tested before the null nodes, since a failed step may return null too and would otherwise
    // pass for the end.
    if (!first_ok || !second_ok) return finish(0);
    if (first == nullptr || second == nullptr) return finish(1);
    // Works like the merge of two sorted lists: the side with the smaller name advances. For a, c,
    // d against b, c it passes a, then b, and returns the pair c.
    const int c =
        nam_compare_with_record(nam_get_full_source_name(first->info, first_table, name, sizeof name), second->info,
                                second_table);
    if (c == 0) {
      *first_name = first->info;
      *second_name = second->info;
      return 1;
    }
    if (c < 0)
      first = nam_get_next_inorder_node(first_current, &common_stacks[0], &first_ok);
    else
      second = nam_get_next_inorder_node(second_current, &common_stacks[1], &second_ok);
  }
}

int nam_duplicate_attributes(nam_tree_node* copy_tree, nam_tree_node* destination_tree, const nam_sym_table& copy_table,
                             const nam_sym_table& destination_table, std::uint32_t mask) {
  nam_require(mask != 0, "mask != 0");
  // The NAMC_CONTAINS_ bits belong to each record's own contents.
  const std::uint32_t bits = mask & ~NAM_NON_USER_ATTRIBUTES;
  // Bits are only added. If the copy has 0x1, the destination 0x6 and the usable mask is 0x4, the
  // copy ends with 0x5.
  return for_each_common_pair(copy_tree, destination_tree, copy_table, destination_table,
                              [bits](name_info* destination, name_info* copy) {
                                copy->bit_field |= destination->bit_field & bits;
                                return true;
                              })
             ? 1
             : 0;
}

// Adds to target the classes of source that carry any of the insert bits and have no name at all
// in target. One known member is enough to skip the class, which also makes the walk pass over the
// other members of a class it has just inserted.
int nam_insert_nodes(nam_db_id target, nam_db_id source, std::uint32_t insert) {
  nam_require(insert != 0, "insert_mask != 0");
  nam_db* to = nam_find_db(target);
  nam_db* from = nam_find_db(source);
  const nam_sym_table& table = from->sym_table;
  char name[NAM_MAX_NAME + 1];
  auto class_in_target = [&](name_info* head) {
    for (const name_info* m = head; m != nullptr; m = m->next_syn)
      if (nam_lookup(to, nam_get_full_source_name(m, table, name, sizeof name)) != nullptr) return true;
    return false;
  };
  return for_each_name(from->root[NAME_NAME_KEY], [&](name_info* walked) {
           const std::uint32_t bits = walked->bit_field & insert;
           if (bits == 0) return true;
           // The walk may meet a synonym before its head, so the class is always taken from the
           // head.
           name_info* head = nam_class_head(walked);
           if (class_in_target(head)) return true;
           // A class goes in whole or not at all, so its members must agree on the insert bits.
           nam_require((head->bit_field & insert) == bits, "head insert bits == walked insert bits");
           if (!insert_one(target, head, table)) return false;
           // Kept in a buffer of its own, because name is overwritten for each member.
           char head_name[NAM_MAX_NAME + 1];
           nam_get_full_source_name(head, table, head_name, sizeof head_name);
           for (const name_info* m = head->next_syn; m != nullptr; m = m->next_syn) {
             nam_require((m->bit_field & insert) == bits, "member insert bits == walked insert bits");
             if (!insert_one(target, m, table)) return false;
             // Each member is joined to the head's class as soon as it exists. They come in order
             // of precedence, and the merge puts the head's class first among equals, so the order
             // of the class is kept.
             nam_make_names_equivalent(target, head_name, nam_get_full_source_name(m, table, name, sizeof name));
           }
           return true;
         })
             ? 1
             : 0;
}

int nam_copy_carry_and_cascade_chains(nam_tree_node* copy_tree, nam_tree_node* destination_tree,
                                      const nam_sym_table& copy_table, const nam_sym_table& destination_table) {
  return for_each_name(destination_tree, [&](name_info* start) {
           const std::uint32_t chain_bits = NAMC_CONTAINS_NEXT_CHAIN | NAMC_CONTAINS_CHAIN_PARENT;
           // Only the first member of a chain has a next but no parent. Starting there handles
           // each chain once, and the later members are skipped.
           if ((start->bit_field & chain_bits) != NAMC_CONTAINS_NEXT_CHAIN) return true;
           std::vector<name_info*> members;
           try {
             // A chain is copied completely or left out: a single member missing from the copy
             // drops it, and that is not a failure.
             if (!chain_is_in_copy(start, copy_tree, copy_table, destination_table, &members)) return true;
           } catch (const std::bad_alloc&) {
             return false;
           }
           // A chain the copy brought from the source and that shares a
           // member is dissolved first, so that no link is left dangling.
           for (name_info* m : members) nam_dissolve_chain(m);
           const name_info* from = start;
           // from walks the destination's chain in step with members, which chain_is_in_copy
           // filled in the same order.
           for (std::size_t k = 0; k < members.size(); ++k, from = from->next_chain) {
             name_info* m = members[k];
             // Only the two chain bits are taken over. The last member has no next in the
             // destination, so it ends without that bit here too.
             m->bit_field = (m->bit_field & ~chain_bits) | (from->bit_field & chain_bits);
             m->chain_type = from->chain_type;
             // Every later member points to the first one, not to its predecessor: for three
             // members, the second and third both have members[0] as parent.
             m->chain_parent = k == 0 ? nullptr : members[0];
             m->next_chain = nullptr;
             if (k > 0) members[k - 1]->next_chain = m;
           }
           return true;
         })
             ? 1
             : 0;
}

// Where the destination's record has fan-outs, its list replaces the one the copy brought from the
// source. The pointers are translated by name into records of the copy.
int nam_copy_fan_outs(nam_tree_node* copy_tree, nam_tree_node* destination_tree, const nam_sym_table& copy_table,
                      const nam_sym_table& destination_table) {
  char name[NAM_MAX_NAME + 1];
  return for_each_common_pair(
             copy_tree, destination_tree, copy_table, destination_table,
             [&](name_info* destination, name_info* copy) {
               if (!(destination->bit_field & NAMC_CONTAINS_FAN_OUT)) return true;
               nam_require(destination->fan_out_count() > 0, "source->fan_out_count > 0");
               std::vector<name_info*> list;
               try {
                 for (const name_info* d : destination->fan_data().fan_outs) {
                   if (d == nullptr) continue;
                   nam_get_full_source_name(d, destination_table, name, sizeof name);
                   // A fan-out whose name the copy lacks is dropped, so the new list may be
                   // shorter than the old or even empty.
                   if (name_info* found = nam_find_name_info(name, copy_tree, copy_table)) list.push_back(found);
                 }
               } catch (const std::bad_alloc&) {
                 return false;
               }
               try {
                 // The list is complete before the swap, so running out of memory while building
                 // it leaves the copy's fan-outs as they were.
                 copy->fan_data_to_change().fan_outs.swap(list);
               } catch (const std::bad_alloc&) {
                 return false;
               }
               // The bit must follow the list. When no fan-out survives, the bit goes and the
               // list's memory is given back.
               if (copy->fan_out_count() == 0) {
                 copy->bit_field &= ~NAMC_CONTAINS_FAN_OUT;
                 std::vector<name_info*>().swap(copy->fan_data_to_change().fan_outs);
                 copy->tidy_fans();
               } else {
                 copy->bit_field |= NAMC_CONTAINS_FAN_OUT;
               }
               return true;
             })
             ? 1
             : 0;
}

// The expander kinds that the destination announces overwrite those of the copy; the other kinds
// keep the source's values. No names need translating, as the values are assigned as they are.
int nam_copy_expanders(nam_tree_node* copy_tree, nam_tree_node* destination_tree, const nam_sym_table& copy_table,
                       const nam_sym_table& destination_table) {
  return for_each_common_pair(copy_tree, destination_tree, copy_table, destination_table,
                              [](name_info* destination, name_info* copy) {
                                const std::uint32_t bits = destination->bit_field;
                                const std::uint32_t all = NAMC_CONTAINS_DIRECT_EXPANDERS |
                                                          NAMC_CONTAINS_PARALLEL_EXPANDERS |
                                                          NAMC_CONTAINS_SHAREABLE_EXPANDERS;
                                if ((bits & all) == 0) return true;
                                const name_info_fans& from = destination->fan_data();
                                try {
                                  name_info_fans& to = copy->fan_data_to_change();
                                  if (bits & NAMC_CONTAINS_DIRECT_EXPANDERS)
                                    to.direct_expander_count = from.direct_expander_count;
                                  if (bits & NAMC_CONTAINS_PARALLEL_EXPANDERS)
                                    to.parallel_expander_count = from.parallel_expander_count;
                                  if (bits & NAMC_CONTAINS_SHAREABLE_EXPANDERS) {
                                    nam_require(!from.shareable_expanders.empty(),
                                                "source_name->shareable_expander_count > 0");
                                    to.shareable_expanders = from.shareable_expanders;
                                  }
                                } catch (const std::bad_alloc&) {
                                  return false;
                                }
                                // Set only after all assignments succeeded, so a bit never
                                // announces data that failed to arrive.
                                copy->bit_field |= bits & all;
                                return true;
                              })
             ? 1
             : 0;
}

// --- Replacing and merging -------------------------------------------------------------------

int nam_replace_db(nam_db* copy, nam_db** destination) {
  nam_require(copy != nullptr && destination != nullptr && *destination != nullptr,
              "copy_db != NULL && *old_db != NULL");
  // The ids are registered while the old database still exists, so a failure here returns before
  // anything is freed.
  for (nam_db_id id : (*destination)->ids)
    if (!nam_add_id(copy, id)) return 0;
  // Must be read before the old record is freed; clients that hold the old ids are still counted.
  copy->use_count = (*destination)->use_count;
  copy->modified = true;
  copy->names_deleted = false;
  copy->fan_ins_computed = false;
  nam_unlink_and_free_db(destination);
  return 1;
}

// On success the merged copy answers to the destination's ids and the former destination is gone.
// The source keeps its contents, though its insertion orders are renumbered on the way. Once a
// step fails, ok stays false and the remaining steps are skipped.
int nam_merge_databases(nam_db_id destination, nam_db_id source, std::uint32_t duplicate, std::uint32_t insert,
                        int copy_chains, int copy_fan_outs) {
  nam_db* to = nam_find_db(destination);
  nam_db* from = nam_find_db(source);
  nam_require(to->locked && from->locked, "destination_db->locked && source_db->locked");
  nam_db* copy = nullptr;
  nam_db_id copy_id = NAM_INVALID_NAM_ID;
  bool ok = nam_copy_db(from, &copy, &copy_id) != 0;
  const nam_sym_table& table = to->sym_table;
  // The root is read anew for each step, because inserting names can change the root of the copy's
  // tree. The destination's tree is only read, so its root is fetched once.
  auto copy_root = [&copy] { return copy->root[NAME_NAME_KEY]; };
  nam_tree_node* to_root = to->root[NAME_NAME_KEY];
  if (ok && duplicate != 0) ok = nam_duplicate_attributes(copy_root(), to_root, copy->sym_table, table, duplicate);
  if (ok && insert != 0) {
    nam_require(copy_id != NAM_INVALID_NAM_ID && copy_id != NAM_NULL_DB_ID,
                "copy_db_id != NAM_INVALID_NAM_ID && copy_db_id != NAM_NULL_DB_ID");
    // The roles turn round here: the destination supplies the names, and the copy receives them.
    ok = nam_insert_nodes(copy_id, destination, insert);
  }
  // Chains and fan-outs come after the insertion, so that they can find the names just added.
  if (ok && copy_chains) ok = nam_copy_carry_and_cascade_chains(copy_root(), to_root, copy->sym_table, table);
  if (ok && copy_fan_outs) ok = nam_copy_fan_outs(copy_root(), to_root, copy->sym_table, table);
  if (ok) ok = nam_copy_expanders(copy_root(), to_root, copy->sym_table, table);
  // Has to be last, because table and to_root refer to the database it frees.
  if (ok) ok = nam_replace_db(copy, &to);
  if (ok) {
    copy->update_pending = true;
    return 1;
  }
  // Also reached when nam_copy_db failed after linking its record; a null copy means it cleaned up
  // itself.
  if (copy != nullptr) nam_unlink_and_free_db(&copy);
  return 0;
}
