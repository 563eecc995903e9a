// Fixture drawings for the file tests, built through the database's own
// operations: every kind of record, every orientation, buses, long pin
// names, bubbles, properties and a title block.
#pragma once

#include "gio_test_support.h"

namespace gio_test {

// An input primitive instance with a pin-name text 120 units wide, which
// widens it on reading.
inline gio_record_id add_input_pin(gio_drawing_handle h, const char* pin, gio_point at, int orientation) {
  gio_record_id s = add_symbol(h, "INPUT", {80, 32}, {{"IN", GIO_ATTR_OUTPUT, {80, 16}}}, at, orientation,
                               GIO_ATTR_COMPONENT_NAME);
  gio_record_id t = gio_text_create(h, GIO_SYMTEXT, {0, 4}, 1, 0, 4, 1, 1, GIO_ATTR_PIN_NAME, 0, "", pin);
  gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, s);
  gio_rec_connect(h, GIO_SYMTEXT, t, false);
  return s;
}

// A schematic with something of everything.
inline void build_schematic(gio_drawing_handle h) {
  gio_db_set_sheet_name(h, 'C');
  gio_record_id clk = add_line(h, GIO_HLINE, {100, 500}, {300, 500}, 0, 0, 1, 0);
  add_line_text(h, GIO_HLINE, clk, "clk");
  gio_record_id bus = add_line(h, GIO_HLINE, {300, 600}, {100, 600}, 1, 0, 0, 1);
  add_line_text(h, GIO_HLINE, bus, "d[7..0]");
  add_line_text(h, GIO_HLINE, bus, "data", GIO_ATTR_NODE_NAME);
  add_line(h, GIO_VLINE, {300, 500}, {300, 600}, 0, 0, 1, 1);
  gio_record_id vbus = add_line(h, GIO_VLINE, {400, 300}, {400, 100}, 1, 3);
  add_line_text(h, GIO_VLINE, vbus, "q[3..0]");
  add_line(h, GIO_VLINE, {420, 100}, {420, 140}, 0, 4);
  add_line(h, GIO_DLINE, {500, 500}, {560, 540}, 0, 2);
  add_line(h, GIO_DLINE, {560, 400}, {500, 460}, 1, 1, 1, 1);
  add_arc(h, {700, 700}, 40, 0, 90, {740, 700}, {700, 740}, 1, 1);
  add_arc(h, {800, 700}, 24, 300, 120, {812, 679}, {812, 720}, 0, 1);
  add_circle(h, {900, 900}, 16, 0);
  add_circle(h, {940, 900}, 4, 1);
  add_text(h, {40, 40}, "horizontal class 0", 0, 0, 0);
  add_text(h, {40, 80}, "vertical class 1", 0, 1, 1);
  add_text(h, {40, 120}, "class 2", 0, 2, 0);
  add_text(h, {40, 160}, "class 3 vertical", 0, 3, 1);
  add_text(h, {40, 200}, "described", 0, 0, 0, "Arial,7");
  add_text(h, {40, 240}, "two\nlines", 0, 1, 0);
  gio_record_id params =
      gio_text_create(h, GIO_TEXT, {40, 280}, 1, 0, 8, 1, 1, GIO_ATTR_PARAMETERS, 0, "", "WIDTH=8\nDEPTH=4");
  gio_text_set_attr_size(h, GIO_TEXT, params, gio_text_get_stacked_str_size("WIDTH=8\nDEPTH=4", 0, 1));
  gio_rec_connect(h, GIO_TEXT, params, true);
  // A gate in all eight orientations, one body.
  gio_record_id gate = add_symbol(h, "and2", {64, 48},
                                  {{"a", GIO_ATTR_INPUT, {0, 32}}, {"b", GIO_ATTR_INPUT, {0, 16}},
                                   {"y", GIO_ATTR_OUTPUT, {64, 24}}},
                                  {1000, 200}, 0);
  for (int o = 1; o < 8; ++o) add_instance(h, gate, {1000 + 96 * o, 200}, o);
  // A bubble on the first gate's output and an unused input on the second.
  gio_record_id y_stub = gio_sym_find_stub(h, GIO_SYMBOL, gate, "y", nullptr);
  gio_record_id bubble = gio_text_create(h, GIO_SYMTEXT, {70, 20}, 0, 0, 4, 1, 1, GIO_ATTR_BUBBLE, 0, "", "o");
  gio_rec_set_parent(h, GIO_SYMTEXT, bubble, GIO_SYMBOL, gate);
  gio_text_set_pinstub_rec_id(h, GIO_SYMTEXT, bubble, y_stub);
  gio_rec_connect(h, GIO_SYMTEXT, bubble, false);
  gio_record_id second = gio_rec_next(h, GIO_SYMBOL, gate);
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, second, GIO_SYMTEXT); t != 0; t = gio_rec_next(h, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) == GIO_ATTR_INPUT) {
      gio_text_set_attr_type(h, GIO_SYMTEXT, t, GIO_ATTR_UNUSED_INPUT);
      break;
    }
  // A parameterised counter with its property text and an alternate port name.
  gio_record_id counter = add_symbol(h, "counter", {96, 64},
                                     {{"clk", GIO_ATTR_INPUT, {0, 40}}, {"q[3..0]", GIO_ATTR_OUTPUT, {96, 40}}},
                                     {1200, 600}, 0);
  gio_db_set_sym_mode(h, counter);
  gio_record_id p = gio_text_create(h, GIO_TEXT, {0, 0}, 1, 0, 8, 1, 1, GIO_ATTR_PARAMETERS, 0, "Arial,7", "WIDTH=4");
  gio_text_set_attr_size(h, GIO_TEXT, p, {56, 7});
  gio_rec_connect(h, GIO_TEXT, p, false);
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
    if (gio_text_get_attr_type(h, GIO_TEXT, t) == GIO_ATTR_INPUT) gio_text_set_alt_text(h, GIO_TEXT, t, "clock");
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  gio_sym_instantiate_params(h, counter);
  // Long input pin names, turned two ways.
  add_input_pin(h, "a_long_pin_nam", {100, 900}, 0);
  add_input_pin(h, "b_long_pin_nam", {100, 1000}, 2);
  // A title block: a body of texts and lines without ports.
  gio_record_id title = add_symbol(h, "TITLE", {400, 96}, {}, {1400, 40}, 0);
  gio_db_set_sym_mode(h, title);
  add_text(h, {8, 60}, "Project: counter", 0, 1, 0);
  add_text(h, {8, 30}, "Drawn by: Quellis", 0, 1, 0);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
}

// A symbol drawing: ports on both sides, a bus port, a parameter text.
inline void build_symbol(gio_drawing_handle h) {
  gio_sym_auto_gen_stub_rec(h, GIO_ATTR_INPUT, "clk", {0, 0});
  gio_sym_auto_gen_stub_rec(h, GIO_ATTR_INPUT, "en", {0, 0});
  gio_sym_auto_gen_stub_rec(h, GIO_ATTR_OUTPUT, "q[3..0]", {0, 0});
  gio_sym_auto_gen_stub_rec(h, GIO_ATTR_BIDIR, "io", {0, 0});
  gio_sym_auto_gen_graph(h);
  gio_sym_position_stubs(h, 0);
  gio_sym_auto_gen_name(h);
  add_circle(h, {40, 40}, 8, 1);
}

// Symbols of bodies A, B, A: three symbol groups.
inline void build_alternating(gio_drawing_handle h) {
  gio_record_id a = add_symbol(h, "A", {32, 32}, {{"x", GIO_ATTR_INPUT, {0, 16}}}, {100, 100}, 0);
  add_symbol(h, "B", {32, 32}, {{"x", GIO_ATTR_INPUT, {0, 16}}}, {200, 100}, 0);
  gio_record_id again = gio_rec_create(h, GIO_SYMBOL);
  gio_sym_set_graph_rec_id(h, again, gio_sym_get_graph_rec_id(h, a));
  gio_sym_set_loc(h, again, {300, 100});
  gio_sym_instantiate_ports(h, again);
  gio_sym_create_net_id_rec(h, again, 9);
  gio_rec_connect_end(h, GIO_SYMBOL, again);
}

}  // namespace gio_test
