// The designs of the part sweeps (tests/pt_sweep_test.cpp for the
// product-term parts, tests/lut_sweep_test.cpp for the look-up-table
// parts): small OHDL designs, each compiled for every part and read back
// from its programming file.
#pragma once

namespace sweep_designs {

// A 4-bit loadable counter with clock enable, clear and preset.
constexpr const char* kCounter = R"(SUBDESIGN top
(
  clk, ena, load, clrn, prn, d[3..0] : INPUT;
  q[3..0] : OUTPUT;
)
VARIABLE
  count[3..0] : DFFE;
BEGIN
  count[].clk = clk;
  count[].ena = ena;
  count[].clrn = clrn;
  count[].prn = prn;
  IF load THEN
    count[].d = d[];
  ELSE
    count[].d = count[].q + 1;
  END IF;
  q[] = count[].q;
END;
)";

constexpr const char* kComparator = R"(SUBDESIGN top
(
  a[7..0], b[7..0] : INPUT;
  eq : OUTPUT;
)
BEGIN
  eq = a[] == b[];
END;
)";

// A tri-state output whose enable comes from logic.
constexpr const char* kTristate = R"(SUBDESIGN top
(
  a, b, c, d : INPUT;
  y : OUTPUT;
)
VARIABLE
  t : TRI;
BEGIN
  t.in = a $ b;
  t.oe = c & !d;
  y = t.out;
END;
)";

constexpr const char* kAdder = R"(SUBDESIGN top
(
  a[7..0], b[7..0] : INPUT;
  s[8..0] : OUTPUT;
)
BEGIN
  s[] = (GND, a[]) + (GND, b[]);
END;
)";

constexpr const char* kShift = R"(SUBDESIGN top
(
  clk, din : INPUT;
  q[7..0] : OUTPUT;
)
VARIABLE
  s[7..0] : DFF;
BEGIN
  s[].clk = clk;
  s[0].d = din;
  s[7..1].d = s[6..0].q;
  q[] = s[].q;
END;
)";

// Seven states, binary encoded.
constexpr const char* kMachine = R"(SUBDESIGN top
(
  clk, reset, go, up : INPUT;
  st[2..0], busy : OUTPUT;
)
VARIABLE
  m : MACHINE OF BITS (b[2..0])
      WITH STATES (idle = 0, s1 = 1, s2 = 2, s3 = 3, s4 = 4, s5 = 5, s6 = 6);
BEGIN
  m.clk = clk;
  m.reset = reset;
  CASE m IS
    WHEN idle => IF go THEN m = s1; END IF;
    WHEN s1 => IF up THEN m = s2; ELSE m = s6; END IF;
    WHEN s2 => IF up THEN m = s3; ELSE m = s1; END IF;
    WHEN s3 => IF go THEN m = s4; END IF;
    WHEN s4 => IF up THEN m = s5; ELSE m = s3; END IF;
    WHEN s5 => m = s6;
    WHEN s6 => IF go THEN m = idle; ELSE m = s2; END IF;
  END CASE;
  busy = m != idle;
  st[] = b[];
END;
)";

// A register cleared from logic rather than the global clear pin, its
// data an OR that synthesis writes inverted through the XOR.
constexpr const char* kClearTerm = R"(SUBDESIGN top
(
  clk, a, b, c, d : INPUT;
  q : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = a # b;
  r.clrn = !(c & d);
  q = r.q;
END;
)";

}  // namespace sweep_designs
