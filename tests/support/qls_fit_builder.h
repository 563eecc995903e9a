// A builder of the state a fit leaves behind, for the tests of what the
// fitter writes after a fit (its report, text design and assignment
// outputs): the chip's logic cells as RDF records of one PART record in
// the current compiler database, the fitter's model of them, and where
// each cell was put.  It also gives what a fit of the device data does not:
// a failed fit (cells left where they are), a part of advance information,
// carry chains, and cells placed on any LAB of a device of many LABs.
//
// The caller installs the device (fit_ddf) first; the fitter's clean-up
// (Fit_Clean_Up) frees everything the model holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fitter/fit_internal.h"

namespace qls_fit {

class ChipBuilder {
 public:
  explicit ChipBuilder(std::int32_t part) : part_(part) {}

  // A logic cell of the chip named by its automatic name; its RDF id.
  std::int32_t rdf(const std::string& name, std::uint32_t rdf_bits);
  // A carry chain of `length` members named <stem>1, <stem>2, ...: each
  // member a carry cell with its sum half (<stem>1s, ...), linked first to
  // last once the model is built.  The carry cells' RDF ids.
  std::vector<std::int32_t> carry_chain(const std::string& stem, int length);

  // Builds the fitter's model of the chip, as a pass does before its first
  // placement; the LABs are real LABs from then on.
  void build();
  fit_cell* cell(std::int32_t rdf) const;
  // Puts a cell on a virtual pin (its LAB and macrocell, or its pin) as the
  // placer does, and writes the place into its RDF as a fit does.
  void place(std::int32_t rdf, int vpin);
  // Puts a cell in a LAB without a pin or macrocell, as a failed fit may
  // leave it.
  void put_in_lab(std::int32_t rdf, int lab);

  // The fitter's result for the report.
  static fit_return_value result(bool fitted, bool advance_information = false);

 private:
  struct chain {
    std::vector<std::int32_t> carries, sums;
  };
  std::int32_t part_;
  std::vector<chain> chains_;
};

}  // namespace qls_fit
