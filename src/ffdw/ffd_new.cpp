// The New dialog: the user chooses the kind of a new, untitled file (and
// for graphic and waveform files its extension).  The dialog hands back the
// kind's extension text, from which the caller derives the file type and
// its editor.  The kind and the extensions chosen are kept for the next New
// of the run.

#include <string>

#include "ffdw/ffd_dlg_internal.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

namespace {

constexpr const char* kTemplate = "FFD_NEW_BOX";

// A kind of new file: its button, its extension list (0 for none), the
// file types of that list and where its extension is remembered.
struct NewKind {
  int button;
  int extensions;
  const int* types;
  std::string ffd_new_memory::*remembered;
};

const NewKind kKinds[] = {
    {FFD_GRAPHIC_BUTTON, FFD_GRAPHIC_FILTER, ffd_graphics_editor_extensions, &ffd_new_memory::graphic_extension},
    {FFD_SYMBOL_BUTTON, 0, ffd_symbol_editor_extensions, nullptr},
    {FFD_TEXT_BUTTON, 0, nullptr, nullptr},
    {FFD_WAVEFORM_BUTTON, FFD_WAVEFORM_FILTER, ffd_waveform_editor_extensions,
     &ffd_new_memory::waveform_extension},
};

const NewKind* kind_of(int id) {
  for (const NewKind& k : kKinds)
    if (k.button == id || (k.extensions != 0 && k.extensions == id)) return &k;
  return nullptr;
}

// The path specification of a type ("*.gdf"), "" when it has none.
std::string spec_of(int type) {
  const char* spec = ffd_get_finfo_path_spec(type);
  return spec != nullptr ? spec : "";
}

// What the dialog hands back for a kind: the remembered extension, the
// symbol pattern, or nothing for text.
std::string text_of(const NewKind& kind) {
  if (kind.remembered != nullptr) return ffd_new_remembered().*(kind.remembered);
  return kind.types != nullptr ? spec_of(kind.types[0]) : std::string();
}

void choose_kind(HWND dialog, const NewKind& kind) {
  ffd_new_remembered().button = kind.button;
  CheckRadioButton(dialog, FFD_GRAPHIC_BUTTON, FFD_WAVEFORM_BUTTON, kind.button);
  ffd_set_specified_pathname(text_of(kind).c_str());
}

// --- Initialisation ---------------------------------------------------------------------------

void fill_extensions(HWND dialog, const NewKind& kind) {
  std::string& remembered = ffd_new_remembered().*(kind.remembered);
  for (const int* type = kind.types; *type != 0; ++type) {
    const std::string spec = spec_of(*type);
    const std::string extension = spec.empty() ? spec : spec.substr(1);
    SendDlgItemMessage(dialog, kind.extensions, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(extension.c_str()));
    if (remembered.empty()) remembered = extension;
  }
  SendDlgItemMessage(dialog, kind.extensions, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(remembered.c_str()));
}

// Disables the kinds no editor serves and picks the first served kind when
// none was chosen before; false when no kind is served.
bool offer_served_kinds(HWND dialog) {
  ffd_new_memory& memory = ffd_new_remembered();
  for (const NewKind& kind : kKinds) {
    if (!ffd_kind_has_editor(kind.button)) {
      EnableWindow(GetDlgItem(dialog, kind.button), FALSE);
      if (kind.extensions != 0) EnableWindow(GetDlgItem(dialog, kind.extensions), FALSE);
      continue;
    }
    if (memory.button == 0) memory.button = kind.button;
    if (memory.button == kind.button) ffd_set_specified_pathname(text_of(kind).c_str());
  }
  return memory.button != 0;
}

void init_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  SetWindowText(dialog, ffd_get_dialog_title());
  for (const NewKind& kind : kKinds)
    if (kind.extensions != 0) fill_extensions(dialog, kind);
  if (!offer_served_kinds(dialog)) {
    ffd_internal_error(FFD_NO_EDITORS);
    EndDialog(dialog, 0);
    return;
  }
  const int button = ffd_new_remembered().button;
  CheckRadioButton(dialog, FFD_GRAPHIC_BUTTON, FFD_WAVEFORM_BUTTON, button);
  SetFocus(GetDlgItem(dialog, button));
}

// --- Commands ----------------------------------------------------------------------------------

// A notification of an extension list: its kind becomes the chosen one, and
// an entry chosen becomes the kind's extension.
void extension_notification(HWND dialog, const NewKind& kind, int code) {
  if (ffd_new_remembered().button != kind.button) choose_kind(dialog, kind);
  if (code != CBN_SELCHANGE && code != CBN_SETFOCUS && code != CBN_DROPDOWN) return;
  const std::string selected = ffd_combo_selection(dialog, kind.extensions);
  if (selected.empty()) return;
  ffd_new_remembered().*(kind.remembered) = selected;
  ffd_set_specified_pathname(selected.c_str());
}

std::intptr_t command(HWND dialog, WPARAM wparam) {
  const int id = LOWORD(wparam);
  if (id == IDOK || id == IDCANCEL) {
    EndDialog(dialog, id == IDOK ? 1 : 0);
    return TRUE;
  }
  const NewKind* kind = kind_of(id);
  if (kind == nullptr) {
    ffd_internal_error(FFD_UNKNOWN_COMMAND, "ffd_new_dlg_proc", static_cast<unsigned>(wparam));
  } else if (id == kind->button) {
    choose_kind(dialog, *kind);
  } else {
    extension_notification(dialog, *kind, HIWORD(wparam));
  }
  return TRUE;
}

}  // namespace

ffd_new_memory& ffd_new_remembered() {
  static ffd_new_memory memory;
  return memory;
}

int ffd_dlg_new(HWND parent, const char* title, char* out, int size) {
  ffd_set_dialog_title(title);
  ffd_register_new_box(ffd_dialog_instance());
  const int result = ffd_dialog_box(ffd_dialog_instance(), kTemplate, parent, ffd_new_dlg_proc);
  if (out != nullptr && size > 0) ge_strncpy(out, result == 1 ? ffd_get_specified_pathname() : "", size);
  return result == 1 ? 1 : 0;
}

std::intptr_t ffd_new_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: init_dialog(dialog); return FALSE;  // the focus is set
    case WM_COMMAND: return command(dialog, wparam);
    default: return FALSE;
  }
}

// --- The template ----------------------------------------------------------------------------------

void ffd_register_new_box(HINSTANCE instance) {
  if (FindResource(instance, kTemplate, RT_DIALOG) != nullptr) return;
  constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
  MwRegisterDialog(instance, kTemplate,
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 200, 84, ""},
                   {{"BUTTON", "File Type", -1, BS_GROUPBOX, 6, 4, 136, 74},
                    {"BUTTON", "&Graphic Editor file", FFD_GRAPHIC_BUTTON, kRadio | WS_GROUP | WS_TABSTOP, 12, 16,
                     76, 10},
                    {"BUTTON", "&Symbol Editor file", FFD_SYMBOL_BUTTON, kRadio, 12, 30, 76, 10},
                    {"BUTTON", "&Text Editor file", FFD_TEXT_BUTTON, kRadio, 12, 44, 76, 10},
                    {"BUTTON", "&Waveform Editor file", FFD_WAVEFORM_BUTTON, kRadio, 12, 58, 76, 10},
                    {"COMBOBOX", "", FFD_GRAPHIC_FILTER, kCombo, 92, 15, 44, 40},
                    {"COMBOBOX", "", FFD_WAVEFORM_FILTER, kCombo, 92, 57, 44, 40},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 8, 42, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 150, 26, 42, 14}});
}
