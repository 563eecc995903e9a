// The quellis program whose assembler stops every chip on an internal
// error, for the test that a compile ended that way (batch mode ends the
// program at the message) leaves nothing of the names database behind.

#include <cstdint>

#include "asm/asm_internal.h"
#include "cmpw/cmp.h"
#include "plug/plug.h"
#include "qlsw/qls.h"

int main(int argc, char** argv) {
  plug_subsystems();
  cmp_service_table services = cmp_services();
  services.as_asm = [](std::int32_t) { ASM_FAIL("asm_test", "assembler stopped by the test"); };
  cmp_plug_services(services);
  return qls_main(argc, argv);
}
