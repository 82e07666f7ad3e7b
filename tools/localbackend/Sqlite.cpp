/*
 * Wraps one SQLite connection so that callers work with cached statements and exceptions in place
 * of result codes. The usual path is prepare, bind, step, then column reads while step returns
 * true; a failed prepare, bind or step throws SqliteError. The connection owns its statements, and
 * one SQL text is one shared object, so preparing it again ends a read still going on through it.
 * A transaction runs through the same cache and rolls back at the end of its scope unless its
 * commit succeeded.
 */
#include "tools/localbackend/Sqlite.h"

#include <sqlite3.h>

namespace localbackend {

namespace {
void check(sqlite3* db, int rc, const char* what) {
    // A row and the end of the rows are results of a step, not errors, so they pass like
    // SQLITE_OK.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}
} // namespace

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::bind(int index, std::int64_t value) {
    check(sqlite3_db_handle(statement_), sqlite3_bind_int64(statement_, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(sqlite3_db_handle(statement_), sqlite3_bind_double(statement_, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may be
    // bound.
    check(sqlite3_db_handle(statement_),
          sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "bind");
    return *this;
}

Statement& Statement::bindNull(int index) {
    check(sqlite3_db_handle(statement_), sqlite3_bind_null(statement_, index), "bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(statement_);
    check(sqlite3_db_handle(statement_), rc, "step");
    return rc == SQLITE_ROW;
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}
double Statement::real(int column) const {
    return sqlite3_column_double(statement_, column);
}
bool Statement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::string Statement::text(int column) const {
    // The length is asked for after the text, so it counts UTF-8 bytes and a zero byte inside the
    // text does not cut it short. NULL reads as "".
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return data ? std::string(data, std::size_t(sqlite3_column_bytes(statement_, column))) : std::string();
}

Database::Database(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails: its message is copied before
        // the close that frees it.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        throw SqliteError("cannot open database " + path + ": " + message);
    }
    execute("PRAGMA foreign_keys = ON");
    if (path != ":memory:") {
        execute("PRAGMA journal_mode = WAL");
        execute("PRAGMA synchronous = NORMAL");
    }
}

Database::~Database() {
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    // Statements go before the connection, because sqlite3_close refuses one that still has
    // unfinalized statements.
    statements_.clear();
    sqlite3_close(db_);
}

void Database::execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError("SQL failed: " + message);
    }
}

// Looked up by the text as it stands: no copy of the SQL for a statement already prepared.
Statement& Database::prepare(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        sqlite3_stmt* raw = nullptr;
        check(db_,
              sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr),
              "prepare");
        it = statements_.emplace(std::string(sql), std::make_unique<Statement>(raw)).first;
    }
    it->second->reset();
    return *it->second;
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

void Database::onRollback(std::function<void()> hook) {
    rollbackHook_ = std::move(hook);
    sqlite3_rollback_hook(
        db_,
        [](void* self) {
            auto& hook = static_cast<Database*>(self)->rollbackHook_;
            if (hook) hook();
        },
        this);
}

// Every request runs in one: the three statements are prepared once, as the others.
Database::Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock here rather than at the first write. Transactions do not
    // nest: a BEGIN inside another one throws.
    db_.prepare("BEGIN IMMEDIATE").run();
}

Database::Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.prepare("ROLLBACK").run();
        } catch (...) {
        }
    }
}

void Database::Transaction::commit() {
    db_.prepare("COMMIT").run();
    // Reached only when COMMIT did not throw, so a failed commit is still rolled back by the
    // destructor.
    done_ = true;
}

} // namespace localbackend
