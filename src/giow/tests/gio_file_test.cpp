// Graphic design and symbol files: exact bytes, round trips and damaged files.
#include <sys/stat.h>

#include <functional>

#include "gio_fixtures.h"

namespace {

using gio_test::Drawings;
using gio_test::hex;
using gio_test::count;

TEST_F(Drawings, EmptyGraphicDrawingIsWrittenAsItsTwentyOneBytes) {
  std::string path = dir_.file("empty.gdf");
  ASSERT_EQ(run([&] { gio_write_drawing(make(GIO_GRAPHIC_EDITOR, path)); }), 0);
  EXPECT_EQ(hex(qls_test::read_bytes(path)), "47 44 46 00 00 00 06 00 00 65 03 02 02 44 66 6A 70 07 D0 04 74");
}

struct fixture {
  const char* name;
  const char* file;
  int editor;
  std::function<void(gio_drawing_handle)> build;
};

void PrintTo(const fixture& f, std::ostream* out) { *out << f.name; }

class RoundTrip : public Drawings, public ::testing::WithParamInterface<fixture> {};

// Written, read back and written again, a drawing gives the same bytes.
TEST_P(RoundTrip, WrittenReadAndWrittenAgainIsByteForByteTheSame) {
  const fixture& f = GetParam();
  std::string first = dir_.file(std::string("first_") + f.file);
  std::string second = dir_.file(std::string("second_") + f.file);
  ASSERT_EQ(run([&] {
              gio_drawing_handle h = make(f.editor, first);
              if (f.editor == GIO_SYMBOL_EDITOR) gio_db_delete_lists(h);
              f.build(h);
              gio_write_drawing(h);
              gio_drawing_handle again = make(f.editor, first);
              gio_db_delete_lists(again);
              gio_read_drawing(again, false);
              gio_db_set_drawing_name(again, second.c_str());
              gio_write_drawing(again);
            }),
            0)
      << ged_u_err_last_msg();
  std::vector<std::uint8_t> a = qls_test::read_bytes(first);
  EXPECT_GT(a.size(), 21u);
  EXPECT_EQ(gio_test::first_difference(a, qls_test::read_bytes(second)), "same");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoundTrip,
    ::testing::Values(fixture{"schematic", "all.gdf", GIO_GRAPHIC_EDITOR, gio_test::build_schematic},
                      fixture{"symbol", "counter.sym", GIO_SYMBOL_EDITOR, gio_test::build_symbol},
                      fixture{"alternating", "aba.gdf", GIO_GRAPHIC_EDITOR, gio_test::build_alternating}),
    [](const ::testing::TestParamInfo<fixture>& info) { return std::string(info.param.name); });

}  // namespace
