// Random scripts of edits, motions and selections on random documents.
// After every command that opens an undo step, one undo must give back the
// document as it was before the command, byte for byte, with its caret and
// selection, and a second the command's result; after every command the
// store's invariants hold and no internal error was shown.  A failure names
// its seed; TED_PROPERTY_SEED=<seed> replays that script alone, printing the
// edit state and a short form of the lines after each command.
#include <cstdio>
#include <cstdlib>
#include <random>

#include "mw/mw_box.h"
#include "tedw/tests/ted_fixture.h"

namespace {

using Property = ted_test::Fixture;

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  std::string line() {
    static const char* kPieces[] = {"a", "bc", " ", "\t", "_", "+", "x1", "\xC3\xA7", "\r", "\f", "%", "Q"};
    std::string s;
    if (chance(3)) s = std::string(static_cast<std::size_t>(pick(2015, 2027)), 'w');
    for (int n = pick(0, 8); n > 0; --n) s += kPieces[pick(0, 11)];
    return s.size() > TED_MAX_LINE_LENGTH ? s.substr(0, TED_MAX_LINE_LENGTH) : s;
  }

  std::string document() {
    std::string s;
    for (int n = pick(1, 10); n > 0; --n) s += line() + "\n";
    return s;
  }

  std::string typed() {
    static const char* kKeys[] = {"a", "Z", " ", "\\t", "\\r", "\\b", "_", "-", "\\xC3", "\\xA7"};
    std::string s;
    for (int n = pick(1, 6); n > 0; --n) s += kKeys[pick(0, 9)];
    return s;
  }

  std::string command(ted_doc_id doc) {
    const int lines = ted_b_get_max_lines(doc);
    auto cell = [&] {
      const int l = pick(1, lines + 1);
      const char* t = ted_b_get_line(doc, static_cast<std::uint32_t>(l <= lines ? l : lines));
      const int len = static_cast<int>(std::strlen(t));
      return std::to_string(pick(0, len + 2)) + " " + std::to_string(l);
    };
    static const char* kKeys[] = {"right", "left", "wright", "wleft", "up", "down", "home", "end", "pgup", "pgdn", "top",
                                  "bottom"};
    switch (pick(0, 19)) {
      case 0: return "caret " + cell();
      case 1: return "move " + std::string(kKeys[pick(0, 11)]) + " 3";
      case 2:
      case 3: return "shift " + std::string(kKeys[pick(0, 11)]) + " 2";
      case 4: return "select " + cell() + " " + cell();
      case 5: return "words " + cell() + " " + cell();
      case 6: return "lines " + cell() + " " + cell();
      case 7: return "block " + cell() + " " + cell();
      case 8:
      case 9:
      case 10: return "type " + typed();
      case 11: return "del";
      case 12: return chance(50) ? "cut" : "copy";
      case 13: return "paste";
      case 14: return "delete";
      case 15: return "undo";
      case 16: return chance(50) ? "indent" : "outdent";
      case 17: return "drop " + cell() + (chance(50) ? " copy" : "");
      case 18: return chance(50) ? "overwrite " + std::string(chance(50) ? "on" : "off")
                                 : "autoindent " + std::string(chance(50) ? "on" : "off");
      default: return "tab " + std::to_string(pick(1, 8));
    }
  }

 private:
  std::mt19937 rng_;
};

// One line of a replayed script: the command, the edit state, and the
// lines (long ones by their start and length, bytes outside ASCII as dots).
void trace(const std::string& command, ted_doc_id doc) {
  std::string lines;
  for (std::int32_t l = 1; l <= ted_b_get_max_lines(doc); ++l) {
    const std::string t = ted_b_get_line(doc, static_cast<std::uint32_t>(l));
    lines += (t.size() > 20 ? t.substr(0, 10) + "~" + std::to_string(t.size()) : t) + "|";
  }
  for (char& c : lines)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '.';
  std::printf("%-30s %s  %s\n", command.c_str(), ted_test::state_text(doc).c_str(), lines.c_str());
}

struct snapshot {
  std::string text, state;
  bool operator==(const snapshot&) const = default;
};

snapshot snap(ted_doc_id doc) { return {ted_test::doc_text(doc), ted_test::state_text(doc)}; }

TEST_F(Property, UndoGivesBackThePreviousDocumentAndRedoTheResult) {
  int steps = 0;
  const char* only = std::getenv("TED_PROPERTY_SEED");
  for (unsigned seed = 1; seed <= 500; ++seed) {
    if (only != nullptr && seed != static_cast<unsigned>(std::atoi(only))) continue;
    Generator g(seed);
    MwResetClipboard();  // each script starts from an empty clipboard
    clp_init();
    const ted_doc_id doc = load(g.document());
    ted_test::Script script(doc);
    std::string history;
    for (int n = 0; n < 40; ++n) {
      const std::string command = g.command(doc);
      history += command + "\n";
      script.settle(command);
      const snapshot before = snap(doc);
      std::string error;
      ASSERT_TRUE(script.run(command, &error)) << error;
      if (only != nullptr) trace(command, doc);
      ASSERT_EQ(ted_test::check_store(doc), "") << "seed " << seed << ":\n" << history;
      if (!script.opened_step) continue;
      ++steps;
      const snapshot after = snap(doc);
      ted_b_undo(doc);
      ASSERT_EQ(ted_test::check_store(doc), "") << "seed " << seed << ", undone:\n" << history;
      ASSERT_TRUE(ted_test::same_bytes(ted_test::doc_text(doc), before.text)) << "seed " << seed << ":\n" << history;
      ASSERT_EQ(ted_test::state_text(doc), before.state) << "seed " << seed << ":\n" << history;
      ted_b_undo(doc);
      ASSERT_EQ(snap(doc), after) << "seed " << seed << ", redone:\n" << history;
    }
    for (const auto& b : shell_.rec.boxes)
      ASSERT_NE(b.style & 0xF0u, static_cast<unsigned>(MB_ICONHAND)) << "an internal error: " << b.text << "\nseed " << seed << ":\n" << history;
    boxes();
  }
  if (only == nullptr) {
    EXPECT_GT(steps, 5000);
  }
}

}  // namespace
