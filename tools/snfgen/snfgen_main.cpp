// snfgen DESCRIPTION OUTPUT: writes the SNF file a netlist description
// describes (see snfgen.h); exit 1 with "<file>:<line>: <problem>".

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "snfaccss/sna.h"
#include "snfgen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: snfgen DESCRIPTION OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "snfgen: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const bool ok = snfgen::write_snf(text.str(), argv[1], argv[2], &error);
  sna_cleanup();
  if (!ok) std::fprintf(stderr, "snfgen: %s\n", error.c_str());
  return ok ? 0 : 1;
}
