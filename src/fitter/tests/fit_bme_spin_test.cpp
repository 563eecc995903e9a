// Single-pin output and clock enables on a Weave-like chip: the budget of
// peripheral lines, the choice of the sources with the fewest users,
// refusals that insert a routing cell, and the cheapest pin and macrocell.

#include "fit_bme_testenv.h"

namespace {

// The router's answer: every macrocell of LAB (1,1) and (1,2) reaches every pin's enables.
std::vector<int> feeding;

}  // namespace

// Ignores which pin or resource is asked about and copies `feeding`. The closing 0 comes after at
// most `size` entries, so the caller's buffer needs room for `size` + 1.
void mux_mcells_feeding_single_pin_resource(int, int, std::int32_t* list, int size) {
  int n = 0;
  for (int v : feeding)
    if (n < size) list[n++] = v;
  list[n] = 0;
}
int mux_section_feeding_pin_via_hh(int) { return 0; }
// The rest of the router's macrocell queries, which these tests do not reach.
void mux_init_horizontal_io_to_vpin(int***) {}
int mux_mcell_feeds_periphery(int) { return 0; }
void mux_get_io_gh_drivers(int, int** drivers) {
  // Static, because the caller keeps a pointer to it after the return; its leading 0 makes the
  // list empty.
  static int none[1] = {0};
  *drivers = none;
}
int mux_section_feeding_ram_via_hh() { return -1; }

namespace {

using fit_test::texts;

// Each case calls chip(), then source() for every enable, then finish(). source() only notes the
// pairs in `users_`, and finish() turns them into equations and placements.
class FitBmeSpin : public fit_bme_test::ModelEnv {
 protected:
  // 2 rows × 2 LABs of 2 cells (vpins 1..8), then 4 I/O pins (9..12): two in row 1, two in column 2.
  void chip() {
    device(2, 2, 2, 0, {1, 1});
    fit_ddf.hdr.flags = 0x4000000;
    // device() sized the table for the 8 macrocells and the unused entry 0; this adds the four
    // pins behind them.
    vp_.resize(13);
    for (int v = 1; v <= 8; ++v) {
      vp_[static_cast<std::size_t>(v)].mask = 0x10;
      // Rows and columns count from 0 here: v = 7 gives row 6 / 4 = 1 and column 6 / 2 % 2 = 1.
      vp_[static_cast<std::size_t>(v)].cell_row = static_cast<std::int16_t>((v - 1) / 4);
      vp_[static_cast<std::size_t>(v)].cell_col = static_cast<std::int16_t>((v - 1) / 2 % 2);
      vp_[static_cast<std::size_t>(v)].mc = static_cast<std::int16_t>(v);
      vp_[static_cast<std::size_t>(v)].row = vp_[static_cast<std::size_t>(v)].col = -1;
    }
    for (int v = 9; v <= 12; ++v) {
      ddf_vp& p = vp_[static_cast<std::size_t>(v)];
      p.mask = 0x1;
      // A pin belongs to a row or to a column, and -1 marks the coordinate it does not have.
      p.row = v <= 10 ? 0 : -1;
      p.col = v <= 10 ? -1 : 1;
    }
    // Set again after the resize, which may have moved the vector's storage.
    fit_ddf.vp = vp_.data();
    fit_ddf.hdr.VPNum = 12;
    feeding = {1, 2, 3, 4};
  }
  // An output-enable source and the pins it enables.
  fit_cell* source(const std::string& name, int pins, bool positive = false) {
    fit_cell* s = core(name);
    for (int k = 0; k < pins; ++k) {
      fit_cell* p = pin(name + "_p" + std::to_string(k));
      users_.push_back({p, s, positive});
    }
    return s;
  }
  void finish() {
    // Comes first because it numbers the cells and allocates the tables that the indices and
    // placements below rely on.
    build();
    for (auto& [p, s, positive] : users_) {
      // A source with several pins appears once per pin but must get a single record, or its pins'
      // equations would name different ids.
      if (s->rdf_id == 0) rdf_of(s);
      rdf_of(p);
      // A negative id stands for the complement of the source.
      R(p->rdf_id)->input_eqs[10] = eq({{positive ? s->rdf_id : -s->rdf_id}});
      // The two offsets keep the indices apart by source and polarity: cell 1 gets 1001 and 2001.
      s->bme->poe = 1000 + s->bme->cell_number;
      s->bme->noe = 2000 + s->bme->cell_number;
      p->bme->oe_src = s;
      p->bme->oe_index = positive ? s->bme->poe : s->bme->noe;
      fit_bme_place_cell(p, FIT_BME_PERIPHERY, FIT_BME_PERIPHERY);
    }
  }
  struct Use {
    fit_cell* pin;
    fit_cell* src;
    bool positive;
  };
  std::vector<Use> users_;
};

TEST_F(FitBmeSpin, WithinTheBudgetNothingHappens) {
  chip();
  fit_ddf.aux_hdr.periph_oe = 2;
  source("a", 1);
  source("b", 2);
  finish();
  EXPECT_EQ(fit_bme_init_single_pin_oe(), FIT_GOOD);
  for (const fit_cell& c : cells_) EXPECT_EQ(c.bme->single_pin_oe, nullptr);
}

TEST_F(FitBmeSpin, TheFewestUsersBecomeSinglePinAndGetAPinAndAMacrocell) {
  chip();
  // Two sources compete for one line, so one must give way: 'a' with its one pin, not 'b' with
  // two.
  fit_ddf.aux_hdr.periph_oe = 1;
  fit_cell* a = source("a", 1);
  fit_cell* b = source("b", 2);
  finish();
  EXPECT_EQ(fit_bme_init_single_pin_oe(), FIT_GOOD);
  EXPECT_EQ(a->bme->single_pin_oe, users_[0].pin);
  EXPECT_EQ(b->bme->single_pin_oe, nullptr);
  EXPECT_EQ(a->periph & FIT_PERIPH_OE_NEG, FIT_PERIPH_OE_NEG);
  EXPECT_EQ(fit_bme_chip.periphery->count[FIT_BME_PERIPH_OE], 1);
  EXPECT_GT(a->userpin, 0);
  EXPECT_LE(a->userpin, 4) << "a macrocell the router lists";
  EXPECT_GE(users_[0].pin->userpin, 9) << "an I/O pin";
}

TEST_F(FitBmeSpin, RefusalsInsertARoutingCell) {
  struct Case {
    const char* why;
    int pins;
    bool positive;
  };
  for (const Case& k : {Case{"positively", 1, true}, Case{"too many fanouts", 2, false}}) {
    SCOPED_TRACE(k.why);
    fit_test::messages().clear();
    // `users_` points into `cells_`, so both are emptied together before the next chip is built.
    users_.clear();
    cells_.clear();
    bmes_.clear();
    chip();
    fit_ddf.aux_hdr.periph_oe = 0;
    source("a", k.pins, k.positive);
    finish();
    auto routing_cells = [] {
      int n = 0;
      for (std::int32_t id = db_find_next_record(0, DBRT_RDF); id != 0; id = db_find_next_record(id, DBRT_RDF))
        n += (fit_rdf(id)->mode_bits & DB_RDF_ROUTING_CELL) != 0;
      return n;
    };
    // Records of the case before may still be in the database, so only the increase is compared.
    const int before = routing_cells();
    EXPECT_EQ(fit_bme_init_single_pin_oe(), FIT_REBUILD);
    EXPECT_EQ(routing_cells() - before, k.pins) << "one routing cell in front of each pin";
    bool said = false;
    for (const std::string& t : texts(FIT_D_TEXT)) said |= t.find(k.why) != std::string::npos;
    EXPECT_TRUE(said);
    fit_bme_free_tables();
  }
}

TEST_F(FitBmeSpin, NoLegalPinAndMacrocellIsE29) {
  chip();
  source("a", 1);
  finish();
  // Emptied only now, since chip() fills the list again.
  feeding = {};
  EXPECT_EQ(fit_bme_init_single_pin_oe(), FIT_BAD);
  EXPECT_EQ(texts(FIT_E_SINGLE_PIN).size(), 1u);
}

}  // namespace
