// Records of the printing layer shared by its files: the printer's papers
// and default settings, the PDF writer and the job of a printer DC.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mw/mw_gdi_internal.h"
#include "mw/mw_print.h"
// cairo last: its calls are renamed to the forwarders.
#include "mw/mw_dynlib_cairo.h"

namespace mw {

// ---- the printer ----------------------------------------------------------------------
inline constexpr int kPrinterDpi = 300;
inline constexpr const char* kPrinterName = "PDF file";
inline constexpr const char* kPrinterDriver = "mwpdf";
inline constexpr const char* kDefaultPort = "FILE:";

struct Paper {
  SHORT code;          // DMPAPER_*
  const char* name;    // as the setup dialog lists it
  SHORT widthTenthMm;  // portrait
  SHORT lengthTenthMm;
  double widthPt;      // 1/72 inch
  double lengthPt;
};
const Paper* paperByCode(SHORT code);  // NULL for a paper the printer does not have
const Paper& paperAt(int index);       // the papers in the dialog's order
int paperCount();

DEVMODE defaultDevMode();              // Letter, portrait, one copy, colour, 300 dpi
bool devModeUsable(const DEVMODE& dm);  // its paper and orientation are the printer's

// The file a document goes to: DOCINFO's output, else the port, else (port
// "FILE:" or empty) "<document>.pdf" in the current directory, the document
// name reduced to a plain file name.
std::string outputPath(std::string_view output, std::string_view port, std::string_view docName);
bool defaultPort(std::string_view port);  // "FILE:" or empty: a file named after the document

// A text drawn on a printer page: kept beside the page's pixels so that the
// PDF carries it as text (searchable and extractable), under the page image.
struct PageText {
  double x, y;     // top left, device pixels
  double width;    // device pixels
  double height;   // ascent plus descent, device pixels
  std::string text;
  bool upward = false;  // reads upward: width is then the cell's ascent plus descent, height its length
};

// ---- the PDF writer -------------------------------------------------------------------
// Writes pages into a temporary file beside the output; finish() renames it
// into place, and anything else (abandon(), destruction) deletes it.
class PdfWriter {
 public:
  PdfWriter() = default;
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;
  ~PdfWriter() { abandon(); }

  // Opens the temporary file; SP_ERROR when it cannot be made.
  int open(const std::string& path, std::string_view title, double widthPt, double heightPt);
  // The page's texts go under its image.  > 0, or SP_OUTOFDISK / SP_OUTOFMEMORY / SP_ERROR.
  int addPage(Surface& page, int dpi, const std::vector<PageText>& texts = {});
  int finish();                         // > 0 with the file in place, else an SP_* code
  void abandon();                       // deletes the temporary file
  int pages() const { return pages_; }

 private:
  int status() const;  // the SP_* code of a failed write, or 1
  std::string path_, temp_;
  std::FILE* file_ = nullptr;
  cairo_surface_t* pdf_ = nullptr;
  int writeErrno_ = 0;
  int pages_ = 0;
  static cairo_status_t write(void* self, const unsigned char* data, unsigned int length);
};

// ---- the job of a printer DC --------------------------------------------------------------
struct PrintJob {
  const Paper* paper = nullptr;
  bool landscape = false;
  std::string port;
  ABORTPROC abortProc = nullptr;
  bool inDoc = false;
  bool pageOpen = false;
  std::unique_ptr<PdfWriter> pdf;
  std::vector<PageText> texts;  // of the open page
  int widthPx() const;
  int heightPx() const;
};

}  // namespace mw
