// Product-term mapping: the tuning settings of a run, read from the device
// record and the fitter settings, the fit records and the run's clean-up.

#include <cstdlib>

#include "cmpw/cmp.h"
#include "cmpw/cmp_options.h"
#include "mls/mls_pt.h"

std::int32_t mls_npt1_no_pt_alloc = 0, mls_npt1_with_pt_alloc = 0, mls_npt2 = 0;
std::int32_t mls_max_input_to_lab_ratio = 100, mls_max_inp_to_mc = 0;
std::int32_t mls_max_expander_to_lab_ratio = 100, mls_max_exp_in_mc = 0;
std::int32_t mls_exp_mc_conv_ratio = 0, mls_epld_base_metric = 0, mls_epld_in1_in2_share = 0;
int mls_reset_rank = 0;

namespace {

constexpr int kFanInPercentVariable = 262;  // FAN_IN_PER_LCELL_PERCENT
constexpr int kMinimumInputs = 5;

}  // namespace

std::int32_t mls_compute_max_inp_to_mc(const ddf_hdr& hdr, int percent) {
  std::int32_t limit = 0;
  if (hdr.MaxLABIn != 0) {
    limit = hdr.MaxLABIn * percent / 100;
  } else {
    limit = hdr.IONum + hdr.TotalDINum;
    if (hdr.flags & MLS_DDF_LAB_FEEDBACK) limit += hdr.MaxMC;
  }
  return limit < kMinimumInputs ? kMinimumInputs : limit;
}

bool mls_epld_read_settings() {
  mls_npt1_no_pt_alloc = mls_cell_port_word(MLS_IN1, 0);
  mls_npt1_with_pt_alloc = mls_ddf.hdr.PTAllocNum;
  mls_npt2 = mls_cell_port_word(MLS_IN2, 0);
  // The cost of a fit divides by the terms of one macrocell and the
  // starting bound by one less: a device with fewer than two is bad data.
  if (mls_npt1_no_pt_alloc < 2 || mls_npt2 < 0 || mls_npt1_with_pt_alloc < 0) return false;
  mls_max_input_to_lab_ratio = cmp_get_fitter_setting_percent(kFanInPercentVariable, 0);
  mls_max_inp_to_mc = mls_compute_max_inp_to_mc(mls_ddf.hdr, mls_max_input_to_lab_ratio);
  mls_max_expander_to_lab_ratio = 100;
  mls_max_exp_in_mc = mls_ddf.hdr.MaxExp * mls_max_expander_to_lab_ratio / 100;
  mls_exp_mc_conv_ratio = mls_npt1_no_pt_alloc;
  mls_epld_base_metric = mls_exp_mc_conv_ratio;
  mls_epld_in1_in2_share = (mls_ddf.hdr.flags & MLS_DDF_IN2_SHARES) != 0 ? 1 : 0;
  return true;
}

// --- Fit records ------------------------------------------------------------------------------------

mls_fit_record* mls_alloc_fit_record() { return mls_alloc_of<mls_fit_record>(); }

void mls_delete_fit_record(mls_fit_record** record) {
  mls_fit_record* r = *record;
  if (r == nullptr) return;
  mls_free(&r->cost);
  if (r->fit_terms != nullptr) mls_free(&r->fit_terms);
  if (!(r->result_flags & MLS_FF_BY_FANIN)) mls_delete_fit_record(&r->first_fit);
  mls_delete_fit_record(&r->second_fit);
  // A work node is released only by the record that owns it; a borrowed
  // one belongs to the network or to another record.
  if (r->map_node != nullptr && !r->map_node_borrowed) mls_del_node(&r->map_node);
  mls_delete_resource(&r->use_resource);
  mls_free(record);
}

namespace {

void delete_all_fit_records() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_delete_fit_record(&n->fit_record);
}

}  // namespace

void mls_epld_clean_up() {
  mls_free_fit_resource_list();
  delete_all_fit_records();
  mls_epld_need_clean_up = 0;
}
