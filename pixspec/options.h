// TesterOptions and the option language of the command line and the configuration line.
//
//   "/B:2/D FILE.GIF"  tokens "/B:2", "/D", "FILE.GIF"
//   /P:12              port 2 (one-digit options take the token's last character)
//   /N:0               node 1
//   /M:640X480         minimum width 640, height 480, colours 0 (only upper-case X separates)
//   /C or /C:          configuration file PIXSPEC.CFG;  /L or /L:  upload log GIFLOG
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pixspec {

struct TesterOptions {
  std::string gifName;
  int bbsType = 0;
  std::string configFile;
  bool dupCheck = false;
  bool eraseBad = false;
  std::string descFile;
  std::string logFile;
  std::int32_t minWidth = 0;
  std::int32_t minHeight = 0;
  std::int32_t minColours = 0;
  std::int32_t node = 0;
  int port = 0;
  int resPosition = 1;
  int resStyle = 0;
  bool skipTest = false;
  bool forcePrivate = false;
  bool upperCase = false;  // recorded only: the description keeps the caller's case
  std::string extractFile;
  bool showDetail = false;
  bool configRead = false;
};

// NextToken: strips blanks around `text`, cuts off its first token (the first character and
// everything up to the next blank or "/") and leaves the rest in `text`.
std::string NextToken(std::string& text);

// ApplyToken: applies one token to the options; unknown options are ignored silently.
void ApplyToken(TesterOptions& options, std::string_view token);

// ParseOptionText: applies every token of the text in order.
void ParseOptionText(TesterOptions& options, std::string text);

// ApplyNodeEnvironment: with a node set (/N), a non-empty PCBNODE value replaces it.
void ApplyNodeEnvironment(TesterOptions& options, const std::optional<std::string>& pcbnode);

}  // namespace pixspec
