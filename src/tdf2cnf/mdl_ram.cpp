// Memories: a MEMORY declaration is checked and declared with its slice
// template, whose ports every slice name gets; in each pass of the netlist
// writer a memory becomes one RAM record followed by one RAM_SEGMENT record
// per slice.  A slice is one bit of one segment of SEGMENTSIZE words; the
// slices are numbered from the last down to 0 in the order they are named.

#include <cstring>
#include <cstdint>
#include <new>
#include <string>
#include <strings.h>

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_cnf.h"
#include "tdf2cnf/mdl_ram.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kNameNotSingle = 0x451F001F;
constexpr msg_id kUnknownAttribute = 0x451F000D;
constexpr msg_id kAttributeTwice = 0x571F007D;
constexpr msg_id kBadAttribute = 0x451F000E;
constexpr msg_id kNotPowerOfTwo = 0x451F0060;
constexpr msg_id kSegmentTooLarge = 0x451F0069;
constexpr msg_id kMissingAttribute = 0x451F000A;
constexpr msg_id kSliceCount = 0x451F0026;
constexpr msg_id kTooManySlices = 0x451F00B6;

// The most slices whose ids a RAM record can list within the largest
// record length.
constexpr std::int64_t kMaxSlices = (INT32_MAX - static_cast<std::int64_t>(sizeof(db_ram))) / 4 - 1;

constexpr int kMaxSegmentSize = 2048;
// Results of db_stub_index that are not an input's index.
constexpr int kOutputStub = -1;
constexpr int kNoStub = -2;

// Stores 0 rather than -1, because -1 means "not given" and would bring a second message about a
// missing attribute. The error flag keeps the memory from getting slices and records.
void mark_error(mdl_ram* ram, int* field) {
  *field = 0;
  ram->attribute_error = true;
}

// WIDTH and DEPTH: at least 1.
void store_size(mdl_ram* ram, int* field, const char* name, int value, mdl_location at) {
  // -1 stands for a value not given yet. A repeated attribute is reported, and the later value
  // replaces the earlier one.
  if (*field != -1) mdl_locate_msg(at, kAttributeTwice, name);
  *field = value;
  // A written value of -1 would look like a missing attribute; it is caught here and turned into
  // 0.
  if (value < 1) {
    mdl_locate_msg(at, kBadAttribute, name, std::to_string(value).c_str());
    mark_error(ram, field);
  }
}

// Whether MODE was seen is kept in mode_given instead of a -1 in the field. Zero is a valid mode;
// negative values are refused.
void store_mode(mdl_ram* ram, int value, mdl_location at) {
  if (ram->mode_given) mdl_locate_msg(at, kAttributeTwice, "MODE");
  ram->mode_given = true;
  ram->mode = value;
  if (value < 0) {
    mdl_locate_msg(at, kBadAttribute, "MODE", std::to_string(value).c_str());
    mark_error(ram, &ram->mode);
  }
}

void store_segment_size(mdl_ram* ram, int value, mdl_location at) {
  if (ram->segment_size != -1) mdl_locate_msg(at, kAttributeTwice, "SEGMENTSIZE");
  ram->segment_size = value;
  const std::string text = std::to_string(value);
  // The tests run in this order so that the logarithm is taken of positive values only, and so
  // that one value gets one message. 1000 fails the second test, since its logarithm rounds up to
  // 10 and 1 << 10 is 1024; 4096 passes it but exceeds the largest segment.
  if (value < 1) {
    mdl_locate_msg(at, kBadAttribute, "SEGMENTSIZE", text.c_str());
  } else if ((std::int64_t{1} << mdl_ceil_log2(value)) != value) {
    mdl_locate_msg(at, kNotPowerOfTwo, text.c_str());
  } else if (value > kMaxSegmentSize) {
    mdl_locate_msg(at, kSegmentTooLarge, value, kMaxSegmentSize);
  } else {
    // A good value leaves here; the failing branches fall through to mark_error.
    return;
  }
  mark_error(ram, &ram->segment_size);
}

void store_file(mdl_ram* ram, mdl_tree* value) {
  if (ram->file[0] != '\0') mdl_locate_msg(value->location, kAttributeTwice, "FILE");
  // A file is given as a name node with a symbol. Anything else is evaluated merely to show its
  // number in the message.
  if (value->type != IDENTIFIER_OP || mdl_info(value) == nullptr) {
    const int number = mdl_expression_recurse(value);
    mdl_locate_msg(value->location, kBadAttribute, "FILE", std::to_string(number).c_str());
    ram->attribute_error = true;
    return;
  }
  mdl_symbol* entry = mdl_info(value);
  // A name that stands for another symbol is replaced in the tree by that symbol, unless it is a
  // constant's name. The text must be read after this step.
  if (entry->value != nullptr && !entry->flags.constant_id) mdl_set_info(value, entry->value);
  ge_strncpy(ram->file, mdl_info(value)->string.text, sizeof ram->file);
}

// The slice template's ports: the address group A, the inputs of the
// RAM_SEGMENT record type from the last to the first, and the output Q.
void declare_template_ports(mdl_symbol* slice, int address_bits) {
  mdl_symbol* address = mdl_lookup_sub_symbol(slice, "A");
  // The slice is a fresh unique symbol, so an A already defined on it means the tables are
  // inconsistent.
  if (address->flags.defined) mdl_internal_error();
  address->flags2.is_array = 1;
  address->db_type = DBRT_IPORT;
  const bool msb = mdl_bit0_option == MDL_BIT0_MSB;
  // The bit order follows the BIT0 option: with 8 address bits the range starts at 7 and ends at
  // 0, or runs from 0 to 7 when bit 0 is the most significant.
  mdl_set_range(address, {msb ? 0 : address_bits - 1, msb ? address_bits - 1 : 0, 1, -1, -1, 0});
  address->flags.defined = 1;
  for (int k = db_record_info_array[DBRT_RAM_SLICE].inputs - 1; k >= 0; --k) {
    mdl_symbol* port = mdl_lookup_sub_symbol(slice, db_stub_name(DBRT_RAM_SLICE, k));
    port->db_type = DBRT_IPORT;
    // connect_slice_port insists on this flag for inputs, and on source_checked for the output.
    port->flags.target_checked = 1;
    port->flags.defined = 1;
    port->flags2.active_low = db_stub_is_active_low(DBRT_RAM_SLICE, k) ? 1 : 0;
  }
  mdl_symbol* output = mdl_lookup_sub_symbol(slice, db_stub_name(DBRT_RAM_SLICE, kOutputStub));
  output->db_type = DBRT_OPORT;
  output->flags.source_checked = 1;
  output->flags.defined = 1;
}

// Each memory gets a template of its own, because the width of A depends on its SEGMENTSIZE: 256
// words need 8 address bits.
mdl_symbol* make_slice_template(const mdl_ram* ram) {
  mdl_symbol* slice = mdl_make_unique_symbol();
  slice->db_type = DBRT_RAM_SLICE;
  slice->flags.prototype = 1;
  slice->flags.defined = 1;
  declare_template_ports(slice, mdl_ceil_log2(ram->segment_size));
  return slice;
}

void write_ram(mdl_symbol* memory) {
  mdl_ram* ram = memory->ram;
  // A memory with faulty attributes is left out of the netlist; its slice count may never have
  // been computed.
  if (ram == nullptr || ram->attribute_error) return;
  const int total = ram->total_slices;
  // The id list follows the fixed part and has one word more than there are slices, as count says
  // too. WIDTH 8, DEPTH 512 and SEGMENTSIZE 256 make 16 slices and 17 words.
  mdl_cnf_image image(DBRT_RAM, sizeof(db_ram) + 4 * (static_cast<std::size_t>(total) + 1));
  auto* record = image.as<db_ram>();
  record->n.line = memory->def_location.line;
  record->n.col = memory->def_location.column;
  record->n.instance_name = static_cast<std::uint32_t>(mdl_cnf_symbol_index(&memory->string));
  record->ram_bits = static_cast<std::uint32_t>(ram->mode) | 1u;
  if (ram->file[0] != '\0') {
    // The entry is looked up once and kept in the memory for later passes.
    if (ram->file_entry == nullptr) ram->file_entry = mdl_lookup_param(ram->file);
    record->file_name = static_cast<std::uint32_t>(mdl_cnf_symbol_index(&ram->file_entry->string));
  }
  record->num_words = ram->depth;
  record->address_width = mdl_ceil_log2(ram->depth);
  record->data_width = ram->width;
  record->slices_per_bit = ram->segments_per_bit;
  record->count = total + 1;
  // The slices' ids are foretold, not read back: they follow this record directly. With id 40 and
  // three slices the list is 41, 42, 43, and 41 belongs to slice number 2, which is written first.
  // No other record may be written between this one and its slices.
  const int id = mdl_next_cnf_record_id;
  std::int32_t* slices = image.word(sizeof(db_ram));
  for (int i = 0; i < total; ++i) slices[i] = id + 1 + i;
  // Must be set before the slices are written, as each of them stores it as its parent.
  ram->record_id = id;
  memory->cnf_id = image.write();
  mdl_write_cnf_ram_slices(ram);
}

// Finds the port's place in the record by its stub name. The output takes the slice's own record
// id, and an input's source comes from the port's prev_pass_value. Ports without the flags set by
// the template are an internal error.
void connect_slice_port(mdl_symbol* port, db_ram_slice* record, int own_id) {
  const int k = db_stub_index(DBRT_RAM_SLICE, port->string.text);
  const int t = port->db_type;
  if (k == kNoStub) {
    // The address group is the one port without a stub.
    if (strcasecmp(port->string.text, "A") != 0) mdl_internal_error();
  } else if (k == kOutputStub) {
    if (!port->flags.source_checked || (t != DBRT_OPORT && t != DBRT_MACHINE_OPORT)) mdl_internal_error();
    port->cnf_id = own_id;
  } else {
    if (!port->flags.target_checked || (t != DBRT_IPORT && t != DBRT_IOPORT && t != DBRT_MACHINE_IPORT)) {
      mdl_internal_error();
    }
    record->source[k] = port->prev_pass_value;
  }
}

}  // namespace

void mdl_declare_ram_op(mdl_tree* declaration) {
  mdl_tree* names = declaration->left;
  mdl_tree* ram_node = declaration->right;
  if (names == nullptr || ram_node == nullptr || ram_node->type != RAM_OP || ram_node->right == nullptr) {
    mdl_unexpected_node(declaration);
    return;
  }
  // One declaration makes one memory; a group of names is refused.
  if (names->type != IDENTIFIER_OP || mdl_info(names) == nullptr) {
    mdl_locate_msg(names->location, kNameNotSingle);
    return;
  }
  mdl_symbol* memory = mdl_lookup_symbol(mdl_text_of(names));
  // The prototype flag is tested too, since primitives are made known without being defined; a
  // memory can therefore not take a primitive's name.
  if (memory->flags.defined || memory->flags.prototype) {
    mdl_double_def_msg(names->location, memory);
    return;
  }
  // mdl_write_cnf_ram finds memories by walking the variable list, so the symbol has to be linked
  // in.
  mdl_link_in_variable(memory);
  memory->def_location = names->location;
  memory->flags.defined = 1;
  memory->db_type = DBRT_RAM;
  auto* ram = new (std::nothrow) mdl_ram{};
  if (ram == nullptr) mdl_msg(MDL_MSG_OUT_OF_MEMORY);
  ram->width = ram->depth = ram->segment_size = -1;
  // Attached before the attributes are checked, so that write_ram can read the error flag of a
  // failed memory.
  memory->ram = ram;
  mdl_process_ram_attributes(ram, ram_node);
  if (ram->attribute_error) return;
  mdl_symbol* slice = make_slice_template(ram);
  // The template must be complete by now, as the slice names are declared from it.
  mdl_declare_variable_group(ram_node->right, slice);
  const int given = mdl_count_slices_in_decl(ram_node->right);
  // A wrong count is reported after the slices have been declared, so the names are known to the
  // rest of the design.
  if (given != ram->total_slices) mdl_locate_msg(ram_node->location, kSliceCount, given, ram->total_slices);
}

// Walks the attribute list, then checks for missing ones and derives the sizes. The derived fields
// are set only if no attribute failed.
void mdl_process_ram_attributes(mdl_ram* ram, mdl_tree* ram_node) {
  mdl_tree* first = nullptr;
  for (mdl_tree* node = ram_node->left; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* attribute = node->left;
    if (attribute == nullptr || attribute->type != RAM_ATTRIB_OP || attribute->left == nullptr ||
        attribute->left->type != IDENTIFIER_OP || attribute->right == nullptr) {
      // A malformed entry is reported and skipped; the remaining attributes are still checked.
      mdl_unexpected_node(attribute != nullptr ? attribute : node);
      continue;
    }
    if (first == nullptr) first = attribute;
    mdl_store_ram_attrib(ram, mdl_text_of(attribute->left), attribute->right);
  }
  const mdl_location at = first != nullptr ? first->location : ram_node->location;
  // FILE is optional and not in this table. Values that were given but refused hold 0 by now and
  // do not count as missing.
  const std::pair<const char*, bool> missing[] = {{"WIDTH", ram->width == -1},
                                                  {"DEPTH", ram->depth == -1},
                                                  {"SEGMENTSIZE", ram->segment_size == -1},
                                                  {"MODE", !ram->mode_given}};
  for (const auto& [name, absent] : missing) {
    if (!absent) continue;
    mdl_locate_msg(at, kMissingAttribute, name);
    ram->attribute_error = true;
  }
  ram->slice_list = ram_node->right;
  if (ram->attribute_error) return;
  // Rounds up without adding to the depth first, which could overflow: 600 words in segments of
  // 256 give 2 + 1 = 3, and 512 words give 2. The error return above guarantees a divisor of at
  // least 1.
  ram->segments_per_bit = ram->depth / ram->segment_size + (ram->depth % ram->segment_size != 0 ? 1 : 0);
  // WIDTH x segments per bit in 64 bits: a product past the record's
  // limit is refused rather than wrapped to a small count.
  const std::int64_t total = static_cast<std::int64_t>(ram->width) * ram->segments_per_bit;
  if (total > kMaxSlices) {
    mdl_locate_msg(at, kTooManySlices, std::to_string(total).c_str(), static_cast<int>(kMaxSlices));
    ram->attribute_error = true;
    return;
  }
  ram->total_slices = static_cast<int>(total);
  // This width covers the whole depth; a slice record carries the width of one segment instead.
  ram->address_width = mdl_ceil_log2(ram->depth);
}

void mdl_store_ram_attrib(mdl_ram* ram, const char* name, mdl_tree* value) {
  const mdl_location at = value->location;
  // FILE is handled first because its value is a name and must not be evaluated as a number.
  if (strcasecmp(name, "FILE") == 0) {
    store_file(ram, value);
    return;
  }
  const bool known = strcasecmp(name, "WIDTH") == 0 || strcasecmp(name, "DEPTH") == 0 ||
                     strcasecmp(name, "MODE") == 0 || strcasecmp(name, "SEGMENTSIZE") == 0;
  // An unknown attribute is reported without evaluating its value, and does not set the error
  // flag.
  if (!known) {
    mdl_locate_msg(at, kUnknownAttribute, name);
    return;
  }
  const int number = mdl_expression_recurse(value);
  if (strcasecmp(name, "WIDTH") == 0) {
    store_size(ram, &ram->width, "WIDTH", number, at);
  } else if (strcasecmp(name, "DEPTH") == 0) {
    store_size(ram, &ram->depth, "DEPTH", number, at);
  } else if (strcasecmp(name, "MODE") == 0) {
    store_mode(ram, number, at);
  } else {
    // What remains is SEGMENTSIZE, as known has ruled out other names.
    store_segment_size(ram, number, at);
  }
}

// Counts the same nodes that mdl_write_cnf_ram_recurse writes, plain names, so that the count
// checked at the declaration also fits the numbering in the writer.
int mdl_count_slices_in_decl(mdl_tree* tree) {
  int count = 0;
  for (mdl_tree* name : mdl_group_elements(tree)) {
    if (name->type == IDENTIFIER_OP) {
      ++count;
    } else {
      mdl_unexpected_node(name);
    }
  }
  return count;
}

void mdl_write_cnf_ram() {
  for (mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    mdl_yield_step();
    if (v->db_type == DBRT_RAM) write_ram(v);
  }
}

// Numbers count down from the last slice, one per name, and must end at -1. Any other end means
// that the ids listed in the RAM record do not match the slices written.
void mdl_write_cnf_ram_slices(mdl_ram* ram) {
  ram->slice_number = ram->total_slices - 1;
  mdl_write_cnf_ram_recurse(ram->slice_list, ram);
  if (ram->slice_number != -1) mdl_internal_error();
}

void mdl_write_cnf_ram_recurse(mdl_tree* tree, mdl_ram* ram) {
  for (mdl_tree* name : mdl_group_elements(tree)) {
    mdl_yield_step();
    if (name->type != IDENTIFIER_OP) {
      mdl_unexpected_node(name);
      // A skipped node uses up no slice number.
      continue;
    }
    mdl_write_cnf_one_ram_slice(name, ram);
    --ram->slice_number;
  }
}

void mdl_write_cnf_one_ram_slice(mdl_tree* name, mdl_ram* ram) {
  mdl_symbol* slice = mdl_lookup_symbol(mdl_text_of(name));
  if (slice->db_type != DBRT_RAM_SLICE) {
    mdl_internal_error();
    return;
  }
  const int s = ram->slice_number;
  // Slices of one segment are numbered together, bit by bit. With WIDTH 8 and SEGMENTSIZE 256,
  // slice 13 is bit 5 of segment 1 and starts at address 256.
  const int segment = s / ram->width;
  mdl_cnf_image image(DBRT_RAM_SLICE, sizeof(db_ram_slice));
  auto* record = image.as<db_ram_slice>();
  mdl_cnf_node_head(image, slice->def_location);
  // The id this record will get, read before it is written because the output port needs it.
  const int own_id = mdl_next_cnf_record_id;
  record->n.instance_name = static_cast<std::uint32_t>(mdl_cnf_symbol_index(&slice->string));
  record->bit_number = s % ram->width;
  record->first_address = segment * ram->segment_size;
  // The last segment ends with the memory, not with a full segment: for 600 words in segments of
  // 256, segment 2 covers 512 to 599.
  record->last_address =
      segment + 1 == ram->segments_per_bit ? ram->depth - 1 : record->first_address + ram->segment_size - 1;
  record->address_width = mdl_ceil_log2(ram->segment_size);
  record->parent = ram->record_id;
  for (mdl_symbol* port = slice->next_sub_symbol; port != nullptr; port = port->next_sub_symbol) {
    // Group symbols, symbols without a type and state references are passed over, as
    // connect_slice_port would treat most of them as internal errors.
    if (port->flags2.is_array || port->db_type == 0 || port->db_type == DBRT_STATE_REF) continue;
    connect_slice_port(port, record, own_id);
  }
  // A value on the slice name itself takes precedence over the one from the first input port, so
  // this has to follow the loop. Zero means there is none.
  if (slice->prev_pass_value != 0) record->source[0] = slice->prev_pass_value;
  slice->cnf_id = image.write();
}
