// Classification: archive types, self-extractors, the accepted-extension list.
#include "sift/stages/classify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sift/run/step_codes.h"
#include "stage_fixture.h"

namespace {

using archives::ArchiveKind;
using sift::UploadKind;

// The signature is looked for in any case, and ZIP is tried first. The first case is built with an
// explicit length of 20 because it holds a NUL byte, and a plain literal would stop at that byte.
// Empty input finds no signature.
TEST(SelfExtractorTypeTest, SignaturesInTheirOrderAndInAnyCase) {
  struct Case {
    std::string bytes;
    ArchiveKind type;
  };
  const std::vector<Case> cases = {
      {std::string("MZ\x90\0 PKWARE Inc. sfx", 20), ArchiveKind::kZip},
      {"MZ lha's sfx 2.13", ArchiveKind::kLzh},
      {"MZ....RJSX", ArchiveKind::kArj},
      {"MZ rjsx and PKWARE INC.", ArchiveKind::kZip},  // ZIP is looked for first
      {"MZ plain program", ArchiveKind::kNone},
      {"", ArchiveKind::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(sift::SelfExtractorType(c.bytes), c.type);
  }
}

class ClassifyTest : public stage_test::StageFixture {};

TEST_F(ClassifyTest, KindsByExtensionListAndSignature) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> list;
    bool accept_all;
    UploadKind kind;
    std::string extension_after;
    bool zip, lzh, arj, self_extracting;
  };
  // Here the signature starts at byte 22, inside the part that is searched, while late_sfx puts it
  // at byte 80. That is why LATE.EXE stays a plain accepted EXE.
  const std::string sfx = "MZ" + std::string(20, '\0') + "PKWARE Inc.";
  const std::string late_sfx = std::string(80, 'x') + "PKWARE INC.";  // past the 80 bytes
  // FILE.ZIP passes with only TXT listed, so the archive extensions need no list entry. SFX.EXE
  // with the same bytes is an archive when EXE is listed but unaccepted with only TXT, so the list
  // is checked before the signature. A name with no extension reads back as three spaces. An empty
  // list, as with okextensions=NONE, refuses TXT.
  const std::vector<Case> cases = {
      {"FILE.ZIP", "", {"TXT"}, false, UploadKind::kArchive, "ZIP", true, false, false, false},
      {"FILE.LZH", "", {}, false, UploadKind::kArchive, "LZH", false, true, false, false},
      {"FILE.ARJ", "", {}, false, UploadKind::kArchive, "ARJ", false, false, true, false},
      {"SFX.EXE",
       sfx,
       {"TXT", "EXE"},
       false,
       UploadKind::kArchive,
       "ZIP",
       true,
       false,
       false,
       true},
      {"SFX.EXE",
       "MZ LHA's SFX",
       {"*"},
       true,
       UploadKind::kArchive,
       "LZH",
       false,
       true,
       false,
       true},
      {"SFX.EXE", "MZ RJSX", {"EXE"}, false, UploadKind::kArchive, "ARJ", false, false, true, true},
      {"SFX.EXE", sfx, {"TXT"}, false, UploadKind::kUnaccepted, "EXE", false, false, false, false},
      {"PROG.EXE",
       "MZ plain",
       {"EXE"},
       false,
       UploadKind::kUntestedAccept,
       "EXE",
       false,
       false,
       false,
       false},
      {"LATE.EXE",
       late_sfx,
       {"EXE"},
       false,
       UploadKind::kUntestedAccept,
       "EXE",
       false,
       false,
       false,
       false},
      {"README",
       "text",
       {"*"},
       true,
       UploadKind::kUntestedAccept,
       "   ",
       false,
       false,
       false,
       false},
      {"README",
       "text",
       {"TXT"},
       false,
       UploadKind::kUnaccepted,
       "   ",
       false,
       false,
       false,
       false},
      {"FILE.ZI",
       "",
       {"ZIP", "ZI"},
       false,
       UploadKind::kUnaccepted,
       ".ZI",
       false,
       false,
       false,
       false},
      {"NOTES.TXT",
       "text",
       {},
       false,
       UploadKind::kUnaccepted,
       "TXT",
       false,
       false,
       false,
       false},  // okextensions=NONE
      {"NOTES.TXT",
       "text",
       {"DOC", "TXT"},
       false,
       UploadKind::kUntestedAccept,
       "TXT",
       false,
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " with " + std::to_string(c.list.size()) + " entries");
    // The outcome is reset so that an earlier case's archive kind and self-extracting flag do not
    // carry into this one.
    run_.outcome = {};
    run_.config.ok_extensions = c.list;
    run_.config.accept_all = c.accept_all;
    SetUpload(c.name, c.bytes);
    // The work folder is recreated so that the Exists check below sees only this case's copy.
    std::filesystem::remove_all(Host("NODE/SIFT.DIR"));
    std::filesystem::create_directory(Host("NODE/SIFT.DIR"));

    EXPECT_EQ(sift::ClassifyUpload(run_), c.kind);
    EXPECT_EQ(run_.upload.extension, c.extension_after);
    EXPECT_EQ(run_.outcome.archive == ArchiveKind::kZip, c.zip);
    EXPECT_EQ(run_.outcome.archive == ArchiveKind::kLzh, c.lzh);
    EXPECT_EQ(run_.outcome.archive == ArchiveKind::kArj, c.arj);
    EXPECT_EQ(run_.outcome.self_extracting, c.self_extracting);
    const bool untested = c.kind == UploadKind::kUntestedAccept;
    EXPECT_EQ(run_.outcome.untested_accept, untested);
    // Only an untested-accepted upload is copied, so that the age check and scan see it.
    EXPECT_EQ(Exists("NODE/SIFT.DIR/" + c.name), untested);
    if (untested) {
      EXPECT_EQ(testing_support::ReadFile(Host("NODE/SIFT.DIR/" + c.name)), c.bytes);
    }
    // Only an unaccepted upload gets kUnacceptedFormat; archives and untested accepts both leave
    // kClassify.
    EXPECT_EQ(run_.step_code, c.kind == UploadKind::kUnaccepted ? sift::step::kUnacceptedFormat
                                                                : sift::step::kClassify);
  }
}

}  // namespace
