// Location texts of assignment items turned into virtual pins and LAB, row
// and column numbers, and checked against the chip's part: a table of
// items on a Ridge part (pins, logic cells, demotion to LABs, a dedicated
// clock pin) and on a Loom part (LABs, rows and columns); then the reading
// cases that need records made by hand: an I/O-cell register on two chips,
// the assignment file's line in a message, a second output assignment and
// an input pin on two chips.

#include <cstring>

#include "genlib/ge_devname.h"
#include "mpp_testenv.h"

namespace {

using mpp_test::texts;

struct Item {
  const char* mc = nullptr;
  const char* pin = nullptr;
  const char* lab = nullptr;
  const char* row = nullptr;
  const char* col = nullptr;
  std::uint32_t flags = 0x2;  // assign_flags: 0x1 input, 0x2 output, 0x4 logic cell
  int line = 0;
  std::int32_t part = 0;  // 0: the record's
};

class MppLocations : public mpp_test::Env {
 protected:
  // An ASSIGN record of the node with one entry per item, all on `part`;
  // its strings in a symbol table of its own.
  std::int32_t assign_record(const char* node, std::int32_t part, const std::vector<Item>& items) {
    std::string blob(1, '\0');
    auto add = [&](const char* text) -> std::uint32_t {
      if (text == nullptr) return 0;
      const auto at = static_cast<std::uint32_t>(blob.size());
      blob += text;
      blob += '\0';
      return at;
    };
    const std::int32_t table =
        db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + blob.size() + 1024));
    const std::int32_t a = db_malloc_record(
        DBRT_ASSIGN, static_cast<std::uint32_t>(sizeof(db_assign) + items.size() * sizeof(db_assign_entry)));
    db_rec<db_assign>(a)->h.symbol_table = table;
    db_rec<db_assign>(a)->cnt = static_cast<std::int32_t>(items.size());
    db_rec<db_assign>(a)->hierarchy = add(node);
    for (std::size_t k = 0; k < items.size(); ++k) {
      db_assign_entry& e = db_tail<db_assign_entry>(db_rec<db_assign>(a))[k];
      ge_init_attribute_struct(&e.attributes);
      e.chip = items[k].part != 0 ? items[k].part : part;
      e.mc = add(items[k].mc);
      e.pin_assignment = add(items[k].pin);
      e.lab_assignment = add(items[k].lab);
      e.row_assignment = add(items[k].row);
      e.col_assignment = add(items[k].col);
      e.assign_flags = items[k].flags;
      e.line_number = items[k].line;
    }
    db_rec<db_symbols>(table)->length = static_cast<std::int32_t>(blob.size());
    std::memcpy(db_tail<char>(db_rec<db_symbols>(table)), blob.data(), blob.size());
    return a;
  }

  // A project of one chip on `part_name` and no cells.
  void chip_on(const char* part_name) {
    part_ = part(part_name, "a");
    init_model();
    device_ = mpp_chip_of(1)->device;
  }

  void loom() {
    family_ = ls_test::kLoom;
    cmp_get_options()->family = ls_test::kLoom;
    db_partinfo_family = ls_test::kLoom;
  }

  // Resolves an item as the assignment reader does: a LAB, row or column
  // number, else a virtual pin, each checked; the value and the flags.
  std::pair<int, int> resolve(std::int32_t a, int pin_class = 0) {
    int flags = 0;
    int value = mpp_get_lab_row_col_assign(a, 0, &flags);
    if (flags & (MPP_ASG_LAB | MPP_ASG_ROW | MPP_ASG_COLUMN)) {
      mpp_check_lab_row_col_assign(a, 0, value, 1, flags);
      return {value, flags};
    }
    value = mpp_get_vpin(a, 0, &flags);
    mpp_check_vpins(a, 0, value, 1, pin_class != 0 ? pin_class : flags);
    return {value, flags};
  }

  // The package pin of the device's first dedicated clock input.
  std::string clock_pin() {
    for (int v = 1; v <= device_->hdr.VPNum; ++v) {
      const std::uint32_t m = device_->vp[v].mask;
      if ((m & 0x8) && !(m & 0x8012)) return std::to_string(device_->vp[v].pkg2_pin);
    }
    return "";
  }

  std::int32_t part_ = 0;
  const ddf* device_ = nullptr;
};

struct Row {
  const char* what;
  Item item;
  bool demote;
  int value;  // -2: the virtual pin of the pin or logic-cell text; -3: that cell's LAB
  int flags;
  const char* error;  // the error text shown, or none
};

TEST_F(MppLocations, RidgePinsAndLogicCells) {
  chip_on("RG1032J44");
  const std::string clock = clock_pin();
  ASSERT_FALSE(clock.empty());
  const Row rows[] = {
      {"a pin text of zeros is refused, not taken for no pin",
       {.pin = "0"},
       false,
       0,
       0x14,
       "Pin '0' of 'n' does not exist in its chip's package"},
      {"any pin is none, without a message", {.pin = "any"}, false, 0, 0, nullptr},
      {"a pin of the package", {.pin = "12"}, false, -2, 0x14, nullptr},
      {"digits and a letter are no pin of a numbered package",
       {.pin = "12A"},
       false,
       0,
       0x14,
       "Pin '12A' of 'n' does not exist in its chip's package"},
      {"a logic cell", {.mc = "17", .flags = 0x4}, false, -2, 0x9, nullptr},
      {"a logic cell that does not exist",
       {.mc = "99", .flags = 0x4},
       false,
       0,
       0x9,
       "'99' of 'n' is not a valid logic cell location"},
      {"demoted, a logic cell stands for its LAB", {.mc = "17", .flags = 0x4}, true, -3, 0x41, nullptr},
      {"demoted, an explicit LAB is not converted", {.lab = "B", .flags = 0x4}, true, 0, 0x40, nullptr},
      {"a dedicated clock pin refused for an output",
       {.pin = clock.c_str()},
       false,
       -2,
       0x14,
       "'n' is a logic cell or an output and cannot go on a dedicated input pin"},
      {"a dedicated clock pin taken for an input",
       {.pin = clock.c_str(), .flags = 0x1},
       false,
       -2,
       0x12,
       nullptr},
      {"a row on a part without rows and columns",
       {.row = "A", .flags = 0x4},
       false,
       0,
       0x100,
       "'A' of 'n' names a row or column, but the part has no rows and columns"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    mpp_test::messages().clear();
    for (char*& slot : mpp_must_ignore) mpp_free_func(&slot);
    mpp_demote_vpin_to_lab = r.demote;
    const std::int32_t a = assign_record("n", part_, {r.item});
    const auto [value, flags] = resolve(a);
    int expected = r.value;
    if (r.value < 0) {
      const int vpin = r.item.pin != nullptr ? mpp_get_vpin_of_pin_pkg(r.item.pin, 2, device_, part_)
                                             : ge_vpin_of_lc_assign_string(device_, r.item.mc);
      ASSERT_GT(vpin, 0) << "the table names a location the part has";
      expected = r.value == -2 ? vpin : device_->vp[vpin].lab;
    }
    EXPECT_EQ(value, expected);
    EXPECT_EQ(flags, r.flags);
    if (r.error == nullptr) {
      EXPECT_TRUE(texts(MPP_E_TEXT).empty()) << texts(MPP_E_TEXT).front();
    } else {
      EXPECT_EQ(texts(MPP_E_TEXT), std::vector<std::string>{r.error});
    }
  }
  mpp_demote_vpin_to_lab = 0;
}

TEST_F(MppLocations, LoomLabsRowsAndColumns) {
  loom();
  chip_on("LM1048J44");
  const Row rows[] = {
      {"a LAB of five characters",
       {.lab = "ABCDE", .flags = 0x4},
       false,
       0,
       0x40,
       "LAB 'ABCDE' of 'n' does not exist or cannot take this assignment"},
      {"any row passes", {.row = "any", .flags = 0x4}, false, -1, 0x101, nullptr},
      {"any column passes", {.col = "ANY", .flags = 0x4}, false, -1, 0x81, nullptr},
      {"a row beyond the part's rows",
       {.row = "C", .flags = 0x4},
       false,
       3,
       0x101,
       "Row 'C' of 'n' does not exist"},
      {"a column beyond the part's columns",
       {.col = "4", .flags = 0x4},
       false,
       4,
       0x81,
       "Column '4' of 'n' does not exist or cannot take this assignment"},
      {"a LAB for a pin",
       {.lab = "A1", .flags = 0x2},
       false,
       -4,
       0x44,
       "LAB 'A1' of 'n' does not exist or cannot take this assignment"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    mpp_test::messages().clear();
    const std::int32_t a = assign_record("n", part_, {r.item});
    const auto [value, flags] = resolve(a);
    if (r.value != -4) {
      EXPECT_EQ(value, r.value);
    }
    EXPECT_EQ(flags, r.flags);
    if (r.error == nullptr) {
      EXPECT_TRUE(texts(MPP_E_TEXT).empty()) << texts(MPP_E_TEXT).front();
    } else {
      EXPECT_EQ(texts(MPP_E_TEXT), std::vector<std::string>{r.error});
    }
  }
  // The first failing text of each class waits for the ignore question (a
  // LAB name too long to convert has no class yet).
  EXPECT_EQ(mpp_test::shown(mpp_must_ignore[MPP_MUST_IGNORE_LCELL]), "Row 'C' of 'n' does not exist");
  EXPECT_EQ(mpp_test::shown(mpp_must_ignore[MPP_MUST_IGNORE_PIN]),
            "LAB 'A1' of 'n' does not exist or cannot take this assignment");
}

// --- Reading records made by hand ------------------------------------------------------------

class MppReading : public MppLocations {
 protected:
  // A node record (pin or register) carrying an ASSIGN record.
  std::int32_t node(int type, std::int32_t assign) {
    const std::int32_t id = db_malloc_record(type, sizeof(db_node));
    db_rec<db_node>(id)->Assign = assign;
    return id;
  }
};

TEST_F(MppReading, AnIOCellRegisterOnTwoChipsKeepsTheFirstSilently) {
  for (std::uint32_t bits : {0x133u, 0x80000133u}) {
    SCOPED_TRACE(bits);
    const std::int32_t a = part("RG1032J44", "a"), b = part("AUTO", "b");
    const std::int32_t q = rdf("q", bits);
    R(q)->pin_id = node(DBRT_OUTPUT, assign_record("q", a, {{.pin = "5"}}));
    R(q)->reg_id = node(DBRT_DFF, assign_record("r", b, {{}}));
    init_model(bits == 0x133u);
    const mpp_cell_t* c = mpp_cell[R(q)->index];
    ASSERT_EQ(c->assign.count, 1);
    EXPECT_EQ(c->assign.chips[0], 1);
    EXPECT_EQ(texts(MPP_W_TEXT).size(), (bits & 0x80000000u) ? 0u : 1u);
    mpp_test::messages().clear();
    fresh_database();
  }
}

TEST_F(MppReading, AConflictIsLocatedAtTheAssignmentFilesLine) {
  const std::int32_t a = part("RG1032J44", "a");
  const std::int32_t q = rdf("q", 0x133);
  R(q)->Assign = assign_record("q", a, {{.pin = "5", .line = 12}, {.pin = "6", .line = 13}});
  init_model();
  EXPECT_EQ(texts(MPP_E_TEXT),
            std::vector<std::string>{
                "Line 12, File top.acf:\n'q' is assigned to two locations of one chip: a@5 and a@6"});
  EXPECT_EQ(mpp_test::shown(mpp_must_ignore[MPP_MUST_IGNORE_PIN]),
            "'q' is assigned to two locations of one chip: a@5 and a@6");
}

TEST_F(MppReading, AnInputPinAssignedOnTwoChipsGetsACopyOnEach) {
  const std::int32_t a = part("RG1032J44", "a"), b = part("RG1032J44", "b");
  const std::int32_t in = rdf("in", RDFPIN | RDFINP);
  R(rdf("y", 0x133))->input_eqs[0] = eq({{in}});
  R(in)->pin_id =
      node(DBRT_INPUT,
           assign_record("in", a, {{.pin = "5", .flags = 0x1}, {.pin = "5", .flags = 0x1, .part = b}}));
  init_model();
  const mpp_assign_list& l = mpp_cell[R(in)->index]->input_assign;
  ASSERT_EQ(l.count, 2);
  EXPECT_EQ(l.chips[0], 1);
  EXPECT_EQ(l.chips[1], 2);
  EXPECT_NE(l.vpins[0], 0);
  EXPECT_EQ(l.vpins[0], l.vpins[1]) << "the same pin text on parts of one package";
  EXPECT_TRUE(texts(MPP_E_TEXT).empty());
}

TEST_F(MppReading, ASecondOutputAssignmentIsAConflictAndTheFirstStays) {
  loom();
  const std::int32_t a = part("LM1048J44", "a"), b = part("LM1048J44", "b");
  const std::int32_t in = rdf("in", RDFPIN | RDFINP);
  const std::int32_t logic = rdf("l", RDFMC | RDFCOM);
  R(logic)->input_eqs[0] = eq({{in}});
  R(rdf("y", 0x133))->input_eqs[0] = eq({{logic}});
  R(logic)->Assign = assign_record("l", a, {{.pin = "5"}, {.pin = "6", .part = b}});
  init_model();
  const mpp_assign_list& out = mpp_cell[R(logic)->index]->output_assign;
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.capacity, 1);
  EXPECT_EQ(out.chips[0], 1);
  EXPECT_EQ(texts(MPP_E_TEXT), std::vector<std::string>{"'l' has output pin assignments that conflict"});
}

}  // namespace
