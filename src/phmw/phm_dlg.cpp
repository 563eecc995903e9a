// Hardware Setup: the dialog "PHM_IDD_HW_SETUP" in which the user chooses
// the programming hardware (a driver or no hardware; for the cable its
// serial device and baud rate, for a card its I/O address), its OK saving
// the choice in the PROGRAMMER_ keys after a check bind, the hardware
// search (also run without a dialog for a card address the ini file
// names) and the hardware test.

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "genlib/ge_cfg.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_resource.h"
#include "mw/mw_win.h"
#include "phmw/phm_internal.h"

namespace {

// Runs the modal setup dialog on a client of its own, so that check binds and tests do not touch
// the caller's binding. phm_hw_setup publishes that client in phm_info, and the dialog procedure
// passes each message to a handler that uses it. The boxes are filled from the shared driver
// table, whose lists hold the default at index 0 and the choices from index 1. OK reads the boxes,
// binds as a check, saves the keys and unbinds. The search works outwards from the chosen hardware
// to other cards; with a dialog it updates the boxes, without one it binds the given client.
constexpr int kTextSize = 1025;

// The dialog's own client and its storage.
struct dialog_client {
  HWND window = PHM_DIALOG_WINDOW;
  int handle = 0;
  phm_hw_attributes attributes;
  phm_driver_ops operations;
  // The client points at the members of this same object, so the object must stay where it was
  // created: a copy would still refer to the original's storage.
  phm_client client{&window, &handle, &attributes, &operations};
};

LRESULT item(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendDlgItemMessage(dialog, id, message, wparam, lparam);
}

void reset(HWND dialog, int id) { item(dialog, id, CB_RESETCONTENT); }

// Reports a full or failing list here, which is why callers may ignore the returned index.
int add(HWND dialog, int id, const std::string& text) {
  const LRESULT r = item(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (r == CB_ERRSPACE || r == CB_ERR) phm_message(PHM_S_NO_MEMORY);
  return static_cast<int>(r);
}

// Upper case without a prefix, 768 becoming "300". List items and the texts searched for must both
// come from here, because select compares them exactly by default.
std::string hex(std::uint32_t v) {
  char t[16];
  std::snprintf(t, sizeof t, "%X", v);
  return t;
}

std::string decimal(std::uint32_t v) {
  char t[16];
  std::snprintf(t, sizeof t, "%u", v);
  return t;
}

int count(HWND dialog, int id) { return static_cast<int>(item(dialog, id, CB_GETCOUNT)); }

std::string text_at(HWND dialog, int id, int index) {
  // A negative index or a failed length query gives empty text.
  if (index < 0) return {};
  const LRESULT n = item(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (n < 0) return {};
  // One byte more than the length makes room for the terminator that the box writes; the resize
  // then cuts it off again.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  item(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(std::strlen(s.c_str()));
  return s;
}

// The text of the selected list item; false when none is selected.
bool selected(HWND dialog, int id, std::string* text) {
  // Text typed into the port box without choosing a list item leaves no selection, so this returns
  // false for it.
  const int index = static_cast<int>(item(dialog, id, CB_GETCURSEL));
  if (index < 0) return false;
  *text = text_at(dialog, id, index);
  return true;
}

// Selects the item whose text equals `text` (exactly, or without case).
bool select(HWND dialog, int id, const std::string& text, bool exact = true) {
  // The first match wins. Without a match the current selection stays and the caller decides what
  // to do.
  for (int k = 0; k < count(dialog, id); ++k) {
    const std::string t = text_at(dialog, id, k);
    if (exact ? t == text : strcasecmp(t.c_str(), text.c_str()) == 0) {
      item(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(k));
      return true;
    }
  }
  return false;
}

// A list reduced to one item, selected.
void single(HWND dialog, int id, const char* text) {
  reset(dialog, id);
  add(dialog, id, text);
  item(dialog, id, CB_SETCURSEL, 0);
}

void repaint(HWND dialog) {
  for (int id : {PHM_ID_ADDRESS, PHM_ID_PORT, PHM_ID_BAUD}) InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
}

// The result points into the shared driver table and is good only as long as that table is neither
// freed nor built anew.
const phm_driver_entry* entry_of(const std::string& description, bool exact) {
  for (const phm_driver_entry& e : phm_init_driver_table())
    if (exact ? e.description == description : strcasecmp(e.description.c_str(), description.c_str()) == 0) return &e;
  return nullptr;
}

bool among(const std::vector<std::uint32_t>& list, std::uint32_t v) {
  // Skips the default at index 0 and stops at a 0 entry. In the list 9600, 4800, 9600, 0 the
  // choices are 4800 and 9600; the value 0 is never among them.
  for (std::size_t k = 1; k < list.size() && list[k] != 0; ++k)
    if (list[k] == v) return true;
  return false;
}

void fill_addresses(HWND dialog, const phm_driver_entry* e, std::uint32_t current) {
  reset(dialog, PHM_ID_ADDRESS);
  // No hardware, or hardware without addresses, shows a lone "0" so that the box still has a
  // selection.
  if (e == nullptr || e->address_list.empty()) {
    single(dialog, PHM_ID_ADDRESS, "0");
    return;
  }
  for (std::size_t k = 1; k < e->address_list.size() && e->address_list[k] != 0; ++k)
    add(dialog, PHM_ID_ADDRESS, hex(e->address_list[k]));
  // Keeps the current address if it is a choice, else takes the default, and falls back to the
  // first item if the default is not listed. With the choices 300 and 310 and the default 300, a
  // current 310 stays, while 0 leads to 300.
  if (!select(dialog, PHM_ID_ADDRESS, hex(among(e->address_list, current) ? current : e->address_list[0])))
    item(dialog, PHM_ID_ADDRESS, CB_SETCURSEL, 0);
}

void fill_bauds(HWND dialog, const phm_driver_entry* e, std::uint32_t current) {
  reset(dialog, PHM_ID_BAUD);
  if (e == nullptr || e->baud_list.empty()) {
    single(dialog, PHM_ID_BAUD, "0");
    return;
  }
  for (std::size_t k = 1; k < e->baud_list.size() && e->baud_list[k] != 0; ++k)
    add(dialog, PHM_ID_BAUD, decimal(e->baud_list[k]));
  select(dialog, PHM_ID_BAUD, decimal(among(e->baud_list, current) ? current : e->baud_list[0]));
}

// The cable's ports as the port box's choices; the box keeps its text, and
// the entry matching it (any letter case) is selected, so that a search
// takes it for a valid port.
void fill_ports(HWND dialog, const phm_driver_entry* e) {
  char text[1025] = "";
  // The text is fetched before the reset, which would clear the edit field along with the list.
  GetDlgItemText(dialog, PHM_ID_PORT, text, sizeof text);
  reset(dialog, PHM_ID_PORT);
  // The port list has no end marker, so its size alone ends the loop.
  for (std::size_t k = 1; e != nullptr && k < e->port_list.size(); ++k) add(dialog, PHM_ID_PORT, e->port_list[k]);
  if (!select(dialog, PHM_ID_PORT, text, false)) SetDlgItemText(dialog, PHM_ID_PORT, text);
}

// The port the box shows when no key names one: the cable's proposal (a
// port the machine has), else the first serial port.
std::string default_port(const std::vector<phm_driver_entry>& list) {
  // Kind 2 entries are cables with ports and rates, kind 1 entries are cards with I/O addresses.
  for (const phm_driver_entry& e : list)
    if (e.kind == 2 && !e.port_list.empty()) return e.port_list[0];
  return PHM_DEFAULT_PORT;
}

// PGD_SETUP_CHECK and then PGD_SETUP_DIAGNOSTIC of a card address.
bool check_and_diagnose(int driver, std::uint32_t address) {
  // The diagnostic runs only if the check has found something at the address.
  return phm_driver_setup(driver, PGD_SETUP_CHECK, address, nullptr) != 0 &&
         phm_driver_setup(driver, PGD_SETUP_DIAGNOSTIC, address, nullptr) != 0;
}

bool diagnose(int driver, std::uint32_t address) {
  // Leaves out the check, for a card whose driver already reports it ready at this address.
  return phm_driver_setup(driver, PGD_SETUP_DIAGNOSTIC, address, nullptr) != 0;
}

// A card entry at an address, by its status (steps 2 and 4 of the search).
bool card_at(const phm_driver_entry& e, std::uint32_t* address) {
  phm_hw_attributes a;
  // A record of another version is not interpreted; the card then counts as not found.
  if (phm_driver_attributes(e.driver, &a) == 0 || a.record_version != PHM_RECORD_VERSION) return false;
  switch (a.status) {
    case PHM_STATUS_UNINITIALISED: case PHM_STATUS_UNAVAILABLE: return check_and_diagnose(e.driver, *address);
    case PHM_STATUS_READY:
      // A ready card is only diagnosed at its own address; any other address needs the full check
      // first.
      return *address == a.address ? diagnose(e.driver, *address) : check_and_diagnose(e.driver, *address);
    // Hardware in use is not probed, as that would disturb its holder. It counts as found, and the
    // caller's address is replaced by the one in use.
    case PHM_STATUS_IN_USE: *address = a.address; return true;
    default: return false;
  }
}

// Steps 6 and 7: any other card, at its address in use or at its choices.
bool other_card(const phm_driver_entry& e, std::uint32_t* address, bool every_choice) {
  phm_hw_attributes a;
  if (phm_driver_attributes(e.driver, &a) == 0 || e.address_list.empty()) return false;
  switch (a.status) {
    case PHM_STATUS_READY:
      if (!diagnose(e.driver, a.address)) return false;
      *address = a.address;
      return true;
    case PHM_STATUS_IN_USE: *address = a.address; return true;
    case PHM_STATUS_UNINITIALISED: case PHM_STATUS_UNAVAILABLE:
      // The first pass tries the default address alone, the second the remaining choices. With the
      // default 300, the choices 300, 310 and 320 and an incoming address of 310, the first pass
      // tries 300 and the second only 320.
      if (!every_choice) {
        const std::uint32_t d = e.address_list[0];
        if (d != *address && check_and_diagnose(e.driver, d)) {
          *address = d;
          return true;
        }
        return false;
      }
      for (std::size_t k = 1; k < e.address_list.size() && e.address_list[k] != 0; ++k) {
        const std::uint32_t c = e.address_list[k];
        if (c != *address && c != e.address_list[0] && check_and_diagnose(e.driver, c)) {
          *address = c;
          return true;
        }
      }
      return false;
    default: return false;
  }
}

std::string driver_file_name(const phm_driver_entry& e) { return phm_driver_file_name(e.path); }

}  // namespace

void phm_register_setup_template(HINSTANCE instance) {
  // Does nothing if the instance already has a template of this name, so calling it at every
  // opening is harmless.
  if (FindResource(instance, PHM_SETUP_TEMPLATE, RT_DIALOG) != nullptr) return;
  // These boxes only offer their items. The port box alone has another style, so that a device
  // name can be typed in.
  constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  MwRegisterDialog(instance, PHM_SETUP_TEMPLATE,
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 224, 104,
                                 "Hardware Setup"},
                   {{"STATIC", "&Hardware Type:", -1, SS_LEFT, 8, 10, 60, 9},
                    {"COMBOBOX", "", PHM_ID_DRIVER, kList, 70, 8, 146, 60},
                    {"STATIC", "I/O &Address:", PHM_ID_ADDRESS_LABEL, SS_LEFT, 8, 28, 60, 9},
                    {"COMBOBOX", "", PHM_ID_ADDRESS, kList, 70, 26, 60, 60},
                    {"STATIC", "Serial &Port:", -1, SS_LEFT, 8, 46, 60, 9},
                    {"COMBOBOX", "", PHM_ID_PORT, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 70, 44,
                     146, 60},
                    {"STATIC", "&Baud Rate:", -1, SS_LEFT, 8, 64, 60, 9},
                    {"COMBOBOX", "", PHM_ID_BAUD, kList, 70, 62, 60, 60},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 8, 84, 48, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 62, 84, 48, 14},
                    {"BUTTON", "&Detect", PHM_ID_DETECT, BS_PUSHBUTTON | WS_TABSTOP, 116, 84, 48, 14},
                    {"BUTTON", "&Test", PHM_ID_TEST, BS_PUSHBUTTON | WS_TABSTOP, 168, 84, 48, 14}});
}

int phm_hw_setup(phm_client* client) {
  // A set phm_info means that a dialog is already open, and a second one is refused. A window is
  // needed as the dialog's owner.
  if (client == nullptr || client->client_window == nullptr || *client->client_window == nullptr || phm_info != nullptr)
    return 0;
  std::unique_ptr<dialog_client> own(new (std::nothrow) dialog_client);
  if (!own) return 0;
  // Published before the dialog starts, because its handlers take their client from here.
  phm_info = &own->client;
  phm_client_info = client;
  if (phm_register_module(phm_info) != 0) {
    // Notices 1 and 2 bracket the dialog, so clients can count on the second one following when it
    // closes.
    phm_notify_clients(1, client->handle != nullptr ? *client->handle : 0);
    phm_register_setup_template(phm_current_instance);
    ge_dialog_box(phm_current_instance, PHM_SETUP_TEMPLATE, *client->client_window, phm_hw_setup_dialog);
    phm_notify_clients(2, client->handle != nullptr ? *client->handle : 0);
    // Also releases whatever binding the dialog still has, for instance after Cancel.
    phm_withdraw_module(phm_info);
  }
  // Cleared before the storage is destroyed at return, which also permits the next opening.
  phm_info = nullptr;
  phm_client_info = nullptr;
  // The result is 0 in every case; a new choice reaches the caller through the ini keys.
  return 0;
}

std::intptr_t phm_hw_setup_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    phm_center_window(dialog);
    phm_hw_init_dialog(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  // The notification code can be negative: CBN_ERRSPACE arrives as 0xFFFF and compares as -1 only
  // after the cast to short.
  const int notification = static_cast<short>(HIWORD(wparam));
  switch (LOWORD(wparam)) {
    case IDOK:
      // A refused choice keeps the dialog open for correction.
      if (phm_hw_setup_ok(dialog) != 0) EndDialog(dialog, 1);
      return 1;
    case IDCANCEL: EndDialog(dialog, 1); return 1;
    case PHM_ID_DRIVER: return phm_hw_driver_clb_msg(dialog, notification);
    case PHM_ID_ADDRESS: case PHM_ID_PORT: case PHM_ID_BAUD: return phm_hw_params_clb_msg(dialog, notification);
    case PHM_ID_DETECT:
      // The dialog's own binding is given up first; the search then addresses the drivers
      // directly.
      phm_release_handle(phm_info);
      phm_setup_hardware(phm_info, dialog, 0);
      return 1;
    case PHM_ID_TEST:
      ge_set_hourglass();
      phm_test_hardware(dialog);
      ge_unset_hourglass();
      return 1;
    default: return 0;
  }
}

void phm_center_window(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  int left = GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2, top = GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2;
  // A window larger than the screen keeps its title bar reachable: 1100 pixels on a 1024 pixel
  // screen would give -38 and become 0.
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  // SWP_NOSIZE makes the two zero sizes irrelevant, so only the position changes.
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void phm_hw_init_dialog(HWND dialog) {
  const std::vector<phm_driver_entry>& list = phm_init_driver_table();
  std::string current;
  std::uint32_t current_baud = 0, current_address = 0;
  bool cable = false;
  if (phm_info != nullptr) {
    // Binds the dialog's client from the ini keys so that the boxes can show the configured
    // hardware. The binding stays until OK, Detect, Test or closing replaces or ends it.
    if (phm_info->operations->setup == nullptr) phm_initialize_hardware(phm_info);
    if (phm_info->operations->setup != nullptr &&
        phm_info->operations->setup(PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, phm_info->attributes) != 0 &&
        phm_info->attributes->record_version == PHM_RECORD_VERSION) {
      current = phm_info->attributes->description != nullptr ? phm_info->attributes->description : "";
      cable = (phm_info->attributes->flags & PHM_FLAG_CABLE) != 0;
      // Only the value that suits the hardware is taken over; the other stays 0 and leads to the
      // default.
      if (cable) current_baud = phm_info->attributes->baud_rate;
      else current_address = phm_info->attributes->address;
    }
  }
  reset(dialog, PHM_ID_DRIVER);
  // Added first so that it has index 0, which is selected below when no driver matches.
  add(dialog, PHM_ID_DRIVER, PHM_NO_HARDWARE);
  for (const phm_driver_entry& e : list) add(dialog, PHM_ID_DRIVER, e.description);
  const phm_driver_entry* chosen = current.empty() ? nullptr : entry_of(current, true);
  if (chosen == nullptr || !select(dialog, PHM_ID_DRIVER, chosen->description)) {
    chosen = nullptr;
    item(dialog, PHM_ID_DRIVER, CB_SETCURSEL, 0);
  }
  const char* port = ge_get_cfg("PROGRAMMER_COM_PORT");
  const bool port_set = port != nullptr && *port != '\0' && strcasecmp(port, "NONE") != 0;
  const std::string shown_port = port_set ? std::string(port) : default_port(list);
  // The text has to be in the box before fill_ports runs, since that function keeps and matches
  // what it finds there.
  SetDlgItemText(dialog, PHM_ID_PORT, shown_port.c_str());
  reset(dialog, PHM_ID_BAUD);
  if (chosen == nullptr) {
    single(dialog, PHM_ID_ADDRESS, "0");
    single(dialog, PHM_ID_BAUD, "0");
  } else if (chosen->kind == 2) {
    fill_ports(dialog, chosen);
    fill_bauds(dialog, chosen, current_baud);
    // A cable has no I/O address, so the box shows just "0"; for a card the port and rate boxes
    // get neutral values in the same way.
    single(dialog, PHM_ID_ADDRESS, "0");
  } else {
    fill_addresses(dialog, chosen, current_address);
    add(dialog, PHM_ID_PORT, "NONE");
    select(dialog, PHM_ID_PORT, "NONE");
    single(dialog, PHM_ID_BAUD, "0");
  }
  SetFocus(GetDlgItem(dialog, IDOK));
  repaint(dialog);
  for (int id : {PHM_ID_ADDRESS_LABEL, PHM_ID_ADDRESS, PHM_ID_DETECT, PHM_ID_TEST})
    EnableWindow(GetDlgItem(dialog, id), FALSE);
}

int phm_hw_driver_clb_msg(HWND dialog, int notification) {
  if (notification == CBN_ERRSPACE) {
    phm_message(PHM_S_NO_MEMORY);
    return 1;
  }
  // A double click in the list stands for OK and takes the same path.
  if (notification == static_cast<int>(CBN_DBLCLK)) {
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    return 1;
  }
  if (notification != static_cast<int>(CBN_SELCHANGE)) return 0;
  std::string description;
  selected(dialog, PHM_ID_DRIVER, &description);
  // Only the address box is reset here. The other boxes may keep their texts, because OK writes
  // "NONE" and "0" to the keys for this choice whatever they show.
  if (description == PHM_NO_HARDWARE) {
    single(dialog, PHM_ID_ADDRESS, "0");
    EnableWindow(GetDlgItem(dialog, PHM_ID_TEST), FALSE);
    return 1;
  }
  const phm_driver_entry* e = entry_of(description, true);
  if (e == nullptr) return 1;
  // Newly chosen hardware starts from its own defaults; values selected for the previous one are
  // not carried over.
  if (e->address_list.empty()) single(dialog, PHM_ID_ADDRESS, "0");
  else fill_addresses(dialog, e, e->address_list[0]);
  if (e->baud_list.empty()) single(dialog, PHM_ID_BAUD, "0");
  else fill_bauds(dialog, e, e->baud_list[0]);
  // Filled for a cable only; for a card the port box is left as it was.
  if (e->kind == 2) fill_ports(dialog, e);
  repaint(dialog);
  return 1;
}

int phm_hw_params_clb_msg(HWND dialog, int notification) {
  if (notification == CBN_ERRSPACE) {
    phm_message(PHM_S_NO_MEMORY);
    return 1;
  }
  // Nothing is done at once, since the boxes are read when OK, Detect or Test is pressed.
  if (notification == static_cast<int>(CBN_SELCHANGE)) return 1;
  if (notification == static_cast<int>(CBN_DBLCLK)) {
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
    return 1;
  }
  return 0;
}

int phm_get_dialog_info(HWND dialog, const phm_driver_entry** entry, std::uint32_t* address, std::uint32_t* baud) {
  *entry = nullptr;
  *address = *baud = 0;
  std::string description;
  if (!selected(dialog, PHM_ID_DRIVER, &description)) return 0;
  // Returning 1 with a null entry means that no hardware was chosen, while 0 means that the boxes
  // hold no valid choice. Callers have to tell the two apart.
  if (description == PHM_NO_HARDWARE) return 1;
  const phm_driver_entry* e = entry_of(description, true);
  if (e == nullptr) return 0;
  std::uint32_t a = 0, b = 0;
  if (e->kind == 1) {
    std::string text;
    // The address must be selected, readable and one of this card's choices, which guards against
    // a box that still shows another card's address.
    if (!selected(dialog, PHM_ID_ADDRESS, &text) || !phm_read_hex(text.c_str(), &a) || !among(e->address_list, a))
      return 0;
  } else {
    char port[kTextSize] = "";
    GetDlgItemText(dialog, PHM_ID_PORT, port, sizeof port);
    // The port is not handed back but stored in its key here, which is why phm_hw_setup_ok writes
    // no port for a cable.
    ge_put_cfg("PROGRAMMER_COM_PORT", port);
    std::string text;
    // A rate box without a selection passes with rate 0, which the bind later replaces with the
    // driver's default. A selected rate has to be among the choices.
    if (selected(dialog, PHM_ID_BAUD, &text) && (!phm_read_decimal(text.c_str(), &b) || !among(e->baud_list, b)))
      return 0;
  }
  *entry = e;
  *address = a;
  *baud = b;
  return 1;
}

int phm_hw_setup_ok(HWND dialog) {
  const phm_driver_entry* e = nullptr;
  std::uint32_t address = 0, baud = 0;
  if (phm_get_dialog_info(dialog, &e, &address, &baud) == 0) {
    // Moves the focus to Detect and leaves the dialog open, as the choice could not be used.
    SetFocus(GetDlgItem(dialog, PHM_ID_DETECT));
    return 0;
  }
  if (e == nullptr) {
    ge_put_cfg("PROGRAMMER_DRIVER", "NONE");
    ge_put_cfg("PROGRAMMER_ADDRESS", "0");
    ge_put_cfg("PROGRAMMER_COM_PORT", "NONE");
    ge_put_cfg("PROGRAMMER_BAUD_RATE", "0");
    return 1;
  }
  const std::string name = driver_file_name(*e);
  // The check bind initialises the driver. It comes before the driver, address and rate keys are
  // written, so a failure leaves those three as they were. A cable gets no port name here and so
  // takes the driver's default port.
  if (phm_info == nullptr || phm_request_handle(phm_info, name.c_str(), e->kind == 1 ? address : 0, baud, 1) == 0) {
    SetFocus(GetDlgItem(dialog, PHM_ID_DETECT));
    return 0;
  }
  ge_put_cfg("PROGRAMMER_DRIVER", name.c_str());
  if (e->kind == 1) {
    ge_put_cfg("PROGRAMMER_ADDRESS", hex(address).c_str());
    ge_put_cfg("PROGRAMMER_COM_PORT", "NONE");
    ge_put_cfg("PROGRAMMER_BAUD_RATE", "0");
  } else {
    ge_put_cfg("PROGRAMMER_ADDRESS", "0");
    ge_put_cfg("PROGRAMMER_BAUD_RATE", decimal(baud).c_str());
  }
  // The binding served only as a check, so the dialog lets go of the driver at once.
  phm_release_handle(phm_info);
  return 1;
}

int phm_setup_hardware(phm_client* client, HWND dialog, std::uint32_t address) {
  // There is no return before the matching call at the end, so the hourglass is taken down on
  // every path.
  ge_set_hourglass();
  const std::vector<phm_driver_entry>& list = phm_init_driver_table();
  const phm_driver_entry* chosen = nullptr;
  const phm_driver_entry* found = nullptr;
  bool address_valid = false, port_valid = false, baud_valid = false, success = false;
  std::string port;
  std::uint32_t baud = 0;
  if (dialog != nullptr) {
    std::string text;
    if (selected(dialog, PHM_ID_DRIVER, &text)) chosen = entry_of(text, false);
    // Overwrites the address parameter with the one in the box, which counts only if it is one of
    // the card's choices.
    if (chosen != nullptr && chosen->kind == 1 && selected(dialog, PHM_ID_ADDRESS, &text))
      address_valid = phm_read_hex(text.c_str(), &address) && among(chosen->address_list, address);
    if (chosen != nullptr && chosen->kind == 2) {
      // Needs a selected list item; a typed name that matches no listed port leaves port_valid
      // false and skips step 3.
      if (selected(dialog, PHM_ID_PORT, &port))
        for (std::size_t k = 1; k < chosen->port_list.size() && !port_valid; ++k)
          port_valid = strcasecmp(chosen->port_list[k].c_str(), port.c_str()) == 0;
      if (selected(dialog, PHM_ID_BAUD, &text))
        baud_valid = phm_read_decimal(text.c_str(), &baud) && among(chosen->baud_list, baud);
    }
  } else {
    // Without a dialog nothing is chosen, so steps 2, 3 and 5 do not apply and the given address
    // alone directs the search.
    address_valid = address != 0;
  }
  // 2: the chosen card at a valid address.
  if (chosen != nullptr && chosen->kind == 1 && address_valid && card_at(*chosen, &address)) {
    success = true;
    found = chosen;
  }
  // 3: the chosen cable at a valid port.
  if (!success && chosen != nullptr && chosen->kind == 2 && port_valid) {
    phm_hw_attributes a;
    if (phm_driver_attributes(chosen->driver, &a) != 0 && a.record_version == PHM_RECORD_VERSION) {
      // Carries the result of the check: a baud rate from 9600 upwards on success, or 1 or 2 for
      // the two port failures reported below.
      std::uint32_t word = 0;
      if (phm_driver_setup(chosen->driver, PGD_SETUP_CHECK, reinterpret_cast<std::intptr_t>(port.c_str()), &word) !=
              0 &&
          word >= 9600) {
        // The rate found replaces the one in the box, so a selected 9600 turns into 19200 if the
        // check reports that.
        baud = word;
        port_valid = baud_valid = success = true;
        found = chosen;
      } else if (word == 1) {
        phm_message(PHM_S_NO_PORT, port.c_str());
      } else if (word == 2) {
        phm_message(PHM_S_PORT_BUSY, port.c_str());
      }
    }
  }
  // 4: another card whose choices include the address.
  for (const phm_driver_entry& e : list) {
    if (success || !address_valid) break;
    if (&e == chosen || e.kind != 1 || !among(e.address_list, address)) continue;
    // A copy is passed because card_at may replace it with the address in use; the search takes
    // that over only after success.
    std::uint32_t a = address;
    if (card_at(e, &a)) {
      address = a;
      success = true;
      found = &e;
    }
  }
  // 5: the chosen card at its address in use or another of its choices.
  if (!success && chosen != nullptr && chosen->kind == 1) {
    phm_hw_attributes a;
    if (phm_driver_attributes(chosen->driver, &a) != 0) {
      // A ready card is tested where it stands, which may differ from the address in the box.
      if (a.status == PHM_STATUS_READY && diagnose(chosen->driver, a.address)) {
        address = a.address;
        success = true;
      } else if (a.status == PHM_STATUS_IN_USE) {
        address = a.address;
        success = true;
      } else if (a.status == PHM_STATUS_UNINITIALISED || a.status == PHM_STATUS_UNAVAILABLE) {
        for (std::size_t k = 1; k < chosen->address_list.size() && chosen->address_list[k] != 0 && !success; ++k)
          if (chosen->address_list[k] != address && check_and_diagnose(chosen->driver, chosen->address_list[k])) {
            address = chosen->address_list[k];
            success = true;
          }
      }
      if (success) {
        // Marks the address as worth showing even if the box held none that was usable.
        address_valid = true;
        found = chosen;
      }
    }
  }
  // 6 and 7: any other card.
  for (int pass = 0; pass < 2 && !success; ++pass) {
    // Without a dialog a given address is binding: neither pass runs, so no card at some other
    // address is taken. Only a call with address 0 would try the defaults.
    if (pass == 0 && address_valid && dialog == nullptr) continue;
    if (pass == 1 && dialog == nullptr) break;
    for (const phm_driver_entry& e : list) {
      if (&e == chosen || e.kind != 1) continue;
      std::uint32_t a = address;
      if (other_card(e, &a, pass == 1)) {
        address = a;
        address_valid = success = true;
        // A card has been found in place of the cable, so the cable's port and rate must not be
        // shown below.
        port_valid = baud_valid = false;
        found = &e;
        break;
      }
    }
  }
  int result = success ? 1 : 0;
  if (dialog != nullptr) {
    if (success) {
      select(dialog, PHM_ID_DRIVER, found->description);
      // The box still lists the addresses of the earlier choice, so it is refilled before the
      // found address is selected.
      if (found != chosen) fill_addresses(dialog, found, address);
      // True for a found card and false for a found cable, so this part and the port part below
      // never both apply.
      if (address_valid) {
        select(dialog, PHM_ID_ADDRESS, hex(address));
        single(dialog, PHM_ID_PORT, "NONE");
        single(dialog, PHM_ID_BAUD, "0");
      }
      if (port_valid) {
        reset(dialog, PHM_ID_PORT);
        add(dialog, PHM_ID_PORT, port);
        item(dialog, PHM_ID_PORT, CB_SETCURSEL, 0);
      }
      // The check may report a rate that the list lacks; it is then added so that it can be
      // selected.
      if (baud_valid && !select(dialog, PHM_ID_BAUD, decimal(baud))) {
        add(dialog, PHM_ID_BAUD, decimal(baud));
        select(dialog, PHM_ID_BAUD, decimal(baud));
      }
    } else {
      select(dialog, PHM_ID_DRIVER, PHM_NO_HARDWARE);
      single(dialog, PHM_ID_ADDRESS, "0");
      single(dialog, PHM_ID_PORT, "NONE");
      single(dialog, PHM_ID_BAUD, "0");
      SetFocus(GetDlgItem(dialog, IDOK));
    }
    repaint(dialog);
  } else if (success) {
    const std::string name = driver_file_name(*found);
    // The bind decides the final result: a card that was found but cannot be bound gives 0 and
    // leaves the keys alone.
    result = phm_request_handle(client, name.c_str(), address, 0, 1);
    if (result != 0) {
      ge_put_cfg("PROGRAMMER_DRIVER", name.c_str());
      ge_put_cfg("PROGRAMMER_ADDRESS", hex(address).c_str());
      ge_put_cfg("PROGRAMMER_COM_PORT", "NONE");
      ge_put_cfg("PROGRAMMER_BAUD_RATE", "0");
    }
  }
  ge_unset_hourglass();
  return result;
}

void phm_test_hardware(HWND dialog) {
  const phm_driver_entry* e = nullptr;
  std::uint32_t address = 0, baud = 0;
  // Nothing is tested for an invalid choice or for no hardware, and no message appears.
  if (phm_get_dialog_info(dialog, &e, &address, &baud) == 0 || e == nullptr) return;
  const std::string name = driver_file_name(*e);
  struct combination {
    const char* description;
    const char* card;
    const char* unit;
  };
  // The first text must equal the driver's description exactly. The other two name the part at
  // fault in the messages at the end.
  static constexpr combination kCombinations[] = {{"PC4/PC6 + ADA3-12A", "PC4/PC6", "ADA3-12A"},
                                                  {"PC5 + ADA3-12A", "PC5", "ADA3-12A"},
                                                  {"PC4/PC6 + PX-BPU", "PC4/PC6", "PX-BPU"},
                                                  {"PC5 + PX-BPU", "PC5", "PX-BPU"},
                                                  {"SerialWand", "None", "None"}};
  const combination* known = nullptr;
  for (const combination& c : kCombinations)
    if (e->description == c.description) known = &c;
  if (known == nullptr) {
    phm_internal_error("phmdlg", "phm_test_hardware");
    phm_message(PHM_S_TEST_NO_BIND, e->description.c_str());
    return;
  }
  // Binds without initialising the driver. The entry e stays usable after the release below, since
  // releasing a handle does not free the driver table.
  if (phm_info == nullptr || phm_request_handle(phm_info, name.c_str(), address, baud, 0) == 0) {
    phm_message(PHM_S_TEST_NO_BIND, e->description.c_str());
    return;
  }
  // The client holds no index, so the driver is found again through its copied table to get at its
  // test entry.
  const int driver = phm_bound_driver(phm_info);
  const phm_test_entry test = driver >= 0 ? phm_linked_drivers()[static_cast<std::size_t>(driver)].test : nullptr;
  int status = 0, word = 0;
  int verdict = 0;
  if (test != nullptr) {
    // The numbered steps build a chain in which each one runs only if all before it passed.
    bool passed = test(1, 0, 0) != 0;
    passed = passed && phm_info->operations->setup(PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, phm_info->attributes) != 0;
    passed = passed && test(2, address, 0) != 0;
    passed = passed && test(3, reinterpret_cast<std::intptr_t>(&word), 0) != 0;
    passed = passed && test(4, 0, 0) != 0;
    passed = passed && test(5, 0, 0) != 0;
    passed = passed && test(6, reinterpret_cast<std::intptr_t>(&word), 0) != 0;
    passed = passed && test(7, 0, 0) != 0;
    passed = passed && test(8, 0, 0) != 0;
    // Steps 10 and 9 run whatever the chain gave. Step 10 delivers the verdict and the status and
    // comes before step 9.
    verdict = test(10, reinterpret_cast<std::intptr_t>(&status), 0);
    test(9, 0, 0);
  }
  // Released before any message appears, so the driver is not kept bound while the user reads it.
  phm_release_handle(phm_info);
  if (verdict != 0) {
    phm_message(PHM_S_TEST_PASSED);
    return;
  }
  const char* description = e->description.c_str();
  // The bounds rise, so each test needs only its upper limit: 2 to 5 concern the interface, 6 a
  // missing card, 7 to 15 a faulty one. A driver without a test entry leaves status at 0 and ends
  // here, and a status above 20 gives no message.
  if (status == 0) phm_message(PHM_S_TEST_NO_ANSWER, description);
  else if (status == 1) phm_message(PHM_S_TEST_DIAGNOSTIC, description);
  else if (status <= 5) phm_message(PHM_S_TEST_INTERFACE);
  else if (status == 6) phm_message(PHM_S_TEST_NO_CARD, known->card, address);
  else if (status <= 15) phm_message(PHM_S_TEST_CARD, known->card);
  else if (status == 16) phm_message(PHM_S_TEST_NO_UNIT, known->unit);
  else if (status == 17) phm_message(PHM_S_TEST_UNIT, known->unit);
  else if (status == 18) phm_message(PHM_S_TEST_CABLE);
  else if (status == 19) phm_message(PHM_S_TEST_ADAPTER, known->unit);
  else if (status == 20) phm_message(PHM_S_TEST_UNKNOWN, description);
}
