// orcgen <description> <directory>: writes the OrCAD files a description
// names into the directory (see orcgen.h for the description).

#include <fstream>
#include <iostream>
#include <sstream>

#include "orcgen.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orcgen <description> <directory>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "orcgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!orcgen::write_files(text.str(), argv[2], &error)) {
    std::cerr << "orcgen: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  return 0;
}
