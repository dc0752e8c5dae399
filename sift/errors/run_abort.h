// RunAbort: the one exception that ends a run of sift in the error report.
//
// A stage that meets a condition it cannot work around, and every runtime error (a file that
// cannot be opened, a list index beyond its bound, a number out of range), throws RunAbort. The
// step code is already in the run's record, so the exception carries only the runtime error
// number: 0 for a stage's own jump, else a number of the runtime error table (runtime_errors.h),
// and for a file error the DOS path of the file and the DOS error code met on it.
// A run that ends because a test could not be carried out (a tool that cannot start or could
// not do its job, a board file that cannot be used) carries the cause: the configuration key,
// the program or file, the host path and the host's error text, for the system log and SIFT.ERR.
// Only the error trap in main catches it.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace sift {

class RunAbort : public std::exception {
 public:
  explicit RunAbort(int error_number) : error_number_(error_number) {}
  RunAbort(int error_number, std::string file, int dos_error)
      : error_number_(error_number), file_(std::move(file)), dos_error_(dos_error) {}
  int error_number() const { return error_number_; }
  const std::string& file() const { return file_; }  // empty when no file was involved
  int dos_error() const { return dos_error_; }
  const std::string& cause() const { return cause_; }  // empty when no cause was named
  // The DOS path of a program the cause names as missing or not startable; empty for none.
  const std::string& cause_path() const { return cause_path_; }
  const char* what() const noexcept override { return "sift run aborted"; }

 private:
  int error_number_ = 0;
  std::string file_;
  int dos_error_ = 0;
  std::string cause_;
  std::string cause_path_;

  friend RunAbort CouldNotTest(std::string cause, std::string cause_path);
};

// CouldNotTest: the abort of a test that could not be carried out, with its cause and, for a
// program that cannot be started, the program's DOS path.
inline RunAbort CouldNotTest(std::string cause, std::string cause_path = {}) {
  RunAbort abort(0);
  abort.cause_ = std::move(cause);
  abort.cause_path_ = std::move(cause_path);
  return abort;
}

// AbortRun: ends the stage under way in the error report with the given error number.
[[noreturn]] inline void AbortRun(int error_number) {
  throw RunAbort(error_number);
}

}  // namespace sift
