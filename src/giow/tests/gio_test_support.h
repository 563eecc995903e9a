// What the drawing database tests share: the modules started in a scratch
// directory, a catch point for the drawings they make, and file helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gedw/ged.h"
#include "giow/gio.h"
#include "mw/mw_box.h"
#include "support/qls_testutil.h"

namespace gio_test {

// Boxes shown while a test runs, as "caption|text".
inline std::vector<std::string>& boxes() {
  static std::vector<std::string> shown;
  return shown;
}

inline int record_box(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  boxes().push_back(std::string(caption != nullptr ? caption : "") + "|" + (text != nullptr ? text : ""));
  return MwMessageBoxDefaultAnswer(style);
}

class Drawings : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes().clear();
    old_hook_ = MwSetMessageBoxHook(record_box);
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    gedutil_qls_exit();
    MwSetMessageBoxHook(old_hook_);
  }

  // A private drawing whose failures come back to this test's catch point.
  gio_drawing_handle make(int editor_kind, const std::string& file = "") {
    gio_drawing_handle h = gio_db_create_instance(editor_kind, point_, false);
    if (!file.empty()) gio_db_set_drawing_name(h, file.c_str());
    return h;
  }
  // Runs body under the test's catch point: the status it failed with, or 0.
  template <class Body>
  ged_status run(Body&& body) {
    return ged_run_caught(point_, body);
  }

  qls_test::TempDir dir_;
  ged_catch_point point_;
  MwMessageBoxHook old_hook_ = nullptr;
};

// Bytes as two hex digits each, separated by blanks.
inline std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  static const char* digits = "0123456789ABCDEF";
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Where two byte strings part: "same", or the offset and the bytes around it.
inline std::string first_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "same";
  auto around = [&](const std::vector<std::uint8_t>& v) {
    std::size_t from = i < 8 ? 0 : i - 8;
    std::size_t to = std::min(v.size(), i + 16);
    return hex(std::vector<std::uint8_t>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to)));
  };
  return "offset " + std::to_string(i) + " (sizes " + std::to_string(a.size()) + ", " + std::to_string(b.size()) +
         "): " + around(a) + " / " + around(b);
}

}  // namespace gio_test

namespace gio_test {

// --- Building drawings --------------------------------------------------------------------

inline gio_record_id add_line(gio_drawing_handle h, gio_record_type type, gio_point a, gio_point b, int width = 0,
                              int style = 0, int dot1 = 0, int dot2 = 0) {
  gio_record_id id = gio_rec_create(h, type);
  gio_line_set_points(h, type, id, a, b);
  gio_line_set_width(h, type, id, width);
  gio_line_set_style(h, type, id, style);
  gio_line_set_dots(h, type, id, dot1, dot2);
  gio_rec_connect(h, type, id, true);
  return id;
}

inline gio_record_id add_text(gio_drawing_handle h, gio_point at, const char* text, int attr = 0, int font = 0,
                              int orientation = 0, const char* font_desc = "") {
  gio_record_id t = gio_text_create(h, GIO_TEXT, at, 1, font, 2, 1, 1, attr, orientation, font_desc, text);
  if (font_desc[0] != '\0') gio_text_set_attr_size(h, GIO_TEXT, t, gio_text_get_string_size(text, font, 1));
  gio_rec_connect(h, GIO_TEXT, t, true);
  return t;
}

inline gio_record_id add_line_text(gio_drawing_handle h, gio_record_type line_type, gio_record_id line,
                                   const char* text, int attr = GIO_ATTR_NODE_NAME) {
  gio_point a{}, b{};
  gio_line_get_points(h, line_type, line, &a, &b);
  gio_record_id t = gio_text_create(h, GIO_LINETEXT, {a.x + 4, a.y + 2}, 1, 0, 8, 1, 1, attr, 0, "", text);
  gio_rec_set_parent(h, GIO_LINETEXT, t, line_type, line);
  gio_rec_connect(h, GIO_LINETEXT, t, true);
  return t;
}

inline gio_record_id add_arc(gio_drawing_handle h, gio_point c, std::int32_t r, std::uint32_t start,
                             std::uint32_t sweep, gio_point p1, gio_point p2, int dot1 = 0, int dot2 = 0) {
  gio_record_id id = gio_rec_create(h, GIO_ARC);
  gio_arc_set_coordinates(h, id, c, r, start, sweep);
  gio_arc_set_points(h, id, p1, p2);
  gio_line_set_dots(h, GIO_ARC, id, dot1, dot2);
  gio_rec_connect(h, GIO_ARC, id, true);
  return id;
}

inline gio_record_id add_circle(gio_drawing_handle h, gio_point c, std::int32_t r, int fill = 0) {
  gio_record_id id = gio_rec_create(h, GIO_CIRCLE);
  gio_circle_set_coordinates(h, id, c, r);
  gio_circle_set_attr_fill(h, id, fill);
  gio_rec_connect(h, GIO_CIRCLE, id, true);
  return id;
}

// A port of a body: its port text and pin stub, and the stub line.
struct port {
  const char* name;
  int attr;
  gio_point stub;
};

// A new symbol body named `name` of size w x h with ports, drawn as a box;
// returns its first instance, placed and connected.
inline gio_record_id add_symbol(gio_drawing_handle h, const char* name, ged_size size, std::initializer_list<port> ports,
                                gio_point at, int orientation, int name_attr = GIO_ATTR_SYMBOL_NAME) {
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  gio_record_id body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_db_set_sym_mode(h, symbol);
  gio_sym_set_size(h, symbol, size);
  gio_record_id top = gio_rec_create(h, GIO_HLINE);
  gio_line_set_points(h, GIO_HLINE, top, {8, 8}, {size.width - 8, 8});
  gio_rec_connect(h, GIO_HLINE, top, false);
  gio_record_id v = gio_rec_create(h, GIO_VLINE);
  gio_line_set_points(h, GIO_VLINE, v, {8, 8}, {8, size.height - 8});
  gio_rec_connect(h, GIO_VLINE, v, false);
  for (const port& p : ports) {
    gio_record_id t = gio_text_create(h, GIO_TEXT, {p.stub.x + 4, p.stub.y - 4}, 0, 0, 4, 1, 1, p.attr, 0, "", p.name);
    gio_rec_connect(h, GIO_TEXT, t, false);
    gio_text_create_pinstub(h, GIO_TEXT, t, p.stub, false);
  }
  gio_record_id n = gio_text_create(h, GIO_TEXT, {10, size.height - 12}, 0, 1, 7, 1, 1, name_attr, 0, "", name);
  gio_rec_connect(h, GIO_TEXT, n, false);
  gio_sym_update_line_pinstub_id(h, symbol);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  gio_sym_set_loc(h, symbol, at);
  gio_sym_set_orientation(h, symbol, orientation);
  gio_sym_instantiate_ports(h, symbol);
  gio_sym_create_net_id_rec(h, symbol, 1 + gio_sym_get_max_net_id(h));
  gio_sym_set_max_net_id(h, gio_sym_get_max_net_id(h) + 1);
  gio_rec_connect(h, GIO_SYMBOL, symbol, true);
  return symbol;
}

// Another instance of a symbol's body, placed and connected.
inline gio_record_id add_instance(gio_drawing_handle h, gio_record_id of, gio_point at, int orientation) {
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  gio_sym_set_graph_rec_id(h, symbol, gio_sym_get_graph_rec_id(h, of));
  gio_sym_set_loc(h, symbol, at);
  gio_sym_set_orientation(h, symbol, orientation);
  gio_sym_instantiate_ports(h, symbol);
  gio_sym_create_net_id_rec(h, symbol, 1 + gio_sym_get_max_net_id(h));
  gio_sym_set_max_net_id(h, gio_sym_get_max_net_id(h) + 1);
  gio_rec_connect(h, GIO_SYMBOL, symbol, true);
  return symbol;
}

// Live records of a type in the drawing's current lists.
inline int count(gio_drawing_handle h, gio_record_type type) {
  int n = 0;
  for (gio_record_id id = gio_rec_first(h, type); id != 0; id = gio_rec_next(h, type, id)) ++n;
  return n;
}

// Live kids of a type under a parent.
inline int count_kids(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent, gio_record_type type) {
  gio_record_type walk = (parent_type == GIO_HLINE || parent_type == GIO_VLINE) ? GIO_LINETEXT : type;
  int n = 0;
  for (gio_record_id id = gio_rec_first_kid(h, parent_type, parent, type); id != 0; id = gio_rec_next(h, walk, id)) ++n;
  return n;
}

// --- Drawing files --------------------------------------------------------------------------

// A new drawing of `editor_kind` named `path`, filled by `fill` (which also
// sets its sheet) and written, under a catch point of its own: the status
// the steps failed with, or 0.
template <class Fill>
ged_status write_new_file(int editor_kind, const std::string& path, Fill&& fill) {
  ged_catch_point point;
  return ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(editor_kind, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    fill(h);
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
}

// The drawing file `path` read into a fresh drawing of `editor_kind` and
// handed to `look`, under a catch point of its own: the status the steps
// failed with, or 0.
template <class Look>
ged_status read_file(int editor_kind, const std::string& path, Look&& look) {
  ged_catch_point point;
  return ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(editor_kind, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_delete_lists(h);
    gio_read_drawing(h, false);
    look(h);
    gio_db_delete_instance(h, false);
  });
}

}  // namespace gio_test

namespace gio_test {

// Bytes of a hand-made file, little-endian.
class bytes {
 public:
  bytes& u8(int v) {
    data_.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  bytes& s16(int v) { return u16(v & 0xFFFF); }
  bytes& u32(std::int32_t v) { return u16(v & 0xFFFF).u16((v >> 16) & 0xFFFF); }
  bytes& chars(const std::string& s) {
    for (char c : s) u8(static_cast<unsigned char>(c));
    return *this;
  }
  // The program file header of a type ("GDF", "SYM") and version.
  bytes& header(const std::string& ext, int version) {
    chars(ext);
    for (std::size_t i = ext.size(); i < 6; ++i) u8(0);
    return u16(version);
  }
  // A string record (label 118).
  bytes& str(const std::string& s) { return u8(118).u16(static_cast<int>(s.size())).chars(s).u8(0); }
  // The source-machine byte and an information record.
  bytes& info(int type = 2, int id = 2, char letter = 'D') { return u8(0).u8(101).u8(3).u8(type).u8(id).u8(letter); }
  bytes& sheet(int w, int h) { return u8(102).u8(106).u16(w).u16(h); }
  bytes& line(int label, int x1, int y1, int x2, int y2, int flags) {
    return u8(label).s16(x1).s16(y1).s16(x2).s16(y2).u16(flags);
  }
  // A text record without font description, size or alternate text.
  bytes& text(int attr, int x, int y, const std::string& s, int font = 0, int flags = 0x61) {
    return u8(113).u8(attr).u8(font).s16(x).s16(y).u16(flags).str(s);
  }
  const std::vector<std::uint8_t>& data() const { return data_; }
  void write(const std::string& path) const { qls_test::write_bytes(path, data_); }

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace gio_test
