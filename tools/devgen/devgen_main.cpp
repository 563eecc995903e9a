// devgen: writes the installed device data of every part from its readable
// description (data/devices/*.dev): the device description (.ddf), device
// architecture (.daf) and, for row/column parts, routing architecture (.maf)
// files, the timing model (.dmf) of every part, the programming control file
// (.pcf) of every generic part and configuration EPROM, plus the
// part-information file partinfo.crf of all parts.
//
//   devgen -o <output directory> [-c <fuse table source>] <description>...
//
// Every part's architecture is checked before anything is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "devgen_daf.h"
#include "devgen_model.h"
#include "devgen_pgm.h"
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

}  // namespace

int main(int argc, char** argv) {
  std::string out_dir, tables;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) out_dir = argv[++i];
    else if (a == "-c" && i + 1 < argc) tables = argv[++i];
    else inputs.push_back(a);
  }
  if ((out_dir.empty() && tables.empty()) || inputs.empty()) {
    std::cerr << "usage: devgen -o <output directory> [-c <fuse table source>] <description>...\n";
    return 2;
  }
  try {
    std::vector<devgen::Device> devices;
    for (const std::string& in : inputs) {
      devgen::Device d = devgen::parse_description(in);
      if (!d.eprom) {
        devgen::build(d);
        devgen::check_layout(d, devgen::daf_layout(d), d.maf.empty() ? 0 : devgen::maf_bit_count(d));
        if (d.pcf_full) devgen::full_pcf_image(d);  // refuses before anything is written
      }
      devices.push_back(std::move(d));
    }
    const std::string jtaginfo = devgen::jtaginfo_text(devices);
    for (const devgen::Device& d : devices) {
      if (out_dir.empty()) break;
      write_file(out_dir + "/" + d.generic + ".pcf", devgen::pcf_image(d));
      if (d.eprom) continue;
      write_file(out_dir + "/" + d.generic + ".ddf", devgen::ddf_image(d));
      write_file(out_dir + "/" + d.generic + ".daf", devgen::daf_image(d));
      if (!d.maf.empty()) write_file(out_dir + "/" + d.maf + ".maf", devgen::maf_image(d));
      for (const devgen::Package& p : d.packages) write_file(out_dir + "/" + p.dmf_name + ".dmf", devgen::dmf_text(d));
    }
    if (!out_dir.empty()) write_file(out_dir + "/partinfo.crf", devgen::partinfo_text(devices));
    if (!out_dir.empty()) write_file(out_dir + "/jtaginfo.crf", jtaginfo);
    if (!tables.empty()) write_file(tables, devgen::fuse_tables_source(devices));
  } catch (const std::exception& e) {
    std::cerr << "devgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
