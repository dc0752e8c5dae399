// libFuzzer target for the archive library's rewrites, all three kinds on every input: members
// cut out of LZH and ARJ archives (by name and by keep flags), the ARJ flat copy, and the ZIP
// comment replaced. Any bytes must give a rewrite or nothing, without crashing or reading outside
// the input; a rewrite exists exactly when the archive reads whole, and reads back whole with the
// members that were kept. A broken rule aborts, so that libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/arj_flat_copy.h"
#include "archives/arj_headers.h"
#include "archives/lzh_headers.h"
#include "archives/member_deletion.h"
#include "archives/zip_comment.h"
#include "archives/zip_headers.h"

namespace {

using Names = std::vector<std::string>;

void Require(bool rule) {
  if (!rule) std::abort();
}

// Every other member, from the second on, is cut out.
std::vector<bool> EveryOther(std::size_t count) {
  std::vector<bool> keep;
  for (std::size_t i = 0; i < count; ++i) keep.push_back(i % 2 == 0);
  return keep;
}

Names Kept(const Names& names, const std::vector<bool>& keep) {
  Names kept;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (keep[i]) kept.push_back(names[i]);
  }
  return kept;
}

Names NotNamed(const Names& names, const Names& cut) {
  Names kept;
  for (const std::string& name : names) {
    bool named = false;
    for (const std::string& c : cut) named = named || c == name;
    if (!named) kept.push_back(name);
  }
  return kept;
}

// CheckCut: a rewrite made of `bytes` when the archive reads whole, and nothing otherwise; when
// the archive starts at the input's start and keeps a member, the rewrite reads back whole with
// exactly `expected` (with something in front, a header inside it may read differently after).
void CheckCut(const archives::MemberListing& listing, const std::optional<std::string>& rewrite,
              const Names& expected, archives::MemberListing (*list)(std::string_view)) {
  Require(rewrite.has_value() == listing.ok());
  if (!rewrite || listing.archive_offset != 0 || expected.empty()) return;
  const archives::MemberListing again = list(*rewrite);
  Require(again.ok());
  Require(archives::MemberNames(again) == expected);
}

std::vector<bool> Inverse(std::vector<bool> keep) {
  for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = !keep[i];
  return keep;
}

void CheckLzh(std::string_view bytes) {
  const archives::MemberListing listing = archives::ListLzhMembers(bytes);
  const Names names = archives::MemberNames(listing);
  const std::vector<bool> keep = EveryOther(names.size());
  CheckCut(listing, archives::LzhKeeping(bytes, keep), Kept(names, keep), archives::ListLzhMembers);
  const Names cut = Kept(names, Inverse(keep));
  CheckCut(listing, archives::LzhWithoutMembers(bytes, cut), NotNamed(names, cut),
           archives::ListLzhMembers);
}

void CheckArj(std::string_view bytes) {
  const archives::MemberListing listing = archives::ListArjMembers(bytes);
  const Names names = archives::MemberNames(listing);
  const std::vector<bool> keep = EveryOther(names.size());
  CheckCut(listing, archives::ArjKeeping(bytes, keep), Kept(names, keep), archives::ListArjMembers);
  const Names cut = Kept(names, Inverse(keep));
  CheckCut(listing, archives::ArjWithoutMembers(bytes, cut), NotNamed(names, cut),
           archives::ListArjMembers);
  (void)archives::ArjUnsupported(bytes);
  (void)archives::ArjSecured(bytes);

  // The flat copy leaves out whatever stood in front, so it must always read back whole, with
  // the flat names.
  const std::optional<Names> flat_names = archives::ArjFlatNames(bytes);
  Require(flat_names.has_value() == listing.ok());
  const std::optional<std::string> flat = archives::ArjFlatCopy(bytes);
  Require(flat.has_value() == listing.ok());
  if (flat) {
    const archives::MemberListing again = archives::ListArjMembers(*flat);
    Require(again.ok());
    Require(archives::MemberNames(again) == *flat_names);
    for (const std::string& name : *flat_names) {
      Require(!name.empty() && name.find_first_of("/\\") == std::string::npos);
    }
    const std::optional<std::string> some = archives::ArjFlatCopy(bytes, keep);
    Require(some.has_value());
    Require(archives::MemberNames(archives::ListArjMembers(*some)) == Kept(*flat_names, keep));
  }
}

void CheckZip(std::string_view bytes) {
  const archives::MemberListing listing = archives::ListZipMembers(bytes);
  const std::string comment = "replaced";
  const archives::CommentResult changed = archives::ReplaceZipComment(bytes, comment);
  Require(changed.ok == archives::FindZipEnd(bytes).has_value());
  if (!changed.ok) return;
  Require(archives::ZipComment(changed.archive) == comment);
  // The central directory lies before the end record, which stays where it was.
  if (listing.ok()) {
    const archives::MemberListing again = archives::ListZipMembers(changed.archive);
    Require(again.ok());
    Require(archives::MemberNames(again) == archives::MemberNames(listing));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckLzh(bytes);
  CheckArj(bytes);
  CheckZip(bytes);
  return 0;
}
