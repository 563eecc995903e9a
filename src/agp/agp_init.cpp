// Building a partitioning problem: the instance with its cells, cliques and
// chips, the cells' edge lists, the cliques' merged input and output lists,
// the nets' fan-out lists (one entry per foreign clique), the slot totals,
// and freeing it all again.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "agp/agp_internal.h"

namespace {

// --- Merging edges into a list with one entry per cell, first-seen order ------------------

struct edge_merge {
  std::vector<agp_cell*> cells;
  // Sums are kept in 64 bits, so repeated additions for one cell do not overflow; store_merge
  // narrows each total once, through agp_to_int.
  std::vector<long long> weights;
  std::vector<int> index_of;     // per cell id: position + 1 (indexed merge)
  std::vector<unsigned> stamp;   // per cell id: epoch of index_of
  // An index_of entry counts only while its stamp equals epoch, so raising epoch empties the whole
  // index without touching the arrays.
  unsigned epoch = 0;

  void start(int ncells) {
    cells.clear();
    weights.clear();
    if (!(agp_speedups & AGP_FAST_MERGE_INDEX)) return;
    // The index arrays only ever grow. Refilled stamps are 0, a value epoch never has while cells
    // are being added, so no id looks seen. The two spare places cover ids 0 to ncells.
    if (static_cast<int>(stamp.size()) < ncells + 2) {
      stamp.assign(static_cast<std::size_t>(ncells) + 2, 0);
      index_of.assign(static_cast<std::size_t>(ncells) + 2, 0);
    }
    // When the counter wraps to 0, old stamps could match a coming epoch again, so they are wiped
    // and counting restarts at 1.
    if (++epoch == 0) {
      std::fill(stamp.begin(), stamp.end(), 0u);
      epoch = 1;
    }
  }

  // Adds weight to the entry of cell, or appends a new entry. Adding (A, 2), (B, 1), (A, 3) leaves
  // A with 5 and B with 1, in that order. AGP_FAST_MERGE_INDEX must not change between start and
  // add, since start prepares the index only when the flag is set.
  void add(agp_cell* cell, int weight) {
    int pos = -1;
    if (agp_speedups & AGP_FAST_MERGE_INDEX) {
      if (stamp[cell->id] == epoch) pos = index_of[cell->id] - 1;
    } else {
      // Without the index a linear search finds the same position: a cell has at most one entry,
      // so scanning on after a match changes nothing.
      for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == cell) pos = static_cast<int>(i);
    }
    if (pos >= 0) {
      weights[pos] += weight;
      return;
    }
    cells.push_back(cell);
    weights.push_back(weight);
    if (agp_speedups & AGP_FAST_MERGE_INDEX) {
      stamp[cell->id] = epoch;
      // The size is taken after the push, so the first cell stores 1 and add subtracts 1 to get
      // position 0.
      index_of[cell->id] = static_cast<int>(cells.size());
    }
  }
};

// One buffer shared by the input and output merges. Each user runs start, its adds and store_merge
// to the end before another may begin.
edge_merge merge;

// Must run again after any change to the weights, because agp_get_edge_weight skips lists whose
// nonzero is 0. Weights 3, -3 and 0 give nonzero 2 but weight_sum 0, so the two totals cannot
// stand in for each other.
void edge_list_totals(agp_edge_list* list) {
  list->nonzero = 0;
  list->weight_sum = 0;
  for (int i = 0; i < list->count; ++i) {
    if (list->weights[i] != 0) list->nonzero += 1;
    list->weight_sum += list->weights[i];
  }
}

// Stores the merged entries, taking pool arrays when the list has no room.
void store_merge(agp_edge_list* list, bool reuse) {
  const int k = static_cast<int>(merge.cells.size());
  // The extra place holds the closing null: five entries need a capacity of 6. With reuse set and
  // enough room, the existing arrays are overwritten in place.
  if (!reuse || list->capacity < k + 1) {
    list->capacity = k + 1;
    list->cells = agp_pool_cells(k + 1);
    list->weights = agp_pool_ints(k + 1);
  }
  list->count = k;
  for (int i = 0; i < k; ++i) {
    list->cells[i] = merge.cells[i];
    list->weights[i] = agp_to_int(merge.weights[i]);
  }
  list->cells[k] = nullptr;
  edge_list_totals(list);
}

// Copies the pointers, so the caller keeps its own array. With n equal to 0 the source is not
// read, and the list is just the closing null.
void copy_cell_list(agp_cell_list* list, agp_cell* const* cells, int n) {
  list->capacity = n + 1;
  list->count = n;
  list->cells = agp_pool_cells(n + 1);
  for (int i = 0; i < n; ++i) list->cells[i] = cells[i];
  list->cells[n] = nullptr;
}

// A null array counts as empty; any other array must end with a null pointer, as nothing else
// bounds the loop.
int count_list(agp_cell* const* cells) {
  int n = 0;
  if (cells != nullptr)
    while (cells[n] != nullptr) ++n;
  return n;
}

// Reads slot_capacity and ncells from the instance, so both must be set before the first chip is
// made.
void new_chip(agp_instance* inst, int id, int max_chip_cells, int use_positions) {
  agp_chip* chip = agp_new_array<agp_chip>(1);
  inst->chips[id] = chip;
  chip->id = id;
  chip->limits = agp_new_array<agp_slot_limits>(inst->slot_capacity);
  chip->used = agp_new_array<agp_size>(inst->slot_capacity);
  chip->excess = agp_new_array<agp_slot_limits>(inst->slot_capacity);
  chip->input_use = agp_new_array<int>(inst->ncells + 2);
  if (use_positions) {
    chip->positions = agp_positions_malloc(max_chip_cells);
    chip->positions->chip = id;
  }
  chip->set.chip = id;
  chip->members.capacity = inst->ncells + 2;
  chip->members.cells = agp_new_array<agp_cell*>(inst->ncells + 3);
  agp_charge(8);
}

// Clique step 2 and 3 of agp_init_clique: membership, chip, size, inputs.
int attach_members(agp_clique* clique) {
  int result = 1;
  clique->size = agp_size{};
  clique->has_globals = 0;
  for (int i = 0; i < clique->members.count; ++i) {
    agp_cell* m = clique->members.cells[i];
    // A cell owned by another clique is reported and stays with that owner.
    if (m->clique != nullptr && m->clique != clique)
      agp_internal(AGP_I_SECOND_CLIQUE, "agpinit", agp_cell_name(m), m->clique->number);
    else
      m->clique = clique;
    if (m->chip != nullptr) {
      if (clique->chip == nullptr)
        clique->chip = m->chip;
      else if (clique->chip != m->chip)
        result = 0;
    }
    // One fixed member is enough to fix the whole clique.
    if (m->flags & AGP_FIXED) clique->flags |= AGP_CLIQUE_FIXED;
    agp_size_add(&clique->size, &m->size);
    if (m->has_globals) clique->has_globals = 1;
  }
  return result;
}

// Collects the edges entering the clique from outside. Membership must be attached first, because
// a source counts as foreign by its clique pointer. If one source feeds two members with weights 2
// and 3, it gets a single entry of 5.
void merge_clique_inputs(agp_clique* clique, bool reuse) {
  merge.start(agp_cur()->ncells);
  for (int i = 0; i < clique->members.count; ++i) {
    const agp_cell* m = clique->members.cells[i];
    for (int e = 0; e < m->fanin.count; ++e) {
      agp_cell* s = m->fanin.cells[e];
      if (s->clique != clique) merge.add(s, m->fanin.weights[e]);
      agp_charge(2);
    }
  }
  store_merge(&clique->inputs, reuse);
}

}  // namespace

// Builds the empty tables. The caller then sets up cells with agp_init_cell and cliques with
// agp_init_clique before agp_final_init derives the fan-out lists and totals from them;
// agp_cleanup releases everything.
agp_instance* agp_init(int ncells, int ncliques, int nchips, int max_chip_cells, int use_positions,
                       const char* name) {
  agp_register_string_table();
  if (ncells < 0) ncells = 0;
  if (ncliques < 0) ncliques = 0;
  if (nchips < 0) nchips = 0;
  if (max_chip_cells < 0) max_chip_cells = 0;
  agp_charge(11);
  // The instance block is allocated under the temporary handle, before its own handle exists.
  // agp_cleanup switches back to that handle before it frees the block.
  agp_set_handle(&agp_tmp_handle);
  agp_instance* inst = agp_new_array<agp_instance>(1);
  agp_set_handle(inst);
  agp_alloc_type_init();
  inst->slot_capacity = AGP_INITIAL_SLOTS;
  inst->cells = agp_new_array<agp_cell*>(ncells + 2);
  inst->cliques = agp_new_array<agp_clique*>(ncliques + 2);
  inst->chips = agp_new_array<agp_chip*>(nchips + 2);
  inst->ncells = ncells;
  inst->ncliques = ncliques;
  inst->nchips = nchips;
  std::snprintf(inst->name, sizeof inst->name, "%s", name != nullptr ? name : "");
  inst->free_cells = agp_new_array<agp_free_cell_list>(1);
  inst->free_cells->capacity = ncells + 4;
  inst->free_cells->used = agp_new_array<agp_size>(inst->slot_capacity);
  inst->slot_maxima = agp_new_array<agp_slot_maxima>(inst->slot_capacity);
  // Indices run from 0 to ncells inclusive, so three cells make ids 0 to 3. The passes in
  // agp_final_init start at cell 1 and clique 1, but at chip 0.
  for (int c = 0; c <= ncells; ++c) {
    inst->cells[c] = agp_new_array<agp_cell>(1);
    inst->cells[c]->id = c;
    agp_charge(1);
  }
  for (int q = 0; q <= ncliques; ++q) inst->cliques[q] = agp_new_array<agp_clique>(1);
  inst->npositions = use_positions ? max_chip_cells : 0;
  for (int c = 0; c <= nchips; ++c) new_chip(inst, c, max_chip_cells, use_positions);
  agp_free_cells = inst->free_cells;
  // For max_chip_cells of 10 this allows 21 moves, and the log gets room for 22.
  inst->max_moves = 2 * max_chip_cells + 1;
  inst->moves = agp_new_array<agp_move_log>(1);
  inst->moves->capacity = inst->max_moves + 1;
  inst->moves->entries = agp_new_array<agp_move>(inst->moves->capacity);
  // The seed depends on the cell count alone, so problems with equally many cells start from the
  // same seed.
  inst->rand_seed = static_cast<std::uint32_t>(ncells);
  agp_set_default_partition_options();
  // Grows to the highest slot in use as agp_init_cell sees the cells.
  inst->nslots = 0;
  inst->report_error = nullptr;
  agp_place_weight_scale = 1;
  agp_swap_weight_scale = 1;
  agp_suppress_internal = 0;
  agp_set_handle(inst);
  return inst;
}

// Both cell arrays end with null or may be null themselves, and fanin_weights runs parallel to
// fanin_cells; without it all weights are 0. The caller must have set cell->slot before the call.
void agp_init_cell(agp_instance* instance, agp_cell* cell, agp_cell* const* fanin_cells,
                   agp_cell* const* fanout_cells, const unsigned char* output_global, const int* fanin_weights) {
  agp_set_handle(instance);
  agp_charge(12);
  const int n = count_list(fanin_cells);
  cell->fanin.capacity = n + 1;
  cell->fanin.count = n;
  cell->fanin.cells = agp_pool_cells(n + 1);
  cell->fanin.weights = agp_pool_ints(n + 1);
  for (int i = 0; i < n; ++i) {
    cell->fanin.cells[i] = fanin_cells[i];
    cell->fanin.weights[i] = fanin_weights != nullptr ? fanin_weights[i] : 0;
  }
  cell->fanin.cells[n] = nullptr;
  edge_list_totals(&cell->fanin);
  const int m = count_list(fanout_cells);
  copy_cell_list(&cell->outputs, fanout_cells, m);
  // Only room is made here; agp_final_init fills the list once the cliques are known. It holds at
  // most one entry per output, so m + 1 places also fit the closing null.
  cell->fanout.capacity = m + 1;
  cell->fanout.count = 0;
  cell->fanout.cells = agp_pool_cells(m + 1);
  cell->fanout.weights = agp_pool_ints(m + 1);
  cell->output_global = nullptr;
  if (output_global != nullptr && m > 0) {
    cell->output_global = static_cast<unsigned char*>(agp_alloc_type(1, m / 8 + 1));
    std::memcpy(cell->output_global, output_global, static_cast<std::size_t>(m));
  }
  if (cell->slot < 1 || cell->slot > AGP_MAX_SLOT) {
    // Reported, then kept inside the tables so that nothing writes past them.
    agp_internal(AGP_I_SLOT_TOO_HIGH, "agpinit", cell->slot, AGP_MAX_SLOT);
    cell->slot = cell->slot < 1 ? 1 : AGP_MAX_SLOT;
  }
  // The slot tables are enlarged before nslots rises, because loops over 1 to nslots index them
  // directly.
  if (cell->slot > instance->nslots) {
    agp_ensure_slot_capacity(cell->slot);
    instance->nslots = cell->slot;
  }
}

// Weights are matched by position, so they must follow the fan-in order given to agp_init_cell.
// Clique inputs and fan-out weights keep their old values until they are recomputed, as
// agp_final_init does with reinit set.
void agp_reinit_cell_input_weights(agp_instance* instance, agp_cell* cell, const int* fanin_weights) {
  agp_set_handle(instance);
  for (int i = 0; i < cell->fanin.count; ++i) cell->fanin.weights[i] = fanin_weights != nullptr ? fanin_weights[i] : 0;
  edge_list_totals(&cell->fanin);
}

// Members need their fan-in lists from agp_init_cell first, since the input merge reads them. The
// result is 0 when the members are spread over several chips.
int agp_init_clique(agp_instance* instance, agp_clique* clique, agp_cell* const* member_cells) {
  agp_set_handle(instance);
  copy_cell_list(&clique->members, member_cells, count_list(member_cells));
  const int result = attach_members(clique);
  merge_clique_inputs(clique, false);
  return result;
}

int agp_reinit_clique(agp_instance* instance, agp_clique* clique, agp_cell* const* member_cells) {
  agp_set_handle(instance);
  clique->flags &= ~AGP_CLIQUE_FIXED;
  // Old members are released before the new ones attach, so a cell that drops out counts as
  // foreign in the input merge. Cells owned by another clique are left alone.
  for (int i = 0; i < clique->members.count; ++i)
    if (clique->members.cells[i]->clique == clique) clique->members.cells[i]->clique = nullptr;
  const int n = count_list(member_cells);
  if (n + 1 > clique->members.capacity) {
    clique->members.capacity = n + 1;
    clique->members.cells = agp_pool_cells(n + 1);
  }
  clique->members.count = n;
  for (int i = 0; i < n; ++i) clique->members.cells[i] = member_cells[i];
  clique->members.cells[n] = nullptr;
  const int result = attach_members(clique);
  merge_clique_inputs(clique, true);
  return result;
}

// Keeps the cells of the input list and their order and recomputes only the weights. A foreign
// source that is not in the list is reported and skipped, not appended.
void agp_reinit_clique_input_weights(agp_clique* clique) {
  agp_edge_list& in = clique->inputs;
  for (int i = 0; i < in.count; ++i) in.weights[i] = 0;
  for (int i = 0; i < clique->members.count; ++i) {
    const agp_cell* m = clique->members.cells[i];
    for (int e = 0; e < m->fanin.count; ++e) {
      const agp_cell* s = m->fanin.cells[e];
      if (s->clique == clique) continue;
      int k = 0;
      while (k < in.count && in.cells[k] != s) ++k;
      if (k == in.count) {
        agp_internal(AGP_I_CLIQUE_INPUT, "agpinit", clique->number);
        continue;
      }
      // The sum is formed in 64 bits and narrowed by agp_to_int, so the addition itself cannot
      // overflow an int.
      in.weights[k] = agp_to_int(static_cast<long long>(in.weights[k]) + m->fanin.weights[e]);
    }
  }
  edge_list_totals(&in);
}

// Reads the members' fan-out lists, so those must be filled first. Entries are merged per target
// cell, not per target clique: two members reaching one clique through different cells leave two
// entries.
void agp_init_clique_outputs(agp_clique* clique, int reinit) {
  merge.start(agp_cur()->ncells);
  for (int i = 0; i < clique->members.count; ++i) {
    const agp_cell* m = clique->members.cells[i];
    for (int e = 0; e < m->fanout.count; ++e) {
      agp_cell* t = m->fanout.cells[e];
      if (t->clique != clique) merge.add(t, m->fanout.weights[e]);
      agp_charge(2);
    }
  }
  store_merge(&clique->outputs, reinit != 0);
}

// Gives the weight from source into the whole clique of target, not just into target. Members with
// weights 2 and 3 from source, plus one without such an edge, give 5. A target without a clique
// yields only its own weight.
int agp_get_edge_weight(const agp_cell* source, const agp_cell* target) {
  auto first_weight = [source](const agp_cell* t) {
    // If source appears more than once in a fan-in list, only its first entry counts.
    for (int i = 0; i < t->fanin.count; ++i)
      if (t->fanin.cells[i] == source) return t->fanin.weights[i];
    return 0;
  };
  const agp_clique* clique = target->clique;
  if (clique == nullptr) return target->fanin.nonzero == 0 ? 0 : first_weight(target);
  if (clique->inputs.nonzero == 0) return 0;
  long long sum = 0;
  for (int i = 0; i < clique->members.count; ++i) {
    const agp_cell* m = clique->members.cells[i];
    if (m->fanin.nonzero != 0) sum += first_weight(m);
  }
  return agp_to_int(sum);
}

void agp_final_init(agp_instance* instance, int reinit) {
  agp_set_handle(instance);
  for (int c = 1; c <= instance->ncells; ++c) {
    agp_cell* cell = instance->cells[c];
    agp_clique_marks_clear();
    // Marking the cell's own clique first keeps internal connections out of the list. Outputs in
    // the own clique, Q2, Q2 and Q3 leave two entries, the first target met in Q2 and the one in
    // Q3. A target without a clique is not filtered and gets its own entry.
    agp_clique_mark(cell->clique);
    agp_edge_list& out = cell->fanout;
    out.count = 0;
    for (int i = 0; i < cell->outputs.count; ++i) {
      agp_cell* t = cell->outputs.cells[i];
      if (t->clique != nullptr && agp_clique_is_marked(t->clique)) continue;
      if (out.count >= out.capacity) break;
      out.cells[out.count] = t;
      out.weights[out.count] = agp_get_edge_weight(cell, t);
      out.count += 1;
      agp_clique_mark(t->clique);
    }
    out.cells[out.count] = nullptr;
    edge_list_totals(&out);
    agp_charge(1);
  }
  if (reinit)
    for (int q = 1; q <= instance->ncliques; ++q) agp_reinit_clique_input_weights(instance->cliques[q]);
  // Runs after the loop over all cells, because each clique's outputs are merged from the finished
  // fan-out lists of its members.
  for (int q = 1; q <= instance->ncliques; ++q) agp_init_clique_outputs(instance->cliques[q], reinit);
  if (!reinit) {
    agp_globals_init();
    for (int c = 0; c <= instance->nchips; ++c) agp_globals_malloc(&instance->chips[c]->globals);
  }
  for (int c = 0; c <= instance->nchips; ++c) {
    agp_chip* chip = instance->chips[c];
    // Index 0 holds the totals over slots 1 to nslots: limits of 16, 16 and 8 give 40. The
    // per-slot values must be in place before this call, and the totals do not follow later
    // changes.
    chip->limits[0].hard_mcells = chip->limits[0].mcells = 0;
    chip->used[0].mcells = 0;
    for (int s = 1; s <= instance->nslots; ++s) {
      chip->limits[0].hard_mcells += chip->limits[s].hard_mcells;
      chip->limits[0].mcells += chip->limits[s].mcells;
      chip->used[0].mcells += chip->used[s].mcells;
    }
  }
}

void agp_cleanup(agp_instance* instance) {
  if (instance == nullptr) return;
  agp_set_handle(instance);
  if (instance->cells != nullptr)
    for (int c = 0; c <= instance->ncells; ++c) agp_free(&instance->cells[c]);
  if (instance->cliques != nullptr)
    for (int q = 0; q <= instance->ncliques; ++q) agp_free(&instance->cliques[q]);
  if (instance->chips != nullptr)
    for (int c = 0; c <= instance->nchips; ++c) {
      agp_chip* chip = instance->chips[c];
      if (chip == nullptr) continue;
      agp_globals_free(&chip->globals);
      agp_positions_free(&chip->positions);
      agp_free(&chip->input_use);
      agp_free(&chip->members.cells);
      agp_free(&chip->limits);
      agp_free(&chip->used);
      agp_free(&chip->excess);
      agp_free(&instance->chips[c]);
    }
  if (instance->partition != nullptr) agp_partition_free(instance->partition);
  // Blocks from agp_alloc_type, such as output_global, are not freed one by one above; they go
  // together here.
  agp_free_all_alloc_types();
  agp_free(&instance->cells);
  agp_free(&instance->cliques);
  agp_free(&instance->chips);
  // The entries are reached through the log, so they must be freed before it.
  if (instance->moves != nullptr) agp_free(&instance->moves->entries);
  agp_free(&instance->moves);
  // The shared pointer is cleared only if it refers to this instance's list; one set for another
  // instance stays valid.
  if (agp_free_cells == instance->free_cells) agp_free_cells = nullptr;
  if (instance->free_cells != nullptr) {
    agp_free(&instance->free_cells->cells);
    agp_free(&instance->free_cells->used);
  }
  agp_free(&instance->free_cells);
  agp_free(&instance->slot_maxima);
  // Checked after the instance's own blocks are freed and while the counters can still be read, so
  // anything left over is reported as blocks, then bytes.
  if (instance->mem_bytes != 0 || instance->mem_blocks != 0)
    agp_internal(AGP_I_MEMORY_LEFT, "agpinit", instance->mem_blocks, agp_to_int(instance->mem_bytes));
  agp_stop_and_gen_rpt = 0;
  agp_moves = nullptr;
  agp_set_handle(&agp_tmp_handle);
  // The parameter is a copy, so the caller's own pointer is unchanged and must not be used
  // afterwards.
  agp_free(&instance);
  agp_global_handle = nullptr;
}
