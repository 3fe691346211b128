/*
 * Wraps SQLite so that a failed open, prepare, step or execute is thrown as a Refusal with a
 * FileStatus. A Database prepares a Statement, and a Statement::Run binds its parameters from left
 * to right, steps through the rows and resets the statement at its end, ready for another run.
 */
#include "platform/filemgr/manager/database.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "platform/filemgr/manager/refusal.h"

namespace kova::filemgr {
namespace {

FileStatus statusOf(int result, sqlite3* connection) {
  switch (result) {
    case SQLITE_ERROR:  // the statements are fixed, so the tables are not the expected ones
    case SQLITE_NOTADB: return FileStatus::notKeyedFile;
    case SQLITE_FULL: return FileStatus::diskFull;
    case SQLITE_BUSY: return FileStatus::fileBusy;
    case SQLITE_PERM:
    case SQLITE_READONLY: return FileStatus::permissionDenied;
    case SQLITE_NOMEM: return FileStatus::outOfMemory;
    case SQLITE_CANTOPEN:
    // SQLite's code does not say why the system call failed, so the connection's saved errno
    // decides.
    case SQLITE_IOERR: return statusOfErrno(sqlite3_system_errno(connection));
    default: return FileStatus::ioError;
  }
}

void check(int result, sqlite3* connection) {
  if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE) throw Refusal{statusOf(result, connection)};
}

// A file is locked only for one read or one commit. SQLite can but try again; its own pauses grow so long
// that a busy writer would starve everyone else.
int pauseAndRetry(void* /*context*/, int attempts) {
  constexpr auto kPause = std::chrono::microseconds(250);
  constexpr auto kPatience = std::chrono::seconds(60);
  std::this_thread::sleep_for(kPause);
  // At 250 microseconds each, 60 seconds allow about 240,000 pauses, and longer in real time,
  // since a sleep may overrun. Returning 0 makes SQLite give up with SQLITE_BUSY, which becomes
  // `fileBusy`.
  return attempts * kPause < kPatience ? 1 : 0;
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

// A reset ends the run but keeps the bound values, so the next Run must bind every parameter
// afresh.
Statement::Run::~Run() { sqlite3_reset(statement_); }

Statement::Run& Statement::Run::bind(std::int64_t number) {
  // Parameters count from 1, hence the increment first; columns count from 0.
  sqlite3_bind_int64(statement_, ++bound_, number);
  return *this;
}

Statement::Run& Statement::Run::bind(ConstBytes bytes) {
  // SQLITE_STATIC makes SQLite keep the pointer instead of a copy. A null pointer binds NULL, not
  // an empty blob.
  sqlite3_bind_blob(statement_, ++bound_, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
  return *this;
}

Statement::Run& Statement::Run::bindText(std::string_view text) {
  sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  return *this;
}

Statement::Run& Statement::Run::bindNull() {
  sqlite3_bind_null(statement_, ++bound_);
  return *this;
}

bool Statement::Run::step() {
  const int result = sqlite3_step(statement_);
  check(result, sqlite3_db_handle(statement_));
  return result == SQLITE_ROW;
}

std::int64_t Statement::Run::number(int column) const { return sqlite3_column_int64(statement_, column); }

// The bytes belong to SQLite and last only until the next step or the end of the run, so copy what
// must be kept. An empty blob gives a null pointer and length 0.
ConstBytes Statement::Run::bytes(int column) const {
  const auto* first = static_cast<const Byte*>(sqlite3_column_blob(statement_, column));
  return {first, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

// With the v2 call, a Statement may outlive its Database: the connection lingers until the last
// statement is finalized.
void Database::Close::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }

Database::Database(const std::string& path) {
  sqlite3* connection = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before the check, because SQLite usually hands back a connection even when opening
  // fails, and it must still be closed.
  connection_.reset(connection);
  check(result, connection);
  sqlite3_busy_handler(connection, pauseAndRetry, nullptr);
  // A package comes from elsewhere, and must not bring statements of its own to run.
  for (const int feature :
       {SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW, SQLITE_DBCONFIG_TRUSTED_SCHEMA}) {
    sqlite3_db_config(connection, feature, 0, nullptr);
  }
}

void Database::execute(const std::string& sql) {
  check(sqlite3_exec(connection_.get(), sql.c_str(), nullptr, nullptr, nullptr), connection_.get());
}

Statement Database::prepare(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  check(sqlite3_prepare_v2(connection_.get(), sql.c_str(), -1, &statement, nullptr), connection_.get());
  return Statement(statement);
}

std::int64_t Database::queryNumber(const std::string& sql) {
  Statement statement = prepare(sql);
  Statement::Run run(statement);
  // No row and a NULL both give 0, so a maximum over an empty table reads as 0.
  return run.step() ? run.number(0) : 0;
}

unsigned Database::version() const {
  unsigned version = 0;
  sqlite3_file_control(connection_.get(), nullptr, SQLITE_FCNTL_DATA_VERSION, &version);
  return version;
}

}  // namespace kova::filemgr
