// Reads arbitrary bytes as the functional tester's inputs: the first byte
// chooses the reader (a JEDEC file's symbol table, a programming object
// file's symbol table, a module pin file over the module's pins), the rest
// is the file.  Nothing may be read beyond the input nor a pin named that
// the model lacks, whatever its counts and notes say.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "genlib/ge_module.h"
#include "programming_files_fuzz_common.h"
#include "tstw/tst_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  programming_fuzz_input("unused", nullptr, 0);  // the program directory and its part table
  const std::vector<std::uint8_t> bytes(data + 1, data + size);
  tst_info info;
  tst_symbol_table table;
  switch (data[0] % 3) {
    case 0:
      if (tst_read_jed_symbol_text(&info, std::string(bytes.begin(), bytes.end()), &table) == TST_OK &&
          table.empty())
        __builtin_trap();  // a read that succeeds has a used pin
      break;
    case 1:
      if (tst_read_pof_symbol_bytes(&info, bytes, &table) == TST_OK && info.part_name.size() > bytes.size())
        __builtin_trap();
      break;
    default:
      tst_add_mcm_pins(&info);
      tst_read_fim_text(&info, std::string(bytes.begin(), bytes.end()));
      break;
  }
  return 0;
}
