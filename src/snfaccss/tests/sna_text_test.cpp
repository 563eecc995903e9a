// The texts of the codes and the readable dump.

#include "genlib/ge_cfg.h"
#include "snfaccss/tests/sna_test_support.h"

namespace {

using sna_test::Builder;
using sna_test::SnaTest;

TEST(SnaTextForms, CodesReadAsTheirNamesAndOthersAsUnknown) {
  EXPECT_STREQ(sna_get_node_type_string(0), "");
  EXPECT_STREQ(sna_get_node_type_string(3), "In/Out");
  EXPECT_STREQ(sna_get_node_type_string(5), "Unknown");
  EXPECT_STREQ(sna_get_node_attribute_string(0), "Buried");
  EXPECT_STREQ(sna_get_node_attribute_string(4), "");
  EXPECT_STREQ(sna_get_node_attribute_string(-1), "Unknown");
  EXPECT_STREQ(sna_get_device_type_string(0), "");
  EXPECT_STREQ(sna_get_device_type_string(24), "COMPILED_BDD");
  EXPECT_STREQ(sna_get_device_type_string(29), "RAM");
  EXPECT_STREQ(sna_get_device_type_string(30), "Unknown");
  EXPECT_STREQ(sna_get_tag_type_string(0), "");
  // The tag types have a hole in their numbering: 9 reads as unknown although 0 and 10 on either
  // side are known.
  EXPECT_STREQ(sna_get_tag_type_string(9), "Unknown");
  EXPECT_STREQ(sna_get_tag_type_string(10), "Group and State information");
  EXPECT_STREQ(sna_get_tag_type_string(19), "Quellis Version");
  EXPECT_STREQ(sna_get_tag_type_string(22), "RAM Tag");
  EXPECT_STREQ(sna_get_tag_type_string(23), "Unknown");
  EXPECT_STREQ(sna_get_tag_type_string(-3), "Unknown");
  EXPECT_STREQ(sna_get_direction_string(2), "Right");
  EXPECT_STREQ(sna_get_direction_string(3), "Unknown");
}

TEST_F(SnaTest, TheDumpOfANewNetlistAndOfATag) {
  const std::string path = file("d.txt");
  Builder b(file("n.snf"));
  // Twenty bytes give a full row of 16 and a short row of 4, padded so that its text column lines
  // up. The values sit at the edges of printable ASCII: the space and '~' show as themselves,
  // while 00, 7F, 80 and FF become dots.
  b.tag(SNF_TAG_PIN_INFO, sna_test::bytes_of({'A', 'b', ' ', 0, 0x7F, 0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, '~', '0', '{', 0xFF}));
  sna_dump_snf(path.c_str(), b.h);
  const std::string text = qls_test::read_file(path);
  const std::size_t date_end = text.find('\n', text.find('\n') + 1);
  EXPECT_EQ(text.substr(0, text.find('\n')), "SNFAccess Version 1.0 01/15/27");
  // The 24 characters of asctime stand between the two line ends, so the positions differ by 25.
  // The date itself changes from run to run.
  EXPECT_EQ(date_end - text.find('\n'), 25u) << "the asctime form";
  // Entry 0 of a table is counted but not listed: a node count of 3 prints nodes 1 and 2, a device
  // count of 1 prints none.
  EXPECT_EQ(text.substr(date_end + 1),
            "\nHeader:\n=======\n\nHierarchy Count: 1\nHierarchy Block Count: 1\nSymbol Count: 1\n"
            "Symbol Block Count: 1\nNode Count: 3\nDevice Count: 1\nDevice Block Count: 1\nName Count: 1\n"
            "Names Root: 0\n"
            "\nHierarchies table:\n================\n\n\n"
            "\nSymbols table:\n==============\n\n\n"
            "\nNodes:\n======\n\n"
            "  1: Internal Buried   net id   0 device 0   \n"
            "  2: Internal Buried   net id   0 device 0   \n"
            "\nDevices:\n========\n\n"
            "\nNames:\n======\n\n"
            "\nTag Fields:\n===========\n\n"
            "\nTag 1 (20) -- Pin and package information:\n"
            "41 62 20 00 7f 80 01 02 03 04 05 06 07 08 09 0a Ab .............\n"
            "7e 30 7b ff                                     ~0{.\n\n");
}

TEST_F(SnaTest, TheDumpCarriesTheReleaseMarkWhenFullVersionIsOn) {
  ASSERT_EQ(ge_put_cfg("FULL_VERSION", "On"), 1);
  EXPECT_STREQ(sna_version_text(), "Version 1.0 RC1 01/15/27");
  ge_put_cfg("FULL_VERSION", nullptr);
  EXPECT_STREQ(sna_version_text(), "Version 1.0 01/15/27");
}

TEST_F(SnaTest, ADumpNeedsAReadLockAndAWritablePath) {
  Builder b(file("n.snf"));
  take_messages();
  sna_dump_snf(file("no/dir/d.txt").c_str(), b.h);
  EXPECT_TRUE(one_message("Can't write file"));
  b.finish();
  // Without the lock the dump must stop before it opens its output, or an empty d.txt would stay
  // behind.
  sna_dump_snf(file("d.txt").c_str(), b.h);
  EXPECT_FALSE(qls_test::file_exists(file("d.txt")));
  EXPECT_TRUE(one_message(sna_test::kNoLock));
}

TEST_F(SnaTest, TheDumpSkipsTheUnusedRestOfAStringPage) {
  Builder b(file("p.snf"));
  b.symbol(std::string(16000, 'a'));
  b.symbol(std::string(500, 'b'));  // starts the second page
  b.symbol("c");
  const std::string path = file("d.txt");
  sna_dump_snf(path.c_str(), b.h);
  const std::string text = qls_test::read_file(path);
  // The 16,000 letters and their closing zero leave 383 bytes or fewer of the 16,384-byte page,
  // too few for 500 more. The b's fill 16384 to 16883, their zero is at 16884, and the next symbol
  // follows at 16885.
  EXPECT_NE(text.find("16384: " + std::string(500, 'b') + "\n16885: c\n"), std::string::npos);
}

}  // namespace
