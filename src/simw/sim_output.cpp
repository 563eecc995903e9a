// Output buffers and the write-back into the channel file: every output or
// buried channel is mapped to its node (or an observed memory cell); each
// mapped node keeps a small buffer of transitions while the event loop runs,
// and the buffers replace the channels' waveforms between the last written
// time and now under the channel file's edit lock, with zero-width pulses
// merged away.  Also the simulator's time marker, the clearing of the
// outputs before a run and the table of expected transitions.

#include <algorithm>
#include <string>

#include "simw/sim_debug.h"
#include "simw/sim_internal.h"

// Node changes gathered by sim_record_output while the loop steps become closed, merged
// transitions in sim_write_outputs, which swaps them into the channels and restarts each buffer at
// the level it ended on. The array is sized by sim_create_transition_blocks and filled by
// sim_map_outputs, and a node's channel_index is its buffer number. Index 0 stands for a node
// without a buffer, so the loops here start at 1. sim_last_scf_update ties the write-backs
// together: each one replaces the stretch from that time to its own. sim_initialize_compare_array
// copies the mapping, so it has to run after it.
std::vector<sim_output_buffer, sim_allocator<sim_output_buffer>> sim_output_transitions;
// The least number of slots a new buffer gets; add_buffer takes sim_buffer_slots() instead when
// that is larger.
int sim_node_transitions = SIM_NODE_TRANSITIONS;
int sim_batch_run = 0;
// A step that leaves sim_transitions above this sets sim_update_channel, which makes sim_simulate
// write back. Refused write-backs double it and a successful one restores it.
std::uint32_t sim_write_back_limit = SIM_WRITE_BACK_TRANSITIONS;
int sim_edit_lock_wait_ms = 10000;
// The time up to which the channels hold this run's results. write_buffer deletes and inserts from
// here, so it may move forward once every buffer is written, not before.
sim_time sim_last_scf_update = 0;
std::vector<sim_compare_entry, sim_allocator<sim_compare_entry>> sim_compare_array;

namespace {

const char* const kUnit = "simout";

int internal(const char* operation) { return sim_report_internal(kUnit, operation); }

// Lack of memory keeps its own message and return code; any other library error is reported as
// internal under the caller's name.
int library_failure(sca_error_code code, const char* operation) {
  if (code == SCA_OUT_OF_MEMORY) {
    sim_error(SIM_S_OUT_OF_MEMORY);
    return SIM_OUT_OF_MEMORY;
  }
  return internal(operation);
}

sim_channel_cell* new_channel_cell(std::uint16_t channel, sim_channel_cell* next) {
  auto* cell = static_cast<sim_channel_cell*>(sim_alloc(sizeof(sim_channel_cell)));
  if (cell != nullptr) cell->channel = channel, cell->next = next;
  return cell;
}

void free_channel_cells(sim_channel_cell** list) {
  while (*list != nullptr) {
    // The link is read before the cell is freed, since the cell cannot be read afterwards.
    sim_channel_cell* next = (*list)->next;
    sim_free_func(list);
    *list = next;
  }
}

// A new buffer at number count for node, shown by channel.
int add_buffer(std::uint16_t count, std::uint32_t node, std::uint16_t channel) {
  sim_output_buffer& b = sim_output_transitions[count];
  b.channels = new_channel_cell(channel, nullptr);
  if (b.channels == nullptr) return SIM_OUT_OF_MEMORY;
  try {
    // The slots are allocated here so that recording a change normally allocates nothing. If this
    // fails, the channel cell made above stays in the buffer's list, where sim_free_output_buffers
    // finds it.
    b.transitions.assign(static_cast<std::size_t>(std::max(sim_node_transitions, sim_buffer_slots())), scf_transition{});
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  b.node = node;
  b.count = 0;
  // Slot 0 is the open transition: unknown from the start time until the node's first recorded
  // change. count is the index of the open slot, and so also the number of closed ones.
  b.transitions[0] = sca_transition(0, SIM_LEVEL_X);
  b.segment_start = sim_start_time;
  return SIM_OK;
}

// Maps one output or buried channel into buffer *count when it needs one.
int map_output(int outputs, std::uint16_t channel, std::uint16_t* count, std::uint32_t* pseudo) {
  scf_node_info info;
  if (sca_get_node_info(sim_globals.channel_handle, channel, &info) != SCA_OK)
    return internal("sim_map_outputs");
  const char* word = outputs ? "output" : "buried";
  const std::uint32_t name_id = sna_find_name(0, info.name, sim_snf_handle);
  // A name the netlist does not know may still name a memory cell, which is then observed through
  // a pseudo node. If it is neither, or no buffer is left, the channel gets a warning and the
  // mapping goes on.
  if (name_id == 0) {
    std::string block;
    std::uint32_t address = 0, bit = 0;
    if (!sim_ram_cell(info.name, &block, &address, &bit) || *count >= sim_output_transitions.size()) {
      sim_locate_channel(channel, sim_start_time);
      sim_warning(SIM_W_NO_NODE, word, info.name);
      return SIM_OK;
    }
    if (int r = sim_mark_cell_as_observable(block, address, bit, *count, *pseudo); r != SIM_OK) return r;
    ++*pseudo;
    if (int r = add_buffer(*count, *pseudo, channel); r != SIM_OK) return r;
  } else {
    const std::uint32_t node = sna_map_name(name_id, sim_snf_handle)->node;
    const bool fits =
        outputs ? sna_output_or_bidir_pin(node, sim_snf_handle) : sna_buried_pin(node, sim_snf_handle);
    sim_node_data* data = fits ? sim_get_node_data(node) : nullptr;
    // A full array matters just for a node that still needs a buffer; one already mapped shares
    // its own.
    if (data == nullptr || (data->channel_index == 0 && *count >= sim_output_transitions.size())) {
      sim_locate_channel(channel, sim_start_time);
      sim_warning(SIM_W_NO_NODE, word, info.name);
      return SIM_OK;
    }
    // A negative index belongs to a node driven by an input channel, which keeps that index and
    // gets no output buffer.
    if (data->channel_index < 0) return SIM_OK;
    // A second channel on the same node joins the existing buffer's list, so one recorded waveform
    // is written to both. Neither *count nor the channel totals move.
    if (data->channel_index > 0) {
      sim_output_buffer& b = sim_output_transitions[static_cast<std::size_t>(data->channel_index)];
      b.channels = new_channel_cell(channel, b.channels);
      return b.channels != nullptr ? SIM_OK : SIM_OUT_OF_MEMORY;
    }
    if (int r = add_buffer(*count, node, channel); r != SIM_OK) return r;
    // Set after add_buffer has succeeded, so that the node does not point at a buffer without
    // slots.
    data->channel_index = static_cast<std::int16_t>(*count);
  }
  ++(outputs ? sim_scf_outputs : sim_scf_burieds);
  ++*count;
  return SIM_OK;
}

// Closes a buffer's open transition at time t.
void close_buffer(sim_output_buffer& b, sim_time t) {
  if (t >= b.segment_start) {
    b.transitions[b.count].set_duration(t - b.segment_start);
    ++b.count;
    return;
  }
  // The node changed after t: the last closed transition ends at t.
  if (b.count > 0) {
    scf_transition& last = b.transitions[b.count - 1];
    const sim_time cut = std::min(b.segment_start - t, last.duration());
    last.set_duration(last.duration() - cut);
  }
}

// Writes buffer b into each of its channels between the last write-back and t.
int write_buffer(const sim_output_buffer& b, sim_time t) {
  for (const sim_channel_cell* c = b.channels; c != nullptr; c = c->next) {
    sca_error_code code =
        sca_delete_transitions(sim_globals.channel_handle, c->channel, sim_last_scf_update, t);
    if (code == SCA_OK && b.count > 0)
      code = sca_insert_transitions(sim_globals.channel_handle, b.transitions.data(), b.count, c->channel,
                                    sim_last_scf_update);
    if (code != SCA_OK) return library_failure(code, "sim_write_outputs");
  }
  return SIM_OK;
}

// After a refused write-back the buffers keep everything: the full ones get
// room, and the next attempt waits for twice as many transitions.
void make_room_after_refusal() {
  for (std::size_t i = 1; i < sim_output_transitions.size(); ++i) {
    sim_output_buffer& b = sim_output_transitions[i];
    // Buffers with at least two slots beyond count are left alone: of 64 slots, a count of 61 is
    // skipped and 62 is doubled. A failed doubling is ignored here, because sim_record_output
    // tries again when it needs the slot.
    if (b.transitions.empty() || b.count + 2u < b.transitions.size()) continue;
    try {
      b.transitions.resize(b.transitions.size() * 2);
    } catch (const std::bad_alloc&) {
    }
  }
  // The bound keeps the doubling from overflowing 32 bits. Clearing the request below lets the run
  // step on until the new limit is passed or a buffer fills again.
  if (sim_write_back_limit < (1u << 30)) sim_write_back_limit *= 2;
  sim_update_channel = 0;
}

}  // namespace

// --- Buffers ---------------------------------------------------------------------------------

int sim_create_transition_blocks() {
  sim_free_output_buffers();
  try {
    // One more than the outputs, for the unused index 0: three outputs give buffers 1 to 3. The
    // entries have no slots until add_buffer fills them.
    sim_output_transitions.resize(std::size_t{sim_scf_outputs} + 1);
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  return SIM_OK;
}

// The list cells are separate allocations that the vectors do not own, so they are freed before
// the vectors are swapped with empty ones, which also releases their storage. The write-back limit
// loses any doubling from refusals.
void sim_free_output_buffers() {
  for (sim_output_buffer& b : sim_output_transitions) free_channel_cells(&b.channels);
  decltype(sim_output_transitions)().swap(sim_output_transitions);
  for (sim_compare_entry& e : sim_compare_array) {
    while (e.first != nullptr) {
      sim_compare_cell* next = e.first->next;
      sim_free_func(&e.first);
      e.first = next;
    }
  }
  decltype(sim_compare_array)().swap(sim_compare_array);
  sim_write_back_limit = sim_write_back_transitions();
}

// *count is the next free buffer number and must come in as 1 or more, since 0 means no buffer. It
// and *pseudo carry over from one call to the next. A yield that reports closing ends the search
// with SIM_OK, so the caller has to look at sim_state itself.
int sim_map_outputs(int outputs, std::uint16_t* count, std::uint32_t* pseudo) {
  if (sim_node_count == 0) return SIM_INTERNAL;
  std::uint16_t channel = 0;
  int found = 0;
  const std::int32_t kind = outputs ? SCA_OUTPUT : SCA_BURIED;
  while (sca_find_node(sim_globals.channel_handle, "*", kind, channel, &channel, &found) == SCA_OK && found) {
    if (int r = map_output(outputs, channel, count, pseudo); r != SIM_OK) return r;
    if (!sim_yield()) break;
  }
  return SIM_OK;
}

namespace {

// Doubles a buffer's slots for one more transition (a write-back refused);
// false, the open transition given the new level, when there is no
// memory.  Apart, so that recording saves none of the registers the
// growth needs.
[[gnu::noinline, gnu::cold]] bool grow_output_buffer(sim_output_buffer& b, logic_level level) {
  try {
    b.transitions.resize(b.transitions.size() * 2);
  } catch (const std::bad_alloc&) {
    // Nothing is dropped silently: the open transition takes the new level.
    sim_error(SIM_S_OUT_OF_MEMORY);
    b.transitions[b.count].level = level;
    return false;
  }
  return true;
}

}  // namespace

// Must be called before the node's level and last_change are updated, since both are compared with
// the new event.
void sim_record_output(sim_node_data* node, int buffer, logic_level level, sim_time now) {
  sim_output_buffer& b = sim_output_transitions[static_cast<std::size_t>(buffer)];
  // A second change at the same time replaces the open level instead of adding a slot. If a node
  // goes from 0 to 1 and back to 0 at time 100, two neighbouring transitions at 0 remain, which
  // sim_remove_output_glitches joins.
  if (node->last_change == now) {
    b.transitions[b.count].level = level;
    return;
  }
  if (level == node->level) return;
  b.transitions[b.count].set_duration(now - b.segment_start);
  // The slot after the open one must exist before count moves. With 64 slots, count 62 still fits
  // and count 63 grows the buffer to 128.
  if (b.count + 2u > b.transitions.size() && !grow_output_buffer(b, level)) return;
  ++b.count;
  b.segment_start = now;
  b.transitions[b.count] = sca_transition(0, level);
  // Taking the last slot asks for a write-back after this step, so growth is needed only when that
  // write-back is refused.
  if (b.count + 1u >= b.transitions.size()) sim_update_channel = 1;
  ++sim_transitions;
}

// Compacts each buffer in place by joining neighbours of equal level: 0 for 60, 0 for 40 and 1 for
// 10 become 0 for 100 and 1 for 10. It looks at closed transitions alone and moves count, so it
// has to run after close_buffer; an open slot would be left behind.
void sim_remove_output_glitches() {
  for (std::size_t i = 1; i < sim_output_transitions.size(); ++i) {
    sim_output_buffer& b = sim_output_transitions[i];
    if (b.count == 0) continue;
    std::uint16_t kept = 0;
    for (std::uint16_t t = 1; t < b.count; ++t) {
      if (b.transitions[t].level == b.transitions[kept].level)
        b.transitions[kept].set_duration(b.transitions[kept].duration() + b.transitions[t].duration());
      else
        b.transitions[++kept] = b.transitions[t];
    }
    b.count = static_cast<std::uint16_t>(kept + 1);
  }
}

// --- Write-back ------------------------------------------------------------------------------

int sim_write_outputs(int final_write) {
  sim_trace("sim_write_outputs");
  const sim_time t = final_write ? sim_end_time : sim_current_time;
  if (t <= sim_last_scf_update) return SIM_OK;
  // While the run goes on a refusal is tried again later; the last
  // write-back of a run says that its results could not be written.
  const bool last = final_write || sim_state != SIM_STATE_RUNNING;
  // The lock is obtained before any buffer is closed, so a refusal leaves the open transitions as
  // they were and recording simply continues.
  if (!sim_request_edit(sim_globals.channel_handle, sim_input_file, last)) {
    make_room_after_refusal();
    return SIM_EDIT_LOCK_TIMEOUT;
  }
  for (std::size_t i = 1; i < sim_output_transitions.size(); ++i) close_buffer(sim_output_transitions[i], t);
  if (sim_debug_dump_on(SIM_DEBUG_OUTPUT_BUFFERS)) sim_dump_output_buffers();
  sim_remove_output_glitches();
  if (sim_debug_dump_on(SIM_DEBUG_OUTPUT_BUFFERS)) sim_dump_output_buffers();
  int r = SIM_OK;
  for (std::size_t i = 1; i < sim_output_transitions.size(); ++i) {
    sim_output_buffer& b = sim_output_transitions[i];
    if (r == SIM_OK) r = write_buffer(b, t);
    // The final level is read before count is cleared and carries on as the new open transition
    // from t. After a failed write the remaining buffers are restarted too, without being written.
    const logic_level last = b.count > 0 ? b.transitions[b.count - 1].level : b.transitions[0].level;
    b.transitions[0] = sca_transition(0, last);
    b.count = 0;
    b.segment_start = t;
  }
  sim_last_scf_update = t;
  if (r == SIM_OK) r = sim_move_marker(t);
  if (sca_end_edit(sim_globals.channel_handle) != SCA_OK && r == SIM_OK) r = internal("sim_write_outputs");
  // The request and the transition count are cleared only after everything succeeded, the end of
  // the edit included.
  if (r == SIM_OK) {
    sim_update_channel = 0;
    sim_transitions = 0;
    sim_write_back_limit = sim_write_back_transitions();
  }
  return r;
}

// --- The time marker -------------------------------------------------------------------------

int sim_move_marker(sim_time time) {
  const sca_handle h = sim_globals.channel_handle;
  sca_time at = 0, second = 0;
  int found = sca_find_marker(h, SCA_MARKER_PROGRESS, 0, &second) == SCA_OK ? 1 : 0;
  if (!found) sca_find_next_marker(h, SCA_MARKER_PROGRESS, 0, &at, &second, &found);
  if (found) {
    if (sca_error_code code = sca_delete_marker(h, SCA_MARKER_PROGRESS, at); code != SCA_OK)
      return library_failure(code, "sim_move_marker");
  }
  if (sca_error_code code = sca_create_marker(h, SCA_MARKER_PROGRESS, time, 0); code != SCA_OK)
    return library_failure(code, "sim_move_marker");
  return SIM_OK;
}

int sim_reset_marker() {
  const sca_handle h = sim_globals.channel_handle;
  if (!sim_request_edit(h, sim_input_file)) return SIM_EDIT_LOCK_TIMEOUT;
  const int r = sim_move_marker(sim_current_time);
  sca_end_edit(h);
  // A held read lock is given up across a yield and taken again. If it cannot be regained,
  // channel_locked is cleared so that nobody relies on it. Closing takes precedence over the
  // marker's own result.
  if (sim_globals.channel_locked) {
    sca_end_read(h);
    sim_yield();
    if (sim_read_lock_channel(h) != SCA_OK) {
      sim_globals.channel_locked = 0;
      return sim_state == SIM_STATE_CLOSING || sim_state == SIM_STATE_ABANDONED ? SIM_CLOSING
                                                                                : SIM_CHANNEL_FAILED;
    }
  } else {
    sim_yield();
  }
  if (sim_state == SIM_STATE_CLOSING || sim_state == SIM_STATE_ABANDONED) return SIM_CLOSING;
  return r;
}

// --- Clearing the outputs --------------------------------------------------------------------

int sim_clear_sca_node(std::uint16_t channel) {
  const sca_handle h = sim_globals.channel_handle;
  const sim_time end = sim_scf_info.end_time;
  // With no stretch between start and end there is nothing to clear, and the length computed below
  // would not be valid.
  if (sim_start_time >= end) return SIM_OK;
  sca_error_code code = sca_delete_transitions(h, channel, sim_start_time, end);
  const scf_transition unknown = sca_transition(end - sim_start_time, SIM_LEVEL_X);
  if (code == SCA_OK) code = sca_insert_transitions(h, &unknown, 1, channel, sim_start_time);
  return code == SCA_OK ? SIM_OK : library_failure(code, "sim_clear_sca_node");
}

// Tries for the lock SIM_LOCK_TRIES times at most, yielding in between. A locked or read-only file
// gives a message, unless the simulator is closing, and still returns SIM_OK, so the run can
// proceed with the old waveforms in place.
int sim_clear_outputs() {
  const sca_handle h = sim_globals.channel_handle;
  sca_error_code code = sca_begin_edit(h);
  for (int attempt = 1; code == SCA_LOCKED && attempt < SIM_LOCK_TRIES && sim_yield(); ++attempt)
    code = sca_begin_edit(h);
  if (code == SCA_LOCKED || code == SCA_READ_ONLY) {
    if (sim_state != SIM_STATE_CLOSING && sim_state != SIM_STATE_ABANDONED)
      sim_error(SIM_E_OUTPUTS_NOT_CLEARED, sim_input_file);
    return SIM_OK;
  }
  if (code != SCA_OK) return internal("sim_clear_outputs");
  int r = SIM_OK;
  for (std::int32_t kind : {SCA_OUTPUT, SCA_BURIED}) {
    std::uint16_t channel = 0;
    int found = 0;
    while (r == SIM_OK) {
      if (sca_find_node(h, "*", kind, channel, &channel, &found) != SCA_OK) {
        r = internal("sim_clear_outputs");
        break;
      }
      if (!found) break;
      r = sim_clear_sca_node(channel);
    }
  }
  // Reached after a failed channel as well, so the edit is closed on every path that opened it;
  // the first error is the one returned.
  if (sca_end_edit(h) != SCA_OK && r == SIM_OK) r = internal("sim_clear_outputs");
  return r;
}

// --- Expected transitions --------------------------------------------------------------------

int sim_initialize_compare_array() {
  try {
    sim_compare_array.assign(sim_output_transitions.size(), sim_compare_entry{0, 0, nullptr});
  } catch (const std::bad_alloc&) {
    return SIM_OUT_OF_MEMORY;
  }
  for (std::size_t i = 1; i < sim_output_transitions.size(); ++i) {
    sim_compare_entry& entry = sim_compare_array[i];
    entry.node = sim_output_transitions[i].node;
    for (const sim_channel_cell* c = sim_output_transitions[i].channels; c != nullptr; c = c->next) {
      auto* cell = static_cast<sim_compare_cell*>(sim_alloc(sizeof(sim_compare_cell)));
      if (cell == nullptr) return SIM_OUT_OF_MEMORY;
      // The cell is linked before the lookup that may fail, so an early return leaves it where
      // sim_free_output_buffers will free it.
      cell->next = entry.first;
      entry.first = cell;
      cell->channel = c->channel;
      sca_time begin = 0;
      if (sca_goto_transition(sim_globals.expected_handle, c->channel, sim_start_time, &cell->expected,
                              &begin) != SCA_OK ||
          !cell->expected)
        return internal("sim_initialize_compare_array");
      const scf_transition& t = sca_trans_at(cell->expected);
      cell->level = t.level;
      // The time the expected level stops holding: a transition that begins at 50 and lasts 30
      // ends at 80.
      cell->end = begin + t.duration();
    }
  }
  return SIM_OK;
}
