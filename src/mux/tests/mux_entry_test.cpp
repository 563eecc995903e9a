// Whole Slate-type chips through `mux_entry`, as the fitter's check hands
// them over: input pins feeding macrocells with output pins on SL2064J68
// and on SL2128J84 with its 2x2 multiplexers ignored, used and forced.
// A chip that fits is routed, its pins written back and its records agree
// with the routing architecture; a LAB offered more signals than it has
// inputs is not routed, writes no records, and each cell left out carries
// a typed entry naming the LAB.

#include <deque>
#include <string>
#include <vector>

#include "database/db.h"
#include "genlib/app/ge_maf.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_ddf.h"
#include "genlib/tests/ge_devtest.h"
#include "mux/mux_route.h"
#include "mux/tests/mux_testenv.h"
#include "mux_route_check.h"

namespace {

// A chip of fitter cells: `inputs` input pins, input k feeding macrocell
// k mod `mcells`; macrocell m sits in fitter LAB 2 + m mod `labs` and drives
// an output pin of its own.
struct Chip {
  std::deque<fit_cell> cells;
  std::deque<std::vector<fit_cell*>> lists;
  std::deque<std::vector<std::int32_t>> bad;
  std::deque<std::string> names;
  std::vector<fit_cell*> inputs, mcells, list;

  fit_cell* add(const std::string& name, std::uint32_t bits, int lab) {
    fit_cell& c = cells.emplace_back();
    c.name = names.emplace_back(name).c_str();
    c.rdfbits = bits;
    c.lab = lab;
    c.rdf_id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    std::vector<std::int32_t>& entries = bad.emplace_back(8, 0);
    c.bad_mux_lab_list = entries.data();
    c.bad_mux_lab_list_size = static_cast<std::int32_t>(entries.size());
    list.push_back(&c);
    return &c;
  }
  Chip(int input_count, int mcell_count, int labs) {
    for (int m = 0; m < mcell_count; ++m)
      mcells.push_back(add("m" + std::to_string(m), MUX_RDFMC | MUX_RDFOUT, 2 + m % labs));
    for (int k = 0; k < input_count; ++k) {
      fit_cell* in = add("i" + std::to_string(k), MUX_RDFPIN | MUX_RDFINP, 1);
      std::vector<fit_cell*>& out =
          lists.emplace_back(std::vector<fit_cell*>{mcells[k % mcell_count], nullptr});
      in->olist = out.data();
      inputs.push_back(in);
    }
    list.push_back(nullptr);
  }
};

// The fitter's pin assignment as the router calls it.
void entry_assign_pin(fit_cell* cell, int vpin) { cell->pin = vpin; }

class MuxEntry : public mux_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    mux_fitter_services services;
    services.place_and_assign_pin = entry_assign_pin;
    mux_set_fitter_services(services);
    ge_devtest::use_program_dir(qls_test::bin_dir());
    ASSERT_EQ(db_begin(), 1);
  }
  // The part's device description and PART record.
  void open(const char* part) {
    ge_close_ddf(&ddf_);
    ASSERT_NE(ge_open_ddf(&ddf_, part), nullptr);
    part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "%s", part);
  }
  void TearDown() override {
    Env::TearDown();
    mux_set_fitter_services(mux_fitter_services{});
    ge_close_ddf(&ddf_);
    ge_free_part_and_family_info();
    db_end();
  }
  int route(Chip& chip, int ignore_2x2 = 1) {
    return mux_entry(part_, chip.list.data(), &ddf_, nullptr, nullptr, 0, ignore_2x2);
  }
  // LAB-input multiplexer records, and the architecture's LAB inputs: its
  // 2x2 multiplexer inputs when it has them (they stand for the LAB inputs
  // while the 2x2 multiplexers are ignored), else its LAB-input multiplexers.
  std::pair<int, int> lab_input_records_and_elements() {
    int records = 0, elements = 0, inputs = 0;
    for (std::int32_t id = db_find_next_record(0, DBRT_MUX_ELEMENT); id != 0;
         id = db_find_next_record(id, DBRT_MUX_ELEMENT))
      records += db_rec<db_mux_element>(id)->info_type == DB_MT_PIA;
    maf_record maf{};
    if (!ge_open_maf(&maf, db_rec<db_part>(part_)->part_name, 0, 0)) return {records, -1};
    for (int i = 0; i < maf.num_elements; ++i) {
      const int code = maf.element_types[maf.elements[i]->type_index].type;
      elements += code == DB_MT_PIA;
      inputs += code == DB_MT_PIA_INPUT;
    }
    ge_close_maf(&maf);
    return {records, inputs > 0 ? inputs : elements};
  }
  std::string check_records() {
    maf_record maf{};
    if (!ge_open_maf(&maf, db_rec<db_part>(part_)->part_name, 1, 0)) return "no routing architecture";
    const std::string problems = mux_route_check::text(mux_route_check::check_records(maf, part_));
    ge_close_maf(&maf);
    return problems;
  }
  ddf ddf_{};
  std::int32_t part_ = 0;
};

// SL2128J84 with its 2x2 multiplexers ignored: the inputs of the 2x2
// multiplexers stand for the LAB inputs and are written as such.
TEST_F(MuxEntry, AChipThatFitsIsRoutedAndItsRecordsAgreeWithTheArchitecture) {
  for (const char* part : {"SL2064J68", "SL2128J84"}) {
    SCOPED_TRACE(part);
    open(part);
    const std::int32_t first = db_get_last_record();
    Chip chip(24, 8, 2);
    ASSERT_EQ(route(chip), 0);
    EXPECT_GT(db_record_count(DBRT_MUX_ELEMENT), 0);
    EXPECT_EQ(check_records(), "");
    const auto [records, lab_inputs] = lab_input_records_and_elements();
    EXPECT_EQ(records, lab_inputs) << "every LAB input of a part whose LABs differ has one record";
    for (const fit_cell* c : chip.list) {
      if (c == nullptr) break;
      EXPECT_GT(c->pin, 0) << c->name << " has its pin";
      EXPECT_EQ(c->bad_user_mux, 0) << c->name;
      EXPECT_NE(db_rec<db_rdf>(c->rdf_id)->mux, DB_NO_ID) << c->name << " links to its tree";
    }
    EXPECT_EQ(mux_cell_list, nullptr) << "the design is released";
    db_free_to_last_record(first);
  }
}

TEST_F(MuxEntry, ALabOfferedTooManySignalsIsNotRoutedAndNamesTheLab) {
  open("SL2064J68");
  // Thirty-eight signals for the 36 LAB inputs of fitter LAB 2, whose twelve
  // macrocells with pins take them.
  Chip chip(38, 12, 1);
  ASSERT_EQ(route(chip), 1);
  EXPECT_EQ(db_record_count(DBRT_MUX_ELEMENT), 0) << "no records of a chip left unrouted";
  int failed = 0;
  for (const fit_cell* c : chip.inputs) {
    if (c->bad_user_mux == 0) continue;
    ++failed;
    bool typed = false;
    for (int i = 0; i < c->bad_mux_lab_list_size; ++i) {
      const mux_bad_mux_entry e = mux_unpack_bad_mux_entry(c->bad_mux_lab_list[i]);
      if (e.type == 0) continue;
      EXPECT_EQ(e.type, 1) << c->name << ": a LAB input";
      EXPECT_EQ(e.value, 2) << c->name << ": the fitter's LAB";
      EXPECT_EQ(e.cause, FITE_MUX_POSITIONAL) << c->name << ": every input of the LAB taken";
      typed = true;
    }
    EXPECT_TRUE(typed) << c->name;
  }
  EXPECT_GE(failed, 38 - 36);
}

// The fitter calls the router again on the same cells after a failed call,
// their pins and failure entries cleared and some cells moved: the call
// must see only the placement it is given.  Thirty-eight signals all in
// fitter LAB 2 are more than its 36 inputs; spread over LABs 2 and 3 they
// route, with the same pins as a chip placed so from the start.
TEST_F(MuxEntry, APlacementRoutesAlikeAfterAFailedCall) {
  open("SL2064J68");
  const std::int32_t first = db_get_last_record();
  Chip fresh(38, 12, 2);
  ASSERT_EQ(route(fresh), 0);
  db_free_to_last_record(first);
  Chip again(38, 12, 1);
  ASSERT_EQ(route(again), 1) << "one LAB cannot take the signals";
  for (std::size_t m = 0; m < again.mcells.size(); ++m) again.mcells[m]->lab = fresh.mcells[m]->lab;
  for (fit_cell* c : again.list) {
    if (c == nullptr) break;
    c->pin = 0;
    c->bad_user_mux = 0;
    for (int i = 0; i < c->bad_mux_lab_list_size; ++i) c->bad_mux_lab_list[i] = 0;
  }
  ASSERT_EQ(route(again), 0);
  for (std::size_t k = 0; k + 1 < again.list.size(); ++k)
    EXPECT_EQ(again.list[k]->pin, fresh.list[k]->pin) << again.list[k]->name;
  db_free_to_last_record(first);
}

// Inputs on I/O pins cost their pin's LAB an expander each (as on Slate):
// the fitter placed them all in LAB 2, whose two output pins leave it ten
// pins; LAB 3 has three expanders left, LABs 4 and 5 none, and the four
// dedicated inputs cost nothing.  Sixteen inputs route without a pin in
// LABs 4 and 5 and with at most three in LAB 3; eighteen, one more than the
// pins that pay, are not routed.
int spare_expanders(int lab) { return lab == 3 ? 3 : (lab == 4 || lab == 5) ? 0 : 1 << 20; }

TEST_F(MuxEntry, AnInputTakesAPinOnlyWhereThePinsLabPaysItsExpander) {
  mux_fitter_services services;
  services.place_and_assign_pin = entry_assign_pin;
  services.lab_spare_expanders = spare_expanders;
  mux_set_fitter_services(services);
  struct Case {
    int inputs, routed;
  } cases[] = {{16, 0}, {18, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.inputs);
    open("SL2064J68");
    const std::int32_t first = db_get_last_record();
    Chip chip(k.inputs, 2, 1);
    for (fit_cell* in : chip.inputs) {
      in->lab = 2;
      in->exp_count = 1;
    }
    ASSERT_EQ(route(chip), k.routed);
    if (k.routed == 0) {
      std::vector<int> per_lab(static_cast<std::size_t>(ddf_.hdr.LABNum + 1), 0);
      for (const fit_cell* in : chip.inputs) {
        ASSERT_GT(in->pin, 0) << in->name;
        ++per_lab[static_cast<std::size_t>(ddf_.vp[in->pin].lab)];
      }
      EXPECT_LE(per_lab[3], 3);
      EXPECT_EQ(per_lab[4] + per_lab[5], 0);
    }
    db_free_to_last_record(first);
  }
}

// An input's own LAB pays for it only while inputs routed into that LAB
// have not spent its share: where the LAB's expanders are overdrawn (as
// after a rip-up brings an input home; each input routed elsewhere gives
// its share back), its inputs keep off its pins and take the dedicated
// inputs or those of a LAB that pays, or stay unrouted for the fitter's
// next try.
int own_lab_spare = 0;
int spare_of_own_lab(int lab) { return lab == 2 ? own_lab_spare : lab == 3 ? 3 : (lab == 4 || lab == 5) ? 0 : 1 << 20; }

TEST_F(MuxEntry, AnInputGoesHomeOnlyWhileItsLabStillPays) {
  mux_fitter_services services;
  services.place_and_assign_pin = entry_assign_pin;
  services.lab_spare_expanders = spare_of_own_lab;
  mux_set_fitter_services(services);
  struct Case {
    int spare, inputs, routed;
  } cases[] = {{0, 10, 0}, {-20, 6, 0}, {-20, 10, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.spare) + " spare, " + std::to_string(k.inputs) + " inputs");
    own_lab_spare = k.spare;
    open("SL2064J68");
    const std::int32_t first = db_get_last_record();
    Chip chip(k.inputs, 2, 1);
    for (fit_cell* in : chip.inputs) {
      in->lab = 2;
      in->exp_count = 1;
    }
    ASSERT_EQ(route(chip), k.routed);
    if (k.routed == 0)
      for (const fit_cell* in : chip.inputs) {
        ASSERT_GT(in->pin, 0) << in->name;
        const int lab = ddf_.vp[in->pin].lab;
        EXPECT_TRUE(lab == 1 || (k.spare >= 0 ? lab == 2 || lab == 3 : lab == 3)) << in->name << " in LAB " << lab;
      }
    db_free_to_last_record(first);
  }
}

// SL2128J84 through its 2x2 multiplexers: used when the caller asks, and
// when MUX_FORCE_2X2_ALGORITHM is on whatever the caller asks.
TEST_F(MuxEntry, TwoByTwoMultiplexersRouteWhenUsedOrForced) {
  struct Case {
    int ignore_2x2;
    const char* force;
  } cases[] = {{0, nullptr}, {1, "ON"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ignore_2x2);
    open("SL2128J84");
    ge_put_cfg("MUX_FORCE_2X2_ALGORITHM", c.force);
    const std::int32_t first = db_get_last_record();
    Chip chip(24, 8, 2);
    ASSERT_EQ(route(chip, c.ignore_2x2), 0);
    ge_put_cfg("MUX_FORCE_2X2_ALGORITHM", nullptr);
    EXPECT_EQ(mux_ignore_2x2_muxes, 0) << "the 2x2 multiplexers in use";
    EXPECT_EQ(check_records(), "");
    int two_by_two = 0;
    for (std::int32_t id = db_find_next_record(0, DBRT_MUX_ELEMENT); id != 0;
         id = db_find_next_record(id, DBRT_MUX_ELEMENT))
      two_by_two += db_rec<db_mux_element>(id)->info_type == DB_MT_PIA_INPUT;
    EXPECT_GT(two_by_two, 0) << "records of 2x2 multiplexer inputs";
    db_free_to_last_record(first);
  }
}

}  // namespace
