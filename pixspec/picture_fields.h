// The picture's name and size as the report, the upload log and the description show them.
//
//   ShortName("C:\UP\A.GIF") == "A.GIF        "     SizeText(1234) == "  1234"
//   SizeText(1234567) == "%1234567"                  FileSizeText("NONE.GIF") == ""
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pixspec {

// ShortName: the name after the last "\" of the picture's name, padded or cut to 13 characters.
std::string ShortName(std::string_view gif_name);

// SizeText: a size right-aligned in 6 characters ("%" and all digits when wider).
std::string SizeText(std::int64_t size);

// FileSizeText: the named file's size as SizeText shows it; empty when there is no such file.
std::string FileSizeText(std::string_view name);

}  // namespace pixspec
