// VIRUS.LOG's record of one detection.
#include "sift/failure/board_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VirusLogTextTest, TheThreeLinesAndTheNamesTheScannerGave) {
  // The first three lines are every board's VIRUS.LOG as its readers know it, byte for byte.
  const std::string three =
      "VIRUS DETECTED! \r\nVirus found in C:\\UP\\FILE.ZIP\r\n03-05-1996 at 14:07:09\r\n";
  struct Case {
    std::vector<std::string> names;
    std::string text;
  };
  const Case cases[] = {
      {{}, three},
      {{"Eicar-Test-Signature"}, three + "Virus name: Eicar-Test-Signature\r\n"},
      {{"Eicar-Test-Signature", "Win.Test.Other"},
       three + "Virus names: Eicar-Test-Signature, Win.Test.Other\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    EXPECT_EQ(sift::VirusLogText("C:\\UP\\FILE.ZIP", c.names, {1996, 3, 5, 14, 7, 9}), c.text);
  }
}

}  // namespace
