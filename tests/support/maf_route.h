// The routing a programmed chip's bits select, read with nothing but the
// part's routing architecture file (.maf) and its layout in
// data/devices/README.md: every element with sources is a multiplexer whose
// binary select (the source records' bit addresses, most significant bit
// first) holds the setting of the one source it takes.  Decoders of
// programming files follow a LAB input, a row line or a pin back to the
// macrocell or pin that drives it.  It shares no code with the router or
// the assembler.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "genlib/app/ge_maf.h"

namespace maf_route {

class Routing {
 public:
  // Reads a routing architecture file with its bit addresses.
  explicit Routing(const std::string& path);
  ~Routing();
  Routing(const Routing&) = delete;
  Routing& operator=(const Routing&) = delete;

  const std::string& error() const { return error_; }
  const maf_record& maf() const { return maf_; }
  // The routing-resource code of an element's type (1 macrocell, 4 LAB
  // input, 7 column pin, 8 row line, 19 dedicated input, 21 2x2 input, ...).
  int code(int element) const;
  const maf_element& element(int e) const { return *maf_.elements[e]; }
  // The element of a code at a place (a place of -1 matches any); -1 none.
  int find(int code, int row, int column, int index) const;
  // The source a multiplexer element takes under `bit` (the value of a
  // configuration bit by address): -1 when it takes none, and then *why says
  // so; an element without sources is its own driver and gives -1 too.
  int selected(int element, const std::function<int(std::int64_t)>& bit, std::string* why) const;
  // Follows the selected sources from an element back to the first element
  // of one of the codes in `ends`; -1 with *why when the chain breaks.
  int driver(int element, const std::vector<int>& ends, const std::function<int(std::int64_t)>& bit,
             std::string* why) const;
  // "PIA row 0 column 3 index 7"
  std::string name(int element) const;
  // A multiplexer's select field: its first bit address and its width (0
  // for an element without sources), and the setting of each source.
  struct Field {
    std::int64_t address = 0;
    int bits = 0;
  };
  Field field(int element) const;
  std::vector<std::pair<int, unsigned>> settings(int element) const;

 private:
  struct Source {
    int element;
    std::int64_t address;
    int bits;
    unsigned setting;
  };
  maf_record maf_{};
  std::string error_;
  std::vector<std::vector<Source>> sources_;  // by destination element
};

}  // namespace maf_route
