// The instance-frequency dump: for designs built from numbered copies of one
// circuit (destination registers named ...:unitN|...), the slowest register
// pair of each copy, with fastest, slowest and average, written to
// <design>.tpr when the [system] key TAN_WRITE_PREPCO_DATA is on.

#include <cstdio>
#include <cstring>

#include "genlib/ge_path.h"
#include "tanw/tan_internal.h"

namespace {

struct tan_prepco_record {
  std::uint32_t source = 0, destination = 0;
  std::int32_t frequency = 0;
};

constexpr int kInstances = 1025;
bool tan_write_prepco_data = false;
// The index is the copy number read from the register name, so slot 12 belongs to unit12. A
// frequency of 0 marks a slot that has had no register pair yet.
std::vector<tan_prepco_record> tan_prepco_data;

std::string name_of(std::uint32_t node) {
  char buffer[SNA_MAX_NAME + 1] = "";
  if (node == 0 || !sna_node_name(node, buffer, tan_snf_handle)) return "";
  return buffer;
}

// Frequencies are held in hundredths of a megahertz: 6205 is written as 62 and 05, giving
// 62.05MHz.
void write_pair(std::FILE* out, const char* heading, const tan_prepco_record& r) {
  std::fprintf(out, "%s%d.%02dMHz\n", heading, r.frequency / 100, r.frequency % 100);
  std::fprintf(out, "From %s to %s\n\n", name_of(r.source).c_str(), name_of(r.destination).c_str());
}

}  // namespace

// The switch goes off and old records are dropped before the key is read, so a run with the key
// off keeps nothing from an earlier one. Must run before tan_set_prepco_data, which indexes the
// vector without growing it.
void tan_init_prepco_data() {
  tan_write_prepco_data = false;
  tan_prepco_data.clear();
  if (!tan_cfg_is("TAN_WRITE_PREPCO_DATA", "ON")) return;
  tan_prepco_data.assign(kInstances, {});
  tan_write_prepco_data = true;
}

// Offers one register pair to the copy its destination belongs to. A zero period is turned away
// before it is converted to a frequency.
void tan_set_prepco_data(int destination_index, int source_index, std::int32_t period) {
  if (!tan_write_prepco_data || period == 0) return;
  const std::int32_t frequency = tan_time_to_mhz(period);
  const std::string name = name_of(tan_destinations[destination_index]);
  const std::size_t colon = name.find(':');
  // Only the first colon counts, and the five characters from it must be ":unit". In "a:unit12|q"
  // the colon is at 1, so the number is read from offset 6 and gives 12.
  if (colon == std::string::npos || name.compare(colon, 5, ":unit") != 0) return;
  int instance = -1;
  if (std::sscanf(name.c_str() + colon + 5, "%d", &instance) != 1 || instance < 0 || instance >= kInstances) return;
  tan_prepco_record& r = tan_prepco_data[instance];
  // Keeps the lowest frequency for the copy; on a tie the pair stored first stays.
  if (r.frequency != 0 && r.frequency <= frequency) return;
  r = {tan_sources[source_index], tan_destinations[destination_index], frequency};
}

void tan_dump_prepco_data() {
  if (!tan_write_prepco_data) return;
  std::int64_t sum = 0;
  int count = 0, fastest = 0, slowest = 0;
  // Slot 0 stays out of the average and the extremes, because it gets its own Fext line below.
  // That also frees index 0 to mean "none found yet" in fastest and slowest.
  for (int i = 1; i < kInstances - 1; ++i) {
    const std::int32_t f = tan_prepco_data[i].frequency;
    if (f == 0) continue;
    sum += f;
    ++count;
    if (fastest == 0 || f > tan_prepco_data[fastest].frequency) fastest = i;
    if (slowest == 0 || f < tan_prepco_data[slowest].frequency) slowest = i;
  }
  char path[GE_PATH_SIZE] = "";
  const char* design = ge_get_design_name();
  ge_get_src_path(path, design != nullptr ? design : "", "tpr");
  if (std::FILE* out = std::fopen(path, "w")) {
    if (count > 0) {
      // Integer division drops the remainder: 5000 and 6001 average to 5500, printed as 55.00MHz.
      const std::int64_t mean = sum / count;
      std::fprintf(out, "The average instance to instance frequency is %d.%02dMHz\n\n", static_cast<int>(mean / 100),
                   static_cast<int>(mean % 100));
    }
    if (fastest != 0) write_pair(out, "The fastest instance to instance frequency is ", tan_prepco_data[fastest]);
    if (slowest != 0) write_pair(out, "The slowest instance to instance frequency is ", tan_prepco_data[slowest]);
    if (tan_prepco_data[0].frequency != 0)
      write_pair(out, "The Fext from last instance to first instance is ", tan_prepco_data[0]);
    for (int i = 1; i < kInstances - 1; ++i) {
      const tan_prepco_record& r = tan_prepco_data[i];
      if (r.frequency == 0) continue;
      std::fprintf(out, "The frequency of instance %d is %d.%02dMHz\n", i, r.frequency / 100, r.frequency % 100);
      std::fprintf(out, "From %s to %s\n\n", name_of(r.source).c_str(), name_of(r.destination).c_str());
    }
    std::fclose(out);
  }
  // Happens even if the file could not be opened, so later pairs are ignored until
  // tan_init_prepco_data runs again.
  tan_prepco_data.clear();
  tan_write_prepco_data = false;
}
