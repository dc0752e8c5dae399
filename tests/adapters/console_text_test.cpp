// What the adapters show on the console: control characters in names that the uploader chose
// are blanked, and every adapter answers --help and --version.
#include "adapters/console_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using adapter_test::RunAdapter;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// The fixed stamp for the archives built in this file.
const std::time_t kWhen = adapter_test::Stamp(2004, 5, 6, 7, 8, 9);

// A member name that would clear the sysop's screen, set the terminal title and ring the bell.
const std::string kHostileName = "\x1b[2J\x1b]0;owned\x07\x7f\x01name.txt";

// The first control character (other than tab, LF, CR) in a text, or -1.
int FirstControl(const std::string& text) {
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 32 && c != '\t' && c != '\n' && c != '\r') || byte == 127) return byte;
  }
  return -1;
}

TEST(ConsoleText, ControlCharactersBecomeBlanks) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain \xDB\xB0 CP437", "plain \xDB\xB0 CP437"},
      {"tab\tLF\nCR\r", "tab\tLF\nCR\r"},
      {std::string("nul\0esc\x1b"
                   "del\x7f"
                   "bel\x07",
                   16),
       "nul esc del bel "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(adapters::Printable(c.in), c.out);
  }
}

// Each adapter runs on a name full of control bytes. Its output must still show parts of the name,
// "owned" included, so only the control bytes are blanked and the text around them stays.
TEST(ConsoleText, ToolOutputReachesTheConsoleBlanked) {
  TempDir tmp;
  ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  // Points the setting at a file the test never creates.
  ScopedEnv no_clamd("SIFT_CLAMD_CONFIG", (tmp / "none.conf").string());
  fs::create_directories(tmp / "UP");
  fs::create_directories(tmp / "WORK");
  const std::vector<adapter_test::Member> members = {{kHostileName, "data"}};
  WriteFile(tmp / "UP" / "NAMES.ZIP", adapter_test::ZipArchive(members, kWhen));
  WriteFile(tmp / "UP" / "NAMES.LZH", adapter_test::LzhArchive(members, kWhen));
  WriteFile(tmp / "UP" / "NAMES.ARJ", adapter_test::ArjArchive(members, kWhen));
  fs::create_directories(tmp / "SCAN");
  // The well-known antivirus test file, so dos-scan has something to report as FOUND.
  WriteFile(tmp / "SCAN" / kHostileName, adapter_test::Eicar());
  WriteFile(tmp / "SCAN" / (kHostileName + ".TD0"), "TD bad header");
  const struct {
    const char* program;
    std::vector<std::string> args;
    const char* shown;  // a part of the name that the output must show
  } cases[] = {
      {"dos-unzip", {"-o", "C:\\UP\\NAMES.ZIP", "C:\\WORK\\"}, "name.txt"},
      {"dos-lha", {"e", "/m", "C:\\UP\\NAMES.LZH", "C:\\WORK\\"}, "name.txt"},
      {"dos-arj", {"e", "-iy", "C:\\UP\\NAMES.ARJ", "C:\\WORK\\"}, "name.txt"},
      {"dos-scan", {"C:\\SCAN\\*.*"}, "FOUND"},
      {"dos-tdcheck", {"C:\\SCAN\\*.TD0"}, "bad TD0 header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    auto run = RunAdapter(tmp.path(), c.program, c.args);
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("owned"), std::string::npos) << run.output;
    EXPECT_EQ(FirstControl(run.output), -1) << run.output;
  }
}

TEST(StandardOptions, HelpAndVersionOfEveryAdapter) {
  TempDir tmp;
  // These files in the working directory must survive, which shows that a lone --help or --version
  // is read as an option, even by dos-delf.
  WriteFile(tmp / "--help", "a file that dos-delf must not delete");
  WriteFile(tmp / "--version", "nor this one");
  for (const char* program : {"dos-unzip", "dos-zip", "dos-zipcomment", "dos-lha", "dos-arj",
                              "dos-scan", "dos-delf", "dos-tdcheck"}) {
    SCOPED_TRACE(program);
    auto run = RunAdapter(tmp.path(), program, {"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output.rfind("usage: " + std::string(program), 0), 0u) << run.output;
    // --VERSION in upper case must still be accepted and print the program name first.
    run = RunAdapter(tmp.path(), program, {"--VERSION"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output.rfind(std::string(program) + " ", 0), 0u) << run.output;
  }
  EXPECT_EQ(ReadFile(tmp / "--help"), "a file that dos-delf must not delete");
  EXPECT_EQ(ReadFile(tmp / "--version"), "nor this one");
  // Among other arguments, "--help" is a name like any other.
  EXPECT_EQ(RunAdapter(tmp.path(), "dos-delf", {"--help", "--version"}).code, 0);
  EXPECT_FALSE(fs::exists(tmp / "--help"));
  EXPECT_FALSE(fs::exists(tmp / "--version"));
}

}  // namespace
