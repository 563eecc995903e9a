// Calls of Xlib and its extension library (shared memory images, window
// shapes) go through forwarders that open the library on first use
// (mw_dynlib.h).  Include after the library's own headers.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>

#include "mw/mw_dynlib.h"

// Routes the listed Xlib calls to Lib::X11 and the XShape and XShm calls to Lib::Xext, so the
// extension library is opened only when one of its own functions is first called. If that library
// cannot be opened, XShmQueryExtension does not report a missing extension: symbol() ends the
// program, so code that could do without it has to try mw::dyn::open(Lib::Xext) first. The
// forwarders are inline, so source files including this header share one looked-up address per
// function. Forwarders precede the defines in each group, since they need the real declarations; a
// new function needs both lines.
MW_DYN_FORWARD(X11, XAllocSizeHints)
MW_DYN_FORWARD(X11, XAllocWMHints)
MW_DYN_FORWARD(X11, XChangeProperty)
MW_DYN_FORWARD(X11, XCheckTypedWindowEvent)
MW_DYN_FORWARD(X11, XCloseDisplay)
MW_DYN_FORWARD(X11, XConvertSelection)
MW_DYN_FORWARD(X11, XCreateBitmapFromData)
MW_DYN_FORWARD(X11, XCreateFontCursor)
MW_DYN_FORWARD(X11, XCreateGC)
MW_DYN_FORWARD(X11, XCreateImage)
MW_DYN_FORWARD(X11, XCreatePixmapCursor)
MW_DYN_FORWARD(X11, XCreateWindow)
MW_DYN_FORWARD(X11, XDefineCursor)
MW_DYN_FORWARD(X11, XDestroyWindow)
MW_DYN_FORWARD(X11, XEventsQueued)
MW_DYN_FORWARD(X11, XFlush)
MW_DYN_FORWARD(X11, XFree)
MW_DYN_FORWARD(X11, XFreeCursor)
MW_DYN_FORWARD(X11, XFreeFontNames)
MW_DYN_FORWARD(X11, XFreeFontPath)
MW_DYN_FORWARD(X11, XFreeGC)
MW_DYN_FORWARD(X11, XFreePixmap)
MW_DYN_FORWARD(X11, XGetAtomName)
MW_DYN_FORWARD(X11, XGetFontPath)
MW_DYN_FORWARD(X11, XGetInputFocus)
MW_DYN_FORWARD(X11, XGetSelectionOwner)
MW_DYN_FORWARD(X11, XGetWindowProperty)
MW_DYN_FORWARD(X11, XGrabPointer)
MW_DYN_FORWARD(X11, XInternAtom)
MW_DYN_FORWARD(X11, XInternAtoms)
MW_DYN_FORWARD(X11, XListFonts)
MW_DYN_FORWARD(X11, XLookupKeysym)
MW_DYN_FORWARD(X11, XLookupString)
MW_DYN_FORWARD(X11, XMapRaised)
MW_DYN_FORWARD(X11, XMapWindow)
MW_DYN_FORWARD(X11, XMaxRequestSize)
MW_DYN_FORWARD(X11, XMoveResizeWindow)
MW_DYN_FORWARD(X11, XNextEvent)
MW_DYN_FORWARD(X11, XOpenDisplay)
MW_DYN_FORWARD(X11, XPeekEvent)
MW_DYN_FORWARD(X11, XPutImage)
MW_DYN_FORWARD(X11, XRaiseWindow)
MW_DYN_FORWARD(X11, XRestackWindows)
MW_DYN_FORWARD(X11, XSelectInput)
MW_DYN_FORWARD(X11, XSendEvent)
MW_DYN_FORWARD(X11, XSetErrorHandler)
MW_DYN_FORWARD(X11, XSetFontPath)
MW_DYN_FORWARD(X11, XSetInputFocus)
MW_DYN_FORWARD(X11, XSetSelectionOwner)
MW_DYN_FORWARD(X11, XSetTransientForHint)
MW_DYN_FORWARD(X11, XSetWMProperties)
MW_DYN_FORWARD(X11, XSetWMProtocols)
MW_DYN_FORWARD(X11, XStoreName)
MW_DYN_FORWARD(X11, XSync)
MW_DYN_FORWARD(X11, XTranslateCoordinates)
MW_DYN_FORWARD(X11, XUngrabPointer)
MW_DYN_FORWARD(X11, XUnmapWindow)

#define XAllocSizeHints mw_dyn_XAllocSizeHints
#define XAllocWMHints mw_dyn_XAllocWMHints
#define XChangeProperty mw_dyn_XChangeProperty
#define XCheckTypedWindowEvent mw_dyn_XCheckTypedWindowEvent
#define XCloseDisplay mw_dyn_XCloseDisplay
#define XConvertSelection mw_dyn_XConvertSelection
#define XCreateBitmapFromData mw_dyn_XCreateBitmapFromData
#define XCreateFontCursor mw_dyn_XCreateFontCursor
#define XCreateGC mw_dyn_XCreateGC
#define XCreateImage mw_dyn_XCreateImage
#define XCreatePixmapCursor mw_dyn_XCreatePixmapCursor
#define XCreateWindow mw_dyn_XCreateWindow
#define XDefineCursor mw_dyn_XDefineCursor
#define XDestroyWindow mw_dyn_XDestroyWindow
#define XEventsQueued mw_dyn_XEventsQueued
#define XFlush mw_dyn_XFlush
#define XFree mw_dyn_XFree
#define XFreeCursor mw_dyn_XFreeCursor
#define XFreeFontNames mw_dyn_XFreeFontNames
#define XFreeFontPath mw_dyn_XFreeFontPath
#define XFreeGC mw_dyn_XFreeGC
#define XFreePixmap mw_dyn_XFreePixmap
#define XGetAtomName mw_dyn_XGetAtomName
#define XGetFontPath mw_dyn_XGetFontPath
#define XGetInputFocus mw_dyn_XGetInputFocus
#define XGetSelectionOwner mw_dyn_XGetSelectionOwner
#define XGetWindowProperty mw_dyn_XGetWindowProperty
#define XGrabPointer mw_dyn_XGrabPointer
#define XInternAtom mw_dyn_XInternAtom
#define XInternAtoms mw_dyn_XInternAtoms
#define XListFonts mw_dyn_XListFonts
#define XLookupKeysym mw_dyn_XLookupKeysym
#define XLookupString mw_dyn_XLookupString
#define XMapRaised mw_dyn_XMapRaised
#define XMapWindow mw_dyn_XMapWindow
#define XMaxRequestSize mw_dyn_XMaxRequestSize
#define XMoveResizeWindow mw_dyn_XMoveResizeWindow
#define XNextEvent mw_dyn_XNextEvent
#define XOpenDisplay mw_dyn_XOpenDisplay
#define XPeekEvent mw_dyn_XPeekEvent
#define XPutImage mw_dyn_XPutImage
#define XRaiseWindow mw_dyn_XRaiseWindow
#define XRestackWindows mw_dyn_XRestackWindows
#define XSelectInput mw_dyn_XSelectInput
#define XSendEvent mw_dyn_XSendEvent
#define XSetErrorHandler mw_dyn_XSetErrorHandler
#define XSetFontPath mw_dyn_XSetFontPath
#define XSetInputFocus mw_dyn_XSetInputFocus
#define XSetSelectionOwner mw_dyn_XSetSelectionOwner
#define XSetTransientForHint mw_dyn_XSetTransientForHint
#define XSetWMProperties mw_dyn_XSetWMProperties
#define XSetWMProtocols mw_dyn_XSetWMProtocols
#define XStoreName mw_dyn_XStoreName
#define XSync mw_dyn_XSync
#define XTranslateCoordinates mw_dyn_XTranslateCoordinates
#define XUngrabPointer mw_dyn_XUngrabPointer
#define XUnmapWindow mw_dyn_XUnmapWindow

MW_DYN_FORWARD(Xext, XShapeCombineRectangles)
MW_DYN_FORWARD(Xext, XShapeQueryExtension)
MW_DYN_FORWARD(Xext, XShmAttach)
MW_DYN_FORWARD(Xext, XShmCreateImage)
MW_DYN_FORWARD(Xext, XShmDetach)
MW_DYN_FORWARD(Xext, XShmPutImage)
MW_DYN_FORWARD(Xext, XShmQueryExtension)

#define XShapeCombineRectangles mw_dyn_XShapeCombineRectangles
#define XShapeQueryExtension mw_dyn_XShapeQueryExtension
#define XShmAttach mw_dyn_XShmAttach
#define XShmCreateImage mw_dyn_XShmCreateImage
#define XShmDetach mw_dyn_XShmDetach
#define XShmPutImage mw_dyn_XShmPutImage
#define XShmQueryExtension mw_dyn_XShmQueryExtension
