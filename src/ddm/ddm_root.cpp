// The timing netlist optimiser: loads the design's timing netlist, walks
// every keeper node in ascending id, replaces each cone of at least three
// reducible devices by a decision-diagram model whose delay is the cone's
// shortest path (longer paths keep their difference in delayed copies of
// their leaves), keeps whatever a named node needs, deletes the rest and
// writes the netlist back.  Cones too large to combine are split onto new
// internal nodes, so every node of the netlist keeps its own function.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <strings.h>

#include "cmpw/cmp.h"
#include "ddm/ddm_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"

sna_handle ddm_snf_handle = SNA_NO_HANDLE;
char ddm_snf_filename[SNA_PATH_SIZE + 1] = "";
int ddm_snf_read = 0, ddm_snf_edit = 0;
int ddm_percent_done = 0;
int ddm_dump_flag = 0, ddm_compiled_model = 0, ddm_reduce_mcell = 0, ddm_reduce_risefall = 0, ddm_name_flag = 0;
std::int32_t ddm_current_ddm_index = 0, ddm_current_index = 0, ddm_model_count = 0;
std::int32_t ddm_split_one_ids = 400, ddm_split_two_ids = 700;
bool ddm_replay_walks = true;

namespace {

constexpr std::int32_t kNoMinimum = 32767;

// The walks of one root, memoised: a cone that reaches one node at one path
// delay through several paths walks it once.  The minimum delay search
// skips a node already explored at no larger path delay once three devices
// are counted (a revisit can then change neither the minimum nor the
// count's test); the diagram walk keeps the diagram of (node, path delay)
// and hands out copies.
std::map<std::uint32_t, std::int32_t> explored;

// A diagram kept for reuse, shared by the walk memo, the steps of a walk
// and the recorded walks.  Freed with its last holder.
struct shared_diagram {
  ddm_vertex* root = nullptr;
  explicit shared_diagram(ddm_vertex* r) : root(r) {}
  shared_diagram(const shared_diagram&) = delete;
  shared_diagram& operator=(const shared_diagram&) = delete;
  ~shared_diagram() { ddm_free_bdd(&root); }
};
// A kept diagram seen through a renumbering of its variables (none: as it is).
struct diagram_ref {
  std::shared_ptr<shared_diagram> base;
  std::shared_ptr<const ddm_variable_map> map;
  ddm_vertex* copy() const { return ddm_copy_bdd(base->root, map.get()); }
};

struct kept_walk {
  diagram_ref diagram;
  std::uint64_t serial = 0;  // the order in which the memo entries were made
};
std::map<std::pair<std::uint32_t, std::int32_t>, kept_walk> walked;
std::uint64_t walked_serial = 0;

// Every cone of a run is combined anew from its leaves, with its own
// variable numbering and delays counted from its own minimum.  The carry
// chain of an adder is therefore walked once per output above it, each
// time to the same diagram up to the numbering and the delays of its
// variables.  A walk of a node is recorded as the steps it took that leave
// a trace outside the diagram (the leaves it numbered, the partial results
// it split onto new nodes, the diagrams it kept in the memo) and its
// result; when the node is walked again in a later cone and replaying the
// record is certain to do exactly what the walk would do, the record is
// replayed instead: same delayed copies, same new nodes and models in the
// same order, same messages, same diagram.
enum class step_kind : std::uint8_t { leaf, walk, split_one, split_two, model, carrier };
struct step {
  step_kind kind = step_kind::leaf;
  std::uint32_t node = 0;   // leaf, walked node, carrier; the (first) input of a split
  std::uint32_t other = 0;  // leaf and walked node: its driver; second input of a split
  std::int32_t at = 0;      // leaf: its delay; walked node: its path delay
  std::uint32_t index = 0;  // leaf and carrier: the variable's index
  diagram_ref diagram;      // walked node: the diagram kept in the memo; model: its diagram
};
// The steps of the current cone, in order (a walk's steps are a slice).
std::vector<step> steps;
// The walks in progress that may be recorded, innermost last.
struct open_walk {
  std::size_t first_step = 0;
  std::uint64_t serial = 0, messages = 0;
  bool tainted = false;  // used a memo entry made before it began
};
std::vector<open_walk> open_walks;

struct recorded_walk {
  std::vector<step> steps;
  std::int32_t path = 0, offset = 0;  // where the walk started: path delay, minus the minimum
  diagram_ref result;
  std::vector<std::uint32_t> variables;  // steps that first name a variable, in order
  std::vector<std::uint32_t> by_index;   // the same ordinals sorted by the variable's index
  std::uint32_t index_span = 0;          // above every variable index of the record
};
std::unordered_map<std::uint32_t, recorded_walk> recorded;
std::size_t recorded_steps = 0;
// Whether the walks of the current cone are recorded: a record serves only
// a later cone, so the last cone's walks are not.
bool recording_walks = true;
// Records stop being made beyond this many steps in all.
constexpr std::size_t kRecordedStepLimit = std::size_t{1} << 20;

// Device pins that read each node, counted before the walks.  A node read
// once is reached again at one path delay only through a reader that is
// itself reached again, whose diagram is kept: its own is not worth a copy.
std::vector<std::uint32_t> readers;

bool worth_keeping(std::uint32_t node) { return node >= readers.size() || readers[node] > 1; }

void forget_walks() {
  explored.clear();
  walked.clear();
  steps.clear();
  open_walks.clear();
}

void forget_records() {
  recorded.clear();
  recorded_steps = 0;
}

bool setting_is(const char* key, const char* value) {
  const char* v = ge_get_cfg(key);
  return v != nullptr && strcasecmp(v, value) == 0;
}

void advance(int percent) {
  ddm_percent_done += percent;
  mdp_AdvanceMeter(ddm_percent_done);
}

void announce(const char* step) { ddm_message(DDM_D_STEP, step); }

const snf_device* device_of(std::uint32_t device) { return sna_map_device(device, ddm_snf_handle); }

std::uint32_t driver_of(std::uint32_t node) {
  const snf_node* n = sna_map_node(node, ddm_snf_handle);
  return n != nullptr ? n->device : 0;
}

std::uint32_t pin_of(std::uint32_t device, std::uint32_t pin) { return device_of(device)->pins()[pin]; }

// The operation a device combines its inputs with, 0 for its single input;
// inverted when it complements the result.
bool combination(std::uint32_t type, int* operation, bool* inverted) {
  *inverted = type == SNF_NAND || type == SNF_NOT || type == SNF_NOR || type == SNF_XNOR;
  switch (type) {
    case SNF_AND: case SNF_NAND: *operation = DDM_AND; return true;
    case SNF_OR: case SNF_NOR: *operation = DDM_OR; return true;
    case SNF_XOR: case SNF_XNOR: *operation = DDM_XOR; return true;
    case SNF_DELAY: case SNF_NOT: case SNF_WIRE: case SNF_RFDLY: *operation = 0; return true;
    default: return false;
  }
}

// A new internal node that carries a partial result of a split cone.
std::uint32_t new_carrier() {
  std::uint32_t node = 0;
  if (!ddm_sna_error(sna_add_node(&node, SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, ddm_snf_handle))) return 0;
  return node;
}

// A memo entry made at `serial` was taken: the open walks begun after it
// depend on the cone they run in and are not recorded.
void took_entry(std::uint64_t serial) {
  for (auto w = open_walks.rbegin(); w != open_walks.rend() && w->serial > serial; ++w) w->tainted = true;
}

// The renumbering `first`, then `then`, as one.
std::shared_ptr<const ddm_variable_map> through(const std::shared_ptr<const ddm_variable_map>& first,
                                                const std::shared_ptr<const ddm_variable_map>& then) {
  if (!first) return then;
  auto joined = std::make_shared<ddm_variable_map>();
  joined->to.assign(first->to.size(), {ddm_variable_map::kNoVariable, 0});
  for (std::size_t k = 0; k < first->to.size(); ++k)
    if (first->to[k].first < then->to.size()) joined->to[k] = then->to[first->to[k].first];
  return joined;
}

// Records the walk of v that just ended with `result`, unless it took a memo
// entry older than itself or sent a message its steps do not account for.
void record_walk(std::uint32_t v, std::int32_t path, std::int32_t minimum, const open_walk& w,
                 const diagram_ref& result) {
  if (w.tainted) return;
  std::uint64_t messages = 0;
  std::uint32_t span = 0;
  for (std::size_t k = w.first_step; k < steps.size(); ++k) switch (steps[k].kind) {
      case step_kind::split_one:
      case step_kind::split_two:
      case step_kind::model:
        ++messages;
        break;
      case step_kind::leaf:
      case step_kind::carrier:
        span = std::max(span, steps[k].index + 1);
        break;
      case step_kind::walk:
        break;
    }
  if (ddm_messages_sent - w.messages != messages) return;
  const std::size_t count = steps.size() - w.first_step;
  const auto old = recorded.find(v);
  const std::size_t replaced = old != recorded.end() ? old->second.steps.size() : 0;
  if (recorded_steps - replaced + count > kRecordedStepLimit) return;
  recorded_walk r;
  r.steps.assign(steps.begin() + static_cast<std::ptrdiff_t>(w.first_step), steps.end());
  r.path = path;
  r.offset = path - minimum;
  r.result = result;
  r.index_span = span;
  std::vector<std::uint8_t> seen(span, 0);
  for (std::uint32_t k = 0; k < r.steps.size(); ++k) {
    const step& s = r.steps[k];
    if ((s.kind == step_kind::leaf || s.kind == step_kind::carrier) && !seen[s.index]) {
      seen[s.index] = 1;
      r.variables.push_back(k);
    }
  }
  r.by_index.resize(r.variables.size());
  for (std::uint32_t k = 0; k < r.by_index.size(); ++k) r.by_index[k] = k;
  std::sort(r.by_index.begin(), r.by_index.end(), [&r](std::uint32_t a, std::uint32_t b) {
    return r.steps[r.variables[a]].index < r.steps[r.variables[b]].index;
  });
  recorded_steps = recorded_steps - replaced + count;
  recorded[v] = std::move(r);
}

// Replays the record of v's walk at (minimum, path), when doing so is
// certain to do what walking it would: *replayed is false (and nothing is
// done) when it is not.  A failure part way returns null, as the walk would.
ddm_vertex* replay_walk(std::uint32_t v, std::int32_t minimum, std::int32_t path, bool* replayed) {
  *replayed = false;
  if (!ddm_replay_walks) return nullptr;
  const auto found = recorded.find(v);
  if (found == recorded.end()) return nullptr;
  const recorded_walk& r = found->second;
  const std::int32_t shift = path - r.path, delay_shift = path - minimum - r.offset;
  // Every node met keeps its driver and is off the walk's stack, no delay
  // turns negative, and the memo holds none of the walks made (the walk
  // would take that entry instead).
  for (const step& s : r.steps) {
    if (s.kind == step_kind::leaf) {
      if (driver_of(s.node) != s.other || ddm_node_mark(s.node) || s.at + delay_shift < 0) return nullptr;
    } else if (s.kind == step_kind::walk) {
      if (driver_of(s.node) != s.other || ddm_node_mark(s.node) || walked.count({s.node, s.at + shift}) != 0)
        return nullptr;
    }
  }
  // The variables are numbered here as the walk would number them: a leaf
  // already numbered in this cone keeps its number, the others follow in
  // order.  The record holds only if that keeps their order.
  static std::vector<std::uint32_t> numbers;
  numbers.assign(r.variables.size(), 0);
  auto next = static_cast<std::uint32_t>(ddm_current_index);
  for (std::size_t k = 0; k < r.variables.size(); ++k) {
    const step& s = r.steps[r.variables[k]];
    if (s.kind == step_kind::leaf)
      if (const ddm_node* n = ddm_find_leaf_variable(s.node, s.at + delay_shift);
          n != nullptr && n->ddm_index == ddm_current_ddm_index) {
        numbers[k] = static_cast<std::uint32_t>(n->index);
        continue;
      }
    numbers[k] = next++;
  }
  for (std::size_t k = 1; k < r.by_index.size(); ++k)
    if (numbers[r.by_index[k]] <= numbers[r.by_index[k - 1]]) return nullptr;
  *replayed = true;
  auto map = std::make_shared<ddm_variable_map>();
  map->to.assign(r.index_span, {ddm_variable_map::kNoVariable, 0});
  std::vector<std::pair<std::uint32_t, std::uint32_t>> carriers;  // recorded carrier, new one
  const bool noting = !open_walks.empty();                        // the steps matter to an open walk's record
  for (const step& s : r.steps) {
    switch (s.kind) {
      case step_kind::leaf: {
        const ddm_node* n = ddm_leaf_variable(s.node, s.at + delay_shift);
        if (n == nullptr) return nullptr;
        const auto index = static_cast<std::uint32_t>(n->index);
        map->to[s.index] = {index, n->node};
        if (noting) steps.push_back({step_kind::leaf, s.node, s.other, s.at + delay_shift, index, {}});
        break;
      }
      case step_kind::split_one:
        ddm_message(DDM_D_SPLIT_ONE, static_cast<int>(s.node));
        if (noting) steps.push_back(s);
        break;
      case step_kind::split_two:
        ddm_message(DDM_D_SPLIT_TWO, static_cast<int>(s.node), static_cast<int>(s.other));
        if (noting) steps.push_back(s);
        break;
      case step_kind::model: {
        const std::uint32_t carrier = new_carrier();
        if (carrier == 0) return nullptr;
        carriers.emplace_back(s.node, carrier);
        const diagram_ref model{s.diagram.base, through(s.diagram.map, map)};
        if (!ddm_generate_model(carrier, model.copy(), 0)) return nullptr;
        if (noting) steps.push_back({step_kind::model, carrier, 0, 0, 0, model});
        break;
      }
      case step_kind::carrier: {
        std::uint32_t carrier = 0;
        for (const auto& [was, now] : carriers)
          if (was == s.node) carrier = now;
        const ddm_node* n = carrier != 0 ? ddm_leaf_variable(carrier, 0) : nullptr;
        if (n == nullptr) return nullptr;
        const auto index = static_cast<std::uint32_t>(n->index);
        map->to[s.index] = {index, carrier};
        if (noting) steps.push_back({step_kind::carrier, carrier, 0, 0, index, {}});
        break;
      }
      case step_kind::walk: {
        diagram_ref kept;
        if (s.diagram.base) {
          kept = {s.diagram.base, through(s.diagram.map, map)};
          walked.emplace(std::pair{s.node, s.at + shift}, kept_walk{kept, walked_serial++});
        }
        if (noting) steps.push_back({step_kind::walk, s.node, s.other, s.at + shift, 0, kept});
        break;
      }
    }
  }
  return ddm_copy_bdd(r.result.base->root, r.result.map.get(), map.get());
}

bool release(bool report) {
  bool ok = true;
  if (ddm_snf_handle != SNA_NO_HANDLE) {
    if (ddm_snf_edit && sna_end_edit(ddm_snf_handle) != SNA_OK) ok = false;
    if (ok && ddm_snf_read && sna_end_read(ddm_snf_handle) != SNA_OK) ok = false;
    if (ok && sna_unload_snf(ddm_snf_handle) == 0) ok = false;
    if (!ok && report) ddm_internal_error(DDM_I_CANT_RELEASE, ddm_snf_filename);
  }
  ddm_snf_edit = ddm_snf_read = 0;
  ddm_snf_handle = SNA_NO_HANDLE;
  return ok;
}

}  // namespace

// --- The run -----------------------------------------------------------------------------------------

int ddm_entry() {
  mdp_AdvanceMeter(0);
  int result = 0;
  announce("ddm_init()");
  if (ddm_init()) {
    announce("ddm_open_snf()");
    if (ddm_open_snf()) {
      announce("ddm_optimize_snf()");
      result = ddm_optimize_snf();
      if (result) {
        announce("ddm_prune_snf()");
        result = ddm_prune_snf();
      }
      announce("ddm_close_snf()");
      if (!ddm_close_snf()) result = 0;
      if (result && ddm_dump_flag) {
        announce("ddm_dump_snf()");
        result = ddm_dump_snf(ge_get_design_name());
      }
    }
  }
  announce("ddm_cleanup()");
  ddm_cleanup();
  mdp_AdvanceMeter(100);
  return result;
}

int ddm_init() {
  ddm_message(DDM_D_VERSION, ddm_version_text());
  ddm_message(DDM_D_MODEL_KIND, "TDD");
  release(false);
  forget_walks();
  forget_records();
  ddm_refresh_count = 0;
  ddm_model_count = 0;
  ddm_snf_filename[0] = '\0';
  ddm_percent_done = 0;
  ddm_current_ddm_index = ddm_current_index = 0;
  ddm_node_lists.clear();
  ddm_node_marks.clear();
  ddm_device_marks.clear();
  ddm_dump_flag = setting_is("DUMP_SNF", "ON") ? 1 : 0;
  ddm_compiled_model = 0;
  // Compiled models are 16-bit x86 code that nothing here can run; the
  // simulator reads the generic form, which is written instead.
  if (setting_is("DDM_COMPILED_MODEL", "ON")) ddm_message(DDM_M_NO_COMPILED_MODELS);
  ddm_reduce_mcell = setting_is("DDM_REDUCE_MCELL", "ON") ? 1 : 0;
  ddm_reduce_risefall = setting_is("DDM_REDUCE_RISEFALL", "ON") ? 1 : 0;
  if (setting_is("DDM_NAME_FLAG", "NONE")) ddm_name_flag = 0;
  else if (setting_is("DDM_NAME_FLAG", "ALL")) ddm_name_flag = 1;
  const int result = ddm_engine_init();
  advance(5);
  return result;
}

int ddm_open_snf() {
  ge_get_src_path(ddm_snf_filename, ge_get_design_name(), ge_get_file_ext(18));
  const int code = sna_load_snf(ddm_snf_filename, 0, 0, &ddm_snf_handle, nullptr);
  if (code != SNA_OK) {
    ddm_snf_handle = SNA_NO_HANDLE;
    return ddm_sna_error(code);
  }
  for (int step = 0; step < 2; ++step) {
    const int c = step == 0 ? sna_begin_read(ddm_snf_handle) : sna_begin_edit(ddm_snf_handle);
    if (c == SNA_OK) {
      (step == 0 ? ddm_snf_read : ddm_snf_edit) = 1;
      continue;
    }
    if (c == SNA_LOCKED || c == SNA_OTHER_READERS) ddm_fatal_error(DDM_F_SNF_LOCKED, ddm_snf_filename);
    else ddm_sna_error(c);
    return 0;
  }
  advance(5);
  return 1;
}

int ddm_optimize_snf() {
  const snf_header* header = sna_get_header(ddm_snf_handle);
  const std::uint32_t n = header->node_count;
  readers.assign(n, 0);
  for (std::uint32_t d = 1; d < header->device_count; ++d) {
    const snf_device* device = device_of(d);
    if (device == nullptr) continue;
    for (std::uint32_t p = 1; p < device->pin_count(); ++p)
      if (const std::uint32_t in = device->pins()[p]; in < n) ++readers[in];
  }
  const int start = ddm_percent_done;
  std::uint32_t last_keeper = 0;
  for (std::uint32_t i = 3; i < n; ++i)
    if (ddm_traceable_keeper(i)) last_keeper = i;
  int ok = 1;
  for (std::uint32_t i = 3; i < n && ok; ++i) {
    if (!ddm_traceable_keeper(i)) continue;
    recording_walks = i != last_keeper;
    ok = ddm_trace_network(i);
    mdp_AdvanceMeter(start + static_cast<int>(static_cast<std::uint64_t>(i) * 65 / n));
  }
  readers.clear();
  recording_walks = true;
  advance(65);
  return ok;
}

// --- Device classes and node roles ---------------------------------------------------------------------

int ddm_reduceable_device(std::uint32_t device, int as_root) {
  switch (device_of(device)->type) {
    case SNF_AND: case SNF_DELAY: case SNF_NAND: case SNF_NOT: case SNF_OR: case SNF_NOR: case SNF_XNOR: case SNF_WIRE:
      return 1;
    case SNF_XOR: return ddm_reduce_mcell || as_root ? 1 : 0;
    case SNF_RFDLY: return ddm_reduce_risefall;
    default: return 0;
  }
}

int ddm_removeable_name(std::uint32_t node) {
  if (ddm_name_flag == 1) return 1;
  const snf_node* n = sna_map_node(node, ddm_snf_handle);
  return n != nullptr && n->first_name == 0 ? 1 : 0;
}

int ddm_keeper_node(std::uint32_t node, int as_root) {
  const std::uint32_t d = driver_of(node);
  if (d == 0 || !ddm_reduceable_device(d, as_root)) return 1;
  return !as_root && !ddm_removeable_name(node) ? 1 : 0;
}

int ddm_traceable_keeper(std::uint32_t node) {
  const std::uint32_t d = driver_of(node);
  if (d == 0 || pin_of(d, 0) != node) return 0;
  return !ddm_reduceable_device(d, 0) || !ddm_removeable_name(node) ? 1 : 0;
}

std::uint32_t ddm_get_device_delay(std::uint32_t device) {
  const snf_device* d = device_of(device);
  if (d->type == SNF_RFDLY && ddm_reduce_risefall) {
    const std::uint32_t a = d->delay_count > 0 ? d->delays()[0] : 0, b = d->delay_count > 1 ? d->delays()[1] : 0;
    return (a > b ? a : b) & 0xFFFF;
  }
  if (d->type == SNF_RFDLY || !ddm_reduceable_device(device, 1)) {
    ddm_internal_error(DDM_I_OPERATION, ddm_call_string("ddm_get_device_delay(%d)", device));
    return 0;
  }
  return d->delay_count > 0 ? d->delays()[0] & 0xFFFF : 0;
}

std::int16_t ddm_device_pin_count(std::uint32_t device, int all_pins) {
  const snf_device* d = device_of(device);
  int count = static_cast<std::int16_t>(d->pin_count());
  if (!all_pins) {
    switch (d->type) {
      case SNF_DFF: count -= 4; break;
      case SNF_DFFE: count -= 5; break;
      case SNF_TRI: count -= 2; break;
      case SNF_RFDLY: count -= 1; break;
      default: break;
    }
  }
  if (count < 0) {
    ddm_internal_error(DDM_I_TEXT, ddm_call_string("Corrupt pin count %d in ddm_device_pin_count(%d,%d)", count, device, all_pins));
    return 0;
  }
  return static_cast<std::int16_t>(count);
}

// --- Cones ---------------------------------------------------------------------------------------------

int ddm_calculate_min_delay(std::uint32_t v, std::int32_t* minimum, std::int32_t path, std::int32_t* count, int as_root) {
  ddm_step();
  if (ddm_node_mark(v)) {
    ddm_message(DDM_D_LOOP, static_cast<int>(v));
    return 0;
  }
  if (ddm_keeper_node(v, as_root)) {
    if (v != 1 && v != 2 && path < *minimum) *minimum = path;
    return 1;
  }
  if (*count >= 3)
    if (auto seen = explored.find(v); seen != explored.end() && seen->second <= path) return 1;
  const std::int32_t entered = path;
  ++*count;
  const std::uint32_t d = driver_of(v);
  path += static_cast<std::int32_t>(ddm_get_device_delay(d));
  if (!(path < *minimum || (path == *minimum && *count < 3))) return 1;
  ddm_node_mark(v) = 1;
  int result = 1;
  const int pins = ddm_device_pin_count(d, 0);
  for (int p = 1; p < pins && result; ++p)
    result = ddm_calculate_min_delay(pin_of(d, static_cast<std::uint32_t>(p)), minimum, path, count, 0);
  ddm_node_mark(v) = 0;
  if (result) {
    auto [at, inserted] = explored.emplace(v, entered);
    if (!inserted && entered < at->second) at->second = entered;
  }
  return result;
}

int ddm_trace_network(std::uint32_t k) {
  const std::uint32_t d = driver_of(k);
  std::vector<std::uint32_t> roots;
  if (ddm_reduceable_device(d, 1)) {
    roots.push_back(k);
  } else {
    const int pins = ddm_device_pin_count(d, 0);
    for (int p = 1; p < pins; ++p) roots.push_back(pin_of(d, static_cast<std::uint32_t>(p)));
  }
  int result = 1;
  for (std::uint32_t r : roots) {
    if (!result) break;
    if (r == 0) continue;
    std::int32_t minimum = kNoMinimum, count = 0;
    forget_walks();
    const int searched = ddm_calculate_min_delay(r, &minimum, 0, &count, 1);
    forget_walks();
    if (!searched || count < 3) continue;
    ++ddm_current_ddm_index;
    ddm_current_index = 0;
    ddm_vertex* diagram = ddm_generate_bdd(r, minimum, 0, 1);
    forget_walks();
    if (diagram == nullptr) continue;
    // A model device holds at most 251 inputs: a wider cone keeps its logic.
    if (ddm_variable_count(diagram) > DDM_MAX_VARIABLES) {
      ddm_free_bdd(&diagram);
      continue;
    }
    result = ddm_generate_model(r, diagram, minimum == kNoMinimum ? 0 : minimum);
  }
  return result;
}

// Combines the diagrams of v's driver's inputs (the walk of one node).
static ddm_vertex* walk_gates(std::uint32_t v, std::int32_t minimum, std::int32_t path) {
  const std::uint32_t d = driver_of(v);
  path += static_cast<std::int32_t>(ddm_get_device_delay(d));
  int operation = 0;
  bool inverted = false;
  if (!combination(device_of(d)->type, &operation, &inverted)) {
    ddm_internal_error(DDM_I_OPERATION, ddm_call_string("ddm_generate_bdd(%d,%d,%d)", v, minimum, path));
    return nullptr;
  }
  ddm_node_mark(v) = 1;
  ddm_vertex* acc = nullptr;
  bool failed = false;
  std::uint32_t previous = 0;
  const int pins = ddm_device_pin_count(d, 0);
  for (int p = 1; p < pins && !failed; ++p) {
    const std::uint32_t input = pin_of(d, static_cast<std::uint32_t>(p));
    ddm_vertex* r = ddm_generate_bdd(input, minimum, path, 0);
    if (r == nullptr) {
      failed = true;
      break;
    }
    if (acc == nullptr) {
      acc = r;
    } else if (operation == 0) {
      ddm_internal_error(DDM_I_OPERATION, ddm_call_string("ddm_generate_bdd(%d,%d,%d)", v, minimum, path));
      ddm_free_bdd(&r);
      failed = true;
    } else {
      ddm_vertex* t = ddm_apply_bdd(acc, r, operation);
      if (t == nullptr || t->id >= ddm_split_two_ids) {
        ddm_free_bdd(&t);
        ddm_vertex* split = ddm_seperate_two_bdds(acc, previous, r, input, operation);
        acc = split;
        if (acc == nullptr) failed = true;
      } else if (t->id >= ddm_split_one_ids) {
        ddm_vertex* split = ddm_seperate_one_bdd(t, input);
        ddm_free_bdd(&acc);
        ddm_free_bdd(&r);
        acc = split;
        if (acc == nullptr) failed = true;
      } else {
        ddm_free_bdd(&acc);
        ddm_free_bdd(&r);
        acc = t;
      }
    }
    previous = input;
  }
  if (failed) ddm_free_bdd(&acc);
  if (!failed && inverted && acc != nullptr) acc = ddm_invert_bdd(acc);
  ddm_node_mark(v) = 0;
  return acc;
}

ddm_vertex* ddm_generate_bdd(std::uint32_t v, std::int32_t minimum, std::int32_t path, int as_root) {
  ddm_step();
  if (ddm_node_mark(v)) {
    ddm_message(DDM_D_LOOP, static_cast<int>(v));
    return nullptr;
  }
  if (ddm_keeper_node(v, as_root)) {
    ddm_vertex* leaf = ddm_create_default_bdd(v, minimum, path);
    if (leaf != nullptr && !ddm_is_terminal(leaf) && !open_walks.empty())
      steps.push_back({step_kind::leaf, v, driver_of(v), path - minimum, leaf->index, {}});
    return leaf;
  }
  const std::pair<std::uint32_t, std::int32_t> key{v, path};
  if (!as_root) {
    if (auto memo = walked.find(key); memo != walked.end()) {
      took_entry(memo->second.serial);
      return memo->second.diagram.copy();
    }
    bool replayed = false;
    ddm_vertex* again = replay_walk(v, minimum, path, &replayed);
    if (replayed) return again;
  }
  const bool recording = !as_root && recording_walks;
  if (recording) open_walks.push_back({steps.size(), walked_serial, ddm_messages_sent, false});
  ddm_vertex* acc = walk_gates(v, minimum, path);
  if (!as_root) {
    open_walk w;
    if (recording) {
      w = open_walks.back();
      open_walks.pop_back();
    }
    if (acc != nullptr) {
      diagram_ref kept;
      if (worth_keeping(v)) {
        kept.base = std::make_shared<shared_diagram>(ddm_copy_bdd(acc));
        walked.emplace(key, kept_walk{kept, walked_serial++});
      }
      if (recording || !open_walks.empty())
        steps.push_back({step_kind::walk, v, driver_of(v), path, 0, kept});
      if (recording && kept.base) record_walk(v, path, minimum, w, kept);
    }
  }
  return acc;
}

// A model of a partial result on a new node, with its steps noted for the
// open walks' records.
static int carrier_model(std::uint32_t carrier, ddm_vertex* diagram) {
  std::shared_ptr<shared_diagram> noted;
  if (!open_walks.empty() && diagram != nullptr)
    noted = std::make_shared<shared_diagram>(ddm_copy_bdd(diagram));
  if (!ddm_generate_model(carrier, diagram, 0)) return 0;
  if (noted) steps.push_back({step_kind::model, carrier, 0, 0, 0, {noted, nullptr}});
  return 1;
}

static ddm_vertex* carrier_variable(std::uint32_t carrier) {
  ddm_vertex* v = ddm_create_default_bdd(carrier, 0, 0);
  if (v != nullptr && !open_walks.empty()) steps.push_back({step_kind::carrier, carrier, 0, 0, v->index, {}});
  return v;
}

ddm_vertex* ddm_seperate_one_bdd(ddm_vertex* t, std::uint32_t q) {
  ddm_message(DDM_D_SPLIT_ONE, static_cast<int>(q));
  if (!open_walks.empty()) steps.push_back({step_kind::split_one, q, 0, 0, 0, {}});
  // The partial result goes onto a new node: q keeps its own function for
  // every other reader.
  const std::uint32_t carrier = new_carrier();
  if (carrier == 0 || !carrier_model(carrier, t)) return nullptr;
  return carrier_variable(carrier);
}

ddm_vertex* ddm_seperate_two_bdds(ddm_vertex* a, std::uint32_t q1, ddm_vertex* b, std::uint32_t q2, int operation) {
  ddm_message(DDM_D_SPLIT_TWO, static_cast<int>(q1), static_cast<int>(q2));
  if (!open_walks.empty()) steps.push_back({step_kind::split_two, q1, q2, 0, 0, {}});
  const std::uint32_t c1 = new_carrier();
  if (c1 == 0 || !carrier_model(c1, a)) {
    ddm_free_bdd(&b);
    return nullptr;
  }
  const std::uint32_t c2 = new_carrier();
  if (c2 == 0 || !carrier_model(c2, b)) return nullptr;
  ddm_vertex* x = carrier_variable(c1);
  ddm_vertex* y = carrier_variable(c2);
  ddm_vertex* t = x != nullptr && y != nullptr ? ddm_apply_bdd(x, y, operation) : nullptr;
  ddm_free_bdd(&x);
  ddm_free_bdd(&y);
  return t;
}

// --- Pruning, closing, dumping, cleaning up -------------------------------------------------------------

void ddm_mark_and_trace(std::uint32_t node) {
  std::vector<std::uint32_t> work{node};
  while (!work.empty()) {
    const std::uint32_t n = work.back();
    work.pop_back();
    if (n == 0 || ddm_node_mark(n)) continue;
    ddm_step();
    ddm_node_mark(n) = 1;
    const std::uint32_t d = driver_of(n);
    if (d == 0) continue;
    ddm_device_mark(d) = 1;
    const int pins = ddm_device_pin_count(d, 1);
    for (int p = 1; p < pins; ++p) work.push_back(pin_of(d, static_cast<std::uint32_t>(p)));
  }
}

int ddm_prune_snf() {
  for (std::uint32_t n = sna_find_node(0, "*", ddm_snf_handle); n != 0; n = sna_find_node(n, "*", ddm_snf_handle))
    ddm_mark_and_trace(n);
  // Look-up tables and memories are named by the netlist's look-up-table
  // section and memory table: they stay with what they read.
  const snf_header* header = sna_get_header(ddm_snf_handle);
  for (std::uint32_t d = 1; d < header->device_count; ++d) {
    const std::uint32_t type = device_of(d)->type;
    if (type != SNF_LUT3 && type != SNF_RAM) continue;
    ddm_device_mark(d) = 1;
    const int pins = ddm_device_pin_count(d, 1);
    for (int p = 0; p < pins; ++p) ddm_mark_and_trace(pin_of(d, static_cast<std::uint32_t>(p)));
  }
  ddm_message(DDM_D_PRUNE, "Finished marking nodes");
  advance(10);
  int ok = 1;
  header = sna_get_header(ddm_snf_handle);
  for (std::uint32_t n = header->node_count; n-- > 3 && ok;) {
    ddm_step();
    ddm_free_node_list(n);
    if (!ddm_node_mark(n)) ok = ddm_sna_error(sna_delete_node(n, ddm_snf_handle));
  }
  ddm_message(DDM_D_PRUNE, "Finished deleting nodes");
  advance(5);
  for (std::uint32_t d = header->device_count; d-- > 1 && ok;) {
    ddm_step();
    if (ddm_device_mark(d)) continue;
    const std::uint32_t type = device_of(d)->type;
    if (type >= SNF_BDD && type <= SNF_COMPILED_TDD) ddm_internal_error(DDM_I_UNMARKED_MODEL, static_cast<int>(d));
    else ok = ddm_sna_error(sna_delete_device(d, ddm_snf_handle));
  }
  ddm_message(DDM_D_PRUNE, "Finished deleting devices");
  advance(5);
  return ok;
}

int ddm_close_snf() {
  if (ddm_snf_handle == SNA_NO_HANDLE) return 1;
  int result = ddm_sna_error(sna_write_snf(ddm_snf_filename, ddm_snf_handle));
  if (result) result = release(true) ? 1 : 0;
  else release(true);
  advance(5);
  return result;
}

int ddm_dump_snf(const char* design) {
  char dump[SNA_PATH_SIZE + 1];
  ge_get_src_path(dump, design, "DDM");
  const int code = sna_load_snf(ddm_snf_filename, 0, 0, &ddm_snf_handle, nullptr);
  if (code != SNA_OK) {
    ddm_snf_handle = SNA_NO_HANDLE;
    return ddm_sna_error(code);
  }
  if (sna_begin_read(ddm_snf_handle) == SNA_OK) {
    ddm_snf_read = 1;
    sna_dump_snf(dump, ddm_snf_handle);
  }
  return release(true) ? 1 : 0;
}

int ddm_cleanup() {
  forget_walks();
  forget_records();
  const int result = release(true) ? 1 : 0;
  ddm_node_marks.clear();
  ddm_device_marks.clear();
  ddm_engine_release();
  ddm_node_lists.clear();
  return result;
}
