// Reads arbitrary bytes as a database file (through a scratch file) and
// dumps what was loaded.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "database/db.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string path = "/tmp/fuzz_db_" + std::to_string(getpid()) + ".db1";
  static bool started = [] {
    if (chdir("/tmp") != 0) return false;
    return db_begin() == 1;
  }();
  if (!started) return 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  if (db_read_database(path.c_str())) {
    std::FILE* out = std::fopen("/dev/null", "w");
    for (std::int32_t id = DB_FIRST_ID; out && id < db_get_last_record(); ++id) db_dump_record(out, id);
    if (out) std::fclose(out);
  }
  db_reset();
  return 0;
}
