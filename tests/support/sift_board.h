// SiftBoard: a small BBS built in a temporary directory, on which the tests run the sift program
// as a process.
//
// Layout (drive C: is the temporary directory, through DOSDRIVES):
//   C:\PCB\     PCBOARD.SYS, PCBOARD.DAT, UPDESC.<node>, $DOOR.NAM   (the BBS directory)
//   C:\SIFT\    SIFT000.CFG, SERROR.DAT                              (the home directory)
//   C:\UP\      the uploads
//   C:\LOG\     CALLER<node>                                         (the caller log)
//   C:\NODE\    the current directory of the run: SIFT.ERR, SIFT.DIR
#pragma once

#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "support/childscript.h"
#include "support/run_program.h"
#include "support/syslog_listener.h"
#include "support/testenv.h"

namespace sift_test {

// The 34 keys with harmless values. The only outside program that runs is the runner
// C:\BIN\NORUNNER (UnpackingRunnerScript): every tool passes at once, and the unpacker leaves one
// fresh member, so that the default upload passes the test sequence. The tools it stands in for
// are there as scripts that do nothing, since sift checks that every configured program exists.
std::vector<std::string> BaseConfigLines();

// UnpackingRunnerScript: shell lines for a runner: when the tool is C:\BIN\UNZIP, an empty
// README.TXT is put into the work directory named by the last argument. Tests that write their
// own runner start it with these lines to keep the default upload passing.
std::string UnpackingRunnerScript(const std::filesystem::path& root);

// ConfigText: lines joined with CR LF.
std::string ConfigText(const std::vector<std::string>& lines);

struct PcboardSysFields {
  std::string alarm = "-1";
  char graphics = 'Y';
  std::string name = "JOHN CALLER";
  int node = 1;
  int conference = 0;
};

// PcboardSys: a 144-byte record with the fields set and everything else blank.
std::string PcboardSys(const PcboardSysFields& fields);

struct SiftResult {
  int exit_code = -1;
  std::string console;                 // standard output, raw CP437
  double seconds = 0;                  // how long the run took
  std::vector<std::string> log_lines;  // what reached the system log (RunLogged only)
};

class SiftBoard {
 public:
  SiftBoard();

  const std::filesystem::path& root() const { return temp_.path(); }
  std::filesystem::path Host(std::string_view relative) const { return temp_.path() / relative; }

  // Writers for the board's files (host paths below the root).
  void Write(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void Remove(std::string_view relative) const;

  // PCBOARD.DAT of 179 lines with the lines given (1-based) set.
  void WritePcboardDat(const std::vector<std::pair<int, std::string>>& lines,
                       int line_count = 179) const;

  // The standard command line: C:\UP\FILE.ZIP C:\PCB C:\SIFT plus any extra words.
  std::vector<std::string> StandardArgs(std::vector<std::string> extra = {}) const;

  // MapDrive: one more drive for the runs, beside C: (a directory that several boards share).
  void MapDrive(char letter, const std::filesystem::path& host) {
    drives_ += ";" + std::string(1, letter) + "=" + host.string();
  }

  // Run: runs sift in C:\NODE with DOSDRIVES and DOSCONSOLE=raw set, and the "NAME=VALUE"
  // entries of `environment`, for this run only: the test's environment is left alone, so that
  // runs of several boards may overlap.
  SiftResult Run(const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {}) const;

  // Start: Run in the background; the future's get() waits for its end (so does its
  // destruction).
  std::future<SiftResult> Start(std::vector<std::string> args,
                                std::vector<std::string> environment = {}) const {
    return std::async(std::launch::async,
                      [this, args = std::move(args), environment = std::move(environment)] {
                        return Run(args, environment);
                      });
  }
  // RunLogged: Run with a log socket of its own (DOSSYSLOG), whose lines are kept.
  SiftResult RunLogged(const std::vector<std::string>& args) const;

  // ErrorLog: C:\NODE\SIFT.ERR, empty when missing.
  std::string ErrorLog() const { return Read("NODE/SIFT.ERR"); }
  // WorkDirLeft: C:\NODE\SIFT.DIR is still there.
  bool WorkDirLeft() const { return Exists("NODE/SIFT.DIR"); }

 private:
  testing_support::TempDir temp_;
  std::string drives_ = "C=" + temp_.path().string();
};

// FubarNumbers: the step codes of the reports in a SIFT.ERR text, in order.
std::vector<std::string> FubarNumbers(std::string_view error_log);

// StepText: a step code as the report prints it.
inline std::string StepText(int step_code) {
  return std::to_string(step_code);
}

// ----- definitions -----

inline std::vector<std::string> BaseConfigLines() {
  return {"handshake=0",          "bbsname=Test Board",
          "faildir=C:\\FAIL",     "tcanpath=none",
          "agedays=365",          "dizindesc=no",
          "dateindesc=no",        "filesindesc=no",
          "sendusermsg=no",       "sendsysopmsg=no",
          "sendmsgtomain=no",     "msgdir=C:\\MSGS",
          "commentpath=none",     "dizincomment=no",
          "addfilepath=none",     "zippath=C:\\BIN\\ZIP",
          "zipparms=none",        "unzippath=C:\\BIN\\UNZIP",
          "unzipparms=none",      "lhapath=C:\\BIN\\LHA",
          "arjpath=C:\\BIN\\ARJ", "tdcheckpath=none",
          "scanpath=none",        "scanparms=none",
          "scanerrorlevel=1",     "sshellpath=C:\\BIN\\NORUNNER",
          "recompath=none",       "delfpath=C:\\BIN\\DELF",
          "pixspecpath=none",     "pixspecparms=none",
          "zdcspath=none",        "okextensions=TXT",
          "crcpath=none",         "lstpath=none"};
}

inline std::string ConfigText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

inline std::string PcboardSys(const PcboardSysFields& fields) {
  std::string record(144, ' ');
  record.replace(6, 2, fields.alarm.substr(0, 2));
  record[11] = fields.graphics;
  std::string name = fields.name;
  name.resize(25, ' ');
  record.replace(84, 25, name);
  record[111] = static_cast<char>(fields.node);
  record[142] = static_cast<char>(fields.conference & 0xFF);
  record[143] = static_cast<char>((fields.conference >> 8) & 0xFF);
  return record;
}

inline std::string UnpackingRunnerScript(const std::filesystem::path& root) {
  return "case \"$1\" in *UNZIP)\n"
         "  for a; do w=$a; done\n"
         "  w=${w%\\\\}; w=$(printf '%s' \"$w\" | tr '\\\\' '/')\n"
         "  case \"$w\" in [Cc]:*) w='" +
         root.string() +
         "'${w#??} ;; esac\n"
         "  [ -d \"$w\" ] && : > \"$w/README.TXT\" ;;\n"
         "esac\n";
}

inline SiftBoard::SiftBoard() {
  for (const char* dir : {"PCB", "SIFT", "UP", "LOG", "NODE", "BIN"}) {
    std::filesystem::create_directory(temp_.path() / dir);
  }
  testing_support::WriteScript(Host("BIN/NORUNNER"), UnpackingRunnerScript(root()) + "exit 0");
  // The runner stands in for every tool, but sift checks before a run that each program the
  // configuration names is there and can be started.
  for (const char* tool : {"BIN/ZIP", "BIN/UNZIP", "BIN/LHA", "BIN/ARJ", "BIN/DELF"}) {
    testing_support::WriteScript(Host(tool), "exit 0");
  }
  Write("PCB/PCBOARD.SYS", PcboardSys({}));
  WritePcboardDat({});
  Write("PCB/UPDESC.1",
        std::string(33, ' ').replace(0, 8, "FILE.ZIP") + "A sample upload description\r\n");
  Write("SIFT/SIFT000.CFG", ConfigText(BaseConfigLines()));
  Write("SIFT/SERROR.DAT",
        testing_support::ReadFile(std::filesystem::path(SIFT_SOURCE_DIR) / "board" / "SERROR.DAT"));
  Write("LOG/CALLER1", "");
  Write("UP/FILE.ZIP", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

inline void SiftBoard::Write(std::string_view relative, std::string_view bytes) const {
  std::filesystem::create_directories(Host(relative).parent_path());
  testing_support::WriteFile(Host(relative), bytes);
}

inline std::string SiftBoard::Read(std::string_view relative) const {
  return testing_support::ReadFile(Host(relative));
}

inline bool SiftBoard::Exists(std::string_view relative) const {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(Host(relative), ec));
}

inline void SiftBoard::Remove(std::string_view relative) const {
  std::error_code ec;
  std::filesystem::remove_all(Host(relative), ec);
}

inline void SiftBoard::WritePcboardDat(const std::vector<std::pair<int, std::string>>& lines,
                                       int line_count) const {
  std::vector<std::string> text(static_cast<std::size_t>(line_count));
  auto set = [&](int number, std::string value) {
    if (number <= line_count) text[static_cast<std::size_t>(number - 1)] = std::move(value);
  };
  set(30, "C:\\LOG\\CALLER");
  set(90, "4");
  set(179, "C:\\PCB\\");
  for (const auto& [number, value] : lines) set(number, value);
  std::string bytes;
  for (const std::string& line : text) bytes += line + "\r\n";
  Write("PCB/PCBOARD.DAT", bytes);
}

inline std::vector<std::string> SiftBoard::StandardArgs(std::vector<std::string> extra) const {
  std::vector<std::string> args = {"C:\\UP\\FILE.ZIP", "C:\\PCB", "C:\\SIFT"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

inline SiftResult SiftBoard::Run(const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment) const {
  std::vector<std::string> overrides = {"DOSDRIVES=" + drives_, "DOSCONSOLE=raw"};
  overrides.insert(overrides.end(), environment.begin(), environment.end());
  const testing_support::ProgramRun run = testing_support::RunBuiltProgram(
      "sift", args, temp_.path() / "NODE", temp_.path() / "console.out", overrides);
  return SiftResult{run.exit_code, run.output, run.seconds, {}};
}

inline SiftResult SiftBoard::RunLogged(const std::vector<std::string>& args) const {
  testing_support::SyslogListener log(Host("log.sock"));
  SiftResult result = Run(args, {"DOSSYSLOG=" + log.path().string()});
  // A datagram to a local socket is queued before sendto returns: the child has sent all it
  // will.
  result.log_lines = log.Lines(100);
  return result;
}

inline std::vector<std::string> FubarNumbers(std::string_view error_log) {
  std::vector<std::string> numbers;
  constexpr std::string_view kFubar = "FUBAR Number: ";
  for (std::size_t at = error_log.find(kFubar); at != std::string_view::npos;
       at = error_log.find(kFubar, at + 1)) {
    const std::size_t start = at + kFubar.size();
    numbers.emplace_back(error_log.substr(start, error_log.find('\r', start) - start));
  }
  return numbers;
}

}  // namespace sift_test
