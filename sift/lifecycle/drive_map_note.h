// DriveMapNote: one line for the error report when the path that failed lies on a drive that
// DOSDRIVES does not map, so that a sysop who forgot the variable (or one entry of it) sees where
// the path went instead of hunting a file that is there all along. For C:\PCB\CALLER1:
//
//   DOSDRIVES unset or empty   DOSDRIVES is not set: C: is the host root /
//   only bad entries           DOSDRIVES maps no drive: C: is the host root /
//   D=/srv/bbs                 DOSDRIVES does not map C: (only D:): C: is the host root /
//   C=/srv/bbs                 (none: the drive is mapped)
//
// For Q:\X.ZIP with C=/srv/bbs: "DOSDRIVES does not map Q: (only C:): Q: is not a drive"; for a
// relative name in /tmp/run, which no drive holds: "DOSDRIVES maps no drive holding the current
// directory /tmp/run (only C:)".
#pragma once

#include <string>

#include "dosservices/dospath.h"

namespace sift {

// DriveMapNote: the line for a path's drive as above; empty when DOSDRIVES maps it.
std::string DriveMapNote(const dos::PathDrive& drive);

}  // namespace sift
