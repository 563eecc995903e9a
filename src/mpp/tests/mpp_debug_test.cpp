// The partitioner's dump file, its placement trace and the verification of
// a rewritten database; and its message functions: located messages, the
// database dump counter, internal errors turned into debug text.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

#include "mpp_testenv.h"
#include "support/qls_testutil.h"

namespace {

using mpp_test::texts;

// The part is made before a test adds its records, so a test only adds cells, builds the model and
// looks at what is traced.
class MppDump : public mpp_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    part("AUTO", "top");
  }
};

// The same model is dumped twice. With mpp_dump_debug unset nothing may be written, even though
// mpp_dump_net_info is on; with the two switched round the whole file is compared.
TEST_F(MppDump, EachCellGetsItsLinesAndTheFileOnlyWhenDumpingIsOn) {
  // Input a is made first, yet the expected text lists y as cell 1 and a as cell 2, so cell
  // numbers do not follow the order in which records are made.
  const std::int32_t a = rdf("a", RDFPIN | RDFINP);
  const std::int32_t y = rdf("y", RDFMC | RDFPIN | RDFOUT);
  R(y)->input_eqs[0] = eq({{a}});
  // The constant in slot 10 adds no input: the expected INPUTS line of y lists only cell 2, which
  // is a.
  R(y)->input_eqs[10] = eq({{DB_VCC_ID}});
  ge_put_cfg("mpp_dump_debug", nullptr);
  ge_put_cfg("mpp_dump_net_info", "1");
  init_model();
  mpp_debug_dump_cell_list(1);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.AP1")));
  ge_put_cfg("mpp_dump_net_info", "0");
  // The globals are set directly from here on, without a second init_model, so the second call
  // dumps the very cells that the first one left unwritten.
  mpp_dump_net_info = 0;
  mpp_dump_debug = 1;
  mpp_debug_dump_cell_list(1);
  EXPECT_EQ(qls_test::read_file(dir_.file("top.AP1")),
            "CELL   1: rdf_id " + std::to_string(y) + ",  rdf_bits 13, flags O, en, , hier: \n"
            "ASSIGN(00/01): Part () Chip () vpin () type () rdf_id ()\n"
            "GLOBAL: clk 0, oe 0, poe 0, clr 0, pre 0\n"
            "CLIQUE (none)\n"
            "INPUTS (1/2): (2)\n"
            "OUTPUTS (1/1): (0)\n"
            "EXP_INPUTS (0/1): ()\n"
            "\n"
            "CELL   2: rdf_id " + std::to_string(a) + ",  rdf_bits 5, flags I, , hier: \n"
            "ASSIGN(00/01): Part () Chip () vpin () type () rdf_id ()\n"
            "GLOBAL: clk 0, oe 0, poe 0, clr 0, pre 0\n"
            "CLIQUE (none)\n"
            "INPUTS (0/1): ()\n"
            "OUTPUTS (1/1): (1)\n"
            "EXP_INPUTS (0/1): ()\n"
            "\n");
  // Messages are not cleared between the two calls, so this also shows that the call which wrote
  // no file gave no dump message.
  EXPECT_EQ(texts(MPP_D_DUMP).size(), 1u);
}

TEST_F(MppDump, AListTooLongForItsTextIsAnInternalErrorAndStopsInsideTheText) {
  // 600 values of five digits need 3000 characters before any separator, well past the 2048 the
  // text must stay under.
  std::vector<int> values(600, 12345);
  const std::string text = mpp_debug_long_list_to_buf(values.data(), static_cast<int>(values.size()));
  EXPECT_LT(text.size(), 2048u);
  // A list that is cut short still ends with its closing bracket, and the overflow is reported
  // once, not once for each value left out.
  EXPECT_EQ(text.back(), ')');
  EXPECT_EQ(texts(MPP_I_DUMP_LIST).size(), 1u);
  const int one = 7;
  EXPECT_STREQ(mpp_debug_short_list_to_buf(&one, 1), "(7)");
  // A null list is accepted with a count of 0.
  EXPECT_STREQ(mpp_debug_int_list_to_buf(nullptr, 0), "()");
}

TEST_F(MppDump, ACellThatFitsNoChipIsTracedUnderItsCliquesFirstMember) {
  init_model();
  // The model was built without any cells, so its array is replaced by one with 8 slots before two
  // are added. Entry 0 has to be copied before the old array is freed.
  auto* bigger = mpp_calloc_of<mpp_cell_t*>(8);
  bigger[0] = mpp_cell[0];
  mpp_free_func(&mpp_cell);
  mpp_cell = bigger;
  const int a = add_cell(rdf("a", RDFMC)), b = add_cell(rdf("b", RDFMC));
  mpp_cell[a]->hier = const_cast<char*>("first");
  mpp_clique* q = mpp_clique_create(a, nullptr, 0);
  mpp_clique_add_member(q, b);
  // Set by hand, since two cells alone would not overfill the chip: the trace then reads 0->20
  // against a limit of 16. The call passes b, but the line names the clique by the hier of a, its
  // first member.
  q->mcells = 20;
  mpp_test::messages().clear();
  mpp_place_cell_debug(b);
  const std::vector<std::string> lines = texts(MPP_D_TEXT);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "       mcells: 0->20 / 16 for clique first, chip 1");
}

// --- Verification --------------------------------------------------------------------------------

// A correct rewritten design: an input pin feeding an output pin, both on
// the one chip, and the two cells placed there.
class MppVerify : public mpp_test::Env {
 public:
  void SetUp() override {
    Env::SetUp();
    part_ = part("RG1032J44", "top");
    in_ = rdf("a", RDFPIN | RDFINP);
    out_ = rdf("y", RDFMC | RDFPIN | RDFOUT);
    for (std::int32_t r : {in_, out_}) {
      R(r)->part = part_;
      // Each record is a pin ring of its own, closed on itself; the pin ring entry of kBreakages
      // opens one of them.
      R(r)->pin_next = r;
    }
    term_ = pterm({in_});
    R(out_)->input_eqs[0] = eq_of({term_});
    start_cells(4);
    // The order fixes the cell numbers: the output becomes cell 1 and the input cell 2. The MPP_I
    // flag set below and the kBreakages entries that write mpp_cell[1] depend on it.
    for (std::int32_t r : {out_, in_}) {
      const int c = add_cell(r);
      mpp_assign_list& a = mpp_cell[c]->assign;
      a.count = 1;
      a.chips[0] = 1;
      a.rdf_ids[0] = r;
      a.part_ids[0] = part_;
    }
    mpp_cell[2]->flags |= MPP_I;
  }
  // Record ids of the design, public because the functions in kBreakages change it from outside
  // the class.
  std::int32_t part_ = 0, in_ = 0, out_ = 0, term_ = 0;
};

// One way to spoil the correct design: the rule's words, which also give the test its name, the
// change that breaks it, and the only message that may follow.
struct Breakage {
  const char* rule;
  std::function<void(MppVerify&)> apply;
  msg_id expected;
};

// Printed by its words: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Breakage& b, std::ostream* out) { *out << b.rule; }

// Each change must break one rule and no other, as the test compares the full list of messages. A
// helper record therefore has to be valid in every other respect.
const Breakage kBreakages[] = {
    {"an equation with fewer terms than its count",
     [](MppVerify& t) { db_rec<db_db_equation>(t.R(t.out_)->input_eqs[0])->count = 3; }, MPP_I_EQUATION},
    {"a factor replaced by a record that is no input pin",
     [](MppVerify& t) {
       const std::int32_t other = t.rdf("x", RDFMC);
       // Without a chip, x would also raise the error for a buried logic cell on no chip, and the
       // test would see two messages.
       t.R(other)->part = t.part_;
       const std::int32_t original = t.R(t.out_)->input_eqs[0];
       const std::int32_t now = t.eq({{other}});
       // first_link ties the rewritten equation to the one it replaces, which is what the two are
       // compared through.
       db_rec<db_db_equation>(now)->first_link = original;
       t.R(t.out_)->input_eqs[0] = now;
     },
     MPP_I_REPLACEMENT},
    {"one new term standing for two originals",
     [](MppVerify& t) {
       // The same term goes into slots 0 and 1, while each slot's equation links to a separate
       // original.
       const std::int32_t shared = t.pterm({t.in_});
       for (int slot : {0, 1}) {
         const std::int32_t now = t.eq_of({shared});
         db_rec<db_db_equation>(now)->first_link = t.eq({{t.in_}});
         t.R(t.out_)->input_eqs[slot] = now;
       }
     },
     MPP_I_COMPARE},
    {"a borrowing chain into another chip",
     [](MppVerify& t) {
       const std::int32_t other = t.rdf("x", RDFMC);
       t.R(other)->part = t.part("RG1032J44", "second");
       t.R(t.out_)->borrower = other;
     },
     MPP_I_WRONG_PART},
    {"a product term with fewer factors than its count", [](MppVerify& t) { db_rec<db_pterm>(t.term_)->count = 3; },
     MPP_I_PTERM},
    {"an equation and its original with different term counts",
     [](MppVerify& t) {
       // Two terms here against the single term of the original.
       const std::int32_t now = t.eq({{t.in_}, {-t.in_}});
       db_rec<db_db_equation>(now)->first_link = t.R(t.out_)->input_eqs[0];
       t.R(t.out_)->input_eqs[0] = now;
     },
     MPP_I_TERM_COUNT},
    {"a logic cell without a name", [](MppVerify& t) { t.R(t.out_)->auto_pin_name[0] = '\0'; }, MPP_I_NO_NAME},
    {"a placed cell with no chip", [](MppVerify&) { mpp_cell[1]->assign.count = 0; }, MPP_I_NO_CHIP},
    {"a chip entry without its logic cell", [](MppVerify&) { mpp_cell[1]->assign.rdf_ids[0] = 0; }, MPP_I_CELL_LISTS},
    {"cells left unplaced",
     [](MppVerify&) {
       mpp_free_cells.items = mpp_calloc_of<int>(3);
       mpp_free_cells.count = 2;
     },
     MPP_I_UNPLACED},
    {"an output logic cell on no chip",
     [](MppVerify& t) {
       const std::int32_t lost = t.rdf("z", RDFMC | RDFPIN | RDFOUT);
       (void)lost;
     },
     MPP_I_OUTPUT_NO_PART},
    {"a pin ring through a record that is no logic cell",
     [](MppVerify& t) { t.R(t.in_)->pin_next = t.term_; }, MPP_I_PIN_RING},
    {"a buried logic cell on no chip", [](MppVerify& t) { t.rdf("z", RDFMC); }, MPP_I_RDF_NO_PART},
};

class MppVerifyRule : public MppVerify, public testing::WithParamInterface<Breakage> {};

TEST_F(MppVerify, ACorrectDesignPassesSilently) {
  // The argument comes back as the result when nothing is wrong.
  EXPECT_EQ(mpp_verify_database(7), 7);
  EXPECT_TRUE(mpp_test::messages().empty());
}

// The broken database is verified twice. With internal errors turned into debug text, exactly one
// text must appear; with the setting off again, exactly one message must, and its id must be the
// expected one.
TEST_P(MppVerifyRule, BreakingTheRuleIsItsInternalErrorAlone) {
  mpp_internal_to_debug = 1;
  GetParam().apply(*this);
  mpp_verify_database(0);
  std::vector<std::string> found;
  for (const auto& m : mpp_test::messages())
    if (m.id == MPP_A_TEXT) found.push_back(m.text);
  mpp_test::messages().clear();
  mpp_internal_to_debug = 0;
  mpp_verify_database(0);
  std::vector<msg_id> ids;
  for (const auto& m : mpp_test::messages()) ids.push_back(m.id);
  // The whole list is compared, so a further message of any kind fails the test too.
  EXPECT_EQ(ids, std::vector<msg_id>{GetParam().expected}) << GetParam().rule;
  EXPECT_EQ(found.size(), 1u) << GetParam().rule;
}

// Test names are made from the rule texts, so two entries must not reduce to the same name.
INSTANTIATE_TEST_SUITE_P(Rules, MppVerifyRule, testing::ValuesIn(kBreakages),
                         [](const testing::TestParamInfo<Breakage>& info) {
                           return mpp_test::case_name(info.param.rule);
                         });

// --- Messages ------------------------------------------------------------------------------------

using MppMessages = mpp_test::Env;

TEST_F(MppMessages, LocatedMessagesNameTheAssignmentFileAndAreCutTo256Characters) {
  // The entries lie directly behind the record's header, so the size allows for two of them.
  const std::int32_t assign = db_malloc_record(DBRT_ASSIGN, sizeof(db_assign) + 2 * sizeof(db_assign_entry));
  db_rec<db_assign>(assign)->cnt = 2;
  db_tail<db_assign_entry>(db_rec<db_assign>(assign))[1].line_number = 12;
  mpp_warning_locate(assign, 0, 0, MPP_W_PIN_NOT_USED, "q");
  mpp_error_locate(assign, 1, 1, MPP_W_PIN_NOT_USED, "q");
  EXPECT_EQ(texts(MPP_W_TEXT), std::vector<std::string>{"The pin assignment of 'q' was not used"});
  EXPECT_EQ(texts(MPP_E_TEXT), std::vector<std::string>{"Line 12, File top.acf:\nThe pin assignment of 'q' was not used"});
  EXPECT_EQ(mpp_error_set, 1);
  mpp_test::messages().clear();
  const std::string long_name(400, 'n');
  mpp_warning_locate(assign, 1, 0, MPP_W_PIN_NOT_USED, long_name.c_str());
  ASSERT_EQ(texts(MPP_W_TEXT).size(), 1u);
  EXPECT_LE(texts(MPP_W_TEXT)[0].size(), 256u);
  // The cut falls on the end of the message: the location and the start of the text survive.
  EXPECT_EQ(texts(MPP_W_TEXT)[0].rfind("Line 12, File top.acf:\nThe pin assignment of 'nnn", 0), 0u);
}

TEST_F(MppMessages, InternalErrorsBecomeDebugTextWhenTheSettingSaysSo) {
  mpp_internal_to_debug = 1;
  mpp_internal(MPP_I_BAD_CASE, "mpputil");
  // One internal error becomes two messages, a heading and the text itself, and nothing is left
  // under its own id. MppVerifyRule relies on this when it counts MPP_A_TEXT.
  EXPECT_EQ(texts(MPP_D_TEXT), std::vector<std::string>{"(Internal): "});
  EXPECT_EQ(texts(MPP_A_TEXT), std::vector<std::string>{"mpputil: a case that cannot happen"});
  EXPECT_TRUE(texts(MPP_I_BAD_CASE).empty());
}

TEST_F(MppMessages, TheDatabaseDumpCounterRunsWhetherOrNotDumpsAreWritten) {
  // The counter goes on from where the process's earlier dumps left it: a
  // first dump written shows where it stands.
  auto dump_file = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof name, "MPP%02d.ddd", n);
    return dir_.file(name);
  };
  ge_put_cfg("mpp_dump_debug", "1");
  mpp_dump_database("first");
  ge_put_cfg("mpp_dump_debug", nullptr);
  int first = 0;
  while (first < 1000 && !qls_test::file_exists(dump_file(first))) ++first;
  ASSERT_LT(first, 1000) << "the first dump was written";

  // Three calls with dumps off write nothing but still use up numbers. If the first dump was 5,
  // these take 6 to 8 and the next written one is 9, which is first + 4.
  for (int k = 0; k < 3; ++k) mpp_dump_database("off");
  ge_put_cfg("mpp_dump_debug", "1");
  mpp_dump_database("Before modify");
  ge_put_cfg("mpp_dump_debug", nullptr);
  EXPECT_FALSE(qls_test::file_exists(dump_file(first + 3)));
  const std::string dump = qls_test::read_file(dump_file(first + 4));
  EXPECT_NE(dump.find("TITLE"), std::string::npos);
  // Checked first because a shorter dump would make the unsigned subtraction below wrap round.
  ASSERT_GE(dump.size(), 16u);
  // The caption closes the dump: three newlines and the 13 characters of "Before modify" make 16.
  EXPECT_EQ(dump.substr(dump.size() - 16), "\n\n\nBefore modify");
}

}  // namespace
