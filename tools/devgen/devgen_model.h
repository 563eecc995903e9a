// devgen: the in-memory model of one device description and its parser.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace devgen {

// A package in which the part is offered (one part-table entry each).
struct Package {
  std::string part_name;       // part name of the part table
  std::string dmf_name;        // timing model file name
  char letter = 0;             // D J G Q T B
  int type = 0;                // package type 1..6
  int pins = 0;
  int height = 0, width = 0;
  bool in_default_list = true;
  bool hidden = false;
  std::vector<int> vcc, gnd, ded, prog, unbonded;  // package pin numbers (1-based)
};

// One virtual pin, fields as the file stores them.
struct VPin {
  std::int16_t pkg1 = 0, pkg2 = 0, pkg4 = 0, pkg5 = 0;
  std::string pkg3, pkg6;
  std::int16_t mc = 0, lab = 0, clock_lab = 0, io_index = 0;
  std::uint32_t mask = 0;
  std::int16_t lender = 0, row = -1, col = -1, periph = 0;
  std::uint32_t aux_mask = 0;
  std::int16_t borrower = 0, cell_row = -1, cell_col = -1, cell_index = -1, section = 0;
  std::int16_t pin_offset = 0;
  std::int16_t tester_channel = -1;  // channel on the standard test adapter (devgen_tester.cpp)
};

// One key of the part's timing model (`timing` lines): its value and, for
// TPIA and the skew keys, the list that follows it.
struct TimingValue {
  std::string key;              // upper case
  std::vector<long> values;     // the value, then the list
  int line = 0;
};

enum class PadKind { Io, Ded, Prog, Vcc, Gnd, Nc };

struct Device {
  std::string source;              // description file (for messages)
  std::string family;
  int family_code = 0;
  std::string generic;             // DDF and DAF base name
  std::string maf;                 // routing architecture name ("" none)
  int generic_type = 0;
  std::uint32_t flags = 0;
  int labs = 0;                    // logic LABs (product-term) or rows*cols
  int cells = 0;                   // logic cells per LAB
  int rows = 0, cols = 0;          // LAB array
  int io_per_lab = 0;              // product-term: macrocells of a LAB with a pin
  int global_cells = 0;            // product-term: macrocells of a LAB that can carry a global signal
  bool dual_pins = false;          // product-term: an I/O pin's input and its macrocell reach the arrays apart
  std::vector<int> row_slots, col_slots;   // row/column devices: peripheral slots
  std::vector<std::string> ded;    // dedicated-input functions
  std::vector<std::string> prog;   // programming pin names
  int vcc_pads = 0, gnd_pads = 0;
  std::vector<int> power_down;     // VCC pads (1-based) that are power-down pins
  std::vector<std::pair<int, std::string>> vcc_funcs;  // (VCC pad, function text)
  int eabs = 0;                    // embedded array blocks
  std::map<std::string, int> hdr, aux, ram;  // further header values by name
  std::map<std::string, int> route;          // routing resources per row/column
  std::map<int, std::vector<int>> lc_ports, ec_ports;
  std::vector<std::int16_t> pterm, grp, pattern;
  std::vector<std::int16_t> pattern_start;  // per LAB number 0..LABNum: start state in `pattern` (0 when not given)
  int n_data_bits = 8;
  std::vector<int> arch1, arch2;   // architecture types of the DAF, in record order
  bool pcf_logical = false;        // PCF entries by fuse (logical address) instead of array blocks
  bool pcf_svf = false;            // the SVF writer's control file and a bit array of the fuses (`pcf svf`)
  // The programmer's full control file: `pcf array full`, `pcf logical
  // full` (blocks, parameter records, silicon ID and JEDEC maps beside the
  // entries of the POF's packets), or a part laid out like the SVF parts
  // (`pcf ridge`, `pcf flash`: pcf_svf set and pcf_rules naming the rule).
  bool pcf_full = false;
  std::string pcf_rules;
  int frames = 0;                  // look-up-table parts: configuration frames (the bit array's length)
  // Configuration EPROMs (`capacity`): no logic, only a part-table row and
  // a control file whose size record holds these two words.
  bool eprom = false;
  int capacity_hi = 0, capacity_lo = 0;
  std::vector<Package> packages;
  // JTAG devices of the family that sit on chains but are no part of the
  // part table (`jtagdevice NAME TYPE SID`): a line of the JTAG device
  // information file each, the ID code formed as a Basalt or Slate part's.
  struct JtagDevice {
    std::string name;
    int type = 0;
    int sid = 0;
  };
  std::vector<JtagDevice> jtag_devices;
  std::vector<TimingValue> timing;  // in file order
  // The standard test adapter (`tester FIRST [prog CHANNEL...]`, devgen_tester.cpp).
  int tester_first = 0;
  std::vector<int> tester_prog;

  // Filled by build():
  std::vector<VPin> vp;            // 0..VPNum
  std::vector<std::pair<int, std::string>> pin_funcs;  // (vpin, text)
  std::vector<int> io_vps, ded_vps, prog_vps, vcc_vps, gnd_vps, nc_vps, lc_vps, ec_vps;
  std::vector<std::vector<int>> pkg_map;  // per package: vpin of each package pin
  int total_mc = 0;
  bool row_col() const { return rows >= 2 && cols >= 2; }
  // A Slate-type product-term part routed by the interconnect router: one
  // row of LABs, each LAB a column (part-mask bit 0x40000000 or 0x02000000).
  bool slate_type() const { return !row_col() && (flags & 0x42000000u) != 0; }
  int lab_num() const { return labs + 1; }
};

// Bits of one configuration frame of a look-up-table generic part type; 0
// for a type without a frame geometry (the converter's table).
int frame_bits_of_type(int generic_type);

// Reads a description; throws std::runtime_error with "file:line: what".
Device parse_description(const std::string& path);
// The text of a part's timing model file (<part>.dmf): one key a line,
// ending with a line break.
std::string dmf_text(const Device& d);
// Builds the virtual pins and package maps; throws on inconsistent data.
void build(Device& d);

}  // namespace devgen
