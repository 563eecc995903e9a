// Debug dumps of the extractor: the time-estimate dump "sn_t_est.dmp" (each
// logic cell's delay template and path matrix against the first part's
// timing model) and the text dump of a timing netlist just written
// (<name>.snf loaded again under the extractor's handle and dumped to
// <name>.DMP beside it).

#include <memory>

#include "genlib/ge_path.h"
#include "simnet/est/sn_est.h"
#include "simnet/sn_internal.h"

int sn_dump_snf(const char* name) {
  char snf[SN_PATH_SIZE], dump[SN_PATH_SIZE];
  ge_get_src_path(dump, name, "DMP");
  ge_get_src_path(snf, name, "snf");
  const int code = sna_load_snf(snf, 0, 0, &sn_snf_handle, nullptr);
  if (code != SNA_OK) {
    sn_snf_handle = SNA_NO_HANDLE;
    return sn_sna_error(code);
  }
  if (sna_begin_read(sn_snf_handle) == SNA_OK) {
    sna_dump_snf(dump, sn_snf_handle);
    sna_end_read(sn_snf_handle);
  }
  int result = 1;
  if (sna_unload_snf(sn_snf_handle) == 0) {
    sn_internal_error(SN_I_CANT_RELEASE, snf);
    result = 0;
  }
  sn_snf_handle = SNA_NO_HANDLE;
  return result;
}

void sn_create_time_est_dump() {
  struct templates {
    std::int32_t rdf[SN_RDF_TEMPLATES][SN_RDF_IPORTS][SN_RDF_OPORTS];
    std::int32_t eab[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS];
    std::int32_t eab_kinds[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS];
  };
  if (sn_timing_model.empty()) return;
  const auto t = std::make_unique<templates>();
  sn_fill_eab_templates_from(sn_timing_model[0], t->eab, t->eab_kinds);
  sn_fill_rdf_templates_from(sn_timing_model[0], t->rdf);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen("sn_t_est.dmp", "w"), std::fclose);
  if (file == nullptr) return;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    sn_path_matrix m{};
    if (sn_get_eab_path_matrix(r, &m)) {
      sn_dump_eab_delays(file.get(), r, m.template_index, t->eab);
      sn_dump_eab_connections(file.get(), r, m.mask);
    } else {
      sn_get_rdf_path_matrix(r, &m);
      sn_dump_rdf_delays(file.get(), r, m.template_index, t->rdf);
      sn_dump_rdf_connections(file.get(), r, m.mask);
    }
  }
}
