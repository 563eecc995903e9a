// Calls of cairo (printing to PDF) go through forwarders that open the library on first
// use (mw_dynlib.h).  Include after the library's own headers.
#pragma once

#include <cairo.h>
#include <cairo-pdf.h>

#include "mw/mw_dynlib.h"

// Turns calls of the listed cairo functions into calls through forwarders, so that
// cairo_create(...) becomes mw_dyn_cairo_create(...), whose first call opens the library and looks
// the function up. The forwarders must stand before the defines: MW_DYN_FORWARD takes
// decltype(::fn), and with the rename already active that would name a forwarder not yet declared.
// A new function needs a line in both lists; with the define missing, the code compiles but refers
// to the library directly and needs it when linking. Each forwarder is a constant function
// pointer, so its name also serves where a callback is passed.
MW_DYN_FORWARD(Cairo, cairo_create)
MW_DYN_FORWARD(Cairo, cairo_debug_reset_static_data)
MW_DYN_FORWARD(Cairo, cairo_destroy)
MW_DYN_FORWARD(Cairo, cairo_font_extents)
MW_DYN_FORWARD(Cairo, cairo_get_source)
MW_DYN_FORWARD(Cairo, cairo_image_surface_create_for_data)
MW_DYN_FORWARD(Cairo, cairo_matrix_init_scale)
MW_DYN_FORWARD(Cairo, cairo_move_to)
MW_DYN_FORWARD(Cairo, cairo_paint)
MW_DYN_FORWARD(Cairo, cairo_pattern_set_filter)
MW_DYN_FORWARD(Cairo, cairo_pdf_surface_create_for_stream)
MW_DYN_FORWARD(Cairo, cairo_pdf_surface_set_metadata)
MW_DYN_FORWARD(Cairo, cairo_restore)
MW_DYN_FORWARD(Cairo, cairo_rotate)
MW_DYN_FORWARD(Cairo, cairo_save)
MW_DYN_FORWARD(Cairo, cairo_scale)
MW_DYN_FORWARD(Cairo, cairo_select_font_face)
MW_DYN_FORWARD(Cairo, cairo_set_font_matrix)
MW_DYN_FORWARD(Cairo, cairo_set_font_size)
MW_DYN_FORWARD(Cairo, cairo_set_source_surface)
MW_DYN_FORWARD(Cairo, cairo_show_page)
MW_DYN_FORWARD(Cairo, cairo_show_text)
MW_DYN_FORWARD(Cairo, cairo_surface_destroy)
MW_DYN_FORWARD(Cairo, cairo_surface_finish)
MW_DYN_FORWARD(Cairo, cairo_surface_status)
MW_DYN_FORWARD(Cairo, cairo_text_extents)
MW_DYN_FORWARD(Cairo, cairo_translate)

#define cairo_create mw_dyn_cairo_create
#define cairo_debug_reset_static_data mw_dyn_cairo_debug_reset_static_data
#define cairo_destroy mw_dyn_cairo_destroy
#define cairo_font_extents mw_dyn_cairo_font_extents
#define cairo_get_source mw_dyn_cairo_get_source
#define cairo_image_surface_create_for_data mw_dyn_cairo_image_surface_create_for_data
#define cairo_matrix_init_scale mw_dyn_cairo_matrix_init_scale
#define cairo_move_to mw_dyn_cairo_move_to
#define cairo_paint mw_dyn_cairo_paint
#define cairo_pattern_set_filter mw_dyn_cairo_pattern_set_filter
#define cairo_pdf_surface_create_for_stream mw_dyn_cairo_pdf_surface_create_for_stream
#define cairo_pdf_surface_set_metadata mw_dyn_cairo_pdf_surface_set_metadata
#define cairo_restore mw_dyn_cairo_restore
#define cairo_rotate mw_dyn_cairo_rotate
#define cairo_save mw_dyn_cairo_save
#define cairo_scale mw_dyn_cairo_scale
#define cairo_select_font_face mw_dyn_cairo_select_font_face
#define cairo_set_font_matrix mw_dyn_cairo_set_font_matrix
#define cairo_set_font_size mw_dyn_cairo_set_font_size
#define cairo_set_source_surface mw_dyn_cairo_set_source_surface
#define cairo_show_page mw_dyn_cairo_show_page
#define cairo_show_text mw_dyn_cairo_show_text
#define cairo_surface_destroy mw_dyn_cairo_surface_destroy
#define cairo_surface_finish mw_dyn_cairo_surface_finish
#define cairo_surface_status mw_dyn_cairo_surface_status
#define cairo_text_extents mw_dyn_cairo_text_extents
#define cairo_translate mw_dyn_cairo_translate
