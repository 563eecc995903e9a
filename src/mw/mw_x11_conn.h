// The open X connection, shared by the files of the display side of the
// window layer (windows and events, clipboard, fonts).  Include after the
// layer's own headers: Xlib defines many short macros.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "mw/mw_dynlib_x11.h"

#include <string>

namespace mw::x11 {

struct Atoms {
  Atom wmProtocols, wmDelete, netWmPing, netWmName, netWmIcon, utf8String, clipboard, targets,
      text, incr, transfer, atom, string, cardinal;
};

struct Conn {
  Display* dpy = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Atoms atoms{};
  ::Window selectionWindow = 0;   // owns CLIPBOARD and receives conversions
  Time lastEventTime = CurrentTime;
};

// The open connection, or null.
Conn* conn();

// Runs f with X errors caught; returns the error code of the first error
// (0: none).  The call is synchronised, so errors are known on return.
template <class F>
int trapErrors(F&& f);
int trapBegin();
int trapEnd(int token);
template <class F>
int trapErrors(F&& f) {
  int t = trapBegin();
  f();
  return trapEnd(t);
}

// ---- clipboard (mw_x11_clip.cpp) ---------------------------------------------
void clipOpen(Conn& c);
void clipClose(Conn& c);
// Handles SelectionRequest and SelectionClear; false for other events.
bool clipEvent(Conn& c, XEvent& e);

}  // namespace mw::x11
