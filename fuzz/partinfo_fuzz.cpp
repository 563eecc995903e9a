// Reads arbitrary text as the part-information file and runs every query.
#include <cstddef>
#include <cstdint>

#include "devices_fuzz_common.h"
#include "genlib/ge_part.h"

// Parses the input by pointer and length, as it has no terminating NUL, then queries the resulting
// table and frees it, so that nothing is carried into the next input of the same process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  devices_fuzz_quiet();
  ge_parse_part_and_family_info(reinterpret_cast<const char*>(data), size);
  part_info* t = nullptr;
  if (ge_get_part_info_pointer(&t) && t) {
    int n = ge_get_number_of_parts();
    // Entries are visited from 1 up to and including n.
    for (int i = 1; i <= n; ++i) {
      ge_mode_part_id_of_part_name(12, t[i].part_name);
      ge_generic_part_name(t[i].part_name);
      ge_base_name_of_part(t[i].part_name);
      ge_family_name_of_family(t[i].family_code);
      ge_family_of_family_name(t[i].part_name);
    }
    // Id 0 both starts a search and ends it.
    for (int c = 1; c <= 3; ++c)
      for (int id = ge_find_next_part_id(0, c, 1); id; id = ge_find_next_part_id(id, c, 1)) {
      }
  }
  ge_free_part_and_family_info();
  return 0;
}
