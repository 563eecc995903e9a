// Old assignments in a schematic: the pin number texts of its pin symbols
// and the device, security and turbo texts of its title block, read through
// the drawing database.  The drawing itself is never changed.

#include <strings.h>

#include <cstring>
#include <string>

#include "bak/bak_internal.h"
#include "gedw/ged.h"
#include "giow/gio.h"

namespace {

// Texts of the old release's drawings that this conversion reads.
constexpr gio_text_attr_type kPinNumberText = 8;
constexpr gio_text_attr_type kDeviceText = 16;
constexpr gio_text_attr_type kTurboText = 17;
constexpr gio_text_attr_type kSecurityText = 18;
constexpr std::size_t kPinNumberSize = 31;
constexpr std::size_t kTitleTextSize = 32;
constexpr int kPinSymbol = 3;
constexpr int kPrimitive = 1;

std::string text_of(gio_drawing_handle h, gio_record_type type, gio_record_id id, std::size_t size) {
  const char* text = gio_text_get_text(h, type, id);
  std::string s = text != nullptr ? text : "";
  if (s.size() > size) s.resize(size);
  return s;
}

// The first pin-number text of a pin symbol's instance, unless "000".
int bak_convert_gdf_pin(gio_drawing_handle h, gio_record_id symbol, const char* pin_name) {
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(h, GIO_SYMTEXT, t)) {
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) != kPinNumberText) continue;
    const std::string number = text_of(h, GIO_SYMTEXT, t, kPinNumberSize);
    if (number == "000") return 1;
    return bak_add_chip_assign(("@" + number).c_str(), pin_name);
  }
  return 1;
}

struct title_texts {
  std::string device;
  std::string turbo;
  std::string security;
};

void take_title_texts(gio_drawing_handle h, gio_record_type type, gio_record_id first, title_texts* texts) {
  for (gio_record_id t = first; t != 0; t = gio_rec_next(h, type, t)) {
    const gio_text_attr_type attr = gio_text_get_attr_type(h, type, t);
    if (attr == kDeviceText) texts->device = text_of(h, type, t, kTitleTextSize);
    if (attr == kTurboText) texts->turbo = text_of(h, type, t, kTitleTextSize);
    if (attr == kSecurityText) texts->security = text_of(h, type, t, kTitleTextSize);
  }
}

// The title block's texts, those of its body first and of the instance
// after them; of several texts of one kind the last counts.
int bak_convert_gdf_title(gio_drawing_handle h, gio_record_id title, const std::string& chip) {
  title_texts texts;
  take_title_texts(h, GIO_TEXT, gio_rec_first_kid(h, GIO_SYMBOL, title, GIO_TEXT), &texts);
  take_title_texts(h, GIO_SYMTEXT, gio_rec_first_kid(h, GIO_SYMBOL, title, GIO_SYMTEXT), &texts);
  const struct {
    int variable;
    const std::string& value;
  } settings[] = {{BAK_VAR_DEVICE, texts.device}, {BAK_VAR_SECURITY, texts.security}, {BAK_VAR_TURBO_BIT, texts.turbo}};
  for (const auto& s : settings)
    if (!s.value.empty() && !bak_set_device(chip.c_str(), s.variable, s.value.c_str())) return 0;
  return 1;
}

int bak_convert_gdf_data(gio_drawing_handle h, const std::string& chip) {
  gio_record_id title = 0;
  const gio_record_id sheet = gio_sym_get_drawing_id(h);
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) {
    if (s == sheet) continue;
    char pin_name[GIO_TEXT_MAX + 2] = "";
    const int type = gio_sym_get_component_type(h, s, pin_name);
    if (type == kPinSymbol) {
      if (!bak_convert_gdf_pin(h, s, pin_name)) return 0;
    } else if (type == kPrimitive && title == 0) {
      const char* name = gio_sym_get_name(h, s);
      if (name != nullptr && strcasecmp(name, "TITLE") == 0) title = s;
    }
  }
  return title == 0 ? 1 : bak_convert_gdf_title(h, title, chip);
}

}  // namespace

int bak_convert_gdf_file(const char* project_path) {
  bool exists = false;
  const std::string path = bak_get_src_path(project_path, BAK_FT_GDF, &exists);
  bak_ctx.source_path = path;
  const std::string chip = bak_design_name_of(path.c_str());
  ged_catch_point point;
  gio_drawing_handle h = 0;
  int result = 0;
  const ged_status status = ged_run_caught(point, [&] {
    h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_read_drawing(h, false);
    result = bak_convert_gdf_data(h, chip);
  });
  if (h != 0) ged_run_caught(point, [&] { gio_db_delete_instance(h, false); });
  if (status == GED_ST_NONE && result != 0) return 1;
  bak_message(kBakConvertFailed, path.c_str());
  return 0;
}
