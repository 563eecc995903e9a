// The ternary decision-diagram engine: every variable is a netlist node seen
// with an extra delay (the node itself, or a delayed copy driven by a DELAY
// device), every non-terminal vertex has one successor per level 0, 1 and X.
// Diagrams are combined by AND, OR and XOR through a memo of operand pairs
// (apply) and brought to canonical form level by level (reduction).

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "ddm/ddm_internal.h"

ddm_vertex* ddm_low_vertex = nullptr;
ddm_vertex* ddm_high_vertex = nullptr;
ddm_vertex* ddm_unknown_vertex = nullptr;
bool ddm_flat_apply = true;
std::uint64_t ddm_flat_applies = 0;

namespace {

constexpr std::uint32_t kTerminalIndex = 0xFFFFFFFFu;

// The apply memo: the result vertex of each operand pair (a, b), both ids
// below DDM_APPLY_LIMIT, combined in the current apply.  An apply meets
// about a hundred pairs on average and a few thousand at most, scattered
// over the 1200 x 1200 pairs: they are kept in an open-addressed table
// sized to them, which stays in the cache, and an entry belongs to the
// current apply only when it carries the apply's stamp, so that starting
// an apply clears nothing.
struct apply_slot {
  std::uint32_t pair = 0;   // a * DDM_APPLY_LIMIT + b
  std::uint32_t stamp = 0;  // the apply that wrote the entry; 0 none
  ddm_vertex* vertex = nullptr;
};
std::vector<apply_slot> apply_slots;
std::uint32_t apply_stamp = 0;
std::size_t apply_used = 0;  // entries of the current apply
constexpr std::size_t kApplyFirstSlots = 1024;
std::vector<ddm_vertex*> vertex_table;

std::size_t apply_home(std::uint32_t pair, std::size_t mask) {
  return static_cast<std::size_t>((pair * 0x9E3779B1u) >> 8) & mask;
}

// Starts a new apply in a stamped memo table (either apply's): nothing is
// cleared but where the stamps wrap.
template <class Slot>
void memo_clear(std::vector<Slot>& slots, std::uint32_t& stamp) {
  if (slots.empty()) slots.resize(kApplyFirstSlots);
  if (++stamp == 0) {  // the stamps wrapped: forget them all
    for (Slot& s : slots) s.stamp = 0;
    stamp = 1;
  }
}

// Doubles a stamped memo table, keeping the current apply's entries.
template <class Slot>
void memo_grow(std::vector<Slot>& slots, std::uint32_t stamp) {
  std::vector<Slot> old(slots.size() * 2);
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (const Slot& s : old) {
    if (s.stamp != stamp) continue;
    std::size_t at = apply_home(s.pair, mask);
    while (slots[at].stamp == stamp) at = (at + 1) & mask;
    slots[at] = s;
  }
}

// Empties the memo for a new apply.
void apply_clear() {
  memo_clear(apply_slots, apply_stamp);
  apply_used = 0;
}

// Doubles the table, keeping the current apply's entries.
void apply_grow() { memo_grow(apply_slots, apply_stamp); }

ddm_vertex* terminal(int value) { return value == 0 ? ddm_low_vertex : value == 1 ? ddm_high_vertex : ddm_unknown_vertex; }

ddm_vertex* make_terminal(int value) {
  ddm_vertex* v = ddm_alloc_vertex();
  v->index = kTerminalIndex;
  v->value = static_cast<std::int16_t>(value);
  v->id = value;
  return v;
}

// Packed diagrams.  A reduced diagram that every vertex of it reaches from
// its root, numbered 3 to the root's id, lies in one array by id: vertex id
// k at k - 3, the root last.  Its vertices are held by it alone (apply and
// copying make new vertices, nothing points into another diagram), so it is
// laid out, copied and freed by going along the array, and freeing gives the
// array back whole.  The arrays are kept by size class (1 << class).
std::vector<std::vector<ddm_vertex*>> packed_spares;

std::size_t packed_class(std::size_t n) { return static_cast<std::size_t>(std::bit_width(n - 1)); }

ddm_vertex* packed_alloc(std::size_t n) {
  ddm_vertex_count += static_cast<std::int32_t>(n);
  ddm_total_mem += static_cast<std::int64_t>(n * sizeof(ddm_vertex));
  ddm_num_allocs += static_cast<std::int32_t>(n);
  const std::size_t c = packed_class(n);
  if (packed_spares.size() <= c) packed_spares.resize(c + 1);
  if (packed_spares[c].empty()) return new ddm_vertex[std::size_t{1} << c];
  ddm_vertex* base = packed_spares[c].back();
  packed_spares[c].pop_back();
  return base;
}

void packed_free(ddm_vertex* base, std::size_t n) {
  ddm_vertex_count -= static_cast<std::int32_t>(n);
  ddm_total_mem -= static_cast<std::int64_t>(n * sizeof(ddm_vertex));
  ddm_num_allocs -= static_cast<std::int32_t>(n);
  packed_spares[packed_class(n)].push_back(base);
}

// The vertices of the packed diagram under root, and their number.
ddm_vertex* packed_base(const ddm_vertex* root, std::size_t* n) {
  *n = static_cast<std::size_t>(root->id - 2);
  return const_cast<ddm_vertex*>(root) - (*n - 1);
}

// Deletes the spare arrays (at the engine's release; vertices still held,
// reported as records left, keep theirs).
void release_packed_spares() {
  if (ddm_vertex_count != 0) return;
  for (auto& spares : packed_spares)
    for (ddm_vertex* base : spares) delete[] base;
  packed_spares.clear();
}

// The memo entry of the pair (a, b): its vertex, or a null one to be set
// before the next entry is asked for (a later entry may move the table).
// None when an id is out of range.
ddm_vertex** apply_entry(std::int32_t a, std::int32_t b) {
  if (a < 0 || b < 0 || a >= DDM_APPLY_LIMIT || b >= DDM_APPLY_LIMIT) return nullptr;
  const auto pair = static_cast<std::uint32_t>(a * DDM_APPLY_LIMIT + b);
  if (apply_slots.empty()) apply_clear();
  std::size_t mask = apply_slots.size() - 1;
  std::size_t at = apply_home(pair, mask);
  for (; apply_slots[at].stamp == apply_stamp; at = (at + 1) & mask)
    if (apply_slots[at].pair == pair) return &apply_slots[at].vertex;
  if (2 * (apply_used + 1) > apply_slots.size()) {  // keep the table at most half full
    apply_grow();
    mask = apply_slots.size() - 1;
    for (at = apply_home(pair, mask); apply_slots[at].stamp == apply_stamp; at = (at + 1) & mask) {
    }
  }
  ++apply_used;
  apply_slots[at] = {pair, apply_stamp, nullptr};
  return &apply_slots[at].vertex;
}

// Entries 3 up to this id may be set: a reduction clears only those.
std::size_t vertex_table_used = DDM_TABLE_SIZE;

void reset_vertex_table() {
  const std::size_t used = std::min(vertex_table_used + 1, vertex_table.size());
  std::fill(vertex_table.begin(), vertex_table.begin() + static_cast<std::ptrdiff_t>(used), nullptr);
  vertex_table_used = 2;
  if (vertex_table.size() >= 3) {
    vertex_table[0] = ddm_low_vertex;
    vertex_table[1] = ddm_high_vertex;
    vertex_table[2] = ddm_unknown_vertex;
  }
}

void fill_vlist(ddm_vertex* v, std::vector<std::vector<ddm_vertex*>>& table) {
  ddm_step();
  v->flag ^= 1;
  if (ddm_is_terminal(v)) return;
  if (v->index < table.size()) table[v->index].push_back(v);
  for (ddm_vertex* s : {v->low, v->high, v->unknown})
    if (s != nullptr && s->flag != v->flag) fill_vlist(s, table);
}

struct key {
  ddm_vertex* vertex;
  std::int32_t low, high, unknown;
};

bool key_less(const key& a, const key& b) {
  if (a.low != b.low) return a.low < b.low;
  if (a.high != b.high) return a.high < b.high;
  return a.unknown < b.unknown;
}

}  // namespace

bool ddm_is_terminal(const ddm_vertex* v) { return v != nullptr && v->value != -1; }

int ddm_engine_init() {
  ddm_engine_release();
  ddm_low_vertex = make_terminal(0);
  ddm_high_vertex = make_terminal(1);
  ddm_unknown_vertex = make_terminal(2);
  vertex_table.assign(DDM_TABLE_SIZE, nullptr);
  vertex_table_used = DDM_TABLE_SIZE;
  reset_vertex_table();
  apply_clear();
  return 1;
}

void ddm_engine_release() {
  apply_slots.clear();
  apply_slots.shrink_to_fit();
  apply_stamp = 0;
  apply_used = 0;
  vertex_table.clear();
  vertex_table.shrink_to_fit();
  for (std::uint32_t n = 0; n < ddm_node_lists.size(); ++n) ddm_free_node_list(n);
  ddm_free_vertex(&ddm_low_vertex);
  ddm_free_vertex(&ddm_high_vertex);
  ddm_free_vertex(&ddm_unknown_vertex);
  ddm_release_spare_vertices();
  release_packed_spares();
  if (ddm_vertex_count != 0)
    ddm_message(DDM_D_RECORDS_LEFT, "Vertices", ddm_vertex_count, static_cast<int>(sizeof(ddm_vertex)));
  if (ddm_node_count != 0) ddm_message(DDM_D_RECORDS_LEFT, "Nodes", ddm_node_count, static_cast<int>(sizeof(ddm_node)));
  if (ddm_total_mem != 0) ddm_message(DDM_D_MEMORY_LEFT, ddm_num_allocs, static_cast<int>(ddm_total_mem));
  ddm_vertex_count = ddm_node_count = ddm_num_allocs = 0;
  ddm_total_mem = 0;
}

void ddm_free_node_list(std::uint32_t node) {
  if (node >= ddm_node_lists.size()) return;
  for (ddm_node*& n : ddm_node_lists[node]) ddm_free_node(&n);
  ddm_node_lists[node].clear();
}

ddm_vertex* ddm_create_default_bdd(std::uint32_t node, std::int32_t minimum, std::int32_t path) {
  ddm_step();
  if (node == 1) return ddm_high_vertex;
  if (node == 2) return ddm_low_vertex;
  if (path - minimum < 0) {
    ddm_internal_error(DDM_I_NEGATIVE_DELAY, ddm_call_string("ddm_create_default_bdd(%d,%d,%d)", node, minimum, path));
    return nullptr;
  }
  ddm_node* r = ddm_leaf_variable(node, path - minimum);
  if (r == nullptr) return nullptr;
  ddm_vertex* v = ddm_alloc_vertex();
  v->node = r->node;
  v->index = static_cast<std::uint32_t>(r->index);
  v->low = ddm_low_vertex;
  v->high = ddm_high_vertex;
  v->unknown = ddm_unknown_vertex;
  return v;
}

namespace {
// The first entry of a delayed-copy list whose delay is not below delay.
std::vector<ddm_node*>::iterator first_not_below(std::vector<ddm_node*>& list, std::int32_t delay) {
  return std::lower_bound(list.begin(), list.end(), delay,
                          [](const ddm_node* n, std::int32_t d) { return n->delay < d; });
}
}  // namespace

ddm_node* ddm_leaf_variable(std::uint32_t node, std::int32_t delay) {
  if (node >= ddm_node_lists.size()) ddm_node_lists.resize(node + 1 + node / 2);
  if (ddm_node_lists[node].empty()) {
    ddm_node* head = ddm_alloc_node();
    head->node = node;
    head->ddm_index = -1;
    ddm_node_lists[node].push_back(head);
  }
  ddm_node* r = ddm_get_delayed_node(ddm_node_lists[node].front(), delay);
  if (r == nullptr) return nullptr;
  if (r->ddm_index != ddm_current_ddm_index) {
    r->ddm_index = ddm_current_ddm_index;
    r->index = ddm_current_index++;
  }
  return r;
}

ddm_node* ddm_find_leaf_variable(std::uint32_t node, std::int32_t delay) {
  if (node >= ddm_node_lists.size()) return nullptr;
  std::vector<ddm_node*>& list = ddm_node_lists[node];
  const auto at = first_not_below(list, delay);
  return at != list.end() && (*at)->delay == delay ? *at : nullptr;
}

ddm_node* ddm_get_delayed_node(ddm_node* head, std::int32_t delay) {
  ddm_step();
  std::vector<ddm_node*>& list = ddm_node_lists[head->node];
  const auto at = first_not_below(list, delay);
  if (at != list.end() && (*at)->delay == delay) return *at;
  std::uint32_t copy = 0, device = 0;
  if (!ddm_sna_error(sna_add_node(&copy, SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, ddm_snf_handle))) return nullptr;
  const std::uint32_t delays[1] = {static_cast<std::uint32_t>(delay)};
  const std::uint32_t pins[2] = {copy, head->node};
  if (!ddm_sna_error(sna_add_device(SNF_DELAY, 1, delays, 2, pins, &device, ddm_snf_handle))) return nullptr;
  sna_map_node(copy, ddm_snf_handle)->device = device;
  ddm_node* n = ddm_alloc_node();
  n->node = copy;
  n->delay = delay;
  n->ddm_index = -1;
  list.insert(at, n);
  return n;
}

// The terminal value of an operation on two levels (-1 a non-terminal
// operand that decides nothing), inlined into apply.
static inline int evaluate(int a, int b, int operation) {
  switch (operation) {
    case DDM_AND:
      if (a == 0 || b == 0) return 0;
      if (a == 1 && b == 1) return 1;
      if ((a == 2 && b != -1) || (b == 2 && a != -1)) return 2;
      return -1;
    case DDM_OR:
      if (a == 1 || b == 1) return 1;
      if (a == 0 && b == 0) return 0;
      if ((a == 2 && b != -1) || (b == 2 && a != -1)) return 2;
      return -1;
    case DDM_XOR:
      if (a == 2 || b == 2) return 2;
      if (a == -1 || b == -1) return -1;
      return a == b ? 0 : 1;
    default:
      ddm_internal_error(DDM_I_OPERATION, ddm_call_string("ddm_evaluate_operation(%d,%d,%d)", a, b, operation));
      return -1;
  }
}

int ddm_evaluate_operation(int a, int b, int operation) {
  ddm_step();
  return evaluate(a, b, operation);
}

// The levels of the apply being built: every vertex it makes, by variable
// index, in the order it makes them (depth first, low, high, unknown: the
// order a walk of the result from its root meets them), so that reducing
// the result need not walk it first.  Only while ddm_apply_bdd runs.
namespace {
std::vector<std::vector<ddm_vertex*>> apply_levels;
bool apply_collecting = false;
bool apply_uncollected = false;  // a vertex made past the levels' end

// Enters a vertex the reduction keeps under its id: its successors become
// the vertices of the table under the ids given, each counted once more as
// referenced, and it is marked kept.
void enter_kept_vertex(ddm_vertex* v, std::int32_t low, std::int32_t high, std::int32_t unknown) {
  v->ref_count = 0;
  v->low = vertex_table[static_cast<std::size_t>(low)];
  v->high = vertex_table[static_cast<std::size_t>(high)];
  v->unknown = vertex_table[static_cast<std::size_t>(unknown)];
  ++v->low->ref_count;
  ++v->high->ref_count;
  ++v->unknown->ref_count;
  v->flag = 1;
  vertex_table[static_cast<std::size_t>(v->id)] = v;
  vertex_table_used = static_cast<std::size_t>(v->id);
}
}  // namespace

static ddm_vertex* reduce_levels(ddm_vertex* root, std::vector<std::vector<ddm_vertex*>>& levels);
static void free_unreached(std::vector<ddm_vertex*>& kept);

ddm_vertex* ddm_apply_step(ddm_vertex* f, ddm_vertex* g, int operation) {
  ddm_step();
  ddm_vertex** entry = apply_entry(f->id, g->id);
  if (entry == nullptr) {
    ddm_message(DDM_D_APPLY_RANGE, ddm_call_string("ddm_get_apply_vertex(%d, %d)", f->id, g->id));
    return nullptr;
  }
  if (*entry != nullptr) {
    ++(*entry)->ref_count;
    return *entry;
  }
  ddm_step();  // the evaluation's step
  const int v = evaluate(f->value, g->value, operation);
  if (v >= 0 && v <= 2) return *entry = terminal(v);
  if (v != -1) {
    ddm_internal_error(DDM_I_TERMINAL, v, "ddm_apply_step()");
    return nullptr;
  }
  ddm_vertex* u = ddm_alloc_vertex();
  u->index = std::min(f->index, g->index);
  *entry = u;
  if (apply_collecting) {
    if (u->index < apply_levels.size())
      apply_levels[u->index].push_back(u);
    else
      apply_uncollected = true;
  }
  const bool f_here = f->index == u->index, g_here = g->index == u->index;
  u->node = f_here ? f->node : g->node;
  ddm_vertex* const fl[3] = {f_here ? f->low : f, f_here ? f->high : f, f_here ? f->unknown : f};
  ddm_vertex* const gl[3] = {g_here ? g->low : g, g_here ? g->high : g, g_here ? g->unknown : g};
  u->low = ddm_apply_step(fl[0], gl[0], operation);
  if (u->low != nullptr) u->high = ddm_apply_step(fl[1], gl[1], operation);
  if (u->high != nullptr) u->unknown = ddm_apply_step(fl[2], gl[2], operation);
  if (u->unknown == nullptr) {
    ddm_free_bdd(&u);
    return nullptr;
  }
  return u;
}

// Apply on flat copies of the operands.  Both operands of nearly every
// apply are reduced diagrams, which number their vertices 3 to the root's
// id, each id once, so each is laid out as an array by id; the vertices
// apply makes are kept as plain records numbered in the order they are
// made, and the reduction then allocates only the vertices it keeps.  It
// makes the same vertices in the same order as the apply on the vertices
// themselves (below), gives them the same ids and counts the same steps.
// Whatever it cannot take as it is (an id out of the memo's range or held
// by two vertices, a variable past the level table, an unknown operation)
// goes to the apply on the vertices instead.
namespace {

struct flat_vertex {  // an operand vertex, by id
  std::uint32_t index = kTerminalIndex;
  std::uint32_t node = 0;
  std::int32_t low = 0, high = 0, unknown = 0;  // successor ids
};

// A vertex made by the apply.  Successors are codes: 0, 1, 2 a terminal,
// 3 + k the k-th vertex made.  The id is 3 (a new vertex's) until reduced.
struct made_vertex {
  std::uint32_t index = 0;
  std::uint32_t node = 0;
  std::int32_t low = 0, high = 0, unknown = 0;
  std::int32_t id = 3;
};

struct flat_operand {
  std::vector<flat_vertex> at;            // by id, DDM_APPLY_LIMIT entries
  std::vector<const ddm_vertex*> holder;  // the vertex seen with each id
  std::vector<std::int32_t> used;         // the ids set, cleared after the apply
  std::vector<const ddm_vertex*> stack;

  void clear() {
    for (std::int32_t id : used) holder[static_cast<std::size_t>(id)] = nullptr;
    used.clear();
  }

  // Whether every successor lies on a later level than its predecessor.
  bool ordered = true;

  // Lays out the diagram under root; false when it cannot be laid out.
  bool lay_out(const ddm_vertex* root, std::size_t levels) {
    if (at.empty()) {
      at.resize(DDM_APPLY_LIMIT);
      holder.assign(DDM_APPLY_LIMIT, nullptr);
    }
    ordered = true;
    if (root != nullptr && root->packed) {
      if (root->id >= DDM_APPLY_LIMIT) return false;
      std::size_t n = 0;
      const ddm_vertex* base = packed_base(root, &n);
      for (std::size_t k = 0; k < n; ++k) {
        const ddm_vertex* v = base + k;
        if (v->index >= levels) return false;
        at[k + 3] = {v->index, v->node, v->low->id, v->high->id, v->unknown->id};
        for (const ddm_vertex* s : {v->low, v->high, v->unknown})
          if (s->value == -1 && s->index <= v->index) ordered = false;
      }
      return true;
    }
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
      const ddm_vertex* v = stack.back();
      stack.pop_back();
      if (v == nullptr) return false;
      if (v->value != -1) {  // a terminal: one of the three, under its own id
        if (v != terminal(v->value) || v->id != v->value) return false;
        continue;
      }
      if (v->id < 3 || v->id >= DDM_APPLY_LIMIT || v->index >= levels) return false;
      const auto id = static_cast<std::size_t>(v->id);
      if (holder[id] == v) continue;
      if (holder[id] != nullptr) return false;
      if (v->low == nullptr || v->high == nullptr || v->unknown == nullptr) return false;
      holder[id] = v;
      used.push_back(v->id);
      at[id] = {v->index, v->node, v->low->id, v->high->id, v->unknown->id};
      for (const ddm_vertex* s : {v->low, v->high, v->unknown})
        if (s->value == -1 && s->index <= v->index) ordered = false;
      stack.push_back(v->unknown);
      stack.push_back(v->high);
      stack.push_back(v->low);
    }
    return true;
  }
};

flat_operand flat_f, flat_g;
std::vector<made_vertex> made;
// The made vertices by variable, in making order: the first made_level_count
// levels belong to the current apply.  The table never shrinks, so that its
// levels keep their storage from apply to apply.
std::vector<std::vector<std::int32_t>> made_levels;
std::size_t made_level_count = 0;

// The memo of the flat apply: the code of each operand pair's result.
struct flat_slot {
  std::uint32_t pair = 0;
  std::uint32_t stamp = 0;
  std::int32_t code = 0;
};
std::vector<flat_slot> flat_slots;
std::uint32_t flat_stamp = 0;
std::size_t flat_used = 0;

void flat_clear() {
  memo_clear(flat_slots, flat_stamp);
  flat_used = 0;
}

void flat_grow() { memo_grow(flat_slots, flat_stamp); }

struct flat_apply {
  std::int8_t value[4][4];  // the operation on two levels (-1 a non-terminal), by level + 1
  std::uint64_t steps = 0;
  // The memo's table, mask and stamp, and the operands, held here while
  // the apply runs (the table is refreshed when it grows).
  flat_slot* slots = nullptr;
  std::size_t mask = 0;
  std::uint32_t stamp = 0;
  const flat_vertex* fs = nullptr;
  const flat_vertex* gs = nullptr;

  void refresh() {
    slots = flat_slots.data();
    mask = flat_slots.size() - 1;
  }

  // The code of (f, g) combined: a memo hit (here), or else a terminal or
  // a new vertex.
  std::int32_t step(std::int32_t f, std::int32_t g) {
    ++steps;
    const auto pair = static_cast<std::uint32_t>(f * DDM_APPLY_LIMIT + g);
    std::size_t at = apply_home(pair, mask);
    for (; slots[at].stamp == stamp; at = (at + 1) & mask)
      if (slots[at].pair == pair) return slots[at].code;
    return miss(f, g, pair, at);
  }

  // A pair not met before in this apply, whose memo slot is at.
  std::int32_t miss(std::int32_t f, std::int32_t g, std::uint32_t pair, std::size_t at) {
    if (2 * (flat_used + 1) > flat_slots.size()) {
      flat_grow();
      refresh();
      for (at = apply_home(pair, mask); slots[at].stamp == stamp; at = (at + 1) & mask) {
      }
    }
    ++flat_used;
    ++steps;  // the evaluation's step
    const std::int8_t v = value[f < 3 ? f + 1 : 0][g < 3 ? g + 1 : 0];
    if (v >= 0) {
      slots[at] = {pair, stamp, v};
      return v;
    }
    const std::int32_t code = static_cast<std::int32_t>(made.size()) + 3;
    slots[at] = {pair, stamp, code};
    const flat_vertex& fv = fs[f];
    const flat_vertex& gv = gs[g];
    const std::uint32_t index = std::min(fv.index, gv.index);
    const bool f_here = fv.index == index, g_here = gv.index == index;
    made.push_back({index, f_here ? fv.node : gv.node, 0, 0, 0, 3});
    made_levels[index].push_back(code - 3);
    const std::int32_t fl[3] = {f_here ? fv.low : f, f_here ? fv.high : f, f_here ? fv.unknown : f};
    const std::int32_t gl[3] = {g_here ? gv.low : g, g_here ? gv.high : g, g_here ? gv.unknown : g};
    const auto k = static_cast<std::size_t>(code - 3);
    const std::int32_t low = step(fl[0], gl[0]);
    made[k].low = low;
    const std::int32_t high = step(fl[1], gl[1]);
    made[k].high = high;
    const std::int32_t unknown = step(fl[2], gl[2]);
    made[k].unknown = unknown;
    return code;
  }
};

std::int32_t made_id(std::int32_t code) {
  return code < 3 ? code : made[static_cast<std::size_t>(code - 3)].id;
}

struct flat_key {
  std::int32_t made;
  std::int32_t low, high, unknown;
};

bool flat_key_less(const flat_key& a, const flat_key& b) {
  if (a.low != b.low) return a.low < b.low;
  if (a.high != b.high) return a.high < b.high;
  return a.unknown < b.unknown;
}

// Numbers the made vertices level by level from the last, as reduce_levels
// numbers vertices (the same order, sort and ids): a vertex whose 0 and 1
// successors agree takes their id, equal vertices of a level one id, and
// keep(key) is told of each vertex given a new id.  step() counts each
// level and vertex; full() runs before a table-full message, which ends
// the numbering with false.
template <class Step, class Full, class Keep>
bool number_made_levels(std::int32_t& counter, Step&& step, Full&& full, Keep&& keep) {
  static std::vector<flat_key> keys;
  for (std::size_t k = made_level_count; k-- > 0;) {
    step();
    keys.clear();
    const std::vector<std::int32_t>& level = made_levels[k];
    for (std::size_t n = level.size(); n-- > 0;) {  // the walk's order, reversed
      step();
      made_vertex& m = made[static_cast<std::size_t>(level[n])];
      const std::int32_t low = made_id(m.low), high = made_id(m.high);
      if (low == high) {
        m.id = low;
        continue;
      }
      if (static_cast<std::int32_t>(keys.size()) >= DDM_TABLE_SIZE) {
        full();
        ddm_message(DDM_D_TABLE_FULL,
                    ddm_call_string("ddm_add_to_sort_table(%d)", static_cast<int>(keys.size())));
        return false;
      }
      keys.push_back({level[n], low, high, made_id(m.unknown)});
    }
    std::sort(keys.begin(), keys.end(), flat_key_less);
    const flat_key* last = nullptr;
    for (const flat_key& kv : keys) {
      made_vertex& m = made[static_cast<std::size_t>(kv.made)];
      if (last != nullptr && kv.low == last->low && kv.high == last->high && kv.unknown == last->unknown) {
        m.id = made[static_cast<std::size_t>(last->made)].id;
        continue;
      }
      if (counter + 1 >= DDM_TABLE_SIZE) {
        full();
        ddm_message(DDM_D_TABLE_FULL, ddm_call_string("ddm_add_to_vertex_table(%d)", counter + 1));
        return false;
      }
      m.id = ++counter;
      keep(kv);
      last = &kv;
    }
  }
  return true;
}

// Reduces the made vertices as reduce_levels reduces vertices (the same
// order, sort and ids), allocating only those it keeps.
ddm_vertex* flat_reduce() {
  static std::vector<ddm_vertex*> kept;
  kept.clear();
  std::int32_t counter = 2;
  const bool failed = !number_made_levels(
      counter, [] { ddm_step(); }, [] {},
      [](const flat_key& kv) {
        const made_vertex& m = made[static_cast<std::size_t>(kv.made)];
        ddm_vertex* v = ddm_alloc_vertex();
        kept.push_back(v);
        v->node = m.node;
        v->index = m.index;
        v->id = m.id;
        enter_kept_vertex(v, made_id(m.low), made_id(m.high), made_id(m.unknown));
      });
  ddm_vertex* result = nullptr;
  if (!failed) {
    result = vertex_table[static_cast<std::size_t>(made.front().id)];
    ++result->ref_count;
  }
  reset_vertex_table();
  if (failed)
    for (ddm_vertex*& v : kept) ddm_free_vertex(&v);
  else
    free_unreached(kept);
  return result;
}

// The same for made vertices whose successors all lie on later levels
// (operands whose levels are in order): every successor is numbered before
// its predecessor, so the ids are settled first and the vertices allocated
// after, packed when the result reaches all of them.
ddm_vertex* flat_reduce_ordered() {
  struct numbered {
    std::int32_t made;
    std::int32_t low, high, unknown;  // the successors' ids
  };
  static std::vector<numbered> kept;  // by id, from 3
  kept.clear();
  std::int32_t counter = 2;
  // A step per level and per vertex reduced, counted at the end (or before
  // a message).
  std::uint64_t steps = 0;
  if (!number_made_levels(
          counter, [&] { ++steps; }, [&] { ddm_steps(steps); },
          [](const flat_key& kv) {
            kept.push_back({kv.made, kv.low, kv.high, kv.unknown});
          }))
    return nullptr;
  ddm_steps(steps);
  const std::int32_t root = made.front().id;
  const std::size_t n = kept.size();
  // References to each kept vertex: from kept vertices and the result.
  static std::vector<std::int32_t> refs;
  refs.assign(n, 0);
  std::int32_t terminal_refs[3] = {0, 0, 0};
  const auto refer = [&](std::int32_t id, std::int32_t by) {
    if (id < 3)
      terminal_refs[id] += by;
    else
      refs[static_cast<std::size_t>(id - 3)] += by;
  };
  refer(root, 1);
  for (const numbered& e : kept)
    for (std::int32_t s : {e.low, e.high, e.unknown}) refer(s, 1);
  bool unreached = false;
  for (std::size_t k = n; k-- > 0;)
    if (refs[k] == 0) unreached = true;
  for (int t = 0; t < 3; ++t) terminal(t)->ref_count += terminal_refs[t];
  if (root < 3) {
    // The result is a terminal: the vertices kept below it are not needed.
    for (const numbered& e : kept)
      for (std::int32_t s : {e.low, e.high, e.unknown})
        if (s < 3) --terminal(s)->ref_count;
    return terminal(root);
  }
  if (!unreached && root == counter) {
    ddm_vertex* base = packed_alloc(n);
    for (std::size_t k = 0; k < n; ++k) {
      const numbered& e = kept[k];
      const made_vertex& m = made[static_cast<std::size_t>(e.made)];
      ddm_vertex* v = base + k;
      *v = ddm_vertex{};
      v->node = m.node;
      v->index = m.index;
      v->id = static_cast<std::int32_t>(k) + 3;
      v->flag = 1;
      v->packed = 1;
      v->ref_count = refs[k];
      v->low = e.low < 3 ? terminal(e.low) : base + (e.low - 3);
      v->high = e.high < 3 ? terminal(e.high) : base + (e.high - 3);
      v->unknown = e.unknown < 3 ? terminal(e.unknown) : base + (e.unknown - 3);
    }
    return base + (n - 1);
  }
  // Vertices one by one, as the reduction of vertices allocates them, then
  // those the result does not reach given back.
  static std::vector<ddm_vertex*> vertices;
  vertices.clear();
  for (std::size_t k = 0; k < n; ++k) {
    const numbered& e = kept[k];
    const made_vertex& m = made[static_cast<std::size_t>(e.made)];
    ddm_vertex* v = ddm_alloc_vertex();
    v->node = m.node;
    v->index = m.index;
    v->id = static_cast<std::int32_t>(k) + 3;
    v->flag = 1;
    v->ref_count = refs[k];
    v->low = e.low < 3 ? terminal(e.low) : vertices[static_cast<std::size_t>(e.low - 3)];
    v->high = e.high < 3 ? terminal(e.high) : vertices[static_cast<std::size_t>(e.high - 3)];
    v->unknown = e.unknown < 3 ? terminal(e.unknown) : vertices[static_cast<std::size_t>(e.unknown - 3)];
    vertices.push_back(v);
  }
  ddm_vertex* result = vertices[static_cast<std::size_t>(root - 3)];
  free_unreached(vertices);
  return result;
}

// The flat apply of f and g; false (nothing done) when it cannot take them.
bool apply_flat(ddm_vertex* f, ddm_vertex* g, int operation, ddm_vertex** result) {
  if (operation != DDM_AND && operation != DDM_OR && operation != DDM_XOR) return false;
  const std::size_t count = static_cast<std::size_t>(std::max(ddm_current_index, 0));
  const bool laid_out = flat_f.lay_out(f, count) && flat_g.lay_out(g, count);
  if (!laid_out) {
    flat_f.clear();
    flat_g.clear();
    return false;
  }
  ++ddm_flat_applies;
  flat_apply a;
  for (int x = -1; x <= 2; ++x)
    for (int y = -1; y <= 2; ++y) a.value[x + 1][y + 1] = static_cast<std::int8_t>(evaluate(x, y, operation));
  for (int t = 0; t < 3; ++t)
    flat_f.at[static_cast<std::size_t>(t)] = flat_g.at[static_cast<std::size_t>(t)] = {};
  flat_clear();
  a.refresh();
  a.stamp = flat_stamp;
  a.fs = flat_f.at.data();
  a.gs = flat_g.at.data();
  made.clear();
  if (made_levels.size() < count) made_levels.resize(count);
  for (std::size_t k = 0; k < count; ++k) made_levels[k].clear();
  made_level_count = count;
  const std::int32_t root = a.step(f->id, g->id);
  flat_f.clear();
  flat_g.clear();
  ddm_steps(a.steps);
  if (root < 3) {
    *result = terminal(root);
    return true;
  }
  // The walk that the levels replace counted a step per vertex it met:
  // each made vertex, and each terminal it first reached (a terminal's
  // traversal mark is set by its first walk and never cleared).  Every made
  // vertex's mark would be set by that walk.
  std::uint64_t met = made.size();
  for (const made_vertex& m : made) {
    if (ddm_low_vertex->flag != 0 && ddm_high_vertex->flag != 0 && ddm_unknown_vertex->flag != 0) break;
    for (std::int32_t s : {m.low, m.high, m.unknown})
      if (s < 3 && terminal(s)->flag != 1) {
        terminal(s)->flag ^= 1;
        ++met;
      }
  }
  ddm_steps(met);
  *result = flat_f.ordered && flat_g.ordered ? flat_reduce_ordered() : flat_reduce();
  return true;
}

}  // namespace

ddm_vertex* ddm_apply_bdd(ddm_vertex* f, ddm_vertex* g, int operation) {
  if (ddm_vertex* result = nullptr; ddm_flat_apply && apply_flat(f, g, operation, &result)) return result;
  apply_clear();
  const std::size_t count = static_cast<std::size_t>(std::max(ddm_current_index, 0));
  if (apply_levels.size() < count) apply_levels.resize(count);
  for (auto& level : apply_levels) level.clear();
  apply_levels.resize(count);
  apply_collecting = true;
  apply_uncollected = false;
  ddm_vertex* u = ddm_apply_step(f, g, operation);
  apply_collecting = false;
  if (u == nullptr) return nullptr;
  if (apply_uncollected) return ddm_reduce_bdd(u);  // walked as before
  if (ddm_is_terminal(u)) return u;
  // The walk that collecting the levels replaces counted a step per vertex
  // it met: each made vertex, and each terminal it first reached (a
  // terminal's traversal mark is set by its first walk and never cleared).
  std::size_t met = 0;
  for (const auto& level : apply_levels) met += level.size();
  const bool all_marked =
      ddm_low_vertex->flag != 0 && ddm_high_vertex->flag != 0 && ddm_unknown_vertex->flag != 0;
  for (auto& level : apply_levels) {
    for (ddm_vertex* v : level) {
      v->flag ^= 1;
      if (all_marked) continue;
      for (ddm_vertex* s : {v->low, v->high, v->unknown})
        if (ddm_is_terminal(s) && s->flag != v->flag) {
          s->flag ^= 1;
          ++met;
        }
    }
    std::reverse(level.begin(), level.end());
  }
  for (std::size_t k = 0; k < met; ++k) ddm_step();
  return reduce_levels(u, apply_levels);
}

void ddm_fill_vlist_table(ddm_vertex* root, std::vector<std::vector<ddm_vertex*>>& table) {
  const std::size_t count = static_cast<std::size_t>(std::max(ddm_current_index, 0));
  if (table.size() < count) table.resize(count);
  for (std::size_t k = 0; k < table.size(); ++k) table[k].clear();
  table.resize(count);
  if (root != nullptr && !ddm_is_terminal(root)) fill_vlist(root, table);
  for (auto& level : table) std::reverse(level.begin(), level.end());
}

std::vector<std::vector<ddm_vertex*>> ddm_init_vlist_table(ddm_vertex* root) {
  std::vector<std::vector<ddm_vertex*>> table;
  ddm_fill_vlist_table(root, table);
  return table;
}

ddm_vertex* ddm_reduce_bdd(ddm_vertex* root) {
  if (ddm_is_terminal(root)) return root;
  // Reused from one reduction to the next.
  static std::vector<std::vector<ddm_vertex*>> levels;
  ddm_fill_vlist_table(root, levels);
  return reduce_levels(root, levels);
}

// Frees the vertices a reduction kept (in the order it numbered them) that
// the result does not reach.  A vertex whose 0 and 1 branches agree is
// dropped with its X branch, and what only that branch reached would be
// held to the end of the run: no kept vertex and not the result refers to
// it (its reference count is 0).  Numbered below their predecessors, they
// are given back from the last one down, so that one freed lets go of the
// vertices below it.
static void free_unreached(std::vector<ddm_vertex*>& kept) {
  for (std::size_t k = kept.size(); k-- > 0;) {
    ddm_vertex* v = kept[k];
    if (v->ref_count != 0) continue;
    for (ddm_vertex* s : {v->low, v->high, v->unknown}) --s->ref_count;
    ddm_free_vertex(&kept[k]);
  }
}

// Reduces the diagram whose non-terminal vertices the levels hold, each
// level in the order a walk from the root meets them, reversed.
static ddm_vertex* reduce_levels(ddm_vertex* root, std::vector<std::vector<ddm_vertex*>>& levels) {
  static std::vector<key> keys;
  static std::vector<ddm_vertex*> kept;
  kept.clear();
  std::int32_t counter = 2;
  bool failed = false;
  for (std::size_t k = levels.size(); k-- > 0 && !failed;) {
    ddm_step();
    keys.clear();
    for (ddm_vertex* v : levels[k]) {
      ddm_step();
      if (v->low->id == v->high->id) {
        v->id = v->low->id;
        v->flag = 0;
        continue;
      }
      if (static_cast<std::int32_t>(keys.size()) >= DDM_TABLE_SIZE) {
        ddm_message(DDM_D_TABLE_FULL, ddm_call_string("ddm_add_to_sort_table(%d)", static_cast<int>(keys.size())));
        failed = true;
        break;
      }
      keys.push_back({v, v->low->id, v->high->id, v->unknown->id});
    }
    if (failed) break;
    // Equal keys share one id, whichever of their vertices is kept.
    std::sort(keys.begin(), keys.end(), key_less);
    const key* last = nullptr;
    for (const key& kv : keys) {
      ddm_vertex* v = kv.vertex;
      if (last != nullptr && kv.low == last->low && kv.high == last->high && kv.unknown == last->unknown) {
        v->id = last->vertex->id;
        v->flag = 0;
        continue;
      }
      if (counter + 1 >= DDM_TABLE_SIZE) {
        ddm_message(DDM_D_TABLE_FULL, ddm_call_string("ddm_add_to_vertex_table(%d)", counter + 1));
        failed = true;
        break;
      }
      v->id = ++counter;
      enter_kept_vertex(v, v->low->id, v->high->id, v->unknown->id);
      kept.push_back(v);
      last = &kv;
    }
  }
  ddm_vertex* result = nullptr;
  if (!failed) {
    result = vertex_table[static_cast<std::size_t>(root->id)];
    ++result->ref_count;
  }
  reset_vertex_table();
  for (auto& level : levels)
    for (ddm_vertex*& v : level)
      if (failed || v->flag == 0) ddm_free_vertex(&v);
  if (!failed) free_unreached(kept);
  return result;
}

ddm_vertex* ddm_copy_bdd(const ddm_vertex* root, const ddm_variable_map* first,
                         const ddm_variable_map* then) {
  if (root == nullptr || ddm_is_terminal(root)) return const_cast<ddm_vertex*>(root);
  if (root->packed) {
    // Vertex for vertex along the array, into a packed copy: the same ids and
    // reference counts, the traversal marks clear as on new vertices.
    std::size_t n = 0;
    const ddm_vertex* base = packed_base(root, &n);
    ddm_vertex* copy = packed_alloc(n);
    for (std::size_t k = 0; k < n; ++k) {
      const ddm_vertex& v = base[k];
      ddm_vertex& c = copy[k];
      c = v;
      c.flag = 0;
      for (const ddm_variable_map* map : {first, then})
        if (map != nullptr && c.index < map->to.size()) std::tie(c.index, c.node) = map->to[c.index];
      for (ddm_vertex** s : {&c.low, &c.high, &c.unknown})
        if ((*s)->value == -1) *s = copy + (*s - base);
    }
    return copy + (n - 1);
  }
  // A reduced diagram numbers its vertices 3 to the root's id, each id once.
  // The table is kept from copy to copy (a copy makes no other copy) and
  // cleared as far as the next copy uses it.
  static std::vector<std::pair<const ddm_vertex*, ddm_vertex*>> copies;
  const std::size_t used = static_cast<std::size_t>(std::max(root->id, 3)) + 1;
  if (copies.size() < used) copies.resize(used);
  std::fill(copies.begin(), copies.begin() + static_cast<std::ptrdiff_t>(used),
            std::pair<const ddm_vertex*, ddm_vertex*>{});
  std::unordered_map<const ddm_vertex*, ddm_vertex*> others;  // vertices outside that numbering
  const auto copy_of = [&](const ddm_vertex* v, auto& self) -> ddm_vertex* {
    if (ddm_is_terminal(v)) return const_cast<ddm_vertex*>(v);
    const bool numbered = v->id >= 3 && static_cast<std::size_t>(v->id) < used &&
                          (copies[static_cast<std::size_t>(v->id)].first == nullptr ||
                           copies[static_cast<std::size_t>(v->id)].first == v);
    ddm_vertex* found = nullptr;
    if (numbered)
      found = copies[static_cast<std::size_t>(v->id)].second;
    else if (auto at = others.find(v); at != others.end())
      found = at->second;
    if (found != nullptr) {
      ++found->ref_count;
      return found;
    }
    ddm_vertex* c = ddm_alloc_vertex();
    c->node = v->node;
    c->index = v->index;
    for (const ddm_variable_map* map : {first, then})
      if (map != nullptr && c->index < map->to.size()) std::tie(c->index, c->node) = map->to[c->index];
    c->id = v->id;
    if (numbered)
      copies[static_cast<std::size_t>(v->id)] = {v, c};
    else
      others.emplace(v, c);
    c->low = self(v->low, self);
    c->high = self(v->high, self);
    c->unknown = self(v->unknown, self);
    return c;
  };
  return copy_of(root, copy_of);
}

// Gives back a non-terminal vertex's successors, then the vertex itself
// once no other predecessor holds it.  Terminal successors are only let go.
static void free_vertices(ddm_vertex** at) {
  ddm_vertex* v = *at;
  ddm_step();
  for (ddm_vertex** s : {&v->low, &v->high, &v->unknown}) {
    // A packed diagram's vertices are freed with it, never one by one.
    if (*s != nullptr && (*s)->value == -1 && !(*s)->packed) free_vertices(s);
    *s = nullptr;
  }
  if (--v->ref_count <= 0) ddm_free_vertex(at);
}

void ddm_free_bdd(ddm_vertex** root) {
  if (*root == nullptr || ddm_is_terminal(*root)) return;
  if ((*root)->packed) {
    // Held elsewhere too (nothing does that today): only let go of.
    if (--(*root)->ref_count > 0) {
      *root = nullptr;
      return;
    }
    // Freeing vertex by vertex counts a step for the root and one for
    // every successor that is not a terminal.
    std::size_t n = 0;
    ddm_vertex* base = packed_base(*root, &n);
    std::uint64_t steps = 1;
    for (std::size_t k = 0; k < n; ++k)
      for (const ddm_vertex* s : {base[k].low, base[k].high, base[k].unknown})
        steps += s->value == -1 ? 1 : 0;
    ddm_steps(steps);
    packed_free(base, n);
    *root = nullptr;
    return;
  }
  free_vertices(root);
}

ddm_vertex* ddm_invert_bdd(ddm_vertex* v) {
  ddm_step();
  if (ddm_is_terminal(v)) {
    if (v->value == 0) return ddm_high_vertex;
    if (v->value == 1) return ddm_low_vertex;
    if (v->value == 2) return v;
    ddm_internal_error(DDM_I_TERMINAL, static_cast<int>(v->value), "ddm_invert_bdd()");
    return v;
  }
  v->flag ^= 1;
  for (ddm_vertex** s : {&v->low, &v->high, &v->unknown})
    if (ddm_is_terminal(*s) || (*s)->flag != v->flag) *s = ddm_invert_bdd(*s);
  return v;
}
