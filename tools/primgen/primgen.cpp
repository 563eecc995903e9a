// primgen: the primitive symbol library.  Writes one symbol file per
// primitive of schematic entry into a directory, named after the primitive:
// the gates of every width, NOT, XOR and XNOR, the registers and latches,
// TRI and OPNDRN, the pins INPUT, OUTPUT and BIDIR, VCC and GND, and the
// cell primitives.  Names and port order come from the compiler database's
// record-type table; the files are laid out and written by the drawing
// database, as default symbols are.
//
//   primgen <directory>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/db_types.h"
#include "gedw/ged.h"
#include "giow/gio.h"

namespace {

// The primitives a schematic enters besides the gate families.
const char* const kOthers[] = {"NOT",    "XOR",  "XNOR",  "DFF",    "DFFE", "JKFF",   "JKFFE",  "SRFF",
                               "SRFFE",  "TFF",  "TFFE",  "LATCH",  "TRI",  "OPNDRN", "INPUT",  "OUTPUT",
                               "BIDIR",  "VCC",  "GND",   "CARRY",  "CASCADE", "EXP", "GLOBAL", "LCELL",
                               "MCELL",  "SOFT"};
// The gate families: every width of each.
const char* const kGates[] = {"AND", "NAND", "OR", "NOR", "BAND", "BNAND", "BOR", "BNOR"};

bool gate_of_family(const char* name) {
  for (const char* family : kGates) {
    const std::size_t n = std::strlen(family);
    if (std::strncmp(name, family, n) == 0 && name[n] >= '0' && name[n] <= '9') return true;
  }
  return false;
}

bool wanted(const char* name) {
  if (name == nullptr) return false;
  if (gate_of_family(name)) return true;
  for (const char* other : kOthers)
    if (std::strcmp(name, other) == 0) return true;
  return false;
}

// The direction of a pin primitive's one port (as seen from the symbol),
// or 0 for other primitives.
int pin_port(const char* name) {
  if (std::strcmp(name, "INPUT") == 0) return GIO_ATTR_OUTPUT;
  if (std::strcmp(name, "OUTPUT") == 0) return GIO_ATTR_INPUT;
  if (std::strcmp(name, "BIDIR") == 0) return GIO_ATTR_BIDIR;
  return 0;
}

gio_record_id body_text(gio_drawing_handle h, int attr, const char* text) {
  gio_record_id t = gio_text_create(h, GIO_TEXT, gio_point{0, 0}, 0, 0, 4, 1, 1, attr, 0, "", text);
  gio_rec_connect(h, GIO_TEXT, t, false);
  return t;
}

// A port: its name shown, its pin number (what the compiler reads) as the
// text's alternative when it has one.
void port(gio_drawing_handle h, int attr, const char* name, const std::string& pin = "") {
  gio_record_id t = body_text(h, attr, name);
  if (!pin.empty()) gio_text_set_alt_text(h, GIO_TEXT, t, pin.c_str());
  gio_text_create_pinstub(h, GIO_TEXT, t, gio_point{0, 0}, false);
}

// The pin number of input slot `slot`: the output is pin 1, the inputs
// follow from 2; a type that skips its second input has no pin for slot 1.
std::string input_pin(const db_record_info_t& info, int slot) {
  const bool skips = (info.flags & DB_SKIPS_SECOND_INPUT) != 0 && slot >= 2;
  return std::to_string(skips ? slot + 1 : slot + 2);
}

// A text of the symbol that every instance gets its own copy of.
void instance_text(gio_drawing_handle h, int attr, gio_point at, const char* text) {
  gio_record_id sheet = gio_sym_get_drawing_id(h);
  gio_record_id t = gio_text_create(h, GIO_SYMTEXT, at, 1, 0, 4, 1, 1, attr, 0, "", text);
  gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, sheet);
  gio_rec_connect(h, GIO_SYMTEXT, t, false);
}

// Writes the symbol of one primitive; the failure's status, or 0.
ged_status write_symbol(const std::string& directory, const db_record_info_t& info) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  const std::string path = directory + "/" + info.name + ".sym";
  const ged_status status = ged_run_caught(point, [&] {
    h = gio_db_create_instance(GIO_SYMBOL_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    if (const int direction = pin_port(info.name)) {
      port(h, direction, "1");
      instance_text(h, GIO_ATTR_PIN_NAME, gio_point{24, 2}, "PIN_NAME");
      if (direction != GIO_ATTR_INPUT) instance_text(h, 7, gio_point{24, -10}, "VCC");
    } else if (info.stubs != nullptr) {
      // The table lists the output port first, then one port per input
      // slot (empty names are slots without a port).
      int slot = 0;
      for (const char* const* s = info.stubs + 1; *s != nullptr; ++s, ++slot)
        if ((*s)[0] != '\0') port(h, GIO_ATTR_INPUT, *s, input_pin(info, slot));
      if (info.stubs[0] != nullptr && info.stubs[0][0] != '\0') port(h, GIO_ATTR_OUTPUT, info.stubs[0], "1");
    }
    // Laid out as a default symbol; its name text names a primitive.
    gio_sym_auto_gen_graph(h);
    gio_sym_position_stubs(h, 0);
    gio_sym_auto_gen_name(h);
    for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
      if (gio_text_get_attr_type(h, GIO_TEXT, t) != GIO_ATTR_SYMBOL_NAME) continue;
      gio_text_set_attr_type(h, GIO_TEXT, t, GIO_ATTR_COMPONENT_NAME);
      gio_text_set_text(h, GIO_TEXT, t, info.name);
    }
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
    h = 0;
  });
  if (h != 0) gio_db_delete_instance(h, false);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: primgen <directory>\n");
    return 2;
  }
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  int written = 0;
  for (const db_record_info_t& info : db_record_info_array) {
    if (!wanted(info.name)) continue;
    if (write_symbol(argv[1], info) != 0) {
      std::fprintf(stderr, "primgen: %s/%s.sym: %s\n", argv[1], info.name, ged_u_err_last_msg());
      return 1;
    }
    ++written;
  }
  gedutil_qls_exit();
  if (written == 0) {
    std::fprintf(stderr, "primgen: no primitive in the record-type table\n");
    return 1;
  }
  return 0;
}
