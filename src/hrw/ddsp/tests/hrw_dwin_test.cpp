// The Hierarchy Display window on the window layer (headless) under a small
// stand-in shell: the tree painted (found by its pixels), mouse selection,
// collapse and the file requests, keys, menu states, the assignment
// dialogs with the selected names, the dialogs driven by keys, printing to
// a PDF file, and the settings the window leaves in the ini file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ffdw/ffd.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "hrw/ddsp/tests/hrw_dfixture.h"
#include "hrw/hrw_nav.h"
#include "support/qls_testutil.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

using hrw_dtest::Tree;

HINSTANCE display_instance() { return MwModuleInstance("hrwddsp"); }

// --- The stand-in shell ------------------------------------------------------------------

struct ShellLog {
  std::vector<UINT> notices;
  std::vector<std::string> loads;
  std::vector<std::string> boxes;
  bool load_answers = true;
};
ShellLog shell;
HWND client = nullptr;

LRESULT frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      CLIENTCREATESTRUCT ccs{nullptr, 5000};
      client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, frame,
                            nullptr, nullptr, &ccs);
      return 0;
    }
    case HRW_QLSM_CLOSE: {
      shell.notices.push_back(message);
      auto tool = reinterpret_cast<HWND>(lparam);
      if (tool != nullptr && SendMessage(tool, HRW_QLSM_CLOSE_QUERY, 0, 0) != 0) SendMessage(tool, HRW_QLSM_CLOSE, 1, 0);
      return 1;
    }
    case HRW_QLSM_LOAD_FILE: {
      const auto* record = reinterpret_cast<const hrw_file_msg*>(lparam);
      shell.loads.emplace_back(record->path);
      if (!shell.load_answers) return 0;
      record->hid->open = 1;
      return reinterpret_cast<LRESULT>(record->hid);
    }
    default: break;
  }
  if (message > WM_USER && message < WM_USER + 100) {
    shell.notices.push_back(message);
    return 0;
  }
  return DefFrameProc(frame, client, message, wparam, lparam);
}

int box_hook(HWND, LPCSTR text, LPCSTR, UINT style) {
  shell.boxes.emplace_back(text);
  return MwMessageBoxDefaultAnswer(style);
}

void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

void key(int vk) {
  MwInputKey(vk, true);
  MwInputKey(vk, false);
}

class DisplayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwSetScreenSize(1024, 768);
    MwRegisterControls();
    MwSetMessageBoxHook(box_hook);
    shell = ShellLog{};
    hrw_dtest::dialogs = {};
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    // The editors as the shell registers them: graphic for gdf, text for tdf.
    ffd_assign_qlsw_editor(GE_FT_GDF, MwModuleInstance("ged"), 2);
    ffd_assign_qlsw_editor(GE_FT_TDF, MwModuleInstance("ted"), 1);
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "HrwTestFrame";
    RegisterClass(&wc);
    hrw_d_register_menus(display_instance());
    frame_ = CreateWindow("HrwTestFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr,
                          LoadMenu(display_instance(), "qlsmenu"), nullptr, nullptr);
    ASSERT_EQ(hrwddsp_qls_init(frame_, client, display_instance()), 1);
    // The display's buttons go to the toolbar manager, as the shell hands them over.
    tlm_qls_init(frame_, client, MwModuleInstance("tlm"));
    mapp_attrib_rec attributes{};
    hrwddsp_qls_attributes(&attributes);
    tlm_api_load_tools(attributes.module_id, attributes.prefix, attributes.toolbar_buttons, attributes.palette_buttons,
                       nullptr, nullptr);
    ge_mdi_frame_window = frame_;
    ge_mdi_client_window = client;
    ge_set_src_path((dir_.path() + "/top.gdf").c_str());
    // top (top.gdf) with a:1 (a.tdf) and b:2 (b.tdf), and c:3 (c.tdf) below b.
    t_ = std::make_unique<Tree>(dir_.path());
    top_ = t_->file(t_->root(), "top.gdf");
    a_ = t_->add(t_->root(), "a", 1);
    b_ = t_->add(t_->root(), "b", 2);
    c_ = t_->add(b_, "c", 3);
    a_tdf_ = t_->file(a_, "a.tdf");
    b_tdf_ = t_->file(b_, "b.tdf");
    c_tdf_ = t_->file(c_, "c.tdf");
    window_ = hrwddsp_qls_entry(frame_, client, display_instance());
    ASSERT_NE(window_, nullptr);
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window_), 0);
    pump();
    id_ = hrw_c_window_dsp_id(window_);
    ASSERT_NE(id_, 0);
    // Past the paints that draw nothing after creation.
    for (int i = 0; i < 4; ++i) hrw_d_draw_paint(id_, HRW_PAINT_ALL);
    pump();
  }
  void TearDown() override {
    if (IsWindow(window_)) SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window_), 0);
    t_.reset();
    hrwddsp_qls_exit();
    tlm_qls_exit();
    for (const std::string& text : shell.boxes) EXPECT_EQ(text.find("Internal Error"), std::string::npos) << text;
    MwResetWindows();
    MwSetMessageBoxHook(nullptr);
    ge_mdi_frame_window = ge_mdi_client_window = nullptr;
  }
  hrw_dsp_info* d() { return hrw_d_inst_get_dsp_info(id_); }
  // A logical point in screen coordinates.
  POINT screen(std::int32_t x, std::int32_t y) {
    POINT p = hrw_d_map_log_to_phy(id_, POINT{x, y});
    ClientToScreen(window_, &p);
    return p;
  }
  LPARAM at(std::int32_t x, std::int32_t y) {
    const POINT p = hrw_d_map_log_to_phy(id_, POINT{x, y});
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  }
  // Dark pixels inside a logical rectangle (text, lines, pictures).
  int ink(const hrw_log_rect& r) {
    const POINT a = screen(r.left, r.top), b = screen(r.right, r.bottom);
    int n = 0;
    for (int y = a.y; y < b.y; ++y)
      for (int x = a.x; x < b.x; ++x) {
        const COLORREF c = MwScreenPixel(x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96) ++n;
      }
    return n;
  }
  void click(const hrw_log_rect& r) {
    SendMessage(window_, WM_LBUTTONDOWN, MK_LBUTTON, at(r.left + 1, r.top + 1));
    SendMessage(window_, WM_LBUTTONUP, 0, at(r.left + 1, r.top + 1));
  }
  void command(int id) { SendMessage(window_, WM_COMMAND, static_cast<WPARAM>(id), 0); }

  qls_test::TempDir dir_;
  HWND frame_ = nullptr;
  HWND window_ = nullptr;
  std::uint16_t id_ = 0;
  std::unique_ptr<Tree> t_;
  hdb_inode *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
  hdb_hid top_ = nullptr, a_tdf_ = nullptr, b_tdf_ = nullptr, c_tdf_ = nullptr;
};

TEST_F(DisplayWindow, TheTreeIsPaintedAndAClickOnAButtonCollapsesABranch) {
  EXPECT_NE(std::find(shell.notices.begin(), shell.notices.end(), 1036u), shell.notices.end())
      << "the window registered itself with the shell";
  EXPECT_GT(ink(hrw_dtest::name_of(t_->root())), 10) << "the root's name";
  EXPECT_GT(ink(hrw_dtest::name_of(c_)), 10) << "the grandchild's name";
  EXPECT_GT(ink(hrw_dtest::pic_of(a_tdf_)), 5) << "a's picture";
  if (const char* keep = std::getenv("HRW_KEEP_PNG")) MwSaveWindowPng(window_, keep);
  const hrw_log_rect c_name = hrw_dtest::name_of(c_);
  click(hrw_dtest::button_of(b_));
  pump();
  EXPECT_EQ(hrw_b_inod_get_collapsed_flag(b_), 1);
  EXPECT_EQ(ink(c_name), 0) << "below a collapsed node nothing is drawn";
  click(hrw_dtest::button_of(b_));
  pump();
  EXPECT_EQ(hrw_b_inod_get_collapsed_flag(b_), 0);
  EXPECT_GT(ink(hrw_dtest::name_of(c_)), 10);
}

TEST_F(DisplayWindow, ClicksSelectDoubleClicksOpenAndAMovedReleaseDoesNothing) {
  const hrw_log_rect pic = hrw_dtest::pic_of(a_tdf_);
  const int before = ink(pic);
  click(hrw_dtest::name_of(a_));
  EXPECT_EQ(a_tdf_->selected, 1) << "a click on a name selects its first file";
  EXPECT_NE(ink(pic), before) << "shown inverted in place";
  // A press deselects everything first: a click on the picture keeps it
  // the one selected file, a click on empty space deselects it.
  b_tdf_->selected = 1;
  click(pic);
  EXPECT_EQ(a_tdf_->selected, 1);
  EXPECT_EQ(b_tdf_->selected, 0);
  click(hrw_log_rect{pic.right + 40, pic.right + 41, pic.top, pic.top + 1});
  EXPECT_EQ(a_tdf_->selected, 0);
  // A release elsewhere than the press does nothing, even over an object.
  SendMessage(window_, WM_LBUTTONDOWN, MK_LBUTTON, at(pic.left + 1, pic.top + 1));
  SendMessage(window_, WM_LBUTTONUP, 0, at(pic.left + 3, pic.top + 1));
  EXPECT_EQ(a_tdf_->selected, 0);

  SendMessage(window_, WM_LBUTTONDBLCLK, 0, at(hrw_dtest::name_of(b_).left + 1, hrw_dtest::name_of(b_).top + 1));
  ASSERT_EQ(shell.loads.size(), 1u);
  EXPECT_EQ(shell.loads[0], dir_.path() + "/b.tdf");
  EXPECT_EQ(b_tdf_->open, 1);
}

TEST_F(DisplayWindow, DraggingAnAreaSelectsTheFilesInsideIt) {
  const hrw_log_rect a_pic = hrw_dtest::pic_of(a_tdf_), b_pic = hrw_dtest::pic_of(b_tdf_);
  SendMessage(window_, WM_LBUTTONDOWN, MK_LBUTTON, at(a_pic.left - 2, a_pic.top - 2));
  SendMessage(window_, WM_MOUSEMOVE, MK_LBUTTON, at(b_pic.right + 2, b_pic.bottom + 2));
  SendMessage(window_, WM_LBUTTONUP, 0, at(b_pic.right + 2, b_pic.bottom + 2));
  EXPECT_EQ(a_tdf_->selected, 1);
  EXPECT_EQ(b_tdf_->selected, 1);
  EXPECT_EQ(top_->selected, 0);
  EXPECT_EQ(hrw_d_area_is_defined(id_), 0);
  // With files selected, the assignment dialogs start from their nodes' paths.
  command(0x4501);
  ASSERT_EQ(hrw_dtest::dialogs.calls.size(), 1u);
  EXPECT_EQ(hrw_dtest::dialogs.calls[0], "pin_loc_chip hid");
  EXPECT_EQ(hrw_dtest::dialogs.names, (std::vector<std::string>{"|a:1", "|b:2"}));
  // The device options dialog does not take them.
  hrw_dtest::dialogs.selected = {"kept"};
  command(0x4507);
  EXPECT_EQ(hrw_dtest::dialogs.names, std::vector<std::string>{"kept"});
  EXPECT_EQ(hrw_dtest::dialogs.calls[1], "device_options hid 1");
}

TEST_F(DisplayWindow, ViewCommandsKeysAndMenuStates) {
  HMENU menu = GetMenu(frame_);
  ASSERT_NE(menu, nullptr);
  SendMessage(window_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_EQ(GetMenuState(menu, HRW_CMD_NORMAL, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "already normal size";
  EXPECT_EQ(GetMenuState(menu, HRW_CMD_HORIZONTAL, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, HRW_CMD_CHANGE_FILE_TYPE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  command(HRW_CMD_ZOOM_IN);
  EXPECT_EQ(hrw_d_map_get_zoom_level(), 1);
  EXPECT_EQ(GetMenuState(menu, HRW_CMD_ZOOM_IN, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "no level above 1";
  command(HRW_CMD_NORMAL);
  EXPECT_EQ(hrw_d_map_get_zoom_level(), 2);
  // Automatic fit: the zoom items are off and the item is ticked.
  command(HRW_CMD_AUTOFIT);
  SendMessage(window_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  for (int item : {HRW_CMD_ZOOM_IN, HRW_CMD_ZOOM_OUT, HRW_CMD_FIT, HRW_CMD_NORMAL})
    EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(item), MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << item;
  EXPECT_EQ(GetMenuState(menu, HRW_CMD_AUTOFIT, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // The palette's view buttons follow: off with automatic fit, Zoom In on again at level 2.
  const int entry = tlm_b_map_mod_id_to_db_id(HRW_DSP_MODULE_ID);
  ASSERT_NE(entry, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tlm_b_map_get_enabled(entry, TLM_PALETTE_BUTTON, i), 0) << i;
  command(HRW_CMD_AUTOFIT);
  SendMessage(window_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_EQ(tlm_b_map_get_enabled(entry, TLM_PALETTE_BUTTON, 2), 1) << "Zoom In";

  command(HRW_CMD_VERTICAL);
  EXPECT_EQ(d()->orientation, HRW_VERTICAL);
  EXPECT_EQ(hrw_dtest::name_of(a_).top, 5 + 78) << "laid out again downward";
  EXPECT_GT(ink(hrw_dtest::name_of(c_)), 10);
  SendMessage(window_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  EXPECT_EQ(GetMenuState(menu, HRW_CMD_COMPACT, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << "compaction is horizontal";
  command(HRW_CMD_HORIZONTAL);

  // Show all branches opens every collapsed node, however deep.
  hrw_b_inod_set_collapsed_flag(b_, 1);
  hrw_b_inod_set_collapsed_flag(c_, 1);
  command(HRW_CMD_SHOW_ALL);
  EXPECT_EQ(hrw_b_inod_get_collapsed_flag(b_), 0);

  // Keys scroll by pages when the tree is larger than the window.
  MoveWindow(window_, 0, 0, 120, 60, TRUE);
  pump();
  POINT r{};
  SendMessage(window_, WM_KEYDOWN, VK_NEXT, 0);
  hrw_d_map_get_refer_pt(&r);
  EXPECT_GT(r.y, 0) << "Page Down";
  SendMessage(window_, WM_KEYDOWN, VK_PRIOR, 0);
  hrw_d_map_get_refer_pt(&r);
  EXPECT_EQ(r.y, 0) << "Page Up";
  SendMessage(window_, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(GetScrollPos(window_, SB_VERT) > 0, true) << "the thumb follows";
}

// The palette's Fit and Zoom Out buttons follow the level that fits, which
// changes with the window's size: set when the size changes and when the
// display comes to the front, without waiting for a menu to open.
TEST_F(DisplayWindow, ThePaletteButtonsFollowTheWindowSizeWithoutAMenu) {
  const int entry = tlm_b_map_mod_id_to_db_id(HRW_DSP_MODULE_ID);
  ASSERT_NE(entry, 0);
  auto enabled = [&](int command) {
    int kind = 0, index = -1;
    EXPECT_NE(tlm_b_map_button_id_to_tool(entry, command, &kind, &index), 0) << command;
    return tlm_b_map_get_enabled(entry, kind, index);
  };
  SendMessage(window_, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame_)), 0);
  ASSERT_EQ(hrw_d_map_get_zoom_level(), HRW_ZOOM_NORMAL);
  ASSERT_EQ(hrw_d_map_get_fit_zoom_level(id_), HRW_ZOOM_NORMAL) << "the tree fits the large window";
  EXPECT_EQ(enabled(HRW_CMD_FIT), 0);
  EXPECT_EQ(enabled(HRW_CMD_ZOOM_OUT), 0);
  RECT large{};
  GetWindowRect(window_, &large);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&large), 2);
  struct Step {
    int width, height, on;
    const char* what;
  };
  for (const Step& s : {Step{120, 60, 1, "smaller than the tree"},
                        Step{large.right - large.left, large.bottom - large.top, 0, "large again"}}) {
    MoveWindow(window_, large.left, large.top, s.width, s.height, TRUE);
    pump();
    EXPECT_EQ(enabled(HRW_CMD_FIT), s.on) << s.what;
    EXPECT_EQ(enabled(HRW_CMD_ZOOM_OUT), s.on) << s.what;
  }
  // Shrunk while another window is in front (the palette shows that one's
  // buttons), then brought back.
  SendMessage(window_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window_), 0);
  MoveWindow(window_, large.left, large.top, 120, 60, TRUE);
  pump();
  EXPECT_EQ(enabled(HRW_CMD_FIT), 0) << "behind another window";
  SendMessage(window_, WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(window_));
  pump();
  EXPECT_EQ(enabled(HRW_CMD_FIT), 1) << "brought to the front";
  EXPECT_EQ(enabled(HRW_CMD_ZOOM_OUT), 1) << "brought to the front";
}

TEST_F(DisplayWindow, ChangeFileTypeAndSelectHierarchyDrivenByKeys) {
  qls_test::write_file(dir_.file("b.gdf"), "");
  qls_test::write_file(dir_.file("b.tdf"), "");
  click(hrw_dtest::name_of(b_));
  ASSERT_EQ(b_tdf_->selected, 1);
  // The list holds gdf, then tdf (the current type, selected): Up and Enter choose gdf.
  key(VK_UP);
  key(VK_RETURN);
  char extension[6] = "";
  hdb_inode* node = nullptr;
  EXPECT_EQ(hrw_d_dlg_change_file_type(extension, &node), 1);
  EXPECT_STREQ(extension, "gdf");
  EXPECT_EQ(node, b_);

  // A second loaded project: chosen from the list, it becomes the one shown.
  const std::string other = dir_.file("other");
  std::filesystem::create_directories(other);
  Tree second(other);
  second.file(second.root(), "top.tdf");
  hdb_set_active_project(t_->project());
  hdb_set_current_project(t_->project());
  key(VK_DOWN);
  key(VK_RETURN);
  char chosen[1025] = "";
  ASSERT_EQ(hrw_d_dlg_select_hierarchy(chosen), 1);
  EXPECT_EQ(std::string(chosen), other + "/top.hif");
  hdb_set_active_project(t_->project());
}

TEST_F(DisplayWindow, PrintingWritesAPdfAndTheSettingsGoToTheIniFile) {
  std::filesystem::current_path(dir_.path());
  ge_put_app_cfg("Hierarchy", "HRW_PRINT_COPIES", "abc");
  command(HRW_CMD_PRINT_NOW);
  pump();
  bool pdf = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    if (entry.path().extension() == ".pdf" && entry.file_size() > 100) pdf = true;
  EXPECT_TRUE(pdf) << "a PDF file beside the project";
  EXPECT_STREQ(ge_get_app_cfg("Hierarchy", "HRW_PRINT_COPIES"), "1") << "a copy count that is no number prints one";
  EXPECT_STREQ(ge_get_app_cfg("Hierarchy", "HRW_PRINT_PAGE_HEADER"), "OFF");
  EXPECT_EQ(hrw_d_map_get_zoom_level(), 2) << "the view is as before";

  // The Print dialog with 0 copies prints nothing and keeps 0.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    if (entry.path().extension() == ".pdf") std::filesystem::remove(entry.path());
  MwInputChar('0');
  key(VK_RETURN);
  command(HRW_CMD_PRINT);
  pump();
  EXPECT_STREQ(ge_get_app_cfg("Hierarchy", "HRW_PRINT_COPIES"), "0");
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
}

// The page's image as the PDF holds it (pdfimages writes it as a PPM file):
// its pixels as 0xRRGGBB, row by row; empty when it cannot be read.
struct PageImage {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};
PageImage page_image(const std::string& pdf, const std::string& scratch) {
  PageImage page;
  if (qls_test::run_command("pdfimages -f 1 -l 1 '" + pdf + "' '" + scratch + "/page'", nullptr) != 0) return page;
  const std::string ppm = qls_test::read_file(scratch + "/page-000.ppm");
  int max = 0, used = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &page.w, &page.h, &max, &used) != 3 || max != 255) return {};
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  if (ppm.size() < start + static_cast<std::size_t>(page.w) * page.h * 3) return {};
  page.px.resize(static_cast<std::size_t>(page.w) * page.h);
  for (std::size_t i = 0; i < page.px.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + 3 * i);
    page.px[i] = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  }
  return page;
}

// Printed with its header, the page shows the header line in a readable
// size, as the other printouts print theirs, and the files' pictures as the
// window shows them (the graphic design file's gate in its blue, the text
// files' pages), not empty outlines.
TEST_F(DisplayWindow, ThePrintedTreeHasItsPicturesAndAReadableHeader) {
  ASSERT_TRUE(qls_test::run_command("command -v pdfimages >/dev/null && command -v pdftotext >/dev/null", nullptr) == 0)
      << "pdfimages and pdftotext (poppler-utils) read the printout";
  std::filesystem::current_path(dir_.path());
  ge_put_app_cfg("Hierarchy", "HRW_PRINT_COPIES", "1");
  ge_put_app_cfg("Hierarchy", "HRW_PRINT_PAGE_HEADER", "ON");
  command(HRW_CMD_PRINT_NOW);
  pump();
  std::string pdf;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    if (entry.path().extension() == ".pdf") pdf = entry.path().string();
  ASSERT_FALSE(pdf.empty()) << "a PDF file beside the project";
  if (const char* keep = std::getenv("HRW_KEEP_PDF")) std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);

  std::string text;
  ASSERT_EQ(qls_test::run_command("pdftotext -layout '" + pdf + "' -", &text), 0);
  const std::string first = text.substr(0, text.find('\n'));
  EXPECT_EQ(first.rfind("Quellis 6.2   File: TOP   Date: ", 0), 0u) << first;
  EXPECT_NE(first.find("   Page: 1"), std::string::npos) << first;

  const qls_test::TempDir scratch;
  const PageImage page = page_image(pdf, scratch.path());
  ASSERT_GT(page.w, 0) << "the page's image";
  auto dark = [](std::uint32_t p) { return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128; };
  // The header: the first band of rows with ink, from the page's top.
  int top = -1, bottom = -1;
  for (int y = 0; y < page.h / 4 && (bottom < 0 || y == bottom + 1); ++y) {
    bool ink = false;
    for (int x = 0; x < page.w && !ink; ++x) ink = dark(page.at(x, y));
    if (ink && top < 0) top = y;
    if (ink) bottom = y;
  }
  ASSERT_GE(top, 0) << "the header's ink";
  const double points = (bottom - top + 1) * 72.0 / 300;
  EXPECT_GE(points, 6.0) << "the header's line is " << points << " pt high";
  EXPECT_LE(points, 16.0) << "the header's line is " << points << " pt high";
  // The pictures: the gate of top.gdf in its blue, and the white pages
  // with their black frames inside the tree's area.
  int blue = 0;
  for (std::uint32_t p : page.px) blue += p == 0x0000C0u;
  EXPECT_GT(blue, 200) << "top.gdf's picture";
}

TEST_F(DisplayWindow, ClosingDeselectsAndTheViewSettingsAreKept) {
  a_tdf_->selected = 1;
  command(HRW_CMD_VERTICAL);
  command(HRW_CMD_AUTOFIT);
  SendMessage(window_, WM_CLOSE, 0, 0);
  pump();
  EXPECT_EQ(a_tdf_->selected, 0);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(hrw_d_inst_get_dsp_id(), 0);
  EXPECT_STREQ(ge_get_app_cfg("Hierarchy", "HRW_ORIENTATION"), "VERT");
  EXPECT_STREQ(ge_get_app_cfg("Hierarchy", "HRW_AUTOFIT"), "ON");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(hrw_c_proc_main(nullptr, HRW_QLSM_GET_VERSION_TEXT, 0, 0)))
                .find("Release Candidate"),
            std::string::npos);
}

}  // namespace
