// Services every routine of the optimiser uses: the message routines (which
// hand every message to the compiler error layer), the translation of SNF
// result codes, the counted records of the engine and the step clock that
// keeps the user interface alive during long walks.

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <strings.h>

#include "cmpw/cmp.h"
#include "ddm/ddm_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_cfg.h"

std::int64_t ddm_total_mem = 0;
std::int32_t ddm_num_allocs = 0, ddm_vertex_count = 0, ddm_node_count = 0;
std::uint32_t ddm_refresh_count = 0;
std::uint64_t ddm_messages_sent = 0;
std::vector<std::vector<ddm_node*>> ddm_node_lists;
std::vector<std::uint8_t> ddm_node_marks, ddm_device_marks;

namespace {

constexpr const char* kVersion = "Version 1.0 01/15/27";
constexpr const char* kFullVersion = "Version 1.0 RC1 01/15/27";

ddm_report_observer observer = nullptr;

// The blocks of kVertexBlock vertices handed out by ddm_alloc_vertex
// (ddm_internal.h), which takes freed vertices back first.
constexpr std::size_t kVertexBlock = 4096;
std::vector<std::unique_ptr<ddm_vertex[]>> vertex_blocks;
std::size_t block_used = kVertexBlock;  // vertices handed out of the last block

void send(msg_id id, va_list args) {
  ++ddm_messages_sent;
  ddm_register_string_table();
  if (observer != nullptr) observer(id);
  if (eh_report_vmsg(id, args)) mdp_check_errors(id);
}

template <class T>
T& grow(std::vector<T>& v, std::uint32_t index) {
  if (index >= v.size()) v.resize(index + 1 + index / 2, T{});
  return v[index];
}

}  // namespace

void ddm_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  send(id, args);
  va_end(args);
}

void ddm_fatal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  send(id, args);
  va_end(args);
}

void ddm_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  send(id, args);
  va_end(args);
}

const char* ddm_call_string(const char* format, ...) {
  static char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

int ddm_sna_error(int code) {
  switch (code) {
    case SNA_OK: return 1;
    case SNA_BAD_ARGUMENT: ddm_internal_error(DDM_I_SNA_ARGUMENT); break;
    case SNA_NO_MEMORY: ddm_fatal_error(DDM_F_OUT_OF_MEMORY); break;
    case SNA_NO_FILE: ddm_fatal_error(DDM_F_NO_FILE, ddm_snf_filename); break;
    case SNA_BAD_VERSION: ddm_fatal_error(DDM_F_BAD_VERSION, ddm_snf_filename); break;
    case SNA_BAD_FORMAT: ddm_fatal_error(DDM_F_BAD_FILE, ddm_snf_filename); break;
    case SNA_CANT_CREATE: ddm_fatal_error(DDM_F_CANT_CREATE, ddm_snf_filename); break;
    default: ddm_internal_error(DDM_I_SNA_CODE, code); break;
  }
  return 0;
}

void ddm_advance_clock() { mdp_AdvanceClock(); }

void ddm_steps(std::uint64_t n) {
  const std::uint64_t start = ddm_refresh_count, end = start + n;
  if (end > 0xFFFFFFFFu) {  // the count wraps, and with it the every-100th pattern
    for (; n > 0; --n) ddm_step();
    return;
  }
  // The steps start .. end - 1 that are multiples of 100 let the user interface in.
  const std::uint64_t first = (start + 99) / 100 * 100;
  const std::uint64_t calls = first < end ? (end - 1 - first) / 100 + 1 : 0;
  ddm_refresh_count = static_cast<std::uint32_t>(end);
  for (std::uint64_t k = 0; k < calls; ++k) ddm_advance_clock();
}

ddm_vertex* ddm_spare_vertices = nullptr;

ddm_vertex* ddm_alloc_block_vertex() {
  if (block_used == kVertexBlock) {
    vertex_blocks.push_back(std::make_unique<ddm_vertex[]>(kVertexBlock));
    block_used = 0;
  }
  return &vertex_blocks.back()[block_used++];
}

void ddm_release_spare_vertices() {
  // Vertices still held (reported as records left) keep their blocks.
  if (ddm_vertex_count != 0) return;
  ddm_spare_vertices = nullptr;
  vertex_blocks.clear();
  vertex_blocks.shrink_to_fit();
  block_used = kVertexBlock;
}

ddm_node* ddm_alloc_node() {
  ++ddm_node_count;
  ddm_total_mem += sizeof(ddm_node);
  ++ddm_num_allocs;
  return new ddm_node{};
}

void ddm_free_node(ddm_node** node) {
  if (*node == nullptr) return;
  --ddm_node_count;
  ddm_total_mem -= sizeof(ddm_node);
  --ddm_num_allocs;
  delete *node;
  *node = nullptr;
}

void ddm_set_report_observer(ddm_report_observer o) { observer = o; }

const char* ddm_version_text() {
  const char* full = ge_get_cfg("FULL_VERSION");
  return full != nullptr && strcasecmp(full, "on") == 0 ? kFullVersion : kVersion;
}

std::uint8_t& ddm_node_mark(std::uint32_t node) { return grow(ddm_node_marks, node); }
std::uint8_t& ddm_device_mark(std::uint32_t device) { return grow(ddm_device_marks, device); }
