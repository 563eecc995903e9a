// Reading a display's whole screen back for the tests' screenshots.  A test
// reads the screen many times (each poll of a wait that looks at pixels),
// so the server writes it into a shared memory segment kept for the
// connection's life where it can: no 3 MB reply through the socket and no
// fresh image each time.  The pixels are the same as a GetImage of the root
// in ZPixmap format gives, masked to 0x00RRGGBB.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "x11/x11_testutil.h"
// Xlib last: it defines short macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace x11_test {

struct ScreenReader::Impl {
  Display* d = nullptr;
  XImage* image = nullptr;  // the shared image, sized to the root
  XShmSegmentInfo info{};
  bool attached = false;
};

namespace {

int g_shmError = 0;
int noteShmError(Display*, XErrorEvent* e) {
  g_shmError = e->error_code;
  return 0;
}

// The server's pixels are 32-bit words in this process's byte order.
bool wordPixels(const XImage* im) {
  const std::uint32_t one = 1;
  const bool lsbHost = *reinterpret_cast<const unsigned char*>(&one) == 1;
  return im->bits_per_pixel == 32 && im->byte_order == (lsbHost ? LSBFirst : MSBFirst);
}

void copyWords(const XImage* im, int w, int h, std::vector<std::uint32_t>* px) {
  px->resize(std::size_t(w) * h);
  std::uint32_t* out = px->data();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(im->data + std::size_t(y) * im->bytes_per_line);
    for (int x = 0; x < w; ++x) out[x] = row[x] & 0xFFFFFFu;
    out += w;
  }
}

void copyAnyPixels(XImage* im, int w, int h, std::vector<std::uint32_t>* px) {
  if (wordPixels(im)) return copyWords(im, w, h, px);
  px->resize(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      (*px)[std::size_t(y) * w + x] = std::uint32_t(XGetPixel(im, x, y)) & 0xFFFFFFu;
}

void dropShared(ScreenReader::Impl& m) {
  if (m.attached) XShmDetach(m.d, &m.info);
  if (m.info.shmaddr != nullptr) shmdt(m.info.shmaddr);
  if (m.image != nullptr) {
    m.image->data = nullptr;
    XDestroyImage(m.image);
  }
  m.image = nullptr;
  m.info = XShmSegmentInfo{};
  m.attached = false;
}

// A shared image of the root's size; false when the server offers none.
bool openShared(ScreenReader::Impl& m, int w, int h) {
  Display* d = m.d;
  const char* name = DisplayString(d);
  if (name == nullptr || name[0] != ':' || !XShmQueryExtension(d)) return false;
  const int screen = DefaultScreen(d);
  m.image = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, nullptr,
                            &m.info, unsigned(w), unsigned(h));
  if (m.image == nullptr || !wordPixels(m.image)) return dropShared(m), false;
  m.info.shmid = shmget(IPC_PRIVATE, std::size_t(m.image->bytes_per_line) * h, IPC_CREAT | 0600);
  if (m.info.shmid < 0) return dropShared(m), false;
  void* at = shmat(m.info.shmid, nullptr, 0);
  m.info.shmaddr = at == reinterpret_cast<void*>(-1) ? nullptr : static_cast<char*>(at);
  m.image->data = m.info.shmaddr;
  m.info.readOnly = False;
  if (m.info.shmaddr != nullptr) {
    XSync(d, False);
    g_shmError = 0;
    auto* old = XSetErrorHandler(noteShmError);
    m.attached = XShmAttach(d, &m.info) && (XSync(d, False), g_shmError == 0);
    XSetErrorHandler(old);
  }
  shmctl(m.info.shmid, IPC_RMID, nullptr);  // goes when both sides detach
  if (!m.attached) return dropShared(m), false;
  return true;
}

}  // namespace

ScreenReader::ScreenReader(_XDisplay* d) : impl_(new Impl) { impl_->d = d; }

ScreenReader::~ScreenReader() {
  dropShared(*impl_);
  delete impl_;
}

bool ScreenReader::read(int* w, int* h, std::vector<std::uint32_t>* px) {
  Impl& m = *impl_;
  XWindowAttributes a;
  if (!XGetWindowAttributes(m.d, DefaultRootWindow(m.d), &a)) return false;
  if (m.image != nullptr && (m.image->width != a.width || m.image->height != a.height)) dropShared(m);
  if (m.image == nullptr && !triedShared_) {
    triedShared_ = true;
    openShared(m, a.width, a.height);
  }
  if (m.image != nullptr) {
    g_shmError = 0;
    auto* old = XSetErrorHandler(noteShmError);
    const bool got = XShmGetImage(m.d, DefaultRootWindow(m.d), m.image, 0, 0, AllPlanes) && g_shmError == 0;
    XSetErrorHandler(old);
    if (got) {
      *w = a.width;
      *h = a.height;
      copyWords(m.image, a.width, a.height, px);
      return true;
    }
    dropShared(m);
  }
  XImage* im =
      XGetImage(m.d, DefaultRootWindow(m.d), 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (im == nullptr) return false;
  *w = a.width;
  *h = a.height;
  copyAnyPixels(im, a.width, a.height, px);
  XDestroyImage(im);
  return true;
}

}  // namespace x11_test
