/*
 * Tests how the tester configuration is read and parsed: `ParseTesterConfig` over lines of text,
 * `ParseOkExtensions` over an extension list, `ReadTesterConfig` over a file on disk,
 * `ConfigFileName` from a conference number, and the two published key orders. Most cases start
 * from `BaseConfigLines` and append lines after it. Parses given `ConfigEventsFor(run)` leave the
 * step code and the offending key in the `UploadRun`, and they abort by throwing `RunAbort`. The
 * tests read both the run's fields and the abort's error number after the catch.
 */
#include "sift/config/tester_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sift/errors/run_abort.h"
#include "sift/lifecycle/read_config.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

using sift::TesterConfig;
using sift_test::BaseConfigLines;

// A run whose local console output is kept for the test.
struct QuietRun {
  std::string console;
  // `console` is declared first, so it is constructed before `run` by member order, and `run`'s
  // output callback can append to it from its first byte.
  sift::UploadRun run{[this](std::string_view bytes) { console += bytes; }};
};

TEST(TesterConfigTest, LinesAndTheValuesTheyGive) {
  using Getter = std::function<std::string(const TesterConfig&)>;
  const Getter scanpath = [](const TesterConfig& c) { return c.scanpath; };
  const Getter dizindesc = [](const TesterConfig& c) { return c.dizindesc; };
  const Getter bbsname = [](const TesterConfig& c) { return c.bbsname; };
  const Getter msgdir = [](const TesterConfig& c) { return c.msgdir; };
  const Getter scanparms = [](const TesterConfig& c) { return c.scanparms; };
  // Numeric fields are turned into text so that one `Getter` type serves string and number cases
  // alike in the table below.
  const Getter handshake = [](const TesterConfig& c) { return std::to_string(c.handshake); };
  const Getter agedays = [](const TesterConfig& c) { return std::to_string(c.agedays); };
  const Getter level = [](const TesterConfig& c) { return std::to_string(c.scanerrorlevel); };
  struct Case {
    std::vector<std::string> extra_lines;  // after the base lines, so they win
    Getter get;
    std::string expected;
  };
  const Case cases[] = {
      {{"SCANPATH=D:\\Scan\\Scan.exe"}, scanpath, "D:\\SCAN\\SCAN.EXE"},  // key case ignored
      {{" scanpath=D:\\LEADING"}, scanpath, ""},  // a leading blank supplies nothing
      {{"scanpath =D:\\SPACED"}, scanpath, ""},   // nor a blank before the "="
      {{"scanpath=D:\\FIRST", "scanpath=D:\\SECOND"}, scanpath, "D:\\SECOND"},
      {{"scanpath=  d:\\padded  "}, scanpath, "D:\\PADDED"},
      {{"scanpath=NONE"}, scanpath, ""},
      {{"scanpath=x=y"}, scanpath, "X=Y"},  // the value starts after the first "="
      {{"dizindesc=yes"}, dizindesc, "Y"},
      {{"dizindesc=Enabled"}, dizindesc, "Y"},
      {{"dizindesc=ON"}, dizindesc, "Y"},
      {{"dizindesc=yes "}, dizindesc, "YES"},  // words are compared untrimmed: not a switch
      {{"dizindesc=False"}, dizindesc, ""},
      {{"dizindesc=n"}, dizindesc, ""},
      {{"bbsname=My Mixed Board"}, bbsname, "My Mixed Board"},
      {{"bbsname=On"}, bbsname, "Y"},
      {{std::string("bbsname=Bin\x01\xFF\x00"
                    "ary",
                    17)},
       bbsname,
       std::string("Bin\x01\xFF\x00"
                   "ary",
                   9)},
      {{"msgdir=none"}, msgdir, "\\"},
      {{"msgdir=c:\\msgs"}, msgdir, "C:\\MSGS\\"},
      {{"msgdir=C:\\MSGS\\"}, msgdir, "C:\\MSGS\\"},
      {{"scanparms=    "}, scanparms, ""},  // only blanks: empty, and no error
      {{"handshake=yes"}, handshake, "0"},  // "Y" reads as the number 0
      {{"handshake=2"}, handshake, "2"},
      {{"handshake=2.5"}, handshake, "2"},  // halves round to even
      {{"agedays=abc"}, agedays, "0"},
      {{"agedays=  90 days"}, agedays, "90"},
      {{"agedays=100000"}, agedays, "100000"},  // 32 bits
      {{"scanerrorlevel=-1"}, level, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra_lines.back());
    // Each case rebuilds the list from `BaseConfigLines`, so one case's extra lines never reach
    // the next case.
    std::vector<std::string> lines = BaseConfigLines();
    lines.insert(lines.end(), c.extra_lines.begin(), c.extra_lines.end());
    // Text only: no run, no files.
    EXPECT_EQ(c.get(sift::ParseTesterConfig(lines)), c.expected);
  }
}

TEST(TesterConfigTest, AcceptedExtensionForms) {
  struct Case {
    std::string value;
    bool pixspec;
    std::vector<std::string> entries;
    bool accept_all;
    bool gif_enabled;
  };
  const Case cases[] = {
      {".TXT", false, {"TXT"}, false, false},
      {"TXT", false, {"TXT"}, false, false},
      {"TXT; DOC ;.GIF", true, {"TXT", "DOC", "GIF"}, false, true},
      {"TXT;GIF", false, {"TXT", "GIF"}, false, false},  // GIF needs pixspecpath=
      {"*", true, {"*"}, true, true},
      {"TXT;;*", false, {"TXT", "", "*"}, true, false},
      {"", false, {""}, false, false},  // NONE: one empty entry that accepts nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Pieces are split on ";", trimmed, and stripped of a leading dot; empty pieces stay as ""
    // entries. For example, "TXT; DOC ;.GIF" with `pixspec` gives TXT, DOC and GIF. A "*" anywhere
    // sets `accept_all`, and `gif_enabled` needs `pixspec` as well as a GIF or "*" entry.
    const sift::ExtensionList list = sift::ParseOkExtensions(c.value, c.pixspec);
    EXPECT_EQ(list.entries, c.entries);
    EXPECT_EQ(list.accept_all, c.accept_all);
    EXPECT_EQ(list.gif_enabled, c.gif_enabled);
  }
}

TEST(TesterConfigTest, MissingOrEmptyKeyStopsAtStep520WithTheKey) {
  struct Case {
    std::string drop;   // the key whose line is dropped
    std::string added;  // a line put in its place
  };
  // The "bbsname=" case keeps the key but gives it no value, and it must abort just like a dropped
  // line.
  const Case cases[] = {{"sendmsgtomain=", ""}, {"bbsname=", "bbsname="}, {"lstpath=", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    std::vector<std::string> lines;
    for (const std::string& line : BaseConfigLines()) {
      // Every line starting with the key is removed, so no base line can still supply it.
      if (!line.starts_with(c.drop)) lines.push_back(line);
    }
    if (!c.added.empty()) lines.push_back(c.added);
    QuietRun quiet;
    try {
      // The step code and key are checked after the catch, so the parser must store them in the
      // run through these events before it throws.
      sift::ParseTesterConfig(lines, sift::ConfigEventsFor(quiet.run));
      ADD_FAILURE() << "no abort";
    } catch (const sift::RunAbort& abort) {
      EXPECT_EQ(abort.error_number(), 0);
      EXPECT_EQ(quiet.run.step_code, sift::step::kLookUpConfigKey);
      EXPECT_EQ(quiet.run.config_key, c.drop);
    }
  }
}

TEST(TesterConfigTest, NumberTooLargeIsAnOverflow) {
  std::vector<std::string> lines = BaseConfigLines();
  // `agedays=100000` parses in an earlier case, yet `handshake=40000` aborts, so handshake allows
  // a narrower range. The key is reported with its "=".
  lines.push_back("handshake=40000");
  QuietRun quiet;
  try {
    sift::ParseTesterConfig(lines, sift::ConfigEventsFor(quiet.run));
    ADD_FAILURE() << "no abort";
  } catch (const sift::RunAbort& abort) {
    EXPECT_EQ(abort.error_number(), 6);
    EXPECT_EQ(quiet.run.config_key, "handshake=");
  }
}

// Values that name files and directories are text to the parser: nothing is looked up, made or
// dropped, and nothing is shown (config_places_test.cpp has the run's checks).
TEST(TesterConfigTest, PlacesAreTakenAsText) {
  testing_support::TempDir dir;
  // Relative names such as "missing.txt" would resolve inside this empty directory, so the final
  // check at the end would catch any file made or looked up.
  testing_support::ScopedCwd cwd(dir.path());
  struct Case {
    std::string line;
    std::string TesterConfig::*field;
    std::string value;
  };
  const Case cases[] = {
      {"commentpath=missing.txt", &TesterConfig::commentpath, "MISSING.TXT"},
      {"commentpath=sifter", &TesterConfig::commentpath, "SIFTER"},
      {"faildir=failed", &TesterConfig::faildir, "FAILED"},
      {"scanpath=Q:\\NO\\DRIVE", &TesterConfig::scanpath, "Q:\\NO\\DRIVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> lines = BaseConfigLines();
    lines.push_back(c.line);
    QuietRun quiet;
    // The member pointer picks which field each case reads from the parsed config.
    EXPECT_EQ(sift::ParseTesterConfig(lines, sift::ConfigEventsFor(quiet.run)).*c.field, c.value);
    EXPECT_EQ(quiet.console, "");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(TesterConfigTest, AtMost200LinesAreRead) {
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  for (std::size_t total : {200u, 201u}) {
    SCOPED_TRACE(total);
    std::vector<std::string> lines = BaseConfigLines();
    while (lines.size() < total) lines.insert(lines.begin(), "; comment");
    testing_support::WriteFile(dir / "SIFT000.CFG", sift_test::ConfigText(lines));
    QuietRun quiet;
    // A relative name, resolved in the working directory set above.
    quiet.run.places.config_path = "SIFT000.CFG";
    if (total == 200) {
      EXPECT_NO_THROW(sift::ReadTesterConfig(quiet.run));
      continue;
    }
    try {
      sift::ReadTesterConfig(quiet.run);
      ADD_FAILURE() << "no abort";
    } catch (const sift::RunAbort& abort) {
      EXPECT_EQ(abort.error_number(), 9);
      EXPECT_EQ(quiet.run.step_code, sift::step::kReadConfigFile);
    }
  }
}

TEST(TesterConfigTest, ConferenceToConfigurationFile) {
  const std::pair<int, std::string> cases[] = {
      {0, "SIFT000.CFG"},    {7, "SIFT007.CFG"},  {12, "SIFT012.CFG"},  {123, "SIFT123.CFG"},
      {1234, "SIFT000.CFG"}, {-5, "SIFT0-5.CFG"}, {-100, "SIFT000.CFG"}};
  // The number's text is padded with zeros to three characters, so 7 gives "007" and -5 gives
  // "0-5". Text longer than three characters, such as 1234 or -100, falls back to SIFT000.CFG.
  for (const auto& [conference, name] : cases) {
    SCOPED_TRACE(conference);
    EXPECT_EQ(sift::ConfigFileName(conference), name);
  }
}

// The validator's report lists recompath= before sshellpath=; every other key keeps its place.
TEST(ConfigKeysTest, ValidatorOrderDiffersOnlyInTheRunnerAndCommentKeys) {
  // Checking the sizes first keeps the indexing of `kValidatorKeyOrder` in the loop within range.
  ASSERT_EQ(sift::kConfigKeys.size(), sift::kValidatorKeyOrder.size());
  for (std::size_t i = 0; i < sift::kConfigKeys.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 25 || i == 26) continue;
    EXPECT_EQ(sift::kValidatorKeyOrder[i], sift::kConfigKeys[i]);
  }
  EXPECT_EQ(sift::kConfigKeys[25], "sshellpath=");
  EXPECT_EQ(sift::kConfigKeys[26], "recompath=");
  EXPECT_EQ(sift::kValidatorKeyOrder[25], "recompath=");
  EXPECT_EQ(sift::kValidatorKeyOrder[26], "sshellpath=");
}

}  // namespace
