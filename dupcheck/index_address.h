// Which index a checker uses: an SQLite file, or a PostgreSQL server named by a libpq connection
// URI, and how messages name it. Pure text work: nothing here opens or connects.
//
// The URI is a secret when it carries a password, so it is never shown as written: the password,
// in the user part or as a password= parameter, is shown as ***.
//
//   SIFT_DUPINDEX                                       kind     shown as
//   /var/lib/sift/DUPINDEX.DB                           file     /var/lib/sift/DUPINDEX.DB
//   postgresql://bbs:s3cret@db.example/sift             server postgresql://bbs:***@db.example/sift
//   postgres:///sift?host=/run/pg&password=s3cret       server
//   postgres:///sift?host=/run/pg&password=***
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dupcheck {

struct IndexAddress {
  std::filesystem::path file;  // the SQLite index file; empty for a server
  std::string server_uri;      // the PostgreSQL connection URI; empty for a file

  static IndexAddress File(std::filesystem::path path) { return {std::move(path), {}}; }
  static IndexAddress Server(std::string uri) { return {{}, std::move(uri)}; }
  bool on_server() const { return !server_uri.empty(); }
};

// IsServerUri: true for a libpq connection URI (postgresql://... or postgres://...).
bool IsServerUri(std::string_view text);

// WithoutPassword: the URI with every password in it replaced by ***.
std::string WithoutPassword(std::string_view uri);

// WithoutSecrets: `text` (a server's message) with every password of `uri`, as written and
// percent-decoded, replaced by ***: libpq may quote pieces of a URI it cannot take.
std::string WithoutSecrets(std::string_view text, std::string_view uri);

// Shown: how messages name the index: the file's host path, or the URI without its password.
std::string Shown(const IndexAddress& address);

}  // namespace dupcheck
