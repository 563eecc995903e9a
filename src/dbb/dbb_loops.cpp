// Combinational loops: gates whose outputs feed back to their own inputs
// through other gates alone (no register, latch, SOFT or LCELL buffer on
// the way).  Synthesis breaks such a loop by itself, so the design
// compiles, but it oscillates or latches at random: each loop is reported
// once, as one warning naming its nodes.
//
// The loops are the strongly connected components of the graph whose
// vertices are the gate records and whose edges run from a gate to the
// gates among its sources (Tarjan's algorithm, without recursion).

#include <algorithm>
#include <string>
#include <vector>

#include "dbb/dbb_internal.h"

namespace {

constexpr std::size_t kNamesShown = 6;

bool is_gate(std::int32_t id) {
  return id >= DB_FIRST_ID && db_is_valid_record(id) &&
         (db_record_info_array[db_ptr(id)->type].flags & DB_LOGIC_GATE) != 0;
}

// The gate sources of a gate.
std::vector<std::int32_t> gate_sources(std::int32_t id) {
  std::vector<std::int32_t> out;
  db_record* rec = db_ptr(id);
  const int inputs = db_record_info_array[rec->type].inputs;
  for (int k = 0; k < inputs; ++k) {
    const std::int32_t s = DB_ABS(*db_source(rec, k));
    if (is_gate(s)) out.push_back(s);
  }
  return out;
}

struct Tarjan {
  std::int32_t end;
  std::vector<std::int32_t> index, low;  // by record id, 0 not yet visited
  std::vector<bool> on_stack;
  std::vector<std::int32_t> stack;
  std::int32_t next_index = 1;
  std::vector<std::vector<std::int32_t>> loops;

  explicit Tarjan(std::int32_t last) : end(last), index(last, 0), low(last, 0), on_stack(last, false) {}

  struct Frame {
    std::int32_t id;
    std::vector<std::int32_t> sources;
    std::size_t next = 0;
  };

  void open(std::vector<Frame>& frames, std::int32_t id) {
    index[id] = low[id] = next_index++;
    stack.push_back(id);
    on_stack[id] = true;
    frames.push_back({id, gate_sources(id)});
  }

  void close(std::int32_t id) {
    if (low[id] != index[id]) return;
    std::vector<std::int32_t> members;
    std::int32_t m = 0;
    do {
      m = stack.back();
      stack.pop_back();
      on_stack[m] = false;
      members.push_back(m);
    } while (m != id);
    const std::vector<std::int32_t> own = gate_sources(id);
    if (members.size() > 1 || std::find(own.begin(), own.end(), id) != own.end()) loops.push_back(members);
  }

  void visit(std::int32_t root) {
    std::vector<Frame> frames;
    open(frames, root);
    while (!frames.empty()) {
      Frame& f = frames.back();
      if (f.next < f.sources.size()) {
        const std::int32_t s = f.sources[f.next++];
        if (index[s] == 0) {
          open(frames, s);
        } else if (on_stack[s]) {
          low[f.id] = std::min(low[f.id], index[s]);
        }
        continue;
      }
      const std::int32_t done = f.id;
      frames.pop_back();
      if (!frames.empty()) low[frames.back().id] = std::min(low[frames.back().id], low[done]);
      close(done);
    }
  }
};

// The names of a loop's nodes as the warning lists them: in record order,
// each once, the first few.
std::string loop_names(std::vector<std::int32_t> members) {
  std::sort(members.begin(), members.end());
  std::vector<std::string> names;
  for (std::int32_t id : members) {
    char name[DBB_PATH_SIZE] = "";
    std::int32_t line = 0;
    std::int16_t col = 0;
    db_get_name_and_netid_l_c(id, name, &line, &col);
    if (name[0] != '\0' && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string text;
  for (std::size_t k = 0; k < names.size() && k < kNamesShown; ++k) text += (k ? ", '" : "'") + names[k] + "'";
  if (names.size() > kNamesShown) text += " and " + std::to_string(names.size() - kNamesShown) + " more";
  if (text.empty()) text = "'" + dbb_get_object_hpath_of_id(members.front()) + "'";
  return text;
}

}  // namespace

void dbb_warn_combinational_loops() {
  const std::int32_t end = db_get_last_record();
  if (end <= DB_FIRST_ID) return;
  Tarjan t(end);
  for (std::int32_t id = DB_FIRST_ID; id < end; ++id)
    if (t.index[id] == 0 && is_gate(id)) t.visit(id);
  for (const std::vector<std::int32_t>& loop : t.loops) {
    db_locate(*std::min_element(loop.begin(), loop.end()));
    dbb_message(kDbbCombinationalLoop, loop_names(loop).c_str());
  }
}
