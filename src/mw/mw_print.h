// Printing.  The layer has one printer, "PDF file": a printer device context
// draws pages at 300 dots per inch and each document becomes a PDF file (the
// port names the file; "FILE:" or an empty port means a file in the current
// directory named after the document).  The print and print-setup dialogs
// choose the file, the paper, the orientation, the copies and the pages.
#pragma once

#include <cstddef>

#include "mw/mw_winconst.h"

// ---- device mode and device names ------------------------------------------------
inline constexpr int CCHDEVICENAME = 32;
inline constexpr int CCHFORMNAME = 32;

// The printer's settings: the public part of the record, 124 bytes, in the
// order and at the offsets programs copy it with.
struct DEVMODE {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;         // bytes of the public part (124)
  WORD dmDriverExtra;  // driver bytes after it (none)
  DWORD dmFields;      // DM_* bits of the fields that are set
  SHORT dmOrientation;
  SHORT dmPaperSize;
  SHORT dmPaperLength;  // 0.1 mm
  SHORT dmPaperWidth;   // 0.1 mm
  SHORT dmScale;
  SHORT dmCopies;
  SHORT dmDefaultSource;
  SHORT dmPrintQuality;  // dots per inch
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
};
static_assert(offsetof(DEVMODE, dmSpecVersion) == 32);
static_assert(offsetof(DEVMODE, dmFields) == 40);
static_assert(offsetof(DEVMODE, dmOrientation) == 44);
static_assert(offsetof(DEVMODE, dmCopies) == 54);
static_assert(offsetof(DEVMODE, dmColor) == 60);
static_assert(offsetof(DEVMODE, dmFormName) == 70);
static_assert(offsetof(DEVMODE, dmLogPixels) == 102);
static_assert(offsetof(DEVMODE, dmBitsPerPel) == 104);
static_assert(offsetof(DEVMODE, dmDisplayFrequency) == 120);
static_assert(sizeof(DEVMODE) == 124);
using DEVMODEA = DEVMODE;
using LPDEVMODE = DEVMODE*;

inline constexpr DWORD DM_ORIENTATION = 0x00000001;
inline constexpr DWORD DM_PAPERSIZE = 0x00000002;
inline constexpr DWORD DM_PAPERLENGTH = 0x00000004;
inline constexpr DWORD DM_PAPERWIDTH = 0x00000008;
inline constexpr DWORD DM_COPIES = 0x00000100;
inline constexpr DWORD DM_PRINTQUALITY = 0x00000400;
inline constexpr DWORD DM_COLOR = 0x00000800;
inline constexpr DWORD DM_YRESOLUTION = 0x00002000;
inline constexpr WORD DM_SPECVERSION = 0x0401;
inline constexpr SHORT DMORIENT_PORTRAIT = 1;
inline constexpr SHORT DMORIENT_LANDSCAPE = 2;
inline constexpr SHORT DMPAPER_LETTER = 1;
inline constexpr SHORT DMPAPER_A4 = 9;
inline constexpr SHORT DMCOLOR_MONOCHROME = 1;
inline constexpr SHORT DMCOLOR_COLOR = 2;

// Driver, device and port names: offsets (in characters from the start of
// the record) of three NUL-terminated texts that follow it in one block.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;  // DN_DEFAULTPRN for the default printer
};
static_assert(sizeof(DEVNAMES) == 8);
inline constexpr WORD DN_DEFAULTPRN = 0x0001;

// ---- printer device contexts and print jobs --------------------------------------------
// A printer DC for the device "PDF file" (any driver name); the port is the
// output file.  NULL for another device or a device mode with a paper size
// or orientation the printer does not have.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE* devmode);
inline HDC CreateDCA(LPCSTR d, LPCSTR v, LPCSTR p, const DEVMODE* m) { return CreateDC(d, v, p, m); }

// Called while pages are sent, with 0 (or an SP_* code): FALSE cancels the job.
using ABORTPROC = BOOL (*)(HDC dc, int code);

struct DOCINFO {
  int cbSize;
  LPCSTR lpszDocName;   // the PDF's title and the default file name
  LPCSTR lpszOutput;    // a file name that overrides the port, or NULL
  LPCSTR lpszDatatype;
  DWORD fwType;
};
using DOCINFOA = DOCINFO;

// Results of the job calls: positive on success, else one of these.  A code
// the spooler has not reported to the user carries SP_NOTREPORTED (as every
// negative number does).
inline constexpr int SP_NOTREPORTED = 0x4000;
inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
inline constexpr int SP_USERABORT = -3;
inline constexpr int SP_OUTOFDISK = -4;
inline constexpr int SP_OUTOFMEMORY = -5;

int StartDoc(HDC dc, const DOCINFO* di);  // opens the document (a temporary file beside the output)
int StartPage(HDC dc);                    // a fresh white page
int EndPage(HDC dc);                      // calls the abort procedure, then adds the page to the file
int EndDoc(HDC dc);                       // finishes the file and puts it in place; no page: no file
int AbortDoc(HDC dc);                     // drops the document; no file is left
int SetAbortProc(HDC dc, ABORTPROC proc);  // the job's abort procedure
inline int StartDocA(HDC dc, const DOCINFO* di) { return StartDoc(dc, di); }

// The older form of the job calls.  STARTDOC starts the document and its
// first page; NEWFRAME ends a page and starts the next; ENDDOC ends the
// document, dropping a page that was started but left blank.
inline constexpr int NEWFRAME = 1;
inline constexpr int ABORTDOC = 2;
inline constexpr int QUERYESCSUPPORT = 8;
inline constexpr int SETABORTPROC = 9;   // in: the ABORTPROC
inline constexpr int STARTDOC = 10;      // in: the document name (inCount characters)
inline constexpr int ENDDOC = 11;
inline constexpr int GETPHYSPAGESIZE = 12;    // out: POINT, the page in device units
inline constexpr int GETPRINTINGOFFSET = 13;  // out: POINT, the unprintable margin (none)
inline constexpr int GETSCALINGFACTOR = 14;   // out: POINT, zero
// Carries out an escape; 0 for an escape the printer does not know.
int Escape(HDC dc, int escape, int inCount, LPCSTR inData, LPVOID outData);

// ---- print dialogs ------------------------------------------------------------------------
using LPPRINTHOOKPROC = std::uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = std::uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
  DWORD lStructSize;  // 68 (the record's size on the 32-bit platform) or sizeof(PRINTDLG)
  HWND hwndOwner;
  HGLOBAL hDevMode;   // DEVMODE block, in and out; NULL: the printer's defaults
  HGLOBAL hDevNames;  // DEVNAMES block, in and out
  HDC hDC;            // out with PD_RETURNDC
  DWORD Flags;        // PD_*
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using PRINTDLGA = PRINTDLG;
using LPPRINTDLG = PRINTDLG*;

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_NOWARNING = 0x00000080;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNIC = 0x00000200;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_SHOWHELP = 0x00000800;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// Errors of the common dialogs (CommDlgExtendedError); 0 after a cancel.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
inline constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
inline constexpr DWORD PDERR_RETDEFFAILURE = 0x1009;

// Shows the print dialog (or, with PD_PRINTSETUP, the print-setup dialog);
// PD_RETURNDEFAULT only fills in the default printer's blocks.  TRUE when
// confirmed; the blocks then hold the choice.
BOOL PrintDlg(PRINTDLG* pd);
inline BOOL PrintDlgA(PRINTDLG* pd) { return PrintDlg(pd); }
DWORD CommDlgExtendedError();  // why the last common dialog returned FALSE; 0 for a cancel
