// The partitioner on a text problem with arbitrary values, among them any
// `agp_` ini keys: the reader refuses what it cannot take, and a problem it
// accepts is solved to the end.  No read or write outside the records, no
// trap, every non-pin cell ends in a chip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "agp/agp_internal.h"
#include "agp_problem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return 0;
  agp_problem p;
  std::string error;
  if (!agp_problem_parse(std::string(reinterpret_cast<const char*>(data), size), p, error)) return 0;
  // Small problems keep every input quick.
  if (p.cells.size() > 200 || p.nchips > 40 || p.max_chip_cells > 400) return 0;
  for (const agp_problem_limit& l : p.limits)
    if (l.slot > 40) return 0;
  for (const agp_problem_cell& c : p.cells)
    if (c.slot > 40 || c.clock > 500 || c.clear > 500 || c.aload > 500 || c.preset > 500 || c.ce > 500 ||
        c.ram_input > 500 || c.group > 500)
      return 0;
  const agp_run_result run = agp_problem_run(p);
  for (std::size_t id = 1; id < p.cells.size(); ++id)
    if (!(p.cells[id].flags & AGP_INPUT_PIN) && run.chip_of[id] < 0) std::abort();
  if (run.result != 0 && run.result != 1) std::abort();
  return 0;
}
