/*
 * Indexes each given directory against the rows the index already holds under it, reading and
 * writing only new or changed files. For each directory a short read transaction loads the known
 * rows into a map keyed by path, and the walk erases every row it meets, so whatever is left
 * afterwards was not met. Read records wait in memory and are written in write transactions of at
 * most 500 files or about 250 ms. The last batch is flushed before the leftover rows are removed.
 */
#include "dupcheck/indexer.h"

#include <chrono>
#include <map>
#include <set>
#include <system_error>

#include "dupcheck/file_walk.h"
#include "dupcheck/upload_check.h"

namespace dupcheck {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A write transaction holds the lock that checks wait for; keep each one short.
constexpr std::size_t kBatchFiles = 500;
// Measured from the first record of the batch. No transaction is open while records wait in
// memory, so the write lock is held only while flush runs.
constexpr auto kBatchTime = std::chrono::milliseconds(250);
// Throttles the progress callback during the walk.
constexpr auto kProgressEvery = std::chrono::milliseconds(200);

// IndexFiles: the files of an SQLite index, which are never indexed; none for a server.
std::set<fs::path> IndexFiles(const fs::path& database) {
  std::set<fs::path> files;
  // An empty file name yields no exclusions.
  if (database.empty()) return files;
  std::error_code ec;
  // Made absolute and normalized in the same way as each root below, so the index's own files
  // match however the path was given. For X.DB the set is X.DB, X.DB-wal, X.DB-shm and
  // X.DB-journal.
  const fs::path db = fs::absolute(database, ec).lexically_normal();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) files.insert(db.string() + suffix);
  return files;
}

}  // namespace

IndexCounts IndexDirectories(ContentIndex& index, const std::vector<fs::path>& dirs,
                             const UnpackLimits& unpack,
                             const std::function<void(const IndexCounts&)>& progress) {
  IndexCounts counts;
  const Clock::time_point start = Clock::now();
  Clock::time_point last_progress = start;
  const std::set<fs::path> skip = IndexFiles(index.address().file);
  ReadOptions options;
  options.headers_only = true;
  options.damaged_as_plain = true;
  options.unpack = unpack;

  std::vector<FileRecord> pending;
  Clock::time_point batch_start = start;
  // Writes every pending record in one write transaction. With nothing pending it opens no
  // transaction at all.
  auto flush = [&] {
    if (pending.empty()) return;
    ContentIndex::Transaction write(index, ContentIndex::Transaction::Kind::kWrite);
    for (const FileRecord& record : pending) {
      // An unchecked file goes through Add too, which drops a stale row of its path.
      index.Add(record);
      // Records whose archive was left unchecked are still passed to Add but are not counted as
      // added.
      if (record.content.unchecked.empty()) ++counts.added;
    }
    write.Commit();
    pending.clear();
  };

  for (const fs::path& dir : dirs) {
    std::error_code ec;
    const fs::path root = fs::absolute(dir, ec).lexically_normal();
    std::map<std::string, KnownFile> known;
    {
      ContentIndex::Transaction read(index, ContentIndex::Transaction::Kind::kRead);
      // The read transaction is committed before the walk starts, so no lock is held while files
      // are read.
      for (KnownFile& file : index.FilesUnder(root.string())) known.emplace(file.path, file);
      read.Commit();
    }
    const bool whole = WalkFiles(root, skip, [&](const WalkedFile& walked) {
      ++counts.seen;
      auto row = known.find(walked.path.string());
      if (row != known.end()) {
        // Size, modification time and name must all match. If any one differs, the file is read
        // again.
        const bool current = row->second.size == walked.size &&
                             row->second.mtime_ns == walked.mtime_ns &&
                             row->second.name == walked.path.filename().string();
        // The row is erased even when the file changed. A file that fails to read below is
        // therefore neither rewritten nor removed, and keeps its old row.
        known.erase(row);
        if (current) {
          ++counts.unchanged;
          return;
        }
      }
      ContentResult read = ReadFileContent(walked.path, options);
      if (!read.error.empty()) {
        ++counts.failed;
        return;
      }
      if (read.content.kind != archives::ArchiveKind::kNone) ++counts.archives;
      if (read.content.damaged) ++counts.damaged;
      if (!read.content.unchecked.empty()) {
        ++counts.unchecked;
        ReportUnchecked(walked.path, read.content.unchecked);
      }
      FileRecord record;
      record.path = walked.path.string();
      record.name = walked.path.filename().string();
      record.mtime_ns = walked.mtime_ns;
      record.content = std::move(read.content);
      // A batch's age runs from its first record.
      if (pending.empty()) batch_start = Clock::now();
      pending.push_back(std::move(record));
      const Clock::time_point now = Clock::now();
      if (pending.size() >= kBatchFiles || now - batch_start >= kBatchTime) flush();
      if (now - last_progress >= kProgressEvery) {
        last_progress = now;
        counts.seconds = std::chrono::duration<double>(now - start).count();
        progress(counts);
      }
    });
    // The rest of this directory's batch is written before the removals.
    flush();
    if (!whole) counts.walk_incomplete = true;
    // What was not walked is gone, unless it still exists (in a folder that could not be read).
    ContentIndex::Transaction write(index, ContentIndex::Transaction::Kind::kWrite);
    for (const auto& [path, file] : known) {
      // symlink_status counts a dangling link as existing. A path that exists but was not walked,
      // for example one inside an unreadable folder, keeps its row. A status error counts as gone.
      if (fs::exists(fs::symlink_status(path, ec)) && !ec) continue;
      index.Remove(file.id);
      ++counts.removed;
    }
    write.Commit();
  }
  // This final call happens even when no directory held any files.
  counts.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  progress(counts);
  return counts;
}

}  // namespace dupcheck
