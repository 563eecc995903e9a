// The device operations' tests: the Programmer window on the programming
// unit model, and a device record of their own with hand-made trees
// (columns, data blocks, a JEDEC map and a parameter record) made the
// record in use while a test runs.
#pragma once

#include <string>
#include <vector>

#include "pgmw/win/pgm_win_devops.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace pgmwin_test {

// A step for the success notice: it waits (keeping its place) until the
// notice is the active window, so that a timer tick in another message
// loop of the operation does not take it.
inline Step in_success_notice(Step step) {
  return [step](HWND d) {
    if (GetDlgItem(d, PGM_ID_SUCCESS_TEXT) != nullptr) {
      step(d);
      return;
    }
    pending_steps.insert(pending_steps.begin(), in_success_notice(step));
  };
}
// Reads the notice's text into *text and closes it.
inline Step close_success_notice(std::string* text = nullptr) {
  return in_success_notice([text](HWND d) {
    if (text != nullptr) *text = item_text(d, PGM_ID_SUCCESS_TEXT);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, IDOK)));
  });
}

class DeviceOps : public ProgrammerWindow {
 protected:
  pgm_tree_info_rec* rec = nullptr;

  void SetUp() override {
    ProgrammerWindow::SetUp();
    ge_put_cfg("PROGRAMMER_CONTINUITY", nullptr);
  }
  void TearDown() override {
    drop_record();
    for (const char* key : {"TEST_VCC", "TEST_CONFIG_VCC", "TEST_CONFIG_MODE", "PGM_REPORT_PRINTOUT",
                            "PROGRAMMER_SLATE_A_TURBO", "PROGRAMMER_SLATE_D_TURBO", "PROGRAMMER_LOAD_SCF"})
      ge_put_cfg(key, nullptr);
    ProgrammerWindow::TearDown();
  }
  // A record of `trees` trees of `columns` columns of `rows` rows each, in use.
  pgm_tree_info_rec& record(const char* part, int part_type, int trees = 1, int columns = 4, int rows = 16) {
    drop_record();
    rec = pgm_new_tree_info();
    std::snprintf(rec->part_name, sizeof rec->part_name, "%s", part);
    rec->part_type = part_type;
    rec->tree_count = static_cast<std::uint32_t>(trees);
    rec->trees.resize(static_cast<std::size_t>(trees));
    for (device_tree& t : rec->trees) {
      t.columns.resize(static_cast<std::size_t>(columns));
      for (column_record& c : t.columns) c.allocate(static_cast<std::uint32_t>(rows));
      t.params.resize(1);
    }
    rec->fuse_buffer.assign(8192, 0);
    pgm_tree_info = rec;
    pgm_select_tree(0);
    return *rec;
  }
  device_tree& tree(int n = 0) { return rec->trees[static_cast<std::size_t>(n)]; }
  // Sets a word of every tree's parameter record.
  void param(int index, std::uint16_t value) {
    for (device_tree& t : rec->trees) {
      t.params[0].bytes[2 * index] = static_cast<std::uint8_t>(value >> 8);
      t.params[0].bytes[2 * index + 1] = static_cast<std::uint8_t>(value & 0xFF);
    }
  }
  // Adds a data block and JEDEC map entries to tree 0 (the view is refreshed).
  void block(std::uint16_t first_fuse, std::uint16_t fuses, std::uint16_t flags) {
    tree().data_blocks.push_back(pcfdata{first_fuse, 0, fuses, 0, 0, flags, 0});
    tree().header.data_count = static_cast<std::uint16_t>(tree().data_blocks.size());
    pgm_select_tree(0);
  }
  void map(std::uint16_t col, std::uint16_t row, std::uint16_t count, std::uint16_t mask) {
    tree().jedec_map.push_back(jedec_map_entry{col, row, count, mask, 0});
    tree().header.jedec_map_size = static_cast<std::uint16_t>(tree().jedec_map.size());
    pgm_select_tree(0);
  }
  // Gives every tree a one-word silicon ID (column 200, row 0) that the
  // device in the socket answers.
  void silicon_id(std::uint16_t value) {
    for (device_tree& t : rec->trees) {
      t.data_blocks.push_back(pcfdata{200, 0, 1, 1, 0xFFFF, 0x10, 0});
      t.header.data_count = static_cast<std::uint16_t>(t.data_blocks.size());
      t.header.param_count = 1;
      column_list_record c;
      c.column = 200;
      c.allocate(1);
      c.prog_mask()[0] = 0xFFFF;
      t.sid_columns.push_back(c);
      t.sid_values.assign(1, value);
    }
    pgm_select_tree(0);
    unit().device.silicon_id_at[{200, 0}] = value;
  }
  std::uint16_t& data(int col, int row) { return tree().columns[static_cast<std::size_t>(col)].prog_data()[row]; }
  std::uint16_t& prog_mask(int col, int row) { return tree().columns[static_cast<std::size_t>(col)].prog_mask()[row]; }
  std::uint16_t& back_mask(int col, int row) { return tree().columns[static_cast<std::size_t>(col)].back_mask()[row]; }
  void drop_record() {
    if (rec == nullptr) return;
    pgm_tree_info = &pgm_single_tree_info;
    if (!pgm_single_tree_info.trees.empty()) {
      pgm_select_tree(0);
    } else {
      pgm_selected_tree = nullptr;
      pgm_col = nullptr;
      pgm_max_column = 0;
      pgm_header = nullptr;
      pgm_fields = nullptr;
      pgm_params = nullptr;
      pgm_jedec_table = nullptr;
      pgm_tree = nullptr;
      pgm_jedbuf = nullptr;
    }
    pgm_delete_tree_info(&rec);
  }
  pgm_unit::Unit& unit() { return pgm_unit::unit(); }
  // The setup operations of the log, by number.
  std::vector<long long> setups() const {
    std::vector<long long> out;
    for (const auto& c : pgm_unit::unit().calls_of("setup")) out.push_back(c.args[0]);
    return out;
  }
  int count_of(const std::vector<long long>& v, long long x) const {
    int n = 0;
    for (long long y : v) n += y == x;
    return n;
  }
  // Whether the message of that id was shown: its text up to its first
  // argument is among the texts.
  bool shown(msg_id id) const {
    char text[512] = "", plain[512] = "";
    // Arguments enough for any text; only the part before the first one is used.
    msg_get_text_msg(pgm_message_handle, text, sizeof text, id, "\x01", "\x01", "\x01", "\x01");
    msg_strip_msg_names(plain, text);
    std::string head = plain;
    head = head.substr(0, head.find('\x01'));
    if (head.size() > 2 && head.back() == '\'') head.pop_back();
    return !head.empty() && said(head);
  }
  int internal_errors(const char* function) const {
    int n = 0;
    for (const msg_test::Box& b : shell.rec.boxes) n += b.text.find(function) != std::string::npos;
    for (const msg_test::WindowMessage& m : shell.rec.window) n += m.text.find(function) != std::string::npos;
    return n;
  }
  void forget_texts() {
    shell.rec.boxes.clear();
    shell.rec.window.clear();
  }
};

}  // namespace pgmwin_test
