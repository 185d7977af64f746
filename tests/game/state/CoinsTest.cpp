/*
 * Checks that the coin balance stays between 0 and INT_MAX whatever the store holds and whatever
 * is added. Each case starts from an empty data directory, may plant a raw SQL value, then reads,
 * adds and looks at what was saved. The global Store keeps its file open, so it is closed before
 * the directory is changed or deleted and before the file is edited directly.
 */
#include "game/state/Coins.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/store/Store.h"

namespace {

class CoinsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sw-coins-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs the string's own writable
        // buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::Log::setEcho(false);
        engine::Paths::setDataDir(dir);
        engine::Store::closeGlobal();
    }
    void TearDown() override {
        engine::Store::closeGlobal();
        std::filesystem::remove_all(dir);
        engine::Log::setEcho(true);
    }
    // Puts a raw value under "coins" as a damaged or edited file could hold it.
    void storeRaw(const std::string& sqlValue) {
        engine::Store::get();  // create the file and its table
        // Closed again so that the next Store::get() opens the file anew and meets the planted
        // value.
        engine::Store::closeGlobal();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/" + std::string(engine::Store::fileName)).c_str(), &db), SQLITE_OK);
        std::string sql = "INSERT OR REPLACE INTO prefs(key, value) VALUES('coins', " + sqlValue + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    std::string dir;
};

TEST_F(CoinsTest, ChangesSaturateAndOddStoredBalancesReadSanely) {
    struct Case {
        const char* name;
        const char* stored;  // SQL literal; nullptr leaves the key absent
        int reads;
        int add;
        int after;
    };
    // Sums are clamped, not wrapped: 2147483600 + 50 would be 3 above INT_MAX and becomes INT_MAX,
    // while 30 - 200 = -170 becomes 0. A negative balance counts as 0 before the addition, so -5
    // and an award of 50 give 50, not 45. Text and floats also read as 0.
    const Case cases[] = {
        {"absent", nullptr, 0, 50, 50},
        {"ordinary award", "100", 100, 50, 150},
        {"award at the top", "2147483647", INT_MAX, 50, INT_MAX},
        {"award just below the top", "2147483600", 2147483600, 50, INT_MAX},
        {"spend below zero", "30", 30, -200, 0},
        {"lowest spend from the top", "2147483647", INT_MAX, INT_MIN, 0},
        {"negative balance", "-5", 0, 50, 50},
        {"most negative int", "-2147483648", 0, 50, 50},
        {"beyond an int", "1099511627776", INT_MAX, 50, INT_MAX},
        {"far below an int", "-1099511627776", 0, 100, 100},
        {"text", "'lots'", 0, 50, 50},
        {"a float", "12.5", 0, 50, 50},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Store::closeGlobal();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (c.stored) storeRaw(c.stored);
        EXPECT_EQ(Coins::read(), c.reads);
        EXPECT_EQ(Coins::add(c.add), c.after);
        // The fallback of -1 cannot be a valid balance, so a key that was never written is told
        // apart from a stored 0.
        EXPECT_EQ(engine::Store::get().getInt("coins", -1), c.after)
            << "the saturated balance is what is stored";
    }
}

}  // namespace
