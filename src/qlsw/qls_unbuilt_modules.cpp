// Placeholders of the modules not built yet.  The stand-ins for the
// operations of other subsystems that the shell calls are in one file per
// subsystem, qls_unbuilt_<prefix>.cpp (weak definitions: the real module's
// definition replaces each one when it is linked in, and the file goes).

#include "qlsw/qls_unbuilt_modules.h"

#include <cstring>
#include <string>
#include <unistd.h>

#include "genlib/ge_alloc.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "mw/mw_windows.h"
#include "qlsw/qls_neighbours.h"

namespace {

// Keeps the attribute table of the shell's modules and the placeholder procedures that a row of
// the module table can point at. The templates in the header fix a row number at compile time and
// hand it to the functions here, which use it as an index into the table. Binding, setting up and
// leaving a placeholder succeed with 1, while a request for its window, debug or help procedure
// puts up a message and yields 0 or null. The address of the bind placeholder doubles as the mark
// that tells such a row from one with its own procedures.
constexpr msg_id kModuleNotAvailable = 0x5301003D;  // S/1/61

}  // namespace

// The position of an entry is its row number, which is not its module id: "aed" stands at row 2
// and has id 89. Moving an entry therefore changes what the row templates report. Entries that
// stop after the priorities get empty menu text, prefix and bitmap name from the defaults in the
// struct. The two priorities of an entry add up to 65536, as in 1 and 65535 for "ge" or 16 and
// 65520 for "msg".
const qls_declared_module qls_declared_modules[QLS_DLL_TABLE_ROWS] = {
    {"acf", 96, 10, 0, 0, {0, 0}, 32768, 32768},
    {"an", 53, 10, 0, 0, {0, 0}, 32768, 32768},
    {"aed", 89, 13, 1, 0, {0, 0}, 32768, 32768, "&Floorplan Editor", "AED", "aed"},
    {"agp", 68, 10, 0, 0, {0, 0}, 32768, 32768},
    {"arc", 63, 10, 0, 0, {0, 0}, 32768, 32768},
    {"asg", 92, 9, 0, 0, {0, 0}, 32768, 32768},
    {"asm", 3, 10, 0, 0, {0, 0}, 32768, 32768},
    {"bak", 93, 10, 0, 0, {0, 0}, 32768, 32768},
    {"ba", 44, 10, 0, 0, {0, 0}, 32768, 32768},
    {"bm", 5, 10, 0, 0, {0, 0}, 32768, 32768},
    {"wed", 34, 3, 1, 4, {23, 52}, 32768, 32768, "&Waveform Editor", "WED", "wed"},
    {"clp", 36, 10, 0, 0, {0, 0}, 32768, 32768},
    {"clr", 60, 10, 0, 0, {0, 0}, 32768, 32768},
    {"cmp", 47, 4, 0, 0, {0, 0}, 32768, 32768, "&Compiler", "CMP", "cmp"},
    {"wpr", 59, 10, 0, 0, {0, 0}, 32768, 32768},
    {"db", 7, 10, 0, 0, {0, 0}, 32768, 32768},
    {"dbb", 94, 10, 0, 0, {0, 0}, 32768, 32768},
    {"ddm", 71, 10, 0, 0, {0, 0}, 32768, 32768},
    {"drc", 73, 10, 0, 0, {0, 0}, 32768, 32768},
    {"e2c", 57, 10, 0, 0, {0, 0}, 32768, 32768},
    {"eh", 30, 10, 0, 0, {0, 0}, 32768, 32768},
    {"fed", 78, 10, 0, 0, {0, 0}, 32768, 32768},
    {"ffd", 54, 10, 0, 0, {0, 0}, 32768, 32768},
    {"fit", 10, 10, 0, 0, {0, 0}, 32768, 32768},
    {"l2p", 75, 10, 0, 0, {0, 0}, 32768, 32768},
    {"svf", 98, 10, 0, 0, {0, 0}, 32768, 32768},
    {"fsn", 67, 10, 0, 0, {0, 0}, 32768, 32768},
    {"g2c", 12, 10, 0, 0, {0, 0}, 32768, 32768},
    {"gedmain", 50, 10, 0, 0, {0, 0}, 32768, 32768},
    {"geddsp", 49, 10, 0, 0, {0, 0}, 32768, 32768},
    {"ged", 14, 3, 1, 2, {9, 75}, 32768, 32768, "&Graphic Editor", "GED", "ged"},
    {"gedutil", 48, 10, 0, 0, {0, 0}, 32768, 32768},
    {"ge", 42, 10, 0, 0, {0, 0}, 1, 65535},
    {"gio", 15, 10, 0, 0, {0, 0}, 32768, 32768},
    {"sy", 13, 10, 0, 0, {0, 0}, 32768, 32768},
    {"hdb", 95, 10, 0, 0, {0, 0}, 32768, 32768},
    {"hlp", 39, 10, 0, 0, {0, 0}, 32768, 32768},
    {"hrwbdb", 76, 10, 0, 0, {0, 0}, 32768, 32768},
    {"hrwddsp", 77, 8, 0, 0, {0, 0}, 32768, 32768, "&Hierarchy Display", "HRW", "hrw"},
    {"j2p", 62, 10, 0, 0, {0, 0}, 32768, 32768},
    {"lnk", 79, 10, 0, 0, {0, 0}, 32768, 32768},
    {"ls", 17, 10, 0, 0, {0, 0}, 32768, 32768},
    {"mls", 72, 10, 0, 0, {0, 0}, 32768, 32768},
    {"mpp", 35, 10, 0, 0, {0, 0}, 32768, 32768},
    {"msg", 2, 7, 1, 0, {0, 0}, 16, 65520, "&Message Processor", "MSG", "msg"},
    {"nam", 90, 10, 0, 0, {0, 0}, 32768, 32768},
    {"mux", 69, 10, 0, 0, {0, 0}, 32768, 32768},
    {"olm", 97, 10, 0, 0, {0, 0}, 32768, 32768},
    {"pg", 22, 10, 0, 0, {0, 0}, 32768, 32768},
    {"pgm", 8, 6, 0, 0, {0, 0}, 32768, 32768, "&Programmer", "PGM", "pgm"},
    {"phm", 91, 10, 0, 0, {0, 0}, 32768, 32768},
    {"p2j", 61, 10, 0, 0, {0, 0}, 32768, 32768},
    {"ps", 43, 10, 0, 0, {0, 0}, 32768, 32768},
    {"prt", 55, 10, 0, 0, {0, 0}, 32768, 32768},
    {"pta", 38, 10, 0, 0, {0, 0}, 32768, 32768},
    {"s2e", 66, 10, 0, 0, {0, 0}, 32768, 32768},
    {"sca", 28, 10, 0, 0, {0, 0}, 32768, 32768},
    {"sed", 46, 3, 1, 3, {54, 0}, 32768, 32768, "Sym&bol Editor", "SED", "sed"},
    {"sn", 58, 10, 0, 0, {0, 0}, 32768, 32768},
    {"sim", 25, 5, 0, 0, {0, 0}, 32768, 32768, "S&imulator", "SIM", "sim"},
    {"smv", 56, 10, 0, 0, {0, 0}, 32768, 32768},
    {"sna", 27, 10, 0, 0, {0, 0}, 32768, 32768},
    {"smp", 29, 10, 0, 0, {0, 0}, 32768, 32768},
    {"tan", 45, 11, 0, 0, {0, 0}, 32768, 32768, "Timing &Analyzer", "TAN", "tan"},
    {"mdl", 31, 10, 0, 0, {0, 0}, 32768, 32768},
    {"ted", 32, 3, 1, 1, {39, 0}, 32768, 32768, "&Text Editor", "TED", "ted"},
    {"tlm", 82, 9, 0, 0, {0, 0}, 32768, 32768},
    {"tpd", 85, 10, 0, 0, {0, 0}, 32768, 32768},
    {"tpr", 84, 10, 0, 0, {0, 0}, 32768, 32768},
    {"tst", 11, 10, 1, 0, {0, 0}, 32768, 32768},
    {"vec", 70, 10, 0, 0, {0, 0}, 32768, 32768},
    {"wfp", 51, 10, 0, 0, {0, 0}, 32768, 32768},
    {"x2c", 81, 10, 0, 0, {0, 0}, 32768, 32768},
    {"vhd", 87, 10, 0, 0, {0, 0}, 32768, 32768},};

// The row is used as an index without a check, so it must lie in 0 to QLS_DLL_TABLE_ROWS - 1.
int qls_fill_declared_attributes(int row, mapp_attrib_rec* record) {
  const qls_declared_module& m = qls_declared_modules[row];
  // The table holds the id unsigned and the record signed; the largest id here is 98, so the cast
  // keeps the value.
  record->module_id = static_cast<std::int16_t>(m.module_id);
  // The table has no column for the version: a module described from it reports 1.
  record->version = 1;
  record->module_type = m.mapp_type;
  record->editor_kind = m.editor_type;
  record->file_types[0] = m.edits[0];
  record->file_types[1] = m.edits[1];
  record->several_copies = m.multiple_copies;
  record->init_priority = m.init_priority;
  record->exit_priority = m.exit_priority;
  // The limits come from the record's own arrays through sizeof, which would give a pointer's size
  // if these members became pointers. The '&' of the menu text is copied along, since it marks the
  // accelerator key in the menu.
  ge_strncpy(record->menu_text, m.menu_text, sizeof record->menu_text);
  ge_strncpy(record->prefix, m.prefix, sizeof record->prefix);
  ge_strncpy(record->bitmap_name, m.bitmap_name, sizeof record->bitmap_name);
  return 1;
}

// The constant 0 lets the debug and help templates return this call directly; the window template
// drops it and returns null.
int qls_report_unbuilt(int row) {
  const qls_declared_module& m = qls_declared_modules[row];
  std::string name;
  // The table's text is constant, so the marks are left out of a copy instead of being removed in
  // place: "Sym&bol Editor" is reported as "Symbol Editor".
  for (const char* p = m.menu_text; *p != '\0'; ++p)
    if (*p != '&') name += *p;
  // A module without menu text is reported by its short name, for example "acf" for row 0.
  qls_error_message(kModuleNotAvailable, name.empty() ? m.name : name.c_str());
  return 0;
}

// Its address matters as much as its result, because qls_is_unbuilt_module compares against it.
int qls_unbuilt_dll_entry() { return 1; }
int qls_unbuilt_init(HWND, HWND, HINSTANCE) { return 1; }
int qls_unbuilt_exit() { return 1; }

// Compares the pointer and does not call it. A row stops counting as a placeholder as soon as
// dll_entry is changed, whatever its other procedures still are, so change them together.
bool qls_is_unbuilt_module(const qls_dll_row& row) { return row.dll_entry == &qls_unbuilt_dll_entry; }

// --- Stand-ins of other subsystems ---------------------------------------------------------

namespace {

constexpr msg_id kNotAvailable = 0x5301003C;  // S/1/60

}  // namespace

int qls_not_available(const char* what) {
  qls_error_message(kNotAvailable, what);
  return 0;
}
