// Name composition, option precedence, names-database links and the
// look-up-table cell rules.

#include <algorithm>

#include "database/tests/db_test_support.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_hpath.h"
#include "nam/nam.h"
#include "hrw_testsupport.h"

namespace {

using DbLookup = db_test::Store;
using db_test::make_symbols;
using db_test::make_title;
using db_test::reported;

// Reported when a cell's lut_mask disagrees with the value of its equations.
constexpr msg_id kLutMismatch = 0x4907000F;
constexpr msg_id kSecurityValue = 0x4507002B;

// A top netlist (NET_DESC 24) with a sub-netlist instance "cnt:5".
struct Design {
  // The members stand in the order of allocation. In a fresh store the top netlist owns ids 25 to
  // 29 and the sub-netlist 31 to 34, with its NET_DESC at 30 between them.
  std::int32_t top, netlist, title, symbols, gate, unnamed, sub_desc, sub_netlist, sub_symbols, reg, port;
};

Design build_design() {
  hrw_db_stub_clear();
  // The root instance is added first, so "|cnt:5" gets hierarchy id 1, the number NamesOfNodes
  // expects for the register.
  hrw_db_stub_add_instance("");
  std::int32_t sub_hid = hrw_db_stub_add_instance("|cnt:5");
  Design d{};
  d.top = db_malloc_record(DBRT_NET_DESC, 312);
  d.netlist = db_malloc_record(DBRT_NETLIST, 292);
  d.title = make_title("Untitled");
  // A symbol is named by its byte offset in the table, and the first starts at 1. "g1" and its
  // terminator fill 1 to 3, so "q" is at 4. Offset 0 means no name.
  d.symbols = make_symbols({"g1", "q", "out"});
  d.gate = db_malloc_record(DBRT_AND2, 80);
  d.unnamed = db_malloc_record(DBRT_OR2, 80);
  auto* top = db_rec<db_net_desc>(d.top);
  std::strcpy(top->net_name, "Top");
  top->first_record = d.netlist;
  // Both ends of the range count: 29 - 25 + 1 = 5 records. Allocating anything else between these
  // two ids would make it part of the top netlist.
  top->record_count = d.unnamed - d.netlist + 1;
  top->up_netlist = d.top;
  for (std::int32_t id = d.netlist; id <= d.unnamed; ++id) db_ptr(id)->symbol_table = d.symbols;
  db_rec<db_gate>(d.gate)->n.symbol = 1;
  // The symbol stays 0, so the name has to be made from the net id, giving ":23".
  db_rec<db_gate>(d.unnamed)->n.net_id = 23;
  d.sub_desc = db_malloc_record(DBRT_NET_DESC, 312);
  d.sub_netlist = db_malloc_record(DBRT_NETLIST, 292);
  // This table has its own offsets: "q" is at 1 here but at 4 in the top table. An offset has a
  // meaning only together with the record's symbol_table.
  d.sub_symbols = make_symbols({"q", "d"});
  d.reg = db_malloc_record(DBRT_DFF, 96);
  d.port = db_malloc_record(DBRT_IPORT, 92);
  auto* sub = db_rec<db_net_desc>(d.sub_desc);
  std::strcpy(sub->net_name, "cnt");
  sub->net_id = 5;
  sub->instance = 1;
  sub->up_netlist = d.top;
  sub->hierarchy_id = sub_hid;
  sub->first_record = d.sub_netlist;
  sub->record_count = d.port - d.sub_netlist + 1;
  // Links the sub-netlist into the chain of NET_DESC records that starts at the top one.
  top->next_net_desc = d.sub_desc;
  for (std::int32_t id = d.sub_netlist; id <= d.port; ++id) db_ptr(id)->symbol_table = d.sub_symbols;
  db_rec<db_gate>(d.reg)->n.symbol = 1;
  db_rec<db_gate>(d.reg)->n.net_id = 4;
  db_rec<db_port>(d.port)->n.net_id = 7;
  db_rec<db_port>(d.port)->port_name = 3;
  return d;
}

TEST_F(DbLookup, NamesOfNodes) {
  Design d = build_design();
  // This gate is allocated after both netlists and so lies outside their id ranges. Its netlist
  // can be found only through synthesized_from, which leads to the register and so to the
  // sub-netlist.
  std::int32_t synthesized = db_malloc_record(DBRT_NOT, 80);
  db_rec<db_gate>(synthesized)->n.synthesized_from = d.reg;
  char name[1025];
  struct Case {
    std::int32_t id;
    const char* name;
  } cases[] = {
      {d.gate, "g1"},          // one level: the leading bar dropped
      {d.unnamed, ":23"},      // no name: the net id
      {d.reg, "|cnt:5|q"},     // two levels kept whole
      {0, ""},
  };
  for (const Case& c : cases) {
    // Id 0 also succeeds, with an empty name.
    EXPECT_EQ(db_get_path_name(name, c.id), 1);
    EXPECT_STREQ(name, c.name);
  }
  EXPECT_EQ(db_get_net_desc(synthesized), d.sub_desc);
  EXPECT_EQ(db_get_header_record(), d.title);
  EXPECT_EQ(db_get_hierarchy_id(d.reg), 1);
  // A single bar stands for the root. The next check shows that netlist names match without regard
  // to case, as the stored name is "Top".
  EXPECT_EQ(db_find_netlist_id("|"), d.netlist);
  EXPECT_EQ(db_find_netlist_id("TOP"), d.netlist);
  // Offset 0 yields 0 and clears the buffer, so a caller sees no leftover text from an earlier
  // name.
  EXPECT_EQ(db_get_string(name, d.gate, 0), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(db_get_string(name, d.gate, 4), 1);
  EXPECT_STREQ(name, "q");
  char netname[300];
  // One call fills both buffers with different forms of the same hierarchy path, each ending in
  // its own separator.
  EXPECT_EQ(db_get_hierarchy(netname, name, 1), 1);
  EXPECT_STREQ(name, "|cnt:5|");
  EXPECT_STREQ(netname, "||cnt:1.");
  EXPECT_TRUE(reported().empty());
}

TEST_F(DbLookup, SynonymsAndSuffixes) {
  Design d = build_design();
  // "|a:1|x" has 6 characters and a terminator, filling offsets 1 to 7, so the second synonym
  // starts at 8.
  std::int32_t syn = make_symbols({"|a:1|x", "|b:2|y"});
  db_rec<db_gate>(d.gate)->n.hpath_synonym_symbol_table = syn;
  db_rec<db_gate>(d.gate)->n.hpath_of_primitive = 8;
  char name[1025];
  std::vector<int> positions;
  // The return value is the offset of the synonym just copied and is passed back in to get the
  // next one; 0 both starts and ends the walk.
  for (int p = db_get_next_hpath_synonym(0, name, d.gate, 0); p != 0; p = db_get_next_hpath_synonym(p, name, d.gate, 0))
    positions.push_back(p);
  EXPECT_EQ(positions, (std::vector<int>{1, 8}));
  // hpath_of_primitive picks one synonym by its offset, here 8, while the default path is the
  // first in the table.
  EXPECT_STREQ(db_get_hpath_of_primitive(name, d.gate), "|b:2|y");
  EXPECT_STREQ(db_get_default_hpath_of_node(name, d.gate), "|a:1|x");
  struct Suffix {
    const char* before;
    int n;
    const char* after;
  } suffixes[] = {{"|a:1|q:4", 3, "|a:1|q~4~3"}, {"cnt:5", 2, "cnt~5~2"}, {"x", 0, "x"}, {"|p:2|x", 1, "|p:2|x~1"}};
  // Only a colon in the last part of the path turns into a tilde, so "|a:1|" keeps its own. A
  // number of 0 adds no suffix.
  for (const Suffix& s : suffixes) {
    std::strcpy(name, s.before);
    EXPECT_STREQ(db_add_reg_pin_id_suf_to_hpath(name, s.n), s.after);
  }
  // These functions edit the buffer in place, so it is filled again before each call.
  std::strcpy(name, "n");
  EXPECT_STREQ(db_add_not_suf_to_hpath(name), "n~NOT");
  std::strcpy(name, ":12");
  EXPECT_STREQ(db_add_lcell_suffix_to_hpath_and_modify(name, "~1"), "~12~1");
}

TEST_F(DbLookup, RdfNames) {
  Design d = build_design();
  auto* r = db_rec<db_rdf>(db_malloc_record(DBRT_RDF, 372));
  // The id returned by the allocation was used up by db_rec, so it is recovered as one less than
  // the next free id.
  std::int32_t rdf = db_get_last_record() - 1;
  r->reg_id = d.reg;
  r->reg_sfx = 2;
  char name[1025] = "keep";
  // With selector 7 and no automatic pin name set, the buffer is left as it was, hence "keep".
  EXPECT_STREQ(db_get_rdf_hpath(name, rdf, 7), "keep");
  EXPECT_STREQ(db_get_rdf_hpath(name, rdf, 6), "|cnt:5|q~2");
  std::strcpy(r->auto_pin_name, "~LC3");
  r->more_bits = DB_RDF_AUTO_PIN_NAME_SUFFIX;
  // The suffixes are joined in order: reg_sfx 2 gives "~2", then the automatic pin name is
  // appended.
  EXPECT_STREQ(db_get_rdf_hpath(name, rdf, 3), "|cnt:5|q~2~LC3");
}

TEST_F(DbLookup, OptionPrecedence) {
  Design d = build_design();
  constexpr int kRow = 30;  // xor_synthesis
  std::int32_t assign = db_malloc_record(DBRT_ASSIGN, 36 + 2 * 124);
  auto* a = db_rec<db_assign>(assign);
  a->cnt = 2;
  db_assign_entry* e = db_tail<db_assign_entry>(a);
  for (int k = 0; k < 2; ++k) ge_init_attribute_struct(&e[k].attributes);
  // The first entry has bit 0 set and holds 1. No case below expects that 1 from it: with the
  // second entry unset, the own-only lookup gives 2, so the first entry is passed over.
  e[0].assign_flags = 1;
  ge_set_db_value_in_at_struct(kRow, 1, &e[0].attributes);
  ge_init_attribute_struct(&db_rec<db_title>(d.title)->attributes);
  // Taken from a gate without an assignment while the header is only initialised, so this is the
  // default that remains when nothing is set.
  int family = db_get_synthesis_option(d.unnamed, kRow, 0);
  struct Case {
    const char* what;
    int entry1, header, own_only, expected;
  } cases[] = {
      {"entry with bit 0 clear wins", 0, 2, 0, 0},
      {"own only, entry unset", 2, 2, 1, 2},
      {"header when entry unset", 2, 1, 0, 1},
      {"own entry over header", 0, 1, 0, 0},
      {"defaults when all unset", 2, 2, 0, family},
  };
  // From here the gate has its own assignment, while d.unnamed still has none and serves as the
  // contrast after the loop.
  db_rec<db_gate>(d.gate)->n.Assign = assign;
  for (const Case& c : cases) {
    ge_set_db_value_in_at_struct(kRow, c.entry1, &e[1].attributes);
    ge_set_db_value_in_at_struct(kRow, c.header, &db_rec<db_title>(d.title)->attributes);
    EXPECT_EQ(db_get_synthesis_option(d.gate, kRow, c.own_only), c.expected) << c.what;
  }
  EXPECT_EQ(db_get_synthesis_option(d.unnamed, kRow, 1), 2);
  // Id 9999 has no record, and -1 keeps that apart from the values 0, 1 and 2.
  EXPECT_EQ(db_get_synthesis_option(9999, kRow, 0), -1);
  // The lookup ignores case, and an unknown name gives type 0. In the other direction, types 0 and
  // 5 have no name and give a null pointer.
  EXPECT_EQ(db_property_name_to_type("CLIQUE"), 2);
  EXPECT_EQ(db_property_name_to_type("nothing"), 0);
  EXPECT_EQ(db_property_type_to_name(0), nullptr);
  EXPECT_EQ(db_property_type_to_name(5), nullptr);
  EXPECT_STREQ(db_property_type_to_name(4), "chip_pin_lc");
}

TEST_F(DbLookup, GlobalSignalFlags) {
  std::int32_t rdf = db_malloc_record(DBRT_RDF, 372);
  struct Case {
    int kind;
    std::uint32_t bits;
    int cell, source;
  } cases[] = {{2, RDFSYN, 1, 0},          {2, RDFCLK, 0, 1},          {3, RDFGLCLR_CELL, 1, 0},
               {4, RDFGLPRE_SOURCE, 0, 1}, {10, RDFGLOE_CELL, 1, 0},  {5, 0xFFFFFFFFu, 0, 0}};
  // A kind maps to one cell bit and one source bit. Kind 2 with RDFSYN is a cell but not a source,
  // and with RDFCLK the reverse. Kind 5 matches neither, even with all bits set.
  for (const Case& c : cases) {
    db_rec<db_rdf>(rdf)->rdf_bits = c.bits;
    EXPECT_EQ(db_is_rdf_global_cell(rdf, c.kind), c.cell) << c.kind;
    EXPECT_EQ(db_is_rdf_global_source(rdf, c.kind), c.source) << c.kind;
  }
}

TEST_F(DbLookup, SecurityBitThatIsNeitherOnNorOffIsAClearMessage) {
  at_struct a;
  ge_init_attribute_struct(&a);
  // Stored values are reversed from what one might expect: 0 is on and 1 is off.
  ge_set_db_value_in_at_struct(23, 1, &a);
  db_set_security_in_header(&a);  // already set: left alone
  EXPECT_EQ(ge_get_db_value_in_at_struct(23, &a), 1);
  EXPECT_TRUE(reported().empty());
  hrw_hnode_id node = hrw_stub_create_node();
  hrw_stub_set_project(node);
  struct Case {
    const char* value;
    int stored;
    bool message;
  } cases[] = {{"ON", 0, false}, {"off", 1, false}, {"", 2, false}};
  for (const Case& c : cases) {
    // The compiler reads its copy of the settings (kind 1 on its node).
    ASSERT_NE(hrw_acf_set_variable(hrw_stub_compiler_node(node), 1, 0, 107, c.value), 0);
    // A value already set is left alone, so without a fresh structure the result of one case would
    // carry over into the next.
    ge_init_attribute_struct(&a);
    reported().clear();
    db_set_security_in_header(&a);
    EXPECT_EQ(ge_get_db_value_in_at_struct(23, &a), c.stored) << c.value;
    EXPECT_EQ(!reported().empty() && reported()[0] == kSecurityValue, c.message) << c.value;
  }
  // The project pointer is cleared before the node is freed, so that the stub does not keep a
  // pointer to freed memory.
  hrw_stub_set_project(nullptr);
  hrw_stub_free_node(node);
}

TEST_F(DbLookup, AssignmentLinksByHalvingSearch) {
  Design d = build_design();
  std::int32_t names = make_symbols({"a", "|cnt:5|q", "c"});
  std::int32_t ids[3];
  // Offsets into the names table: "a" fills 1 and 2, and "|cnt:5|q" with its terminator fills 3 to
  // 11, so "c" is at 12.
  std::uint32_t offsets[] = {1, 3, 12};
  for (int k = 0; k < 3; ++k) {
    ids[k] = db_malloc_record(DBRT_ASSIGN, 36);
    db_rec<db_assign>(ids[k])->h.symbol_table = names;
    db_rec<db_assign>(ids[k])->hierarchy = offsets[k];
  }
  // The netlist's own assignment is the fallback for nodes whose path matches no assignment.
  db_rec<db_netlist>(d.sub_netlist)->Assign = ids[2];
  EXPECT_EQ(db_find_matching_assignment(d.reg), 1);
  EXPECT_EQ(db_rec<db_node>(d.reg)->Assign, ids[1]);
  // A match also marks the assignment as referenced, besides linking it to the node.
  EXPECT_TRUE(db_rec<db_assign>(ids[1])->flag_word & DB_ASSIGN_REFERENCED);
  std::int32_t other = db_malloc_record(DBRT_NOT, 80);
  // The gate takes its identity from the port, which has no symbol and no assignment of its own
  // name.
  db_rec<db_gate>(other)->n.synthesized_from = d.port;
  EXPECT_EQ(db_find_matching_assignment(other), 1);
  EXPECT_EQ(db_rec<db_node>(other)->Assign, ids[2]);  // the instance's assignment
  EXPECT_EQ(db_compare_prim_with_assignment("A", ids[0]), 0);
}

TEST_F(DbLookup, RdfNamesEnterTheNewNamesDatabase) {
  Design d = build_design();
  std::int32_t rdf = db_malloc_record(DBRT_RDF, 372);
  db_rec<db_rdf>(rdf)->reg_id = d.reg;
  db_rec<db_rdf>(rdf)->rdf_bits = RDFMC | RDFSYN;
  db_rec<db_node>(d.reg)->line = 12;
  int id = db_lock_names_database(1);
  // Locking an open database again returns the same id instead of opening another.
  EXPECT_EQ(db_lock_names_database(1), id);
  db_add_rdf_to_names_db(rdf, 0);
  std::uint32_t mask = 0;
  std::int32_t row = 0, col = 0;
  ASSERT_EQ(nam_get_mask_for_name(id, "|cnt:5|q", &mask), NAME_OK);
  // Bits outside the user's attributes are masked off first, so only the expected ones are
  // compared.
  EXPECT_EQ(mask & ~NAM_NON_USER_ATTRIBUTES, 0x18u | 0x940u);
  ASSERT_EQ(nam_get_location_for_name(id, "|cnt:5|q", &row, &col), NAME_OK);
  EXPECT_EQ(row, 12);
  db_add_rdf_to_names_db(rdf, 0);  // again: masks updated, no error
  EXPECT_TRUE(reported().empty());
  // The two locks above have to be undone before the id goes back to -1. It is checked once while
  // the database is still open and once after it has closed.
  db_unlock_names_database(0, 1);
  EXPECT_EQ(db_new_names_db_id, id);
  db_unlock_names_database(1, 1);
  db_unlock_names_database(1, 0);
  EXPECT_EQ(db_new_names_db_id, -1);
  db_unlock_names_database(1, 1);  // not open: nothing
}

// Cells for the look-up-table rules: factors are RDF ids.
struct Lut {
  // The count is one more than the number of factors, leaving a zero slot at the end. For {a, -c}
  // it is 3, and the record takes 44 + 4 * 3 = 56 bytes. A negative factor stands for the inverted
  // signal.
  std::int32_t pterm(std::initializer_list<std::int32_t> factors) {
    std::int32_t id = db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(44 + 4 * (factors.size() + 1)));
    db_rec<db_pterm>(id)->count = static_cast<std::int32_t>(factors.size() + 1);
    std::int32_t k = 0;
    for (std::int32_t f : factors) db_tail<std::int32_t>(db_rec<db_pterm>(id))[k++] = f;
    return id;
  }
  // Laid out like pterm, with a 48-byte fixed part and product-term ids as elements. The terms are
  // ORed, so an empty list evaluates to 0.
  std::int32_t equation(std::initializer_list<std::int32_t> terms) {
    std::int32_t id = db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(48 + 4 * (terms.size() + 1)));
    db_rec<db_db_equation>(id)->count = static_cast<std::int32_t>(terms.size() + 1);
    std::int32_t k = 0;
    for (std::int32_t t : terms) db_tail<std::int32_t>(db_rec<db_db_equation>(id))[k++] = t;
    return id;
  }
  std::int32_t cell() {
    std::int32_t id = db_malloc_record(DBRT_RDF, 372);
    db_rec<db_rdf>(id)->rdf_bits = RDFMC;
    return id;
  }
};

TEST_F(DbLookup, LookUpTableCellsMatchTheirEquations) {
  Lut l;
  std::int32_t a = l.cell(), c = l.cell();
  struct Case {
    const char* what;
    // "a AND NOT c" is true for a = 1 and c = 0: 8 + 0 + 2 + 1 = 11, and bit 11 alone is 0x0800.
    std::uint32_t lut_mask;  // absent b and d read high: index 8 + 4c + 2 + a
    bool mismatch;
  } cases[] = {
      {"a AND NOT c", 0x0800, false},
      {"wrong mask", 0x0002, true},
  };
  for (const Case& k : cases) {
    std::int32_t cell = l.cell();
    db_rec<db_rdf>(cell)->lut_inputs[0] = a;
    db_rec<db_rdf>(cell)->lut_inputs[2] = c;
    db_rec<db_rdf>(cell)->input_eqs[0] = l.equation({l.pterm({a, -c})});
    db_rec<db_rdf>(cell)->input_eqs[9] = l.equation({l.pterm({DB_VCC_ID})});
    db_rec<db_rdf>(cell)->lut_mask = static_cast<std::int32_t>(k.lut_mask);
    // The check walks all cells. Marking the two inputs empty leaves only the cell under test to
    // be compared.
    db_rec<db_rdf>(a)->mode_bits = db_rec<db_rdf>(c)->mode_bits = DB_RDF_IS_EMPTY;
    reported().clear();
    db_test_all_lattix_equations();
    EXPECT_EQ(std::find(reported().begin(), reported().end(), kLutMismatch) != reported().end(), k.mismatch)
        << k.what;
    // Takes this cell out of the walk before the next case builds its own.
    db_rec<db_rdf>(cell)->mode_bits = DB_RDF_IS_EMPTY;
    // temp_id holds an input's level during evaluation, and it has to be back at 0 afterwards.
    EXPECT_EQ(db_rec<db_rdf>(a)->temp_id, 0) << k.what;
  }
}

TEST_F(DbLookup, EquationEvaluationAndFormTest) {
  Lut l;
  std::int32_t cell = l.cell(), x = l.cell();
  // An absent equation reads as 1, unlike an equation that is present but has no terms.
  EXPECT_EQ(db_eval_equation(cell, 0), 1);
  EXPECT_EQ(db_eval_pterm(cell, l.pterm({DB_GND_ID})), 0);
  EXPECT_EQ(db_eval_equation(cell, l.equation({})), 0);
  // An absent input returns the given bit unchanged, while a real one stores its level in temp_id
  // and returns the next bit: 1 becomes 2.
  EXPECT_EQ(db_set_input_level(0, 1, 4), 4);
  EXPECT_EQ(db_set_input_level(x, 1, 1), 2);
  EXPECT_EQ(db_rec<db_rdf>(x)->temp_id, 1);
  // x was set to 1 above, so its inverse makes the product 0.
  EXPECT_EQ(db_eval_pterm(cell, l.pterm({-x})), 0);
  struct Case {
    int slot;
    std::int32_t factor;
    std::uint32_t bits;
    unsigned mask;
    int pass;
  } cases[] = {
      {3, -x, RDFGLCLR_CELL, 0x0040, 1}, {3, -x, 0, 0x0040, 0},     {2, DB_VCC_ID, 0, 0x0002, 1},
      {2, DB_GND_ID, 0, 0x0002, 0},      {0, x, RDFSYN, 0x0060, 0}, {2, x, 0, 0x0001, 1},
  };
  for (const Case& c : cases) {
    // The bits belong to the cell being tested, not to x. The first two cases differ only here: -x
    // in slot 3 passes mask 0x0040 with RDFGLCLR_CELL and fails without it.
    db_rec<db_rdf>(cell)->rdf_bits = c.bits;
    db_rec<db_rdf>(cell)->input_eqs[c.slot] = l.equation({l.pterm({c.factor})});
    EXPECT_EQ(db_does_eq_match_mask(nullptr, cell, c.slot, c.mask), c.pass) << c.slot << " " << c.factor;
  }
}

}  // namespace

namespace {

TEST_F(DbLookup, LocateAndPartRecord) {
  constexpr msg_id kNoNetDesc = 0x4907000A;
  constexpr msg_id kInvalid = 0x49070008;
  // The store is still empty, so there is no NET_DESC to start from; this gives 0 together with a
  // message.
  EXPECT_EQ(db_get_part_record(), 0);
  EXPECT_TRUE(std::find(reported().begin(), reported().end(), kNoNetDesc) != reported().end());
  reported().clear();
  Design d = build_design();
  EXPECT_EQ(db_get_part_record(), 0);  // the top netlist has no PART
  EXPECT_EQ(db_locate(d.port), 1);
  EXPECT_EQ(db_locate(d.gate), 1);
  EXPECT_TRUE(reported().empty());
  // Allocated after the design, this id falls in neither NET_DESC range. Locating it fails with
  // exactly one message.
  std::int32_t outside = db_malloc_record(DBRT_SYMBOLS, 16);
  EXPECT_EQ(db_locate(outside), 0);
  EXPECT_EQ(reported(), std::vector<msg_id>{kInvalid});
}

}  // namespace
