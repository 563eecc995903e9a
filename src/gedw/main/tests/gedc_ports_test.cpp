// The Edit Ports/Parameters dialogs: the mask in every radix with the
// too-big marker, typed masks, the list lines, the stable sort of OK, and
// the dialogs driven headless (ports, radix switch, typed names following
// the list, Add, Change, Clear and Delete, Cancel).
#include <cctype>
#include <map>
#include <set>

#include "gedc_dlg_fixture.h"
#include "gedw/main/gedc_dlg.h"
#include "gedw/main/gedc_ports.h"
#include "giow/tests/gio_test_support.h"

namespace {

using namespace gedc_test;

// A mask is stored as hexadecimal digits between H" and ". The cases fix the limit for showing it
// in another radix: 7FFFFFFE still converts, to 2147483646, while 7FFFFFFF and the sixteen F's
// show the marker and report a read-only field. Hexadecimal shows the digits at either size.
TEST(PortMask, IsShownInEachRadixAndTooBigOutsideHexadecimal) {
  struct Case {
    const char* mask;
    int radix;
    const char* shown;
    bool read_only;
  };
  // Two rows cover text that is not a plain number. H"12G4" stops at the G, so hexadecimal 12
  // gives 18, and F* has no H"..." around it and comes back unchanged and editable.
  const Case cases[] = {
      {"H\"FF\"", LPM_RADIX_HEX, "FF", false},
      {"H\"ff\"", LPM_RADIX_BIN, "11111111", false},
      {"H\"FF\"", LPM_RADIX_DEC, "255", false},
      {"H\"FF\"", LPM_RADIX_OCT, "377", false},
      {"H\"0\"", LPM_RADIX_BIN, "0", false},
      {"H\"5\"", LPM_RADIX_BIN, "101", false},
      {"H\"7FFFFFFE\"", LPM_RADIX_DEC, "2147483646", false},
      {"H\"7FFFFFFF\"", LPM_RADIX_HEX, "7FFFFFFF", false},
      {"H\"7FFFFFFF\"", LPM_RADIX_DEC, "Too Big", true},
      {"H\"7FFFFFFF\"", LPM_RADIX_BIN, "Too Big", true},
      {"H\"7FFFFFFF\"", LPM_RADIX_OCT, "Too Big", true},
      {"H\"FFFFFFFFFFFFFFFF\"", LPM_RADIX_DEC, "Too Big", true},
      {"H\"FFFFFFFFFFFFFFFF\"", LPM_RADIX_HEX, "FFFFFFFFFFFFFFFF", false},
      {"H\"12G4\"", LPM_RADIX_DEC, "18", false},
      {"F*", LPM_RADIX_DEC, "F*", false},
  };
  for (const Case& c : cases) {
    // The flag starts as the opposite of the expected answer, so a call that forgets to write it
    // fails for editable masks as well as for read-only ones.
    bool fixed = !c.read_only;
    EXPECT_EQ(lpm_convert_port_mask(c.mask, c.radix, &fixed), c.shown) << c.mask << " " << c.radix;
    EXPECT_EQ(fixed, c.read_only) << c.mask << " " << c.radix;
  }
}

// The way back from the field to the record. Digits are read up to the first one the radix does
// not have: 12x4 in decimal is 12, stored as C, and x alone gives 0, as empty text does. A decimal
// number too large to hold stops at 7FFFFFFF. Hexadecimal text keeps its case, so ff is not turned
// into FF.
TEST(PortMask, TypedTextIsStoredInHexadecimal) {
  struct Case {
    const char* text;
    int radix;
    const char* stored;
  };
  for (const Case& c : {Case{"101", LPM_RADIX_BIN, "H\"5\""}, Case{"", LPM_RADIX_BIN, "H\"0\""},
                        Case{"", LPM_RADIX_HEX, "H\"0\""}, Case{"ff", LPM_RADIX_HEX, "H\"ff\""},
                        Case{"255", LPM_RADIX_DEC, "H\"FF\""}, Case{"17", LPM_RADIX_OCT, "H\"F\""},
                        Case{"12x4", LPM_RADIX_DEC, "H\"C\""}, Case{"x", LPM_RADIX_DEC, "H\"0\""},
                        Case{"99999999999999999999", LPM_RADIX_DEC, "H\"7FFFFFFF\""}})
    EXPECT_EQ(lpm_mask_of_text(c.text, c.radix), c.stored) << c.text;
}

TEST(PortLists, LinesAreCutAndNamesReadBack) {
  lpm_pmf_port port;
  port.name = "DATA[7..0]";
  port.used = 1;
  port.mask_kind = 2;
  port.mask = "H\"0123456789ABCDEF0123456789\"";
  const std::string line = lpm_port_line(port);
  // The name column is 36 characters wide before its tab: the 10 of DATA[7..0] and 26 spaces.
  EXPECT_EQ(line.substr(0, 37), std::string("DATA[7..0]") + std::string(26, ' ') + "\t");
  // The cut falls inside the quotes: 21 of the 26 digits stay, then come the three dots and the
  // closing quote.
  EXPECT_NE(line.find("\tUsed   \tH\"0123456789ABCDEF01234...\""), std::string::npos) << line;
  port.mask_kind = 0;
  port.used = 0;
  // Kind 0 reads All although the long mask text is still in the port, so the kind decides what
  // the line shows.
  EXPECT_NE(lpm_port_line(port).find("\tUnused \tAll"), std::string::npos);
  lpm_pmf_prop prop;
  prop.name = "LPM_WIDTH";
  prop.has_value = 0;
  EXPECT_NE(lpm_prop_line(prop).find("\t<none>"), std::string::npos);
  prop.has_value = 1;
  prop.value = std::string(40, 'v');
  // A value is cut after 30 characters, here from 40, and the dots are added behind them.
  EXPECT_NE(lpm_prop_line(prop).find("\t" + std::string(30, 'v') + "..."), std::string::npos);
  // Leading blanks are skipped and the name ends at the next blank or tab. A name containing a
  // blank would therefore come back shortened, as TWO shows.
  EXPECT_EQ(lpm_extract_name("  LPM_WIDTH     \t8"), "LPM_WIDTH");
  EXPECT_EQ(lpm_extract_name("TWO WORDS\tx"), "TWO");
}

TEST(PortLists, OkSortsByteOrderKeepingEqualNamesInOrder) {
  lpm_pmf* r = lpm_pmf_begin("m");
  // Added in front: the list reads b, A(first), a, B, A(second).
  for (const char* n : {"A", "B", "a", "A", "b"}) lpm_pmf_add_property(r, n, n, 1, 0);
  // The node behind the head is the A added fourth. Its value was its own name, like that of the
  // other A, so a new value is what tells the two apart after the sort.
  r->props->next->value = "first";
  lpm_sort_property_list(r);
  std::vector<std::string> order;
  for (lpm_pmf_prop* p = r->props; p != nullptr; p = p->next) order.push_back(p->name + ":" + p->value);
  // Byte order puts capitals before small letters, so B comes before a. The two A's keep the order
  // they had in the list, which is the reverse of the order they were added in.
  EXPECT_EQ(order, (std::vector<std::string>{"A:first", "A:A", "B:B", "a:a", "b:b"}));
  lpm_pmf_destroy(r);
}

// Drives the two dialogs on a record the test owns. A test fills the record with make, hands at()
// the steps to run while the dialog is open, then calls the entry function, which returns once a
// step has closed the dialog. The entry functions are not passed the record, yet their edits are
// read back from record_ afterwards.
class PortsDialog : public Dialogs {
 protected:
  // The record goes before the base fixture is taken down. It can still be null when a test stops
  // before creating one.
  void TearDown() override {
    if (record_ != nullptr) lpm_pmf_destroy(record_);
    Dialogs::TearDown();
  }
  // Ports in the instance's order and parameters name=value (origin 0
  // unless the name starts with '+').
  void make(const std::vector<lpm_pmf_port>& ports, const std::vector<std::pair<std::string, std::string>>& params) {
    record_ = lpm_pmf_begin("lpm_counter");
    // Adding puts an entry in front of the list, so walking the vector backwards leaves the record
    // in the order the test wrote.
    for (auto it = ports.rbegin(); it != ports.rend(); ++it)
      lpm_pmf_add_port(record_, it->name.c_str(), it->stub_id, it->mask_kind, it->mask.c_str(), it->used, 1);
    for (auto it = params.rbegin(); it != params.rend(); ++it) {
      // The plus sign marks the origin and is not part of the name: +LPM_DIRECTION is added as
      // LPM_DIRECTION with origin 1.
      const bool added = !it->first.empty() && it->first[0] == '+';
      lpm_pmf_add_property(record_, it->first.c_str() + (added ? 1 : 0), it->second.c_str(), 1, added ? 1 : 0);
    }
  }
  static lpm_pmf_port port(const char* name, int kind, const char* mask, int used, std::uint16_t stub) {
    lpm_pmf_port p;
    p.name = name;
    p.mask_kind = kind;
    p.mask = mask;
    p.used = used;
    p.stub_id = stub;
    return p;
  }
  // Gives the first port with exactly this name, or null. The tests use the result at once, so a
  // misspelt name there ends in a null access and not in a failed expectation.
  lpm_pmf_port* find_port(const char* name) {
    for (lpm_pmf_port* p = record_->ports; p != nullptr; p = p->next)
      if (p->name == name) return p;
    return nullptr;
  }
  lpm_pmf_prop* find_prop(const char* name) {
    for (lpm_pmf_prop* p = record_->props; p != nullptr; p = p->next)
      if (p->name == name) return p;
    return nullptr;
  }
  // LB_SETCURSEL moves the selection without notifying the parent, so the notification a user's
  // click would cause is sent by hand. Without it the fields would go on showing the previous
  // line.
  static void select_line(int id, int line) {
    SendDlgItemMessage(dialog(), id, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), 0);
  }
  // CB_SETCURSEL is silent too, hence the explicit notification. Position 0 is binary and position
  // 2 hexadecimal.
  static void radix(int position) {
    SendDlgItemMessage(dialog(), 219, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(219, CBN_SELCHANGE), 0);
  }
  // The field gets the focus before its text changes, as it would have when a user types, and the
  // change is then reported explicitly.
  static void type_mask(const std::string& text) {
    SetFocus(GetDlgItem(dialog(), 206));
    SetDlgItemText(dialog(), 206, text.c_str());
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(206, EN_CHANGE), 0);
  }
  // Here the focus is only announced to the dialog by EN_SETFOCUS and does not really move, unlike
  // in type_mask.
  static void type_name(const std::string& text) {
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(210, EN_SETFOCUS), 0);
    SetDlgItemText(dialog(), 210, text.c_str());
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(210, EN_CHANGE), 0);
  }
  // Owned by the fixture and destroyed in TearDown, so a test that begins a record must store it
  // here and not destroy it itself.
  lpm_pmf* record_ = nullptr;
};

TEST_F(PortsDialog, MasksOpenByKindAndTheRadixShowsAndStoresThem) {
  // One port for each mask kind, and one whose mask is too large for the other radixes. The masks
  // go in as bare digits; the dialog hands them back inside H"...".
  make({port("CLK", 1, "", 1, 3), port("DATA[3..0]", 2, "FF", 1, 4), port("BIG", 2, "7FFFFFFF", 0, 5),
        port("Q", 0, "F*", 1, 6)},
       {});
  at([] {
    EXPECT_EQ(text_of(200), "lpm_counter");
    EXPECT_EQ(lines(209).size(), 4U);
    EXPECT_EQ(text_of(201), "CLK");
    // The three mask buttons follow the kind: 205 for kind 1, 208 for kind 2 and 207 for kind 0.
    // The mask field is disabled while None is chosen.
    EXPECT_EQ(checked(205), BST_CHECKED) << "no mask text: None";
    EXPECT_FALSE(enabled(206));
    EXPECT_EQ(text_of(219), "hex");
    select_line(209, 1);
    EXPECT_EQ(text_of(201), "DATA[3..0]");
    EXPECT_EQ(checked(208), BST_CHECKED);
    EXPECT_EQ(text_of(206), "FF");
    radix(0);
    EXPECT_EQ(text_of(206), "11111111");
    // Typed while the radix is binary, so 101 means 5. Choosing another line next must not lose
    // it, which the check on the stored mask confirms after OK.
    type_mask("101");
    select_line(209, 2);
    // The marker is only shown. BIG is never typed into, and its digits must come back whole in
    // hexadecimal and in the record, not be replaced by the marker's text.
    EXPECT_EQ(text_of(206), "Too Big") << "shown in binary";
    radix(1);
    EXPECT_EQ(text_of(206), "Too Big");
    radix(2);
    EXPECT_EQ(text_of(206), "7FFFFFFF");
    // BIG was given as unused; this click acts on the selected line and makes it used.
    click(203);
    select_line(209, 3);
    EXPECT_EQ(checked(207), BST_CHECKED);
    click(205);
    // The list line is rewritten as soon as the button is clicked, before OK.
    EXPECT_NE(lines(209)[3].find("None"), std::string::npos) << lines(209)[3];
    click(IDOK);
  });
  ASSERT_EQ(lpm_w_pmf_dlg_enter(ged_main_instance, window_), 1);
  EXPECT_EQ(record_->result, 1);
  EXPECT_EQ(record_->module_name, "LPM_COUNTER") << "upper-cased for the description lookup";
  EXPECT_EQ(find_port("DATA[3..0]")->mask, "H\"5\"");
  EXPECT_EQ(find_port("DATA[3..0]")->status, 1);
  EXPECT_EQ(find_port("BIG")->mask, "H\"7FFFFFFF\"");
  EXPECT_EQ(find_port("BIG")->used, 1);
  EXPECT_EQ(find_port("Q")->mask_kind, 1);
  // CLK was shown but not edited and keeps status 3, while the edited DATA[3..0] has status 1.
  // Looking at a port must not count as a change.
  EXPECT_EQ(find_port("CLK")->status, 3);
  // The walk over the changed ports hands out the bare digits.
  lpm_pmf_port* first = lpm_pmf_get_first_changed_port(record_);
  ASSERT_NE(first, nullptr);
  // CLK stands before this port in the record, but it was not changed and the walk passes over it.
  EXPECT_EQ(first->name, "DATA[3..0]");
  EXPECT_EQ(first->mask, "5");
}

TEST_F(PortsDialog, TypedNamesFollowTheListAndTheButtonsFollowTheOrigin) {
  // One parameter of each origin: LPM_WIDTH belongs to the symbol, LPM_DIRECTION was added for the
  // instance. The origin decides what the second button does: Clear for the first, Delete for the
  // second.
  make({}, {{"LPM_WIDTH", "8"}, {"+LPM_DIRECTION", "UP"}});
  at([] {
    EXPECT_TRUE(lines(209).empty());
    EXPECT_EQ(text_of(210), "LPM_WIDTH") << "the first line's parameter";
    EXPECT_EQ(text_of(215), "C&hange");
    EXPECT_EQ(text_of(216), "C&lear");
    select_line(214, 1);
    EXPECT_EQ(text_of(210), "LPM_DIRECTION");
    EXPECT_EQ(text_of(215), "&Change") << "an instance's parameter shown from the list";
    EXPECT_EQ(text_of(216), "&Delete");
    // LPM_W begins LPM_WIDTH, so the list moves to that line as the nearest one, but the button
    // must still offer to add a new name.
    type_name("LPM_W");
    EXPECT_EQ(text_of(215), "&Add") << "a beginning of a name stays in Add mode";
    EXPECT_EQ(SendDlgItemMessage(dialog(), 214, LB_GETCURSEL, 0, 0), 0);
    // The whole name matches without regard to case, and the buttons turn to the existing
    // parameter.
    type_name("lpm_width");
    EXPECT_EQ(text_of(215), "C&hange");
    EXPECT_EQ(text_of(216), "C&lear");
    // Clear takes away the value and keeps the parameter: it ends as LPM_WIDTH with no value and
    // origin 0.
    click(216);  // Clear the symbol's own parameter
    EXPECT_EQ(text_of(211), "<none>");
    type_name("LPM_PIPELINE");
    put(211, "2");
    click(215);  // Add
    EXPECT_EQ(lines(214).size(), 3U);
    type_name("LPM_DIRECTION");
    // Delete takes the whole line out, so the count falls from 3 to 2 and the name field is
    // emptied.
    click(216);  // Delete the instance's own
    EXPECT_EQ(lines(214).size(), 2U);
    EXPECT_EQ(text_of(210), "");
    type_name("LPM_AVALUE");
    put(211, "<none>");
    click(IDOK);
  });
  ASSERT_EQ(lpm_w_pmf_dlg_enter(ged_main_instance, window_), 1);
  std::vector<std::string> order;
  for (lpm_pmf_prop* p = record_->props; p != nullptr; p = p->next)
    order.push_back(p->name + "=" + p->value + "/" + std::to_string(p->has_value) + "/" + std::to_string(p->origin));
  // Each entry reads name=value/has_value/origin. The parameters come out sorted by name, and the
  // two new ones have origin 1.
  EXPECT_EQ(order, (std::vector<std::string>{"LPM_AVALUE=/0/1", "LPM_PIPELINE=2/1/1", "LPM_WIDTH=/0/0"}));
  // Status 2 marks a parameter added in the dialog.
  EXPECT_EQ(find_prop("LPM_PIPELINE")->status, 2);
}

TEST_F(PortsDialog, AnEmptyRecordOpensAndCancelLeavesTheResultCancelled) {
  make({}, {});
  at([] {
    EXPECT_TRUE(lines(209).empty());
    EXPECT_TRUE(lines(214).empty());
    EXPECT_EQ(text_of(201), "");
    click(IDCANCEL);
  });
  EXPECT_EQ(lpm_w_pmf_dlg_enter(ged_main_instance, window_), 0);
  // Cancel is reported twice: the call returns 0 and the record's result is 3, where OK leaves 1.
  EXPECT_EQ(record_->result, 3);
}

TEST_F(PortsDialog, TheParametersOnlyDialogAddsWithTheSymbolsOriginAndDeletes) {
  make({}, {{"WIDTH", "4"}, {"DEPTH", "16"}});
  at([] {
    // This dialog has no port list, so the missing control shows that the right one opened.
    EXPECT_EQ(GetDlgItem(dialog(), 209), nullptr);
    EXPECT_EQ(text_of(215), "C&hange");
    // The same origin 0 that gives Clear in the ports dialog gives Delete here, and the parameter
    // really leaves the record.
    EXPECT_EQ(text_of(216), "&Delete");
    type_name("WIDTH");
    click(216);
    type_name("SPEED");
    put(211, "FAST");
    click(215);
    click(IDOK);
  });
  ASSERT_EQ(lpm_w_pmf_enter_param_dlg(ged_main_instance, window_), 1);
  std::vector<std::string> order;
  for (lpm_pmf_prop* p = record_->props; p != nullptr; p = p->next) order.push_back(p->name + "/" + std::to_string(p->origin));
  // SPEED gets origin 0, where an addition in the ports dialog gets 1. The list is sorted here as
  // well.
  EXPECT_EQ(order, (std::vector<std::string>{"DEPTH/0", "SPEED/0"}));
}

// The access key a caption marks, 0 when none.
char access_key(const std::string& caption) {
  // Comparing i + 1 with the size avoids subtracting from an unsigned size, which would wrap for
  // an empty caption, and leaves out an ampersand at the very end.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&')
      return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
    // A doubled ampersand is a literal one. Both are stepped over, so that A&&B&c gives c and not
    // b.
    ++i;
  }
  return 0;
}

// The controls of the open dialog that each access key reaches, with every
// caption the two parameter buttons can take, and the keys two share.
std::vector<std::string> shared_access_keys() {
  // A set of ids per letter, because a button met in the walk and again in the caption lists below
  // must count once.
  std::map<char, std::set<int>> users;
  int label = 1000;  // labels have no id of their own
  for (HWND c = GetWindow(dialog(), GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    char text[256] = "";
    GetWindowText(c, text, sizeof text);
    // Labels without a positive id get numbers of their own from 1000 up. With a shared id, two
    // labels marking the same letter would look like one control.
    const int id = GetDlgCtrlID(c) > 0 ? GetDlgCtrlID(c) : label++;
    if (const char k = access_key(text); k != 0) users[k].insert(id);
  }
  // A button shows one caption at a time, so the walk alone would miss a clash that appears only
  // after the button changes its caption.
  for (const char* caption : {"&Add", "&Change", "C&hange"}) users[access_key(caption)].insert(215);
  for (const char* caption : {"&Delete", "C&lear"}) users[access_key(caption)].insert(216);
  std::vector<std::string> shared;
  for (const auto& [key, ids] : users)
    if (ids.size() > 1) shared.push_back(std::string(1, key));
  return shared;
}

// Alt and a letter, as the dialog's loop hands it on.
void alt_key(char letter) {
  // The message is addressed to the focused control, as a real key press would be; IsDialogMessage
  // then looks for the control that marks the letter.
  MSG m{GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(letter), 0, 0, {0, 0}};
  IsDialogMessage(dialog(), &m);
}

// Each access key reaches one control in both dialogs, so that Alt+N goes to
// the parameter's name and leaves the port shown above it used.
TEST_F(PortsDialog, EachAccessKeyReachesOneControlAndAltNTheParameterName) {
  make({port("DATA[7..0]", 1, "", 1, 3)}, {{"WIDTH", "4"}});
  at([] {
    EXPECT_EQ(shared_access_keys(), std::vector<std::string>{});
    alt_key('n');
    EXPECT_EQ(focus_id(), 210);
    EXPECT_EQ(checked(203), BST_CHECKED) << "the port stays used";
    alt_key('v');
    EXPECT_NE(focus_id(), 210) << "the value's field";
    click(IDOK);
  });
  ASSERT_EQ(lpm_w_pmf_dlg_enter(ged_main_instance, window_), 1);
  EXPECT_EQ(find_port("DATA[7..0]")->used, 1);
  // OK alone marks nothing as changed, so the walk over changed ports has nothing to give.
  EXPECT_EQ(find_port("DATA[7..0]")->status, 3) << "the port was not touched";
  EXPECT_EQ(lpm_pmf_get_first_changed_port(record_), nullptr);
  at([] {
    EXPECT_EQ(shared_access_keys(), std::vector<std::string>{});
    click(IDCANCEL);
  });
  EXPECT_EQ(lpm_w_pmf_enter_param_dlg(ged_main_instance, window_), 0);
}

}  // namespace

namespace {

// A macro symbol with ports A to E, their mask texts and a parameter text
// whose last line was added for this instance.
std::string write_macro(const std::string& path) {
  ged_catch_point point;
  // An error raised while the drawing is built comes back as a status, which is checked below,
  // instead of leaving the test.
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    const gio_record_id s = gio_test::add_symbol(h, "counter", {96, 96},
                                                 {{"A", GIO_ATTR_INPUT, {0, 16}},
                                                  {"B", GIO_ATTR_INPUT, {0, 32}},
                                                  {"C", GIO_ATTR_INPUT, {0, 48}},
                                                  {"D]x[", GIO_ATTR_INPUT, {0, 64}},
                                                  {"E", GIO_ATTR_OUTPUT, {96, 16}}},
                                                 {200, 200}, 0, GIO_ATTR_SYMBOL_NAME);
    // One entry per port, in the order they were added. A null entry leaves its port without a
    // mask text, which is the case that must read as None.
    const char* masks[] = {"f*", nullptr, "1", "1", "3F"};
    int i = 0;
    // The index advances in the loop header, so the continue for the null entry does not shift the
    // later masks to the wrong ports.
    for (gio_record_id k = gio_rec_first_kid(h, GIO_SYMBOL, s, GIO_PINSTUB); k != 0; k = gio_rec_next(h, GIO_PINSTUB, k), ++i) {
      if (masks[i] == nullptr) continue;
      const gio_record_id t = gio_text_create(h, GIO_SYMTEXT, {0, 0}, 1, 0, 4, 1, 1, 49, 0, "", masks[i]);
      gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, s);
      gio_rec_connect(h, GIO_SYMTEXT, t, false);
      // The mask text belongs to the symbol like other texts; this link to the pin stub is what
      // ties it to one port.
      gio_text_set_pinstub_rec_id(h, GIO_SYMTEXT, t, k);
    }
    const gio_record_id p = gio_text_create(h, GIO_PROPTEXT, {0, 0}, 1, 0, 4, 1, 1, 50, 0, "", "WIDTH=8\nFLAG\nX=1");
    gio_rec_set_parent(h, GIO_PROPTEXT, p, GIO_SYMBOL, s);
    gio_rec_connect(h, GIO_PROPTEXT, p, false);
    // With this offset the third line, X=1, is read back with origin 1 and the two lines before it
    // with origin 0.
    gio_text_set_offset(h, GIO_PROPTEXT, p, 3);
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

TEST_F(PortsDialog, AnInstancesPortsAndParametersAreReadIntoTheRecord) {
  HWND w = open(GED_GRAPHIC, write_macro(dir_.file("top.gdf")));
  const gio_record_id symbol = gio_rec_first(drawing(w), GIO_SYMBOL);
  record_ = lpm_pmf_begin("counter");
  ged_c_sym_edit_param_init_ports(record_, symbol);
  ged_c_sym_edit_param_init_param(record_, symbol);
  std::vector<std::string> ports;
  for (lpm_pmf_port* p = record_->ports; p != nullptr; p = p->next)
    ports.push_back(p->name + ":" + std::to_string(p->mask_kind) + ":" + p->mask);
  // The text 1 gives kind 0 on C but kind 2 on D]x[, so the kind depends on the port as well as on
  // the mask. B has no text and gets kind 1 with an empty mask.
  EXPECT_EQ(ports, (std::vector<std::string>{"A:0:H\"f*\"", "B:1:", "C:0:H\"1\"", "D]x[:2:H\"1\"", "E:2:H\"3F\""}));
  std::vector<std::string> params;
  for (lpm_pmf_prop* p = record_->props; p != nullptr; p = p->next)
    params.push_back(p->name + "=" + p->value + "/" + std::to_string(p->origin));
  // A line without an equals sign is kept as a value with an empty name.
  EXPECT_EQ(params, (std::vector<std::string>{"WIDTH=8/0", "=FLAG/0", "X=1/1"}));
}

}  // namespace
