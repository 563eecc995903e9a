// Multi-level synthesis on a database made of the input bytes: the first
// byte chooses the device family, the second the number of input pins; then
// each record is a type byte followed by one byte per input (a constant, or
// a record of the design, forward references closing loops), an SCLK, an
// OPNDRN or a second source no port sets left as the database builder
// leaves it for the family; the last records' outputs become pins.  The
// whole stage runs on it; an internal error ends the run as it ends a
// compile.  Nothing may crash, after the clean-up no block of the run may
// be held, and no internal error may come from the mapping or the
// write-back (the steps before them judge the arbitrary records first).

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw_testsupport.h"
#include "mls/mls_internal.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kFamilies[] = {6, 1, 2, 10, 16};  // Loom, Ridge, Slate, Basalt, Weave

constexpr std::int32_t kTypes[] = {
    DBRT_AND2,  DBRT_AND3,    DBRT_OR2,   DBRT_OR4,   DBRT_XOR,         DBRT_XNOR, DBRT_NAND2,
    DBRT_NOR2,  DBRT_NOT,     DBRT_WIRE,  DBRT_SOFT,  DBRT_GLOBAL,      DBRT_EXP,  DBRT_MCELL,
    DBRT_DFFE,  DBRT_JKFFE,   DBRT_SRFFE, DBRT_TFFE,  DBRT_LATCH,       DBRT_TRI,  DBRT_OPNDRN,
    DBRT_CARRY, DBRT_CASCADE, DBRT_SCLK,  DBRT_PTERM, DBRT_DB_EQUATION,
};

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

struct Planned {
  std::int32_t type;
  std::vector<std::uint8_t> sources;
};

bool counted_list(std::int32_t type) { return type == DBRT_PTERM || type == DBRT_DB_EQUATION; }

int inputs_of(std::int32_t type) { return std::min(db_record_info_array[type].inputs, 6); }

std::int32_t make_record(std::int32_t type, std::size_t list) {
  std::size_t size = static_cast<std::size_t>(db_record_info_array[type].size);
  if (type == DBRT_TRI || type == DBRT_OPNDRN) size = sizeof(db_tri);
  if (type == DBRT_PTERM) size = sizeof(db_pterm) + 4 * (list + 1);
  if (type == DBRT_DB_EQUATION) size = sizeof(db_db_equation) + 4 * (list + 1);
  size = std::max(size, DB_SOURCE_OFFSET + 4 * 8);
  return db_malloc_record(type, static_cast<std::uint32_t>(size));
}

// A source byte: one of the constant ids, or a record of the design.
std::int32_t signal(std::uint8_t b, const std::vector<std::int32_t>& ids) {
  constexpr std::int32_t kConstants[] = {0, 1, -1, 9};
  if (b < 4 || ids.empty()) return kConstants[b % 4];
  const std::int32_t id = ids[(b >> 1) % ids.size()];
  return (b & 1) ? -id : id;
}

void fill(std::int32_t id, const Planned& p, const std::vector<std::int32_t>& ids) {
  std::int32_t* list = nullptr;
  if (p.type == DBRT_PTERM) {
    db_rec<db_pterm>(id)->count = static_cast<std::int32_t>(p.sources.size() + 1);
    list = db_tail<std::int32_t>(db_rec<db_pterm>(id));
  } else if (p.type == DBRT_DB_EQUATION) {
    db_rec<db_db_equation>(id)->count = static_cast<std::int32_t>(p.sources.size() + 1);
    list = db_tail<std::int32_t>(db_rec<db_db_equation>(id));
  } else {
    list = db_source(db_ptr(id), 0);
  }
  for (std::size_t k = 0; k < p.sources.size(); ++k) {
    const std::int32_t s = signal(p.sources[k], ids);
    // Lists of product terms hold no constants and no zero (their end).
    list[k] = counted_list(p.type) && (s == 0 || s == 9) ? 1 : s;
  }
}

// Whether a record's second source is one a compile can set: a gate's or a
// JK or SR flip-flop's second port, or the second XOR input of the D and T
// flip-flops that state-machine synthesis writes.  Buffers, latches and
// tri-states have no port there, and the builder leaves it open.
bool second_source_settable(std::int32_t type) {
  switch (type) {
    case DBRT_SOFT:
    case DBRT_MCELL:
    case DBRT_GLOBAL:
    case DBRT_SCLK:
    case DBRT_LATCH:
    case DBRT_TRI:
    case DBRT_OPNDRN:
      return false;
    default:
      return true;
  }
}

// What the database builder's primitive defaults leave for synthesis (the
// target builds only what a compile brings to this stage): a second source
// no port sets stays open; an SCLK becomes a GLOBAL on every family; an
// OPNDRN stays only on families 15 and 16, its third input tied to VCC;
// elsewhere it becomes a TRI driving GND, enabled by its inverted input.
void apply_builder_defaults(const std::vector<std::int32_t>& made, int family) {
  for (std::int32_t id : made) {
    if (!counted_list(db_ptr(id)->type) && !second_source_settable(db_ptr(id)->type))
      *db_source(db_ptr(id), 1) = 0;
    if (db_ptr(id)->type == DBRT_SCLK) db_change_type(id, DBRT_GLOBAL);
    if (db_ptr(id)->type != DBRT_OPNDRN) continue;
    db_tri* t = db_rec<db_tri>(id);
    if (family == 15 || family == 16) {
      t->source[2] = 1;
      continue;
    }
    db_change_type(id, DBRT_TRI);
    t = db_rec<db_tri>(id);
    t->source[2] = -t->source[0];
    t->source[0] = -1;
    t->source[1] = 0;
    t->equivalent_id = 0;
    t->open_drain_word |= 0x80000000u;
  }
}

void build(Bytes& in, int family) {
  const int pins = 1 + in.next() % 8;
  std::vector<std::int32_t> ids;
  for (int k = 0; k < pins; ++k) ids.push_back(db_malloc_record(DBRT_INPUT, sizeof(db_pin)));
  std::vector<Planned> plan;
  while (in.more() && plan.size() < 200) {
    Planned p;
    p.type = kTypes[in.next() % std::size(kTypes)];
    const int n = counted_list(p.type) ? 1 + in.next() % 4 : inputs_of(p.type);
    for (int k = 0; k < n; ++k) p.sources.push_back(in.next());
    plan.push_back(p);
  }
  std::vector<std::int32_t> made;
  for (const Planned& p : plan) made.push_back(make_record(p.type, p.sources.size()));
  ids.insert(ids.end(), made.begin(), made.end());
  for (std::size_t k = 0; k < plan.size(); ++k) fill(made[k], plan[k], ids);
  apply_builder_defaults(made, family);
  // The last records drive the pins; a bidirectional pin reads the last one.
  const std::size_t outputs = std::min<std::size_t>(made.size(), 4);
  for (std::size_t k = 0; k < outputs; ++k) {
    const std::int32_t type =
        k == 0 && !made.empty() && db_ptr(made.back())->type == DBRT_TRI ? DBRT_BIDIR : DBRT_OUTPUT;
    const std::int32_t pin = db_malloc_record(type, sizeof(db_pin));
    *db_source(db_ptr(pin), 0) = made[made.size() - 1 - k];
  }
}

// The last step of the run done, and whether an internal error came after
// the steps before the product-term mapping (step 34).
int last_step = 0;
bool mapping_internal_error = false;

void observe(msg_id id) {
  if (id == MLS_I_INTERNAL && last_step >= 34) mapping_internal_error = true;
}

void step(int s) { last_step = s; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    const std::string& dir = qls_scratch::scratch_dir();
    ge_set_exe_path(QLS_FUZZ_BIN_DIR "/quellis");
    ge_set_src_path((dir + "/top.tdf").c_str());
    hrw_stub_set_project(hrw_stub_create_project((dir + "/top.tdf").c_str()));
    return db_begin() == 1;
  }();
  if (!started || size < 1) return 0;
  Bytes in(data, size);
  const int family = kFamilies[in.next() % std::size(kFamilies)];
  cmp_get_options()->family = family;
  db_partinfo_family = family;
  db_forget_synthesis_defaults();
  db_reset();
  build(in, family);
  last_step = 0;
  mapping_internal_error = false;
  mls_set_report_observer(observe);
  mls_set_step_hook(step);
  try {
    mls_begin();
  } catch (const eh_compile_stopped&) {
  }
  mls_clean_up();
  mls_set_report_observer(nullptr);
  mls_set_step_hook(nullptr);
  if (mls_num_allocs != 0 || mls_total_mem != 0) std::abort();
  if (mapping_internal_error) std::abort();
  return 0;
}
