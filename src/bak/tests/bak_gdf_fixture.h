// A schematic of an older release, built through the drawing database: pin
// symbols carrying old pin-number texts, and two title blocks carrying the
// device, turbo and security texts.  The conversion tests and the whole-
// program test of old projects write it as <design>.gdf.
#pragma once

#include <string>

#include "gedw/ged.h"
#include "giow/gio.h"
#include "giow/tests/gio_fixtures.h"

namespace bak_test {

// Texts of the old release's drawings.
inline constexpr gio_text_attr_type kOldPinNumber = 8;
inline constexpr gio_text_attr_type kOldDevice = 16;
inline constexpr gio_text_attr_type kOldTurbo = 17;
inline constexpr gio_text_attr_type kOldSecurity = 18;

// An input pin symbol named pin, with the old pin-number text when given.
inline void add_old_pin(gio_drawing_handle h, const char* pin, const char* number, gio_point at) {
  const gio_record_id s = gio_test::add_input_pin(h, pin, at, 0);
  if (number == nullptr) return;
  const gio_record_id t = gio_text_create(h, GIO_SYMTEXT, {0, -8}, 1, 0, 4, 1, 1, kOldPinNumber, 0, "", number);
  gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, s);
  gio_rec_connect(h, GIO_SYMTEXT, t, false);
}

// A title block: a primitive named TITLE whose body holds a device and a
// security text and whose instance holds a turbo text.
inline void add_old_title(gio_drawing_handle h, const char* device, const char* turbo, const char* security,
                          gio_point at) {
  const gio_record_id title = gio_test::add_symbol(h, "TITLE", {400, 96}, {}, at, 0, GIO_ATTR_COMPONENT_NAME);
  gio_db_set_sym_mode(h, title);
  gio_test::add_text(h, {8, 60}, device, kOldDevice);
  gio_test::add_text(h, {8, 30}, security, kOldSecurity);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  const gio_record_id t = gio_text_create(h, GIO_SYMTEXT, {8, 10}, 1, 0, 4, 1, 1, kOldTurbo, 0, "", turbo);
  gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, title);
  gio_rec_connect(h, GIO_SYMTEXT, t, false);
}

// Writes the old schematic to path; the status of the write (0 when done).
inline ged_status write_old_schematic(const std::string& path) {
  ged_catch_point point;
  return ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    add_old_pin(h, "clk", "43", {100, 100});
    add_old_pin(h, "q0", "lc12", {100, 200});
    add_old_pin(h, "spare", "000", {100, 300});
    add_old_pin(h, "free", nullptr, {100, 400});
    add_old_title(h, "BW0610J28", "ON", "OFF", {1400, 40});
    add_old_title(h, "LM0896J84", "OFF", "ON", {1400, 400});
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
}

}  // namespace bak_test
