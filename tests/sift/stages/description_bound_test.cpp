// A FILE_ID.DIZ of any length gives a description entry that sift's own reader and pixspec's
// take back, once the date line and a mark are below it: a real ZIP, unpacked by the real unzip
// through the adapter, its FILE_ID.DIZ reflowed and cut at the bound of the board's format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/serial.h"
#include "dosservices/text_lines.h"
#include "pixspec/description_file.h"
#include "sift/boardfiles/description_files.h"
#include "sift/boardfiles/description_rewrite.h"
#include "sift/failure/mark_description.h"
#include "sift/lifecycle/description.h"
#include "sift/screen/status_frame.h"
#include "sift/stages/date_line.h"
#include "sift/stages/description_from_diz.h"
#include "sift/stages/integrity.h"
#include "sift/stages/stage_result.h"
#include "sift/text/diz_reflow.h"
#include "support/testenv.h"
#include "tests/sift/real_archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;
using Lines = std::vector<std::string>;

// The caller's side of the line: every byte sent, kept.
class RecordingLine : public dos::CallerLine {
 public:
  bool Send(std::string_view bytes) override {
    sent += bytes;
    return true;
  }
  bool CarrierPresent() override { return true; }
  void Purge() override {}
  unsigned long LineRate() override { return 0; }
  void Close() override {}
  std::string sent;
};

// Words of random letters: text that deflate cannot shrink a hundredfold, so the adapter's
// extraction cap lets the real unzip unpack it.
std::string RandomText(std::mt19937& random, std::size_t size) {
  std::string text(size, ' ');
  for (char& c : text) {
    if (random() % 6 != 0) c = static_cast<char>('a' + random() % 26);
  }
  return text;
}

Lines ShortLines(std::size_t count, std::size_t width) {
  std::mt19937 random(7);
  Lines lines(count);
  for (std::size_t i = 0; i < count; ++i) {
    lines[i] = "Line " + std::to_string(i + 1) + " " + RandomText(random, width);
    lines[i].resize(width);
  }
  return lines;
}

Lines OneLongLine(std::size_t size) {
  std::mt19937 random(9);
  return {RandomText(random, size)};
}

class DescriptionBound : public real_archive_test::RealArchiveFixture {
 protected:
  void SetUp() override {
    RealArchiveFixture::SetUp();
    run_.places.bbs_dir = "C:\\PCB\\";
    run_.config.unzippath = "B:\\DOS-UNZIP";
    run_.config.dizindesc = "Y";
    run_.config.dateindesc = "Y";
    run_.config.filesindesc = "Y";
    run_.door.no_description = false;
    run_.screen.AttachCallerLine(&line_);
    run_.screen.SetRemoteOutput(true);
  }

  RecordingLine line_;
};

struct BoundCase {
  const char* what;
  Lines diz;
};

constexpr std::size_t kTwoMegabytes = 2 << 20;

TEST_F(DescriptionBound, AnyFileIdDizGivesAnEntryTheReadersTake) {
  const std::string updesc_first = "FILE.ZIP         12345  12-16-26 typed by the caller";
  std::string caller_bytes_of_the_stage;
  for (const bool prodoor : {false, true}) {
    const std::size_t bound =
        prodoor ? boardfiles::kMaxDoorNamDizLines : boardfiles::kMaxUpdescDizLines;
    const BoundCase cases[] = {
        {"2 MB of lines", ShortLines(kTwoMegabytes / 47, 45)},
        {"one line of 2 MB", OneLongLine(kTwoMegabytes)},
        {"just at the bound", ShortLines(bound, 40)},
        {"one line past the bound", ShortLines(bound + 1, 40)},
    };
    for (const BoundCase& c : cases) {
      SCOPED_TRACE(std::string(prodoor ? "ProDoor, " : "PCBoard, ") + c.what);
      fs::remove_all(tmp_ / "NODE" / "SIFT.DIR");
      fs::create_directories(tmp_ / "NODE" / "SIFT.DIR");
      MakeUpload(real_archive_test::kZip,
                 {{"FILE_ID.DIZ", dos::JoinTextLines(c.diz)}, {"README.TXT", "Read me.\r\n"}});
      run_.door.prodoor = prodoor;
      if (!prodoor) {
        run_.door.description_path = "C:\\PCB\\UPDESC.1";
        WriteFile(tmp_ / "PCB" / "UPDESC.1", updesc_first + "\r\n");
      } else {
        run_.door.description_path = "C:\\PCB\\$DOOR.NAM";
        WriteFile(tmp_ / "PCB" / "$DOOR.NAM", "C:\\UP\\OTHER.ZIP\r\n| other\r\n\r\n" +
                                                  run_.upload.spec + "\r\n| typed\r\n\r\n");
      }
      ASSERT_EQ(sift::TestIntegrity(run_), sift::StageResult::kPassed);

      line_.sent.clear();
      sift::TakeDescriptionFromDiz(run_);
      const std::string caller_bytes = line_.sent;
      // The date line and a refusal's mark: the most a run adds below the description.
      run_.outcome.newest_date = "05-06-1995";
      run_.outcome.oldest_date = "03-04-1993";
      run_.outcome.member_count = 2;
      sift::AddDateLine(run_);
      run_.outcome.fail_reason = "ZDCS - 100% duplicate";
      sift::MarkDescription(run_);

      const Lines whole = sift::ReflowDiz(c.diz);
      const bool cut = whole.size() > bound;
      const Lines kept(whole.begin(),
                       whole.begin() + static_cast<std::ptrdiff_t>(std::min(whole.size(), bound)));
      EXPECT_EQ(cut, !std::string_view(c.what).starts_with("just"));
      EXPECT_EQ(dos::SplitTextLines(ReadFile(tmp_ / "NODE" / "DESC.TMP")), kept);

      // What sift itself reads back at the start of a run on this description file.
      sift::UploadRun reader{[](std::string_view) {}};
      reader.caller.node_suffix = "1";
      reader.places.bbs_dir = "C:\\PCB\\";
      reader.upload.name = run_.upload.name;
      if (!prodoor) {
        ASSERT_NO_THROW(sift::ReadUpdescDescription(reader, "C:\\PCB\\"));
        // The further lines: the description's, the date line and the mark.
        EXPECT_EQ(reader.door.description_lines.size(), kept.size() - 1 + 2);
        EXPECT_EQ(reader.door.description, kept[0].substr(0, boardfiles::kDescriptionLength));
        // pixspec's reader of the same file (a picture's upload on a PCBoard).
        const pixspec::DescriptionEntry entry = pixspec::ReadPcbEntry("C:\\PCB\\UPDESC.1");
        EXPECT_EQ(entry.error, 0);
        EXPECT_EQ(entry.lines[0], kept[0]);
      } else {
        bool read = false;
        ASSERT_NO_THROW(read = sift::ReadDoorNamDescription(reader));
        EXPECT_TRUE(read);
        EXPECT_EQ(reader.door.description, kept[0].substr(0, boardfiles::kDescriptionLength));
        const std::optional<Lines> entry = boardfiles::DoorNamEntryLines(
            dos::SplitTextLines(ReadFile(tmp_ / "PCB" / "$DOOR.NAM")), run_.upload.name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->size(), kept.size() + 2 + 1);  // with the closing empty line
      }

      // The sysop sees the cut on the row; the caller's bytes are the same whatever the length.
      const std::string row = run_.screen.shadow().TextAt(sift::kDescriptionStageRow, 39, 38);
      EXPECT_EQ(row, cut ? "Replaced, FILE_ID.DIZ cut to " + std::to_string(bound) + " lines "
                         : "Description replaced with FILE_ID.DIZ ");
      if (caller_bytes_of_the_stage.empty()) caller_bytes_of_the_stage = caller_bytes;
      EXPECT_EQ(caller_bytes, caller_bytes_of_the_stage);
      EXPECT_EQ(caller_bytes.find("cut"), std::string::npos);
      fs::remove(tmp_ / "NODE" / "DESC.TMP");
    }
  }
}

}  // namespace
