// An SVF player and models of the Slate and Basalt cell arrays, written
// from the parts' registers: the player parses an SVF file, walks the TAP
// states (every multi-state STATE path must be a legal walk), loads
// instructions and data registers and compares TDO under MASK; the models
// select word lines from their shift registers, program cells by TM/NTPW
// pulses from the address data or chain registers, erase the selected word
// lines by BE, and read columns back through the read chains in row phases.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace svf_oracle {

using Bits = std::vector<bool>;  // bit 0 first

// A device on the JTAG chain.
class Device {
 public:
  virtual ~Device() = default;
  virtual void instruction(unsigned code) = 0;
  // Shifts n bits of TDI through the selected data register; returns what
  // came out on TDO (bit 0 first).
  virtual Bits shift(const Bits& tdi) = 0;
  virtual void idle(std::uint64_t clocks) = 0;
  // The column a failed compare belongs to (-1 when none is selected).
  virtual long column() const = 0;
};

struct Mismatch {
  std::size_t statement;
  long column;
  std::size_t bit;
};

struct Result {
  std::size_t statements = 0, compares = 0;
  std::vector<Mismatch> mismatches;
  std::vector<std::string> errors;  // syntax or TAP faults
};

// Plays an SVF text on a device.
Result play(const std::string& svf, Device& device);

// The cell array of a part: word (bit per LAB, row or sub-array) by column
// and row; a cell programmed reads 0, an erased one 1.
struct Array {
  std::map<std::uint32_t, std::vector<std::uint16_t>> columns;
  std::uint16_t& at(std::uint32_t c, std::uint32_t r) { return columns.at(c).at(r); }
  void fill(std::uint16_t v) {
    for (auto& [c, rows] : columns)
      for (auto& w : rows) w = v;
  }
};

// A Slate part of n LABs with a word-line register of base + 216 bits; its
// column 0 holds the silicon ID.
class Slate : public Device {
 public:
  Slate(int type, int labs, int base);
  Array cells;
  int faults = 0;  // instruction sequences the part would not take (a pulse too short, a read without margin)
  std::function<void()> after_erase;

  void instruction(unsigned code) override;
  Bits shift(const Bits& tdi) override;
  void idle(std::uint64_t clocks) override { clocks_ += clocks; }
  long column() const override;
  void set_tck(std::uint32_t hz) { hz_ = hz; }

 private:
  int type_, labs_, base_, length_;
  unsigned ir_ = 0;
  Bits wl_, adsr_[2];
  bool tm_ = false, be_ = false, margin_ = false, pulse_ = false;
  std::set<int> loaded_;  // address registers loaded since the last selection or pulse
  std::uint64_t clocks_ = 0;
  std::uint32_t hz_ = 10000000;
  std::vector<std::uint32_t> selected() const;
  void end_pulse();
  int group(int k, int half) const;
  int phase(int half) const;
};

// A Basalt part of `rows` GH rows.
class Basalt : public Device {
 public:
  Basalt(int type, int rows, int periphery_length);
  Array cells;
  Bits silicon_id;  // the periphery chain at the silicon-ID read (bit 0 first)
  int faults = 0;
  std::function<void()> after_erase;

  void instruction(unsigned code) override;
  Bits shift(const Bits& tdi) override;
  void idle(std::uint64_t clocks) override { clocks_ += clocks; }
  long column() const override { return read_column_; }
  void set_tck(std::uint32_t hz) { hz_ = hz; }

 private:
  int type_, rows_, periphery_;
  unsigned ir_ = 0;
  Bits wl_;
  std::map<unsigned, Bits> adsr_;             // 0-4 left, 8-12 right
  std::vector<std::pair<unsigned, Bits>> data_;  // chains loaded since the last pulse or selection: (sub-array bit, data)
  bool tm_ = false, be_ = false, margin_ = false, pulse_ = false, msrwl_ = false;
  long read_column_ = -1;
  std::uint64_t clocks_ = 0;
  std::uint32_t hz_ = 10000000;
  void end_pulse();
  long selected(unsigned group) const;
  int phase(unsigned bit) const;
};

// A model of one of the SVF parts (Slate types 114 and 127, Basalt type
// 62): its cells random from `seed`, its silicon ID the words `id` (the
// last parameter record's silicon-ID values of its control file).
struct Model {
  std::unique_ptr<Device> device;
  Slate* slate = nullptr;
  Basalt* basalt = nullptr;
  Array& cells() { return slate ? slate->cells : basalt->cells; }
  int faults() const { return slate ? slate->faults : basalt->faults; }
};
Model make_model(int type, const std::vector<std::uint16_t>& id, unsigned seed);

}  // namespace svf_oracle
