// Calls of libpng (screenshots) go through forwarders that open the library on first
// use (mw_dynlib.h).  Include after the library's own headers.
#pragma once

#include <png.h>

#include "mw/mw_dynlib.h"

MW_DYN_FORWARD(Png, png_create_info_struct)
MW_DYN_FORWARD(Png, png_create_write_struct)
MW_DYN_FORWARD(Png, png_destroy_write_struct)
MW_DYN_FORWARD(Png, png_get_io_ptr)
MW_DYN_FORWARD(Png, png_set_IHDR)
MW_DYN_FORWARD(Png, png_set_longjmp_fn)
MW_DYN_FORWARD(Png, png_set_write_fn)
MW_DYN_FORWARD(Png, png_write_end)
MW_DYN_FORWARD(Png, png_write_info)
MW_DYN_FORWARD(Png, png_write_row)

#define png_create_info_struct mw_dyn_png_create_info_struct
#define png_create_write_struct mw_dyn_png_create_write_struct
#define png_destroy_write_struct mw_dyn_png_destroy_write_struct
#define png_get_io_ptr mw_dyn_png_get_io_ptr
#define png_set_IHDR mw_dyn_png_set_IHDR
#define png_set_longjmp_fn mw_dyn_png_set_longjmp_fn
#define png_set_write_fn mw_dyn_png_set_write_fn
#define png_write_end mw_dyn_png_write_end
#define png_write_info mw_dyn_png_write_info
#define png_write_row mw_dyn_png_write_row
