// Timing netlists for tests and benchmarks, made through the SNF library's
// own adding and writing functions from a readable description, so that a
// test states its netlist as a few lines instead of bytes.  Shared by the
// timing-requirement checker's tests, fuzz seeds and benchmark, and meant
// for the timing analyzer's and the simulator's tests as well.
//
// The description, one line a pin or device ('#' starts a comment):
//
//   type 1                   the netlist type (tag 18); 1 (timing) unless given
//   input a                  an input pin node (In/Out, attribute Input)
//   output y                 an output pin node (Output, attribute Output)
//   bidir p                  a bidirectional pin: its pad node (Output,
//                            attribute Bidir), which logic reads and a
//                            device drives, then its input half (Input,
//                            attribute Bidir) on the next node id
//   node n                   a named buried node (else made on first use)
//   AND g 30 : a b           a device: type, the node it drives, its
//                            parameter words in 0.1 ns, ':' and its input
//                            pins in pin order ('-' for none)
//
// Device types are the SNF names (AND, DELAY, DFF, LATCH, NAND, NOT, OR, TRI,
// WAND, XOR, DFFE, NOR, XNOR, FILTER, RFDLY, WIRE, RAM and the others).
// Input pins left out up to the type's input count (DFF 4: D, CLK, CLRN,
// PRN; DFFE 5: D, CLK, CLRN, PRN, ENA; TRI 2: data, enable; RAM 18) are
// none, and the device's internal nodes (DFF 4, DFFE 5, TRI 2, RFDLY 1,
// RAM 4) are added as new unnamed nodes.  A name holding '|' is stored as
// the hierarchy up to its last '|' and the symbol after it.  Nodes are made
// in the order they are first named, from id 3 on.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "snfaccss/sna.h"

namespace qls_snf_text {

// Builds a netlist in memory for one path and writes it.
class Builder {
 public:
  explicit Builder(const std::string& path);
  ~Builder();
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // The node of a name, made as a buried node on first use ("-": none).
  std::uint32_t node(const std::string& name);
  std::uint32_t input(const std::string& name);
  std::uint32_t output(const std::string& name);
  std::uint32_t bidir(const std::string& name);
  // A device of the type driving `out` from the inputs; its id.
  std::uint32_t device(std::uint32_t type, const std::string& out,
                       const std::vector<std::uint32_t>& parameters, const std::vector<std::string>& inputs);
  // The same with node ids (0: none).
  std::uint32_t device(std::uint32_t type, std::uint32_t out, const std::vector<std::uint32_t>& parameters,
                       std::vector<std::uint32_t> inputs);
  // Writes the netlist with its type; false when anything failed.
  bool write(int type = SNF_TIMING_NETLIST);
  bool ok() const { return ok_; }
  sna_handle handle() const { return h_; }

 private:
  std::uint32_t add_node(std::uint8_t type, std::uint8_t attribute);
  void name(std::uint32_t n, const std::string& full);

  std::string path_;
  sna_handle h_ = SNA_NO_HANDLE;
  bool ok_ = false;
  std::map<std::string, std::uint32_t> nodes_;
  std::map<std::string, std::uint32_t> hierarchies_;
};

// The device type of an SNF name (0 when unknown).
std::uint32_t device_type(const std::string& name);
// Writes the netlist a description gives to path: true, or false with
// "line N: what is wrong" in *error.
bool write_text(const std::string& description, const std::string& path, std::string* error);

}  // namespace qls_snf_text
