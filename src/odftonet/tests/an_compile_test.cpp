// ODF designs compiled into netlists whose logic the netlist model checks
// against the same designs built as database records.

#include <cstring>

#include "an_support.h"

namespace {

using an_test::Odf;

// Records of an expected design with the SYMBOLS record of their names.
class Expected {
 public:
  // Remembers the last record before this design's own, and finish reads from there. Construct the
  // object before making any of its records.
  Expected() : first_(db_get_last_record()) {}
  std::int32_t pin(std::int32_t type, const std::string& name, std::int32_t source = 0) {
    const std::int32_t id = db_malloc_record(type, sizeof(db_pin));
    // The offset is taken before the name is appended. symbols_ starts with one NUL, so "a", "b"
    // and "y" land at 1, 3 and 5.
    db_rec<db_pin>(id)->n.symbol = static_cast<std::uint32_t>(symbols_.size());
    db_rec<db_pin>(id)->source[0] = source;
    symbols_ += name;
    symbols_ += '\0';
    return id;
  }
  // Sources are stored in the order given, starting with source 0.
  std::int32_t prim(std::int32_t type, std::initializer_list<std::int32_t> sources) {
    const std::int32_t id = db_malloc_record(type, static_cast<std::uint32_t>(db_record_info_array[type].size));
    int k = 0;
    for (std::int32_t s : sources) *db_source(db_ptr(id), k++) = s;
    return id;
  }
  qls_cnf::Design finish() {
    // The names lie directly behind the fixed part, so the record is sized for both.
    const std::int32_t id = db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + symbols_.size()));
    db_rec<db_symbols>(id)->length = static_cast<std::int32_t>(symbols_.size());
    std::memcpy(db_tail<char>(db_rec<db_symbols>(id)), symbols_.data(), symbols_.size());
    qls_cnf::Design d;
    std::string error;
    EXPECT_TRUE(d.from_database(first_, id, &error)) << error;
    return d;
  }

 private:
  std::int32_t first_;
  std::string symbols_ = std::string(1, '\0');
};

TEST_F(Odf, AGateNetworkMeansTheSameLogicAsItsRecords) {
  // The output reads n one line before n is driven, so this also covers a forward reference. The
  // expected records have no counterpart for n: the AND feeds the output pin directly. An empty
  // result from compare means no difference.
  ASSERT_EQ(compile("gate", "A gate\nPART: AUTO\nINPUTS: a, b\nOUTPUTS: y\nNETWORK:\n"
                            "a = INP(a)\nb = INP(b)\ny = OUT(n)\nn = AND(a, b)\nEND$\n"),
            1)
      << testing::PrintToString(texts());
  Expected e;
  const std::int32_t a = e.pin(DBRT_INPUT, "a"), b = e.pin(DBRT_INPUT, "b");
  e.pin(DBRT_OUTPUT, "y", e.prim(DBRT_AND2, {a, b}));
  EXPECT_EQ(qls_cnf::compare(netlist("gate"), e.finish()), "");
}

}  // namespace
