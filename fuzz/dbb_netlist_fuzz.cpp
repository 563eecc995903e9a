// The database builder's netlist reading on arbitrary bytes: the file is read
// behind a NET_DESC as the top design's netlist, its ids renumbered and its
// names checked, then every source of every record is traced to its driver
// and the primitive defaults applied.  A damaged file is deleted and
// reported (the report ends the action); nothing may read outside a record
// or loop for ever.  Run it with absolute corpus paths: it works in a
// directory of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/db.h"
#include "dbb/dbb_internal.h"

namespace {

std::string scratch;  // the process's working directory, removed at exit

void remove_scratch() {
  if (!scratch.empty()) std::system(("rm -rf '" + scratch + "'").c_str());
}

// Every record's first source traced, as the driver trace of stage 1 does.
void trace_everything() {
  dbb_no_synonyms = 1;
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = DB_FIRST_ID; id < end; ++id) {
    if (!db_is_valid_record(id)) continue;
    const std::int32_t type = db_ptr(id)->type;
    if (dbb_is_logic_primitive_type(type) || dbb_is_output_pin_type(type)) dbb_trace_to_input_pin(id);
  }
  dbb_trace_through_ports(end - 1);
  dbb_find_feeding_primitive(end - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool started = [] {
    char dir[] = "/tmp/qls-fuzz-dbb-XXXXXX";
    if (mkdtemp(dir) == nullptr) return false;
    scratch = dir;
    std::atexit(remove_scratch);
    if (chdir(dir) != 0) return false;  // internal errors write their dump here
    return db_begin() == 1;
  }();
  if (!started) return 0;
  const std::string path = scratch + "/input.cnf";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  db_reset();
  dbb_last_record = DB_FIRST_ID - 1;
  dbb_top_level_net_desc = DB_FIRST_ID;
  dbb_last_net_desc_id = 0;
  dbb_global_paramaters_count = 0;
  dbb_non_fatal_errors_detected = 0;
  dbb_design_was_just_extracted = 1;
  try {
    const std::int32_t desc = db_malloc_record(DBRT_NET_DESC, sizeof(db_net_desc));
    db_rec<db_net_desc>(desc)->up_netlist = desc;
    dbb_last_record = desc;
    dbb_last_net_desc_id = desc;
    dbb_design_info info;
    if (dbb_insert_and_check_netlist(&info, path, 0, desc)) {
      dbb_update_group_record_ids();
      trace_everything();
    }
  } catch (const dbb_abandoned&) {
  }
  dbb_close_cnf();
  return 0;
}
