// Latches and flip-flops built from gates, and expander networks: on the
// peeled gate graph, every remaining loop is classified as a latch (four
// elements, two of them inverting), a flip-flop (an output latch fed by two
// latches that drive each other) or another loop of expanders and gates,
// reported, and removed from the graph.

#include <strings.h>

#include "drc/drc_internal.h"

namespace {

// Number of records with outputs on the current search path; drc_check_for_loops sets all three
// variables back to 0 before each search.
int trace_depth = 0;
int max_depth = 0;
std::int32_t output_id = 0;

constexpr int kLoopSize = 4;

// The records one drc_analyze_chain has analysed: a record met again ends it.
drc_mark analysed(0);

// The range tests rely on the record types from each 12 member to its 8 member lying together in
// the enumeration, with no other type between them.
bool inverting_element(std::int32_t id) {
  const std::int32_t type = drc_type(id);
  return (type >= DBRT_BAND12 && type <= DBRT_BAND8) || (type >= DBRT_BOR12 && type <= DBRT_BOR8) ||
         (type >= DBRT_NAND12 && type <= DBRT_NAND8) || (type >= DBRT_NOR12 && type <= DBRT_NOR8) ||
         type == DBRT_EXP || type == DBRT_NOT;
}

bool has_node(std::int32_t id) { return drc_has_record(id) && drc_node_of(id) != nullptr; }

// The macrofunction netlist a record comes from: 1 when its name is one of
// names, 0 when not, -1 when the record has no netlist.
int netlist_named(std::int32_t id, std::initializer_list<const char*> names) {
  const std::int32_t desc = db_get_net_desc(id);
  // Kept apart from 0 because drc_latch_pathname treats a record without a netlist as a failed
  // check, while drc_dff_pathname takes it as not from the library.
  if (desc == 0) return -1;
  const char* net_name = db_rec<db_net_desc>(desc)->net_name;
  for (const char* name : names)
    if (strcasecmp(net_name, name) == 0) return 1;
  return 0;
}

// Locates the four entries of a loop.
void locate_loop(const std::int32_t* loop) {
  for (int k = 0; k < kLoopSize; ++k) drc_locate(loop[k]);
}

}  // namespace

// Returns 1 when the check ran or had nothing to do, 0 when building the graph failed.
int drc_check_expanders() {
  drc_advance_clock();
  drc_debug(DRC_D_STEP, "drc_check_expanders()");
  // A design whose gates all peel forward leaves no loop: the graph is not
  // built, and the records' words end cleared as the graph's clean-up
  // leaves them.
  if (drc_graph_peels_every_logic_element()) {
    drc_clear_all_temp_ptrs();
    return 1;
  }
  // Each step runs only if the ones before it returned 0, and the clean-up below runs either way,
  // so a partly built graph is released too.
  int built = drc_allocate_graph_memory();
  if (built == 0) built = drc_generate_input_lists();
  if (built == 0) built = drc_generate_output_lists();
  if (built == 0) {
    drc_scan_forward();
    drc_scan_backwards();
    drc_check_for_loops();
  }
  drc_cleanup_graph();
  return built == 0 ? 1 : 0;
}

// Starts a search at each logic element that still has live inputs and live outputs after both
// scans. The analysis zeroes the counts of what it reports, so the walk passes over those records
// later.
void drc_check_for_loops() {
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id)) {
    if (!drc_logic_element(id)) continue;
    const drc_graph_node* node = drc_node_of(id);
    if (node == nullptr || node->live_inputs <= 0 || node->live_outputs <= 0) continue;
    drc_advance_clock();
    trace_depth = max_depth = 0;
    output_id = 0;
    // The search tests marks on outputs, not on the record it starts from; unmarked, the start
    // would be entered a second time when a loop leads back to it.
    drc_mark_path.set(id);
    drc_find_end_of_chain(id);
    // drc_latch_loop uses the same mark for its own path, and marks left by the search would look
    // to it like records already on that path.
    drc_mark_path.clear_all();
    drc_analyze_chain();
  }
}

// Depth first along the outputs, every record entered once; output_id ends
// as the first record reached by the deepest edge into a visited record.
void drc_find_end_of_chain(std::int32_t id) {
  struct frame {
    std::int32_t id;
    int next;
    bool deeper;
  };
  if (!has_node(id)) {
    DRC_CHECK_FAILED("drcmisc");
    return;
  }
  std::vector<frame> stack;
  auto enter = [&stack](std::int32_t x) {
    const bool deeper = drc_node_of(x)->output_count > 0;
    if (deeper) ++trace_depth;
    stack.push_back({x, 0, deeper});
  };
  enter(id);
  while (!stack.empty()) {
    drc_advance_clock();
    frame& f = stack.back();
    const drc_graph_node* node = drc_node_of(f.id);
    if (f.next >= node->output_count) {
      if (f.deeper) --trace_depth;
      stack.pop_back();
      continue;
    }
    // The index advances before enter() pushes, because the push may move the frames and leave f
    // dangling; f is not used after it.
    const std::int32_t o = node->outputs[f.next++];
    if (drc_mark_path.test(o)) {
      if (trace_depth > max_depth) {
        max_depth = trace_depth;
        output_id = o;
      }
    } else if (has_node(o)) {
      drc_mark_path.set(o);
      enter(o);
    }
  }
}

// Follows one chain from output_id, and does nothing when that is 0. Each loop is reported and
// removed, and its clean-up gives the record to go on from, 0 ending the chain.
void drc_analyze_chain() {
  std::int32_t current = output_id;
  std::int32_t loop[kLoopSize], a[kLoopSize], b[kLoopSize];
  analysed.clear_all();
  while (current != 0 && !analysed.test(current)) {
    analysed.set(current);
    if (!drc_latch_loop(current, loop)) {
      // This zeroes the live counts of current, so the inner loop below ends the walk.
      drc_warn_about_chain(current);
    } else if (drc_dff_structure(current, a, b)) {
      drc_warn_about_dff(current, drc_dff_pathname(current));
      current = drc_cleanup_dff(current);
    } else {
      drc_warn_about_latch(current, drc_latch_pathname(current));
      current = drc_cleanup_latch(current);
    }
    drc_advance_clock();
    // Moves along single-input, single-output elements to the next loop.
    bool analyse_again = false;
    while (current != 0 && !analyse_again) {
      drc_graph_node* node = drc_node_of(current);
      if (node == nullptr) {
        current = 0;
      } else if (node->live_inputs == 1 && node->live_outputs == 1) {
        // Zeroed before stepping on, so that a ring of such elements ends: on the second visit
        // live_inputs is 0 and current becomes 0.
        node->live_inputs = node->live_outputs = 0;
        current = node->input_count > 0 ? node->inputs[0] : 0;
      } else if (node->live_inputs > 0) {
        analyse_again = true;
      } else {
        current = 0;
      }
    }
  }
}

// Fills loop and returns 1 when a latch is found from id; the entries mean nothing after a 0.
// Expects drc_mark_path to be clear and leaves it so. For a ring A, B, C, D started at A, loop
// ends as B, C, D, A.
int drc_latch_loop(std::int32_t id, std::int32_t* loop) {
  if (!has_node(id)) {
    DRC_CHECK_FAILED("drcmisc");
    return 0;
  }
  loop[0] = id;
  drc_mark_path.set(id);
  const int found = drc_trace_latch_path(id, loop, 0);
  drc_mark_path.clear(id);
  return found;
}

// Tries each output in turn, with depth the index of the entry to fill. Every level clears the
// mark it set, on success as well, so another branch can use the same record.
int drc_trace_latch_path(std::int32_t id, std::int32_t* loop, int depth) {
  if (depth >= kLoopSize || !has_node(id)) return 0;
  const drc_graph_node* node = drc_node_of(id);
  for (int k = 0; k < node->output_count; ++k) {
    const std::int32_t o = node->outputs[k];
    if (drc_mark_path.test(o)) {
      // An edge back onto the path counts only for the fourth entry, so shorter loops are passed
      // over.
      if (depth == kLoopSize - 1) {
        loop[kLoopSize - 1] = o;
        if (drc_test_latch_path(loop)) return 1;
      }
      continue;
    }
    drc_mark_path.set(o);
    loop[depth] = o;
    const int found = drc_trace_latch_path(o, loop, depth + 1);
    drc_mark_path.clear(o);
    if (found) return 1;
  }
  return 0;
}

int drc_test_latch_path(const std::int32_t* loop) {
  int inverting = 0;
  for (int k = 0; k < kLoopSize; ++k)
    if (drc_has_record(loop[k]) && inverting_element(loop[k])) ++inverting;
  // Exactly two: a ring with one, three or four inverting elements is not a latch.
  return inverting == 2 ? 1 : 0;
}

int drc_node_in_latch(std::int32_t id, const std::int32_t* loop) {
  for (int k = 0; k < kLoopSize; ++k)
    if (loop[k] == id) return 1;
  return 0;
}

// Looks for two entries of id's latch that each take an input from a further latch. On success a
// and b hold those two feeding latches, not id's own, which callers must trace separately.
int drc_dff_structure(std::int32_t id, std::int32_t* a, std::int32_t* b) {
  if (!drc_latch_loop(id, a)) {
    DRC_CHECK_FAILED("drcmisc");
    return 0;
  }
  std::int32_t inputs[2] = {0, 0};
  int found = 0;
  for (int k = 0; k < kLoopSize && found < 2; ++k) {
    const drc_graph_node* node = has_node(a[k]) ? drc_node_of(a[k]) : nullptr;
    if (node == nullptr || node->input_count <= 1) continue;
    for (int j = 0; j < node->input_count; ++j) {
      const std::int32_t input = node->inputs[j];
      if (drc_node_in_latch(input, a) || !has_node(input)) continue;
      if (drc_latch_loop(input, b)) {
        inputs[found++] = input;
        // One input per entry at most, so the two feeding latches enter through different
        // positions of the loop.
        break;
      }
    }
  }
  if (found != 2) return 0;
  // Only now may a be overwritten, since the search above needs it to tell inside inputs from
  // outside ones; b holds just the last trial.
  drc_latch_loop(inputs[0], a);
  drc_latch_loop(inputs[1], b);
  return drc_coupled_loops(a, b);
}

int drc_coupled_loops(const std::int32_t* a, const std::int32_t* b) {
  if (a == nullptr || b == nullptr) {
    DRC_CHECK_FAILED("drcmisc");
    return 0;
  }
  auto drives = [](const std::int32_t* from, const std::int32_t* to) {
    for (int k = 0; k < kLoopSize; ++k) {
      if (!has_node(from[k])) continue;
      const drc_graph_node* node = drc_node_of(from[k]);
      for (int j = 0; j < node->output_count; ++j)
        if (drc_node_in_latch(node->outputs[j], to)) return true;
    }
    return false;
  };
  // Both directions are required; a latch that merely feeds the other gives 0.
  return drives(a, b) && drives(b, a) ? 1 : 0;
}

int drc_latch_pathname(std::int32_t id) {
  if (!drc_has_record(id)) {
    DRC_CHECK_FAILED("drcmisc");
    return 0;
  }
  const int named = netlist_named(id, {"EXPLATCH", "INPLTCH", "NANDLTCH", "NORLTCH"});
  if (named < 0) {
    DRC_CHECK_FAILED("drcmisc");
    return 0;
  }
  return named;
}

int drc_dff_pathname(std::int32_t id) {
  if (!drc_has_record(id)) {
    DRC_CHECK_FAILED("drcmisc");
    return 0;
  }
  return netlist_named(id, {"EXPDFF"}) == 1 ? 1 : 0;
}

void drc_warn_about_latch(std::int32_t id, int from_library) {
  std::int32_t loop[kLoopSize];
  if (!drc_latch_loop(id, loop)) {
    DRC_CHECK_FAILED("drcmisc");
    return;
  }
  // Locations gather until the next message takes them, so they must be given before the warning.
  locate_loop(loop);
  drc_get_name(id, drc_name_buffer);
  drc_warning(from_library ? DRC_X_LIBRARY_LATCH : DRC_X_LATCH, drc_name_buffer);
}

void drc_warn_about_dff(std::int32_t id, int from_library) {
  std::int32_t own[kLoopSize], a[kLoopSize], b[kLoopSize];
  if (!drc_latch_loop(id, own) || !drc_dff_structure(id, a, b)) {
    DRC_CHECK_FAILED("drcmisc");
    return;
  }
  locate_loop(own);
  locate_loop(a);
  locate_loop(b);
  drc_get_name(id, drc_name_buffer);
  drc_warning(from_library ? DRC_X_LIBRARY_DFF : DRC_X_DFF, drc_name_buffer);
}

void drc_warn_about_chain(std::int32_t id) {
  if (!has_node(id)) {
    DRC_CHECK_FAILED("drcmisc");
    return;
  }
  // Locates the chain's records as it clears them, so it comes before the warning; the marks it
  // leaves set are cleared next.
  drc_mark_and_clear_chain(id);
  drc_mark_path.clear_all();
  drc_get_name(id, drc_name_buffer);
  drc_warning(DRC_X_LOOP, drc_name_buffer);
}

std::int32_t drc_cleanup_latch(std::int32_t id) {
  std::int32_t loop[kLoopSize];
  if (!drc_latch_loop(id, loop)) {
    DRC_CHECK_FAILED("drcmisc");
    return 0;
  }
  std::int32_t next = 0;
  for (int k = 0; k < kLoopSize; ++k) {
    if (!has_node(loop[k])) continue;
    drc_graph_node* node = drc_node_of(loop[k]);
    if (node->live_outputs > 0) {
      node->live_outputs = 0;
      drc_push_pull_gate(id, 1);
    }
    if (node->live_inputs > 0) {
      // A later entry replaces an earlier choice: with 1, 2, 1 and 2 live inputs when reached,
      // next ends as the first input of the fourth entry. The count is read before it is zeroed.
      if (node->live_inputs > 1 && node->input_count > 0) next = node->inputs[0];
      node->live_inputs = 0;
      drc_push_pull_gate(id, 0);
    }
  }
  return next;
}

std::int32_t drc_cleanup_dff(std::int32_t id) {
  std::int32_t a[kLoopSize], b[kLoopSize];
  if (!has_node(id) || !drc_dff_structure(id, a, b)) {
    DRC_CHECK_FAILED("drcmisc");
    return 0;
  }
  // Output latch first, then the two feeding ones; any entry of a loop will do to trace it again.
  drc_cleanup_latch(id);
  const std::int32_t n = drc_cleanup_latch(a[0]);
  const std::int32_t after_b = drc_cleanup_latch(b[0]);
  // The walk goes on only when clearing the first latch led into the second; the record to
  // continue from is then the one found behind the second.
  return drc_node_in_latch(n, b) ? after_b : 0;
}

// Locates, depth first along outputs and then inputs, every record joined
// to id, and takes each out of the graph.
void drc_mark_and_clear_chain(std::int32_t id) {
  struct frame {
    std::int32_t id;
    int phase;  // 0 outputs, 1 inputs
    int next;
  };
  if (!has_node(id)) {
    DRC_CHECK_FAILED("drcmisc");
    return;
  }
  std::vector<frame> stack{{id, 0, 0}};
  while (!stack.empty()) {
    drc_advance_clock();
    frame& f = stack.back();
    drc_graph_node* node = drc_node_of(f.id);
    const std::int32_t count = f.phase == 0 ? node->output_count : node->input_count;
    if (f.next >= count) {
      if (f.phase == 0) {
        f.phase = 1;
        f.next = 0;
        continue;
      }
      // Done only after both lists are walked, because these counts are their lengths.
      node->input_count = node->output_count = node->live_inputs = node->live_outputs = 0;
      stack.pop_back();
      continue;
    }
    const std::int32_t n = f.phase == 0 ? node->outputs[f.next++] : node->inputs[f.next++];
    if (!has_node(n) || drc_mark_path.test(n)) continue;
    drc_mark_path.set(n);
    drc_locate(n);
    stack.push_back({n, 0, 0});
  }
}
