// The window's commands beyond typing and the Edit menu, by menu id.

#include "tedw/win/tedc_more.h"

int ted_c_more_command(HWND window, UINT id) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  switch (id) {
    case 0x5050:
      ted_s_brac_do_brace_matching(r->dsp_id);
      r->state = 0;
      return 1;
    default: return 0;
  }
}
