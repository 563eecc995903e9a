// Device description file (.ddf) and the device record `ddf`: the logic
// array, virtual pins, port tables and the pin table of the part's package.
// The file is big-endian; the record holds host-order values.  The layout
// of every field that the file stores is fixed by data/devices/README.md.
#pragma once

#include <cstdint>

// ---- Fixed blocks (stored as in the file, 48 + 40 + 40 bytes) ---------------
struct ddf_hdr {
  std::uint32_t flags;          // device flag bits (GE_DDF_*)
  std::int16_t LABNum;          // highest LAB number; LAB 1 holds the dedicated inputs
  std::int16_t VPNum;           // highest virtual-pin number
  std::int16_t TotalMC;         // logic cells in all logic LABs
  std::int16_t IONum;           // I/O pins
  std::int16_t TotalDINum;      // dedicated inputs
  std::int16_t TotalExpNum;     // shareable expanders of the device
  std::int16_t GlobalNum;       // dual I/O limit / global cells
  std::int16_t PinNum;          // package pins (set from the package read)
  std::int16_t MaxMC;           // logic cells per LAB
  std::int16_t MaxExp;          // shareable expanders per LAB
  std::int16_t LABGlobalNum;    // global cells one LAB holds
  std::int16_t MaxLABIn;        // interconnect inputs per LAB (0 unlimited)
  std::int16_t LABPins;         // pins of a small LAB
  std::int16_t BigLABPins;      // pins of a large LAB
  std::int16_t BigLABNum;       // number of large LABs
  std::int16_t PTPerMC;         // product terms of one macrocell
  std::int16_t ExpPerInput;     // expanders counted per input
  std::int16_t PTAllocNum;      // product terms reachable by allocation (0 none)
  std::int16_t PTAllocRows;     // rows of grp_tab
  std::int16_t PatternTableLen; // entries of clique_tab
  std::int16_t ExpPlacement;    // > 0: shared expanders are placed on macrocells
  std::int16_t LUTInputs;       // > 0: logic cells are look-up tables
};

struct ddf_aux_hdr {
  std::int16_t rows;            // LAB rows of a row/column device
  std::int16_t columns;         // LAB columns
  std::int16_t periph_clk;      // peripheral control lines, by kind
  std::int16_t periph_clr;
  std::int16_t periph_oe_clk;
  std::int16_t periph_oe;       // peripheral output-enable lines
  std::int16_t periph_oe_clr;
  std::int16_t periph_clr_ce;
  std::int16_t periph_clk_ce;
  std::int16_t periph_oe_ce;
  std::int16_t periph_array_clk;
  std::int16_t periph_global_clk;
  std::int16_t lut_model;       // > 0: look-up-table delay modelling
  std::int16_t pt_arch_flags;   // product-term architecture flags
  std::int16_t lab_clocks;      // clock lines of one LAB (row/column parts)
  std::int16_t lab_clears;      // clear lines of one LAB
  std::int16_t lab_aloads;      // asynchronous-load (preset) lines of one LAB
  std::int16_t sram_config;     // 1: the part is configured from SRAM (an SRAM object file)
  std::uint8_t unused[4];
};

struct ddf_ram_hdr {
  std::int16_t ram_columns;     // embedded-array columns (1 on devices with EABs)
  std::int16_t num_eabs;        // embedded array blocks
  std::int16_t ram_rows;        // embedded-array rows
  std::int16_t spare0[2];
  std::int16_t max_width;       // address bits of the widest word: cells per EAB = max_bits >> max_width
  std::int16_t spare1[2];
  std::int32_t max_bits;        // bits of one embedded array block
  std::int16_t eab_clocks;      // clock lines per embedded array
  std::int16_t eab_pia_lines;   // interconnect lines per embedded array
  std::int16_t eab_side;        // side of a line on which the blocks lie
  std::int16_t spare2;
  std::int16_t eab_clears;      // clear lines per embedded array
  std::int16_t spare3;
  std::uint32_t config_flags;   // word widths a block can hold
  std::uint8_t unused[4];
};

// ---- Block elements --------------------------------------------------------------
struct ddf_lab {               // lab_tab: one per LAB number
  std::int16_t pin_count;
  std::int16_t value;
  std::int16_t pattern_start;
};

constexpr int GE_PORT_TERMS = 0;         // word of a port element: product terms of the input
constexpr int GE_PORT_FORCE_INVERT = 3;  // word of a port element: forced inversion
constexpr int GE_PORT_DIRECT = 5;        // word of a port element: sources taken without logic
struct ddf_port {              // lc_ports / ec_ports: one per primitive port (slot)
  std::int16_t w[6];
};

struct ddf_pterm {             // pterm_tab
  std::int16_t a, b;
};

struct ddf_vp {                // one virtual pin (68 bytes)
  std::int16_t pkg1_pin;
  std::int16_t pkg2_pin;
  std::int16_t pkg4_pin;
  char pkg3_name[6];
  std::int16_t pkg5_pin;
  char pkg6_name[6];
  std::int16_t mc;             // logic cell, 1-based over the device; 0 none
  std::int16_t lab;            // LAB number (1: dedicated inputs)
  std::int16_t clock_lab;      // LAB whose local clock the pin drives
  std::int16_t io_index;       // I/O index (fast clock inputs 1 and 2)
  std::uint32_t mask;          // capability bits
  std::int16_t lender_vpin;    // previous cell of a borrowing/carry chain (0 none)
  std::int16_t row;            // row of a row pin, -1 none
  std::int16_t col;            // column of a column pin, -1 none
  std::int16_t periph_index;   // index among the peripheral slots of its row/column
  std::uint32_t aux_mask;      // pin function bits
  std::int16_t borrower_vpin;  // next cell of a borrowing/carry chain (0 none)
  std::int16_t cell_row;       // row of a cell; EAB index of an embedded cell
  std::int16_t cell_col;       // column of a cell
  std::int16_t cell_index;     // cell within its LAB or EAB
  std::int16_t section;        // column position value (section = value / 8 + 1)
  char pin_name[6];            // pin name in the part's package (filled by the reader)
  std::uint32_t pin_func;      // in memory: 1-based pin record with the function text; 0 none
  std::int16_t pin_offset;     // offset along its row or column side
  std::int16_t tester_channel; // channel on the functional tester's standard adapter, -1 none
};

struct ddf_pin_rec {           // pin_recs (28 bytes)
  std::int16_t vpin;
  std::uint8_t unused[12];
  char func[14];
};

struct ddf_grp {               // grp_tab: one product-term allocation row
  std::int16_t chain_length, pin_kind_mask, count, min_out_pins, max_out_pins;
};

// ---- The device record ---------------------------------------------------------------
struct ddf {
  ddf_hdr hdr;
  ddf_aux_hdr aux_hdr;
  ddf_ram_hdr ram_hdr;
  ddf_lab* lab_tab;
  ddf_port* lc_ports;
  ddf_port* ec_ports;
  ddf_pterm* pterm_tab;
  ddf_vp* vp;                  // VPNum + 1 records
  ddf_pin_rec* pin_recs;
  std::int16_t pkg_type;
  std::int16_t pkg_pin_count;
  std::int16_t pkg_height;
  std::int16_t pkg_width;
  std::int16_t* pkg_pins;      // virtual pin of each package pin (0 none)
  ddf_grp* grp_tab;
  std::int16_t* clique_tab;
  // Element counts of the blocks, so that no user reads beyond them.
  std::int32_t lab_count, lc_port_count, ec_port_count, pterm_count, pin_rec_count, grp_count,
      clique_count;
};

// Device flag bits.
constexpr std::uint32_t GE_DDF_HDR_BIT7 = 0x00000080;
constexpr std::uint32_t GE_DDF_LAB_ROW_COL_NAMES = 0x00080000;
constexpr std::uint32_t GE_DDF_LOOM = 0x00400000;
constexpr std::uint32_t GE_DDF_BASALT = 0x01000000;
constexpr std::uint32_t GE_DDF_WEAVE = 0x04000000;   // embedded array blocks
constexpr std::uint32_t GE_DDF_ROW_COL_BITS = 0x05400000;
constexpr std::uint32_t GE_DDF_CLOCK_EXCEPTION = 0x53000000;
inline bool GE_DDF_ROW_COL_ROUTING(const ddf* d) { return (d->hdr.flags & GE_DDF_ROW_COL_BITS) != 0; }
inline bool ge_ddf_has_eabs(const ddf* d) { return (d->hdr.flags & GE_DDF_WEAVE) != 0; }
// A device with a two-dimensional LAB array (rows and columns both 2 or more).
inline bool ge_ddf_is_array(const ddf* d) { return d->aux_hdr.rows >= 2 && d->aux_hdr.columns >= 2; }

// Virtual-pin mask bits.
constexpr std::uint32_t GE_VP_INPUT = 0x00000001;
constexpr std::uint32_t GE_VP_OUTPUT = 0x00000002;
constexpr std::uint32_t GE_VP_DED_INPUT = 0x00000004;
constexpr std::uint32_t GE_VP_GCLK = 0x00000008;
constexpr std::uint32_t GE_VP_LCELL = 0x00000010;
constexpr std::uint32_t GE_VP_NOT_DED = 0x00000080;
constexpr std::uint32_t GE_VP_VCC = 0x00002000;
constexpr std::uint32_t GE_VP_GND = 0x00004000;
constexpr std::uint32_t GE_VP_ECELL = 0x00008000;
constexpr std::uint32_t GE_VP_GOE = 0x02000000;
constexpr std::uint32_t GE_VP_GCLR = 0x04000000;
constexpr std::uint32_t GE_VP_GPRESET = 0x08000000;
constexpr std::uint32_t GE_VP_PROG = 0x10000000;
constexpr std::uint32_t GE_VP_GALOAD = 0x40000000;
constexpr std::uint32_t GE_VP_POWER_DOWN = 0x04000000;  // aux_mask of a VCC position

// Failure kinds of the reader and their message texts.
enum ge_ddf_failure { GE_DDF_OPEN = 1, GE_DDF_HEADER, GE_DDF_READ, GE_DDF_MEMORY, GE_DDF_UNKNOWN_PART };

// ---- Reading and freeing ----------------------------------------------------------------
// Reads the DDF of a part into *rec (previous contents overwritten) and
// returns rec.  A failure is reported (0x492A003F) and throws ge_fatal_error;
// *rec is then left as it was.
ddf* ge_open_ddf(ddf* rec, const char* part_name);
// Frees every block of the record and clears its pointers; safe to repeat.
ddf* ge_close_ddf(ddf* rec);
// Parses a DDF image for a package type (0: none) into *rec; returns 0 or the
// failure kind (nothing is reported; *rec is unchanged on failure).
int ge_parse_ddf(ddf* rec, const std::uint8_t* data, std::size_t size, int package_type);
// The function text of a virtual pin, or null.
const char* ge_ddf_pin_func(const ddf* rec, int vpin);
