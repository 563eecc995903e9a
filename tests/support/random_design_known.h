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

// A latch on the product-term parts: its clear term is left erased, so the
// latch is held in clear (Ridge, Barrow and Slate parts); on the look-up-
// table parts the fitter stops at an internal error.
inline constexpr const char* kLatchClear = "a latch's clear term is left erased: the latch is held in clear (issue 139)";
inline constexpr const char* kLatchFit = "a latch stops the fitter: unexpected case in fitbmein (issue 139)";
// A pin whose data is constant (an open-drain output, a tri-state output of
// a constant, an output that synthesis finds constant), or whose enable is
// (a tri-state buffer never enabled, which a Loom or Weave pin drives
// anyway): the Loom pin's routing element selects no data source, so the
// pin never drives; the Weave pin drives without its enable (a
// bidirectional pin of constant data shows it against what drives the pin
// from outside); Basalt's pin multiplexer selects nothing either.  The rule
// of such a pin is being written for the assembler and the decoders
// (issue 139).
inline constexpr const char* kConstantPin = "a pin whose data is constant: no data source or no enable programmed (issue 139)";
// c499 (tests/designs) on LM1536Q208: three neighbouring outputs of the
// fitted chip differ from the design (issue 139).
inline constexpr const char* kC499 = "c499: outputs of the fitted chip differ, three neighbours at a time (issue 139)";
// Look-up-table parts where the fitted netlist, and the chip with it,
// differ from the design while the functional netlist is the design: the
// case of c499 on LM1536Q208, met by random logic with XOR trees on the
// Loom and Weave parts (issue 139).  XORs whose literals cancel in pairs
// (sums over shared signals) no longer cost the next gate a literal; what
// the soak still meets is a register whose clock from logic rises as its
// clear from the same signals releases: synthesis finds the register never
// set ("always 0"), while the netlist model lets the edge through at the
// step both change.
inline constexpr const char* kFittedNetlist =
    "the fitted netlist differs from the design, the functional one does not (as c499, issue 139)";
// Logic synthesis gives the XOR's second input of a Barrow macrocell an
// equation, which the part has no product term for: refused, or the
// fitter's internal error on the inverse equation (issue 140).
inline constexpr const char* kBarrowXor = "an equation in the XOR's second input of a Barrow macrocell (issue 140)";
// Basalt: after the partitioner refuses a secondary input's form (issue
// 140), the fitter's grouping of product terms stops at an internal error.
// Not mended yet.
inline constexpr const char* kBasaltGroup =
    "Basalt: an internal error in fit_group after the partitioner's refusal";
// Product-term parts refusing designs within their resources (issue 140):
// Barrow registers with a clear and a preset (the macrocell has no preset),
// Slate output enables beyond its two pins, Basalt output-enable lines the
// routing does not reach.
inline constexpr const char* kPtRefusal = "a design within the part's resources is refused (issue 140)";
// Look-up-table parts whose routing or placement runs out for irregular
// logic within the part: row, column and LAB lines, signals that could not
// be routed, placed or reached (issue 141).
inline constexpr const char* kLutRouting = "the routing runs out for logic within the part (issue 141)";
// Look-up-table fits of large irregular designs that do not end within the
// soak's time limit (issue 141).
inline constexpr const char* kLutEndless = "the fit does not end within the time limit (issue 141)";

inline constexpr KnownFailure kKnownFailures[] = {
    {"RG", kLatch, Result::Differs, "", kLatchClear, "sweep"},
    {"BW", kLatch, Result::Differs, "", kLatchClear, "soak"},
    {"SL", kLatch, Result::Differs, "", kLatchClear, "sweep"},
    {"LM", kLatch, Result::InternalError, "fitbmein", kLatchFit, "sweep"},
    {"WV", kLatch, Result::InternalError, "fitbmein", kLatchFit, "sweep"},
    {"LM", 0, Result::Differs, "is Z on the chip and", kConstantPin, "sweep rs1 rs6 rm11"},
    {"LM", 0, Result::Differs, "on the chip and Z in the design", kConstantPin, "soak"},
    {"WV", 0, Result::Differs, "on the chip and Z in the design", kConstantPin, "sweep"},
    {"WV", kOpenDrain, Result::Differs, "): OD", kConstantPin, "soak"},
    {"WV", kBidir, Result::Differs, "): IO", kConstantPin, "soak"},
    {"BS", 0, Result::Differs, "is Z on the chip and 0 in the design", kConstantPin, "sweep rs1 rs6"},
    {"LM1536Q208", 0, Result::Differs, "O_GOD", kC499, "c499"},
    {"LM", 0, Result::Differs, ".snf: differs", kFittedNetlist, "soak"},
    {"WV", 0, Result::Differs, ".snf: differs", kFittedNetlist, "soak"},
    {"BW", 0, Result::InternalError, "inverse equation", kBarrowXor, "sweep rs6"},
    {"BS", 0, Result::InternalError, "fit_group", kBasaltGroup, "soak"},
    {"BW", 0, Result::BadRefusal, "", kPtRefusal, "sweep rs1"},
    {"RG", 0, Result::BadRefusal, "", kPtRefusal, "sweep rm11"},
    {"SL", 0, Result::BadRefusal, "", kPtRefusal, "sweep"},
    {"BS", 0, Result::BadRefusal, "", kPtRefusal, "sweep"},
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
