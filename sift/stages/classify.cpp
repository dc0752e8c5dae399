/*
 * Decides how an upload is handled from its extension. ZIP, LZH and ARJ are archives straight
 * away. An EXE may be recognised as a self-extractor by a signature in its first bytes, and is
 * then treated as that archive type with its extension rewritten. Other files are either accepted
 * untested or rejected against okextensions=. The archive type and the self-extracting and
 * untested flags are written to the outcome for the later stages.
 */
#include "sift/stages/classify.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "dosservices/strlib.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"

namespace sift {

using archives::ArchiveKind;
namespace {

// Read for sharing: a failed open or a short file gives what there is.
std::string FirstBytes(std::string_view path) {
  auto [error, file] = dos::DosFile::Open(path, dos::DosFile::Mode::kRead);
  if (error != 0) return {};
  std::string bytes(kSignatureBytes, '\0');
  int read_error = 0;
  // The text is trimmed to the bytes actually read; for example, a 30-byte file gives 30 bytes.
  bytes.resize(file.Read(bytes.data(), bytes.size(), read_error));
  return bytes;
}

bool ChecksForSelfExtractor(const TesterConfig& config) {
  // With accept-all and a non-empty list, every EXE is probed. Otherwise EXE must appear literally
  // in the list, and a "*" entry does not enable the probe here.
  if (config.accept_all && !config.ok_extensions.empty()) return true;
  return std::ranges::find(config.ok_extensions, "EXE") != config.ok_extensions.end();
}

void SetType(TestOutcome& outcome, ArchiveKind type) {
  outcome.archive = type;
}

}  // namespace

ArchiveKind SelfExtractorType(std::string_view first_bytes) {
  static constexpr std::array<std::pair<std::string_view, ArchiveKind>, 3> kSignatures = {{
      {"PKWARE INC.", ArchiveKind::kZip},
      {"LHA'S SFX", ArchiveKind::kLzh},
      {"RJSX", ArchiveKind::kArj},
  }};
  // Upper-casing lets "PKWare Inc." match. The table is searched in order, so bytes holding both
  // the ZIP and ARJ signatures count as ZIP.
  const std::string upper = dos::UpperCase(first_bytes);
  for (const auto& [signature, type] : kSignatures) {
    if (upper.find(signature) != std::string::npos) return type;
  }
  return ArchiveKind::kNone;
}

bool ExtensionAccepted(const TesterConfig& config, std::string_view extension) {
  if (config.accept_all) return true;
  return std::ranges::any_of(config.ok_extensions, [&](const std::string& entry) {
    // Entries compare exactly, so an entry must match the extension's case.
    return entry == "*" || entry == extension;
  });
}

UploadKind ClassifyUpload(UploadRun& run) {
  run.step_code = step::kClassify;
  TestOutcome& outcome = run.outcome;
  std::string& extension = run.upload.extension;

  // The three tests are independent, but only one extension can match.
  if (extension == "ZIP") SetType(outcome, ArchiveKind::kZip);
  if (extension == "LZH") SetType(outcome, ArchiveKind::kLzh);
  if (extension == "ARJ") SetType(outcome, ArchiveKind::kArj);
  if (outcome.archive != ArchiveKind::kNone) return UploadKind::kArchive;

  if (extension == "EXE" && ChecksForSelfExtractor(run.config)) {
    const ArchiveKind type = SelfExtractorType(FirstBytes(run.upload.path));
    if (type != ArchiveKind::kNone) {
      SetType(outcome, type);
      outcome.self_extracting = true;
      // Only the extension changes, so later extension checks treat the upload as that archive;
      // the path and name keep ".EXE".
      extension = type == ArchiveKind::kZip ? "ZIP" : type == ArchiveKind::kLzh ? "LZH" : "ARJ";
      return UploadKind::kArchive;
    }
  }

  if (!ExtensionAccepted(run.config, extension)) {
    run.step_code = step::kUnacceptedFormat;
    return UploadKind::kUnaccepted;
  }
  outcome.untested_accept = true;
  // The age check and the virus scan look at the work directory only.
  dos::CopyFile(run.upload.path, run.places.work_dir + "\\" + run.upload.name);
  return UploadKind::kUntestedAccept;
}

}  // namespace sift
