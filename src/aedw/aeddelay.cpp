// Delay-prediction requests of the floorplan: the node names of the
// selection (or the one name the assignment field shows) handed to the
// timing analyzer through the frame window, and the requests to predict
// and to clear.

#include <strings.h>

#include "aedw/aed_asg.h"
#include "aedw/aed_db.h"
#include "aedw/aed_dsp.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"

namespace {

constexpr unsigned kQlsmTaPredict = 1052;  // WM_USER+28
constexpr unsigned kQlsmTaClear = 1054;    // WM_USER+30

}  // namespace

void aed_process_delay(int dsp_id, unsigned message) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id == nullptr) return;
  char single[AEDC_NODE_NAME_SIZE] = "";
  const bool all = aed_all_assignments_selected(d, single, sizeof single) != 0;
  for (AEDS_OBJECT* o = aed_get_first_selected_rec_id(d->db_id); o != nullptr; o = aed_get_next_selected_rec_id(d->db_id))
    for (aed_list_node<aed_name>* n = o->assignments; n != nullptr; n = n->next) {
      if (!all && strcasecmp(n->data->text, single) != 0) continue;
      char name[AEDC_NODE_NAME_SIZE];
      ge_strncpy(name, n->data->text, sizeof name);
      ge_send_message(aed_mdi_frame_window, message, 0, reinterpret_cast<LPARAM>(name));
    }
}

void aed_delay_predict(int) { ge_send_message(aed_mdi_frame_window, kQlsmTaPredict, 0, 0); }

void aed_delay_clear(int) { ge_send_message(aed_mdi_frame_window, kQlsmTaClear, 0, 0); }
