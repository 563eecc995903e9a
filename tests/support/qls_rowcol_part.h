// A generated row/column part loaded as a fit loads it, for the tests of the
// engine and of what reads its model: the part's device description in the
// fitter's device record and the router's device model built from the
// part's generated routing architecture, with the engine's view of it (the
// line counts of the routing header and the column sections).  Both are
// released when the object goes.
#pragma once

#include <cstdint>
#include <string>

namespace qls_fit {

class RowColumnPart {
 public:
  // part_record: the PART record the router keys its model on; its part
  // name becomes `part`.
  RowColumnPart(const std::string& part, std::int32_t part_record);
  ~RowColumnPart();
  RowColumnPart(const RowColumnPart&) = delete;
  RowColumnPart& operator=(const RowColumnPart&) = delete;
  // False when the part has no routing architecture the router could load.
  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

}  // namespace qls_fit
