// The print and print-setup dialogs (PrintDlg) over the layer's own
// templates, and the device-mode and device-names blocks they exchange.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_clip.h"
#include "mw/mw_dlg.h"
#include "mw/mw_print_internal.h"
#include "mw/mw_printdlg_internal.h"

namespace mw {
namespace {

DWORD g_lastError = 0;

// ---- the blocks ----------------------------------------------------------------------------
DEVMODE readDevMode(HGLOBAL h) {
  DEVMODE dm = defaultDevMode();
  if (!h) return dm;
  if (const void* p = GlobalLock(h)) {
    std::memcpy(&dm, p, std::min<std::size_t>(GlobalSize(h), sizeof dm));
    GlobalUnlock(h);
  }
  return devModeUsable(dm) ? dm : defaultDevMode();
}

// The port of a DEVNAMES block; "FILE:" when there is none.
std::string readPort(HGLOBAL h) {
  std::string port = kDefaultPort;
  if (!h) return port;
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::size_t size = GlobalSize(h);
  if (p && size > sizeof(DEVNAMES)) {
    WORD at = reinterpret_cast<const DEVNAMES*>(p)->wOutputOffset;
    if (at >= sizeof(DEVNAMES) && at < size) port.assign(p + at, strnlen(p + at, size - at));
  }
  if (p) GlobalUnlock(h);
  return port;
}

bool writeBlock(HGLOBAL& h, const void* data, std::size_t size) {
  if (h && GlobalSize(h) != size) {
    HGLOBAL grown = GlobalReAlloc(h, DWORD(size), GMEM_MOVEABLE);
    if (!grown) return false;
    h = grown;
  }
  if (!h) h = GlobalAlloc(GHND, DWORD(size));
  void* p = h ? GlobalLock(h) : nullptr;
  if (!p) return false;
  std::memcpy(p, data, size);
  GlobalUnlock(h);
  return true;
}

std::vector<char> devNamesBytes(const std::string& port) {
  std::vector<char> b(sizeof(DEVNAMES));
  auto add = [&](const char* text) {
    WORD at = WORD(b.size());
    b.insert(b.end(), text, text + std::strlen(text) + 1);
    return at;
  };
  DEVNAMES dn{};
  dn.wDriverOffset = add(kPrinterDriver);
  dn.wDeviceOffset = add(kPrinterName);
  dn.wOutputOffset = add(port.c_str());
  dn.wDefault = defaultPort(port) ? DN_DEFAULTPRN : 0;
  std::memcpy(b.data(), &dn, sizeof dn);
  return b;
}

bool writeBlocks(PRINTDLG& pd, const DEVMODE& dm, const std::string& port) {
  std::vector<char> names = devNamesBytes(port);
  return writeBlock(pd.hDevMode, &dm, sizeof dm) && writeBlock(pd.hDevNames, names.data(), names.size());
}

BOOL fail(DWORD error) {
  g_lastError = error;
  return FALSE;
}

// Fills in the chosen printer's blocks (and a DC when asked for).
BOOL confirm(PRINTDLG& pd, const DEVMODE& dm, const std::string& port) {
  if (!writeBlocks(pd, dm, port)) return fail(CDERR_MEMALLOCFAILURE);
  if (pd.Flags & (PD_RETURNDC | PD_RETURNIC)) {
    pd.hDC = CreateDC(kPrinterDriver, kPrinterName, port.c_str(), &dm);
    if (!pd.hDC) return fail(PDERR_CREATEICFAILURE);
  }
  return TRUE;
}

}  // namespace
}  // namespace mw

using namespace mw;

BOOL PrintDlg(PRINTDLG* pd) {
  g_lastError = 0;
  if (!pd || (pd->lStructSize != 68 && pd->lStructSize != sizeof(PRINTDLG))) return fail(CDERR_STRUCTSIZE);
  if (pd->Flags & PD_RETURNDEFAULT) {
    if (pd->hDevMode || pd->hDevNames) return fail(PDERR_RETDEFFAILURE);
    return confirm(*pd, defaultDevMode(), kDefaultPort);
  }
  PrintChoice choice;
  choice.setup = (pd->Flags & PD_PRINTSETUP) != 0;
  choice.devmode = readDevMode(pd->hDevMode);
  choice.port = readPort(pd->hDevNames);
  choice.flags = pd->Flags;
  choice.copies = pd->nCopies ? pd->nCopies : std::max<SHORT>(1, choice.devmode.dmCopies);
  choice.fromPage = pd->nFromPage;
  choice.toPage = pd->nToPage;
  choice.minPage = pd->nMinPage;
  choice.maxPage = pd->nMaxPage;
  int r = runPrintDialog(pd->hwndOwner, choice);
  if (r < 0) return fail(CDERR_INITIALIZATION);
  if (r != IDOK) return FALSE;  // cancelled: nothing changes, no error
  if (!choice.setup) {
    pd->Flags = (pd->Flags & ~(PD_PAGENUMS | PD_SELECTION)) | (choice.flags & (PD_PAGENUMS | PD_SELECTION));
    pd->nCopies = choice.copies;
    pd->nFromPage = choice.fromPage;
    pd->nToPage = choice.toPage;
    choice.devmode.dmCopies = SHORT(choice.copies);
  }
  return confirm(*pd, choice.devmode, choice.port);
}

DWORD CommDlgExtendedError() { return g_lastError; }
