// Context help of a waveform editor window: the help topic of the screen
// object under a context-help click, for a node waveform by its level at
// the clicked time.

#include "genlib/ge_string.h"
#include "hlpw/hlp.h"
#include "wedw/wed_wave.h"
#include "wedw/wedc_internal.h"

namespace {

// Turns a context-help click into the name of one help topic and opens it. wed_c_help_context
// unpacks the click and hit-tests it against the display, then keyword_of maps the object number
// to a topic. For a waveform, wed_c_help_get_scalar_keyword reads the level under the pointer from
// the channel file. The general topic stands in where nothing more exact is found.
constexpr int kContextHelpClick = 2;
constexpr const char* kGeneral = "we_context";

// The result is either a literal or the caller's level_keyword buffer, so that buffer must outlive
// the use of the returned pointer. The selection matters only to cases 23 to 26.
const char* keyword_of(HWND window, int object, int x, int y, char* level_keyword, int size) {
  const wed_db_id db = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  const bool selected = db != WED_NULL_INST && (wed_b_sel_is_wave(db, h) || wed_b_sel_is_signal(db, h));
  switch (object) {
    case 1: return "we_basic_handle";
    case 2: return "we_basic_name";
    case 3: return "we_basic_type";
    case 6: return "we_basic_value";
    case 7: return "we_basic_timescale";
    case 8: wed_c_help_get_scalar_keyword(window, x, y, level_keyword, size); return level_keyword;
    case 9: return "we_basic_machsig";
    case 10: return "we_basic_bussig";
    case 11: return "we_basic_text";
    case 15:
    case 17: return "we_basic_stitch";
    case 16:
    case 19: return "we_basic_separator";
    case 20: return "we_basic_refcursor";
    case 21:
    case 22: return "we_basic_cursorbutton";
    case 23:
    case 24: return selected ? "we_basic_endfield" : "we_basic_timefield";
    case 25:
    case 26: return selected ? "we_basic_startfield" : "we_basic_reffield";
    case 27: return "we_basic_interval";
    default: return kGeneral;
  }
}

}  // namespace

void wed_c_help_get_scalar_keyword(HWND window, int x, int y, char* keyword, int size) {
  // Written first so that each early return below still leaves a usable topic.
  ge_strncpy(keyword, kGeneral, size);
  const wed_db_id db = wed_c_inst_get_db_id(window);
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (db == WED_NULL_INST || d == nullptr || h == WED_NULL_SCF) return;
  const int row = wed_d_map_find_row_in_window(d, y);
  sca_time t = 0;
  wed_d_map_find_time_in_window(d, x, &t, 0);
  // Comes after the other checks because once it succeeds, the matching wed_end_request_read_scf
  // must run.
  if (!wed_request_read_scf_no_err_msg(db, h, 0)) return;
  std::int16_t level = -1;
  if (wed_b_node_get_level_at_time(db, h, wed_b_dsp_get_id(db, row), t, &level)) {
    static constexpr const char* kByLevel[] = {"we_basic_lowsig", "we_basic_highsig", "we_basic_xsig",
                                               "we_basic_zsig"};
    // Level 2, for example, picks we_basic_xsig; a level outside 0 to 3 keeps the general topic.
    if (level >= 0 && level <= 3) ge_strncpy(keyword, kByLevel[level], size);
  }
  wed_end_request_read_scf(db, h, 0);
}

void wed_c_help_context(HWND window, WPARAM kind, LPARAM point) {
  if (static_cast<int>(kind) != kContextHelpClick) return;
  // The signed cast keeps negative client coordinates: a low word of 0xFFF6 becomes -10, not
  // 65526.
  const int x = static_cast<std::int16_t>(LOWORD(point));
  const int y = static_cast<std::int16_t>(HIWORD(point));
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(window);
  if (d == nullptr) return;
  int selected = 0;
  const int object = wed_d_map_winxy_to_object(d, x, y, &selected);
  char level_keyword[257] = "";
  char keyword[257] = "";
  ge_strncpy(keyword, keyword_of(window, object, x, y, level_keyword, sizeof level_keyword), sizeof keyword);
  hlp_display_help_topic(keyword);
}
