#include "engine/store/Store.h"

#include <chrono>
#include <thread>

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

// Long enough to ride out a second copy of the game checkpointing; short enough that a stuck
// lock shows up as a logged failed write instead of a frozen game.
constexpr int kBusyTimeoutMs = 5000;
constexpr int kOpenRetryMs = 10;

// SQLite binds a null pointer as SQL NULL, which would turn an empty key or text into a missing one.
const char* dataOf(std::string_view text) {
    return text.data() ? text.data() : "";
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

std::string quoted(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 2);
    out.append(1, '"').append(key).append(1, '"');
    return out;
}

}  // namespace

struct Store::Statements {
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~Statements() {
        sqlite3_finalize(select);
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
    }
};

Store::Store(std::string path) : path_(std::move(path)) {
    // Another copy of the game may be creating or switching the file to WAL at this moment; some
    // of those locks answer busy at once instead of waiting, so opening is retried for as long
    // as a write would wait.
    for (int waited = 0;; waited += kOpenRetryMs) {
        if (openFile()) return;
        int rc = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= kBusyTimeoutMs) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryMs));
    }
    // Only a file that is plainly not a settings database is moved aside. A lock held by another
    // copy of the game or a passing I/O error says nothing about the file, and moving a good
    // file aside would cost the player their progress.
    int code = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
    bool unusable = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_CANTOPEN ||
                    code == SQLITE_ERROR || code == SQLITE_OK;
    std::error_code ec;
    if (unusable && std::filesystem::exists(path_, ec)) {
        moveAside(db_ ? sqlite3_errmsg(db_) : "cannot open");
        if (openFile()) return;
    }
    log("settings store: cannot use " + path_ + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : "") +
        "; settings are kept in memory for this run only");
    openInMemory();
}

Store::~Store() {
    closeDb();
}

namespace {
std::mutex globalMutex;
std::unique_ptr<Store> globalStore;
}  // namespace

Store& Store::get() {
    std::lock_guard lock(globalMutex);
    if (!globalStore) globalStore = std::make_unique<Store>(Paths::dataDir() + "/" + std::string(fileName));
    return *globalStore;
}

void Store::closeGlobal() {
    std::lock_guard lock(globalMutex);
    globalStore.reset();
}

bool Store::openFile() {
    closeDb();
    std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) Paths::ensureDir(parent.string());
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // journal_mode answers with the mode in force; anything but "wal" means the file is not ours
    // to trust (a garbage file fails here with "file is not a database").
    sqlite3_stmt* mode = nullptr;
    bool wal = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
               sqlite3_step(mode) == SQLITE_ROW &&
               std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "wal";
    sqlite3_finalize(mode);
    if (!wal) return false;

    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return false;

    // A file with a valid header can still have damaged pages; find out now rather than on
    // some later read in the middle of play.
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    return ok && prepare();
}

bool Store::prepare() {
    auto s = std::make_unique<Statements>();
    if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &s->select, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &s->upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &s->remove, nullptr) != SQLITE_OK)
        return false;
    stmts_ = std::move(s);
    return true;
}

void Store::closeDb() {
    stmts_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void Store::moveAside(std::string_view reason) {
    std::string why(reason);  // the message belongs to the connection closed below
    closeDb();
    std::string target = path_ + ".broken-" + timestamp();
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec); ++n)
        target = path_ + ".broken-" + timestamp() + "-" + std::to_string(n);
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        log("settings store: " + path_ + " is unusable (" + why +
            ") and could not be moved aside: " + ec.message());
        return;
    }
    // A stale journal beside a fresh file would be replayed into it; keep it with the old file.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (std::filesystem::exists(path_ + suffix, ignored))
            std::filesystem::rename(path_ + suffix, target + suffix, ignored);
    }
    log("settings store: " + path_ + " is unusable (" + why + "); moved aside to " + target +
        ", starting with default settings");
}

void Store::openInMemory() {
    closeDb();
    inMemory_ = true;
    if (sqlite3_open(":memory:", &db_) == SQLITE_OK &&
        sqlite3_exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value)", nullptr, nullptr,
                     nullptr) == SQLITE_OK &&
        prepare())
        return;
    log("settings store: even an in-memory store failed; every read gives its default");
    closeDb();
}

sqlite3_stmt* Store::readRow(std::string_view key) {
    if (!stmts_) return nullptr;
    sqlite3_stmt* s = stmts_->select;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, dataOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return s;
    if (rc != SQLITE_DONE) log("settings store: cannot read " + quoted(key) + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(s);
    return nullptr;
}

int Store::getInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = readRow(key);
    if (!s) return defaultValue;
    int result = defaultValue;
    if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s, 0);
        if (v >= INT_MIN && v <= INT_MAX) result = static_cast<int>(v);
    }
    sqlite3_reset(s);
    return result;
}

float Store::getFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = readRow(key);
    if (!s) return defaultValue;
    float result = defaultValue;
    if (sqlite3_column_type(s, 0) == SQLITE_FLOAT) result = static_cast<float>(sqlite3_column_double(s, 0));
    sqlite3_reset(s);
    return result;
}

std::string Store::getString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = readRow(key);
    if (!s) return std::string(defaultValue);
    std::string result(defaultValue);
    if (sqlite3_column_type(s, 0) == SQLITE_TEXT) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        result.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_reset(s);
    return result;
}

bool Store::hasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = readRow(key);
    if (s) sqlite3_reset(s);
    return s != nullptr;
}

template <typename Bind>
bool Store::write(std::string_view key, Bind bind) {
    std::lock_guard lock(mutex_);
    if (!stmts_) return false;
    sqlite3_stmt* s = stmts_->upsert;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, dataOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
    bind(s);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // In memory the value is kept for this run, but it is not durable: say so.
    if (rc == SQLITE_DONE) return !inMemory_;
    log("settings store: cannot write " + quoted(key) + ": " + sqlite3_errmsg(db_));
    return false;
}

bool Store::setInt(std::string_view key, int value) {
    return write(key, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); });
}

bool Store::setFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, which would read back as "absent" and silently lose the key.
    if (std::isnan(value)) {
        log("settings store: refusing to write NaN under " + quoted(key));
        return false;
    }
    return write(key, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, static_cast<double>(value)); });
}

bool Store::setString(std::string_view key, std::string_view value) {
    return write(key, [value](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 2, dataOf(value), static_cast<int>(value.size()), SQLITE_STATIC);
    });
}

bool Store::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!stmts_) return false;
    sqlite3_stmt* s = stmts_->remove;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, dataOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) return true;
    log("settings store: cannot delete " + quoted(key) + ": " + sqlite3_errmsg(db_));
    return false;
}

}  // namespace engine
