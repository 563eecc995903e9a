// The serial-port layer of the programming hardware (pgm_unix.cpp): the
// download-cable driver's communication calls, named after the Win32 ones,
// on a terminal device in raw 8-bit mode; the serial-link abort flag; and
// the message pump that keeps the windows alive while the layer waits.
// One serial device is open at a time.  Failed system calls are reported
// as two debug lines ("Error in Function: ...", "UNIX ERROR - ...").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The device-control record in the layout of the Win32 DCB.  Only BaudRate
// is read: the port is always 8 data bits, no parity, one stop bit.
struct pgm_dcb {
  std::uint32_t DCBlength = sizeof(pgm_dcb);
  std::uint32_t BaudRate = 0;
  std::uint32_t flags = 0;
  std::uint16_t wReserved = 0, XonLim = 0, XoffLim = 0;
  std::uint8_t ByteSize = 8, Parity = 0, StopBits = 0;
  char XonChar = 0, XoffChar = 0, ErrorChar = 0, EofChar = 0, EvtChar = 0;
  std::uint16_t wReserved1 = 0;
};

// Opens the port for reading and writing, without waiting and without
// making it the controlling terminal: "COMn:" names /dev/ttyS(n-1), any
// other name is the device's path.  True on success; otherwise the
// failure is reported and pgm_GetLastError tells why.
int pgm_OpenComm(const char* port);
// True; there is no state to fetch.
int pgm_GetCommState(pgm_dcb* dcb);
// Raw 8N1 at the record's BaudRate (9600, 19200 or 38400), reads returning
// at once with what has arrived; false for another rate (the port is left
// as it was) or a failed call.
int pgm_SetCommState(const pgm_dcb* dcb);
// Discards the bytes waiting to be sent (queue 0) or received (any other).
int pgm_FlushComm(int queue);
// One read without waiting of at most size bytes; the count read, 0 when
// nothing was waiting or the read failed.
int pgm_ReadComm(void* buffer, int size);
// Writes every byte, waiting (poll) while the port cannot take more; true
// unless a write failed.  While the abort flag is set nothing more is sent.
int pgm_WriteComm(const void* data, int length);
// Waits until every byte written has left the port.
void pgm_WaitTxComplete();
// 0: no error pending.
int pgm_ClearCommError(int ignored = 0);
// Why the last open failed: 0 none, 2 no such port, 80 port busy or access
// refused, 1000 + errno otherwise.
int pgm_GetLastError();
// Flushes both queues and closes the port; true when the close succeeded.
// The port is closed afterwards either way.
int pgm_CloseComm();
// Waits for data: reads until a read brings one of the terminator
// characters (null: any byte), the abort flag is set, or nothing came for
// more than 5 seconds of pgm_clock_ms ("Receiver timed out.", false).
// *count is the size of the last read, *polled 1 once a pass ran.
int pgm_wait_for_char_or_abort(void* buffer, int size, int* count, int* polled, const char* terminators);
// Dispatches every pending window message.
void pgm_yield();
// The serial-link abort flag, which the cable driver sets after a failed write.
int pgm_get_user_abort();
void pgm_set_user_abort(int value);
// Reports the failed function and the error of the last system call.
void pgm_show_unix_error(const char* function);
// The descriptor of the open port (-1 when none is open).
int pgm_comm_fd();
// The serial ports the machine has, as a port list: element 0 the port to
// propose, then every port.  "COMn:" for each /dev/ttyS(n-1) with a UART
// behind it (its type in sys_dir not 0; without sys_dir, ttyS0 to ttyS3
// when present), then each /dev/ttyUSBn and /dev/ttyACMn by its path, in
// number order.  The proposal is the first USB device, else the first COM
// port, else "COM1:" when the machine has none.
std::vector<std::string> pgm_list_serial_ports(const char* dev_dir = "/dev", const char* sys_dir = "/sys/class/tty");
