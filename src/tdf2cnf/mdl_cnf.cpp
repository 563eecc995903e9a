// The netlist writer: an analysed design becomes its compiler netlist file.
// Both passes run the same record writers in the same order; the counting
// pass numbers the records, names the strings and counts the bytes, the
// writing pass emits the same records into a temporary file, which replaces
// the netlist only once it is complete.  This file holds the passes, the
// emission of a record, the string pool and the records that come straight
// from the declarations.

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_cnf.h"
#include "tdf2cnf/mdl_phases.h"
#include "mw/mw_file.h"

// Netlist files are little-endian: their records are written as the images
// that lie in memory, as the compiler database writes and reads them.
static_assert(std::endian::native == std::endian::little, "netlist images are little-endian");

// Identifier the next record will get. Both passes restart it at DB_FIRST_ID, so a record keeps
// its number only if the passes write the same records in the same order.
int mdl_next_cnf_record_id = DB_FIRST_ID;
// Starts at 1 because index 0 stands for an empty or absent name.
int mdl_next_cnf_symbol_index = 1;
// Sum of the record bytes found by the counting pass. The eight bytes of the file header are not
// part of it.
long mdl_cnf_length = 0;

namespace {

constexpr msg_id kCannotWrite = 0x460D000B;  // F, a path
constexpr int kPathSize = 1025;
constexpr std::uint16_t kCnfVersion = 61;
constexpr int kNetSourceTextDesign = 3;
constexpr int kOutputStub = -1;
constexpr int kNoStub = -2;
constexpr std::uint32_t kPortWithoutSource = 2;

// The netlist's final path (the argument of the failure message, which must
// outlive the compiler's memory) and the temporary file written first.
char cnf_path[kPathSize] = "";
// Not empty only while a temporary file may exist; mdl_clean_up_cnf uses it to decide whether
// there is something to remove.
std::string temp_path;

int file_type_size(int type) { return db_record_info_array[type].size; }

bool is_variable_length(int type) { return (db_record_info_array[type].flags & DB_VARIABLE_LENGTH) != 0; }

// The pin record types a declared port kind is written as; 0 for none.
int pin_record_type(int pin_type) {
  switch (pin_type) {
    case DBRT_MACHINE_INPUT:
      return DBRT_INPUT;
    case DBRT_MACHINE_OUTPUT:
      return DBRT_OUTPUT;
    case DBRT_BIDIR:
    case DBRT_INPUT:
    case DBRT_OUTPUT:
      return pin_type;
    default:
      return 0;
  }
}

bool is_pin_kind(int pin_type) { return pin_record_type(pin_type) != 0; }

bool is_port_type(int type) {
  return type == DBRT_IPORT || type == DBRT_OPORT || type == DBRT_IOPORT || type == DBRT_MACHINE_IPORT ||
         type == DBRT_MACHINE_OPORT;
}

// The ports of an instance or primitive that become records or inputs.
bool is_written_port(const mdl_symbol* port) {
  return !port->flags2.is_array && port->db_type != 0 && port->db_type != DBRT_STATE_REF;
}

// Asking for an index also reserves room in the pool on the first request, so every name a record
// refers to must go through here before the symbol table is written.
std::uint32_t pool_index(mdl_symbol* symbol) {
  return static_cast<std::uint32_t>(mdl_cnf_symbol_index(&symbol->string));
}

// The text a name is pooled as.
const char* pooled_text(const mdl_string& name) {
  return std::strcmp(name.cnf_name, "INVALID") != 0 ? name.cnf_name : name.text;
}

void copy_into_pool(unsigned char* pool, std::size_t size, const mdl_string& name, bool pooled) {
  // Index 0 means that no record asked for the name, so it takes no space in the pool.
  if (name.cnf_index <= 0) return;
  const char* text = pooled ? pooled_text(name) : name.text;
  const std::size_t length = std::strlen(text);
  const auto at = static_cast<std::size_t>(name.cnf_index);
  // The terminating NUL must fit too: a three-letter name at index 5 fills bytes 5 to 8 and needs
  // a pool of at least 9 bytes.
  if (at + length >= size) {
    mdl_internal_error();
    return;
  }
  std::memcpy(pool + at, text, length + 1);
}

void write_file_header(std::FILE* file) {
  // Three letters, three zero bytes, then the version with its low byte first: 61 is stored as 61,
  // 0.
  const unsigned char header[8] = {'C', 'N', 'F', 0, 0, 0, kCnfVersion & 0xFF, kCnfVersion >> 8};
  std::fwrite(header, 1, sizeof header, file);
}

// The title entry TITLE made (there is one at most).
mdl_symbol* title_entry = nullptr;

// Every symbol: the value of the previous pass kept, the new one reset.
// The walk also finds the title entry.
void start_values() {
  title_entry = nullptr;
  mdl_for_each_symbol([](mdl_symbol* s) {
    // Values gathered during the counting pass become the prev_pass_value that the writing pass
    // puts into source fields. This is how a record can name a signal whose record comes later in
    // the file.
    s->prev_pass_value = s->accumulated_value;
    s->accumulated_value = s->db_type == DBRT_STATE ? -1 : 0;
    if (s->db_type == DBRT_TITLE && title_entry == nullptr) title_entry = s;
  });
}

// Every symbol: the seeds of the logic network (a state's own signal, a
// machine's VCC) and its pending condition, which each symbol takes from
// its own seed.
void seed_conditions() {
  mdl_for_each_symbol([](mdl_symbol* s) {
    if (s->db_type == DBRT_STATE) s->default_seed = s->cnf_id;
    if (s->db_type == DBRT_MACHINE) s->default_seed = DB_VCC_ID;
    s->pending_condition = s->default_seed;
  });
}

// The bytes by which the writing pass's TRI_BUS records outgrow those the
// counting pass counted: they carry the drivers the counting pass found.
long tri_bus_growth() {
  long bytes = 0;
  for (const mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    if (v->db_type != DBRT_TRI_BUS) continue;
    for (const mdl_symbol* p = v->next_sub_symbol; p != nullptr; p = p->next_sub_symbol) {
      // Each driver is one four-byte identifier, so an IN port with three drivers adds 12 bytes.
      if (p->driver_ids != nullptr && std::strcmp(p->string.text, "IN") == 0) bytes += 4L * p->driver_ids->count;
    }
  }
  return bytes;
}

void release_lpm_modules() {
  for (mdl_symbol* m = mdl_first_lpm_symbol; m != nullptr; m = m->next_lpm) m->flags.referenced = 0;
}

// --- Instances ---------------------------------------------------------------------------

int count_ports(const mdl_symbol* instance, bool every_port) {
  // Must select the same ports as the loop in write_instance, because port_count and the number of
  // the first property record are computed from it.
  int count = 0;
  for (const mdl_symbol* p = instance->next_sub_symbol; p != nullptr; p = p->next_sub_symbol) {
    if (every_port || is_written_port(p)) ++count;
  }
  return count;
}

void write_port(mdl_symbol* port, int instance_id, bool lpm) {
  mdl_yield_step();
  const int type = port->db_type;
  // Ports of library modules may only be plain inputs or outputs; other instances may also have
  // bidirectional and machine ports.
  if (!(lpm ? type == DBRT_IPORT || type == DBRT_OPORT : is_port_type(type))) {
    mdl_internal_error();
    return;
  }
  mdl_cnf_image image(type, sizeof(db_port));
  auto* record = image.as<db_port>();
  mdl_cnf_node_head(image, port->def_location);
  record->n.net_id = instance_id;
  record->port_name = pool_index(port);
  // The source is the value from the previous pass, so it is settled only when the writing pass
  // runs.
  record->source[0] = port->prev_pass_value;
  const bool input = type == DBRT_IPORT || type == DBRT_MACHINE_IPORT;
  // Marks an input that nothing drives. Library module ports are left unmarked even when their
  // source is 0.
  if (!lpm && input && port->prev_pass_value == 0) record->port_flags = kPortWithoutSource;
  port->cnf_id = image.write();
}

void write_properties(mdl_symbol* first) {
  for (mdl_symbol* p = first; p != nullptr; p = p->property) {
    mdl_yield_step();
    if (p->db_type != DBRT_MODULE_PROPERTY) {
      mdl_internal_error();
      continue;
    }
    mdl_cnf_image image(DBRT_MODULE_PROPERTY, sizeof(db_module_property));
    auto* record = image.as<db_module_property>();
    record->line = p->def_location.line;
    record->col = p->def_location.column;
    record->prop_name = pool_index(p);
    record->prop_value = p->value != nullptr ? pool_index(p->value) : 0;
    // Property records follow each other directly, so the next one is always the next number, and
    // the last holds 0. Three properties numbered 20, 21 and 22 get the links 21, 22 and 0.
    record->next_prop = p->property != nullptr ? mdl_next_cnf_record_id + 1 : 0;
    image.write();
  }
}

// An instance: its SUB_NET record, its ports, its properties.
void write_instance(mdl_symbol* instance, bool lpm) {
  const int ports = count_ports(instance, lpm);
  const bool has_properties = instance->property != nullptr;
  mdl_cnf_image image(DBRT_SUB_NET, sizeof(db_sub_net));
  auto* record = image.as<db_sub_net>();
  // Read before the write, which advances the counter; the record's own number and those of the
  // records after it are derived from this value.
  const int id = mdl_next_cnf_record_id;
  record->net_id = id;
  record->line = instance->def_location.line;
  record->col = instance->def_location.column;
  if (lpm) {
    // A library module is named in the symbol field. Other instances use instance_name, which
    // stays 0 when is_unique is set.
    record->symbol = pool_index(instance);
  } else if (!instance->flags2.is_unique) {
    record->instance_name = pool_index(instance);
  }
  const mdl_symbol* design = instance->value;
  const char* net_name = design == nullptr ? "" : lpm ? design->string.cnf_name : design->string.text;
  ge_strncpy(record->net_name, net_name, sizeof record->net_name);
  record->port_count = ports;
  // Ports follow the instance record and properties follow the ports. An instance numbered 40 with
  // three ports uses 41 to 43 for them, so its first property is 44. Writing anything in between
  // would break the link.
  record->lpm_properties = lpm || has_properties ? id + ports + 1 : 0;
  instance->cnf_id = image.write();
  for (mdl_symbol* p = instance->next_sub_symbol; p != nullptr; p = p->next_sub_symbol) {
    if (lpm || is_written_port(p)) write_port(p, id, lpm);
  }
  write_properties(instance->property);
}

// --- Primitives --------------------------------------------------------------------------

bool is_written_primitive(const mdl_symbol* s) {
  // Machines, states, state bits and state references are left out here because the pass calls
  // separate writers for them. Prototypes give no record.
  const int type = s->db_type;
  return !s->flags.prototype && mdl_is_a_primitive(type) && type != DBRT_MACHINE && type != DBRT_STATE &&
         type != DBRT_STATE_BIT && type != DBRT_STATE_REF;
}

// The port's name decides its role. An input puts its source into the slot with its index, while
// an output takes the primitive's own record number, since that number stands for the signal it
// drives. A failed check is reported but the connection is still made.
void connect_primitive_port(mdl_symbol* port, int type, std::int32_t* sources, int own_id) {
  const int k = db_stub_index(type, port->string.text);
  if (k == kNoStub) {
    mdl_internal_error();
  } else if (k == kOutputStub) {
    if (!port->flags.source_checked || (port->db_type != DBRT_OPORT && port->db_type != DBRT_MACHINE_OPORT)) {
      mdl_internal_error();
    }
    port->cnf_id = own_id;
  } else {
    const int t = port->db_type;
    if (!port->flags.target_checked || (t != DBRT_IPORT && t != DBRT_IOPORT && t != DBRT_MACHINE_IPORT)) {
      mdl_internal_error();
    }
    sources[k] = port->prev_pass_value;
  }
}

void write_primitive(mdl_symbol* s) {
  const int type = s->db_type;
  // The image size comes from the type table alone, so a variable-length record cannot be written
  // here.
  if (is_variable_length(type) || file_type_size(type) > 120) {
    mdl_internal_error();
    return;
  }
  mdl_cnf_image image(type, static_cast<std::size_t>(file_type_size(type)));
  mdl_cnf_node_head(image, s->def_location);
  const int own_id = mdl_next_cnf_record_id;
  // A primitive that is also a pin gets no instance name here, because its name is already in the
  // pin record.
  if (!s->flags2.is_unique && s->pin_type == 0) image.as<db_node>()->instance_name = pool_index(s);
  std::int32_t* sources = image.word(DB_SOURCE_OFFSET);
  for (mdl_symbol* p = s->next_sub_symbol; p != nullptr; p = p->next_sub_symbol) {
    mdl_yield_step();
    if (is_written_port(p)) connect_primitive_port(p, type, sources, own_id);
  }
  // A value assigned to the primitive itself replaces whatever its ports put into the first source
  // slot, so this must come after the port loop.
  if (s->prev_pass_value != 0) sources[0] = s->prev_pass_value;
  s->cnf_id = image.write();
}

}  // namespace

// --- Record images ---------------------------------------------------------------------------

mdl_cnf_image::mdl_cnf_image(int type, std::size_t length) : data_(inline_), length_(length) {
  // Rounds up to whole 8-byte words: 20 bytes take 3 words. Either buffer is zeroed, and the
  // writers rely on this for fields they leave unset. Only the exact length is written to the
  // file.
  const std::size_t words = (length + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
  if (words > kInlineWords) {
    try {
      heap_.assign(words, 0);
    } catch (const std::bad_alloc&) {
      mdl_msg(MDL_MSG_OUT_OF_MEMORY);
    }
    data_ = heap_.data();
  } else {
    std::memset(inline_, 0, words * sizeof(std::uint64_t));
  }
  *word(0) = type;
}

int mdl_cnf_image::write() { return mdl_write_cnf_record(data_, static_cast<int>(length_)); }

// Must be called before the image is written, because it stores the number that write is about to
// hand out.
void mdl_cnf_node_head(mdl_cnf_image& image, mdl_location location) {
  auto* node = image.as<db_node>();
  node->net_id = mdl_next_cnf_record_id;
  node->line = location.line;
  node->col = location.column;
}

// --- The passes ------------------------------------------------------------------------------

const char* mdl_generate_cnf(const char* output_path) {
  mdl_yield_step();
  if (mdl_parse_tree == nullptr) {
    mdl_internal_error();
    return output_path;
  }
  // Only errors counted after this point decide whether the netlist is put in place, so the
  // baseline is taken before either pass.
  const int errors_before = mdl_number_of_errors_reported + mdl_number_of_internal_errors;
  mdl_init_dict();
  // A null file selects the counting pass: the record writers run in full but only add up lengths.
  mdl_cnf_fp = nullptr;
  mdl_process_cnf_records();
  // Must happen between the passes: the netlist record, first in the file, takes its length from
  // this total.
  mdl_cnf_length += tri_bus_growth();
  ge_strncpy(cnf_path, output_path != nullptr ? output_path : "", sizeof cnf_path);
  ge_add_ext(cnf_path, ge_get_file_ext(GE_FT_CNF));
  // Removes a temporary file left by an earlier run that ended before its own cleanup, before the
  // new path overwrites temp_path.
  mdl_clean_up_cnf();
  // The dictionary is remade so that the writing pass does not start with entries left by the
  // counting pass.
  mdl_destroy_dict();
  mdl_init_dict();
  temp_path = std::string(cnf_path) + ".tmp";
  mdl_cnf_fp = std::fopen(temp_path.c_str(), "wb");
  bool failed = mdl_cnf_fp == nullptr;
  // Without this test a failed open would leave the file null and the call would run the counting
  // pass a second time.
  if (!failed) {
    std::setvbuf(mdl_cnf_fp, nullptr, _IOFBF, 1 << 16);
    mdl_process_cnf_records();
  }
  mdl_destroy_dict();
  if (mdl_cnf_fp != nullptr) {
    // The error flag has to be read while the stream is still open. fclose stands first in its
    // expression so that it is always called; it can fail as well, when the last buffered bytes
    // are flushed.
    failed = std::ferror(mdl_cnf_fp) != 0;
    failed = std::fclose(mdl_cnf_fp) != 0 || failed;
    mdl_cnf_fp = nullptr;
  }
  // A netlist is only put in place when complete and when its writing
  // counted no error: a failed compile leaves no partial netlist.
  const bool clean = mdl_number_of_errors_reported + mdl_number_of_internal_errors == errors_before;
  if (!failed && clean) failed = mw_put_file(temp_path.c_str(), cnf_path) != 0;
  if (failed || !clean) std::remove(temp_path.c_str());
  // Cleared before the failure message is raised, so a later cleanup finds nothing left to remove.
  temp_path.clear();
  if (failed) mdl_msg(kCannotWrite, cnf_path);
  // The path is returned on failure too; callers learn of a failure from the messages, not from
  // this result.
  return output_path;
}

void mdl_process_cnf_records() {
  // Only the counting pass resets the length and the string index. The writing pass needs both
  // totals, for the netlist record and for the size of the pool.
  if (mdl_cnf_fp == nullptr) {
    mdl_cnf_length = 0;
    mdl_next_cnf_symbol_index = 1;
  } else {
    write_file_header(mdl_cnf_fp);
  }
  mdl_next_cnf_record_id = DB_FIRST_ID;
  start_values();
  mdl_write_cnf_netlist_record();
  mdl_write_cnf_header();
  mdl_write_cnf_part();
  mdl_write_cnf_pins();
  mdl_write_cnf_subnets();
  if (mdl_use_lpm) mdl_write_cnf_lpm_mods();
  mdl_write_cnf_primitives();
  mdl_write_cnf_tristates();
  mdl_write_cnf_ram();
  mdl_write_cnf_state_machines();
  mdl_write_cnf_state_refs();
  // State seeds copy the states' cnf_id, so this has to follow the writers that number the records
  // and come before the logic network.
  seed_conditions();
  mdl_write_cnf_logic_network();
  release_lpm_modules();
  mdl_cnf_defaults();
  mdl_write_cnf_groups();
  // Must stay last: the pool's size is fixed here, and a name first requested afterwards would
  // have no place in it.
  mdl_write_cnf_symbol_table();
}

int mdl_write_cnf_record(const void* record, int length) {
  std::int32_t type = 0;
  std::memcpy(&type, record, sizeof type);
  if (type < 1 || type >= DB_NUMBER_OF_TYPES) {
    mdl_internal_error();
  } else {
    const int size = file_type_size(type);
    // A fixed-length record must match its table size exactly; a variable-length one may be longer
    // but never shorter. A mismatch does not stop the pass, so the numbering stays in step.
    if (length < size || (length > size && !is_variable_length(type))) mdl_internal_error();
  }
  if (mdl_cnf_fp == nullptr) {
    mdl_cnf_length += length;
  } else {
    std::fwrite(record, 1, static_cast<std::size_t>(length), mdl_cnf_fp);
  }
  // The number is used up in both passes, whether or not bytes reached a file.
  return mdl_next_cnf_record_id++;
}

int mdl_cnf_symbol_index(mdl_string* name) {
  if (name == nullptr) {
    mdl_internal_error();
    return 0;
  }
  if (name->text == nullptr || name->text[0] == '\0') {
    name->cnf_index = 0;
    return 0;
  }
  // A name gets its index once and keeps it. If "clk" is the first name it takes index 1, and the
  // next name starts at 1 + 3 + 1 = 5, leaving room for the NUL.
  if (name->cnf_index == 0) {
    name->cnf_index = mdl_next_cnf_symbol_index;
    mdl_next_cnf_symbol_index += static_cast<int>(std::strlen(pooled_text(*name))) + 1;
  }
  return name->cnf_index;
}

// Can be called at any time and repeatedly: it closes and deletes an unfinished temporary file,
// and does nothing when there is none.
void mdl_clean_up_cnf() {
  if (mdl_cnf_fp != nullptr) std::fclose(mdl_cnf_fp);
  mdl_cnf_fp = nullptr;
  if (!temp_path.empty()) std::remove(temp_path.c_str());
  temp_path.clear();
}

// --- Declaration records -----------------------------------------------------------------------

void mdl_write_cnf_netlist_record() {
  mdl_cnf_image image(DBRT_NETLIST, sizeof(db_netlist));
  auto* record = image.as<db_netlist>();
  record->net_source = kNetSourceTextDesign;
  ge_strncpy(record->net_name, mdl_design_name, sizeof record->net_name);
  int pins = 0;
  for (const mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    // Must agree with the selection in mdl_write_cnf_pins, or pin_count would not match the pin
    // records that follow.
    if (!v->flags2.is_array && is_pin_kind(v->pin_type)) ++pins;
  }
  record->pin_count = pins;
  // The length covers what follows this record, so its own size is subtracted. During the counting
  // pass the total is still 0 and the field has no meaning; only the record's size matters then.
  record->length = static_cast<std::int32_t>(mdl_cnf_length - static_cast<long>(sizeof(db_netlist)));
  image.write();
}

void mdl_write_cnf_header() {
  const char* title = title_entry != nullptr && title_entry->value != nullptr ? title_entry->value->string.text
                                                                            : "Untitled";
  // A seven-letter title gives 9. The newline is stored explicitly below, while the NUL is a byte
  // the zeroed image already holds.
  const std::size_t text_length = std::strlen(title) + 2;  // a newline and the NUL
  mdl_cnf_image image(DBRT_TITLE, sizeof(db_title) + text_length);
  image.as<db_title>()->length = static_cast<std::int32_t>(text_length);
  char* text = reinterpret_cast<char*>(image.bytes() + sizeof(db_title));
  std::memcpy(text, title, text_length - 2);
  text[text_length - 2] = '\n';
  image.write();
}

void mdl_write_cnf_part() {
  constexpr std::uint32_t kDefault = 2;
  mdl_cnf_image image(DBRT_PART, sizeof(db_part));
  auto* record = image.as<db_part>();
  ge_strncpy(record->part_name, "AUTO", sizeof record->part_name);
  record->turbo_bit = 1;
  // Places the value 2 at bit 20 and again at bit 10, giving 0x200800.
  record->attributes.fields[1] = (kDefault << 20) | (kDefault << 10);
  image.write();
}

void mdl_write_cnf_pins() {
  for (mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    mdl_yield_step();
    const int type = pin_record_type(v->pin_type);
    if (v->flags2.is_array || type == 0) continue;
    mdl_cnf_image image(type, sizeof(db_pin));
    auto* record = image.as<db_pin>();
    mdl_cnf_node_head(image, v->def_location);
    const int id = mdl_next_cnf_record_id;
    v->pin_id = id;
    record->n.symbol = pool_index(v);
    record->unnamed = static_cast<std::int32_t>(record->n.symbol);  // the port name
    record->pin_default = v->default_seed;
    // A plain pin is a variable with no logic type of its own, so the pin record is also its
    // signal record. Otherwise the variable has a separate record and the pin refers to it.
    const bool plain = v->db_type == v->pin_type;
    if (type == DBRT_INPUT || plain) {
      record->source[0] = v->prev_pass_value;
    } else {
      // That record may come later in the file, so the number used here is the one assigned by the
      // counting pass.
      record->source[0] = v->alias != nullptr ? v->alias->cnf_id : v->cnf_id;
    }
    // Only a plain pin may take this number as its cnf_id; for other variables it would overwrite
    // the number of their own record.
    if (plain) v->cnf_id = id;
    if (v->db_type == DBRT_MACHINE_REF && (v->pin_type == DBRT_MACHINE_INPUT || v->pin_type == DBRT_INPUT)) {
      // An input pin used as a machine reference is its own source. Both values are set because
      // start_values has already run, and the writers after this one read prev_pass_value in the
      // same pass.
      v->accumulated_value = v->prev_pass_value = id;
    }
    image.write();
  }
}

void mdl_write_cnf_subnets() {
  for (mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    mdl_yield_step();
    // Prototypes only describe an instance and give no record of their own.
    if (v->db_type == DBRT_SUB_NET && !v->flags.prototype) write_instance(v, false);
  }
}

void mdl_write_cnf_lpm_mods() {
  for (mdl_symbol* m = mdl_first_lpm_symbol; m != nullptr; m = m->next_lpm) {
    mdl_yield_step();
    if (m->db_type != DBRT_SUB_NET) {
      mdl_internal_error();
      continue;
    }
    // Passing true makes write_instance count and write every port, without the filter used for
    // ordinary instances.
    write_instance(m, true);
  }
}

void mdl_write_cnf_primitives() {
  for (mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    mdl_yield_step();
    if (is_written_primitive(v)) write_primitive(v);
  }
}

void mdl_write_cnf_symbol_table() {
  // The pool covers every index handed out plus one spare byte. Byte 0 stays zero, so index 0
  // reads as an empty string.
  const auto size = static_cast<std::size_t>(mdl_next_cnf_symbol_index) + 1;
  mdl_cnf_image image(DBRT_SYMBOLS, sizeof(db_symbols) + size);
  image.as<db_symbols>()->length = static_cast<std::int32_t>(size);
  unsigned char* pool = image.bytes() + sizeof(db_symbols);
  // The pool is filled from three places: all symbols, the variable list and the parameter
  // entries. A name reached twice is copied to the same index again, which changes nothing.
  mdl_for_each_symbol([&](mdl_symbol* s) { copy_into_pool(pool, size, s->string, true); });
  for (mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    mdl_yield_step();
    copy_into_pool(pool, size, v->string, true);
  }
  for (mdl_symbol* p = mdl_first_param_entry; p != nullptr; p = p->hash_next) {
    mdl_yield_step();
    // Parameter entries are copied with their plain text, not with their cnf_name.
    copy_into_pool(pool, size, p->string, false);
  }
  image.write();
}
