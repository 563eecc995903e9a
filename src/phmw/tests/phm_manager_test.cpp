// The hardware manager: registration, binding (to the cable, and to the
// programming unit model as a card), the read-buffer and ini keys,
// exclusive use with its notices, the card search without a dialog, a
// JTAG chain reached through a bound client on the cable emulator, and
// the Hardware Setup dialog with its hardware test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "msgw/tests/msg_test_support.h"
#include "pgdw/pgd_internal.h"
#include "pgmw/pgm_comm.h"
#include "phmw/phm_internal.h"
#include "support/cable_emulator.h"
#include "support/pgm_unit_model.h"
#include "support/qls_dialog_script.h"
#include "support/qls_testutil.h"

namespace {

// Drives the manager through its client calls and compares results, ini keys, message boxes and
// notices. Client bundles a window with the storage a phm_client points to, and client_proc
// appends the notices sent to that window to the global list. ManagerTest empties the global state
// around a test, and Table calls its SetUp again for each case. SetupTest adds helpers for scripts
// that run while the Hardware Setup dialog is open; a script is queued first, then phm_hw_setup
// opens the dialog.
struct Notice {
  HWND window;
  int notice;
};
std::vector<Notice> notices;

// The manager sends notices with SendMessage, so they are in the list by the time the manager's
// call returns, and a test can count them straight away.
LRESULT client_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == phm_notice) notices.push_back({window, static_cast<int>(wparam)});
  return DefWindowProc(window, message, wparam, lparam);
}

// The client member holds the addresses of the members above it, so a copied Client would still
// point into the original. The window is created in the constructor body; client sees it because
// it keeps the address of the member, not the value.
struct Client {
  HWND window = nullptr;
  int handle = 0;
  phm_hw_attributes attributes;
  phm_driver_ops operations;
  phm_client client{&window, &handle, &attributes, &operations};
  Client() {
    WNDCLASS wc{};  // the window layer is reset between tests
    wc.lpfnWndProc = client_proc;
    wc.lpszClassName = "phm_test_client";
    RegisterClass(&wc);
    window = CreateWindow("phm_test_client", "client", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
};

// keys() takes the first four by index, so their order here is the order in its result. SetUp and
// TearDown clear all five.
const char* const kKeys[] = {"PROGRAMMER_DRIVER", "PROGRAMMER_ADDRESS", "PROGRAMMER_COM_PORT", "PROGRAMMER_BAUD_RATE",
                             "PROGRAMMER_COM_READ_BUFFER_SIZE"};

// Keeps an absent key apart from an empty one. The difference matters for PROGRAMMER_DRIVER, where
// an empty value chooses the built-in cable.
std::string key(const char* name) {
  const char* v = ge_get_cfg(name);
  return v != nullptr ? v : "(absent)";
}

std::string keys() { return key(kKeys[0]) + "|" + key(kKeys[1]) + "|" + key(kKeys[2]) + "|" + key(kKeys[3]); }

class ManagerTest : public ::testing::Test {
 protected:
  // Runs before the test and, in Table, before each case too, so it must clear whatever an earlier
  // case left: keys, driver state, notices, registrations and the driver list.
  void SetUp() override {
    for (const char* k : kKeys) ge_put_cfg(k, nullptr);
    pgd_reset_state();
    notices.clear();
    phm_module_list.clear();
    phm_free_driver_table();
  }
  void TearDown() override {
    phm_module_list.clear();
    // The linked drivers are static and outlive the test. Without this, a card driver added by one
    // test would show up in the searches and driver lists of the next.
    phm_remove_linked_drivers();
    pgd_reset_state();
    for (const char* k : kKeys) ge_put_cfg(k, nullptr);
  }
  // Texts of the boxes shown since the last look.
  std::vector<std::string> boxes() {
    // Reading empties the record, so a bare call to boxes() throws away earlier boxes and the next
    // one shows just what happened in between.
    std::vector<std::string> out;
    for (const auto& b : shell_.rec.boxes) out.push_back(b.text);
    shell_.rec.boxes.clear();
    return out;
  }
  // The pointer leads into phm_module_list and goes stale when that list changes. It is null for a
  // window that is not registered.
  const phm_registration* registration(const Client& c) {
    for (const phm_registration& r : phm_module_list)
      if (r.client_window == c.window) return &r;
    return nullptr;
  }

  qls_test::DialogScript windows_;
  msg_test::Shell shell_{true};
};

TEST_F(ManagerTest, Table) {
  cable_emulator::Emulator cable;
  struct Case {
    const char* what;
    std::function<std::string()> act;
    const char* expected;
  };
  const Case cases[] = {
      {"double bind", [&] {
         Client a;
         phm_register_module(&a.client);
         phm_request_handle(&a.client, "", 0, 0, 1);
         // Binding a client that is bound already leaves its handle at 1 and does not raise the
         // handle count to 2.
         phm_request_handle(&a.client, "", 0, 0, 1);
         return std::to_string(a.handle) + " count " + std::to_string(registration(a)->handle_count);
       }, "1 count 1"},
      {"read buffer 5000", [&] {
         Client a;
         phm_register_module(&a.client);
         // The key is set before the request, which reads it; 5000 comes back as 2048.
         ge_put_cfg("PROGRAMMER_COM_READ_BUFFER_SIZE", "5000");
         phm_request_handle(&a.client, "", 0, 0, 1);
         return std::to_string(pgd_ini_read_buffer_size);
       }, "2048"},
      {"read buffer abc", [&] {
         Client a;
         phm_register_module(&a.client);
         // A text that is no number is kept as 0, while the buffer in use has 2048 bytes.
         ge_put_cfg("PROGRAMMER_COM_READ_BUFFER_SIZE", "abc");
         phm_request_handle(&a.client, "", 0, 0, 1);
         return std::to_string(pgd_ini_read_buffer_size) + " in use " + std::to_string(pgd_com_read_buffer_size);
       }, "0 in use 2048"},
      {"baud rate absent", [&] {
         Client a;
         phm_register_module(&a.client);
         // The empty name picks the cable. The expected keys show the address written as 0 and the
         // rate as 38400, while the port key stays absent.
         ge_put_cfg("PROGRAMMER_DRIVER", "");
         const int r = phm_initialize_hardware(&a.client);
         return std::to_string(r) + " " + keys();
       }, "1 |0|(absent)|38400"},
      {"request while held", [&] {
         Client a, b;
         phm_register_module(&a.client);
         phm_register_module(&b.client);
         // The third argument carries a port name for the cable, and an address for a card, hence
         // the cast.
         phm_request_handle(&a.client, "", reinterpret_cast<std::intptr_t>(cable.path().c_str()), 38400, 1);
         phm_request_handle(&b.client, "", reinterpret_cast<std::intptr_t>(cable.path().c_str()), 38400, 1);
         const int first = phm_request_hardware(&a.client);
         // Two notices for one request: phm_notify_clients goes by handle, so both windows get
         // one, which shows that the two clients share a handle.
         const std::size_t after_first = notices.size();
         boxes();
         const int second = phm_request_hardware(&b.client);
         const std::vector<std::string> shown = boxes();
         // The leading "10" is two results side by side: 1 for the first request and 0 for the
         // second. The refused one sends no notice and shows one box.
         const std::string text = std::to_string(first) + std::to_string(second) + " notices " +
                                  std::to_string(after_first) + "+" + std::to_string(notices.size() - after_first) +
                                  " " + (shown.size() == 1 ? shown[0] : "?");
         // The text is put together before the release, so notices sent by the release are not
         // counted.
         phm_release_hardware(&a.client);
         return text;
       }, "10 notices 2+0 The programming hardware is in use, or it was asked for with other settings"},
      // A free cable whose port does not open says why, once, and is not
      // called in use.
      {"request on a port that does not exist", [&] {
         Client a;
         phm_register_module(&a.client);
         phm_request_handle(&a.client, "", reinterpret_cast<std::intptr_t>("/dev/qls-no-such-port"), 38400, 1);
         // Drops what binding may have shown, so that the boxes read below belong to
         // phm_request_hardware.
         boxes();
         const int r = phm_request_hardware(&a.client);
         const std::vector<std::string> shown = boxes();
         std::string text = std::to_string(r);
         for (const std::string& b : shown) text += " | " + b;
         return text;
       }, "0 | Serial port '/dev/qls-no-such-port' does not exist"},
      {"request on a port that is no terminal", [&] {
         qls_test::TempDir dir;
         // An ordinary file exists but is no serial port. The case does not pin down the exact
         // message; it asks for one box that does not speak of hardware in use, and shows up to 60
         // characters of each box if that fails.
         const std::string plain = dir.file("plain");
         qls_test::write_file(plain, "x");
         Client a;
         phm_register_module(&a.client);
         phm_request_handle(&a.client, "", reinterpret_cast<std::intptr_t>(plain.c_str()), 38400, 1);
         boxes();
         const int r = phm_request_hardware(&a.client);
         const std::vector<std::string> shown = boxes();
         std::string all;
         for (const std::string& b : shown) all += " | " + b.substr(0, 60);
         return std::to_string(r) + " " + std::to_string(shown.size()) + " " +
                (shown.size() == 1 && shown[0].find("in use") == std::string::npos ? "not in use" : "?" + all);
       }, "0 1 not in use"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework calls SetUp once for the whole test, so the cases need their own call to start
    // from a clean state.
    SetUp();
    EXPECT_EQ(c.act(), c.expected) << c.what;
  }
}

TEST_F(ManagerTest, RegistrationCountsWindowsAndFreesTheDriverList) {
  Client a;
  ASSERT_EQ(phm_register_module(&a.client), 1);
  // The same window again raises the count of its registration to 2, so the first withdrawal below
  // leaves it registered and the second removes it.
  ASSERT_EQ(phm_register_module(&a.client), 1);
  // Fills the driver list, so that finding it empty after the last withdrawal proves that the
  // withdrawal freed it.
  ASSERT_FALSE(phm_init_driver_table().empty());
  phm_withdraw_module(&a.client);
  EXPECT_EQ(phm_is_module_registered(&a.client), 1);
  phm_withdraw_module(&a.client);
  EXPECT_EQ(phm_is_module_registered(&a.client), 0);
  EXPECT_TRUE(phm_driver_info.empty());
  // "No Hardware" and "NONE" bind nothing.
  phm_register_module(&a.client);
  // Both names are matched without regard to case: PHM_NO_HARDWARE is spelled "No Hardware" and
  // the key value is "NONE".
  EXPECT_EQ(phm_request_handle(&a.client, "no hardware", 0, 0, 1), 0);
  EXPECT_EQ(phm_request_handle(&a.client, "None", 0, 0, 1), 0);
  EXPECT_EQ(a.handle, 0);
  // Releasing hardware not held sends nothing.
  phm_request_handle(&a.client, "", 0, 0, 1);
  EXPECT_EQ(phm_release_hardware(&a.client), 1);
  EXPECT_TRUE(notices.empty());
  phm_qls_exit();  // a registration left: reported
  EXPECT_NE(boxes().size(), 0u);
}

TEST_F(ManagerTest, CardSearchForTheIniAddress) {
  Client a;
  phm_register_module(&a.client);
  // The driver key is absent here, so the manager has to look for a card that answers at this
  // address, which is read as hexadecimal.
  ge_put_cfg("PROGRAMMER_ADDRESS", "280");
  // The cable alone: nothing found, no key written.
  EXPECT_EQ(phm_initialize_hardware(&a.client), 0);
  EXPECT_EQ(keys(), "(absent)|280|(absent)|(absent)");
  // The programming unit at 0x280 is found and bound.
  pgm_unit::install();
  // Linking a driver empties any driver list built before, so this call works with a list that
  // includes the unit.
  EXPECT_EQ(phm_initialize_hardware(&a.client), 1);
  // A card has no port or rate, so these keys become NONE and 0.
  EXPECT_EQ(keys(), "pxbpu.drv|280|NONE|0");
  EXPECT_EQ(a.attributes.unit_type, 7);
  EXPECT_EQ(a.attributes.card_type, 4);
  EXPECT_EQ(pgm_unit::unit().status, 1);
  // Bound again from those keys.
  phm_release_handle(&a.client);
  // The driver key is set by now, so the card is chosen by its file name instead of being searched
  // for.
  EXPECT_EQ(phm_initialize_hardware(&a.client), 1);
  EXPECT_EQ(a.operations.setup(PGD_SETUP_DIAGNOSTIC, 0x280, nullptr), 1);
}

TEST_F(ManagerTest, ChainThroughTheManager) {
  cable_emulator::Emulator cable;
  // Replaces the emulator's whole chain. The order of the pushes is the order of the ID codes read
  // later: Basalt is codes[0], the middle device codes[1] and Lattix codes[2].
  auto chain = [&](bool bypass_in_the_middle) {
    std::vector<std::unique_ptr<cable_emulator::Device>> c;
    auto basalt = std::make_unique<cable_emulator::Basalt>(62, 4);
    basalt->id_code = 0x1003E0DD;
    c.push_back(std::move(basalt));
    if (bypass_in_the_middle) {
      c.push_back(std::make_unique<cable_emulator::PlainDevice>(8, 0));
    } else {
      auto slate = std::make_unique<cable_emulator::Slate>(114);
      slate->id_code = 0x10272001;
      c.push_back(std::move(slate));
    }
    auto lattix = std::make_unique<cable_emulator::Lattix>(85);
    lattix->id_code = 0x185000DD;
    c.push_back(std::move(lattix));
    cable.set_chain(std::move(c));
  };
  chain(false);
  Client a;
  phm_register_module(&a.client);
  ge_put_cfg("PROGRAMMER_DRIVER", "");
  ge_put_cfg("PROGRAMMER_COM_PORT", cable.path().c_str());
  ASSERT_EQ(phm_initialize_hardware(&a.client), 1);
  ASSERT_EQ(a.operations.setup(PGD_SETUP_PART_TYPE, 85, nullptr), 1);
  // The chain operations below run while the client holds the hardware.
  ASSERT_EQ(phm_request_hardware(&a.client), 1);
  std::uint32_t info[2] = {0, 0};
  ASSERT_EQ(a.operations.setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, info), 1);
  EXPECT_EQ(info[0], 25u);
  EXPECT_EQ(info[1], 3u);
  std::uint32_t codes[3] = {};
  ASSERT_EQ(a.operations.setup(PGD_SETUP_JTAG_GET_ID_CODES, 0, codes), 1);
  EXPECT_EQ(codes[0], 0x1003E0DDu);
  EXPECT_EQ(codes[1], 0x10272001u);
  EXPECT_EQ(codes[2], 0x185000DDu);
  a.operations.setup(PGD_SETUP_RESET, 0, nullptr);
  ASSERT_EQ(phm_release_hardware(&a.client), 1);
  EXPECT_EQ(notices.size(), 2u);  // 4, then 3
  // A bypass-only device in the middle: its word is 0, read from one bit.
  chain(true);
  ASSERT_EQ(phm_request_hardware(&a.client), 1);
  // Cleared so that the values of the first chain can't pass for an answer to this call.
  info[0] = info[1] = 0;
  ASSERT_EQ(a.operations.setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, info), 1);
  EXPECT_EQ(info[0], 23u);
  // The log is emptied once the emulator has settled, so the bytes counted below come from reading
  // the ID codes alone.
  cable.settle();
  cable.clear_log();
  ASSERT_EQ(a.operations.setup(PGD_SETUP_JTAG_GET_ID_CODES, 0, codes), 1);
  EXPECT_EQ(codes[1], 0u);
  EXPECT_EQ(codes[0], 0x1003E0DDu);
  cable.settle();
  const std::vector<std::uint8_t> sent = cable.sent();
  // The byte occurs once for each bit read: 32 for Basalt, 1 for the bypass device and 32 for
  // Lattix, 65 together. Reading a full word from the bypass device would make it 96.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 0x7E), 32 + 1 + 32);
  phm_release_hardware(&a.client);
}

// ---- Hardware Setup -------------------------------------------------------------------------------

class SetupTest : public ManagerTest {
 protected:
  // Asks the open dialog, so it works only inside a script. The lines come back in the order the
  // combo box shows them.
  std::vector<std::string> items(int id) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendDlgItemMessage(qls_test::dialog(), id, CB_GETCOUNT, 0, 0));
    for (int k = 0; k < n; ++k) {
      char text[256] = "";
      SendDlgItemMessage(qls_test::dialog(), id, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  void choose(int id, const char* text) {
    // CB_SELECTSTRING takes the first line that begins with the text, searching from the top
    // because of the -1. It does not notify the parent, so CBN_SELCHANGE is sent by hand below;
    // without it the dialog would not react to the choice.
    SendDlgItemMessage(qls_test::dialog(), id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    SendMessage(qls_test::dialog(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(qls_test::dialog(), id)));
  }
  bool enabled(int id) { return IsWindowEnabled(GetDlgItem(qls_test::dialog(), id)) != 0; }
  void press(int id) { SendMessage(qls_test::dialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Built after the base class members and before SetUp, so its window is created with the shell
  // in place.
  Client opener;
};

TEST_F(SetupTest, ChoicesAndTheirKeys) {
  phm_register_module(&opener.client);
  // This only queues the script. It runs inside phm_hw_setup below, which is why the checks on the
  // keys come after that call.
  qls_test::at([&] {
    EXPECT_EQ(items(PHM_ID_DRIVER), (std::vector<std::string>{"No Hardware", "SerialWand"}));
    // A port the machine has is proposed.
    const std::vector<std::string> ports = pgm_list_serial_ports();
    EXPECT_EQ(qls_test::text_of(PHM_ID_PORT), ports[0]);
    // With No Hardware chosen there is nothing to detect, test or address, so these controls are
    // off.
    EXPECT_FALSE(enabled(PHM_ID_DETECT));
    EXPECT_FALSE(enabled(PHM_ID_TEST));
    EXPECT_FALSE(enabled(PHM_ID_ADDRESS));
    choose(PHM_ID_DRIVER, "SerialWand");
    // The driver's baud list ends with a 0, which must not appear as a choice.
    EXPECT_EQ(items(PHM_ID_BAUD), (std::vector<std::string>{"9600", "19200", "38400"}));
    // The first entry of pgm_list_serial_ports is the proposed port and no line of the list, so
    // the comparison starts at the second.
    EXPECT_EQ(items(PHM_ID_PORT), std::vector<std::string>(ports.begin() + 1, ports.end())) << "every port to choose";
    // The cable's test fails at its first step.
    phm_test_hardware(qls_test::dialog());
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Hardware test failed: 'SerialWand' does not answer");
    // A port can be typed in as well as picked; the text is stored as it stands.
    SetDlgItemText(qls_test::dialog(), PHM_ID_PORT, "/dev/ttyS7");
    choose(PHM_ID_BAUD, "19200");
    press(IDOK);
  });
  phm_hw_setup(&opener.client);
  // If the script never ran, its checks would pass unnoticed; this catches that.
  EXPECT_TRUE(qls_test::DialogScript::finished());
  EXPECT_EQ(keys(), "|0|/dev/ttyS7|19200");
  // Notices 1 and 2 reach the unbound opener; the dialog's client none.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].notice, 1);
  EXPECT_EQ(notices[1].notice, 2);
  // Opened again: the cable is chosen from the keys; No Hardware and OK.
  qls_test::at([&] {
    char text[64] = "";
    GetDlgItemText(qls_test::dialog(), PHM_ID_DRIVER, text, sizeof text);
    EXPECT_STREQ(text, "SerialWand");
    EXPECT_EQ(qls_test::text_of(PHM_ID_PORT), "/dev/ttyS7");
    choose(PHM_ID_DRIVER, "No Hardware");
    press(IDOK);
  });
  phm_hw_setup(&opener.client);
  // NONE records the choice of no hardware, unlike the empty driver name, which means the cable.
  EXPECT_EQ(keys(), "NONE|0|NONE|0");
}

TEST_F(SetupTest, ProgrammingUnitTest) {
  pgm_unit::install();
  pgm_unit::unit().status = 1;
  phm_register_module(&opener.client);
  qls_test::at([&] {
    EXPECT_EQ(items(PHM_ID_DRIVER), (std::vector<std::string>{"No Hardware", "PC4/PC6 + PX-BPU", "SerialWand"}));
    choose(PHM_ID_DRIVER, "PC4/PC6 + PX-BPU");
    EXPECT_EQ(items(PHM_ID_ADDRESS), (std::vector<std::string>{"280", "2A0", "300"}));
    phm_test_hardware(qls_test::dialog());
    // The first test passes; from here the model fails at step 3, so the same call reports the
    // unit. Both boxes are read together afterwards, in the order they were shown.
    pgm_unit::unit().failing_step = 3;
    pgm_unit::unit().failing_status = 16;
    phm_test_hardware(qls_test::dialog());
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Hardware test passed",
                                                 "Hardware test failed: the PX-BPU programming unit does not answer"}));
    press(IDOK);
  });
  phm_hw_setup(&opener.client);
  // The script never picks an address, so 280 is the one the dialog proposed, the first in its
  // list.
  EXPECT_EQ(keys(), "pxbpu.drv|280|NONE|0");
}

}  // namespace
