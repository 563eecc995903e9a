// The chains of Basalt read-backs: a bidirectional pin's read-back enters
// its own row alone, so the pin's driver and readers share a row, and
// read-backs that share a cell (a reader of one pin drives another, or two
// pins share a reader) share one row.  The fitter joins its cells so to
// give relays; the partitioner joins its own cells so to count them.  The
// template serves both: Member names a read-back (a pin, an index), Cell
// is the cell handle.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

template <class Member, class Cell>
struct fit_readback_chain {
  std::vector<Member> members;  // the read-backs joined: the last to join, then those it joined
  std::vector<Cell> cells;      // their cells, each once
};

// The chains of the read-backs `groups` (each a member and the cells it
// keeps in its driver's row): each read-back in turn joins every chain
// that shares a cell with it, and the chain so made goes last.
template <class Member, class Cell>
std::vector<fit_readback_chain<Member, Cell>> fit_readback_chains(
    const std::vector<std::pair<Member, std::vector<Cell>>>& groups) {
  std::vector<fit_readback_chain<Member, Cell>> chains;
  auto holds = [](const std::vector<Cell>& v, const Cell& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  for (const auto& [member, cells] : groups) {
    fit_readback_chain<Member, Cell> joined{{member}, cells};
    for (auto at = chains.begin(); at != chains.end();) {
      if (std::none_of(at->cells.begin(), at->cells.end(),
                       [&](const Cell& x) { return holds(joined.cells, x); })) {
        ++at;
        continue;
      }
      joined.members.insert(joined.members.end(), at->members.begin(), at->members.end());
      for (const Cell& x : at->cells)
        if (!holds(joined.cells, x)) joined.cells.push_back(x);
      at = chains.erase(at);
    }
    chains.push_back(std::move(joined));
  }
  return chains;
}
