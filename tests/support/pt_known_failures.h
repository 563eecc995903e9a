// The checks of programmed product-term chips that fail today, each with
// what the decoder of pt_chip_decoder.h finds: the part sweep
// (tests/pt_sweep_test.cpp), the planted faults beside it and the
// assembler's decoder tests look their cases up here.  A listed case that
// fails is reported, not counted; a listed case that passes fails its test,
// so that its entry is taken out as the fixes of the device data and of
// synthesis land.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace pt_known {

struct KnownFailure {
  const char* part;
  const char* check;   // a design of the sweep, or the name of a check
  const char* reason;  // what the decoder finds
};

inline constexpr KnownFailure kKnownFailures[] = {
    {"BW0610D24", "counter", "no clear product term: the registers never clear"},
    {"BW0610D24", "tristate", "no output-enable product term: y is always driven"},
    {"BW0610D24", "machine", "no clear product term: the machine's reset is left out"},
    {"BW0610D24", "decoder: counter", "no clear product term: the registers never clear"},
    {"BW0610J28", "counter", "no clear product term: the registers never clear"},
    {"BW0610J28", "tristate", "no output-enable product term: y is always driven"},
    {"BW0610J28", "machine", "no clear product term: the machine's reset is left out"},
    {"BW0948J68", "counter",
     "fitter internal error: a global cell on a pin that cannot carry it out of its LAB"},
    {"BW0948J68", "comparator",
     "fitter internal error: a global cell on a pin that cannot carry it out of its LAB"},
    {"BW0948J68", "tristate", "no output-enable product term: y is always driven"},
    {"BW0948J68", "adder",
     "fitter internal error: a global cell on a pin that cannot carry it out of its LAB"},
    {"BW0948J68", "machine", "no clear product term: the machine's reset is left out"},
    {"RG2016D24", "counter",
     "no preset or clock-enable product term: the registers' preset and ena are left out"},
    {"RG2016D24", "comparator", "refused: logic cell '~91~1' could not be given a pin (17 pins of 20)"},
    {"RG2016D24", "tristate",
     "assembler internal error (asmram: pterm with multiple factors) on the output enable c & !d"},
    {"RG2016D24", "machine",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG1032J44", "counter",
     "no preset or clock-enable product term: the registers' preset and ena are left out"},
    {"RG1032J44", "comparator",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG1032J44", "tristate",
     "assembler internal error (asmram: pterm with multiple factors) on the output enable c & !d"},
    {"RG1032J44", "adder",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG1032J44", "machine",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG1032J44", "planted clear fuse", "no clear product term: the chip before the fault has no clear"},
    {"RG1032J44", "planted second-input fuse",
     "no product term for the XOR's second input: the chip before the fault lacks it"},
    {"RG1032J44", "decoder: counter", "no clock-enable product term: ena is left out"},
    {"RG1032J44", "decoder: wide sums",
     "no product term for the XOR's second input: o1 differs from its equations"},
    {"RG1116J28", "counter", "refused, no BigLABNum: not enough pins are left"},
    {"RG1116J28", "comparator", "refused, no BigLABNum: not enough pins are left"},
    {"RG1116J28", "tristate", "refused, no BigLABNum: not enough pins are left"},
    {"RG1116J28", "shift", "refused, no BigLABNum: not enough pins are left"},
    {"RG1116J28", "machine", "refused, no BigLABNum: not enough pins are left"},
    {"RG1116J28", "two designs", "no design compiles"},
    {"RG1164J68", "counter", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164J68", "comparator", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164J68", "tristate", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164J68", "adder", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164J68", "shift", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164J68", "machine", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164J68", "two designs", "no design compiles"},
    {"RG1164Q100", "counter", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164Q100", "comparator", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164Q100", "tristate", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164Q100", "adder", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164Q100", "shift", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164Q100", "machine", "refused, no BigLABNum: not enough pins are left"},
    {"RG1164Q100", "two designs", "no design compiles"},
    {"RG1064J84", "counter",
     "no preset or clock-enable product term: the registers' preset and ena are left out"},
    {"RG1064J84", "comparator",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG1064J84", "tristate",
     "assembler internal error (asmram: pterm with multiple factors) on the output enable c & !d"},
    {"RG1064J84", "adder",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG1064J84", "machine",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG1256Q208", "counter",
     "no preset or clock-enable product term: the registers' preset and ena are left out"},
    {"RG1256Q208", "comparator",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG1256Q208", "tristate",
     "assembler internal error (asmram: pterm with multiple factors) on the output enable c & !d"},
    {"RG1256Q208", "adder",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG1256Q208", "machine",
     "no product term for the XOR's second input: it is left out of the output macrocell"},
    {"RG3064J84", "counter",
     "no data product terms: every macrocell's rows are erased (1), every output is 1"},
    {"RG3064J84", "comparator",
     "no data product terms: every macrocell's rows are erased (1), every output is 1"},
    {"RG3064J84", "tristate",
     "no data product terms: every macrocell's rows are erased (1), every output is 1"},
    {"RG3064J84", "adder", "no data product terms: every macrocell's rows are erased (1), every output is 1"},
    {"RG3064J84", "shift", "no data product terms: every macrocell's rows are erased (1), every output is 1"},
    {"RG3064J84", "machine",
     "no data product terms: every macrocell's rows are erased (1), every output is 1"},
    {"RG3064J84", "two designs", "every design gives the same JEDEC file, every fuse 1"},
    {"SL2064J68", "counter",
     "no clear product term (clear left out); the clock on GOECLK is inverted (record 72 pattern 3, no "
     "record 69)"},
    {"SL2064J68", "shift", "the clock on GOECLK is inverted (record 72 pattern 3, no record 69)"},
    {"SL2064J68", "machine",
     "the clock on GOECLK is inverted (record 72 pattern 3, no record 69); active-high reset on the GCLR "
     "pin, which clears while low"},
    {"SL2064J68", "long shift",
     "LAB A's data terms hold routing bits (word lines 0 to 3): macrocell 2 reads !mc1 & pin1; and the clock "
     "on GOECLK is inverted (record 72 pattern 3, no record 69)"},
    {"SL2128J84", "counter",
     "no clear product term (clear left out); the clock on GOECLK is inverted (record 72 pattern 3, no "
     "record 69)"},
    {"SL2128J84", "shift", "the clock on GOECLK is inverted (record 72 pattern 3, no record 69)"},
    {"SL2128J84", "machine",
     "the clock on GOECLK is inverted (record 72 pattern 3, no record 69); active-high reset on the GCLR "
     "pin, which clears while low"},
    {"SL2128J84", "long shift",
     "LAB A's data terms hold routing bits (word lines 6 to 17); and the clock on GOECLK is inverted (record "
     "72 pattern 3, no record 69)"},
};

inline const KnownFailure* known_failure(const std::string& part, const std::string& check) {
  for (const KnownFailure& k : kKnownFailures)
    if (part == k.part && check == k.check) return &k;
  return nullptr;
}

// Runs a check whose failures are test failures, unless the table lists it:
// then they are printed, and a pass is a stale entry.
template <typename F>
void expect_unless_known(const std::string& part, const std::string& check, F run) {
  const KnownFailure* known = known_failure(part, check);
  if (known == nullptr) return run();
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter capture(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    run();
  }
  if (failures.size() == 0) {
    ADD_FAILURE() << part << " " << check << " passes now: take its entry out of pt_known::kKnownFailures";
    return;
  }
  std::cout << part << " " << check << " fails as known (" << known->reason << "):\n";
  for (int i = 0; i < failures.size(); ++i) std::cout << failures.GetTestPartResult(i).message() << "\n";
}

}  // namespace pt_known
