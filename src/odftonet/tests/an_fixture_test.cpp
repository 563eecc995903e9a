// The ODF fixtures of tests/fixtures: each compiles to the netlist bytes
// kept beside it, and the netlist means the logic of the same design built
// as database records.

#include <cstdlib>
#include <cstring>
#include <functional>
#include <tuple>

#include "an_support.h"
#include "database/db_length.h"

namespace {

using an_test::Odf;

// Compiles small ODF designs and checks each result twice: byte for byte against a stored netlist,
// then by logic against a design built from database records. Each test first calls
// compile_fixture, which runs the compiler, compares the bytes and returns the netlist read back
// as a Design. It then fills a FixtureExpected, whose calls allocate records in the open database
// and return their ids, so one call's result serves as a source of the next. finish() closes that
// design, and compare must return an empty string.
std::string fixture(const std::string& name) { return qls_test::source_dir() + "/src/odftonet/tests/fixtures/" + name; }

// Records of an expected design with the SYMBOLS record of their names.
class FixtureExpected {
 public:
  // Remembers the last record present before the expected design; finish() hands it to
  // from_database together with the SYMBOLS id, so construct this before allocating any of the
  // design's records.
  FixtureExpected() : first_(db_get_last_record()) {}
  std::int32_t pin(std::int32_t type, const std::string& name, std::int32_t source = 0) {
    const std::int32_t id = db_malloc_record(type, sizeof(db_pin));
    // A pin names itself by the offset of its text in symbols_, taken before the text is appended.
    // With pins d, clk and clr in that order the offsets are 1, 3 and 7.
    db_rec<db_pin>(id)->n.symbol = static_cast<std::uint32_t>(symbols_.size());
    db_rec<db_pin>(id)->source[0] = source;
    symbols_ += name;
    symbols_ += '\0';
    return id;
  }
  // The list fills the source slots from 0 upward, and a 0 in it holds a slot's place without
  // naming a record, as in {d, 0, clk}. The list must not be longer than the slots of the type.
  std::int32_t prim(std::int32_t type, std::initializer_list<std::int32_t> sources) {
    const std::int32_t id = db_malloc_record(type, static_cast<std::uint32_t>(db_record_info_array[type].size));
    int k = 0;
    for (std::int32_t s : sources) *db_source(db_ptr(id), k++) = s;
    return id;
  }
  // The words follow the record header unchanged, so operator codes and record ids stand side by
  // side in one list. The count takes in the closing 0: {1, 0} is stored with count 2.
  std::int32_t tokens(std::initializer_list<std::int32_t> list) {
    const std::int32_t id = db_malloc_record(DBRT_EQUATION, static_cast<std::uint32_t>(sizeof(db_equation) + 4 * list.size()));
    db_rec<db_equation>(id)->count = static_cast<std::int32_t>(list.size());
    std::memcpy(db_tail<std::int32_t>(db_rec<db_equation>(id)), list.begin(), 4 * list.size());
    return id;
  }
  // Call it once, after the last pin: the SYMBOLS record is a copy of the names gathered so far,
  // and its length counts the leading and the closing zero bytes.
  qls_cnf::Design finish() {
    const std::int32_t id =
        db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + symbols_.size()));
    db_rec<db_symbols>(id)->length = static_cast<std::int32_t>(symbols_.size());
    std::memcpy(db_tail<char>(db_rec<db_symbols>(id)), symbols_.data(), symbols_.size());
    qls_cnf::Design d;
    std::string error;
    // An EXPECT is used since gtest's ASSERT macros need a function returning void; a failure is
    // recorded and the test goes on with d as it is.
    EXPECT_TRUE(d.from_database(first_, id, &error)) << error;
    return d;
  }

 private:
  std::int32_t first_;
  // Starts with one zero byte, so no pin gets offset 0.
  std::string symbols_ = std::string(1, '\0');
};

// The records of a netlist file, one line each: offset, type name, words.
std::string dump(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  // The first eight bytes are not dumped; the records are walked from offset 8 by their computed
  // lengths.
  for (std::size_t pos = 8; pos < bytes.size();) {
    const db_length_result r = db_image_length(bytes.data() + pos, bytes.size() - pos, true);
    // A length of zero or less would keep pos from advancing, so the dump ends here and keeps the
    // lines made so far.
    if (r.status != DB_LEN_OK || r.length <= 0) return out + "damaged\n";
    std::int32_t type = 0;
    std::memcpy(&type, bytes.data() + pos, 4);
    out += std::to_string(pos) + " " + db_record_info_array[type].name + ":";
    // Starts after the type word and prints at most 29 words (offsets 4 to 116). A difference
    // further on still fails the byte comparison but does not show in the dump.
    for (std::size_t w = 4; w + 4 <= static_cast<std::size_t>(r.length) && w < 120; w += 4) {
      std::int32_t v = 0;
      std::memcpy(&v, bytes.data() + pos + w, 4);
      out += " " + std::to_string(v);
    }
    out += "\n";
    pos += static_cast<std::size_t>(r.length);
  }
  return out;
}

class OdfFixture : public Odf {
 protected:
  // Compiles a fixture and checks its netlist against the golden bytes
  // (QLS_UPDATE_GOLDEN=1 writes them instead).
  qls_cnf::Design compile_fixture(const std::string& name) {
    EXPECT_EQ(compile(name, qls_test::read_file(fixture(name + ".odf"))), 1) << testing::PrintToString(texts());
    const std::vector<std::uint8_t> got = qls_test::read_bytes(dir_.file(name + ".cnf"));
    // Setting the variable to any value, even 0, turns on writing. The golden file is read back
    // afterwards, so the byte check then compares the new bytes with themselves and the test's
    // logic comparison is what still judges them.
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_bytes(fixture(name + ".cnf"), got);
    const std::vector<std::uint8_t> golden = qls_test::read_bytes(fixture(name + ".cnf"));
    // Compared as a plain condition so that a failure prints the two record dumps and not the raw
    // byte vectors.
    EXPECT_TRUE(got == golden) << "got:\n" << dump(got) << "golden:\n" << dump(golden);
    return netlist(name);
  }
};

TEST_F(OdfFixture, GatesOfTwoToTwelveInputs) {
  const qls_cnf::Design got = compile_fixture("gates");
  FixtureExpected e;
  std::int32_t in[12];
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
  for (int n = 0; n < 12; ++n) in[n] = e.pin(DBRT_INPUT, names[n]);
  // The fifth input is called ee because e is the expected design.
  const auto [a, b, c, d, ee, f, g, h, i, j, k, l] =
      std::tuple{in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9], in[10], in[11]};
  e.pin(DBRT_OUTPUT, "y2", e.prim(DBRT_AND2, {a, b}));
  e.pin(DBRT_OUTPUT, "y3", e.prim(DBRT_OR3, {a, b, c}));
  e.pin(DBRT_OUTPUT, "y4", e.prim(DBRT_NAND4, {a, b, c, d}));
  // Five inputs on a gate of six: the last one is repeated, which leaves a NOR unchanged. y7
  // repeats g once and y9 repeats i three times for the same reason.
  e.pin(DBRT_OUTPUT, "y5", e.prim(DBRT_NOR6, {a, b, c, d, ee, ee}));
  e.pin(DBRT_OUTPUT, "y7", e.prim(DBRT_BAND8, {a, b, c, d, ee, f, g, g}));
  e.pin(DBRT_OUTPUT, "y9", e.prim(DBRT_OR12, {a, b, c, d, ee, f, g, h, i, i, i, i}));
  e.pin(DBRT_OUTPUT, "y12", e.prim(DBRT_AND12, {a, b, c, d, ee, f, g, h, i, j, k, l}));
  e.pin(DBRT_OUTPUT, "yn", e.prim(DBRT_BNOR2, {a, b}));
  // XNOR with GND is the inverse of ee.
  e.pin(DBRT_OUTPUT, "yx", e.prim(DBRT_XNOR, {ee, DB_GND_ID}));
  e.pin(DBRT_OUTPUT, "yb", e.prim(DBRT_BOR2, {c, d}));
  e.pin(DBRT_OUTPUT, "ynot", e.prim(DBRT_XOR, {a, b}));
  EXPECT_EQ(qls_cnf::compare(got, e.finish()), "");
}

TEST_F(OdfFixture, EveryRegisterKind) {
  const qls_cnf::Design got = compile_fixture("registers");
  FixtureExpected e;
  const std::int32_t d = e.pin(DBRT_INPUT, "d"), clk = e.pin(DBRT_INPUT, "clk"), clr = e.pin(DBRT_INPUT, "clr");
  const std::int32_t pre = e.pin(DBRT_INPUT, "pre"), oe = e.pin(DBRT_INPUT, "oe"), k = e.pin(DBRT_INPUT, "k");
  const std::int32_t nclr = e.prim(DBRT_NOT, {clr}), npre = e.prim(DBRT_NOT, {pre});
  const std::int32_t off = DB_VCC_ID;  // an unused clear or preset: NOT of GND
  // The data goes into slot 0 and the output enable into slot 2; a pin that is always driven
  // passes VCC as its enable.
  auto tri = [&](std::int32_t in, std::int32_t enable) { return e.prim(DBRT_TRI, {in, 0, enable}); };
  e.pin(DBRT_OUTPUT, "q1", tri(e.prim(DBRT_DFFE, {d, 0, clk, nclr, npre, 0}), oe));
  // Kept in a variable because q9 reads the register itself, ahead of the tri-state buffer of q2.
  const std::int32_t f2 = e.prim(DBRT_DFFE, {d, 0, clk, off, off, 0});
  e.pin(DBRT_OUTPUT, "q2", tri(f2, DB_VCC_ID));
  const std::int32_t f3 = e.prim(DBRT_TFFE, {d, 0, clk, nclr, off, 0});
  e.pin(DBRT_OUTPUT, "q3", tri(f3, oe));
  e.pin(DBRT_OUTPUT, "q4", tri(e.prim(DBRT_TFFE, {d, 0, clk, off, npre, 0}), DB_VCC_ID));
  const std::int32_t f5 = e.prim(DBRT_JKFFE, {d, k, clk, nclr, npre, 0});
  e.pin(DBRT_OUTPUT, "q5", tri(f5, DB_VCC_ID));
  e.pin(DBRT_OUTPUT, "q6", tri(e.prim(DBRT_SRFFE, {d, k, clk, off, off, 0}), oe));
  const std::int32_t f7 = e.prim(DBRT_SRFFE, {d, k, clk, nclr, off, 0});
  e.pin(DBRT_OUTPUT, "q7", tri(f7, DB_VCC_ID));
  const std::int32_t f8 = e.prim(DBRT_MCELL, {d});
  e.pin(DBRT_OUTPUT, "q8", tri(f8, oe));
  e.pin(DBRT_OUTPUT, "q9", tri(e.prim(DBRT_MCELL, {f2}), DB_VCC_ID));
  // A second group of registers without tri-state buffers, seen from outside through q10 and q11.
  const std::int32_t r1 = e.prim(DBRT_DFFE, {d, 0, clk, nclr, npre, 0});
  const std::int32_t r2 = e.prim(DBRT_TFFE, {d, 0, clk, off, off, 0});
  const std::int32_t r3 = e.prim(DBRT_JKFFE, {d, k, clk, off, npre, 0});
  const std::int32_t r4 = e.prim(DBRT_SRFFE, {d, k, clk, nclr, off, 0});
  const std::int32_t r5 = e.prim(DBRT_LATCH, {d, 0, clk});
  const std::int32_t r6 = e.prim(DBRT_MCELL, {d});
  // An XOR tree changes its output whenever exactly one of its inputs is wrong, so one pin can
  // watch four registers.
  const std::int32_t x3 = e.prim(DBRT_XOR, {e.prim(DBRT_XOR, {r1, r2}), e.prim(DBRT_XOR, {r3, r4})});
  // Taken ahead of the buffers, so q11 depends on f3 and f8 even while oe turns q3 and q8 off.
  const std::int32_t x7 = e.prim(DBRT_XOR, {e.prim(DBRT_XOR, {f3, f5}), e.prim(DBRT_XOR, {f7, f8})});
  e.pin(DBRT_OUTPUT, "q10", x3);
  e.pin(DBRT_OUTPUT, "q11", e.prim(DBRT_XOR, {e.prim(DBRT_XOR, {r5, r6}), x7}));
  EXPECT_EQ(qls_cnf::compare(got, e.finish()), "");
}

TEST_F(OdfFixture, ABidirectionalPinReadBack) {
  const qls_cnf::Design got = compile_fixture("bidir");
  FixtureExpected e;
  const std::int32_t d = e.pin(DBRT_INPUT, "d"), oe = e.pin(DBRT_INPUT, "oe");
  const std::int32_t t = e.prim(DBRT_TRI, {d, 0, oe});
  e.pin(DBRT_BIDIR, "io", t);
  const std::int32_t en = e.pin(DBRT_INPUT, "e");
  // y reads the same record that drives io, which is how the expected design states the read-back
  // of the pin.
  e.pin(DBRT_OUTPUT, "y", e.prim(DBRT_NOT, {t}));
  const std::int32_t fb = e.prim(DBRT_TRI, {e.prim(DBRT_MCELL, {d}), 0, en});
  e.pin(DBRT_BIDIR, "p", fb);
  e.pin(DBRT_OUTPUT, "q", fb);
  EXPECT_EQ(qls_cnf::compare(got, e.finish()), "");
  // The pin driven by COIF with a real output enable became bidirectional.
  EXPECT_EQ(got.nodes().at(got.pin("p")).type, DBRT_BIDIR);
}

TEST_F(OdfFixture, NegatedEquations) {
  const qls_cnf::Design got = compile_fixture("equations");
  FixtureExpected e;
  const std::int32_t a = e.pin(DBRT_INPUT, "a"), b = e.pin(DBRT_INPUT, "b"), c = e.pin(DBRT_INPUT, "c");
  // The token words are the equation exactly as stored; a, b and c are record ids and the list
  // ends with 0.
  e.pin(DBRT_OUTPUT, "y1", e.tokens({5, a, 2, b, 3, c, 6, 8, 0}));
  e.pin(DBRT_OUTPUT, "y2", e.tokens({5, 5, a, 3, b, 6, 2, 7, c, 6, 8, 0}));
  e.pin(DBRT_OUTPUT, "y3", e.tokens({a, 4, b, 2, c, 3, 7, a, 8, 0}));
  e.pin(DBRT_OUTPUT, "y4", e.tokens({1, 0}));
  e.pin(DBRT_OUTPUT, "y5", e.tokens({5, 5, a, 3, b, 6, 8, 2, c, 6, 8, 0}));
  EXPECT_EQ(qls_cnf::compare(got, e.finish()), "");
}

TEST_F(OdfFixture, PinsWithLevelsNumbersDotsAndReplacedNames) {
  const qls_cnf::Design got = compile_fixture("pins");
  FixtureExpected e;
  const std::int32_t clk = e.pin(DBRT_INPUT, "clk"), en = e.pin(DBRT_INPUT, "en");
  // The expected name is the one the compiler writes into the netlist, since both designs' pins
  // are looked up by name.
  const std::int32_t ab = e.pin(DBRT_INPUT, "a~0~b");
  const std::int32_t n1 = e.prim(DBRT_DFFE, {ab, 0, clk, e.prim(DBRT_NOT, {en}), DB_VCC_ID, 0});
  e.pin(DBRT_OUTPUT, "q", n1);
  e.pin(DBRT_OUTPUT, "s", e.prim(DBRT_XOR, {n1, en}));
  EXPECT_EQ(qls_cnf::compare(got, e.finish()), "");
}

}  // namespace
