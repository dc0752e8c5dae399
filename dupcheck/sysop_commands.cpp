/*
 * Carries out the sysop's three commands against the content index: building it from directories,
 * dropping files from it, and printing its totals. Each command opens the index named in the
 * settings and works through the indexer or inside an explicit transaction. Any IndexError goes
 * down the same failure path, which writes a fault line into the tool report, prints a cleaned
 * reason and returns exit code 5. For indexing, every directory argument is resolved and checked
 * before the index is opened, so one bad path fails the run without touching the store.
 */
#include "dupcheck/sysop_commands.h"

#include <cstdio>
#include <system_error>

#include "dosservices/console.h"
#include "dosservices/control_characters.h"
#include "dosservices/dospath.h"
#include "dupcheck/content_index.h"
#include "dupcheck/indexer.h"
#include "dupcheck/upload_check.h"

namespace dupcheck {

namespace fs = std::filesystem;

namespace {

// Adds the line end here, while the progress redraw calls ConsoleWrite directly so it can stay on
// one line.
void Say(const std::string& line) {
  dos::ConsoleWrite(line + "\n");
}

// The tool report gets the raw reason, but the console copy has control characters blanked, so a
// path inside the reason cannot drive the terminal.
int Fail(std::string_view reason) {
  ReportFault(reason);
  Say("Duplicate check failed: " + dos::BlankControlCharacters(reason) + ".");
  return kExitInternalError;
}

std::string Rate(const IndexCounts& c) {
  // A run that takes zero seconds reports 0 files/s instead of dividing by zero. For example, 1200
  // files seen in 4 seconds gives "300", since "%.0f" rounds to whole files.
  const double per_second = c.seconds > 0 ? static_cast<double>(c.seen) / c.seconds : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", per_second);
  return text;
}

// Seen, added, archives and unchanged always appear; the other counts appear only when nonzero.
// For example, 10 seen, 7 added, 2 archives and 3 unchanged gives "10 files: 7 indexed (2
// archives), 3 unchanged; <rate> files/s".
std::string CountsLine(const IndexCounts& c) {
  std::string line = std::to_string(c.seen) + " files: " + std::to_string(c.added) + " indexed (" +
                     std::to_string(c.archives) + " archives), " + std::to_string(c.unchanged) +
                     " unchanged";
  if (c.damaged > 0) line += ", " + std::to_string(c.damaged) + " damaged archives taken whole";
  if (c.unchecked > 0) {
    line += ", " + std::to_string(c.unchecked) + " archives left out (their headers disagree)";
  }
  if (c.failed > 0) line += ", " + std::to_string(c.failed) + " unreadable";
  if (c.removed > 0) line += ", " + std::to_string(c.removed) + " gone";
  return line + "; " + Rate(c) + " files/s";
}

}  // namespace

int RunIndex(const std::vector<std::string>& dos_dirs, const Settings& settings) {
  std::vector<fs::path> dirs;
  for (const std::string& text : dos_dirs) {
    const dos::ResolvedPath resolved = dos::ResolvePath(text);
    std::error_code ec;
    if (resolved.error != 0 || !fs::is_directory(resolved.host, ec)) {
      return Fail("directory not found: " + text);
    }
    dirs.push_back(resolved.host);
  }
  try {
    const std::unique_ptr<ContentIndex> index = OpenContentIndex(settings.index);
    // A read-only index is refused before any directory is walked, not partway through.
    if (index->read_only()) return Fail("index " + Shown(settings.index) + " is read-only");
    const bool terminal = dos::ConsoleIsTerminal();
    IndexCounts counts =
        IndexDirectories(*index, dirs, {settings.lha_program, settings.extract_cap_bytes},
                         [&](const IndexCounts& c) {
                           // "\r" returns to the start of the line, and "\x1b[K" erases what a
                           // longer earlier line left on the right.
                           if (terminal) dos::ConsoleWrite("\r" + CountsLine(c) + "\x1b[K");
                         });
    // Clears the last progress line so the summary is printed in its place.
    if (terminal) dos::ConsoleWrite("\r\x1b[K");
    Say("Indexed " + CountsLine(counts) + ".");
    // An unreadable folder does not fail the run: its files stay in the index and the exit code
    // stays 0.
    if (counts.walk_incomplete) Say("Some folders could not be read; their files were kept.");
    return 0;
  } catch (const IndexError& error) {
    return Fail(error.what());
  }
}

int RunForget(const std::vector<std::string>& dos_paths, const Settings& settings) {
  try {
    const std::unique_ptr<ContentIndex> index = OpenContentIndex(settings.index);
    // Every removal goes into one write transaction, and Commit is reached only after every path
    // has resolved, so an early Fail return leaves it uncommitted.
    ContentIndex::Transaction write(*index, ContentIndex::Transaction::Kind::kWrite);
    std::int64_t forgotten = 0;
    for (const std::string& text : dos_paths) {
      const dos::ResolvedPath resolved = dos::ResolvePath(text);
      if (resolved.error != 0) return Fail("path not found: " + text);
      std::error_code ec;
      // Uses the same absolute, normalized form under which CheckUpload records a file, so a
      // relative or dotted argument still matches.
      const std::string path = fs::absolute(resolved.host, ec).lexically_normal().string();
      // Both lookups run for each argument, one for an exact file and one for every file below the
      // path as a directory.
      if (std::optional<KnownFile> file = index->FindByPath(path)) {
        index->Remove(file->id);
        ++forgotten;
      }
      for (const KnownFile& file : index->FilesUnder(path)) {
        index->Remove(file.id);
        ++forgotten;
      }
    }
    write.Commit();
    Say("Forgot " + std::to_string(forgotten) + (forgotten == 1 ? " file." : " files."));
    return 0;
  } catch (const IndexError& error) {
    return Fail(error.what());
  }
}

int RunStats(const Settings& settings) {
  try {
    const std::unique_ptr<ContentIndex> index = OpenContentIndex(settings.index);
    ContentIndex::Transaction read(*index, ContentIndex::Transaction::Kind::kRead);
    const IndexStats stats = index->Stats();
    read.Commit();
    // A file by its DOS path when a drive maps it; a server by its URI without the password.
    const std::string where = settings.index.on_server()
                                  ? dos::BlankControlCharacters(Shown(settings.index))
                                  : DisplayPath(settings.index.file.string());
    Say("Index " + where + (index->read_only() ? " (read-only)" : ""));
    Say("  files: " + std::to_string(stats.files) + " (" + std::to_string(stats.archives) +
        " archives, " + std::to_string(stats.files - stats.archives) + " matched whole)");
    Say("  archive members: " + std::to_string(stats.member_rows));
    Say("  size: " + std::to_string(stats.bytes) + " bytes");
    Say("  share threshold: " + std::to_string(settings.threshold_percent) + "%");
    return 0;
  } catch (const IndexError& error) {
    return Fail(error.what());
  }
}

}  // namespace dupcheck
