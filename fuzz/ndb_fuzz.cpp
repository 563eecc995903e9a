// Reads arbitrary bytes as a names-database file.  Nothing may crash, read
// out of bounds or leak; a file that is accepted is written again, read
// back, dumped, and written a second time to the same bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "nam/nam.h"
#include "nam/nam_internal.h"
#include "support/qls_scratch.h"

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the database over its own file; the bytes written.
std::string rewrite(nam_db_id id, const std::string& path) {
  if (nam_lock_names_db(id) != 1) std::abort();
  nam_clear_mask_for_all_names(id, NAMC_IN_LIST);
  if (nam_write_names_db(id) != NAME_OK) std::abort();
  nam_unlock_names_db(id);
  return contents(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    nam_qls_init(nullptr, nullptr, nullptr);
    return true;
  }();
  (void)ready;
  const std::string path = qls_scratch::write_input_file("fuzz.ndb", data, size);
  if (path.empty()) return 0;
  // Name lines are read in one to four pieces (by the input's size), so
  // that reading them on several threads is fuzzed as well.
  nam_test_read_pieces = size % 4 + 1;
  nam_db_id id = NAM_INVALID_NAM_ID;
  if (nam_read_ndb_file(path.c_str(), &id) != NAME_OK) return 0;
  std::FILE* dump = std::fopen("/dev/null", "w");
  nam_dump_names_database(nam_find_db(id), nam_find_db(id)->root[NAME_NAME_KEY], dump);
  std::fclose(dump);
  const std::string once = rewrite(id, path);
  nam_close_names_db(id);
  nam_db_id again = NAM_INVALID_NAM_ID;
  if (nam_read_ndb_file(path.c_str(), &again) != NAME_OK) std::abort();
  if (rewrite(again, path) != once) std::abort();
  nam_close_names_db(again);
  return 0;
}
