// The serial-port layer on a pseudo-terminal pair: raw 8N1 that passes
// every byte unchanged and echoes nothing, the refused baud rates, waits
// for terminators and the receiver time-out on the programmer's clock,
// the abort flag, port names and errors, and closing.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "pgm_fixture.h"
#include "pgmw/pgm_comm.h"

namespace pgmtest {
namespace {

// The replaced clock: each reading moves it on by `step` ms and, at the
// reading `inject_at`, writes `inject` to the pair's other end.
struct FakeClock {
  static inline std::uint64_t now = 0, step = 0;
  static inline int readings = 0, inject_at = -1, master = -1;
  static inline std::string inject;
  static std::uint64_t read() {
    if (++readings == inject_at && master >= 0)
      EXPECT_EQ(write(master, inject.data(), inject.size()), static_cast<ssize_t>(inject.size()));
    return now += step;
  }
};

class Comm : public World {
 protected:
  int master = -1, slave = -1;
  std::string slave_path;

  void SetUp() override {
    World::SetUp();
    char name[256];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    slave_path = name;
    FakeClock::now = FakeClock::readings = 0;
    FakeClock::step = 0;
    FakeClock::inject_at = -1;
    FakeClock::master = master;
    pgm_set_user_abort(0);
  }
  void TearDown() override {
    pgm_set_clock(nullptr);
    if (pgm_comm_fd() >= 0) pgm_CloseComm();
    close(slave);
    close(master);
    World::TearDown();
  }
  // Opens the slave end as the driver does: state set, both queues flushed.
  void open_port(std::uint32_t baud = 38400) {
    ASSERT_EQ(pgm_OpenComm(slave_path.c_str()), 1);
    pgm_dcb dcb;
    dcb.BaudRate = baud;
    ASSERT_EQ(pgm_GetCommState(&dcb), 1);
    ASSERT_EQ(pgm_SetCommState(&dcb), 1);
    EXPECT_EQ(pgm_FlushComm(0), 1);
    EXPECT_EQ(pgm_FlushComm(1), 1);
  }
  // What arrives at the master end within `ms`.
  std::string from_master(int ms = 100) {
    std::string got;
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
      char b[512];
      const ssize_t n = read(master, b, sizeof b);
      if (n <= 0) break;
      got.append(b, static_cast<std::size_t>(n));
    }
    return got;
  }
};

TEST_F(Comm, EveryByteValuePassesUnchangedBothWaysAndNothingIsEchoed) {
  open_port();
  std::string all(256, '\0');
  for (int k = 0; k < 256; ++k) all[static_cast<std::size_t>(k)] = static_cast<char>(k);
  ASSERT_EQ(write(master, all.data(), all.size()), 256);
  std::string got;
  for (int pass = 0; pass < 200 && got.size() < all.size(); ++pass) {
    char b[300];
    const int n = pgm_ReadComm(b, sizeof b);
    got.append(b, static_cast<std::size_t>(n));
    if (n == 0) usleep(2000);
  }
  EXPECT_EQ(got, all) << "received as sent";
  EXPECT_EQ(from_master(50), "") << "nothing echoed";
  ASSERT_EQ(pgm_WriteComm(all.data(), 256), 1);
  pgm_WaitTxComplete();
  EXPECT_EQ(from_master(), all) << "sent as written";
}

TEST_F(Comm, ARateOtherThan9600_19200_38400IsRefusedWithItsThreeReportsAndChangesNothing) {
  ASSERT_EQ(pgm_OpenComm(slave_path.c_str()), 1);
  termios before{}, after{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  pgm_dcb dcb;
  dcb.BaudRate = 57600;
  said().clear();
  EXPECT_EQ(pgm_SetCommState(&dcb), 0);
  ASSERT_EQ(said().size(), 3u) << all_said();
  EXPECT_EQ(said()[0].text, "Baud Rate is unsupported.");
  EXPECT_EQ(said()[1].text, "Error in Function: pgm_SetCommState");
  EXPECT_EQ(said()[2].text, "UNIX ERROR - return code = 0.");
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the port's attributes are unchanged";
  for (std::uint32_t rate : {9600u, 19200u, 38400u}) {
    dcb.BaudRate = rate;
    EXPECT_EQ(pgm_SetCommState(&dcb), 1) << rate;
  }
}

TEST_F(Comm, WaitsEndOnATerminatorAndAReadWithoutOneIsOverwritten) {
  open_port();
  pgm_set_clock(FakeClock::read);
  char buffer[64];
  int count = 0, polled = 0;
  ASSERT_EQ(write(master, "a?", 2), 2);
  usleep(20000);
  EXPECT_EQ(pgm_wait_for_char_or_abort(buffer, sizeof buffer, &count, &polled, "?<"), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(buffer, 2), "a?");
  // A letter alone does not end the wait; what comes next is read into the
  // start of the buffer.
  ASSERT_EQ(write(master, "a", 1), 1);
  usleep(20000);
  FakeClock::inject = "<";
  FakeClock::inject_at = FakeClock::readings + 3;
  EXPECT_EQ(pgm_wait_for_char_or_abort(buffer, sizeof buffer, &count, &polled, "?<"), 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(buffer[0], '<');
  EXPECT_EQ(polled, 1);
  // Without terminators any byte ends the wait.
  ASSERT_EQ(write(master, "z", 1), 1);
  usleep(20000);
  EXPECT_EQ(pgm_wait_for_char_or_abort(buffer, sizeof buffer, &count, &polled, nullptr), 1);
  EXPECT_EQ(count, 1);
}

TEST_F(Comm, TheReceiverTimesOutAfterMoreThanFiveSecondsOfTheProgrammersClock) {
  open_port();
  FakeClock::step = 1000;
  pgm_set_clock(FakeClock::read);
  char buffer[16];
  int count = -1, polled = -1;
  said().clear();
  EXPECT_EQ(pgm_wait_for_char_or_abort(buffer, sizeof buffer, &count, &polled, nullptr), 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(said_text("Receiver timed out.")) << all_said();
  EXPECT_GT(FakeClock::now - 1000, 5000u) << "more than 5 s passed on the clock";
  EXPECT_LE(FakeClock::readings, 8) << "the wait sleeps in poll, not on the clock";
}

TEST_F(Comm, TheAbortFlagStopsWritesAndWaits) {
  open_port();
  pgm_set_user_abort(1);
  EXPECT_EQ(pgm_WriteComm("xyz", 3), 1);
  EXPECT_EQ(from_master(50), "") << "nothing sent";
  char buffer[8];
  int count = -1, polled = -1;
  EXPECT_EQ(pgm_wait_for_char_or_abort(buffer, sizeof buffer, &count, &polled, nullptr), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(polled, 0);
  EXPECT_EQ(pgm_get_user_abort(), 1);
  pgm_set_user_abort(0);
}

TEST_F(Comm, PortNamesOpenErrorsAndClosing) {
  struct Case {
    const char* port;
    int last_error;
  } cases[] = {{"COM250:", 2}, {"/dev/qls-no-such-port", 2}};
  for (const Case& c : cases) {
    said().clear();
    EXPECT_EQ(pgm_OpenComm(c.port), 0) << c.port;
    EXPECT_EQ(pgm_GetLastError(), c.last_error) << c.port;
    EXPECT_TRUE(said_text("Error in Function: Open_Comm")) << c.port;
    EXPECT_EQ(pgm_comm_fd(), -1);
  }
  open_port();
  EXPECT_EQ(pgm_GetLastError(), 0);
  EXPECT_EQ(pgm_CloseComm(), 1);
  EXPECT_EQ(pgm_comm_fd(), -1) << "no descriptor is kept after the close";
  said().clear();
  EXPECT_EQ(pgm_CloseComm(), 0) << "a second close fails";
  EXPECT_TRUE(said_text("Error in Function: pgm_FlushComm"));
  EXPECT_TRUE(said_text("Error in Function: pgm_CloseComm"));
  // A device that is no terminal cannot be flushed.
  qls_test::write_file(dir.file("plain"), "x");
  ASSERT_EQ(pgm_OpenComm(dir.file("plain").c_str()), 1);
  said().clear();
  EXPECT_EQ(pgm_FlushComm(1), 0);
  EXPECT_TRUE(said_text("Error in Function: pgm_FlushComm"));
  pgm_CloseComm();
}


// The port list from a device folder and a tty class folder of the test's
// own: UARTs the kernel knows, USB serial devices by path, in number order,
// and the proposal a port that exists.
TEST_F(Comm, SerialPortsOfTheMachine) {
  struct Case {
    const char* what;
    std::vector<const char*> devices;
    std::vector<std::pair<const char*, const char*>> uart_types;  // null: no class folder
    std::vector<std::string> expected;
  } cases[] = {
      {"UARTs with a type only", {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "tty0", "ttySX"},
       {{"ttyS0", "4"}, {"ttyS1", "0"}, {"ttyS10", "4"}, {"ttyS2", "4"}}, {"COM1:", "COM1:", "COM3:", "COM11:"}},
      {"USB devices proposed first", {"ttyS0", "ttyACM0", "ttyUSB10", "ttyUSB2", "ttyUSB"},
       {{"ttyS0", "4"}}, {"@/ttyUSB2", "COM1:", "@/ttyUSB2", "@/ttyUSB10", "@/ttyACM0"}},
      {"no class folder: ttyS0 to ttyS3", {"ttyS0", "ttyS3", "ttyS4"}, {{nullptr, nullptr}}, {"COM1:", "COM1:", "COM4:"}},
      {"no serial port at all", {"null", "tty1"}, {}, {"COM1:"}},
  };
  for (const Case& c : cases) {
    qls_test::TempDir root;
    const std::string dev = root.file("dev"), sys = root.file("tty");
    std::filesystem::create_directory(dev);
    for (const char* d : c.devices) qls_test::write_file(dev + "/" + d, "");
    bool have_sys = true;
    for (auto [name, type] : c.uart_types) {
      if (name == nullptr) {
        have_sys = false;
        continue;
      }
      std::filesystem::create_directories(sys + "/" + name);
      qls_test::write_file(sys + "/" + name + "/type", std::string(type) + "\n");
    }
    if (have_sys) std::filesystem::create_directories(sys);
    std::vector<std::string> expected;
    for (const std::string& e : c.expected) expected.push_back(e[0] == '@' ? dev + e.substr(1) : e);
    EXPECT_EQ(pgm_list_serial_ports(dev.c_str(), sys.c_str()), expected) << c.what;
  }
}

}  // namespace
}  // namespace pgmtest
