// A SerialWand download cable on a pseudo-terminal, for the tests of the
// cable driver and of everything above it.  The driver opens the pty's
// slave (path()) as its serial port; a thread of the emulator reads the
// master and answers as the cable's byte protocol says:
//
// - It answers only while the pty's termios speed is the emulator's rate
//   (set_rate; 38400 at first): at another rate every byte is logged and
//   otherwise ignored, as a cable at another rate would see noise.
// - Commands: 0x70/0x71 echo off/on; 0x72 JTAG mode, 0x73 passive-serial
//   mode (a 0x6D before it arms a configuration download, 0x00 disarms
//   it); 0x74 0x76 / 0x75 / 0x77 the indicator (logged as notes
//   "indicator neutral/fail/pass"); 0x7E a status byte.  In JTAG mode the
//   status is 0x28 plus TDO in bit 0 (the opening's answer can be
//   replaced: answer_jtag_opening); in passive-serial mode 0x38 + 4 + 2
//   (device status good, unless set_serial_error) + 1 once configuration
//   is done or while no download is under way (answer_serial_opening
//   replaces the answer to an opening).
// - JTAG: data bytes 0x20-0x5F shift six bits with TMS low, pin bytes
//   0x60-0x63 set TMS (bit 1) and TDI (bit 0), 0x64-0x67 also give one
//   TCK pulse; in echo mode each data byte is answered by an echo byte
//   whose bits 1 to 6 are the six TDO values.  A full IEEE 1149.1 TAP
//   walks a chain of devices (index 0 nearest TDI): plain devices with an
//   instruction-register length and an ID code (or bypass only), and
//   models of the Slate, Basalt and Lattixlogic parts' programming
//   registers over cell arrays (svf_oracle::Array).
// - Passive serial: while a download is armed, data bytes give six
//   configuration bits, 0x6A/0x6B one; the sink keeps every bit.  The
//   configuration is done when `expected_bits` have arrived (0: when the
//   closing's three 0x3F bytes arrive).  inject() sends a status byte
//   unprompted once so many bits have arrived.
// - Every byte both ways is logged, with notes between them: the waits the
//   driver asked for (waited(), which the test's wait service calls; the
//   devices check their pulses against them), the indicator states, and
//   every instruction and data-register scan of the chain (scans()).
// - With pacing on, bytes take their wire time at the termios rate in
//   both directions (10 bits a byte), as over a real serial line.
//
// The tests call settle() before they look at the log or the devices: it
// returns once every byte written to the port has been handled.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/svf_oracle.h"

namespace cable_emulator {

using Bits = std::vector<bool>;  // bit 0 nearest TDO

// A device of the chain.  The TAP engine keeps the shift registers; a
// device says what its registers capture and what an update does.
class Device {
 public:
  virtual ~Device() = default;
  virtual int ir_length() const = 0;
  // Test-Logic-Reset: the ID code register (or bypass) is selected.
  virtual void reset() = 0;
  // Update-IR with the instruction register's contents.
  virtual void instruction(std::uint32_t code) = 0;
  // Capture-DR: the selected register's contents; its size is its length.
  virtual Bits capture() = 0;
  // Update-DR: the selected register as it was shifted.
  virtual void update(const Bits& reg) = 0;
  // One TCK in Run-Test/Idle.
  virtual void idle() {}
  // The host waited so long (a pulse or erase time), with the cable idle.
  virtual void waited(std::uint64_t) {}
  // Sequences the real part would not take (a pulse too short, a read
  // without margin, a register loaded out of place).
  int faults = 0;
  std::uint32_t current() const { return ir_; }

 protected:
  std::uint32_t ir_ = 0;
};

// A device with an instruction register of `ir_length` bits and a 32-bit
// ID code; id_code 0 makes it bypass-only (one bit that captures 0).
class PlainDevice : public Device {
 public:
  PlainDevice(int ir_length, std::uint32_t id_code) : length_(ir_length), id_(id_code) {}
  int ir_length() const override { return length_; }
  void reset() override { id_selected_ = id_ != 0; }
  void instruction(std::uint32_t code) override {
    ir_ = code;
    id_selected_ = false;
  }
  Bits capture() override;
  void update(const Bits&) override {}

 private:
  int length_;
  std::uint32_t id_;
  bool id_selected_ = false;
};

// The shortest pulses the family parts take: a column program and a bulk
// erase.
constexpr std::uint64_t kProgramPulseUs = 10000, kErasePulseUs = 100000;

// What the family models share: an ID code after Test-Logic-Reset, host
// waits summed while a pulse runs, and the pulse time the pulses run so far
// needed at the least (the part's own share of a program's time).
class FamilyDevice : public Device {
 public:
  std::uint32_t id_code = 0;
  svf_oracle::Array cells;
  std::uint64_t needed_pulse_us = 0;
  void waited(std::uint64_t us) override {
    if (pulse_) waited_us_ += us;
  }

 protected:
  bool id_selected_ = false;
  bool pulse_ = false;
  std::uint64_t waited_us_ = 0;
  Bits id_bits() const;
};

// A Slate part (types 113 to 128): the word-line (address) register of
// 216 + E bits, the two halves' data registers of H x 80 bits (the
// topmost one marks the read phase: a one k places below the top reads
// rows k, k + 5, ...), the read registers of H x 16 bits captured at a
// margin.  Cells erased read 1; a pulse programs the 0 bits of the loaded
// data registers into the selected columns.  Columns 0 to 88 have 80 rows,
// 89 to 107 and 128 on 16.  Test-Logic-Reset selects column 0.  The
// silicon-ID column (id_column) is not erased.
class Slate : public FamilyDevice {
 public:
  explicit Slate(int type);
  int ir_length() const override { return 10; }
  void reset() override;
  void instruction(std::uint32_t code) override;
  Bits capture() override;
  void update(const Bits& reg) override;
  int labs() const { return labs_; }
  int address_bits() const { return length_; }
  std::vector<std::uint32_t> selected() const;
  std::uint32_t id_column = 0;
  int erases = 0;

 private:
  int type_, labs_, length_;
  Bits wl_, data_[2];
  bool loaded_[2] = {false, false};
  bool tm_ = false, erase_ = false, margin_ = false;
  int segment(int k, int half) const;
  int phase(int half);
  void end_pulse();
};

// A Basalt part (types 62 to 80): the 791-bit address register with the
// column kinds' layouts (a main-array column is selected for pass r by its
// bit 779 - 152 r shifted by the column's offset), the data registers of
// each pass and half (40 R bits; the topmost one marks the read phase of a
// column carrying both halves), the read registers (8 R bits), the row,
// 0x1000 and 0x2000 registers (read at a margin, loaded otherwise), the
// silicon-ID chain of 312 + 48 R bits read by instruction 78 with column
// 8192, and pulses programming the 0 bits of the loaded registers.
class Basalt : public FamilyDevice {
 public:
  Basalt(int type, int rows);
  int ir_length() const override { return 10; }
  void reset() override;
  void instruction(std::uint32_t code) override;
  Bits capture() override;
  void update(const Bits& reg) override;
  Bits silicon_id;  // the chain as it leaves TDO: bit 0 first
  int rows() const { return rows_; }
  int erases = 0;
  // The column a register of kind `kind` (pass or row `index`) selects; -1 none.
  long selected(int kind, int index) const;

 private:
  int type_, rows_;
  Bits wl_;
  std::map<std::uint32_t, Bits> data_;
  std::vector<std::uint32_t> loaded_;
  bool tm_ = false, erase_ = false, margin_ = false, msrwl_ = false, reading_ = false;
  int phase(std::uint32_t code);
  void end_pulse();
  std::size_t data_length(std::uint32_t code) const;
};

// A Lattixlogic part (types 83 to 87): five-bit instructions, the ID code
// (2), erase (17), bulk program (18) and program (21) with a one-bit
// status that reads 1 once the block has had its pulses (pulses_needed;
// erase_pulses for the erase; 0 never), the program register (5: 43 bits,
// 42 on the small parts), the read address and read data (6), the SRAM
// reconfiguration (15).  Flash cells erase to 0 and program to 1; words
// are `words` long (77, 75 on the small parts), bits 2r and 2r + 1 of a
// word in row r.
class Lattix : public FamilyDevice {
 public:
  explicit Lattix(int type);
  int ir_length() const override { return 5; }
  void reset() override;
  void instruction(std::uint32_t code) override;
  Bits capture() override;
  void update(const Bits& reg) override;
  void idle() override { ++idle_; }
  int words = 77;
  int erase_pulses = 1;
  std::map<std::uint32_t, int> pulses_needed;  // by column << 8 | row << 4 | block; default 1
  std::vector<Bits> program_registers;         // every register 5 update
  std::vector<Bits> reconfigurations;          // every register 15 update
  int pulses = 0;                              // pulses of the running loop

 private:
  int type_;
  bool small_;
  Bits program_;
  int column_ = 0;
  bool address_phase_ = false;
  int idle_ = 0;
  bool applied_ = false;
  void apply();
};

// One entry of the byte log.
struct Entry {
  enum Kind : std::uint8_t { ToCable, FromCable, Note };
  Kind kind;
  std::uint8_t byte;
  std::string note;
};

// An instruction or data-register scan of the whole chain.
struct Scan {
  bool ir = false;
  Bits tdi;                                 // every bit shifted in, first first
  std::vector<Bits> registers;              // each device's register at the update
  std::vector<std::uint32_t> instructions;  // each device's instruction at the capture
};

class Emulator {
 public:
  explicit Emulator(std::uint32_t rate = 38400);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  const std::string& path() const { return path_; }
  bool ok() const { return master_ >= 0; }

  void set_rate(std::uint32_t rate);
  void set_pacing(bool on);
  // The chain, index 0 nearest TDI; the emulator owns the devices.
  void set_chain(std::vector<std::unique_ptr<Device>> chain);
  template <class T>
  T* device(int index) {
    return dynamic_cast<T*>(chain_.at(static_cast<std::size_t>(index)).get());
  }
  // Replaces the answer to the JTAG opening (-1: the status).
  void answer_jtag_opening(int byte);
  // Replaces the answer to a passive-serial opening (-1: the status).
  void answer_serial_opening(int byte);
  void set_serial_error(bool error);
  void set_expected_bits(std::uint64_t bits);
  void inject(std::uint64_t after_bits, std::uint8_t byte);
  // A silent cable takes every byte and answers none.
  void set_silent(bool silent);
  // TDO stuck at a level (-1: free).
  void stick_tdo(int level);
  // Answers garbled from a seed, one byte in one_in: replaced by a random
  // byte, dropped, or followed by a random one (the driver's robustness
  // against a cable that answers nonsense).
  void set_noise(bool on, unsigned seed = 1, unsigned one_in = 1);
  // The configuration bits the sink received.
  Bits received();

  // A note in the log (the test's wait service calls waited()).
  void note(const std::string& text);
  void waited(std::uint64_t microseconds);

  // Returns once every byte written to the port has been handled.
  void settle();
  std::vector<Entry> log();
  // The bytes of the log that went to the cable, or came from it.
  std::vector<std::uint8_t> sent();
  std::vector<std::uint8_t> answered();
  std::vector<Scan> scans();
  void clear_log();
  // Bytes both ways so far.
  std::uint64_t bytes_to_cable() const { return to_cable_; }
  std::uint64_t bytes_from_cable() const { return from_cable_; }

 private:
  enum class Tap {
    Reset, Idle, SelectDR, CaptureDR, ShiftDR, Exit1DR, PauseDR, Exit2DR, UpdateDR,
    SelectIR, CaptureIR, ShiftIR, Exit1IR, PauseIR, Exit2IR, UpdateIR
  };
  struct Answer {
    std::uint8_t byte;
    double due;  // seconds on the emulator's clock (pacing)
  };

  void run();
  void handle(std::uint8_t byte, double now, std::vector<Answer>* out);
  void clock(bool tms, bool tdi, bool* tdo);
  bool tdo_level() const;
  std::uint8_t status();
  std::uint32_t termios_rate() const;
  void send(const std::vector<Answer>& out);
  void add_bits(unsigned value, int count, std::vector<Answer>* out, double due);

  int master_ = -1, slave_ = -1, wake_[2] = {-1, -1};
  std::string path_;
  std::thread thread_;
  bool stop_ = false;
  mutable std::mutex mutex_;
  bool busy_ = false;

  std::uint32_t rate_;
  bool pacing_ = false;
  double wire_in_ = 0, wire_out_ = 0;
  std::vector<std::unique_ptr<Device>> chain_;
  std::vector<Bits> ir_regs_, dr_regs_;
  Scan scan_;
  std::vector<Scan> scans_;
  Tap tap_ = Tap::Reset;
  bool tms_ = false, tdi_ = false, echo_ = false, jtag_ = false, armed_ = false, configuring_ = false;
  bool opening_ = false;
  int jtag_opening_ = -1, serial_opening_ = -1;
  bool serial_error_ = false, done_ = false, silent_ = false, noisy_ = false;
  std::mt19937 noise_;
  unsigned noise_one_in_ = 1;
  int stuck_tdo_ = -1;
  std::uint64_t expected_bits_ = 0;
  Bits sink_;
  std::vector<std::pair<std::uint64_t, std::uint8_t>> injections_;
  int high_data_run_ = 0;
  std::vector<std::uint8_t> recent_;
  std::vector<Entry> log_;
  std::uint64_t to_cable_ = 0, from_cable_ = 0;
};

}  // namespace cable_emulator
