// The general library: everything every module shares.  Include this, or
// only the area headers a file needs.
#pragma once

#include "genlib/ge_alloc.h"
#include "genlib/ge_binary.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_debug.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_hex.h"
#include "genlib/ge_libpath.h"
#include "genlib/ge_mif.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pathval.h"
#include "genlib/ge_search.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "genlib/ge_tree.h"
#include "genlib/ge_ui.h"
