// The default symbol and the include file of an ODF design: the design's
// pins go to the drawing database's symbol generator, which draws the
// symbol with one pin stub per pin and writes the symbol or include file.

#include "errhand/eh.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "giow/gio.h"
#include "odftonet/an_internal.h"

namespace {

constexpr msg_id kAnEGenerator = 0x45350033;  // E 53/51

// The pin record's name (its symbol text) into a buffer of 1025 bytes.
void an_pin_name_of_symbol(char* buffer, std::int32_t slot) {
  ge_strncpy(buffer, an_symbol_text(an_rec<db_pin>(slot)->n.symbol), AN_PATH_SIZE);
}

void an_gen_stub_rec(gio_drawing_handle h, std::int32_t slot) {
  int kind = 0;
  switch (an_record(slot)->type) {
    case DBRT_INPUT: kind = GIO_ATTR_INPUT; break;
    case DBRT_OUTPUT: kind = GIO_ATTR_OUTPUT; break;
    case DBRT_BIDIR: kind = GIO_ATTR_BIDIR; break;
    default: an_fatal(kAnINotAPin, nullptr);
  }
  char name[AN_PATH_SIZE];
  an_pin_name_of_symbol(name, slot);
  gio_sym_auto_gen_stub_rec(h, kind, name, gio_point{0, 0});
}

// After a failure inside the generator: the drawing goes, the failure is
// an error of the compile.
void an_gdf_error(ged_status, gio_drawing_handle h) {
  if (h != 0) gio_db_delete_instance(h, false);
  an_Error = 1;
  eh_msg(kAnEGenerator, ged_u_err_last_msg());
}

void an_make_sym_or_inc_file(int kind) {
  char path[AN_PATH_SIZE];
  ge_get_src_path(path, an_rec<db_netlist>(0)->net_name,
                  ge_get_file_ext(kind == GIO_GEN_INCLUDE_FILE ? GE_FT_INC : GE_FT_SYM));
  ged_catch_point point;
  gio_drawing_handle h = 0;
  const std::int32_t pins = an_rec<db_netlist>(0)->pin_count;
  try {
    const ged_status status = ged_run_caught(point, [&] {
      h = gio_sym_auto_gen_begin(point, path, GIO_GEN_ODF);
      for (std::int32_t slot = 3; slot <= pins + 2; ++slot) an_gen_stub_rec(h, slot);
      gio_sym_auto_gen_files(h, kind);
      h = 0;
    });
    if (status != GED_ST_NONE) an_gdf_error(status, h);
  } catch (const an_stopped&) {
    if (h != 0) gio_db_delete_instance(h, false);
    throw;
  }
}

}  // namespace

void an_make_gdf_file() { an_make_sym_or_inc_file(GIO_GEN_SYMBOL_FILE); }

void an_make_include_file() { an_make_sym_or_inc_file(GIO_GEN_INCLUDE_FILE); }
