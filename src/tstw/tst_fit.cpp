// The tester's model from the project's fit results: the pins of the fitted
// part named by the fit's chip assignments, the fit's connected-pin groups,
// a multi-chip module project from its module pin file; and the
// configuration data of an SRAM part from its SRAM object file.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "acf/acf.h"
#include "genlib/ge_file.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "l2p/l2p.h"
#include "tstw/tst_internal.h"

namespace {

// Variables of the fit's chip assignments and device options.
constexpr int kPin = 45, kInputPin = 46, kOutputPin = 47, kBidirPin = 48, kDevice = 56;
// A name of 1025 characters still fits here with its terminator, and tst_add_pin refuses it, since
// it takes at most 1024.
constexpr int kNameBuffer = TST_NAME_SIZE + 1;  // one more than the longest name kept, to see it is too long
constexpr int kValueBuffer = 256;

// The fit's chips in order.
std::vector<std::string> fit_chips(hrw_hnode_id node) {
  std::vector<std::string> chips;
  char chip[kValueBuffer] = "";
  // The returned record is the cursor for the next call: null starts the enumeration and a null
  // result ends it.
  for (const void* r = nullptr;
       (r = hrw_asg_get_next_chip_group(r, node, ACF_FILE_FIT, 0, nullptr, chip, sizeof chip)) != nullptr;)
    chips.emplace_back(chip);
  return chips;
}

// Asks once, from the start of the enumeration, so it reads the first device option of the chip.
// The value starts out empty, and callers take an empty result as a bad fit.
std::string chip_device(hrw_hnode_id node, const std::string& chip) {
  char value[kValueBuffer] = "", chip_out[kValueBuffer] = "";
  int source = 0, variable = 0;
  hrw_asg_get_next_device_option(nullptr, node, ACF_FILE_FIT, 0, chip.c_str(), kDevice, nullptr, &source,
                                 chip_out, sizeof chip_out, &variable, value, sizeof value);
  return value;
}

// Kinds: 1 input, 2 output, 3 bidirectional. A plain pin assignment gives no direction and counts
// as 3. 0 marks a variable that assigns no pin, which the caller skips.
int pin_kind(int variable) {
  switch (variable) {
    case kInputPin:
      return 1;
    case kOutputPin:
      return 2;
    case kBidirPin:
    case kPin:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

// Quotes go first, then the bar, so a quoted |clk becomes clk. A name with a second bar, such as
// |sub|q, keeps its leading one, because it is not a top-level name.
std::string tst_clean_node_name(const std::string& name) {
  std::string s = name;
  const std::size_t last = s.rfind('"');
  // With the only quote at position 0, last - 1 would wrap around and the search would find the
  // same quote again; such a name keeps its quote.
  if (last != std::string::npos && last > 0) {
    const std::size_t before = s.rfind('"', last - 1);
    if (before != std::string::npos) s = s.substr(before + 1, last - before - 1);
  }
  if (!s.empty() && s[0] == '|' && s.find('|', 1) == std::string::npos) s.erase(0, 1);
  return s;
}

// Collects the fitted pins of one connected-pin group. The group holds pointers to elements of
// info->nodes, so these must outlive it, and the nodes must have their names from tst_add_pin
// before this runs. The group is built in place at the head of the list and stays there on an
// error return too.
int tst_add_pin_group(tst_info* info, const char* group_name) {
  info->pin_groups.emplace_front();
  tst_pin_group& group = info->pin_groups.front();
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  char member[kNameBuffer] = "", group_out[kValueBuffer] = "";
  int source = 0, variable = 0;
  bool matched = false;
  for (const void* r = nullptr; (r = hrw_asg_get_next_connected_pin(
                                     r, node, ACF_FILE_FIT, 0, nullptr, 0, group_name, &source, member,
                                     sizeof member, &variable, group_out, sizeof group_out)) != nullptr;) {
    const std::string name = tst_clean_node_name(member);
    bool any = false;
    for (tst_node& n : info->nodes) {
      // Nodes without a name are pins the design does not use. The search goes on after a match,
      // so several pins with the same node name all join.
      if (n.name.empty() || strncasecmp(n.name.c_str(), name.c_str(), TST_NAME_SIZE - 1) != 0) continue;
      any = true;
      // A pin stays in the first group that took it. It still counts as found, so a repeated
      // member does not give TST_NO_PIN.
      if (n.grouped != 0) continue;
      n.grouped = 1;
      // Kinds 2 and 3 both count as outputs, so a group of two bidirectional pins ends in
      // TST_GROUP_OUTPUTS.
      if (n.kind == 1) {
        group.inputs.push_front(&n);
        ++group.input_count;
      } else {
        group.outputs.push_front(&n);
        ++group.output_count;
      }
    }
    // The group's first pins must name pins of the device.
    if (!any && !matched) return TST_NO_PIN;
    // After one match, later members that name no pin are passed over.
    matched = matched || any;
  }
  // A group needs two pins to connect anything; one input and one output is the smallest mix that
  // passes.
  if (group.input_count + group.output_count < 2) return TST_BAD_FIT;
  if (group.output_count > 1) return TST_GROUP_OUTPUTS;
  return TST_OK;
}

// Accepts one to four chips, each fitted to the module's quarter device. Without an installed
// module table the quarter name is empty and the project is refused as TST_NOT_A_MODULE.
int tst_init_mcm_project(tst_info* info, const std::vector<std::string>& chips) {
  const tst_module_table& module = tst_mcm_pin_of_channel();
  if (chips.empty()) return TST_BAD_FIT;
  if (chips.size() > 4) return TST_NOT_A_MODULE;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  for (const std::string& chip : chips) {
    const std::string device = chip_device(node, chip);
    if (device.empty()) return TST_BAD_FIT;
    // The comparison ignores case but stops after 32 characters; the length test refuses a longer
    // name that agrees only that far.
    if (module.quarter.empty() || strncasecmp(device.c_str(), module.quarter.c_str(), 32) != 0 ||
        device.size() != module.quarter.size())
      return TST_NOT_A_MODULE;
  }
  // The pins must exist before the module pin file is read, because tst_add_pin only names nodes
  // already in the list.
  if (const int r = tst_add_mcm_pins(info); r != TST_OK) return r;
  char path[TST_NAME_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", "fim");
  return tst_read_fim_file(info, path);
}

// The order matters: the device description creates the nodes, the chip assignments name them, and
// the groups find them by name. SRAM data comes last, as sram_device is known only after the
// description is read.
int tst_read_ddf_and_fit(tst_info* info) {
  // Starts as incomplete, so a call that leaves it unchanged counts as no fit.
  int incomplete = 1;
  hrw_enable_fit_button(nullptr, &incomplete);
  if (incomplete != 0) return TST_NO_FIT;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  const std::vector<std::string> chips = fit_chips(node);
  if (chips.empty()) return TST_BAD_FIT;
  if (chips.size() > 1) return tst_init_mcm_project(info, chips);
  const std::string& chip = chips.front();
  const std::string device = chip_device(node, chip);
  if (device.empty()) return TST_BAD_FIT;
  // tst_read_ddf_file looks the part up by this name.
  info->part_name = device;
  if (const int r = tst_read_ddf_file(info); r != TST_OK) return r;
  const int package_type = ge_mode_package_type(TST_PART_MODE, info->part_name.c_str());

  char name[kNameBuffer] = "", chip_out[kValueBuffer] = "", value[kValueBuffer] = "";
  int source = 0, variable = 0;
  for (const void* r = nullptr;
       (r = hrw_asg_get_next_chip_spec(r, node, ACF_FILE_FIT, 0, nullptr, chip.c_str(), 0, nullptr, &source,
                                       name, sizeof name, chip_out, sizeof chip_out, &variable, value,
                                       sizeof value)) != nullptr;) {
    const int kind = pin_kind(variable);
    if (kind == 0) continue;
    if (const int e = tst_add_pin(info, kind, tst_clean_node_name(name), value, package_type); e != TST_OK)
      return e;
  }

  char group[kValueBuffer] = "";
  std::vector<std::string> groups;
  for (const void* r = nullptr; (r = hrw_asg_get_next_connected_pin_group(r, node, ACF_FILE_FIT, 0, nullptr,
                                                                          group, sizeof group)) != nullptr;)
    groups.emplace_back(group);
  // The names are gathered beforehand, so that enumeration has ended when tst_add_pin_group starts
  // its own.
  for (const std::string& g : groups)
    if (const int e = tst_add_pin_group(info, g.c_str()); e != TST_OK) return e;

  if (info->sram_device != 0) {
    char path[TST_NAME_SIZE] = "";
    ge_get_src_path(path, chip.c_str(), "sof");
    info->sram_path = path;
    // A negative size stands for a file that cannot be found.
    if (ge_file_size(path) < 0) return TST_NO_SOF;
    return tst_load_sram_data(info);
  }
  return TST_OK;
}

std::uint32_t tst_file_time(const std::string& path) {
  if (path.empty()) return 0;
  const std::int64_t ns = ge_file_mtime(path.c_str());
  // Whole seconds, rounded down: 1500000000 ns gives 1.
  return ns <= 0 ? 0 : static_cast<std::uint32_t>(ns / 1000000000);
}

// Clears the old data first and sets sram_bits and the file time only on success, so a failed load
// leaves no data and a bit count of 0.
int tst_load_sram_data(tst_info* info) {
  info->sram_data.clear();
  info->sram_bits = 0;
  const char* names[1] = {info->sram_path.c_str()};
  l2p_chunk* first = nullptr;
  std::uint32_t bits = 0, spare = 0;
  const int status = l2p_generate_bitstream(names, 1, &first, &bits, &spare);
  // The driver can ask for the object file itself instead of the generated bitstream; without a
  // driver or a setup operation the bitstream is used.
  const bool whole_file = info->driver_handle != 0 && info->operations.setup != nullptr &&
                          info->operations.setup(PGD_SETUP_NEED_SOF, 0, nullptr) != 0;
  int result = TST_OK;
  if (status == 1)
    result = TST_NO_MEMORY;
  else if (status >= 2 && status <= 4)
    result = TST_NO_SOF;
  else if (status >= 5 && status <= 8)
    result = TST_BAD_SOF;
  else if (status >= 16 && status <= 20)
    result = TST_PART_NOT_SUPPORTED;
  else if (status != 0) {
    tst_internal_error("tst_load_sram_data");
    result = TST_BAD_SOF;
  } else if (bits >= 0x200000) {
    // The limit is 2097152 bits, or 262144 bytes, and it applies to the generated count even when
    // the whole file is wanted.
    tst_internal_error("tst_load_sram_data");
    result = TST_BAD_SOF;
  } else if (whole_file) {
    std::ifstream in(info->sram_path, std::ios::binary);
    if (!in) {
      result = TST_NO_SOF;
    } else {
      in.seekg(0, std::ios::end);
      const std::streamoff size = in.tellg();
      in.seekg(0);
      if (size < 0 || !in)
        result = TST_BAD_SOF;
      else if (size == 0)
        result = TST_NO_MEMORY;
      else {
        info->sram_data.resize(static_cast<std::size_t>(size));
        if (!in.read(reinterpret_cast<char*>(info->sram_data.data()), size)) result = TST_BAD_SOF;
        // The count now describes the file: 1000 bytes give 8000 bits.
        bits = static_cast<std::uint32_t>(size * 8);
      }
    }
  } else {
    // Rounds up to whole bytes: 13 bits take 2.
    const std::size_t bytes = (bits + 7) / 8;
    info->sram_data.reserve(bytes);
    for (const l2p_chunk* c = first; c != nullptr && info->sram_data.size() < bytes; c = c->next) {
      // Cuts the last chunk so that the data never grows past the byte count.
      const std::size_t take = std::min<std::size_t>(c->size, bytes - info->sram_data.size());
      info->sram_data.insert(info->sram_data.end(), c->data, c->data + take);
    }
    if (info->sram_data.size() < bytes) {
      tst_internal_error("tst_load_sram_data");
      // Chunks that end early are filled up with zeros, and the load still succeeds after the
      // message.
      info->sram_data.resize(bytes, 0);
    }
  }
  // The chunks are freed only now because the copy above reads from them, and only when the
  // generation succeeded.
  if (status == 0) l2p_free_bitstream(&first);
  if (result != TST_OK) {
    info->sram_data.clear();
    return result;
  }
  info->sram_bits = bits;
  info->sram_file_time = tst_file_time(info->sram_path);
  return TST_OK;
}
