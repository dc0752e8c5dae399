/*
 * Wraps the PostgreSQL client for the server index. PgConnection loads the client library,
 * connects, and runs plain, parameterised and prepared statements, turning every failure into an
 * IndexError with a one-line reason. PgParams collects parameter values together with their text
 * or binary format. PgResult owns one result and decodes its columns. Every statement asks for
 * binary results, which is why integers arrive as big-endian bytes. Each result keeps the shared
 * LibPq, so the library stays loaded as long as any result exists.
 */
#include "dupcheck/postgres_db.h"

#include <libpq-fe.h>

#include "dosservices/tool_report.h"
#include "dupcheck/index_address.h"
#include "dupcheck/libpq_calls.h"

namespace dupcheck {

namespace {

// Reason: the sysop's words for an SQLSTATE class or code.
std::string Reason(std::string_view state) {
  if (state == "42501") return "may not be accessed";  // the role lacks a right
  // Lock not available, deadlock, serialization failure and cancelled statement are all reported
  // as busy. A lock wait that passes lock_timeout fails with 55P03.
  if (state == "55P03" || state == "40P01" || state == "40001" || state == "57014") {
    return "stayed busy (locked by another program)";
  }
  if (state == "25006") return "is read-only";
  if (state == "53100") return "cannot grow: the server's disk is full";
  // This comes after 53100, so a full disk keeps its own wording.
  if (state.starts_with("53")) return "is out of server resources";
  if (state.starts_with("08")) return "lost its connection to the server";
  if (state.starts_with("57P")) return "lost its server (it shut down)";
  if (state.starts_with("XX")) return "is damaged";
  // This also covers an empty state, when the result carried none.
  return "failed";
}

// OneLine: a server message on one line: libpq's messages end in a line end and may hold more
// lines (a hint, "Is the server running ...?").
std::string OneLine(std::string_view text) {
  // Each run of whitespace becomes one space, and leading and trailing runs are dropped. For
  // example, "FATAL:  x\n\tHINT\n" becomes "FATAL: x HINT".
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// IgnoreNotice: the server's notices and warnings ("there is no transaction in progress") are
// not the checker's to print: libpq would write them to standard error, which the board shows.
void IgnoreNotice(void*, const char*) {}

std::uint64_t BigEndian(const char* bytes, int length) {
  std::uint64_t value = 0;
  // The bytes 01 02 give 0x0102, which is 258.
  for (int i = 0; i < length; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

// Sent as decimal text, format 0.
PgParams& PgParams::Int(std::int64_t value) {
  values_.emplace_back(std::to_string(value));
  formats_.push_back(0);
  return *this;
}

// Sent as binary, format 1. The length comes from Lengths, so zero bytes inside are kept.
PgParams& PgParams::Bytes(std::string_view bytes) {
  values_.emplace_back(std::string(bytes));
  formats_.push_back(1);
  return *this;
}

// Becomes a null pointer in Pointers, which libpq sends as SQL NULL.
PgParams& PgParams::Null() {
  values_.emplace_back(std::nullopt);
  formats_.push_back(0);
  return *this;
}

// An array literal in text: {1,2} gives "{1,2}", and no values give "{}".
PgParams& PgParams::Ints(const std::vector<std::int64_t>& values) {
  std::string text = "{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(values[i]);
  }
  values_.emplace_back(text + "}");
  formats_.push_back(0);
  return *this;
}

// The pointers point into values_. They are valid only while this object lives and gets no further
// values.
std::vector<const char*> PgParams::Pointers() const {
  std::vector<const char*> pointers;
  for (const std::optional<std::string>& value : values_) {
    pointers.push_back(value ? value->data() : nullptr);
  }
  return pointers;
}

// NULL gets length 0. libpq uses the lengths only for binary parameters.
std::vector<int> PgParams::Lengths() const {
  std::vector<int> lengths;
  for (const std::optional<std::string>& value : values_) {
    lengths.push_back(value ? static_cast<int>(value->size()) : 0);
  }
  return lengths;
}

void PgResult::Clearer::operator()(pg_result* result) const {
  pq->clear(result);
}

int PgResult::rows() const {
  return pq_->ntuples(result_.get());
}

bool PgResult::IsNull(int row, int column) const {
  return pq_->getisnull(result_.get(), row, column) == 1;
}

std::int64_t PgResult::Int(int row, int column) const {
  const int length = pq_->getlength(result_.get(), row, column);
  const std::uint64_t raw = BigEndian(pq_->getvalue(result_.get(), row, column), length);
  // Sign-extend a smallint or integer.
  if (length > 0 && length < 8 && (raw >> (length * 8 - 1)) != 0) {
    // For example, two bytes FF FE give raw 0xFFFE. Its top bit is set, so the upper 48 bits are
    // filled with ones, giving -2.
    return static_cast<std::int64_t>(raw | ~std::uint64_t{0} << (length * 8));
  }
  return static_cast<std::int64_t>(raw);
}

// A binary bool is one byte. NULL has length 0 and reads as false.
bool PgResult::Bool(int row, int column) const {
  return pq_->getlength(result_.get(), row, column) == 1 &&
         pq_->getvalue(result_.get(), row, column)[0] != 0;
}

// The length is taken from getlength rather than from a terminator, so binary data with zero bytes
// comes back whole.
std::string PgResult::Bytes(int row, int column) const {
  return std::string(pq_->getvalue(result_.get(), row, column),
                     static_cast<std::size_t>(pq_->getlength(result_.get(), row, column)));
}

std::string PgResult::Command() const {
  return pq_->cmd_status(result_.get());
}

void PgConnection::Finisher::operator()(pg_conn* connection) const {
  pq->finish(connection);
}

// Every failure throws through Fail, so a constructed connection is always connected and has its
// lock timeout set.
PgConnection::PgConnection(const std::string& uri, std::string shown, int timeout_ms,
                           const char* client_library)
    : uri_(uri), shown_(std::move(shown)) {
  std::string load_error;
  pq_ = LoadLibPq(client_library, load_error);
  // A missing client is the machine's fault, not the index's: the check holds the upload.
  if (!pq_) {
    Fail("cannot be connected to", "load the PostgreSQL client library", load_error,
         dos::kFaultToolMissing);
  }
  // connect_timeout is in whole seconds. For example, 2500 ms gives "2", and anything under 1000
  // ms gives "1".
  const std::string timeout_s = std::to_string(timeout_ms < 1000 ? 1 : timeout_ms / 1000);
  // The URI comes last, so that what it sets overrides these defaults.
  const char* const keywords[] = {"connect_timeout", "fallback_application_name", "dbname",
                                  nullptr};
  // The final 1 lets libpq expand the dbname value as a URI or connection string.
  const char* const values[] = {timeout_s.c_str(), "dos-zdcs", uri.c_str(), nullptr};
  connection_ = std::unique_ptr<pg_conn, Finisher>(pq_->connectdb_params(keywords, values, 1),
                                                   Finisher{pq_.get()});
  if (!connection_) Fail("cannot be connected to", "connect", "out of memory");
  if (pq_->status(connection_.get()) != CONNECTION_OK) {
    Fail("cannot be connected to", "connect", pq_->error_message(connection_.get()));
  }
  pq_->set_notice_processor(connection_.get(), IgnoreNotice, nullptr);
  // lock_timeout is in milliseconds. A lock wait longer than this fails instead of hanging the
  // check.
  Exec("SET lock_timeout = " + std::to_string(timeout_ms), "set the lock timeout");
}

// The raw result is wrapped first, so it is freed on every path, including the throws below. A
// lost connection is reported before any SQLSTATE. When there is no result or no message, the
// connection's message is used. Fail always throws, so this returns only on success.
PgResult PgConnection::Checked(pg_result* raw, std::string_view doing) const {
  PgResult result;
  result.pq_ = pq_;
  result.result_ = std::unique_ptr<pg_result, PgResult::Clearer>(raw, PgResult::Clearer{pq_.get()});
  const ExecStatusType status = pq_->result_status(raw);
  if (raw && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)) return result;
  if (pq_->status(connection_.get()) == CONNECTION_BAD) {
    Fail("lost its connection to the server", doing, pq_->error_message(connection_.get()));
  }
  const char* state = raw ? pq_->result_error_field(raw, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = raw ? pq_->result_error_field(raw, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  Fail(Reason(state ? state : ""), doing,
       primary ? primary : pq_->error_message(connection_.get()));
}

PgResult PgConnection::Exec(std::string_view sql, std::string_view doing) {
  // The temporary string lives until the end of the full expression, so its c_str stays valid
  // during the call.
  return Checked(pq_->exec(connection_.get(), std::string(sql).c_str()), doing);
}

// The result is freed at once, and no error is checked or thrown.
void PgConnection::ExecQuietly(std::string_view sql) noexcept {
  pq_->clear(pq_->exec(connection_.get(), std::string(sql).c_str()));
}

PgResult PgConnection::Query(std::string_view sql, const PgParams& params, std::string_view doing) {
  const std::vector<const char*> values = params.Pointers();
  const std::vector<int> lengths = params.Lengths();
  // Parameter types are left to the server (nullptr), and results are requested in binary (the
  // final 1).
  return Checked(
      pq_->exec_params(connection_.get(), std::string(sql).c_str(), static_cast<int>(values.size()),
                       nullptr, values.data(), lengths.data(), params.formats_.data(), 1),
      doing);
}

PgResult PgConnection::Prepared(const std::string& name, std::string_view sql,
                                const PgParams& params) {
  // Each name is prepared once per connection. A later call with the same name runs the first SQL,
  // whatever `sql` says.
  if (!prepared_.contains(name)) {
    Checked(pq_->prepare(connection_.get(), name.c_str(), std::string(sql).c_str(), 0, nullptr),
            "prepare");
    // The name is recorded only after a successful prepare, because a failed one has already
    // thrown.
    prepared_.insert(name);
  }
  const std::vector<const char*> values = params.Pointers();
  const std::vector<int> lengths = params.Lengths();
  return Checked(
      pq_->exec_prepared(connection_.get(), name.c_str(), static_cast<int>(values.size()),
                         values.data(), lengths.data(), params.formats_.data(), 1),
      "step");
}

void PgConnection::Fail(std::string_view reason, std::string_view doing, std::string_view detail,
                        int tool_fault) const {
  // With shown_ "X", reason "is read-only" and doing "step", the message reads "index X is
  // read-only (step: detail)". The detail is first put on one line and passed through
  // WithoutSecrets with the URI.
  throw IndexError("index " + shown_ + " " + std::string(reason) + " (" + std::string(doing) +
                       ": " + WithoutSecrets(OneLine(detail), uri_) + ")",
                   tool_fault);
}

}  // namespace dupcheck
