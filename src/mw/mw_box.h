// Message boxes.
//
// MessageBoxA takes the Win32 styles below and answers with an ID code.  The
// window layer shows a real box by installing a hook; until one is installed
// (or on a host without a display) the box is written to standard error as
// "caption : text" and answered with its default button, so that a program
// run without a display neither blocks nor loses the message.
#pragma once

#include <cstdint>

#include "mw/mw_types.h"

// Dialog procedure of modal and modeless dialogs.
using DLGPROC = std::intptr_t (*)(HWND, UINT, WPARAM, LPARAM);

// --- Buttons (style & MB_TYPEMASK) --------------------------------------------
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;

// --- Icons (style & MB_ICONMASK) ------------------------------------------------
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

// --- Default button (style & MB_DEFMASK) ------------------------------------------
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;

// --- Modality and other flags -------------------------------------------------------
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_HELP = 0x4000;
inline constexpr UINT MB_NOFOCUS = 0x8000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;

inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_DEFMASK = 0x0F00;
inline constexpr UINT MB_MODEMASK = 0x3000;
inline constexpr UINT MB_MISCMASK = 0xC000;

// --- Answers --------------------------------------------------------------------------
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// --- The box --------------------------------------------------------------------------

// Shows a box with text, caption (null: "Error") and style; returns the ID
// of the button chosen, 0 when the style names no known button set.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// Answer of a box nobody can see: the ID of its default button (MB_DEFBUTTONn
// within its button set; the first button when n is past the set), 0 for an
// unknown button set.
int MwMessageBoxDefaultAnswer(UINT style);

// The window layer's box: called by MessageBoxA with its arguments (caption
// already defaulted); its result is MessageBoxA's.
using MwMessageBoxHook = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// Installs hook (null restores the display-less behaviour); returns the
// previous one.
MwMessageBoxHook MwSetMessageBoxHook(MwMessageBoxHook hook);

#define MessageBox MessageBoxA
