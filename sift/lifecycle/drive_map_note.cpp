/*
 * Builds the error-report note telling why DOSDRIVES leaves a failed path's drive unmapped, or
 * returns an empty string when the drive is mapped.
 */
#include "sift/lifecycle/drive_map_note.h"

namespace sift {

namespace {

// "C:, D:" for the letters "CD".
std::string LetterList(const std::string& letters) {
  std::string text;
  for (const char letter : letters) {
    if (!text.empty()) text += ", ";
    text += letter;
    text += ':';
  }
  return text;
}

}  // namespace

std::string DriveMapNote(const dos::PathDrive& drive) {
  if (drive.mapped) return {};
  const std::string only =
      drive.mapped_letters.empty() ? "" : " (only " + LetterList(drive.mapped_letters) + ")";
  if (drive.letter == 0) {
    return "DOSDRIVES maps no drive holding the current directory " + drive.root.string() + only;
  }
  const std::string letter = std::string(1, drive.letter) + ":";
  // The cause is chosen in this order: variable unset, no usable entry, then this letter absent.
  // For example, letter Q with mapped letters "C" gives "DOSDRIVES does not map Q: (only C:)".
  std::string note = !drive.drives_set              ? "DOSDRIVES is not set"
                     : drive.mapped_letters.empty() ? "DOSDRIVES maps no drive"
                                                    : "DOSDRIVES does not map " + letter + only;
  note += ": " + letter;
  note += drive.root.empty() ? " is not a drive" : " is the host root " + drive.root.string();
  return note;
}

}  // namespace sift
