#include "support/orphan_reaper.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {
namespace {

// The process ids whose parent is this process, read from /proc.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  const std::string self = std::to_string(getpid());
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(it->path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("PPid:")) {
        if (line.substr(line.find_first_not_of(" \t", 5)) == self) {
          children.push_back(static_cast<pid_t>(std::stoi(name)));
        }
        break;
      }
    }
  }
  return children;
}

// ReapEnded: reaps every child that has ended; false once there is no child at all.
bool ReapEnded() {
  while (true) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid > 0) continue;
    if (pid < 0 && errno == EINTR) continue;
    return pid == 0;  // 0: children left, none ended; -1 ECHILD: none left
  }
}

}  // namespace

OrphanReaper::OrphanReaper() {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
}

OrphanReaper::~OrphanReaper() {
  ReapAll(std::chrono::milliseconds(0));
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

int OrphanReaper::ReapAll(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (ReapEnded()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      const int left = static_cast<int>(Children().size());
      // Killing a child hands its own children to us: kill until none is left.
      while (ReapEnded()) {
        for (const pid_t pid : Children()) kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return left;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

}  // namespace testing_support
