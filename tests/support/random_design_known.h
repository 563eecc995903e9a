// The outcomes of random designs that fail today, each with its reason:
// the random sweep (tests/random_sweep_test.cpp), scripts/soak and the
// outside designs' test look their failures up here.  An entry matches a
// failure on a part whose name begins with its prefix, of a design that
// holds its feature (any design when the feature is 0), with its result
// and a detail that holds its text.  A failure an entry matches is reported,
// not counted; an entry that matches no failure of the whole sweep (every
// part run) is stale, and fails the sweep's table, so that it is taken out
// as the fixes land.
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

// A latch on the product-term parts: its clear term is left erased, so the
// latch is held in clear (Ridge, Barrow and Slate parts); on the look-up-
// table parts the fitter stops at an internal error.
inline constexpr const char* kLatchClear = "a latch's clear term is left erased: the latch is held in clear (issue 139)";
inline constexpr const char* kLatchFit = "a latch stops the fitter: unexpected case in fitbmein (issue 139)";
// A pin whose data is constant (an open-drain output, a tri-state output of
// a constant, an output that synthesis finds constant): the Loom pin's
// routing element selects no data source, so the pin never drives; the
// Weave pin drives without its enable; Basalt's pin multiplexer selects
// nothing either.  The rule of such a pin is being written for the
// assembler and the decoders (issue 139).
inline constexpr const char* kConstantPin = "a pin whose data is constant: no data source or no enable programmed (issue 139)";
// c499 (tests/designs) on LM1536Q208: three neighbouring outputs of the
// fitted chip differ from the design (issue 139).
inline constexpr const char* kC499 = "c499: outputs of the fitted chip differ, three neighbours at a time (issue 139)";
// Product-term parts refusing designs within their resources (issue 140):
// Barrow registers with a clear and a preset (the macrocell has no preset),
// Slate output enables beyond its two pins, Basalt output-enable lines the
// routing does not reach.
inline constexpr const char* kPtRefusal = "a design within the part's resources is refused (issue 140)";
// Look-up-table parts whose routing runs out for irregular logic within
// the part (issue 141).
inline constexpr const char* kLutRouting = "the routing runs out for logic within the part (issue 141)";

inline constexpr KnownFailure kKnownFailures[] = {
    {"RG", kLatch, Result::Differs, "", kLatchClear},
    {"BW", kLatch, Result::Differs, "", kLatchClear},
    {"SL", kLatch, Result::Differs, "", kLatchClear},
    {"LM", kLatch, Result::InternalError, "fitbmein", kLatchFit},
    {"WV", kLatch, Result::InternalError, "fitbmein", kLatchFit},
    {"LM", 0, Result::Differs, "is Z on the chip and", kConstantPin},
    {"WV", 0, Result::Differs, "on the chip and Z in the design", kConstantPin},
    {"WV", 0, Result::Differs, "is Z on the chip and", kConstantPin},
    {"BS", 0, Result::Differs, "is Z on the chip and 0 in the design", kConstantPin},
    {"LM1536Q208", 0, Result::Differs, "O_GOD", kC499},
    {"BW", 0, Result::BadRefusal, "", kPtRefusal},
    {"SL", 0, Result::BadRefusal, "", kPtRefusal},
    {"BS", 0, Result::BadRefusal, "", kPtRefusal},
    {"LM", 0, Result::BadRefusal, "column lines", kLutRouting},
    {"LM", 0, Result::BadRefusal, "row lines", kLutRouting},
    {"WV", 0, Result::BadRefusal, "column lines", kLutRouting},
    {"WV", 0, Result::BadRefusal, "row lines", kLutRouting},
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
