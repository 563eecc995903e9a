// The .ndb file: base-94 numbers, the exact layout (a small file written by
// hand), reading back, damaged files, failed writes and the .ndd dump.

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "genlib/ge_cfg.h"
#include "nam/tests/nam_test_support.h"

namespace {

using nam_test::describe;

// The database of the golden file, as the API builds it.
constexpr std::uint32_t kRegQ = 0x918;     // buried, registered, compiler entered, primitive
constexpr std::uint32_t kWire = 0x500;     // compiler entered synonym
constexpr std::uint32_t kMem = 0x8000908;  // buried RAM node, compiler entered, primitive
constexpr std::uint32_t kPinA = 0x901;     // input, compiler entered, primitive
constexpr std::uint32_t kPinB = 0x900;

// Written by hand from the layout: four paths packed into 31 bytes, five
// names renumbered in name order (base-94 "\"" is 1), fields by their bits.
const std::string kGolden = std::string("NDB006\n") +
                            "The number of symbol table entries is: 4\n"
                            "The length of the symbol table is: 31\n"
                            "\n"
                            "Index Hierarchy Path\n"
                            "----- --------------\n"
                            "!\t|top:1|reg.\n"
                            "-\t|orig:2|\n"
                            "6\t|top:1|\n"
                            ">\t|\n"
                            "\n"
                            "The number of name info structs is : 5\n"
                            "\n"
                            "InsOrder BitField SymTableIndex NextSyn SynParent Loc ChainType NextChain ChainParent "
                            "FanOut DirExp ParExp ShareExp NodeName\n"
                            "-------- -------- ------------- ------- --------- --- --------- --------- ----------- "
                            "------ ------ ------ -------- --------\n"
                            "\"\t$/y2\t>\t#\t1\t2\t%\t$\ta\n"
                            "#\t\"9xW\t>\t\"\tb\n"
                            "$\t\"dY-i\t6\tmem\t4\n"
                            "%\t\"`\"zo\t!\t&\t2\t3\t2\t1\t2\t7\t-1\tq\t-\tr.q\t\"\"\n"
                            "&\t(Um\t6\t%\tw\n";

class FileTest : public nam_test::NamTest {
 protected:
  void build_golden(nam_db_id id) {
    add(id, "|top:1|reg.q", kRegQ, 95, "|orig:2|r.q");
    add(id, "|top:1|w", kWire);
    add(id, "|top:1|mem", kMem);
    add(id, "|a", kPinA);
    add(id, "|b", kPinB);
    ASSERT_EQ(nam_make_names_equivalent(id, "|top:1|reg.q", "|top:1|w"), NAME_OK);
    ASSERT_EQ(nam_set_location_for_name(id, "|top:1|reg.q", 2, 3), NAME_OK);
    ASSERT_EQ(nam_set_chain_nodes(id, "|a", "|b", NAME_CARRY_CHAIN), NAME_OK);
    ASSERT_EQ(nam_increment_fan_out_count(id, "|a", 2), NAME_OK);
    nam_add_source_destination_pair(id, "|a", "|top:1|reg.q");
    nam_add_source_destination_pair(id, "|a", "|top:1|mem");
    nam_set_direct_expander_count(id, "|top:1|reg.q", 2);
    nam_set_parallel_expander_count(id, "|top:1|reg.q", 1);
    ASSERT_EQ(nam_set_shareable_expander_count(id, "|top:1|reg.q", 2), NAME_OK);
    nam_add_shareable_expander(id, "|top:1|reg.q", 7);
    ASSERT_EQ(nam_set_ram_cells(id, "|top:1|mem", 4), NAME_OK);
  }
  // Reads a text as a .ndb file; the result, and the id through *id.
  int read_text(const std::string& text, nam_db_id* id, const std::string& name = "damaged") {
    qls_test::write_file(ndb(name), text);
    return nam_read_ndb_file(ndb(name).c_str(), id);
  }
  // Reads every file's name lines in `pieces` pieces (0: as the size asks)
  // until the end of the test.
  void read_in_pieces(std::size_t pieces) { nam_test_read_pieces = pieces; }
  void TearDown() override {
    nam_test_read_pieces = 0;
    nam_test::NamTest::TearDown();
  }
  int open_count() {
    int n = 0;
    for (nam_db* db = nam_db_list_head; db != nullptr; db = db->next) ++n;
    return n;
  }
};

TEST(Base94, NumbersAndTheirTexts) {
  struct Case {
    std::uint32_t value;
    const char* text;
  };
  for (const Case& c : {Case{0, "!"}, Case{1, "\""}, Case{93, "~"}, Case{94, "\"!"}, Case{95, "\"\""},
                        Case{830583, "~~~"}, Case{830584, "\"!!!"}, Case{0xFFFFFFFFu, "X\"\"|J"}}) {
    char buffer[101];
    nam_decimal_to_base_94(c.value, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.text) << c.value;
    std::uint32_t back = 1;
    EXPECT_EQ(nam_base_94_to_decimal(buffer, &back), 1);
    EXPECT_EQ(back, c.value);
  }
  // The decoder takes any character; a bad digit only gives another number.
  std::uint32_t value = 0;
  EXPECT_EQ(nam_base_94_to_decimal("\x01\xff ", &value), 1);
  EXPECT_EQ(value, ((0xE0u * 94u + 0xDEu) * 94u + 0xFFu));
}

// A process pinned to a few cores reads a large file in no more pieces than
// those cores: more threads would only take turns on them.
TEST(ReadPieces, NoMoreThanTheCoresTheProcessMayRunOn) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) cores.push_back(c);
  constexpr std::size_t kLarge = std::size_t{100} << 20;
  struct Case {
    std::size_t allowed;  // cores left in the mask
    std::size_t bytes;
    std::size_t most;  // pieces at most
  };
  for (const Case& c : {Case{1, kLarge, 1}, Case{2, kLarge, 2}, Case{2, std::size_t{1} << 19, 1},
                        Case{cores.size(), kLarge, std::min<std::size_t>(cores.size(), 8)}}) {
    if (c.allowed > cores.size()) continue;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t k = 0; k < c.allowed; ++k) CPU_SET(cores[k], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    const std::size_t pieces = nam_read_pieces(c.bytes);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_GE(pieces, 1u) << c.allowed << " cores, " << c.bytes << " bytes";
    EXPECT_LE(pieces, c.most) << c.allowed << " cores, " << c.bytes << " bytes";
  }
}

TEST_F(FileTest, TheWriterProducesTheGoldenFileAndReadsItBackEqual) {
  const nam_db_id built = open_new();
  build_golden(built);
  const std::string before = describe(built);
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  EXPECT_EQ(qls_test::read_file(ndb()), kGolden);
  EXPECT_FALSE(nam_needs_to_be_written_out(built));
  EXPECT_FALSE(qls_test::file_exists(ndb() + ".tmp"));

  nam_db_id read = NAM_INVALID_NAM_ID;
  ASSERT_EQ(read_text(kGolden, &read, "again"), NAME_OK);
  EXPECT_EQ(describe(read), before);
  EXPECT_FALSE(nam_find_db(read)->fan_ins_computed);
  EXPECT_EQ(nam_find_db(read)->next_insertion_order, 5u);
  nam_test::check_tree(read);
  // Written again, the file is byte for byte the same.
  ASSERT_EQ(nam_lock_names_db(read), 1);
  nam_clear_mask_for_all_names(read, NAMC_IN_LIST);
  ASSERT_EQ(nam_write_names_db(read), NAME_OK);
  EXPECT_EQ(qls_test::read_file(ndb("again")), kGolden);
}

// The reader takes original names of the legal characters only, as it takes
// names: one it would refuse is refused when set, and the file stays readable.
TEST_F(FileTest, AnOriginalNameTheReaderWouldRefuseIsNeverStored) {
  const nam_db_id built = open_new();
  add(built, "|n", kRegQ, 0, "|orig:1|n");
  for (const char* bad : {"|src:1|x y", "b$1", "|a\tb|c"}) {
    forget_shown();
    EXPECT_EQ(nam_set_original_name_for_node_name(built, "|n", bad), NAME_ILLEGAL_CHARACTERS) << bad;
    EXPECT_EQ(nam_add_name_to_db(built, "|m", bad, kRegQ, 0), NAME_ILLEGAL_CHARACTERS) << bad;
    ASSERT_EQ(shown().size(), 2u) << bad;
    EXPECT_NE(shown()[0].find(std::string("'") + bad + "'"), std::string::npos) << shown()[0];
  }
  EXPECT_FALSE(nam_name_exists_in_db(built, "|m"));
  char original[1025];
  EXPECT_EQ(nam_get_original_name_for_node_name(built, "|n", original, sizeof original), NAME_OK);
  EXPECT_STREQ(original, "|orig:1|n") << "the name keeps the original it had";
  const std::string expected = describe(built);
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  nam_db_id read = NAM_INVALID_NAM_ID;
  ASSERT_EQ(read_text(qls_test::read_file(ndb()), &read, "again"), NAME_OK);
  EXPECT_EQ(describe(read), expected);
}

// Another writer may number the names in another order: the reader places
// each line by its number and attaches the names one by one.
TEST_F(FileTest, NamesNumberedOutOfOrderReadTheSame) {
  const nam_db_id built = open_new();
  build_golden(built);
  std::string text = kGolden;
  // |a becomes 2 and |b 1, with the references to them.
  for (auto [from, to] : {std::pair<std::string, std::string>{"\"\t$/y2\t>\t#\t1", "#\t$/y2\t>\t\"\t1"},
                          {"#\t\"9xW\t>\t\"\tb", "\"\t\"9xW\t>\t#\tb"}}) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  nam_db_id read = NAM_INVALID_NAM_ID;
  ASSERT_EQ(read_text(text, &read, "reordered"), NAME_OK);
  EXPECT_EQ(describe(read), describe(built));
  nam_test::check_tree(read);
}

// A large file's name lines are read in pieces on several threads: the
// database is the same for any number of pieces, including more pieces than
// lines, names numbered out of order and a name's fields spread over two
// lines (which a piece cannot read alone).
TEST_F(FileTest, NameLinesReadInPiecesGiveTheSameDatabase) {
  const nam_db_id built = open_new();
  build_golden(built);
  const std::string expected = describe(built);
  std::string reordered = kGolden;
  for (auto [from, to] : {std::pair<std::string, std::string>{"\"\t$/y2\t>\t#\t1", "#\t$/y2\t>\t\"\t1"},
                          {"#\t\"9xW\t>\t\"\tb", "\"\t\"9xW\t>\t#\tb"}})
    reordered.replace(reordered.find(from), from.size(), to);
  std::string spread = kGolden;
  spread.replace(spread.find("\"dY-i\t6\tmem"), 11, "\"dY-i\n6\tmem");
  for (std::size_t pieces : {2, 3, 5, 9}) {
    read_in_pieces(pieces);
    for (const auto& [what, text] : {std::pair<const char*, std::string>{"golden", kGolden},
                                     {"reordered", reordered}, {"spread", spread}}) {
      nam_db_id read = NAM_INVALID_NAM_ID;
      ASSERT_EQ(read_text(text, &read, what), NAME_OK) << what << ", pieces " << pieces;
      EXPECT_EQ(describe(read), expected) << what << ", pieces " << pieces;
      nam_test::check_tree(read);
      nam_unlock_names_db(read);
      nam_close_names_db(read);
    }
  }
}

// The reader keeps one set of fields for all the lines it reads: a name with
// every field that comes before the leaf (class, location, chain, fan-outs
// and expanders), followed by names with none of them, gives them none, not
// even the row and column that only the name lists show of a name without
// a location.
TEST_F(FileTest, FieldsBeforeTheLeafStayWithTheirOwnLine) {
  const char* const names[] = {"|p|a", "|p|b", "|p|c", "|p|y", "|p|z"};
  auto places = [&names](nam_db_id id) {
    std::string text;
    for (const char* name : names) {
      const name_info* record = nam_find_record(id, name);
      text += std::string(name) + "@" + std::to_string(record->row) + "," + std::to_string(record->column) + " ";
    }
    return text;
  };
  const nam_db_id built = open_new();
  for (const char* name : {"|p|a", "|p|b", "|p|c", "|p|y"}) add(built, name, kRegQ);
  add(built, "|p|z", kWire);
  ASSERT_EQ(nam_make_names_equivalent(built, "|p|a", "|p|z"), NAME_OK);
  ASSERT_EQ(nam_set_location_for_name(built, "|p|a", 2, 3), NAME_OK);
  ASSERT_EQ(nam_set_chain_nodes(built, "|p|a", "|p|y", NAME_CARRY_CHAIN), NAME_OK);
  ASSERT_EQ(nam_increment_fan_out_count(built, "|p|a", 1), NAME_OK);
  nam_add_source_destination_pair(built, "|p|a", "|p|c");
  nam_set_direct_expander_count(built, "|p|a", 2);
  nam_set_parallel_expander_count(built, "|p|a", 1);
  ASSERT_EQ(nam_set_shareable_expander_count(built, "|p|a", 1), NAME_OK);
  nam_add_shareable_expander(built, "|p|a", 7);
  const std::string expected = describe(built), expected_places = places(built);
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  const std::string text = qls_test::read_file(ndb());
  for (std::size_t pieces : {1, 2, 3}) {
    read_in_pieces(pieces);
    nam_db_id read = NAM_INVALID_NAM_ID;
    ASSERT_EQ(read_text(text, &read, "fields"), NAME_OK) << "pieces " << pieces;
    EXPECT_EQ(describe(read), expected) << "pieces " << pieces;
    EXPECT_EQ(places(read), expected_places) << "pieces " << pieces;
    nam_unlock_names_db(read);
    nam_close_names_db(read);
  }
}

// A database of a few thousand names with synonyms, chains, fan-outs and
// locations reads the same in one piece and in several.
TEST_F(FileTest, ALargerFileReadsTheSameInPieces) {
  const nam_db_id built = open_new();
  constexpr int kNames = 3000;
  auto name_of = [](int i) {
    return "|top|blk" + std::to_string(i / 16) + ":" + std::to_string(i % 7) + "|n" + std::to_string(i % 16);
  };
  // Every 97th name from the first has a synonym, the name after it.
  for (int i = 0; i < kNames; ++i) add(built, name_of(i).c_str(), i % 97 == 1 ? kWire : kRegQ, i + 1);
  for (int i = 0; i + 1 < kNames; i += 97) {
    ASSERT_EQ(nam_make_names_equivalent(built, name_of(i).c_str(), name_of(i + 1).c_str()), NAME_OK);
    ASSERT_EQ(nam_set_location_for_name(built, name_of(i).c_str(), i % 40, i % 13), NAME_OK);
  }
  for (int i = 5; i + 1 < kNames; i += 131) {
    if (i % 97 == 1 || (i + 1) % 97 == 1) continue;  // chains join primitives only
    ASSERT_EQ(nam_set_chain_nodes(built, name_of(i).c_str(), name_of(i + 1).c_str(), NAME_CASCADE_CHAIN), NAME_OK);
    ASSERT_EQ(nam_increment_fan_out_count(built, name_of(i).c_str(), 2), NAME_OK);
    nam_add_source_destination_pair(built, name_of(i).c_str(), name_of(kNames - 1 - i).c_str());
    nam_add_source_destination_pair(built, name_of(i).c_str(), name_of(i / 2).c_str());
  }
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  const std::string text = qls_test::read_file(ndb());
  const std::string expected = describe(built);
  for (std::size_t pieces : {1, 4, 8}) {
    read_in_pieces(pieces);
    nam_db_id read = NAM_INVALID_NAM_ID;
    ASSERT_EQ(read_text(text, &read, "large"), NAME_OK) << pieces;
    EXPECT_EQ(describe(read), expected) << pieces;
    nam_test::check_tree(read);
    nam_unlock_names_db(read);
    nam_close_names_db(read);
  }
  // One order named on two lines far apart is found across the pieces.
  const std::size_t last_line = text.rfind('\n', text.size() - 2) + 1;
  std::string twice = text;
  twice[last_line] = text[text.find("\n\"\t") + 1];
  read_in_pieces(8);
  forget_shown();
  nam_db_id id = NAM_INVALID_NAM_ID;
  EXPECT_EQ(read_text(twice, &id, "twice"), NAME_FILE_ERROR);
  EXPECT_EQ(shown().size(), 1u);
}

// Name lines of the common form (order, bits, path, leaf and perhaps a
// database id, nothing else) read as their fields say whatever their
// spacing, the length of their numbers' texts or their length: one such
// line is changed in a file of many, and read in one piece and in several.
// A change that leaves the fields as they were reads the same database; a
// bad field is refused; a byte below the blank inside a number is a digit.
TEST_F(FileTest, PlainLinesReadAsTheirFieldsSayHoweverTheyAreSpaced) {
  const nam_db_id built = open_new();
  for (int i = 0; i < 120; ++i) {
    const std::string name =
        "|top|blk" + std::to_string(i / 8) + ":" + std::to_string(i % 3) + "|n" + std::to_string(i);
    add(built, name.c_str(), kRegQ, 1000 + i);
  }
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  const std::string text = qls_test::read_file(ndb());
  const std::string expected = describe(built);
  auto base94 = [](std::uint32_t value) {
    char digits[8];
    nam_decimal_to_base_94(value, digits, sizeof digits);
    return std::string(digits);
  };
  // The name lines begin after the rule under the column heads.
  const std::size_t first_line = text.find('\n', text.find("\n--------") + 1) + 1;
  struct Case {
    const char* what;
    std::size_t line;                                             // the line changed, from 0, in name order
    std::function<std::string(std::vector<std::string>)> change;  // of the line's fields
    int result;
    std::function<void(nam_db_id)> check;  // what the database read holds, when it reads; none: the built one
  };
  auto join = [](const std::vector<std::string>& fields, const std::vector<std::string>& gaps) {
    std::string line = fields[0];
    for (std::size_t k = 1; k < fields.size(); ++k) line += gaps[(k - 1) % gaps.size()] + fields[k];
    return line;
  };
  const std::vector<std::string> names = nam_test::names_in_order(built);
  auto with_leaf = [&names](std::size_t line, const std::string& leaf) {
    return names[line].substr(0, names[line].rfind('|') + 1) + leaf;
  };
  std::string id_digits;  // the database id's digits of the line changed last
  const Case cases[] = {
      {"white space of every kind between the fields", 40,
       [&](std::vector<std::string> f) {
         return join(f, {" ", "\t\t", "\r", "\v \f"});
       },
       NAME_OK, nullptr},
      {"white space before the first field", 41,
       [&](std::vector<std::string> f) { return "  \t" + join(f, {"\t"}); }, NAME_OK, nullptr},
      {"the order with leading zero digits, five and more", 42,
       [&](std::vector<std::string> f) {
         f[0] = "!!!!" + f[0];
         return join(f, {"\t"});
       },
       NAME_OK, nullptr},
      {"every number with a leading zero digit", 43,
       [&](std::vector<std::string> f) {
         for (std::size_t k : {0u, 1u, 2u, 4u}) f[k] = "!" + f[k];
         return join(f, {"\t"});
       },
       NAME_OK, nullptr},
      {"a line longer than 48 bytes", 44,
       [&](std::vector<std::string> f) { return join(f, {std::string(40, ' ')}); }, NAME_OK, nullptr},
      {"a leaf of 16 characters", 45,
       [&](std::vector<std::string> f) {
         f[3] = (f[3] + "abcdefghijklmnop").substr(0, 16);
         return join(f, {"\t"});
       },
       NAME_OK,
       [&](nam_db_id id) {
         const std::string leaf = names[45].substr(names[45].rfind('|') + 1);
         EXPECT_NE(record(id, with_leaf(45, (leaf + "abcdefghijklmnop").substr(0, 16)).c_str()), nullptr);
         EXPECT_EQ(record(id, names[45].c_str()), nullptr);
       }},
      {"a leaf of 17 characters", 45,
       [&](std::vector<std::string> f) {
         f[3] = (f[3] + "abcdefghijklmnopq").substr(0, 17);
         return join(f, {"\t"});
       },
       NAME_OK,
       [&](nam_db_id id) {
         const std::string leaf = names[45].substr(names[45].rfind('|') + 1);
         EXPECT_NE(record(id, with_leaf(45, (leaf + "abcdefghijklmnopq").substr(0, 17)).c_str()), nullptr);
         EXPECT_EQ(record(id, names[45].c_str()), nullptr);
       }},
      {"no database id, and no bit for it", 51,
       [&](std::vector<std::string> f) {
         std::uint32_t bits = 0;
         nam_base_94_to_decimal(f[1], &bits);
         f[1] = base94(bits & ~NAMC_CONTAINS_DATABASE_ID);
         f.pop_back();
         return join(f, {"\t"});
       },
       NAME_OK, [&](nam_db_id id) { EXPECT_EQ(record(id, names[51].c_str())->database_id, 0); }},
      {"a bad byte in the leaf", 46,
       [&](std::vector<std::string> f) {
         f[3][1] = '%';
         return join(f, {"\t"});
       },
       NAME_FILE_ERROR, nullptr},
      {"a bad byte behind the leaf", 47,
       [&](std::vector<std::string> f) {
         f[3] += '\x01';
         return join(f, {"\t"});
       },
       NAME_FILE_ERROR, nullptr},
      {"the order 0", 48,
       [&](std::vector<std::string> f) {
         f[0] = "!";
         return join(f, {"\t"});
       },
       NAME_FILE_ERROR, nullptr},
      {"an order past the count", 49,
       [&](std::vector<std::string> f) {
         f[0] = base94(121);
         return join(f, {"\t"});
       },
       NAME_FILE_ERROR, nullptr},
      {"a path offset inside an entry", 50,
       [&](std::vector<std::string> f) {
         std::uint32_t offset = 0;
         nam_base_94_to_decimal(f[2], &offset);
         f[2] = base94(offset + 1);
         return join(f, {"\t"});
       },
       NAME_FILE_ERROR, nullptr},
      {"a byte below the blank among the database id's digits", 52,
       [&](std::vector<std::string> f) {
         id_digits = f[4];
         f[4].insert(1, 1, '\x01');
         return join(f, {"\t"});
       },
       NAME_OK,
       [&](nam_db_id id) {
         // Each digit is its byte less 33, modulo 256.
         ASSERT_EQ(id_digits.size(), 2u);
         const auto digit = [](char c) {
           return (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - 33u) & 0xFFu;
         };
         EXPECT_EQ(record(id, names[52].c_str())->database_id,
                   static_cast<std::int32_t>((digit(id_digits[0]) * 94 + digit('\x01')) * 94 +
                                             digit(id_digits[1])));
       }},
      {"a location in the bits, and its fields before the leaf", 54,
       [&](std::vector<std::string> f) {
         std::uint32_t bits = 0;
         nam_base_94_to_decimal(f[1], &bits);
         f[1] = base94(bits | NAMC_CONTAINS_LOCATION);
         f.insert(f.begin() + 3, {"3", "4"});
         return join(f, {"\t"});
       },
       NAME_OK,
       [&](nam_db_id id) {
         const name_info* info = record(id, names[54].c_str());
         EXPECT_EQ(info->row, 3);
         EXPECT_EQ(info->column, 4);
       }},
  };
  for (const Case& c : cases)
    for (std::size_t pieces : {1, 3}) {
      SCOPED_TRACE(testing::Message() << c.what << ", pieces " << pieces);
      read_in_pieces(pieces);
      std::size_t at = first_line;
      for (std::size_t k = 0; k < c.line; ++k) at = text.find('\n', at) + 1;
      const std::size_t end = text.find('\n', at);
      std::vector<std::string> fields;
      for (std::size_t from = at; from < end;) {
        const std::size_t tab = std::min(text.find('\t', from), end);
        fields.push_back(text.substr(from, tab - from));
        from = tab + 1;
      }
      ASSERT_EQ(fields.size(), 5u) << text.substr(at, end - at);
      const std::string changed = c.change(fields);
      const std::string damaged = text.substr(0, at) + changed + text.substr(end);
      nam_db_id id = NAM_INVALID_NAM_ID;
      ASSERT_EQ(read_text(damaged, &id, "plain"), c.result);
      if (c.result != NAME_OK) {
        EXPECT_EQ(id, NAM_INVALID_NAM_ID);
        continue;
      }
      if (c.check)
        c.check(id);
      else
        EXPECT_EQ(describe(id), expected);
      nam_unlock_names_db(id);
      nam_close_names_db(id);
    }
}

// Every byte at every place of a long path, past the first sixteen bytes
// too: the read takes the legal characters and refuses the rest.
TEST_F(FileTest, EveryByteAtEveryPlaceOfALongPathIsToldLegalOrNot) {
  const nam_db_id built = open_new();
  const std::string path = "|abcdefghijklmnopqrstuvwxyz0123456789ABCD|";
  add(built, (path + "n").c_str(), kRegQ);
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  const std::string text = qls_test::read_file(ndb());
  const std::size_t at = text.find("\t" + path + "\n") + 1;
  ASSERT_NE(at, std::string::npos);
  for (std::size_t place : {1, 2, 15, 16, 17, 18, 31, 32, 33, 40})
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      SCOPED_TRACE(testing::Message() << "place " << place << ", byte " << byte);
      std::string changed = text;
      changed[at + place] = c;
      nam_db_id read = NAM_INVALID_NAM_ID;
      const bool legal = nam_is_legal_name_character(c);
      ASSERT_EQ(read_text(changed, &read, "bytes"), legal ? NAME_OK : NAME_FILE_ERROR);
      if (!legal) continue;
      std::string name = path + "n";
      name[place] = c;
      EXPECT_NE(nam_lookup(nam_find_db(read), name.c_str()), nullptr);
      nam_unlock_names_db(read);
      nam_close_names_db(read);
    }
}

// The tree a read builds of names in order is balanced whatever their
// count, in one piece and in several, and stays so as names are added and
// removed after the read (which trust every node's balance).
TEST_F(FileTest, TreesOfEverySizeReadBalanced) {
  for (int count : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100}) {
    const nam_db_id built = open_new("sized");
    auto name_of = [](int i) { return "|top|b" + std::to_string(100 + i / 5) + "|n" + std::to_string(1000 + i); };
    for (int i = 0; i < count; ++i) add(built, name_of(i).c_str(), kRegQ, i + 1);
    ASSERT_EQ(nam_write_names_db(built), NAME_OK);
    const std::string text = qls_test::read_file(ndb("sized"));
    nam_unlock_names_db(built);
    nam_close_names_db(built);
    for (std::size_t pieces : {1, 3}) {
      SCOPED_TRACE(testing::Message() << count << " names, pieces " << pieces);
      read_in_pieces(pieces);
      nam_db_id read = NAM_INVALID_NAM_ID;
      ASSERT_EQ(read_text(text, &read, "sized"), NAME_OK);
      const std::vector<const name_info*> records = nam_test::check_tree(read);
      ASSERT_EQ(records.size(), static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) EXPECT_EQ(nam_full_name(records[i], nam_find_db(read)->sym_table), name_of(i));
      nam_lock_names_db(read);
      add(read, "|top|b100|n0999");
      add(read, "|top|z");
      ASSERT_EQ(nam_delete_name_from_db(read, name_of(count / 2).c_str(), 0), NAME_OK);
      EXPECT_EQ(nam_test::check_tree(read).size(), static_cast<std::size_t>(count + 1));
      nam_unlock_names_db(read);
      nam_close_names_db(read);
    }
  }
}

TEST_F(FileTest, AnEmptyDatabaseEndsAtTheRuleAndReadsBackEmpty) {
  const nam_db_id id = open_new();
  nam_find_db(id)->modified = true;
  ASSERT_EQ(nam_write_names_db(id), NAME_OK);
  const std::string text = qls_test::read_file(ndb());
  const std::size_t names = kGolden.find("The number of name info");
  const std::size_t lines = kGolden.find("\"\t$/y2");
  EXPECT_EQ(text, "NDB006\nThe number of symbol table entries is: 0\nThe length of the symbol table is: 0\n\n"
                  "Index Hierarchy Path\n----- --------------\n\n" +
                      kGolden.substr(names, lines - names).replace(37, 1, "0"));
  nam_db_id read = NAM_INVALID_NAM_ID;
  ASSERT_EQ(read_text(text, &read, "empty"), NAME_OK);
  EXPECT_TRUE(nam_is_db_empty(read));
  EXPECT_EQ(nam_find_db(read)->root[NAME_NAME_KEY], nullptr);
}

// Damaged files: each is refused whole, with the statement of the table.
TEST_F(FileTest, DamagedFilesAreRefusedWithTheirMessage) {
  struct Case {
    const char* what;
    std::string from, to;  // the change made to the golden text
    bool message;
  };
  const std::string rule_dash = "------ -------- --------\n";
  const Case cases[] = {
      {"another tag", "NDB006", "NDB005", false},
      {"fan-out count 0", "\t2\t%\t$\ta\n", "\t0\t%\t$\ta\n", true},
      {"chain type 4", "\t#\t1\t2", "\t#\t4\t2", true},
      {"insertion order above M", "&\t(Um", "'\t(Um", true},
      {"second offset off its place", "-\t|orig:2|", ".\t|orig:2|", true},
      {"rule with a dash missing", rule_dash, "----- -------- --------\n", true},
      {"negative entry count", "entries is: 4", "entries is: -4", true},
      {"length that the paths do not fill", "table is: 31", "table is: 40", true},
      {"length the paths overrun", "table is: 31", "table is: 20", true},
      {"huge name count", "structs is : 5", "structs is : 99999999", true},
      {"bad digit in a reference", "\t>\t\"\tb\n", "\t>\t\x7f\tb\n", true},
      {"bad digit in a path offset", "\"dY-i\t6\tmem", "\"dY-i\t\xfe\tmem", true},
      {"path offset inside a path", "\"dY-i\t6\tmem", "\"dY-i\t\"\tmem", true},
      {"two lines with one order", "&\t(Um", "%\t(Um", true},
      {"one name twice", "#\t\"9xW\t>\t\"\tb\n", "#\t\"9xW\t>\t\"\ta\n", true},
      {"synonym parent outside its class", "&\t(Um\t6\t%\tw", "&\t(Um\t6\t#\tw", true},
      {"chain parent that does not reach its member", "#\t\"9xW\t>\t\"\tb", "#\t\"9xW\t>\t#\tb", true},
      {"node name longer than 1,024", "\tmem\t4", "\t" + std::string(1025, 'm') + "\t4", true},
      {"illegal character in a name", "\tmem\t4", "\tm%m\t4", true},
  };
  for (std::size_t pieces : {0, 2, 4})
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pieces " << pieces);
    read_in_pieces(pieces);
    std::string text = kGolden;
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    forget_shown();
    const int before = open_count();
    nam_db_id id = 7;
    EXPECT_EQ(read_text(text, &id), NAME_FILE_ERROR) << c.what;
    EXPECT_EQ(id, NAM_INVALID_NAM_ID) << c.what;
    EXPECT_EQ(open_count(), before) << c.what << ": nothing of the file stays loaded";
    const std::vector<std::string> messages = shown();
    if (c.message) {
      ASSERT_EQ(messages.size(), 1u) << c.what;
      EXPECT_NE(messages[0].find("damaged.ndb"), std::string::npos) << c.what;
    } else {
      EXPECT_TRUE(messages.empty()) << c.what;
    }
  }
}

// Every prefix of the file is refused (or, whole, read) without reading out
// of bounds.
TEST_F(FileTest, EveryTruncationIsRefused) {
  for (std::size_t pieces : {0, 3})
  for (std::size_t n = 0; n < kGolden.size(); ++n) {
    read_in_pieces(pieces);
    nam_db_id id = NAM_INVALID_NAM_ID;
    const int result = read_text(kGolden.substr(0, n), &id);
    if (result == NAME_OK) {
      // Only the final line feed may go.
      EXPECT_EQ(n, kGolden.size() - 1);
      continue;
    }
    EXPECT_EQ(result, NAME_FILE_ERROR) << n;
  }
}

TEST_F(FileTest, AFileWithAnotherTagOpensAsAnEmptyOldDatabaseSilently) {
  qls_test::write_file(ndb(), "NDB005\nwhatever");
  forget_shown();
  const nam_db_id id = open_old();
  EXPECT_TRUE(nam_is_db_empty(id));
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(nam_find_db(id)->old_or_merged_db);
}

TEST_F(FileTest, AFailedWriteKeepsTheOldFileAndTheNeedToWrite) {
  const nam_db_id id = open_new();
  build_golden(id);
  qls_test::write_file(ndb(), "old contents");
  struct Case {
    const char* what;
    std::function<void()> arrange, undo;
    const char* message;
  };
  const std::string temp = ndb() + ".tmp";
  const Case cases[] = {
      {"temporary file cannot be made", [&] { std::filesystem::create_directory(temp); },
       [&] { std::filesystem::remove(temp); }, "Can't open file"},
      {"disk full", [&] { std::filesystem::create_symlink("/dev/full", temp); }, [] {}, "Can't write file"},
  };
  for (const Case& c : cases) {
    c.arrange();
    forget_shown();
    EXPECT_EQ(nam_write_names_db(id), NAME_FILE_ERROR) << c.what;
    EXPECT_EQ(qls_test::read_file(ndb()), "old contents") << c.what;
    EXPECT_TRUE(nam_needs_to_be_written_out(id)) << c.what;
    ASSERT_EQ(shown().size(), 1u) << c.what;
    EXPECT_NE(shown()[0].find(c.message), std::string::npos) << c.what << ": " << shown()[0];
    EXPECT_NE(shown()[0].find("top.ndb"), std::string::npos) << c.what;
    c.undo();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp))) << c.what;
  }
  // The file cannot take the place of a directory of its name.
  std::filesystem::remove(ndb());
  std::filesystem::create_directory(ndb());
  forget_shown();
  EXPECT_EQ(nam_write_names_db(id), NAME_FILE_ERROR);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].find("Can't move file"), std::string::npos) << shown()[0];
  EXPECT_FALSE(qls_test::file_exists(temp));
  std::filesystem::remove(ndb());
  EXPECT_EQ(nam_write_names_db(id), NAME_OK);
  EXPECT_EQ(qls_test::read_file(ndb()), kGolden);
}

// A FIFO named as the file takes the bytes and stays a FIFO, with no
// temporary file left beside it.
TEST_F(FileTest, AFifoNamedAsTheFileGetsTheBytesAndStays) {
  const nam_db_id id = open_new();
  build_golden(id);
  {
    qls_test::FifoReader reader(ndb());
    ASSERT_EQ(nam_write_names_db(id), NAME_OK);
    EXPECT_EQ(reader.bytes(), kGolden);
  }
  struct stat status {};
  ASSERT_EQ(lstat(ndb().c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_FALSE(qls_test::file_exists(ndb() + ".tmp"));
}

TEST_F(FileTest, MoreNamesThanTheFileHoldsIsAClearErrorAndNoFile) {
  const nam_db_id id = open_new();
  add(id, "|a");
  nam_db* db = nam_find_db(id);
  db->num_name_infos = NAM_MAX_NAMES_IN_FILE + 1;  // as many names as a huge design would bring
  forget_shown();
  EXPECT_EQ(nam_write_names_db(id), NAME_FILE_ERROR);
  db->num_name_infos = 1;
  EXPECT_FALSE(qls_test::file_exists(ndb()));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].find("830583"), std::string::npos) << shown()[0];
  EXPECT_TRUE(nam_needs_to_be_written_out(id));
}

TEST_F(FileTest, AWrittenNewDatabaseTakesThePlaceAndIdsOfTheOldOne) {
  const nam_db_id old_id = open_old();
  nam_db_id shared = NAM_INVALID_NAM_ID;
  ASSERT_EQ(nam_open_names_db(design().c_str(), &shared, NAM_OLD_DB), NAME_OK);
  ASSERT_EQ(shared, old_id);
  nam_unlock_names_db(old_id);
  const nam_db_id new_id = open_new();
  // Not modified: nothing is written, yet the new database takes over.
  ASSERT_EQ(nam_write_names_db(new_id), NAME_OK);
  EXPECT_FALSE(qls_test::file_exists(ndb()));
  EXPECT_TRUE(nam_is_same_db(old_id, new_id));
  EXPECT_TRUE(nam_find_db(new_id)->old_or_merged_db);
  EXPECT_EQ(nam_find_db(new_id)->use_count, 3);
  EXPECT_EQ(nam_find_db(new_id)->ids, (std::vector<nam_db_id>{old_id, new_id}));
  // Unlocking after the write tells the shell.
  forget_shown();
  nam_unlock_names_db(new_id);
  EXPECT_EQ(shell_.rec.supervisor, (std::vector<UINT>{NAM_QLSM_NAMES_DB_UPDATE}));
}

TEST_F(FileTest, WritingRenumbersTheUniqueIds) {
  const nam_db_id id = open_new();
  add(id, "|z");
  add(id, "|a");
  std::uint32_t unique = 0;
  nam_get_unique_id_for_name(id, "|z", &unique);
  EXPECT_EQ(unique, 1u);
  ASSERT_EQ(nam_write_names_db(id), NAME_OK);
  nam_get_unique_id_for_name(id, "|z", &unique);
  EXPECT_EQ(unique, 2u);
}

TEST_F(FileTest, TheDumpSaysEverythingOfEveryName) {
  ge_put_cfg("DUMP_NAMES_DB", "on");
  const nam_db_id id = open_new();
  build_golden(id);
  ASSERT_EQ(nam_write_names_db(id), NAME_OK);
  ge_put_cfg("DUMP_NAMES_DB", nullptr);
  EXPECT_EQ(qls_test::read_file(dir_.file("top.ndd")),
            "\n\nThe number of name info structs is : 5\n\n\n"
            "NODE NAME: |a\n"
            "ATTRIBUTES:  input compiler_entered primitive_name\n"
            "A carry chain exists between this node and |b\n"
            "2 Fan Outs: \n\t|top:1|reg.q\n\t|top:1|mem\n"
            "\n"
            "NODE NAME: |b\n"
            "ATTRIBUTES:  compiler_entered primitive_name\n"
            "The head of this chain is: |a\n"
            "\n"
            "NODE NAME: |top:1|mem\n"
            "ATTRIBUTES:  buried ram compiler_entered primitive_name\n"
            "\n"
            "NODE NAME: |top:1|reg.q\n"
            "ORIGINAL NAME: |orig:2|r.q\n"
            "ATTRIBUTES:  buried registered compiler_entered primitive_name\n"
            "Next node in list of equivalent names: |top:1|w\n"
            "Location: Row 2, Column 3\n"
            "Database ID: 95\n"
            "2 Direct Expanders\n"
            "1 Parallel Expanders\n"
            "2 Shareable Expanders: 7 -1\n"
            "\n"
            "NODE NAME: |top:1|w\n"
            "ATTRIBUTES:  compiler_entered synonym\n"
            "Equivalent primitive name: |top:1|reg.q\n"
            "\n");
}

}  // namespace

namespace {

// Swaps the case of every letter.
std::string other_case(std::string text) {
  for (char& c : text)
    if (std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(c ^ 0x20);
  return text;
}

}  // namespace

// Paths of every length from 1 to 150 characters (so that entries start on
// every position of a 64-bit word and entries span several words), the
// top-level path and names without any, read in one piece and in several:
// each record's path length is its path's, the last entry of the table
// included, and the read table's index finds every path in either letter
// case and no path that differs in a character that is not a letter.
TEST_F(FileTest, PathsOfEveryLengthReadBackWithTheirLengthsAndIndex) {
  const nam_db_id built = open_new();
  std::vector<std::string> paths;
  for (int k = 1; k <= 150; ++k) {
    std::string path = "|";
    for (int i = 0; i < k; ++i) path += "aB_[]:.-~/9z"[static_cast<std::size_t>(i * 7 + k) % 12];
    path += "|";
    paths.push_back(path);
    add(built, (path + "n" + std::to_string(k)).c_str(), kRegQ, k);
    add(built, (path + "M" + std::to_string(k)).c_str(), kRegQ, k);
  }
  add(built, "|top", kPinA);
  add(built, "plain", kPinB);
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  const std::string text = qls_test::read_file(ndb());
  const std::string expected = describe(built);
  for (std::size_t pieces : {1, 3}) {
    SCOPED_TRACE(testing::Message() << "pieces " << pieces);
    read_in_pieces(pieces);
    nam_db_id read = NAM_INVALID_NAM_ID;
    ASSERT_EQ(read_text(text, &read, "paths"), NAME_OK);
    EXPECT_EQ(describe(read), expected);
    nam_test::check_tree(read);
    const nam_sym_table& table = nam_find_db(read)->sym_table;
    for (const name_info* info : nam_test::check_tree(read)) {
      const std::string path = table.text_at(info->sym_table_index);
      EXPECT_EQ(info->path_size, path == NAM_NULL_HPATH ? 0u : path.size()) << path;
    }
    for (std::uint32_t offset : table.indices) {
      const std::string path = table.text_at(static_cast<std::int32_t>(offset));
      table.last_found = -1;
      std::int32_t found = -1;
      EXPECT_EQ(nam_get_sym_table_index(table, other_case(path), &found), 1) << path;
      EXPECT_EQ(found, static_cast<std::int32_t>(offset)) << path;
      for (auto [from, to] : {std::pair<char, char>{'_', '-'}, {'[', '{'}, {'.', ':'}}) {
        std::string changed = path;
        const std::size_t at = changed.find(from);
        if (at == std::string::npos) continue;
        changed[at] = to;
        table.last_found = -1;
        if (std::find(paths.begin(), paths.end(), changed) == paths.end()) {
          EXPECT_EQ(nam_get_sym_table_index(table, changed, &found), 0) << changed;
        }
      }
    }
    nam_unlock_names_db(read);
    nam_close_names_db(read);
  }
}

// Reading takes tree nodes from the pool in runs and keeps its text's and
// table's memory from one read for the next: reads of files large and small,
// refused truncations of the larger file from the longest down (the kept text
// holds the longer file's bytes behind each), and databases built name by
// name while read ones are open, all keep their own nodes and records.
TEST_F(FileTest, ReadsOneAfterAnotherKeepTheirOwnMemory) {
  const nam_db_id built = open_new("large");
  for (int i = 0; i < 4000; ++i)
    add(built, ("|top|blk" + std::to_string(i / 16) + "|n" + std::to_string(i % 16)).c_str(), kRegQ, i + 1);
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  const std::string large = qls_test::read_file(ndb("large"));
  const std::string large_expected = describe(built);
  const nam_db_id golden_built = open_new("golden");
  build_golden(golden_built);
  const std::string golden_expected = describe(golden_built);
  for (std::size_t pieces : {0, 4}) {
    SCOPED_TRACE(testing::Message() << "pieces " << pieces);
    read_in_pieces(pieces);
    nam_db_id first = NAM_INVALID_NAM_ID, small = NAM_INVALID_NAM_ID, second = NAM_INVALID_NAM_ID;
    ASSERT_EQ(read_text(large, &first, "first"), NAME_OK);
    ASSERT_EQ(read_text(kGolden, &small, "small"), NAME_OK);
    const std::size_t last_line = large.rfind('\n', large.size() - 2) + 1;
    for (std::size_t cut : {last_line + 1, last_line - 1, large.size() / 2, large.size() / 5}) {
      nam_db_id id = NAM_INVALID_NAM_ID;
      EXPECT_EQ(read_text(large.substr(0, cut), &id, "cut"), NAME_FILE_ERROR) << cut;
    }
    // A database built name by name takes nodes one at a time beside the runs.
    const nam_db_id mixed = open_new("mixed");
    for (int i = 0; i < 600; ++i) add(mixed, ("|m|x" + std::to_string(i)).c_str());
    ASSERT_EQ(read_text(large, &second, "second"), NAME_OK);
    for (int i = 0; i < 600; i += 3) nam_delete_name_from_db(mixed, ("|m|x" + std::to_string(i)).c_str(), 0);
    EXPECT_EQ(nam_test::check_tree(mixed).size(), 400u);
    EXPECT_EQ(describe(first), large_expected);
    EXPECT_EQ(describe(second), large_expected);
    EXPECT_EQ(describe(small), golden_expected);
    nam_test::check_tree(first);
    nam_test::check_tree(second);
    for (nam_db_id id : {first, mixed, small, second}) {
      nam_unlock_names_db(id);
      nam_close_names_db(id);
    }
  }
}

// A file read again while another database stays open (so that the pool
// cannot start again from its first chunk) takes the records and nodes the
// last read of it gave back, in one piece and in several: it takes no new
// memory at every read.
TEST_F(FileTest, AFileReadAgainTakesTheMemoryTheLastReadGaveBack) {
  const nam_db_id built = open_new("again");
  for (int i = 0; i < 3000; ++i)
    add(built, ("|top|blk" + std::to_string(i / 16) + "|n" + std::to_string(i % 16)).c_str(), kRegQ, i + 1);
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  const std::string text = qls_test::read_file(ndb("again"));
  const std::string expected = describe(built);
  // The blocks of a database's records and nodes.
  auto blocks = [](nam_db_id id) {
    std::set<const void*> held;
    nam_stack stack;
    nam_tree_node* current = nam_find_db(id)->root[NAME_NAME_KEY];
    int ok = 1;
    while (nam_tree_node* node = nam_get_next_inorder_node(&current, &stack, &ok)) {
      held.insert(node);
      held.insert(node->info);
    }
    nam_free_stack(&stack);
    return held;
  };
  for (std::size_t pieces : {1, 4}) {
    SCOPED_TRACE(testing::Message() << "pieces " << pieces);
    read_in_pieces(pieces);
    std::set<const void*> last;
    for (int round = 0; round < 3; ++round) {
      nam_db_id read = NAM_INVALID_NAM_ID;
      ASSERT_EQ(read_text(text, &read, "read"), NAME_OK);
      EXPECT_EQ(describe(read), expected) << round;
      const std::set<const void*> held = blocks(read);
      if (round > 0) EXPECT_EQ(held, last) << round;
      last = held;
      nam_unlock_names_db(read);
      nam_close_names_db(read);
    }
  }
}

// Two records compare as the texts of their full names do (letters in
// either case alike), whether they share a path or not: paths that differ
// early, late or only in case, a path that begins another, the null path,
// leaves that decide, and names at the length limit.
TEST(Records, CompareAsTheirFullNames) {
  nam_sym_table table;
  std::vector<std::pair<std::string, std::string>> names = {
      {"|top|blk1|", "n1"},          {"|top|blk1|", "N1"},          {"|top|blk1|", "n10"},
      {"|top|blk10|", "n1"},         {"|top|Blk1|", "a"},           {"|top|blk1|sub|", "a"},
      {"|top|blk1|sub|", "Zz"},      {"|top|blk2|", "n0"},          {"|", "top"},
      {"&null_hpath&", "plain"},     {"&null_hpath&", "Plain2"},    {"|abcdefgh|ijklmnop|", "q"},
      {"|abcdefgh|ijklmnoq|", "a"},  {"|abcdefgh|ijklmno|", "pq"},  {"|ABCDEFGH|IJKLMNOP|", "Q"},
      {"|" + std::string(1000, 'k') + "|", std::string(30, 'x')},
      {"|" + std::string(1000, 'k') + "|", std::string(30, 'x') + "y"},
      {"|" + std::string(1000, 'k') + "|", std::string(21, 'x')},
      {"|" + std::string(1021, 'k') + "|", "a"},
  };
  std::vector<name_info> records(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& path = names[k].first;
    records[k].sym_table_index = static_cast<std::int32_t>(table.hpaths.size());
    records[k].path_size = static_cast<std::uint16_t>(path == NAM_NULL_HPATH ? 0 : path.size());
    records[k].name = names[k].second;
    table.hpaths.insert(table.hpaths.end(), path.begin(), path.end());
    table.hpaths.push_back('\0');
  }
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (std::size_t a = 0; a < records.size(); ++a)
    for (std::size_t b = 0; b < records.size(); ++b) {
      const std::string full_a = nam_full_name(&records[a], table);
      const std::string full_b = nam_full_name(&records[b], table);
      char text[NAM_MAX_NAME + 1];
      const int expected =
          nam_compare_with_record(nam_get_full_source_name(&records[a], table, text, sizeof text), &records[b], table);
      EXPECT_EQ(sign(nam_compare_records(&records[a], &records[b], table)), sign(expected))
          << full_a.substr(0, 40) << " against " << full_b.substr(0, 40);
      if (full_a.size() < NAM_MAX_NAME && full_b.size() < NAM_MAX_NAME) {
        EXPECT_EQ(sign(expected), sign(nam_stricmp(full_a, full_b))) << full_a << " against " << full_b;
      }
    }
}

// The path index keeps the first entry of each text, finds it in either
// letter case through every growth of its slots, and tells apart texts
// whose hashes meet (characters that differ only in bit 5 but are not
// letters, such as '@' and '`', '[' and '{').
TEST(PathIndex, FindsTheFirstEntryOfEachTextInEitherCase) {
  nam_sym_table table;
  auto add_entry = [&table](const std::string& text) {
    const auto offset = static_cast<std::uint32_t>(table.hpaths.size());
    table.hpaths.insert(table.hpaths.end(), text.begin(), text.end());
    table.hpaths.push_back('\0');
    table.indices.push_back(offset);
    return offset;
  };
  EXPECT_EQ(table.lookup.find("|a|"), table.lookup.end());
  std::vector<std::pair<std::string, std::uint32_t>> firsts;
  for (int k = 0; k < 700; ++k) {
    const std::string text = "|Blk" + std::to_string(k) + (k % 3 == 0 ? "@" : k % 3 == 1 ? "[" : "") + "|";
    const std::uint32_t offset = add_entry(text);
    ASSERT_TRUE(table.lookup.insert(offset)) << text;
    firsts.emplace_back(text, offset);
    // The same text in the other case, and the character's partner in bit 5.
    EXPECT_FALSE(table.lookup.insert(add_entry(other_case(text)))) << text;
    std::string partner = text;
    for (char& c : partner)
      if (c == '@' || c == '[') c = static_cast<char>(c | 0x20);
    if (partner != text) {
      EXPECT_EQ(table.lookup.find(partner), table.lookup.end()) << partner;
      const std::uint32_t at = add_entry(partner);
      EXPECT_TRUE(table.lookup.insert(at)) << partner;
      firsts.emplace_back(partner, at);
    }
  }
  EXPECT_EQ(table.lookup.size(), firsts.size());
  for (const auto& [text, offset] : firsts)
    for (const std::string& key : {text, other_case(text)}) {
      const std::uint32_t* found = table.lookup.find(key);
      ASSERT_NE(found, table.lookup.end()) << key;
      EXPECT_EQ(*found, offset) << key;
    }
  EXPECT_EQ(table.lookup.find("|Blk700|"), table.lookup.end());
  EXPECT_EQ(table.lookup.find("|Blk1"), table.lookup.end());
  table.lookup.clear();
  EXPECT_EQ(table.lookup.size(), 0u);
  EXPECT_EQ(table.lookup.find(firsts.front().first), table.lookup.end());
}

// Pieces claim the orders between their first lines' orders without
// atomics: lines that leave their piece's range, first lines whose orders
// do not rise, and orders named twice within a range or across ranges read
// as reading the lines one after the other does, for every number of pieces.
TEST_F(FileTest, LinesOutsideTheirPiecesRangeReadAsInTurn) {
  const nam_db_id built = open_new();
  constexpr int kNames = 400;
  for (int i = 0; i < kNames; ++i)
    add(built, ("|top|blk" + std::to_string(i / 16) + "|n" + std::to_string(i % 16)).c_str(), kRegQ, i + 1);
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  const std::string text = qls_test::read_file(ndb());
  // The name lines, one a string with its line feed, behind the rule.
  const std::size_t first = text.find("\n\"\t") + 1;
  std::vector<std::string> lines;
  for (std::size_t at = first; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kNames));
  auto joined = [&](const std::vector<std::string>& v) {
    std::string out = text.substr(0, first);
    for (const std::string& line : v) out += line;
    return out;
  };
  auto order_of = [](const std::string& line) { return line.substr(0, line.find('\t')); };
  auto with_order = [](const std::string& line, const std::string& order) {
    return order + line.substr(line.find('\t'));
  };
  // Two lines exchange everything but their orders.
  auto exchange_names = [&](std::string& a, std::string& b) {
    const std::string old_a = a;
    a = with_order(b, order_of(old_a));
    b = with_order(old_a, order_of(b));
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> change;
  };
  const Case cases[] = {
      {"unchanged", [](std::vector<std::string>&) {}},
      {"lines swapped across the file", [](std::vector<std::string>& v) { std::swap(v[10], v[390]); }},
      {"neighbours swapped", [](std::vector<std::string>& v) { std::swap(v[199], v[200]); }},
      {"the last line first",
       [](std::vector<std::string>& v) { std::rotate(v.begin(), v.end() - 1, v.end()); }},
      {"the lines backwards", [](std::vector<std::string>& v) { std::reverse(v.begin(), v.end()); }},
      {"a late order twice",
       [&](std::vector<std::string>& v) { v[300] = with_order(v[300], order_of(v[10])); }},
      {"an early order twice",
       [&](std::vector<std::string>& v) { v[10] = with_order(v[10], order_of(v[300])); }},
      {"neighbours' order twice",
       [&](std::vector<std::string>& v) { v[201] = with_order(v[201], order_of(v[200])); }},
      {"the last order on the first line",
       [&](std::vector<std::string>& v) { v[0] = with_order(v[0], order_of(v[kNames - 1])); }},
      // Names out of name order on lines in order: the tree is built by
      // attaching them, found early or only by the last lines' check.
      {"two names exchanged", [&](std::vector<std::string>& v) { exchange_names(v[5], v[300]); }},
      {"the first and last names exchanged", [&](std::vector<std::string>& v) { exchange_names(v[0], v.back()); }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> changed = lines;
    c.change(changed);
    const std::string variant = joined(changed);
    read_in_pieces(1);
    nam_db_id in_turn = NAM_INVALID_NAM_ID;
    const int expected = read_text(variant, &in_turn, "in_turn");
    const std::string expected_db = expected == NAME_OK ? describe(in_turn) : "";
    if (expected == NAME_OK) {
      EXPECT_EQ(expected_db, describe(built)) << c.what;
      nam_test::check_tree(in_turn);
      nam_unlock_names_db(in_turn);
      nam_close_names_db(in_turn);
    }
    for (std::size_t pieces : {2, 3, 5, 8}) {
      read_in_pieces(pieces);
      forget_shown();
      nam_db_id read = NAM_INVALID_NAM_ID;
      EXPECT_EQ(read_text(variant, &read, "variant"), expected) << c.what << ", pieces " << pieces;
      if (expected != NAME_OK) {
        EXPECT_EQ(shown().size(), 1u) << c.what << ", pieces " << pieces;
        continue;
      }
      EXPECT_EQ(describe(read), expected_db) << c.what << ", pieces " << pieces;
      nam_test::check_tree(read);
      nam_unlock_names_db(read);
      nam_close_names_db(read);
    }
  }
}

// Tokens end at white space of every kind: runs of it between the fields,
// at every alignment, read as a tab does; a byte that is not white space
// (the controls beside '\t' to '\r', and bytes whose low seven bits are
// white space) joins the tokens around it, so the line it is put in is
// refused, and inside a number it is a digit.
TEST_F(FileTest, TokensEndAtWhiteSpaceOfEveryKindAndAlignment) {
  const nam_db_id built = open_new();
  build_golden(built);
  const std::string expected = describe(built);
  const std::size_t lines = kGolden.find("\n\"\t") + 1;
  const char* runs[] = {"\t", " ", "\v", "\f", "\r", "  \t", "\t\n\t ", "\r\n"};
  for (std::size_t shift = 0; shift < 9; ++shift)
    for (std::size_t pieces : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "shift " << shift << ", pieces " << pieces);
      read_in_pieces(pieces);
      std::string text = kGolden.substr(0, lines);
      std::size_t k = shift;
      for (std::size_t at = lines; at < kGolden.size(); ++at) {
        if (kGolden[at] == '\n') {
          text += "\n" + std::string(shift, ' ');
        } else if (kGolden[at] == '\t') {
          text += runs[k++ % std::size(runs)];
        } else {
          text += kGolden[at];
        }
      }
      nam_db_id read = NAM_INVALID_NAM_ID;
      ASSERT_EQ(read_text(text, &read, "spaced"), NAME_OK);
      EXPECT_EQ(describe(read), expected);
      nam_unlock_names_db(read);
      nam_close_names_db(read);
    }
  for (char joiner : {'\x08', '\x0e', '\x1f', '\x7f', '\x89', '\x8a', '\x8d', '\xa0'})
    for (std::size_t line = 0; line < 5; ++line) {
      SCOPED_TRACE(testing::Message()
                   << "byte " << static_cast<int>(static_cast<unsigned char>(joiner)) << ", line " << line);
      std::size_t at = lines;
      for (std::size_t k = 0; k < line; ++k) at = kGolden.find('\n', at) + 1;
      std::string text = kGolden;
      text[kGolden.find('\t', at)] = joiner;
      nam_db_id read = NAM_INVALID_NAM_ID;
      EXPECT_EQ(read_text(text, &read, "joined"), NAME_FILE_ERROR);
    }
  // Inside a number such a byte is a digit like any other: the database id
  // of |top:1|reg.q, "\"\"" (95), takes one between its digits.
  for (char digit : {'\x08', '\x0e', '\x1f', '\x7f', '\x89', '\x8a', '\x8d', '\xa0'}) {
    const auto value =
        static_cast<std::int32_t>((94 + ((static_cast<unsigned char>(digit) - 33u) & 0xFFu)) * 94 + 1);
    std::string text = kGolden;
    text.replace(text.find("\tr.q\t\"\"\n"), 8, std::string("\tr.q\t\"") + digit + "\"\n");
    nam_db_id read = NAM_INVALID_NAM_ID;
    ASSERT_EQ(read_text(text, &read, "digit"), NAME_OK)
        << static_cast<int>(static_cast<unsigned char>(digit));
    EXPECT_EQ(nam_lookup(nam_find_db(read), "|top:1|reg.q")->database_id, value);
    nam_unlock_names_db(read);
    nam_close_names_db(read);
  }
}

// A name or path holding a byte that no name may hold is refused wherever
// the byte sits in it (a byte in front of a token, inside it or behind it,
// before the white space that ends it), in one piece and in several; the
// legal characters are taken at every place of a name.
TEST_F(FileTest, ABadByteAnywhereInANameOrPathIsRefused) {
  const char bad[] = {'%', '&', '"', '*', '{', '\x01', '\x80', '\xff'};
  struct Place {
    const char* what;
    std::string token;   // as the golden text holds it, with what marks it
    std::size_t offset;  // where in it the byte goes
    bool added;          // put in before that place instead of in place of its byte
  };
  const Place places[] = {
      {"name, first", "\tmem\t4", 1, false},
      {"name, middle", "\tmem\t4", 2, false},
      {"name, last", "\tmem\t4", 3, false},
      {"name, behind it", "\tmem\t4", 4, true},
      {"leaf of a synonym, only", "\tw\n", 1, false},
      {"leaf on the last line, behind it", "\tw\n", 2, true},
      {"leaf on the last line, behind it, the file's end", "\tw\n", 2, true},
      {"path, first", "6\t|top:1|\n", 2, false},
      {"path, middle", "6\t|top:1|\n", 5, false},
      {"path, last", "6\t|top:1|\n", 8, false},
      {"path, behind it", "6\t|top:1|\n", 9, true},
  };
  for (std::size_t pieces : {1, 3})
    for (const Place& p : places)
      for (char c : bad) {
        SCOPED_TRACE(testing::Message() << p.what << ", byte " << static_cast<int>(static_cast<unsigned char>(c))
                                        << ", pieces " << pieces);
        read_in_pieces(pieces);
        std::string text = kGolden;
        const std::size_t at = text.find(p.token);
        ASSERT_NE(at, std::string::npos);
        if (p.added)
          text.insert(at + p.offset, 1, c);
        else
          text[at + p.offset] = c;
        if (std::string_view(p.what).ends_with("the file's end")) text.pop_back();
        nam_db_id id = NAM_INVALID_NAM_ID;
        EXPECT_EQ(read_text(text, &id), NAME_FILE_ERROR);
        EXPECT_EQ(id, NAM_INVALID_NAM_ID);
      }
  const nam_db_id built = open_new();
  const char* names[] = {"|p:1|_[]:.-~/9zA", "|p:1|~", "|p:1|[", "|p:1|a.b-c", "|q_[x]:2.~/|Z9", "/x"};
  for (const char* name : names) add(built, name, kRegQ);
  ASSERT_EQ(nam_write_names_db(built), NAME_OK);
  const std::string text = qls_test::read_file(ndb());
  for (std::size_t pieces : {1, 3}) {
    read_in_pieces(pieces);
    nam_db_id read = NAM_INVALID_NAM_ID;
    ASSERT_EQ(read_text(text, &read, "legal"), NAME_OK) << pieces;
    EXPECT_EQ(describe(read), describe(built)) << pieces;
    nam_unlock_names_db(read);
    nam_close_names_db(read);
  }
}

// The reader tells names of one path in name order from names out of it by
// their leaves as the database orders them: letters fold to lower case (so
// '_' and '[' come before every letter, while their codes lie between the
// capitals' and the small letters'), and a leaf comes before the longer
// leaves it begins.  Two names of one path, written in name order, read
// back the same as written and with their lines exchanged, the tree in name
// order either way.
TEST_F(FileTest, LeavesOfOnePathAreOrderedAsTheDatabaseOrdersThem) {
  const std::pair<const char*, const char*> pairs[] = {
      {"_x", "A"},
      {"[", "Ab"},
      {"_", "Z"},
      {"a", "ab"},
      {"Ab", "abc"},
      {"b", "B0"},
      {"9", "90"},
      {"z", "~"},
      // Leaves about sixteen characters long: differing in the sixteenth,
      // one beginning the other, both longer.
      {"abcdefghijklmnoa", "ABCDEFGHIJKLMNOZ"},
      {"abcdefghijklmno", "ABCDEFGHIJKLMNOp"},
      {"abcdefghijklmnop", "abcdefghijklmnopA"},
      {"abcdefghijklmnopqa", "ABCDEFGHIJKLMNOPQB"},
  };
  for (auto [first, second] : pairs) {
    const nam_db_id built = open_new();
    add(built, (std::string("|top:1|") + first).c_str(), kRegQ);
    add(built, (std::string("|top:1|") + second).c_str(), kRegQ);
    add(built, "|other|n", kRegQ);
    ASSERT_EQ(nam_write_names_db(built), NAME_OK);
    const std::string expected = describe(built);
    const std::string text = qls_test::read_file(ndb());
    // The name lines, and the file with the first two exchanged but for
    // their orders.
    std::vector<std::string> lines;
    const std::size_t first_line = text.find("\n\"\t") + 1;
    for (std::size_t at = first_line; at < text.size();) {
      const std::size_t end = text.find('\n', at) + 1;
      lines.push_back(text.substr(at, end - at));
      at = end;
    }
    ASSERT_EQ(lines.size(), 3u);
    const std::size_t k = lines[0].ends_with("\tn\n") ? 1 : 0;
    ASSERT_TRUE(lines[k].ends_with(std::string("\t") + first + "\n")) << lines[k];
    std::string exchanged = text.substr(0, first_line);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::size_t from = n == k ? k + 1 : n == k + 1 ? k : n;
      exchanged += lines[n].substr(0, lines[n].find('\t')) + lines[from].substr(lines[from].find('\t'));
    }
    nam_unlock_names_db(built);
    nam_close_names_db(built);
    const std::string* variants[] = {&text, &exchanged};
    for (std::size_t pieces : {1, 3})
      for (const std::string* variant : variants) {
        SCOPED_TRACE(testing::Message() << first << " and " << second << (variant == &text ? "" : ", exchanged")
                                        << ", pieces " << pieces);
        read_in_pieces(pieces);
        nam_db_id read = NAM_INVALID_NAM_ID;
        ASSERT_EQ(read_text(*variant, &read, "leaves"), NAME_OK);
        EXPECT_EQ(describe(read), expected);
        nam_test::check_tree(read);
        nam_unlock_names_db(read);
        nam_close_names_db(read);
      }
  }
}
