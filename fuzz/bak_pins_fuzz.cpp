// Fuzz target of the pin-file parser: any bytes are parsed as a pin file;
// a table that comes back is walked and released, and the conversion's
// counted memory must be back at zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bak/bak_internal.h"
#include "bak_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = bak_fuzz::scratch_dir() + "/f.fin";
  bak_fuzz::write_file(path, data, size);
  bak_pin_table* table = nullptr;
  if (bak_parse_pins(&table, path.c_str()) != 0) {
    std::size_t pins = 0;
    for (const bak_block& block : table->blocks) {
      if (block.kind < BAK_BLOCK_DEVICE || block.kind > BAK_BLOCK_CONNECTED_PINS) std::abort();
      for (const bak_pin& pin : block.pins) {
        if (pin.resource.size() > BAK_RESOURCE_SIZE || pin.name.size() > BAK_NAME_SIZE) std::abort();
        ++pins;
      }
    }
    (void)pins;
  }
  bak_parse_cleanup(table);
  if (bak_ctx.bytes != 0 || bak_ctx.blocks != 0) std::abort();
  return 0;
}
