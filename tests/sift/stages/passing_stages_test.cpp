// What a passing upload gets, on real archives through the adapters and the real archivers:
// advertising removed, FILE_ID.DIZ as the description, the date line, the sysop's file added and
// the pass banner as the archive comment.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dosservices/crc32.h"
#include "dosservices/files.h"
#include "sift/errors/run_abort.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"
#include "sift/stages/added_file.h"
#include "sift/stages/advertising_removal.h"
#include "sift/stages/date_line.h"
#include "sift/stages/description_from_diz.h"
#include "sift/stages/integrity.h"
#include "sift/stages/pass_banner.h"
#include "sift/text/advertising_lists.h"
#include "sift/text/diz_reflow.h"
#include "sift/text/pass_banner.h"
#include "support/run_program.h"
#include "support/testenv.h"
#include "tests/sift/real_archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

using real_archive_test::kArj;
using real_archive_test::Kind;
using real_archive_test::kLzh;
using real_archive_test::kZip;

// ZIP, LZH, ARJ: the order used by each test that loops over all three kinds.
const Kind* const kAllKinds[] = {&kZip, &kLzh, &kArj};

// Goes through unsigned char, so bytes above 0x7F reach toupper as non-negative values.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class PassingStages : public real_archive_test::RealArchiveFixture {
 protected:
  void SetUp() override {
    RealArchiveFixture::SetUp();
    // Each archiver key and the comment key are set, so the stages find a tool for any of the
    // three kinds.
    run_.places.bbs_dir = "C:\\PCB\\";
    run_.config.zippath = "B:\\DOS-ZIP";
    run_.config.recompath = "B:\\DOS-ZIPCOMMENT";
    run_.config.unzippath = "B:\\DOS-UNZIP";
    run_.config.lhapath = "B:\\DOS-LHA";
    run_.config.arjpath = "B:\\DOS-ARJ";
  }

  // Upload: makes C:\UP\FILE.<ext> with the real archiver and the members given, puts copies of
  // the members into the work directory (as the unpacking does), and sets the run up.
  void Upload(const Kind& kind, const real_archive_test::MemberList& members) {
    // SRC and the work directory are emptied and recreated, so files from an earlier upload in the
    // same test do not remain.
    fs::remove_all(tmp_ / "SRC");
    fs::remove_all(tmp_ / "NODE" / "SIFT.DIR");
    fs::create_directories(tmp_ / "SRC");
    fs::create_directories(tmp_ / "NODE" / "SIFT.DIR");
    // The members are written straight into the work directory, standing where the unpacking would
    // leave them for the stages that follow.
    for (const auto& [name, data] : members) WriteFile(tmp_ / "NODE" / "SIFT.DIR" / name, data);
    MakeUpload(kind, members);
  }

  // Members: the real lister's output for the upload, upper-cased.
  std::string Members(const Kind& kind, int lister_exit = 0) {
    // Runs the kind's lister with the archive path appended, capturing its output in list.out. A
    // test that expects a nonzero code passes it as lister_exit, as for the emptied ZIP below.
    std::vector<std::string> argv = kind.list;
    argv.push_back(Archive().string());
    const testing_support::CaughtRun listed =
        testing_support::RunCatching({}, argv, tmp_ / "list.out");
    EXPECT_EQ(listed.exit_code, lister_exit);
    return Upper(listed.output);
  }

  // Row: what a result text of `length` characters shows at column 39 (longer earlier texts
  // leave their tail behind it, as on the caller's screen).
  std::string Row(int row, std::size_t length = 38) const {
    // Reads the caller's screen shadow, so any tail left by a longer earlier text shows up in the
    // comparison.
    return run_.screen.shadow().TextAt(row, 39, static_cast<int>(length));
  }
};

const std::string kAdvert = "Call THE BEST BBS at 555-1234!\r\n";
const std::string kKeep = "The program's own read-me.\r\n";

// ADS.CRC holds one unrelated CRC and the CRC of kAdvert. ADS.LST holds *.BBS padded with blanks,
// which must still match ONE.BBS and TWO.BBS. README.TXT and the empty EMPTY.DAT are on neither
// list.
TEST_F(PassingStages, AdvertisingRemovedByCrcAndByName) {
  WriteFile(tmp_ / "SIFT" / "ADS.CRC",
            "12345,OTHER.NFO\r\n" + sift::CrcHexText(dos::Crc32(kAdvert)) + ",BBSAD.NFO\r\n");
  WriteFile(tmp_ / "SIFT" / "ADS.LST", "  *.BBS  \r\n");
  run_.config.crcpath = "C:\\SIFT\\ADS.CRC";
  run_.config.lstpath = "C:\\SIFT\\ADS.LST";
  for (const Kind* kind : kAllKinds) {
    SCOPED_TRACE(kind->extension);
    Upload(*kind, {{"BBSAD.NFO", kAdvert},
                   {"README.TXT", kKeep},
                   {"ONE.BBS", "one"},
                   {"TWO.BBS", "two"},
                   {"EMPTY.DAT", ""}});
    const std::string before = Members(*kind);
    // Guards that the archiver stored both members, so their later absence can only come from the
    // removal.
    ASSERT_NE(before.find("BBSAD.NFO"), std::string::npos) << before;
    ASSERT_NE(before.find("ONE.BBS"), std::string::npos) << before;

    // One CRC match and one name entry with two matches: two delete commands.
    EXPECT_EQ(sift::RemoveAdvertising(run_), 2);
    const std::string after = Members(*kind);
    EXPECT_EQ(after.find("BBSAD.NFO"), std::string::npos) << after;
    EXPECT_EQ(after.find("ONE.BBS"), std::string::npos) << after;
    EXPECT_EQ(after.find("TWO.BBS"), std::string::npos) << after;
    EXPECT_NE(after.find("README.TXT"), std::string::npos) << after;
    EXPECT_NE(after.find("EMPTY.DAT"), std::string::npos) << after;
    // The unpacked copies stay for the later stages.
    EXPECT_TRUE(fs::exists(tmp_ / "NODE" / "SIFT.DIR" / "BBSAD.NFO"));
    EXPECT_EQ(Row(sift::kAdvertisingRow, 37), "2 file(s) removed from archive.      ");
    // The step code ends at kAdvertisingByName, so the name list is handled after the CRC list.
    EXPECT_EQ(run_.step_code, sift::step::kAdvertisingByName);
  }
}

// The console line for a removed member is padded to a different width per kind: 32, 30 and 31
// characters for ZIP, LZH and ARJ.
TEST_F(PassingStages, AdvertisingRowTextsPerType) {
  WriteFile(tmp_ / "SIFT" / "ADS.LST", "README.TXT\r\n");
  run_.config.lstpath = "C:\\SIFT\\ADS.LST";
  struct Case {
    const Kind* kind;
    std::string removed;
  } cases[] = {
      {&kZip, "README.TXT removed.             "},
      {&kLzh, "README.TXT removed.           "},
      {&kArj, "README.TXT removed.            "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind->extension);
    Upload(*c.kind, {{"README.TXT", kKeep}, {"MAIN.EXE", "MZ"}});
    // Cleared so that find sees only this kind's output.
    console_.clear();
    EXPECT_EQ(sift::RemoveAdvertising(run_), 1);
    EXPECT_NE(console_.find(c.removed), std::string::npos);
    EXPECT_EQ(Row(sift::kAdvertisingRow, 37), "1 file(s) removed from archive.      ");
  }
}

TEST_F(PassingStages, AdvertisingBadListsAndEntries) {
  // An entry reaching out of the work directory matches nothing, though its target exists.
  WriteFile(tmp_ / "NODE" / "OUTSIDE.TXT", "x");
  // "..\*.*" reaches above the work directory and "C:\NODE\*.*" is absolute; the empty line
  // between them is skipped. The test expects none of them to match, though OUTSIDE.TXT exists.
  WriteFile(tmp_ / "SIFT" / "ADS.LST", "..\\*.*\r\n\r\nC:\\NODE\\*.*\r\n");
  // The first CRC carries an extra leading 0 and "ZZ" is not hex, so neither matches BBSAD.NFO and
  // the trailing empty line adds nothing.
  WriteFile(tmp_ / "SIFT" / "ADS.CRC", "0" + sift::CrcHexText(dos::Crc32(kAdvert)) +
                                           ",LEADING\r\n" + Upper("zz") + ",NOT HEX\r\n\r\n");
  run_.config.crcpath = "C:\\SIFT\\ADS.CRC";
  run_.config.lstpath = "C:\\SIFT\\ADS.LST";
  Upload(kZip, {{"BBSAD.NFO", kAdvert}, {"README.TXT", kKeep}});
  EXPECT_EQ(sift::RemoveAdvertising(run_), 0);
  EXPECT_EQ(Row(sift::kAdvertisingRow), "No BBS advertising was found.         ");
  EXPECT_NE(Members(kZip).find("BBSAD.NFO"), std::string::npos);

  // "*" removes every member, as the sysop asked.
  WriteFile(tmp_ / "SIFT" / "ADS.LST", "*\r\n");
  run_.config.crcpath.clear();
  // The count is one per list entry, not per member: the single "*" entry gives 1 although both
  // members go.
  EXPECT_EQ(sift::RemoveAdvertising(run_), 1);
  // The ZIP tool leaves an archive without members, which the lister calls empty.
  EXPECT_EQ(Members(kZip, 1).find("README.TXT"), std::string::npos);

  struct Case {
    const char* what;
    std::string crc_list;  // empty: missing
    std::string name_list;
    int step;
  } cases[] = {
      {"missing CRC list", "", "X\r\n", sift::step::kAdvertisingByCrc},
      {"5001-line CRC list", "", "", sift::step::kAdvertisingByCrc},
      {"missing name list", "1,A\r\n", "", sift::step::kAdvertisingByName},
      {"5001-line name list", "1,A\r\n", "", sift::step::kAdvertisingByName},
  };
  std::string long_list;
  for (int i = 0; i < 5001; ++i) long_list += "X" + std::to_string(i) + "\r\n";
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case table cannot hold the 5001-line text, so it is put into whichever list the case's
    // step names; the other list keeps its table value.
    const bool is_long = std::string(c.what).find("5001") != std::string::npos;
    if (c.step == sift::step::kAdvertisingByCrc && is_long) c.crc_list = long_list;
    if (c.step == sift::step::kAdvertisingByName && is_long) c.name_list = long_list;
    // Both lists are removed first, so an empty field leaves its list truly missing.
    fs::remove(tmp_ / "SIFT" / "ADS.CRC");
    fs::remove(tmp_ / "SIFT" / "ADS.LST");
    if (!c.crc_list.empty()) WriteFile(tmp_ / "SIFT" / "ADS.CRC", c.crc_list);
    if (!c.name_list.empty()) WriteFile(tmp_ / "SIFT" / "ADS.LST", c.name_list);
    // Set again because the "*" step above cleared crcpath.
    run_.config.crcpath = "C:\\SIFT\\ADS.CRC";
    EXPECT_THROW(sift::RemoveAdvertising(run_), sift::RunAbort);
    EXPECT_EQ(run_.step_code, c.step);
  }
}

// The member name carries an escape sequence. The console must show the ESC byte as a blank, so
// the caller's screen is not cleared.
TEST_F(PassingStages, AdvertisingMemberNamesShownWithoutControlCharacters) {
  const std::string evil = "AD\x1b[2J.NFO";
  WriteFile(tmp_ / "SIFT" / "ADS.CRC", sift::CrcHexText(dos::Crc32(kAdvert)) + ",AD\r\n");
  run_.config.crcpath = "C:\\SIFT\\ADS.CRC";
  Upload(kZip, {{evil, kAdvert}, {"README.TXT", kKeep}});
  console_.clear();
  EXPECT_EQ(sift::RemoveAdvertising(run_), 1);
  EXPECT_EQ(console_.find("AD\x1b"), std::string::npos);
  EXPECT_NE(console_.find("AD [2J.NFO removed."), std::string::npos);
  // The member itself is gone from the archive, escape and all; only its shown name was changed.
  EXPECT_EQ(Members(kZip).find(".NFO"), std::string::npos);
}

TEST_F(PassingStages, AdvertisingMemberWithABlankTakesNoOtherMemberAlong) {
  // "zip -d FILE.ZIP AD README.TXT" would delete the read-me: such a member stays.
  WriteFile(tmp_ / "SIFT" / "ADS.CRC", sift::CrcHexText(dos::Crc32(kAdvert)) + ",AD\r\n");
  run_.config.crcpath = "C:\\SIFT\\ADS.CRC";
  Upload(kZip, {{"AD README.TXT", kAdvert}, {"README.TXT", kKeep}});
  // The CRC matches, yet the member is kept and the count is 0. Searching for "\nREADME.TXT"
  // matches only at a line start, so it finds the real read-me and not the tail of "AD
  // README.TXT".
  EXPECT_EQ(sift::RemoveAdvertising(run_), 0);
  const std::string members = Members(kZip);
  EXPECT_NE(members.find("\nREADME.TXT"), std::string::npos) << members;
  EXPECT_NE(members.find("AD README.TXT"), std::string::npos) << members;
}

// A TXT upload skips the stage before any list is read: the missing CRC list neither aborts the
// run nor prints anything.
TEST_F(PassingStages, NonArchivesGetNoAdvertisingRemoval) {
  run_.upload.extension = "TXT";
  run_.config.crcpath = "C:\\SIFT\\MISSING.CRC";
  EXPECT_EQ(sift::RemoveAdvertising(run_), 0);
  EXPECT_EQ(console_, "");
}

// ZipComment: the comment of a ZIP archive as stored in its end record.
std::string ZipComment(const std::string& archive) {
  // Searches from the back for the ZIP end-of-central-directory signature, which needs 22 bytes.
  // The comment length is little-endian at offsets 20 and 21, and the comment follows at 22;
  // length bytes 0x10 0x01, for example, give 272.
  const std::size_t end = archive.rfind(std::string("PK\5\6", 4));
  if (end == std::string::npos || end + 22 > archive.size()) return "<no end record>";
  const std::size_t length = static_cast<unsigned char>(archive[end + 20]) |
                             (static_cast<unsigned char>(archive[end + 21]) << 8);
  return archive.substr(end + 22, length);
}

// ArjComment: the comment in the main header of an ARJ archive (after the archive's name).
std::string ArjComment(const std::string& archive) {
  // The ARJ main header starts with 0x60 0xEA, followed by the basic header size as two
  // little-endian bytes.
  const std::size_t at = archive.find("\x60\xEA");
  if (at == std::string::npos || at + 4 > archive.size()) return "<no header>";
  const std::size_t size = static_cast<unsigned char>(archive[at + 2]) |
                           (static_cast<unsigned char>(archive[at + 3]) << 8);
  std::string basic = archive.substr(at + 4, size);
  // The basic header's first byte is its first-header size. Skipping that lands on the archive
  // name; the comment follows the name's NUL and ends at the next NUL.
  std::string rest = basic.substr(static_cast<unsigned char>(basic[0]));
  rest = rest.substr(rest.find('\0') + 1);
  return rest.substr(0, rest.find('\0'));
}

// Holds ANSI escapes, a bell, line breaks and two high bytes. The descriptions built from it must
// turn the control bytes into blanks and keep the 0xFF 0xDB bytes.
const std::string kDiz =
    "\x1b[31mSUPER TOOL\x1b[0m v1.0 - the finest utility for sysops who want to\r\n"
    "  keep their boards clean\x07\r\n"
    "\xff\xdb CP437 stays\r\n";

// Covers ZIP and ARJ, each with and without the DESC.TMP lines in the comment; the LZH case is
// covered by NoBannerWithoutTheFlagOrForLzh.
TEST_F(PassingStages, PassBannerReadBackByteForByte) {
  for (const Kind* kind : {&kZip, &kArj}) {
    for (const bool with_diz : {false, true}) {
      SCOPED_TRACE(std::string(kind->extension) + (with_diz ? " with DESC.TMP" : ""));
      Upload(*kind, {{"README.TXT", kKeep}});
      run_.outcome.banner = true;
      run_.outcome.newest_date = "05-06-1995";
      run_.outcome.oldest_date = "03-04-1993";
      run_.config.dizincomment = with_diz ? "Y" : "";
      // DESC.TMP is written every time; only dizincomment decides whether its lines reach the
      // banner.
      WriteFile(tmp_ / "NODE" / "DESC.TMP", "First line\r\nSecond line\r\n");
      sift::SetPassBanner(run_);
      const std::string archive = ReadFile(Archive());
      const std::string comment = kind == &kZip ? ZipComment(archive) : ArjComment(archive);
      // The test date and time are the machine's: take them from line 15 and check the rest.
      const std::size_t at = comment.find(" This file tested on ");
      ASSERT_NE(at, std::string::npos) << comment;
      // The date is the 10 characters right after " This file tested on " (21 characters). The
      // time is the 8 characters starting 35 in, 4 past the date's end.
      sift::PassBannerFacts facts{run_.upload.name, "05-06-1995", "03-04-1993",
                                  comment.substr(at + 21, 10), comment.substr(at + 35, 8)};
      std::optional<std::vector<std::string>> desc;
      if (with_diz) desc = std::vector<std::string>{"First line", "Second line"};
      EXPECT_EQ(comment, sift::PassBannerText(facts, desc));
      // The stage must not leave its comment file behind in NODE.
      EXPECT_FALSE(fs::exists(tmp_ / "NODE" / "comment.tmp"));
      // The upload keeps the date of the change, not its start-up date.
      EXPECT_EQ(dos::GetFileDate(run_.upload.path).stamp.year, dos::LocalNow().year);
      EXPECT_NE(Members(*kind).find("README.TXT"), std::string::npos);
    }
  }
}

// A ZIP with the flag off and an LZH with the flag on both stay byte for byte: LZH gets no banner
// even when asked.
TEST_F(PassingStages, NoBannerWithoutTheFlagOrForLzh) {
  for (const Kind* kind : {&kZip, &kLzh}) {
    SCOPED_TRACE(kind->extension);
    Upload(*kind, {{"README.TXT", kKeep}});
    run_.outcome.banner = kind == &kLzh;
    const std::string before = ReadFile(Archive());
    sift::SetPassBanner(run_);
    EXPECT_EQ(ReadFile(Archive()), before);
  }
}

TEST_F(PassingStages, AddedFileInEveryTypeAndTheStartUpDateBack) {
  WriteFile(tmp_ / "SIFT" / "SYSOP.TXT", "Downloaded from our board.\r\n");
  run_.config.addfilepath = "C:\\SIFT\\SYSOP.TXT";
  for (const Kind* kind : kAllKinds) {
    SCOPED_TRACE(kind->extension);
    Upload(*kind, {{"README.TXT", kKeep}});
    // "03-04-1995" is read month first. After the add, the upload must carry that start-up date at
    // 12:00:00, i.e. {1995, 3, 4, 12, 0, 0}.
    run_.upload.date = "03-04-1995";
    sift::AddSysopFile(run_);
    const std::string members = Members(*kind);
    EXPECT_NE(members.find("SYSOP.TXT"), std::string::npos) << members;
    EXPECT_NE(members.find("README.TXT"), std::string::npos) << members;
    const dos::FileDateResult date = dos::GetFileDate(run_.upload.path);
    EXPECT_EQ(date.stamp, (dos::DateTime{1995, 3, 4, 12, 0, 0}));
  }
  // A GIF gets nothing, not even its date back.
  run_.upload.extension = "GIF";
  const auto before = dos::GetFileDate(run_.upload.path).stamp;
  // Sets 2000-01-02 10:00 beforehand; the GIF must keep it, so the stage neither adds a file nor
  // restores the start-up date.
  dos::SetFileDate(run_.upload.path, 1, 2, 2000, 10, 0, 0);
  sift::AddSysopFile(run_);
  EXPECT_EQ(dos::GetFileDate(run_.upload.path).stamp, (dos::DateTime{2000, 1, 2, 10, 0, 0}));
  (void)before;
}

// DescriptionCase: a real archive unpacked by the CRC stage, then FILE_ID.DIZ as the description.
struct DescriptionCase {
  const char* what;
  const Kind* kind;
  const char* diz_name;  // FILE_ID.DIZ or DESC.SDI in the archive
  // true: the description list is ProDoor's $DOOR.NAM; false: PCBoard's UPDESC.1.
  bool prodoor;
};

TEST_F(PassingStages, DescriptionFromARealArchive) {
  const std::string prefix = "FILE.ZIP         12345  12-16-26 ";
  const DescriptionCase cases[] = {
      {"ZIP FILE_ID.DIZ, PCBoard", &kZip, "FILE_ID.DIZ", false},
      {"ARJ DESC.SDI, PCBoard", &kArj, "DESC.SDI", false},
      {"ZIP DESC.SDI, ProDoor", &kZip, "DESC.SDI", true},
      {"ARJ FILE_ID.DIZ, ProDoor", &kArj, "FILE_ID.DIZ", true},
  };
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    Upload(*c.kind, {{c.diz_name, kDiz}, {"README.TXT", kKeep}});
    // Upload put the members into the work directory; emptying it lets TestIntegrity unpack the
    // real archive, and TakeDescSdiAsFileIdDiz then turns a DESC.SDI into FILE_ID.DIZ.
    fs::remove_all(tmp_ / "NODE" / "SIFT.DIR");
    fs::create_directories(tmp_ / "NODE" / "SIFT.DIR");
    ASSERT_EQ(sift::TestIntegrity(run_), sift::StageResult::kPassed);
    ASSERT_EQ(sift::TakeDescSdiAsFileIdDiz(run_), sift::StageResult::kPassed);
    run_.config.dizindesc = "Y";
    run_.config.dateindesc = "Y";
    run_.config.filesindesc = "Y";
    run_.outcome.newest_date = "05-06-1995";
    run_.outcome.oldest_date = "03-04-1993";
    run_.outcome.member_count = 2;
    run_.door.prodoor = c.prodoor;
    run_.door.no_description = false;
    // member_count 2 with filesindesc= Y puts "2 files - " before the dates.
    const std::string date_line = "| 2 files - New:05-06-1995  Old:03-04-1993";
    // The control bytes became blanks and the lines were joined with one blank, then cut again
    // into 46-character lines. The 0xFF 0xDB bytes survive.
    const std::vector<std::string> desc = {"[31mSUPER TOOL [0m v1.0 - the finest utility f",
                                           "or sysops who want to   keep their boards clea",
                                           "n  \xff\xdb CP437 stays"};
    if (!c.prodoor) {
      // PCBoard: one typed line after the prefix and a slash. In UPDESC.1 that first line keeps
      // only 45 characters of desc[0], and the further lines are indented 31 blanks behind "| ".
      run_.door.description_path = "C:\\PCB\\UPDESC.1";
      WriteFile(tmp_ / "PCB" / "UPDESC.1", prefix + "/What the caller typed\r\n");
    } else {
      run_.door.description_path = "C:\\PCB\\$DOOR.NAM";
      // ProDoor: each entry is the spec line, its "| " lines and an empty line. Only the upload's
      // entry may change; OTHER.ZIP's entry stays as it was.
      WriteFile(tmp_ / "PCB" / "$DOOR.NAM",
                "C:\\UP\\OTHER.ZIP\r\n| other\r\n\r\n" + run_.upload.spec + "\r\n| typed\r\n\r\n");
    }
    sift::TakeDescriptionFromDiz(run_);
    sift::AddDateLine(run_);
    EXPECT_EQ(ReadFile(tmp_ / "NODE" / "DESC.TMP"),
              desc[0] + "\r\n" + desc[1] + "\r\n" + desc[2] + "\r\n");
    EXPECT_EQ(Row(sift::kDescriptionStageRow), "Description replaced with FILE_ID.DIZ ");
    if (!c.prodoor) {
      EXPECT_EQ(ReadFile(tmp_ / "PCB" / "UPDESC.1"),
                prefix + "/" + desc[0].substr(0, 45) + "\r\n" + std::string(31, ' ') + "| " +
                    desc[1] + "\r\n" + std::string(31, ' ') + "| " + desc[2] + "\r\n" +
                    std::string(31, ' ') + date_line + "\r\n");
    } else {
      // In $DOOR.NAM the date line goes in before the entry's closing empty line, without the
      // 31-blank indent.
      EXPECT_EQ(ReadFile(tmp_ / "PCB" / "$DOOR.NAM"),
                "C:\\UP\\OTHER.ZIP\r\n| other\r\n\r\n" + run_.upload.spec + "\r\n| " + desc[0] +
                    "\r\n| " + desc[1] + "\r\n| " + desc[2] + "\r\n" + date_line + "\r\n\r\n");
    }
    // Removed so the next case's DESC.TMP is written fresh.
    fs::remove(tmp_ / "NODE" / "DESC.TMP");
  }
}

TEST_F(PassingStages, DescriptionEdgeCases) {
  run_.config.dizindesc = "Y";
  run_.door.description_path = "C:\\PCB\\$DOOR.NAM";
  run_.door.prodoor = true;
  Upload(kZip, {{"README.TXT", kKeep}});

  // No FILE_ID.DIZ: the description stays.
  WriteFile(tmp_ / "PCB" / "$DOOR.NAM", "C:\\UP\\FILE.ZIP\r\n| typed\r\n\r\n");
  sift::TakeDescriptionFromDiz(run_);
  // Without FILE_ID.DIZ the row says so and the list is not touched.
  EXPECT_EQ(Row(sift::kDescriptionStageRow), "No description file found in archive. ");
  EXPECT_EQ(ReadFile(tmp_ / "PCB" / "$DOOR.NAM"), "C:\\UP\\FILE.ZIP\r\n| typed\r\n\r\n");

  // A list without the upload's entry: shown, not rejected, the list unchanged.
  WriteFile(tmp_ / "NODE" / "SIFT.DIR" / "FILE_ID.DIZ", "Text\r\n");
  WriteFile(tmp_ / "PCB" / "$DOOR.NAM", "C:\\UP\\OTHER.ZIP\r\n| x\r\n\r\n");
  sift::TakeDescriptionFromDiz(run_);
  // A list without the upload's entry is only reported on the row; it is neither rejected nor
  // changed.
  EXPECT_EQ(Row(sift::kDescriptionStageRow), "No file description found!            ");
  EXPECT_EQ(ReadFile(tmp_ / "PCB" / "$DOOR.NAM"), "C:\\UP\\OTHER.ZIP\r\n| x\r\n\r\n");

  // Control characters become blanks in DESC.TMP and the description; CP437 stays.
  WriteFile(tmp_ / "PCB" / "$DOOR.NAM", "C:\\UP\\FILE.ZIP\r\n| typed\r\n\r\n");
  WriteFile(tmp_ / "NODE" / "SIFT.DIR" / "FILE_ID.DIZ",
            std::string("A\0B\x1b[2J\x7f\xff\tC\r\n", 13));
  sift::TakeDescriptionFromDiz(run_);
  EXPECT_EQ(ReadFile(tmp_ / "NODE" / "DESC.TMP"), "A B [2J \xff C\r\n");
  EXPECT_EQ(ReadFile(tmp_ / "PCB" / "$DOOR.NAM"), "C:\\UP\\FILE.ZIP\r\n| A B [2J \xff C\r\n\r\n");

  // An entry without its closing empty line, and an empty FILE_ID.DIZ: the error report.
  struct Case {
    const char* what;
    std::string door_nam;
    std::string diz;
  } cases[] = {
      {"no closing empty line", "C:\\UP\\FILE.ZIP\r\n| typed\r\n", "Text\r\n"},
      {"empty FILE_ID.DIZ", "C:\\UP\\FILE.ZIP\r\n| typed\r\n\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(tmp_ / "PCB" / "$DOOR.NAM", c.door_nam);
    WriteFile(tmp_ / "NODE" / "SIFT.DIR" / "FILE_ID.DIZ", c.diz);
    // Both cases abort with kFileIdDizProdoor and leave $DOOR.NAM exactly as written.
    EXPECT_THROW(sift::TakeDescriptionFromDiz(run_), sift::RunAbort);
    EXPECT_EQ(run_.step_code, sift::step::kFileIdDizProdoor);
    EXPECT_EQ(ReadFile(tmp_ / "PCB" / "$DOOR.NAM"), c.door_nam);
  }
  run_.config.dateindesc = "Y";
  WriteFile(tmp_ / "PCB" / "$DOOR.NAM", "C:\\UP\\FILE.ZIP\r\n| typed\r\n");
  // The date line also needs the entry's closing empty line; without it the run aborts with
  // kDateLineProdoor.
  EXPECT_THROW(sift::AddDateLine(run_), sift::RunAbort);
  EXPECT_EQ(run_.step_code, sift::step::kDateLineProdoor);

  // LOCAL mode, TEST mode and dizindesc= off leave everything alone.
  WriteFile(tmp_ / "PCB" / "$DOOR.NAM", "C:\\UP\\FILE.ZIP\r\n| typed\r\n\r\n");
  // Case 0 is local mode, 1 is test mode and 2 is dizindesc= off; each one alone must leave the
  // list untouched.
  for (int i = 0; i < 3; ++i) {
    run_.local_mode = i == 0;
    run_.test_mode = i == 1;
    run_.config.dizindesc = i == 2 ? "" : "Y";
    sift::TakeDescriptionFromDiz(run_);
    EXPECT_EQ(ReadFile(tmp_ / "PCB" / "$DOOR.NAM"), "C:\\UP\\FILE.ZIP\r\n| typed\r\n\r\n");
  }
}

TEST_F(PassingStages, DateLineModes) {
  run_.config.dateindesc = "Y";
  run_.outcome.newest_date = "05-06-1995";
  run_.outcome.oldest_date = "03-04-1993";
  // The count of 12 shows only when filesindesc= Y.
  run_.outcome.member_count = 12;
  run_.upload.extension = "ZIP";
  run_.door.description_path = "C:\\PCB\\UPDESC.1";
  struct Case {
    const char* what;
    std::string filesindesc;
    std::string extension;
    bool test_mode;
    std::string appended;
  } cases[] = {
      {"with the count", "Y", "ZIP", false,
       std::string(31, ' ') + "| 12 files - New:05-06-1995  Old:03-04-1993\r\n"},
      {"without", "", "TXT", false, std::string(31, ' ') + "| New:05-06-1995  Old:03-04-1993\r\n"},
      {"a GIF gets none", "Y", "GIF", false, ""},
      {"TEST mode gets none", "Y", "ZIP", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // UPDESC.1 is rewritten for each case, so the lines appended by earlier cases do not pile up.
    WriteFile(tmp_ / "PCB" / "UPDESC.1", "FILE.ZIP  desc\r\n");
    run_.config.filesindesc = c.filesindesc;
    run_.upload.extension = c.extension;
    run_.test_mode = c.test_mode;
    sift::AddDateLine(run_);
    EXPECT_EQ(ReadFile(tmp_ / "PCB" / "UPDESC.1"), "FILE.ZIP  desc\r\n" + c.appended);
  }
}

}  // namespace
