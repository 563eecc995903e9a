// The clients of the manager: registration by window, binding to the
// driver (its fifteen entry points copied into the client's table),
// exclusive use of the hardware with the notices that go with it, and the
// binding from the PROGRAMMER_ keys of the ini file.

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "genlib/ge_cfg.h"
#include "phmw/phm_internal.h"

// Keeps one record per registered window and routes every bind, release and hardware request
// through it. A client first registers its window, then binds, takes and gives back the hardware,
// and withdraws last. Binding marks the client and its record, lets the driver accept the port or
// address, and copies the driver's table; after that the client calls the driver through its own
// copy. Releasing runs the same steps backwards, and failed binds use it to undo themselves.
// Pointers to records do not outlive an insertion into this list or an erasure from it.
std::vector<phm_registration> phm_module_list;

namespace {

// Ceiling for the cable's read buffer: a configured 5000 is cut to 2048.
constexpr int kMaxReadBuffer = 2048;

// Gives null for a missing client and for a client without a window pointer alike, so callers need
// a single test.
HWND window_of(const phm_client* client) {
  return client != nullptr && client->client_window != nullptr ? *client->client_window : nullptr;
}

phm_registration* find(HWND window) {
  for (phm_registration& r : phm_module_list)
    if (r.client_window == window) return &r;
  return nullptr;
}

// Also wants the handle to match: a record whose last bind was released has handle 0, so a client
// that still shows 1 is not found and its caller reports an internal error.
phm_registration* find(HWND window, int handle) {
  for (phm_registration& r : phm_module_list)
    if (r.client_window == window && r.handle == handle) return &r;
  return nullptr;
}

// Accepts the dialog's wording as well as the ini file's, in any letter case. A null name does not
// count as "no hardware".
bool no_hardware(const char* name) {
  return name != nullptr && (strcasecmp(name, "No Hardware") == 0 || strcasecmp(name, "NONE") == 0);
}

bool is_none(const char* text) { return text != nullptr && strcasecmp(text, "NONE") == 0; }

// Calls through the table copied into the client, with no check of its own: the client must have
// its setup entry filled.
int setup(const phm_client* client, int op, std::intptr_t arg, void* record) {
  return client->operations->setup(op, arg, record);
}

int attributes(const phm_client* client) {
  return setup(client, PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, client->attributes);
}

// Starts from 1 so that missing or unreadable text never passes for zero. Callers then write "0"
// over such a key, while a key holding "0000" is left as it is.
bool reads_as_zero(const char* text, bool hex) {
  std::uint32_t v = 1;
  return (hex ? phm_read_hex(text, &v) : phm_read_decimal(text, &v)) && v == 0;
}

void put(const char* key, const char* value) { ge_put_cfg(key, value); }

void put_number(const char* key, const char* format, std::uint32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  put(key, text);
}

}  // namespace

// The whole text must be a hexadecimal number: "300" gives 768, "300h" is refused. A minus sign is
// refused because strtoul would accept it and wrap the value round. On failure the value stays
// untouched, which callers use to keep their defaults.
bool phm_read_hex(const char* text, std::uint32_t* value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 16);
  if (end == text || *end != '\0' || std::strchr(text, '-') != nullptr) return false;
  *value = static_cast<std::uint32_t>(v);
  return true;
}

// Demanding a digit first keeps out the signs and leading blanks that strtoul would skip, and
// guarantees that at least one digit is converted. "9600" is read, "9600 baud" is refused.
bool phm_read_decimal(const char* text, std::uint32_t* value) {
  if (text == nullptr || !std::isdigit(static_cast<unsigned char>(*text))) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  if (*end != '\0') return false;
  *value = static_cast<std::uint32_t>(v);
  return true;
}

// Recognises the driver by its setup function, since the client holds a copy of the table and no
// index. Gives -1 for an unbound client or a table that no linked driver owns.
int phm_bound_driver(const phm_client* client) {
  if (client == nullptr || client->operations == nullptr || client->operations->setup == nullptr) return -1;
  const std::vector<phm_linked_driver>& drivers = phm_linked_drivers();
  for (std::size_t k = 0; k < drivers.size(); ++k)
    if (drivers[k].operations.setup == client->operations->setup) return static_cast<int>(k);
  return -1;
}

// ---- Registration ----------------------------------------------------------------------------

int phm_register_module(phm_client* client) {
  if (client == nullptr) {
    phm_internal_error("phmroot", "phm_register_module");
    return 0;
  }
  const HWND window = window_of(client);
  if (window == nullptr) return 0;
  // A window already listed only raises its count, so each registration needs its own withdrawal.
  if (phm_registration* r = find(window)) {
    ++r->registrations;
    return 1;
  }
  phm_registration r;
  r.client_window = window;
  phm_module_list.insert(phm_module_list.begin(), r);
  return 1;
}

int phm_withdraw_module(phm_client* client) {
  if (client == nullptr) {
    phm_internal_error("phmroot", "phm_withdraw_module");
    return 0;
  }
  const HWND window = window_of(client);
  if (window == nullptr || find(window) == nullptr) return 0;
  // The handle goes first because releasing it looks up the record that is erased below. This
  // happens at every withdrawal, even when further registrations of the window remain.
  phm_release_handle(client);
  phm_registration* r = find(window);
  if (r != nullptr && --r->registrations <= 0) {
    // The distance from the start of the array turns the record pointer into the position to
    // erase.
    phm_module_list.erase(phm_module_list.begin() + (r - phm_module_list.data()));
    // With the last record gone the driver table is freed too, so pointers to its entries must not
    // be kept beyond this.
    if (phm_module_list.empty()) phm_free_driver_table();
  }
  return 1;
}

int phm_is_module_registered(const phm_client* client) {
  const HWND window = window_of(client);
  return window != nullptr && find(window) != nullptr ? 1 : 0;
}

// ---- Binding -------------------------------------------------------------------------------------

int phm_request_sdlc_handle(int driver, phm_hw_attributes* a, const char* port, std::uint32_t baud_rate,
                            int initialise) {
  // A missing or unreadable key leaves the buffer size at 0, which is passed to the driver as it
  // is.
  std::uint32_t read_buffer = 0;
  if (!phm_read_decimal(ge_get_cfg("PROGRAMMER_COM_READ_BUFFER_SIZE"), &read_buffer)) read_buffer = 0;
  if (read_buffer >= kMaxReadBuffer) read_buffer = kMaxReadBuffer;
  // Element 0 of the driver's lists is its default. A rate of 0 and a port that is null or "NONE"
  // both ask for that default.
  if (baud_rate == 0) baud_rate = a->baud_list[0];
  if (port == nullptr || is_none(port)) port = a->port_list[0];
  int result = 0;
  switch (a->status) {
    case PHM_STATUS_UNINITIALISED: case PHM_STATUS_READY:
      result = 1;
      // Without initialisation the bind succeeds on the status alone and the driver's port is not
      // set up.
      if (initialise != 0) {
        const pgd_init_record record{&baud_rate, &read_buffer};
        result = phm_driver_setup(driver, PGD_SETUP_INIT, reinterpret_cast<std::intptr_t>(port),
                                  const_cast<pgd_init_record*>(&record));
      }
      // Reads the attributes again because initialising may have changed the status, port and
      // rate.
      if (result != 0) phm_driver_attributes(driver, a);
      break;
    case PHM_STATUS_IN_USE:
      // A driver in use refuses the bind in either case; the message appears only when the caller
      // wants another setting, such as 19200 while the driver runs at 9600.
      if ((a->port != nullptr && std::strcmp(a->port, port) != 0) || a->baud_rate != baud_rate)
        phm_message(PHM_S_IN_USE);
      break;
    case PHM_STATUS_UNAVAILABLE: break;
    default: phm_internal_error("phmroot", "phm_request_sdlc_handle");
  }
  return result;
}

int phm_request_pgs_handle(int driver, phm_hw_attributes* a, std::uint32_t address, int initialise) {
  // Address 0 stands for the card's default, provided it has an address list.
  if (address == 0 && a->address_list != nullptr) address = a->address_list[0];
  int result = 0;
  switch (a->status) {
    case PHM_STATUS_UNINITIALISED: case PHM_STATUS_READY:
      // A card takes its address directly as the argument and needs no record, unlike the cable.
      result = initialise != 0 ? phm_driver_setup(driver, PGD_SETUP_INIT, address, nullptr) : 1;
      if (result != 0) phm_driver_attributes(driver, a);
      break;
    case PHM_STATUS_IN_USE:
      if (a->address != address) phm_message(PHM_S_IN_USE);
      break;
    case PHM_STATUS_UNAVAILABLE: break;
    default: phm_internal_error("phmroot", "phm_request_pgs_handle");
  }
  return result;
}

int phm_request_handle(phm_client* client, const char* driver_name, std::intptr_t port_or_address,
                       std::uint32_t baud_rate, int initialise) {
  // Returns before anything is released, so asking for no hardware leaves an existing binding in
  // place.
  if (no_hardware(driver_name)) return 0;
  if (client == nullptr || client->handle == nullptr || client->attributes == nullptr || client->operations == nullptr) {
    phm_internal_error("phmroot", "phm_request_handle");
    return 0;
  }
  // A client has one binding at a time: the old one is given up even if the new request then
  // fails.
  phm_release_handle(client);
  if (*client->handle != 0) {
    phm_internal_error("phmroot", "phm_request_handle");
    return 0;
  }
  phm_registration* r = find(window_of(client));
  if (r == nullptr) {
    phm_internal_error("phmroot", "phm_request_handle");
    return 0;
  }
  *client->handle = 1;
  // Client and record are marked as bound before the driver is asked, so that phm_release_handle
  // can find the record and undo both if a later step fails.
  r->handle = 1;
  ++r->handle_count;
  const int driver = phm_driver_of_name(driver_name);
  // A driver that will not describe itself is not bound.
  int result = phm_driver_attributes(driver, client->attributes);
  if (result != 0) {
    // The cable flag decides how the argument is read: as a pointer to the port name or as an I/O
    // address.
    if ((client->attributes->flags & PHM_FLAG_CABLE) != 0)
      result = phm_request_sdlc_handle(driver, client->attributes, reinterpret_cast<const char*>(port_or_address),
                                       baud_rate, initialise);
    else
      result = phm_request_pgs_handle(driver, client->attributes, static_cast<std::uint32_t>(port_or_address),
                                      initialise);
  }
  if (result != 0) {
    const phm_driver_ops& ops = phm_linked_drivers()[static_cast<std::size_t>(driver)].operations;
    // The table is copied only when it is complete; otherwise the bind counts as failed.
    if (ops.complete()) *client->operations = ops;
    else result = 0;
  }
  // The link is counted through the client's own table, so this has to follow the copy.
  if (result != 0) setup(client, PGD_SETUP_INCREMENT_LINK, 0, nullptr);
  else phm_release_handle(client);
  return result;
}

int phm_release_handle(phm_client* client) {
  // An unbound client counts as released, which lets callers release without checking first.
  if (client == nullptr || client->handle == nullptr || *client->handle == 0) return 1;
  const HWND window = window_of(client);
  const int handle = *client->handle;
  // Without a window the record cannot be identified. The client keeps its handle, and an internal
  // error is reported only if some record still carries that handle.
  if (window == nullptr) {
    for (const phm_registration& r : phm_module_list)
      if (r.handle == handle) {
        phm_internal_error("phmroot", "phm_release_handle");
        break;
      }
    return 0;
  }
  phm_registration* r = find(window, handle);
  if (r == nullptr) {
    phm_internal_error("phmroot", "phm_release_handle");
    return 0;
  }
  if (client->operations != nullptr && client->operations->setup != nullptr) {
    // Both calls need the client's table, which is therefore cleared only further down.
    setup(client, PGD_SETUP_DISABLE_REPEAT, reinterpret_cast<std::intptr_t>(window), nullptr);
    setup(client, PGD_SETUP_SHUTDOWN, 0, nullptr);
  }
  // The count covers several binds under one window. With two of them, the first release leaves
  // the record's handle at 1, so the second client is still found.
  if (r->handle_count > 0 && --r->handle_count == 0) r->handle = 0;
  *client->handle = 0;
  if (client->operations != nullptr) *client->operations = phm_driver_ops{};
  return 1;
}

// ---- Exclusive use ------------------------------------------------------------------------------------

namespace {

// Why a free driver refused a request: its port missing, busy or not
// taking the rate, or the hardware silent behind it.  Only a driver held
// by another client is "in use".
void report_refused_request(const std::uint8_t* error) {
  const pgd_extended_error e = pgd_read_extended_error(error);
  switch (e.kind) {
    case 1: phm_message(PHM_S_NO_PORT, e.port); return;
    case 2: phm_message(PHM_S_PORT_BUSY, e.port); return;
    case 3: phm_message(PHM_S_PORT_RATE, e.port, static_cast<unsigned>(e.rate)); return;
    default: phm_message(PHM_S_NO_ANSWER); return;
  }
}

}  // namespace

int phm_request_hardware(phm_client* client) {
  if (client == nullptr || client->handle == nullptr || *client->handle == 0 || client->operations == nullptr ||
      client->operations->setup == nullptr) {
    // An unbound client gets its hardware identification zeroed, so that it does not go on using
    // values from an earlier binding.
    if (client != nullptr && client->attributes != nullptr) {
      phm_hw_attributes* a = client->attributes;
      a->card_type = a->unit_type = a->adapter_type = a->adapter_id = a->calibration = 0;
    }
    phm_message(PHM_S_NO_HARDWARE);
    return 0;
  }
  const HWND window = window_of(client);
  const bool ready = attributes(client) != 0 && client->attributes->status == PHM_STATUS_READY;
  // Zeroed so that the bytes are defined even if the driver refuses without filling them in.
  std::uint8_t error[PGD_EXTENDED_ERROR_SIZE] = {};
  const bool granted = ready && setup(client, PGD_SETUP_REQUEST, reinterpret_cast<std::intptr_t>(window), error) != 0;
  // A granted request counts only once the driver itself reports that it is in use. After a
  // refusal the second read is skipped and the status from the first one stands.
  if (!granted || attributes(client) == 0 || client->attributes->status != PHM_STATUS_IN_USE) {
    // A driver that was ready but refused has left a reason in the error block; in the other cases
    // the status chooses the message.
    if (ready && !granted) report_refused_request(error);
    else phm_message(client->attributes->status == PHM_STATUS_UNAVAILABLE ? PHM_S_NO_HARDWARE : PHM_S_IN_USE);
    return 0;
  }
  phm_registration* r = find(window, *client->handle);
  if (r == nullptr) {
    phm_internal_error("phmroot", "phm_request_hardware");
    return 0;
  }
  // Set before the notice, so that a client asking phm_is_hardware_active in response is told the
  // hardware is taken.
  r->held = 1;
  phm_notify_clients(4, r->handle);
  return 1;
}

int phm_release_hardware(phm_client* client) {
  const HWND window = window_of(client);
  phm_registration* r = client != nullptr && client->handle != nullptr && *client->handle != 0
                            ? find(window, *client->handle)
                            : nullptr;
  if (r == nullptr || client->operations->setup == nullptr) {
    phm_internal_error("phmroot", "phm_release_hardware");
    return 0;
  }
  // Releasing hardware that is not held succeeds without a driver call or a notice.
  if (r->held == 0) return 1;
  // The driver must go from in use through the release to ready. If any step fails, the record
  // stays marked as held and no client is told of a release.
  bool ok = attributes(client) != 0 && client->attributes->status == PHM_STATUS_IN_USE;
  ok = ok && setup(client, PGD_SETUP_RELEASE, reinterpret_cast<std::intptr_t>(window), nullptr) != 0;
  ok = ok && attributes(client) != 0 && client->attributes->status == PHM_STATUS_READY;
  if (!ok) {
    phm_internal_error("phmroot", "phm_release_hardware");
    return 0;
  }
  // The record is looked up again because the driver was called in between.
  r = find(window, *client->handle);
  if (r != nullptr) {
    r->held = 0;
    phm_notify_clients(3, r->handle);
  }
  return 1;
}

bool phm_is_hardware_active() {
  for (const phm_registration& r : phm_module_list)
    if (r.held != 0) return true;
  return false;
}

int phm_get_hardware_attributes(phm_client* client) {
  // The client, its handle and its attribute record must exist; only the driver entry is checked
  // here.
  phm_hw_attributes* a = client->attributes;
  a->card_type = a->unit_type = a->adapter_type = a->adapter_id = a->calibration = 0;
  a->reserved = a->flags = a->record_version = 0;
  a->status = 0;
  // An unbound client gets a cleared record and 1, so success alone does not prove that hardware
  // is bound.
  if (*client->handle == 0) return 1;
  if (client->operations->setup == nullptr) {
    phm_internal_error("phmroot", "phm_get_hardware_attributes");
    return 0;
  }
  if (attributes(client) == 0) return 0;
  if (a->record_version != PHM_RECORD_VERSION) {
    phm_internal_error("phmroot", "phm_get_hardware_attributes");
    return 0;
  }
  // An uninitialised or unavailable driver gives 0 although its record has been filled in.
  return a->status == PHM_STATUS_READY || a->status == PHM_STATUS_IN_USE ? 1 : 0;
}

// ---- Binding from the ini keys --------------------------------------------------------------------------

int phm_initialize_hardware(phm_client* client) {
  // The keys are copied: later reads overwrite the library's buffer.
  auto key = [](const char* name) -> std::optional<std::string> {
    const char* v = ge_get_cfg(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
  };
  const std::optional<std::string> driver = key("PROGRAMMER_DRIVER"), address = key("PROGRAMMER_ADDRESS"),
                                   port = key("PROGRAMMER_COM_PORT"), baud = key("PROGRAMMER_BAUD_RATE");
  // The pointers refer to the copies above and stay good until this function returns, which covers
  // the port name handed to the bind.
  auto c = [](const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; };
  std::uint32_t address_value = 0;
  const bool address_read = phm_read_hex(c(address), &address_value);
  // An address without a driver name starts the search for a card there; the search itself writes
  // the keys if it binds one.
  if (!driver) {
    if (address_read && address_value != 0) return phm_setup_hardware(client, nullptr, address_value);
    return 0;
  }
  if (is_none(driver->c_str())) {
    // With no hardware chosen the remaining keys are brought into line, each written only if it
    // does not already say so.
    if (!reads_as_zero(c(address), true)) put("PROGRAMMER_ADDRESS", "0");
    if (!is_none(c(port))) put("PROGRAMMER_COM_PORT", "NONE");
    if (!reads_as_zero(c(baud), false)) put("PROGRAMMER_BAUD_RATE", "0");
    return 0;
  }
  const int index = phm_driver_of_name(driver->c_str());
  phm_hw_attributes a;
  // The attributes are read ahead of the bind for the cable flag and the defaults. A driver that
  // gives none ends the attempt with all keys unchanged.
  if (phm_driver_attributes(index, &a) == 0) return 0;
  int result;
  if ((a.flags & PHM_FLAG_CABLE) != 0) {
    std::uint32_t rate = 0;
    const bool rate_read = phm_read_decimal(c(baud), &rate);
    if (!rate_read) rate = 0;
    result = phm_request_handle(client, driver->c_str(), reinterpret_cast<std::intptr_t>(c(port)), rate, 1);
    if (result != 0) {
      // The bind took the default rate, so the key now records it: an unreadable "fast" becomes
      // "9600" if that heads the list.
      if (!baud || rate == 0) put_number("PROGRAMMER_BAUD_RATE", "%u", a.baud_list[0]);
    } else {
      // After a failed bind only missing or unreadable keys are filled; a usable port or rate
      // stays for the next attempt.
      if (!port) put("PROGRAMMER_COM_PORT", "NONE");
      if (!baud || !rate_read) put("PROGRAMMER_BAUD_RATE", "0");
    }
    if (!reads_as_zero(c(address), true)) put("PROGRAMMER_ADDRESS", "0");
  } else {
    if (address_read) {
      result = phm_request_handle(client, driver->c_str(), address_value, 0, 1);
    } else {
      result = phm_request_handle(client, driver->c_str(), 0, 0, 1);
      // Records the default address the bind used, in hexadecimal without a prefix, the form
      // phm_read_hex takes back.
      if (result != 0 && a.address_list != nullptr) put_number("PROGRAMMER_ADDRESS", "%X", a.address_list[0]);
      else put("PROGRAMMER_ADDRESS", "0");
    }
    if (!is_none(c(port))) put("PROGRAMMER_COM_PORT", "NONE");
    if (!reads_as_zero(c(baud), false)) put("PROGRAMMER_BAUD_RATE", "0");
  }
  return result;
}
