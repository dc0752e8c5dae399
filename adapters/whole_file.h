// Whole host files read into memory and written back, for the archive rewrites of the adapters.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace adapters {

// ReadWholeFile: a host file's bytes; nothing when it cannot be read (errno says why).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// WriteWholeFile: replaces a host file's bytes; false when that fails (errno says why).
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace adapters
