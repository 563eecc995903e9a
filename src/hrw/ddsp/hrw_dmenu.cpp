// The Hierarchy Display's menus: the frame menu bar the shell completes with
// its own popups while the display is active, the keys that work then, and
// the context menu of the right mouse button, which also holds the
// assignment dialogs for the selected nodes.

#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "mw/mw_windows.h"

void hrw_d_register_menus(HINSTANCE instance) {
  if (FindResource(instance, "qlsmenu", RT_MENU) != nullptr) return;
  MwRegisterMenu(instance, "qlsmenu",
                 {{MF_POPUP, 0, "&File"},
                  {MF_STRING, HRW_CMD_OPEN_EDITORS, "Op&en Editors"},
                  {MF_STRING, HRW_CMD_CLOSE_EDITORS, "&Close Editors"},
                  {MF_STRING, HRW_CMD_SELECT_HIERARCHY, "Select &Hierarchy..."},
                  {MF_STRING, HRW_CMD_CHANGE_FILE_TYPE, "Change &File Type..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, HRW_CMD_PRINT, "&Print...\tCtrl+P"},
                  {MF_STRING, HRW_CMD_PRINT_SELECTED, "Print Se&lected Files..."},
                  {MF_STRING | MF_END, HRW_CMD_PRINT_SETUP, "Print Set&up..."},
                  {MF_POPUP, 0, "&View"},
                  {MF_STRING, HRW_CMD_ZOOM_IN, "Zoom &In"},
                  {MF_STRING, HRW_CMD_ZOOM_OUT, "Zoom &Out"},
                  {MF_STRING, HRW_CMD_FIT, "&Fit in Window"},
                  {MF_STRING, HRW_CMD_NORMAL, "&Normal Size"},
                  {MF_STRING | MF_END, HRW_CMD_AUTOFIT, "&Automatic Fit"},
                  {MF_POPUP, 0, "&Options"},
                  {MF_STRING, HRW_CMD_VERTICAL, "&Vertical Orientation"},
                  {MF_STRING, HRW_CMD_HORIZONTAL, "&Horizontal Orientation"},
                  {MF_STRING, HRW_CMD_COMPACT, "&Compact"},
                  {MF_STRING | MF_END, HRW_CMD_SHOW_ALL, "Show &All Hierarchy Branches"},
                  {MF_POPUP | MF_END, 0, "&Utilities"},
                  {MF_STRING, HRW_CMD_LOCATE_IN_FLED, "&Locate in Floorplan Editor..."},
                  {MF_STRING | MF_END, HRW_CMD_FIND_IN_FLED, "&Find Node in Floorplan"}});
  // The keys shown beside the menu items work while the display is active.
  MwRegisterAccelerators(instance, "accelerators", {{FVIRTKEY | FCONTROL, 'P', HRW_CMD_PRINT}});
  MwRegisterMenu(instance, "hrw_right_button_menu",
                 {{MF_POPUP | MF_END, 0, "Hierarchy"},
                  {MF_STRING, HRW_CMD_OPEN_EDITORS, "Op&en Editors"},
                  {MF_STRING, HRW_CMD_CLOSE_EDITORS, "&Close Editors"},
                  {MF_STRING, HRW_CMD_CHANGE_FILE_TYPE, "Change &File Type..."},
                  {MF_STRING, HRW_CMD_PRINT_SELECTED, "Print Se&lected Files..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, 0x4500, "&Device..."},
                  {MF_STRING, 0x4501, "&Pin/Location/Chip..."},
                  {MF_STRING, 0x4502, "&Timing Requirements..."},
                  {MF_STRING, 0x4503, "C&lique..."},
                  {MF_STRING, 0x4504, "Logic &Options..."},
                  {MF_STRING, 0x4505, "Pro&be..."},
                  {MF_STRING, 0x4506, "Co&nnected Pins..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, HRW_CMD_LOCATE_IN_FLED, "Locate in Floorplan &Editor..."},
                  {MF_STRING | MF_END, HRW_CMD_FIND_IN_FLED, "&Find Node in Floorplan"}});
  // The keys shown beside the menu items work while the display is active.
  MwRegisterAccelerators(instance, "accelerators", {{FVIRTKEY | FCONTROL, 'P', HRW_CMD_PRINT}});
}
