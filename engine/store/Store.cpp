#include "engine/store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// The whole open, retries included, gives up after this long: a second copy of the game that
// holds the lock must not hold up the start for more than a moment.
constexpr int kOpenWaitMs = 1000;
constexpr int kOpenRetryMs = 10;
// A write made from the frame waits at most this long for the lock before it is held in
// memory; with the commit itself that keeps a frame well under 100 ms on the store.
constexpr int kFrameWaitMs = 40;
// Off the frame the retrier can afford to wait longer for each attempt.
constexpr int kRetryWaitMs = 1000;
constexpr int kRetryFirstDelayMs = 100;
constexpr int kRetryMaxDelayMs = 2000;

std::mutex hookMutex;
std::function<void()> writeHook;

void runHook() {
    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = writeHook;
    }
    if (hook) hook();
}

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

std::string quotedKey(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 2);
    out.append(1, '"').append(key).append(1, '"');
    return out;
}

bool isBusy(int code) {
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

int msSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Runs a one-row pragma and returns its text, or nothing when it fails.
std::optional<std::string> pragmaText(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::optional<std::string> out;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out = text ? text : "";
    }
    sqlite3_finalize(s);
    return out;
}

// sqlite3_errmsg says "not an error" when the last call succeeded; a check that ran but did not
// like what it found must say what that was instead.
std::string errorOf(sqlite3* db, std::string_view fallback) {
    if (!db || (sqlite3_errcode(db) & 0xff) == SQLITE_OK) return std::string(fallback);
    return sqlite3_errmsg(db);
}

std::string integrityReason(sqlite3* db) {
    auto check = pragmaText(db, "PRAGMA quick_check");
    if (!check) return errorOf(db, "the integrity check did not run");
    if (*check == "ok") return {};
    // The report can run to many lines; the log line keeps the first few findings.
    std::string found = *check;
    std::replace(found.begin(), found.end(), '\n', ';');
    constexpr size_t kKept = 160;
    if (found.size() > kKept) found = found.substr(0, kKept) + "...";
    return "the integrity check failed: " + found;
}

}  // namespace

Store::Batch& Store::Batch::setInt(std::string_view key, int value) {
    writes_.emplace_back(std::string(key), Value(int64_t{value}));
    return *this;
}

Store::Batch& Store::Batch::setFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, which would read back as "absent" and silently lose the key.
    if (std::isnan(value)) {
        log("settings store: refusing to write NaN under " + quotedKey(key));
        refused_ = true;
    }
    writes_.emplace_back(std::string(key), Value(static_cast<double>(value)));
    return *this;
}

Store::Batch& Store::Batch::setString(std::string_view key, std::string_view value) {
    writes_.emplace_back(std::string(key), Value(std::string(value)));
    return *this;
}

Store::Batch& Store::Batch::deleteKey(std::string_view key) {
    writes_.emplace_back(std::string(key), std::nullopt);
    return *this;
}

Store::Store(std::string path) : path_(std::move(path)) {
    // Another copy of the game may be creating or switching the file to WAL, or simply hold the
    // write lock; some of those locks answer busy at once instead of waiting, so the open is
    // retried, but all of it together within kOpenWaitMs.
    auto start = Clock::now();
    std::optional<Failure> failure;
    for (;;) {
        int left = std::max(0, kOpenWaitMs - msSince(start));
        failure = openFile(left);
        if (!failure) {
            std::string why;
            if (auto all = readAll(db_, why)) {
                values_ = std::move(*all);
                return;
            }
            failure = Failure{SQLITE_CORRUPT, why};
        }
        if (!isBusy(failure->code) || msSince(start) >= kOpenWaitMs) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryMs));
    }
    closeDb();

    std::error_code ec;
    bool exists = std::filesystem::exists(path_, ec);
    std::string why;
    if (isBusy(failure->code)) {
        log("settings store: " + path_ + " is locked by another process; gave up waiting after " +
            std::to_string(msSince(start)) + " ms");
        // A lock says nothing about the file, so it is never moved aside for one.
        if (exists && readWithoutWriting(why)) {
            mode_ = Mode::Held;
            raiseNotice();
            log("settings store: read the stored values; changes are held in memory and saved once the "
                "lock is released");
            return;
        }
        log("settings store: cannot read " + path_ + " either (" + why +
            "); settings are kept in memory for this run only and the file is left untouched");
        mode_ = Mode::Memory;
        raiseNotice();
        return;
    }
    // A good file that only cannot be written (read-only folder, full disk) keeps the player's
    // progress: read it and hold the changes. Only a file that cannot be read as a settings
    // database is moved aside.
    if (exists && readWithoutWriting(why)) {
        mode_ = Mode::Held;
        raiseNotice();
        log("settings store: cannot write " + path_ + " (" + failure->reason +
            "); read the stored values, changes are held in memory and retried");
        return;
    }
    if (exists) {
        moveAside(failure->reason);
        failure = openFile(kOpenWaitMs);
        if (!failure) {
            if (auto all = readAll(db_, why)) {
                values_ = std::move(*all);
                return;
            }
            failure = Failure{SQLITE_CORRUPT, why};
        }
        closeDb();
    }
    log("settings store: cannot use " + path_ + (failure ? ": " + failure->reason : std::string()) +
        "; settings are kept in memory for this run only");
    values_.clear();
    mode_ = Mode::Memory;
    raiseNotice();
}

Store::~Store() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (retrier_.joinable()) retrier_.join();
    bool pending;
    {
        std::lock_guard lock(mutex_);
        pending = !held_.empty();
    }
    // One last, bounded try: after this the held values exist nowhere else.
    if (pending && !commitHeld(kRetryWaitMs)) {
        std::lock_guard lock(mutex_);
        std::string keys;
        for (auto& [key, p] : held_) keys += (keys.empty() ? "" : ", ") + quotedKey(key);
        log("settings store: closing with " + std::to_string(held_.size()) +
            " unsaved change(s), now lost: " + keys);
    }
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

void Store::setWriteHook(std::function<void()> hook) {
    std::lock_guard lock(hookMutex);
    writeHook = std::move(hook);
}

std::optional<Store::Failure> Store::openFile(int busyMs) {
    closeDb();
    std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) Paths::ensureDir(parent.string());
    auto fail = [&](std::string_view fallback) {
        int code = db_ ? (sqlite3_errcode(db_) & 0xff) : SQLITE_CANTOPEN;
        return Failure{code, errorOf(db_, fallback)};
    };
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return fail("cannot open");
    sqlite3_busy_timeout(db_, busyMs);
    // A file we may read but not write opens read-only without complaint; say why here, where
    // the reason is known, rather than on the first lost write.
    if (sqlite3_db_readonly(db_, "main") == 1) return Failure{SQLITE_READONLY, "the file is read-only"};

    // journal_mode answers with the mode in force; anything but "wal" means the file is not ours
    // to trust (a garbage file fails here with "file is not a database").
    auto mode = pragmaText(db_, "PRAGMA journal_mode=WAL");
    if (!mode) return fail("cannot switch to WAL");
    if (*mode != "wal") return Failure{SQLITE_CANTOPEN, "journal mode stays \"" + *mode + "\", not \"wal\""};

    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot set synchronous mode");
    if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value)", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return fail("cannot create the table");

    // A file with a valid header can still have damaged pages; find out now rather than on
    // some later read in the middle of play.
    if (auto reason = integrityReason(db_); !reason.empty()) return fail(reason);
    // Taking the write lock, and giving it back at once, finds a store that reads but cannot be
    // written (or is locked by another copy) now, before the player's first change depends on it.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot take the write lock");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kFrameWaitMs);
    return std::nullopt;
}

std::optional<Store::Values> Store::readAll(sqlite3* db, std::string& reason) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) != SQLITE_OK) {
        reason = errorOf(db, "cannot read the table");
        return std::nullopt;
    }
    Values loaded;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!k) continue;
        std::string key(k, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER:
                loaded[key] = int64_t{sqlite3_column_int64(s, 1)};
                break;
            case SQLITE_FLOAT:
                loaded[key] = sqlite3_column_double(s, 1);
                break;
            case SQLITE_TEXT: {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                loaded[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                break;
            }
            default:
                loaded[key] = Other{};
                break;
        }
    }
    if (rc != SQLITE_DONE) reason = errorOf(db, "cannot read the table");
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return std::nullopt;
    return loaded;
}

void Store::raiseNotice() {
    if (!std::exchange(noticeGiven_, true)) noticeDue_ = true;
}

// Reads the stored values through a connection that never writes: first the normal read-only
// way, which sees the WAL, then as an immutable file, which needs no lock and no -shm file (a
// read-only folder, a lock held by a process that took it exclusively).
bool Store::readWithoutWriting(std::string& reason) {
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        std::string uri = "file:";
        for (char c : path_) {
            // Characters with a meaning in a URI are escaped so that the path stays one path.
            if (c == '%' || c == '?' || c == '#') {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
                uri += buf;
            } else {
                uri += c;
            }
        }
        uri += query;
        sqlite3* db = nullptr;
        bool ok =
            sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_busy_timeout(db, kFrameWaitMs);
            reason = integrityReason(db);
            std::optional<Values> all;
            ok = reason.empty() && (all = readAll(db, reason));
            if (ok) {
                std::lock_guard lock(mutex_);
                values_ = std::move(*all);
            }
        } else {
            reason = errorOf(db, "cannot open");
        }
        sqlite3_close(db);
        if (ok) return true;
    }
    return false;
}

void Store::closeDb() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void Store::moveAside(std::string_view reason) {
    std::string why(reason);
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

// One transaction for all of writes; the caller holds dbMutex_.
std::optional<Store::Failure> Store::commit(const Writes& writes) {
    if (!db_) return Failure{SQLITE_CANTOPEN, "the file is not open for writing"};
    auto fail = [&](std::string_view fallback) {
        Failure f{sqlite3_errcode(db_) & 0xff, errorOf(db_, fallback)};
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return f;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot begin");
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    auto done = [&](std::optional<Failure> f) {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        return f;
    };
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr) != SQLITE_OK)
        return done(fail("cannot prepare"));
    for (auto& [key, value] : writes) {
        runHook();
        sqlite3_stmt* s = value ? upsert : remove;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, dataOf(key), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            if (auto* i = std::get_if<int64_t>(&*value))
                sqlite3_bind_int64(s, 2, *i);
            else if (auto* d = std::get_if<double>(&*value))
                sqlite3_bind_double(s, 2, *d);
            else if (auto* t = std::get_if<std::string>(&*value))
                sqlite3_bind_text(s, 2, dataOf(*t), static_cast<int>(t->size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(s, 2);
        }
        if (sqlite3_step(s) != SQLITE_DONE) return done(fail("cannot write " + quotedKey(key)));
        sqlite3_reset(s);
    }
    runHook();
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return done(fail("cannot commit"));
    return done(std::nullopt);
}

// Keeps writes for the retrier; the caller holds mutex_.
void Store::hold(const Writes& writes, const std::string& why) {
    bool first = held_.empty();
    for (auto& [key, value] : writes) held_[key] = Pending{value, ++generation_};
    if (first) {
        std::string keys;
        for (auto& w : writes) keys += (keys.empty() ? "" : ", ") + quotedKey(w.first);
        log("settings store: cannot save " + keys + " now" +
            (why.empty() ? std::string() : " (" + why + ")") +
            "; held in memory and retried in the background");
        raiseNotice();
    }
    startRetrier();
}

void Store::startRetrier() {
    if (retrying_ || stopping_) return;
    if (retrier_.joinable()) retrier_.join();  // a retrier that finished; it no longer needs mutex_
    retrying_ = true;
    retrier_ = std::thread([this] { retryLoop(); });
}

void Store::retryLoop() {
    int delay = kRetryFirstDelayMs;
    std::unique_lock lock(mutex_);
    while (!stopping_ && !held_.empty()) {
        wake_.wait_for(lock, std::chrono::milliseconds(delay), [this] { return stopping_; });
        if (stopping_) break;
        lock.unlock();
        commitHeld(kRetryWaitMs);
        lock.lock();
        delay = std::min(delay * 2, kRetryMaxDelayMs);
    }
    retrying_ = false;
}

bool Store::commitHeld(int busyMs) {
    std::lock_guard db(dbMutex_);
    Writes writes;
    std::vector<uint64_t> generations;
    {
        std::lock_guard lock(mutex_);
        if (mode_ == Mode::Memory) return held_.empty();
        for (auto& [key, p] : held_) {
            writes.emplace_back(key, p.value);
            generations.push_back(p.generation);
        }
    }
    if (writes.empty()) return true;
    std::optional<Failure> failure;
    std::optional<Values> fresh;
    if (!db_) {
        // The file was only readable so far; what it holds now is newer than what was read then.
        failure = openFile(busyMs);
        std::string why;
        if (!failure) fresh = readAll(db_, why);
    }
    if (!failure) {
        sqlite3_busy_timeout(db_, busyMs);
        failure = commit(writes);
        sqlite3_busy_timeout(db_, kFrameWaitMs);
    } else {
        closeDb();
    }
    std::lock_guard lock(mutex_);
    if (failure) return false;
    if (fresh)
        for (auto& [key, value] : *fresh)
            if (!held_.contains(key)) values_.insert_or_assign(key, value);
    // A key written again while this commit ran keeps its newer value for the next round.
    for (size_t i = 0; i < writes.size(); ++i)
        if (auto it = held_.find(writes[i].first);
            it != held_.end() && it->second.generation == generations[i])
            held_.erase(it);
    if (held_.empty()) {
        mode_ = Mode::File;
        log("settings store: held changes saved to " + path_);
    }
    return held_.empty();
}

bool Store::write(const Batch& batch) {
    if (batch.refused_) return false;
    if (batch.writes_.empty()) return true;
    std::lock_guard lock(mutex_);
    for (auto& [key, value] : batch.writes_) {
        if (value)
            values_.insert_or_assign(key, *value);
        else if (auto it = values_.find(key); it != values_.end())
            values_.erase(it);
    }
    if (mode_ == Mode::Memory) return false;  // kept for the run, not durable: say so
    // Held writes go first: a newer value committed now would be overwritten by an older one.
    if (mode_ == Mode::Held || !held_.empty()) {
        hold(batch.writes_, {});
        return false;
    }
    std::unique_lock db(dbMutex_, std::try_to_lock);
    if (!db.owns_lock()) {
        hold(batch.writes_, "the file is busy");
        return false;
    }
    auto failure = commit(batch.writes_);
    if (!failure) return true;
    hold(batch.writes_, failure->reason);
    return false;
}

bool Store::setInt(std::string_view key, int value) {
    return write(Batch().setInt(key, value));
}

bool Store::setFloat(std::string_view key, float value) {
    return write(Batch().setFloat(key, value));
}

bool Store::setString(std::string_view key, std::string_view value) {
    return write(Batch().setString(key, value));
}

bool Store::deleteKey(std::string_view key) {
    return write(Batch().deleteKey(key));
}

bool Store::flush() {
    return commitHeld(kRetryWaitMs);
}

bool Store::inMemory() const {
    std::lock_guard lock(mutex_);
    return mode_ == Mode::Memory;
}

bool Store::holdingWrites() const {
    std::lock_guard lock(mutex_);
    return !held_.empty();
}

bool Store::takeNotice() {
    std::lock_guard lock(mutex_);
    return std::exchange(noticeDue_, false);
}

const Store::Value* Store::find(std::string_view key) {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int Store::getInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    auto* v = find(key);
    auto* i = v ? std::get_if<int64_t>(v) : nullptr;
    return i && *i >= INT_MIN && *i <= INT_MAX ? static_cast<int>(*i) : defaultValue;
}

int64_t Store::getInt64(std::string_view key, int64_t defaultValue) {
    std::lock_guard lock(mutex_);
    auto* v = find(key);
    auto* i = v ? std::get_if<int64_t>(v) : nullptr;
    return i ? *i : defaultValue;
}

float Store::getFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(mutex_);
    auto* v = find(key);
    auto* d = v ? std::get_if<double>(v) : nullptr;
    return d ? static_cast<float>(*d) : defaultValue;
}

std::string Store::getString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(mutex_);
    auto* v = find(key);
    auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

bool Store::hasKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    return find(key) != nullptr;
}

}  // namespace engine
