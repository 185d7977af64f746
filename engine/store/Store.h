#pragma once
// The persistent key-value settings store: int, float and string values under string keys.
// Every write is its own SQLite transaction in WAL mode with synchronous=FULL, so a value is on
// disk when the setter returns and a crash at any moment keeps every write that returned.
// A file that is not a usable database is moved aside and a fresh store takes its place, so a
// damaged file costs the player their settings but never stops the game.
// Safe to call from any thread; the game calls it from the main thread.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Store {
  public:
    // Opens (or creates) the store at path; never throws. When neither the file nor a fresh
    // replacement can be opened the store lives in memory for this run, with a log line.
    explicit Store(std::string path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The game's store: "settings.sqlite" in Paths::dataDir(), opened on first use.
    static Store& get();
    // Closes the game's store so that the next get() reopens it (after the data folder changed).
    static void closeGlobal();
    static constexpr std::string_view fileName = "settings.sqlite";

    // Reads return the default when the key is absent, holds another type, or cannot be read.
    int getInt(std::string_view key, int defaultValue = 0);
    float getFloat(std::string_view key, float defaultValue = 0.0f);
    std::string getString(std::string_view key, std::string_view defaultValue = {});
    bool hasKey(std::string_view key);

    // Writes return false (with a log line) when the value could not be made durable.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);

    const std::string& path() const { return path_; }
    bool inMemory() const { return inMemory_; }  // the file could not be used; nothing persists

  private:
    enum class Kind { Int, Float, String };
    struct Statements;

    bool openFile();
    bool prepare();
    void closeDb();
    void moveAside(std::string_view reason);
    void openInMemory();
    sqlite3_stmt* readRow(std::string_view key);
    template <typename Bind>
    bool write(std::string_view key, Bind bind);

    std::string path_;
    bool inMemory_ = false;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;
};

}  // namespace engine
