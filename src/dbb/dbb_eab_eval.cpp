// The truth table of logic implemented in an embedded array: for every
// address the address inputs get the address's bits and every output is
// evaluated through the gates, buffers, absorbed registers and inner ROMs
// of the subdesign.  Values stay on the records (flag bits) for the rest of
// the address, so logic shared by several outputs is evaluated once.  The
// evaluation keeps its own stack, so logic of any depth is evaluated.

#include "dbb/dbb_internal.h"
#include "genlib/ge_mif.h"

namespace {

constexpr std::uint32_t kOnPath = 0x1;
constexpr std::uint32_t kKnown = 0x4;
constexpr std::uint32_t kZero = 0x8;
constexpr std::uint32_t kOne = 0x10;
constexpr std::uint32_t kValueFlags = kOnPath | kKnown | kZero | kOne;
constexpr int kSliceA0 = 6;
constexpr int kSliceAddressInputs = 11;
constexpr int kClassAnd = 2, kClassOr = 3, kClassXor = 4, kClassOne = 10;

// What a record's value is made of.
enum class Rule { gate, follow, invert, slice };

struct Frame {
  std::int32_t id;
  Rule rule;
  bool negative;   // the reference to the record was inverted
  int next = 0;    // next input to evaluate
  int value = 0;   // the value so far
  std::vector<int> address;  // the address values of a slice
};

// The evaluation of one address: the records valued so far (to clear them
// for the next address) and whether it failed.
struct Evaluation {
  std::vector<std::int32_t> touched;
  bool failed = false;
};

Evaluation eval_state;

void mark(std::int32_t id, std::uint32_t flags) {
  if ((db_ptr(id)->flags & kValueFlags) == 0) eval_state.touched.push_back(id);
  db_ptr(id)->flags |= flags;
}

void clear_values() {
  for (std::int32_t id : eval_state.touched)
    if (db_is_valid_record(id)) db_ptr(id)->flags &= ~kValueFlags;
  eval_state.touched.clear();
}

// Fails the evaluation with a warning located at the record (outside automatic mode).
void fail(std::int32_t id, msg_id warning) {
  eval_state.failed = true;
  if (dbb_auto_eab) return;
  db_locate(id);
  dbb_message(warning);
}

bool rom_slice_usable(const db_ram_slice* slice) {
  const db_ram* ram = dbb_rec<db_ram>(slice->parent, {DBRT_RAM});
  return ram != nullptr && (ram->ram_bits & 0x02) && (ram->ram_bits & 0x04) && !(ram->ram_bits & (0x10 | 0x20 | 0x80)) &&
         ram->initial_content != 0;
}

// The rule of a record met by the evaluation; false after the evaluation failed on it.
bool rule_of(std::int32_t id, Rule* rule) {
  const std::int32_t type = db_ptr(id)->type;
  const db_record_info_t& info = db_record_info_array[type];
  if (info.flags & DB_LOGIC_GATE) {
    *rule = Rule::gate;
    return true;
  }
  switch (type) {
    case DBRT_CARRY: case DBRT_CASCADE: case DBRT_MCELL: case DBRT_SCLK: case DBRT_SOFT: case DBRT_GLOBAL:
    case DBRT_LCELL: case DBRT_INPUT: case DBRT_OUTPUT: case DBRT_IPORT: case DBRT_OPORT:
      *rule = Rule::follow;
      return true;
    case DBRT_EXP: *rule = Rule::invert; return true;
    case DBRT_DFF: case DBRT_DFFE: case DBRT_JKFF: case DBRT_JKFFE: case DBRT_SRFF: case DBRT_SRFFE: case DBRT_TFF:
    case DBRT_TFFE:
      if (db_ptr(id)->flags & DBB_FLAG_EAB_OUT_REGISTER) {
        *rule = Rule::follow;
        return true;
      }
      dbb_trace("FF Found");
      fail(id, kDbbEabRegister);
      return false;
    case DBRT_RAM_SLICE:
      if (rom_slice_usable(db_rec<db_ram_slice>(id))) {
        *rule = Rule::slice;
        return true;
      }
      fail(id, kDbbEabMemory);
      return false;
    case DBRT_BIDIR: case DBRT_IOPORT: case DBRT_TRI: case DBRT_OPNDRN: fail(id, kDbbEabTriState); return false;
    case DBRT_LATCH: fail(id, kDbbEabLatch); return false;
    case DBRT_EQUATION: fail(id, kDbbEabEquation); return false;
    case DBRT_MACHINE: case DBRT_MACHINE_BITS: case DBRT_STATE: case DBRT_STATE_BIT: case DBRT_STATE_VALUE:
    case DBRT_STATE_REF: case DBRT_MACHINE_INPUT: case DBRT_MACHINE_OUTPUT: case DBRT_MACHINE_OPORT:
    case DBRT_MACHINE_IPORT:
      fail(id, kDbbEabMachine);
      return false;
    default: DBB_INTERNAL();
  }
}

// The number of inputs a rule evaluates, in order.
int inputs_of(const Frame& f) {
  const std::int32_t type = db_ptr(f.id)->type;
  switch (f.rule) {
    case Rule::gate: return db_record_info_array[type].inputs;
    case Rule::slice: return std::min(std::max(db_rec<db_ram_slice>(f.id)->address_width, 0), kSliceAddressInputs);
    default: return 1;
  }
}

std::int32_t input_of(const Frame& f, int k) {
  return *db_source(db_ptr(f.id), f.rule == Rule::slice ? kSliceA0 + k : k);
}

// Takes the value of input f.next - 1 into the frame; false when the
// remaining inputs need not be evaluated (an AND that is 0, an OR that is 1).
bool take(Frame& f, int value) {
  const int k = f.next - 1;
  if (f.rule == Rule::slice) {
    f.address.push_back(value);
    return true;
  }
  if (f.rule != Rule::gate) {
    f.value = value;
    return false;
  }
  const int logic_class = db_record_info_array[db_ptr(f.id)->type].logic_class;
  if (k == 0) {
    f.value = value;
  } else if (logic_class == kClassAnd) {
    f.value = f.value && value;
  } else if (logic_class == kClassOr) {
    f.value = f.value || value;
  } else {
    f.value ^= value;
  }
  if (logic_class == kClassAnd) return f.value != 0;
  if (logic_class == kClassOr) return f.value == 0;
  return true;
}

int finish(const Frame& f) {
  const db_record_info_t& info = db_record_info_array[db_ptr(f.id)->type];
  switch (f.rule) {
    case Rule::gate: return (info.flags & DB_INVERTED_OUTPUT) ? !f.value : f.value;
    case Rule::invert: return !f.value;
    case Rule::slice: return dbb_eab_calculate_rom_value(f.id, f.address.data(), static_cast<int>(f.address.size()));
    default: return f.value;
  }
}

void check_gate_class(std::int32_t id) {
  const db_record_info_t& info = db_record_info_array[db_ptr(id)->type];
  const bool one = info.logic_class == kClassOne && info.inputs == 1;
  if (!one && info.logic_class != kClassAnd && info.logic_class != kClassOr && info.logic_class != kClassXor)
    DBB_INTERNAL();
}

// The value of a reference that needs no frame, or -1 with its frame pushed.
int start(std::vector<Frame>& stack, std::int32_t reference) {
  dbb_tick();
  if (eval_state.failed) return 1;
  if (reference == 0) {
    eval_state.failed = true;
    dbb_debug(kDbbTraceError, "Node missing source");
    return 1;
  }
  const std::int32_t id = dbb_abs(reference);
  if (id == DB_VCC_ID) return reference < 0 ? 0 : 1;
  if (!dbb_is_valid(id)) DBB_INTERNAL();
  const std::uint32_t flags = db_ptr(id)->flags;
  if (flags & kOnPath) {
    fail(id, kDbbEabLoop);
    return 1;
  }
  if (flags & kKnown) {
    if (!(flags & (kZero | kOne))) DBB_INTERNAL();
    const int value = (flags & kOne) ? 1 : 0;
    return reference < 0 ? !value : value;
  }
  Rule rule;
  if (!rule_of(id, &rule)) return 1;
  if (rule == Rule::gate) check_gate_class(id);
  mark(id, kOnPath);
  stack.push_back({id, rule, reference < 0, 0, 0, {}});
  return -1;
}

}  // namespace

int dbb_eab_compute_value_recursively(std::int32_t reference, int* success) {
  std::vector<Frame> stack;
  int result = start(stack, reference);
  while (!stack.empty()) {
    Frame& f = stack.back();
    const int inputs = inputs_of(f);
    if (result >= 0 && f.next > 0 && !take(f, result)) f.next = inputs;
    if (!eval_state.failed && f.next < inputs) {
      result = start(stack, input_of(f, f.next++));
      continue;
    }
    // Once the evaluation failed, what is not valued yet is taken as 1.
    const int value = eval_state.failed ? 1 : finish(f);
    db_ptr(f.id)->flags &= ~kOnPath;
    mark(f.id, kKnown | (value ? kOne : kZero));
    result = f.negative ? !value : value;
    stack.pop_back();
  }
  if (eval_state.failed) *success = 0;
  return result;
}

int dbb_eab_get_address_int_value(const int* values, int count) {
  int address = 0;
  for (int k = 0; k < count; ++k)
    if (values[k]) address += static_cast<int>(dbb_two_to_the(k));
  return address;
}

int dbb_eab_calculate_rom_value(std::int32_t slice_id, const int* values, int count) {
  const db_ram_slice* slice = dbb_rec<db_ram_slice>(slice_id, {DBRT_RAM_SLICE});
  DBB_ASSERT(slice != nullptr);
  const db_ram* ram = dbb_rec<db_ram>(slice->parent, {DBRT_RAM});
  DBB_ASSERT(ram != nullptr);
  const db_symbols* content = dbb_rec<db_symbols>(ram->initial_content, {DBRT_RAM_CONTENT});
  DBB_ASSERT(content != nullptr);
  const std::int64_t word = std::int64_t{dbb_eab_get_address_int_value(values, count)} + slice->first_address;
  const std::int64_t bytes_per_word = ge_ram_get_bytes_per_word(ram->data_width);
  DBB_ASSERT(slice->bit_number >= 0 && slice->bit_number / 8 < bytes_per_word);
  const std::int64_t byte = word * bytes_per_word + slice->bit_number / 8;
  DBB_ASSERT(byte >= 0 && byte < content->length - 1);
  return (db_tail<unsigned char>(content)[byte] >> (slice->bit_number % 8)) & 1;
}

void dbb_eab_set_input_values(int address, int inputs) {
  if (dbb_eab_in_reg) DBB_ASSERT(dbb_eab_in_reg->ff_count == inputs);
  for (int k = 0; k < inputs; ++k) {
    const std::int32_t id = dbb_eab_in_reg ? dbb_eab_in_reg->registers[static_cast<std::size_t>(k)]
                                           : dbb_eab_inputs[static_cast<std::size_t>(k)];
    mark(id, (address >> k) & 1 ? kKnown | kOne : kKnown | kZero);
  }
}

int dbb_eab_compute_rom_contents(int inputs, int outputs) {
  eval_state = Evaluation{};
  int success = 1;
  for (int address = 0; address < (1 << inputs) && success; ++address) {
    dbb_tick();
    clear_values();
    dbb_eab_set_input_values(address, inputs);
    for (int j = 0; j < outputs && success; ++j) {
      const std::int32_t output = dbb_eab_out_reg ? dbb_eab_out_reg->registers[static_cast<std::size_t>(j)]
                                                  : dbb_eab_outputs[static_cast<std::size_t>(j)];
      dbb_eab_rom[static_cast<std::size_t>(j)][static_cast<std::size_t>(address)] =
          dbb_eab_compute_value_recursively(output, &success);
    }
  }
  clear_values();
  return success;
}
