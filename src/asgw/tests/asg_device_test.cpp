// The Device dialog: a project without chips opens compact with its design's
// chip on AUTO, a device chosen and OK written; chips added and renamed
// under the chip-name rules; a family change making other families' chips
// AUTO; the pin question whose Cancel keeps the chip as it was; Cancel on an
// unedited dialog keeping the file byte for byte.
#include "asg_fixture.h"
#include "genlib/ge_ddfcache.h"
#include "genlib/ge_part.h"
#include "genlib/ge_pinclass.h"
#include "hrw/hrw_asg_api.h"

namespace {

using namespace asg_test;

// Names the family and nothing else, so each test appends the chips and device lists it needs. It
// is a plain pointer, so the first thing added to it has to be a std::string, as chip() returns.
constexpr const char* kSlate =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = SLATE;\nEND;\n";

// The body has to be whole lines, each with its newline, because END; follows it directly. The
// tests use the result both as input and as text to find in the written file. A match therefore
// also shows that the chip holds no further line.
std::string chip(const std::string& name, const std::string& body) {
  return "CHIP " + name + "\nBEGIN\n" + body + "END;\n";
}

// The Slate parts of the automatic device list as the Device dialog leaves
// it, so that a dialog that changes nothing leaves the file as it was.
std::string slate_auto_devices() {
  std::string body;
  part_info* table = nullptr;
  ge_get_part_info_pointer(&table);
  const int code = ge_mode_family_of_family_name(GE_FRONT_END_MODE, "SLATE");
  // Id 0 both starts the walk and ends it. The lines come out in the order of the walk, and the
  // byte comparisons depend on that order.
  for (int id = ge_mode_find_next_part_id(GE_FRONT_END_MODE, 0, GE_PARTS_IN_DEFAULT_LIST, code); id != 0;
       id = ge_mode_find_next_part_id(GE_FRONT_END_MODE, id, GE_PARTS_IN_DEFAULT_LIST, code))
    body += "\tAUTO_DEVICE = " + std::string(table[id].part_name) + ";\n";
  return "DEFAULT_DEVICES\nBEGIN\n" + body + "END;\n";
}

// Setting the text alone is not typing: the notice sent after it tells the dialog that the name
// was edited. The text goes first so that a handler reading the field finds the new name.
void type_in_combo(int id, const std::string& text) {
  SetDlgItemText(dialog(), id, text.c_str());
  SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog(), id)));
}

int height() {
  RECT r{};
  GetWindowRect(dialog(), &r);
  return r.bottom - r.top;
}

class Device : public Dialogs {
 protected:
  // The run state, the show-all setting and the selected chip are reached through free functions
  // and not through the fixture. They are reset here so that no test starts with what an earlier
  // one left.
  void SetUp() override {
    Dialogs::SetUp();
    asg_chpdv_reset_run_state();
    asg_autop_reset_show_all();
    char none[2] = "";
    asg_set_n_get_selected_chip(1, none, 0);
  }
  // Returns only when the dialog has closed, so the checkpoints for it have to be queued with at()
  // beforehand. The tests expect 1 when something was changed, even if the dialog was then left by
  // its Cancel button, and 0 otherwise.
  int run() { return asg_device_dlg_box(nullptr, 1, nullptr); }
};

TEST_F(Device, AProjectWithoutChipsOpensCompactOnAutoAndOkWritesTheDevice) {
  open_project(kSlate);
  int compact = 0;
  // Captures by reference because the height measured here is compared in the second dialog's
  // checkpoint.
  at([&] {
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"top: > ", "     Device = AUTO; (Family = SLATE)"}));
    EXPECT_TRUE(enabled(ASG_DV_EDIT_CHIPS));
    EXPECT_EQ(text_of(ASG_DV_DEVICE), "AUTO");
    EXPECT_EQ(combo_items(ASG_DV_DEVICE).front(), "AUTO");
    EXPECT_FALSE(enabled(ASG_DV_MAINTAIN)) << "Slate is a product-term family";
    compact = height();
    // Edit Chips, the way to the chips, lies whole in the compact dialog.
    RECT box{}, button{}, both{};
    GetClientRect(dialog(), &box);
    GetWindowRect(GetDlgItem(dialog(), ASG_DV_EDIT_CHIPS), &button);
    // A RECT is passed as two points, its corners, to bring the button from screen to client
    // coordinates. Without this the two rectangles would have different origins.
    MapWindowPoints(nullptr, dialog(), reinterpret_cast<POINT*>(&button), 2);
    // The intersection equals the button only if no part of it is cut off. A button from 10 to 30
    // in a client area 25 high would give 10 to 25 and fail.
    IntersectRect(&both, &box, &button);
    EXPECT_TRUE(EqualRect(&both, &button)) << button.top << " to " << button.bottom << " in " << box.bottom;
    pick(ASG_DV_DEVICE, "SL2064J68");
    EXPECT_TRUE(enabled(ASG_ID_ADD));
    EXPECT_EQ(add_caption(), "Change");
    // Add/Change is not clicked first, so OK itself has to take over the device still pending in
    // the fields.
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  EXPECT_NE(written_acf().find(chip("top", "\tDEVICE = SL2064J68;\n")), std::string::npos) << written_acf();
  // The second run opens on the chip just written. Unfolding the dialog with Edit Chips is no
  // edit, so this run answers 0.
  at([&] {
    click(ASG_DV_EDIT_CHIPS);
    EXPECT_FALSE(enabled(ASG_DV_EDIT_CHIPS));
    EXPECT_GT(height(), compact);
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(Device, ChipsAreAddedAndRenamedUnderTheChipNameRules) {
  open_project(kSlate + chip("top", "\tDEVICE = SL2064J68;\n"));
  at([] {
    type_in_combo(ASG_DV_CHIP, "c2");
    EXPECT_EQ(text_of(ASG_DV_DEVICE), "AUTO") << "a new chip starts on AUTO";
    EXPECT_EQ(add_caption(), "Add");
    pick(ASG_DV_DEVICE, "SL2064J68");
    click(ASG_ID_ADD);
    // Each chip takes two lines, a header and its device. The new chip c2 stands before top
    // although it was added later.
    EXPECT_EQ(list_lines(),
              (std::vector<std::string>{"c2: > ", "     Device = SL2064J68; (Family = SLATE)", "top: > ",
                                        "     Device = SL2064J68; (Family = SLATE)"}));
    // The addition is already made, so the button no longer offers to cancel it. This is also why
    // run() answers 1 below although the dialog is left through IDCANCEL.
    EXPECT_EQ(text_of(IDCANCEL), "Close");
    choose(1);
    EXPECT_EQ(SendDlgItemMessage(dialog(), ASG_ID_LIST, LB_GETCURSEL, 0, 0), 0)
        << "a device line selects its header";
    // The Rename Chip dialog runs inside the click (the next checkpoint).
    click(ASG_DV_RENAME);
    EXPECT_EQ(list_lines()[0], "c3: > ");
    click(IDCANCEL);
  });
  at([] {
    EXPECT_EQ(caption(), "Rename Chip");
    // "TOP" differs from the existing chip top only in case, so it counts as a duplicate; "a b"
    // fails for its space. After each refusal the Rename Chip dialog stays open, which lets the
    // same checkpoint go on to c3.
    for (const char* refused : {"TOP", "a b"}) {
      put(ASG_RC_NEW, refused);
      click(IDOK);
    }
    put(ASG_RC_NEW, "c3");
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  // One box for each refused name and none for c3.
  ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
  EXPECT_TRUE(said("already exists"));
  EXPECT_TRUE(said("A chip name is"));
  const std::string acf = written_acf();
  EXPECT_NE(acf.find(chip("c3", "\tDEVICE = SL2064J68;\n")), std::string::npos) << acf;
  // The rename has to replace the old chip and not leave a copy beside the new one.
  EXPECT_EQ(acf.find("CHIP c2"), std::string::npos) << acf;
}

TEST_F(Device, ANewFamilyMakesTheChipsOfTheOldOneAuto) {
  open_project(kSlate + chip("top", "\tDEVICE = SL2064J68;\n") + chip("c3", "\tDEVICE = SL2064J68;\n"));
  // Answers the warning about chips of another family, which has to be accepted for the change to
  // go through.
  answers = {IDOK};
  at([] {
    EXPECT_FALSE(enabled(ASG_DV_EDIT_CHIPS)) << "two chips open at full height";
    pick(ASG_DV_CHIP, "c3");
    pick(ASG_DV_FAMILY, "LOOM");
    // The device field changes with the family at once, before OK, because the old device is a
    // Slate part.
    EXPECT_EQ(text_of(ASG_DV_DEVICE), "AUTO");
    EXPECT_TRUE(enabled(ASG_DV_MAINTAIN));
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(said("another family")) << ::testing::PrintToString(boxes);
  const std::string acf = written_acf();
  // Only c3 was picked in the dialog, yet top has to become AUTO as well: the family belongs to
  // the whole project.
  EXPECT_NE(acf.find(chip("c3", "\tDEVICE = AUTO;\n")), std::string::npos) << acf;
  EXPECT_NE(acf.find(chip("top", "\tDEVICE = AUTO;\n")), std::string::npos) << acf;
  EXPECT_NE(acf.find("DEVICE_FAMILY = LOOM;"), std::string::npos) << acf;
}

TEST_F(Device, CancelAtThePinQuestionKeepsTheChipAsItWas) {
  // The automatic device list is part of the input because the dialog writes the family's parts at
  // its end when the list is absent. The comparison with the earlier file would then fail even
  // though the chip was kept.
  open_project(kSlate + chip("top", "\t|a : INPUT_PIN = 5;\n\tDEVICE = SL2064J68;\n") + slate_auto_devices());
  // Taken from the store's own output and not from the input text, since the store adds defaults
  // as it reads.
  const std::string before = written_acf();
  answers = {IDCANCEL};
  at([] {
    pick(ASG_DV_DEVICE, "AUTO");
    click(ASG_ID_ADD);
    EXPECT_TRUE(said("pin assignments"));
    EXPECT_EQ(list_lines()[1], "     Device = SL2064J68; (Family = SLATE)");
    // The refused change left nothing done, so the button has not turned into Close.
    EXPECT_EQ(text_of(IDCANCEL), "Cancel");
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(written_acf(), before);
}

TEST_F(Device, AnUnknownDeviceIsReportedAtOpeningAndOkAsksBeforeItGoesOn) {
  open_project(kSlate + chip("top", "\tDEVICE = SL2064J68;\n") + chip("odd", "\tDEVICE = XQ9999;\n"));
  // The answers are used in order: IDOK for the report at opening, then IDCANCEL for the warning
  // that OK raises. Swapping them would let OK go on.
  answers = {IDOK, IDCANCEL};
  at([] {
    EXPECT_TRUE(said("Device 'XQ9999' does not belong")) << ::testing::PrintToString(boxes);
    EXPECT_EQ(text_of(ASG_DV_CHIP), "odd") << "the chip with the illegal device is selected";
    EXPECT_FALSE(enabled(ASG_ID_ADD));
    // Picks the legal chip before OK, so the warning shows that OK also checks chips other than
    // the one in the fields.
    pick(ASG_DV_CHIP, "top");
    click(IDOK);
    EXPECT_TRUE(said("unknown and cannot be compiled: XQ9999")) << ::testing::PrintToString(boxes);
    EXPECT_EQ(caption(), "Device") << "Cancel at the warning keeps the dialog open";
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
}

// An I/O pin of the first part whose equivalent in the second has another name.
std::pair<std::string, std::string> converted_pin(const char* from, const char* to) {
  // Both parts are opened for the search and flushed at the end. The pair returned holds its own
  // strings, so it does not depend on the flushed data.
  const int a = ge_init_ddf(from), b = ge_init_ddf(to);
  std::pair<std::string, std::string> found;
  pkg_geometry g{};
  ge_get_pkg_geometry(a, &g);
  for (int i = 0; i < g.num_pins && found.first.empty(); ++i) {
    pin_info p{};
    char other[129] = "";
    // The order of the conditions matters: p and other are filled by calls that later conditions
    // read. A pin with the same name in both parts is passed over, because it could not show
    // whether a conversion took place. If none fits, the pair stays empty.
    if (ge_get_pin_info(a, i, 1, &p) && (p.pin_type == 7 || p.pin_type == 8 || p.pin_type == 9) &&
        ge_equivalent_pin_name(a, b, p.pin_name, other, sizeof other) && std::string(other) != p.pin_name)
      found = {p.pin_name, other};
  }
  ge_flush_ddf(a);
  ge_flush_ddf(b);
  return found;
}

TEST_F(Device, APackageChangeConvertsThePinsAndCancelAtAutoKeepsThem) {
  const auto [pin, converted] = converted_pin("LM0896J84", "LM0896G100");
  // Stops here if no suitable pin was found, as the project text below would otherwise have an
  // assignment without a pin.
  ASSERT_FALSE(pin.empty());
  const std::string loom = "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = LOOM;\nEND;\n";
  open_project(loom + chip("top", "\t|q0 : OUTPUT_PIN = " + pin + ";\n\tDEVICE = LM0896J84;\n"));
  answers = {IDYES};
  at([] {
    pick(ASG_DV_DEVICE, "LM0896G100");
    click(ASG_ID_ADD);
    EXPECT_TRUE(said("another package")) << ::testing::PrintToString(boxes);
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  std::string acf = written_acf();
  // The store writes a tab after the colon where the input had a space, so the text searched for
  // differs from the text read.
  EXPECT_NE(acf.find("|q0 :\tOUTPUT_PIN = " + converted + ";"), std::string::npos) << converted << "\n" << acf;
  EXPECT_NE(acf.find("DEVICE = LM0896G100;"), std::string::npos) << acf;
  // A change to AUTO asks whether the pins stay; Cancel keeps everything.
  boxes.clear();
  // The second run works on the same open project, so it starts from the converted pin and the new
  // package. The earlier boxes are cleared first so that said() judges this run alone.
  answers = {IDCANCEL};
  at([] {
    pick(ASG_DV_DEVICE, "AUTO");
    click(ASG_ID_ADD);
    EXPECT_TRUE(said("keep them as they are")) << ::testing::PrintToString(boxes);
    EXPECT_EQ(list_lines()[1], "     Device = LM0896G100; (Family = LOOM)");
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
  acf = written_acf();
  EXPECT_NE(acf.find("DEVICE = LM0896G100;"), std::string::npos) << acf;
  EXPECT_NE(acf.find("|q0 :\tOUTPUT_PIN = " + converted + ";"), std::string::npos) << acf;
}

// While armed, the store refuses its k-th use from the arming on (it finds
// no store for the project), as a full or failing store would.
struct RefuseKthUse {
  // All state is static because the hook is a plain function and cannot carry an object. Two of
  // these must therefore not be alive at once.
  static inline int k = -1, uses = 0;
  static inline bool armed = false, refused = false;
  static inline acf_project_hooks saved{};
  static acf_database* database_of(hrw_hnode_id n) {
    // The count advances only while armed, and one use at most is refused. With k = 2, uses 0 and
    // 1 pass, the third gets no store, and later ones pass again.
    if (armed && uses++ == k) {
      refused = true;
      return nullptr;
    }
    return saved.database_of(n);
  }
  explicit RefuseKthUse(int kth) {
    k = kth;
    uses = 0;
    armed = refused = false;
    // The hooks in force are saved before the replacement is set, since database_of() passes its
    // calls on through them and the destructor puts them back.
    saved = acf_project();
    acf_project_hooks hooks = saved;
    hooks.database_of = database_of;
    acf_set_project_hooks(hooks);
  }
  ~RefuseKthUse() { acf_set_project_hooks(saved); }
};

// The DEVICE options of a chip in the store.
std::vector<std::string> devices_of(hrw_hnode_id node, const char* chip) {
  std::vector<std::string> out;
  char value[64] = "";
  // Each record found is the starting point for the next search; null starts the walk and ends it.
  for (const void* r = nullptr;
       (r = hrw_asg_get_next_device_option(r, node, ACF_FILE_ACF, 0, chip, 56, nullptr, nullptr, nullptr, 0, nullptr,
                                           value, sizeof value)) != nullptr;)
    out.emplace_back(value);
  return out;
}

TEST_F(Device, ADeviceChangeWhoseStoreRefusesKeepsOneDeviceAndSaysSo) {
  // Each use of the store during the change refused in turn: the chip ends
  // with one DEVICE, the new one or the old one, and a refusal is reported.
  bool reached_end = false;
  // The loop ends with the first k that the change does not reach. If a change used the store five
  // times, k = 0 to 4 would each be refused and k = 5 would end it. The 60 is only a bound against
  // running on.
  for (int k = 0; k < 60 && !reached_end; ++k) {
    SCOPED_TRACE("refused use " + std::to_string(k));
    open_project(kSlate + chip("top", "\tDEVICE = SL2064J68;\n") + slate_auto_devices());
    {
      // The inner block restores the hooks before devices_of() reads the store.
      RefuseKthUse refuse(k);
      at([] {
        pick(ASG_DV_DEVICE, "SL2128J84");
        // Armed around the click alone, so that uses while the dialog opens or closes are neither
        // counted nor refused.
        RefuseKthUse::armed = true;
        click(ASG_ID_ADD);
        RefuseKthUse::armed = false;
        click(IDCANCEL);
      });
      run();
      reached_end = !RefuseKthUse::refused;
    }
    const std::vector<std::string> devices = devices_of(node_, "top");
    ASSERT_EQ(devices.size(), 1u) << ::testing::PrintToString(devices);
    // A refusal that did not prevent the new device needs no message; one that left the old device
    // does.
    if (!reached_end && devices[0] != "SL2128J84") {
      EXPECT_TRUE(said("Could not")) << ::testing::PrintToString(boxes);
    }
    TearDown();
    // TearDown() frees the node but keeps the pointer. Clearing it stops the framework's own
    // TearDown after the last round from freeing the node a second time.
    node_ = nullptr;
    SetUp();
  }
  EXPECT_TRUE(reached_end) << "every use of the store was refused once";
  // The count is left from the last round, in which nothing was refused, so it covers the whole
  // change.
  EXPECT_GT(RefuseKthUse::uses, 2) << "the change uses the store";
}

TEST_F(Device, DeviceOptionsOfTheChosenChipAreEditedAndListed) {
  open_project(kSlate + chip("top", "\tDEVICE = SL2064J68;\n") + slate_auto_devices());
  at([] {
    // The options dialog runs inside the click (the next checkpoint).
    click(ASG_DV_OPTIONS);
    EXPECT_EQ(caption(), "Device");
    const std::vector<std::string> lines = list_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     Security = ON"), lines.end())
        << ::testing::PrintToString(lines);
    // The inner dialog's OK already changed the chip, so the outer one can only be closed, and
    // run() answers 1.
    EXPECT_EQ(text_of(IDCANCEL), "Close");
    click(IDCANCEL);
  });
  at([] {
    EXPECT_EQ(caption(), "Device Options");
    EXPECT_NE(GetDlgItem(dialog(), ASG_DO_TURBO), nullptr) << "the chip's own options";
    CheckDlgButton(dialog(), ASG_DO_SECURITY, BST_CHECKED);
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  EXPECT_NE(written_acf().find("SECURITY = ON;"), std::string::npos) << written_acf();
}

TEST_F(Device, TheCleanUpOfTheAutomaticDevicesEndsInTheDialogsEditLog) {
  // No automatic device list: the clean-up writes the family's parts as the dialog ends.
  open_project(kSlate);
  // Even a cancelled dialog runs the clean-up, so the parts are expected in the file although the
  // user changed nothing.
  at([] { click(IDCANCEL); });
  run();
  EXPECT_NE(written_acf().find("AUTO_DEVICE = SL2064J68;"), std::string::npos);
  EXPECT_EQ(asg_edit_log_running(), 0) << "no edit log is left begun for the next dialog";
  // On its own, too.
  hrw_acf_set_variable(node_, ACF_FILE_ACF, 1, 91, "LOOM");
  // Called without a dialog around it, so the clean-up has to end any edit log it begins by
  // itself.
  asg_autop_clean_up_auto_devices_in_user_acf(nullptr);
  EXPECT_EQ(asg_edit_log_running(), 0);
}

TEST_F(Device, CancelOnAnUneditedDialogKeepsTheFile) {
  const std::string text = std::string(kSlate) + chip("top", "\tDEVICE = SL2064J68;\n") +
                           chip("b", "\tDEVICE = AUTO;\n") + slate_auto_devices();
  open_project(text);
  // The input passes through the store once before the comparison, so only what the dialog does
  // can make a difference.
  const std::string before = written_acf();
  at([] { click(IDCANCEL); });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(written_acf(), before);
}

}  // namespace
