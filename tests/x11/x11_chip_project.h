// The three-level project the tool tests open: chip has alu (with adder
// below it) and ctrl, each a text design with one input.
#pragma once

#include <filesystem>
#include <string>

#include "support/qls_testutil.h"

namespace x11_test {

inline void writeChipProject(const std::string& dir) {
  std::filesystem::create_directories(dir);
  qls_test::write_file(dir + "/chip.hif",
                       "HIF003\nFILES\n{\n}\nTREE\n{\n\tchip::(0,0):(0): chip.tdf\n\t{\n"
                       "\t\talu::(0,0):(1): alu.tdf\n\t\t{\n\t\t\tadder::(0,0):(2): adder.tdf;\n\t\t}\n"
                       "\t\tctrl::(0,0):(3): ctrl.tdf;\n\t}\n}\n");
  for (const char* name : {"chip", "alu", "adder", "ctrl"})
    qls_test::write_file(dir + "/" + name + ".tdf",
                         std::string("SUBDESIGN ") + name + "\n(\n  a : INPUT;\n)\nBEGIN\nEND;\n");
}

}  // namespace x11_test
