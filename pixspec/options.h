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

#include "pixspec/description_text.h"

namespace pixspec {

// The board whose description file /B: names. /B: takes any digit: 4-9 name no format, so the
// description step finds no description in the file.
enum class BoardType : int { kNone = 0, kProDoor = 1, kPcBoard = 2, kProDoor344 = 3 };

// How /T: writes the resolution: /T:2 without brackets, every other digit with them.
enum class ResolutionStyle { kBrackets, kNoBrackets };

// Whether the configuration file's option line has been applied (once per run).
enum class ConfigLine { kNotRead, kRead };

struct TesterOptions {
  std::string gif_name;
  BoardType board_type = BoardType::kNone;
  std::string config_file;
  bool dup_check = false;
  bool erase_bad = false;
  std::string desc_file;
  std::string log_file;
  std::int32_t min_width = 0;
  std::int32_t min_height = 0;
  std::int32_t min_colours = 0;
  std::int32_t node = 0;
  int port = 0;
  ResolutionPosition res_position = ResolutionPosition::kEndOfFirstLine;
  ResolutionStyle res_style = ResolutionStyle::kBrackets;
  bool skip_test = false;
  bool force_private = false;
  bool upper_case = false;  // recorded only: the description keeps the caller's case
  std::string extract_file;
  bool show_detail = false;
  ConfigLine config_line = ConfigLine::kNotRead;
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
