// ptfgen: compiles a grammar text into a parse-table file (.ptf) and a C++
// header of the node numbers its consumers test.
//
//   ptfgen GRAMMAR --name NAME --ptf OUT.ptf --header OUT.h
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "grammar.h"
#include "table.h"

namespace {

struct Options {
  std::string grammar, name, ptf, header;
};

Options parse_args(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value after " + a);
      return argv[++i];
    };
    if (a == "--name") o.name = value();
    else if (a == "--ptf") o.ptf = value();
    else if (a == "--header") o.header = value();
    else if (o.grammar.empty()) o.grammar = a;
    else throw std::runtime_error("unexpected argument " + a);
  }
  if (o.grammar.empty() || o.name.empty() || o.ptf.empty())
    throw std::runtime_error("usage: ptfgen GRAMMAR --name NAME --ptf OUT.ptf [--header OUT.h]");
  return o;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes through a temporary file, so a failed write leaves the old file.
void write_file(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot replace " + path);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options o = parse_args(argc, argv);
    ptfgen::Grammar g = ptfgen::read_grammar(read_text(o.grammar), o.grammar);
    ptfgen::Table t = ptfgen::build_table(g, o.grammar);
    write_file(o.ptf, ptfgen::ptf_bytes(t));
    if (!o.header.empty()) write_file(o.header, ptfgen::header_text(t, o.name, o.grammar));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "ptfgen: " << e.what() << "\n";
    return 1;
  }
}
