// The device questions the fitter asks of the older router (macrocells
// driving a pin's row lines, row reach of the row I/Os, the periphery an I/O
// or a macrocell reaches, the device tables, the row-I/O-to-pin table), the
// peripheral-signal sources chosen before routing, the chain neighbours of
// the LAB entries, and the module's settings.

#include <cstdlib>
#include <functional>
#include <memory>

#include "olm_testenv.h"

namespace {

using olm_part::Cell;
using olm_part::Maf;
using olm_part::Part;
using olm_test::Env;

// One row of four LABs of four macrocells: macrocell (c, i) drives row line
// i; row I/O 0 drives all four lines, row I/O 1 line 0; column I/O c drives
// column line (c, 0), which lands on row line 0; fast input 0.
Part drivers_part(int rows = 1) {
  // Positions are given as (row, column, index), with -1 for a coordinate the element does not
  // have: a row line is (r, -1, g), a column line (-1, c, 0), the fast input (-1, -1, 0). The pin
  // helpers below use the same convention.
  Part p;
  Maf& m = p.maf;
  m.rows = rows;
  m.columns = 4;
  for (const auto& [code, count] : std::vector<std::pair<int, int>>{
           {olm_part::MCELL, 4}, {olm_part::PIA, 4}, {olm_part::GH, 4}, {olm_part::GV, 1}, {olm_part::HIO, 2},
           {olm_part::VIO, 1}, {olm_part::FINP, 1}})
    m.type(code, count);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < 4; ++i) m.elem(olm_part::MCELL, r, c, i);
  for (int r = 0; r < rows; ++r) {
    for (int g = 0; g < 4; ++g) m.elem(olm_part::GH, r, -1, g);
    for (int k = 0; k < 2; ++k) m.elem(olm_part::HIO, r, -1, k);
  }
  for (int c = 0; c < 4; ++c) {
    m.elem(olm_part::GV, -1, c, 0);
    m.elem(olm_part::VIO, -1, c, 0);
  }
  m.elem(olm_part::FINP, -1, -1, 0);
  // Connections come after all elements exist, because find returns the index of an element
  // already created and connect joins two such indexes.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < 4; ++i) m.connect(m.find(olm_part::MCELL, r, c, i), m.find(olm_part::GH, r, -1, i));
    for (int g = 0; g < 4; ++g) m.connect(m.find(olm_part::HIO, r, -1, 0), m.find(olm_part::GH, r, -1, g));
    m.connect(m.find(olm_part::HIO, r, -1, 1), m.find(olm_part::GH, r, -1, 0));
    m.connect(m.find(olm_part::GH, r, -1, 0), m.find(olm_part::HIO, r, -1, 1));
  }
  for (int c = 0; c < 4; ++c) {
    m.connect(m.find(olm_part::VIO, -1, c, 0), m.find(olm_part::GV, -1, c, 0));
    for (int r = 0; r < rows; ++r) m.connect(m.find(olm_part::GV, -1, c, 0), m.find(olm_part::GH, r, -1, 0));
  }
  olm_part::Device& d = p.device;
  // The device side repeats the positions of the routing side, so that a pin found by row, column
  // and index in p.device belongs to the element at the same place in p.maf.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < 4; ++i) d.mcell(r, c, i);
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < 2; ++k) d.io(r, -1, k);
  for (int c = 0; c < 4; ++c) d.io(-1, c, 0);
  d.io(-1, -1, 0);
  d.install(0, rows, 4, 4, 4);
  return p;
}

// Finds the pin number of an I/O by its pad position, using -1 as the elements do: (0, -1, 1) is
// row I/O 1 of row 0. The search starts at 1 because 0 is the answer for no match, which is also
// the value that ends a driver list.
int pin_of(const Part& p, int row, int col, int index) {
  for (std::size_t v = 1; v < p.device.vp.size(); ++v) {
    const ddf_vp& x = p.device.vp[v];
    if ((x.mask & GE_VP_INPUT) && x.row == row && x.col == col && x.periph_index == index) return static_cast<int>(v);
  }
  return 0;
}
// Matches the cell coordinates of a pin record rather than the pad coordinates pin_of compares, so
// the two helpers can give different pins for the same three numbers.
int mcell_pin_of(const Part& p, int row, int col, int index) {
  for (std::size_t v = 1; v < p.device.vp.size(); ++v) {
    const ddf_vp& x = p.device.vp[v];
    if ((x.mask & GE_VP_LCELL) && x.cell_row == row && x.cell_col == col && x.cell_index == index)
      return static_cast<int>(v);
  }
  return 0;
}

// Reads a fixed 65 entries, zeros included, so a test can check where the list ends. The entries
// are copied out, which lets a test hold the lists of two pins side by side. If the router stops
// inside the call, the exception leaves before the still null list is read.
std::vector<int> drivers(int vpin) {
  int* list = nullptr;
  olm_get_io_gh_drivers(vpin, &list);
  std::vector<int> out;
  for (int k = 0; k < 65; ++k) out.push_back(list[k]);
  return out;
}

class OlmQuery : public Env {};

TEST_F(OlmQuery, RowLineDriversOfAPin) {
  const Part p = drivers_part();
  ASSERT_EQ(load(p), "");
  const std::vector<int> four_lines = drivers(pin_of(p, 0, -1, 0));
  for (int k = 0; k < 16; ++k) EXPECT_NE(four_lines[static_cast<std::size_t>(k)], 0) << k;
  EXPECT_EQ(four_lines[16], 0);
  // Line by line, each line's macrocells in slot order: column by column.
  EXPECT_EQ(four_lines[1], mcell_pin_of(p, 0, 1, 0));
  EXPECT_EQ(four_lines[4], mcell_pin_of(p, 0, 0, 1));
  const std::vector<int> column = drivers(pin_of(p, -1, 2, 0));
  EXPECT_EQ(std::vector<int>(column.begin(), column.begin() + 5),
            (std::vector<int>{mcell_pin_of(p, 0, 0, 0), mcell_pin_of(p, 0, 1, 0), mcell_pin_of(p, 0, 2, 0),
                              mcell_pin_of(p, 0, 3, 0), 0}));
  // The fast input is connected to no line in this part, and asking for its row line drivers must
  // stop with the I/O type error instead of giving an empty list.
  EXPECT_EQ(stop_id([&] { drivers(pin_of(p, -1, -1, 0)); }), OLM_I_IO_TYPE);
}

TEST_F(OlmQuery, RowReachOfTheRowIos) {
  struct ReachCase {
    const char* what;
    int rows;
    // Edits the part before it is loaded; the router sees only the changed connections.
    std::function<void(Part&)> change;
    const char* result;  // "0", "1" or the internal error's text
  };
  auto reach_every_row = [](Part& p) {
    for (int r = 0; r < p.maf.rows; ++r)
      for (int k = 0; k < 2; ++k) {
        const int io = p.maf.find(olm_part::HIO, r, -1, k);
        p.maf.elems[static_cast<std::size_t>(io)].dests.clear();
        for (int row = 0; row < p.maf.rows; ++row) p.maf.connect(io, p.maf.find(olm_part::GH, row, -1, 3));
      }
  };
  // A part of one row answers 0 although its row I/Os do reach every row there is. In the fourth
  // case row I/O 1 of row 1 reaches rows 1 and 2 but not row 0, which is neither its own row alone
  // nor all of them.
  const std::vector<ReachCase> cases = {
      {"one row", 1, [](Part&) {}, "0"},
      {"own rows", 3, [](Part&) {}, "0"},
      {"every row", 3, reach_every_row, "1"},
      {"two of three rows", 3,
       [](Part& p) { p.maf.connect(p.maf.find(olm_part::HIO, 1, -1, 1), p.maf.find(olm_part::GH, 2, -1, 3)); },
       "irregular io type"},
      {"some every row, some their own", 3,
       [](Part& p) {
         for (int other : {0, 1}) p.maf.connect(p.maf.find(olm_part::HIO, 2, -1, 1), p.maf.find(olm_part::GH, other, -1, 3));
       },
       "!result"},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.what);
    Part p = drivers_part(c.rows);
    c.change(p);
    ASSERT_EQ(load(p), "");
    // -1 is no valid answer, so a call that returned without a stop but gave neither 0 nor 1
    // cannot pass for a real result.
    int result = -1;
    const std::string text = stops([&] { result = olm_horizontals_feed_every_row(); });
    if (text.empty())
      EXPECT_EQ(std::to_string(result), c.result);
    else
      EXPECT_NE(text.find(c.result), std::string::npos) << text;
    // Each case loads a part of its own, so the device tables of this one have to go before the
    // next load.
    olm_free_device_info();
  }
}

TEST_F(OlmQuery, ThePeripheryAnIoOrAMacrocellReaches) {
  const Part p = olm_part::two_section_part();
  Part bare = p;
  // Makes a copy of the part without any peripheral signal: connections to elements whose type
  // code lies from PCLK to PCE are left out. The test is a range, so it depends on the peripheral
  // codes standing together in the numbering with no other kind between them.
  for (Maf::Elem& e : bare.maf.elems) {
    std::vector<int> kept;
    std::vector<std::pair<int, std::uint32_t>> bits;
    for (std::size_t k = 0; k < e.dests.size(); ++k) {
      // A destination is an index into elems, whose type is in turn an index into types; only
      // there does the kind code stand.
      const int code = bare.maf.types[static_cast<std::size_t>(bare.maf.elems[static_cast<std::size_t>(e.dests[k])].type)].code;
      if (code >= olm_part::PCLK && code <= olm_part::PCE) continue;
      kept.push_back(e.dests[k]);
    }
    // The list is replaced after the loop over it has ended. The bits and mappings are emptied as
    // well, so nothing in the copy still refers to the connections taken out.
    e.dests = kept;
    e.bits.clear();
  }
  bare.maf.mappings.clear();
  struct Question {
    const char* what;
    // Points at p or bare, which both outlive the table. The pin numbers are taken from the part
    // itself, so they can be worked out before anything is loaded.
    const Part* part;
    int vpin;
    bool mcell;
    int answer;
  };
  // An answer is the sum of its kinds: 0x30 is output enable and clock enable together, 0x0C is
  // clock and clear. The fast input answers 0 although it drives a clock, because its direct
  // connection does not count here; the check after the loop shows the question for which it does.
  const std::vector<Question> questions = {
      // The answers are the kinds reached: clock 0x04, clear 0x08, output
      // enable 0x10, clock enable 0x20.
      {"row I/O on an output-enable line", &p, pin_of(p, 0, -1, 0), false, 0x10},
      {"row I/O of the other row, on the clear", &p, pin_of(p, 1, -1, 1), false, 0x08},
      {"column I/O through its column line, on both enables (one also a clock enable)", &p, pin_of(p, -1, 3, 0),
       false, 0x30},
      {"fast input driving a clock directly", &p, pin_of(p, -1, -1, 0), false, 0},
      {"macrocell, on a clock by its column line and the clear by its row line", &p, mcell_pin_of(p, 1, 2, 1), true,
       0x0C},
      {"row I/O, no peripheral signals", &bare, pin_of(bare, 0, -1, 0), false, 0},
      {"macrocell, no peripheral signals", &bare, mcell_pin_of(bare, 0, 0, 0), true, 0},
  };
  for (const Question& q : questions) {
    SCOPED_TRACE(q.what);
    ASSERT_EQ(load(*q.part), "");
    EXPECT_EQ(q.mcell ? olm_mcell_feeds_periphery(q.vpin) : olm_io_feeds_periphery(q.vpin), q.answer);
    olm_free_device_info();
  }
  // The last question left no device loaded and had used the bare part, so the full part is loaded
  // again.
  ASSERT_EQ(load(p), "");
  const olm_io* fast = olm_find_io(pin_of(p, -1, -1, 0));
  EXPECT_EQ(olm_io_feeds_peripheral_signal(fast, olm_peripheral_signal_array[OLM_PT_CLK][0]), 1)
      << "its own signals do count for the signal question";
}

TEST_F(OlmQuery, OneTableOfDeviceReferences) {
  const Part p = drivers_part();
  ASSERT_EQ(load(p), "");
  maf_device_data* first = olm_get_maf_device_data_ptrs();
  EXPECT_EQ(first->header->rows, 1);
  EXPECT_EQ(first->header->columns, 4);
  EXPECT_EQ(first->header->row_lines_per_row, 4);
  EXPECT_EQ(first->header->hio_per_row, 2);
  EXPECT_EQ(first->header->dedicated_inputs, 1);
  EXPECT_EQ(first->header->routing_elements, static_cast<int>(p.maf.elems.size()));
  // The casts compare addresses only: the table must point at the router's own macrocell records,
  // seen through another struct type, and not at copies of them.
  EXPECT_EQ(reinterpret_cast<void*>(first->mcells[2][3]), reinterpret_cast<void*>(olm_mcell_array[2][3]));
  EXPECT_EQ(first->mcells[2][3]->row_lines[0]->index, 3) << "read through the old-format layout";
  EXPECT_EQ(first->hios[0][0]->vpin, pin_of(p, 0, -1, 0));
  // The array is longer than the part is wide: the four real columns have section 0 and the slots
  // up to MAX_COL hold -1.
  for (int c = 0; c < MAX_COL; ++c) EXPECT_EQ(first->column_sections[c], c < 4 ? 0 : -1) << c;
  // The section is changed behind the table's back. The next call must return the same address
  // with the new value in it, so a caller that keeps the pointer sees values as fresh as the
  // latest call.
  olm_col_info[1].section = 1;
  EXPECT_EQ(olm_get_maf_device_data_ptrs(), first);
  EXPECT_EQ(first->column_sections[1], 1) << "refilled by every call";
  EXPECT_EQ(olm_section_feeding_pin_via_hh(pin_of(p, 0, -1, 0)), -1);
  olm_free_device_info();
  // The fitter reads every peripheral slot: the empty ones are zero records.
  ASSERT_EQ(load(olm_part::two_section_part()), "");
  maf_device_data* d = olm_get_maf_device_data_ptrs();
  for (int t = 0; t < MUX_PERIPH_KINDS; ++t)
    for (int i = 0; i < MUX_PERIPH_SIGNALS; ++i) {
      // An empty slot in the router's array is null, but the table must still give a record for
      // it, one whose source is null. A slot in use must be the router's own record, so a change
      // made through either is seen in both.
      const olm_peripheral_signal* own = olm_peripheral_signal_array[t][i];
      ASSERT_NE(d->periph[t][i], nullptr) << t << " " << i;
      if (own != nullptr)
        EXPECT_EQ(reinterpret_cast<const void*>(d->periph[t][i]), own);
      else
        EXPECT_EQ(d->periph[t][i]->source, nullptr);
    }
}

// Writes one line for each row I/O with its entries in order: {5, 6, 0} for I/O 1 of row 0 becomes
// "row 0 io 1: 5 6 0". The golden file holds this exact text, so a change of format here needs a
// new golden file.
std::string table_text(const std::vector<std::vector<std::vector<int>>>& table) {
  std::string out;
  for (std::size_t r = 0; r < table.size(); ++r)
    for (std::size_t i = 0; i < table[r].size(); ++i) {
      out += "row " + std::to_string(r) + " io " + std::to_string(i) + ":";
      for (int v : table[r][i]) out += " " + std::to_string(v);
      out += "\n";
    }
  return out;
}

// Fills the table as the placement engine hands it over.
std::string fill_vpin_to_output(int rows, int ios, int columns, std::vector<std::vector<std::vector<int>>>& table) {
  // Each I/O gets one slot more than there are columns, and all start at 0. The zeros matter,
  // since the router's own check for unfilled entries compares against 0.
  table.assign(static_cast<std::size_t>(rows),
               std::vector<std::vector<int>>(static_cast<std::size_t>(ios), std::vector<int>(static_cast<std::size_t>(columns) + 1, 0)));
  // The router takes a pointer to pointers to pointers, which the nested vectors do not provide,
  // so two levels of pointer arrays are built over them. A row's pointer array is taken into level
  // only when complete, because push_back may move its storage. The numbers themselves are written
  // straight into table.
  std::vector<std::vector<int*>> slots;
  std::vector<int**> level;
  for (auto& row : table) {
    auto& s = slots.emplace_back();
    for (auto& io : row) s.push_back(io.data());
  }
  for (auto& s : slots) level.push_back(s.data());
  olm_test::seen().clear();
  try {
    olm_init_horizontal_io_to_vpin(level.data());
  } catch (const olm_stopped&) {
    // A stop comes back as its text and a normal end as an empty string, so a caller can compare
    // either outcome directly.
    return olm_test::last_stop().text;
  }
  return "";
}

TEST_F(OlmQuery, TheRowIoToPinTableOfLm0896) {
  ASSERT_EQ(init("LM0896J84"), "");
  std::vector<std::vector<std::vector<int>>> table;
  // The sizes are the router's globals, which have their values only after init has read the
  // device.
  ASSERT_EQ(fill_vpin_to_output(olm_number_of_rows, olm_number_of_io_per_row, olm_number_of_columns, table), "");
  const std::string text = table_text(table);
  const std::string golden = qls_test::source_dir() + "/src/olm/tests/golden/vpin_to_output_lm0896.txt";
  // With the variable set, the golden file is rewritten before it is read back, so that run
  // compares the text with itself; the change to the file is what has to be looked at then.
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, text);
  EXPECT_EQ(text, qls_test::read_file(golden));
  for (const auto& row : table)
    for (const auto& io : row) EXPECT_EQ(io.back(), 0) << "the slot past the columns stays 0";
}

TEST_F(OlmQuery, TheRowIoToPinTableSkipsRowIosNoLineDrives) {
  // drivers_part: row I/O 1 is driven by line 0 and its four macrocells;
  // row I/O 0 drives lines but no line drives it.
  Part p = drivers_part();
  ASSERT_EQ(load(p), "");
  std::vector<std::vector<std::vector<int>>> table;
  ASSERT_EQ(fill_vpin_to_output(1, 2, 4, table), "");
  EXPECT_EQ(table[0][0], (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(table[0][1], (std::vector<int>{mcell_pin_of(p, 0, 0, 0), mcell_pin_of(p, 0, 1, 0), mcell_pin_of(p, 0, 2, 0),
                                           mcell_pin_of(p, 0, 3, 0), 0}));
  olm_free_device_info();
  // Row I/O 1 driven by a line of fewer macrocells than columns.
  Part fewer = drivers_part();
  const int line = fewer.maf.find(olm_part::GH, 0, -1, 1);
  fewer.maf.connect(line, fewer.maf.find(olm_part::HIO, 0, -1, 0));
  for (int c = 2; c < 4; ++c) {
    Maf::Elem& mc = fewer.maf.elems[static_cast<std::size_t>(fewer.maf.find(olm_part::MCELL, 0, c, 1))];
    mc.dests.clear();
  }
  ASSERT_EQ(load(fewer), "");
  EXPECT_EQ(fill_vpin_to_output(1, 2, 4, table), "hio_to_vpin[row][index][input] != 0");
}

// ---- Peripheral-signal sources ----------------------------------------------------------------------
// Two rows of two LABs of two macrocells, each driving a row line of its
// own (row line 2c + i); row I/O k drives and is driven by row line k;
// column line c lands on row line 2c of both rows.  Clocks 0 to 2 hang on
// row lines 0 to 2 of row 0, clock 3 on row line 0 of row 1, clear 0 on row
// line 3 of row 0.
Part periph_part(std::uint32_t mask) {
  Part p;
  Maf& m = p.maf;
  m.rows = 2;
  m.columns = 2;
  for (const auto& [code, count] : std::vector<std::pair<int, int>>{{olm_part::MCELL, 2}, {olm_part::PIA, 4},
                                                                    {olm_part::GH, 4},    {olm_part::GV, 1},
                                                                    {olm_part::HIO, 2},   {olm_part::VIO, 1},
                                                                    {olm_part::PCLK, 4},  {olm_part::PCLR, 1}})
    m.type(code, count);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 2; ++i) m.elem(olm_part::MCELL, r, c, i);
  for (int r = 0; r < 2; ++r) {
    for (int g = 0; g < 4; ++g) m.elem(olm_part::GH, r, -1, g);
    for (int k = 0; k < 2; ++k) m.elem(olm_part::HIO, r, -1, k);
  }
  for (int c = 0; c < 2; ++c) {
    m.elem(olm_part::GV, -1, c, 0);
    m.elem(olm_part::VIO, -1, c, 0);
  }
  for (int k = 0; k < 4; ++k) m.elem(olm_part::PCLK, -1, -1, k);
  m.elem(olm_part::PCLR, -1, -1, 0);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 2; ++i) {
        m.connect(m.find(olm_part::MCELL, r, c, i), m.find(olm_part::GH, r, -1, 2 * c + i));
        m.connect(m.find(olm_part::MCELL, r, c, i), m.find(olm_part::GV, -1, c, 0));
      }
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 2; ++k) {
      m.connect(m.find(olm_part::HIO, r, -1, k), m.find(olm_part::GH, r, -1, k));
      m.connect(m.find(olm_part::GH, r, -1, k), m.find(olm_part::HIO, r, -1, k));
    }
  for (int c = 0; c < 2; ++c) {
    m.connect(m.find(olm_part::VIO, -1, c, 0), m.find(olm_part::GV, -1, c, 0));
    for (int r = 0; r < 2; ++r) m.connect(m.find(olm_part::GV, -1, c, 0), m.find(olm_part::GH, r, -1, 2 * c));
  }
  for (int k = 0; k < 3; ++k) m.connect(m.find(olm_part::GH, 0, -1, k), m.find(olm_part::PCLK, -1, -1, k));
  m.connect(m.find(olm_part::GH, 1, -1, 0), m.find(olm_part::PCLK, -1, -1, 3));
  m.connect(m.find(olm_part::GH, 0, -1, 3), m.find(olm_part::PCLR, -1, -1, 0));
  olm_part::Device& d = p.device;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 2; ++i) d.mcell(r, c, i);
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 2; ++k) d.io(r, -1, k);
  for (int c = 0; c < 2; ++c) d.io(-1, c, 0);
  d.install(mask, 2, 2, 2, 4);
  return p;
}

// Sets up a design by hand for the tests of peripheral sources. The order is: load a part, add the
// cells, build, and only then hold or ask for a router cell, since build creates the router's
// cells from those added. The cells are held by pointer, so references given out by add stay valid
// as more are added.
class OlmPeriphery : public Env {
 protected:
  Cell& add(const std::string& name, std::uint32_t rdfbits, int row = 0, int col = 0) {
    cells_.push_back(std::make_unique<Cell>(name, rdfbits, row, col));
    return *cells_.back();
  }
  void build() {
    // The router is given addresses of the fixture's own members, so list_ and periphery_ must
    // stay in place until the design is freed.
    list_ = olm_part::cell_list(cells_);
    olm_fitter_cell_list = list_.data();
    olm_fitter_bme_periphery = &periphery_;
    olm_create_cell_list();
    olm_reset_routing_info();
  }
  void TearDown() override {
    // The router's cells refer to the fitter cells of this fixture, so they are freed first, while
    // those still exist.
    olm_free_design_info();
    Env::TearDown();
  }
  olm_cell* cell(const Cell& c) { return olm_cell_of(&c.cell); }
  olm_peripheral_signal* clock(int k) { return olm_peripheral_signal_array[OLM_PT_CLK][k]; }
  void hold(int k, const Cell& c) {
    // Writes the claim straight into the signal without going through the assignment, which lets a
    // test start from a state the assignment would not choose itself.
    clock(k)->required_source = cell(c);
    clock(k)->pt_type = OLM_PT_CLK;
  }
  // Which cell holds each clock, "-" for none.
  std::string holders() {
    // Gives the clocks in order 0 to 3: "- - old new" means clock 2 is held by old and clock 3 by
    // new.
    std::string out;
    for (int k = 0; k < 4; ++k) {
      const olm_cell* h = clock(k)->required_source;
      out += (k ? " " : "") + (h != nullptr ? std::string(h->fitter_cell->name) : "-");
    }
    return out;
  }
  std::vector<std::unique_ptr<Cell>> cells_;
  std::vector<fit_cell*> list_;
  fit_periphery periphery_{};
};

TEST_F(OlmPeriphery, TheModesGiveSignalsAndMoveTheirSources) {
  struct ModeCase {
    const char* what;
    int mode;
    bool pinned;      // the new cell stands on row I/O 0 of row 1
    bool holder_row0;  // the holder of clock 3 is a macrocell of row 0 (else of row 1)
    int result;
    const char* holders;
  };
  const std::vector<ModeCase> cases = {
      {"mode 0 moves a holder that prefers another signal", 0, false, true, 1, "- - old new"},
      {"mode 0 leaves a holder on its preferred signal", 0, false, false, 0, "- - - old"},
      {"mode 1: a row pin takes it from a holder without one", 1, true, false, 1, "old - - new"},
      {"mode 1: a cell without a pin does not", 1, false, false, 0, "- - - old"},
      {"mode 2 takes any signal it reaches", 2, false, false, 1, "new - - old"},
      {"mode 3 may move any holder", 3, false, false, 1, "new - - old"},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Part p = periph_part(0);
    ASSERT_EQ(load(p), "");
    // The cells of the last case can go only because its design was freed at the end of the loop
    // body.
    cells_.clear();
    // The new cell in row 1 (LAB 2, or its row I/O 0), which prefers clock 3;
    // the holder of clock 3 in row 0 (LAB 1, which prefers clock 2) or in
    // row 1 (LAB 2, for which clock 3 is the preferred one).
    Cell& fresh = add("new", c.pinned ? OLM_RDFINP | OLM_RDFPIN : OLM_RDFMC, c.pinned ? 0 : 2, c.pinned ? 0 : 1);
    // The pin is set before build, so it is in place when the router's cell is created from this
    // one.
    if (c.pinned) fresh.cell.pin = pin_of(p, 1, -1, 0);
    Cell& old = add("old", OLM_RDFMC, c.holder_row0 ? 1 : 2, c.holder_row0 ? 2 : 1);
    build();
    hold(3, old);
    EXPECT_EQ(olm_recursively_set_periph(c.mode, cell(fresh), OLM_PT_CLK), c.result);
    EXPECT_EQ(holders(), c.holders);
    olm_free_design_info();
    olm_free_device_info();
  }
}

TEST_F(OlmPeriphery, TheLastFreeSignalOfTheRowIsPreferred) {
  const Part p = periph_part(0);
  ASSERT_EQ(load(p), "");
  // Rows and columns of a cell count from 1 and the router's from 0: (1, 2) is row 0, column 1.
  // The preference goes by row and not by what the LAB can reach, so clock 1 is preferred below
  // although this LAB drives no line leading to it.
  Cell& a = add("a", OLM_RDFMC, 1, 2);
  Cell& other = add("other", OLM_RDFMC, 2, 1);
  periphery_.clock_cells[0] = &a.cell;
  periphery_.clock_count = 1;
  build();
  EXPECT_EQ(olm_find_preferred_periph(cell(a), OLM_PT_CLK), clock(2));
  hold(2, other);
  hold(1, other);
  EXPECT_EQ(olm_find_preferred_periph(cell(a), OLM_PT_CLK), clock(0)) << "none after the first is free";
  // With clocks 0 and 1 free and 2 held, the later one wins. The cell of row 1 has only clock 3 to
  // choose.
  clock(1)->required_source = nullptr;
  EXPECT_EQ(olm_find_preferred_periph(cell(a), OLM_PT_CLK), clock(1));
  EXPECT_EQ(olm_find_preferred_periph(cell(other), OLM_PT_CLK), clock(3));
  // The fitter's periphery list gives it its signal.
  olm_reset_routing_info();
  olm_assign_peripheral_signals();
  EXPECT_EQ(holders(), "- - a -");
  EXPECT_EQ(olm_feeds_peripheral_via_gh(cell(a), 0), 1);
  EXPECT_EQ(olm_cell_feeds_periphery(&a.cell, 0), 1);
  EXPECT_EQ(olm_cell_feeds_periphery(&a.cell, 1), 0);
}

TEST_F(OlmPeriphery, ABasaltGlobalClearOwnsTheFirstClear) {
  for (const int sources : {1, 2}) {
    SCOPED_TRACE(sources);
    const Part p = periph_part(OLM_PM_BASALT);
    ASSERT_EQ(load(p), "");
    cells_.clear();
    Cell& clear = add("clear", OLM_RDFMC | OLM_RDFGLCLR_SOURCE, 1, 2);
    if (sources == 2) add("second", OLM_RDFMC | OLM_RDFGLCLR_SOURCE, 2, 2);
    Cell& other = add("other", OLM_RDFMC, 1, 2);
    build();
    const std::string text = stops([] { olm_preassign_peripheral_signals(); });
    // The part has a single clear, so a second global clear source finds it owned and the
    // preassignment stops.
    if (sources == 2) {
      EXPECT_EQ(text, "olm_can_reuse_peripheral_signal(cell, peripheral_signal)");
    } else {
      ASSERT_EQ(text, "");
      olm_peripheral_signal* first = olm_peripheral_signal_array[OLM_PT_CLR][0];
      EXPECT_EQ(first->required_source, cell(clear));
      EXPECT_EQ(olm_recursively_set_periph(3, cell(other), OLM_PT_CLR), 0) << "mode 3 does not displace it";
      EXPECT_EQ(olm_recursively_set_periph(0, cell(clear), OLM_PT_CLR), 1) << "it may use its own signal";
      EXPECT_EQ(first->required_source, cell(clear));
    }
    olm_free_design_info();
    olm_free_device_info();
  }
}

// ---- LAB entries --------------------------------------------------------------------------------
TEST_F(OlmQuery, ChainNeighboursAreFoundThroughTheLabTable) {
  // A part numbered by its LAB table (no row/column family bit), whose
  // first two device LABs stand for router LABs 1 and 0.
  Part p = olm_part::two_section_part();
  p.device.install(0, 2, 4, 2, 4);
  // The table and the LAB number in each macrocell's pin record are changed together, so that both
  // give column 0 device LAB 3 and column 1 device LAB 2.
  std::swap(p.device.labs[2].value, p.device.labs[3].value);
  for (ddf_vp& v : p.device.vp)
    if ((v.mask & GE_VP_LCELL) && v.cell_row == 0 && v.cell_col < 2) v.lab = static_cast<std::int16_t>(v.cell_col == 0 ? 3 : 2);
  // The chain runs from macrocell 1 of LAB 0 to macrocell 0 of LAB 1, against the order of the
  // device LAB numbers. A lookup that took device numbers for router numbers would name the wrong
  // neighbours.
  const int borrower = mcell_pin_of(p, 0, 1, 0), lender = mcell_pin_of(p, 0, 0, 1);
  p.device.vp[static_cast<std::size_t>(borrower)].lender_vpin = static_cast<std::int16_t>(lender);
  p.device.vp[static_cast<std::size_t>(lender)].borrower_vpin = static_cast<std::int16_t>(borrower);
  ASSERT_EQ(load(p), "");
  EXPECT_EQ(olm_lab_info[0].device_lab, 3);
  EXPECT_EQ(olm_lab_info[1].device_lab, 2);
  EXPECT_EQ(olm_lab_info[1].lender, &olm_lab_info[0]);
  EXPECT_EQ(olm_lab_info[0].borrower, &olm_lab_info[1]);
  EXPECT_EQ(olm_lab_info[0].lender, nullptr);
  EXPECT_EQ(olm_lab_info[1].borrower, nullptr);
}

// ---- Settings -----------------------------------------------------------------------------------
TEST_F(OlmQuery, SettingsReadTheProjectThenTheIniFile) {
  struct SettingCase {
    const char* what;
    const char* project;
    const char* ini;
    const char* key;
    const char* default_value;  // null: an integer setting with default 0
    int value;
    const char* messages;
  };
  // A message is expected only where the value differs from the default: "off" against OFF and "0"
  // against 0 are silent. Where both sources are set, the project wins and the ini file is not
  // mentioned.
  const std::vector<SettingCase> cases = {
      {"an integer with letters after its digits", nullptr, "12abc", "MUX_ALIGN_PIAS", nullptr, 12,
       "The ini file sets MUX_ALIGN_PIAS to 12abc for the older router\n"},
      {"yes for an OFF key", nullptr, "yes", "OLM_DUMP_DESIGN", "OFF", 1,
       "The ini file sets OLM_DUMP_DESIGN to yes for the older router\n"
       "Setting OLM_DUMP_DESIGN is yes, which is neither ON nor OFF; the older router takes the opposite of its "
       "default OFF\n"},
      {"the project first", "on", "OFF", "OLM_DUMP_DESIGN", "OFF", 1,
       "Project chip sets OLM_DUMP_DESIGN to on for the older router\n"},
      {"the default in other case", "off", nullptr, "OLM_DUMP_DESIGN", "OFF", 0, ""},
      {"an integer at its default", nullptr, "0", "MUX_ALIGN_PIAS", nullptr, 0, ""},
      {"nothing set", nullptr, nullptr, "OLM_DUMP_DESIGN", "OFF", 0, ""},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.what);
    olm_test::project_settings().clear();
    // A null project value leaves the key out altogether, which is not the same as setting it to
    // an empty text.
    if (c.project != nullptr) olm_test::project_settings()[c.key] = c.project;
    ge_put_cfg(c.key, c.ini);
    // Cleared just before the setting is read, so the messages compared below come from this case
    // alone.
    olm_test::seen().clear();
    const int value =
        c.default_value != nullptr ? olm_cfg_variable_is_on(c.key, c.default_value) : olm_int_cfg_variable_value(c.key, 0);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(olm_test::problems(), c.messages);
    // Takes the key out of the ini settings again, so it does not reach later tests.
    ge_put_cfg(c.key, nullptr);
  }
}

}  // namespace
