// The generated project the floorplan benchmarks open: a design on the
// large Loom part LM1536Q208 (8 rows of 24 LABs of 8 cells) whose names
// database holds `names` node names with `fan_outs` destinations each, every
// name placed by the .acf on a logic cell or a LAB.
#pragma once

#include <string>

namespace aed_bench {

// The design file of the project (top.tdf in the scratch directory).
std::string design_path();
// Writes the project once and opens it as the shell does.
void set_up(int names, int fan_outs);
// A display on the chip, opened as the Floorplan Editor's window opens one,
// and its closing.
int open_display();
void close_display(int id);

}  // namespace aed_bench
