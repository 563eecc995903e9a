// The memory instance that replaces a subdesign implemented in an embedded
// array: an instance of the library design IMPL_EAB with the parameters
// WIDTH, AD_WIDTH, FILE and IMPLEMENT_IN_EAB and its ports, the subdesign's
// logic deleted (and the generated files of inner subdesigns converted
// earlier), the parent instance's outputs pointed at the memory, and the
// truth table written as the memory initialisation file named in FILE.
// At the end of the build every converted subdesign is reported.

#include <strings.h>

#include <cstring>

#include "dbb/dbb_internal.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_mif.h"
#include "genlib/ge_path.h"

// Shared state ties one conversion together: the first new record's id bounds the deletion of the
// old logic, and the file name chosen while the parameters are built is reused when the file is
// written. The net id restarts for each memory, while the file index runs on across conversions.
// dbb_eab_create_db_records_for_memory fixes the order: build the new records, delete the old
// logic, redirect the parent's ports, write the file. The truth table in dbb_eab_rom has to be
// complete before that, because the logic it is evaluated from is freed on the way.
std::int32_t dbb_eab_first_ram_id = 0;
std::string dbb_eab_mif_name;
int dbb_eab_net_id = 1, dbb_eab_mif_index = 1;

namespace {

// Budget for one port name with its terminating zero; it feeds the length check in
// dbb_eab_generate_required_ports.
constexpr std::size_t kPortNameSize = 33;
constexpr const char* kControlPortNames[2][4] = {{"ClockO", "ClrnO", "PrnO", "EnaO"},
                                                 {"ClockI", "ClrnI", "PrnI", "EnaI"}};

// The sets whose control pins become ports: the output set, then the input set.
std::vector<const dbb_eab_register_set*> port_sets() {
  // Both slots are always present, null for a set that is absent or not consistent, because the
  // slot number picks the row of kControlPortNames. The pointers are borrowed from the global sets
  // and last only as long as those do.
  std::vector<const dbb_eab_register_set*> sets = {nullptr, nullptr};
  if (dbb_eab_out_reg && dbb_eab_out_reg->consistent) sets[0] = dbb_eab_out_reg.get();
  if (dbb_eab_in_reg && dbb_eab_in_reg->consistent) sets[1] = dbb_eab_in_reg.get();
  return sets;
}

std::string mif_path(const std::string& name) {
  char path[GE_PATH_SIZE] = "";
  ge_get_src_path(path, name.c_str(), nullptr);
  return path;
}

// The pins of a NETLIST: its first pin_count pin records.
std::vector<std::int32_t> pins_of(std::int32_t netlist) {
  std::vector<std::int32_t> pins;
  const std::int32_t wanted = db_rec<db_netlist>(netlist)->pin_count;
  // The walk also ends when the records run out, so the result can be shorter than pin_count.
  for (std::int32_t id = dbb_next(netlist); id != 0 && static_cast<std::int32_t>(pins.size()) < wanted;
       id = dbb_next(id))
    if (dbb_is_pin_type(db_ptr(id)->type)) pins.push_back(id);
  return pins;
}

// The port a name-matched output pin feeds through an inverter the builder
// added: the inverter then reads the memory.
bool feeds_through_inverter(std::int32_t port) {
  // A negative source is an inverted reference, not an inverter record, so it does not count here.
  const std::int32_t source = *db_source(db_ptr(port), 0);
  const std::int32_t type = dbb_type(source);
  return source > 0 && type == DBRT_NOT && (db_ptr(source)->flags & DBB_FLAG_ADDED) &&
         db_rec<db_node>(source)->synthesized_from == port;
}

// The records of the converted subdesign that stay: symbol tables,
// parameters, the builder's own records and the subdesign's pins.
bool stays(std::int32_t id) {
  // Pins have to survive because dbb_eab_update_oports walks them after the deletion and reads the
  // memory port from their source.
  const db_record* rec = db_ptr(id);
  return rec->type == DBRT_SYMBOLS || rec->type == DBRT_MODULE_PROPERTY ||
         (rec->flags & (DBB_FLAG_ADDED | DBRF_EAB_IO)) != 0;
}

// Removes the generated file of an inner memory, given back to automatic mode.
void delete_inner_file(std::int32_t ram) {
  const db_ram* rec = db_rec<db_ram>(ram);
  const std::string name = dbb_string(ram, rec->file_name);
  dbb_trace_text("** Delete MIF:", name.c_str());
  std::remove(mif_path(name).c_str());
  // Gives back the bits the inner memory had been counted for, with at least 256 words: address
  // width 5 and data width 4 return 256 * 4 = 1024, address width 11 and data width 1 return 2048.
  if (dbb_auto_eab)
    dbb_number_of_auto_eab -= static_cast<int>((std::int64_t{1} << std::max(rec->address_width, 8)) * rec->data_width);
}

}  // namespace

// With a project base name of "chip", index 0 gives "chip." plus the extension and index 3 gives
// "chip(3)." plus the extension. The index counter starts at 1, so converted memories get the
// numbered form.
std::string dbb_get_file_from_mif_index(int index) {
  if (dbb_project_path.empty()) dbb_assertion_failed("dbb_project_path[0] != 0", __FILE__, __LINE__);
  char base[GE_BASE_SIZE] = "";
  ge_splitpath(dbb_project_path.c_str(), nullptr, nullptr, base, nullptr);
  const char* ext = ge_get_file_ext(GE_FT_MIF);
  if (index == 0) return dbb_join({base, ".", ext});
  return dbb_join({base, "(", std::to_string(index), ").", ext});
}

// Counts the valid control pins with the same test that later creates their ports. The two must
// agree, since the count enters port_count and the predicted id of the symbol table.
int dbb_eab_get_extra_pins() {
  int extra = 0;
  for (const dbb_eab_register_set* s : port_sets())
    if (s != nullptr)
      for (std::int32_t pin : s->pins) extra += dbb_is_valid(pin) ? 1 : 0;
  return extra;
}

std::int32_t dbb_eab_create_port(std::int32_t type, std::int32_t source, const char* name, std::int32_t symbols,
                                 std::string* names) {
  const std::int32_t port = db_malloc_record(type, static_cast<std::uint32_t>(db_record_info_array[type].size));
  if (port == 0) dbb_fatal(kSyOutOfMemory);
  auto* rec = db_rec<db_port>(port);
  rec->n.net_id = dbb_eab_net_id++;
  rec->n.h.symbol_table = symbols;
  // Offsets start at 1 because the table leaves its byte 0 in front of the names: "Q0" gets offset
  // 1, and with its terminating zero takes three bytes, so "Q1" gets offset 4.
  rec->port_name = static_cast<std::uint32_t>(names->size() + 1);
  rec->source[0] = source;
  names->append(name);
  names->push_back('\0');
  return port;
}

int dbb_eab_generate_required_ports(int outputs, int inputs) {
  const int extra = dbb_eab_get_extra_pins();
  // The ports need their symbol table's id before the table exists, so it is predicted:
  // db_get_last_record gives the id the next allocation will take. If that is 500 and there are 11
  // ports, they take 500 to 510 and the table 511. Any other allocation in between breaks this and
  // trips the check below.
  const std::int32_t symbols = db_get_last_record() + outputs + inputs + extra;
  std::string names;
  const std::size_t limit = static_cast<std::size_t>(outputs + inputs + extra) * kPortNameSize;
  // Output j becomes port Qj and then reads that port instead of its old logic.
  // dbb_eab_update_oports later copies this source to the parent's port, so the ports must exist
  // before it runs.
  for (int j = 0; j < outputs; ++j) {
    std::string name = "Q";
    name += std::to_string(j);
    const std::int32_t port = dbb_eab_create_port(DBRT_OPORT, 0, name.c_str(), symbols, &names);
    db_rec<db_port>(port)->port_flags = DBB_PORT_READ;
    *db_source(db_ptr(dbb_eab_outputs[static_cast<std::size_t>(j)]), 0) = port;
  }
  // Address k is driven by input k, which dbb_eab_set_input_values gave bit k of the address.
  // Changing the order on one side only would scramble the table.
  for (int k = 0; k < inputs; ++k)
    dbb_eab_create_port(DBRT_IPORT, dbb_eab_inputs[static_cast<std::size_t>(k)],
                        ("Address" + std::to_string(k)).c_str(), symbols, &names);
  const std::vector<const dbb_eab_register_set*> sets = port_sets();
  for (std::size_t s = 0; s < sets.size(); ++s) {
    if (sets[s] == nullptr) continue;
    for (int k = 0; k < 4; ++k)
      if (dbb_is_valid(sets[s]->pins[k]))
        dbb_eab_create_port(DBRT_IPORT, sets[s]->pins[k], kControlPortNames[s][k], symbols, &names);
  }
  if (names.size() > limit) dbb_assertion_failed("names within their buffer", __FILE__, __LINE__);
  const std::int32_t table = db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + names.size() + 2));
  if (table == 0) dbb_fatal(kSyOutOfMemory);
  if (table != symbols) dbb_assertion_failed("symbol record at its id", __FILE__, __LINE__);
  auto* rec = db_rec<db_symbols>(table);
  rec->length = static_cast<std::int32_t>(names.size() + 1);
  // The names go in behind byte 0, matching the offsets stored in the ports; length counts that
  // byte too.
  std::memcpy(db_tail<char>(rec) + 1, names.data(), names.size());
  return 1;
}

int dbb_eab_generate_required_parameters(std::int32_t subnet, int outputs, int inputs) {
  // The name is kept in the global so that the FILE parameter and the file written later agree;
  // the index advances for the next conversion.
  dbb_eab_mif_name = dbb_get_file_from_mif_index(dbb_eab_mif_index++);
  const std::pair<const char*, std::string> parameters[] = {
      {"WIDTH", std::to_string(outputs)},
      {"AD_WIDTH", std::to_string(inputs)},
      {"FILE", dbb_eab_mif_name},
      {"IMPLEMENT_IN_EAB", "OFF"},
  };
  std::int32_t previous = 0;
  for (const auto& [name, value] : parameters) {
    previous = dbb_create_new_property_record(previous, name, value.c_str());
    // Only the first property is stored on the instance; the later ones are reached through the
    // chain built by passing the previous id.
    if (db_rec<db_sub_net>(subnet)->lpm_properties == 0) db_rec<db_sub_net>(subnet)->lpm_properties = previous;
  }
  return 1;
}

std::int32_t dbb_eab_generate_subnet(std::int32_t netlist, int outputs, int inputs) {
  const int extra = dbb_eab_get_extra_pins();
  // This has to be the first record allocated for the memory, since its id is the boundary below
  // which the old records are deleted.
  const std::int32_t subnet = db_malloc_record(DBRT_SUB_NET, sizeof(db_sub_net));
  if (subnet == 0) dbb_fatal(kSyOutOfMemory);
  auto* rec = db_rec<db_sub_net>(subnet);
  std::snprintf(rec->net_name, sizeof rec->net_name, "IMPL_EAB");
  const std::int32_t converted = db_rec<db_netlist>(netlist)->parent_subnet;
  const db_sub_net* instance = dbb_rec<db_sub_net>(converted, {DBRT_SUB_NET});
  rec->net_id = instance != nullptr ? instance->net_id : 0;
  // Ports number their nets from here, so this must precede their creation. Without a converted
  // instance the memory has net id 0 and its ports start at 1.
  dbb_eab_net_id = rec->net_id + 1;
  rec->port_count = outputs + inputs + extra;
  rec->parent_netlist = netlist;
  if (instance != nullptr && instance->instance_name != 0) {
    rec->h.symbol_table = instance->h.symbol_table;
    rec->instance_name = instance->instance_name;
  }
  dbb_eab_generate_required_parameters(subnet, outputs, inputs);
  dbb_eab_generate_required_ports(outputs, inputs);
  return subnet;
}

// Here subnet is the parent's instance of the converted subdesign, not the new memory. Pins and
// ports are paired by name, ignoring case. An unmatched input pin without a default makes the
// result 0, which the caller treats as an internal error; other unmatched pins are skipped.
int dbb_eab_update_oports(std::int32_t subnet, std::int32_t netlist) {
  if (subnet == 0 || netlist == 0) dbb_assertion_failed("subnet and netlist", __FILE__, __LINE__);
  int count = 0;
  const std::int32_t first = dbb_subnet_ports(subnet, &count);
  int result = 1;
  for (std::int32_t pin : pins_of(netlist)) {
    const std::string name = dbb_string(pin, db_rec<db_node>(pin)->symbol);
    std::int32_t port = 0;
    for (int k = 0; k < count && port == 0; ++k)
      if (strcasecmp(dbb_string(first + k, db_rec<db_port>(first + k)->port_name).c_str(), name.c_str()) == 0)
        port = first + k;
    const std::int32_t pin_type = db_ptr(pin)->type;
    if (port == 0) {
      if (pin_type == DBRT_INPUT && db_rec<db_pin>(pin)->pin_default == 0) {
        dbb_trace_text("Pin has no port", name.c_str());
        result = 0;
      }
      continue;
    }
    // Input ports keep their sources, as the surviving input pins already feed the memory's
    // address ports.
    if (pin_type != DBRT_OUTPUT || !dbb_is_output_port_type(db_ptr(port)->type)) continue;
    // An inverted port keeps its inverter, which now reads the memory.
    const std::int32_t target = feeds_through_inverter(port) ? *db_source(db_ptr(port), 0) : port;
    *db_source(db_ptr(target), 0) = *db_source(db_ptr(pin), 0);
  }
  return result;
}

int dbb_eab_update_netlist([[maybe_unused]] int outputs, std::int32_t desc) {
  auto* nd = db_rec<db_net_desc>(desc);
  const std::int32_t netlist = nd->first_record;
  const std::int32_t parent = db_rec<db_netlist>(netlist)->parent_subnet;
  if (parent != 0 && dbb_type(parent) != DBRT_SUB_NET) dbb_assertion_failed("parent is a SUB_NET", __FILE__, __LINE__);
  // As db_get_last_record is one past the last id in use, the difference counts the NETLIST record
  // itself as well.
  nd->record_count = db_get_last_record() - netlist;
  bool inner_file = false;
  // The range leaves out the NETLIST record and stops before the new memory, whose records all
  // have higher ids.
  for (std::int32_t id = netlist + 1; id < dbb_eab_first_ram_id; ++id) {
    dbb_tick();
    if (!db_is_valid_record(id)) continue;
    const db_record* rec = db_ptr(id);
    // A description flagged as implemented in an array announces that the next RAM record is its
    // memory. The flag is cleared after one RAM, and the file is removed before the record holding
    // its name is freed.
    if (rec->type == DBRT_NET_DESC && (rec->flags & DBB_FLAG_IN_EAB)) inner_file = true;
    if (rec->type == DBRT_RAM && inner_file) {
      delete_inner_file(id);
      inner_file = false;
    }
    if (stays(id)) continue;
    if (!db_free_record(id)) dbb_fatal(kDbbCantDelete, id, dbb_call_string(kDbbArgNetDesc, desc, nd->net_name));
  }
  nd = db_rec<db_net_desc>(desc);
  // The description becomes the end of the chain, which drops the inner descriptions behind it;
  // the last id, the index and the instance number must follow suit.
  nd->next_net_desc = 0;
  dbb_last_net_desc_id = desc;
  dbb_forget_net_desc_index();
  dbb_net_desc_instance_number = nd->instance + 1;
  // Without a parent instance there are no ports to redirect.
  if (parent != 0 && !dbb_eab_update_oports(parent, netlist)) DBB_INTERNAL();
  return 1;
}

// Output j is bit j of each word, low byte first, the layout dbb_eab_calculate_rom_value reads
// back for inner ROMs. With two bytes per word, output 9 at address 3 sets mask 0x02 in byte 3 * 2
// + 1 = 7.
int dbb_eab_generate_mif_file(int width, int address_bits) {
  const unsigned depth = dbb_two_to_the(address_bits);
  const unsigned bytes_per_word = ge_ram_get_bytes_per_word(width);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes_per_word) * depth + 2, 0);
  for (unsigned a = 0; a < depth; ++a)
    for (int j = 0; j < width; ++j)
      if (dbb_eab_rom[static_cast<std::size_t>(j)][a])
        buffer[static_cast<std::size_t>(a) * bytes_per_word + static_cast<std::size_t>(j / 8)] |=
            static_cast<unsigned char>(1u << (j % 8));
  // The length passed on covers the words only, not the two spare bytes of the buffer.
  return ge_mif_write_file(mif_path(dbb_eab_mif_name).c_str(), depth, width, buffer.data(), bytes_per_word * depth,
                           dbb_ram_error, dbb_ram_locate_error);
}

int dbb_eab_create_db_records_for_memory(int inputs, int outputs, std::int32_t desc) {
  const std::int32_t netlist = db_rec<db_net_desc>(desc)->first_record;
  // The boundary id must be set before dbb_eab_update_netlist runs, as its deletion loop stops
  // there.
  dbb_eab_first_ram_id = dbb_eab_generate_subnet(netlist, outputs, inputs);
  if (dbb_eab_update_netlist(outputs, desc)) dbb_trace("OK dbb_eab_update_netlist");
  const int written = dbb_eab_generate_mif_file(outputs, inputs);
  dbb_last_record = db_get_last_record() - 1;
  // The result reflects the writing of the file alone; by then the records are already changed.
  return written;
}

void dbb_eab_get_ram_info(std::int32_t id, int* address_width, int* data_width, int* bits) {
  *address_width = *data_width = *bits = 0;
  // Takes the first RAM record found after the given id; without one all three results stay 0.
  const std::int32_t ram = db_find_next_record(id, DBRT_RAM);
  if (ram == 0) return;
  const db_ram* rec = db_rec<db_ram>(ram);
  *address_width = rec->address_width;
  *data_width = rec->data_width;
  *bits = rec->num_words * rec->data_width;
}

void dbb_get_hpaths_implemented_in_eab(std::int32_t first) {
  std::int32_t steps = db_get_last_record();  // a chain read from a file may close on itself
  for (std::int32_t desc = first; dbb_net_desc(desc) != nullptr && steps-- > 0;
       desc = dbb_net_desc(desc)->next_net_desc) {
    if (!(db_ptr(desc)->flags & DBB_FLAG_IN_EAB)) continue;
    const std::int32_t netlist = dbb_net_desc(desc)->first_record;
    const db_netlist* rec = dbb_rec<db_netlist>(netlist, {DBRT_NETLIST});
    DBB_ASSERT(rec != nullptr && dbb_type(rec->parent_subnet) == DBRT_SUB_NET);
    int address_width = 0, data_width = 0, bits = 0;
    // The sizes come from the memory found behind the subdesign's NETLIST record, while the
    // message is located at the parent's instance.
    dbb_eab_get_ram_info(netlist, &address_width, &data_width, &bits);
    const std::string path = dbb_get_internal_base_hpath(rec->parent_subnet);
    db_locate(rec->parent_subnet);
    dbb_message(kDbbInEab, path.c_str(), address_width, data_width, bits);
  }
}
