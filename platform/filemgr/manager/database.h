// SQLite connections and statements that release themselves and refuse on failure. One thread at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/base/bytes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kova::filemgr {

class Statement {
 public:
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}

  // One run of the statement. The file stays locked from the first step to the end of the run, and
  // bound bytes must last as long.
  class Run {
   public:
    explicit Run(Statement& statement) : statement_(statement.statement_.get()) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run();

    // Each fills the next parameter.
    Run& bind(std::int64_t number);
    Run& bind(ConstBytes bytes);
    Run& bindText(std::string_view text);
    Run& bindNull();

    // Whether there is another row.
    bool step();

    [[nodiscard]] std::int64_t number(int column) const;
    [[nodiscard]] ConstBytes bytes(int column) const;

   private:
    sqlite3_stmt* statement_;
    int bound_ = 0;
  };

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// Closing a connection undoes its open transaction.
class Database {
 public:
  // The file must exist; an empty one is an empty database.
  explicit Database(const std::string& path);

  void execute(const std::string& sql);
  Statement prepare(const std::string& sql);
  std::int64_t queryNumber(const std::string& sql);

  // Changes whenever this connection finds that the file has.
  [[nodiscard]] unsigned version() const;

 private:
  struct Close {
    void operator()(sqlite3* connection) const;
  };
  std::unique_ptr<sqlite3, Close> connection_;
};

}  // namespace kova::filemgr
