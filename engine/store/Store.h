#pragma once
// The persistent key-value settings store: int, float and string values under string keys.
// Every value is read into memory when the store opens, so a read never touches the disk.
// A write (one key, or a Batch of keys that belong together) is one SQLite transaction in WAL
// mode with synchronous=FULL: when the setter returns true the value is on disk, and a crash at
// any moment keeps every write that returned true and never half a batch.
// A write that cannot commit within a frame's share of time (another process holds the lock, the
// disk is full, the folder is read-only) is not lost: the value is held in memory, every read
// sees it, and a background thread retries until it commits or the store closes. The setter
// returns false for such a write, and the log says what happened.
// A file that is not a usable database is moved aside and a fresh store takes its place, so a
// damaged file costs the player their settings but never stops the game. A good file that only
// cannot be written is read and left where it is.
// Safe to call from any thread; the game calls it from the main thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class Store {
  public:
    // A stored value as SQLite typed it; Other is a value of a type the game never writes.
    struct Other {
        bool operator==(const Other&) const = default;
    };
    using Value = std::variant<int64_t, double, std::string, Other>;

    // Keys written together: after a crash either every one of them is stored or none is.
    class Batch {
      public:
        Batch& setInt(std::string_view key, int value);
        Batch& setFloat(std::string_view key, float value);
        Batch& setString(std::string_view key, std::string_view value);
        Batch& deleteKey(std::string_view key);
        bool empty() const { return writes_.empty(); }

      private:
        friend class Store;
        std::vector<std::pair<std::string, std::optional<Value>>> writes_;  // nullopt: delete
        bool refused_ = false;                                              // a NaN was given
    };

    // Opens (or creates) the store at path; never throws and never waits much more than a
    // second. When neither the file nor a fresh replacement can be used the store lives in
    // memory for this run, with a log line.
    explicit Store(std::string path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The game's store: "settings.sqlite" in Paths::dataDir(), opened on first use.
    static Store& get();
    // Closes the game's store so that the next get() reopens it (after the data folder changed).
    static void closeGlobal();
    static constexpr std::string_view fileName = "settings.sqlite";

    // Reads return the default when the key is absent, holds another type, or is out of range.
    int getInt(std::string_view key, int defaultValue = 0);
    int64_t getInt64(std::string_view key, int64_t defaultValue = 0);
    float getFloat(std::string_view key, float defaultValue = 0.0f);
    std::string getString(std::string_view key, std::string_view defaultValue = {});
    bool hasKey(std::string_view key);

    // Writes return true when the value is durable, false (with a log line) when it is held in
    // memory for a later retry, kept for this run only, or refused.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);
    bool write(const Batch& batch);

    // Tries once, off the frame's budget, to commit every held write; true when none is left.
    bool flush();

    const std::string& path() const { return path_; }
    bool inMemory() const;       // the file could not be used at all; nothing persists
    bool holdingWrites() const;  // some writes are waiting in memory for the file to take them
    // True once, the first time the store starts holding writes in memory or keeps them for the
    // run only, so that the game can tell the player once.
    bool takeNotice();

    // A test seam: called before each statement of a write transaction and before its commit,
    // so that a test can stop the process at an exact point of a write.
    static void setWriteHook(std::function<void()> hook);

  private:
    enum class Mode { File, Held, Memory };
    using Writes = std::vector<std::pair<std::string, std::optional<Value>>>;
    struct Pending {
        std::optional<Value> value;
        uint64_t generation;
    };
    struct Failure {
        int code;
        std::string reason;
    };

    std::optional<Failure> openFile(int busyMs);
    using Values = std::map<std::string, Value, std::less<>>;
    static std::optional<Values> readAll(sqlite3* db, std::string& reason);
    void raiseNotice();
    bool readWithoutWriting(std::string& reason);
    void moveAside(std::string_view reason);
    void closeDb();
    std::optional<Failure> commit(const Writes& writes);
    void hold(const Writes& writes, const std::string& why);
    void startRetrier();
    void retryLoop();
    bool commitHeld(int busyMs);
    const Value* find(std::string_view key);

    std::string path_;
    Mode mode_ = Mode::File;
    bool noticeDue_ = false;
    bool noticeGiven_ = false;

    // mutex_ guards the values, the held writes and the mode; dbMutex_ guards the connection.
    // A setter holds mutex_ for its commit; the retrier never holds mutex_ while it waits on
    // the file, so that reads stay instant.
    mutable std::mutex mutex_;
    Values values_;
    std::map<std::string, Pending, std::less<>> held_;
    uint64_t generation_ = 0;
    bool retrying_ = false;
    std::mutex dbMutex_;
    sqlite3* db_ = nullptr;

    std::thread retrier_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace engine
