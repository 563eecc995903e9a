// Printing drawings: one page at 25, 50, 75 or 100 %, or the drawing spread
// over four or nine pages that can be put together, with page headers.
#pragma once

#include "gedw/dsp/gedd.h"

// Reads PRINT_THICK_BUS_LINES of "Graphic Editor".
void ged_d_prt_init();
// Prints copies of the drawing of a window display; returns the display.
ged_dsp_id ged_d_prt_draw(ged_dsp_id display, int options, int scale, int copies);
HDC ged_d_prt_create_printer_dc(ged_dsp_id display);
// Maps a piece {x0, y0, x1, y1} of the printed region (rows from the top)
// onto the paper of a printer display for a scale code and page.
void ged_d_prt_map_area_to_page(ged_dsp_id display, int scale, const gio_rect& piece, int page);
// The size of a connection dot of half-size v on a printer page, in the
// page's window units: 2v device pixels with PRINT_THICK_BUS_LINES, else v.
std::int32_t ged_d_prt_phy_to_log(ged_dsp_id display, std::int32_t v);

// The drawing's extent on the paper for a scale code: the usable width and
// height (the page less four offsets, and the header), reduced by the code.
ged_size ged_d_prt_extent(ged_size page, POINT offset, int header_height, int scale);
// The piece {x0, y0, x1, y1} of a region (rows from the top) that page
// prints of n × n pages.
gio_rect ged_d_prt_piece(int n, int page, ged_size region);
// Where a page's piece lies on the paper: each of -1 against the left (top)
// edge, 0 centred, 1 against the right (bottom) edge.
void ged_d_prt_placement(int n, int page, int* horizontal, int* vertical);
// The paper position of a piece of the device size in the extent.
POINT ged_d_prt_place(int horizontal, int vertical, ged_size page, POINT offset, ged_size extent, ged_size piece);
// Whether the header of a page goes to the bottom of the paper.
bool ged_d_prt_header_at_bottom(int n, int page);
// The header height of the document being printed (0 before a header).
int ged_d_prt_header_height();
