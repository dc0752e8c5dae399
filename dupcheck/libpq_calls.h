// The PostgreSQL client library's calls that the server index uses, loaded when a server index
// is first opened: a check against the SQLite file (most boards, every run of the upload tester)
// never loads the client and everything it links, whose relocation alone took most of a
// check's processor time.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>

#include "dosservices/shared_library.h"

namespace dupcheck {

// The client library's name as the dynamic loader knows it (its ABI version).
inline constexpr const char* kLibPqName = "libpq.so.5";

struct LibPq {
  explicit LibPq(dos::SharedLibrary loaded) : library(std::move(loaded)) {}

  dos::SharedLibrary library;
  decltype(&PQconnectdbParams) connectdb_params = nullptr;
  decltype(&PQstatus) status = nullptr;
  decltype(&PQerrorMessage) error_message = nullptr;
  decltype(&PQsetNoticeProcessor) set_notice_processor = nullptr;
  decltype(&PQfinish) finish = nullptr;
  decltype(&PQexec) exec = nullptr;
  decltype(&PQexecParams) exec_params = nullptr;
  decltype(&PQprepare) prepare = nullptr;
  decltype(&PQexecPrepared) exec_prepared = nullptr;
  decltype(&PQresultStatus) result_status = nullptr;
  decltype(&PQresultErrorField) result_error_field = nullptr;
  decltype(&PQclear) clear = nullptr;
  decltype(&PQntuples) ntuples = nullptr;
  decltype(&PQgetisnull) getisnull = nullptr;
  decltype(&PQgetlength) getlength = nullptr;
  decltype(&PQgetvalue) getvalue = nullptr;
  decltype(&PQcmdStatus) cmd_status = nullptr;
};

// LoadLibPq: the library of that name (kLibPqName) with every call bound; nothing, and why in
// `error`, when the library or one of its calls is missing.
std::shared_ptr<const LibPq> LoadLibPq(const char* name, std::string& error);

}  // namespace dupcheck
