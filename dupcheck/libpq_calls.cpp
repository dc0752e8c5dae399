/*
 * Opens the PostgreSQL client library and binds each call the server index uses into a LibPq,
 * which is shared read-only. Connections and their results hold the same pointer, so the library
 * stays loaded while any of them lives.
 */
#include "dupcheck/libpq_calls.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace dupcheck {

std::shared_ptr<const LibPq> LoadLibPq(const char* name, std::string& error) {
  // When this fails, Open fills `error`.
  std::optional<dos::SharedLibrary> library = dos::SharedLibrary::Open(name, error);
  if (!library) return nullptr;
  // The library handle is moved into the struct, so it lives exactly as long as the bound
  // pointers.
  auto pq = std::make_shared<LibPq>(std::move(*library));
  bool complete = true;
  const char* library_name = name;
  // The function type is deduced from each member's pointer type. Only the first missing name is
  // kept in `error`, but binding continues.
  auto bind = [&](auto& call, const char* call_name) {
    using Function = std::remove_pointer_t<std::remove_reference_t<decltype(call)>>;
    call = pq->library.Symbol<Function>(call_name);
    if (call == nullptr && complete) {
      complete = false;
      error = std::string(library_name) + " has no " + call_name;
    }
  };
  bind(pq->connectdb_params, "PQconnectdbParams");
  bind(pq->status, "PQstatus");
  bind(pq->error_message, "PQerrorMessage");
  bind(pq->set_notice_processor, "PQsetNoticeProcessor");
  bind(pq->finish, "PQfinish");
  bind(pq->exec, "PQexec");
  bind(pq->exec_params, "PQexecParams");
  bind(pq->prepare, "PQprepare");
  bind(pq->exec_prepared, "PQexecPrepared");
  bind(pq->result_status, "PQresultStatus");
  bind(pq->result_error_field, "PQresultErrorField");
  bind(pq->clear, "PQclear");
  bind(pq->ntuples, "PQntuples");
  bind(pq->getisnull, "PQgetisnull");
  bind(pq->getlength, "PQgetlength");
  bind(pq->getvalue, "PQgetvalue");
  bind(pq->cmd_status, "PQcmdStatus");
  // If any call is missing, nothing is returned, so a partly bound struct never escapes.
  if (!complete) return nullptr;
  return pq;
}

}  // namespace dupcheck
