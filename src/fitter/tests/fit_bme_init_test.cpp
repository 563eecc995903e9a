// The row/column engine's initialisation on fixture cells: secondary-signal
// numbering per source, kind and polarity with its debug line, LAB and row
// assignments that do not fit and single assignments taken, promotion of
// input pins to global pins, and the clean-up.  The router's device data is stood in here.

#include <algorithm>
#include <vector>

#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "fit_testenv.h"
#include "fitter/fit_bme.h"
#include "genlib/ge_alloc.h"
#include "logsyn/ls.h"
#include "logsyn/ls_run.h"

namespace {

mux_old_maf_header mux_header{0, 0, 4, 4, 2, 2, 0, 0, 0};
mux_maf_device_data device_data{};

}  // namespace

mux_maf_device_data* mux_get_maf_device_data_ptrs() { return &device_data; }
void mux_init_horizontal_io_to_vpin(int***) {}
int mux_section_feeding_pin_via_hh(int) { return 0; }
void mux_mcells_feeding_single_pin_resource(int, int, std::int32_t* list, int) { list[0] = 0; }
int mux_mcell_feeds_periphery(int) { return 0; }
int mux_horizontals_feed_every_row() { return 1; }
int mux_io_feeds_periphery(int) { return 0; }
void mux_get_io_gh_drivers(int, int** drivers) {
  static int none[1] = {0};
  *drivers = none;
}
int mux_section_feeding_ram_via_hh() { return -1; }

namespace {

using fit_test::texts;

class FitBmeInit : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    eq_of_pterms({pterm({1})});
    eq_of_pterms({pterm({-1})});
    ls_setup_vcc_gnd_equ_pt(0);
    device_data = mux_maf_device_data{};
    device_data.header = &mux_header;
    fit_assume_global_routing = 0;
  }
  void install(std::uint32_t mask) {
    device_.part_mask = mask;
    device_.labs = 6;
    device_.install();
    fit_ddf.aux_hdr.rows = 3;
    fit_ddf.aux_hdr.columns = 2;
  }
  // A register clocked (slot 2) by a literal: a cell id, negated for the inverted signal, or ±1.
  std::int32_t reg(const char* name, int slot, std::int32_t literal, std::uint32_t bits = RDFMC | RDFASY) {
    const std::int32_t id = rdf(name, bits);
    R(id)->input_eqs[slot] = (literal == 1 || literal == -1) ? literal : eq({{literal}});
    return id;
  }
  int start() {
    Fit_Init();
    return fit_bme_init();
  }
  fit_cell* cell(std::int32_t id) { return fit_cell_of_rdf(id); }
  std::string counts_line() {
    for (const std::string& t : texts(FIT_D_TEXT))
      if (t.rfind("Clock ", 0) == 0) return t;
    return "";
  }
  fit_test::Device device_;
};

TEST_F(FitBmeInit, SignalsAreNumberedPerSourceKindAndPolarity) {
  install(0x480000);
  const std::int32_t s = rdf("s", RDFMC | RDFCOM);
  const std::int32_t a = reg("a", 2, s), b = reg("b", 2, -s), c = reg("c", 2, s), k = reg("k", 2, 1);
  const std::int32_t e = reg("e", 3, -s);
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(cell(a)->bme->clk_src, cell(s));
  EXPECT_EQ(cell(a)->bme->clk_index, cell(c)->bme->clk_index);
  EXPECT_NE(cell(a)->bme->clk_index, cell(b)->bme->clk_index);
  EXPECT_EQ(cell(s)->bme->pclk, cell(a)->bme->clk_index);
  EXPECT_EQ(cell(s)->bme->nclk, cell(b)->bme->clk_index);
  EXPECT_EQ(cell(k)->bme->clk_src, nullptr);
  EXPECT_EQ(cell(k)->bme->clk_index, fit_clk_vcc_index);
  EXPECT_EQ(cell(e)->bme->clr_index, cell(s)->bme->nclr);
  EXPECT_EQ(counts_line(), "Clock   3  Clear   1  ALoad   0  ClkEn   0  OE   0");
}

TEST_F(FitBmeInit, AConstantClockCountsOnceAndAVccClearIsLeftOutOfTheCountOffLoom) {
  install(0x4080000);  // a Weave part
  const std::int32_t a = reg("a", 2, 1), b = reg("b", 2, 1);
  reg("c", 3, 1);
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(cell(a)->bme->clk_index, cell(b)->bme->clk_index);
  EXPECT_EQ(counts_line(), "Clock   1  Clear   0  ALoad   0  ClkEn   0  OE   0");
}

TEST_F(FitBmeInit, OnBasaltOnlyPinCellsGetSignalsAndAGlobalClockNone) {
  device_.cells = 16;  // Basalt LABs hold 16 cells; peripheral sources take the last
  install(0x1080000);
  const std::int32_t s = rdf("s", RDFMC | RDFCOM);
  const std::int32_t core = reg("core", 2, s);
  const std::int32_t pin_reg = reg("pin_reg", 2, s, RDFPIN | RDFASY);
  const std::int32_t pin_glob = reg("pin_glob", 2, s, RDFPIN | RDFSYN);
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(cell(core)->bme->clk_src, nullptr);
  EXPECT_EQ(cell(pin_reg)->bme->clk_src, cell(s));
  EXPECT_EQ(cell(pin_glob)->bme->clk_src, nullptr);
  EXPECT_EQ(fit_bme_legal_mcells_get(cell(s), 1), 16) << "a peripheral clock source";
  EXPECT_TRUE(texts(FIT_I_ASSERT_CELL).empty());
}

TEST_F(FitBmeInit, LabAndRowAssignmentsThatDoNotFitAreDroppedWithWarnings) {
  install(0x480000);
  std::vector<std::int32_t> lab_cells, row_cells;
  for (int i = 0; i < 5; ++i) lab_cells.push_back(rdf(("l" + std::to_string(i)).c_str(), RDFMC | RDFCOM));
  for (int i = 0; i < 9; ++i) {
    row_cells.push_back(rdf(("r" + std::to_string(i)).c_str(), RDFMC | RDFCOM));
    R(row_cells.back())->userrow = 3;
  }
  Fit_Init();
  for (std::int32_t id : lab_cells) cell(id)->lab = 2;
  EXPECT_EQ(fit_bme_init(), FIT_GOOD);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cell(lab_cells[static_cast<std::size_t>(i)])->bme->row, 1) << "LAB 2 is row 1";
    EXPECT_EQ(cell(lab_cells[static_cast<std::size_t>(i)])->bme->col, 1) << "and column 1";
  }
  EXPECT_EQ(cell(lab_cells[4])->lab, 0);
  ASSERT_EQ(texts(FIT_W_LAB_FULL).size(), 1u);
  EXPECT_EQ(fit_bme_row_rec(3)->mcell_count, 8);
  EXPECT_EQ(fit_bme_row_rec(3)->unlocked, 0);
  EXPECT_EQ(cell(row_cells[8])->bme->user_row, 0);
  EXPECT_EQ(texts(FIT_W_ROW_FULL).size(), 1u);
}

// A single assignment of each kind, the only one of the design, is taken:
// without any the assignment walks are passed over, and one of any kind
// must still bring them in.
TEST_F(FitBmeInit, ASingleAssignmentOfEachKindIsTaken) {
  enum class Kind { pin, lab, row };
  for (const Kind kind : {Kind::pin, Kind::lab, Kind::row}) {
    SCOPED_TRACE(static_cast<int>(kind));
    fit_test::Env::TearDown();
    SetUp();
    install(0x480000);
    rdf("free", RDFMC | RDFCOM);
    const std::int32_t x = kind == Kind::pin ? rdf("x", RDFPIN | RDFINP) : rdf("x", RDFMC | RDFCOM);
    rdf("other", RDFMC | RDFCOM);
    if (kind == Kind::pin) R(x)->userpin = 1;
    if (kind == Kind::row) R(x)->userrow = 3;
    Fit_Init();
    if (kind == Kind::lab) cell(x)->lab = 2;
    ASSERT_EQ(fit_bme_init(), FIT_GOOD);
    const fit_bme_cell& b = *cell(x)->bme;
    switch (kind) {
      case Kind::pin:
        EXPECT_EQ(cell(x)->pin, 1);
        EXPECT_EQ(io_used[1], cell(x));
        break;
      case Kind::lab:
        EXPECT_EQ(b.user_row, 1) << "LAB 2 is row 1";
        EXPECT_EQ(b.col, 1) << "and column 1";
        EXPECT_EQ(fit_bme_col_rec(1, 1)->unlocked, 0);
        break;
      case Kind::row:
        EXPECT_EQ(b.row, 3);
        EXPECT_EQ(fit_bme_row_rec(3)->mcell_count, 1);
        EXPECT_EQ(fit_bme_row_rec(3)->unlocked, 0);
        break;
    }
  }
}

TEST_F(FitBmeInit, AnInputPinClockingRegistersIsPromotedToTheClockPin) {
  install(0x480000);
  const std::int32_t in = rdf("in", RDFPIN | RDFINP);
  const std::int32_t a = reg("a", 2, in), b = reg("b", 2, -in);
  cmp_get_options()->auto_global_clock = 1;
  EXPECT_EQ(start(), FIT_GOOD);
  const int clock_pin = device_.first_dedicated();
  EXPECT_EQ(cell(in)->userpin, clock_pin);
  EXPECT_TRUE(cell(in)->rdfbits & RDFCLK);
  EXPECT_TRUE(cell(a)->rdfbits & RDFSYN);
  EXPECT_FALSE(cell(a)->rdfbits & RDFASY);
  EXPECT_EQ(cell(a)->bme->clk_index, cell(in)->bme->pgclk) << "positive moves to the global positive index";
  EXPECT_EQ(cell(b)->bme->clk_index, cell(in)->bme->ngclk);
  bool announced = false;
  for (const std::string& t : texts(FIT_D_TEXT)) announced |= t.find("promoted to Auto Global Signal") != std::string::npos;
  EXPECT_TRUE(announced);
}

// A column pin takes its signal from a column line of its own column,
// which the macrocells of no other column drive: on Weave too, the cell
// that feeds an output of column 1 may take column 1 alone, not column 2
// beside it.
TEST_F(FitBmeInit, ACellFeedingAPinOfAFixedColumnMayTakeThatColumnAlone) {
  install(0x4080000);
  const std::int32_t c = rdf("c", RDFMC | RDFCOM);
  const std::int32_t y = rdf("y", RDFPIN | RDFOUT);
  R(y)->input_eqs[0] = eq({{c}});
  ASSERT_EQ(start(), FIT_GOOD);
  fit_bme_cell& b = *cell(c)->bme;
  fit_free(&b.legal_cols);
  cell(y)->bme->user_col = 1;
  fit_bme_init_cell_legal_col();
  ASSERT_NE(b.legal_cols, nullptr);
  EXPECT_EQ(b.legal_cols[1], 1);
  EXPECT_EQ(b.legal_cols[2], 0);
}

TEST_F(FitBmeInit, CleanUpTwiceAndCliquesGetTheirRecords) {
  install(0x480000);
  rdf("x", RDFMC | RDFCOM);
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(fit_bme_init_cliques(5), 5);
  fit_bme_cleanup();
  fit_bme_cleanup();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) EXPECT_EQ((*p)->bme, nullptr);
}

// Every word of the model the set-up leaves, cell by cell in list order:
// the cell's counts, flags, places and names, its lists and partners by
// name, its per-LAB words, and its engine record with its legal positions.
std::string whole_model() {
  std::string out;
  auto word = [&out](long long v) { out += std::to_string(v) + " "; };
  auto name = [&out](const fit_cell* c) { out += c == nullptr ? std::string("- ") : std::string("'") + c->name + "' "; };
  auto list = [&](fit_cell* const* l, int n) {
    out += "[";
    for (int k = 0; l != nullptr && (n < 0 ? l[k] != nullptr : k < n); ++k) name(l[k]);
    out += "] ";
  };
  const int labs = fit_hdr().LABNum, columns = fit_bme_columns();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    name(c);
    for (long long v : {c->feeds_itself, c->pins_needed, c->mcells_needed, c->extra_mcells, c->inputs_needed,
                        c->min_opin, c->max_opin, c->mark, c->visited, c->unplaced_fanouts, c->ilist_count,
                        c->olist_count, c->input_fanouts, c->other_fanouts, c->direct_ilist_count,
                        c->direct_olist_count, c->clique_id, c->member_count, c->lab, c->undo_lab, c->mcell, c->pin,
                        c->resource, c->userpin, c->user_location, c->userlab, c->sclock_index, c->rdf_id, c->ram_rdf,
                        c->pin_id, c->reg_id, c->tri_id, c->report_mark, c->exp_count, c->exp_base,
                        c->shared_exp_count, c->is_global, c->cell_list_index, c->secondary_index, c->output_pattern,
                        c->bad_user_mux, c->bad_mux_lab_list_size, c->bad_mux_vpin, c->swap_count, c->swap_saved_lab,
                        c->saved_lab, c->saved_pin, c->saved_bad_user_mux, c->saved_bad_mux_lab_list_size,
                        c->mux_routing_info_count, c->fed_pin, c->fed_unplaced_pin})
      word(v);
    for (std::uint32_t v : {c->rdfbits, c->cell_flags, c->place_flags, c->priority_mask, c->periph, c->reserved_pin})
      word(v);
    for (std::int32_t v : c->input_eqs) word(v);
    for (const fit_cell* partner : {c->clique, c->hw_clique, c->carry_partner, c->dual, c->packed_dual, c->borrower,
                                    c->lender})
      name(partner);
    list(c->ilist, -1);
    list(c->direct_ilist, -1);
    list(c->members, -1);
    list(c->olist, c->olist_count);
    list(c->direct_olist, c->direct_olist_count);
    for (int k = 0; c->olist_reads_self != nullptr && k < c->olist_count; ++k) word(c->olist_reads_self[k]);
    for (const std::int32_t* e = c->shared_exps; e != nullptr && *e != 0; ++e) word(*e);
    for (int k = 0; c->bad_mux_lab_list != nullptr && k < c->bad_mux_lab_list_size; ++k) word(c->bad_mux_lab_list[k]);
    for (int k = 0; k <= labs + 1; ++k) word(c->lab_fanout_count[k] * 1000 + c->swap_lab_mask[k]);
    out += "| ";
    const fit_bme_cell* b = c->bme;
    if (b != nullptr) {
      for (long long v : {b->row_place_index, b->col_place_index, b->row, b->col, b->section, b->saved_row,
                          b->saved_col, b->saved_section, b->user_row, b->user_col, b->user_section,
                          b->mux_ignore_legal_mcells, b->pclk, b->nclk, b->pgclk, b->ngclk, b->pclr, b->nclr, b->pgclr,
                          b->ngclr, b->paload, b->naload, b->pgaload, b->ngaload, b->pce, b->nce, b->poe, b->noe,
                          b->row_split, b->col_split, b->section_split, b->assign_error, b->hw_split_done,
                          b->hw_clique, b->spread, b->clk_index, b->clr_index, b->aload_index, b->oe_index,
                          b->ce_index, b->cell_number, b->required_row, b->secondary_source})
        word(v);
      word(b->bme_flags);
      for (std::int32_t v : b->clk) word(v);
      for (std::int32_t v : b->clr) word(v);
      for (const fit_cell* partner : {b->single_pin_oe, b->single_pin_ce, b->clk_src, b->clr_src, b->aload_src,
                                      b->oe_src, b->ce_src, b->io_driver})
        name(partner);
      word(b->agp_row_cell != nullptr);
      for (int k = 0; k <= columns; ++k) {
        word(b->legal_cols != nullptr ? b->legal_cols[k] : -1);
        word(b->legal_mcells != nullptr ? b->legal_mcells[k] : -1);
      }
    }
    out += "\n";
  }
  return out;
}

// The cell records and the engine records, each in one block of the heap
// or each in a block of its own, and the name sort on keys or on the names
// as text, give the same model word for word: after the set-up, after a
// second start of the engine over the same cells, and the same memory held
// once all is freed.  The names sort with numbers, leading zeros,
// separators, letter case, ties by name and carry cells.
TEST_F(FitBmeInit, OneBlockOfRecordsAndTheKeyedNameSortLeaveTheSameModel) {
  const struct Mode {
    bool cells, engine, keys;
  } modes[] = {{false, false, false}, {true, true, true}, {true, false, true}, {false, true, false}};
  const char* names[] = {"n10", "N2", "n02", "n_1", "n1_", "a", "A", "x1y", "x1_y", "bus[10]", "bus[2]", "b9",
                         "B09", "q", "Q", "n1", "n01", "m7x", "m07x", "z_0_1", "z01"};
  std::string models[4];
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    fit_test::Env::TearDown();
    SetUp();
    install(0x480000);
    const std::int32_t s = rdf("clock", RDFPIN | RDFINP);
    std::vector<std::int32_t> ids;
    for (const char* n : names) {
      const std::int32_t id = ids.size() % 3 == 0 ? reg(n, 2, s) : rdf(n, RDFMC | RDFCOM);
      if (!ids.empty()) R(id)->input_eqs[0] = eq({{ids.back()}, {-ids[ids.size() / 2]}});
      ids.push_back(id);
    }
    const std::int32_t c1 = rdf("carry2", RDFMC | RDFCOM), c2 = rdf("carry10", RDFMC | RDFCOM);
    R(c1)->mode_bits |= DB_RDF_CARRY;
    R(c2)->mode_bits |= DB_RDF_CARRY;
    R(c1)->dual_carry_id = c2;
    R(c2)->input_eqs[0] = eq({{ids[3]}});
    const long held = ge_totmem;
    fit_cells_in_one_block = modes[m].cells;
    fit_bme_records_in_one_block = modes[m].engine;
    fit_lex_sort_by_keys = modes[m].keys;
    Fit_Init();
    Fit_Lex_Sort_Cells();
    fit_sort_cell_lists();
    const int first = fit_bme_init();
    const std::string model = whole_model();
    if (modes[m].cells) {  // the records of consecutive cells lie side by side
      const std::ptrdiff_t apart = reinterpret_cast<char*>(cell(ids[1])) - reinterpret_cast<char*>(cell(ids[0]));
      EXPECT_GE(apart, static_cast<std::ptrdiff_t>(sizeof(fit_cell)));
      EXPECT_LE(apart, static_cast<std::ptrdiff_t>(sizeof(fit_cell) + 5 * (fit_hdr().LABNum + 2) + 8));
    }
    const int second = fit_bme_init();
    models[m] = std::to_string(first) + " " + std::to_string(second) + "\n" + model + "again\n" + whole_model();
    Fit_Clean_Up();
    models[m] += "held " + std::to_string(ge_totmem - held) + "\n";
    fit_cells_in_one_block = fit_bme_records_in_one_block = fit_lex_sort_by_keys = true;
  }
  EXPECT_NE(models[0].find("'A'"), std::string::npos);
  for (int m = 1; m < 4; ++m) EXPECT_EQ(models[m], models[0]) << "mode " << m;
}

// The name sort and the list sort on lists already in order (left as they
// are) and on lists out of order: names in order, reversed and mixed, with
// a source read by more cells than a short list holds, give the order the
// comparison sort of the names gives, and every list of readers in list
// order.
TEST_F(FitBmeInit, ListsInOrderAndOutOfOrderSortAsTheNamesDo) {
  for (int shape = 0; shape < 3; ++shape) {
    SCOPED_TRACE(shape);
    std::string orders[2];
    for (int m = 0; m < 2; ++m) {
      fit_test::Env::TearDown();
      SetUp();
      install(0x480000);
      const std::int32_t s = rdf("src", RDFPIN | RDFINP);
      std::vector<std::int32_t> readers;
      for (int k = 0; k < 40; ++k) {
        const int n = shape == 0 ? k : shape == 1 ? 39 - k : (k * 17) % 40;
        readers.push_back(reg(("c" + std::to_string(n)).c_str(), 0, s, RDFMC | RDFCOM));
      }
      fit_lex_sort_by_keys = m == 0;
      Fit_Init();
      Fit_Lex_Sort_Cells();
      fit_sort_cell_lists();
      fit_lex_sort_by_keys = true;
      for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) orders[m] += std::string((*p)->name) + " ";
      const fit_cell* source = cell(s);
      ASSERT_EQ(source->olist_count, 40);
      for (int k = 0; k < source->olist_count; ++k) orders[m] += std::to_string(source->olist[k]->secondary_index) + " ";
      for (int k = 1; k < source->olist_count; ++k)
        EXPECT_LT(source->olist[k - 1]->secondary_index, source->olist[k]->secondary_index);
      Fit_Clean_Up();
    }
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_EQ(orders[0].rfind("c0 c1 c2 c3 ", 0), 0u) << orders[0];
  }
}

// The partner steps (dual I/O pairs and packed pairs handing on a user pin
// and LAB, carry pairs sharing their macrocell count, lender chains) taken
// cell by cell in one walk leave the model the three walks over every cell
// leave, with a hand-over passed along a dual and then a packed pair.
TEST_F(FitBmeInit, PartnersFoundInOneWalkLeaveTheSameModel) {
  std::string models[2];
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    fit_test::Env::TearDown();
    SetUp();
    install(0x480000);
    const std::int32_t a = rdf("a", RDFPIN | RDFINP), b = rdf("b", RDFMC | RDFCOM), c = rdf("c", RDFMC | RDFASY);
    R(a)->dualio_id = b;
    R(b)->dualio_id = a;
    R(a)->userpin = 2;
    R(b)->packed_dual = c;
    R(c)->packed_dual = b;
    R(c)->mode_bits |= DB_RDF_PACKED_LOCAL;
    R(c)->userlab = 3;
    R(c)->input_eqs[0] = eq({{a}});
    const std::int32_t c1 = rdf("carry1", RDFCOM), c2 = rdf("carry2", RDFMC | RDFCOM);
    R(c1)->mode_bits |= DB_RDF_CARRY;
    R(c2)->mode_bits |= DB_RDF_CARRY;
    R(c1)->dual_carry_id = c2;
    R(c2)->input_eqs[0] = eq({{b}});
    const std::int32_t l1 = rdf("l1", RDFMC | RDFCOM), l2 = rdf("l2", RDFMC | RDFCOM), l3 = rdf("l3", RDFMC | RDFCOM);
    R(l2)->lender = l1;
    R(l3)->lender = l2;
    R(l1)->borrower = l2;
    R(l3)->input_eqs[0] = eq({{l1}, {-c2}});
    fit_partners_in_one_walk = m == 1;
    Fit_Init();
    models[m] = whole_model();
    fit_partners_in_one_walk = true;
    const fit_cell* ca = cell(a);
    EXPECT_EQ(ca->dual, cell(b));
    EXPECT_EQ(cell(b)->userpin, 2);
    EXPECT_EQ(cell(c1)->carry_partner, cell(c2));
    EXPECT_EQ(cell(c1)->mcells_needed, 1);
    EXPECT_EQ(cell(l3)->lender, cell(l2));
    EXPECT_EQ(cell(l1)->borrower, cell(l2));
  }
  EXPECT_EQ(models[1], models[0]);
}

// The lists sorted on the cells' addresses (the names already in order,
// the cells in the set-up's block) come out as sorting on the cells'
// indexes leaves them: input lists of two to six sources and one of
// thirty-five met out of order, and a source read by forty cells.
TEST_F(FitBmeInit, ListsSortedOnAddressesAsOnIndexes) {
  std::string models[2];
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    fit_test::Env::TearDown();
    SetUp();
    install(0x480000);
    std::vector<std::int32_t> src;
    char name[16];
    for (int k = 0; k < 40; ++k) {
      std::snprintf(name, sizeof name, "a%02d", k);
      src.push_back(rdf(name, RDFMC | RDFCOM));
    }
    const std::vector<std::vector<int>> reads = {{1, 0}, {2, 0, 1}, {3, 1, 0, 2}, {5, 2, 4, 0, 3, 1}};
    int n = 0;
    for (const std::vector<int>& r : reads) {
      std::vector<std::int32_t> factors;
      for (int k : r) factors.push_back(src[static_cast<std::size_t>(k + 10)]);
      std::snprintf(name, sizeof name, "b%02d", n++);
      R(rdf(name, RDFMC | RDFCOM))->input_eqs[0] = eq({factors});
    }
    std::vector<std::int32_t> many;
    for (int k = 0; k < 35; ++k) many.push_back(src[static_cast<std::size_t>((k * 13) % 35)]);
    std::snprintf(name, sizeof name, "b%02d", n++);
    R(rdf(name, RDFMC | RDFCOM))->input_eqs[0] = eq({many});
    for (int k = 0; k < 40; ++k) {
      std::snprintf(name, sizeof name, "c%02d", k);
      R(rdf(name, RDFMC | RDFCOM))->input_eqs[0] = eq({{src[39]}});
    }
    fit_sort_lists_by_address = m == 1;
    Fit_Init();
    Fit_Lex_Sort_Cells();
    const void* first = nullptr;
    const void* end = nullptr;
    EXPECT_TRUE(fit_cells_in_block_order(&first, &end));  // the lists are sorted on addresses
    fit_sort_cell_lists();
    fit_sort_lists_by_address = true;
    models[m] = whole_model();
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
      for (fit_cell** i = (*p)->ilist; i[0] != nullptr && i[1] != nullptr; ++i)
        EXPECT_LT(i[0]->secondary_index, i[1]->secondary_index) << (*p)->name;
      for (int k = 1; k < (*p)->olist_count; ++k)
        EXPECT_LT((*p)->olist[k - 1]->secondary_index, (*p)->olist[k]->secondary_index) << (*p)->name;
    }
    EXPECT_EQ(fit_list_length(cell(many[0])->olist), 1);
    EXPECT_EQ(cell(src[39])->olist_count, 40);
    EXPECT_EQ(fit_list_length(Single_Cell_List), 85);
  }
  EXPECT_EQ(models[1], models[0]);
}

// Naming the cells as they are made, and walking only the cells linked to
// a partner, leave the model (names and links) that the naming walks and
// the partner walk over every cell leave: with an expander among the
// records (it makes no cell), empty cells that take their carry partner's
// name or the empty name, a carry pair linked from one side, a dual pair
// and a lender chain.
TEST_F(FitBmeInit, CellsNamedAsTheyAreMadeLeaveTheModelOfTheNamingWalks) {
  std::string models[2];
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    fit_test::Env::TearDown();
    SetUp();
    install(0x480000);
    const std::int32_t a = rdf("a", RDFPIN | RDFINP), b = rdf("b", RDFMC | RDFCOM);
    R(a)->dualio_id = b;
    R(b)->dualio_id = a;
    R(a)->userpin = 2;
    const std::int32_t x = rdf("x", RDFMC | RDFCOM);
    R(x)->more_bits |= DB_RDF_EXP;
    const std::int32_t e1 = rdf("e1", RDFMC | RDFCOM), c1 = rdf("c1", RDFMC | RDFCOM);
    R(e1)->mode_bits |= DB_RDF_IS_EMPTY | DB_RDF_CARRY;
    R(c1)->mode_bits |= DB_RDF_CARRY;
    R(c1)->dual_carry_id = e1;
    R(c1)->input_eqs[0] = eq({{a}});
    const std::int32_t e2 = rdf("e2", RDFMC | RDFCOM);
    R(e2)->mode_bits |= DB_RDF_IS_EMPTY;
    const std::int32_t l1 = rdf("l1", RDFMC | RDFCOM), l2 = rdf("l2", RDFMC | RDFCOM);
    R(l2)->lender = l1;
    R(l2)->input_eqs[0] = eq({{l1}, {-c1}});
    fit_names_in_the_fill = m == 1;
    Fit_Init();
    fit_names_in_the_fill = true;
    models[m] = whole_model();
    EXPECT_EQ(cell(x), nullptr);
    EXPECT_EQ(fit_list_length(Single_Cell_List), 7);
    EXPECT_STREQ(cell(e1)->name, "c1");
    EXPECT_STREQ(cell(e2)->name, "");
    EXPECT_STREQ(cell(l2)->name, "l2");
    EXPECT_EQ(cell(e1)->carry_partner, cell(c1));
    EXPECT_EQ(cell(l1)->borrower, cell(l2));
    EXPECT_EQ(cell(b)->userpin, 2);
  }
  EXPECT_EQ(models[1], models[0]);
}

// The walk that finds the part's cells clears the marks of every product
// term, as building the input lists did: terms made before the first cell
// and after the last, read by a cell or by none, and the cells of another
// part are left out of the list.
TEST_F(FitBmeInit, FindingTheCellsClearsEveryProductTermsMarks) {
  install(0x480000);
  const std::int32_t before = pterm({1});
  const std::int32_t a = rdf("a", RDFPIN | RDFINP), b = rdf("b", RDFMC | RDFCOM);
  R(b)->input_eqs[0] = eq({{a}});
  const std::int32_t other = rdf("other", RDFMC | RDFCOM);
  R(other)->part = R(a)->part + 1000;
  const std::int32_t after = pterm({a});
  std::vector<std::int32_t> terms;
  for (std::int32_t pt = db_find_next_record(0, DBRT_PTERM); pt != 0; pt = db_find_next_record(pt, DBRT_PTERM)) {
    db_pterm* p = db_rec<db_pterm>(pt);
    p->temp_id = p->index = p->dest_as_exp = 7;
    terms.push_back(pt);
  }
  ASSERT_GE(terms.size(), 4u);
  EXPECT_EQ(terms.front(), std::min(before, terms.front()));
  EXPECT_EQ(terms.back(), after);
  Fit_Init();
  for (std::int32_t pt : terms) {
    SCOPED_TRACE(pt);
    const db_pterm* p = db_rec<db_pterm>(pt);
    EXPECT_EQ(p->temp_id, 0);
    EXPECT_EQ(p->index, 0);
    EXPECT_EQ(p->dest_as_exp, 0);
  }
  EXPECT_NE(cell(a), nullptr);
  EXPECT_NE(cell(b), nullptr);
  EXPECT_EQ(cell(other), nullptr);
  EXPECT_EQ(fit_list_length(Single_Cell_List), 2);
}

// Marking the cells that drive a core cell's clock, clear or load: passing
// over the sources no cell names as such gives the model (its marks
// included) that walking every source's fan-outs gives, with clocks from a
// pin and from logic, a clear and a load from logic, a source that is also
// data, a synchronous register (its clock is not marked) and a RAM cell
// clocked by logic (a RAM cell walks every source's fan-outs).
TEST_F(FitBmeInit, SkippingUnnamedSourcesMarksTheSameSecondarySources) {
  int marked = 0;
  for (int shape = 0; shape < 3; ++shape) {
    SCOPED_TRACE(shape);
    std::string models[2];
    for (int table = 0; table < 2; ++table) {
      fit_test::Env::TearDown();
      SetUp();
      install(0x480000);
      const std::int32_t pin = rdf("pin", RDFPIN | RDFINP), a = rdf("a", RDFPIN | RDFINP);
      const std::int32_t g = rdf("g", RDFMC | RDFCOM), h = rdf("h", RDFMC | RDFCOM);
      R(g)->input_eqs[0] = eq({{a}});
      R(h)->input_eqs[0] = eq({{a, g}});
      const std::int32_t r1 = reg("r1", 2, g), r2 = reg("r2", 2, pin), r3 = reg("r3", 2, -g);
      R(r1)->input_eqs[0] = eq({{h}});
      R(r2)->input_eqs[3] = eq({{h}});
      R(r3)->input_eqs[0] = eq({{g, a}});
      if (shape >= 1) {
        const std::int32_t k = rdf("k", RDFMC | RDFCOM);
        R(k)->input_eqs[0] = eq({{a}});
        R(r2)->input_eqs[7] = eq({{k}});
        const std::int32_t s = reg("s", 2, h, RDFMC | RDFSYN);
        R(s)->input_eqs[0] = eq({{r1}});
      }
      if (shape == 2) {
        // A RAM cell clocked by logic no other cell names as a clock.
        const std::int32_t x = rdf("x", RDFMC | RDFCOM), id = rdf("ram", RDFMC);
        R(x)->input_eqs[0] = eq({{a}});
        const std::int32_t slice = db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice));
        db_rec<db_ram_slice>(slice)->address_width = 1;
        const std::int32_t ram = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
        db_rec<db_rdf_ram>(ram)->ram_slice_id = slice;
        db_rec<db_rdf_ram>(ram)->source_eqs[0] = eq({{r2}});
        db_rec<db_rdf_ram>(ram)->source_eqs[1] = eq({{x}});
        R(id)->ram_rdf = ram;
      }
      fit_bme_mark_sources_by_table = table != 0;
      start();
      fit_bme_mark_sources_by_table = true;
      models[table] = whole_model();
      for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
        marked += table == 1 && (*p)->bme != nullptr && ((*p)->bme->bme_flags & FIT_BME_CORE_SECONDARY_SRC) != 0;
    }
    EXPECT_EQ(models[1], models[0]);
  }
  EXPECT_GE(marked, 4);  // the designs have sources to mark
}

}  // namespace

namespace {

// The cells' lists sorted on the cells' indexes: the stable order (cells of
// equal index keep their order), for short lists sorted by insertion and
// long ones past 32 cells, with ties, runs and reversed runs of indexes.
TEST(FitSortCellLists, ListsTakeTheStableOrderOfTheIndexes) {
  constexpr int kCells = 90;
  const int sizes[] = {0, 1, 2, 3, 7, 31, 32, 33, 64, 89};
  std::vector<fit_cell> cells(kCells);
  for (int k = 0; k < kCells; ++k)
    cells[static_cast<std::size_t>(k)].secondary_index = (k * 37 % 11) - (k % 4 == 0 ? 3 : 0);
  std::vector<fit_cell*> order(kCells + 1, nullptr);
  for (int k = 0; k < kCells; ++k)
    order[static_cast<std::size_t>(k)] = &cells[static_cast<std::size_t>(kCells - 1 - k)];
  // Each cell's ilist and olist: a list of sizes[k % 10] cells picked by a stride.
  auto lists = [&](std::vector<std::vector<fit_cell*>>& in, std::vector<std::vector<fit_cell*>>& out) {
    in.assign(kCells, {});
    out.assign(kCells, {});
    for (int k = 0; k < kCells; ++k) {
      const int n = sizes[k % 10];
      for (int j = 0; j < n; ++j) {
        in[static_cast<std::size_t>(k)].push_back(&cells[static_cast<std::size_t>((k + j * 7) % kCells)]);
        out[static_cast<std::size_t>(k)].push_back(
            &cells[static_cast<std::size_t>((k * 3 + j * 13) % kCells)]);
      }
      if (n >= 3)
        std::reverse(out[static_cast<std::size_t>(k)].begin() + 1, out[static_cast<std::size_t>(k)].end());
      in[static_cast<std::size_t>(k)].push_back(nullptr);
    }
  };
  auto by_index = [](const fit_cell* a, const fit_cell* b) {
    return a->secondary_index < b->secondary_index;
  };
  std::vector<std::vector<fit_cell*>> expected_in, expected_out;
  lists(expected_in, expected_out);
  for (auto& l : expected_in) std::stable_sort(l.begin(), l.end() - 1, by_index);
  for (auto& l : expected_out) std::stable_sort(l.begin(), l.end(), by_index);
  fit_cell** const saved = Single_Cell_List;
  Single_Cell_List = order.data();
  std::vector<std::vector<fit_cell*>> in, out;
  lists(in, out);
  for (int k = 0; k < kCells; ++k) {
    fit_cell& c = cells[static_cast<std::size_t>(k)];
    c.ilist = in[static_cast<std::size_t>(k)].data();
    c.olist = out[static_cast<std::size_t>(k)].data();
    c.olist_count = static_cast<std::int32_t>(out[static_cast<std::size_t>(k)].size());
  }
  fit_sort_cell_lists();
  for (int k = 0; k < kCells; ++k) {
    EXPECT_EQ(in[static_cast<std::size_t>(k)], expected_in[static_cast<std::size_t>(k)]) << "ilist of " << k;
    EXPECT_EQ(out[static_cast<std::size_t>(k)], expected_out[static_cast<std::size_t>(k)])
        << "olist of " << k;
  }
  Single_Cell_List = saved;
}

}  // namespace

namespace {

class FitBmeReservedPins : public FitBmeInit {};

// Two reserved programming pins (functions "nCONFIG" and "DATA0"), the second tri-stated;
// then a part whose options ask for a function no pin carries.
TEST_F(FitBmeReservedPins, ACellPerReservedPinAndW92) {
  install(0x480000);
  ddf_pin_rec recs[2] = {};
  std::snprintf(recs[0].func, sizeof recs[0].func, "nCONFIG");
  std::snprintf(recs[1].func, sizeof recs[1].func, "DATA0");
  fit_ddf.pin_recs = recs;
  fit_ddf.pin_rec_count = 2;
  const int first = device_.first_dedicated() + 1, second = first + 1;
  device_.vp[static_cast<std::size_t>(first)].aux_mask = 0x1;
  device_.vp[static_cast<std::size_t>(first)].pin_func = 1;
  device_.vp[static_cast<std::size_t>(second)].aux_mask = 0x1 | 0x2;
  device_.vp[static_cast<std::size_t>(second)].pin_func = 2;
  db_part* part = db_rec<db_part>(part_);
  part->lattix_devopt_res_ppins = 0x1;
  part->lattix_devopt_tristate_ppins = 0x2;
  part->lattix_devopt_options = 0x100;
  rdf("x", RDFMC | RDFCOM);
  Fit_Init();
  const int before = fit_list_length(Single_Cell_List);
  fit_bme_reserved_pins();
  ASSERT_EQ(fit_list_length(Single_Cell_List), before + 2);
  const fit_cell* driven = Single_Cell_List[before];
  const fit_cell* tri = Single_Cell_List[before + 1];
  EXPECT_STREQ(driven->name, "reserved programming pin 'nCONFIG'");
  EXPECT_EQ(driven->userpin, first);
  EXPECT_EQ(fit_rdf(driven->rdf_id)->input_eqs[10], ls_get_db_id(DBRT_DB_EQUATION, 1)) << "driven low: enable VCC";
  EXPECT_EQ(fit_rdf(tri->rdf_id)->input_eqs[10], ls_get_db_id(DBRT_DB_EQUATION, -1)) << "tri-stated: enable GND";
  EXPECT_EQ(fit_rdf(tri->rdf_id)->input_eqs[0], ls_get_db_id(DBRT_DB_EQUATION, -1));
  EXPECT_TRUE(tri->reserved_pin & FIT_RESERVED_TRI_STATED);
  ASSERT_NE(driven->bme, nullptr);
  EXPECT_EQ(texts(FIT_W_NO_RESERVED_FUNCTION).size(), 1u) << "no pin carries function bit 0x2000000";
  fit_ddf.pin_recs = nullptr;
  fit_ddf.pin_rec_count = 0;
}

}  // namespace

namespace {

// Pins weigh 4 for clock, 1 for output enable, 2 each for preset, clear and load; lighter first, ties by vpin.
TEST_F(FitBmeInit, GlobalPinOrderAndTies) {
  install(0x480000);
  std::vector<ddf_vp> vp(6);
  vp[1].mask = 0x8;                     // clock: 4
  vp[2].mask = 0x2000000;               // output enable: 1
  vp[3].mask = 0x4000000 | 0x40000000;  // clear and load: 4
  vp[4].mask = 0x2000000;               // output enable: 1
  vp[5].mask = 0x800;                   // RAM write enable: 0
  fit_ddf.vp = vp.data();
  fit_ddf.hdr.VPNum = 5;
  std::vector<int> pins = {1, 2, 3, 4, 5};
  std::stable_sort(pins.begin(), pins.end(), [](int a, int b) { return fit_bme_global_vpin_cmp(&a, &b) < 0; });
  EXPECT_EQ(pins, (std::vector<int>{5, 2, 4, 1, 3}));
  fit_ddf.vp = device_.vp.data();
}

// Two input pins clocking one register each: the same score, so the earlier cell takes the clock pin.
TEST_F(FitBmeInit, EqualScoresGoToTheEarlierCell) {
  install(0x480000);
  const std::int32_t a = rdf("a_in", RDFPIN | RDFINP), b = rdf("b_in", RDFPIN | RDFINP);
  reg("ra", 2, a);
  reg("rb", 2, b);
  cmp_get_options()->auto_global_clock = 1;
  EXPECT_EQ(start(), FIT_GOOD);
  EXPECT_EQ(cell(a)->userpin, device_.first_dedicated());
  EXPECT_EQ(cell(b)->userpin, 0);
}

// Three input pins clocking different numbers of registers: the busiest
// takes the clock pin wherever it stands in the list, the others none.
TEST_F(FitBmeInit, TheBusiestInputTakesTheClockPin) {
  const int cases[][3] = {{3, 1, 2}, {1, 3, 2}, {1, 2, 3}, {2, 1, 3}};
  for (const auto& fanouts : cases) {
    SCOPED_TRACE(testing::Message() << fanouts[0] << " " << fanouts[1] << " " << fanouts[2]);
    fit_test::Env::TearDown();
    SetUp();
    install(0x480000);
    std::int32_t inputs[3];
    int busiest = 0;
    for (int k = 0; k < 3; ++k) {
      inputs[k] = rdf(("in" + std::to_string(k)).c_str(), RDFPIN | RDFINP);
      if (fanouts[k] > fanouts[busiest]) busiest = k;
    }
    for (int k = 0; k < 3; ++k)
      for (int n = 0; n < fanouts[k]; ++n) reg(("r" + std::to_string(k) + std::to_string(n)).c_str(), 2, inputs[k]);
    cmp_get_options()->auto_global_clock = 1;
    ASSERT_EQ(start(), FIT_GOOD);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(cell(inputs[k])->userpin, k == busiest ? device_.first_dedicated() : 0) << "input " << k;
  }
}

}  // namespace

namespace {

// The global kinds a dedicated pin or an input can carry.
constexpr std::uint32_t kGlobalKinds[] = {0x8u, 0x800u, 0x2000000u, 0x4000000u, 0x8000000u, 0x40000000u};

// Gives the part's four dedicated pins seeded mixes of global kinds, each
// pin at least one.
template <class Next>
void mix_dedicated_kinds(fit_test::Device& device, Next& next) {
  for (int k = 0; k < 4; ++k) {
    std::uint32_t mask = 0x05u;
    for (std::uint32_t kind : kGlobalKinds)
      if (next(3) == 0) mask |= kind;
    if (mask == 0x05u) mask |= kGlobalKinds[next(6)];
    device.vp[static_cast<std::size_t>(device.first_dedicated() + k)].mask = mask;
  }
}

// The choice of a global pin's cell made in one candidate walk and one
// scoring walk equals the four searches made in turn (matching the pin's
// kind, then any; I/O registers' fan-outs left out, then counted), on
// seeded designs: inputs of mixed global kinds, registers clocked, cleared,
// loaded and enabled by them (some I/O registers, some already global),
// pins of mixed kinds and the automatic promotions on or off, on both kinds
// of part (a Weave part's clock pin refuses a source clocking I/O registers
// with both polarities).
TEST_F(FitBmeInit, TheGlobalPinsCellEqualsTheFourSearchesInTurn) {
  const auto& kinds = kGlobalKinds;
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  int compared = 0, chosen = 0, by_later_search = 0;
  for (int design = 0; design < 80; ++design) {
    SCOPED_TRACE(design);
    fit_test::Env::TearDown();
    SetUp();
    device_.dedicated = 4;
    install(design % 2 != 0 ? 0x4480000 : 0x480000);  // every other design on a Weave part
    mix_dedicated_kinds(device_, next);
    std::vector<std::int32_t> inputs;
    const int n_inputs = 2 + static_cast<int>(next(4));
    for (int k = 0; k < n_inputs; ++k) {
      std::uint32_t bits = RDFPIN | RDFINP;
      for (std::uint32_t kind : kinds)
        if (next(4) == 0) bits |= kind;
      inputs.push_back(rdf(("in" + std::to_string(k)).c_str(), bits));
    }
    const int n_regs = 3 + static_cast<int>(next(8));
    for (int k = 0; k < n_regs; ++k) {
      std::uint32_t bits = RDFMC | (next(2) != 0 ? RDFASY : RDFSYN);
      if (next(5) == 0) bits |= FIT_BME_IO_REG;
      if (next(4) == 0) bits |= RDFGLCLR_CELL;
      if (next(4) == 0) bits |= RDFGLALOAD_CELL;
      if (next(4) == 0) bits |= RDFGLOE_CELL;
      const std::int32_t r = rdf(("r" + std::to_string(k)).c_str(), bits);
      for (int slot : {2, 3, 7, 10}) {
        if (slot != 2 && next(2) == 0) continue;
        const std::int32_t in = inputs[next(static_cast<std::uint32_t>(inputs.size()))];
        R(r)->input_eqs[slot] = eq({{next(3) == 0 ? -in : in}});
      }
    }
    cmp_options* o = cmp_get_options();
    o->auto_global_clock = o->auto_global_clear = o->auto_global_preset = o->auto_global_oe = 0;
    start();
    o->auto_global_clock = static_cast<int>(next(2));
    o->auto_global_clear = static_cast<int>(next(2));
    o->auto_global_preset = static_cast<int>(next(2));
    o->auto_global_oe = static_cast<int>(next(2));
    for (int v = 1; v <= fit_ddf.hdr.VPNum; ++v) {
      if (!(fit_vp(v).mask & FIT_GLOBAL_MASK)) continue;
      fit_cell* expected = nullptr;
      for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr && expected == nullptr; ++p)
        if ((*p)->userpin == v) expected = *p;
      int search = 0;
      for (const auto& [must_match, no_io_regs] : {std::pair{1, 1}, {1, 0}, {0, 1}, {0, 0}})
        if (expected == nullptr) {
          expected = fit_bme_find_best_cell_global_at_vpin(v, must_match, no_io_regs);
          ++search;
        }
      EXPECT_EQ(fit_bme_cell_global_at_vpin(v), expected) << "pin " << v;
      ++compared;
      chosen += expected != nullptr;
      by_later_search += expected != nullptr && search > 1;
    }
  }
  EXPECT_GE(compared, 200);
  EXPECT_GE(chosen, 40);           // the searches choose cells
  EXPECT_GE(by_later_search, 10);  // and not only at the first search
}

// The promotion of every global pin from the cells gathered in one walk
// leaves the model (promoted pins, moved connections, global indexes, the
// records' pins) that walking every cell for every pin leaves, on seeded
// designs: inputs of mixed global kinds, some on a user pin (a dedicated
// one or another), registers clocked, cleared, loaded and enabled by them
// (some I/O registers, some already global), the automatic promotions on
// or off, on both kinds of part.
TEST_F(FitBmeInit, GlobalPinsPromotedFromOneWalkLeaveTheSameModel) {
  const auto& kinds = kGlobalKinds;
  int promoted = 0, pinned = 0, moved = 0;
  for (int design = 0; design < 40; ++design) {
    SCOPED_TRACE(design);
    std::string models[2];
    for (int m = 0; m < 2; ++m) {
      std::uint32_t seed = 777u + static_cast<std::uint32_t>(design);
      auto next = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
      };
      fit_test::Env::TearDown();
      SetUp();
      device_.dedicated = 4;
      install(design % 2 != 0 ? 0x4480000 : 0x480000);
      mix_dedicated_kinds(device_, next);
      std::vector<std::int32_t> inputs;
      const int n_inputs = 2 + static_cast<int>(next(5));
      for (int k = 0; k < n_inputs; ++k) {
        std::uint32_t bits = RDFPIN | RDFINP;
        for (std::uint32_t kind : kinds)
          if (next(4) == 0) bits |= kind;
        inputs.push_back(rdf(("in" + std::to_string(k)).c_str(), bits));
        if (next(6) == 0) R(inputs.back())->userpin = device_.first_dedicated() + static_cast<int>(next(4));
        else if (next(8) == 0) R(inputs.back())->userpin = 1 + static_cast<int>(next(3));
      }
      std::vector<std::int32_t> regs;
      std::vector<std::uint32_t> reg_bits;
      const int n_regs = 3 + static_cast<int>(next(8));
      for (int k = 0; k < n_regs; ++k) {
        std::uint32_t bits = RDFMC | (next(2) != 0 ? RDFASY : RDFSYN);
        if (next(5) == 0) bits |= FIT_BME_IO_REG;
        if (next(4) == 0) bits |= RDFGLCLR_CELL;
        if (next(4) == 0) bits |= RDFGLALOAD_CELL;
        if (next(4) == 0) bits |= RDFGLOE_CELL;
        const std::int32_t r = rdf(("r" + std::to_string(k)).c_str(), bits);
        regs.push_back(r);
        reg_bits.push_back(bits);
        const int slots[] = {2, 3, 7, 10};
        const int alone = static_cast<int>(next(8));  // below 4: the cell reads that one signal alone
        for (int slot : {0, 2, 3, 7, 10}) {
          if (alone < 4 ? slot != slots[alone] : next(2) == 0) continue;
          const std::int32_t in = inputs[next(static_cast<std::uint32_t>(inputs.size()))];
          R(r)->input_eqs[slot] = eq({{next(3) == 0 ? -in : in}});
        }
      }
      cmp_options* o = cmp_get_options();
      o->auto_global_clock = static_cast<int>(next(4) != 0);
      o->auto_global_clear = static_cast<int>(next(2));
      o->auto_global_preset = static_cast<int>(next(2));
      o->auto_global_oe = static_cast<int>(next(2));
      fit_bme_globals_from_one_scan = m == 0;
      const int status = start();
      fit_bme_globals_from_one_scan = true;
      models[m] = std::to_string(status) + " " + std::to_string(fit_bme_clock_index) + " " +
                  std::to_string(fit_bme_clear_index) + " " + std::to_string(fit_bme_aload_index) + " " +
                  std::to_string(fit_bme_oe_index) + "\n";
      for (std::int32_t in : inputs) {
        models[m] += std::to_string(R(in)->userpin) + " " + std::to_string(R(in)->more_bits) + " ";
        if (m == 0 && cell(in) != nullptr && cell(in)->userpin != 0) {
          ++pinned;
          promoted += (R(in)->more_bits & FIT_RDF_RANDOM_PIN) != 0;
        }
      }
      models[m] += "\n" + whole_model();
      for (std::size_t k = 0; k < regs.size(); ++k)
        if (m == 0 && (cell(regs[k])->rdfbits & ~reg_bits[k] & (RDFSYN | RDFGLALOAD_CELL | RDFGLOE_CELL)) != 0) ++moved;
    }
    EXPECT_EQ(models[0], models[1]);
  }
  EXPECT_GE(promoted, 10);          // pins are promoted
  EXPECT_GT(pinned, promoted + 3);  // and users' pins taken
  EXPECT_GE(moved, 20);             // connections are moved to the global pins
}

TEST_F(FitBmeInit, TheGuideReadsTheEnginesPositions) {
  install(0x480000);
  const std::int32_t x = rdf("x", RDFMC | RDFCOM);
  EXPECT_EQ(start(), FIT_GOOD);
  fit_bme_place_cell(cell(x), 2, 1);
  int row = -1, col = -1;
  EXPECT_EQ(fit_bme_tpr_position(x, &row, &col), 1);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(fit_bme_tpr_position(part_, &row, &col), 0) << "no fitter cell";
}

}  // namespace
