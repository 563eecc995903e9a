// What the OrCAD exchange tests share: files made by orcgen from a
// description, an import and an export under the test's catch point with
// the warnings kept, and a dump of a drawing, record by record, that two
// drawings can be compared by.
#pragma once

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "gio_test_support.h"
#include "giow/gio_orc_internal.h"
#include "orcgen.h"

namespace gio_test {

inline std::vector<std::string>& orcad_warnings() {
  static std::vector<std::string> kept;
  return kept;
}
inline void keep_orcad_warning(const char* text) { orcad_warnings().push_back(text); }

class Orcad : public Drawings {
 protected:
  void SetUp() override {
    Drawings::SetUp();
    orcad_warnings().clear();
    // orcad.lmf is looked up beside the program: the test's directory.
    ge_set_exe_path(dir_.file("quellis").c_str());
    gio_l_orc_cache_clear();
  }

  // Writes the files of an orcgen description into the test's directory.
  void files(const std::string& description) {
    std::string error;
    ASSERT_TRUE(orcgen::write_files(description, dir_.path(), &error)) << error;
  }
  void lmf(const std::string& text) { qls_test::write_file(dir_.file("orcad.lmf"), text); }

  // Imports a schematic of the test's directory: the status, and the drawing.
  ged_status import(const std::string& name, gio_drawing_handle* h) {
    *h = make(GIO_GRAPHIC_EDITOR, dir_.file(name));
    gio_u_orc_set_orcad_warning(*h, keep_orcad_warning);
    return run([&] { gio_read_drawing(*h, false); });
  }
  gio_drawing_handle imported(const std::string& name) {
    gio_drawing_handle h = 0;
    ged_status status = import(name, &h);
    EXPECT_EQ(status, 0) << ged_u_err_last_msg();
    return h;
  }
  // Writes a drawing back to its file (as the OrCAD schematic it came from).
  ged_status write(gio_drawing_handle h) {
    return run([&] { gio_write_drawing(h); });
  }
  std::vector<std::uint8_t> bytes(const std::string& name) { return qls_test::read_bytes(dir_.file(name)); }
};

// --- Dumps -----------------------------------------------------------------------------------

inline std::string point_text(gio_point p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

inline std::string text_line(gio_drawing_handle h, gio_record_type type, gio_record_id t) {
  std::ostringstream o;
  const char* s = gio_text_get_text(h, type, t);
  o << "text" << type << " attr" << gio_text_get_attr_type(h, type, t) << " font" << gio_text_get_attr_font(h, type, t)
    << " o" << gio_text_get_orientation(h, type, t) << " d" << gio_text_get_attr_display(h, type, t) << " "
    << point_text(gio_text_get_start_point(h, type, t)) << " '" << (s != nullptr ? s : "") << "'";
  return o.str();
}

// The lines, arcs, circles, texts and pin stubs of the current lists, each
// kind sorted: the order of graphic records carries no meaning, and the
// OrCAD format does not keep it (bus entries come back as diagonal wires).
inline void dump_graphics(gio_drawing_handle h, std::ostringstream& out, const std::string& indent) {
  std::ostringstream o;
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE, GIO_DLINE}) {
    for (gio_record_id l = gio_rec_first(h, type); l != 0; l = gio_rec_next(h, type, l)) {
      gio_point a{}, b{};
      int d1 = 0, d2 = 0;
      gio_line_get_points(h, type, l, &a, &b);
      gio_line_get_dots(h, type, l, &d1, &d2);
      o << indent << "line" << type << " " << point_text(a) << "-" << point_text(b) << " s"
        << gio_line_get_style(h, type, l) << " w" << gio_line_get_width(h, type, l) << " dots" << d1 << d2 << "\n";
      if (type == GIO_DLINE) continue;
      for (gio_record_id t = gio_rec_first_kid(h, type, l, GIO_LINETEXT); t != 0; t = gio_rec_next(h, GIO_LINETEXT, t))
        o << indent << "  " << text_line(h, GIO_LINETEXT, t) << "\n";
    }
  }
  for (gio_record_id a = gio_rec_first(h, GIO_ARC); a != 0; a = gio_rec_next(h, GIO_ARC, a)) {
    gio_point p1{}, p2{}, c{};
    std::int32_t r = 0;
    std::uint32_t s = 0, w = 0;
    gio_arc_get_points(h, a, &p1, &p2);
    gio_arc_get_coordinates(h, a, &c, &r, &s, &w);
    o << indent << "arc " << point_text(c) << " r" << r << " " << point_text(p1) << "-" << point_text(p2) << "\n";
  }
  for (gio_record_id c = gio_rec_first(h, GIO_CIRCLE); c != 0; c = gio_rec_next(h, GIO_CIRCLE, c)) {
    gio_point p{};
    std::int32_t r = 0;
    gio_circle_get_coordinates(h, c, &p, &r);
    o << indent << "circle " << point_text(p) << " r" << r << "\n";
  }
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
    o << indent << text_line(h, GIO_TEXT, t) << "\n";
  for (gio_record_id s = gio_rec_first(h, GIO_PINSTUB); s != 0; s = gio_rec_next(h, GIO_PINSTUB, s)) {
    gio_record_id t = gio_pinstub_get_text_rec_id(h, s);
    const char* name = t != 0 ? gio_text_get_text(h, GIO_TEXT, t) : "";
    o << indent << "stub " << point_text(gio_pinstub_get_loc(h, s)) << " '" << (name != nullptr ? name : "") << "'\n";
  }
  std::vector<std::string> lines;
  std::istringstream in(o.str());
  std::string line, group;
  // A line and its line texts stay together.
  while (std::getline(in, line)) {
    if (line.rfind(indent + "  ", 0) == 0 && !group.empty()) {
      lines.back() += "\n" + line;
      continue;
    }
    lines.push_back(line);
    group = line;
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& l : lines) out << l << "\n";
}

// The whole drawing: sheet graphics, then each instance (bodies numbered by
// their first use and dumped once).
inline std::string dump(gio_drawing_handle h) {
  std::ostringstream o;
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  dump_graphics(h, o, "");
  std::map<gio_record_id, int> bodies;
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) {
    gio_record_id body = gio_sym_get_graph_rec_id(h, s);
    bool fresh = bodies.find(body) == bodies.end();
    if (fresh) bodies[body] = static_cast<int>(bodies.size());
    std::int32_t e1 = 0, e2 = 0;
    gio_sym_get_ext(h, s, &e1, &e2);
    o << "symbol body" << bodies[body] << " " << point_text(gio_sym_get_loc(h, s)) << " o"
      << gio_sym_get_orientation(h, s) << " ext" << e1 << "," << e2 << "\n";
    for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, s, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t))
      o << "  " << text_line(h, GIO_SYMTEXT, t) << "\n";
    if (!fresh) continue;
    gio_db_set_sym_mode(h, s);
    ged_size size = gio_sym_get_size(h, s);
    o << "  size " << size.width << "x" << size.height << "\n";
    dump_graphics(h, o, "  ");
    gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  }
  return o.str();
}

// The lines of a dump that start with a prefix.
inline std::vector<std::string> lines_with(const std::string& dumped, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(dumped);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

}  // namespace gio_test
