// The router on the large generated Loom part (LM1536Q208, 8 x 24 LABs of
// eight cells) beside nextpnr-generic's router2 on the same routing graph.
//
// The design fills 70% of the macrocells.  Each cell reads two to four
// signals, mostly of its own row (85% of the reads drawn from it; a second
// design draws 60%), and the design is routable by
// construction: while it is made, every connection is given a witness route
// (the source's row line, or its column line onto a row line of the reader's
// row, then a LAB input) over elements no other signal takes, and a
// connection without one is not made.  The bench's placer puts the cells in
// their LABs; the router chooses their macrocells and routes them
// (mux_init_design_info, mux_route_design(0, 0, 0)).  Every sixth row line
// of a row is left to signals arriving over column lines, and a read from
// another row prefers a signal already on a column line.
//
// The route is timed five times (the median is printed); the last result
// gives the routing elements used (every element of the routed trees but
// the sources), the unrouted nets and a lower bound (per net: its distinct
// final elements, one LAB input a LAB it reaches, plus the longest of its
// shortest paths, in elements, less one).  One more route with every cell
// pinned on its witness macrocell parts the path search from the choice of
// macrocells.  nextpnr-generic then routes the same graph, written as wires
// and pips by a Python script made from the router's model: each net's
// source fixed on the macrocell the router chose (on its witness macrocell
// when the router left nets unrouted: the router's positions may then admit
// no route), each LAB the net reaches a sink fed by the LAB's inputs
// (router2, 300 s timeout).  Its router time and wires (less each net's
// source and sink wires) stand beside the router's.  Targets: every net
// routed; time within 2x nextpnr's, elements within 1.1x its count and
// within 1.5x the bound.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "fitrec/fit_types.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_path.h"
#include "mux/mux_internal.h"
#include "mux/mux_route.h"

namespace {

constexpr const char* kPart = "LM1536Q208";
constexpr double kUse = 0.70;         // share of the macrocells the design uses
constexpr int kFreeLineEvery = 6;     // every sixth row line of a row waits for column lines
constexpr int kRoutes = 5;            // routes timed; the median is reported
constexpr int kNextpnrTimeout = 300;  // seconds

using Element = MUX_ROUTING_ELEMENT_CLASS;

// The router's messages go to standard error.
void print_message(msg_id id, const char* text) {
  if (text == nullptr || static_cast<char>(id >> 24) == 'D') return;
  const char* visible = std::strchr(text, '\2');
  std::fprintf(stderr, "[%08x] %s\n", static_cast<unsigned>(id), visible != nullptr ? visible + 1 : text);
}

// A new directory under TMPDIR; "" when none can be made.
std::string make_temp_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/mux_route_bench_XXXXXX";
  std::vector<char> dir(base.begin(), base.end());
  dir.push_back('\0');
  return mkdtemp(dir.data()) != nullptr ? std::string(dir.data()) : std::string();
}

// ---- The part ------------------------------------------------------------------------------------------------------
class Part {
 public:
  Part() {
    // The router's settings are its defaults: an empty program settings
    // file of the bench's own, whatever the user's holds.
    ini_dir_ = make_temp_dir();
    if (!ini_dir_.empty()) ::setenv("QUELLIS_INI", ini_dir_.c_str(), 1);
    mux_register_string_table();
    mux_set_report_observer(print_message);
    const char* bin = std::getenv("QLS_BIN_DIR");
    ge_set_exe_path((std::string(bin != nullptr ? bin : QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    ge_open_ddf(&ddf_, kPart);
    mux_ddf = &ddf_;
    try {
      mux_create_device(kPart, 1);
      loaded_ = true;
    } catch (const mux_stopped&) {
    }
    if (!loaded_) return;
    mux_for_each_element([this](Element* e) {
      index_[e] = static_cast<int>(elements_.size());
      elements_.push_back(e);
    });
  }
  ~Part() {
    mux_clean_up();
    ge_close_ddf(&ddf_);
    std::error_code ec;
    if (!ini_dir_.empty()) std::filesystem::remove_all(ini_dir_, ec);
  }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  bool loaded() const { return loaded_; }
  const std::vector<Element*>& elements() const { return elements_; }
  int index(const Element* e) const { return index_.at(e); }
  Element* mcell(int row, int column, int i) const {
    return mux_device_info.get_element(DB_MT_MCELL, row, column, i);
  }

 private:
  std::string ini_dir_;
  ddf ddf_{};
  bool loaded_ = false;
  std::vector<Element*> elements_;
  std::unordered_map<const Element*, int> index_;
};

Element* first_dest_of_type(const Element* e, int code) {
  for (int k = 0; k < e->dests.list_size; ++k)
    if (e->dests.array[k]->is_type(code)) return e->dests.array[k];
  return nullptr;
}

// ---- The design ----------------------------------------------------------------------------------------------------
struct BenchCell {
  fit_cell cell{};
  fit_bme_cell bme{};
  std::string name;
  int row = 0, col = 0;  // the placer's LAB, 1-based
  std::vector<std::int32_t> bad;
  std::vector<fit_cell*> olist{nullptr}, ilist{nullptr};
};

class Design {
 public:
  // own_row_percent: the share of reads drawn from the reader's own row.
  Design(const Part& part, int own_row_percent) : part_(part), own_row_percent_(own_row_percent) { build(); }
  std::vector<fit_cell*> cell_list() {
    std::vector<fit_cell*> l;
    for (auto& c : cells_) l.push_back(&c->cell);
    l.push_back(nullptr);
    return l;
  }
  // Puts every cell back in its LAB, unrouted and without a pin, or with
  // pinned set on its witness macrocell.
  void reset(bool pinned) {
    for (std::size_t k = 0; k < cells_.size(); ++k) {
      BenchCell* c = cells_[k].get();
      c->bme.row = c->row;
      c->bme.col = c->col;
      c->cell.pin = pinned ? part_.mcell(signals_[k].row, signals_[k].column, signals_[k].index)->vpin : 0;
      c->cell.bad_user_mux = 0;
      std::fill(c->bad.begin(), c->bad.end(), 0);
    }
  }
  // The macrocell the witness route gives the cell.
  const Element* witness_source(const fit_cell* c) const {
    const Signal& s = signals_[static_cast<std::size_t>(number_.at(c))];
    return part_.mcell(s.row, s.column, s.index);
  }
  int cells() const { return static_cast<int>(cells_.size()); }
  int connections() const { return connections_; }
  int other_row_connections() const { return other_row_; }
  int refused() const { return refused_; }

 private:
  struct Signal {
    int cell;  // index in cells_
    int row, column, index;
  };

  // The witness owner of an element: the signal (cell index) it carries, or -1.
  int& owner(const Element* e) { return owner_[static_cast<std::size_t>(part_.index(e))]; }

  // A LAB input of `lab` fed by `line` free for signal s.
  Element* free_input(const Element* line, int lab, int s) {
    for (int k = 0; k < line->dests.list_size; ++k) {
      Element* pia = line->dests.array[k];
      if (pia->is_type(DB_MT_PIA) && pia->lab == lab && (owner(pia) == -1 || owner(pia) == s)) return pia;
    }
    return nullptr;
  }

  // Gives the connection s -> LAB `lab` a witness route; false when it has none.
  bool witness(const Signal& s, int lab) {
    const int row = lab / mux_number_of_columns;
    const Element* mc = part_.mcell(s.row, s.column, s.index);
    std::vector<Element*> path;
    if (s.row == row) {
      Element* gh = first_dest_of_type(mc, DB_MT_GH);
      if (gh == nullptr || owner(gh) != s.cell) return false;
      path.push_back(gh);
    } else {
      Element* gv = first_dest_of_type(mc, DB_MT_GV);
      if (gv == nullptr || (owner(gv) != -1 && owner(gv) != s.cell)) return false;
      Element* gh = nullptr;
      for (int k = 0; k < gv->dests.list_size && gh == nullptr; ++k)
        if (Element* d = gv->dests.array[k]; d->is_type(DB_MT_GH) && d->row == row) gh = d;
      if (gh == nullptr || (owner(gh) != -1 && owner(gh) != s.cell)) return false;
      path.push_back(gv);
      path.push_back(gh);
    }
    Element* pia = free_input(path.back(), lab, s.cell);
    if (pia == nullptr) return false;
    if (s.row != row && owner(path.front()) == -1) on_column_.push_back(s.cell);
    path.push_back(pia);
    for (Element* e : path) owner(e) = s.cell;
    return true;
  }

  void connect(int source, int reader) {
    BenchCell& s = *cells_[static_cast<std::size_t>(source)];
    BenchCell& r = *cells_[static_cast<std::size_t>(reader)];
    s.olist.back() = &r.cell;
    s.olist.push_back(nullptr);
    r.ilist.back() = &s.cell;
    r.ilist.push_back(nullptr);
    ++connections_;
  }

  void build() {
    owner_.assign(part_.elements().size(), -1);
    const int rows = mux_number_of_rows, columns = mux_number_of_columns, per_lab = mux_mcells_per_lab;
    const int labs = rows * columns, total = static_cast<int>(kUse * labs * per_lab + 0.5);
    // The placer: cells spread evenly over the LABs, in their LABs' first positions for the witness.
    std::vector<Signal>& signals = signals_;
    std::vector<std::vector<int>> in_lab(static_cast<std::size_t>(labs));
    for (int l = 0; l < labs; ++l) {
      const int count = total * (l + 1) / labs - total * l / labs;
      for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<BenchCell>();
        c->name = std::to_string(cells_.size());
        c->name.insert(0, 1, 'c');
        c->cell.name = c->name.c_str();
        c->cell.rdfbits = MUX_RDFMC;
        c->row = c->bme.row = l / columns + 1;
        c->col = c->bme.col = l % columns + 1;
        c->cell.bme = &c->bme;
        c->bad.assign(static_cast<std::size_t>(labs + 8), 0);
        c->cell.bad_mux_lab_list = c->bad.data();
        c->cell.bad_mux_lab_list_size = labs + 8;
        in_lab[static_cast<std::size_t>(l)].push_back(static_cast<int>(cells_.size()));
        number_[&c->cell] = static_cast<int>(cells_.size());
        signals.push_back({static_cast<int>(cells_.size()), l / columns, l % columns, i});
        cells_.push_back(std::move(c));
      }
    }
    // Each row line but every kFreeLineEvery-th is taken by one of its
    // macrocells that holds a cell, in turn by line and row.
    std::vector<std::vector<int>> exporters(static_cast<std::size_t>(rows));
    for (const Element* e : part_.elements()) {
      if (!e->is_type(DB_MT_GH) || (e->row + e->index) % kFreeLineEvery == 0) continue;
      std::vector<int> drivers;
      for (const Signal& s : signals)
        if (s.row == e->row && first_dest_of_type(part_.mcell(s.row, s.column, s.index), DB_MT_GH) == e)
          drivers.push_back(s.cell);
      if (drivers.empty()) continue;
      const int chosen = drivers[static_cast<std::size_t>(e->row + e->index) % drivers.size()];
      owner(e) = chosen;
      exporters[static_cast<std::size_t>(e->row)].push_back(chosen);
    }
    // Reads: two to four a cell, mostly a row line of its own row, else any
    // cell of another row over its column line.
    std::mt19937 random(74);
    for (int l = 0; l < labs; ++l) {
      const int row = l / columns;
      for (int reader : in_lab[static_cast<std::size_t>(l)]) {
        const int fanin = 2 + static_cast<int>(random() % 3);
        std::vector<int> read;
        for (int tries = 0; static_cast<int>(read.size()) < fanin && tries < 12; ++tries) {
          int source = 0;
          if (static_cast<int>(random() % 100) < own_row_percent_) {
            const auto& own = exporters[static_cast<std::size_t>(row)];
            source = own[random() % own.size()];
          } else {
            // A signal already on a column line, most of the time: the column lines are few.
            source = !on_column_.empty() && random() % 4 != 0 ? on_column_[random() % on_column_.size()]
                                                               : static_cast<int>(random() % cells_.size());
            if (signals[static_cast<std::size_t>(source)].row == row) continue;
          }
          if (source == reader || std::find(read.begin(), read.end(), source) != read.end()) continue;
          if (!witness(signals[static_cast<std::size_t>(source)], l)) {
            ++refused_;
            continue;
          }
          read.push_back(source);
          connect(source, reader);
          if (signals[static_cast<std::size_t>(source)].row != row) ++other_row_;
        }
      }
    }
    for (auto& c : cells_) {
      c->cell.olist = c->olist.data();
      c->cell.ilist = c->ilist.data();
    }
  }

  const Part& part_;
  const int own_row_percent_;
  std::vector<std::unique_ptr<BenchCell>> cells_;
  std::vector<Signal> signals_;  // by cell: its witness macrocell
  std::unordered_map<const fit_cell*, int> number_;  // a fitter cell's place in cells_
  std::vector<int> owner_;
  std::vector<int> on_column_;  // signals given a column line
  int connections_ = 0, refused_ = 0, other_row_ = 0;
};

// The fitter's placement calls: the cell's LAB, at most a LAB's macrocells in one.
std::vector<int> lab_fill;
int lab_of(int row, int column) { return (row - 1) * mux_number_of_columns + (column - 1); }
void place_cell(fit_cell* c, int row, int column) {
  c->bme->row = row;
  c->bme->col = column;
  ++lab_fill[static_cast<std::size_t>(lab_of(row, column))];
}
void unplace_cell(fit_cell* c, int) {
  if (c->bme->row > 0) --lab_fill[static_cast<std::size_t>(lab_of(c->bme->row, c->bme->col))];
  c->bme->row = c->bme->col = 0;
}
int cell_would_be_legal(fit_cell*, int row, int column) {
  return lab_fill[static_cast<std::size_t>(lab_of(row, column))] < mux_mcells_per_lab;
}
void assign_pin(fit_cell* c, int vpin) { c->pin = vpin; }
void unassign_pin(fit_cell* c) { c->pin = 0; }

// ---- The routed result ---------------------------------------------------------------------------------------------
struct Net {
  int source = -1;             // element index of the source; -1 not placed
  int witness = -1;            // element index of the witness route's source
  std::vector<int> labs;       // the LABs it must reach
  std::vector<int> tree;       // element indexes of its routed tree, source excluded
  bool routed = true;
};

struct Result {
  std::vector<Net> nets;
  int causes[6] = {};  // failure entries of the unrouted nets by cause (1 positional .. 5 LAB path)
  long long elements = 0, bound = 0;
  int unrouted = 0;
};

// The source of a cell the router left without a position: its witness
// macrocell, or another free one of its LAB.
int fallback_source(const Part& part, const Design& design, const MUX_CELL_CLASS* c, std::vector<char>& taken) {
  const Element* w = design.witness_source(c->fitter_cell);
  if (!taken[static_cast<std::size_t>(part.index(w))]) return part.index(w);
  for (int i = 0; i < mux_mcells_per_lab; ++i)
    if (const Element* m = part.mcell(w->row, w->column, i); !taken[static_cast<std::size_t>(part.index(m))])
      return part.index(m);
  return -1;
}

Result collect(const Part& part, const Design& design) {
  Result r;
  const std::size_t n = part.elements().size();
  std::vector<int> distance(n);
  std::vector<char> taken(n, 0);
  for (int k = 0; k < mux_cell_list->size(); ++k)
    if (const Element* e = mux_cell_list->array[k]->routing_element) taken[static_cast<std::size_t>(part.index(e))] = 1;
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    const MUX_CELL_CLASS* c = mux_cell_list->array[k];
    if (c->dests.size() == 0) continue;
    Net net;
    for (int d = 0; d < c->dests.size(); ++d) {
      const MUX_CELL_DESTINATION_CLASS* dest = c->dests.array[d];
      net.labs.push_back(dest->get_lab());
      if (dest->routing_element == nullptr) net.routed = false;
    }
    if (c->routing_element == nullptr) net.routed = false;
    if (!net.routed) {
      ++r.unrouted;
      for (int i = 0; i < c->fitter_cell->bad_mux_lab_list_size; ++i)
        if (const mux_bad_mux_entry e = mux_unpack_bad_mux_entry(c->fitter_cell->bad_mux_lab_list[i]);
            e.type != 0 && e.cause >= 0 && e.cause <= 5)
          ++r.causes[e.cause];
    }
    net.witness = part.index(design.witness_source(c->fitter_cell));
    net.source = c->routing_element != nullptr ? part.index(c->routing_element)
                                               : fallback_source(part, design, c, taken);
    if (net.source < 0) continue;
    taken[static_cast<std::size_t>(net.source)] = 1;
    // The tree: the cell's connections from its source.
    std::vector<const Element*> stack{part.elements()[static_cast<std::size_t>(net.source)]};
    while (!stack.empty()) {
      const Element* e = stack.back();
      stack.pop_back();
      for (int k = 0; k < e->cell_dests.list_size; ++k) {
        stack.push_back(e->cell_dests.array[k]);
        net.tree.push_back(part.index(e->cell_dests.array[k]));
      }
    }
    std::sort(net.tree.begin(), net.tree.end());
    net.tree.erase(std::unique(net.tree.begin(), net.tree.end()), net.tree.end());
    r.elements += static_cast<long long>(net.tree.size());
    // The bound: a LAB input for each LAB, plus the longest shortest path less its final element.
    std::fill(distance.begin(), distance.end(), -1);
    std::deque<int> queue{net.source};
    distance[static_cast<std::size_t>(net.source)] = 0;
    std::vector<int> lab_distance(static_cast<std::size_t>(mux_number_of_labs), -1);
    while (!queue.empty()) {
      const int i = queue.front();
      queue.pop_front();
      const Element* e = part.elements()[static_cast<std::size_t>(i)];
      if (e->is_type(DB_MT_PIA)) {
        int& ld = lab_distance[static_cast<std::size_t>(e->lab)];
        if (ld < 0) ld = distance[static_cast<std::size_t>(i)];
        continue;
      }
      for (int k = 0; k < e->dests.list_size; ++k) {
        const int j = part.index(e->dests.array[k]);
        if (distance[static_cast<std::size_t>(j)] < 0) {
          distance[static_cast<std::size_t>(j)] = distance[static_cast<std::size_t>(i)] + 1;
          queue.push_back(j);
        }
      }
    }
    int longest = 0;
    for (int lab : net.labs) longest = std::max(longest, lab_distance[static_cast<std::size_t>(lab)]);
    r.bound += static_cast<long long>(net.labs.size()) + longest - 1;
    r.nets.push_back(std::move(net));
  }
  return r;
}

// ---- nextpnr-generic -----------------------------------------------------------------------------------------------
struct Baseline {
  bool ran = false;
  std::string why;  // why there are no figures
  double router_seconds = 0;  // router2's own figure (10 ms steps)
  double process_seconds = 0;  // the whole program: architecture, netlist, checks
  bool witness_sources = false;  // sources on the witness macrocells, not the router's
  long long elements = 0;
};

std::string element_name(const Element* e, int index) {
  return std::string(mux_type_short_name(e->type->type)) + "_" + std::to_string(index);
}

// Where a wire lies on the LAB grid, for the router's bounding boxes and estimates.
std::pair<int, int> grid_of(const Element* e) {
  const int rows = mux_number_of_rows, columns = mux_number_of_columns;
  if (e->lab >= 0) return {e->lab % columns, e->lab / columns};
  const int x = e->column >= 0 ? e->column : columns / 2;
  const int y = e->row >= 0 ? e->row : rows / 2;
  return {x, y};
}

// The architecture script: every element a wire, every connection a pip,
// a source bel on each macrocell and, in every LAB, as many sinks as the
// most nets any LAB receives, each fed by all the LAB's inputs.
void write_architecture(const Part& part, int sinks_per_lab, const std::string& path) {
  std::ofstream py(path);
  py << "d = ctx.getDelayFromNS(0.1)\n";
  const auto& els = part.elements();
  py << "W = [\n";
  for (std::size_t i = 0; i < els.size(); ++i) {
    const auto [x, y] = grid_of(els[i]);
    py << "('" << element_name(els[i], static_cast<int>(i)) << "'," << x << "," << y << "),\n";
  }
  py << "]\nfor n, x, y in W:\n    ctx.addWire(name=n, type='W', x=x, y=y)\n";
  py << "P = [\n";
  for (std::size_t i = 0; i < els.size(); ++i)
    for (int k = 0; k < els[i]->dests.list_size; ++k)
      py << "(" << i << "," << part.index(els[i]->dests.array[k]) << "),\n";
  py << "]\nfor a, b in P:\n"
        "    x, y = W[a][1], W[a][2]\n"
        "    ctx.addPip(name='%s>%s' % (W[a][0], W[b][0]), type='P', srcWire=W[a][0], dstWire=W[b][0], "
        "delay=d, loc=Loc(x, y, 0))\n";
  py << "for i, (n, x, y) in enumerate(W):\n"
        "    if n.startswith('MCELL_'):\n"
        "        ctx.addBel(name='SRC_%d' % i, type='SRC', loc=Loc(x, y, 1 + i % 64), gb=False, hidden=False)\n"
        "        ctx.addBelOutput(bel='SRC_%d' % i, name='O', wire=n)\n";
  py << "LABS = {}\nfor i, (n, x, y) in enumerate(W):\n"
        "    if n.startswith('PIA_'):\n"
        "        LABS.setdefault((x, y), []).append(n)\n";
  py << "for (x, y), pias in LABS.items():\n"
        "    for k in range(" << sinks_per_lab << "):\n"
        "        s = 'SNK_%d_%d_%d' % (x, y, k)\n"
        "        ctx.addWire(name=s + '_I', type='S', x=x, y=y)\n"
        "        ctx.addBel(name=s, type='SNK', loc=Loc(x, y, 100 + k), gb=False, hidden=False)\n"
        "        ctx.addBelInput(bel=s, name='I', wire=s + '_I')\n"
        "        for p in pias:\n"
        "            ctx.addPip(name=p + '>' + s, type='P', srcWire=p, dstWire=s + '_I', delay=d, loc=Loc(x, y, 0))\n";
}

// The netlist: a source cell on the router's macrocell, a sink in each LAB reached.
void write_netlist(const Result& r, bool witness_sources, const std::string& path) {
  std::ofstream json(path);
  json << "{\"creator\":\"mux_route_bench\",\"modules\":{\"top\":{\"attributes\":{\"top\":\"1\"},\"ports\":{},"
          "\"cells\":{";
  std::vector<int> used(static_cast<std::size_t>(mux_number_of_labs), 0);
  bool first = true;
  int bit = 2, cell = 0;
  std::ostringstream names;
  for (const Net& n : r.nets) {
    const int source = witness_sources ? n.witness : n.source;
    if (source < 0) continue;
    json << (first ? "" : ",") << "\"s" << cell++ << "\":{\"hide_name\":0,\"type\":\"SRC\",\"parameters\":{},"
         << "\"attributes\":{\"BEL\":\"SRC_" << source << "\"},\"port_directions\":{\"O\":\"output\"},"
         << "\"connections\":{\"O\":[" << bit << "]}}";
    first = false;
    for (int lab : n.labs) {
      const int x = lab % mux_number_of_columns, y = lab / mux_number_of_columns;
      json << ",\"k" << cell++ << "\":{\"hide_name\":0,\"type\":\"SNK\",\"parameters\":{},\"attributes\":{\"BEL\":"
           << "\"SNK_" << x << "_" << y << "_" << used[static_cast<std::size_t>(lab)]++
           << "\"},\"port_directions\":{\"I\":\"input\"},\"connections\":{\"I\":[" << bit << "]}}";
    }
    names << (bit == 2 ? "" : ",") << "\"n" << bit << "\":{\"hide_name\":0,\"bits\":[" << bit
          << "],\"attributes\":{}}";
    ++bit;
  }
  json << "},\"netnames\":{" << names.str() << "}}}}\n";
}

Baseline run_nextpnr(const Result& r, const Part& part) {
  Baseline b;
  if (std::system("command -v nextpnr-generic > /dev/null 2>&1") != 0) {
    b.why = "nextpnr-generic is not installed (scripts/bootstrap installs it)";
    return b;
  }
  std::vector<int> per_lab(static_cast<std::size_t>(mux_number_of_labs), 0);
  for (const Net& n : r.nets)
    if (n.source >= 0)
      for (int lab : n.labs) ++per_lab[static_cast<std::size_t>(lab)];
  const int sinks = *std::max_element(per_lab.begin(), per_lab.end());
  const std::string d = make_temp_dir();
  if (d.empty()) {
    b.why = "no temporary directory";
    return b;
  }
  write_architecture(part, sinks, d + "/arch.py");
  // Where the router left nets unrouted its positions may admit no route:
  // the sources stand on the witness macrocells instead.
  b.witness_sources = r.unrouted > 0;
  write_netlist(r, b.witness_sources, d + "/design.json");
  {
    std::ofstream post(d + "/post.py");
    post << "with open('" << d << "/wires.txt', 'w') as f:\n"
         << "    for name, net in ctx.nets:\n"
         << "        f.write('%d %d\\n' % (len(net.wires), len(net.users)))\n";
  }
  const std::string command = "cd '" + d + "' && timeout " + std::to_string(kNextpnrTimeout) +
                              " nextpnr-generic --no-iobs --pre-pack arch.py --json design.json --router router2 "
                              "--post-route post.py > log.txt 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  b.process_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ifstream log(d + "/log.txt");
  std::stringstream text;
  text << log.rdbuf();
  const std::string out = text.str();
  std::smatch m;
  if (std::regex_search(out, m, std::regex("Router2 time ([0-9.]+)s"))) b.router_seconds = std::stod(m[1]);
  std::ifstream wires(d + "/wires.txt");
  long long w = 0, users = 0;
  int nets = 0;
  while (wires >> w >> users) {
    // Less the source wire and each sink's own input wire.
    b.elements += w - 1 - users;
    ++nets;
  }
  if (status != 0 || nets == 0) {
    b.why = status != 0 && WIFEXITED(status) && WEXITSTATUS(status) == 124
                ? "nextpnr-generic did not finish within " + std::to_string(kNextpnrTimeout) + " s"
                : "nextpnr-generic failed (log kept in " + d + "/log.txt)";
    const std::size_t cut = out.find("ERROR");
    if (cut != std::string::npos) b.why += ": " + out.substr(cut, out.find('\n', cut) - cut);
    return b;
  }
  b.ran = true;
  std::error_code ec;
  if (std::getenv("MUX_ROUTE_BENCH_KEEP") == nullptr) std::filesystem::remove_all(d, ec);
  return b;
}

// ---- The benchmark -------------------------------------------------------------------------------------------------
// Releases the last route and puts the cells back in their LABs.
void prepare(Design& design, const std::vector<fit_cell*>& list, bool pinned) {
  mux_free_design_info();
  design.reset(pinned);
  lab_fill.assign(static_cast<std::size_t>(mux_number_of_labs), 0);
  for (fit_cell* c : list)
    if (c != nullptr) ++lab_fill[static_cast<std::size_t>(lab_of(c->bme->row, c->bme->col))];
}

// One route from scratch, timed: the router's answer, -1 when it stopped.
int route_once(std::vector<fit_cell*>& list, double* seconds) {
  const auto start = std::chrono::steady_clock::now();
  int route = -1;
  try {
    mux_init_design_info(list.data(), nullptr);
    route = mux_route_design(0, 0, 0);
  } catch (const mux_stopped&) {
    return -1;
  }
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return route;
}
void BM_RouteLoomChip(benchmark::State& state) {
  Part part;
  if (!part.loaded()) {
    state.SkipWithError("the part's routing architecture cannot be loaded");
    return;
  }
  mux_fitter_services services;
  services.place_cell = place_cell;
  services.unplace_cell = unplace_cell;
  services.cell_would_be_legal = cell_would_be_legal;
  services.place_and_assign_pin = assign_pin;
  services.unassign_pin = unassign_pin;
  mux_set_fitter_services(services);
  Result result;
  std::vector<double> times;
  int route = -1;
  Design design(part, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<fit_cell*> list = design.cell_list();
    prepare(design, list, false);
    state.ResumeTiming();
    double t = 0;
    route = route_once(list, &t);
    state.PauseTiming();
    if (route < 0) {
      state.SkipWithError("the router stopped");
      break;
    }
    times.push_back(t);
    result = collect(part, design);
    state.ResumeTiming();
  }
  if (route < 0) return;
  std::sort(times.begin(), times.end());
  const double seconds = times[times.size() / 2];
  // The same route with every cell pinned on its witness macrocell: what
  // the path search alone costs, without the choice of positions.
  std::vector<fit_cell*> pinned_list = design.cell_list();
  prepare(design, pinned_list, true);
  double pinned_seconds = 0;
  const int pinned_route = route_once(pinned_list, &pinned_seconds);
  const Result pinned = pinned_route >= 0 ? collect(part, design) : Result{};
  // The baseline runs after the timed loop, in the same run.
  const Baseline np = run_nextpnr(result, part);
  mux_free_design_info();
  mux_set_fitter_services(mux_fitter_services{});

  state.SetLabel(kPart);
  state.counters["cells"] = design.cells();
  state.counters["connections"] = design.connections();
  state.counters["other_row_connections"] = design.other_row_connections();
  state.counters["nets"] = static_cast<double>(result.nets.size());
  state.counters["result"] = route;
  state.counters["route_ms"] = seconds * 1e3;
  state.counters["elements"] = static_cast<double>(result.elements);
  state.counters["unrouted"] = result.unrouted;
  state.counters["bound"] = static_cast<double>(result.bound);
  state.counters["over_bound"] = result.bound > 0 ? static_cast<double>(result.elements) / result.bound : 0;
  std::printf("router: %d cells, %d connections (%d from other rows; %d reads without a witness route not made), "
              "%zu nets; route %.1f ms (median of %zu), %lld elements, %d unrouted, bound %lld (%.3fx)\n",
              design.cells(), design.connections(), design.other_row_connections(), design.refused(),
              result.nets.size(), seconds * 1e3, times.size(),
              result.elements, result.unrouted, result.bound,
              result.bound > 0 ? static_cast<double>(result.elements) / result.bound : 0.0);
  state.counters["pinned_route_ms"] = pinned_seconds * 1e3;
  state.counters["pinned_unrouted"] = pinned.unrouted;
  std::printf("router, cells pinned on their witness macrocells: route %.1f ms, %lld elements, %d unrouted%s\n",
              pinned_seconds * 1e3, pinned.elements, pinned.unrouted, pinned_route < 0 ? " (stopped)" : "");
  if (result.unrouted > 0)
    std::printf("router: unrouted nets' failure entries by cause: positional %d, other %d, column lines %d, "
                "row lines %d, LAB path %d (their partial trees count in the elements)\n",
                result.causes[1], result.causes[2], result.causes[3], result.causes[4], result.causes[5]);
  if (np.ran) {
    state.counters["nextpnr_ms"] = np.router_seconds * 1e3;
    state.counters["nextpnr_process_ms"] = np.process_seconds * 1e3;
    state.counters["nextpnr_elements"] = static_cast<double>(np.elements);
    state.counters["time_ratio"] = np.router_seconds > 0 ? seconds / np.router_seconds : 0;
    state.counters["elements_ratio"] = np.elements > 0 ? static_cast<double>(result.elements) / np.elements : 0;
    if (np.witness_sources) std::printf("nextpnr-generic: the sources stand on the witness macrocells\n");
    std::printf("nextpnr-generic router2: %.1f ms (whole program %.0f ms), %lld elements; time %.2fx (target 2x), elements %.3fx "
                "(target 1.1x), bound %.3fx (target 1.5x)\n",
                np.router_seconds * 1e3, np.process_seconds * 1e3, np.elements, np.router_seconds > 0 ? seconds / np.router_seconds : 0.0,
                np.elements > 0 ? static_cast<double>(result.elements) / np.elements : 0.0,
                result.bound > 0 ? static_cast<double>(result.elements) / result.bound : 0.0);
  } else {
    std::printf("nextpnr-generic: no figures: %s\n", np.why.c_str());
  }
}
BENCHMARK(BM_RouteLoomChip)->Arg(85)->Arg(60)->Iterations(kRoutes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
