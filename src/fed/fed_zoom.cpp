// Zoom steps, the view origins and their limits, and scrolling: the part of
// the viewer's zoom and scroll handling that needs no window.

#include <algorithm>

#include "fed/fed_internal.h"

int fed_scale = 2;
int fed_x0[2], fed_y0[2];
int fed_min_x0[2], fed_max_x0[2], fed_min_y0[2], fed_max_y0[2];
int fed_select_pen0_width = 1, fed_select_pen1_width = 1;

int fed_zoom_new_scale(int id, int old_scale) {
  if (id == FED_ID_ZOOM_IN) return old_scale > FED_MAX_SCALE - 1 ? FED_MAX_SCALE : old_scale * 2;
  if (id == FED_ID_ZOOM_OUT) return old_scale <= FED_MIN_SCALE ? FED_MIN_SCALE : old_scale / 2;
  return old_scale;
}

bool fed_zoom_in_enabled(int scale) { return scale <= FED_MAX_SCALE - 1; }
bool fed_zoom_out_enabled(int scale) { return scale > FED_MIN_SCALE; }

namespace {

// One axis of the limits: a picture larger than the view scrolls from 0 to
// its overhang; a smaller one may move anywhere within the view.
void fed_axis_limits(int pict, int visible, int* min, int* max) {
  *max = pict - visible;
  *min = 0;
  if (*max < 0) {
    *min = *max;
    *max = 0;
  }
}

// The page of a scroll request in units: half the slack when the picture is
// smaller than the view, else seven eighths of the client extent.
int fed_scroll_page(int min_limit, int extent) {
  const int pixels = min_limit < 0 ? (((-min_limit) / 2) * fed_scale) / 2 : extent * 7 / 8;
  return std::max((pixels * 2) / fed_scale, 1);
}

}  // namespace

void fed_compute_limits(int view, const RECT& client) {
  const int width = static_cast<int>(client.right - client.left) * 2 / fed_scale;
  const int height = static_cast<int>(client.bottom - client.top) * 2 / fed_scale;
  fed_axis_limits(fed_pict_x, width, &fed_min_x0[view], &fed_max_x0[view]);
  fed_axis_limits(fed_pict_y, height, &fed_min_y0[view], &fed_max_y0[view]);
}

void fed_clamp_origin(int view) {
  if (fed_x0[view] > fed_max_x0[view]) fed_x0[view] = fed_max_x0[view];
  if (fed_x0[view] < fed_min_x0[view]) fed_x0[view] = fed_min_x0[view];
  if (fed_y0[view] > fed_max_y0[view]) fed_y0[view] = fed_max_y0[view];
  if (fed_y0[view] < fed_min_y0[view]) fed_y0[view] = fed_min_y0[view];
}

void fed_zoom_origin(int view, const RECT& client, int old_scale, int new_scale, const POINT* selected) {
  int fx = static_cast<int>(client.left + client.right) / 2;
  int fy = static_cast<int>(client.top + client.bottom) / 2;
  if (selected != nullptr && selected->x >= client.left && selected->x < client.right &&
      selected->y >= client.top && selected->y < client.bottom) {
    fx = static_cast<int>(selected->x);
    fy = static_cast<int>(selected->y);
  }
  fx = fx * 2 / old_scale + fed_x0[view];
  fy = fy * 2 / old_scale + fed_y0[view];
  fed_x0[view] = fx - (static_cast<int>(client.right - client.left) * 2 / new_scale) / 2;
  fed_y0[view] = fy - (static_cast<int>(client.bottom - client.top) * 2 / new_scale) / 2;
  const int saved = fed_scale;
  fed_scale = new_scale;
  fed_compute_limits(view, client);
  fed_clamp_origin(view);
  if (new_scale < old_scale) {
    if (fed_min_x0[view] < 0) fed_x0[view] = fed_min_x0[view] / 2;
    if (fed_min_y0[view] < 0) fed_y0[view] = fed_min_y0[view] / 2;
    fed_clamp_origin(view);
  }
  fed_scale = saved;
}

bool fed_scroll_origin(int view, bool x_axis, int code, int thumb, int extent) {
  int& origin = x_axis ? fed_x0[view] : fed_y0[view];
  const int page = fed_scroll_page(x_axis ? fed_min_x0[view] : fed_min_y0[view], extent);
  switch (code) {
    case SB_LINEUP: origin += std::min(-(page / 8), -1); break;
    case SB_LINEDOWN: origin += std::max(page / 8, 1); break;
    case SB_PAGEUP: origin -= page; break;
    case SB_PAGEDOWN: origin += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: origin = thumb; break;
    default: return false;
  }
  fed_clamp_origin(view);
  return true;
}
