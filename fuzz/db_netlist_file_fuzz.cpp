// Reads arbitrary bytes as a compiler netlist file into an emptied store,
// then scans every type the file may have created.
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "database/db.h"
#include "support/qls_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = [] {
    if (chdir(qls_scratch::scratch_dir().c_str()) != 0) return false;  // internal errors write their dump here
    return db_begin() == 1;
  }();
  if (!started) return 0;
  db_reset();
  db_cnf_read_bytes(data, size, "fuzz.cnf", 0);
  for (std::int32_t type = 1; type < DB_NUMBER_OF_TYPES; ++type)
    for (std::int32_t id = db_find_next_record(0, type); id != 0; id = db_find_next_record(id, type)) {
    }
  return 0;
}
