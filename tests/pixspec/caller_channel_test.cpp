// The caller channel with a scripted line: status lines, rates, carrier loss, one opening.
#include "pixspec/caller_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pixspec/console_output.h"
#include "tests/pixspec/gif_builder.h"

namespace {

// Shared state that the test reads back after each step. ScriptedLine and the opener in
// ScriptedChannel write into it by reference, so a LineScript must outlive every channel built on
// it. carrier is read on each CarrierPresent call, so flipping it mid-test changes what the
// channel does with the next text. sent collects every byte the channel hands to Send. opens
// counts each call to the opener, including ones that fail.
struct LineScript {
  bool carrier = true;
  unsigned long rate = 2400;
  std::string sent;
  int opens = 0;
  bool closed = false;
};

class ScriptedLine : public dos::CallerLine {
 public:
  explicit ScriptedLine(LineScript& script) : script_(script) {}
  // Send succeeds on every call and keeps the bytes in order, so script.sent is exactly what
  // reached the caller.
  bool Send(std::string_view bytes) override {
    script_.sent.append(bytes);
    return true;
  }
  bool CarrierPresent() override { return script_.carrier; }
  void Purge() override {}
  unsigned long LineRate() override { return script_.rate; }
  void Close() override { script_.closed = true; }

 private:
  // This is a reference and not a copy, so changes the test makes to the script are seen on the
  // next call.
  LineScript& script_;
};

// The opener counts every attempt before deciding. Port 3 gets error 3 and no line, which lets
// tests reach the failed-open path. Every other port it is asked for gets a ScriptedLine over the
// same script.
pixspec::CallerChannel ScriptedChannel(LineScript& script) {
  return pixspec::CallerChannel([&script](int port) {
    dos::OpenLineResult result;
    ++script.opens;
    if (port == 3) {
      result.error = 3;  // no host side
    } else {
      result.line = std::make_unique<ScriptedLine>(script);
    }
    return result;
  });
}

// RateForLineSpeed passes through only the eight listed speeds. Any other rate, including 600,
// 57600 and 1, maps to 0.
TEST(CallerChannel, RatesFollowTheDivisorTable) {
  for (unsigned long rate : {110ul, 300ul, 1200ul, 2400ul, 4800ul, 9600ul, 19200ul, 38400ul}) {
    EXPECT_EQ(pixspec::RateForLineSpeed(rate), rate);
  }
  for (unsigned long rate : {0ul, 600ul, 57600ul, 115200ul, 1ul}) {
    EXPECT_EQ(pixspec::RateForLineSpeed(rate), 0ul) << rate;
  }
  EXPECT_EQ(pixspec::UartBaseForPort(1), 0x3F8);
  EXPECT_EQ(pixspec::UartBaseForPort(4), 0x2E8);
  EXPECT_EQ(pixspec::UartBaseForPort(5), 0);
}

// Each row gives the two status lines that reach the console and whether the channel ends up open.
// A rate outside the table still opens but shows 0 baud. A failed open shows "No Carrier" at 0
// baud whatever the script's carrier and rate are.
TEST(CallerChannel, OpeningStatusLines) {
  const struct {
    const char* name;
    int port;
    bool carrier;
    unsigned long line_rate;
    std::string shown;
    bool open;
  } cases[] = {
      {"carrier at 2400", 2, true, 2400,
       "Initializing COM Port 2\r\nCarrier Detected at 2400 baud\r\n", true},
      {"38400", 1, true, 38400, "Initializing COM Port 1\r\nCarrier Detected at 38400 baud\r\n",
       true},
      {"no carrier", 2, false, 9600,
       "Initializing COM Port 2\r\nNo Carrier Detected at 9600 baud\r\n", true},
      {"rate outside the table still opens", 4, true, 115200,
       "Initializing COM Port 4\r\nCarrier Detected at 0 baud\r\n", true},
      {"no host side", 3, true, 2400,
       "Initializing COM Port 3\r\nNo Carrier Detected at 0 baud\r\n", false},
      {"port 7 has no address", 7, true, 2400,
       "Initializing COM Port 7\r\nNo Carrier Detected at 0 baud\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineScript script;
    script.carrier = c.carrier;
    script.rate = c.line_rate;
    std::string console;
    pixspec::ConsoleOutput out([&](std::string_view t) { console.append(t); },
                               [](std::string_view) {}, ScriptedChannel(script));
    out.channel().Open(c.port, out);
    EXPECT_EQ(console, c.shown);
    EXPECT_EQ(out.channel().is_open(), c.open);
    EXPECT_EQ(script.sent, "");  // the status lines stay local
    // Ports 1 to 4 reach the opener exactly once. Port 7 never calls it, yet it still prints both
    // status lines.
    EXPECT_EQ(script.opens, c.port <= 4 ? 1 : 0);
  }
}

TEST(CallerChannel, TextReachesTheCallerOnlyWhileTheCarrierIsUp) {
  LineScript script;
  std::string console;
  std::string local;
  pixspec::ConsoleOutput out([&](std::string_view t) { console.append(t); },
                             [&](std::string_view t) { local.append(t); }, ScriptedChannel(script));
  // Text shown before Open only goes to the console. The console is then cleared so that only the
  // later pieces are compared.
  out.ShowLine("before opening");
  out.channel().Open(2, out);
  console.clear();
  out.ShowLine("one");
  script.carrier = false;
  // With the carrier down, "two" still reaches the console but is not sent, and nothing of it is
  // queued for later.
  out.ShowLine("two");
  script.carrier = true;
  out.ShowText("three");
  out.ShowLocalLine("Exit code = 0");
  EXPECT_EQ(console, "one\r\ntwo\r\nthree");
  EXPECT_EQ(script.sent, "one\r\nthree");
  EXPECT_EQ(local, "Exit code = 0\r\n");

  // A second opening (the configuration line naming a port again) changes nothing.
  out.channel().Open(2, out);
  // A later Open, even for a different port, neither calls the opener again nor prints new status
  // lines.
  out.channel().Open(1, out);
  EXPECT_EQ(script.opens, 1);
  EXPECT_EQ(console, "one\r\ntwo\r\nthree");

  out.channel().Close();
  EXPECT_TRUE(script.closed);
  // After Close nothing more is sent, even though the carrier flag in the script is still up.
  out.ShowText("after");
  EXPECT_EQ(script.sent, "one\r\nthree");
}

TEST(CallerChannel, PortTriedOnceEvenWhenItCannotOpen) {
  LineScript script;
  std::string console;
  pixspec::ConsoleOutput out([&](std::string_view t) { console.append(t); },
                             [](std::string_view) {}, ScriptedChannel(script));
  // The failed attempt on port 3 still counts as tried. The second Open of port 3 neither calls
  // the opener nor repeats the status lines.
  out.channel().Open(3, out);
  out.channel().Open(3, out);
  EXPECT_EQ(script.opens, 1);
  EXPECT_EQ(console, "Initializing COM Port 3\r\nNo Carrier Detected at 0 baud\r\n");
  // Another port named later is still tried.
  out.channel().Open(2, out);
  EXPECT_TRUE(out.channel().is_open());
  EXPECT_EQ(script.opens, 2);
}

// Held console text: the caller gets each piece at once, the console one write per flush, and
// the local line never overtakes what was shown before it.
TEST(ConsoleOutput, HeldTextIsWrittenWholeBeforeTheLocalLineAndAtTheEnd) {
  LineScript script;
  std::vector<std::string> writes;
  {
    // With kHeld the console sink sees nothing until a flush, while the caller's line gets each
    // piece immediately. The final "C:four" is written when out is destroyed at the end of this
    // block.
    pixspec::ConsoleOutput out([&](std::string_view t) { writes.push_back("C:" + std::string(t)); },
                               [&](std::string_view t) { writes.push_back("L:" + std::string(t)); },
                               ScriptedChannel(script), pixspec::ConsoleOutput::Buffering::kHeld);
    out.channel().Open(2, out);
    out.ShowLine("one");
    // The string is built with an explicit length of 6 so that the NUL byte is kept. The expected
    // texts use the same length.
    out.ShowText(std::string("\x00\xFF two", 6));
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(script.sent, std::string("one\r\n\x00\xFF two", 11));
    out.Flush();
    // The second Flush has nothing held, so it adds no empty write to the list.
    out.Flush();
    out.ShowLine("three");
    // The held "three\r\n" is written to the console before the local line, giving the order C, L
    // in the expected list.
    out.ShowLocalLine("Exit code = 0");
    out.ShowText("four");
  }
  const std::vector<std::string> expected = {
      "C:Initializing COM Port 2\r\nCarrier Detected at 2400 baud\r\none\r\n" +
          std::string("\x00\xFF two", 6),
      "C:three\r\n", "L:Exit code = 0\r\n", "C:four"};
  EXPECT_EQ(writes, expected);
}

}  // namespace
