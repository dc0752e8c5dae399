#include "msgbase/msgloc.h"

#include <cstddef>

#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "dosservices/text_lines.h"

namespace msgbase {

namespace {

constexpr std::size_t kNamesFileLine = 31;
constexpr std::size_t kLinesPerConference = 33;
constexpr std::size_t kBaseLineInBlock = 10;

}  // namespace

MsglocResult MSGLOC(std::string_view pcboard_dat_path, int conference) {
  MsglocResult out;
  if (conference < 0 || conference > kMaxConference) return out;
  if (!dos::FileExists(pcboard_dat_path)) return out;
  const dos::ReadFileResult dat = dos::ReadWholeFile(pcboard_dat_path);
  if (dat.error != 0) return out;
  const std::vector<std::string> dat_lines = dos::SplitTextLines(dat.bytes);
  if (dat_lines.size() < kNamesFileLine) return out;
  const std::string& names_path = dat_lines[kNamesFileLine - 1];

  if (!dos::FileExists(names_path)) return out;
  const dos::ReadFileResult names = dos::ReadWholeFile(names_path);
  if (names.error != 0) return out;
  const std::vector<std::string> name_lines = dos::SplitTextLines(names.bytes);
  // Conference 2 gives 2 x 33 + 10 = 76, the tenth line of the third block.
  const std::size_t wanted =
      static_cast<std::size_t>(conference) * kLinesPerConference + kBaseLineInBlock;
  if (name_lines.size() < wanted) return out;
  out.base_path = name_lines[wanted - 1];
  // The path is already set here, so a result of 1 can still carry the line that was read.
  out.result = dos::FileExists(out.base_path) ? 0 : 1;
  return out;
}

}  // namespace msgbase
