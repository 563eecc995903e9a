// Equation slots of logic cells, and the embedded-array bookkeeping of the
// global-signal tables.  A memory slice keeps its input equations in its
// RDF_RAM record, so every reader of a slot goes through the two
// accessors here.  A chip's memory column groups the slices placed on it
// into memories (same inputs, same mode) and sums their words, from which
// the blocks the chip needs are counted.

#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppram";
constexpr int kRamSlots = 17;

std::int32_t* slot_of(std::int32_t rdf, int slot) {
  db_rdf* r = mpp_rdf(rdf);
  if (r->ram_rdf != 0) {
    if (slot < 0 || slot >= kRamSlots) return nullptr;
    return &db_rec<db_rdf_ram>(r->ram_rdf)->source_eqs[slot];
  }
  if (slot < 0 || slot >= DB_MAXIMUM_RESOURCE_EQS) return nullptr;
  return &r->input_eqs[slot];
}

// Two slices are one memory when their inputs (slots 1 to 16) and modes agree.
bool same_group(int slice_a, int slice_b) {
  if (!mpp_is_type(slice_a, DBRT_RDF_RAM) || !mpp_is_type(slice_b, DBRT_RDF_RAM)) return slice_a == slice_b;
  const db_rdf_ram* a = db_rec<db_rdf_ram>(slice_a);
  const db_rdf_ram* b = db_rec<db_rdf_ram>(slice_b);
  if (a->ram_bits != b->ram_bits) return false;
  for (int k = 1; k < kRamSlots; ++k)
    if (a->source_eqs[k] != b->source_eqs[k]) return false;
  return true;
}

// The row of the slice's group, or the first empty row (-1 when full);
// *found tells which.
int group_row(const mpp_global_table* table, int slice, bool* found) {
  *found = false;
  int row = 0;
  for (; row < MPP_GLOBAL_VALUES && table[row].ram_slice != 0; ++row)
    if (same_group(table[row].ram_slice, slice)) {
      *found = true;
      return row;
    }
  return row < MPP_GLOBAL_VALUES ? row : -1;
}

}  // namespace

int mpp_get_eq_of_rdf(std::int32_t rdf, int slot) {
  const std::int32_t* p = slot_of(rdf, slot);
  return p != nullptr ? *p : 0;
}

int mpp_change_eq_of_rdf(std::int32_t rdf, int slot, std::int32_t eq) {
  if (std::int32_t* p = slot_of(rdf, slot)) *p = eq;
  return rdf;
}

int mpp_init_ram_info(int cell) {
  mpp_cell_t* c = mpp_cell[cell];
  c->ram_slice = c->ram_rdf_id;
  c->ram_words = 0;
  if (mpp_is_type(c->ram_slice, DBRT_RDF_RAM)) {
    const std::int32_t segment = db_rec<db_rdf_ram>(c->ram_slice)->ram_slice_id;
    if (mpp_is_type(segment, DBRT_RAM_SLICE)) {
      const db_ram_slice* s = db_rec<db_ram_slice>(segment);
      c->ram_words = s->last_address - s->first_address + 1;
    }
  }
  return cell;
}

int mpp_add_ram_to_global(int cell, mpp_global_table* table) {
  const mpp_cell_t* c = mpp_cell[cell];
  bool found = false;
  const int row = group_row(table, c->ram_slice, &found);
  if (found) {
    table[row].bits += c->ram_words;
  } else if (row < 0) {
    mpp_internal(MPP_I_GLOBAL_ROWS, kUnit);
  } else {
    table[row].ram_slice = c->ram_slice;
    table[row].bits = c->ram_words;
  }
  return cell;
}

int mpp_delete_ram_from_global(int cell, mpp_global_table* table) {
  const mpp_cell_t* c = mpp_cell[cell];
  bool found = false;
  const int row = group_row(table, c->ram_slice, &found);
  if (!found) return 0;
  table[row].bits -= c->ram_words;
  if (table[row].bits != 0) return 0;
  for (int k = row; k + 1 < MPP_GLOBAL_ROWS; ++k) {
    table[k].ram_slice = table[k + 1].ram_slice;
    table[k].bits = table[k + 1].bits;
  }
  table[MPP_GLOBAL_ROWS - 1].ram_slice = 0;
  table[MPP_GLOBAL_ROWS - 1].bits = 0;
  return 1;
}

int mpp_count_ram_in_global(const mpp_global_table* table, const mpp_capacity* limits) {
  int blocks = 0;
  for (int row = 0; row < MPP_GLOBAL_VALUES && table[row].ram_slice != 0; ++row) {
    // A part without blocks cannot hold any group: each counts one block.
    if (limits->eab_bits <= 0) {
      ++blocks;
      continue;
    }
    blocks += (table[row].bits + limits->eab_bits - 1) / limits->eab_bits;
  }
  return blocks;
}

int mpp_rdf_list_to_array(mpp_cell_list* out, const mpp_int_node* list) {
  const int count = mpp_count_int_list(list);
  out->items = mpp_alloc_of<int>(MPP_POOL_DBID, count + 1);
  out->capacity = count + 1;
  out->count = 0;
  if (out->items == nullptr) return 0;
  for (; list != nullptr; list = list->next) out->items[out->count++] = list->value;
  return out->count;
}
