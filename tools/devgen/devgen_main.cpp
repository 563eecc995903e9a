// devgen: writes the installed device data of every part from its readable
// description (data/devices/*.dev): the device description (.ddf), device
// architecture (.daf) and, for row/column parts, routing architecture (.maf)
// files, the timing model (.dmf) of every part, the programming control file
// (.pcf) of every generic part and configuration EPROM, plus the
// part-information file partinfo.crf of all parts; for the Slate, Loom and
// Basalt parts also the old-router flavour of the routing architecture
// (olm/<maf>.maf), whose figures it prints.
//
//   devgen -o <output directory> [-c <fuse table source>] [-t <tester adapters>] <description>...
//
// Every part's architecture is checked before anything is written.
#include <cstdio>
#include <filesystem>
#include <set>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "devgen_daf.h"
#include "devgen_model.h"
#include "devgen_olm.h"
#include "devgen_pgm.h"
#include "devgen_tester.h"
#include "devgen_write.h"

namespace {

// Writes a file through a temporary name, so a failed run leaves no half file.
void write_file(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error(tmp + ": cannot write");
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error(path + ": cannot rename");
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  write_file(path, std::string(bytes.begin(), bytes.end()));
}

// The old-router flavour of a part's routing architecture, with its figures
// printed.  A part whose routing the old flavour cannot express (LM1536's row
// pins reach a window of four rows, where the older router knows a pin's own
// row or every row) gets none, and devgen says why; the newer router routes
// it.
std::vector<unsigned char> old_router_flavour(const devgen::Device& d) {
  devgen::OlmCounts counts;
  try {
    std::vector<unsigned char> image = devgen::olm_maf_image(d, devgen::maf_image(d), &counts);
    std::cout << "devgen: " << devgen::olm_counts_text(d, counts) << "\n";
    return image;
  } catch (const std::runtime_error& e) {
    std::cout << "devgen: " << e.what() << "; no old-router flavour written (the older router cannot route the part)\n";
    return {};
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_dir, tables, adapters;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) out_dir = argv[++i];
    else if (a == "-c" && i + 1 < argc) tables = argv[++i];
    else if (a == "-t" && i + 1 < argc) adapters = argv[++i];
    else inputs.push_back(a);
  }
  if ((out_dir.empty() && tables.empty()) || inputs.empty()) {
    std::cerr << "usage: devgen -o <output directory> [-c <fuse table source>] [-t <tester adapters>] <description>...\n";
    return 2;
  }
  try {
    std::vector<devgen::Device> devices;
    std::vector<std::vector<unsigned char>> olm_images;
    for (const std::string& in : inputs) {
      devgen::Device d = devgen::parse_description(in);
      std::vector<unsigned char> olm;
      if (!d.eprom) {
        devgen::build(d);
        devgen::assign_tester_channels(d);
        devgen::check_layout(d, devgen::daf_layout(d), d.maf.empty() ? 0 : devgen::maf_bit_count(d));
        if (d.pcf_full) devgen::full_pcf_image(d);  // refuses before anything is written
        if (devgen::has_olm_flavour(d)) olm = old_router_flavour(d);
      }
      devices.push_back(std::move(d));
      olm_images.push_back(std::move(olm));
    }
    const std::string jtaginfo = devgen::jtaginfo_text(devices);
    std::set<std::string> parts;
    for (const devgen::Device& d : devices)
      for (const devgen::Package& p : d.packages) parts.insert(p.part_name);
    // A chain device names a device of its own: no part and no other chain device.
    std::set<std::string> chain_names;
    for (const devgen::Device& d : devices)
      for (const devgen::Device::JtagDevice& j : d.jtag_devices)
        if (parts.count(j.name) != 0 || !chain_names.insert(j.name).second)
          throw std::runtime_error(d.source + ": the JTAG device " + j.name + " is named twice");
    // Read (and refused) before anything is written.
    const std::string tester_maps = adapters.empty() ? std::string() : devgen::tester_maps_text(adapters, parts);
    if (!out_dir.empty()) std::filesystem::create_directories(out_dir + "/olm");
    for (std::size_t k = 0; k < devices.size(); ++k) {
      const devgen::Device& d = devices[k];
      if (out_dir.empty()) break;
      write_file(out_dir + "/" + d.generic + ".pcf", devgen::pcf_image(d));
      if (d.eprom) continue;
      write_file(out_dir + "/" + d.generic + ".ddf", devgen::ddf_image(d));
      write_file(out_dir + "/" + d.generic + ".daf", devgen::daf_image(d));
      if (!d.maf.empty()) write_file(out_dir + "/" + d.maf + ".maf", devgen::maf_image(d));
      if (!olm_images[k].empty())
        write_file(out_dir + "/olm/" + d.maf + ".maf", olm_images[k]);
      else if (!d.maf.empty())
        std::filesystem::remove(out_dir + "/olm/" + d.maf + ".maf");
      for (const devgen::Package& p : d.packages) write_file(out_dir + "/" + p.dmf_name + ".dmf", devgen::dmf_text(d));
    }
    if (!out_dir.empty()) write_file(out_dir + "/partinfo.crf", devgen::partinfo_text(devices));
    if (!out_dir.empty()) write_file(out_dir + "/jtaginfo.crf", jtaginfo);
    if (!out_dir.empty() && !adapters.empty()) write_file(out_dir + "/tstadapt.crf", tester_maps);
    if (!tables.empty()) write_file(tables, devgen::fuse_tables_source(devices));
  } catch (const std::exception& e) {
    std::cerr << "devgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
