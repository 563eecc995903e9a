// String table of the SVF writer (module 98, "svf").

#include "mw/mw_resource.h"
#include "svf/svf_internal.h"

namespace {

// qls-string-table: module=98
const MwStringEntry kSvfStrings[] = {
    {0, "SVF Writer"},
    {1, "SVF"},
    {2, "\1ISVF 2\2Internal error in %s, function %s"},
    {4, "\1SSVF 4\2The design in '%s' turns the device's JTAG port off: once programmed, the device can no longer "
        "be reached over JTAG"},
    {5, "\1SSVF 5\2An SVF file can't be made for device '%s'"},
    {6, "\1SSVF 6\2Unknown device '%s'"},
    {7, "\1CSVF 7\2The fuse checksum of JEDEC file '%s' is %04X, but its fuses add up to %04X. Convert it anyway?"},
    {12, "\1CSVF 12\2The transmission checksum of JEDEC file '%s' is %04X, but its contents add up to %04X. Convert it anyway?"},
    {8, "\1SSVF 8\2JEDEC file '%s' names device '%s', which can't be programmed"},
    {10, "\1QSVF 10\2Make the SVF file anyway?"},
    {11, "\1SSVF 11\2%s"},
};

}  // namespace

// Hands the writer's message texts to the resource layer under the module name "svf". It may be
// called from several starting points, as the static flag lets just the first call register the
// table.
void svf_register_string_table() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so that a call arriving while MwRegisterStringTable is still
  // running returns at once instead of registering a second time.
  done = true;
  MwRegisterStringTable(MwModuleInstance("svf"), kSvfStrings);
}
