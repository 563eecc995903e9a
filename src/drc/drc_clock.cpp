// Clock groups and the clock rules: every register and synchronous memory is
// put in the group of the record that drives its clock, ripple-clocked
// groups are folded into the group of the register that clocks them, and
// each group's clock logic is judged against the ripple-clock, gated-clock
// and multi-level-clock rules.  The judgement also serves the preset
// networks (word "Preset"), and the groups serve the asynchronous-input check.

#include <climits>

#include "drc/drc_internal.h"

// Collects registers into linked lists keyed by clock source and then judges each list, all driven
// by drc_check_clocks. A scan of the records fills the groups, folding then merges groups and
// marks the merged ones as ripple, and only after that are the warnings given, since they depend
// on that mark and on the final membership. The group list outlives the check, and a lazily built
// index over it answers which group a register is in. Helpers return 0 to go on and nonzero to
// stop, while drc_check_clocks itself returns 1 for success. The ripple walk uses shared marks and
// per-record words, so these are cleared around each group.
drc_group* drc_clock_groups = nullptr;

namespace {

constexpr const char* kClock = "Clock";
constexpr const char* kPreset = "Preset";

// The clock group of each register (the first group holding it, in list
// order), built when first asked once the groups are complete.
std::vector<std::int32_t> group_of_register;
bool group_index_valid = false;
// Index value for a register that is in no group; drc_find_register_group turns it into an
// internal error and 0.
constexpr std::int32_t kNoGroup = INT32_MIN;

// Must follow every change to the groups or their members, otherwise lookups go on answering from
// the old lists.
void invalidate_group_index() {
  group_index_valid = false;
  group_of_register.clear();
}

// A slot is written only while it is still kNoGroup, so the group nearest the list head wins. A
// memory with two different clocks is a member of two groups, yet the index gives one.
void build_group_index() {
  group_of_register.assign(static_cast<std::size_t>(db_get_last_record()), kNoGroup);
  for (drc_group* g = drc_clock_groups; g != nullptr; g = g->next)
    for (drc_group_member* m = g->members; m != nullptr; m = m->next) {
      const std::size_t r = static_cast<std::size_t>(m->reg);
      if (r < group_of_register.size() && group_of_register[r] == kNoGroup) group_of_register[r] = g->source;
    }
  group_index_valid = true;
}

std::int32_t group_of(std::int32_t reg) {
  if (!group_index_valid) build_group_index();
  // A negative id becomes a huge unsigned value here, fails the range test and answers kNoGroup.
  const std::size_t r = static_cast<std::size_t>(reg);
  return r < group_of_register.size() ? group_of_register[r] : kNoGroup;
}

bool is_constant(std::int32_t source) { return source == DB_VCC_ID || source == DB_GND_ID; }

bool is_register(std::int32_t id) { return drc_synchronous_device(id) || drc_synchronous_ram(id); }

// One step of the ripple-dependence walk: a member register, 0, -1 (two
// register paths met), or kOpen when the record's inputs must be walked.
constexpr std::int32_t kOpen = INT32_MIN;
std::int32_t ripple_leaf(std::int32_t x) {
  if (!drc_has_record(x)) {
    drc_internal_error(DRC_I_BAD_RECORD, x, "drc_recurse_on_primitive");
    return 0;
  }
  // A register ends the walk whether or not it is a member; one outside the marked group counts as
  // nothing found.
  if (is_register(x)) return drc_mark_group.test(x) ? x : 0;
  switch (drc_type(x)) {
    case DBRT_INPUT:
    case DBRT_BIDIR:
    case DBRT_STATE:
    case DBRT_VCC:
    case DBRT_GND: return 0;
    default: return kOpen;
  }
}

}  // namespace

// --- Building the groups ---------------------------------------------------------------------

int drc_check_clocks() {
  drc_debug(DRC_D_STEP, "drc_check_clocks()");
  drc_advance_clock();
  int status = drc_mark_clock_groups();
  if (status == 0) status = drc_reduce_ripple_clocks();
  for (drc_group* g = drc_clock_groups; status == 0 && g != nullptr; g = g->next) {
    if (g->ripple) {
      if (drc_rules[DRC_RIPPLE_CLOCKS]) drc_warn_about_ripple_clock(g);
      drc_check_ripple_dependence(g);
    }
    // A constant or an input pin has no logic behind it to judge.
    if (!is_constant(g->source) && !drc_is_input_pin(g->source)) status = drc_analyze_clock_group(g, true);
  }
  drc_mark_visited.clear_all();
  drc_mark_group.clear_all();
  return status == 0 ? 1 : 0;
}

// Returns 0, or 2 as soon as memory runs out. Registers on a constant clock are grouped too, under
// the constant's id.
int drc_mark_clock_groups() {
  int status = 0;
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); status == 0 && id != 0; id = drc_next_record(id)) {
    drc_advance_clock();
    if (drc_synchronous_device(id)) {
      const std::int32_t clock = drc_sources(id)[2];
      if (drc_real(clock) || is_constant(clock)) status = drc_add_clock_node(id, clock);
    } else if (drc_synchronous_ram(id)) {
      // Inputs 1 and 2 are each handled as a clock, so one memory can gain two memberships.
      const std::int32_t* in = drc_sources(id);
      if (drc_real(in[1])) status = drc_add_clock_node(id, in[1]);
      if (status == 0 && drc_real(in[2])) status = drc_add_clock_node(id, in[2]);
    }
  }
  return status;
}

int drc_add_clock_node(std::int32_t reg, std::int32_t clock) {
  // Allocated before the group is looked up, so a failure here cannot leave a new group without
  // members.
  auto* node = static_cast<drc_group_member*>(drc_alloc(sizeof(drc_group_member)));
  if (node == nullptr) return 2;
  const std::int32_t source = is_constant(clock) ? clock : drc_trace_through_buffers(clock);
  // With no source found the register simply stays ungrouped; this is not an error.
  if (source == 0) {
    drc_free(&node);
    return 0;
  }
  drc_group* group = drc_find_clock_group(source);
  if (group == nullptr) {
    drc_free(&node);
    return 2;
  }
  node->reg = reg;
  // Keeps the member's own clock source. It survives folding, which is how the ripple warning
  // tells direct members from those moved in.
  node->source = source;
  node->next = group->members;
  group->members = node;
  invalidate_group_index();
  return 0;
}

drc_group* drc_find_clock_group(std::int32_t source) { return drc_find_group(&drc_clock_groups, source); }

// Finds the group for a source or puts a new one at the head of the list; null means out of
// memory.
drc_group* drc_find_group(drc_group** list, std::int32_t source) {
  for (drc_group* g = *list; g != nullptr; g = g->next)
    if (g->source == source) return g;
  auto* g = static_cast<drc_group*>(drc_alloc(sizeof(drc_group)));
  if (g == nullptr) return nullptr;
  g->source = source;
  g->next = *list;
  *list = g;
  return g;
}

// Expects a grouped register; ask drc_register_in_clock_group first where that is not certain.
std::int32_t drc_find_register_group(std::int32_t reg) {
  const std::int32_t source = group_of(reg);
  if (source != kNoGroup) return source;
  drc_internal_error(DRC_I_NO_CLOCK_GROUP, reg);
  return 0;
}

bool drc_register_in_clock_group(std::int32_t reg) { return group_of(reg) != kNoGroup; }

// If group t is clocked by register R, and R is a member of group g, t's members move to g and g
// is marked ripple. Chains collapse fully in either list order, because members already moved in
// are found in their new group.
int drc_reduce_ripple_clocks() {
  for (drc_group* t = drc_clock_groups; t != nullptr; t = t->next) {
    drc_advance_clock();
    const std::int32_t source = t->source;
    if (is_constant(source) || !is_register(source)) continue;
    drc_group* holder = nullptr;
    for (drc_group* g = drc_clock_groups; holder == nullptr && g != nullptr; g = g->next) {
      // A group cannot be folded into itself. Two registers that clock each other thus end in one
      // group: the first fold puts both there, and the second finds no other holder.
      if (g == t) continue;
      for (drc_group_member* m = g->members; m != nullptr; m = m->next)
        if (m->reg == source) {
          holder = g;
          break;
        }
    }
    if (holder == nullptr) continue;
    if (t->members != nullptr) {
      drc_group_member* last = t->members;
      while (last->next != nullptr) last = last->next;
      last->next = holder->members;
      holder->members = t->members;
      t->members = nullptr;
    }
    holder->ripple = 1;
  }
  // Emptied groups are unlinked only now, because the loop above still needed their next pointers.
  for (drc_group** link = &drc_clock_groups; *link != nullptr;) {
    drc_group* g = *link;
    if (g->members != nullptr) {
      link = &g->next;
      continue;
    }
    *link = g->next;
    drc_free(&g);
  }
  invalidate_group_index();
  return 0;
}

// --- Ripple clocks ------------------------------------------------------------------------------

void drc_warn_about_ripple_clock(drc_group* group) {
  if (group == nullptr) {
    DRC_CHECK_FAILED("drcclock");
    return;
  }
  // Direct members are located first, then the source, then the folded members. The name buffer
  // keeps the last direct member, which is the one the warning names.
  for (drc_group_member* m = group->members; m != nullptr; m = m->next)
    if (m->source == group->source) {
      drc_get_name(m->reg, drc_name_buffer);
      drc_locate(m->reg);
    }
  drc_locate(group->source);
  for (drc_group_member* m = group->members; m != nullptr; m = m->next)
    if (m->source != group->source) drc_locate(m->reg);
  drc_warning(DRC_X_RIPPLE_GROUP, drc_name_buffer);
}

int drc_check_ripple_dependence(drc_group* group) {
  if (group == nullptr) {
    DRC_CHECK_FAILED("drcclock");
    return 0;
  }
  drc_mark_visited.clear_all();
  drc_mark_group.clear_all();
  // These marks tell ripple_leaf which registers count as members.
  for (drc_group_member* m = group->members; m != nullptr; m = m->next) drc_mark_group.set(m->reg);
  for (std::int32_t id = drc_next_record(DB_FIRST_ID - 1); id != 0; id = drc_next_record(id)) {
    const std::int32_t type = drc_type(id);
    if (type == DBRT_OUTPUT || type == DBRT_BIDIR || is_register(id)) drc_recurse_on_primitive(id);
  }
  // The stored answers hold for this group's members only, so marks and words must not reach the
  // next group.
  drc_mark_visited.clear_all();
  drc_mark_group.clear_all();
  drc_clear_temp_ptrs();
  return 0;
}

// Walks back from x through logic; each record's answer is kept in its
// per-record word and reused when the walk meets it again.  A record met
// while its own walk is still open answers 0.
std::int32_t drc_recurse_on_primitive(std::int32_t id) {
  // next is the input to look at next; r is the answer so far: 0, one register, or -1 once paths
  // have met.
  struct frame {
    std::int32_t x;
    int next;
    std::int32_t r;
  };
  const std::int32_t leaf = ripple_leaf(DB_ABS(id));
  if (leaf != kOpen) return leaf;
  std::vector<frame> stack{{DB_ABS(id), 0, 0}};
  // Folds one input's answer t into the frame.
  auto fold = [](frame& f, std::int32_t t) {
    // A meeting already reported deeper down is passed on without a second warning.
    if (t == -1) {
      f.r = -1;
    } else if (t != 0) {
      // Any second nonzero answer is a meeting, even for the same register: with r at 12, another
      // 12 arriving through shared logic warns and sets r to -1.
      if (f.r == 0) {
        f.r = t;
      } else {
        drc_get_name(f.x, drc_name_buffer);
        drc_locate(f.x);
        drc_warning(DRC_X_RIPPLE_MEET, drc_name_buffer);
        f.r = -1;
      }
    }
  };
  for (;;) {
    drc_advance_clock();
    // Fetched afresh on each pass, since push_back may move the frames and leave an older
    // reference dangling.
    frame& f = stack.back();
    if (f.r != -1 && f.next < drc_get_input_pin_count(f.x)) {
      const std::int32_t s = DB_ABS(drc_sources(f.x)[f.next++]);
      if (!drc_has_record(s)) continue;
      if (drc_mark_visited.test(s)) {
        fold(f, drc_has_temp_ptr(s) ? drc_temp_ptr(s) : 0);
        continue;
      }
      drc_mark_visited.set(s);
      const std::int32_t t = ripple_leaf(s);
      if (t == kOpen) {
        stack.push_back({s, 0, 0});
      } else {
        fold(f, t);
      }
      continue;
    }
    // Copied out because f dies with pop_back.
    const std::int32_t result = f.r;
    if (drc_has_temp_ptr(f.x)) drc_temp_ptr(f.x) = result;
    stack.pop_back();
    if (stack.empty()) return result;
    fold(stack.back(), result);
  }
}

// --- Judging the clock logic ------------------------------------------------------------------------

int drc_analyze_clock_group(drc_group* group, bool is_clock) {
  if (group == nullptr) {
    DRC_CHECK_FAILED("drcclock");
    return 1;
  }
  const std::int32_t source = group->source;
  if (is_register(source)) {
    if (is_clock && drc_rules[DRC_RIPPLE_CLOCKS]) drc_warn_at_root(DRC_X_SOME_REGISTERS, source, kClock);
    return 0;
  }
  int count = 0;
  std::int32_t* sources = drc_get_gate_sources(source, &count);
  // A null list with a positive count means out of memory; with a zero count there is nothing to
  // judge.
  if (sources == nullptr) return count > 0 ? 2 : 0;
  // Up to two sources are followed one gate further back; three or more are judged together as a
  // single gate.
  if (count <= 2)
    drc_analyze_tree(sources, count, source, is_clock);
  else
    drc_analyze_single(sources, count, source, is_clock);
  drc_free(&sources);
  return 0;
}

void drc_analyze_single(const std::int32_t* sources, int count, std::int32_t root, bool is_clock) {
  int registers = 0;
  if (!drc_analyze_one_gate(sources, count, &registers)) drc_report_clock_error(root, registers, sources, count, is_clock);
}

void drc_report_clock_error(std::int32_t root, int register_count, const std::int32_t* sources, int source_count,
                            bool is_clock) {
  msg_id id = DRC_X_GATED;
  int rule = DRC_GATED_CLOCKS;
  if (register_count > 0) {
    // With two sources, 2 registers give the "all" message, 1 gives "some", and 0 keeps the gated
    // one.
    id = register_count == source_count ? DRC_X_ALL_REGISTERS : DRC_X_SOME_REGISTERS;
    rule = DRC_RIPPLE_CLOCKS;
  }
  // Rule flags filter clock networks only; preset networks are reported regardless.
  if (is_clock && !drc_rules[rule]) return;
  const char* word = is_clock ? kClock : kPreset;
  if (id == DRC_X_GATED)
    drc_warn_gated(root, word, is_clock ? drc_clock_groups : drc_preset_groups, sources, source_count);
  else
    drc_warn_at_root(id, root, word);
}

void drc_analyze_tree(const std::int32_t* sources, int count, std::int32_t root, bool is_clock) {
  const char* word = is_clock ? kClock : kPreset;
  bool ok = true, gate_seen = false;
  int direct_registers = 0;
  for (int k = 0; ok && k < count; ++k) {
    const std::int32_t t = DB_ABS(drc_find_gate(sources[k]));
    if (!drc_has_record(t)) {
      if (drc_type(root) == DBRT_STATE) {
        drc_get_name(root, drc_name_buffer);
        drc_locate(root);
        drc_get_name(db_rec<db_node>(root)->machine, drc_name_buffer2);
        drc_warning(DRC_X_STATE_CONSTANT, drc_name_buffer, drc_name_buffer2);
      } else if (t == 0) {
        DRC_CHECK_FAILED("drcclock");
      }
    } else if (t == root) {
      drc_debug(DRC_D_NOTE, "Clock depends on itself!");
    } else if (drc_is_input_pin(t)) {
    } else if (is_register(t)) {
      ++direct_registers;
    } else if (gate_seen) {
      // The first gate is examined in detail; a second gate among the sources makes the network
      // multi-level.
      if (!is_clock || drc_rules[DRC_MULTI_LEVEL_CLOCKS]) drc_warn_at_root(DRC_X_MULTI_LEVEL, root, word);
    } else {
      int n = 0;
      std::int32_t* gate_sources = drc_get_gate_sources(t, &n);
      if (gate_sources != nullptr) {
        gate_seen = true;
        int registers = 0;
        if (!drc_analyze_one_gate(gate_sources, n, &registers)) {
          ok = false;
          drc_report_clock_error(root, registers, gate_sources, n, is_clock);
        }
        drc_free(&gate_sources);
      }
    }
  }
  // Reported once after the loop, however many registers were met, and not at all when a gate has
  // already failed.
  if (direct_registers > 0 && ok && (!is_clock || drc_rules[DRC_RIPPLE_CLOCKS]))
    drc_warn_at_root(DRC_X_SOME_REGISTERS, root, word);
}

// Frees members before their group and leaves the list head null, so a repeated call does nothing.
void drc_free_group_list(drc_group** list) {
  while (*list != nullptr) {
    drc_group* g = *list;
    *list = g->next;
    while (g->members != nullptr) {
      drc_group_member* m = g->members;
      g->members = m->next;
      drc_free(&m);
    }
    drc_free(&g);
  }
}

void drc_cleanup_clock_groups() {
  drc_free_group_list(&drc_clock_groups);
  invalidate_group_index();
}
