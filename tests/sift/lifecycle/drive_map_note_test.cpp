// The line that tells the sysop what DOSDRIVES made of a failing path.
#include "sift/lifecycle/drive_map_note.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DriveMapNoteTest, SaysWhatBecameOfAnUnmappedDrive) {
  struct Case {
    dos::PathDrive drive;
    std::string note;
  };
  const Case cases[] = {
      {{'C', false, "/", false, ""}, "DOSDRIVES is not set: C: is the host root /"},
      {{'C', false, "/", true, ""}, "DOSDRIVES maps no drive: C: is the host root /"},
      {{'C', false, "/", true, "DE"},
       "DOSDRIVES does not map C: (only D:, E:): C: is the host root /"},
      {{'Q', false, "", true, "C"}, "DOSDRIVES does not map Q: (only C:): Q: is not a drive"},
      {{'Q', false, "", false, ""}, "DOSDRIVES is not set: Q: is not a drive"},
      {{0, false, "/tmp/run", true, "C"},
       "DOSDRIVES maps no drive holding the current directory /tmp/run (only C:)"},
      // A mapped drive needs no note, whatever else the map holds.
      {{'C', true, "/srv/bbs", true, "C"}, ""},
      {{'D', true, "/mnt/files", true, "CD"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(sift::DriveMapNote(c.drive), c.note);
  }
}

}  // namespace
