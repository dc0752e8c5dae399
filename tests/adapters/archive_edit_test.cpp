// Deleting members, adding files and replacing comments with dos-zip, dos-zipcomment, dos-lha
// and dos-arj, read back with the archive library's header readers and the real tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "archives/arj_headers.h"
#include "archives/lzh_headers.h"
#include "archives/zip_comment.h"
#include "archives/zip_headers.h"
#include "dosservices/process.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using adapter_test::Member;
using adapter_test::RunAdapter;
using Names = std::vector<std::string>;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// One archive format as the edit tests drive it: the adapter to run, the command words that go
// before the archive and member or file, the host extension, a writer that builds archive bytes
// from members and a time, and a reader that lists the members of such bytes.
struct Kind {
  const char* name;
  const char* program;
  std::vector<std::string> del;  // the delete command before archive and member
  std::vector<std::string> add;  // the add command before archive and file
  const char* extension;
  std::function<std::string(const std::vector<Member>&, std::time_t)> write;
  std::function<archives::MemberListing(std::string_view)> list;
};

// The same steps run over every entry. Tests that need one format find it by comparing `name`, and
// ArjCommentAndAddFilesAreNoOptions reaches the ARJ entry as kKinds[2], so the order here must
// stay as it is.
const Kind kKinds[] = {
    {"ZIP", "dos-zip", {"-d"}, {"-a"}, "ZIP", adapter_test::ZipArchive, archives::ListZipMembers},
    {"LZH",
     "dos-lha",
     {"d", "-m"},
     {"a"},
     "LZH",
     adapter_test::LzhArchive,
     archives::ListLzhMembers},
    {"ARJ",
     "dos-arj",
     {"d"},
     {"a", "-e"},
     "ARJ",
     adapter_test::ArjArchive,
     archives::ListArjMembers},
};

// One fixed stamp for every archive these tests build, so the archive bytes do not depend on the
// clock.
const std::time_t kWhen = adapter_test::Stamp(2003, 4, 5, 6, 7, 8);

// Each test gets a fresh temporary directory holding UP and SYSOP. DOSDRIVES maps drive C to that
// directory, so a path such as C:\UP\FILE.ZIP given to an adapter is tmp_/UP/FILE.ZIP on the host.
class ArchiveEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_ / "UP");
    fs::create_directories(tmp_ / "SYSOP");
  }
  // Reads the archive from the host side and lists it with the kind's own reader. A failed parse
  // is recorded as a non-fatal failure carrying the reader's error, and the names are still
  // returned so the next expectation can show what was read.
  Names Members(const Kind& kind) {
    archives::MemberListing listing = kind.list(ReadFile(Archive(kind)));
    EXPECT_TRUE(listing.ok()) << listing.error;
    return archives::MemberNames(listing);
  }
  // The host path of the test archive, e.g. tmp_/UP/FILE.ARJ for ARJ; DosArchive below is the same
  // file as C:\UP\FILE.ARJ.
  fs::path Archive(const Kind& kind) {
    return tmp_ / "UP" / (std::string("FILE.") + kind.extension);
  }
  std::string DosArchive(const Kind& kind) { return std::string("C:\\UP\\FILE.") + kind.extension; }
  // `command` is taken by value so the appended arguments never change kind.del or kind.add. For
  // ZIP a delete becomes {"-d", "C:\UP\FILE.ZIP", "ADVERT.*"}.
  adapter_test::RunResult Run(const Kind& kind, std::vector<std::string> command,
                              const std::vector<std::string>& rest) {
    command.insert(command.end(), rest.begin(), rest.end());
    return RunAdapter(tmp_.path(), kind.program, command);
  }
  // tmp_ must stay declared before drives_: members are built in declaration order, and drives_
  // reads tmp_'s path in its initializer.
  TempDir tmp_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + tmp_.path().string()};
};

// ADVERT.* must match ADVERT.COM and sub/Advert.Exe, which shows that the delete ignores case and
// the member's directory. A mask that matches nothing must fail and leave the archive as it was,
// and the odd name must be deleted only as a literal name.
TEST_F(ArchiveEdit, DeleteWithAWildcardRemovesOnlyTheMatchingMembers) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // The name carries a shell separator and two kinds of command substitution. If any of it
    // reached a shell, a file named PWNED would be created in the working directory, which the
    // last check looks for.
    const std::string odd = "m;$(touch PWNED)`touch PWNED`.txt";
    WriteFile(Archive(kind), kind.write({{"ADVERT.COM", "ad"},
                                         {"keep.txt", "keep"},
                                         {"sub/Advert.Exe", "ad too"},
                                         {odd, "odd name"}},
                                        kWhen));
    auto run = Run(kind, kind.del, {DosArchive(kind), "ADVERT.*"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Members(kind), (Names{"keep.txt", odd}));

    run = Run(kind, kind.del, {DosArchive(kind), "NOSUCH.*"});
    EXPECT_GT(run.code, 0) << "nothing matches: " << run.output;
    EXPECT_EQ(Members(kind), (Names{"keep.txt", odd}));
    // The mask is the odd name upper-cased, so it also checks that case is ignored for names made
    // of these characters.
    run = Run(kind, kind.del, {DosArchive(kind), "M;$(TOUCH PWNED)`TOUCH PWNED`.TXT"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Members(kind), Names{"keep.txt"});
    EXPECT_FALSE(fs::exists(tmp_ / "PWNED"));
  }
}

// Member names that the archivers read as options when they reach them as arguments: zip's
// -TT/-T run a command through the shell, arj's -hc runs one at start, -z takes the comment from
// a host file, -T and --help make the delete do nothing. A "touch" on PATH records any run.
TEST_F(ArchiveEdit, MemberNamesNeverBecomeOptions) {
  // A fake touch that only appends its arguments to TOUCH-RAN is put first on PATH. Any run of the
  // touch named in the hostile members then leaves that file instead of creating X.
  fs::create_directories(tmp_ / "FAKEBIN");
  const fs::path ran = tmp_ / "TOUCH-RAN";
  WriteFile(tmp_ / "FAKEBIN" / "touch", "#!/bin/sh\necho \"$@\" >> '" + ran.string() + "'\n");
  // owner_all makes the script executable, so a lookup through PATH finds it.
  fs::permissions(tmp_ / "FAKEBIN" / "touch", fs::perms::owner_all);
  ScopedEnv path("PATH", (tmp_ / "FAKEBIN").string() + ":" + *dos::GetEnv("PATH"));
  // Each hostile name ends in \BBSAD.TXT, so one delete with the mask BBSAD.TXT must take out all
  // of them through their last name component.
  const struct {
    const char* kind;
    std::vector<std::string> hostile;  // members whose last name component is BBSAD.TXT
  } cases[] = {
      {"ZIP", {"-TT=touch X #\\BBSAD.TXT", "-Tn\\BBSAD.TXT"}},
      {"LZH", {"-TT=touch X #\\BBSAD.TXT", "-Tn\\BBSAD.TXT", "-hctouch X #\\BBSAD.TXT"}},
      {"ARJ", {"-hctouch X #\\BBSAD.TXT"}},
  };
  for (const auto& c : cases) {
    // Each case's kind must be one of the kKinds names, because the result of find_if is
    // dereferenced without a check.
    const Kind& kind = *std::find_if(std::begin(kKinds), std::end(kKinds),
                                     [&](const Kind& k) { return k.name == std::string(c.kind); });
    SCOPED_TRACE(kind.name);
    std::vector<Member> members = {{"KEEP.TXT", "keep"}};
    for (const std::string& name : c.hostile) members.push_back({name, "advert"});
    // Every format also gets these three option-like names after the hostile ones. The deletes
    // below remove them one run at a time, checking the member list after each run.
    for (const char* name : {"-z/etc/hostname", "-T", "--help"}) members.push_back({name, "x"});
    WriteFile(Archive(kind), kind.write(members, kWhen));
    // Kept so the final check can show that the archive shrank.
    const std::string before = ReadFile(Archive(kind));

    auto run = Run(kind, kind.del, {DosArchive(kind), "BBSAD.TXT"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Members(kind), (Names{"KEEP.TXT", "-z/etc/hostname", "-T", "--help"}));
    // The mask HOSTNAME matches "-z/etc/hostname" by its last component, ignoring case.
    run = Run(kind, kind.del, {DosArchive(kind), "HOSTNAME"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Members(kind), (Names{"KEEP.TXT", "-T", "--help"}));
    // Here "-T" is the mask itself, and it must be taken as a member name.
    run = Run(kind, kind.del, {DosArchive(kind), "-T"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Members(kind), (Names{"KEEP.TXT", "--help"}));
    run = Run(kind, kind.del, {DosArchive(kind), "--HELP"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Members(kind), Names{"KEEP.TXT"});

    // Streaming ReadFile(ran) shows the arguments the fake touch received if it ever ran.
    EXPECT_FALSE(fs::exists(ran)) << ReadFile(ran);
    for (const fs::path& dir : {tmp_.path(), tmp_ / "UP"}) EXPECT_FALSE(fs::exists(dir / "X"));
    // An empty comment shows that -z/etc/hostname was never taken as a comment source. The real
    // tool then tests the edited archive.
    if (kind.name == std::string("ZIP")) {
      EXPECT_EQ(archives::ZipComment(ReadFile(Archive(kind))), "");
      EXPECT_EQ(adapter_test::RunTool(tmp_ / "UP", {"unzip", "-tq", Archive(kind).string()}), 0);
    } else if (kind.name == std::string("ARJ")) {
      EXPECT_EQ(adapter_test::ArjComment(ReadFile(Archive(kind))), "");
      EXPECT_EQ(adapter_test::RunTool(tmp_ / "UP", {"arj", "t", "-y", Archive(kind).string()}), 0);
    } else {
      EXPECT_EQ(adapter_test::RunTool(tmp_ / "UP", {"lhasa", "t", Archive(kind).string()}), 0);
    }
    // The kept member's bytes are the ones the archive had.
    const std::string after = ReadFile(Archive(kind));
    EXPECT_NE(after.find("keep"), std::string::npos);
    // Removing the hostile and option-like members must leave a smaller file than the one built at
    // the start.
    EXPECT_LT(after.size(), before.size());
  }
}

// The comment file and the added file reach arj under names it cannot read as options either.
TEST_F(ArchiveEdit, ArjCommentAndAddFilesAreNoOptions) {
  WriteFile(tmp_ / "UP" / "FILE.ARJ", adapter_test::ArjArchive({{"ONE.TXT", "one"}}, kWhen));
  // The comment file sits at the root of drive C under a name that starts like an arj option.
  // "-z-hcX" asks for the comment from it, and finding "odd name" in the stored comment shows that
  // the file was read.
  WriteFile(tmp_ / "-hcX", "Comment from a file with an odd name\r\n");
  auto run = RunAdapter(tmp_.path(), "dos-arj", {"c", "C:\\UP\\FILE.ARJ", "-z-hcX"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(adapter_test::ArjComment(ReadFile(tmp_ / "UP" / "FILE.ARJ")).find("odd name"),
            std::string::npos);
  WriteFile(tmp_ / "SYSOP" / "-hcX", "ad");
  // The added file is stored under its bare name -hcX. No X appears, so nothing ran through -hc.
  run = RunAdapter(tmp_.path(), "dos-arj", {"a", "-e", "C:\\UP\\FILE.ARJ", "C:\\SYSOP\\-hcX"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(Members(kKinds[2]), (Names{"ONE.TXT", "-hcX"}));
  EXPECT_FALSE(fs::exists(tmp_ / "X"));
}

// Adding C:\SYSOP\BOARD.NFO must store the member as BOARD.NFO with no SYSOP part. Each archive is
// then unpacked with that format's extractor adapter: dos-unzip -o for ZIP, dos-lha e /m for LZH
// and dos-arj e -iy for ARJ.
TEST_F(ArchiveEdit, AddStoresTheFileWithoutItsPath) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    WriteFile(Archive(kind), kind.write({{"ONE.TXT", "one"}}, kWhen));
    WriteFile(tmp_ / "SYSOP" / "BOARD.NFO", "Visit our board\r\n");
    auto run = Run(kind, kind.add, {DosArchive(kind), "C:\\SYSOP\\BOARD.NFO"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Members(kind), (Names{"ONE.TXT", "BOARD.NFO"}));
    // And the result unpacks with the real extractor.
    fs::create_directories(tmp_ / "CHECK");
    std::vector<std::string> extract =
        kind.name == std::string("ZIP")
            ? std::vector<std::string>{"-o", DosArchive(kind), "C:\\CHECK\\"}
            : std::vector<std::string>{"e", kind.name == std::string("LZH") ? "/m" : "-iy",
                                       DosArchive(kind), "C:\\CHECK\\"};
    const char* extractor = kind.name == std::string("ZIP") ? "dos-unzip" : kind.program;
    run = RunAdapter(tmp_.path(), extractor, extract);
    EXPECT_EQ(run.code, 0) << run.output;
    // FindNoCase finds the extracted file whatever case the extractor gave its name.
    EXPECT_EQ(ReadFile(adapter_test::FindNoCase(tmp_ / "CHECK", "BOARD.NFO")),
              "Visit our board\r\n");
    // Removed so the next format extracts into an empty CHECK.
    fs::remove_all(tmp_ / "CHECK");
  }
}

TEST_F(ArchiveEdit, MissingArchiveOrFileIsAnError) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // NONE.XXX never exists, so the delete has no archive to open and must fail.
    EXPECT_GT(Run(kind, kind.del, {"C:\\UP\\NONE.XXX", "A.TXT"}).code, 0);
    WriteFile(Archive(kind), kind.write({{"ONE.TXT", "one"}}, kWhen));
    // A missing file to add must fail and leave the existing member list untouched.
    EXPECT_GT(Run(kind, kind.add, {DosArchive(kind), "C:\\SYSOP\\NONE.NFO"}).code, 0);
    EXPECT_EQ(Members(kind), Names{"ONE.TXT"});
  }
}

// Both -s and -S are accepted, and the comment file name is taken relative to the working
// directory tmp_. The comment holds CR LF and CP437 high bytes and must read back byte for byte.
TEST_F(ArchiveEdit, ZipCommentReplacedAndReadBack) {
  WriteFile(tmp_ / "UP" / "FILE.ZIP", adapter_test::ZipArchive({{"ONE.TXT", "one"}}, kWhen));
  const std::string first = "Uploaded to Our Board\r\n\xDB\xDB Second line\r\n";
  WriteFile(tmp_ / "comment.$$$", first);
  auto run = RunAdapter(tmp_.path(), "dos-zipcomment", {"-s", "comment.$$$", "C:\\UP\\FILE.ZIP"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(archives::ZipComment(ReadFile(tmp_ / "UP" / "FILE.ZIP")), first);

  WriteFile(tmp_ / "COMMENT.TMP", "Banner\r\n");
  // The archive is named in lower case and still resolves to FILE.ZIP. The second comment fully
  // replaces the first.
  run = RunAdapter(tmp_.path(), "dos-zipcomment", {"-S", "COMMENT.TMP", "C:\\UP\\file.zip"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(archives::ZipComment(ReadFile(tmp_ / "UP" / "FILE.ZIP")), "Banner\r\n");
  // The real tool still reads the archive and its comment.
  EXPECT_EQ(adapter_test::RunTool(tmp_ / "UP", {"unzip", "-tq", "FILE.ZIP"}), 0);

  // A file that is no zip makes the adapter fail and must stay byte for byte as written.
  WriteFile(tmp_ / "UP" / "NOTZIP.ZIP", "nothing like a zip file");
  EXPECT_GT(
      RunAdapter(tmp_.path(), "dos-zipcomment", {"-s", "COMMENT.TMP", "C:\\UP\\NOTZIP.ZIP"}).code,
      0);
  EXPECT_EQ(ReadFile(tmp_ / "UP" / "NOTZIP.ZIP"), "nothing like a zip file");
}

TEST_F(ArchiveEdit, ArjCommentReplacedAndReadBack) {
  WriteFile(tmp_ / "UP" / "FILE.ARJ", adapter_test::ArjArchive({{"ONE.TXT", "one"}}, kWhen));
  WriteFile(tmp_ / "comment.$$$", "Uploaded to Our Board\r\nSecond line\r\n");
  // The stored ARJ comment is checked by substring only, not by equality.
  auto run = RunAdapter(tmp_.path(), "dos-arj", {"c", "C:\\UP\\FILE.ARJ", "-zcomment.$$$"});
  EXPECT_EQ(run.code, 0) << run.output;
  const std::string stored = adapter_test::ArjComment(ReadFile(tmp_ / "UP" / "FILE.ARJ"));
  EXPECT_NE(stored.find("Uploaded to Our Board"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Second line"), std::string::npos) << stored;

  WriteFile(tmp_ / "COMMENT.TMP", "Banner only\r\n");
  run = RunAdapter(tmp_.path(), "dos-arj", {"c", "C:\\UP\\FILE.ARJ", "-zCOMMENT.TMP"});
  EXPECT_EQ(run.code, 0) << run.output;
  const std::string replaced = adapter_test::ArjComment(ReadFile(tmp_ / "UP" / "FILE.ARJ"));
  EXPECT_NE(replaced.find("Banner only"), std::string::npos) << replaced;
  // "Second line" disappearing shows that the second "c" replaces the comment instead of adding to
  // it.
  EXPECT_EQ(replaced.find("Second line"), std::string::npos) << replaced;
  EXPECT_EQ(archives::MemberNames(archives::ListArjMembers(ReadFile(tmp_ / "UP" / "FILE.ARJ"))),
            Names{"ONE.TXT"});
}

// The upload tester upper-cases every configuration value, the option words included.
TEST_F(ArchiveEdit, CommandWordsInAnyCase) {
  // The upper-cased forms of the delete and add words that kKinds holds.
  const struct {
    const char* kind;
    std::vector<std::string> del;
    std::vector<std::string> add;
  } cases[] = {
      {"ZIP", {"-D"}, {"-A"}},
      {"LZH", {"D", "-M"}, {"A"}},
      {"ARJ", {"D"}, {"A", "-E"}},
  };
  WriteFile(tmp_ / "SYSOP" / "BOARD.NFO", "ad");
  for (const auto& c : cases) {
    const Kind& kind = *std::find_if(std::begin(kKinds), std::end(kKinds),
                                     [&](const Kind& k) { return k.name == std::string(c.kind); });
    SCOPED_TRACE(kind.name);
    WriteFile(Archive(kind), kind.write({{"ONE.TXT", "one"}, {"AD.COM", "ad"}}, kWhen));
    auto run = Run(kind, c.del, {DosArchive(kind), "AD.COM"});
    EXPECT_EQ(run.code, 0) << run.output;
    run = Run(kind, c.add, {DosArchive(kind), "C:\\SYSOP\\BOARD.NFO"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Members(kind), (Names{"ONE.TXT", "BOARD.NFO"}));
  }
  WriteFile(tmp_ / "COMMENT.TMP", "Banner\r\n");
  // The comment command and its -z option in upper case.
  auto run = RunAdapter(tmp_.path(), "dos-arj", {"C", "C:\\UP\\FILE.ARJ", "-ZCOMMENT.TMP"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(adapter_test::ArjComment(ReadFile(tmp_ / "UP" / "FILE.ARJ")).find("Banner"),
            std::string::npos);
}

// Each line is malformed for its adapter: an unknown command, a missing member or file argument,
// or an unknown option. Exit code 200 marks that the adapter could not start its job, apart from
// the positive codes that failed edits give.
TEST_F(ArchiveEdit, BadCommandLinesAreRefused) {
  const struct {
    const char* program;
    std::vector<std::string> args;
  } cases[] = {
      {"dos-zip", {"-x", "C:\\UP\\FILE.ZIP", "A"}},
      {"dos-zip", {"C:\\UP\\FILE.ZIP"}},
      {"dos-zipcomment", {"-s", "C:\\UP\\FILE.ZIP"}},
      {"dos-lha", {"x", "C:\\UP\\FILE.LZH"}},
      {"dos-lha", {"e", "/q", "C:\\UP\\FILE.LZH", "C:\\UP\\"}},
      {"dos-arj", {"t", "C:\\UP\\FILE.ARJ"}},
      {"dos-arj", {"c", "C:\\UP\\FILE.ARJ"}},
      {"dos-unzip", {"-x", "C:\\UP\\FILE.ZIP", "C:\\UP\\"}},
  };
  for (const auto& c : cases) {
    // The trace reads c.args[0], so each case needs at least one argument.
    SCOPED_TRACE(std::string(c.program) + " " + c.args[0]);
    // A command line that does not fit: the adapter could not do its job (a fault).
    EXPECT_EQ(RunAdapter(tmp_.path(), c.program, c.args).code, 200);
  }
}

}  // namespace
