// nextpnr-generic as the interconnect router's peer (see nextpnr_peer.h).
#include "nextpnr_peer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace nextpnr_peer {
namespace {

// A new directory under TMPDIR; "" when none can be made.
std::string make_temp_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/nextpnr_peer_XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, zero-terminated copy of the
  // template.
  std::vector<char> dir(base.begin(), base.end());
  dir.push_back('\0');
  return mkdtemp(dir.data()) != nullptr ? std::string(dir.data()) : std::string();
}

// The architecture script: every element a wire, every connection a pip,
// a source bel on each element a net starts from and, in every LAB, as many
// sinks as the most nets any LAB receives, each fed by all the LAB's inputs.
void write_architecture(const Wires& g, const Routed& r, int sinks_per_lab, const std::string& path) {
  std::ofstream py(path);
  py << "d = ctx.getDelayFromNS(0.1)\n";
  const auto& els = g.wires;
  // W keeps the order of g.wires, so an index means the same element in C++ and in the script; P,
  // S and L below refer to elements by that index. The index at the end of each name also makes it
  // unique.
  py << "W = [\n";
  for (std::size_t i = 0; i < els.size(); ++i)
    py << "('" << els[i].kind << "_" << i << "'," << els[i].x << "," << els[i].y << "),\n";
  py << "]\nfor n, x, y in W:\n    ctx.addWire(name=n, type='W', x=x, y=y)\n";
  py << "P = [\n";
  for (std::size_t i = 0; i < els.size(); ++i)
    for (int k : els[i].dests) py << "(" << i << "," << k << "),\n";
  py << "]\nfor a, b in P:\n"
        "    x, y = W[a][1], W[a][2]\n"
        "    ctx.addPip(name='%s>%s' % (W[a][0], W[b][0]), type='P', srcWire=W[a][0], dstWire=W[b][0], "
        "delay=d, loc=Loc(x, y, 0))\n";
  // A source bel on every element a net starts from (macrocells, pins).
  std::vector<int> sources;
  for (const Net& n : r.nets)
    if (n.source >= 0) sources.push_back(n.source);
  // Two nets may start from the same element, but its bel must be added once. unique removes
  // adjacent duplicates only, hence the sort.
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
  py << "S = [";
  for (int i : sources) py << i << ",";
  // The z of 1000 + i separates source bels at one position from each other and from the sinks at
  // 100 + k, as long as a LAB has no more than 900 sinks.
  py << "]\nfor i in S:\n"
        "    n, x, y = W[i]\n"
        "    ctx.addBel(name='SRC_%d' % i, type='SRC', loc=Loc(x, y, 1000 + i), gb=False, hidden=False)\n"
        "    ctx.addBelOutput(bel='SRC_%d' % i, name='O', wire=n)\n";
  py << "L = [";
  for (std::size_t i = 0; i < els.size(); ++i)
    if (els[i].lab >= 0) py << i << ",";
  // Graph gives elements with a lab the position (lab % columns, lab / columns), so grouping by
  // position groups by LAB.
  py << "]\nLABS = {}\nfor i in L:\n"
        "    n, x, y = W[i]\n"
        "    LABS.setdefault((x, y), []).append(n)\n";
  // Each sink has an input wire of its own and a pip from every input of its LAB, so a net may
  // enter through whichever input the router picks. A LAB with 4 inputs and 3 sinks gets 12 such
  // pips.
  py << "for (x, y), pias in LABS.items():\n"
        "    for k in range("
     << sinks_per_lab
     << "):\n"
        "        s = 'SNK_%d_%d_%d' % (x, y, k)\n"
        "        ctx.addWire(name=s + '_I', type='S', x=x, y=y)\n"
        "        ctx.addBel(name=s, type='SNK', loc=Loc(x, y, 100 + k), gb=False, hidden=False)\n"
        "        ctx.addBelInput(bel=s, name='I', wire=s + '_I')\n"
        "        for p in pias:\n"
        "            ctx.addPip(name=p + '>' + s, type='P', srcWire=p, dstWire=s + '_I', delay=d, loc=Loc(x, "
        "y, 0))\n";
}

// The netlist: a source cell on the net's source element, a sink in each LAB reached.
void write_netlist(const Wires& g, const Routed& r, const std::string& path) {
  std::ofstream json(path);
  json << "{\"creator\":\"nextpnr_peer\",\"modules\":{\"top\":{\"attributes\":{\"top\":\"1\"},\"ports\":{},"
          "\"cells\":{";
  // The next free sink of each LAB: the first net to reach a LAB takes sink 0, the next sink 1.
  // The numbers stay below sinks_per_lab because route() counts the same nets and labs.
  std::vector<int> used(static_cast<std::size_t>(g.labs), 0);
  bool first = true;
  // Each net is a single bit, numbered from 2. The comma test on the net names below recognises
  // the first net by that value, so the two must agree.
  int bit = 2, cell = 0;
  // Cells and net names are separate objects in the JSON, so the names are collected here while
  // the cells are written and appended at the end.
  std::ostringstream names;
  for (const Net& n : r.nets) {
    if (n.source < 0) continue;
    // The BEL attribute fixes the cell to its source bel, so placement has no choice left and the
    // router starts from the same element as ours.
    json << (first ? "" : ",") << "\"s" << cell++ << "\":{\"hide_name\":0,\"type\":\"SRC\",\"parameters\":{},"
         << "\"attributes\":{\"BEL\":\"SRC_" << n.source << "\"},\"port_directions\":{\"O\":\"output\"},"
         << "\"connections\":{\"O\":[" << bit << "]}}";
    first = false;
    for (int lab : n.labs) {
      // The inverse of the LAB numbering, matching the sink names in the architecture script: with
      // 8 columns, LAB 19 is x = 3, y = 2.
      const int x = lab % g.columns, y = lab / g.columns;
      json << ",\"k" << cell++
           << "\":{\"hide_name\":0,\"type\":\"SNK\",\"parameters\":{},\"attributes\":{\"BEL\":"
           << "\"SNK_" << x << "_" << y << "_" << used[static_cast<std::size_t>(lab)]++
           << "\"},\"port_directions\":{\"I\":\"input\"},\"connections\":{\"I\":[" << bit << "]}}";
    }
    names << (bit == 2 ? "" : ",") << "\"n" << bit << "\":{\"hide_name\":0,\"bits\":[" << bit
          << "],\"attributes\":{}}";
    ++bit;
  }
  json << "},\"netnames\":{" << names.str() << "}}}}\n";
}

}  // namespace

// The graph and, with it, its elements as plain wires.
Graph::Graph() {
  // Every element gets its number before any connection is translated, since a destination may
  // come later in the walk than the element that drives it. elements and index are inverses of
  // each other.
  mux_for_each_element([this](Element* e) {
    index[e] = static_cast<int>(elements.size());
    elements.push_back(e);
  });
  Wires& w = wires_;
  w.columns = mux_number_of_columns;
  w.labs = mux_number_of_labs;
  const int rows = mux_number_of_rows, columns = mux_number_of_columns;
  for (const Element* e : elements) {
    Wire x;
    x.kind = mux_type_short_name(e->type->type);
    if (e->lab >= 0) {
      x.x = e->lab % columns;
      x.y = e->lab / columns;
    } else {
      // An element that spans a row or column has no position along it and is put in the middle:
      // with 9 columns, x = 4.
      x.x = e->column >= 0 ? e->column : columns / 2;
      x.y = e->row >= 0 ? e->row : rows / 2;
    }
    // Other types may sit in a LAB too and take their position from it, but a wire's lab marks an
    // entry into the LAB: bound_of ends its paths there and the architecture script attaches the
    // sinks there.
    if (e->is_type(DB_MT_PIA)) x.lab = e->lab;
    for (int k = 0; k < e->dests.list_size; ++k) x.dests.push_back(index.at(e->dests.array[k]));
    w.wires.push_back(std::move(x));
  }
}

// A lower bound on the elements a net's tree needs, its source not counted. A breadth-first search
// finds the fewest steps to each LAB; the farthest LAB needs that many elements, and each other
// LAB at least one more, its own input. Three LABs at distances 2, 2 and 4 give 3 + 4 - 1 = 6.
// labs must not be empty.
long long bound_of(const Wires& w, int source, const std::vector<int>& labs) {
  std::vector<int> distance(w.wires.size(), -1);
  std::vector<int> lab_distance(static_cast<std::size_t>(w.labs), -1);
  std::deque<int> queue{source};
  distance[static_cast<std::size_t>(source)] = 0;
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    const Wire& e = w.wires[static_cast<std::size_t>(i)];
    if (e.lab >= 0) {
      // The queue yields elements in order of distance, so the first input met of a LAB is its
      // nearest. The search does not go on through an input.
      int& ld = lab_distance[static_cast<std::size_t>(e.lab)];
      if (ld < 0) ld = distance[static_cast<std::size_t>(i)];
      continue;
    }
    for (int j : e.dests)
      if (distance[static_cast<std::size_t>(j)] < 0) {
        // The distance doubles as the visited mark; setting it when the element is queued keeps it
        // from being queued twice.
        distance[static_cast<std::size_t>(j)] = distance[static_cast<std::size_t>(i)] + 1;
        queue.push_back(j);
      }
  }
  int longest = 0;
  // A LAB that was not reached still has -1 and does not change the maximum.
  for (int lab : labs) longest = std::max(longest, lab_distance[static_cast<std::size_t>(lab)]);
  return static_cast<long long>(labs.size()) + longest - 1;
}

Routed collect(const Graph& g, Fallback fallback) {
  const Wires& wires = g.wires();
  Routed r;
  const std::size_t n = g.elements.size();
  // Elements that are some cell's source. The first pass marks them for all cells before the
  // second asks the fallback for any, so the fallback also sees the sources of cells that come
  // later in the list.
  std::vector<char> taken(n, 0);
  for (int k = 0; k < mux_cell_list->size(); ++k)
    if (const Element* e = mux_cell_list->array[k]->routing_element)
      taken[static_cast<std::size_t>(g.index.at(e))] = 1;
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    const MUX_CELL_CLASS* c = mux_cell_list->array[k];
    if (c->dests.size() == 0) continue;
    Net net;
    for (int d = 0; d < c->dests.size(); ++d) {
      const MUX_CELL_DESTINATION_CLASS* dest = c->dests.array[d];
      if (dest->get_lab() >= 0) net.labs.push_back(dest->get_lab());
      // One destination without a routing element is enough to count the whole net as unrouted.
      if (dest->routing_element == nullptr) net.routed = false;
    }
    if (c->routing_element == nullptr) net.routed = false;
    if (!net.routed) {
      ++r.unrouted;
      // One net can add several causes, one for each entry. The range test also keeps the index
      // into causes within 0 to 5.
      for (int i = 0; i < c->fitter_cell->bad_mux_lab_list_size; ++i)
        if (const mux_bad_mux_entry e = mux_unpack_bad_mux_entry(c->fitter_cell->bad_mux_lab_list[i]);
            e.type != 0 && e.cause >= 0 && e.cause <= 5)
          ++r.causes[e.cause];
    }
    // The cell's own element if it has one, else the fallback's choice, else -1 for no source.
    net.source = c->routing_element != nullptr ? g.index.at(c->routing_element)
                 : fallback != nullptr         ? fallback(c, taken)
                                               : -1;
    if (net.source < 0 || net.labs.empty()) {
      // A net with a source but no LAB is kept for the netlist, yet adds nothing to elements or
      // bound. A net without a source is dropped.
      if (net.source >= 0) r.nets.push_back(std::move(net));
      continue;
    }
    taken[static_cast<std::size_t>(net.source)] = 1;
    // The tree: the cell's connections from its source.
    std::vector<const Element*> stack{g.elements[static_cast<std::size_t>(net.source)]};
    // The source starts the walk but is not entered in the tree, as in bound_of. Nothing marks
    // visited elements, so the cell's connections must not form a cycle; an element reached twice
    // is listed twice until the sort and unique below.
    while (!stack.empty()) {
      const Element* e = stack.back();
      stack.pop_back();
      for (int k = 0; k < e->cell_dests.list_size; ++k) {
        stack.push_back(e->cell_dests.array[k]);
        net.tree.push_back(g.index.at(e->cell_dests.array[k]));
      }
    }
    std::sort(net.tree.begin(), net.tree.end());
    net.tree.erase(std::unique(net.tree.begin(), net.tree.end()), net.tree.end());
    // Both sums run over the same nets, so they can be set against each other. An unrouted net
    // adds the part of its tree that exists and its full bound.
    r.elements += static_cast<long long>(net.tree.size());
    r.bound += bound_of(wires, net.source, net.labs);
    r.nets.push_back(std::move(net));
  }
  return r;
}

// Runs the peer on the same graph and nets. ran becomes true only at the very end; each earlier
// return leaves the reason in why.
Baseline route(const Wires& g, const Routed& r, int timeout_seconds) {
  Baseline b;
  if (std::system("command -v nextpnr-generic > /dev/null 2>&1") != 0) {
    b.why = "nextpnr-generic is not installed (scripts/bootstrap installs it)";
    return b;
  }
  std::vector<int> per_lab(static_cast<std::size_t>(g.labs), 0);
  for (const Net& n : r.nets)
    if (n.source >= 0)
      for (int lab : n.labs) ++per_lab[static_cast<std::size_t>(lab)];
  // The busiest LAB sets the sinks for all: LABs receiving 3, 0 and 5 nets give 5 each. At least
  // one is made even when no net has a destination. The graph must have a LAB, or there is no
  // maximum to read.
  const int sinks = std::max(1, *std::max_element(per_lab.begin(), per_lab.end()));
  const std::string d = make_temp_dir();
  if (d.empty()) {
    b.why = "no temporary directory";
    return b;
  }
  write_architecture(g, r, sinks, d + "/arch.py");
  write_netlist(g, r, d + "/design.json");
  {
    // The route's span on the monotonic clock, for a route shorter than
    // router2's own 10 ms steps: the pre-route script notes the start, the
    // post-route script the end.
    std::ofstream pre(d + "/pre.py");
    pre << "import time\n"
        << "with open('" << d << "/route_start.txt', 'w') as f:\n"
        << "    f.write('%d\\n' % time.monotonic_ns())\n";
    std::ofstream post(d + "/post.py");
    // The end time is taken before any file is opened, so this script's own output is not part of
    // the span.
    post << "import time\n"
         << "route_end = time.monotonic_ns()\n"
         << "with open('" << d << "/route_start.txt') as f:\n"
         << "    route_start = int(f.read())\n"
         << "with open('" << d << "/route_span.txt', 'w') as f:\n"
         << "    f.write('%d\\n' % (route_end - route_start))\n"
         << "with open('" << d << "/wires.txt', 'w') as f:\n"
         << "    for name, net in ctx.nets:\n"
         << "        f.write('%d %d\\n' % (len(net.wires), len(net.users)))\n";
  }
  // The cd makes the relative names of scripts, netlist and log resolve in the temporary
  // directory. timeout exits with 124 when it has to stop the program, which is tested for below.
  const std::string command =
      "cd '" + d + "' && timeout " + std::to_string(timeout_seconds) +
      " nextpnr-generic --no-iobs --pre-pack arch.py --json design.json --router router2 "
      "--pre-route pre.py --post-route post.py > log.txt 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  // The whole process: start-up, building the architecture, packing and placing as well as
  // routing.
  b.process_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ifstream log(d + "/log.txt");
  std::stringstream text;
  text << log.rdbuf();
  const std::string out = text.str();
  std::smatch m;
  // Without a match router_seconds keeps its initial value, and so does route_span_seconds when
  // its file is absent.
  if (std::regex_search(out, m, std::regex("Router2 time ([0-9.]+)s"))) b.router_seconds = std::stod(m[1]);
  if (std::ifstream span(d + "/route_span.txt"); span) {
    long long ns = 0;
    if (span >> ns) b.route_span_seconds = static_cast<double>(ns) * 1e-9;
  }
  std::ifstream wires(d + "/wires.txt");
  long long w = 0, users = 0;
  int nets = 0;
  while (wires >> w >> users) {
    // A net with 9 wires and 3 users adds 9 - 1 - 3 = 5. The LAB inputs stay counted, so the sum
    // compares with Routed's elements.
    b.elements += w - 1 - users;  // less the source wire and each sink's own input wire
    ++nets;
  }
  // An exit status of 0 is not enough: without a line in wires.txt there is no routed net to
  // report.
  if (status != 0 || nets == 0) {
    b.why = status != 0 && WIFEXITED(status) && WEXITSTATUS(status) == 124
                ? "nextpnr-generic did not finish within " + std::to_string(timeout_seconds) + " s"
                : "nextpnr-generic failed (log kept in " + d + "/log.txt)";
    const std::size_t cut = out.find("ERROR");
    // Adds the first error line of the log. If no newline follows, find returns npos and substr
    // takes the rest.
    if (cut != std::string::npos) b.why += ": " + out.substr(cut, out.find('\n', cut) - cut);
    return b;
  }
  b.ran = true;
  std::error_code ec;
  // Failed runs have returned above, so their directory stays for its log. Setting the variable to
  // any value keeps a successful run's directory too. With the error_code a failed removal does
  // not throw.
  if (std::getenv("NEXTPNR_PEER_KEEP") == nullptr) std::filesystem::remove_all(d, ec);
  return b;
}

}  // namespace nextpnr_peer
