// Reading the member list of ZIP, LZH and ARJ archives from their headers.
//
// The adapters match DOS wildcards against member names themselves (ASCII case ignored, as the
// DOS archivers do) and hand the real tool exact names, so these readers only walk the headers;
// they never decompress. The LZH walk doubles as a structure check: the LZH reader that extracts
// reports success on a truncated archive, so a member whose data runs past the end of the file,
// a bad header checksum or a missing first header counts as damage here.
//
// A self-extracting archive (a program in front of the archive) is handled: the first header is
// looked for in the first 64 KiB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace adapters {

struct ArchiveListing {
  bool damaged = false;             // the header chain is broken or runs past the end
  std::vector<std::string> names;   // stored names, directory part included, in archive order
  std::vector<std::uint32_t> crcs;  // ZIP only: each member's CRC-32, in the same order
};

// ListZipMembers: the names in a ZIP archive's central directory.
ArchiveListing ListZipMembers(std::string_view bytes);

// ListLzhMembers: the names in an LZH archive (header levels 0-3).
ArchiveListing ListLzhMembers(std::string_view bytes);

// ListArjMembers: the names in an ARJ archive (header CRCs checked).
ArchiveListing ListArjMembers(std::string_view bytes);

// ArjFlatCopy: the archive rewritten so that every member name is a bare file name (the text
// after the last "/" or backslash; "MEMBER.<n>" when nothing is left) and no member carries
// extended headers (where link and device records live); nothing when the header chain is broken.
// The ARJ extractor writes "../" and absolute names as they stand even when told to drop paths, and
// loops on a name with a backslash, so it is only ever handed such a copy.
std::optional<std::string> ArjFlatCopy(std::string_view bytes);

// ExtractionRounds: for members in archive order, given as the names they are extracted under
// (without paths), the round each one is extracted in: round r holds the (r+1)-th member of each
// name (ASCII case ignored), so that no member of one round overwrites another. An empty name
// (a directory entry) is in round 0. Every name once: all in round 0.
std::vector<int> ExtractionRounds(const std::vector<std::string>& flat_names);

// LzhExtractionRounds / ArjExtractionRounds: ExtractionRounds of an archive's members, by the
// names the extractor writes them under (for LZH: a Unix link "name|target" is made as "name"; for
// ARJ: the names of ArjFlatCopy); nothing when the header chain is broken.
std::optional<std::vector<int>> LzhExtractionRounds(std::string_view bytes);
std::optional<std::vector<int>> ArjExtractionRounds(std::string_view bytes);

// LzhRoundCopy: the LZH archive with the program in front and only the members of round `round`
// (rounds as LzhExtractionRounds gave them), byte for byte; nothing when the chain is broken.
std::optional<std::string> LzhRoundCopy(std::string_view bytes, const std::vector<int>& rounds,
                                        int round);

// ArjFlatRoundCopy: ArjFlatCopy (below) of only the members of round `round`.
std::optional<std::string> ArjFlatRoundCopy(std::string_view bytes, const std::vector<int>& rounds,
                                            int round);

// LzhWithoutMembers / ArjWithoutMembers: the archive with every member whose stored name is in
// `names` cut out, everything else byte for byte as it was; nothing when the header chain is
// broken. The archivers' own delete commands would read the names as options or wildcards, so
// members are deleted here.
std::optional<std::string> LzhWithoutMembers(std::string_view bytes,
                                             const std::vector<std::string>& names);
std::optional<std::string> ArjWithoutMembers(std::string_view bytes,
                                             const std::vector<std::string>& names);

// ArjUnsupported: why an ARJ archive cannot be extracted whole by itself (a volume of a
// multi-volume set, a member continued across volumes, a hard-link member whose data lives in
// another member); nothing when it can.
std::optional<std::string> ArjUnsupported(std::string_view bytes);

// ArjSecured: true when the archive carries a security envelope, which any change would break.
bool ArjSecured(std::string_view bytes);

// ReadWholeFile: a host file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// WriteWholeFile: replaces a host file's bytes; false when that fails.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// MatchMembers: the stored names whose last component (see HostName) matches a DOS wildcard.
std::vector<std::string> MatchMembers(const std::vector<std::string>& names,
                                      std::string_view dos_mask);

// FindZipEnd: the offset of a ZIP archive's end-of-central-directory record, or nothing. The
// record whose comment ends exactly at the end of the file wins; a comment that holds the
// record's signature cannot fool it.
std::optional<std::size_t> FindZipEnd(std::string_view bytes);

}  // namespace adapters
