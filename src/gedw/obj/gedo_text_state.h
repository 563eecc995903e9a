// The state of text entry and character selection shared by their files.
#pragma once

#include "gedw/obj/gedo_internal.h"

namespace gedo {

struct text_state {
  gio_rect obj_border{0, 0, 0, 0};  // database border of the text last ended or selected
  gio_record_type last_rec_type = 0;
  gio_record_id last_rec_id = 0;
  gio_point sel_start_point{0, 0};
  gio_point sel_end_point{0, 0};
  gio_record_id sel_his_rec_id = 0;
  int cont_sel_on = 0;
};
text_state& ts();

}  // namespace gedo
