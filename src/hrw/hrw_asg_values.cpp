// Value types of ACF keyword values and the predefined logic-synthesis
// styles: text to type and back, attribute values, and the styles written
// into a new project's assignments.
#include <strings.h>

#include <array>
#include <cstring>
#include <string>

#include "genlib/ge_string.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_family.h"
#include "hrw/hrw_project.h"

namespace {

// Translates between keyword text, value types and attribute values, and holds the predefined
// styles as rows that yield a value type for a variable, style and family class. Text goes through
// hrw_string_to_value_type to an index into kValues, and from there to an attribute value. Style
// rows are copied once into the sys_styles array, which hrw_b_pdef_get_logic_spec reads by direct
// index, while hrw_init_styles walks the same rows to write them out as assignments. The two
// tables are constant, and sys_styles is the only state that changes.
constexpr hrw_value_info kValues[HRW_VALUE_TYPE_COUNT] = {
    {0, false, false, "not_applicable", "not_applicable"},
    {1, false, false, "some_other_text_string", "some_other_text_string"},
    {2, true, false, "ON", "ON;1"},
    {3, true, false, "OFF", "OFF;0"},
    {4, true, false, "TRI", "TRI"},
    {5, true, false, "AREA", "AREA"},
    {6, true, false, "DELAY", "DELAY"},
    {7, true, false, "ROUTING", "ROUTING"},
    {8, true, false, "FULL", "FULL"},
    {9, true, false, "PARTIAL", "PARTIAL;PART"},
    {10, true, false, "NONE", "NONE"},
    {11, true, false, "AUTO", "AUTO"},
    {12, true, false, "MANUAL", "MANUAL"},
    {13, true, false, "IGNORE", "IGNORE"},
    {14, true, false, "NORMAL", "NORMAL"},
    {15, true, false, "FAST", "FAST"},
    {16, true, false, "WYSIWYG", "WYSIWYG"},
    {17, true, false, "SYS_NORMAL", "SYS_NORMAL"},
    {18, true, false, "SYS_FAST", "SYS_FAST"},
    {19, true, false, "SYS_WYSIWYG", "SYS_WYSIWYG"},
    {20, true, false, "SYS_NEW_DEFAULT", "SYS_NEW_DEFAULT"},
    {21, true, false, "SYS_IND_DEFAULT", "SYS_IND_DEFAULT"},
    {22, true, false, "SYS_CONTROL_ENABLE", "SYS_CONTROL_ENABLE"},
    {23, true, false, "ACTIVE_SERIAL", "ACTIVE_SERIAL"},
    {24, true, false, "ACTIVE_PARALLEL_UP", "ACTIVE_PARALLEL_UP"},
    {25, true, false, "ACTIVE_PARALLEL_DOWN", "ACTIVE_PARALLEL_DOWN"},
    {26, true, false, "PASSIVE_SERIAL", "PASSIVE_SERIAL"},
    {27, true, false, "PASSIVE_PARALLEL_SYNCHRONOUS", "PASSIVE_PARALLEL_SYNCHRONOUS"},
    {28, true, false, "PASSIVE_PARALLEL_ASYNCHRONOUS", "PASSIVE_PARALLEL_ASYNCHRONOUS"},
    {29, true, true, "USE_COMPILER_DEFAULTS", "USE_GLOBAL_PROJECT_SETTINGS"},
    {30, false, true, "some_other_default_text_string", "some_other_default_text_string"},
    {31, true, true, "~ ON", "~ ON;1"},
    {32, true, true, "~ OFF", "~ OFF;0"},
    {33, true, true, "~ TRI", "~ TRI"},
    {34, true, false, "UNRESERVED", "UNRESERVED"},
    {35, true, false, "RESERVED_TRI_STATED", "RESERVED_TRI_STATED"},
    {36, true, false, "RESERVED_DRIVES_OUT", "RESERVED_DRIVES_OUT"},
    {37, true, false, "-1", "-1"},
    {38, true, false, "32", "32"},
    {39, true, false, "2", "2"},
    {40, true, false, "-1", "-1"},
    {41, true, false, "TRUE", "TRUE"},
    {42, true, false, "FALSE", "FALSE"},
    {43, true, false, "1", "1"},
    {44, true, false, "0", "0"},
    {45, true, false, "MACROCELLS", "MACROCELLS"},
    {46, true, false, "CUT", "CUT"},
};

// Predefined styles: variable, style value type, family class, value type.
constexpr hrw_pdef_row kStyles[] = {
    {16, 17, 0, 13},
    {16, 17, 1, 13},
    {16, 17, 2, 13},
    {16, 17, 3, 13},
    {17, 17, 0, 37},
    {17, 17, 1, 37},
    {17, 17, 2, 37},
    {17, 17, 3, 39},
    {18, 17, 0, 13},
    {18, 17, 1, 13},
    {18, 17, 2, 13},
    {18, 17, 3, 13},
    {19, 17, 0, 37},
    {19, 17, 1, 37},
    {19, 17, 2, 37},
    {19, 17, 3, 38},
    {21, 17, 0, 8},
    {21, 17, 1, 8},
    {21, 17, 2, 8},
    {21, 17, 3, 8},
    {22, 17, 0, 3},
    {22, 17, 1, 3},
    {22, 17, 2, 3},
    {22, 17, 3, 3},
    {23, 17, 0, 2},
    {23, 17, 1, 2},
    {23, 17, 2, 3},
    {23, 17, 3, 3},
    {24, 17, 0, 3},
    {24, 17, 1, 2},
    {24, 17, 2, 2},
    {24, 17, 3, 3},
    {25, 17, 0, 3},
    {25, 17, 1, 3},
    {25, 17, 2, 3},
    {25, 17, 3, 3},
    {26, 17, 0, 2},
    {26, 17, 1, 2},
    {26, 17, 2, 2},
    {26, 17, 3, 2},
    {27, 17, 0, 3},
    {27, 17, 1, 3},
    {27, 17, 2, 3},
    {28, 17, 0, 2},
    {28, 17, 1, 2},
    {28, 17, 2, 2},
    {28, 17, 3, 2},
    {29, 17, 0, 2},
    {29, 17, 1, 2},
    {29, 17, 2, 2},
    {29, 17, 3, 2},
    {30, 17, 0, 2},
    {30, 17, 1, 2},
    {30, 17, 2, 3},
    {30, 17, 3, 2},
    {31, 17, 0, 2},
    {31, 17, 1, 2},
    {31, 17, 2, 3},
    {31, 17, 3, 2},
    {32, 17, 0, 2},
    {32, 17, 1, 2},
    {32, 17, 2, 2},
    {32, 17, 3, 2},
    {33, 17, 0, 2},
    {33, 17, 1, 2},
    {33, 17, 2, 3},
    {33, 17, 3, 2},
    {34, 17, 0, 2},
    {34, 17, 1, 2},
    {34, 17, 2, 3},
    {34, 17, 3, 2},
    {35, 17, 0, 2},
    {35, 17, 1, 2},
    {35, 17, 2, 3},
    {35, 17, 3, 2},
    {36, 17, 0, 2},
    {36, 17, 1, 2},
    {36, 17, 2, 2},
    {36, 17, 3, 2},
    {188, 17, 0, 3},
    {188, 17, 1, 3},
    {188, 17, 2, 3},
    {188, 17, 3, 3},
    {37, 17, 0, 2},
    {37, 17, 1, 2},
    {37, 17, 2, 3},
    {37, 17, 3, 2},
    {16, 18, 0, 13},
    {16, 18, 1, 13},
    {16, 18, 2, 13},
    {16, 18, 3, 11},
    {17, 18, 0, 37},
    {17, 18, 1, 37},
    {17, 18, 2, 37},
    {17, 18, 3, 39},
    {18, 18, 0, 13},
    {18, 18, 1, 13},
    {18, 18, 2, 13},
    {18, 18, 3, 11},
    {19, 18, 0, 37},
    {19, 18, 1, 37},
    {19, 18, 2, 37},
    {19, 18, 3, 38},
    {21, 18, 0, 8},
    {21, 18, 1, 8},
    {21, 18, 2, 8},
    {21, 18, 3, 8},
    {22, 18, 0, 3},
    {22, 18, 1, 3},
    {22, 18, 2, 3},
    {22, 18, 3, 3},
    {23, 18, 0, 2},
    {23, 18, 1, 2},
    {23, 18, 2, 3},
    {23, 18, 3, 3},
    {24, 18, 0, 3},
    {24, 18, 1, 2},
    {24, 18, 2, 2},
    {24, 18, 3, 3},
    {25, 18, 0, 3},
    {25, 18, 1, 2},
    {25, 18, 2, 3},
    {25, 18, 3, 3},
    {26, 18, 0, 2},
    {26, 18, 1, 2},
    {26, 18, 2, 2},
    {26, 18, 3, 2},
    {27, 18, 0, 3},
    {27, 18, 1, 3},
    {27, 18, 2, 3},
    {28, 18, 0, 2},
    {28, 18, 1, 2},
    {28, 18, 2, 2},
    {28, 18, 3, 2},
    {29, 18, 0, 2},
    {29, 18, 1, 2},
    {29, 18, 2, 2},
    {29, 18, 3, 2},
    {30, 18, 0, 2},
    {30, 18, 1, 2},
    {30, 18, 2, 3},
    {30, 18, 3, 2},
    {31, 18, 0, 3},
    {31, 18, 1, 3},
    {31, 18, 2, 3},
    {31, 18, 3, 3},
    {32, 18, 0, 2},
    {32, 18, 1, 2},
    {32, 18, 2, 2},
    {32, 18, 3, 2},
    {33, 18, 0, 3},
    {33, 18, 1, 3},
    {33, 18, 2, 3},
    {33, 18, 3, 3},
    {34, 18, 0, 3},
    {34, 18, 1, 3},
    {34, 18, 2, 3},
    {34, 18, 3, 3},
    {35, 18, 0, 2},
    {35, 18, 1, 2},
    {35, 18, 2, 3},
    {35, 18, 3, 2},
    {36, 18, 0, 2},
    {36, 18, 1, 2},
    {36, 18, 2, 2},
    {36, 18, 3, 2},
    {188, 18, 0, 3},
    {188, 18, 1, 3},
    {188, 18, 2, 3},
    {188, 18, 3, 3},
    {37, 18, 0, 2},
    {37, 18, 1, 2},
    {37, 18, 2, 3},
    {37, 18, 3, 2},
    {16, 19, 0, 13},
    {16, 19, 1, 13},
    {16, 19, 2, 13},
    {16, 19, 3, 12},
    {17, 19, 0, 37},
    {17, 19, 1, 37},
    {17, 19, 2, 37},
    {17, 19, 3, 39},
    {18, 19, 0, 13},
    {18, 19, 1, 13},
    {18, 19, 2, 13},
    {18, 19, 3, 12},
    {19, 19, 0, 37},
    {19, 19, 1, 37},
    {19, 19, 2, 37},
    {19, 19, 3, 38},
    {21, 19, 0, 9},
    {21, 19, 1, 9},
    {21, 19, 2, 9},
    {21, 19, 3, 9},
    {22, 19, 0, 3},
    {22, 19, 1, 3},
    {22, 19, 2, 3},
    {22, 19, 3, 3},
    {23, 19, 0, 3},
    {23, 19, 1, 3},
    {23, 19, 2, 3},
    {23, 19, 3, 3},
    {24, 19, 0, 3},
    {24, 19, 1, 2},
    {24, 19, 2, 2},
    {24, 19, 3, 3},
    {25, 19, 0, 3},
    {25, 19, 1, 3},
    {25, 19, 2, 3},
    {25, 19, 3, 3},
    {26, 19, 0, 2},
    {26, 19, 1, 2},
    {26, 19, 2, 2},
    {26, 19, 3, 2},
    {27, 19, 0, 3},
    {27, 19, 1, 3},
    {27, 19, 2, 3},
    {28, 19, 0, 3},
    {28, 19, 1, 3},
    {28, 19, 2, 3},
    {28, 19, 3, 2},
    {29, 19, 0, 3},
    {29, 19, 1, 3},
    {29, 19, 2, 2},
    {29, 19, 3, 3},
    {30, 19, 0, 3},
    {30, 19, 1, 3},
    {30, 19, 2, 3},
    {30, 19, 3, 3},
    {31, 19, 0, 3},
    {31, 19, 1, 3},
    {31, 19, 2, 3},
    {31, 19, 3, 3},
    {32, 19, 0, 2},
    {32, 19, 1, 2},
    {32, 19, 2, 2},
    {32, 19, 3, 2},
    {33, 19, 0, 3},
    {33, 19, 1, 3},
    {33, 19, 2, 3},
    {33, 19, 3, 3},
    {34, 19, 0, 3},
    {34, 19, 1, 3},
    {34, 19, 2, 3},
    {34, 19, 3, 3},
    {35, 19, 0, 3},
    {35, 19, 1, 3},
    {35, 19, 2, 3},
    {35, 19, 3, 3},
    {36, 19, 0, 3},
    {36, 19, 1, 3},
    {36, 19, 2, 2},
    {36, 19, 3, 3},
    {188, 19, 0, 3},
    {188, 19, 1, 3},
    {188, 19, 2, 3},
    {188, 19, 3, 3},
    {37, 19, 0, 3},
    {37, 19, 1, 3},
    {37, 19, 2, 3},
    {37, 19, 3, 3},
    {16, 22, 0, 3},
    {16, 22, 1, 3},
    {16, 22, 2, 3},
    {16, 22, 3, 2},
    {17, 22, 0, 3},
    {17, 22, 1, 3},
    {17, 22, 2, 3},
    {17, 22, 3, 2},
    {18, 22, 0, 3},
    {18, 22, 1, 3},
    {18, 22, 2, 3},
    {18, 22, 3, 2},
    {19, 22, 0, 3},
    {19, 22, 1, 3},
    {19, 22, 2, 3},
    {19, 22, 3, 2},
    {21, 22, 0, 2},
    {21, 22, 1, 2},
    {21, 22, 2, 2},
    {21, 22, 3, 2},
    {22, 22, 0, 3},
    {22, 22, 1, 2},
    {22, 22, 2, 3},
    {22, 22, 3, 2},
    {23, 22, 0, 2},
    {23, 22, 1, 2},
    {23, 22, 2, 3},
    {23, 22, 3, 3},
    {24, 22, 0, 3},
    {24, 22, 1, 2},
    {24, 22, 2, 2},
    {24, 22, 3, 3},
    {25, 22, 0, 3},
    {25, 22, 1, 2},
    {25, 22, 2, 3},
    {25, 22, 3, 3},
    {26, 22, 0, 2},
    {26, 22, 1, 2},
    {26, 22, 2, 2},
    {26, 22, 3, 2},
    {27, 22, 0, 3},
    {27, 22, 1, 3},
    {27, 22, 2, 3},
    {28, 22, 0, 2},
    {28, 22, 1, 2},
    {28, 22, 2, 2},
    {28, 22, 3, 3},
    {29, 22, 0, 2},
    {29, 22, 1, 2},
    {29, 22, 2, 3},
    {29, 22, 3, 2},
    {30, 22, 0, 2},
    {30, 22, 1, 2},
    {30, 22, 2, 3},
    {30, 22, 3, 2},
    {31, 22, 0, 2},
    {31, 22, 1, 2},
    {31, 22, 2, 3},
    {31, 22, 3, 2},
    {32, 22, 0, 2},
    {32, 22, 1, 2},
    {32, 22, 2, 3},
    {32, 22, 3, 2},
    {33, 22, 0, 2},
    {33, 22, 1, 2},
    {33, 22, 2, 3},
    {33, 22, 3, 2},
    {34, 22, 0, 2},
    {34, 22, 1, 2},
    {34, 22, 2, 3},
    {34, 22, 3, 2},
    {35, 22, 0, 2},
    {35, 22, 1, 2},
    {35, 22, 2, 3},
    {35, 22, 3, 2},
    {36, 22, 0, 2},
    {36, 22, 1, 2},
    {36, 22, 2, 3},
    {36, 22, 3, 2},
    {188, 22, 0, 2},
    {188, 22, 1, 2},
    {188, 22, 2, 2},
    {188, 22, 3, 2},
    {37, 22, 0, 2},
    {37, 22, 1, 2},
    {37, 22, 2, 3},
    {37, 22, 3, 2},
    {16, 20, 0, 13},
    {16, 20, 1, 13},
    {16, 20, 2, 13},
    {17, 20, 0, 37},
    {17, 20, 1, 37},
    {17, 20, 2, 37},
    {17, 20, 3, 39},
    {18, 20, 0, 13},
    {18, 20, 1, 13},
    {18, 20, 2, 13},
    {19, 20, 0, 37},
    {19, 20, 1, 37},
    {19, 20, 2, 37},
    {19, 20, 3, 38},
    {22, 20, 0, 3},
    {22, 20, 2, 3},
    {23, 20, 2, 3},
    {23, 20, 3, 3},
    {24, 20, 3, 3},
    {25, 20, 0, 3},
    {25, 20, 2, 3},
    {25, 20, 3, 3},
    {26, 20, 2, 2},
    {27, 20, 0, 3},
    {27, 20, 1, 3},
    {27, 20, 2, 3},
};

// Not every combination has a row: styles 17, 18, 19 and 22 have 87 rows each, with variable 27
// missing for class 3, and style 20 has just 26.
constexpr int kStyleRows = static_cast<int>(sizeof kStyles / sizeof kStyles[0]);
// Stops the build when a row is added or lost by accident; a deliberate change of kStyles must
// change this number too.
static_assert(kStyleRows == 374);

using StyleArray = std::array<int, 337>;
// [style slot][class]: slots 0..4 are the styles 17, 18, 19, 20 and 22.
std::array<std::array<StyleArray, 4>, 5> sys_styles{};

// Packs the style value types into array positions. Type 21 lies inside the range but has no rows
// in kStyles, so it gets -1 like any unknown type, and callers must test for that before indexing.
int style_slot(int style) {
  switch (style) {
    case 17: return 0;
    case 18: return 1;
    case 19: return 2;
    case 20: return 3;
    case 22: return 4;
    default: return -1;
  }
}

// Compares text with each ";"-separated accepted text (after skip characters).
bool accepts(const char* list, const char* text, std::size_t skip) {
  std::string all = list;
  std::size_t start = 0;
  // The bound includes all.size() so that the last item is still examined; after it, start becomes
  // size + 1 and the loop ends.
  while (start <= all.size()) {
    std::size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    std::string item = all.substr(start, end - start);
    // Items shorter than skip are kept whole. With skip 2 the list "~ ON;1" therefore offers "ON"
    // and "1", although only its first item carries the "~ " marker.
    if (item.size() >= skip) item = item.substr(std::min(skip, item.size()));
    if (strcasecmp(item.c_str(), text) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// Bounds check shared by the accessors. It returns null without reporting, so callers that expect
// bad ids can use it quietly, while value_row adds the error report. The pointer refers to the
// static table and must not be freed.
const hrw_value_info* hrw_b_val_get_rec_ptr(int id) {
  return id >= 0 && id < HRW_VALUE_TYPE_COUNT ? &kValues[id] : nullptr;
}

namespace {

// The row of a value type, or null after an internal error naming the accessor.
const hrw_value_info* value_row(int id, const char* accessor) {
  const hrw_value_info* row = hrw_b_val_get_rec_ptr(id);
  if (row == nullptr) hrw_u_msgs_internal_error(1, hrw_u_util_call_string("%s()", accessor));
  return row;
}

// The row of the style table, or null after an internal error naming the accessor.
const hrw_pdef_row* style_row(int index, const char* accessor) {
  const hrw_pdef_row* row = hrw_b_pdef_get_rec_ptr(index);
  if (row == nullptr) hrw_u_msgs_internal_error(1, hrw_u_util_call_string("%s()", accessor));
  return row;
}

}  // namespace

// An id out of range gives 0 after the error report, which is also the id of the not_applicable
// row, so the result alone does not tell the two apart.
int hrw_b_val_get_value_type(int id) {
  const hrw_value_info* row = value_row(id, "hrw_b_val_get_value_type");
  return row != nullptr ? row->id : 0;
}

// Rows 0, 1 and 30 are the placeholders for text that is no keyword, and give 0 here.
int hrw_b_val_get_is_pdef_value_type(int id) {
  const hrw_value_info* row = value_row(id, "hrw_b_val_get_is_pdef_value_type");
  return row != nullptr && row->keyword ? 1 : 0;
}

int hrw_b_val_get_is_default_value_type(int id) {
  const hrw_value_info* row = value_row(id, "hrw_b_val_get_is_default_value_type");
  return row != nullptr && row->is_default ? 1 : 0;
}

// Returns the text as stored, so default types keep their marker: 31 gives "~ ON".
// hrw_b_val_get_pdef_value_string strips it.
const char* hrw_b_val_get_value_string(int id) {
  const hrw_value_info* row = value_row(id, "hrw_b_val_get_value_string");
  return row != nullptr ? row->display : nullptr;
}

// The result is the raw list with ";" between alternatives, such as "PARTIAL;PART", and must be
// split before it is compared with user text.
const char* hrw_b_val_get_valid_value_strings(int id) {
  const hrw_value_info* row = value_row(id, "hrw_b_val_get_valid_value_strings");
  return row != nullptr ? row->accepted : nullptr;
}

int hrw_b_val_db_check(int x) {
  // Lookups index kValues by id, so each row must sit at the position its id names. One row
  // inserted in the middle would shift those after it, and each shifted row is reported. Row 0 is
  // left out of the check, and x is handed back unchanged.
  for (int i = 1; i < HRW_VALUE_TYPE_COUNT; ++i)
    if (kValues[i].id != i) hrw_u_msgs_internal_error(2, "hrw_b_val_db_check");
  return x;
}

// Gives null both for ids out of range and for the placeholder rows, with no error report. The
// result may point two characters into the stored literal, so it stays valid for the life of the
// program.
const char* hrw_b_val_get_pdef_value_string(int id) {
  const hrw_value_info* row = hrw_b_val_get_rec_ptr(id);
  if (row == nullptr || !row->keyword) return nullptr;
  return std::strncmp(row->display, "~ ", 2) == 0 ? row->display + 2 : row->display;
}

int hrw_acf_get_value_string(int value_type, char* buffer, int size) {
  const char* text = hrw_b_val_get_pdef_value_string(value_type);
  // A type without keyword text writes an empty string, so the caller's buffer does not keep old
  // contents. The return value is the type passed in and says nothing about success.
  if (buffer != nullptr && size > 0) ge_strncpy(buffer, text != nullptr ? text : "", static_cast<unsigned>(size));
  return value_type;
}

// Null and unknown text are kept apart: null gives 0, while empty or unrecognised text gives 1.
int hrw_string_to_value_type(const char* text) {
  if (text == nullptr) return 0;
  if (*text == '\0') return 1;
  // The first matching row wins, so table order decides between rows that accept the same text.
  // "1" gives 2 (ON) and not 43, "0" gives 3 (OFF) and not 44, and "-1" gives 37 and not 40.
  // Reordering the rows or their accepted texts would change these results.
  for (const hrw_value_info& row : kValues)
    if (accepts(row.accepted, text, 0)) return row.id;
  return 1;
}

int hrw_string_to_default_value_type(const char* text) {
  if (text == nullptr) return 0;
  if (*text == '\0') return 30;
  for (const hrw_value_info& row : kValues)
    if (row.accepted[0] == '~' && accepts(row.accepted, text, 2)) return row.id;
  return 30;
}

// The range covers the SYS_ names, so it depends on those six rows staying next to each other in
// kValues.
int hrw_b_val_is_hidden_value_type(int id) { return id >= 17 && id <= 22 ? 1 : 0; }

// Compares display text after the default marker is removed, so 2 and 31 are equivalent as "ON",
// and so are 37 and 40 as "-1". Types 2 and 43 are not, although "1" is accepted for both. A
// placeholder type is not equivalent even to itself, because it has no keyword text.
int hrw_is_equivalent_value_type(int a, int b) {
  const char* ta = hrw_b_val_get_pdef_value_string(a);
  const char* tb = hrw_b_val_get_pdef_value_string(b);
  return ta != nullptr && tb != nullptr && strcasecmp(ta, tb) == 0 ? 1 : 0;
}

// Folds many keywords into a few codes: the first choice of an option gives 0, the second 1 and
// the third 3. The code 2 means that no choice was recognised, and default types such as 31 fall
// there as well. Types 37 and 38 yield the numbers they spell, -1 and 32.
int hrw_value_type_to_at_value(int /*variable*/, int id) {
  switch (id) {
    case 2: case 5: case 8: case 11: case 41: case 43: case 45: case 46: return 0;
    case 3: case 6: case 10: case 12: case 42: case 44: return 1;
    case 7: case 9: case 13: return 3;
    case 37: return -1;
    case 38: return 32;
    default: return 2;
  }
}

int hrw_string_to_at_value(int variable, const char* text) {
  // Two steps, for example "off" to type 3 to value 1, or "part" to type 9 to value 3. Null and
  // unknown text take types 0 and 1, and both end as 2.
  return hrw_value_type_to_at_value(variable, hrw_string_to_value_type(text));
}

// Quiet bounds check for the style rows. A caller can walk the table from index 0 until null comes
// back, without needing the row count.
const hrw_pdef_row* hrw_b_pdef_get_rec_ptr(int index) {
  return index >= 0 && index < kStyleRows ? &kStyles[index] : nullptr;
}

// A bad index is reported by style_row and then gives 0. No row of kStyles uses variable 0, so
// here 0 does mark a failure.
int hrw_b_pdef_get_variable_type(int index) {
  const hrw_pdef_row* row = style_row(index, "hrw_b_pdef_get_variable_type");
  return row != nullptr ? row->variable : 0;
}

int hrw_b_pdef_get_style_value_type(int index) {
  const hrw_pdef_row* row = style_row(index, "hrw_b_pdef_get_style_value_type");
  return row != nullptr ? row->style : 0;
}

// Here 0 is also a real family class, so a caller must keep the index in range and cannot detect a
// failure from the result.
int hrw_b_pdef_get_synthesis_family(int index) {
  const hrw_pdef_row* row = style_row(index, "hrw_b_pdef_get_synthesis_family");
  return row != nullptr ? row->family_class : 0;
}

int hrw_b_pdef_get_value_type(int index) {
  const hrw_pdef_row* row = style_row(index, "hrw_b_pdef_get_value_type");
  return row != nullptr ? row->value_type : 0;
}

int hrw_b_pdef_init_sys_styles(int x) {
  for (const hrw_pdef_row& row : kStyles) {
    const int slot = style_slot(row.style);
    // Checked before indexing, since slot and class become array subscripts. A bad row is reported
    // and skipped, and the rest of the table is still loaded. The variable is used as a subscript
    // directly, so the rows must keep it from 0 to 336, the bounds of StyleArray.
    if (slot < 0 || row.family_class < 0 || row.family_class > 3) {
      hrw_u_msgs_internal_error(3, hrw_u_util_call_string("%s()", "hrw_b_pdef_init_sys_styles"));
      continue;
    }
    // Row {19, 17, 3, 38} lands in slot 0, class 3, element 19 with the value 38. Cells without a
    // row keep the 0 from the array's initialiser, and if two rows named the same cell the later
    // one would win. Running the function again writes the same values.
    sys_styles[static_cast<std::size_t>(slot)][static_cast<std::size_t>(row.family_class)]
              [static_cast<std::size_t>(row.variable)] = row.value_type;
  }
  return x;
}

int hrw_b_pdef_get_logic_spec(int style, int family_class, int variable) {
  // The static initialiser loads the array on the first call and only then, and the language makes
  // concurrent first calls wait for it. The value of filled has no use beyond triggering that
  // load.
  static const bool filled = hrw_b_pdef_init_sys_styles(1) != 0;
  (void)filled;
  const int slot = style_slot(style);
  // An unknown style or class counts as a caller error and is reported, unlike a variable out of
  // range below, which quietly gives 0.
  if (slot < 0 || family_class < 0 || family_class > 3) {
    hrw_u_msgs_internal_error(3, "hrw_b_pdef_get_logic_spec()");
    return 0;
  }
  // ACF_VARIABLE_LIMIT must not exceed the 337 elements of StyleArray, or the subscript below
  // could run past its end.
  if (variable < 0 || variable >= ACF_VARIABLE_LIMIT) return 0;
  // A result of 0 means that the style says nothing about the variable, as for style 20 with
  // variable 21. Callers should treat it as no setting and not as a value to apply.
  return sys_styles[static_cast<std::size_t>(slot)][static_cast<std::size_t>(family_class)]
                   [static_cast<std::size_t>(variable)];
}

// Writes the styles only into a project that lacks them and returns 1 when it did so, or 0 when it
// left the project alone.
int hrw_init_styles(hrw_hnode_id node) {
  acf_assignment_info probe{};
  // Kept in a named string because the probe stores only the c_str() pointer, which has to stay
  // valid through the search.
  const std::string normal_slate = std::string("NORMAL.") + ge_ss_short_family_name(1);
  probe.file_types = ACF_FILE_ACF;
  probe.section_type = 20;
  probe.section_id = normal_slate.c_str();
  // One assignment found in the NORMAL section of class 1 counts as proof that the styles are
  // present; the other sections are not examined.
  if (acf_get_next_assignment(node, &probe) != nullptr) return 0;
  for (const hrw_pdef_row& row : kStyles) {
    // Only the 261 rows of styles 17 to 19 are written. Styles 20 and 22 stay internal and are
    // reached through hrw_b_pdef_get_logic_spec.
    if (row.style < 17 || row.style > 19) continue;
    // Adding 4 steps over "SYS_", so "SYS_FAST" is written under the user name "FAST". This relies
    // on the display texts of types 17 to 19 starting with that prefix. The string is declared
    // inside the loop and outlives the call that reads its pointer.
    const std::string id = std::string(kValues[row.style].display + 4) + "." + ge_ss_short_family_name(row.family_class);
    acf_assignment_info d{};
    d.file_types = ACF_FILE_ACF;
    d.section_type = 20;
    d.section_id = id.c_str();
    d.variable = row.variable;
    // Stores the keyword text and not the type number, so row {16, 18, 3, 11} is written as "AUTO"
    // in the FAST section of class 3.
    d.value = kValues[row.value_type].display;
    d.quiet = 1;
    d.keep_existing = 1;
    acf_add_assignment(node, &d);
  }
  // Reports that writing was attempted; the results of the separate additions are not examined.
  return 1;
}
