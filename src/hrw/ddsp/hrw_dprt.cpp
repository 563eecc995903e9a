// Printing the tree: the number of copies and the page header come from the
// ini file (and the Print dialog); each copy is one print job of one page,
// the whole tree stretched over the printable area below the header, with
// the files' pictures as on screen and buttons as ellipses.  The header is
// written in the printer's own font (the device's default font).

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "hrw/ddsp/hrw_dneighbours.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"

namespace {

constexpr const char* kSection = "Hierarchy";
constexpr msg_id kPrinterSettingsFailed = 0x534C0006;  // S-76-6
constexpr std::uint32_t kCoordinateLimit = 32000;
constexpr int kHeaderGap = 80;
constexpr std::size_t kShown = 32;

int read_copies() {
  const char* text = ge_get_app_cfg(kSection, "HRW_PRINT_COPIES");
  if (text == nullptr) return 1;
  char* end = nullptr;
  const long copies = std::strtol(text, &end, 10);
  return end == text || copies < 1 || copies > INT_MAX ? 1 : static_cast<int>(copies);
}

int read_header() {
  const char* text = ge_get_app_cfg(kSection, "HRW_PRINT_PAGE_HEADER");
  return text != nullptr && strcasecmp(text, "ON") == 0 ? 1 : 0;
}

void write_settings(int copies, int header) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", copies);
  ge_put_app_cfg(kSection, "HRW_PRINT_COPIES", text);
  ge_put_app_cfg(kSection, "HRW_PRINT_PAGE_HEADER", header ? "ON" : "OFF");
}

HDC printer_dc() {
  DEVMODE settings{};
  prt_get_current_printer_devmode(&settings);
  HDC dc = CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(),
                    &settings);
  if (dc != nullptr) return dc;
  msg_msg(0, kPrinterSettingsFailed);
  return CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(),
                  nullptr);
}

std::string root_path() {
  char path[1025] = "";
  hdb_inode* root = hrw_d_active_root();
  if (root != nullptr && hrw_d_first_record(root) != nullptr)
    hrw_get_full_path_name(hrw_d_first_record(root), path, sizeof path);
  return path;
}

// The name on the abort dialog: the root's path without extension, its end.
std::string document_name() {
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE], out[GE_PATH_SIZE];
  ge_splitpath(root_path().c_str(), drive, dir, base, nullptr);
  ge_makepath(out, drive, dir, base, "");
  const std::string name = out;
  return name.size() > kShown ? name.substr(name.size() - kShown) : name;
}

std::string project_base_name() {
  char base[GE_BASE_SIZE] = "";
  ge_splitpath(root_path().c_str(), nullptr, nullptr, base, nullptr);
  return base;
}

// One page: the header, then the tree mapped onto the rest of the page.
int print_page(std::uint16_t id, int header) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return -1;
  HDC dc = d->device_context;
  int header_height = 0;
  if (header) {
    SetMapMode(dc, MM_TEXT);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
    header_height = static_cast<int>(prt_draw_page_header(dc, 0, 1, project_base_name().c_str(), 1) >> 16);
    SelectObject(dc, old);
  }
  const int tree_w = static_cast<int>(std::min(d->tree_width, kCoordinateLimit));
  const int tree_h = static_cast<int>(std::min(d->tree_height, kCoordinateLimit));
  SetMapMode(dc, MM_ANISOTROPIC);
  POINT page{0, 0}, offset{0, 0};
  Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page);
  Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset);
  SetViewportOrgEx(dc, 0, header_height + kHeaderGap, nullptr);
  SetViewportExtEx(dc, page.x - 4 * offset.x, page.y - 4 * offset.y - header_height - kHeaderGap, nullptr);
  POINT corners[2] = {{0, 2 * page.y}, {2 * page.x, 0}};
  DPtoLP(dc, corners, 2);
  const int width = std::max<int>(std::abs(corners[1].x) - std::abs(corners[0].x), tree_w);
  const int height = std::max<int>(std::abs(corners[1].y) - std::abs(corners[0].y), tree_h);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, std::max(width, 1), std::max(height, 1), nullptr);
  hrw_d_draw_database(id);
  const int status = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  if (status < 0) prt_process_print_errors(status, 0);
  return status;
}

}  // namespace

void hrw_d_prt_draw(std::uint16_t id, int header, int copies) {
  HDC dc = printer_dc();
  if (dc == nullptr) {
    hrw_d_display_error("hrw_d_prt_draw");
    return;
  }
  POINT reference{0, 0};
  hrw_d_map_get_refer_pt(&reference);
  const int level = hrw_d_map_get_zoom_level();
  hrw_d_map_set_refer_pt(POINT{0, 0});
  hrw_d_map_set_zoom_level(id, HRW_ZOOM_NORMAL);
  const std::uint16_t copy = hrw_d_inst_duplicate_inst(id, HRW_DSP_PRINTER, dc);
  const std::string name = document_name();
  prt_setup_abort_print(dc);
  prt_display_print_abort_dlg(hrw_c_active_window(), name.c_str());
  int status = 1;
  for (int n = 0; n < copies && status > 0 && copy != 0; ++n) {
    SetViewportOrgEx(dc, 0, 0, nullptr);
    status = Escape(dc, STARTDOC, static_cast<int>(name.size()), name.c_str(), nullptr);
    if (status <= 0) {
      prt_process_print_errors(status, 1);
      break;
    }
    status = print_page(copy, header);
    if (status > 0 && !prt_get_print_abort_status()) Escape(dc, ENDDOC, 0, nullptr, nullptr);
  }
  // The window's own view back before the abort box goes: its going
  // repaints the part of the window it covered, which would otherwise be
  // drawn at the page's zoom level and origin.
  hrw_d_map_set_zoom_level(id, level);
  hrw_d_map_set_refer_pt(reference);
  prt_end_abort_print(hrw_c_active_window(), dc, status > 0 ? 1 : 0);
  if (copy != 0) hrw_d_inst_delete_inst(copy);
  if (!DeleteDC(dc)) hrw_d_display_error("hrw_d_prt_draw");
}

void hrw_c_file_print(std::uint16_t id, int with_dialog) {
  if (!prt_is_printer_available()) return;
  int copies = read_copies();
  int header = read_header();
  if (with_dialog && hrw_d_dlg_print(&header, &copies) != 1) return;
  write_settings(copies, header);
  if (copies > 0) hrw_d_prt_draw(id, header, copies);
}

void hrw_c_file_print_setup() { prt_setup_printer(hrw_c_active_window()); }
