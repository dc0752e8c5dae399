#include "msgbase/create_base.h"

#include <algorithm>

#include "dosservices/doserror.h"
#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "msgbase/base_header.h"
#include "msgbase/message_index.h"

namespace msgbase {

std::string EmptyBaseRecord() {
  MessageBaseHeader header;  // the three numbers zero
  header.rest.fill(' ');
  std::fill_n(header.rest.begin(), 4, '\0');  // bytes 12-15
  const Record record = header.ToRecord();
  return std::string(record.begin(), record.end());
}

CreateResult CreateBase(std::string_view base_path) {
  const std::string index_path = IndexPath(base_path);
  // Looked at first so that a stale index refuses the base before anything is made; the
  // create-new opens below still settle a race.
  if (dos::FileExists(index_path)) return {dos::kFileExists, index_path};
  {
    auto [error, base] = dos::DosFile::Open(base_path, dos::DosFile::Mode::kCreateNew);
    if (error != dos::kOk) return {error, std::string(base_path)};
    error = base.Write(EmptyBaseRecord());
    if (error == dos::kOk) error = base.Close();
    if (error != dos::kOk) {
      dos::DeleteFile(base_path);
      return {error, std::string(base_path)};
    }
  }
  auto [error, index] = dos::DosFile::Open(index_path, dos::DosFile::Mode::kCreateNew);
  if (error == dos::kOk) error = index.Close();
  if (error != dos::kOk) {
    dos::DeleteFile(base_path);
    return {error, index_path};
  }
  return {};
}

}  // namespace msgbase
