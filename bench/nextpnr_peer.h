// nextpnr-generic's router2 as the peer of the interconnect router: the
// router's device model written as wires and pips (a Python script), a
// routed result's nets as a JSON netlist (each source fixed on the element
// the router gave it, each LAB the net reaches a sink fed by the LAB's
// inputs), and the router's own figures of a routed result (its elements,
// the unrouted nets and a lower bound) so that both stand side by side.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "mux/mux_internal.h"

namespace nextpnr_peer {

using Element = MUX_ROUTING_ELEMENT_CLASS;

// Every routing element of the loaded device, numbered.
struct Graph {
  std::vector<Element*> elements;
  std::unordered_map<const Element*, int> index;
  Graph();  // of the device model loaded now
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

struct Baseline {
  bool ran = false;
  std::string why;             // why there are no figures
  double router_seconds = 0;   // router2's own figure (10 ms steps)
  double process_seconds = 0;  // the whole program: architecture, netlist, checks
  long long elements = 0;      // wires used, less each net's source and sink wires
};

// Routes the nets with nextpnr-generic (router2) on the graph; no figures
// when it is not installed, fails or takes longer than `timeout` seconds.
Baseline route(const Graph& g, const Routed& r, int timeout_seconds);

}  // namespace nextpnr_peer
