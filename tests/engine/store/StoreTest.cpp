#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::Store;

namespace {

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sw-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "settings.sqlite").string();
        engine::Log::setEcho(std::getenv("SW_TEST_LOG") != nullptr);
        engine::Log::clear();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        engine::Log::setEcho(true);
    }

    std::vector<fs::path> brokenFiles() const {
        std::vector<fs::path> found;
        for (auto& e : fs::directory_iterator(dir))
            if (auto name = e.path().filename().string(); name.starts_with("settings.sqlite.broken-") &&
                                                          !name.ends_with("-wal") && !name.ends_with("-shm"))
                found.push_back(e.path());
        return found;
    }

    // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "x" + std::to_string(n).
    static std::string keyName(char prefix, int a, int b) {
        std::string k(1, prefix);
        k += std::to_string(a);
        k += '-';
        k += std::to_string(b);
        return k;
    }

    static std::string allLog() {
        std::string out;
        for (auto& l : engine::Log::lines()) out += l + "\n";
        return out;
    }

    void writeFile(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }

    // Runs body in a forked child and returns its exit status. The child never returns into
    // the test framework; it leaves with _exit so that no parent state is torn down twice.
    static int inChild(const std::function<int()>& body) {
        pid_t pid = fork();
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    fs::path dir;
    std::string path;
};

TEST_F(StoreTest, ValuesRoundTripAndSurviveReopening) {
    struct Case {
        std::string key;
        std::function<bool(Store&)> write;
        std::function<bool(Store&)> readsBack;
    };
    std::string big(100'000, 'x');
    std::string withNul("a\0b", 3);
    std::vector<Case> cases = {
        {"coins", [](Store& s) { return s.setInt("coins", 150); },
         [](Store& s) { return s.getInt("coins", -1) == 150; }},
        {"min", [](Store& s) { return s.setInt("min", INT_MIN); },
         [](Store& s) { return s.getInt("min") == INT_MIN; }},
        {"max", [](Store& s) { return s.setInt("max", INT_MAX); },
         [](Store& s) { return s.getInt("max") == INT_MAX; }},
        {"musicValue", [](Store& s) { return s.setFloat("musicValue", 0.4f); },
         [](Store& s) { return s.getFloat("musicValue", -1.0f) == 0.4f; }},
        {"tiny", [](Store& s) { return s.setFloat("tiny", 1e-38f); },
         [](Store& s) { return s.getFloat("tiny") == 1e-38f; }},
        {"sysString", [](Store& s) { return s.setString("sysString", "5249122223344556677"); },
         [](Store& s) { return s.getString("sysString") == "5249122223344556677"; }},
        {"empty value", [](Store& s) { return s.setString("empty value", ""); },
         [](Store& s) { return s.hasKey("empty value") && s.getString("empty value", "d").empty(); }},
        {"", [](Store& s) { return s.setInt("", 7); }, [](Store& s) { return s.getInt("", 0) == 7; }},
        {"quote'); DROP TABLE prefs;--",
         [](Store& s) { return s.setString("quote'); DROP TABLE prefs;--", "ü€"); },
         [](Store& s) { return s.getString("quote'); DROP TABLE prefs;--") == "ü€"; }},
        {"nul", [&](Store& s) { return s.setString("nul", withNul); },
         [&](Store& s) { return s.getString("nul") == withNul; }},
        {"big", [&](Store& s) { return s.setString("big", big); },
         [&](Store& s) { return s.getString("big") == big; }},
    };
    {
        Store store(path);
        ASSERT_FALSE(store.inMemory());
        for (auto& c : cases) {
            EXPECT_TRUE(c.write(store)) << c.key;
            EXPECT_TRUE(c.readsBack(store)) << c.key << " in the same session";
        }
    }
    Store reopened(path);
    for (auto& c : cases) EXPECT_TRUE(c.readsBack(reopened)) << c.key << " after reopening";
}

TEST_F(StoreTest, ReadsGiveTheDefaultForAbsentOrDifferentlyTypedKeys) {
    Store store(path);
    store.setInt("anInt", 3);
    store.setFloat("aFloat", 2.5f);
    store.setString("aString", "12");

    EXPECT_EQ(store.getInt("absent", 1), 1);
    EXPECT_EQ(store.getFloat("absent", 0.8f), 0.8f);
    EXPECT_EQ(store.getString("absent", "zero"), "zero");
    EXPECT_FALSE(store.hasKey("absent"));

    // A key answers only for the type it was written with, as the game's readers expect.
    EXPECT_EQ(store.getFloat("anInt", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("anInt", "d"), "d");
    EXPECT_EQ(store.getInt("aFloat", -1), -1);
    EXPECT_EQ(store.getInt("aString", -1), -1);

    // Rewriting a key with another type replaces it.
    store.setString("anInt", "now text");
    EXPECT_EQ(store.getInt("anInt", -1), -1);
    EXPECT_EQ(store.getString("anInt"), "now text");
}

TEST_F(StoreTest, DeleteKeyRemovesOnlyThatKey) {
    Store store(path);
    store.setInt("robot1", 1);
    store.setInt("robot2", 1);
    EXPECT_TRUE(store.deleteKey("robot1"));
    EXPECT_TRUE(store.deleteKey("never there"));
    EXPECT_FALSE(store.hasKey("robot1"));
    EXPECT_EQ(store.getInt("robot1", 5), 5);
    EXPECT_TRUE(store.hasKey("robot2"));
}

TEST_F(StoreTest, NaNIsRefusedRatherThanStoredAsAbsent) {
    Store store(path);
    store.setFloat("fxValue", 0.5f);
    EXPECT_FALSE(store.setFloat("fxValue", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(store.getFloat("fxValue", 0.8f), 0.5f);
    EXPECT_TRUE(engine::Log::contains("NaN"));
}

// The store-level form of "a value written by one run of the game is read by the next run".
TEST_F(StoreTest, AValueWrittenByOneProcessIsReadByTheNext) {
    int status = inChild([&] {
        Store store(path);
        return store.setInt("LevelsUnlocked", 4) && store.setString("differnce", "1.02:03:04") ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
    Store store(path);
    EXPECT_EQ(store.getInt("LevelsUnlocked"), 4);
    EXPECT_EQ(store.getString("differnce"), "1.02:03:04");
}

// Two copies of the game writing at once: writers take turns on the database lock, nothing is
// lost or damaged, and each key holds the last value written to it.
TEST_F(StoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kWrites = 150;
    std::vector<pid_t> children;
    for (int who = 0; who < 2; ++who) {
        pid_t pid = fork();
        if (pid == 0) {
            Store store(path);
            // A write that meets the other writer's lock for longer than a frame may spend is
            // held and retried rather than waited for; by the end every one must be on disk.
            for (int i = 0; i < kWrites; ++i) {
                store.setInt(keyName('p', who, i), i);
                store.setInt("shared", who * 1000 + i);
            }
            bool saved = false;
            for (int attempt = 0; attempt < 20 && !saved; ++attempt) saved = store.flush();
            _exit(saved ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a write was still unsaved after the writers were done";
    }
    Store store(path);
    EXPECT_TRUE(brokenFiles().empty()) << "the file failed its integrity check";
    for (int who = 0; who < 2; ++who)
        for (int i = 0; i < kWrites; ++i) ASSERT_EQ(store.getInt(keyName('p', who, i), -1), i);
    int shared = store.getInt("shared", -1);
    EXPECT_TRUE(shared == kWrites - 1 || shared == 1000 + kWrites - 1) << shared;
}

TEST_F(StoreTest, CrashesAtRandomMomentsLoseNoReportedWrite) {
    constexpr int kRounds = 30;
    auto payload = [](int round, int i) {
        std::string p = std::to_string(round) + ":" + std::to_string(i) + ":";
        while (p.size() < 700) p += static_cast<char>('a' + (p.size() * 7 + i) % 26);
        return p;
    };
    auto key = [](int round, int i) { return keyName('r', round, i); };

    unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> lifetimeMs(2, 80);

    std::vector<int> lastReported(kRounds, 0);
    int total = 0;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            Store store(path);
            for (int i = 1;; ++i) {
                // Report only after the setter returned: that is the promise under test.
                if (!store.setString(key(round, i), payload(round, i))) _exit(1);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(lifetimeMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        int value = 0;
        while (read(fds[0], &value, sizeof value) == sizeof value) lastReported[round] = value;
        close(fds[0]);
        total += lastReported[round];
    }
    ASSERT_GT(total, 0) << "no child ever completed a write; the test proved nothing";
    RecordProperty("reportedWrites", total);

    Store store(path);
    EXPECT_TRUE(brokenFiles().empty());
    for (int round = 0; round < kRounds; ++round)
        for (int i = 1; i <= lastReported[round]; ++i)
            ASSERT_EQ(store.getString(key(round, i)), payload(round, i)) << key(round, i);
}

TEST_F(StoreTest, AnUnusableFileIsMovedAsideAndDefaultsServed) {
    struct Case {
        const char* name;
        std::function<void()> make;
        bool movedAside;
    };
    std::vector<Case> cases = {
        {"garbage",
         [&] { writeFile("this is not a database, it is a shopping list\n" + std::string(5000, '#')); },
         true},
        {"valid header, damaged pages",
         [&] {
             {
                 Store s(path);
                 for (int i = 0; i < 300; ++i) s.setString(keyName('k', i, 0), std::string(200, 'v'));
             }
             // Keep the header and first page, overwrite the rest with noise.
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096);
             for (int i = 0; i < 20000; ++i) f.put(static_cast<char>(i * 31 + 7));
         },
         true},
        {"a database of someone else's shape",
         [&] {
             // A real database with a table called prefs that lacks our columns.
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(a, b, c); INSERT INTO prefs VALUES(1, 2, 3)", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         },
         true},
        {"empty file (a new database)", [&] { writeFile(""); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        engine::Log::clear();
        c.make();
        {
            Store store(path);
            EXPECT_FALSE(store.inMemory());
            EXPECT_EQ(store.getInt("healthPacks", 1), 1);
            EXPECT_FALSE(store.hasKey(keyName('k', 1, 0)));
            EXPECT_TRUE(store.setInt("coins", 50));
        }
        EXPECT_EQ(brokenFiles().size(), c.movedAside ? 1u : 0u);
        EXPECT_EQ(engine::Log::contains("moved aside"), c.movedAside);
        // The replacement is a working store that keeps what is written to it.
        Store again(path);
        EXPECT_EQ(again.getInt("coins"), 50);
        EXPECT_EQ(brokenFiles().size(), c.movedAside ? 1u : 0u);
    }
}

TEST_F(StoreTest, TheMovedAsideFileKeepsItsBytes) {
    std::string garbage = "PK\x03\x04 not a database at all " + std::string(3000, '\x7f');
    writeFile(garbage);
    Store store(path);
    auto broken = brokenFiles();
    ASSERT_EQ(broken.size(), 1u);
    std::ifstream in(broken[0], std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);
}

TEST_F(StoreTest, AStoreThatCannotBeCreatedLivesInMemoryForTheRun) {
    // A regular file where the folder should be: nothing can be created below it.
    std::ofstream(dir / "blocker") << "x";
    Store store((dir / "blocker" / "settings.sqlite").string());
    EXPECT_TRUE(store.inMemory());
    EXPECT_TRUE(engine::Log::contains("in memory"));
    EXPECT_EQ(store.getFloat("fxValue", 0.8f), 0.8f);
    EXPECT_FALSE(store.setInt("coins", 5)) << "kept for the run, but not durable, and the write says so";
    EXPECT_EQ(store.getInt("coins"), 5);
}

// A kill at any point of a batch leaves all of it or none of it: the consent answer's three keys
// must never be found half written.
TEST_F(StoreTest, AKillInsideABatchLeavesAllOrNoneOfIt) {
    {
        Store store(path);
        ASSERT_TRUE(store.write(
            Store::Batch().setInt("showConsent", 0).setInt("setConsent", 0).setInt("FirstTime", 0)));
    }
    // Hook points: one before each of the three statements and one before the commit.
    for (int stopAt = 1; stopAt <= 5; ++stopAt) {
        SCOPED_TRACE("stopped at write step " + std::to_string(stopAt));
        int status = inChild([&] {
            int step = 0;
            Store::setWriteHook([&] {
                if (++step == stopAt) _exit(42);
            });
            Store store(path);
            store.write(
                Store::Batch().setInt("showConsent", 1).setInt("setConsent", 1).setInt("FirstTime", 1));
            return 0;
        });
        ASSERT_EQ(status, stopAt <= 4 ? 42 : 0);
        Store store(path);
        int sum =
            store.getInt("showConsent", -9) + store.getInt("setConsent", -9) + store.getInt("FirstTime", -9);
        EXPECT_EQ(sum, stopAt <= 4 ? 0 : 3);
        EXPECT_TRUE(brokenFiles().empty());
    }
}

// Another process holding the lock: the open gives up within its bound and says so, the
// stored values are still read, a write is held in memory (and seen by reads) instead of
// stalling the frame, and it reaches the file once the lock is gone.
TEST_F(StoreTest, ALockHeldByAnotherProcessNeitherStallsNorLosesWrites) {
    struct Case {
        const char* name;
        const char* lockSql;
    };
    const Case cases[] = {
        {"a writer inside a transaction", "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 1)"},
        {"an exclusive lock",
         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('other', 1)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        engine::Log::clear();
        {
            Store seed(path);
            ASSERT_TRUE(seed.setInt("coins", 70));
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, c.lockSql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        {
            Store store(path);
            EXPECT_TRUE(engine::Log::contains("is locked by another process"));
            EXPECT_FALSE(store.inMemory());
            EXPECT_EQ(store.getInt("coins"), 70) << "the stored values are read despite the lock";

            auto before = std::chrono::steady_clock::now();
            EXPECT_FALSE(store.setInt("coins", 120)) << "the write cannot be durable yet and must say so";
            auto waited =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before);
            RecordProperty("heldWriteMs", std::to_string(waited.count()));
            EXPECT_EQ(store.getInt("coins"), 120) << "reads see the held write";
            EXPECT_TRUE(store.holdingWrites());
            EXPECT_TRUE(engine::Log::contains("held in memory"));

            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            EXPECT_TRUE(store.flush());
            EXPECT_FALSE(store.holdingWrites());
        }
        Store reopened(path);
        EXPECT_EQ(reopened.getInt("coins"), 120);
        EXPECT_TRUE(brokenFiles().empty()) << "a lock says nothing about the file";
    }
}

// A held write reaches the file by itself, without any further call, once the lock is gone.
TEST_F(StoreTest, AHeldWriteIsRetriedInTheBackground) {
    { Store seed(path); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Store store(path);
    EXPECT_FALSE(store.write(Store::Batch().setInt("coins", 5).setString("sysString", "9")));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (int i = 0; i < 500 && store.holdingWrites(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(store.holdingWrites());
    sqlite3* check = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &check), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(check, "SELECT count(*) FROM prefs WHERE key IN ('coins', 'sysString')", -1, &s,
                       nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 2);
    sqlite3_finalize(s);
    sqlite3_close(check);
}

// A good file that cannot be written is read, the game's writes are held in memory (and seen),
// the player is told once, and the file is neither moved aside nor changed.
TEST_F(StoreTest, AReadableStoreThatCannotBeWrittenIsReadAndWritesAreHeld) {
    struct Case {
        const char* name;
        std::function<bool()> beforeOpen;  // in the child; false when the set-up failed
        std::function<void()> afterOpen;
    };
    auto noMoreFileGrowth = [] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
    };
    std::string folder = dir.string();
    const Case cases[] = {
        {"read-only folder",
         [folder] {
             chmod(folder.c_str(), 0555);
             // root writes anywhere: play an ordinary user for the test
             if (geteuid() == 0) {
                 passwd* nobody = getpwnam("nobody");
                 if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return false;
             }
             return true;
         },
         [] {}},
        {"full disk at the start",
         [&] {
             noMoreFileGrowth();
             return true;
         },
         [] {}},
        {"disk fills during play", [] { return true; }, noMoreFileGrowth},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        chmod(dir.c_str(), 0755);
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        {
            Store seed(path);
            ASSERT_TRUE(seed.write(Store::Batch().setInt("coins", 70).setInt("FirstTime", 1)));
        }
        chmod(path.c_str(), 0644);
        int status = inChild([&] {
            if (!c.beforeOpen()) return 90;
            engine::Log::clear();
            Store store(path);
            c.afterOpen();
            if (store.inMemory()) return 91;
            if (store.getInt("coins") != 70 || store.getInt("FirstTime") != 1) return 92;
            if (store.setInt("coins", 120)) return 93;  // cannot be durable: must say so
            if (store.getInt("coins") != 120) return 94;
            if (!store.takeNotice() || store.takeNotice()) return 95;  // once
            if (!engine::Log::contains("held in memory")) return 96;
            store.setInt("coins", 170);
            return store.getInt("coins") == 170 ? 0 : 97;
        });
        chmod(dir.c_str(), 0755);
        EXPECT_EQ(status, 0);
        Store after(path);
        EXPECT_EQ(after.getInt("coins"), 70) << "the file keeps what it had";
        EXPECT_TRUE(brokenFiles().empty());
    }
}

// A file whose pages are zeros is moved aside with the reason SQLite found, not "not an error".
TEST_F(StoreTest, AZeroPagedFileIsMovedAsideWithItsRealReason) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"every byte zero", [&] { writeFile(std::string(16384, '\0')); }},
        {"pages after the header zeroed",
         [&] {
             {
                 Store s(path);
                 for (int i = 0; i < 100; ++i) s.setString(keyName('z', i, 0), std::string(300, 'v'));
             }
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096);
             for (int i = 0; i < 40000; ++i) f.put('\0');
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        engine::Log::clear();
        c.make();
        Store store(path);
        EXPECT_FALSE(store.inMemory());
        EXPECT_EQ(brokenFiles().size(), 1u);
        EXPECT_TRUE(engine::Log::contains("moved aside"));
        EXPECT_FALSE(engine::Log::contains("not an error")) << allLog();
    }
}

}  // namespace
