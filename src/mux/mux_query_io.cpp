// The macrocells that reach an I/O pin, for the fitter's tables of the
// positions a pin's driver may take.  In a file of its own: the fitter's
// tests stand in for the other queries with their own.

#include <set>
#include <vector>

#include "cmpw/cmp.h"
#include "mux/mux_internal.h"

namespace {

using MUX_RE = MUX_ROUTING_ELEMENT_CLASS;

}  // namespace

std::vector<int> mux_mcells_reaching_io(int vpin) {
  std::vector<int> found;
  if (cmp_get_use_old_mux() || mux_ddf == nullptr || vpin <= 0 || vpin > mux_ddf->hdr.VPNum) return found;
  MUX_RE* io = mux_find_io(vpin);
  if (io == nullptr) return found;
  // The walk follows the sources mux_get_mcell_sources follows, each
  // element once: a bidirectional pin is also a source of its own column
  // line.
  std::set<const MUX_RE*> seen{io};
  std::vector<MUX_RE*> stack{io};
  while (!stack.empty()) {
    MUX_RE* e = stack.back();
    stack.pop_back();
    for (MUX_RE* s : e->sources) {
      const bool mcell = s->is_type(DB_MT_MCELL);
      const bool passes = s->is_type(DB_MT_MCELL_SWAP) || s->is_type(DB_MT_GV) ||
                          (s->is_type(DB_MT_GH) && !e->is_type(DB_MT_GV));
      if ((!mcell && !passes) || !seen.insert(s).second) continue;
      if (!mcell)
        stack.push_back(s);
      else if (s->vpin >= 1)
        found.push_back(s->vpin);
    }
  }
  return found;
}
