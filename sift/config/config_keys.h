// The 34 keys of a configuration file, the one list that sift and svalid both use.
//
// kConfigKeys is the order in which sift reads them (the order names the key of an error
// report). svalid reports them in the same order, except that its report lists recompath=
// before sshellpath=; kValidatorKeyOrder is derived from kConfigKeys so the two cannot drift.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sift {

inline constexpr std::size_t kConfigKeyCount = 34;

inline constexpr std::array<std::string_view, kConfigKeyCount> kConfigKeys{
    "handshake=",     "bbsname=",      "faildir=",     "tcanpath=",     "agedays=",
    "dizindesc=",     "dateindesc=",   "filesindesc=", "sendusermsg=",  "sendsysopmsg=",
    "sendmsgtomain=", "msgdir=",       "commentpath=", "dizincomment=", "addfilepath=",
    "zippath=",       "zipparms=",     "unzippath=",   "unzipparms=",   "lhapath=",
    "arjpath=",       "tdcheckpath=",  "scanpath=",    "scanparms=",    "scanerrorlevel=",
    "sshellpath=",    "recompath=",    "delfpath=",    "pixspecpath=",  "pixspecparms=",
    "zdcspath=",      "okextensions=", "crcpath=",     "lstpath="};

namespace config_keys_detail {

constexpr std::array<std::string_view, kConfigKeyCount> ValidatorOrder() {
  std::array<std::string_view, kConfigKeyCount> keys = kConfigKeys;
  std::size_t shell = 0;
  std::size_t recomp = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == "sshellpath=") shell = i;
    if (keys[i] == "recompath=") recomp = i;
  }
  const std::string_view first = keys[shell];
  keys[shell] = keys[recomp];
  keys[recomp] = first;
  return keys;
}

}  // namespace config_keys_detail

// The keys in the order of svalid's report.
inline constexpr std::array<std::string_view, kConfigKeyCount> kValidatorKeyOrder =
    config_keys_detail::ValidatorOrder();

}  // namespace sift
