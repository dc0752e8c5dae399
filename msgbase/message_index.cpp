/*
 * Locates the index beside the base and each message's 4-byte entry in it; a number below the
 * lowest has no entry, so the subtraction cannot wrap.
 */
#include "msgbase/message_index.h"

namespace msgbase {

std::string IndexPath(std::string_view base_path) {
  return std::string(base_path) + ".NDX";
}

std::optional<std::uint64_t> IndexEntryOffset(std::uint32_t number, std::uint32_t lowest) {
  if (number < lowest) return std::nullopt;
  return static_cast<std::uint64_t>(number - lowest) * kIndexEntrySize;
}

}  // namespace msgbase
