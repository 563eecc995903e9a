// The primitive symbol library beside the program: each symbol is found on
// the library path, names its primitive, carries the ports of the record-type
// table in its order, and enters a drawing as a primitive or a pin symbol.
#include <cstring>

#include "database/db.h"
#include "database/db_types.h"
#include "gedc_fixture.h"
#include "genlib/ge_libpath.h"

namespace {

struct Port {
  int attr;
  std::string name;
  bool operator==(const Port&) const = default;
};

class Primitives : public gedc_test::Editors {
 protected:
  void SetUp() override {
    Editors::SetUp();
    ASSERT_FALSE(ge_installed_lib_dir("prim").empty()) << "lib/prim is installed beside the program";
    window_ = open_window(GED_GRAPHIC);
  }
  // The symbol file of a primitive as the library path finds it.
  std::string file_of(const char* name) {
    char path[1025] = "";
    EXPECT_NE(ged_o_sym_file_name(name, path), 0) << name;
    return path;
  }
  // The body texts of a symbol file: its name and its ports in order.
  std::vector<Port> body_of(const std::string& path, std::string* name) {
    std::vector<Port> ports;
    gio_drawing_handle h = 0;
    EXPECT_EQ(ged_run_caught(point_, [&] {
                h = gio_db_create_instance(GIO_SYMBOL_EDITOR, point_, false);
                gio_db_set_drawing_name(h, path.c_str());
                gio_db_delete_lists(h);
                gio_read_drawing(h, false);
                for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
                  const int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
                  if (attr == GIO_ATTR_COMPONENT_NAME || attr == GIO_ATTR_SYMBOL_NAME)
                    *name += (name->empty() ? "" : "|") + std::string(gio_text_get_text(h, GIO_TEXT, t));
                  if (attr >= 2 && attr <= 4) ports.push_back({attr, gio_text_get_text(h, GIO_TEXT, t)});
                }
              }),
              0)
        << ged_u_err_last_msg();
    if (h != 0) gio_db_delete_instance(h, false);
    return ports;
  }
  // Enters the symbol file into a fresh drawing: its component type and pin name.
  int enter(const std::string& path, std::string* pin) {
    int type = 0;
    gio_drawing_handle h = 0;
    EXPECT_EQ(ged_run_caught(point_, [&] {
                h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point_, false);
                gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
                gio_record_id body = gio_rec_create(h, GIO_BODY);
                gio_sym_set_graph_rec_id(h, symbol, body);
                gio_read_symbol_enter(h, symbol, path.c_str());
                char name[300] = "";
                type = gio_sym_get_component_type(h, symbol, name);
                *pin = name;
              }),
              0)
        << ged_u_err_last_msg();
    if (h != 0) gio_db_delete_instance(h, false);
    return type;
  }
  HWND window_ = nullptr;
  ged_catch_point point_;
};

TEST_F(Primitives, EachSymbolHasTheTablesPortsInOrder) {
  for (const char* prim : {"AND2", "NAND12", "BOR3", "NOT", "XOR", "DFFE", "LATCH", "TRI", "VCC", "GND", "LCELL"}) {
    const db_record_info_t& info = db_record_info_array[db_symbol_type(prim)];
    std::vector<Port> expected;
    for (const char* const* s = info.stubs + 1; *s != nullptr; ++s)
      if ((*s)[0] != '\0') expected.push_back({GIO_ATTR_INPUT, *s});
    expected.push_back({GIO_ATTR_OUTPUT, info.stubs[0]});
    std::string name;
    const std::vector<Port> ports = body_of(file_of(prim), &name);
    EXPECT_EQ(name, prim);
    ASSERT_EQ(ports.size(), expected.size()) << prim;
    for (std::size_t i = 0; i < ports.size(); ++i) {
      EXPECT_EQ(ports[i].attr, expected[i].attr) << prim << " " << i;
      EXPECT_EQ(ports[i].name, expected[i].name) << prim << " " << i;
    }
  }
}

TEST_F(Primitives, GatesEnterAsPrimitivesAndPinsAsPinSymbols) {
  struct Case {
    const char* prim;
    int type;
    const char* pin;
  };
  for (const Case& c : {Case{"AND2", 1, ""}, Case{"DFF", 1, ""}, Case{"INPUT", 3, "PIN_NAME"},
                        Case{"OUTPUT", 3, "PIN_NAME"}, Case{"BIDIR", 3, "PIN_NAME"}}) {
    std::string pin;
    EXPECT_EQ(enter(file_of(c.prim), &pin), c.type) << c.prim;
    EXPECT_EQ(pin, c.pin) << c.prim;
  }
}

}  // namespace
