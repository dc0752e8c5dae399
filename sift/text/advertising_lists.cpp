#include "sift/text/advertising_lists.h"

#include <charconv>

#include "dosservices/strlib.h"
#include "dosservices/trim.h"

namespace sift {

namespace {

constexpr std::size_t kCrcFieldWidth = 8;
constexpr std::size_t kNameFieldWidth = 12;

// NextField: one comma-separated field from the front of `rest`, which moves past it and its
// comma. A quoted field ends at its closing quote; anything up to the next comma is dropped.
// List files are typed by hand: tabs count as blanks around their fields.
std::string NextField(std::string_view& rest) {
  rest = dos::TrimLeading(rest, dos::kBlankOrTab);
  std::string_view field;
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const std::size_t close = rest.find('"');
    field = rest.substr(0, close);
    rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
  } else {
    field = dos::Trim(rest.substr(0, rest.find(',')), dos::kBlankOrTab);
  }
  const std::size_t comma = rest.find(',');
  rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
  return std::string(field);
}

}  // namespace

CrcListEntry ParseCrcListLine(std::string_view line) {
  CrcListEntry entry;
  std::string crc = NextField(line);
  std::string name = NextField(line);
  if (crc.size() > kCrcFieldWidth) crc.resize(kCrcFieldWidth);
  if (name.size() > kNameFieldWidth) name.resize(kNameFieldWidth);
  entry.crc = std::string(dos::Trim(crc, dos::kBlankOrTab));
  entry.name = std::move(name);
  return entry;
}

std::string CrcHexText(std::uint32_t crc) {
  std::string text(8, '0');
  const auto end = std::to_chars(text.data(), text.data() + text.size(), crc, 16).ptr;
  text.resize(static_cast<std::size_t>(end - text.data()));
  return dos::UpperCase(text);
}

std::string NameListEntry(std::string_view line) {
  return std::string(dos::Trim(line.substr(0, kNameFieldWidth), dos::kBlankOrTab));
}

}  // namespace sift
