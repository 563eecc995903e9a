// Names, groups, state machines and memories of the functional netlist:
// the netlist's tables read back, and the netlist run against the model of
// the same records on random inputs.

#include <gtest/gtest.h>

#include "fsn_testenv.h"

namespace {

using fsn_test::Run;

// A group as read back. A row of states holds one value for each member, in the order of members.
struct Group {
  std::string name;
  std::vector<std::string> members;
  std::vector<std::vector<std::int16_t>> states;
};

// The group and state table of a written netlist.
std::vector<Group> groups_of(const std::string& path) {
  std::vector<Group> out;
  sna_handle h = SNA_NO_HANDLE;
  // A file that cannot be loaded gives an empty list, which the callers notice through their check
  // of the group count.
  if (sna_load_snf(path.c_str(), 0, 0, &h, nullptr) != SNA_OK) return out;
  sna_begin_read(h);
  std::uint32_t count = 0;
  sna_get_group_count(h, &count);
  for (std::uint32_t g = 0; g < count; ++g) {
    char name[SNA_MAX_NAME + 1];
    std::uint32_t members = 0, states = 0;
    sna_get_group_info(h, g, &members, &states, name);
    // Copies the name now, because the same buffer is used for the member names below.
    Group group{name, {}, {}};
    // One entry more than needed, so the buffer is not empty even for a group without members. The
    // values below get the same spare entry and are cut back afterwards.
    std::vector<std::uint32_t> ids(members + 1);
    sna_get_group_members(h, g, ids.data());
    for (std::uint32_t m = 0; m < members; ++m) {
      sna_node_name(ids[m], name, h);
      group.members.emplace_back(name);
    }
    for (std::uint32_t s = 0; s < states; ++s) {
      std::vector<std::int16_t> values(members + 1);
      sna_get_state_value(h, g, s, values.data());
      values.resize(members);
      group.states.push_back(values);
    }
    out.push_back(group);
  }
  sna_end_read(h);
  sna_unload_snf(h);
  return out;
}

class Tables : public Run {
 protected:
  // The model of every record made so far.
  qls_cnf::Design model() {
    // The record range is read at the time of the call, so a test calls this after its last record
    // is made.
    qls_cnf::Design d;
    std::string error;
    EXPECT_TRUE(d.from_database(DB_FIRST_ID, db_get_last_record() - 1, &error)) << error;
    return d;
  }
};

// --- Names -------------------------------------------------------------------------------------------

TEST_F(Tables, HierarchyHashesStayInTheTableForEveryByte) {
  // The hash needs only the slot count and no table, so the count is set by hand and put back to 0
  // at the end.
  fsn_hierarchy_count = 7;
  // The texts with bytes from 128 up are the point here: "\x80\x80\x80|" sums to -260, and a plain
  // remainder by 7 would be -1.
  for (const char* text : {"|", "|a|", "|\xC3\xA9t\xC3\xA9|", "\x80\x80\x80|", "|A|"}) {
    const int slot = fsn_hierarchy_hash(text);
    EXPECT_GE(slot, 0) << text;
    EXPECT_LT(slot, 7) << text;
  }
  EXPECT_EQ(fsn_hierarchy_hash("|ab|"), fsn_hierarchy_hash("|AB|"));
  fsn_hierarchy_count = 0;
}

TEST_F(Tables, RecordsGetTheirNamesAndDefaultPortNames) {
  const std::int32_t a = input("a"), b = input("b");
  const std::int32_t g = gate(DBRT_AND2, {a, b}, "g");
  output("y", g);
  ASSERT_EQ(extract(), 1);
  const std::uint32_t n = node_of("g");
  EXPECT_EQ(node_of("g.OUT"), n);
  // The name of an input port goes to the node that drives it, so "g.IN1" and "a" are two names of
  // one node.
  EXPECT_EQ(node_of("g.IN1"), node_of("a"));
  EXPECT_EQ(node_of("g.IN2"), node_of("b"));
  // The record's own name must come before the default port names.
  EXPECT_EQ(snf.nodes()[n].names.front(), "g");
}

// --- Groups --------------------------------------------------------------------------------------------

TEST_F(Tables, GroupsKeepTheirFirstNameReverseTheirMembersAndRefuseTooMany) {
  const std::int32_t a = input("A"), b = input("B"), c = input("C"), y = output("Y", a);
  list(DBRT_GROUP, {a, b, c}, "bus");
  list(DBRT_GROUP, {a, b}, "BUS");       // the same name in other letters
  list(DBRT_GROUP, {a}, "c");            // named like a member of an earlier group
  list(DBRT_GROUP, {a, y}, "mixed");     // an input and an output
  std::vector<std::int32_t> wide, widest;
  for (int k = 0; k < 257; ++k) widest.push_back(input("w" + std::to_string(k)));
  // The first 256 inputs make a group of exactly the greatest width, and the full list of 257 is
  // one over it.
  wide.assign(widest.begin(), widest.begin() + 256);
  list(DBRT_GROUP, wide, "wide");
  list(DBRT_GROUP, widest, "widest");
  ASSERT_EQ(extract(), 1);
  const std::vector<Group> groups = groups_of(dir_.file("top.snf"));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, "bus");
  EXPECT_EQ(groups[0].members, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(groups[1].name, "wide");
  EXPECT_EQ(groups[1].members.size(), 256u);
  // Only the group that is too wide is reported with this warning, and only once.
  EXPECT_EQ(fsn_test::count_sent(FSN_W_GROUP_TOO_WIDE), 1);
}

// --- State machines ---------------------------------------------------------------------------------

class Machines : public Tables {
 protected:
  // A machine of three states s0 (reset), s1, s2: s0 -> s1 on go, s1 -> s2
  // on x, s2 -> s0 on x, else each stays; outputs show the states.  codes
  // holds the user's value of each state (empty: none), bits the user's
  // state bits.
  void build(int bits, const std::vector<std::vector<std::int32_t>>& codes) {
    clk = input("clk");
    reset = input("reset");
    go = input("go");
    x = input("x");
    machine = named(db_malloc_record(DBRT_MACHINE, sizeof(db_machine)), "m");
    auto* m = db_rec<db_machine>(machine);
    // Sources 2 and 3 are the clock and the reset; source 5 is tied high.
    m->source[2] = clk;
    m->source[3] = reset;
    m->source[5] = DB_VCC_ID;
    std::vector<std::int32_t> state_bits;
    for (int k = 0; k < bits; ++k) state_bits.push_back(named(db_malloc_record(DBRT_STATE_BIT, sizeof(db_state_bit)), "m" + std::to_string(k)));
    // Since C++17 the right side of an assignment is evaluated first, so the record's address is
    // taken after the list has been allocated. Throughout this helper records are fetched again by
    // id after an allocation instead of keeping an older pointer.
    if (bits > 0) db_rec<db_machine>(machine)->machine_bits = list(DBRT_MACHINE_BITS, state_bits);
    for (int k = 0; k < 3; ++k) {
      states.push_back(named(db_malloc_record(DBRT_STATE, sizeof(db_state)), "s" + std::to_string(k)));
      db_rec<db_state>(states[k])->n.machine = machine;
      // A state beyond the end of codes, or with an empty entry, gets no value list at all.
      if (k < static_cast<int>(codes.size()) && !codes[k].empty())
        db_rec<db_state>(states[k])->state_value = list(DBRT_STATE_VALUE, codes[k]);
    }
    db_rec<db_machine>(machine)->reset_state = states[0];
    auto either = [&](std::int32_t p, std::int32_t q) { return gate(DBRT_OR2, {p, q}); };
    auto both = [&](std::int32_t p, std::int32_t q) { return gate(DBRT_AND2, {p, q}); };
    // Each equation joins entering the state with staying in it. s0 is next when the machine is in
    // s0 without go, or in s2 with x. Exactly one equation holds for a given present state and
    // input, so the machine is never in two states.
    db_rec<db_state>(states[0])->tran_eq = either(both(states[0], -go), both(states[2], x));
    db_rec<db_state>(states[1])->tran_eq = either(both(states[0], go), both(states[1], -x));
    db_rec<db_state>(states[2])->tran_eq = either(both(states[1], x), both(states[2], -x));
    for (int k = 0; k < 3; ++k) output("y" + std::to_string(k), states[k]);
  }
  // Counts the extractor's own state bits by name. Three states need two, so "m~3" is looked for
  // to notice one too many.
  int auto_bits() const {
    int n = 0;
    for (const char* name : {"m~1", "m~2", "m~3"}) n += node_of(name) != 0;
    return n;
  }
  std::int32_t clk = 0, reset = 0, go = 0, x = 0, machine = 0;
  std::vector<std::int32_t> states;
};

TEST_F(Machines, UserValuesThatTellEveryStateApartEncodeTheMachine) {
  build(2, {{0, 0}, {1, 0}, {0, 1}});
  ASSERT_EQ(extract(), 1);
  EXPECT_EQ(auto_bits(), 0);
  // One register for each of the user's two state bits, and none added.
  EXPECT_EQ(count_devices(SNF_DFFEF), 2);
  // A state is decoded by one gate: its output and the two state bits make 3 pins.
  for (const char* s : {"s0", "s1", "s2"}) EXPECT_EQ(driver(node_of(s)).pins.size(), 3u) << s;
  // An empty text from compare means that it found no difference between the netlist and the
  // model.
  EXPECT_EQ(qls_snf::compare(snf, model()), "");
  const std::vector<Group> groups = groups_of(dir_.file("top.snf"));
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].members, (std::vector<std::string>{"m1", "m0"}));
  // Members run from the last bit to the first, so the values are reversed with them: s1 was given
  // as {1, 0} and is written as {0, 1}.
  EXPECT_EQ(groups[0].states, (std::vector<std::vector<std::int16_t>>{{0, 0}, {0, 1}, {1, 0}}));
}

TEST_F(Machines, ValuesThatDoNotTellStatesApartGetBitsOfTheExtractor) {
  struct Case {
    int bits;
    std::vector<std::vector<std::int32_t>> codes;
    int auto_bits;
  };
  // Expected counts are the extractor's bits: 2 where the user's values fail, since one bit tells
  // only two states apart, and 0 where they serve. In the last case {1, 9} reads as {1, 0}, which
  // still differs from the other two.
  const Case cases[] = {
      {2, {{0, 0}, {1, 0}, {1, 0}}, 2},  // two states share a value
      {1, {{0}, {1}, {0}}, 2},           // fewer bits than three states need
      {0, {}, 2},                        // no user bits at all
      {2, {{0, 0}, {1, 9}, {0, 1}}, 0},  // an unknown value counts as low
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // The fixture is taken down and set up by hand, so that each case starts from a fresh database
    // and not on top of the machine before it.
    TearDown();
    SetUp();
    // The states belong to the fixture object and survive the new set-up; without clearing, build
    // would append to the old ids and then use them.
    states.clear();
    build(c.bits, c.codes);
    ASSERT_EQ(extract(), 1);
    EXPECT_EQ(auto_bits(), c.auto_bits);
    EXPECT_EQ(qls_snf::compare(snf, model()), "");
  }
}

TEST_F(Machines, AStateValueLongerThanTheMachineBitsIsADesignError) {
  // Both s1 and s2 have three values for two bits, yet one message is expected.
  build(2, {{0, 0}, {1, 0, 1}, {0, 1, 0}});
  EXPECT_EQ(extract(), 0);
  EXPECT_EQ(fsn_test::count_sent(FSN_E_STATE_VALUE_TOO_LONG), 1);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("top.snf")));
}

TEST_F(Machines, AMachineOfSixHundredStatesGetsOrTreesOfItsWidth) {
  // s0 -> s1 -> ... -> s599 -> s0 while go, each state stays otherwise.
  clk = input("clk");
  reset = input("reset");
  go = input("go");
  machine = named(db_malloc_record(DBRT_MACHINE, sizeof(db_machine)), "big");
  db_rec<db_machine>(machine)->source[2] = clk;
  db_rec<db_machine>(machine)->source[3] = reset;
  db_rec<db_machine>(machine)->source[5] = DB_VCC_ID;
  constexpr int kStates = 600;
  for (int k = 0; k < kStates; ++k) {
    // The states are created in a loop of their own, because an equation below reads other states,
    // and that of s0 reads the last one.
    states.push_back(named(db_malloc_record(DBRT_STATE, sizeof(db_state)), "s" + std::to_string(k)));
    db_rec<db_state>(states.back())->n.machine = machine;
  }
  db_rec<db_machine>(machine)->reset_state = states[0];
  for (int k = 0; k < kStates; ++k) {
    // The previous state in the ring; adding kStates first keeps the number from going negative.
    // For k = 0 it is 599 % 600 = 599.
    const std::int32_t from = states[static_cast<std::size_t>((k + kStates - 1) % kStates)];
    db_rec<db_state>(states[static_cast<std::size_t>(k)])->tran_eq =
        gate(DBRT_OR2, {gate(DBRT_AND2, {from, go}), gate(DBRT_AND2, {states[static_cast<std::size_t>(k)], -go})});
  }
  output("y", states[300]);
  output("z", states[599]);
  ASSERT_EQ(extract(), 1);
  // 600 states need 10 bits, as 2^9 = 512 is too few and 2^10 = 1024 is enough. Hence "big~10"
  // must exist and "big~11" must not.
  EXPECT_NE(node_of("big~10"), 0u);
  EXPECT_EQ(node_of("big~11"), 0u);
  // With so many states a state bit is the OR of more states than one device may have pins, so the
  // ORs must be split into trees.
  for (std::uint32_t d : snf.devices_of(SNF_OR)) EXPECT_LE(snf.devices()[d].pins.size(), FSN_MAX_DEVICE_PINS);
  EXPECT_EQ(qls_snf::compare(snf, model(), {1300, 5, {}}), "");
}

TEST_F(Machines, AutomaticStatesAreNumberedFromTheResetStateHighestBitFirst) {
  build(0, {});
  ASSERT_EQ(extract(), 1);
  const std::vector<Group> groups = groups_of(dir_.file("top.snf"));
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].members, (std::vector<std::string>{"m~2", "m~1"}));
  // The reset state s0 gets number 0, s1 gets 1 and s2 gets 2. With "m~2" written first, s2 reads
  // {1, 0}.
  EXPECT_EQ(groups[0].states, (std::vector<std::vector<std::int16_t>>{{0, 0}, {0, 1}, {1, 0}}));
}

// --- Memories ---------------------------------------------------------------------------------------

class Memories : public Tables {
 protected:
  // A memory of 4 words of 2 bits in two blocks of 2 words (four slices),
  // with the option bits and contents given; its data outputs are pins.
  void build(std::uint32_t bits, const std::vector<std::uint8_t>& contents) {
    const std::int32_t d0 = input("d0"), d1 = input("d1"), a0 = input("a0"), a1 = input("a1");
    const std::int32_t we = input("we"), clk = input("clk");
    // The tail has room for five ids of 4 bytes, matching the count of 5 below; the four slices
    // fill the first four.
    ram = db_malloc_record(DBRT_RAM, sizeof(db_ram) + 4 * 5);
    named(ram, "mem");
    auto* r = db_rec<db_ram>(ram);
    // Bit 0x04 is set here exactly when contents are given, so callers pass only the other option
    // bits.
    r->ram_bits = bits | (contents.empty() ? 0 : 0x04);
    r->num_words = 4;
    r->data_width = 2;
    r->slices_per_bit = 2;
    r->count = 5;
    if (!contents.empty()) {
      const std::int32_t c = db_malloc_record(DBRT_RAM_CONTENT, static_cast<std::uint32_t>(sizeof(db_symbols) + contents.size()));
      // The length field is one more than the number of bytes stored: 4 contents bytes give 5.
      db_rec<db_symbols>(c)->length = static_cast<std::int32_t>(contents.size() + 1);
      std::copy(contents.begin(), contents.end(), db_tail<std::uint8_t>(db_rec<db_symbols>(c)));
      db_rec<db_ram>(ram)->initial_content = c;
    }
    std::vector<std::int32_t> slices;
    for (int block = 0; block < 2; ++block)
      for (int bit = 0; bit < 2; ++bit) {
        const std::int32_t s = named(db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice)),
                                     "mem_" + std::to_string(block) + "_" + std::to_string(bit));
        auto* rec = db_rec<db_ram_slice>(s);
        rec->parent = ram;
        // Block 0 covers addresses 0 and 1, block 1 covers 2 and 3. Inside a block a0 alone picks
        // the word, hence the address width of 1, while a1 selects the block.
        rec->first_address = 2 * block;
        rec->last_address = 2 * block + 1;
        rec->address_width = 1;
        rec->bit_number = bit;
        rec->source[0] = bit == 0 ? d0 : d1;
        rec->source[1] = clk;
        rec->source[2] = clk;
        rec->source[3] = we;
        // The negative id is the inverted a1, so block 0 is selected while a1 is low.
        rec->source[4] = block == 0 ? -a1 : a1;  // the block's select
        rec->source[6] = a0;
        slices.push_back(s);
      }
    std::int32_t* list_of_slices = db_tail<std::int32_t>(db_rec<db_ram>(ram));
    // The order is block first, then bit: the slice of a block and bit is at 2*block + bit. The
    // output gates below count on this.
    for (int k = 0; k < 4; ++k) list_of_slices[k] = slices[static_cast<std::size_t>(k)];
    // Each data bit reads the slice of the block the address selects.
    for (int bit = 0; bit < 2; ++bit)
      output("q" + std::to_string(bit),
             gate(DBRT_OR2, {gate(DBRT_AND2, {slices[static_cast<std::size_t>(bit)], -a1}),
                             gate(DBRT_AND2, {slices[static_cast<std::size_t>(2 + bit)], a1})}));
  }
  int contents_kind() {
    sna_handle h = SNA_NO_HANDLE;
    sna_load_snf(dir_.file("top.snf").c_str(), 0, 0, &h, nullptr);
    sna_begin_read(h);
    // Stays -1, which no case expects, if the library does not fill it in. Only the first slice of
    // the first memory is looked at.
    int kind = -1;
    std::vector<std::int16_t> levels(4);
    sna_get_slice_contents(h, 0, 0, 0, &kind, levels.data());
    sna_end_read(h);
    sna_unload_snf(h);
    return kind;
  }
  std::int32_t ram = 0;
};

// A byte is one word of two bits, so 3 sets both. With {1, 2, 3, 0} either bit differs between
// words 0 and 1, so the first slice is neither all zeros nor all ones and needs explicit values.
TEST_F(Memories, ContentsAreWrittenAsNoneZerosOnesOrValues) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    int kind;
  };
  const Case cases[] = {{{}, SNF_RAM_NO_VALUES}, {{0, 0, 0, 0}, SNF_RAM_ALL_ZEROS}, {{3, 3, 3, 3}, SNF_RAM_ALL_ONES},
                        {{1, 2, 3, 0}, SNF_RAM_VALUES}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TearDown();
    SetUp();
    build(0, c.bytes);
    ASSERT_EQ(extract(), 1);
    EXPECT_EQ(contents_kind(), c.kind);
    EXPECT_EQ(count_devices(SNF_RAM), 4);
  }
}

TEST_F(Memories, RegisteredAndPlainMemoriesBehaveAsTheDesign) {
  // Tries no option bits, then 0x10 with 0x20, 0x40 and 0x80 separately, and lastly the sum of
  // them, 0xF0.
  for (std::uint32_t bits : {0x00u, 0x10u | 0x20u, 0x40u, 0x80u, 0xF0u}) {
    SCOPED_TRACE(bits);
    TearDown();
    SetUp();
    build(bits, {1, 2, 3, 0});
    ASSERT_EQ(extract(), 1);
    qls_cnf::Design design = model();
    // The model is given the starting contents separately. They must be the words passed to build,
    // or the comparison would start from different states.
    design.set_ram_contents(0, {1, 2, 3, 0});
    EXPECT_EQ(qls_snf::compare(snf, design, {600, 7, {}}), "");
  }
}

TEST_F(Memories, SlicesOfOneWordEachTakeRowsOfTheirOwn) {
  // Two words of one bit, one slice per word: blocks of one address.
  const std::int32_t d = input("d"), a0 = input("a0"), we = input("we");
  ram = named(db_malloc_record(DBRT_RAM, sizeof(db_ram) + 4 * 3), "mem");
  auto* r = db_rec<db_ram>(ram);
  r->num_words = 2;
  r->data_width = 1;
  r->slices_per_bit = 2;
  r->count = 3;
  r->ram_bits = 0x04;
  const std::int32_t c = db_malloc_record(DBRT_RAM_CONTENT, sizeof(db_symbols) + 2);
  // Again one more than the two contents bytes.
  db_rec<db_symbols>(c)->length = 3;
  // Only word 0 is written, with 1. The model below is given {1, 0}, so the other word is expected
  // to start as 0.
  db_tail<std::uint8_t>(db_rec<db_symbols>(c))[0] = 1;
  db_rec<db_ram>(ram)->initial_content = c;
  std::vector<std::int32_t> slices;
  for (int word = 0; word < 2; ++word) {
    const std::int32_t s = named(db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice)), "w" + std::to_string(word));
    auto* rec = db_rec<db_ram_slice>(s);
    rec->parent = ram;
    // First and last address are equal, so a slice holds one word and needs no address input:
    // source 6 is left out, and a0 serves only to select the slice.
    rec->first_address = rec->last_address = word;
    rec->source[0] = d;
    rec->source[3] = we;
    rec->source[4] = word == 0 ? -a0 : a0;
    db_tail<std::int32_t>(db_rec<db_ram>(ram))[word] = s;
    slices.push_back(s);
  }
  output("q", gate(DBRT_OR2, {gate(DBRT_AND2, {slices[0], -a0}), gate(DBRT_AND2, {slices[1], a0})}));
  ASSERT_EQ(extract(), 1);
  // A wrong row would show in the behaviour; this line also demands that the run sent no internal
  // message of this kind.
  EXPECT_EQ(fsn_test::count_sent(FSN_I_TEXT), 0);
  qls_cnf::Design design = model();
  design.set_ram_contents(0, {1, 0});
  EXPECT_EQ(qls_snf::compare(snf, design, {400, 3, {}}), "");
}

TEST_F(Memories, MemoriesWithAllRegistersHaveTheirStructure) {
  // Without contents bit 0x04 stays clear, so only the four register options are set.
  build(0xF0, {});
  ASSERT_EQ(extract(), 1);
  // Per slice: D and A registered (a DFF_F and two DELAYs each), WE and BE
  // registered, the output registered: five registers, a NOT of the clock
  // and a 4-pin write gate.
  EXPECT_EQ(count_devices(SNF_DFF_F), 4 * 5);
  EXPECT_EQ(count_devices(SNF_DELAY), 4 * 4);
  for (std::uint32_t d : snf.devices_of(SNF_RAM)) EXPECT_EQ(snf.devices()[d].pins.size(), 23u);
}

}  // namespace
