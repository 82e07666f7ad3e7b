#pragma once
// A thin SQLite layer: one connection, statements prepared once and cached by their SQL text,
// values always bound (never pasted into SQL), and a scoped transaction.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace localbackend {

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Binds by position, from 1. Returns *this so that calls chain.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, std::int64_t(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bindNull(int index);
    Statement& bind(int index, const std::optional<std::string>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }

    /// Runs one step: true while a row is available.
    bool step();
    /// Runs to completion (for statements without rows).
    void run();
    void reset();

    [[nodiscard]] std::int64_t integer(int column) const;
    [[nodiscard]] double real(int column) const;
    [[nodiscard]] std::string text(int column) const;
    [[nodiscard]] bool isNull(int column) const;

private:
    sqlite3_stmt* statement_;
};

class Database {
public:
    /// Opens (creating) the file; ":memory:" for a private in-memory database.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Runs SQL without parameters (schema set-up).
    void execute(const std::string& sql);
    /// The cached statement for `sql`, reset and with its bindings cleared.
    Statement& prepare(std::string_view sql);
    [[nodiscard]] int changes() const;
    /// Called whenever a transaction is rolled back (a refused request, a failed commit), so that
    /// state kept beside the database can drop what the rollback undid. One hook; a new one
    /// replaces it.
    void onRollback(std::function<void()> hook);

    class Transaction {
    public:
        /// Begins on `db`, a borrowed reference that must outlive the transaction.
        explicit Transaction(Database& db);
        ~Transaction(); ///< rolls back unless committed
        void commit();

    private:
        Database& db_;
        bool done_ = false;
    };

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> statements_;
    std::function<void()> rollbackHook_;
};

} // namespace localbackend
