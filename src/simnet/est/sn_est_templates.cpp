// Delay templates: for each configuration of a logic cell (48) and of an
// embedded array block (8), the delay from every input port to every output
// port, computed once per part from its timing model; the logic-cell delay
// kinds; and the port names the dumps print.

#include <cstdio>

#include "simnet/est/sn_est_internal.h"

namespace {

using eab_table = std::int32_t (*)[SN_EAB_IPORTS][SN_EAB_OPORTS];

// rdf_delay_type: the kind of each input-to-output path of a logic cell.
constexpr std::int32_t kRdfDelayType[SN_RDF_IPORTS][SN_RDF_OPORTS] = {
    {-1, 2, 3, 2, 2, 2},     {-1, 0, -1, 0, 0, 0}, {-1, 0, -1, 0, 0, 0}, {-1, -1, 1, -1, -1, -1},
    {-1, 0, -1, 0, 0, 0},    {-1, -1, -1, 0, -1, -1}, {0, -1, 1, 0, 0, 0}, {0, -1, 1, 0, 0, 0},
    {0, -1, 1, -1, 0, 0},    {0, -1, 1, 0, 0, 0},  {0, -1, 1, 0, 0, 0},  {0, -1, 1, 0, 0, 0},
    {0, -1, 1, 0, 0, 0}};

constexpr const char* kIportNames[SN_RDF_IPORTS] = {"Clk ", "Clr ", "Pre ", "Ena ", "Ald ", "OE  ", "Cin ",
                                                    "Casc", "Pin ", "A   ", "B   ", "C   ", "D   "};
constexpr const char* kOportNames[SN_RDF_OPORTS] = {"Comb", "Reg ", "SU  ", "Pin ", "Cout", "Casc"};
constexpr const char* kEabIportNames[SN_EIP_A0] = {"Data", "ClkI", "ClkO", " WE ", " BE ", " OE "};
constexpr const char* kEabOportNames[SN_EAB_OPORTS] = {"I SU", "O SU", "Data"};

// The direct-control bit of each control port.
constexpr std::int32_t kDirectBit[] = {SN_CFG_CLK_DIRECT, SN_CFG_CLR_DIRECT, SN_CFG_PRE_DIRECT, 0, SN_CFG_ALD_DIRECT};

bool io(int k) { return (k & SN_CFG_IO_CELL) != 0; }

// TGHLL when the clock is not a direct control: the set-up values of the
// data inputs are net of it.
std::int32_t clock_share(const std::int32_t* m, int k) {
  return (k & SN_CFG_CLK_DIRECT) != 0 ? 0 : sn_tm_key(m, "TGHLL");
}

std::int32_t io_data_out(const std::int32_t* m) { return sn_larger(sn_tm_key(m, "TIOVLAD"), sn_tm_key(m, "TIOHLAD")); }

void bad_port(const char* function) {
  char text[128];
  std::snprintf(text, sizeof text, "%s: port out of range (sn_est_templates.cpp)", function);
  sn_est_report(SN_EST_I_TEXT, text);
}

}  // namespace

int sn_rdf_delay_type(std::int32_t kinds[SN_RDF_IPORTS][SN_RDF_OPORTS]) {
  for (int i = 0; i < SN_RDF_IPORTS; ++i)
    for (int o = 0; o < SN_RDF_OPORTS; ++o) kinds[i][o] = kRdfDelayType[i][o];
  return 1;
}

// --- Logic-cell template members ---------------------------------------------------------------

void sn_rdf_control_iport_fill_template(const std::int32_t* m, sn_rdf_template t, int k, int port) {
  auto key = [m](std::string_view name) { return sn_tm_key(m, name); };
  std::int32_t base = 0;
  switch (port) {
    case SN_IP_CLK: base = io(k) ? key("TIOREG") : key("TREG"); break;
    case SN_IP_CLR: base = io(k) ? key("TIORCL") : key("TRCL"); break;
    case SN_IP_PRE: base = key("TRPR"); break;
    case SN_IP_ALD: base = sn_larger(key("TRCL"), key("TRPR")); break;
    default: bad_port("sn_rdf_control_iport_fill_template"); return;
  }
  const bool direct = (k & kDirectBit[port]) != 0;
  const std::int32_t e = io(k) ? base + key("TIOLAC") : base + key("TLAC") + (direct ? 0 : key("TGHLL"));
  std::int32_t* out = t[k][port];
  out[SN_OP_REG] = e;
  out[SN_OP_PIN] = e + key("TTRI");
  out[SN_OP_COUT] = e + key("TGHLL") + key("TCS") + key("TCARRY");
  out[SN_OP_CASC] = e + key("TGHLL") + key("TCS") + key("TCISU") + key("TRFT");
  if (port == SN_IP_CLK) out[SN_OP_SU] = key("TREG") + key("TGHLL") + key("TCS") + key("TCISU") + key("TRSU");
}

void sn_rdf_enable_iport_fill_template(const std::int32_t* m, sn_rdf_template t, int k) {
  t[k][SN_IP_ENA][SN_OP_SU] =
      io(k) ? sn_tm_key(m, "TIORSU") : sn_tm_key(m, "TEN") + sn_tm_key(m, "TRSU") - sn_tm_key(m, "TLAC");
}

void sn_rdf_oe_iport_fill_template(const std::int32_t* m, sn_rdf_template t, int k) {
  t[k][SN_IP_OE][SN_OP_PIN] = sn_tm_key(m, "TTZX") + sn_tm_key(m, "TIOLAC");
}

void sn_rdf_carry_iport_fill_template(const std::int32_t* m, sn_rdf_template t, int k) {
  auto key = [m](std::string_view name) { return sn_tm_key(m, name); };
  std::int32_t* out = t[k][SN_IP_CIN];
  out[SN_OP_COMB] = key("TCISU") + key("TRFT");
  out[SN_OP_SU] = key("TCISU") + key("TRSU") - key("TLAC") - clock_share(m, k);
  out[SN_OP_COUT] = key("TCARRY");
  out[SN_OP_CASC] = key("TCISU") + key("TCASC");
}

void sn_rdf_cascade_iport_fill_template(const std::int32_t* m, sn_rdf_template t, int k) {
  auto key = [m](std::string_view name) { return sn_tm_key(m, name); };
  std::int32_t* out = t[k][SN_IP_CASC];
  out[SN_OP_COMB] = key("TSUM") + key("TRFT");
  out[SN_OP_SU] = key("TSUM") + key("TRSU") - key("TLAC") - clock_share(m, k);
  out[SN_OP_CASC] = key("TSUM") + key("TCASC");
}

void sn_rdf_periph_in_iport_fill_template(const std::int32_t* m, sn_rdf_template t, int k) {
  if (!io(k)) return;
  std::int32_t* out = t[k][SN_IP_PIN];
  out[SN_OP_COMB] = sn_tm_key(m, "TIOF");
  out[SN_OP_SU] = sn_tm_key(m, "TIOF") + sn_tm_key(m, "TIORSU") - sn_tm_key(m, "TIOLAC");
}

void sn_rdf_periph_out_iport_fill_template(const std::int32_t* m, sn_rdf_template t, int k) {
  if (!io(k)) return;
  std::int32_t* out = t[k][SN_IP_A];
  out[SN_OP_PIN] = io_data_out(m) + sn_tm_key(m, "TTRI");
  out[SN_OP_SU] = io_data_out(m) + sn_tm_key(m, "TIORSU") - sn_tm_key(m, "TIOLAC");
}

void sn_rdf_core_lut_iport_fill_template(const std::int32_t* m, sn_rdf_template t, int k, int port) {
  if (port < SN_IP_A || port > SN_IP_D) {
    bad_port("sn_rdf_core_lut_iport_fill_template");
    return;
  }
  if (io(k)) return;
  auto key = [m](std::string_view name) { return sn_tm_key(m, name); };
  const std::int32_t b = (port == SN_IP_D ? key("TLUTD") : key("TLUT")) + key("TSUM") + key("TGHLL");
  std::int32_t* out = t[k][port];
  out[SN_OP_COMB] = b + key("TRFT");
  out[SN_OP_CASC] = b + key("TRFT");
  out[SN_OP_SU] = b + key("TRSU") - key("TLAC") - clock_share(m, k);
  if (port <= SN_IP_B) out[SN_OP_COUT] = 2 * key("TGHLL") + key("TCS") + key("TCARRY");
}

int sn_fill_rdf_templates_from(const std::int32_t* m, sn_rdf_template t) {
  for (int k = 0; k < SN_RDF_TEMPLATES; ++k)
    for (auto& input : t[k])
      for (std::int32_t& delay : input) delay = SN_NO_PATH;
  for (int k = 0; k < SN_RDF_TEMPLATES; ++k) {
    for (int port : {SN_IP_CLK, SN_IP_CLR, SN_IP_PRE, SN_IP_ALD}) sn_rdf_control_iport_fill_template(m, t, k, port);
    sn_rdf_enable_iport_fill_template(m, t, k);
    sn_rdf_oe_iport_fill_template(m, t, k);
    sn_rdf_carry_iport_fill_template(m, t, k);
    sn_rdf_cascade_iport_fill_template(m, t, k);
    sn_rdf_periph_in_iport_fill_template(m, t, k);
    sn_rdf_periph_out_iport_fill_template(m, t, k);
    for (int port = SN_IP_A; port <= SN_IP_D; ++port) sn_rdf_core_lut_iport_fill_template(m, t, k, port);
  }
  return 1;
}

int sn_fill_rdf_templates(sn_rdf_template t) { return sn_fill_rdf_templates_from(sn_get_timing_model(), t); }

// --- EAB templates ----------------------------------------------------------------------------

namespace {

struct eab_writer {
  eab_table delays;
  eab_table kinds;
  int k;
  void set(int input, int output, std::int32_t delay, sn_delay_kind kind) {
    delays[k][input][output] = delay;
    kinds[k][input][output] = kind;
  }
  void address(int output, std::int32_t delay, sn_delay_kind kind) {
    for (int a = 0; a < SN_EAB_ADDRESS_LINES; ++a) set(SN_EIP_A0 + a, output, delay, kind);
  }
};

void fill_eab_configuration(const std::int32_t* m, eab_writer w) {
  auto key = [m](std::string_view name) { return sn_tm_key(m, name); };
  const std::int32_t cycle = sn_larger(key("TRC"), key("TWASU") + key("TWAH") + key("TWP")) + key("TIEABCLK");
  const std::int32_t most = sn_larger(key("TIEABWE1"), key("TIEABDATA1"));
  const std::int32_t in_setup = key("TREABSU") - key("TIEABCLK");
  const bool in_reg = (w.k & 0x1) != 0, data_reg = (w.k & 0x2) != 0, out_reg = (w.k & 0x4) != 0;
  if (in_reg) {
    w.set(SN_EIP_CLKI, SN_EOP_ISU, cycle, SN_KIND_TCYCLE);
    w.set(SN_EIP_WE, SN_EOP_ISU, key("TIEABWE2") + in_setup, SN_KIND_TSU);
    w.set(SN_EIP_BE, SN_EOP_ISU, key("TIEABWE2") + in_setup, SN_KIND_TSU);
    w.address(SN_EOP_ISU, key("TIEABDATA2") + in_setup, SN_KIND_TSU);
  }
  if (data_reg) {
    w.set(SN_EIP_CLKI, SN_EOP_ISU, cycle, SN_KIND_TCYCLE);
    w.set(SN_EIP_DATA, SN_EOP_ISU, key("TIEABDATA2") + in_setup, SN_KIND_TSU);
  }
  if (out_reg) {
    w.set(SN_EIP_CLKO, SN_EOP_OSU, cycle, SN_KIND_TCYCLE);
    w.set(SN_EIP_CLKO, SN_EOP_DATA, key("TEABOUT") + key("TREABOUT"), SN_KIND_TCO);
  }
  if (data_reg && !out_reg) {
    w.set(SN_EIP_CLKI, SN_EOP_DATA, key("TREABOUT") + key("TAA") + key("TREABFT") + key("TEABOUT"), SN_KIND_TCO);
  } else if (!data_reg && !out_reg) {
    w.address(SN_EOP_DATA, key("TIEABDATA1") + key("TREABOUT") + key("TAA") + key("TREABFT") + key("TEABOUT"),
              SN_KIND_TPD);
    const std::int32_t write = most + key("TDD") + key("TREABFT") + key("TEABOUT");
    w.set(SN_EIP_WE, SN_EOP_DATA, write, SN_KIND_TPD);
    w.set(SN_EIP_BE, SN_EOP_DATA, write, SN_KIND_TPD);
  } else if (out_reg && !data_reg) {
    w.address(SN_EOP_OSU, key("TIEABDATA1") + key("TREABOUT") + key("TAA") + in_setup, SN_KIND_TSU);
    w.set(SN_EIP_WE, SN_EOP_OSU, most + key("TREABFT") + key("TDD") + in_setup, SN_KIND_TSU);
    w.set(SN_EIP_BE, SN_EOP_OSU, most + sn_larger(key("TAA"), key("TDD")) + in_setup, SN_KIND_TSU);
  }
}

}  // namespace

int sn_fill_eab_templates_from(const std::int32_t* m, eab_table delays, eab_table kinds) {
  for (int k = 0; k < SN_EAB_TEMPLATES; ++k)
    for (int i = 0; i < SN_EAB_IPORTS; ++i)
      for (int o = 0; o < SN_EAB_OPORTS; ++o) {
        delays[k][i][o] = SN_NO_PATH;
        kinds[k][i][o] = SN_KIND_NONE;
      }
  for (int k = 0; k < SN_EAB_TEMPLATES; ++k) fill_eab_configuration(m, eab_writer{delays, kinds, k});
  return 1;
}

int sn_fill_eab_templates(eab_table delays, eab_table kinds) {
  return sn_fill_eab_templates_from(sn_get_timing_model(), delays, kinds);
}

// --- Port names -----------------------------------------------------------------------------------

const char* sn_get_iport_name(int port) {
  if (port >= 0 && port < SN_RDF_IPORTS) return kIportNames[port];
  bad_port("sn_get_iport_name");
  return "????";
}

const char* sn_get_oport_name(int port) {
  if (port >= 0 && port < SN_RDF_OPORTS) return kOportNames[port];
  bad_port("sn_get_oport_name");
  return "????";
}

const char* sn_get_eab_iport_name(int port) {
  static char address[8];
  if (port >= 0 && port < SN_EIP_A0) return kEabIportNames[port];
  if (port >= SN_EIP_A0 && port < SN_EAB_IPORTS) {
    std::snprintf(address, sizeof address, "A%-3d", port - SN_EIP_A0);
    return address;
  }
  bad_port("sn_get_eab_iport_name");
  return "????";
}

const char* sn_get_eab_oport_name(int port) {
  if (port >= 0 && port < SN_EAB_OPORTS) return kEabOportNames[port];
  bad_port("sn_get_eab_oport_name");
  return "????";
}
