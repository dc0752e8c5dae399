// sift's own work on one upload: classification and every stage of the test sequence on a ZIP
// upload whose work directory holds 100 members, then the work directory's removal. The tools
// run through a runner that exits at once (argument 1: "true" runs /bin/true for every tool,
// "none" names a runner that does not exist, so no process starts at all).
//
// Usage: DOSDRIVES=C=DIR sift_upload_driver DIR true|none [RUNS] (DIR an empty directory;
// bench/sift_upload.sh sets it up); prints the median and the quartiles in ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sift/run/upload_run.h"
#include "sift/run/work_directory.h"
#include "sift/stages/sequence.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void Prepare(sift::UploadRun& run, const std::string& runner) {
  run.places.bbs_dir = "C:\\PCB\\";
  run.places.work_dir = "C:\\WORK\\SIFT.DIR";
  run.upload.path = "C:\\UP\\FILE.ZIP";
  run.upload.name = "FILE.ZIP";
  run.upload.extension = "ZIP";
  run.local_mode = true;
  run.door.description = "A sample upload";
  sift::TesterConfig& c = run.config;
  c.sshellpath = runner;
  for (std::string* key : {&c.unzippath, &c.lhapath, &c.arjpath, &c.tdcheckpath, &c.scanpath,
                           &c.zdcspath, &c.delfpath, &c.pixspecpath}) {
    *key = "C:\\BIN\\TOOL";
  }
  c.tcanpath = "C:\\TCAN.LST";
  c.agedays = 365;
  c.scanerrorlevel = 1;
  c.faildir = "C:\\FAIL";
  c.ok_extensions = {"ZIP", "TXT"};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: DOSDRIVES=C=DIR sift_upload_driver DIR true|none [RUNS]\n");
    return 2;
  }
  const fs::path root = argv[1];
  const std::string mode = argv[2];
  const int runs = argc > 3 ? std::stoi(argv[3]) : 50;
  for (const char* dir : {"PCB", "UP", "BIN", "WORK", "FAIL"}) fs::create_directories(root / dir);
  fs::create_symlink("/bin/true", root / "BIN" / "TRUE");
  WriteFile(root / "UP" / "FILE.ZIP", std::string(100000, 'z'));
  std::string list;
  for (int i = 0; i < 100; ++i) list += "UNWANTED TEXT " + std::to_string(i) + "\r\n";
  WriteFile(root / "TCAN.LST", list);
  fs::current_path(root / "WORK");
  const std::string runner = mode == "none" ? "C:\\BIN\\NORUNNER" : "C:\\BIN\\TRUE";

  std::vector<double> ms;
  std::vector<double> sequence_ms;
  for (int i = 0; i < runs; ++i) {
    fs::create_directories(root / "WORK" / "SIFT.DIR");
    for (int m = 0; m < 100; ++m) {
      WriteFile(root / "WORK" / "SIFT.DIR" / ("MEMBER" + std::to_string(m) + ".TXT"),
                std::string(2000, 'm'));
    }
    WriteFile(root / "WORK" / "SIFT.DIR" / "FILE_ID.DIZ", "Sample utility\r\n");
    sift::UploadRun run([](std::string_view) {});
    Prepare(run, runner);
    const auto start = std::chrono::steady_clock::now();
    sift::RunTestSequence(run);
    const auto middle = std::chrono::steady_clock::now();
    sift::WipeWorkDirectory(run);
    const auto end = std::chrono::steady_clock::now();
    sequence_ms.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::sort(sequence_ms.begin(), sequence_ms.end());
  std::printf("  of which the sequence without the removal: median %.3f ms\n",
              sequence_ms[sequence_ms.size() / 2]);
  std::printf("runner %s, %d runs: median %.3f ms (quartiles %.3f / %.3f)\n", mode.c_str(), runs,
              ms[ms.size() / 2], ms[ms.size() / 4], ms[ms.size() * 3 / 4]);
  return 0;
}
