// nextpnr-generic's router2 as the peer of the interconnect routers: a
// routing graph written as wires and pips (a Python script), a routed
// result's nets as a JSON netlist (each source fixed on the element the
// router gave it, each LAB the net reaches a sink fed by the LAB's inputs),
// and a router's own figures of a routed result (its elements, the unrouted
// nets and a lower bound) so that both stand side by side.  The graph is
// plain wires; the newer router's model gives one (Graph), and the older
// router's bench builds its own from its routing architecture.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "mux/mux_internal.h"

namespace nextpnr_peer {

using Element = MUX_ROUTING_ELEMENT_CLASS;

// A routing graph: every element a wire at its place on the LAB grid, with
// the wires it drives; the LAB inputs are where a net enters a LAB.
struct Wire {
  std::string kind;  // a short name of its element type
  int x = 0, y = 0;
  int lab = -1;      // the LAB of a LAB input, else -1
  std::vector<int> dests;
};
struct Wires {
  std::vector<Wire> wires;
  int columns = 1, labs = 0;  // LAB l stands at (l % columns, l / columns)
};

// Every routing element of the newer router's loaded device, numbered.
struct Graph {
  std::vector<Element*> elements;
  std::unordered_map<const Element*, int> index;
  Graph();  // of the device model loaded now
  const Wires& wires() const { return wires_; }

 private:
  Wires wires_;  // the elements as plain wires, made with the graph
};

struct Net {
  int source = -1;        // element of the source; -1 not placed
  std::vector<int> labs;  // the LABs it must reach
  std::vector<int> tree;  // elements of its routed tree, the source left out
  bool routed = true;
};

struct Routed {
  std::vector<Net> nets;
  int causes[6] = {};  // failure entries of the unrouted nets by cause (1 positional .. 5 LAB path)
  long long elements = 0, bound = 0;
  int unrouted = 0;
};

// The router's result of the cells routed now (mux_cell_list): per cell
// with destinations its source (or `fallback`'s answer for a cell left
// without one, -1 for none), the LABs, the tree; and the bound (per net:
// one LAB input a LAB it reaches, plus the longest of its shortest paths,
// in elements, less one).
using Fallback = int (*)(const MUX_CELL_CLASS* cell, std::vector<char>& taken);
Routed collect(const Graph& g, Fallback fallback = nullptr);

// The bound of one net: one LAB input a LAB it reaches, plus the longest of
// the shortest paths from its source to those LABs' inputs, less one.
long long bound_of(const Wires& w, int source, const std::vector<int>& labs);

struct Baseline {
  bool ran = false;
  std::string why;             // why there are no figures
  double router_seconds = 0;   // router2's own figure (10 ms steps)
  double route_span_seconds = 0;  // from the pre-route to the post-route script (monotonic clock, 1 us steps)
  double process_seconds = 0;  // the whole program: architecture, netlist, checks
  long long elements = 0;      // wires used, less each net's source and sink wires
};

// Routes the nets with nextpnr-generic (router2) on the graph; no figures
// when it is not installed, fails or takes longer than `timeout` seconds.
Baseline route(const Wires& w, const Routed& r, int timeout_seconds);
inline Baseline route(const Graph& g, const Routed& r, int timeout_seconds) { return route(g.wires(), r, timeout_seconds); }

}  // namespace nextpnr_peer
