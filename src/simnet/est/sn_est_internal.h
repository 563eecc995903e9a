// Internals of the delay estimates: message ids, the report routine, model
// word access and the per-port members of the path-matrix and template
// families.  Only the estimates' own files, the extractor and the tests
// include this header.
#pragma once

#include <cstdint>
#include <string_view>

#include "msgw/msg_id.h"
#include "simnet/est/sn_dmf_keys.h"
#include "simnet/est/sn_est.h"

inline constexpr msg_id SN_EST_I_NO_MODEL_NAME = 0x493A0025;  // I-58-37 (part name)
inline constexpr msg_id SN_EST_I_TEXT = 0x493A0031;           // I-58-49 (text)
inline constexpr msg_id SN_EST_F_OUT_OF_MEMORY = 0x460D0010;  // F-13-16
inline constexpr msg_id SN_EST_F_NO_FILE = 0x460D0002;        // F-13-2 (path)
inline constexpr msg_id SN_EST_F_BAD_FILE = 0x460D000D;       // F-13-13 (path)

// Reports a message through the compiler error layer (an I or F message
// ends a compile).
void sn_est_report(msg_id id, ...);
// Observer of every message the estimates send (tests); null for none.
using sn_est_observer = void (*)(msg_id id);
void sn_est_set_observer(sn_est_observer observer);

// A key's value in a timing model.
inline std::int32_t sn_tm_key(const std::int32_t* model, std::string_view key) { return model[sn_dmf::word_of(key)]; }
inline std::int32_t sn_larger(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

// Reads the key and value pairs of an open timing model file into model
// (247 words) and fanout (17 words); 1, or 0 after reporting a malformed
// entry with the path.
int sn_est_read_model(std::FILE* file, const char* path, std::int32_t* model, std::int32_t* fanout);

// Logic-cell input ports and output bits.
enum sn_rdf_iport : int {
  SN_IP_CLK = 0, SN_IP_CLR = 1, SN_IP_PRE = 2, SN_IP_ENA = 3, SN_IP_ALD = 4, SN_IP_OE = 5, SN_IP_CIN = 6,
  SN_IP_CASC = 7, SN_IP_PIN = 8, SN_IP_A = 9, SN_IP_B = 10, SN_IP_C = 11, SN_IP_D = 12
};
enum sn_rdf_oport : int { SN_OP_COMB = 0, SN_OP_REG = 1, SN_OP_SU = 2, SN_OP_PIN = 3, SN_OP_COUT = 4, SN_OP_CASC = 5 };
enum sn_eab_iport : int { SN_EIP_DATA = 0, SN_EIP_CLKI = 1, SN_EIP_CLKO = 2, SN_EIP_WE = 3, SN_EIP_BE = 4, SN_EIP_OE = 5, SN_EIP_A0 = 6 };
enum sn_eab_oport : int { SN_EOP_ISU = 0, SN_EOP_OSU = 1, SN_EOP_DATA = 2 };
inline constexpr int SN_EAB_ADDRESS_LINES = 11;

// Configuration bits of a logic cell.
inline constexpr std::int32_t SN_CFG_CLK_DIRECT = 0x01, SN_CFG_CLR_DIRECT = 0x02, SN_CFG_PRE_DIRECT = 0x04,
                              SN_CFG_ALD_DIRECT = 0x10, SN_CFG_IO_CELL = 0x20;

// A logic-cell template set as the public calls pass it.
using sn_rdf_template = std::int32_t (*)[SN_RDF_IPORTS][SN_RDF_OPORTS];

// The matrix members (one per input-port kind).
void sn_rdf_control_iport_matrix_creation(std::int32_t rdf_id, int port, sn_path_matrix* matrix);
void sn_rdf_enable_iport_matrix_creation(std::int32_t rdf_id, sn_path_matrix* matrix);
void sn_rdf_oe_iport_matrix_creation(std::int32_t rdf_id, sn_path_matrix* matrix);
void sn_rdf_carry_iport_matrix_creation(std::int32_t rdf_id, sn_path_matrix* matrix);
void sn_rdf_cascade_iport_matrix_creation(std::int32_t rdf_id, sn_path_matrix* matrix);
void sn_rdf_periph_in_iport_matrix_creation(std::int32_t rdf_id, sn_path_matrix* matrix);
void sn_rdf_periph_out_iport_matrix_creation(std::int32_t rdf_id, sn_path_matrix* matrix);
void sn_rdf_core_lut_iport_matrix_creation(std::int32_t rdf_id, int port, sn_path_matrix* matrix);

// The template members: write the entries of one input port of one
// configuration.
void sn_rdf_control_iport_fill_template(const std::int32_t* model, sn_rdf_template t, int k, int port);
void sn_rdf_enable_iport_fill_template(const std::int32_t* model, sn_rdf_template t, int k);
void sn_rdf_oe_iport_fill_template(const std::int32_t* model, sn_rdf_template t, int k);
void sn_rdf_carry_iport_fill_template(const std::int32_t* model, sn_rdf_template t, int k);
void sn_rdf_cascade_iport_fill_template(const std::int32_t* model, sn_rdf_template t, int k);
void sn_rdf_periph_in_iport_fill_template(const std::int32_t* model, sn_rdf_template t, int k);
void sn_rdf_periph_out_iport_fill_template(const std::int32_t* model, sn_rdf_template t, int k);
void sn_rdf_core_lut_iport_fill_template(const std::int32_t* model, sn_rdf_template t, int k, int port);
