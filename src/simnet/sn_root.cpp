// The run of the timing netlist extractor: set-up of the module state (per
// part its device description, timing model, fan-out and skew tables), the
// timing models and part tables, then one netlist for the design or one per
// chip, each created empty, traced resource by resource, given its groups,
// states, sections and version tag, and written; and the release of all of
// it.  A netlist whose build failed is never written: the old file stays.

#include <cstring>

#include "cmpw/cmp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "simnet/sn_internal.h"

// Drives one extraction from the design database to the netlist files, using the globals below as
// working state that sn_route.cpp also reads. sn_entry calls sn_begin to size the tables, then
// reads the timing model, fills the resource table and makes the netlists; sn_end follows on
// success and failure alike. The per-part vectors are parallel: index p means the p-th DBRT_PART
// record in database order. A netlist goes through sn_make_snf, which runs sn_init, sn_open_snf,
// build_netlist and then sn_close_snf or release_snf. One handle with its two flags describes the
// open netlist, so two cannot be built at the same time.
std::int32_t sn_part_count = 0;
std::vector<ddf*> sn_ddf;
std::vector<std::int32_t*> sn_timing_model;
std::vector<std::int32_t*> sn_fanout_model;
std::vector<std::int32_t*> sn_skew_gh_from_io_base, sn_skew_gh_from_lc_base, sn_skew_gh_from_io_gradient,
    sn_skew_gh_from_lc_gradient;
std::vector<std::int32_t*> sn_skew_gv_from_io_base, sn_skew_gv_from_lc_base, sn_skew_gv_from_io_gradient,
    sn_skew_gv_from_lc_gradient;
std::int32_t sn_rdf_count = 0;
std::vector<sn_resource_entry> sn_resource;
std::int32_t sn_resource_count = 0;
std::vector<std::pair<std::int32_t, std::int32_t>> sn_expander;
std::int32_t sn_expander_count = 0;
std::vector<std::uint32_t> sn_hierarchy_look_up;
std::int32_t sn_hierarchy_count = 0;
std::int32_t sn_total_pterms = 0, sn_pterms_done = 0;
int sn_percent_done = 0;
sna_handle sn_snf_handle = SNA_NO_HANDLE;
char sn_snf_filename[SN_PATH_SIZE] = "";
// Set once sna_begin_read and sna_begin_edit have succeeded on sn_snf_handle. release_snf ends
// just the accesses flagged here, which lets it undo an open that stopped half way.
int sn_snf_read = 0, sn_snf_edit = 0;
std::uint32_t sn_id = 0;
const std::uint32_t sn_device_delays[SN_DEVICE_WORDS] = {};
const std::uint32_t sn_device_pins[SN_DEVICE_WORDS] = {};
int sn_multi_chip_snf = 0;
int sn_split_big_pterms = 0;
int sn_lut_enable = 0;
sn_ddf_opened_hook sn_ddf_opened_for_tests = nullptr;
std::vector<std::uint8_t> sn_lut3_data;
std::int32_t sn_lut3_count = 0;
std::vector<sn_bme_lab*> sn_bme_labs;
int sn_prelim = 0;
std::vector<std::string> sn_prelim_device_names;
std::int32_t sn_num_allocs = 0, sn_num_frees = 0, sn_space_allocated = 0, sn_space_freed = 0;
char sn_timing_model_filename[SN_PATH_SIZE] = "";
std::unordered_map<std::int32_t, sn_pterm_cache_entry> sn_pterm_cache;

namespace {


// The order is a contract: the first four tables hold row-line (GH) values and are sized by
// columns, the last four hold column-line (GV) values and are sized by rows. alloc_skew_tables
// tells them apart by position alone.
std::vector<std::vector<std::int32_t*>*> skew_arrays() {
  return {&sn_skew_gh_from_io_base, &sn_skew_gh_from_lc_base, &sn_skew_gh_from_io_gradient,
          &sn_skew_gh_from_lc_gradient, &sn_skew_gv_from_io_base, &sn_skew_gv_from_lc_base,
          &sn_skew_gv_from_io_gradient, &sn_skew_gv_from_lc_gradient};
}

// The position in this list is the part index of the per-part vectors. sn_begin, sn_open_ddf and
// sn_handle_preliminary_timing_parts each walk the list anew, so the order must stay the same
// during a run.
std::vector<std::int32_t> part_records() {
  std::vector<std::int32_t> parts;
  for (std::int32_t p = db_find_next_record(0, DBRT_PART); p != 0; p = db_find_next_record(p, DBRT_PART))
    parts.push_back(p);
  return parts;
}

// The null pointer is still returned after the fatal error has been reported, so callers have to
// test for it.
std::int32_t* alloc_words(std::size_t count) {
  auto* words = static_cast<std::int32_t*>(sn_alloc(count * sizeof(std::int32_t)));
  if (words == nullptr) sn_fatal_error(SN_F_OUT_OF_MEMORY);
  return words;
}

// A failure leaves the tables made so far in their vectors, and the remaining slots keep the null
// that sn_begin put there; sn_end releases the partial set. The ddf comes from new and the two
// word tables from sn_alloc, and sn_end has to release each in the matching way.
bool alloc_per_part_tables() {
  for (int p = 0; p < sn_part_count; ++p) {
    sn_timing_model[static_cast<std::size_t>(p)] = alloc_words(sn_dmf::kWords);
    sn_ddf[static_cast<std::size_t>(p)] = new ddf{};
    sn_fanout_model[static_cast<std::size_t>(p)] = alloc_words(sn_dmf::kFanoutWords);
    if (sn_timing_model[static_cast<std::size_t>(p)] == nullptr || sn_fanout_model[static_cast<std::size_t>(p)] == nullptr)
      return false;
  }
  return true;
}

// Must run after sn_open_ddf: alloc_per_part_tables leaves the ddf records zeroed, and with zero
// columns and rows each table would be one word long.
bool alloc_skew_tables() {
  const auto arrays = skew_arrays();
  for (int p = 0; p < sn_part_count; ++p) {
    const ddf* d = sn_ddf[static_cast<std::size_t>(p)];
    for (std::size_t k = 0; k < arrays.size(); ++k) {
      // The extra word makes a distance equal to the full column or row count a valid index. With
      // 10 columns the table has 11 words for distances 0 to 10; skew_distance in sn_route.cpp
      // folds 11 onto 10.
      const int n = (k < 4 ? d->aux_hdr.columns : d->aux_hdr.rows) + 1;
      (*arrays[k])[static_cast<std::size_t>(p)] = alloc_words(static_cast<std::size_t>(n));
      if ((*arrays[k])[static_cast<std::size_t>(p)] == nullptr) return false;
    }
  }
  return true;
}

// The marks are bit 0 of the flags in the database records, which sn_end does not reset, so a new
// run has to clear them itself.
void clear_mux_marks() {
  for (std::int32_t m = db_find_next_record(0, DBRT_MUX_ELEMENT); m != 0; m = db_find_next_record(m, DBRT_MUX_ELEMENT))
    db_ptr(m)->flags &= ~1u;
}

void advance(int percent) {
  sn_percent_done += percent;
  mdp_AdvanceMeter(sn_percent_done);
}

// Missing options count as no writer, and make_netlists then goes straight to the whole-design
// netlist.
bool writer_enabled() {
  const cmp_options* o = cmp_get_options();
  return o != nullptr && (o->do_snf2edf || o->do_verilog_output || o->do_vhdl_output);
}

// Releases the netlist without writing it; false when a release failed.
bool release_snf() {
  // The steps undo sn_open_snf in reverse order, and the first failure skips the later ones. The
  // handle and flags are reset in either case, so a second call finds nothing to do and a failed
  // release is not tried again.
  bool ok = true;
  if (sn_snf_handle != SNA_NO_HANDLE) {
    if (sn_snf_edit && sna_end_edit(sn_snf_handle) != SNA_OK) ok = false;
    if (ok && sn_snf_read && sna_end_read(sn_snf_handle) != SNA_OK) ok = false;
    if (ok && sna_unload_snf(sn_snf_handle) == 0) ok = false;
    if (!ok) sn_internal_error(SN_I_CANT_RELEASE, sn_snf_filename);
  }
  sn_snf_edit = sn_snf_read = 0;
  sn_snf_handle = SNA_NO_HANDLE;
  return ok;
}

// Builds the netlist of an open handle (step 2 of one netlist).
int build_netlist(std::int32_t part) {
  if (!sn_create_hierarchy_table() || !sn_generate_network(part) || !sn_add_groups_and_state_values() ||
      !sn_generate_ram_tag())
    return 0;
  int result = sn_add_pin_info_for_part(part);
  // The return value of the probe name step is not used, so it cannot make the build fail. The
  // other steps can, and sn_make_snf then drops the netlist.
  if (result) sn_add_probe_names();
  if (result && sn_lut_enable) result = sn_add_lut3_data_tag();
  if (result) result = sn_write_version_tag();
  return result;
}

void make_and_dump(std::int32_t part, const char* name, int* result) {
  *result = sn_make_snf(part);
  if (*result && ge_get_cfg("DUMP_SNF") != nullptr) *result = sn_dump_snf(name);
}

// With a writer enabled, chips get their own netlists before the design does. Take a design named
// top: with parts top and aux, both get a netlist, and the whole-design one is left out because it
// would be written to the path of chip top. With the single part top, the chip netlist is made
// only if the design has connected inputs, and it again replaces the whole-design one. With the
// single part aux, both the chip and the design netlist are made. The first failure ends the loop.
int make_netlists() {
  int result = 1;
  int whole_design = 1;
  const char* design = ge_get_design_name();
  if (writer_enabled()) {
    // Stays set for the whole-design netlist that may follow the chips; sn_begin clears it for the
    // next run.
    sn_split_big_pterms = 1;
    const std::vector<std::int32_t> parts = part_records();
    for (std::int32_t p : parts) {
      if (!result) break;
      const db_part* rec = db_rec<db_part>(p);
      const bool named_like_design = ge_strcmp_paths(rec->pof, design) == 0;
      if (!named_like_design || parts.size() > 1) {
        make_and_dump(p, rec->pof, &result);
        if (named_like_design) {
          sn_message(SN_W_CHIP_NAMED_LIKE_DESIGN, sn_snf_filename);
          whole_design = 0;
        }
      } else if (sn_design_has_connected_inputs()) {
        make_and_dump(p, rec->pof, &result);
        sn_message(SN_W_CONNECTED_INPUTS, sn_snf_filename);
        whole_design = 0;
      }
    }
  }
  if (result && whole_design) result = sn_make_snf(0);
  if (result && ge_get_cfg("DUMP_SNF") != nullptr) result = sn_dump_snf(design);
  return result;
}

// Weave parts: every line's loads, and their picture when SN_LOAD_DIST_DUMP
// names a file.
bool sn_load_distributions() {
  // The count is tested first because sn_ddf[0] does not exist without a part. The first part's
  // family flag decides for the whole design.
  if (sn_part_count == 0 || (sn_ddf[0]->hdr.flags & DDFPM_WEAVE) == 0) return true;
  if (!sn_preprocess_load_information()) return false;
  const char* path = ge_get_cfg("SN_LOAD_DIST_DUMP");
  if (path != nullptr && *path != '\0') sn_dump_load_distribution_picture(path);
  return true;
}

}  // namespace

// --- The run ---------------------------------------------------------------------------------------

int sn_entry() {
  mdp_AdvanceMeter(0);
  sn_forget_errors();
  int result = 0;
  if (sn_begin()) {
    if (sn_read_timing_model()) {
      sn_handle_preliminary_timing_parts();
      if (sn_setting_on("SN_TIME_EST_DUMP")) sn_create_time_est_dump();
      if (sn_fill_resource_table() && sn_fill_bme_labs() && sn_load_distributions()) result = make_netlists();
    }
  }
  // Runs whatever happened above, and before the counters are reported, so that the memory it
  // releases is included in them. Its own result does not change the result of the run.
  sn_end();
  sn_message(SN_D_ALLOCS, sn_num_allocs);
  sn_message(SN_D_FREES, sn_num_frees);
  sn_message(SN_D_BYTES_ALLOCATED, sn_space_allocated);
  sn_message(SN_D_BYTES_FREED, sn_space_freed);
  mdp_AdvanceMeter(100);
  return result;
}

// Returns 0 as soon as a table cannot be allocated and leaves the partial state for sn_end to
// release. The order inside matters: per-part records first, then the device descriptions read
// into them, then the skew tables sized from those descriptions.
int sn_begin() {
  sn_message(SN_D_VERSION, sn_version_text());
  sn_end();
  // Zeroed after sn_end, so that releasing what an earlier run left behind does not count as frees
  // of this one.
  sn_num_allocs = sn_num_frees = sn_space_allocated = sn_space_freed = 0;
  sn_percent_done = 0;
  sn_prelim = 0;
  sn_lut3_count = 0;
  sn_split_big_pterms = 0;
  sn_pterms_done = 0;
  sn_resource_count = 0;
  sn_total_pterms = db_record_count(DBRT_PTERM);
  const std::vector<std::int32_t> parts = part_records();
  sn_part_count = static_cast<std::int32_t>(parts.size());
  sn_rdf_count = db_record_count(DBRT_RDF);
  const std::size_t n = static_cast<std::size_t>(sn_part_count);
  sn_resource.assign(static_cast<std::size_t>(sn_rdf_count), sn_resource_entry{});
  sn_expander.clear();
  sn_timing_model.assign(n, nullptr);
  sn_fanout_model.assign(n, nullptr);
  for (auto* a : skew_arrays()) a->assign(n, nullptr);
  sn_ddf.assign(n, nullptr);
  sn_bme_labs.assign(n, nullptr);
  sn_hierarchy_count = db_record_count(DBRT_NET_DESC) + 1;
  sn_hierarchy_look_up.assign(static_cast<std::size_t>(sn_hierarchy_count), 0);
  if (!alloc_per_part_tables()) {
    advance(2);
    return 0;
  }
  // Stores the zero-based part index in the database record, so a part record leads back to its
  // slot in the per-part vectors.
  for (std::size_t p = 0; p < parts.size(); ++p) db_rec<db_part>(parts[p])->chip_number = static_cast<std::int32_t>(p);
  sn_open_ddf();
  sn_init_routing_delay_function_table();
  if (!alloc_skew_tables()) {
    advance(2);
    return 0;
  }
  sn_lut_enable = 0;
  // Three conditions must hold: the setting, at least one part, and a LUT model in the first
  // part's description. The part count is tested before sn_ddf[0] is read.
  if (sn_setting_on("SN_DO_LUT") && sn_part_count > 0 && sn_ddf[0]->aux_hdr.lut_model > 0) {
    sn_message(SN_M_SETTING, "SN_DO_LUT", "ON");
    sn_lut_enable = 1;
    // Two bytes for each DBRT_RDF record, so 100 records give 200 zeroed bytes.
    sn_lut3_data.assign(static_cast<std::size_t>(sn_rdf_count) * 2, 0);
  }
  clear_mux_marks();
  advance(2);
  return 1;
}

int sn_open_ddf() {
  int index = 0;
  for (std::int32_t p : part_records()) {
    // Reads into the record that alloc_per_part_tables placed at the same index, so this can run
    // only after that step. The test hook sees the description before sn_begin sizes the skew
    // tables.
    ddf* d = ge_open_ddf(sn_ddf[static_cast<std::size_t>(index++)], db_rec<db_part>(p)->part_name);
    if (sn_ddf_opened_for_tests != nullptr) sn_ddf_opened_for_tests(d);
  }
  return 1;
}

// Resets what the build of one netlist leaves in the shared tables. The resource entries
// themselves stay, as they serve the whole run, and just their three feedback fields return to 0.
// Without this the second chip would start with whatever the first one left there.
int sn_init() {
  sn_pterm_cache.clear();
  for (sn_resource_entry& e : sn_resource) e.pad_feedback = e.register_feedback = e.comb_feedback = 0;
  sn_lut3_count = 0;
  std::fill(sn_hierarchy_look_up.begin(), sn_hierarchy_look_up.end(), 0u);
  return 1;
}

int sn_make_snf(std::int32_t part) {
  sn_init();
  // A failed open returns without a release here. The handle may still be held with one or both
  // flags set, and sn_end gives it back through release_snf at the end of the run.
  if (!sn_open_snf()) return 0;
  int result = build_netlist(part);
  if (result) {
    if (!sn_close_snf(part)) result = 0;
  } else {
    // A netlist whose build failed is dropped: the file of an earlier
    // compile stays as it was, and the compile has its error.
    release_snf();
    // Adds a general error only when no step has reported one, so a failed build does not end
    // silently.
    if (!sn_error_reported()) sn_design_error(SN_E_NOT_WRITTEN, sn_snf_filename);
  }
  if (result) mdp_PrintSnfFile(result);
  return result;
}

int sn_open_snf() {
  // The working name is taken from the design even when a single chip is being built; sn_close_snf
  // picks the path that is really written.
  ge_get_src_path(sn_snf_filename, ge_get_design_name(), ge_get_file_ext(18));
  int code = sna_create_snf(sn_snf_filename, 0, 0, &sn_snf_handle, nullptr);
  // A netlist of this name that is already in memory is taken over instead of created. It may hold
  // earlier content, which is why sna_clear_snf runs below before anything is added.
  if (code == SNA_IN_MEMORY) code = sna_load_snf(sn_snf_filename, 0, 0, &sn_snf_handle, nullptr);
  if (code != SNA_OK) {
    sn_snf_handle = SNA_NO_HANDLE;
    return sn_sna_error(code);
  }
  // Turns the two codes for a netlist in use by others into a fatal error that names the file, and
  // passes other codes to sn_sna_error. A result of 0 means stop.
  const auto lock = [](int c) {
    if (c == SNA_LOCKED || c == SNA_OTHER_READERS) {
      sn_fatal_error(SN_F_SNF_LOCKED, sn_snf_filename);
      return 0;
    }
    return sn_sna_error(c);
  };
  if (!lock(sna_begin_read(sn_snf_handle))) return 0;
  sn_snf_read = 1;
  if (!lock(sna_begin_edit(sn_snf_handle))) return 0;
  sn_snf_edit = 1;
  if (!sn_sna_error(sna_clear_snf(sn_snf_handle))) return 0;
  if (sna_set_snf_type(SNF_TIMING_NETLIST, sn_snf_handle) != SNA_OK) {
    sn_fatal_error(SN_F_OUT_OF_MEMORY);
    return 0;
  }
  return 1;
}

int sn_close_snf(std::int32_t part) {
  if (sn_snf_handle == SNA_NO_HANDLE) return 1;
  char path[SN_PATH_SIZE];
  if (part != 0)
    ge_get_src_path(path, db_rec<db_part>(part)->pof, ge_get_file_ext(18));
  else
    std::strcpy(path, sn_snf_filename);
  // Writing comes first, while both accesses are still held. Edit and then read access end only if
  // the step before succeeded, but the unload below is tried in any case, so a failed write does
  // not keep the netlist in memory.
  int code = sna_write_snf(path, sn_snf_handle);
  if (code == SNA_OK) {
    code = sna_end_edit(sn_snf_handle);
    if (code == SNA_OK) sn_snf_edit = 0;
  }
  if (code == SNA_OK) {
    code = sna_end_read(sn_snf_handle);
    if (code == SNA_OK) sn_snf_read = 0;
  }
  int result = code == SNA_OK ? 1 : sn_sna_error(code);
  if (sna_unload_snf(sn_snf_handle) == 0) {
    sn_internal_error(SN_I_CANT_RELEASE, path);
    result = 0;
  }
  sn_snf_handle = SNA_NO_HANDLE;
  sn_snf_read = sn_snf_edit = 0;
  // From here the name is that of the file just written, so the warnings in make_netlists show the
  // chip's file and not the design's. Both buffers have SN_PATH_SIZE bytes, so the copy fits.
  std::strcpy(sn_snf_filename, path);
  return result;
}

int sn_write_version_tag() {
  std::uint32_t tag = 0;
  if (!sn_sna_error(sna_add_tag_field(SNF_TAG_VERSION, &tag, sn_snf_handle))) return 0;
  const char* text = sn_version_text();
  // The length includes the terminating zero: a version text of 5 characters is stored as 6 bytes.
  return sn_sna_error(sna_append_tag_buffer(tag, text, static_cast<std::uint32_t>(std::strlen(text) + 1), sn_snf_handle));
}

int sn_generate_network(std::int32_t part) {
  // Set rather than added, so the meter starts again at 10 for each netlist. The two advances at
  // the end take it to 75 and then 85.
  sn_percent_done = 10;
  mdp_AdvanceMeter(sn_percent_done);
  sn_multi_chip_snf = part == 0 ? 1 : 0;
  const auto in_part = [part](const sn_resource_entry& e) { return e.rdf_id != 0 && (part == 0 || e.part_id == part); };
  const auto is_pin = [](int kind) { return kind == SN_PIN_COMB || kind == SN_PIN_REGISTER || kind == SN_PIN_LATCH; };
  const auto empty = [](const sn_resource_entry& e) { return (db_rec<db_rdf>(e.rdf_id)->mode_bits & DB_RDF_IS_EMPTY) != 0; };
  const int n = static_cast<int>(sn_resource.size());
  // The output step finishes for the pins of this part before the second loop traces the first of
  // them, so a trace can rely on it for pins with a higher index too. Merging the two loops would
  // lose that.
  for (int r = 0; r < n; ++r)
    if (in_part(sn_resource[static_cast<std::size_t>(r)]) && is_pin(sn_resource[static_cast<std::size_t>(r)].kind) &&
        !empty(sn_resource[static_cast<std::size_t>(r)])) {
      sn_generate_outputs_bidirs(r);
      mdp_AdvanceClock();
    }
  for (int r = 0; r < n; ++r)
    if (in_part(sn_resource[static_cast<std::size_t>(r)]) && is_pin(sn_resource[static_cast<std::size_t>(r)].kind) &&
        !empty(sn_resource[static_cast<std::size_t>(r)]))
      sn_trace_resource(r, sn_resource[static_cast<std::size_t>(r)].kind);
  // Pin kinds are not excluded here, so sn_trace_resource can be called again for a pin the loop
  // above has already traced.
  for (int r = 0; r < n; ++r) {
    const sn_resource_entry& e = sn_resource[static_cast<std::size_t>(r)];
    // Clock inputs and shared expanders have no tracer of their own: their
    // readers build what they need.
    if (!in_part(e) || e.kind == SN_NONE || e.kind == SN_CLOCK_INPUT || e.kind == SN_SHARED_EXPANDER) continue;
    const std::uint32_t bits = db_rec<db_rdf>(e.rdf_id)->mode_bits;
    if (bits & (DB_RDF_IS_EMPTY | DB_RDF_UNUSED_INPUT)) continue;
    sn_trace_resource(r, e.kind);
  }
  advance(65);
  advance(10);
  return 1;
}

// Looks for an input whose pin_next ring has other cells, none of which is marked RDFOUT or is an
// RDFINP cell with a dual whose top bit is set. One such input is enough for 1. An input alone in
// its ring, or with no ring, is passed over.
int sn_design_has_connected_inputs() {
  for (const sn_resource_entry& e : sn_resource) {
    if (e.kind != SN_DEDICATED_INPUT && e.kind != SN_IO_INPUT && e.kind != SN_IO_REGISTER_INPUT) continue;
    const std::int32_t start = e.rdf_id;
    std::int32_t c = db_rec<db_rdf>(start)->pin_next;
    if (c == start || c == 0) continue;
    bool connected = true;
    // The walk normally ends back at the start or at 0. The guard stops it after sn_rdf_count + 1
    // steps, so a ring that does not lead back to its start cannot hang the run.
    for (int guard = 0; c != start && c != 0 && guard < sn_rdf_count + 1; ++guard) {
      const db_rdf* cell = db_rec<db_rdf>(c);
      if (cell->rdf_bits & RDFOUT) connected = false;
      if ((cell->rdf_bits & RDFINP) && cell->dualio_id != 0 && (db_rec<db_rdf>(cell->dualio_id)->rdf_bits & 0x80000000u))
        connected = false;
      if (!connected) break;
      c = cell->pin_next;
    }
    if (connected) return 1;
  }
  return 0;
}

void sn_add_prelim_device(const char* name) {
  // Several parts can share a device name, and this search keeps it to one warning per name.
  for (const std::string& s : sn_prelim_device_names)
    if (s == name) return;
  sn_prelim_device_names.emplace_back(name);
}

void sn_handle_preliminary_timing_parts() {
  if (sn_prelim) {
    int index = 0;
    for (std::int32_t p : part_records()) {
      // index moves with the part list, including parts that are not preliminary, since
      // sn_timing_model has a slot for each part.
      if (sn_timing_model[static_cast<std::size_t>(index)][SN_W(TPRELIM)] != 0)
        sn_add_prelim_device(db_rec<db_part>(p)->part_name);
      ++index;
    }
  }
  for (const std::string& name : sn_prelim_device_names) sn_message(SN_W_PRELIMINARY, name.c_str());
}

void sn_free_lookup_tables() {
  for (auto* a : skew_arrays())
    for (std::int32_t*& t : *a) sn_free_fnc(&t);
}

// Can be called at any time and more than once: sn_begin uses it to drop an older run, and once
// the vectors are empty the loops have nothing to visit. The tables are released before their
// vectors are cleared, as the vectors hold the pointers. Returns 0 only when the open netlist
// could not be released.
int sn_end() {
  const int result = release_snf() ? 1 : 0;
  for (std::int32_t*& t : sn_timing_model) sn_free_fnc(&t);
  for (std::int32_t*& t : sn_fanout_model) sn_free_fnc(&t);
  for (ddf*& d : sn_ddf) {
    if (d == nullptr) continue;
    // Closed before the delete, because the record passed to ge_close_ddf must still exist.
    ge_close_ddf(d);
    delete d;
    d = nullptr;
  }
  sn_free_lookup_tables();
  sn_free_load_information();
  sn_close_maf_cache();
  sn_free_logical_rams();
  for (sn_bme_lab*& lab : sn_bme_labs) sn_free_fnc(&lab);
  sn_lut3_data.clear();
  sn_resource.clear();
  sn_expander.clear();
  sn_expander_count = 0;
  sn_timing_model.clear();
  sn_fanout_model.clear();
  sn_ddf.clear();
  for (auto* a : skew_arrays()) a->clear();
  sn_bme_labs.clear();
  sn_hierarchy_look_up.clear();
  sn_symbols.clear();
  sn_groups.clear();
  sn_state_values.clear();
  sn_pins.clear();
  sn_mcells.clear();
  sn_prelim_device_names.clear();
  sn_pterm_cache.clear();
  // Zeroed after the release calls above, which therefore still see the part count of the run that
  // filled the tables.
  sn_part_count = 0;
  return result;
}
