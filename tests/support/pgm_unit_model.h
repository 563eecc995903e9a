// A programming unit for the tests: a card-kind programming driver
// ("PC4/PC6 + PX-BPU": card 4, unit 7 (base programming unit), adapter
// type 12 or 10/11, flags 0x06, record version 12, calibration 1000, I/O
// addresses 0x280 (default), 0x2A0, 0x300) with a device in its socket.
// install() adds it to the hardware manager's linked drivers under the
// file name "pxbpu.drv": PROGRAMMER_DRIVER=pxbpu.drv binds it.  With
// as_cable it poses as a download cable instead (unit 13, flags 0x28, the
// cable's port and baud lists), still a model.
//
// The device in the socket:
// - its cells are 16-bit words by tree, column and row (the programmer
//   addresses no tree: `tree` says which one the operations act on), all
//   `blank` at first (0, or 0xFFFF for a part that erases high);
// - a bit moves from its blank level after its pulses: each bit has a
//   threshold of 1 to 3 pulses drawn from `seed` (or set in `thresholds`);
//   a `dead` bit never moves; a `weak` bit moves but reads blank while the
//   programming mode has its margin bit (2) set;
// - program_bytes_on_column gives up to max(pulses, 1) pulses to every bit
//   of (data XOR blank) AND mask that has not moved yet, stopping when all
//   have; *used gets the pulses given; 0 when some bit did not move.
//   program_byte does the same for one word at the row set_row_address
//   chose (read_byte reads it);
// - reads give the words ANDed with their masks; bulk_erase blanks every
//   tree and bulk_program moves every bit;
// - read_silicon_id(selector, index) gives silicon_id_at[{selector,
//   index}] or else silicon_id[index] (0 beyond);
// - configure_sram keeps every bit it is given (configurations), for
//   PGD_MCM_PASSIVE_SERIAL the whole file;
// - the tester's channels 0 to 463 are 29 groups of 16: set_chgrp_io and
//   set_chgrp_dr store the drive enables and levels, read_chgrp returns
//   what `behaviour` computes from them (without one: the driven levels,
//   0 elsewhere), with `stuck` channels held at their level.
//
// The control entry answers: 1 init (the card takes the address), 2 check
// (1 at `address`), 3 reset, 4 diagnostic (`diagnostic`), 5 shutdown, 6
// part type (yes for `part_types`, every type when empty), 7 walk-out
// (raises *record by the step up to `walkout_limit`, then 0), 8 indicator
// (kept, 1), 9/10 request and release, 11 no, 12 the attributes, 13
// `backwards`, 14 continuity (the bits of `open_channels` cleared; 0 when
// any was asked for), 15 handler start (1 and the next device of
// `handler` into the socket, 0 when none waits), 16 the bin (kept in
// `bins`), 17 spare masks (`spare_masks`), 18 check device (1), 19 the UV
// lamp (on and off; the device blanks when it goes off; 0 once it has
// burnt `lamp_minutes` of the programmer's clock, 0 never), 20
// `adapter_ok`, 21 `need_sof`, 22 one link more, 23 and 24 kept (0), 25
// to 27 a JTAG chain of `chain` (IR length and ID code, index 0 nearest
// TDI), any other 0.  The test entry fails at `failing_step` (0: none),
// step 10 then giving `failing_status`.  Every call is logged.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace pgm_unit {

using Channels = std::array<std::uint16_t, 30>;  // word w: channels 16w to 16w + 15
// What the device shows on every channel, from what the tester drives.
using Behaviour = std::function<void(const Channels& enables, const Channels& levels, Channels* out)>;

using Cell = std::tuple<int, int, int>;  // tree, column, row

struct Device {
  std::uint16_t blank = 0;
  std::map<Cell, std::uint16_t> words;             // absent: blank
  std::map<Cell, std::array<std::uint8_t, 16>> given;  // pulses each bit has had
  unsigned seed = 1;
  std::map<std::pair<Cell, int>, int> thresholds;  // by cell and bit
  std::set<std::pair<Cell, int>> weak, dead;
  std::vector<int> silicon_id;
  std::map<std::pair<int, int>, int> silicon_id_at;
  bool backwards = false;
  std::set<int> open_channels;
  std::string name;  // for the log
};

struct Call {
  std::string name;
  std::vector<long long> args;
  long long result = 0;
  std::string text() const;
};

struct Configuration {
  int mode = 0;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> bytes;
};

class Unit {
 public:
  // The settings a test gives.
  bool as_cable = false;
  std::string description = "PC4/PC6 + PX-BPU";
  int adapter_type = 12;
  int adapter_id = 0;
  std::uint32_t address = 0x280;
  std::vector<int> part_types;
  int diagnostic = 1;
  int walkout_limit = 0;
  int lamp_minutes = 0;
  bool adapter_ok = true;
  int need_sof = 0;
  std::map<int, std::uint16_t> spare_masks;
  std::vector<std::pair<int, std::uint32_t>> chain;
  int failing_step = 0, failing_status = 0;
  int tree = 0;
  Behaviour behaviour;
  std::map<int, int> stuck;  // channel -> level
  bool configure_ok = true;

  // The socket and the handler.
  Device device;
  std::deque<Device> handler;
  std::vector<int> bins;

  // What happened.
  std::vector<Call> calls;
  std::vector<Configuration> configurations;
  int status = 0;
  std::intptr_t holder = 0;
  int links = 0;
  int part_type = 0;
  int column = 0, row = 0;
  int mode = 0, pulse = 0, supply = 0, level = 0;
  int led = 0;
  std::vector<std::uint32_t> padding;
  Channels enables{}, levels{};

  // The word of the device at a cell, as it reads without margin.
  std::uint16_t word(int tree, int column, int row) const;
  // Calls of one name in the log.
  std::vector<Call> calls_of(const std::string& name) const;
  // The log as text, a call a line.
  std::string log() const;
};

// The unit the entry points act on, reset to its first settings.
Unit& unit();
void reset();
// Adds the unit to the manager's linked drivers (resetting it) and takes it away.
inline constexpr const char* kDriverFile = "pxbpu.drv";
void install();
void uninstall();

}  // namespace pgm_unit
