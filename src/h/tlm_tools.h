// The records by which a module declares its toolbar buttons, tool-palette
// buttons and toolbar combo boxes in its attributes record.  The toolbar
// manager places them by their keywords through the toolbar layout file and
// sends a tool's message to the module when the user uses it.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int TLM_BITMAP_NAME_SIZE = 51;   // 50 characters and a NUL
inline constexpr int TLM_TOOL_KEYWORD_SIZE = 101; // 99 characters are used
inline constexpr int TLM_CBOX_KEYWORD_SIZE = 104; // 99 characters are used
inline constexpr int TLM_CBOX_ITEMS = 100;        // item texts, the list ends at the first empty one

// One toolbar or palette button.  A list of them ends with a descriptor
// whose bitmap name is empty.
struct tlm_tool_desc {
  std::int32_t button_id;              // the id the module drives the button by
  char bitmap_name[TLM_BITMAP_NAME_SIZE];  // picture drawn on the button
  char keyword[TLM_TOOL_KEYWORD_SIZE];     // layout position, status text and help topic
  std::int32_t toggle;                 // nonzero: stays pressed until pressed again
  std::uint32_t message;               // sent when the button is clicked (WM_COMMAND)
  std::uint32_t wparam;
  std::int32_t lparam;
};

// One toolbar combo box.  A list of them ends with a descriptor whose user
// id is 0.
struct tlm_cbox_desc {
  std::int32_t user_id;                 // nonzero id the module addresses the box by
  std::int32_t bitmap;                  // nonzero: a bitmap combo box, else a text combo box
  char keyword[TLM_CBOX_KEYWORD_SIZE];
  const char* default_text;             // the item selected at first
  const char* items[TLM_CBOX_ITEMS];    // initial items, ended by an empty text (or null)
  std::int32_t sort;                    // nonzero: the window keeps the list sorted
  std::int32_t editable;                // nonzero: the user may type a text
  std::uint32_t message;                // sent when a selection ends (WM_COMMAND)
  std::uint32_t wparam;
};

static_assert(offsetof(tlm_tool_desc, bitmap_name) == 4);
static_assert(offsetof(tlm_tool_desc, keyword) == 55);
static_assert(offsetof(tlm_tool_desc, toggle) == 156);
static_assert(sizeof(tlm_tool_desc) == 172);
static_assert(offsetof(tlm_cbox_desc, keyword) == 8);
static_assert(offsetof(tlm_cbox_desc, default_text) == 112);
