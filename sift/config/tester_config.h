// TesterConfig: the 34 keys of a conference's configuration file after normalisation.
//
// The file is plain text of key=value lines, at most 200 of them. A line supplies a key when,
// in lower case, it begins with the key text including its "=" (so the key starts in column 1
// and "scanpath =X" supplies nothing); every other line is a comment. The value is everything
// after the first "=", and the last line that supplies a key wins. Every key is required.
//
// Normalisation of a value, in this order: empty -> the run ends (step 520, "Missing value
// for: "); a yes-word (yes y enable enabled true on, compared in lower case and untrimmed) -> "Y",
// a no-word (no n disable disabled false off none) -> ""; upper-cased except bbsname=; blanks
// (only blanks) trimmed at both ends. So "yes " is not a yes-word and stays "YES".
//
//   line                          value
//   SCANPATH=D:\Scan\Scan.exe     scanpath = "D:\SCAN\SCAN.EXE"   (key case ignored)
//    scanpath=X                   nothing (leading blank)
//   bbsname=My Board              bbsname = "My Board"            (case kept)
//   msgdir=none                   msgdir = "\"                    ("\" always appended)
//   handshake=yes                 handshake = 0                   ("Y" reads as 0)
//   okextensions=TXT; DOC ;.GIF   ok_extensions = TXT, DOC, GIF
//
// Reading the configuration is text only: the files and directories its values name are looked
// at by the run once it is read (sift/lifecycle/config_places.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sift/config/config_keys.h"

namespace sift {

struct TesterConfig {
  std::int16_t handshake = 0;
  std::string bbsname;
  std::string faildir;
  std::string tcanpath;
  std::int32_t agedays = 0;
  std::string dizindesc;
  std::string dateindesc;
  std::string filesindesc;
  std::string sendusermsg;
  std::string sendsysopmsg;
  std::string sendmsgtomain;
  std::string msgdir;
  std::string commentpath;
  std::string dizincomment;
  std::string addfilepath;
  std::string zippath;
  std::string zipparms;
  std::string unzippath;
  std::string unzipparms;
  std::string lhapath;
  std::string arjpath;
  std::string tdcheckpath;
  std::string scanpath;
  std::string scanparms;
  std::int16_t scanerrorlevel = 0;
  std::string sshellpath;
  std::string recompath;
  std::string delfpath;
  std::string pixspecpath;
  std::string pixspecparms;
  std::string zdcspath;
  std::string okextensions;
  std::string crcpath;
  std::string lstpath;

  // The accepted-extension list from okextensions= (entries without a leading ".").
  std::vector<std::string> ok_extensions;
  bool accept_all = false;   // an entry "*": every extension is accepted untested
  bool gif_enabled = false;  // an entry "GIF" or "*" while pixspecpath= names a program
};

// The most lines a configuration file may have; one more ends the run (step 510).
inline constexpr std::size_t kMaxConfigLines = 200;

// The commentpath= value that chooses the pass banner instead of a comment file.
inline constexpr std::string_view kCommentBanner = "SIFTER";

// IsOn: a switch is on exactly when its normalised value is "Y".
inline bool IsOn(std::string_view value) {
  return value == "Y";
}

// FindKeyValue: the raw value of the last line that supplies the key, or nothing.
std::optional<std::string> FindKeyValue(const std::vector<std::string>& lines,
                                        std::string_view key);

// NormaliseValue: a non-empty raw value after the yes/no words, upper-casing (not for
// bbsname=) and blank trimming.
std::string NormaliseValue(std::string_view key, std::string_view raw_value);

struct ExtensionList {
  std::vector<std::string> entries;
  bool accept_all = false;
  bool gif_enabled = false;
};

// ParseOkExtensions: the accepted-extension list of a normalised okextensions= value; split at
// ";" (both sides trimmed) when it holds one, else the one entry; a leading "." dropped.
ExtensionList ParseOkExtensions(std::string_view value, bool pixspec_configured);

// What a read of the configuration tells its caller while it goes (may be left empty).
struct ConfigReadEvents {
  std::function<void(std::string_view key)> looking_up;  // before each key's lookup
};

// ParseTesterConfig: looks every key up in the lines in the fixed order, reporting each key
// before its lookup; a missing or empty key ends the run there (error 0), a number too large
// for its key with an overflow (error 6).
TesterConfig ParseTesterConfig(const std::vector<std::string>& lines,
                               const ConfigReadEvents& events = {});

// A program that a key names, for the checks before a run and the naming of a tool's fault.
struct ConfiguredProgram {
  std::string_view key;  // "scanpath=", ...
  std::string path;      // the normalised value: a DOS path (commands as the runner gets them)
};

// ConfiguredPrograms: the runner (sshellpath=) and every program key that is set (not "none"),
// in key order.
std::vector<ConfiguredProgram> ConfiguredPrograms(const TesterConfig& config);

// ProgramKey: the key whose value is this program path ("sshellpath=" first); empty when none.
std::string_view ProgramKey(const TesterConfig& config, std::string_view path);

// ConfigFileName: SIFTnnn.CFG for a conference whose number has 1 to 3 characters (sign
// included), SIFT000.CFG for any other.
std::string ConfigFileName(int conference);

}  // namespace sift
