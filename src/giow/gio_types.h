// The drawing database: its shared types and record layouts.
// (One part of giow/gio.h, which includes them all.)
#pragma once

#include <cstdint>

#include "gedw/ged.h"
#include "hrw/hrw_tree.h"

// ---------------------------------------------------------------------------
// Shared types
// ---------------------------------------------------------------------------

using gio_drawing_handle = std::uint16_t;  // 0: none
using gio_record_id = std::uint16_t;       // 0: none
using gio_record_type = int;
using gio_record_state = std::uint32_t;

inline constexpr gio_record_type GIO_PINSTUB = 1;
inline constexpr gio_record_type GIO_HLINE = 2;
inline constexpr gio_record_type GIO_VLINE = 3;
inline constexpr gio_record_type GIO_DLINE = 4;
inline constexpr gio_record_type GIO_ARC = 5;
inline constexpr gio_record_type GIO_CIRCLE = 6;
inline constexpr gio_record_type GIO_TEXT = 7;
inline constexpr gio_record_type GIO_SYMTEXT = 8;
inline constexpr gio_record_type GIO_ASGTEXT = 9;
inline constexpr gio_record_type GIO_PROPTEXT = 10;
inline constexpr gio_record_type GIO_LINETEXT = 11;
inline constexpr gio_record_type GIO_SYMBOL = 12;
inline constexpr gio_record_type GIO_BODY = 13;
inline constexpr gio_record_type GIO_RUBBER = 14;
inline constexpr gio_record_type GIO_HISTORY = 15;
inline constexpr gio_record_type GIO_UNDO = 16;
inline constexpr gio_record_type GIO_AREA = 17;
inline constexpr gio_record_type GIO_SELECT = 18;
inline constexpr gio_record_type GIO_FIND = 19;
inline constexpr gio_record_type GIO_SAVE = 20;
inline constexpr gio_record_type GIO_LOOKUP = 21;
inline constexpr gio_record_type GIO_VLOOKUP = 22;
inline constexpr int GIO_RECORD_TYPES = 23;        // 0 to 22
inline constexpr gio_record_type GIO_ALL_DRAWABLE = 24;  // query selector: types 1 to 12

// Editor kinds of a drawing.
inline constexpr int GIO_GRAPHIC_EDITOR = 0;
inline constexpr int GIO_SYMBOL_EDITOR = 1;

// Source types of a drawing.
inline constexpr int GIO_SOURCE_GENERATED = 1;
inline constexpr int GIO_SOURCE_EDITOR = 2;
inline constexpr int GIO_SOURCE_ORCAD = 3;
inline constexpr int GIO_SOURCE_ID_ORCAD = 10;  // source id of an OrCAD schematic

// Roles of texts (gio_text_attr_type) this module gives meaning to.
using gio_text_attr_type = int;
inline constexpr gio_text_attr_type GIO_ATTR_FREE = 0;
inline constexpr gio_text_attr_type GIO_ATTR_COMPONENT_NAME = 1;
inline constexpr gio_text_attr_type GIO_ATTR_INPUT = 2;
inline constexpr gio_text_attr_type GIO_ATTR_OUTPUT = 3;
inline constexpr gio_text_attr_type GIO_ATTR_BIDIR = 4;
inline constexpr gio_text_attr_type GIO_ATTR_PIN_NAME = 5;
inline constexpr gio_text_attr_type GIO_ATTR_NODE_NAME = 6;
inline constexpr gio_text_attr_type GIO_ATTR_SYMBOL_NAME = 19;
inline constexpr gio_text_attr_type GIO_ATTR_PROBE = 40;
inline constexpr gio_text_attr_type GIO_ATTR_NET_ID = 41;
inline constexpr gio_text_attr_type GIO_ATTR_PIN_ASSIGN = 42;
inline constexpr gio_text_attr_type GIO_ATTR_CLIQUE = 43;
inline constexpr gio_text_attr_type GIO_ATTR_LOGIC_OPTION = 44;
inline constexpr gio_text_attr_type GIO_ATTR_TIMING = 45;
inline constexpr gio_text_attr_type GIO_ATTR_UNUSED_INPUT = 46;
inline constexpr gio_text_attr_type GIO_ATTR_UNUSED_OUTPUT = 47;
inline constexpr gio_text_attr_type GIO_ATTR_UNUSED_BIDIR = 48;
inline constexpr gio_text_attr_type GIO_ATTR_BUBBLE = 49;
inline constexpr gio_text_attr_type GIO_ATTR_PARAMETERS = 50;
inline constexpr gio_text_attr_type GIO_ATTR_PARAM_NAME = 53;
inline constexpr gio_text_attr_type GIO_ATTR_PARAMETERS_GEN = 55;
inline constexpr gio_text_attr_type GIO_ATTR_MACHINE_INPUT = 56;
inline constexpr gio_text_attr_type GIO_ATTR_MACHINE_OUTPUT = 57;
inline constexpr gio_text_attr_type GIO_ATTR_MACHINE_BIDIR = 58;

// Drawing coordinates: signed units, x to the right, y upward.
struct gio_point {
  std::int32_t x;
  std::int32_t y;
};
// Smallest x, smallest y, largest x, largest y; bounds included.
struct gio_rect {
  std::int32_t x1;
  std::int32_t y1;
  std::int32_t x2;
  std::int32_t y2;
};
