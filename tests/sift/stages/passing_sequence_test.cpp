// The stages that change a passing upload, in the test sequence: which of them run for which
// upload and mode (seen through the commands they hand the runner), in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosservices/clock.h"
#include "sift/stages/sequence.h"
#include "sift/text/date_time_text.h"
#include "stage_fixture.h"

namespace {

class PassingSequence : public stage_test::StageFixture {};

// In each case, calls holds the command tails from the advertising removal on, and description is
// the UPDESC.1 expected once the whole sequence has run.
TEST_F(PassingSequence, ChangingStagesByKindAndMode) {
  struct Case {
    std::string name;
    std::string upload;
    bool test_mode;
    bool local_mode;
    std::vector<std::string> calls;  // command tails from the advertising removal on
    std::string description;         // UPDESC.1 afterwards
  };
  // A description line holds the padded name, the size and the date, then the text; typed is the
  // text the caller entered.
  const std::string prefix = "FILE.ZIP         12345  12-16-26 ";
  const std::string typed = prefix + "Typed\r\n";
  // The age check dates the members: the files of the work directory are from today.
  const std::string today = sift::DateText(dos::LocalNow());
  // The date line is indented 31 blanks so its bar lines up under the text column. New and Old are
  // both today because every member was written by this test.
  const std::string date_line = std::string(31, ' ') + "| New:" + today + "  Old:" + today + "\r\n";
  // ZIP and ARJ each get three commands: a delete by the *.BBS list, an add of OURS.TXT, and a
  // comment. Test mode still runs these but leaves UPDESC.1 as typed. Local mode keeps the typed
  // text and appends the date line. NOTES.TXT gets only the date line, and PIC.GIF gets nothing.
  const std::vector<Case> cases = {
      {"archive",
       "FILE.ZIP",
       false,
       false,
       {"C:\\BIN\\ZIP -d C:\\UP\\FILE.ZIP *.BBS", "C:\\BIN\\ZIP -a C:\\UP\\FILE.ZIP C:\\OURS.TXT",
        "C:\\BIN\\RECOM -s COMMENT.TMP C:\\UP\\FILE.ZIP"},
       prefix + "From the archive\r\n" + date_line},
      {"archive in test mode: no description, no date line",
       "FILE.ZIP",
       true,
       false,
       {"C:\\BIN\\ZIP -d C:\\UP\\FILE.ZIP *.BBS", "C:\\BIN\\ZIP -a C:\\UP\\FILE.ZIP C:\\OURS.TXT",
        "C:\\BIN\\RECOM -s COMMENT.TMP C:\\UP\\FILE.ZIP"},
       typed},
      {"archive in local mode: the date line only",
       "FILE.ARJ",
       false,
       true,
       {"C:\\BIN\\ARJ d C:\\UP\\FILE.ARJ *.BBS", "C:\\BIN\\ARJ a -e C:\\UP\\FILE.ARJ C:\\OURS.TXT",
        "C:\\BIN\\ARJ c C:\\UP\\FILE.ARJ -zCOMMENT.TMP"},
       typed + date_line},
      {"untested accept: the date line only", "NOTES.TXT", false, false, {}, typed + date_line},
      {"GIF: nothing", "PIC.GIF", false, false, {}, typed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Host("NODE/SIFT.DIR"));
    std::filesystem::create_directory(Host("NODE/SIFT.DIR"));
    Write("NODE/SIFT.DIR/AD.BBS", "advert");
    Write("NODE/SIFT.DIR/FILE_ID.DIZ", "From the archive\r\n");
    Write("ADS.LST", "*.BBS\r\n");
    Write("OURS.TXT", "ours");
    Write("PCB/UPDESC.1", typed);
    std::filesystem::remove(Host("calls.log"));

    run_.outcome = {};
    run_.outcome.banner = true;  // as the comment stage leaves it for commentpath= SIFTER
    run_.test_mode = c.test_mode;
    run_.local_mode = c.local_mode;
    run_.door.no_description = false;
    run_.door.description_path = "C:\\PCB\\UPDESC.1";
    sift::TesterConfig& config = run_.config;
    config.scanpath.clear();
    config.zdcspath.clear();
    // A limit of 100000 days keeps today's members well inside the age check.
    config.agedays = 100000;
    config.ok_extensions = {"ZIP", "ARJ", "TXT", "GIF"};
    config.gif_enabled = false;
    config.pixspecpath.clear();
    config.zippath = "C:\\BIN\\ZIP";
    config.recompath = "C:\\BIN\\RECOM";
    config.commentpath = "SIFTER";
    config.lstpath = "C:\\ADS.LST";
    config.addfilepath = "C:\\OURS.TXT";
    config.dizindesc = "Y";
    config.dateindesc = "Y";
    SetUpload(c.upload, "bytes");
    // The spec matches the upload path, so the description stages find the upload's entry.
    run_.upload.spec = run_.upload.path;

    sift::RunTestSequence(run_);
    std::vector<std::string> changing;
    for (const std::string& call : Calls()) {
      // The unpack commands (" -o " for UNZIP, " e -iy " for ARJ) are dropped, so only the
      // commands that change the upload are compared.
      if (call.find(" -o ") == std::string::npos && call.find(" e -iy ") == std::string::npos) {
        changing.push_back(call);
      }
    }
    EXPECT_EQ(changing, c.calls);
    EXPECT_EQ(testing_support::ReadFile(Host("PCB/UPDESC.1")), c.description);
  }
}

}  // namespace
