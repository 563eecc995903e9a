// The printer "PDF file": its papers and default settings, printer device
// contexts, the job calls (StartDoc ... EndDoc), the abort procedure and
// the escapes of the older job interface.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "mw/mw_gdi.h"
#include "mw/mw_print_internal.h"

namespace mw {
namespace {

// Page sizes: Letter 8.5 x 11 in, A4 210 x 297 mm.
const Paper kPapers[] = {
    {DMPAPER_LETTER, "Letter", 2159, 2794, 612.0, 792.0},
    {DMPAPER_A4, "A4", 2100, 2970, 595.2756, 841.8898},
};

int toPixels(SHORT tenthMm) { return int((tenthMm * kPrinterDpi * 2 + 254) / (2 * 254)); }  // rounded

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// The document name as a plain file name: no directories, no leading dots,
// only letters, digits, blanks and ". _ -"; "document" when nothing is left.
std::string fileNameFrom(std::string_view doc) {
  if (auto slash = doc.find_last_of("/\\"); slash != std::string_view::npos) doc.remove_prefix(slash + 1);
  std::string name;
  for (char ch : doc) {
    bool plain = std::isalnum(static_cast<unsigned char>(ch)) || std::strchr(" ._-", ch);
    name += plain ? ch : '_';
  }
  name.erase(0, name.find_first_not_of(". "));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) name = "document";
  if (name.size() < 4 || !equalNoCase(std::string_view(name).substr(name.size() - 4), ".pdf")) name += ".pdf";
  return name;
}

}  // namespace

const Paper* paperByCode(SHORT code) {
  for (const Paper& p : kPapers)
    if (p.code == code) return &p;
  return nullptr;
}

const Paper& paperAt(int index) { return kPapers[std::clamp(index, 0, paperCount() - 1)]; }
int paperCount() { return int(std::size(kPapers)); }

DEVMODE defaultDevMode() {
  DEVMODE dm{};
  std::strncpy(reinterpret_cast<char*>(dm.dmDeviceName), kPrinterName, CCHDEVICENAME - 1);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof(DEVMODE);
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY |
                DM_COLOR | DM_YRESOLUTION;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_LETTER;
  dm.dmPaperWidth = kPapers[0].widthTenthMm;
  dm.dmPaperLength = kPapers[0].lengthTenthMm;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmPrintQuality = kPrinterDpi;
  dm.dmYResolution = kPrinterDpi;
  dm.dmColor = DMCOLOR_COLOR;
  return dm;
}

bool devModeUsable(const DEVMODE& dm) {
  if ((dm.dmFields & DM_PAPERSIZE) && !paperByCode(dm.dmPaperSize)) return false;
  if ((dm.dmFields & DM_ORIENTATION) && dm.dmOrientation != DMORIENT_PORTRAIT &&
      dm.dmOrientation != DMORIENT_LANDSCAPE)
    return false;
  return true;
}

bool defaultPort(std::string_view port) { return port.empty() || equalNoCase(port, kDefaultPort); }

std::string outputPath(std::string_view output, std::string_view port, std::string_view docName) {
  if (!output.empty()) return std::string(output);
  if (!defaultPort(port)) return std::string(port);
  return (std::filesystem::current_path() / fileNameFrom(docName)).string();
}

int PrintJob::widthPx() const { return toPixels(landscape ? paper->lengthTenthMm : paper->widthTenthMm); }
int PrintJob::heightPx() const { return toPixels(landscape ? paper->widthTenthMm : paper->lengthTenthMm); }

bool printerCaps(const Dc& dc, int index, int* value) {
  const PrintJob& job = *dc.print;
  switch (index) {
    case TECHNOLOGY: *value = DT_RASPRINTER; return true;
    case HORZRES:
    case PHYSICALWIDTH: *value = job.widthPx(); return true;
    case VERTRES:
    case PHYSICALHEIGHT: *value = job.heightPx(); return true;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: *value = 0; return true;
    case HORZSIZE: *value = (job.landscape ? job.paper->lengthTenthMm : job.paper->widthTenthMm) / 10; return true;
    case VERTSIZE: *value = (job.landscape ? job.paper->widthTenthMm : job.paper->lengthTenthMm) / 10; return true;
    // A colour printer: programs that ask whether it has more than two
    // colours must hear yes, so the count is that of a palette device.
    case NUMCOLORS: *value = 256; return true;
    case ASPECTX:
    case ASPECTY:
    case ASPECTXY: *value = kPrinterDpi; return true;
    default: return false;
  }
}

}  // namespace mw

using namespace mw;

namespace {

PrintJob* jobOf(HDC dc) {
  Dc* d = dcOf(dc);
  return d && d->print ? d->print.get() : nullptr;
}

void clearPage(Dc& d) {
  ++d.surface->writes;  // written past row(): counted as drawing is
  std::fill(d.surface->px.begin(), d.surface->px.end(), 0xFFFFFFu);
  if (d.print) d.print->texts.clear();
}

bool pageBlank(const Dc& d) {
  return std::all_of(d.surface->px.begin(), d.surface->px.end(), [](std::uint32_t p) { return p == 0xFFFFFFu; });
}

void dropDocument(PrintJob& job) {
  job.pdf.reset();
  job.inDoc = false;
  job.pageOpen = false;
}

}  // namespace

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE* devmode) {
  // "DISPLAY" gives an information context on the screen: it answers
  // GetDeviceCaps (resolution, planes, colour depth) and measures text, and
  // draws into a one-pixel surface that nobody sees.
  if (driver && equalNoCase(driver, "DISPLAY")) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (Dc* d = dcOf(dc)) d->information = true;
    return dc;
  }
  if (!device || !equalNoCase(device, kPrinterName)) return nullptr;
  DEVMODE dm = devmode ? *devmode : defaultDevMode();
  if (!devModeUsable(dm)) return nullptr;
  auto job = std::make_shared<PrintJob>();
  job->paper = (dm.dmFields & DM_PAPERSIZE) ? paperByCode(dm.dmPaperSize) : paperByCode(DMPAPER_LETTER);
  job->landscape = (dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE;
  job->port = port ? port : "";
  auto d = std::make_unique<Dc>();
  d->surface = std::make_shared<Surface>(job->widthPx(), job->heightPx());
  clearPage(*d);
  d->vis = Rgn(RECT{0, 0, job->widthPx(), job->heightPx()});
  d->logPixels = kPrinterDpi;
  d->print = std::move(job);
  HDC dc = newDc(std::move(d));
  SelectObject(dc, printerDefaultFont());
  return dc;
}

int SetAbortProc(HDC dc, ABORTPROC proc) {
  PrintJob* job = jobOf(dc);
  if (!job) return SP_ERROR;
  job->abortProc = proc;
  return 1;
}

int StartDoc(HDC dc, const DOCINFO* di) {
  PrintJob* job = jobOf(dc);
  if (!job || job->inDoc) return SP_ERROR;
  std::string_view doc = di && di->lpszDocName ? di->lpszDocName : "";
  std::string_view output = di && di->lpszOutput ? di->lpszOutput : "";
  auto pdf = std::make_unique<PdfWriter>();
  int st = pdf->open(outputPath(output, job->port, doc), doc, job->landscape ? job->paper->lengthPt : job->paper->widthPt,
                     job->landscape ? job->paper->widthPt : job->paper->lengthPt);
  if (st <= 0) return st;
  job->pdf = std::move(pdf);
  job->inDoc = true;
  job->pageOpen = false;
  return 1;
}

int StartPage(HDC dc) {
  PrintJob* job = jobOf(dc);
  if (!job || !job->inDoc || job->pageOpen) return SP_ERROR;
  clearPage(*dcOf(dc));
  job->pageOpen = true;
  return 1;
}

// The abort procedure runs first (it pumps the program's messages, so a
// cancel dialog works); FALSE from it drops the whole document, and so does
// a page that cannot be written.
int EndPage(HDC dc) {
  PrintJob* job = jobOf(dc);
  if (!job || !job->inDoc || !job->pageOpen) return SP_ERROR;
  if (job->abortProc && !job->abortProc(dc, 0)) {
    dropDocument(*job);
    return SP_APPABORT;
  }
  job->pageOpen = false;
  int st = job->pdf->addPage(*dcOf(dc)->surface, kPrinterDpi, job->texts);
  job->texts.clear();
  if (st <= 0) dropDocument(*job);  // a failed write ends the document: nothing is left of it
  return st;
}

// A page still open at the end is kept when anything was drawn on it.
int EndDoc(HDC dc) {
  PrintJob* job = jobOf(dc);
  if (!job || !job->inDoc) return SP_ERROR;
  if (job->pageOpen) {
    if (pageBlank(*dcOf(dc))) {
      job->pageOpen = false;
    } else if (int st = EndPage(dc); st <= 0) {
      dropDocument(*job);
      return st;
    }
  }
  int st = job->pdf->pages() > 0 ? job->pdf->finish() : 1;  // no page: no file
  dropDocument(*job);
  return st;
}

int AbortDoc(HDC dc) {
  PrintJob* job = jobOf(dc);
  if (!job || !job->inDoc) return SP_ERROR;
  dropDocument(*job);
  return 1;
}

namespace {

int startDocEscape(HDC dc, int inCount, LPCSTR name) {
  // the name is inCount characters long (with or without its terminator);
  // without a count it ends at its terminator
  std::string doc;
  if (name) doc = inCount > 0 ? std::string(name, strnlen(name, size_t(inCount))) : std::string(name);
  DOCINFO di{sizeof(DOCINFO), doc.c_str(), nullptr, nullptr, 0};
  int st = StartDoc(dc, &di);
  if (st <= 0) return st;
  if (int page = StartPage(dc); page <= 0) {
    AbortDoc(dc);
    return page;
  }
  return st;
}

int newFrameEscape(HDC dc) {
  int st = EndPage(dc);
  if (st <= 0) return st;
  int page = StartPage(dc);
  return page <= 0 ? page : st;
}

bool putPoint(LPVOID out, LONG x, LONG y) {
  if (!out) return false;
  *static_cast<POINT*>(out) = POINT{x, y};
  return true;
}

}  // namespace

int Escape(HDC dc, int escape, int inCount, LPCSTR inData, LPVOID outData) {
  PrintJob* job = jobOf(dc);
  if (!job) return escape == QUERYESCSUPPORT ? 0 : SP_ERROR;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (!inData || inCount < int(sizeof(int))) return 0;
      int asked = 0;
      std::memcpy(&asked, inData, sizeof asked);
      return asked == NEWFRAME || asked == ABORTDOC || asked == QUERYESCSUPPORT || asked == SETABORTPROC ||
             asked == STARTDOC || asked == ENDDOC || asked == GETPHYSPAGESIZE || asked == GETPRINTINGOFFSET ||
             asked == GETSCALINGFACTOR;
    }
    case SETABORTPROC: return SetAbortProc(dc, reinterpret_cast<ABORTPROC>(const_cast<char*>(inData)));
    case STARTDOC: return startDocEscape(dc, inCount, inData);
    case NEWFRAME: return newFrameEscape(dc);
    case ENDDOC: return EndDoc(dc);
    case ABORTDOC: return AbortDoc(dc);
    case GETPHYSPAGESIZE: return putPoint(outData, job->widthPx(), job->heightPx()) ? 1 : SP_ERROR;
    case GETPRINTINGOFFSET:
    case GETSCALINGFACTOR: return putPoint(outData, 0, 0) ? 1 : SP_ERROR;
    default: return 0;
  }
}

namespace mw {

// The printer's default font: 10-point Courier New at the printer's
// resolution, made once (and again should a program have deleted it).
HFONT printerDefaultFont() {
  static HFONT font = nullptr;
  if (!font || GetObjectType(font) != OBJ_FONT)
    font = CreateFont(-(10 * kPrinterDpi / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
  return font;
}

void printerText(Dc& dc, double x, double y, double width, double height, std::string_view text, bool upward) {
  if (!dc.print || !dc.print->inDoc) return;
  // Control characters and bytes above ASCII are no text a PDF reader needs.
  std::string plain;
  for (char c : text) plain += static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127 ? c : ' ';
  dc.print->texts.push_back({x, y, width, height, plain, upward});
}

}  // namespace mw
