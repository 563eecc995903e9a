// The window's commands beyond typing and the Edit menu, by menu id.

#include "tedw/win/tedc_asg.h"
#include "tedw/win/tedc_more.h"

// The dialogs the commands ask through; tests put their own in.
ted_dialog_calls ted_dialogs = {ted_w_dlg_get_tpl_item, ted_w_dlg_find, ted_w_dlg_replace, ted_w_dlg_confirm};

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
    case 0x4402:
    case 0x4408:
      ted_c_find_text(window);
      break;
    case 0x4404:
      ted_c_find_next(window);
      break;
    case 0x4405:
      ted_c_find_prev(window);
      break;
    case 0x4406:
      ted_c_find_last_edit(window);
      break;
    case 0x4407:
    case 0x4409:
      ted_c_find_replace(window);
      break;
    default:
      return ted_c_assign_command(window, id);
  }
  r->state = 0;
  return 1;
}
