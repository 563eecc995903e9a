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
    case 0x4201:
    case 0x4202:
    case 0x4203:
      ted_c_lang_read_tpl(window, id == 0x4201 ? 0 : id == 0x4202 ? 1 : ted_c_lang_is_vhdl_file(window));
      r->state = 0;
      return 1;
    default: return 0;
  }
}
