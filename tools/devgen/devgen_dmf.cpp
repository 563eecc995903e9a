// devgen: the timing model file (.dmf) of a part, from the `timing` lines of
// its description: "KEY value" a line, a list after TPIA or a skew key
// written as "value, next, last", the file ending with a line break (the
// extractor's reader drops a last value that no white space ends).
#include <sstream>

#include "devgen_model.h"

namespace devgen {

std::string dmf_text(const Device& d) {
  std::ostringstream out;
  const std::string source = d.source.substr(d.source.find_last_of('/') + 1);
  out << "% Timing model of " << d.generic << ", written by devgen from " << source << " %\n";
  for (const TimingValue& t : d.timing) {
    out << t.key << ' ';
    for (std::size_t i = 0; i < t.values.size(); ++i) out << (i != 0 ? ", " : "") << t.values[i];
    out << '\n';
  }
  return out.str();
}

}  // namespace devgen
