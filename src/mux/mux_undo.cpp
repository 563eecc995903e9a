// Undo records and the undo stack: each change of routing state is one
// three-word record that can be taken back or made again.

#include "mux/mux_route.h"

// Counts undone and redone records alike.
long long MUX_UNDO_CLASS::commands_executed = 0;
// While this is nonzero, mux_undo_stack must point to a stack, since mux_record_undo pushes
// without testing it.
int mux_undo_active = 0;
MUX_UNDO_STACK_CLASS* mux_undo_stack = nullptr;

namespace {

MUX_ROUTING_ELEMENT_CLASS* element(void* p) { return static_cast<MUX_ROUTING_ELEMENT_CLASS*>(p); }

// The operations of the routing elements, forward (redo) or inverse (undo).
bool run_element_command(const MUX_UNDO_CLASS& r, bool redo) {
  MUX_ROUTING_ELEMENT_CLASS* target = element(r.target);
  switch (r.command) {
    case MUX_UNDO_ADD_CELL_DEST:
    case MUX_UNDO_DELETE_CELL_DEST:
      // Commands come in opposite pairs, and the comparison picks the action for both directions:
      // redoing an add and undoing a delete both add, while undoing an add and redoing a delete
      // both delete. A record of the removing command must therefore also carry the argument, or
      // undo could not restore it.
      if (redo == (r.command == MUX_UNDO_ADD_CELL_DEST))
        target->add_cell_dest(element(r.argument));
      else
        target->delete_cell_dest(element(r.argument));
      return true;
    case MUX_UNDO_ASSIGN_CELL:
    case MUX_UNDO_UNASSIGN_CELL:
      if (redo == (r.command == MUX_UNDO_ASSIGN_CELL))
        target->assign_cell(static_cast<MUX_CELL_CLASS*>(r.argument));
      else
        target->unassign_cell();
      return true;
    case MUX_UNDO_SET_ALTERNATE_DESTINATION:
    case MUX_UNDO_CLEAR_ALTERNATE_DESTINATION:
      if (redo == (r.command == MUX_UNDO_SET_ALTERNATE_DESTINATION))
        target->set_alternate_destination(element(r.argument));
      else
        target->clear_alternate_destination();
      return true;
    case MUX_UNDO_SET_PARENT:
    case MUX_UNDO_CLEAR_PARENT:
      if (redo == (r.command == MUX_UNDO_SET_PARENT))
        target->set_parent(element(r.argument));
      else
        target->clear_parent();
      return true;
    default:
      // Not an element command; execute then offers the record to the cell and permutation
      // handlers.
      return false;
  }
}

void execute(const MUX_UNDO_CLASS& r, bool redo) {
  // The handlers are tried in turn until one accepts the record. A command that none accepts stops
  // the router before it is counted.
  if (!run_element_command(r, redo) && !mux_run_cell_undo_command(r, redo ? 1 : 0) &&
      !mux_run_permutation_undo_command(r, redo ? 1 : 0))
    mux_internal_error(MUX_I_VALUE, static_cast<int>(r.command), "this->command", __LINE__, "muxundo");
  ++MUX_UNDO_CLASS::commands_executed;
}

}  // namespace

void MUX_UNDO_CLASS::undo() { execute(*this, false); }
void MUX_UNDO_CLASS::redo() { execute(*this, true); }

namespace {

mux_undo_observer undo_observer = nullptr;

}  // namespace

mux_undo_observer mux_set_undo_observer(mux_undo_observer observer) {
  const mux_undo_observer old = undo_observer;
  undo_observer = observer;
  return old;
}

void mux_tell_undo_observer(int depth, int undone) {
  if (undo_observer != nullptr) undo_observer(depth, undone);
}

void mux_record_undo(MUXT_UNDO_COMMAND command, void* target, void* argument) {
  if (!mux_undo_active) return;
  mux_undo_stack->push({command, target, argument});
  // Told after the push, so the depth includes the new record.
  mux_tell_undo_observer(mux_undo_stack->get_depth(), 0);
}

// A size of 0 allocates nothing; the first push then grows the array.
MUX_UNDO_STACK_CLASS::MUX_UNDO_STACK_CLASS(int size) : array_size(size) {
  if (size > 0) records = static_cast<MUX_UNDO_CLASS*>(mux_alloc(sizeof(MUX_UNDO_CLASS) * size));
}

MUX_UNDO_STACK_CLASS::~MUX_UNDO_STACK_CLASS() {
  if (records != nullptr) mux_free(&records);
}

void MUX_UNDO_STACK_CLASS::grow_array(int n) {
  auto* bigger = static_cast<MUX_UNDO_CLASS*>(mux_alloc(sizeof(MUX_UNDO_CLASS) * (array_size + n)));
  // Only the records below depth are live, so only they are copied, and the old array is freed
  // after that.
  for (int i = 0; i < depth; ++i) bigger[i] = records[i];
  if (records != nullptr) mux_free(&records);
  records = bigger;
  array_size += n;
}

void MUX_UNDO_STACK_CLASS::push(const MUX_UNDO_CLASS& record) {
  if (depth >= array_size) {
    // mux_growth must give at least 1 even for an empty array, which the check after it enforces.
    grow_array(mux_growth(array_size));
    MUX_CHECK(this->depth < this->array_size, "muxstack");
  }
  records[depth++] = record;
  // Pushes and pops both count as transactions, while max_depth keeps the highest depth reached.
  ++transactions;
  if (depth > max_depth) max_depth = depth;
}

// The stack must not be empty. The record is returned by value because the next push reuses its
// slot.
MUX_UNDO_CLASS MUX_UNDO_STACK_CLASS::pop() {
  --depth;
  ++transactions;
  return records[depth];
}

MUX_UNDO_STACK_CLASS* mux_bank_item<MUX_UNDO_STACK_CLASS>::make(int size) {
  return size > 0 ? new MUX_UNDO_STACK_CLASS(size) : new MUX_UNDO_STACK_CLASS();
}
int mux_bank_item<MUX_UNDO_STACK_CLASS>::capacity(const MUX_UNDO_STACK_CLASS* s) { return s->array_size; }
// Only the depth is reset: the array stays for reuse, and the transaction count and max_depth
// carry on.
void mux_bank_item<MUX_UNDO_STACK_CLASS>::empty(MUX_UNDO_STACK_CLASS* s) { s->depth = 0; }
