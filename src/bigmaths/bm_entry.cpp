// The bigmaths module's face to the shell.
#include "bigmaths/bm_bigmaths.h"

int bm_DllEntry() { return 1; }
