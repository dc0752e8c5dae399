// Two nodes whose SIFTER names one directory, run through the real unzip and ClamAV adapters:
// each run gets its own verdict, and a run that meets the directory in use is held for the
// sysop, never judged. Node A's upload holds the antivirus test string; A's scanner is
// a wrapper that, once A is inside its scan, waits until the test lets it go on, so node B's run
// always falls inside A's tests, whatever the machine's speed.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sift/lifecycle/error_trap.h"
#include "sift/run/fail_file.h"
#include "support/childscript.h"
#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

// DigitsAfter: the run of digits right after the first `lead` in `text`; empty when none.
std::string DigitsAfter(const std::string& text, const std::string& lead) {
  const std::size_t at = text.find(lead);
  if (at == std::string::npos) return {};
  std::size_t end = at + lead.size();
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return text.substr(at + lead.size(), end - at - lead.size());
}

namespace fs = std::filesystem;
using sift_test::SiftBoard;
using sift_test::SiftResult;
using testing_support::ReadFile;

// The 68-byte antivirus test file, put together here so that no source file holds it whole.
std::string Eicar() {
  return std::string("X5O!P%@AP[4\\PZX54(P^)7CC)7}$") + "EICAR-STANDARD-ANTIVIRUS-TEST-FILE!" +
         "$H+H*";
}

using Files = std::map<std::string, std::string>;  // relative path, bytes

Files Snapshot(const fs::path& dir) {
  Files files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file()) files[fs::relative(it->path(), dir).string()] = ReadFile(it->path());
  }
  return files;
}

// Lets node A's scan go on when it goes, whatever ended the test.
class LetGo {
 public:
  explicit LetGo(fs::path signal) : signal_(std::move(signal)) {}
  LetGo(const LetGo&) = delete;
  LetGo& operator=(const LetGo&) = delete;
  ~LetGo() { Now(); }
  void Now() const { testing_support::WriteFile(signal_, "go"); }

 private:
  fs::path signal_;
};

class SharedWorkDirectoryTest : public ::testing::Test {
 protected:
  SharedWorkDirectoryTest() {
    for (SiftBoard* board : {&a_, &b_}) {
      board->MapDrive('D', shared_.path());
      for (const char* program : {"serl", "dos-unzip", "dos-scan", "dos-delf"}) {
        fs::create_symlink(testing_support::BinPath(program), board->Host("BIN") / program);
      }
      fs::create_directories(board->Host("FAIL"));
    }
    // Inside A's scan: note the wrapper's process id (atomically, for the test to read), wait
    // for the word to go on (a minute at most), then scan for real.
    const std::string a = a_.root().string();
    testing_support::WriteScript(
        a_.Host("BIN/SCANWAIT"),
        "echo $$ > '" + a + "/INSCAN.NEW' && mv '" + a + "/INSCAN.NEW' '" + a +
            "/INSCAN'\n"
            "i=0\n"
            "while [ ! -e '" +
            a + "/GO' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n" + "exec '" +
            testing_support::BinPath("dos-scan").string() + "' \"$@\"");
    Upload(a_, "GAME.ZIP", {{"EICAR.COM", Eicar()}, {"README.TXT", "readme\r\n"}},
           "C:\\BIN\\SCANWAIT");
    Upload(b_, "CLEAN.ZIP", {{"README.TXT", "clean\r\n"}}, "C:\\BIN\\DOS-SCAN");
    clean_zip_ = b_.Read("UP/CLEAN.ZIP");
  }

  static void Describe(const SiftBoard& board, const std::string& name) {
    board.Write("PCB/UPDESC.1", std::string(33, ' ').replace(0, name.size(), name) +
                                    "A sample upload description\r\n");
  }

  // Upload: C:\UP\<name> packed by the real zip, described in UPDESC.1, with the board's
  // configuration running every tool through serl and the real adapters.
  static void Upload(const SiftBoard& board, const std::string& name, const Files& members,
                     const std::string& scanpath) {
    std::vector<std::string> zip = {"zip", "-q", "-0", board.Host("UP/" + name).string()};
    for (const auto& [member, bytes] : members) {
      board.Write("SRC/" + member, bytes);
      zip.push_back(member);
    }
    testing_support::RunToolChecked(board.Host("SRC"), zip);
    Describe(board, name);
    std::vector<std::string> lines = sift_test::BaseConfigLines();
    lines.insert(lines.end(),
                 {"sshellpath=C:\\BIN\\SERL", "unzippath=C:\\BIN\\DOS-UNZIP",
                  "scanpath=" + scanpath, "delfpath=C:\\BIN\\DOS-DELF", "okextensions=ZIP"});
    board.Write("SIFT/SIFT000.CFG", sift_test::ConfigText(lines));
  }

  std::future<SiftResult> StartA() const {
    return a_.Start({"C:\\UP\\GAME.ZIP", "C:\\PCB", "C:\\SIFT"}, environment_);
  }
  SiftResult RunB() const {
    return b_.Run({"C:\\UP\\CLEAN.ZIP", "C:\\PCB", "C:\\SIFT"}, environment_);
  }

  // InsideScan: true once A's scan waits; false when A ended first (or after two minutes).
  bool InsideScan(const std::future<SiftResult>& run_a) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
      if (a_.Exists("INSCAN")) return true;
      if (run_a.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) break;
    }
    return a_.Exists("INSCAN");
  }

  // The process id in the work directory's stamp.
  std::string StampedProcess() const {
    const std::string stamp = ReadFile(shared_.path() / "SIFT.DIR" / ".~SIFTWORK");
    return DigitsAfter(stamp, "Process: ");
  }

  // B was never judged infected: no virus reported anywhere, and its upload whole, in its place
  // or in the fail directory where a held upload waits for the sysop.
  void ExpectBNotInfected(const SiftResult& result) const {
    EXPECT_NE(b_.Exists("UP/CLEAN.ZIP"), b_.Exists("FAIL/CLEAN.ZIP"));
    EXPECT_EQ(b_.Read(b_.Exists("UP/CLEAN.ZIP") ? "UP/CLEAN.ZIP" : "FAIL/CLEAN.ZIP"), clean_zip_);
    EXPECT_FALSE(b_.Exists("NODE/VIRUS.LOG"));
    EXPECT_EQ(b_.Read("LOG/CALLER1").find("VIRUS"), std::string::npos);
    EXPECT_EQ(b_.Read("PCB/UPDESC.1").find("VIRUS"), std::string::npos);
    EXPECT_EQ(result.console.find("VIRUS DETECTED"), std::string::npos);
  }

  // B could not be tested: held for the sysop, and the board told not to post it.
  void ExpectBHeld(const SiftResult& result) const {
    ExpectBNotInfected(result);
    EXPECT_EQ(b_.Read("PCB/PCBFail.Txt"), sift::FailFileText("CLEAN.ZIP"));
    EXPECT_NE(result.console.find(sift::kHeldNotice), std::string::npos);
  }

  void ExpectBPassed(const SiftResult& result) const {
    ExpectBNotInfected(result);
    EXPECT_EQ(b_.Read("UP/CLEAN.ZIP"), clean_zip_);
    EXPECT_NE(result.console.find("File passed."), std::string::npos);
    EXPECT_FALSE(b_.Exists("PCB/PCBFail.Txt"));
    EXPECT_EQ(b_.ErrorLog(), "");
  }

  const std::vector<std::string> environment_ = {"SIFTER=D:\\SIFT.DIR",
                                                 "SIFT_SCAN_TEST_SIGNATURE_ONLY=yes"};
  testing_support::TempDir shared_;
  SiftBoard a_;
  SiftBoard b_;
  std::string clean_zip_;
};

TEST_F(SharedWorkDirectoryTest, EachNodeGetsItsOwnVerdict) {
  std::future<SiftResult> run_a = StartA();
  const LetGo go(a_.Host("GO"));
  ASSERT_TRUE(InsideScan(run_a)) << a_.ErrorLog();
  const Files inside = Snapshot(shared_.path() / "SIFT.DIR");
  ASSERT_EQ(inside.count("EICAR.COM"), 1u);
  EXPECT_EQ(inside.at("EICAR.COM"), Eicar());
  const std::string a_process = StampedProcess();
  ASSERT_NE(a_process, "");

  // B meets the directory in use: it touches nothing of A's and is not judged.
  const SiftResult b = RunB();
  EXPECT_EQ(Snapshot(shared_.path() / "SIFT.DIR"), inside);
  EXPECT_EQ(sift_test::FubarNumbers(b_.ErrorLog()), std::vector<std::string>{"600"});
  // The in-use line names A's process, its host, when it began and its upload.
  const std::string b_log = b_.ErrorLog();
  const std::string in_use = "Work directory in use: D:\\SIFT.DIR (by process ";
  const std::size_t line_at = b_log.find(in_use);
  ASSERT_NE(line_at, std::string::npos) << "no owner named: " << b_log;
  const std::string line = b_log.substr(line_at, b_log.find("\r\n", line_at) - line_at);
  EXPECT_EQ(DigitsAfter(line, in_use), a_process) << line;
  EXPECT_NE(line.find(" on "), std::string::npos) << line;
  EXPECT_NE(line.find(" since "), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with(" for GAME.ZIP)")) << line;
  ExpectBHeld(b);

  // A goes on in its own directory and finds the virus.
  go.Now();
  run_a.get();
  EXPECT_EQ(a_.ErrorLog(), "");
  EXPECT_EQ(a_.Read("PCB/PCBFail.Txt"), "There is a problem with GAME.ZIP\r\n");
  EXPECT_NE(a_.Read("LOG/CALLER1").find("Sifter > GAME.ZIP failed VIRUS checking!"),
            std::string::npos);
  EXPECT_TRUE(a_.Exists("NODE/VIRUS.LOG"));
  EXPECT_TRUE(a_.Exists("FAIL/GAME.ZIP"));
  EXPECT_FALSE(a_.Exists("UP/GAME.ZIP"));
  EXPECT_FALSE(fs::exists(shared_.path() / "SIFT.DIR"));

  // With A done, the sysop runs B's held upload again: it runs in the directory and passes.
  if (b_.Exists("FAIL/CLEAN.ZIP")) fs::rename(b_.Host("FAIL/CLEAN.ZIP"), b_.Host("UP/CLEAN.ZIP"));
  Describe(b_, "CLEAN.ZIP");
  b_.Remove("NODE/SIFT.ERR");
  ExpectBPassed(RunB());
  EXPECT_FALSE(fs::exists(shared_.path() / "SIFT.DIR"));
}

TEST_F(SharedWorkDirectoryTest, AKilledRunLeavesALeftoverTheNextRunClears) {
  std::future<SiftResult> run_a = StartA();
  const LetGo go(a_.Host("GO"));
  ASSERT_TRUE(InsideScan(run_a)) << a_.ErrorLog();
  const std::string a_process = StampedProcess();
  ASSERT_NE(a_process, "");
  // Only sift itself is killed: the scan wrapper it started lives on, and must not keep the lock.
  ASSERT_EQ(kill(std::stoi(a_process), SIGKILL), 0);
  run_a.get();
  ASSERT_EQ(Snapshot(shared_.path() / "SIFT.DIR").count("EICAR.COM"), 1u);

  ExpectBPassed(RunB());
  EXPECT_FALSE(fs::exists(shared_.path() / "SIFT.DIR"));
  kill(std::stoi(ReadFile(a_.Host("INSCAN"))), SIGKILL);
}

}  // namespace
