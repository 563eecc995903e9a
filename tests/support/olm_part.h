// Parts for the tests of the older router: routing architectures in its
// (old-router) flavour written in memory, device descriptions of virtual
// pins to go with them, a two-section part with half-row lines (a kind no
// installed part has), and fitter cells with their placement records.
// Production code never links it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fitrec/fit_types.h"
#include "genlib/ge_ddf.h"

namespace olm_part {

// Element type codes of the old-router flavour.
enum Code {
  MCELL = 1, PIA = 4, HIO = 6, VIO = 7, GH = 8, FINPGH = 9, GV = 13, PCLK = 15, PCLR = 16, POE = 17, PCE = 18,
  FINP = 19, PIAINP = 21
};

// A routing architecture under construction; bytes() gives its file image.
struct Maf {
  struct Type {
    std::string name;
    int code, location, min_group, max_group, min_index, max_index, flags, weight;
  };
  struct Elem {
    int type, row, column, index;
    std::vector<int> dests;
    std::vector<std::pair<int, std::uint32_t>> bits;  // address, packed slot/count/setting
  };
  int rows = 1, columns = 1;
  int version = 8;
  std::vector<Type> types;
  std::vector<Elem> elems;
  std::vector<int> sections;
  std::vector<std::pair<int, std::vector<int>>> mappings;

  // A type of `code` with indexes 0 to count - 1; its position.
  int type(int code, int count);
  // An element of the type of `code` (the first type with that code).
  int elem(int code, int row, int column, int index);
  // The element of a code at a place, -1 when none.
  int find(int code, int row, int column, int index) const;
  // from drives to; its select bit at `address` (one bit, setting 1).
  void connect(int from, int to, int address = -1);
  std::vector<std::uint8_t> bytes() const;
};

// Virtual pins of a test part and its device description record.
struct Device {
  ddf record{};
  std::vector<ddf_vp> vp{ddf_vp{}};
  std::vector<ddf_lab> labs;
  int mcell(int row, int column, int index);
  int io(int row, int column, int index);  // row I/O (column -1), column I/O (row -1), fast input (both -1)
  // Points the record at the pins: part mask, macrocells and PIAs a LAB; the
  // LAB table numbers device LAB 2 + l as router LAB l.
  ddf* install(std::uint32_t part_mask, int rows, int columns, int mcells_per_lab, int pias_per_lab);
};

struct Part {
  Maf maf;
  Device device;
};

// Two rows of four columns in two sections (columns 0, 1 and 2, 3) whose
// rows have half-row lines (part-mask bit 0x4000000): two macrocells a LAB,
// each driving the half-row line of its section, the full row line of its
// index and a column line; four LAB inputs; two row I/Os a row, one column
// I/O a column, two fast inputs on fast row lines; two clocks, one clear and
// two output enables, the second of which also serves as clock enable.
Part two_section_part();

// A fitter cell with its placement record and a failure list.
struct Cell {
  fit_cell cell{};
  fit_bme_cell bme{};
  std::vector<std::int32_t> bad;
  std::vector<fit_cell*> ilist{nullptr}, olist{nullptr};
  std::vector<std::uint8_t> olist_flags;
  std::vector<std::int32_t> legal;
  std::string name;
  explicit Cell(std::string cell_name, std::uint32_t rdfbits, int row = 0, int col = 0);
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  // This cell feeds `to` (flag: the fan-out byte beside it).
  void feeds(Cell& to, std::uint8_t flag = 0);
  // The cell may stand only on macrocell index (0-based) of each column.
  void legal_mcells(int columns, int index);
};

// The cells as the fitter hands them over: null-ended.
std::vector<fit_cell*> cell_list(const std::vector<std::unique_ptr<Cell>>& cells);

}  // namespace olm_part
