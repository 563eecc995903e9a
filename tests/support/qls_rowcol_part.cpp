/*
 * Loads a part into the fitter's shared globals and releases them on destruction, so two objects
 * alive at once would use the same device record.
 */
#include "qls_rowcol_part.h"

#include <cstdio>

#include "database/db.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "mux/mux.h"

namespace qls_fit {

RowColumnPart::RowColumnPart(const std::string& part, std::int32_t part_record) {
  std::snprintf(db_rec<db_part>(part_record)->part_name, sizeof(db_part::part_name), "%s", part.c_str());
  std::snprintf(fit_part_name, sizeof fit_part_name, "%s", part.c_str());
  ge_open_ddf(&fit_ddf, part.c_str());
  mux_init_device_info(part_record, &fit_ddf, 0);
  loaded_ = fit_bme_read_mux_hdr();
  // Sections are set up only after the routing header was read.
  if (loaded_) fit_bme_init_chip_sections();
}

RowColumnPart::~RowColumnPart() {
  mux_free_device_info();
  ge_close_ddf(&fit_ddf);
  fit_mux_hdr = {};
}

}  // namespace qls_fit
