// The quellis program.

#include "qlsw/qls.h"

int main(int argc, char** argv) { return qls_main(argc, argv); }
