// Reads arbitrary bytes as a report file's text for a display of chip
// "top", as View Equations does: nothing may crash, and every equation
// stored is found again by its index, formatted (no tab, no two blanks in
// a row).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "aedw/aed_eqn.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_wnd.h"
#include "msgw/msg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int dsp = 0;
  if (dsp == 0) {
    msg_suppress_debug = 1;
    aed_display_init();
    dsp = aed_create_display_instance();
    aed_display* d = aed_get_display(dsp);
    d->name_table_id = aed_name_table_create(4, nullptr);
    aed_name_table_hash_table_create(d->name_table_id);
    aed_name_table_name_create_add(d->name_table_id, "q", AEDE_OUTPUT_NAME);
    aed_set_current_chip_name(dsp, "top");
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int16_t id = static_cast<std::int16_t>(aed_eqn_read_equations_from_text(dsp, text));
  if (id != AEDC_NULL_EQDB_ID) {
    const std::uint32_t n = aed_eqn_table_count(id);
    if (n == 0 || n >= aed_eqn_table_capacity(id)) std::abort();
    for (std::uint32_t i = 1; i <= n; ++i) {
      const char* e = aed_eqn_get_equation(id, i);
      if (e == nullptr || aed_eqn_get_equation_name(id, i) == nullptr || *e == '\0') std::abort();
      if (std::strchr(e, '\t') != nullptr || std::strstr(e, "  ") != nullptr) std::abort();
    }
    if (aed_eqn_get_equation(id, n + 1) != nullptr) std::abort();
  }
  aed_eqn_delete_tables();
  return 0;
}
