// Clipboard exchange through the CLIPBOARD selection.  While the program's
// clipboard holds data the layer owns CLIPBOARD and answers TARGETS, the
// text forms UTF8_STRING, STRING and TEXT (CR-LF becomes LF), and each
// registered format under its name (so that another copy of the program
// can paste it).  When another client owns CLIPBOARD, its forms are asked
// for on demand, each waiting a bounded time.  Data larger than one request
// of the server goes incrementally (INCR) both ways: in chunks, each put on
// the property after the other side deleted the one before, ended by an
// empty chunk.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "mw/mw_win.h"
#include "mw/mw_x11_internal.h"
#include "mw/mw_x11_conn.h"

namespace mw::x11 {
namespace {

constexpr int kFetchWaitMs = 1000;

// An incremental transfer to a requestor, in progress.
struct Outgoing {
  ::Window requestor = 0;
  Atom property = None;
  Atom type = None;
  std::string data;
  std::size_t sent = 0;  // bytes put on the property so far
};

struct ClipState {
  bool owner = false;
  ClipOffer offer;                  // text with LF line ends
  std::vector<Atom> formatAtoms;    // one for each of offer.formats
  std::vector<Outgoing> outgoing;
};

// The largest chunk one property change carries.
std::size_t chunkSize(Conn& c) {
  const long units = XMaxRequestSize(c.dpy);  // in 4-byte units
  const long bytes = units * 4 - 256;
  return bytes > 1024 ? std::size_t(bytes) : 1024;
}

ClipState& cs() {
  static ClipState s;
  return s;
}

void clipboardChanged(const ClipOffer& offer) {
  Conn* c = conn();
  if (!c) return;
  ClipState& s = cs();
  s.offer = offer;
  s.offer.text = crlfToLf(offer.text);
  s.formatAtoms.clear();
  for (const auto& [name, bytes] : offer.formats)
    s.formatAtoms.push_back(XInternAtom(c->dpy, name.c_str(), False));
  if (offer.empty()) {
    if (s.owner && XGetSelectionOwner(c->dpy, c->atoms.clipboard) == c->selectionWindow)
      XSetSelectionOwner(c->dpy, c->atoms.clipboard, None, c->lastEventTime);
    s.owner = false;
    return;
  }
  XSetSelectionOwner(c->dpy, c->atoms.clipboard, c->selectionWindow, c->lastEventTime);
  s.owner = XGetSelectionOwner(c->dpy, c->atoms.clipboard) == c->selectionWindow;
}

bool foreignOwner() {
  Conn* c = conn();
  if (!c) return false;
  ::Window o = XGetSelectionOwner(c->dpy, c->atoms.clipboard);
  return o != None && o != c->selectionWindow;
}

// Waits for the SelectionNotify of our request; false on time-out.
bool waitNotify(Conn& c, XEvent* e) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFetchWaitMs);
  for (;;) {
    if (XCheckTypedWindowEvent(c.dpy, c.selectionWindow, SelectionNotify, e)) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(c.dpy), POLLIN, 0};
    poll(&p, 1, int(left));
    XEventsQueued(c.dpy, QueuedAfterReading);
  }
}

// Reads and deletes the transfer property: its type, format and bytes;
// false when it is missing.
bool takeProperty(Conn& c, Atom* type, int* format, std::string* out) {
  Atom actual = None;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.dpy, c.selectionWindow, c.atoms.transfer, 0, 0x1000000, True,
                         AnyPropertyType, &actual, format, &count, &after, &data) != Success)
    return false;
  // Xlib hands 32-bit items over as longs.
  std::size_t size = *format == 32 ? count * sizeof(long) : count * std::size_t(*format / 8);
  if (actual != None) out->assign(reinterpret_cast<char*>(data), size);
  if (data) XFree(data);
  *type = actual;
  return actual != None;
}

// Waits for the next chunk of an incremental transfer on the transfer
// property; false on time-out.
bool waitChunk(Conn& c) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFetchWaitMs);
  for (;;) {
    XEvent e;
    while (XCheckTypedWindowEvent(c.dpy, c.selectionWindow, PropertyNotify, &e))
      if (e.xproperty.atom == c.atoms.transfer && e.xproperty.state == PropertyNewValue) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(c.dpy), POLLIN, 0};
    poll(&p, 1, int(left));
    XEventsQueued(c.dpy, QueuedAfterReading);
  }
}

// Reads and deletes the transfer property, following an incremental
// transfer to its empty chunk; false for a missing property, another
// format or a transfer that stopped.
bool readTransfer(Conn& c, int wantFormat, Atom* type, std::string* out) {
  int format = 0;
  if (!takeProperty(c, type, &format, out)) return false;
  if (*type != c.atoms.incr) return format == wantFormat;
  // The property's deletion asked the owner for the first chunk.
  out->clear();
  for (;;) {
    if (!waitChunk(c)) return false;
    std::string chunk;
    Atom chunkType = None;
    if (!takeProperty(c, &chunkType, &format, &chunk)) return false;
    if (chunk.empty()) return true;
    if (format != wantFormat) return false;
    *type = chunkType;
    out->append(chunk);
  }
}

// Asks the owner for `target`; the data and its type, false when refused
// or late.
bool request(Conn& c, Atom target, int format, Atom* type, std::string* out) {
  XConvertSelection(c.dpy, c.atoms.clipboard, target, c.atoms.transfer, c.selectionWindow,
                    c.lastEventTime);
  XEvent e;
  if (!waitNotify(c, &e) || e.xselection.property == None) return false;
  // The owner's putting the data on the property came before its notice:
  // that change must not pass for the first chunk of an incremental transfer.
  XEvent old;
  while (XCheckTypedWindowEvent(c.dpy, c.selectionWindow, PropertyNotify, &old)) {
  }
  return readTransfer(c, format, type, out);
}

bool convert(Conn& c, Atom target, std::string* out) {
  Atom type = None;
  if (!request(c, target, 8, &type, out)) return false;
  if (type == c.atoms.utf8String) *out = clipTextIn(*out);
  return true;
}

// The names of the forms the owner lists in its TARGETS.
bool foreignTargets(std::vector<std::string>* names) {
  Conn* c = conn();
  if (!c || !foreignOwner()) return false;
  Atom type = None;
  std::string raw;
  if (!request(*c, c->atoms.targets, 32, &type, &raw)) return false;
  std::vector<Atom> atoms(raw.size() / sizeof(Atom));
  std::memcpy(atoms.data(), raw.data(), atoms.size() * sizeof(Atom));
  names->clear();
  for (Atom a : atoms) {
    char* n = nullptr;
    trapErrors([&] { n = XGetAtomName(c->dpy, a); });
    if (n) names->emplace_back(n);
    if (n) XFree(n);
  }
  return true;
}

bool fetchForeign(const std::string& name, std::string* bytes) {
  Conn* c = conn();
  if (!c || !foreignOwner()) return false;
  Atom type = None;
  return request(*c, XInternAtom(c->dpy, name.c_str(), False), 8, &type, bytes);
}

bool fetchForeignText(std::string* text) {
  Conn* c = conn();
  if (!c || !foreignOwner()) return false;
  std::string got;
  if (!convert(*c, c->atoms.utf8String, &got) && !convert(*c, c->atoms.string, &got))
    return false;
  *text = lfToCrlf(got);
  return true;
}

// Puts the requested form of the text on the requestor's property; the
// property to report (None: refused).
Atom answer(Conn& c, const XSelectionRequestEvent& r) {
  const Atoms& a = c.atoms;
  Atom prop = r.property != None ? r.property : r.target;   // obsolete requestors
  const ClipState& s = cs();
  if (r.target == a.targets) {
    std::vector<Atom> list{a.targets};
    if (s.offer.hasText) list.insert(list.end(), {a.utf8String, a.string, a.text});
    list.insert(list.end(), s.formatAtoms.begin(), s.formatAtoms.end());
    XChangeProperty(c.dpy, r.requestor, prop, a.atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
    return prop;
  }
  std::string data;
  Atom type = r.target;
  if (s.offer.hasText && r.target == a.utf8String) {
    data = clipTextOut(s.offer.text);
  } else if (s.offer.hasText && (r.target == a.string || r.target == a.text)) {
    data = s.offer.text;
    type = a.string;
  } else {
    std::size_t i = 0;
    while (i < s.formatAtoms.size() && s.formatAtoms[i] != r.target) ++i;
    if (i == s.formatAtoms.size()) return None;
    data = s.offer.formats[i].second;
  }
  if (data.size() > chunkSize(c)) {
    // Too large for one request: announced with its size, then sent in
    // chunks as the requestor deletes the property.
    const long size = long(data.size());
    XSelectInput(c.dpy, r.requestor, PropertyChangeMask);
    XChangeProperty(c.dpy, r.requestor, prop, a.incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    cs().outgoing.push_back(Outgoing{r.requestor, prop, type, std::move(data), 0});
    return prop;
  }
  XChangeProperty(c.dpy, r.requestor, prop, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
  return prop;
}

// The requestor of an incremental transfer deleted the property: the next
// chunk, or the empty one that ends the transfer.
bool onPropertyDeleted(Conn& c, const XPropertyEvent& p) {
  auto& out = cs().outgoing;
  for (auto it = out.begin(); it != out.end(); ++it) {
    if (it->requestor != p.window || it->property != p.atom) continue;
    if (p.state != PropertyDelete) return true;
    const std::size_t n = std::min(chunkSize(c), it->data.size() - it->sent);
    const int failed = trapErrors([&] {
      XChangeProperty(c.dpy, it->requestor, it->property, it->type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(it->data.data() + it->sent), int(n));
    });
    it->sent += n;
    if (n == 0 || failed) {
      trapErrors([&] { XSelectInput(c.dpy, it->requestor, NoEventMask); });
      out.erase(it);
    }
    return true;
  }
  return false;
}

void onRequest(Conn& c, const XSelectionRequestEvent& r) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = c.dpy;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.time = r.time;
  reply.xselection.property = None;
  if (r.selection == c.atoms.clipboard && cs().owner) {
    Atom p = None;
    // A requestor that went away must not end the program.
    trapErrors([&] { p = answer(c, r); });
    reply.xselection.property = p;
  }
  trapErrors([&] { XSendEvent(c.dpy, r.requestor, False, NoEventMask, &reply); });
}

}  // namespace

void clipOpen(Conn& c) {
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  c.selectionWindow = XCreateWindow(c.dpy, c.root, -10, -10, 1, 1, 0, 0, InputOnly,
                                    CopyFromParent, CWEventMask, &a);
  cs() = ClipState{};
  DisplayHooks& h = displayHooks();
  h.clipboardChanged = clipboardChanged;
  h.foreignOwner = foreignOwner;
  h.foreignTargets = foreignTargets;
  h.fetchForeignText = fetchForeignText;
  h.fetchForeign = fetchForeign;
}

void clipClose(Conn& c) {
  if (c.selectionWindow) XDestroyWindow(c.dpy, c.selectionWindow);
  c.selectionWindow = 0;
  cs() = ClipState{};
}

bool clipEvent(Conn& c, XEvent& e) {
  if (e.type == SelectionRequest && e.xselectionrequest.owner == c.selectionWindow) {
    onRequest(c, e.xselectionrequest);
    return true;
  }
  if (e.type == PropertyNotify && e.xproperty.window != c.selectionWindow && onPropertyDeleted(c, e.xproperty))
    return true;
  if (e.type == SelectionClear && e.xselectionclear.window == c.selectionWindow) {
    // The event may be the stale one of our own giving up, the clipboard
    // taken again since (an emptied clipboard, then new text): only the
    // server's owner of now says whether we lost it.
    if (e.xselectionclear.selection == c.atoms.clipboard)
      cs().owner = XGetSelectionOwner(c.dpy, c.atoms.clipboard) == c.selectionWindow;
    return true;
  }
  return e.xany.window == c.selectionWindow;
}

}  // namespace mw::x11
