// The program end to end: console bytes, exit codes, log, erasing, description, caller line.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dosservices/clock.h"
#include "dosservices/crc32.h"
#include "dosservices/dospath.h"
#include "pixspec/text_format.h"
#include "pixspec/upload_log.h"
#include "support/loopback.h"
#include "support/pty.h"
#include "support/receiver.h"
#include "support/testenv.h"
#include "tests/pixspec/gif_builder.h"

namespace {

namespace fs = std::filesystem;
using pixspec_test::GifBuilder;
using pixspec_test::ScreenSpec;
using pixspec_test::ValidGif;
using testing_support::LoopbackListener;
using testing_support::Pty;
using testing_support::ReadFile;
using testing_support::Receiver;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// The title as the program writes it to a raw console, in its single-byte code page; the terminal
// test below expects the same title re-encoded.
const std::string kTitle =
    "PixSpec 4.0\xE1"
    "10 (01/22/92)";

// exit_code stays -1 when the child did not exit normally (see Wait), which matches no expected
// code.
struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Eight upper-case hex digits of the reference CRC-32 seeded with 0, the form printed after "32
// bit CRC: " and in log records; the buffer has a ninth byte for the terminating NUL.
std::string CrcText(std::string_view bytes) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", dos::Crc32Reference(0, bytes.data(), bytes.size()));
  return text;
}

// OpenRawSlave: the pty's line side, opened and set to raw mode (and to `speed`, when given).
int OpenRawSlave(Pty& pty, speed_t speed = B0) {
  // Raw mode keeps the line discipline from echoing or translating CR and LF, so the bytes read on
  // the other side are the bytes written. B0 means keep the current speed, and any failed step
  // returns -1.
  const int slave = pty.OpenSlave();
  termios t{};
  if (slave < 0 || tcgetattr(slave, &t) != 0) return -1;
  cfmakeraw(&t);
  if (speed != B0) cfsetspeed(&t, speed);
  return tcsetattr(slave, TCSANOW, &t) == 0 ? slave : -1;
}

// Each test gets a fresh board directory where the program runs and keeps its files, plus a
// separate capture directory for standard output and error, so captures never appear among the
// board's files. drives_ holds DOSDRIVES at no value for the fixture's lifetime, unless a test
// passes one in env.
class PixspecRun : public ::testing::Test {
 protected:
  // Starts pixspec in the board directory without a controlling terminal, so the exit-code
  // line goes to standard error; returns the process id.
  pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
              const fs::path& out_path, const fs::path& err_path) {
    // The child's environment is built from scratch, PATH and DOSCONSOLE=raw plus the test's
    // extras, so variables such as PCBNODE or DOSCOMn from the host never reach a run.
    const std::string program = testing_support::BinPath("pixspec").string();
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "DOSCONSOLE=raw"};
    environment.insert(environment.end(), env.begin(), env.end());
    const pid_t pid = fork();
    // setsid detaches the child from any controlling terminal. The exit codes 120 (failed chdir)
    // and 121 (failed execve) mark setup failures apart from the program's own codes.
    if (pid == 0) {
      setsid();
      if (chdir(board_.path().c_str()) != 0) _exit(120);
      // Both capture files are truncated, so each run's output replaces the previous one's.
      int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, 1);
      dup2(err, 2);
      // argv[0] is the program path. The pointed-to strings belong to program and args, which are
      // still alive in the child when execve copies them.
      std::vector<char*> argv = {const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
      envp.push_back(nullptr);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(121);
    }
    return pid;
  }

  // Wait blocks until the child ends. A child killed by a signal yields -1.
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Runs synchronously and always reuses the capture files "out" and "err". Runs that overlap must
  // therefore call Start with their own paths, as the concurrency tests do.
  RunResult Pixspec(const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}) {
    const fs::path out = capture_ / "out";
    const fs::path err = capture_ / "err";
    RunResult run;
    run.exit_code = Wait(Start(args, env, out, err));
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
  }

  // The banner followed by the "Testing:" line, with the name padded by blanks to 13 columns:
  // "SUNSET.GIF" (10) gets 3 blanks. The name must be at most 13 characters, or the unsigned
  // subtraction has no valid length.
  std::string Head(std::string_view name) {
    return "\r\n" + kTitle + "\r\n\r\n   Testing: " + std::string(name) +
           std::string(13 - name.size(), ' ') + "\r\n";
  }

  // Exists looks only inside the board directory, where the program runs.
  bool Exists(std::string_view name) { return fs::exists(board_ / name); }

  ScopedEnv drives_{"DOSDRIVES", std::nullopt};
  TempDir board_;
  TempDir capture_;
};

// The whole console text of a clean pass. File size and image size match, no extra bytes remain,
// and the exit-code line appears only on standard error.
TEST_F(PixspecRun, GoodRunByteForByte) {
  const std::string gif = ValidGif();
  WriteFile(board_ / "SUNSET.GIF", gif);
  RunResult run = Pixspec({"sunset.gif"});
  const std::string size = std::to_string(gif.size());
  EXPECT_EQ(run.out, Head("SUNSET.GIF") +
                         "   Version: GIF89a\r\n"
                         " GIFLITE'd: NO\r\n"
                         "Resolution: 640x480x256 Passed\r\n"
                         " File Size: " +
                         size +
                         " bytes\r\n"
                         "Image Size: " +
                         size +
                         " bytes\r\n"
                         "Xtra Bytes: 0 bytes\r\n"
                         "32 bit CRC: " +
                         CrcText(gif) + "\r\n");
  EXPECT_EQ(run.err, "Exit code = 0\r\n");
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(PixspecRun, FailedRunByteForByteLoggedAndErased) {
  // Four header bytes that are not a GIF signature plus 60 filler bytes make the 64-byte size seen
  // in the log record.
  WriteFile(board_ / "PHOTO.GIF", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(60, 'j'));
  RunResult run = Pixspec({"PHOTO.GIF", "/L", "/E"});
  EXPECT_EQ(run.out, Head("PHOTO.GIF") + "Invalid Header!\r\n");
  EXPECT_EQ(run.err, "Exit code = 1\r\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_FALSE(Exists("PHOTO.GIF"));
  // The log starts with kLogHeader. The single record holds the padded name, the size 64, today's
  // date, empty brackets, 0 extra bytes and the status IV.
  EXPECT_EQ(ReadFile(board_ / "GIFLOG"),
            std::string(pixspec::kLogHeader) + "\r\nPHOTO.GIF        64 " +
                pixspec::DateText(dos::LocalNow()) + " []                 0 IV     \r\n");
}

TEST_F(PixspecRun, TrailingBytesAreTrimmedAndTheCrcIsOfTheTrimmedFile) {
  const std::string gif = ValidGif();
  // The 100 trailing bytes are reported and then cut from the file. The printed CRC is of the
  // trimmed bytes, and the log record shows 100 extra bytes with status OK.
  WriteFile(board_ / "SUNSET.GIF", gif + std::string(100, 'x'));
  RunResult run = Pixspec({"SUNSET.GIF", "/L"});
  EXPECT_NE(run.out.find(" File Size: " + std::to_string(gif.size() + 100) + " bytes\r\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("Xtra Bytes: 100 bytes Trimmed\r\n32 bit CRC: " + CrcText(gif) + "\r\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile(board_ / "SUNSET.GIF"), gif);
  EXPECT_NE(ReadFile(board_ / "GIFLOG").find("]    100 OK     " + CrcText(gif)), std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
}

TEST_F(PixspecRun, UsageAndCrcCommands) {
  // With no arguments the program prints the usage text of 26 line feeds and exits 255, without
  // writing the exit-code line.
  RunResult usage = Pixspec({});
  EXPECT_EQ(usage.exit_code, 255);
  EXPECT_TRUE(usage.out.starts_with("\r\n" + kTitle + "\r\nUsage: PIXSPEC filename.gif"));
  EXPECT_TRUE(usage.out.ends_with("   /X:filename   -  Extract text comments to 'filename'\r\n"));
  EXPECT_EQ(std::count(usage.out.begin(), usage.out.end(), '\n'), 26);
  EXPECT_EQ(usage.err, "");

  // The "crc" command prints the CRC of the program's own executable under its DOS-form path, also
  // with code 255 and nothing on standard error.
  RunResult crc = Pixspec({"crc"});
  const fs::path program = testing_support::BinPath("pixspec");
  EXPECT_EQ(crc.out, "\r\nCRC32 for " + *dos::HostToDosPath(program) + " is " +
                         CrcText(ReadFile(program)) + "h\r\n");
  EXPECT_EQ(crc.exit_code, 255);
  EXPECT_EQ(crc.err, "");
}

TEST_F(PixspecRun, ExitCodes) {
  ScreenSpec small;
  small.width = 320;
  small.height = 200;
  // A 0xFF application extension whose block reads "GIFLITE 1.2" marks a picture as GIFLITE'd.
  // small_lite is the same picture at 320x200.
  const std::string lite =
      GifBuilder().Extension(0xFF, {"GIFLITE 1.2"}).Image(4, 4).Trailer().bytes();
  const std::string small_lite =
      GifBuilder(small).Extension(0xFF, {"GIFLITE 1.2"}).Image(4, 4).Trailer().bytes();
  // Dropping the last 30 bytes ends the image data early. The program reports this as block error
  // 3 and an invalid image.
  const std::string cut = ValidGif().substr(0, ValidGif().size() - 30);
  const struct {
    const char* name;
    std::string content;  // of PIC.GIF; empty: no such file
    std::vector<std::string> args;
    int exit_code;
    std::string shown;  // a piece of the console output
    bool kept;          // PIC.GIF still there afterwards
  } cases[] = {
      {"valid", ValidGif(), {"PIC.GIF", "/E"}, 0, "Passed", true},
      {"missing file",
       "",
       {"PIC.GIF", "/L"},
       5,
       "   Testing: PIC.GIF      \r\nError! File Not Found\r\n",
       false},
      {"no file name", "", {"/D", "/L"}, 5, "\r\nFile Not Found!\r\n", false},
      {"skip without bbs type", ValidGif(), {"PIC.GIF", "/S"}, 5, "\r\nNothing to do!\r\n", true},
      {"giflite", lite, {"PIC.GIF", "/E"}, 10, " GIFLITE'd: YES\r\n", true},
      {"below minimum",
       ValidGif(),
       {"PIC.GIF", "/M:800X600", "/E"},
       20,
       "Resolution: 640x480x256 Failed Minimum Resolution\r\n",
       false},
      {"minimum met", ValidGif(), {"PIC.GIF", "/M:640X480X256"}, 0, "640x480x256 Passed", true},
      {"giflite below minimum", small_lite, {"PIC.GIF", "/M:640"}, 20, "Failed Minimum", true},
      {"invalid image", cut, {"PIC.GIF", "/E"}, 1, "Block Error = 3\r\nInvalid Image!\r\n", false},
      {"invalid image kept without /E", cut, {"PIC.GIF"}, 1, "Invalid Image!", true},
      {"no description file",
       ValidGif(),
       {"PIC.GIF", "/B:2"},
       40,
       "Cannot find Description File\r\n",
       true},
      {"failed picture leaves the description alone",
       cut,
       {"PIC.GIF", "/B:2"},
       1,
       "Invalid Image!",
       true},
  };
  // Every case starts with no PIC.GIF and no GIFLOG. Empty content leaves the picture absent,
  // which is how the not-found cases arise.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(board_ / "PIC.GIF");
    fs::remove(board_ / "GIFLOG");
    if (!c.content.empty()) WriteFile(board_ / "PIC.GIF", c.content);
    RunResult run = Pixspec(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    // Every run, failing or not, ends with "Exit code = N" on standard error.
    EXPECT_EQ(run.err, "Exit code = " + std::to_string(c.exit_code) + "\r\n");
    EXPECT_EQ(Exists("PIC.GIF"), c.kept);
    // Code 5 means nothing was tested, and in that case no log file is created.
    if (c.exit_code == 5) {
      EXPECT_FALSE(Exists("GIFLOG"));
    }
  }
}

TEST_F(PixspecRun, ADirectoryIsNoPicture) {
  // A directory with a picture's name counts as not found: /E leaves it alone and /L writes no
  // log.
  fs::create_directories(board_ / "DIR.GIF");
  RunResult run = Pixspec({"DIR.GIF", "/L", "/E"});
  EXPECT_EQ(run.out, Head("DIR.GIF") + "Error! File Not Found\r\n");
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_TRUE(fs::is_directory(board_ / "DIR.GIF"));
  EXPECT_FALSE(Exists("GIFLOG"));
}

TEST_F(PixspecRun, DuplicateFlowWithLogAndErase) {
  const std::string gif = ValidGif();
  WriteFile(board_ / "FIRST.GIF", gif);
  WriteFile(board_ / "AGAIN.GIF", gif);
  // The first run logs the CRC. The second run, with the same bytes, finds FIRST.GIF in the log,
  // exits 25 and is erased under /E. It still appends its own record marked Dupe, giving the
  // header plus two records, 3 line feeds.
  EXPECT_EQ(Pixspec({"FIRST.GIF", "/D", "/L", "/E"}).exit_code, 0);
  RunResult again = Pixspec({"AGAIN.GIF", "/D", "/L", "/E"});
  EXPECT_EQ(again.exit_code, 25);
  EXPECT_TRUE(
      again.out.ends_with("32 bit CRC: " + CrcText(gif) + "  Duplicates FIRST.GIF    Erased\r\n"));
  EXPECT_FALSE(Exists("AGAIN.GIF"));
  EXPECT_TRUE(Exists("FIRST.GIF"));
  const std::string log = ReadFile(board_ / "GIFLOG");
  EXPECT_TRUE(log.ends_with("OK     " + CrcText(gif) + " Dupe\r\n")) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);

  // Without /E the duplicate stays and the line has no " Erased".
  WriteFile(board_ / "THIRD.GIF", gif);
  // The same duplicate without /E keeps its file. The console line ends with the name padding but
  // without " Erased".
  RunResult third = Pixspec({"THIRD.GIF", "/D", "/L"});
  EXPECT_EQ(third.exit_code, 25);
  EXPECT_TRUE(third.out.ends_with("  Duplicates FIRST.GIF   \r\n"));
  EXPECT_TRUE(Exists("THIRD.GIF"));
}

TEST_F(PixspecRun, DuplicateBelowTheMinimumEndsWith25) {
  const std::string gif = ValidGif();
  WriteFile(board_ / "FIRST.GIF", gif);
  WriteFile(board_ / "AGAIN.GIF", gif);
  // The first run logs the CRC without /D. The second run both fails the minimum and duplicates
  // it; the exit code is 25 rather than 20, and /E erases it.
  ASSERT_EQ(Pixspec({"FIRST.GIF", "/L"}).exit_code, 0);
  RunResult again = Pixspec({"AGAIN.GIF", "/D", "/L", "/M:800X600", "/E"});
  EXPECT_EQ(again.exit_code, 25);
  EXPECT_NE(again.out.find(" Failed Minimum Resolution\r\n"), std::string::npos);
  EXPECT_FALSE(Exists("AGAIN.GIF"));
}

TEST_F(PixspecRun, ExtraBytesBeyondSixteenBitsAreTrimmedInFull) {
  const std::string gif = ValidGif();
  // 70000 extra bytes do not fit in 16 bits, yet all are cut. The count is wider than its log
  // column, so it is written with a leading "%".
  WriteFile(board_ / "SUNSET.GIF", gif + std::string(70000, '\0'));
  RunResult run = Pixspec({"SUNSET.GIF", "/L"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("Xtra Bytes: 70000 bytes Trimmed\r\n"), std::string::npos);
  EXPECT_EQ(fs::file_size(board_ / "SUNSET.GIF"), gif.size());
  EXPECT_NE(ReadFile(board_ / "GIFLOG").find("]   %70000 OK"), std::string::npos);
}

TEST_F(PixspecRun, BrandedPicturesUseTheirStoredChecksum) {
  // The 0xFE extension carries a branding prefix followed by a stored checksum. The two pictures
  // differ only in the last Image argument, but both report the stored text as their CRC, so
  // TWO.GIF is the duplicate and its record is flagged B.
  const std::string brand = std::string("GB\x01\x05", 4) + "0A1B2C3D";
  WriteFile(board_ / "ONE.GIF",
            GifBuilder().Extension(0xFE, {brand}).Image(4, 4, 0, 10).Trailer().bytes());
  WriteFile(board_ / "TWO.GIF",
            GifBuilder().Extension(0xFE, {brand}).Image(4, 4, 0, 90).Trailer().bytes());
  RunResult one = Pixspec({"ONE.GIF", "/D", "/L"});
  EXPECT_NE(one.out.find("32 bit CRC: 0A1B2C3D\r\n"), std::string::npos);
  RunResult two = Pixspec({"TWO.GIF", "/D", "/L"});
  EXPECT_EQ(two.exit_code, 25);
  EXPECT_TRUE(ReadFile(board_ / "GIFLOG").ends_with("OK  B  0A1B2C3D Dupe\r\n"));

  // A branding comment without a checksum is never anybody's duplicate.
  WriteFile(board_ / "BARE.GIF", GifBuilder().Comment("GB").Image(4, 4).Trailer().bytes());
  RunResult bare = Pixspec({"BARE.GIF", "/D", "/L"});
  EXPECT_EQ(bare.exit_code, 0);
  EXPECT_TRUE(bare.out.ends_with("32 bit CRC: \r\n"));
}

TEST_F(PixspecRun, DescriptionUpdateAfterPassAndSkip) {
  WriteFile(board_ / "SUNSET.GIF", ValidGif());
  // In the /B:2 description file the text starts at column 32. The resolution is appended in
  // brackets at column 64: "Sunset" (6 characters) plus 26 blanks after offset 32.
  WriteFile(board_ / "UPDESC", "X                               Sunset\r\n");
  RunResult run = Pixspec({"SUNSET.GIF", "/B:2", "/F:UPDESC", "/L"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.ends_with("\r\n\r\nAdding resolution to description\r\n"));
  EXPECT_NE(ReadFile(board_ / "UPDESC").find("Sunset" + std::string(26, ' ') + "[640x480x256]"),
            std::string::npos);

  // /S: no test, no log record, the description only loses resolution words.
  fs::remove(board_ / "GIFLOG");
  // With /S the picture is not tested and no log record is written. The 1024x768 word is removed
  // from the description and nothing is appended.
  WriteFile(board_ / "UPDESC", "X                               Sunset 1024x768\r\n");
  RunResult skipped = Pixspec({"SUNSET.GIF", "/S", "/B:2", "/F:UPDESC", "/L"});
  EXPECT_EQ(skipped.exit_code, 0);
  EXPECT_EQ(skipped.out, "\r\n" + kTitle + "\r\n\r\nAdding resolution to description\r\n");
  EXPECT_FALSE(Exists("GIFLOG"));
  EXPECT_TRUE(ReadFile(board_ / "UPDESC").ends_with("  Sunset\r\n"));

  // A GIFLITE'd picture counts as passed: the description is updated, the code stays 10.
  WriteFile(board_ / "LITE.GIF",
            GifBuilder().Extension(0xFF, {"GIFLITE"}).Image(4, 4).Trailer().bytes());
  // The /B:1 description file is a name line followed by a description line. Here the bracket goes
  // at column 32 of the description line: "A lite one" (10 characters) plus 22 blanks.
  WriteFile(board_ / "PRODOOR", "LITE.GIF\r\nA lite one\r\n");
  RunResult lite = Pixspec({"LITE.GIF", "/B:1", "/F:PRODOOR"});
  EXPECT_EQ(lite.exit_code, 10);
  EXPECT_EQ(ReadFile(board_ / "PRODOOR"),
            "LITE.GIF\r\nA lite one" + std::string(22, ' ') + "[640x480x256]\r\n");
}

TEST_F(PixspecRun, ConfigurationFileAddsOptionsAndNodePaths) {
  WriteFile(board_ / "SUNSET.GIF", ValidGif());
  // The first configuration line adds options; /d is lower-case and so sets nothing. The following
  // lines give one description path per node. Because /N:1 is given, PCBNODE=2 overrides the node,
  // selecting the second path NODE2.DSC; NODE1.DSC is never needed.
  WriteFile(board_ / "PIXSPEC.CFG", "/L /B:2 /d\r\nNODE1.DSC\r\nNODE2.DSC\r\n");
  WriteFile(board_ / "NODE2.DSC", "X                               Node two\r\n");
  RunResult run = Pixspec({"SUNSET.GIF", "/C", "/N:1"}, {"PCBNODE=2"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(Exists("GIFLOG"));
  EXPECT_NE(ReadFile(board_ / "NODE2.DSC").find("Node two"), std::string::npos);
  EXPECT_NE(ReadFile(board_ / "NODE2.DSC").find("[640x480x256]"), std::string::npos);

  // A file name on the configuration line replaces the command line's.
  WriteFile(board_ / "OTHER.CFG", "OTHER.GIF\r\n");
  // OTHER.CFG holds only a picture name, which replaces SUNSET.GIF. That file does not exist, so
  // the run ends with code 5.
  RunResult other = Pixspec({"SUNSET.GIF", "/C:OTHER.CFG"});
  EXPECT_NE(other.out.find("   Testing: OTHER.GIF    \r\nError! File Not Found\r\n"),
            std::string::npos);
  EXPECT_EQ(other.exit_code, 5);
}

TEST_F(PixspecRun, ExtractionFileBracketsTheExtensionData) {
  WriteFile(
      board_ / "SUNSET.GIF",
      GifBuilder().Comment("Hello").Extension(0xFF, {"APP", "DATA"}).Image(4, 4).Trailer().bytes());
  ASSERT_EQ(Pixspec({"SUNSET.GIF", "/X:NOTES.TXT"}).exit_code, 0);
  // The extraction record is the picture name padded to 13 columns, then the data of every
  // extension's sub-blocks run together, then "---".
  EXPECT_EQ(ReadFile(board_ / "NOTES.TXT"), "SUNSET.GIF   \r\nHelloAPPDATA---\r\n");
}

TEST_F(PixspecRun, TraceLines) {
  // The trace gives each block's file offset. 781 is the 13-byte header plus a 768-byte table for
  // 256 colours. The comment block takes 6 bytes (introducer, label, length, two data bytes,
  // terminator), so the image starts at 787. The comment text "Hi" is printed in line.
  WriteFile(board_ / "SUNSET.GIF", GifBuilder().Comment("Hi").Image(4, 4, 0, 10).Trailer().bytes());
  RunResult run = Pixspec({"SUNSET.GIF", "/Z"});
  EXPECT_NE(run.out.find("   Testing: SUNSET.GIF   \r\n  Exten at* 781, code = 254\r\nHi  Image "
                         "at* 787\r\n   Version:"),
            std::string::npos)
      << run.out;
}

TEST_F(PixspecRun, CommentControlCharactersShowAsBlanks) {
  // An uploader's comment must not clear the screen or set the terminal's title.
  WriteFile(board_ / "SUNSET.GIF",
            GifBuilder().Comment("A\x1b[2J\x1b]0;pwned\x07Z\r\n").Image(4, 4).Trailer().bytes());
  // Each ESC and BEL in the comment is printed as one blank, and the rest of the text is kept.
  RunResult run = Pixspec({"SUNSET.GIF", "/Z"});
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("A [2J ]0;pwned Z\r\n"), std::string::npos) << run.out;
}

TEST_F(PixspecRun, ConcurrentLogAppendsNeverInterleave) {
  // Twelve children are started at once, all appending to SHARED.LOG; the widths differ so every
  // picture is distinct. A torn or interleaved append would change the record count or a record's
  // length from the 65 characters each record has.
  constexpr int kRuns = 12;
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i) {
    const std::string name = "P" + std::to_string(i) + ".GIF";
    ScreenSpec spec;
    spec.width = 100 + i;
    WriteFile(board_ / name, ValidGif(spec));
    pids.push_back(Start({name, "/L:SHARED.LOG"}, {}, capture_ / ("o" + std::to_string(i)),
                         capture_ / ("e" + std::to_string(i))));
  }
  for (pid_t pid : pids) EXPECT_EQ(Wait(pid), 0);
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out;
    std::string log = ReadFile(board_ / "SHARED.LOG");
    // Splits the log at CR LF; any text after the last CR LF is dropped and would show up as a
    // missing record.
    for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
      out.push_back(log.substr(at, end - at));
    return out;
  }();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRuns) + 1);
  EXPECT_EQ(lines[0], pixspec::kLogHeader);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 65u) << lines[i];
    EXPECT_TRUE(lines[i].starts_with("P")) << lines[i];
  }
}

// Two nodes testing the same picture at once: the search and the append of one run are one
// step for the other, so exactly one of them is the duplicate, every time.
TEST_F(PixspecRun, SamePictureTestedAtOnceIsOneDuplicate) {
  const std::string gif = ValidGif();
  // Twenty rounds give the race between the two runs many chances to show. Both pictures have
  // identical bytes under different names.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    fs::remove(board_ / "SHARED.LOG");
    WriteFile(board_ / "A.GIF", gif);
    WriteFile(board_ / "B.GIF", gif);
    const pid_t a = Start({"A.GIF", "/D", "/L:SHARED.LOG"}, {}, capture_ / "oa", capture_ / "ea");
    const pid_t b = Start({"B.GIF", "/D", "/L:SHARED.LOG"}, {}, capture_ / "ob", capture_ / "eb");
    const int code_a = Wait(a);
    const int code_b = Wait(b);
    // Whichever run finishes first, one must pass with 0 and the other must be the duplicate with
    // 25.
    EXPECT_EQ(std::min(code_a, code_b), 0);
    EXPECT_EQ(std::max(code_a, code_b), 25);
  }
}

// A picture whose extra bytes cannot be cut (it is read-only) is not reported as trimmed.
TEST_F(PixspecRun, TrimmedOnlyWhenTheBytesWent) {
  const std::string gif = ValidGif();
  WriteFile(board_ / "SUNSET.GIF", gif + std::string(100, 'x'));
  // Read-only permissions make the cut fail. The output must then omit "Trimmed", and the size
  // keeps its 100 extra bytes.
  fs::permissions(board_ / "SUNSET.GIF", fs::perms::owner_read | fs::perms::group_read);
  RunResult run = Pixspec({"SUNSET.GIF"});
  EXPECT_NE(run.out.find("Xtra Bytes: 100 bytes\r\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Trimmed"), std::string::npos);
  EXPECT_EQ(fs::file_size(board_ / "SUNSET.GIF"), gif.size() + 100);
}

// The picture trimmed in place and the upload log, as links: followed while they stay inside a
// mapped drive, refused when they lead out of every drive (the target keeps its bytes).
TEST_F(PixspecRun, LinksAreFollowedOnlyInsideTheDrives) {
  // DOSDRIVES maps drive C to the board. KEEP lies inside that drive and the outside TempDir does
  // not. Each case puts a link with the file's name on the board and points it at a target in one
  // place or the other.
  const std::string gif = ValidGif();
  const std::string padded = gif + std::string(100, 'x');
  const std::string old_log = "an older record\r\n";
  TempDir outside;
  fs::create_directories(board_ / "KEEP");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string old_text;
    std::string shown_when_refused;
  } cases[] = {
      {"SUNSET.GIF", {"SUNSET.GIF"}, padded, "Xtra Bytes: 100 bytes\r\n"},
      {"GIFLOG", {"OTHER.GIF", "/L"}, old_log, "Cannot write GIFLOG\r\n"},
  };
  WriteFile(board_ / "OTHER.GIF", gif);
  for (const auto& c : cases) {
    // Inside a drive the target changes; outside every drive the refusal message appears and the
    // target keeps its old text. In both cases the run still exits 0 and the link itself stays a
    // link.
    for (const bool leaves_the_drives : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (leaves_the_drives ? " outside" : " inside"));
      const fs::path target = (leaves_the_drives ? outside.path() : board_ / "KEEP") / c.name;
      WriteFile(target, c.old_text);
      fs::create_symlink(target, board_ / c.name);
      const RunResult run = Pixspec(c.args, {"DOSDRIVES=C=" + board_.path().string()});
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_TRUE(fs::is_symlink(board_ / c.name));
      if (leaves_the_drives) {
        EXPECT_NE(run.out.find(c.shown_when_refused), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(target), c.old_text);
      } else {
        EXPECT_EQ(run.out.find(c.shown_when_refused), std::string::npos) << run.out;
        EXPECT_NE(ReadFile(target), c.old_text);
      }
      // Through the inside link the picture is trimmed to the bare GIF bytes.
      if (std::string_view(c.name) == "SUNSET.GIF" && !leaves_the_drives) {
        EXPECT_EQ(ReadFile(target), gif);
      }
      // Through the inside link the log is appended after the older text, without a header of its
      // own.
      if (std::string_view(c.name) == "GIFLOG" && !leaves_the_drives) {
        EXPECT_TRUE(ReadFile(target).starts_with(old_log + "OTHER.GIF"));
      }
      // Removing the link and its target lets the next pass create the link anew; create_symlink
      // fails on an existing name.
      fs::remove(board_ / c.name);
      fs::remove(target);
    }
  }
}

// The branding checksum is the uploader's text: a CR LF in it must not add a line of its own
// to the log (and so plant a record), nor reach the terminal as a line break.
TEST_F(PixspecRun, BrandingChecksumCannotAddLinesToTheLog) {
  // The checksum text carries CR, LF and ESC. Each is shown as one blank, which turns A\r\n\x1b
  // into "A" plus three blanks.
  const std::string brand = std::string("GB\x01\x05", 4) + "A\r\n\x1b" + "BCD";
  WriteFile(board_ / "ONE.GIF",
            GifBuilder().Extension(0xFE, {brand}).Image(4, 4, 0, 10).Trailer().bytes());
  RunResult run = Pixspec({"ONE.GIF", "/D", "/L"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("32 bit CRC: A   BCD\r\n"), std::string::npos) << run.out;
  const std::string log = ReadFile(board_ / "GIFLOG");
  // Two line feeds means the header plus the single record; the CR LF in the checksum added none.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  EXPECT_TRUE(log.ends_with("OK  B  A   BCD\r\n")) << log;
}

// Picture, log, configuration, description and extraction file as FIFOs: the run goes on (or
// ends with its error) at once instead of waiting for a writer that never comes.
TEST_F(PixspecRun, FifosAreRefusedNotWaitedFor) {
  // A FIFO opened for reading blocks until a writer appears. Each case below is polled instead of
  // waited on, so a blocking open shows up as a timeout.
  WriteFile(board_ / "SUNSET.GIF", ValidGif());
  for (const char* name : {"FIFO.GIF", "FIFO.LOG", "FIFO.CFG", "FIFO.DSC", "FIFO.TXT"}) {
    ASSERT_EQ(mkfifo((board_ / name).c_str(), 0600), 0) << name;
  }
  const struct {
    std::vector<std::string> args;
    int exit_code;
    const char* shown;
  } cases[] = {
      {{"FIFO.GIF"}, 5, "Error! File Not Found\r\n"},
      {{"SUNSET.GIF", "/L:FIFO.LOG"}, 0, "Cannot write FIFO.LOG\r\n"},
      {{"SUNSET.GIF", "/C:FIFO.CFG"}, 0, "32 bit CRC: "},
      {{"SUNSET.GIF", "/B:2", "/F:FIFO.DSC"}, 40, "Description File\r\n"},
      {{"SUNSET.GIF", "/X:FIFO.TXT"}, 0, "32 bit CRC: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const pid_t pid = Start(c.args, {}, capture_ / "out", capture_ / "err");
    int status = 0;
    // Polls every 10 ms with WNOHANG and kills the child after 10 s, so a blocked run fails the
    // test instead of hanging it.
    for (int waited_ms = 0; waitpid(pid, &status, WNOHANG) == 0; waited_ms += 10) {
      if (waited_ms > 10000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "still waiting after 10 s";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code);
    const std::string out = ReadFile(capture_ / "out");
    EXPECT_NE(out.find(c.shown), std::string::npos) << out;
  }
}

// On a terminal the console follows a UTF-8 locale as in the other programs (the CP437 "ß" of
// the title arrives as UTF-8), and pixspec hands the terminal back in its default colours with
// the cursor shown.
TEST_F(PixspecRun, TerminalFollowsTheLocaleAndIsLeftInDefaultColours) {
  // This child writes straight to the pty slave, with LANG=C.UTF-8 and without DOSCONSOLE=raw, so
  // the program takes its terminal path. Standard error still goes to a file.
  WriteFile(board_ / "SUNSET.GIF", ValidGif());
  Pty pty;
  const int slave = OpenRawSlave(pty);
  ASSERT_GE(slave, 0);
  const std::string program = testing_support::BinPath("pixspec").string();
  const fs::path err = capture_ / "err";
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(board_.path().c_str()) != 0) _exit(120);
    dup2(slave, 1);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err_fd, 2);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("SUNSET.GIF"), nullptr};
    char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>("LANG=C.UTF-8"),
                    nullptr};
    execve(program.c_str(), argv, envp);
    _exit(121);
  }
  // The parent drops its own slave descriptor, so reads on the master stop once the child's copies
  // close.
  pty.CloseSlave();
  std::string shown;
  char buffer[4096];
  // The loop ends when read returns 0 or -1; either marks that the slave side has gone.
  for (ssize_t n; (n = read(pty.master(), buffer, sizeof buffer)) > 0;) {
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(Wait(pid), 0);
  EXPECT_NE(shown.find("PixSpec 4.0\xC3\x9F"
                       "10 (01/22/92)"),
            std::string::npos)
      << shown;
  // After the last line the program resets the text attributes and shows the cursor.
  EXPECT_TRUE(shown.ends_with("32 bit CRC: " + CrcText(ValidGif()) + "\r\n\x1b[0m\x1b[?25h"))
      << shown;
}

TEST_F(PixspecRun, CallerLineOnAPseudoTerminal) {
  Pty pty;
  // The 2400 baud set on the line is what the program reports as "Carrier Detected at 2400 baud".
  ASSERT_GE(OpenRawSlave(pty, B2400), 0);

  // The caller side reads while the program runs, as a modem would take the bytes.
  Receiver caller(pty.master());
  WriteFile(board_ / "SUNSET.GIF", ValidGif());
  // DOSCOM2 names the pty's line side as the port that /P:2 opens.
  RunResult run = Pixspec({"SUNSET.GIF", "/P:2"}, {"DOSCOM2=" + pty.slave()});
  caller.Stop();
  const std::string& received = caller.bytes();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.starts_with(
      "Initializing COM Port 2\r\nCarrier Detected at 2400 baud\r\n\r\n" + kTitle));
  // What reaches the caller is the text after the status lines, never the local exit-code
  // line. The host line's close discards what the pty's other side has not read yet, so how
  // much arrives here depends on timing; the socket test below checks the whole text.
  const std::string sent = run.out.substr(run.out.find("\r\n\r\n") + 2);
  EXPECT_TRUE(sent.starts_with(received)) << received;
  EXPECT_EQ(run.err, "Exit code = 0\r\n");
}

TEST_F(PixspecRun, CallerLineOverTcpHasRateZero) {
  // Port 0 means the listener has no socket to offer.
  LoopbackListener listener;
  ASSERT_NE(listener.port(), 0);
  // A program that never connects must not hold the test up: the wait for it is bounded.
  listener.AcceptInBackground();
  WriteFile(board_ / "SUNSET.GIF", ValidGif());
  RunResult run;
  // The program runs on a thread because WaitForConnection blocks until the program connects.
  std::thread program([&] {
    run = Pixspec({"SUNSET.GIF", "/P:3"}, {"DOSCOM3=" + listener.Target()});
  });
  Receiver caller(listener.WaitForConnection());
  program.join();
  caller.Stop();
  const std::string& received = caller.bytes();
  EXPECT_EQ(run.exit_code, 0);
  // A TCP line reports rate 0. Unlike the pty, the socket delivers the whole text before it
  // closes, so both ends of it can be checked.
  EXPECT_TRUE(run.out.starts_with("Initializing COM Port 3\r\nCarrier Detected at 0 baud\r\n"));
  EXPECT_TRUE(received.starts_with("\r\n" + kTitle)) << received;
  EXPECT_TRUE(received.ends_with("32 bit CRC: " + CrcText(ValidGif()) + "\r\n"));
}

}  // namespace
