// Classification (step 1200): what kind of file the upload is.
//
//   extension        list (okextensions=)     result
//   ZIP, LZH, ARJ    any                      archive of that type
//   EXE              EXE or "*" in the list   first 80 bytes searched for a self-extractor:
//                                             "PKWARE INC." ZIP, "LHA'S SFX" LZH, "RJSX" ARJ
//                                             (upper-cased, in this order); else as below
//   any other        "*" or the extension     accepted untested: copied into the work directory
//   any other        neither                  unaccepted format
//
// A GIF upload with GIF testing enabled skips classification (the sequence's GIF short-cut).
#pragma once

#include <string_view>
#include <vector>

#include "archives/archive_kind.h"
#include "sift/config/tester_config.h"

namespace sift {

struct UploadRun;

enum class UploadKind { kArchive, kUntestedAccept, kUnaccepted };

// How many bytes at the start of an EXE are searched for a self-extractor signature.
inline constexpr std::size_t kSignatureBytes = 80;

// SelfExtractorType: the archive type whose signature the bytes hold (searched upper-cased).
archives::ArchiveKind SelfExtractorType(std::string_view first_bytes);

// ExtensionAccepted: accept-all, or an entry "*" or equal to the extension.
bool ExtensionAccepted(const TesterConfig& config, std::string_view extension);

// ClassifyUpload: sets the type flags, the extension of a self-extractor, untested-accept, and
// copies an untested-accepted upload into the work directory under its name.
UploadKind ClassifyUpload(UploadRun& run);

}  // namespace sift
