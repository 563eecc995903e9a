// The outcomes of random designs that fail today, each with its reason:
// the random sweep (tests/random_sweep_test.cpp), scripts/soak and the
// outside designs' test look their failures up here.  An entry matches a
// failure on a part whose name begins with its prefix, of a design that
// holds its feature (any design when the feature is 0), with its result
// and a detail that holds its text.  A failure an entry matches is reported,
// not counted.  An entry that a check of make test meets today and that
// matches none of its failures any more is stale and fails that check (the
// random sweep's table, when every part ran; an outside design's test), so
// that it is taken out as the fixes land; scripts/soak prints how often it
// met each entry.
#pragma once

#include <cstdint>
#include <string>

#include "random_design.h"
#include "random_design_check.h"

namespace random_known {

struct KnownFailure {
  const char* part;        // a prefix of the part names
  std::uint32_t feature;   // the design holds this feature (0: any design)
  random_check::Result result;
  const char* detail;      // text the failure's detail holds ("" any)
  const char* reason;
  // The checks that meet it today, separated by spaces: "sweep" (the random
  // sweep of make test), the name of an outside design (its test), or
  // "soak" (scripts/soak alone: no check finds it stale).
  const char* met_by;
};

// Whether an entry names a check among those that meet it.
inline bool met_by(const KnownFailure& k, const std::string& check) {
  const std::string list = std::string(" ") + k.met_by + " ";
  return list.find(" " + check + " ") != std::string::npos;
}

using random_check::Result;
using namespace random_design;

// Look-up-table parts whose routing or placement runs out for irregular
// logic within the part: row, column and LAB lines, signals that could not
// be routed, placed or reached (issue 141).
inline constexpr const char* kLutRouting = "the routing runs out for logic within the part (issue 141)";
// Look-up-table fits of large irregular designs that do not end within the
// soak's time limit (issue 141).
inline constexpr const char* kLutEndless = "the fit does not end within the time limit (issue 141)";

inline constexpr KnownFailure kKnownFailures[] = {
    {"LM", 0, Result::BadRefusal, "could not be", kLutRouting, "soak"},
    {"WV", 0, Result::BadRefusal, "could not be", kLutRouting, "soak"},
    {"LM", 0, Result::Timeout, "", kLutEndless, "soak"},
    {"WV", 0, Result::Timeout, "", kLutEndless, "soak"},
};

// The entry that matches a failure, null when none does.
inline const KnownFailure* known_failure(const std::string& part, std::uint32_t features,
                                         const random_check::Outcome& o) {
  if (!o.failed()) return nullptr;
  for (const KnownFailure& k : kKnownFailures) {
    if (k.reason[0] == '\0' || part.rfind(k.part, 0) != 0) continue;
    if (k.feature != 0 && (features & k.feature) == 0) continue;
    if (k.result == o.result && o.detail.find(k.detail) != std::string::npos) return &k;
  }
  return nullptr;
}

}  // namespace random_known
