// The outcomes of random designs that fail today, each with its reason:
// the random sweep (tests/random_sweep_test.cpp), scripts/soak and the
// outside designs' test look their failures up here.  An entry matches a
// failure on a part whose name begins with its prefix, of a design that
// holds its feature (any design when the feature is 0), with its result
// and a detail that holds its text.  A failure an entry matches is reported,
// not counted; an entry that matches no failure of the sweep although the
// sweep ran designs it could match is stale, and fails the sweep, so that
// it is taken out as the fixes land.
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
};

using random_check::Result;
using namespace random_design;

inline constexpr KnownFailure kKnownFailures[] = {
    {"", 0, Result::Ok, "", ""},  // (none yet)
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

// Whether an entry could match a design of these features on this part.
inline bool could_match(const KnownFailure& k, const std::string& part, std::uint32_t features) {
  return k.reason[0] != '\0' && part.rfind(k.part, 0) == 0 && (k.feature == 0 || (features & k.feature) != 0);
}

}  // namespace random_known
