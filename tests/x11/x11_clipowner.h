// Another program owning CLIPBOARD for the display tests: it offers named
// forms (selection targets) with their bytes and answers on its own thread.
// Include after the other headers: it brings Xlib.
#pragma once

#include <poll.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace x11_test {

class ClipboardOwner {
 public:
  using Forms = std::vector<std::pair<std::string, std::string>>;
  ClipboardOwner(const std::string& display, Forms forms) : forms_(std::move(forms)) {
    d_ = XOpenDisplay(display.c_str());
    w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d_, XInternAtom(d_, "CLIPBOARD", False), w_, CurrentTime);
    XSync(d_, False);
    thread_ = std::thread([this] { serve(); });
  }
  ~ClipboardOwner() {
    stop_ = true;
    thread_.join();
    XCloseDisplay(d_);
  }
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;
  // Requests answered with data (TARGETS not counted).
  int served() const { return served_; }

 private:
  // Puts the answer to one request on the requestor's property; false to refuse.
  bool answer(const XSelectionRequestEvent& r) {
    Atom targets = XInternAtom(d_, "TARGETS", False);
    if (r.target == targets) {
      std::vector<long> list{long(targets)};
      for (const auto& f : forms_) list.push_back(long(XInternAtom(d_, f.first.c_str(), False)));
      XChangeProperty(d_, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
      return true;
    }
    for (const auto& [name, bytes] : forms_)
      if (r.target == XInternAtom(d_, name.c_str(), False)) {
        XChangeProperty(d_, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
        ++served_;
        return true;
      }
    return false;
  }
  void serve() {
    while (!stop_) {
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      poll(&p, 1, 50);
      while (XPending(d_)) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type != SelectionRequest) continue;
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XEvent reply{};
        reply.xselection = XSelectionEvent{SelectionNotify, 0, True, d_, r.requestor, r.selection,
                                           r.target, None, r.time};
        if (answer(r)) reply.xselection.property = r.property;
        XSendEvent(d_, r.requestor, False, 0, &reply);
        XFlush(d_);
      }
    }
  }
  Display* d_;
  Window w_;
  Forms forms_;
  std::atomic<bool> stop_{false};
  std::atomic<int> served_{0};
  std::thread thread_;
};

}  // namespace x11_test
