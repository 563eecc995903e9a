// The Search Node Database dialog over a names database written for the
// test: names with their synonyms, a synonym that stands for its name, the
// observable-only box that merges in the names entered by dialogs, the
// pattern field following the selection, and type-ahead that wraps.
#include "asg_fixture.h"

#include "asgw/asg_search.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"

#include <strings.h>

#include <algorithm>

namespace {

using namespace asg_test;

class Search : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    open_project();
    nam_db_id id = NAM_NULL_DB_ID;
    ASSERT_EQ(nam_open_names_db(design_.c_str(), &id, NAM_NEW_DB), NAME_OK);
    ASSERT_EQ(nam_lock_names_db(id), 1);
    struct Name {
      const char* name;
      std::uint32_t mask;
    };
    // Compiled names carry 0x100 and are default names (0x200); registered
    // ones are buried (0x8).
    constexpr std::uint32_t kReg = 0x8 | 0x10 | 0x300;
    for (const Name& n : {Name{"|bus2", 0x1 | 0x300}, Name{"|bus10", 0x1 | 0x300}, Name{"|b", kReg},
                          Name{"|b_syn1", kReg}, Name{"|b_syn2", kReg}, Name{"|out", 0x2 | 0x40 | 0x300},
                          Name{"typed", 0x80}})
      ASSERT_EQ(nam_add_name_to_db(id, n.name, nullptr, static_cast<std::int32_t>(n.mask), 0), NAME_OK) << n.name;
    ASSERT_EQ(nam_make_names_equivalent(id, "|b", "|b_syn1"), NAME_OK);
    ASSERT_EQ(nam_make_names_equivalent(id, "|b", "|b_syn2"), NAME_OK);
    ASSERT_EQ(nam_write_names_db(id), NAME_OK);
    nam_unlock_names_db(id);
    nam_close_names_db(id);
    asg_set_hrw_ids_and_project_state(nullptr);
    nam_db_id none = NAM_NULL_DB_ID;
    asg_set_n_get_names_db_id(1, &none);
  }
  void TearDown() override {
    asg_open_n_close_names_db(0);
    Dialogs::TearDown();
  }
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    const asg_search_rows& r = asg_search_current_rows();
    for (std::size_t i = 0; i < r.row_text.size(); ++i) out.push_back((r.synonym[i] ? " -> " : "") + std::string(r.row_text[i]));
    return out;
  }
  static void select_rows(std::vector<int> rows) {
    SendDlgItemMessage(dialog(), ASG_SR_LIST, ASG_LB_SETSEL, 0, static_cast<LPARAM>(-1));
    for (int r : rows) SendDlgItemMessage(dialog(), ASG_SR_LIST, ASG_LB_SETSEL, 1, r);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(ASG_SR_LIST, ASG_LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog(), ASG_SR_LIST)));
  }
  static std::vector<std::string> names(asg_node_name_rec* list) {
    std::vector<std::string> out;
    for (asg_node_name_rec* r = list; r != nullptr; r = r->next) out.emplace_back(r->name);
    asg_free_node_name_list(&list);
    return out;
  }
};

TEST_F(Search, SynonymRowsAndASynonymStandingForItsName) {
  at([] {
    EXPECT_EQ(text_of(ASG_SR_PATTERN), "*");
    EXPECT_EQ(checked(ASG_SR_INPUTS) + checked(ASG_SR_OUTPUTS) + checked(ASG_SR_BIDIRS), 3);
    CheckDlgButton(dialog(), ASG_SR_REGISTERED, BST_CHECKED);
    click(ASG_SR_REGISTERED);
    CheckDlgButton(dialog(), ASG_SR_SYNONYMS, BST_CHECKED);
    click(ASG_SR_LIST_BUTTON);
    EXPECT_EQ(rows(), (std::vector<std::string>{"|b", " -> |b_syn1", " -> |b_syn2", "|bus2", "|bus10", "|out", "typed"}))
        << "name order with digit runs by value; each name followed by its synonyms";
    select_rows({2});
    EXPECT_EQ(text_of(ASG_SR_PATTERN), "|b") << "a synonym row shows the name it stands for";
    select_rows({0, 1});
    EXPECT_EQ(text_of(ASG_SR_PATTERN), "|b") << "a name and its synonym are one name";
    select_rows({0, 3});
    EXPECT_EQ(text_of(ASG_SR_PATTERN), ASG_MULTIPLE_ITEMS);
    select_rows({2, 6});
    click(IDOK);
  });
  asg_node_name_rec* found = nullptr;
  EXPECT_EQ(asg_search_node_db_dlg_box(nullptr, &found), 0);
  EXPECT_EQ(names(found), (std::vector<std::string>{"|b", "|typed"}))
      << "each name once, with a \"|\" in front when it has none";
}

TEST_F(Search, ObservableOnlyMergesInTheNamesEnteredByDialogs) {
  at([] {
    CheckDlgButton(dialog(), ASG_SR_OBSERVABLE, BST_CHECKED);
    click(ASG_SR_LIST_BUTTON);
    EXPECT_EQ(rows(), (std::vector<std::string>{"|out", "typed"}));
    put(ASG_SR_PATTERN, "|bus1*");
    CheckDlgButton(dialog(), ASG_SR_OBSERVABLE, BST_UNCHECKED);
    click(ASG_SR_LIST_BUTTON);
    EXPECT_EQ(rows(), (std::vector<std::string>{"|bus10"})) << "a wildcard pattern";
    put(ASG_SR_PATTERN, "|bus2");
    click(ASG_SR_LIST_BUTTON);
    EXPECT_EQ(rows(), (std::vector<std::string>{"|bus2"})) << "a name without wildcards looks up that name";
    put(ASG_SR_PATTERN, "");
    CheckDlgButton(dialog(), ASG_SR_INPUTS, BST_UNCHECKED);
    click(ASG_SR_INPUTS);
    EXPECT_EQ(text_of(ASG_SR_PATTERN), "*") << "an emptied pattern comes back as *";
    EXPECT_EQ(checked(ASG_SR_ALL), 0);
    click(IDCANCEL);
  });
  asg_node_name_rec* found = reinterpret_cast<asg_node_name_rec*>(1);
  asg_search_node_db_dlg_box(nullptr, &found);
  EXPECT_EQ(found, nullptr);
}

TEST_F(Search, TypeAheadWraps) {
  at([] {
    click(ASG_SR_LIST_BUTTON);
    ASSERT_EQ(rows(), (std::vector<std::string>{"|bus2", "|bus10", "|out", "typed"}));
    HWND list = GetDlgItem(dialog(), ASG_SR_LIST);
    auto type = [list](char c) { SendMessage(list, WM_CHAR, static_cast<WPARAM>(c), 0); };
    type('b');
    EXPECT_EQ(text_of(ASG_SR_PATTERN), "|bus10") << "from the row after the caret";
    type('b');
    EXPECT_EQ(text_of(ASG_SR_PATTERN), "|bus2") << "round to the first";
    type(' ');
    EXPECT_EQ(text_of(ASG_SR_PATTERN), "|bus2") << "a blank does nothing";
    type('T');
    EXPECT_EQ(text_of(ASG_SR_PATTERN), "typed");
    click(IDCANCEL);
  });
  asg_node_name_rec* found = nullptr;
  asg_search_node_db_dlg_box(nullptr, &found);
}

}  // namespace

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// The order of two names by their keys, the way the listing's sort takes it.
int key_order(const std::string& a, const std::string& b) {
  std::vector<unsigned char> x, y;
  EXPECT_TRUE(asg_name_order_key(a, &x));
  EXPECT_TRUE(asg_name_order_key(b, &y));
  if (x != y) return x < y ? -1 : 1;
  return sign(strcasecmp(a.c_str(), b.c_str()));
}

// Names made of the characters the order treats apart (letters of both
// cases, digits with leading zeros, separators), sharing beginnings of every
// length.
struct NameMaker {
  std::uint32_t seed = 105;
  std::uint32_t next() { return (seed = seed * 1664525u + 1013904223u) >> 8; }
  std::string piece(int most) {
    static const char alphabet[] = "aAzZ0019|:_.";
    std::string out;
    for (int i = static_cast<int>(next() % static_cast<std::uint32_t>(most + 1)); i > 0; --i)
      out += alphabet[next() % (sizeof alphabet - 1)];
    return out;
  }
};

TEST(SearchOrder, KeysOrderNamesAsGeLexicmp) {
  struct Pair {
    const char* a;
    const char* b;
  } cases[] = {
      {"|top|reg45", "|top|reg46"}, {"|top|reg9", "|top|reg10"}, {"|u12:3|q", "|u12:4|q"}, {"a007", "a7"},
      {"a0", "a00"},                {"|x", "x"},                 {"ab|c", "abc"},          {"abc", "ABC"},
      {"a1", "a1|2"},               {"a1", "a1|"},               {"a1b", "a1|2"},          {"a12", "a1|2"},
      {"ab", "a1"},                 {"a", "ab"},                 {"", "a"},                {"a129", "a13"},
      {"a1|x", "a12"},              {"a01|x", "a1x"},            {"q", "q"},               {"a10|b", "a1|0b"},
      {"1a1a1a1a1", "1a1a1a1a01"},  {"0|0|0|0", "0|0|0|00"},
  };
  for (const Pair& p : cases) {
    EXPECT_EQ(key_order(p.a, p.b), sign(ge_lexicmp(p.a, p.b))) << p.a << " / " << p.b;
    EXPECT_EQ(key_order(p.b, p.a), sign(ge_lexicmp(p.b, p.a))) << p.b << " / " << p.a;
  }
  // Runs about the length where the key tells a run's length in more bytes.
  const std::string nines(158, '9');
  const std::vector<std::pair<std::string, std::string>> long_runs = {
      {"a" + nines, "a1" + nines},      {"a1" + nines, "a2" + nines}, {"a" + nines + "1", "a" + nines + "|1"},
      {"a" + std::string(300, '1'), "a" + std::string(299, '9')}, {"a0" + nines, "a" + nines + "x"},
      {"a" + std::string(20000, '5') + "b", "a" + std::string(20000, '5') + "|b"},
  };
  for (const auto& [a, b] : long_runs) {
    EXPECT_EQ(key_order(a, b), sign(ge_lexicmp(a.c_str(), b.c_str()))) << a.size() << " / " << b.size();
    EXPECT_EQ(key_order(b, a), sign(ge_lexicmp(b.c_str(), a.c_str()))) << b.size() << " / " << a.size();
  }
  NameMaker make;
  int differing = 0;
  for (int k = 0; k < 200000 && differing < 5; ++k) {
    const std::string shared = make.piece(16);
    const std::string a = shared + make.piece(5), b = shared + make.piece(5);
    const int want = sign(ge_lexicmp(a.c_str(), b.c_str()));
    if (key_order(a, b) != want) ++differing, ADD_FAILURE() << a << " / " << b << ": " << want;
  }
  std::vector<unsigned char> key;
  EXPECT_FALSE(asg_name_order_key("a" + std::string(70000, '7'), &key)) << "a run too long for its length";
}

// The order the keys give a list of names lists them as the comparison
// sort does (names equal but for case may come in either order).
void expect_sorted_as_the_comparison_sort(std::vector<std::string>& names) {
  std::vector<std::string_view> views(names.begin(), names.end());
  std::vector<std::size_t> order;
  ASSERT_TRUE(asg_sort_names_by_key(views, &order));
  std::vector<char*> compared;
  for (std::string& n : names) compared.push_back(n.data());
  ge_sort(reinterpret_cast<void**>(compared.data()), static_cast<int>(compared.size()),
          [](const void* a, const void* b) { return ge_lexicmp(static_cast<const char*>(a), static_cast<const char*>(b)); });
  ASSERT_EQ(order.size(), compared.size());
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(ge_lexicmp(names[order[i]].c_str(), compared[i]), 0) << "row " << i;
}

// The sort by keys lists names as ge_sort with ge_lexicmp does (names equal
// by that order are equal but for case, and may come in either order).
TEST(SearchOrder, TheSortByKeysListsAsTheComparisonSort) {
  NameMaker make;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> names;
    const int count = round == 0 ? 0 : round == 1 ? 1 : 3000;
    const std::string common = round % 2 ? "|top|unit" : "";
    for (int i = 0; i < count; ++i) names.push_back(common + make.piece(6) + make.piece(6));
    SCOPED_TRACE("round " + std::to_string(round));
    expect_sorted_as_the_comparison_sort(names);
  }
}

}  // namespace

namespace {

// Names fed in the names database's order share their beginnings with the
// name before them, and the sort keys them from the last separator they
// share: the order stays that of the comparison sort, whatever digit runs,
// leading zeros or separators lie about that point.
TEST(SearchOrder, NamesSharingTheirPathsSortAsTheComparisonSort) {
  static const char* const kPieces[] = {"|", ":", "a", "B", "1", "12", "012", "0", "9", "x|", "1|", "12:", "0|0", "q"};
  std::uint32_t seed = 7;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  std::vector<std::string> names;
  for (int i = 0; i < 4000; ++i) {
    std::string name = "|top";
    for (int k = static_cast<int>(next() % 7); k >= 0; --k) name += kPieces[next() % (sizeof kPieces / sizeof *kPieces)];
    names.push_back(name);
  }
  for (const bool descending : {false, true}) {
    std::sort(names.begin(), names.end(), [descending](const std::string& a, const std::string& b) {
      return descending ? strcasecmp(a.c_str(), b.c_str()) > 0 : strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    SCOPED_TRACE(descending ? "descending" : "ascending");
    expect_sorted_as_the_comparison_sort(names);
  }
}

}  // namespace
