// Default symbols and include files: the one generator every design entry
// tool uses.  A caller opens a generated symbol drawing, adds one port text
// per port and finishes it; the symbol is laid out on a fixed grid (inputs
// on the left, outputs and bidirectional ports on the right, the name
// centred above) and written as a symbol file and an OHDL include file.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "giow/gio_internal.h"

namespace {

// gio_sym_gen_inc_file writes each entry as one line behind "-- ", so an entry must not contain a
// line break, or the rest of it would fall outside the comment.
constexpr const char* kNotice[5] = {
    "Quellis design environment",
    "Copyright (C) the Quellis developers. All rights reserved.",
    "This include file was generated from the symbol of a design: it",
    "declares the design's FUNCTION prototype so that text designs can",
    "instantiate it.  Generate it again after the design's ports change.",
};
constexpr const char* kProgramName = "Quellis";
constexpr const char* kVersionShort = "Version 1.0";
constexpr const char* kVersionLong = "Version 1.0 Build 1 RC1";

// The types come in families with a fixed distance: 46 is 2 + 44, the unused form of an input, and
// 56 is 2 + 54, its state-machine form. The right side follows the same pattern from 3 and 4.
bool is_left(int attr) { return attr == 2 || attr == 46 || attr == 56; }
bool is_right(int attr) { return attr == 3 || attr == 4 || attr == 47 || attr == 48 || attr == 57 || attr == 58; }

std::int32_t text_length(gio_drawing_handle h, gio_record_id t) {
  const char* s = gio_text_get_text(h, GIO_TEXT, t);
  return static_cast<std::int32_t>(s != nullptr ? std::strlen(s) : 0);
}

std::string lower(const char* text) {
  std::string out = text != nullptr ? text : "";
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // plain char can hold for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Adds the parameter text (edit 1, class 0, colour 8, "Arial,7") measured as
// stacked lines.
void add_parameter_text(gio_drawing_handle h, const char* parameters) {
  // Null or empty parameters add no text at all, so callers can pass what they have without
  // testing it.
  if (parameters == nullptr || parameters[0] == '\0') return;
  gio_record_id t = gio_text_create(h, GIO_TEXT, gio_point{0, 0}, 1, 0, 8, 1, 1, GIO_ATTR_PARAMETERS_GEN, 0, "Arial,7",
                                    parameters);
  gio_text_set_attr_size(h, GIO_TEXT, t, gio_text_get_stacked_str_size(parameters, 0, 1));
  gio_rec_connect(h, GIO_TEXT, t, false);
}

// The order matters: gio_sym_auto_gen_graph sets the sheet size that the other two steps read. Run
// this once per drawing, since every run adds the frame and stub lines again.
void lay_out(gio_drawing_handle h) {
  gio_sym_auto_gen_graph(h);
  gio_sym_position_stubs(h, 0);
  gio_sym_auto_gen_name(h);
}

void write_text(ged_io_id io, const std::string& text) { ged_u_io_write_file(io, GED_IO_TEXT, text.data(), text.size()); }

// ", " between ports, "MACHINE " before state-machine ports, names in lower case.
std::string port_list(gio_drawing_handle h, bool inputs) {
  std::string out;
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    // Bidirectional ports are listed with the outputs, and the unused types 46 to 48 appear in
    // neither list. Texts CLK of type 2 and State of type 56 give "clk, MACHINE state".
    bool listed = inputs ? (attr == 2 || attr == 56) : (attr == 3 || attr == 4 || attr == 57 || attr == 58);
    if (!listed) continue;
    if (!out.empty()) out += ", ";
    if (attr >= 56) out += "MACHINE ";
    out += lower(gio_text_get_text(h, GIO_TEXT, t));
  }
  return out;
}

// The WITH clause of the drawing's last parameter text, or nothing.
std::string with_clause(gio_drawing_handle h) {
  gio_record_id param = 0;
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    if (attr == GIO_ATTR_PARAMETERS || attr == GIO_ATTR_PARAMETERS_GEN) param = t;
  }
  if (param == 0) return "";
  // The splitter is handed a writable copy, which keeps the drawing's own text out of its reach.
  std::string copy = gio_text_get_text(h, GIO_TEXT, param);
  int count = 0;
  char** entries = gio_text_param_str_to_arr(copy.data(), &count);
  std::string out;
  // Entries are taken in pairs and just the first of each is printed. The entries WIDTH, 8, DEPTH,
  // 4 give "WITH (WIDTH, DEPTH)"; a pair with an empty first entry is skipped.
  for (int i = 0; i < count; i += 2) {
    if (entries[i][0] == '\0') continue;
    out += out.empty() ? "    WITH (" : ", ";
    out += entries[i];
  }
  ge_free_alloc_ptr(&entries);
  // When no entry was printed there is no opening bracket to close, so the result stays empty and
  // the include file gets no WITH line.
  return out.empty() ? out : out + ")\n";
}

// A PARAM symbol's parameter name, or null.
const char* param_name(gio_drawing_handle h, gio_record_id symbol) {
  gio_record_id body = gio_sym_get_graph_rec_id(h, symbol);
  bool is_param = false;
  for (gio_record_id t = gio_body_list_first(h, body, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    if (attr != GIO_ATTR_SYMBOL_NAME && attr != GIO_ATTR_COMPONENT_NAME) continue;
    is_param = strcasecmp(gio_text_get_text(h, GIO_TEXT, t), "PARAM") == 0;
    // The first name text on the body decides, and later ones are not looked at. The parameter's
    // name itself is read from the instance, since all PARAM symbols can share one body.
    break;
  }
  if (!is_param) return nullptr;
  for (gio_record_id t = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(h, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(h, GIO_SYMTEXT, t) == GIO_ATTR_PARAM_NAME) return gio_text_get_text(h, GIO_SYMTEXT, t);
  return nullptr;
}

}  // namespace

// Opens the drawing that gio_sym_auto_gen_stub_rec fills. The caller ends with
// gio_sym_auto_gen_end or one of the gio_sym_auto_gen_files functions, which delete the instance,
// so the handle must not be used after that.
gio_drawing_handle gio_sym_auto_gen_begin(const ged_catch_point& point, const char* file_name, int source_id) {
  gio_drawing_handle h = gio_db_create_instance(GIO_SYMBOL_EDITOR, point, false);
  gio_db_set_drawing_name(h, file_name);
  gio_db_set_source_type(h, GIO_SOURCE_GENERATED);
  gio_db_set_source_id(h, source_id);
  return h;
}

// The point does not fix the final place, as the layout overwrites it; it matters when
// gio_sym_sort_stubs runs first. Without sorting, ports appear in the order they were added.
int gio_sym_auto_gen_stub_rec(gio_drawing_handle h, gio_text_attr_type port_type, const char* name, gio_point point) {
  gio_record_id t = gio_text_create(h, GIO_TEXT, point, 0, 0, 4, 1, 1, port_type, 0, "", name);
  gio_rec_connect(h, GIO_TEXT, t, false);
  gio_text_create_pinstub(h, GIO_TEXT, t, gio_point{0, 0}, false);
  return 1;
}

void gio_sym_auto_gen_files_w_params(gio_drawing_handle h, const char* parameters, int flags) {
  lay_out(h);
  add_parameter_text(h, parameters);
  // The include file is written before the port types are converted, because port_list recognises
  // state-machine ports by types 56 to 58 and would otherwise lose the word MACHINE.
  if ((flags & GIO_GEN_INCLUDE_FILE) != 0) gio_sym_gen_inc_file(h);
  if ((flags & GIO_GEN_SYMBOL_FILE) != 0) {
    gio_sym_auto_gen_conv_mc_port(h);
    gio_write_drawing(h);
  }
  // The instance is deleted whatever the flags say, even when no file was asked for.
  gio_db_delete_instance(h, false);
}

void gio_sym_auto_gen_files(gio_drawing_handle h, int flags) { gio_sym_auto_gen_files_w_params(h, nullptr, flags); }

void gio_sym_auto_gen_end(gio_drawing_handle h) { gio_sym_auto_gen_files(h, GIO_GEN_SYMBOL_FILE); }

// Counts the ports on each side and finds the longest name in characters. Texts that are not ports
// are ignored, and all four pointers must be valid.
void gio_sym_stub_length(gio_drawing_handle h, int* left_count, int* right_count, int* left_longest,
                         int* right_longest) {
  int nl = 0, nr = 0, ll = 0, lr = 0;
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    int n = text_length(h, t);
    if (is_left(attr)) {
      ++nl;
      ll = std::max(ll, n);
    } else if (is_right(attr)) {
      ++nr;
      lr = std::max(lr, n);
    }
  }
  *left_count = nl;
  *right_count = nr;
  *left_longest = ll;
  *right_longest = lr;
}

gio_record_id gio_sym_auto_gen_line(gio_drawing_handle h, gio_record_type line_type, gio_point first,
                                    gio_point second, int width) {
  gio_record_id line = gio_rec_create(h, line_type);
  gio_line_set_points(h, line_type, line, first, second);
  gio_line_set_style(h, line_type, line, 0);
  gio_line_set_width(h, line_type, line, width);
  gio_rec_connect(h, line_type, line, false);
  return line;
}

void gio_sym_auto_gen_graph(gio_drawing_handle h) {
  int nl = 0, nr = 0, ll = 0, lr = 0;
  gio_sym_stub_length(h, &nl, &nr, &ll, &lr);
  // Allows 8 units per character of the longest names and 48 for margins and the gap. Longest
  // names of 5 and 3 give 112; with 7 characters or fewer in total the minimum of 104 applies.
  // Three ports on the fuller side give a height of 80.
  std::int32_t w = std::max(8 * (ll + lr) + 48, 104);
  std::int32_t ht = (nl == 0 && nr == 0) ? 40 : 16 * std::max(nl, nr) + 32;
  gio_db_set_sheet_size(h, ged_size{w, ht});
  // The frame stays 16 units inside the sheet on all sides. That margin holds the stub lines at
  // the left and right and the name at the top.
  gio_sym_auto_gen_line(h, GIO_HLINE, {16, 16}, {w - 16, 16}, 0);
  gio_sym_auto_gen_line(h, GIO_VLINE, {16, 16}, {16, ht - 16}, 0);
  gio_sym_auto_gen_line(h, GIO_HLINE, {16, ht - 16}, {w - 16, ht - 16}, 0);
  gio_sym_auto_gen_line(h, GIO_VLINE, {w - 16, 16}, {w - 16, ht - 16}, 0);
}

void gio_sym_position_stubs(gio_drawing_handle h, int) {
  int nl = 0, nr = 0, ll = 0, lr = 0;
  gio_sym_stub_length(h, &nl, &nr, &ll, &lr);
  ged_size body{};
  gio_db_get_sheet_size(h, &body);
  std::int32_t left = 24, right = 24;
  // Centres the shorter side against the longer one. An odd difference is rounded down to an even
  // one so that both sides stay on the same 16-unit rows. With 4 left and 1 right the difference 3
  // becomes 2, and the right side starts 16 lower.
  std::int32_t lower_by = (std::abs(nl - nr) & ~1) * 8;
  if (nl < nr) left += lower_by;
  if (nr < nl) right += lower_by;
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    if (!is_left(attr) && !is_right(attr)) continue;
    // A reference, so the step at the end of the loop advances the column this port belongs to and
    // leaves the other alone.
    std::int32_t& counter = is_left(attr) ? left : right;
    std::int32_t y = body.height - counter;
    gio_record_id stub = gio_text_get_pinstub_rec_id(h, GIO_TEXT, t);
    int width = ged_u_gen_is_bus_name(gio_text_get_text(h, GIO_TEXT, t)) ? 1 : 0;
    if (is_left(attr)) {
      if (stub != 0) gio_pinstub_set_loc(h, stub, {0, y});
      gio_text_set_start_point(h, GIO_TEXT, t, {20, y - 5});
      gio_sym_auto_gen_line(h, GIO_HLINE, {16, y}, {0, y}, width);
    } else {
      if (stub != 0) gio_pinstub_set_loc(h, stub, {body.width, y});
      // Places the text so that it ends at the frame, at 8 units per character. A one-letter name
      // on a sheet 112 wide starts at 88.
      gio_text_set_start_point(h, GIO_TEXT, t, {body.width - 16 - 8 * text_length(h, t), y - 5});
      gio_sym_auto_gen_line(h, GIO_HLINE, {body.width - 16, y}, {body.width, y}, width);
    }
    counter += 16;
  }
}

void gio_sym_auto_gen_name(gio_drawing_handle h) {
  const char* name = gio_db_get_drawing_name(h);
  if (name == nullptr || name[0] == '\0') name = "SYM_NAME";
  ged_size body{};
  gio_db_get_sheet_size(h, &body);
  auto n = static_cast<std::int32_t>(std::strlen(name));
  // Centres the name at 10 units per character and puts it just above the frame. For a sheet of
  // 112 by 80 and a name of 5 characters this is (33, 65), with the upper frame line at 64.
  gio_point at{(body.width - 10 * n) / 2 + 2, body.height - 18 + (16 - 10) / 2};
  // An existing name text is moved and rewritten, so the drawing does not get a second one. A new
  // text is created just when none is found.
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    if (attr != GIO_ATTR_SYMBOL_NAME && attr != GIO_ATTR_COMPONENT_NAME) continue;
    gio_text_set_start_point(h, GIO_TEXT, t, at);
    gio_text_set_text(h, GIO_TEXT, t, name);
    return;
  }
  gio_record_id t = gio_text_create(h, GIO_TEXT, at, 0, 1, 7, 1, 1, GIO_ATTR_SYMBOL_NAME, 0, "", name);
  gio_rec_connect(h, GIO_TEXT, t, false);
}

void gio_sym_auto_gen_conv_mc_port(gio_drawing_handle h) {
  for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
    int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
    // Subtracting 54 turns a state-machine port into the plain port of the same direction, for
    // example 56 into 2.
    if (attr >= GIO_ATTR_MACHINE_INPUT && attr <= GIO_ATTR_MACHINE_BIDIR) gio_text_set_attr_type(h, GIO_TEXT, t, attr - 54);
  }
}

// Sorts the texts by descending y, so the topmost port comes first in the list. Heights 10, 30, 20
// become 30, 20, 10, and a further pass without exchanges ends the loop. The strict comparison
// keeps texts of equal height in order and lets the loop finish.
void gio_sym_sort_stubs(gio_drawing_handle h) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    gio_record_id a = gio_rec_first(h, GIO_TEXT);
    while (a != 0) {
      gio_record_id b = gio_rec_next(h, GIO_TEXT, a);
      if (b == 0) break;
      if (gio_text_get_start_point(h, GIO_TEXT, b).y > gio_text_get_start_point(h, GIO_TEXT, a).y) {
        gio_rec_exchange(h, GIO_TEXT, a, b);
        swapped = true;
      } else {
        a = b;
      }
    }
  }
}

// Turns the pin symbols of a schematic into ports. Just component type 3, a component with a pin
// name, is considered, and its symbol name selects the direction. The symbol's location goes along
// so that the ports can be sorted by their height in the schematic.
void gio_sym_auto_gen_stubs(gio_drawing_handle schematic, gio_drawing_handle symbol_drawing) {
  static constexpr struct {
    const char* name;
    int port;
  } kPorts[] = {{"input", 2}, {"inputc", 2}, {"output", 3}, {"outputc", 3}, {"bidir", 4}, {"bidirc", 4}};
  char pin[GIO_TEXT_MAX + 1];
  for (gio_record_id s = gio_rec_first(schematic, GIO_SYMBOL); s != 0; s = gio_rec_next(schematic, GIO_SYMBOL, s)) {
    pin[0] = '\0';
    if (gio_sym_get_component_type(schematic, s, pin) != 3) continue;
    const char* name = gio_sym_get_name(schematic, s);
    for (const auto& p : kPorts) {
      if (strcasecmp(name, p.name) != 0) continue;
      gio_sym_auto_gen_stub_rec(symbol_drawing, p.port, pin, gio_sym_get_loc(schematic, s));
      break;
    }
  }
}

void gio_sym_auto_gen_param(gio_drawing_handle schematic, gio_drawing_handle symbol_drawing) {
  std::string parameters;
  for (gio_record_id s = gio_rec_first(schematic, GIO_SYMBOL); s != 0; s = gio_rec_next(schematic, GIO_SYMBOL, s)) {
    const char* name = param_name(schematic, s);
    // PARAMETER_NAME is the placeholder of a PARAM symbol that has not been named, so it is
    // skipped like an empty name.
    if (name == nullptr || name[0] == '\0' || strcasecmp(name, "PARAMETER_NAME") == 0) continue;
    if (!parameters.empty()) parameters += '\n';
    parameters += name;
    // Each name is followed by "=" with no value. Symbols WIDTH and DEPTH give the two lines
    // "WIDTH=" and "DEPTH=".
    parameters += '=';
  }
  add_parameter_text(symbol_drawing, parameters.c_str());
}

// Fills a symbol drawing that the caller already has open. It neither writes the symbol file nor
// deletes the instance; both are left to the caller.
void gio_sym_auto_gen_token(gio_drawing_handle schematic, gio_drawing_handle symbol_drawing, bool include) {
  gio_db_set_source_type(symbol_drawing, GIO_SOURCE_GENERATED);
  gio_db_set_source_id(symbol_drawing, GIO_GEN_GRAPHIC_EDITOR);
  gio_sym_auto_gen_stubs(schematic, symbol_drawing);
  // Sorting has to come before the layout, which places ports in list order and overwrites the
  // schematic positions used for sorting.
  gio_sym_sort_stubs(symbol_drawing);
  lay_out(symbol_drawing);
  // The parameters must be in the drawing before the include file is written, because with_clause
  // reads them from there.
  gio_sym_auto_gen_param(schematic, symbol_drawing);
  if (include) gio_sym_gen_inc_file(symbol_drawing);
}

void gio_sym_gen_inc_file(gio_drawing_handle h) {
  ged_io_id io = gio_db_get_io_id(h);
  char path[GED_IO_NAME_SIZE];
  // The include file takes the symbol file's name with the include extension, so the drawing's
  // symbol file name must be set by now.
  ge_strncpy(path, ged_u_io_get_file_name(io, GED_IO_SYMBOL), sizeof path);
  ge_add_ext(path, ge_get_file_ext(GE_FT_INC));
  ged_u_io_set_file_name(io, GED_IO_TEXT, path);
  ged_u_io_open_file(io, GED_IO_TEXT, GED_IO_WRITE, nullptr);
  for (const char* line : kNotice) write_text(io, std::string("-- ") + line + "\n");
  write_text(io, std::string("\n-- ") + kProgramName + " Include File\n");
  // The long version string is used just when FULL_VERSION is "on" in any case; a missing setting
  // gives the short one.
  const char* full = ge_get_cfg("FULL_VERSION");
  bool long_form = full != nullptr && strcasecmp(full, "on") == 0;
  write_text(io, std::string("-- ") + (long_form ? kVersionLong : kVersionShort) + "\n");
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y\n", &parts);
  // The stamp already ends in a line break, so the one added here leaves a blank line before the
  // prototype.
  write_text(io, std::string("-- Created: ") + stamp + "\n");
  // The prototype is written in pieces: inputs in the first brackets, an optional WITH line, then
  // outputs and bidirectional ports after RETURNS. Input a and output q of a design ADD give
  // "FUNCTION add (a)" and then "RETURNS (q);" on the next line.
  write_text(io, "FUNCTION " + lower(gio_db_get_drawing_name(h)) + " (");
  write_text(io, port_list(h, true));
  write_text(io, ")\n");
  write_text(io, with_clause(h));
  write_text(io, "    RETURNS (");
  write_text(io, port_list(h, false));
  write_text(io, ");\n");
  ged_u_io_close_file(io, GED_IO_TEXT);
}
