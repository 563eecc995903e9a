// Internals of the timing netlist optimiser: the module state of one run,
// the ternary decision-diagram engine (vertices, single-variable diagrams
// with delayed copies of leaves, apply, reduction, inversion) and the model
// devices it writes.  Only the optimiser's own files and its tests include
// this header.
#pragma once

#include <cstdint>
#include <vector>

#include "ddm/ddm.h"
#include "msgw/msg_id.h"
#include "snfaccss/sna.h"

// --- Message ids (texts in ddm_strings.cpp) --------------------------------------------------------

inline constexpr msg_id DDM_D_VERSION = 0x44470002;       // (version text)
inline constexpr msg_id DDM_F_SNF_LOCKED = 0x46470003;    // (snf path)
inline constexpr msg_id DDM_I_CANT_RELEASE = 0x49470004;  // (snf path)
inline constexpr msg_id DDM_I_SNA_ARGUMENT = 0x49470005;
inline constexpr msg_id DDM_I_SNA_CODE = 0x49470006;      // (code)
inline constexpr msg_id DDM_I_TEXT = 0x49470007;          // (text)
inline constexpr msg_id DDM_I_OPERATION = 0x49470009;     // (text)
inline constexpr msg_id DDM_I_TERMINAL = 0x4947000A;      // (value, text)
inline constexpr msg_id DDM_I_NEGATIVE_DELAY = 0x4947000B;  // (text)
inline constexpr msg_id DDM_I_APPLY_ENTRY = 0x4947000C;   // (text)
inline constexpr msg_id DDM_I_UNMARKED_MODEL = 0x4947000D;  // (device)
inline constexpr msg_id DDM_D_STEP = 0x4447000E;          // (step text)
inline constexpr msg_id DDM_D_PRUNE = 0x4447000F;         // (text)
inline constexpr msg_id DDM_D_TABLE_FULL = 0x44470010;    // (text)
inline constexpr msg_id DDM_D_APPLY_RANGE = 0x44470011;   // (text)
inline constexpr msg_id DDM_D_LOOP = 0x44470012;          // (node)
inline constexpr msg_id DDM_D_MEMORY_LEFT = 0x44470013;   // (blocks, bytes)
inline constexpr msg_id DDM_D_RECORDS_LEFT = 0x44470014;  // (kind, count, size)
inline constexpr msg_id DDM_D_MODEL_KIND = 0x44470015;    // (text)
inline constexpr msg_id DDM_D_MODEL = 0x44470017;         // (model count, root id)
inline constexpr msg_id DDM_D_SPLIT_ONE = 0x44470018;     // (node)
inline constexpr msg_id DDM_D_SPLIT_TWO = 0x44470019;     // (node, node)
inline constexpr msg_id DDM_M_NO_COMPILED_MODELS = 0x4D47001A;
inline constexpr msg_id DDM_F_OUT_OF_MEMORY = 0x460D0010;
inline constexpr msg_id DDM_F_NO_FILE = 0x460D0002;
inline constexpr msg_id DDM_F_BAD_VERSION = 0x460D0007;
inline constexpr msg_id DDM_F_BAD_FILE = 0x460D000D;
inline constexpr msg_id DDM_F_CANT_CREATE = 0x460D000B;

// --- Diagrams -----------------------------------------------------------------------------------

// Operations: the device type codes of the combining gates.
inline constexpr int DDM_AND = 1, DDM_OR = 7, DDM_XOR = 10;

struct ddm_vertex {
  std::uint32_t node = 0;       // the SNF node whose level the vertex tests
  std::uint32_t index = 0;      // variable index; 0xFFFFFFFF for a terminal
  std::int16_t value = -1;      // -1 non-terminal; 0, 1, 2 (X) for a terminal
  std::uint8_t packed = 0;      // 1: a vertex of a packed diagram (one array by id, freed whole)
  std::int32_t id = 3;
  std::int32_t flag = 0;        // traversal parity; after reduction 1 kept, 0 discarded
  std::int32_t ref_count = 1;
  ddm_vertex* low = nullptr;
  ddm_vertex* high = nullptr;
  ddm_vertex* unknown = nullptr;
};

// A leaf node seen with an extra delay: the node itself (delay 0) or a
// delayed copy of it, and the variable it is in the diagram being built.
struct ddm_node {
  std::uint32_t node = 0;
  std::int32_t delay = 0;
  std::int32_t index = 0;
  std::int32_t ddm_index = 0;
};

inline constexpr std::int32_t DDM_APPLY_PAGE = 120;
inline constexpr std::int32_t DDM_APPLY_PAGES = 10;
inline constexpr std::int32_t DDM_APPLY_LIMIT = DDM_APPLY_PAGE * DDM_APPLY_PAGES;  // 1200
inline constexpr std::int32_t DDM_TABLE_SIZE = 16000;
// Diagram sizes (root ids) from which a cone is split: onto the current
// input from 400, onto both operands from 700.  Tests move them.
extern std::int32_t ddm_split_one_ids, ddm_split_two_ids;
// Whether a node walked again in a later cone replays the record of its
// earlier walk (the same netlist either way).  Tests turn it off to compare.
extern bool ddm_replay_walks;
// Whether apply works on flat copies of its operands where it can (the same
// diagram, ids and step count either way).  Tests turn it off to compare.
extern bool ddm_flat_apply;
// The applies done on flat copies so far (tests see which way one went).
extern std::uint64_t ddm_flat_applies;
// A model device holds at most 252 pins: the modelled node and 251 inputs.
inline constexpr std::uint32_t DDM_MAX_VARIABLES = SNA_MAX_DEVICE_WORDS - 5;

// --- Module state ------------------------------------------------------------------------------------

extern sna_handle ddm_snf_handle;
extern char ddm_snf_filename[SNA_PATH_SIZE + 1];
extern int ddm_snf_read, ddm_snf_edit;
extern int ddm_percent_done;
extern int ddm_dump_flag, ddm_compiled_model, ddm_reduce_mcell, ddm_reduce_risefall, ddm_name_flag;
extern std::int32_t ddm_current_ddm_index, ddm_current_index, ddm_model_count;
extern ddm_vertex* ddm_low_vertex;
extern ddm_vertex* ddm_high_vertex;
extern ddm_vertex* ddm_unknown_vertex;
extern std::int64_t ddm_total_mem;
extern std::int32_t ddm_num_allocs, ddm_vertex_count, ddm_node_count;
extern std::uint32_t ddm_refresh_count;
// Per node: its delayed-copy list (the node itself first, then its copies
// by ascending delay; empty until the node is first a leaf) and its mark;
// per device its mark (needed).  Grown as the netlist grows.  Each cone
// counts delays from its own minimum, so a leaf deep in a long chain gains
// a copy per cone above it: the list is searched by halving.
extern std::vector<std::vector<ddm_node*>> ddm_node_lists;
extern std::vector<std::uint8_t> ddm_node_marks, ddm_device_marks;

// --- Services (ddm_services.cpp) -------------------------------------------------------------------

void ddm_message(msg_id id, ...);
// Messages sent in this process, of every kind (a walk that sent only the
// messages it recorded can be replayed).
extern std::uint64_t ddm_messages_sent;
void ddm_fatal_error(msg_id id, ...);
void ddm_internal_error(msg_id id, ...);
const char* ddm_call_string(const char* format, ...);
int ddm_sna_error(int code);
// Counts a step; every 100th (the first, the 101st, ...) lets the user
// interface in.  Inline: apply, reduction and freeing count one per vertex.
void ddm_advance_clock();
inline void ddm_step() {
  if (ddm_refresh_count++ % 100 == 0) ddm_advance_clock();
}
// Counts n steps at once, letting the user interface in as often as n
// single steps would.
void ddm_steps(std::uint64_t n);
// Vertices come from blocks, and a freed vertex goes on a list threaded
// through its low pointer to be handed out again: diagrams are built and
// freed by the thousand for every cone, and vertices that lie together in
// memory keep apply, reduction and freeing in the cache.  Inline: apply,
// copying and freeing take and give back one per vertex.
extern ddm_vertex* ddm_spare_vertices;
// A vertex from the last block (a new block when it is used up).
ddm_vertex* ddm_alloc_block_vertex();
inline ddm_vertex* ddm_alloc_vertex() {
  ++ddm_vertex_count;
  ddm_total_mem += sizeof(ddm_vertex);
  ++ddm_num_allocs;
  ddm_vertex* v = ddm_spare_vertices;
  if (v != nullptr)
    ddm_spare_vertices = v->low;
  else
    v = ddm_alloc_block_vertex();
  *v = ddm_vertex{};
  return v;
}
inline void ddm_free_vertex(ddm_vertex** vertex) {
  if (*vertex == nullptr) return;
  --ddm_vertex_count;
  ddm_total_mem -= sizeof(ddm_vertex);
  --ddm_num_allocs;
  (*vertex)->low = ddm_spare_vertices;
  ddm_spare_vertices = *vertex;
  *vertex = nullptr;
}
// Deletes the vertices kept for reuse (at the engine's release).
void ddm_release_spare_vertices();
ddm_node* ddm_alloc_node();
void ddm_free_node(ddm_node** node);
using ddm_report_observer = void (*)(msg_id id);
void ddm_set_report_observer(ddm_report_observer observer);
const char* ddm_version_text();
std::uint8_t& ddm_node_mark(std::uint32_t node);
std::uint8_t& ddm_device_mark(std::uint32_t device);

// --- Engine (ddm_bdd.cpp) ------------------------------------------------------------------------------

int ddm_engine_init();
void ddm_engine_release();
bool ddm_is_terminal(const ddm_vertex* v);
ddm_vertex* ddm_create_default_bdd(std::uint32_t node, std::int32_t minimum, std::int32_t path);
// The variable of a node seen with an extra delay in the diagram being
// built: its delayed copy (created when missing) numbered on first use.
ddm_node* ddm_leaf_variable(std::uint32_t node, std::int32_t delay);
// The same without creating anything: null when the copy does not exist.
ddm_node* ddm_find_leaf_variable(std::uint32_t node, std::int32_t delay);
// The node of head's list with this delay, a delayed copy made (a new node
// driven by a DELAY device from head's node) and entered when missing.
ddm_node* ddm_get_delayed_node(ddm_node* head, std::int32_t delay);
int ddm_evaluate_operation(int a, int b, int operation);
ddm_vertex* ddm_apply_step(ddm_vertex* f, ddm_vertex* g, int operation);
ddm_vertex* ddm_apply_bdd(ddm_vertex* f, ddm_vertex* g, int operation);
ddm_vertex* ddm_reduce_bdd(ddm_vertex* root);
// The non-terminal vertices of a diagram by variable index.
std::vector<std::vector<ddm_vertex*>> ddm_init_vlist_table(ddm_vertex* root);
// The same into a table kept by the caller (its levels' storage reused).
void ddm_fill_vlist_table(ddm_vertex* root, std::vector<std::vector<ddm_vertex*>>& table);
void ddm_free_bdd(ddm_vertex** root);
// A renumbering of variables: per variable index of one diagram, the index
// and node the variable has in another (index kNoVariable where unused).
struct ddm_variable_map {
  static constexpr std::uint32_t kNoVariable = 0xFFFFFFFFu;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> to;
};
// A copy of a diagram with the same vertex ids, owned by the caller; with a
// map (then a second one), every vertex is renumbered through it.
ddm_vertex* ddm_copy_bdd(const ddm_vertex* root, const ddm_variable_map* first = nullptr,
                         const ddm_variable_map* then = nullptr);
ddm_vertex* ddm_invert_bdd(ddm_vertex* v);
// Frees the delayed-copy list of a node.
void ddm_free_node_list(std::uint32_t node);

// --- Models (ddm_model.cpp) ------------------------------------------------------------------------------

int ddm_generate_model(std::uint32_t node, ddm_vertex* diagram, std::int32_t delay);
int ddm_insert_generic_model(std::uint32_t node, ddm_vertex* diagram, std::int32_t delay);
// The number of variables a reduced diagram tests.
std::uint32_t ddm_variable_count(ddm_vertex* diagram);

// --- The optimiser (ddm_root.cpp) ------------------------------------------------------------------------

int ddm_init();
int ddm_open_snf();
int ddm_optimize_snf();
int ddm_prune_snf();
int ddm_close_snf();
int ddm_dump_snf(const char* design);
int ddm_reduceable_device(std::uint32_t device, int as_root);
int ddm_removeable_name(std::uint32_t node);
int ddm_keeper_node(std::uint32_t node, int as_root);
int ddm_traceable_keeper(std::uint32_t node);
std::uint32_t ddm_get_device_delay(std::uint32_t device);
std::int16_t ddm_device_pin_count(std::uint32_t device, int all_pins);
int ddm_calculate_min_delay(std::uint32_t node, std::int32_t* minimum, std::int32_t path, std::int32_t* count,
                            int as_root);
int ddm_trace_network(std::uint32_t node);
ddm_vertex* ddm_generate_bdd(std::uint32_t node, std::int32_t minimum, std::int32_t path, int as_root);
ddm_vertex* ddm_seperate_two_bdds(ddm_vertex* a, std::uint32_t q1, ddm_vertex* b, std::uint32_t q2, int operation);
ddm_vertex* ddm_seperate_one_bdd(ddm_vertex* t, std::uint32_t q);
void ddm_mark_and_trace(std::uint32_t node);
