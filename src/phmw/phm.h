// The programming hardware manager (module 91, "phm"): it shares one
// programming driver among its clients (the programmer, the simulator, the
// functional tester and its own Hardware Setup dialog), binds a client by
// copying the driver's fifteen entry points into the client's table,
// arbitrates exclusive use of the hardware, tells the clients' windows
// about it (phm_notice) and keeps the choice of hardware in the PROGRAMMER_
// keys of the ini file.  The drivers are linked in: the download cable
// (pgdw/pgd.h) always, others added by test programs.
#pragma once

#include <cstdint>
#include <string>

#include "genlib/ge_module.h"
#include "h/msg_id.h"
#include "mw/mw_windows.h"
#include "pgdw/pgd_driver.h"

// A client of the manager: four pointers into the client's own storage.
// The window identifies the client and receives its notices (the setup
// dialog's own client has the window -1, which receives none).
struct phm_client {
  HWND* client_window = nullptr;
  int* handle = nullptr;  // 0 unbound, 1 bound
  phm_hw_attributes* attributes = nullptr;
  phm_driver_ops* operations = nullptr;
};

// The window message of the manager's notices (first parameter): 1 the
// setup dialog opens, 2 it closed, 3 a client released the hardware, 4 a
// client took it.
inline constexpr UINT phm_notice = WM_USER + 49;
inline const HWND PHM_DIALOG_WINDOW = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

// Messages of the manager.
inline constexpr msg_id PHM_S_IN_USE = 0x535B0002;
inline constexpr msg_id PHM_S_NO_HARDWARE = 0x535B0003;
inline constexpr msg_id PHM_I_INTERNAL = 0x495B0005;  // source unit, function
inline constexpr msg_id PHM_S_DEBUG = 0x535B0006;     // text

// ---- Linked-in drivers ----------------------------------------------------------------------

struct phm_linked_driver {
  std::string path;  // the driver's file path: empty for the built-in cable
  phm_driver_ops operations;
  phm_test_entry test = nullptr;
};
// Adds a driver beside the cable (test programs add the programming unit
// model); PROGRAMMER_DRIVER naming its file binds it.  The driver
// information list is built anew.
void phm_add_linked_driver(const phm_linked_driver& driver);
// Back to the cable alone.
void phm_remove_linked_drivers();

// ---- Module entry points ----------------------------------------------------------------------
int phm_DllEntry();
int phm_qls_attributes(mapp_attrib_rec* record);
int phm_qls_init(HWND frame, HWND client, HINSTANCE instance);
int phm_qls_exit();

// ---- Services ---------------------------------------------------------------------------------------
int phm_message(msg_id id, ...);
void phm_debug_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Registration of a client window: 1 registered (counted per window).
int phm_register_module(phm_client* client);
int phm_withdraw_module(phm_client* client);
int phm_is_module_registered(const phm_client* client);
// Binds a client to the driver: 1 bound.  For the cable port_or_address is
// a port-name text (or null), for a card the I/O address.
int phm_request_handle(phm_client* client, const char* driver_name, std::intptr_t port_or_address,
                       std::uint32_t baud_rate, int initialise);
int phm_release_handle(phm_client* client);
// Exclusive use: 1 when the client now holds the hardware.
int phm_request_hardware(phm_client* client);
int phm_release_hardware(phm_client* client);
bool phm_is_hardware_active();
void phm_notify_clients(int notice, int handle);
int phm_get_hardware_attributes(phm_client* client);
// Binds a client from the PROGRAMMER_ keys: 1 bound.
int phm_initialize_hardware(phm_client* client);

// ---- Hardware Setup (phm_dlg.cpp) ----------------------------------------------------------------
// Opens the dialog "PHM_IDD_HW_SETUP" for the client (modal).
int phm_hw_setup(phm_client* client);
// The hardware search: with a dialog on its controls, without one for a
// card at the address (binding the client to it).  1 when hardware was found.
int phm_setup_hardware(phm_client* client, HWND dialog, std::uint32_t address);
// The hardware test of the choice in the dialog.
void phm_test_hardware(HWND dialog);
