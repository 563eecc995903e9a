// The linked-in drivers and the driver information list built from their
// attribute records: a kind-2 entry (serial download cable) with its port
// and baud lists, or a kind-1 entry (card) with its address list.

#include <strings.h>

#include <cstring>

#include "genlib/ge_path.h"
#include "pgdw/pgd.h"
#include "phmw/phm_internal.h"

// Keeps two static lists in step: the linked drivers, held in linked(), and phm_driver_info, which
// phm_init_driver_table fills on demand by asking the drivers for their attribute records. The
// cable flag in a record decides which function copies it into an entry. Adding or removing linked
// drivers empties phm_driver_info, so the next phm_init_driver_table builds it anew. Entries refer
// to their linked driver by index.
std::vector<phm_driver_entry> phm_driver_info;

namespace {

std::vector<phm_linked_driver>& linked() {
  // Entry 0 is the built-in driver with an empty path: phm_driver_of_name falls back on it and
  // phm_remove_linked_drivers keeps it.
  static std::vector<phm_linked_driver> drivers = {{"", pgd_driver_operations(), pgd_test}};
  return drivers;
}

}  // namespace

const std::vector<phm_linked_driver>& phm_linked_drivers() { return linked(); }

void phm_add_linked_driver(const phm_linked_driver& driver) {
  linked().push_back(driver);
  phm_free_driver_table();
}

void phm_remove_linked_drivers() {
  linked().resize(1);
  phm_free_driver_table();
}

std::string phm_driver_file_name(const std::string& path) {
  char name[GE_BASE_SIZE] = "", ext[GE_EXT_SIZE] = "";
  ge_splitpath(path.c_str(), nullptr, nullptr, name, ext);
  return std::string(name) + ext;
}

int phm_driver_of_name(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  const std::vector<phm_linked_driver>& drivers = linked();
  // The search starts at 1, so a result of 0 stands for the built-in driver as well as for a name
  // that matches nothing.
  for (std::size_t k = 1; k < drivers.size(); ++k)
    if (strcasecmp(phm_driver_file_name(drivers[k].path).c_str(), name) == 0 ||
        strcasecmp(drivers[k].path.c_str(), name) == 0)
      return static_cast<int>(k);
  return 0;
}

int phm_driver_setup(int driver, int op, std::intptr_t arg, void* record) {
  const std::vector<phm_linked_driver>& drivers = linked();
  if (driver < 0 || static_cast<std::size_t>(driver) >= drivers.size() || drivers[driver].operations.setup == nullptr)
    return 0;
  return drivers[static_cast<std::size_t>(driver)].operations.setup(op, arg, record);
}

int phm_driver_attributes(int driver, phm_hw_attributes* record) {
  return phm_driver_setup(driver, PGD_SETUP_GET_ATTRIBUTES, PHM_ATTRIBUTES_SIZE, record);
}

int phm_init_sdlc_driver_table(const char* path, const phm_hw_attributes& a, int driver) {
  // A record of another version is turned down without a message, before its list pointers are
  // looked at.
  if (a.record_version != PHM_RECORD_VERSION) return 0;
  if (a.port_list == nullptr || a.baud_list == nullptr) {
    phm_internal_error("phmdrv", "phm_init_sdlc_driver_table");
    return 0;
  }
  phm_driver_entry e;
  char converted[GE_PATH_SIZE];
  std::snprintf(converted, sizeof converted, "%s", path != nullptr ? path : "");
  ge_convert_path_case(converted);
  e.path = converted;
  e.description = a.description != nullptr ? a.description : "";
  for (const char* const* p = a.port_list; *p != nullptr; ++p) e.port_list.emplace_back(*p);
  for (const std::uint32_t* b = a.baud_list;; ++b) {
    // The 0 is stored before the loop ends: 9600, 19200, 38400, 0 gives four elements.
    e.baud_list.push_back(*b);
    if (*b == 0) break;
  }
  e.kind = 2;
  e.driver = driver;
  // Inserting at the front reverses the order: drivers 0 and 1 end up as 1, 0. Use the entry's
  // driver index, not its position, to reach the linked driver.
  phm_driver_info.insert(phm_driver_info.begin(), std::move(e));
  return 1;
}

int phm_init_pgs_driver_table(const char* path, const phm_hw_attributes& a, int driver) {
  if (a.record_version != PHM_RECORD_VERSION) return 0;
  if (a.address_list == nullptr) {
    phm_internal_error("phmdrv", "phm_init_pgs_driver_table");
    return 0;
  }
  phm_driver_entry e;
  char converted[GE_PATH_SIZE];
  std::snprintf(converted, sizeof converted, "%s", path != nullptr ? path : "");
  ge_convert_path_case(converted);
  e.path = converted;
  e.description = a.description != nullptr ? a.description : "";
  for (const std::uint32_t* p = a.address_list;; ++p) {
    e.address_list.push_back(*p);
    if (*p == 0) break;
  }
  e.kind = 1;
  e.driver = driver;
  phm_driver_info.insert(phm_driver_info.begin(), std::move(e));
  return 1;
}

const std::vector<phm_driver_entry>& phm_init_driver_table() {
  // An empty list counts as not built, so if no driver yields an entry, the next call asks them
  // all again.
  if (!phm_driver_info.empty()) return phm_driver_info;
  const std::vector<phm_linked_driver>& drivers = linked();
  for (std::size_t k = 0; k < drivers.size(); ++k) {
    phm_hw_attributes a;
    if (phm_driver_attributes(static_cast<int>(k), &a) == 0) continue;
    if ((a.flags & PHM_FLAG_CABLE) != 0) phm_init_sdlc_driver_table(drivers[k].path.c_str(), a, static_cast<int>(k));
    else phm_init_pgs_driver_table(drivers[k].path.c_str(), a, static_cast<int>(k));
  }
  return phm_driver_info;
}

void phm_free_driver_table() { phm_driver_info.clear(); }
