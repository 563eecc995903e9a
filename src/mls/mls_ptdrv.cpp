// Product-term mapping: the tuning settings of a run, read from the device
// record and the fitter settings, the fit records and the run's clean-up.

#include <cstdlib>
#include <vector>

#include "cmpw/cmp.h"
#include "cmpw/cmp_options.h"
#include "mls/mls_pt.h"

// Loads the limits of a product-term run from the device record and fitter settings into globals
// that the fitting and grouping code reads. mls_epld_init_global_vars comes first: it reads the
// settings, then builds the scratch nodes, scratch arrays and resource list. A scratch node or
// array marks itself free through MLS_TF_EXP on its first term, so users must take it and give it
// back. Fit records form trees that may share parts with other nodes, and the deletion code
// follows only the owned links. mls_epld_clean_up ends the run, while the scratch nodes are
// deleted separately by mls_epld_clean_alloc_glb_var.
std::int32_t mls_npt1_no_pt_alloc = 0, mls_npt1_with_pt_alloc = 0, mls_npt2 = 0;
std::int32_t mls_max_input_to_lab_ratio = 100, mls_max_inp_to_mc = 0;
std::int32_t mls_max_expander_to_lab_ratio = 100, mls_max_exp_in_mc = 0;
std::int32_t mls_exp_mc_conv_ratio = 0, mls_epld_base_metric = 0, mls_epld_in1_in2_share = 0;
int mls_reset_rank = 0;
mls_node *mls_epld_node1 = nullptr, *mls_epld_node2 = nullptr, *mls_fbk_sub_node = nullptr;
mls_term *mls_epld_term_array1 = nullptr, *mls_epld_term_array2 = nullptr, *mls_epld_new_node_list = nullptr;

namespace {

constexpr int kFanInPercentVariable = 262;  // FAN_IN_PER_LCELL_PERCENT
constexpr int kMinimumInputs = 5;

}  // namespace

// Integer division rounds down: MaxLABIn 36 at 80 percent gives 28. A result below five is raised,
// so 10 at 40 percent gives 5, not 4. When MaxLABIn is zero the percentage is ignored and the
// limit comes from the device's totals.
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
  // One macrocell costs as much as its own product terms without allocation, so this value is also
  // the smallest bound under which a single-fanin fit may be tried.
  mls_exp_mc_conv_ratio = mls_npt1_no_pt_alloc;
  mls_epld_base_metric = mls_exp_mc_conv_ratio;
  mls_epld_in1_in2_share = (mls_ddf.hdr.flags & MLS_DDF_IN2_SHARES) != 0 ? 1 : 0;
  return true;
}

// --- Scratch nodes and arrays ---------------------------------------------------------------------------

namespace {

constexpr const char* kUnit = "mlsepld";

// The extra element past the capacity is a permanent end mark, so a scan of a full array still
// stops.
mls_term* new_scratch_array() {
  mls_term* a = mls_alloc_of<mls_term>(MLS_EPLD_SCRATCH_TERMS + 1);
  a[MLS_EPLD_SCRATCH_TERMS].term_flags = MLS_TF_END | MLS_TF_LAST;
  a[0].term_flags = MLS_TF_EXP | MLS_TF_END;
  return a;
}

mls_node* new_scratch_node(std::int32_t op) {
  mls_node* n = mls_create_node(nullptr, MLS_EPLD_SCRATCH_TERMS, nullptr);
  n->op = op;
  n->fanout = 1;
  mls_free_global_node(n);
  n->flags |= MLS_NF_GLOBAL;
  return n;
}

void free_scratch_arrays() {
  for (mls_term** a : {&mls_epld_term_array1, &mls_epld_term_array2, &mls_epld_new_node_list})
    if (*a != nullptr) mls_free(a);
}

}  // namespace

// Claims the node by both marks. Callers then overwrite terms[0], flags included, so the support
// count is what reliably keeps the node marked as used.
void mls_init_global_node(mls_node* node) {
  node->support_count = 1;
  node->terms[0].term_flags &= ~MLS_TF_EXP;
}

// The node must have no visit or carry links left; otherwise this is an internal error.
void mls_free_global_node(mls_node* node) {
  if (node->visit_node != nullptr || node->carry_in != nullptr || node->carry_out != nullptr)
    mls_internal_error(kUnit, __LINE__);
  node->term_count = 0;
  node->support_count = 0;
  node->terms[0].node = nullptr;
  node->terms[0].term_flags = MLS_TF_EXP | MLS_TF_END;
}

int mls_global_node_is_used(const mls_node* node) {
  // Either mark alone means used; a node is free only when both have been reset.
  return node->support_count == 1 || !(node->terms[0].term_flags & MLS_TF_EXP) ? 1 : 0;
}

mls_term* mls_take_scratch_array(mls_term* array) {
  if (array == nullptr || !(array[0].term_flags & MLS_TF_EXP)) mls_internal_error(kUnit, __LINE__);
  array[0].term_flags &= ~MLS_TF_EXP;
  return array;
}

// Only the first term is reset. Later terms keep stale contents, but the end flag on the first
// makes the array read as empty.
void mls_release_scratch_array(mls_term* array) {
  array[0].node = nullptr;
  array[0].term_flags = MLS_TF_EXP | MLS_TF_END;
}

bool mls_epld_init_global_vars() {
  // On bad device data nothing has been built yet and the clean-up flag is not set.
  if (!mls_epld_read_settings()) return false;
  mls_epld_need_clean_up = 1;
  // Holds only during the run; mls_epld_clean_up sets the LUT limit again.
  mls_max_terms_in_flatten_node = MLS_FLATTEN_LIMIT_PTERM;
  mls_epld_node1 = new_scratch_node(MLS_OP_OR);
  mls_epld_node2 = new_scratch_node(MLS_OP_OR);
  mls_fbk_sub_node = new_scratch_node(MLS_OP_NONE);
  // Arrays left from an earlier run must go before the pointers are overwritten.
  free_scratch_arrays();
  mls_epld_term_array1 = new_scratch_array();
  mls_epld_term_array2 = new_scratch_array();
  mls_epld_new_node_list = new_scratch_array();
  mls_term_array_busy = 0;
  mls_init_fit_resource_list();
  mls_verify_fit_resource_list();
  return true;
}

void mls_epld_clean_alloc_glb_var() {
  for (mls_node** n : {&mls_epld_node1, &mls_epld_node2, &mls_fbk_sub_node})
    if (*n != nullptr) mls_del_node(n);
}

// Drops the work nodes of a whole record tree but keeps the records, using an explicit stack so
// that deep trees do not recurse.
void mls_delete_map_node_recurse(mls_fit_record* record) {
  std::vector<mls_fit_record*> records{record};
  while (!records.empty()) {
    mls_fit_record* r = records.back();
    records.pop_back();
    if (r == nullptr) continue;
    if (r->map_node != nullptr && !r->map_node_borrowed) mls_del_node(&r->map_node);
    // Cleared for borrowed nodes too, so a later mls_delete_fit_record finds no work node to
    // delete.
    r->map_node = nullptr;
    if (!(r->result_flags & MLS_FF_BY_FANIN)) records.push_back(r->first_fit);
    records.push_back(r->second_fit);
  }
}

void mls_delete_map_node_from_fit_record() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->fit_record != nullptr) mls_delete_map_node_recurse(n->fit_record);
}

// --- Fit records ------------------------------------------------------------------------------------

mls_fit_record* mls_alloc_fit_record() { return mls_alloc_of<mls_fit_record>(); }

void mls_delete_fit_record(mls_fit_record** record) {
  mls_fit_record* r = *record;
  if (r == nullptr) return;
  mls_free(&r->cost);
  if (r->fit_terms != nullptr) mls_free(&r->fit_terms);
  // With MLS_FF_BY_FANIN, first_fit is the fanin node's own record. Deleting it here would leave
  // that node with a dangling pointer, freed again when its turn comes.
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
  free_scratch_arrays();
  mls_max_terms_in_flatten_node = MLS_FLATTEN_LIMIT_LUT;
  mls_epld_need_clean_up = 0;
}
