// OrCAD schematic import of symbols: power objects, ports, hierarchical
// sheets and parts become symbol instances.  Power objects, ports and sheets
// get bodies drawn from fixed shapes; parts get theirs from the OrCAD
// libraries.  Instances share bodies: one for all power objects, one per
// port kind, one per sheet file and one per part name (or mapped name);
// every instance placed takes the import's next net id.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "genlib/ge_path.h"
#include "giow/gio_orc_internal.h"

namespace {

// Turns the tags of an OrCAD schematic into symbols on the current sheet, with one process
// function for each kind of tag. The first tag that needs a body gets a symbol whose new body is
// drawn while that symbol is current; the body's record id is then handed on for further tags of
// the same kind or name. All four functions draw net ids from info.next_net_id, so the order of
// placing decides the ids. Sheets and parts are first sorted into heads with groups. Parts must
// come last, because their function records the highest net id given.
constexpr int kColour = 5;

// Each process function ends with this, because drawing a body or placing an instance leaves a
// symbol current.
void back_to_sheet(gio_drawing_handle h) { gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h)); }

// A symbol with a new body, made current.
gio_record_id new_symbol(gio_drawing_handle h, gio_record_id* body) {
  // The symbol is not in the symbol list yet. place adds it after the body is drawn, when the size
  // and margins that decide its position are known.
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  *body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, *body);
  // Must come before the first line or text: those calls take no symbol and work on whichever one
  // is current.
  gio_db_set_sym_mode(h, symbol);
  return symbol;
}

// Appends a symbol to the symbol list, places it and gives it its net id.
void place(gio_drawing_handle h, gio_record_id symbol, gio_point location, int orientation, std::int32_t net_id) {
  // Linking at the end keeps the list in the order of placing, which is also the order of the net
  // ids.
  gio_rec_connect_end(h, GIO_SYMBOL, symbol);
  gio_sym_set_loc(h, symbol, location);
  gio_sym_set_orientation(h, symbol, orientation);
  gio_sym_create_net_id_rec(h, symbol, net_id);
}

gio_record_id add_text(gio_drawing_handle h, gio_point at, int font, int display, int attr, const char* text) {
  gio_record_id t = gio_text_create(h, GIO_TEXT, at, 0, font, kColour, display, display, attr, 0, "", text);
  gio_rec_connect(h, GIO_TEXT, t, false);
  return t;
}

// A pin text "1" of the attribute with its stub.
void add_pin(gio_drawing_handle h, gio_point text_at, int attr, gio_point stub) {
  // The text has to exist first, because the stub is attached to its record. The attribute tells
  // an output pin from an input pin.
  gio_record_id t = add_text(h, text_at, 0, 0, attr, "1");
  gio_text_create_pinstub(h, GIO_TEXT, t, stub, false);
}

void line(gio_drawing_handle h, gio_point a, gio_point b) { gio_u_orc_enter_line(h, a, b, 0, 0); }

// Gives out the present value and then steps it, so next_net_id stands one past the last id given.
// gio_u_orc_process_parts relies on this when it subtracts 1.
std::int32_t take_net_id(gio_orc_sheet_info& info) { return info.next_net_id++; }

bool same_name(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// --- Power objects ------------------------------------------------------------------------

void gio_u_orc_decode_power_style(int variant, std::uint32_t flags, gio_point p, gio_point* location,
                                  int* orientation) {
  // The direction is a two-bit field: bits 2 and 3 in the 16-bit variant, bits 6 and 7 otherwise.
  // For 16-bit flags of 0x0A, (10 >> 2) & 3 is 2, which gives orientation 1 and puts a tag at
  // (100, 200) at location (76, 192).
  int r = variant == GIO_ORC_16 ? static_cast<int>((flags >> 2) & 3) : static_cast<int>((flags >> 6) & 3);
  static constexpr int kOrientation[4] = {0, 2, 1, 3};
  // The tag holds the point where the wire meets the symbol, but a symbol is placed by the corner
  // of its unturned 32 by 16 box, which turns about its centre. These offsets lead from the one to
  // the other; gio_w_orc_write_power adds the same distances back.
  static constexpr gio_point kOffset[4] = {{-16, 0}, {-16, -16}, {-24, -8}, {-8, -8}};
  *orientation = kOrientation[r];
  *location = {p.x + kOffset[r].x, p.y + kOffset[r].y};
}

gio_record_id gio_u_orc_power_graph(gio_drawing_handle h, gio_point location, int orientation, std::int32_t net_id) {
  gio_record_id body = 0;
  gio_record_id symbol = new_symbol(h, &body);
  gio_sym_set_size(h, symbol, {32, 16});
  line(h, {16, 0}, {16, 8});
  line(h, {8, 8}, {24, 8});
  // The name is more than a label: gio_w_orc_get_symbol_type recognises a power object by "VCC" on
  // export. Its x is (32 - 24) / 2 + 2 = 6.
  add_text(h, {(32 - 24) / 2 + 2, 8}, 0, 1, GIO_ATTR_COMPONENT_NAME, "VCC");
  add_pin(h, {32, 0}, GIO_ATTR_OUTPUT, {16, 0});
  place(h, symbol, location, orientation, net_id);
  return body;
}

// --- Ports ----------------------------------------------------------------------------------

struct port_place {
  // The orientation in here is replaced by the corrected one before port_offsets reads it.
  gio_orc_port_data data;
  gio_point location;
  // Both offsets count from the symbol's own origin, while location is a point on the sheet.
  gio_point name_offset;
  gio_point vcc_offset;
};

void gio_u_orc_read_port_data(gio_drawing_handle h, const gio_orc_tag& tag, int variant, gio_point* p,
                              gio_orc_port_data* port) {
  // The reader moves along the tag, so the point has to be taken before the variant's function
  // reads the fields behind it.
  gio_orc_reader r = gio_u_orc_tag_reader(h, tag);
  *p = gio_u_orc_get_point(r);
  if (variant == GIO_ORC_16) gio_16orc_read_port_data(r, port);
  else gio_32orc_read_port_data(r, port);
}

int lines_at(gio_drawing_handle h, gio_point p) {
  // Counts horizontal lines and no others. The GIO_FIND list is emptied straight away, so no hits
  // are left over for the next search.
  int n = gio_find_records(h, GIO_HLINE, p);
  gio_rec_delete_list(h, GIO_FIND);
  return n;
}

// Turns the port so that its pin lands on the end a wire touches.
int corrected_orientation(int kind, int orientation, int c1, int c2) {
  // At orientation 0 an input has its pin at the right end and the other kinds have it at the
  // left; orientation 5 is the mirror image. c1 counts the wires at the left end and c2 those at
  // the right. An input at orientation 0 with c1 = 1 and c2 = 0 thus turns to 5.
  if (kind == GIO_ORC_PORT_INPUT) {
    if (orientation == 0 && c1 > 0 && c2 == 0) return 5;
    if (orientation == 5 && c1 == 0 && c2 > 0) return 0;
  } else {
    if (orientation == 0 && c1 == 0 && c2 > 0) return 5;
    if (orientation == 5 && c1 > 0 && c2 == 0) return 0;
  }
  // Wires at both ends or at neither decide nothing, so the orientation from the tag stands.
  // Orientations other than 0 and 5 are never changed.
  return orientation;
}

void port_offsets(port_place& port, gio_point p) {
  const gio_orc_port_data& d = port.data;
  std::int32_t tw = 10 * static_cast<std::int32_t>(d.name.size());
  // Puts the right edge of the 168 wide body on the port's far end. With p.x = 400 and length 96,
  // far_x is 328, and 328 + 168 = 496 = 400 + 96.
  std::int32_t far_x = p.x + d.length - 168;
  if (d.kind == GIO_ORC_PORT_INPUT) {
    // The end with the pin must meet the wire: the right edge for an input at orientation 0, the
    // left edge at p.x when it is mirrored. Subtracting 8 brings the pin, halfway up the 16 high
    // body, level with the tag's point.
    port.location = {d.orientation == 0 ? far_x : p.x, p.y - 8};
    // Makes the name end at x = 80, reckoned at 10 units a character. Five characters take 50 and
    // start at 30; from eight characters on the name starts at 0.
    port.name_offset = {tw < 80 ? 80 - tw : 0, 16 - 10};
    port.vcc_offset = {120 + (48 - 24) / 2, 0};
  } else {
    port.location = {d.orientation == 5 ? far_x : p.x, p.y - 8};
    port.name_offset = {88, 0};
    port.vcc_offset = {(48 - 24) / 2, 0};
  }
}

// The outline begins at x = 92 to leave room on its left for the name, which port_offsets ends at
// 80. The lead runs from the tip at 120 to the pin at (168, 8).
void gio_u_orc_iport_body(gio_drawing_handle h) {
  line(h, {92, 4}, {92, 12});
  line(h, {92, 4}, {116, 4});
  line(h, {92, 12}, {116, 12});
  line(h, {116, 12}, {120, 8});
  line(h, {116, 4}, {120, 8});
  line(h, {120, 8}, {168, 8});
  add_text(h, {120 + (168 - 120 - 40) / 2, 8}, 0, 1, GIO_ATTR_COMPONENT_NAME, "input");
  add_pin(h, {168, 0}, GIO_ATTR_OUTPUT, {168, 8});
}

// Here the pin is at the left, at (0, 8), and the tip at 76 points away from it, so the name can
// follow at 88.
void gio_u_orc_oport_body(gio_drawing_handle h) {
  line(h, {48, 4}, {48, 12});
  line(h, {48, 4}, {72, 4});
  line(h, {48, 12}, {72, 12});
  line(h, {76, 8}, {72, 12});
  line(h, {76, 8}, {72, 4});
  line(h, {0, 8}, {48, 8});
  add_text(h, {(48 - 48) / 2, 8}, 0, 1, GIO_ATTR_COMPONENT_NAME, "output");
  add_pin(h, {0, 8}, GIO_ATTR_INPUT, {0, 8});
}

// Has the output's measures but a second tip at 44, so the lead from the pin stops there and not
// at 48.
void gio_u_orc_ioport_body(gio_drawing_handle h) {
  line(h, {48, 4}, {44, 8});
  line(h, {44, 8}, {48, 12});
  line(h, {48, 4}, {72, 4});
  line(h, {48, 12}, {72, 12});
  line(h, {76, 8}, {72, 12});
  line(h, {76, 8}, {72, 4});
  line(h, {0, 8}, {44, 8});
  add_text(h, {(48 - 40) / 2, 8}, 0, 1, GIO_ATTR_COMPONENT_NAME, "bidir");
  add_pin(h, {0, 8}, GIO_ATTR_INPUT, {0, 8});
}

gio_record_id add_kid_text(gio_drawing_handle h, gio_record_id symbol, gio_point at, int font, int attr,
                           const char* text) {
  // This text belongs to the instance, not to the body, which is how ports sharing one body can
  // each show their own name.
  gio_record_id t = gio_text_create(h, GIO_SYMTEXT, at, 1, font, kColour, 1, 1, attr, 0, "", text);
  gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, symbol);
  gio_rec_connect(h, GIO_SYMTEXT, t, false);
  return t;
}

gio_record_id gio_u_orc_port(gio_drawing_handle h, gio_record_id body, const port_place& port, std::int32_t net_id) {
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  // A body of 0 says that no port of this kind has been drawn yet. The new body is returned so
  // that the caller can pass it in for the next one.
  bool fresh = body == 0;
  if (fresh) body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_db_set_sym_mode(h, symbol);
  gio_rec_connect_end(h, GIO_SYMBOL, symbol);
  gio_sym_set_loc(h, symbol, port.location);
  gio_sym_set_orientation(h, symbol, port.data.orientation);
  if (fresh) {
    gio_sym_set_size(h, symbol, {168, 16});
    if (port.data.kind == GIO_ORC_PORT_INPUT) gio_u_orc_iport_body(h);
    else if (port.data.kind == GIO_ORC_PORT_OUTPUT) gio_u_orc_oport_body(h);
    else gio_u_orc_ioport_body(h);
  }
  gio_record_id name = add_kid_text(h, symbol, port.name_offset, 1, GIO_ATTR_PIN_NAME, port.data.name.c_str());
  ged_size size = gio_text_get_size(h, GIO_SYMTEXT, name);
  // port_offsets only estimated the width; this is the measured one. A name wider than the 80
  // units kept for it has the pin resized to suit.
  if (size.width > 80) gio_read_resize_pin(h, symbol, port.name_offset, size);
  if (port.data.kind != GIO_ORC_PORT_OUTPUT) add_kid_text(h, symbol, port.vcc_offset, 0, 7, "VCC");
  gio_sym_create_net_id_rec(h, symbol, net_id);
  return body;
}

// --- Sheets -------------------------------------------------------------------------------

// Heads of tags naming the same file (case ignored), newest head first; each
// head's group holds the later tags in reverse order of meeting.
// The tags of each name (as strcasecmp compares them: up to the first NUL,
// ASCII letters in either case) under the first of them, the heads latest
// name first and each head's group latest tag first.  The names are kept
// by their folded text, so that a thousand instances of a hundred parts do
// not compare every tag with every head.
std::vector<gio_orc_tag*> group_by_name(const std::vector<gio_orc_tag*>& list) {
  // Maps a folded name to its index, which is the same in firsts and in later.
  std::unordered_map<std::string, std::size_t> by_name;
  std::vector<gio_orc_tag*> firsts;
  std::vector<std::vector<gio_orc_tag*>> later;
  std::string key;
  for (gio_orc_tag* tag : list) {
    key.assign(tag->name.c_str());
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // firsts.size() is the index a new name is about to get; for a known name try_emplace changes
    // nothing and returns the old entry.
    auto [at, fresh] = by_name.try_emplace(key, firsts.size());
    if (fresh) {
      firsts.push_back(tag);
      later.emplace_back();
    } else {
      later[at->second].push_back(tag);
    }
  }
  // For tags A, B, a, b, A2, where A2 is again named like A, the heads are B, A; the group of A is
  // A2, a and that of B is b.
  std::vector<gio_orc_tag*> heads(firsts.rbegin(), firsts.rend());
  for (std::size_t k = 0; k < firsts.size(); ++k) {
    if (later[k].empty()) continue;
    std::vector<gio_orc_tag*>& group = firsts[k]->group;
    group.insert(group.begin(), later[k].rbegin(), later[k].rend());
  }
  return heads;
}

std::vector<gio_orc_tag*> gio_u_orc_sort_sheets(gio_drawing_handle h, int variant, const std::vector<gio_orc_tag*>& list) {
  // All names have to be filled in before grouping, which compares nothing else.
  for (gio_orc_tag* tag : list) {
    gio_orc_reader r = gio_u_orc_tag_reader(h, *tag);
    if (variant == GIO_ORC_16) gio_16orc_sheet_name(r, &tag->name);
    else gio_32orc_sheet_name(r, &tag->name);
  }
  return group_by_name(list);
}

// The tag's point is level with the top line of the drawn box, 16 below the symbol's upper edge.
// With p.y = 500 and an enlarged height of 128 the symbol goes to y = 388, and the box top at 388
// + 112 is 500 again.
gio_point gio_u_orc_adj_sheet_pos(gio_point p, ged_size size) { return {p.x, p.y - (size.height - 16)}; }

void gio_u_orc_sheet_body(gio_drawing_handle h, gio_record_id symbol, ged_size* size) {
  // Makes room for 16 units above and below the box. The caller's size grows too, and the later
  // positions of this sheet's instances depend on that enlarged height.
  size->height += 32;
  gio_sym_set_size(h, symbol, *size);
  gio_dos_y_dimension = size->height;
  std::int32_t w = size->width, ht = size->height;
  line(h, {16, 16}, {w - 16, 16});
  line(h, {16, 16}, {16, ht - 16});
  line(h, {16, ht - 16}, {w - 16, ht - 16});
  line(h, {w - 16, 16}, {w - 16, ht - 16});
}

gio_record_id gio_u_orc_sheet_graph(gio_drawing_handle h, int variant, const gio_orc_tag& tag, std::int32_t net_id,
                                    ged_size* size) {
  gio_record_id body = 0;
  gio_record_id symbol = new_symbol(h, &body);
  gio_orc_reader r = gio_u_orc_tag_reader(h, tag);
  // Point and size are read in the order the tag holds them, and before gio_dos_y_dimension is
  // switched to the body's height. The variant's function then goes on with the same reader.
  gio_point p = gio_u_orc_get_point(r);
  *size = gio_u_orc_get_size(r);
  std::int32_t kept = gio_dos_y_dimension;
  gio_u_orc_sheet_body(h, symbol, size);
  if (variant == GIO_ORC_16) gio_16orc_sheet_graph(h, *size, r);
  else gio_32orc_sheet_graph(h, *size, r);
  gio_dos_y_dimension = kept;
  place(h, symbol, gio_u_orc_adj_sheet_pos(p, *size), 0, net_id);
  return body;
}

// --- Parts --------------------------------------------------------------------------------

std::vector<gio_orc_tag*> gio_u_orc_sort_parts(gio_drawing_handle h, int variant, const std::vector<gio_orc_tag*>& list) {
  for (gio_orc_tag* tag : list) {
    gio_orc_reader r = gio_u_orc_tag_reader(h, *tag);
    // In the 16-bit variant no name is read here, so tag->name must be filled in before the call.
    if (variant == GIO_ORC_32) gio_32orc_part_name(r, &tag->name);
    // A part without a name names nothing any library could hold.
    r.check(!tag->name.empty());
  }
  std::vector<gio_orc_tag*> heads = group_by_name(list);
  // The mapping has to be loaded before the first name is looked up; gio_u_orc_process_parts frees
  // it at the end.
  gio_l_orc_read_lmf(h);
  std::vector<gio_orc_tag*> mapped;
  for (gio_orc_tag* head : heads) {
    head->mapping_index = gio_l_orc_read_lmf_part_name(head->name.c_str(), &head->mapped_name);
    auto same = std::find_if(mapped.begin(), mapped.end(),
                             [&](gio_orc_tag* e) { return same_name(e->mapped_name, head->mapped_name); });
    if (same == mapped.end()) {
      // The heads arrive latest name first. Inserting at the front turns them round, so names
      // first met as A, B, C are also placed as A, B, C.
      mapped.insert(mapped.begin(), head);
      continue;
    }
    // Different names mapped to the same one share a single body, that of the head already kept.
    // The other head and its whole group join it as plain instances, and the warning names both.
    gio_orc_tag* e = *same;
    gio_u_orc_warning(h, GED_ST_ORCAD_SORT, e->name.c_str(), head->name.c_str(), e->mapped_name.c_str());
    e->group.push_back(head);
    e->group.insert(e->group.end(), head->group.begin(), head->group.end());
    // These tags now belong to e; each tag may be in one group only, or it would be placed twice.
    head->group.clear();
  }
  return mapped;
}

void read_part_place(gio_drawing_handle h, int variant, const gio_orc_tag& tag, gio_point* p, int* orientation) {
  gio_orc_reader r = gio_u_orc_tag_reader(h, tag);
  *p = gio_u_orc_get_point(r);
  *orientation = variant == GIO_ORC_16 ? gio_16orc_part_orientation(r) : gio_32orc_part_orientation(r);
}

gio_record_id gio_u_orc_part_graph(gio_drawing_handle h, int variant, const gio_orc_tag& head, std::int32_t net_id,
                                   ged_size* size, gio_orc_margins* margins) {
  std::uint32_t control = 0;
  // The library is searched by the part's own name, not the mapped one. It is asked before any
  // record is created, so a missing part leaves no empty symbol behind.
  const gio_orc_library* lib = gio_l_orc_find_part(h, head.name.c_str(), &control);
  if (lib == nullptr) {
    gio_u_orc_warning(h, GED_ST_ORCAD_GRAPHICS, head.name.c_str());
    return 0;
  }
  gio_record_id body = 0;
  gio_record_id symbol = new_symbol(h, &body);
  gio_point p{};
  int orientation = 0;
  read_part_place(h, variant, head, &p, &orientation);
  std::int32_t kept = gio_dos_y_dimension;
  gio_l_orc_part_graph(h, symbol, head.mapped_name, head.mapping_index, *lib, control, size, margins);
  gio_dos_y_dimension = kept;
  // Has to follow the drawing, which is what fills in size and margins. The caller uses the same
  // two values to place the rest of the group.
  place(h, symbol, gio_u_orc_adj_part_pos(p, *size, *margins, orientation), orientation, net_id);
  return body;
}

}  // namespace

void gio_u_orc_symbol_instance(gio_drawing_handle h, gio_record_id body, gio_point location, int orientation,
                               std::int32_t net_id) {
  // Draws nothing: body must already be complete, and changing it would change every symbol that
  // refers to it.
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_rec_connect_end(h, GIO_SYMBOL, symbol);
  gio_db_set_sym_mode(h, symbol);
  gio_sym_set_loc(h, symbol, location);
  gio_sym_set_orientation(h, symbol, orientation);
  gio_sym_create_net_id_rec(h, symbol, net_id);
}

void gio_u_orc_process_power(gio_drawing_handle h, gio_orc_sheet_info& info) {
  int variant = gio_u_orc_variant(h, "gio_u_orc_process_power");
  gio_record_id body = 0;
  for (const gio_orc_tag* tag : info.lists[GIO_ORC_POWER]) {
    gio_orc_reader r = gio_u_orc_tag_reader(h, *tag);
    gio_point p = gio_u_orc_get_point(r);
    std::uint32_t flags = r.u8();
    gio_point location{};
    int orientation = 0;
    gio_u_orc_decode_power_style(variant, flags, p, &location, &orientation);
    std::int32_t net_id = take_net_id(info);
    // The first tag both defines the body and is its first instance, so an empty list creates
    // nothing at all.
    if (body == 0) body = gio_u_orc_power_graph(h, location, orientation, net_id);
    else gio_u_orc_symbol_instance(h, body, location, orientation, net_id);
  }
  back_to_sheet(h);
}

void gio_u_orc_process_ports(gio_drawing_handle h, gio_orc_sheet_info& info) {
  int variant = gio_u_orc_variant(h, "gio_u_orc_process_ports");
  gio_record_id bodies[3] = {0, 0, 0};
  for (const gio_orc_tag* tag : info.lists[GIO_ORC_PORT]) {
    port_place port;
    gio_point p{};
    gio_u_orc_read_port_data(h, *tag, variant, &p, &port.data);
    // Skipped before a net id is taken and before the kind is used as an index into the three
    // bodies.
    if (port.data.kind == GIO_ORC_PORT_NONE) continue;
    int c1 = lines_at(h, p);
    // The port's two ends lie on one horizontal line, length apart. The corrected orientation must
    // be stored before port_offsets, which picks the location by it.
    int c2 = lines_at(h, {p.x + port.data.length, p.y});
    port.data.orientation = corrected_orientation(port.data.kind, port.data.orientation, c1, c2);
    port_offsets(port, p);
    gio_record_id& body = bodies[port.data.kind];
    body = gio_u_orc_port(h, body, port, take_net_id(info));
  }
  back_to_sheet(h);
}

void gio_u_orc_process_sheets(gio_drawing_handle h, gio_orc_sheet_info& info) {
  int variant = gio_u_orc_variant(h, "gio_u_orc_process_sheets");
  // The list now holds the heads alone; the other tags are reached through head->group.
  info.lists[GIO_ORC_SHEET] = gio_u_orc_sort_sheets(h, variant, info.lists[GIO_ORC_SHEET]);
  for (const gio_orc_tag* head : info.lists[GIO_ORC_SHEET]) {
    ged_size size{};
    gio_record_id body = gio_u_orc_sheet_graph(h, variant, *head, take_net_id(info), &size);
    for (const gio_orc_tag* tag : head->group) {
      gio_orc_reader r = gio_u_orc_tag_reader(h, *tag);
      gio_point p = gio_u_orc_get_point(r);
      gio_u_orc_symbol_instance(h, body, gio_u_orc_adj_sheet_pos(p, size), 0, take_net_id(info));
    }
  }
  back_to_sheet(h);
}

void gio_u_orc_process_parts(gio_drawing_handle h, gio_orc_sheet_info& info) {
  int variant = gio_u_orc_variant(h, "gio_u_orc_process_parts");
  gio_l_orc_register_db_functions(h);
  info.lists[GIO_ORC_PART] = gio_u_orc_sort_parts(h, variant, info.lists[GIO_ORC_PART]);
  for (const gio_orc_tag* head : info.lists[GIO_ORC_PART]) {
    ged_size size{};
    gio_orc_margins margins{};
    // The id is taken before the library is searched, so a part that is not found uses up one id,
    // while the rest of its group uses none.
    gio_record_id body = gio_u_orc_part_graph(h, variant, *head, take_net_id(info), &size, &margins);
    if (body == 0) continue;
    for (const gio_orc_tag* tag : head->group) {
      gio_point p{};
      int orientation = 0;
      read_part_place(h, variant, *tag, &p, &orientation);
      gio_u_orc_symbol_instance(h, body, gio_u_orc_adj_part_pos(p, size, margins, orientation), orientation,
                                take_net_id(info));
    }
  }
  back_to_sheet(h);
  // next_net_id is one past the last id given: at 42 the highest is 41. A symbol placed after this
  // call would lie above the recorded maximum.
  gio_sym_set_max_net_id(h, info.next_net_id - 1);
  gio_l_orc_free_lmf(h);
  gio_l_orc_free_db_functions(h);
}

void gio_u_orc_set_sheet_name(gio_drawing_handle h, ged_size size, const char* file_name) {
  char base[GE_BASE_SIZE];
  // Drops directory and extension, so just the base name is shown.
  ge_splitpath(file_name, nullptr, nullptr, base, nullptr);
  // Centres the name at 10 units a character: "power" takes 50, so in a width of 200 it starts at
  // 150 / 2 + 2 = 77.
  std::int32_t tw = 10 * static_cast<std::int32_t>(std::strlen(base));
  add_text(h, {(size.width - tw) / 2 + 2, size.height - 16}, 1, 1, GIO_ATTR_SYMBOL_NAME, base);
}

void gio_u_orc_add_sheet_pin(gio_drawing_handle h, ged_size size, gio_point p, int pin_type, const char* name) {
  // Moves the pin down by the 16 units that lie between the symbol's upper edge and the box.
  std::int32_t y0 = p.y - 16;
  std::int32_t tw = 8 * static_cast<std::int32_t>(std::strlen(name));
  // Of p.x only the sign counts: negative means the right side, zero or more the left. For width
  // 200 and a four-letter name on the right, the text starts at 200 - 32 - 16 = 152 and the lead
  // runs from 184 to 200.
  bool right = p.x < 0;
  gio_point text_at = right ? gio_point{size.width - tw - 16, y0 - 3} : gio_point{16, y0 - 3};
  gio_point stub = right ? gio_point{size.width, y0} : gio_point{0, y0};
  if (right) line(h, {size.width - 16, y0}, stub);
  else line(h, stub, {16, y0});
  gio_record_id t = add_text(h, text_at, 0, 1, pin_type, name);
  gio_text_create_pinstub(h, GIO_TEXT, t, stub, false);
}

gio_point gio_u_orc_adj_part_pos(gio_point p, ged_size size, const gio_orc_margins& m, int orientation) {
  std::int32_t w = size.width, ht = size.height;
  // A quarter turn about the centre shifts the box's left edge by half the difference of the sides
  // and puts its top at half their sum. d is negative for a body taller than it is wide.
  std::int32_t d = (w - ht) >> 1, s = (w + ht) >> 1;
  gio_point q = p;
  switch (orientation) {
    case 0: q = {p.x - m.left, p.y - (ht - m.top)}; break;
    // For a 64 by 48 body with margins of 16, d is 8 and s is 56, so p = (200, 304) gives (180,
    // 268) before gio_floor8. In the turned cases the 4 is added before the rounding.
    // gio_w_orc_write_part has the opposite sums, so a change to one switch needs the same change
    // in the other.
    case 1: q = {p.x - (d + m.top - 4), p.y - (s - m.right - 4)}; break;
    case 2: q = {p.x - m.right, p.y - (ht - m.bottom)}; break;
    case 3: q = {p.x - (d + m.top - 4), p.y - (s - m.left - 4)}; break;
    case 4: q = {p.x - m.left, p.y - (ht - m.bottom)}; break;
    case 5: q = {p.x - m.right, p.y - (ht - m.top)}; break;
    case 6: q = {p.x - (d + m.bottom - 4), p.y - (s - m.left - 4)}; break;
    default: q = {p.x - (d + m.bottom - 4), p.y - (s - m.right - 4)}; break;
  }
  return {gio_floor8(q.x), gio_floor8(q.y)};
}
