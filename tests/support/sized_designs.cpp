/*
 * Writes the text of synthetic hardware designs whose size follows the counts the caller asks for.
 * The builders clamp their arguments, stream declarations and logic as text, and return it with
 * the counts used, a cell estimate and the clock's name. The counter chain is shared: it is a
 * design of its own and the padding of the mixed one. The two functions at the end turn a cell
 * budget into counts and call these builders. The same arguments give the same text, as the random
 * wiring comes from the seed alone.
 */
#include "support/sized_designs.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace sized_designs {
namespace {

// Counters cx<k>q[3..0] enabled by e[k], e[k + 1] their terminal count.
void counters_body(std::ostringstream& vars, std::ostringstream& body, const std::string& prefix,
                   const std::string& enable, int n) {
  for (int k = 0; k < n; ++k) vars << "  " << prefix << k << "q[3..0] : DFF;\n";
  // One node more than there are counters: with n = 3, e[0] is the enable and e[3] the carry out
  // of the last counter.
  vars << "  " << prefix << "e[" << n << "..0] : NODE;\n";
  body << "  " << prefix << "e[0] = " << enable << ";\n";
  for (int k = 0; k < n; ++k) {
    const std::string q = prefix + std::to_string(k) + "q[]";
    // Counter k + 1 is enabled only while all before it stand at 15, so it steps on the edge that
    // wraps them to 0: together they count as one binary number of 4 * n bits.
    body << "  " << q << ".clk = clk;\n"
         << "  IF " << prefix << "e[" << k << "] THEN " << q << ".d = " << q << ".q + 1; ELSE " << q
         << ".d = " << q << ".q; END IF;\n"
         << "  " << prefix << "e[" << k + 1 << "] = " << prefix << "e[" << k << "] & " << q << ".q == 15;\n";
  }
}

}  // namespace

Design counter_chain(int counters, bool toggle) {
  const int n = std::max(1, counters);
  std::ostringstream vars, body;
  counters_body(vars, body, "cx", "ena", n);
  if (toggle) {
    // The extra register flips on each clock with ena high; its output w is declared below under
    // the same condition.
    vars << "  tw : DFF;\n";
    body << "  tw.clk = clk;\n  tw.d = tw.q $ ena;\n  w = tw.q;\n";
  }
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  clk, ena : INPUT;\n  q[3..0], tc" << (toggle ? ", w" : "")
    << " : OUTPUT;\n)\nVARIABLE\n"
    << vars.str() << "BEGIN\n"
    << body.str() << "  q[] = cx" << n - 1 << "q[].q;\n  tc = cxe[" << n << "];\nEND;\n";
  return {"counters", t.str(), n, 0, n * kCellsPerCounter + (toggle ? 1 : 0), {"CLK"}};
}

Design crossbar(int inputs, int nodes, int outputs, unsigned seed) {
  // The loop below needs four distinct inputs and would never end with fewer; n is at least out so
  // that no output is left without a register.
  const int in = std::max(4, inputs), out = std::max(1, outputs), n = std::max(out, nodes);
  std::uint32_t state = seed * 2654435761u + 1;
  auto draw = [&state](int bound) {
    state = state * 1103515245u + 12345u;
    // The upper half of the state is used because the low bits of such a generator repeat after
    // short periods.
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(bound));
  };
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  clk, a[" << in - 1 << "..0] : INPUT;\n  y[" << out - 1
    << "..0] : OUTPUT;\n)\nVARIABLE\n"
    << "  r[" << n - 1 << "..0] : DFF;\nBEGIN\n  r[].clk = clk;\n";
  for (int k = 0; k < n; ++k) {
    // Four distinct inputs.
    int s[4];
    for (int j = 0; j < 4; ++j) {
      bool again = true;
      while (again) {
        s[j] = draw(in);
        again = std::find(s, s + j, s[j]) != s + j;
      }
    }
    // Distinct inputs keep the terms from cancelling or merging, as a[1] & a[1] would.
    t << "  r[" << k << "].d = a[" << s[0] << "] $ (a[" << s[1] << "] & a[" << s[2] << "]) $ !a[" << s[3]
      << "];\n";
  }
  for (int k = 0; k < out; ++k) {
    t << "  y[" << k << "] = ";
    // Splits the registers into contiguous runs, each read by one output: n = 10 and out = 4 give
    // 0-1, 2-4, 5-6 and 7-9.
    const int first = n * k / out, last = n * (k + 1) / out;
    for (int j = first; j < last; ++j) t << (j > first ? " $ " : "") << "r[" << j << "].q";
    t << ";\n";
  }
  t << "END;\n";
  return {"crossbar", t.str(), n, 0, n + out, {"CLK"}};
}

Design register_web(int registers, int outputs, unsigned seed) {
  const int n = std::max(8, registers), out = std::max(1, outputs);
  std::uint32_t state = seed * 2654435761u + 1;
  auto draw = [&state](int bound) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(bound));
  };
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  clk, a[3..0] : INPUT;\n  y[" << out - 1 << "..0] : OUTPUT;\n)\nVARIABLE\n"
    << "  r[" << n - 1 << "..0] : DFF;\nBEGIN\n  r[].clk = clk;\n";
  for (int k = 0; k < n; ++k) {
    int s[4];
    for (int j = 0; j < 4; ++j) {
      bool again = true;
      while (again) {
        s[j] = draw(n);
        // A register never reads itself directly; with n at least 8 there are always four others
        // to draw.
        again = s[j] == k || std::find(s, s + j, s[j]) != s + j;
      }
    }
    t << "  r[" << k << "].d = r[" << s[0] << "].q $ (r[" << s[1] << "].q & r[" << s[2] << "].q) $ !r[" << s[3] << "].q";
    // The inputs enter only here, one bit to each of the first four registers.
    if (k < 4) t << " $ a[" << k << "]";
    t << ";\n";
  }
  for (int k = 0; k < out; ++k) {
    t << "  y[" << k << "] = ";
    // The index wraps past the last register: with n = 10, output 2 joins r[8], r[9], r[0] and
    // r[1].
    for (int j = 0; j < 4; ++j) t << (j > 0 ? " $ " : "") << "r[" << (4 * k + j) % n << "].q";
    t << ";\n";
  }
  t << "END;\n";
  return {"web", t.str(), n, 0, n + out, {"CLK"}};
}

Design mixed_logic(int units, int padding_counters) {
  const int n = std::max(1, units);
  std::ostringstream vars, body;
  for (int k = 0; k < n; ++k) {
    vars << "  ac" << k << "x[3..0] : DFF;\n"
         << "  fm" << k << "x : MACHINE OF BITS (sb" << k << "x[1..0]) WITH STATES (z" << k << "a = 0, z" << k
         << "b = 1, z" << k << "c = 2, z" << k << "d = 3);\n"
         << "  eq" << k << "x, gt" << k << "x : NODE;\n";
  }
  vars << "  pr[" << n << "..0] : NODE;\n";
  body << "  pr[0] = go;\n";
  for (int k = 0; k < n; ++k) {
    const std::string a = "ac" + std::to_string(k) + "x[].q";
    const std::string x = k == 0 ? "din[]" : "ac" + std::to_string(k - 1) + "x[].q";
    const std::string m = "fm" + std::to_string(k) + "x", z = "z" + std::to_string(k);
    const std::string eq = "eq" + std::to_string(k) + "x", gt = "gt" + std::to_string(k) + "x";
    // Each unit adds the previous unit's register, or din for unit 0, and its comparisons steer
    // its state machine. The pr chain runs through all units without a register: in state b (1) a
    // unit inverts pr, in state c (2) it inverts it only while gt is high.
    body << "  ac" << k << "x[].clk = clk;\n"
         << "  ac" << k << "x[].d = " << a << " + " << x << ";\n"
         << "  " << eq << " = " << a << " == " << x << ";\n"
         << "  " << gt << " = " << a << " > " << x << ";\n"
         << "  " << m << ".clk = clk;\n"
         << "  CASE " << m << " IS\n"
         << "    WHEN " << z << "a => IF " << eq << " THEN " << m << " = " << z << "b; END IF;\n"
         << "    WHEN " << z << "b => IF " << gt << " THEN " << m << " = " << z << "c; ELSE " << m << " = "
         << z << "a; END IF;\n"
         << "    WHEN " << z << "c => IF pr[" << k << "] THEN " << m << " = " << z << "d; END IF;\n"
         << "    WHEN " << z << "d => " << m << " = " << z << "a;\n"
         << "  END CASE;\n"
         << "  pr[" << k + 1 << "] = pr[" << k << "] $ sb" << k << "x[0] $ (sb" << k << "x[1] & " << gt
         << ");\n";
  }
  const int pad = std::max(0, padding_counters);
  // The output tc is declared and driven only when there is padding, since pxe exists only then.
  if (pad > 0) counters_body(vars, body, "px", "go", pad);
  std::ostringstream t;
  t << "SUBDESIGN top\n(\n  clk, go, din[3..0] : INPUT;\n  q[3..0], par" << (pad > 0 ? ", tc" : "")
    << " : OUTPUT;\n)\nVARIABLE\n"
    << vars.str() << "BEGIN\n"
    << body.str() << "  q[] = ac" << n - 1 << "x[].q;\n  par = pr[" << n << "];\n";
  if (pad > 0) t << "  tc = pxe[" << pad << "];\n";
  t << "END;\n";
  return {"mixed", t.str(), n, pad, n * kCellsPerMixedUnit + pad * kCellsPerCounter, {"CLK"}};
}

Design counters_of_size(int cells, int cells_per_counter) {
  return counter_chain(std::max(1, cells / std::max(1, cells_per_counter)));
}

Design mixed_of_size(int cells, int cells_per_unit, int cells_per_counter) {
  const int units = std::max(1, cells / std::max(1, cells_per_unit));
  // With 100 cells, 30 a unit and 8 a counter, 3 units leave 10 cells, so one padding counter. A
  // budget below one unit still gives one unit, and the clamp then leaves no padding.
  const int left = std::max(0, cells - units * cells_per_unit);
  return mixed_logic(units, left / std::max(1, cells_per_counter));
}

}  // namespace sized_designs
