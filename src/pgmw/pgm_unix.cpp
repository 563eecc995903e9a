// The serial-port layer on a POSIX terminal: the port is opened without
// waiting, put into raw 8N1 mode with reads that return at once, and
// waited on with poll() beside the window message pump.  Terminals here
// carry no STREAMS modules, so the layer only has to leave the port passing
// bytes unchanged in both directions: no echo, no line editing, no
// translation, no flow control.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "mw/mw_win.h"
#include "pgmw/pgm_comm.h"
#include "pgmw/pgm_internal.h"

namespace {

int comm_id = -1;
int unix_error_code = 0;
int last_open_error = 0;
int pgm_user_abort = 0;

constexpr std::uint64_t kReceiveTimeoutMs = 5000;
constexpr int kPollSliceMs = 20;

void note_errno() { unix_error_code = errno; }

// The device path of a port name: "COMn:" is the n-th serial port.
std::string device_path(const char* port) {
  const std::size_t n = std::strlen(port);
  if (n >= 5 && strncasecmp(port, "COM", 3) == 0 && port[n - 1] == ':') {
    char* end = nullptr;
    const long k = std::strtol(port + 3, &end, 10);
    if (end == port + n - 1 && k >= 1) return "/dev/ttyS" + std::to_string(k - 1);
  }
  return port;
}

int open_error_code(int e) {
  switch (e) {
    case 0: return 0;
    case ENOENT: case ENODEV: case ENXIO: return 2;
    case EBUSY: case EACCES: case EPERM: return 80;
    default: return 1000 + e;
  }
}

speed_t speed_of(std::uint32_t baud, bool* known) {
  *known = true;
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: *known = false; return B0;
  }
}

// Raw mode: no input or output processing, 8 data bits, receiver on,
// modem lines ignored, no echo or line editing; reads return at once.
void make_raw(termios* t) {
  t->c_iflag = 0;
  t->c_oflag = 0;
  t->c_cflag = CS8 | CREAD | HUPCL | CLOCAL;
  t->c_lflag = 0;
  t->c_cc[VMIN] = 0;
  t->c_cc[VTIME] = 0;
}

bool holds_terminator(const char* data, int count, const char* terminators) {
  if (terminators == nullptr) return count > 0;
  for (int k = 0; k < count; ++k)
    if (data[k] != '\0' && std::strchr(terminators, data[k]) != nullptr) return true;
  return false;
}

// Waits at most `ms` for the port to become ready for `events`.
void wait_port(short events, int ms) {
  pollfd p{comm_id, events, 0};
  if (comm_id < 0 || poll(&p, 1, ms) < 0) note_errno();
}

// The number of a device name "<prefix><digits>"; -1 for any other name.
long device_number(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  long n = 0;
  for (std::size_t k = prefix.size(); k < name.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(name[k])) || n > 100000) return -1;
    n = n * 10 + (name[k] - '0');
  }
  return n;
}

// True when the kernel knows a UART behind ttyS<n>: its type is not 0.
// Without the class folder the first four count, as on machines of old.
bool uart_behind(const char* sys_dir, long n, bool have_sys) {
  if (!have_sys) return n < 4;
  std::ifstream type(std::string(sys_dir) + "/ttyS" + std::to_string(n) + "/type");
  long t = 0;
  return static_cast<bool>(type >> t) && t != 0;
}

}  // namespace

std::vector<std::string> pgm_list_serial_ports(const char* dev_dir, const char* sys_dir) {
  std::vector<long> com, usb, acm;
  if (DIR* d = opendir(dev_dir)) {
    DIR* sys = opendir(sys_dir);
    const bool have_sys = sys != nullptr;
    if (sys != nullptr) closedir(sys);
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      long n;
      if ((n = device_number(name, "ttyS")) >= 0 && uart_behind(sys_dir, n, have_sys)) com.push_back(n);
      else if ((n = device_number(name, "ttyUSB")) >= 0) usb.push_back(n);
      else if ((n = device_number(name, "ttyACM")) >= 0) acm.push_back(n);
    }
    closedir(d);
  }
  std::vector<std::string> ports(1);
  for (std::vector<long>* v : {&com, &usb, &acm}) std::sort(v->begin(), v->end());
  for (long n : com) ports.push_back("COM" + std::to_string(n + 1) + ":");
  for (auto [list, prefix] : {std::pair{&usb, "ttyUSB"}, std::pair{&acm, "ttyACM"}})
    for (long n : *list) ports.push_back(std::string(dev_dir) + "/" + prefix + std::to_string(n));
  ports[0] = !usb.empty() || !acm.empty() ? ports[1 + com.size()] : ports.size() > 1 ? ports[1] : "COM1:";
  return ports;
}

int pgm_OpenComm(const char* port) {
  const std::string path = device_path(port != nullptr ? port : "");
  comm_id = open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY);
  note_errno();
  if (comm_id >= 0) {
    last_open_error = 0;
    return 1;
  }
  last_open_error = open_error_code(unix_error_code);
  pgm_show_unix_error("Open_Comm");
  return 0;
}

int pgm_GetCommState(pgm_dcb*) { return 1; }

int pgm_SetCommState(const pgm_dcb* dcb) {
  termios t{};
  int ok = tcgetattr(comm_id, &t) == 0;
  note_errno();
  bool known = false;
  const speed_t speed = speed_of(dcb != nullptr ? dcb->BaudRate : 0, &known);
  if (ok && !known) {
    unix_error_code = 0;
    pgm_debug_message("Baud Rate is unsupported.");
    ok = 0;
  }
  if (ok) {
    make_raw(&t);
    ok = cfsetospeed(&t, speed) == 0 && cfsetispeed(&t, speed) == 0;
    note_errno();
  }
  if (ok) {
    ok = tcsetattr(comm_id, TCSANOW, &t) == 0;
    note_errno();
    tcgetattr(comm_id, &t);
  }
  if (!ok) pgm_show_unix_error("pgm_SetCommState");
  return ok;
}

int pgm_FlushComm(int queue) {
  const int ok = tcflush(comm_id, queue == 0 ? TCOFLUSH : TCIFLUSH) == 0;
  note_errno();
  if (!ok) pgm_show_unix_error("pgm_FlushComm");
  return ok;
}

int pgm_ReadComm(void* buffer, int size) {
  const ssize_t n = read(comm_id, buffer, static_cast<std::size_t>(size > 0 ? size : 0));
  if (n >= 0) return static_cast<int>(n);
  note_errno();
  if (unix_error_code != EAGAIN && unix_error_code != EWOULDBLOCK) pgm_show_unix_error("pgm_ReadComm");
  return 0;
}

int pgm_WriteComm(const void* data, int length) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  int remaining = length;
  while (pgm_user_abort == 0 && remaining > 0) {
    const ssize_t n = write(comm_id, bytes + (length - remaining), static_cast<std::size_t>(remaining));
    if (n >= 0) {
      remaining -= static_cast<int>(n);
      continue;
    }
    note_errno();
    if (unix_error_code == EAGAIN || unix_error_code == EWOULDBLOCK) {
      wait_port(POLLOUT, 100);
      continue;
    }
    if (unix_error_code == EINTR) continue;
    pgm_show_unix_error("pgm_WriteComm");
    return 0;
  }
  return 1;
}

void pgm_WaitTxComplete() {
  if (tcdrain(comm_id) != 0) {
    note_errno();
    pgm_show_unix_error("pgm_WaitTXComplete");
  }
}

int pgm_ClearCommError(int) { return 0; }

int pgm_GetLastError() { return last_open_error; }

int pgm_CloseComm() {
  pgm_FlushComm(0);
  pgm_FlushComm(1);
  const int ok = close(comm_id) == 0;
  note_errno();
  comm_id = -1;
  if (!ok) pgm_show_unix_error("pgm_CloseComm");
  return ok;
}

int pgm_wait_for_char_or_abort(void* buffer, int size, int* count, int* polled, const char* terminators) {
  *count = 0;
  *polled = 0;
  const std::uint64_t start = pgm_clock_ms();
  while (pgm_user_abort == 0) {
    if (pgm_ClearCommError() != 0) return 0;
    *count = pgm_ReadComm(buffer, size);
    if (holds_terminator(static_cast<const char*>(buffer), *count, terminators)) return 1;
    if (pgm_clock_ms() - start > kReceiveTimeoutMs) {
      pgm_debug_message("Receiver timed out.");
      return 0;
    }
    if (pgm_ClearCommError() != 0) return 0;
    pgm_yield();
    *polled = 1;
    wait_port(POLLIN, kPollSliceMs);
  }
  return 1;
}

void pgm_yield() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

int pgm_get_user_abort() { return pgm_user_abort; }

void pgm_set_user_abort(int value) { pgm_user_abort = value; }

void pgm_show_unix_error(const char* function) {
  if (function != nullptr) pgm_debug_message("Error in Function: %s", function);
  pgm_debug_message("UNIX ERROR - return code = %d.", unix_error_code);
}

int pgm_comm_fd() { return comm_id; }
