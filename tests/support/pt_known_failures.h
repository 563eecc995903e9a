// The checks of programmed product-term chips that fail today, each with
// what the decoder of pt_chip_decoder.h finds: the part sweep
// (tests/pt_sweep_test.cpp), the planted faults beside it, the designs
// that fit (tests/pt_fit_cases_test.cpp) and the assembler's decoder tests
// look their cases up here.  A listed case that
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
    {"", "", ""},  // none: an entry of no part matches nothing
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
