// The Demote Assignments dialog: the six wider bins an assignment of the
// selection can be loosened to, offered by what the selected objects and
// the device allow, the choice handed to the model's demotion.

#include <cstdint>
#include <vector>

#include "aedw/aed_asg.h"
#include "aedw/aed_db.h"
#include "aedw/aed_wnd.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_windows.h"

namespace {

constexpr const char* kDemoteTemplate = "AED_DEMOTE_DLG";
// The button of each kind: 0 LAB, 1 row, 2 column, 3 any row, 4 any column, 5 the device.
constexpr int kButtons[6] = {24598, 24594, 24595, 24596, 24597, 24593};
// One past the last kind, so no button's index can equal it; OK pressed with this value closes the
// dialog and demotes nothing.
constexpr int kNoChoice = 6;

// Both variables outlive the dialog, so WM_INITDIALOG has to reset them; otherwise OK could act on
// the choice of an earlier run.
int chosen_kind = kNoChoice;
HWND issuing_window = nullptr;

void register_template(HINSTANCE instance) {
  static HINSTANCE done = nullptr;
  // A null instance does not count as registered, so each call with one registers the template
  // again.
  if (done == instance && instance != nullptr) return;
  done = instance;
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  MwRegisterDialog(instance, kDemoteTemplate,
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 180, 112,
                                 "Demote Assignments"},
                   {{"BUTTON", "Demote To", -1, BS_GROUPBOX, 6, 4, 110, 102},
                    {"BUTTON", "&LAB", kButtons[0], kRadio | WS_GROUP, 12, 16, 96, 10},
                    {"BUTTON", "&Row", kButtons[1], kRadio, 12, 30, 96, 10},
                    {"BUTTON", "&Column", kButtons[2], kRadio, 12, 44, 96, 10},
                    {"BUTTON", "Any R&ow", kButtons[3], kRadio, 12, 58, 96, 10},
                    {"BUTTON", "Any Co&lumn", kButtons[4], kRadio, 12, 72, 96, 10},
                    {"BUTTON", "Anywhere on &Device", kButtons[5], kRadio, 12, 86, 100, 10},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 124, 8, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 124, 26, 50, 14}});
}

std::intptr_t demote_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    // The window that aed_demote_assignments_dialog passed as the parameter; OK needs it again to
    // find the display.
    issuing_window = reinterpret_cast<HWND>(lparam);
    chosen_kind = kNoChoice;
    aed_setup_demote_buttons(dialog, aed_get_display_id_from_window(issuing_window));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  // The button ids do not follow the order of the kinds, so the kind is the position in the table:
  // 24598 gives 0, 24593 gives 5.
  for (int k = 0; k < 6; ++k)
    if (id == kButtons[k]) {
      chosen_kind = k;
      return TRUE;
    }
  if (id == IDOK) {
    // The procedure goes on after EndDialog, so the demotion below runs on the issuing window's
    // display. The result is 1 even when no button was chosen.
    EndDialog(dialog, 1);
    if (chosen_kind != kNoChoice) {
      const int dsp = aed_get_display_id_from_window(issuing_window);
      if (dsp != 0) {
        HWND field = aed_get_display(dsp)->child_hwnd[8];
        // Redraw is off while the demotion changes the field, so its intermediate states are not
        // painted.
        SendMessage(field, WM_SETREDRAW, FALSE, 0);
        aed_demote_assignments(dsp, chosen_kind);
        SendMessage(field, WM_SETREDRAW, TRUE, 0);
      }
    }
    return TRUE;
  }
  if (id == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// Bit k of the result enables kButtons[k]; 0x3F stands for all six kinds and is also the answer
// for a display without a database.
std::uint8_t aed_demote_mask(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  std::uint8_t mask = 0x3F;
  if (d->db_id == nullptr) return mask;
  const bool lattix = aed_is_lattix(dsp_id) != 0;
  std::vector<AEDS_OBJECT*> objects;
  char chosen[AEDC_NODE_NAME_SIZE] = "";
  // Three sources for the objects: the single selected one, the whole selection when all its
  // assignments are meant, or the one object that holds the assignment named in the field.
  if (aed_is_single_object_selected(d->db_id, d->view_type)) {
    objects.push_back(aed_get_first_selected_rec_id(d->db_id));
  } else if (aed_all_assignments_selected(d, chosen, sizeof chosen)) {
    for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
      objects.push_back(o);
  } else {
    char chip[AEDC_CHIP_NAME_SIZE] = "";
    aed_get_current_chip_name(dsp_id, chip, sizeof chip);
    int kind = 0, bin = 0;
    char where[AEDC_NODE_NAME_SIZE] = "";
    AEDS_OBJECT* object = nullptr;
    if (aed_get_asg_info(dsp_id, chosen, chip, sizeof chip, &kind, &bin, where, sizeof where, &object) && object != nullptr)
      objects.push_back(object);
  }
  for (AEDS_OBJECT* o : objects) {
    std::uint32_t column = 0, row = 0;
    aed_obj_get_loc(d->db_id, o, &column, &row);
    // Row 0 means the object sits in no row, so LAB, row and any row fall away: 0x3F becomes 0x34.
    // Column 0 likewise turns 0x3F into 0x2A.
    if (row == 0) mask = static_cast<std::uint8_t>(mask & ~(1 | 2 | 8));
    if (lattix && column == 0) mask = static_cast<std::uint8_t>(mask & ~(1 | 4 | 16));
  }
  if (!lattix) {
    // Here the result no longer depends on the objects above: the device bit alone stays (0x20),
    // and one bin of type 0 in the view adds the LAB bit (0x21).
    mask = static_cast<std::uint8_t>(mask & ~0x1F);
    const int view = d->view_type == AEDC_DSP_DEVICE_VIEW ? AEDC_DEVICE_VIEW : AEDC_LAB_VIEW;
    for (AEDS_OBJECT* b = aed_get_first_rec_id(d->db_id, view, AEDE_REC_BIN); b != nullptr; b = aed_get_next_rec_id(d->db_id, b))
      if (aed_obj_get_bin_type(d->db_id, b) == 0) {
        mask = static_cast<std::uint8_t>(mask | 1);
        break;
      }
  }
  return mask;
}

void aed_setup_demote_buttons(HWND dialog, int dsp_id) {
  // Without a display only bit 5, the whole device, is offered.
  const std::uint8_t mask = dsp_id != 0 ? aed_demote_mask(dsp_id) : 0x20;
  for (int k = 0; k < 6; ++k) EnableWindow(GetDlgItem(dialog, kButtons[k]), (mask >> k) & 1);
}

int aed_demote_assignments_dialog(HWND window) {
  // The template has to be registered before the dialog is opened by its name.
  register_template(aed_current_instance);
  return ge_dialog_box_param(aed_current_instance, kDemoteTemplate, aed_mdi_frame_window, demote_proc,
                             reinterpret_cast<LPARAM>(window));
}
