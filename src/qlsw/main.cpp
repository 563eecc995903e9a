// The quellis program.

#include "plug/plug.h"
#include "qlsw/qls.h"

int main(int argc, char** argv) {
  plug_subsystems();
  return qls_main(argc, argv);
}
