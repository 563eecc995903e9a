// Routing elements: the static connections of one multiplexer, line, pin
// or cell position, and the routing state that the undo records restore.

#include <cstdio>

#include "mux/mux_internal.h"

// Models the device as a graph of elements and keeps the current routing on top of it. The static
// links, sources and dests, say what can connect; cell_sources and cell_dests hold the links in
// use, and both kinds are stored at both ends. Changes to cells, used links, parents and alternate
// destinations go through small methods that each leave an undo record, so writing those fields
// directly would bypass the undo log. An element has at most one used source, so the routing below
// it forms a tree that unroute can walk.
int mux_routing_assignment_total = 0;

MUX_ROUTING_ELEMENT_CLASS::MUX_ROUTING_ELEMENT_CLASS(MUX_ELEMENT_TYPE_CLASS* type_arg, int row_arg, int column_arg,
                                                     int index_arg, int maf_index_arg, int source_count,
                                                     int destination_count)
    : row(row_arg), column(column_arg), index(index_arg), lab(MUX_NULL_LAB), maf_index(maf_index_arg),
      vpin(MUX_NULL_VPIN), type(type_arg), sources(mux_device_memory, source_count),
      dests(mux_device_memory, destination_count), cell(nullptr), required_cell(nullptr),
      cell_sources(mux_device_memory, 1), cell_dests(mux_device_memory, destination_count), lock_count(0), traced(0),
      destination_type(mux_get_destination_type_from_type(type_arg->type)), reachable_destination_type(0),
      parent(nullptr), path_length_weight(0), placed_drivers(0), main_gh(nullptr), main_hh(nullptr),
      alternate_destination(nullptr), priority_queue_index(-1) {
  // Only an element with both a row and a column gets a LAB number, counted row by row: with 10
  // columns, row 2 column 3 gives 2 * 10 + 3 = 23. Others keep MUX_NULL_LAB.
  if (row >= 0 && column >= 0) {
    MUX_CHECK(row < mux_number_of_rows, "muxutil.h");
    MUX_CHECK(column < mux_number_of_columns, "muxutil.h");
    lab = row * mux_number_of_columns + column;
  }
  // With -1 in both bounds, can_reach_labs answers 0 for any range that ends at LAB 0 or above.
  for (int k = 0; k < 5; ++k) min_pia_lab[k] = max_pia_lab[k] = min_ram_pia_row[k] = max_ram_pia_row[k] = -1;
}

void* MUX_ROUTING_ELEMENT_CLASS::operator new(std::size_t size) {
  ++mux_mem_info.new_calls;
  // Rounds the size up to a multiple of 8: 100 becomes 107, and masking gives 104.
  return mux_device_memory.alloc((size + 7) & ~static_cast<std::size_t>(7));
}

// Only counts the call; the storage stays with mux_device_memory.
void MUX_ROUTING_ELEMENT_CLASS::operator delete(void*) { ++mux_mem_info.delete_calls; }

void MUX_ROUTING_ELEMENT_CLASS::add_dest(MUX_ROUTING_ELEMENT_CLASS* dest) {
  dests.append(dest);
  dest->sources.append(this);
}

// ---- Routing state ---------------------------------------------------------------------
void MUX_ROUTING_ELEMENT_CLASS::add_cell_dest(MUX_ROUTING_ELEMENT_CLASS* dest) {
  // A used link must run along an existing static link.
  MUX_CHECK(this->dests.is_object_in_list(dest), "muxelem");
  cell_dests.append(dest);
  dest->cell_sources.append(this);
  // Tested after the append, so a destination that already had a source fails here.
  MUX_CHECK(dest->cell_sources.size() <= 1, "muxelem");
  mux_record_undo(MUX_UNDO_ADD_CELL_DEST, this, dest);
}

void MUX_ROUTING_ELEMENT_CLASS::delete_cell_dest(MUX_ROUTING_ELEMENT_CLASS* dest) {
  int removed = cell_dests.make_orphan(dest);
  MUX_CHECK(removed, "muxelem");
  removed = dest->cell_sources.make_orphan(this);
  MUX_CHECK(removed, "muxelem");
  mux_record_undo(MUX_UNDO_DELETE_CELL_DEST, this, dest);
}

void MUX_ROUTING_ELEMENT_CLASS::delete_all_cell_dests() {
  // Detaches the far ends while iterating and empties the own list afterwards. Calling
  // delete_cell_dest here would change the list under the loop.
  for (MUX_ROUTING_ELEMENT_CLASS* d : cell_dests) {
    const int removed = d->cell_sources.make_orphan(this);
    MUX_CHECK(removed, "muxelem");
    mux_record_undo(MUX_UNDO_DELETE_CELL_DEST, this, d);
  }
  cell_dests.reset();
}

static void count_pia_use(const MUX_ROUTING_ELEMENT_CLASS* e, int delta) {
  // Keeps the per-LAB count of PIAs in use. Elements with a negative LAB are skipped, as is
  // everything while no LAB table exists.
  if (e->is_type(DB_MT_PIA) && e->lab >= 0 && mux_lab_info != nullptr) mux_lab_info[e->lab].pia_used += delta;
}

void MUX_ROUTING_ELEMENT_CLASS::assign_cell(MUX_CELL_CLASS* cell_arg) {
  MUX_CHECK(cell_arg != NULL, "muxelem");
  // Assigning the same cell again does nothing, so a PIA shared by several branches of one cell is
  // counted once and leaves one undo record. A different cell must wait for unassign_cell.
  if (cell != nullptr) {
    MUX_CHECK(this->cell == cell_arg, "muxelem");
    return;
  }
  cell = cell_arg;
  mux_record_undo(MUX_UNDO_ASSIGN_CELL, this, cell_arg);
  count_pia_use(this, 1);
}

void MUX_ROUTING_ELEMENT_CLASS::unassign_cell() {
  MUX_CHECK(this->cell != NULL, "muxelem");
  // The old cell is saved because the undo record needs it after the field is cleared.
  MUX_CELL_CLASS* const was = cell;
  count_pia_use(this, -1);
  cell = nullptr;
  mux_record_undo(MUX_UNDO_UNASSIGN_CELL, this, was);
}

void MUX_ROUTING_ELEMENT_CLASS::set_alternate_destination(MUX_ROUTING_ELEMENT_CLASS* alternate) {
  MUX_CHECK(alternate != NULL, "muxelem");
  // An existing alternate has to be cleared first; it is never overwritten silently.
  MUX_CHECK(this->alternate_destination == NULL, "muxelem");
  alternate_destination = alternate;
  mux_record_undo(MUX_UNDO_SET_ALTERNATE_DESTINATION, this, alternate);
}

void MUX_ROUTING_ELEMENT_CLASS::clear_alternate_destination() {
  MUX_CHECK(this->alternate_destination != NULL, "muxelem");
  MUX_ROUTING_ELEMENT_CLASS* const was = alternate_destination;
  alternate_destination = nullptr;
  mux_record_undo(MUX_UNDO_CLEAR_ALTERNATE_DESTINATION, this, was);
}

void MUX_ROUTING_ELEMENT_CLASS::set_parent(MUX_ROUTING_ELEMENT_CLASS* parent_arg) {
  MUX_CHECK(parent_arg != NULL, "muxelem");
  MUX_CHECK(this->parent == NULL, "muxelem");
  parent = parent_arg;
  mux_record_undo(MUX_UNDO_SET_PARENT, this, parent_arg);
}

void MUX_ROUTING_ELEMENT_CLASS::clear_parent() {
  MUX_CHECK(this->parent != NULL, "muxelem");
  MUX_ROUTING_ELEMENT_CLASS* const was = parent;
  parent = nullptr;
  mux_record_undo(MUX_UNDO_CLEAR_PARENT, this, was);
}

// set_parent refuses an element that has a parent, so the old one is cleared first. Going from one
// parent to another thus leaves two undo records, passing null only clears, and the same parent
// leaves none.
void MUX_ROUTING_ELEMENT_CLASS::replace_parent(MUX_ROUTING_ELEMENT_CLASS* parent_arg) {
  if (parent_arg == parent) return;
  if (parent != nullptr) clear_parent();
  if (parent_arg != nullptr) set_parent(parent_arg);
}

// Frees this element and everything routed below it. The element must have a cell, as must those
// reached from it. Its own link from its source is left in place, so detaching that is up to the
// caller.
void MUX_ROUTING_ELEMENT_CLASS::unroute() {
  MUX_ROUTING_ELEMENT_QUEUE_CLASS* queue =
      mux_routing_element_queue_bank->get_free_item_with_size(mux_maf_info.num_elements);
  queue->push(this);
  while (MUX_ROUTING_ELEMENT_CLASS* e = queue->pop()) {
    e->unassign_cell();
    // The destinations are queued before the links are deleted, since deletion empties the list
    // that leads to them.
    for (MUX_ROUTING_ELEMENT_CLASS* d : e->cell_dests) {
      queue->push(d);
      if (d->alternate_destination != nullptr) d->clear_alternate_destination();
    }
    e->delete_all_cell_dests();
  }
  // The queue is borrowed from the bank and has to go back once it is empty.
  mux_routing_element_queue_bank->put_free_item(queue);
}

void MUX_ROUTING_ELEMENT_CLASS::set_required_cell(MUX_CELL_CLASS* cell_arg) {
  // Once set, the requirement cannot move to another cell or back to null. No undo record is made
  // for it.
  MUX_CHECK((this->required_cell == NULL) || (this->required_cell == cell_arg), "muxelem.h");
  required_cell = cell_arg;
  ++mux_routing_assignment_total;
}

// ---- Queries ---------------------------------------------------------------------------
int MUX_ROUTING_ELEMENT_CLASS::precheck(const MUX_CELL_CLASS* cell_arg) const {
  // Tests locks and the required cell only; whether another cell already occupies the element is
  // not considered here.
  return lock_count <= 0 && (required_cell == nullptr || required_cell == cell_arg) ? 1 : 0;
}

int MUX_ROUTING_ELEMENT_CLASS::no_alternate_cell_source(const MUX_ROUTING_ELEMENT_CLASS* element) const {
  // True when the element has no used source, or when its only one is the element passed in.
  return cell_sources.size() == 0 || (cell_sources.size() == 1 && cell_sources.array[0] == element) ? 1 : 0;
}

MUX_ROUTING_ELEMENT_CLASS* MUX_ROUTING_ELEMENT_CLASS::get_single_cell_source() const {
  return cell_sources.size() == 1 ? cell_sources.array[0] : nullptr;
}

int MUX_ROUTING_ELEMENT_CLASS::get_active_sources() const {
  int n = 0;
  // Counts static sources that hold a cell, whichever cell it is and whether or not they drive
  // this element.
  for (MUX_ROUTING_ELEMENT_CLASS* s : sources) n += s->cell != nullptr;
  return n;
}

int MUX_ROUTING_ELEMENT_CLASS::can_be_fed_by_io() const {
  // Looks at static sources, so the answer does not depend on the current routing.
  for (MUX_ROUTING_ELEMENT_CLASS* s : sources)
    if (s->type->is_io()) return 1;
  return 0;
}

int MUX_ROUTING_ELEMENT_CLASS::is_fed_by_io() const { return can_be_fed_by_io(); }

// A qsort-style comparator over an array of element pointers, hence the double indirection. Free
// elements come before occupied ones, so a free one of weight 9 precedes an occupied one of weight
// 2; then weight, row, column and index decide in turn.
int MUX_ROUTING_ELEMENT_CLASS::compare(const void* pa, const void* pb) {
  const auto* a = *static_cast<MUX_ROUTING_ELEMENT_CLASS* const*>(pa);
  const auto* b = *static_cast<MUX_ROUTING_ELEMENT_CLASS* const*>(pb);
  const int ua = a->cell != nullptr, ub = b->cell != nullptr;
  const int keys[][2] = {{ua, ub}, {a->path_length_weight, b->path_length_weight}, {a->row, b->row},
                         {a->column, b->column}, {a->index, b->index}};
  for (const auto& k : keys)
    if (k[0] != k[1]) return k[0] < k[1] ? -1 : 1;
  return 0;
}

// Returns the first matching line in dests order, looking through MCELL_SWAP elements by
// recursion. A swap that leads nowhere does not end the search; the remaining destinations are
// still tried.
static MUX_ROUTING_ELEMENT_CLASS* main_line(const MUX_ROUTING_ELEMENT_CLASS* e, bool half) {
  for (MUX_ROUTING_ELEMENT_CLASS* d : e->dests) {
    if (half ? (d->is_type(DB_MT_HHL) || d->is_type(DB_MT_HHR)) : d->is_type(DB_MT_GH)) return d;
    if (d->is_type(DB_MT_MCELL_SWAP))
      if (MUX_ROUTING_ELEMENT_CLASS* r = main_line(d, half)) return r;
  }
  return nullptr;
}

MUX_ROUTING_ELEMENT_CLASS* MUX_ROUTING_ELEMENT_CLASS::determine_main_gh() const { return main_line(this, false); }
MUX_ROUTING_ELEMENT_CLASS* MUX_ROUTING_ELEMENT_CLASS::determine_main_hh() const { return main_line(this, true); }

const char* MUX_ROUTING_ELEMENT_CLASS::get_name() const {
  // The buffer is shared by all calls, so a name is valid only until the next one. Two names in a
  // single print call would show the same text; copy the first if both are needed.
  static char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s  ROW %d  COLUMN %d  INDEX %d", type->name, row, column, index);
  return buffer;
}

int MUX_ROUTING_ELEMENT_CLASS::can_reach_labs(int first_lab, int last_lab) const {
  MUX_CHECK(first_lab <= last_lab, "muxelem");
  // The whole range must fit inside the last pair of bounds: with bounds 10 and 19, LABs 12 to 15
  // give 1, while 18 to 21 give 0.
  return min_pia_lab[4] <= first_lab && last_lab <= max_pia_lab[4] ? 1 : 0;
}
