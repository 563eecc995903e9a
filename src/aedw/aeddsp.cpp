// The display records of the floorplan windows: 19 slots (slot 0 is never
// handed out), and what the control panel shows of them.

#include "aedw/aed_dsp.h"

#include <cstring>

#include "aedw/aed_asg.h"
#include "aedw/aed_msg.h"
#include "genlib/ge_string.h"

HWND aed_mdi_frame_window = nullptr;

namespace {

constexpr const char* kUnit = "aeddsp";

aed_display aed_display_instances[AED_MAX_DISPLAY_INSTANCES];

}  // namespace

void aed_display_init() {
  for (aed_display& d : aed_display_instances) d.free_slot = 1;
}

int aed_create_display_instance() {
  for (int id = AED_FIRST_MEMBER; id < AED_MAX_DISPLAY_INSTANCES; ++id) {
    aed_display& d = aed_display_instances[id];
    if (!d.free_slot) continue;
    d = aed_display{};
    d.free_slot = 0;
    d.eqn_table_id = AEDC_NULL_EQDB_ID;
    return id;
  }
  return 0;
}

int aed_duplicate_display_instance(int dsp_id) {
  const int ret = aed_create_display_instance();
  AED_ASSERT(ret != 0 && dsp_id != 0, "ret != 0 && dsp_id != 0", kUnit);
  aed_display_instances[ret] = *aed_get_display(dsp_id);
  aed_display_instances[ret].free_slot = 0;
  return ret;
}

void aed_delete_display_instance(int dsp_id) {
  AED_ASSERT(dsp_id >= AED_FIRST_MEMBER && dsp_id < AED_MAX_DISPLAY_INSTANCES,
             "dsp_id >= AED_FIRST_MEMBER && dsp_id < AED_MAX_DISPLAY_INSTANCES", kUnit);
  aed_display& d = aed_display_instances[dsp_id];
  if (d.free_slot) aed_fail_internal(kUnit, __LINE__);
  d.free_slot = 1;
  // A pending edit of this window is forgotten with it: the next window in
  // its slot has made no edit and must not skip its first reload.
  if (aed_edit_display == dsp_id) {
    aed_load_assignments = 1;
    aed_edit_display = 0;
  }
}

aed_display* aed_get_display(int dsp_id) {
  AED_ASSERT(dsp_id > 0 && dsp_id < AED_MAX_DISPLAY_INSTANCES, "dsp_id > 0 && dsp_id < AED_MAX_DISPLAY_INSTANCES",
             kUnit);
  return &aed_display_instances[dsp_id];
}

int aed_get_current_chip_name(int dsp_id, char* buffer, int size) {
  const aed_display* d = aed_get_display(dsp_id);
  if (d->current_chip[0] == '\0') return 0;
  ge_strncpy(buffer, d->current_chip, size);
  return 1;
}

void aed_set_current_chip_name(int dsp_id, const char* chip) {
  ge_strncpy(aed_get_display(dsp_id)->current_chip, chip != nullptr ? chip : "", AEDC_CHIP_NAME_SIZE);
}

int aed_all_assignments_selected(aed_display* display, char* buffer, int size) {
  if (display->assignment_name[0] == '\0') return 1;
  ge_strncpy(buffer, display->assignment_name, size);
  return 0;
}

void aed_set_assignment_field(int dsp_id, const char* name) {
  ge_strncpy(aed_get_display(dsp_id)->assignment_name, name != nullptr ? name : "", AEDC_NODE_NAME_SIZE);
}
