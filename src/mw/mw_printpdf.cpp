// The PDF writer of printer DCs.  Each page is the DC's page buffer placed
// as one image over the whole PDF page (the DC draws at printer resolution
// with the same raster code as the screen, so the page shows exactly what
// the drawing calls made).  The file is written to a temporary name beside
// the output and renamed into place when the document ends.
#include <cairo-pdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mw/mw_print_internal.h"

namespace mw {
namespace {

// The mode the finished file gets: that of the file it replaces, else what
// a newly created file gets (mkstemp's own mode is private to the owner).
mode_t fileMode(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The face of the text layer: one the program's fonts come in, named, so
// that the layer does not change with what "monospace" means on a machine.
constexpr const char* kTextLayerFace = "DejaVu Sans Mono";

// Shows a text so that it fills a cell of a length along its baseline and a
// depth across it, with the cell's top left at the origin: the font's own
// ascent and descent (whatever face fontconfig gives) span the depth, its
// advance the length.  A reader then finds each word where the picture
// shows it, and no box reaches outside its cell.
void showInCell(cairo_t* cr, const std::string& text, double length, double depth) {
  cairo_set_font_size(cr, 100.0);
  cairo_font_extents_t font;
  cairo_text_extents_t run;
  cairo_font_extents(cr, &font);
  cairo_text_extents(cr, text.c_str(), &run);
  const double tall = font.ascent + font.descent;
  if (tall <= 0 || run.x_advance <= 0) return;
  const double size = 100.0 * depth / tall;
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 100.0 * length / run.x_advance, size);
  cairo_set_font_matrix(cr, &m);
  cairo_move_to(cr, 0, font.ascent * size / 100.0);
  cairo_show_text(cr, text.c_str());
}

}  // namespace

cairo_status_t PdfWriter::write(void* self, const unsigned char* data, unsigned int length) {
  auto* w = static_cast<PdfWriter*>(self);
  if (w->writeErrno_) return CAIRO_STATUS_WRITE_ERROR;
  if (std::fwrite(data, 1, length, w->file_) != length) {
    w->writeErrno_ = errno ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

int PdfWriter::open(const std::string& path, std::string_view title, double widthPt, double heightPt) {
  abandon();
  std::filesystem::path out(path);
  // Only a regular file is replaced: a device, a pipe or a folder of that
  // name is never renamed over.
  std::error_code ec;
  if (std::filesystem::exists(out, ec) && !std::filesystem::is_regular_file(out, ec)) return SP_ERROR;
  std::string dir = out.parent_path().empty() ? "." : out.parent_path().string();
  std::string pattern = dir + "/." + out.filename().string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return SP_ERROR;
  fchmod(fd, fileMode(path));
  file_ = fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    std::remove(name.data());
    return SP_ERROR;
  }
  path_ = path;
  temp_ = name.data();
  writeErrno_ = 0;
  pages_ = 0;
  pdf_ = cairo_pdf_surface_create_for_stream(write, this, widthPt, heightPt);
  if (cairo_surface_status(pdf_) != CAIRO_STATUS_SUCCESS) {
    abandon();
    return SP_OUTOFMEMORY;
  }
  std::string t(title);
  cairo_pdf_surface_set_metadata(pdf_, CAIRO_PDF_METADATA_TITLE, t.c_str());
  return 1;
}

int PdfWriter::status() const {
  if (writeErrno_ == ENOSPC || writeErrno_ == EDQUOT || writeErrno_ == EFBIG) return SP_OUTOFDISK;
  if (writeErrno_) return SP_ERROR;
  if (!pdf_) return SP_ERROR;
  cairo_status_t st = cairo_surface_status(pdf_);
  if (st == CAIRO_STATUS_NO_MEMORY) return SP_OUTOFMEMORY;
  return st == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}

// The page buffer is 0x00RRGGBB words, which is cairo's RGB24 layout, so the
// image is made over the buffer without a copy; finishing it before the
// buffer changes makes the PDF surface keep its own snapshot.
int PdfWriter::addPage(Surface& page, int dpi, const std::vector<PageText>& texts) {
  if (!pdf_) return SP_ERROR;
  cairo_surface_t* img = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(page.px.data()), CAIRO_FORMAT_RGB24, page.w, page.h, page.w * 4);
  cairo_t* cr = cairo_create(pdf_);
  cairo_scale(cr, 72.0 / dpi, 72.0 / dpi);
  // The texts first: the opaque image covers them, so they are read, not seen.
  // Cairo's font caches hold fontconfig's records; they are let go at exit,
  // before fontconfig itself ends (mw_font.cpp), so nothing is left behind.
  static const bool caches_released_at_exit = std::atexit(cairo_debug_reset_static_data) == 0;
  (void)caches_released_at_exit;
  cairo_select_font_face(cr, kTextLayerFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const PageText& t : texts) {
    if (t.text.empty() || t.height <= 0 || t.width <= 0) continue;
    cairo_save(cr);
    if (t.upward) {
      // The baseline runs up the cell, the glyphs' tops facing left.
      cairo_translate(cr, t.x, t.y + t.height);
      cairo_rotate(cr, -3.14159265358979323846 / 2);
      showInCell(cr, t.text, t.height, t.width);
    } else {
      cairo_translate(cr, t.x, t.y);
      showInCell(cr, t.text, t.width, t.height);
    }
    cairo_restore(cr);
  }
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(img);
  cairo_surface_destroy(img);
  int st = status();
  if (st > 0) ++pages_;
  return st;
}

int PdfWriter::finish() {
  if (!pdf_) return SP_ERROR;
  cairo_surface_finish(pdf_);
  int st = status();
  cairo_surface_destroy(pdf_);
  pdf_ = nullptr;
  if (st > 0 && (std::fflush(file_) != 0 || fsync(fileno(file_)) != 0))
    st = errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? SP_OUTOFDISK : SP_ERROR;
  if (std::fclose(file_) != 0 && st > 0) st = SP_ERROR;
  file_ = nullptr;
  if (st > 0 && std::rename(temp_.c_str(), path_.c_str()) != 0) st = SP_ERROR;
  if (st <= 0) std::remove(temp_.c_str());
  temp_.clear();
  return st;
}

void PdfWriter::abandon() {
  if (pdf_) {
    // Finishing would still try to write; the writer refuses from now on.
    if (!writeErrno_) writeErrno_ = ECANCELED;
    cairo_surface_destroy(pdf_);
    pdf_ = nullptr;
  }
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) std::remove(temp_.c_str());
  temp_.clear();
}

}  // namespace mw
