// Reads arbitrary bytes as a database file (through a scratch file) and
// dumps what was loaded.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "database/db.h"
#include "support/qls_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = [] {
    if (chdir(qls_scratch::scratch_dir().c_str()) != 0) return false;  // internal errors write their dump here
    return db_begin() == 1;
  }();
  if (!started) return 0;
  const std::string path = qls_scratch::write_input_file("fuzz.db1", data, size);
  if (path.empty()) return 0;
  if (db_read_database(path.c_str())) {
    std::FILE* out = std::fopen("/dev/null", "w");
    for (std::int32_t id = DB_FIRST_ID; out && id < db_get_last_record(); ++id) db_dump_record(out, id);
    if (out) std::fclose(out);
  }
  db_reset();
  return 0;
}
