// Syntax colours of the text windows: the colour-table rows refilled after
// paints, edits and small scrolls in every window of a document, the colour
// states brought up to the last visible line on demand, and the rest
// computed in the background by a window timer (id 2) that gives way to
// input.
#pragma once

#include <cstdint>

#include "tedw/dsp/tedd.h"

inline constexpr UINT TED_SYNTAX_TIMER = 2;
inline constexpr UINT TED_SYNTAX_TIMER_PERIOD = 250;
inline constexpr int TED_SYNTAX_STEP = 25;

// Fills the colour rows of lines first .. last, the first into `row`.
void ted_s_tkpr_fill_color_table(ted_dsp_id dsp, std::int32_t first, std::int32_t last, std::int32_t row);
// After a scroll of one or two lines (23 up, 24 down): the rows move and
// the exposed ones are refilled.
void ted_d_draw_update_syntax_colors_on_up_down_scroll(ted_dsp_id dsp, int type);
void ted_d_draw_update_syntax_colors_for_all_shared(ted_dsp_id dsp, std::int32_t first, std::int32_t last,
                                                    int type);
void ted_d_draw_update_syntax_color_states(ted_dsp_id dsp, int reason);
// Recomputes the states after an edit of paint type `type`; *first and
// *last: the lines whose colours changed.
void ted_d_draw_update_syntax_color_states_on_edit(ted_dsp_id dsp, std::int32_t* first, std::int32_t* last,
                                                   int type);
void ted_d_draw_start_syntax_color_timer(ted_dsp_id dsp);
void ted_d_draw_kill_syntax_color_timer(ted_dsp_id dsp);
// One tick (finish 0), or every remaining state at once (finish 1).
void ted_d_draw_syntax_color_timer(ted_dsp_id dsp, int finish);
// Whether the display holds its document's timer.
int ted_d_draw_syntax_timer_is_on(ted_dsp_id dsp);
// Colour rows filled since the program started (for the tests of refills).
std::uint64_t ted_d_draw_get_rows_filled();
