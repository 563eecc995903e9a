// The device-delay table of multi-level synthesis, filled from the loaded
// part's timing model, and the blocks of the time-estimate dump: each
// fitted cell's delay template and path matrix as text.

#include <cmath>

#include "genlib/ge_ddf.h"
#include "simnet/est/sn_est_internal.h"

namespace {

// Combines single words of the loaded timing model with the speed weight into the synthesis table,
// and prints templates and masks as fixed-pitch text. The table filler reads the model and device
// description through the part accessors without testing for null, so sn_load_part_info must have
// succeeded first. The dump routines take their data from the caller instead. Each one writes a
// title, then a header row and one row per input port, and closes with the hyphen rule.
constexpr int kSlots = 11;  // equation slots of a logic cell, in1 to oe
constexpr int kSlotIn2 = 1, kSlotClockEnable = 5;
constexpr const char* kRule = "---------------------------------------------------\n";  // 51 hyphens

}  // namespace

std::int32_t* sn_fill_mls_device_delays(std::int32_t* delays) {
  const std::int32_t* m = sn_get_timing_model();
  auto key = [m](std::string_view name) { return sn_tm_key(m, name); };
  const int w = sn_get_mls_syn_weight();
  // A single-load signal's weighted row-line delay is halved in integers, so an odd value loses
  // its last 0.1 ns.
  const std::int32_t h = sn_get_amortized_no_differential_gh_delay(1) / 2;
  // Both divisions truncate before the product: w / 5 is 0 for weights 0 to 4, 1 for 5 to 9 and 2
  // for 10. With TQGV 10 and weight 7 the result is 2 * 1 = 2.
  const std::int32_t v = (key("TQGV") / 4) * (w / 5);
  const std::int32_t n = sn_get_ddf()->hdr.MaxMC;
  const float pin_share = static_cast<float>(w) / 5.0f *
                          (static_cast<float>(key("TIOGH")) / 2.0f + static_cast<float>(key("TIOGV")) / 4.0f);
  const std::int32_t io_out = sn_larger(key("TIOVLAD"), key("TIOHLAD"));
  delays[0] = h + v + key("TLUT") + key("TSUM") + key("TRFT");
  delays[1] = delays[2] = delays[3] = 0;
  delays[4] = key("TLUTD") - key("TLUT");
  delays[5] = key("TCASC") + key("TSUM") + (n != 0 ? key("TLABCASC") / n : 0);
  // The cost of crossing a LAB is spread over its MaxMC cells; a device with MaxMC 0 drops the
  // share instead of dividing by zero.
  delays[6] = key("TCISU") + key("TCARRY") + (n != 0 ? key("TLABCARRY") / n : 0);
  delays[7] = key("TCISU") + (n != 0 ? key("TLABCARRY") / n : 0);
  delays[8] = h + v + key("TINP") + key("TIOF") + static_cast<std::int32_t>(std::ceil(pin_share));
  // The pin share stays in floating point until this rounding up: weight 7, TIOGH 3 and TIOGV 2
  // give 1.4 * 2.0 = 2.8, which adds 3.
  delays[9] = io_out + key("TIORFT");
  // Two runs of 11 entries, 10 to 20 and 21 to 31, are indexed by equation slot. The clock enable,
  // slot 5, therefore lands in entries 15 and 26.
  for (int slot = 0; slot < kSlots; ++slot) {
    const bool data = slot <= kSlotIn2, enable = slot == kSlotClockEnable;
    delays[10 + slot] = data ? 0 : enable ? key("TEN") : key("TLAC");
    delays[21 + slot] = data ? io_out : enable ? 0 : key("TIOLAC");
  }
  delays[32] = -key("TGBW");
  return delays;
}

// --- The time-estimate dump's blocks --------------------------------------------------------

namespace {

using port_name = const char* (*)(int port);

void header(std::FILE* file, int outputs, port_name name) {
  std::fputs("      ", file);
  for (int o = 0; o < outputs; ++o) std::fprintf(file, "  %s ", name(o));
  std::fputc('\n', file);
}

// Each branch prints seven characters for delays below 10 ns, which keeps the columns aligned.
// SN_NO_PATH is tested first because negating INT32_MIN would overflow. Negative values print
// their sign separately, as -5 / 10 is 0 and would lose it: -5 becomes "-0.5ns".
void delay_text(std::FILE* file, std::int32_t delay) {
  if (delay == SN_NO_PATH)
    std::fputs("       ", file);
  else if (delay < 0)
    std::fprintf(file, "-%d.%dns ", -delay / 10, -delay % 10);
  else
    std::fprintf(file, " %d.%dns ", delay / 10, delay % 10);
}

// The rows of a delay block: one per input, one delay per output.
template <class Row>
void delay_rows(std::FILE* file, int inputs, int outputs, port_name input_name, Row row) {
  for (int i = 0; i < inputs; ++i) {
    std::fprintf(file, "%s: ", input_name(i));
    for (int o = 0; o < outputs; ++o) delay_text(file, row(i)[o]);
    std::fputc('\n', file);
  }
  std::fputs(kRule, file);
}

void path_block(std::FILE* file, const std::int32_t* masks, int inputs, int outputs, port_name input_name,
                port_name output_name) {
  header(file, outputs, output_name);
  for (int i = 0; i < inputs; ++i) {
    std::fprintf(file, "%s: ", input_name(i));
    // A cell is seven characters wide here too, so path and delay blocks line up.
    for (int o = 0; o < outputs; ++o) std::fputs((masks[i] & (1 << o)) != 0 ? " XXXXX " : "       ", file);
    std::fputc('\n', file);
  }
  std::fputs(kRule, file);
}

}  // namespace

// template_index is used as a subscript unchecked and must lie in 0 to 47.
void sn_dump_rdf_delays(std::FILE* file, std::int32_t rdf_id, int template_index,
                        const std::int32_t templates[SN_RDF_TEMPLATES][SN_RDF_IPORTS][SN_RDF_OPORTS]) {
  std::fprintf(file, "Delays for RDF %ld\nTemplate #%d\n", static_cast<long>(rdf_id), template_index);
  header(file, SN_RDF_OPORTS, sn_get_oport_name);
  delay_rows(file, SN_RDF_IPORTS, SN_RDF_OPORTS, sn_get_iport_name,
             [&](int i) { return templates[template_index][i]; });
}

void sn_dump_rdf_connections(std::FILE* file, std::int32_t rdf_id, const std::int32_t* masks) {
  std::fprintf(file, "Paths for RDF %ld\n\n", static_cast<long>(rdf_id));
  path_block(file, masks, SN_RDF_IPORTS, SN_RDF_OPORTS, sn_get_iport_name, sn_get_oport_name);
}

void sn_dump_eab_delays(std::FILE* file, std::int32_t rdf_id, int template_index,
                        const std::int32_t templates[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS]) {
  std::fprintf(file, "EAB Delays for RDF %ld\n\n", static_cast<long>(rdf_id));
  header(file, SN_EAB_OPORTS, sn_get_eab_oport_name);
  delay_rows(file, SN_EAB_IPORTS, SN_EAB_OPORTS, sn_get_eab_iport_name,
             [&](int i) { return templates[template_index][i]; });
}

void sn_dump_eab_connections(std::FILE* file, std::int32_t rdf_id, const std::int32_t* masks) {
  std::fprintf(file, "EAB Paths for RDF %ld\n\n", static_cast<long>(rdf_id));
  path_block(file, masks, SN_EAB_IPORTS, SN_EAB_OPORTS, sn_get_eab_iport_name, sn_get_eab_oport_name);
}
