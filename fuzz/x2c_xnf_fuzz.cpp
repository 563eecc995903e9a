// The XNF reader on arbitrary bytes: the first byte chooses internal-logic
// or device-pin buses and whether internal names are translated, the rest is
// the netlist.  Every message is reported through the compiler layer without
// a shell; nothing may read outside the text, loop for ever or leak.  Each
// primitive's printable name is taken afterwards, the first walk tags and
// collapses, the text design export's sections are written to a null
// stream, and the CNF writer walks the netlist and builds its records in
// memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "errhand/eh.h"
#include "x2c/x2c_cnf.h"
#include "x2c/x2c_tdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  x2c_begin();
  x2c_emulate_tbuf = (data[0] & 1) != 0 ? 0 : 1;
  x2c_translate_nodenames = (data[0] & 2) != 0 ? 0 : 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  eh_run_under_catch_point([&] {
    if (x2c_load_xnf_text(text, "fuzz.xnf") != 0) {
      for (x2c_primitive* p = x2c_first_primitive(); p != nullptr; p = x2c_next_primitive(p)) {
        if (!p->name.empty()) x2c_printable_primitive_name(p);
      }
      // The writer's walk and records, without the file.
      if (!x2c_syntax_error_reported && !x2c_fatal_error_reported && x2c_make_sorted_pin_lists() != 0 &&
          x2c_trace_outputs_and_bidirs(nullptr) != 0) {
        if (std::FILE* null = std::fopen("/dev/null", "w")) {
          x2c_tdf_filename = "fuzz.tdx";
          if (x2c_write_tdf_subdesign_section(null) != 0 && x2c_write_tdf_variable_section(null) != 0) {
            x2c_write_tdf_logic_section(null);
          }
          std::fclose(null);
        }
        x2c_cnf_trace_outputs_and_bidir();
      }
    }
  });
  x2c_end();
  return 0;
}
