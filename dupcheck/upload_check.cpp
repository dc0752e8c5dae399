/*
 * Decides whether one upload duplicates something already in the content index, and turns the
 * answer into an exit code, a console line, and tool-report and system-log entries. CheckUpload
 * resolves the DOS path, reads and unpacks the file before opening the index, and gathers match
 * facts for the whole file and for each archive member. Score turns these facts into a verdict
 * code from 0 to 3. When the verdict is 0 or 1 and adding was asked for, the upload is recorded in
 * the same transaction that checked it. Failures become code 5, or the tool's fault code, through
 * Failed.
 */
#include "dupcheck/upload_check.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "dosservices/control_characters.h"
#include "dosservices/dospath.h"
#include "dosservices/syslog.h"
#include "dosservices/tool_report.h"
#include "dupcheck/content_index.h"
#include "dupcheck/file_content.h"
#include "dupcheck/file_walk.h"
#include "dupcheck/index_fault.h"
#include "dupcheck/scoring.h"

namespace dupcheck {

namespace fs = std::filesystem;

namespace {

// Failed: the check could not be done; with a fault code when a part of the machine is the reason
// (a tool fault holds the upload), else 5.
CheckOutcome Failed(std::string_view reason, int tool_fault = 0) {
  // The fault field keeps the raw reason for the tool report, while the shown line has its control
  // characters blanked.
  return {tool_fault != 0 ? tool_fault : kExitInternalError,
          "Duplicate check failed: " + dos::BlankControlCharacters(reason) + ".",
          std::string(reason),
          {}};
}

// self_id leaves out the upload's own index entry, so checking a file that is already indexed does
// not match it against itself; it is 0 when the file is not indexed. Example: members A, B and C,
// with A and B inside archive 7 and C known only as a standalone file, give shared_by_archive {7:
// 2} and members_known_anywhere 3.
MatchFacts GatherFacts(ContentIndex& index, const FileContent& upload, std::int64_t self_id) {
  MatchFacts facts;
  facts.member_total = upload.members.size();
  facts.whole_file = index.FindWholeFile({*upload.crc32, upload.size}, self_id);
  for (const ContentKey& key : upload.members) {
    bool known = false;
    index.ArchivesHolding(key, [&](std::int64_t id) {
      if (id == self_id) return;
      ++facts.shared_by_archive[id];
      known = true;
    });
    // The whole-file lookup is made only when no other archive held the member.
    if (!known) known = index.FindWholeFile(key, self_id).has_value();
    if (known) ++facts.members_known_anywhere;
  }
  // A plain file without members is also looked for inside archives, and only the first other
  // archive found is kept.
  if (upload.members.empty()) {
    index.ArchivesHolding({*upload.crc32, upload.size}, [&](std::int64_t id) {
      if (id != self_id && !facts.plain_file_inside) facts.plain_file_inside = id;
    });
  }
  return facts;
}

std::string VerdictLine(const Verdict& v, const std::string& where) {
  const std::string of = std::to_string(v.shared) + " of " + std::to_string(v.total) + " members";
  switch (v.code) {
    case 3:
      // Code 3 with no members, or with a partial share, means the whole file matched. With 12 of
      // 12 shared, it reads "all 12 members are in ...".
      if (v.total == 0 || v.shared != v.total) return "100% duplicate: same file as " + where + ".";
      return "100% duplicate: all " + std::to_string(v.total) + " members are in " + where + ".";
    case 2:
      return "Many duplicates: " + of + " are in " + where + ".";
    case 1:
      if (v.total == 0) return "Some duplicates: the file is inside " + where + ".";
      // The "most in" clause is dropped when the verdict names no known file.
      return "Some duplicates: " + of + " known" + (where.empty() ? "" : ", most in " + where) +
             ".";
    default:
      if (v.total == 0) return "No duplicates found.";
      return "No duplicates: none of " + std::to_string(v.total) + " members known.";
  }
}

}  // namespace

void ReportUnchecked(const fs::path& host_path, std::string_view why) {
  dos::WriteSyslogLine("dos-zdcs", dos::LogPriority::kNotice,
                       "not indexed: " + host_path.string() + ": " + std::string(why));
}

void ReportFault(std::string_view why) {
  dos::WriteToolReport("fault", "dos-zdcs: " + std::string(why));
}

void ReportOutcome(const CheckOutcome& outcome) {
  // Code 5 and tool fault codes always write a fault line, with a generic reason when none was
  // kept. A duplicate line is written only for codes 2 and 3, and only with a known file.
  if (outcome.exit_code == kExitInternalError || dos::IsToolFault(outcome.exit_code)) {
    ReportFault(outcome.fault.empty() ? std::string("the duplicate check could not be done")
                                      : outcome.fault);
  } else if ((outcome.exit_code == 2 || outcome.exit_code == 3) && !outcome.duplicate.empty()) {
    dos::WriteToolReport("duplicate", outcome.duplicate);
  }
}

std::string DisplayPath(std::string_view host_path) {
  std::optional<std::string> dos_path = dos::HostToDosPath(fs::path(host_path));
  // Falls back to the host path when no DOS drive maps it.
  return dos::BlankControlCharacters(dos_path ? *dos_path : std::string(host_path));
}

CheckOutcome CheckUpload(std::string_view dos_path, bool add_when_posted,
                         const Settings& settings) {
  const dos::ResolvedPath resolved = dos::ResolvePath(dos_path);
  std::error_code ec;
  if (resolved.error != 0) {
    return Failed("upload not found: " + std::string(dos_path) +
                  " (its drive or a directory on the way is missing)");
  }
  if (!resolved.exists || !fs::is_regular_file(resolved.host, ec)) {
    return Failed(
        "upload not found: " + std::string(dos_path) + " (host path " + resolved.host.string() +
        ": " +
        (resolved.exists ? std::string("not a regular file") : std::string(std::strerror(ENOENT))) +
        ")");
  }
  // This absolute, normalized string is the key by which the index records and finds the file.
  const fs::path host = fs::absolute(resolved.host, ec).lexically_normal();
  // The modification time read here is stored in the record. ec also catches a file that vanished
  // after the check above.
  const auto mtime = fs::last_write_time(host, ec);
  if (ec) {
    return Failed("upload not found: " + std::string(dos_path) + " (host path " + host.string() +
                  ": " + ec.message() + ")");
  }

  ReadOptions options;
  options.unpack = {settings.lha_program, settings.extract_cap_bytes};
  // The upload is read before the index is opened: unpacking may take a while, and no lock is
  // held meanwhile.
  ContentResult read = ReadFileContent(host, options);
  // When the machine could not unpack it, a fault of the tool holds the upload for the sysop
  // rather than posting it unchecked.
  if (!read.error.empty()) return Failed(read.error, read.tool_fault);
  const FileContent& upload = read.content;
  // An archive whose headers say two things is not compared with anything and never indexed:
  // what its central directory claims could make a real release look like its duplicate.
  if (!upload.unchecked.empty()) {
    ReportUnchecked(host, upload.unchecked);
    // Code 0 with an empty fault makes ReportOutcome write nothing, so the system-log line is the
    // only trace of the skipped check.
    return {0, "No duplicates: not checked, the archive's headers disagree.", {}, {}};
  }

  try {
    const std::unique_ptr<ContentIndex> opened = OpenContentIndex(settings.index);
    ContentIndex& index = *opened;
    // A read-only index falls back to a read transaction. The refusal comes later, and only if the
    // upload would be added.
    const bool adding = add_when_posted && !index.read_only();
    ContentIndex::Transaction transaction(index, adding ? ContentIndex::Transaction::Kind::kWrite
                                                        : ContentIndex::Transaction::Kind::kRead);
    const std::optional<KnownFile> self = index.FindByPath(host.string());
    const Verdict verdict =
        Score(GatherFacts(index, upload, self ? self->id : 0), settings.threshold_percent);
    std::string where;
    // where stays empty when the verdict names no file or that id is no longer found.
    if (verdict.file_id) {
      if (std::optional<KnownFile> known = index.FindById(*verdict.file_id)) {
        where = DisplayPath(known->path);
      }
    }
    // where is stored for every code, but ReportOutcome uses it only for codes 2 and 3.
    CheckOutcome outcome{verdict.code, VerdictLine(verdict, where), {}, where};
    if (verdict.code <= 1 && add_when_posted) {
      if (!adding) {
        const std::string why =
            "index " + Shown(settings.index) + " is read-only, upload not added";
        ReportIndexFault(settings.index, why);
        // Returns without calling Commit, so the read-only case ends after reporting the fault
        // against the index.
        return Failed(why);
      }
      FileRecord record;
      record.path = host.string();
      record.name = host.filename().string();
      record.mtime_ns = FileTimeNs(mtime);
      record.content = upload;
      index.Add(record);
    }
    // A single commit covers both the lookups and the add, which is why a second copy uploaded at
    // the same time sees the first.
    transaction.Commit();
    return outcome;
  } catch (const IndexError& error) {
    // Index errors are reported against the index and also through Failed. A tool_fault of 0 there
    // yields exit code 5.
    ReportIndexFault(settings.index, error.what());
    return Failed(error.what(), error.tool_fault());
  }
}

}  // namespace dupcheck
