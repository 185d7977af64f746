// Cost of the settings store's operations. Writes are durable (WAL, synchronous=FULL), so
// their cost is mostly the disk's flush; run on the file system the game will use. The store
// lives in a fresh folder under $TMPDIR (or /tmp).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace {

class BenchDir {
  public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sw-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string store() const { return path + "/settings.sqlite"; }
    std::string path;
};

void BM_DurableIntWrite(benchmark::State& state) {
    BenchDir dir;
    engine::Store store(dir.store());
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.setInt("coins", ++i));
}
BENCHMARK(BM_DurableIntWrite)->Unit(benchmark::kMicrosecond);

void BM_DurableStringWrite(benchmark::State& state) {
    BenchDir dir;
    engine::Store store(dir.store());
    // A changed value each time: rewriting identical bytes dirties no page and skips the flush.
    std::string span = "1.02:03:04.0000000";
    long i = 0;
    for (auto _ : state) {
        std::string digits = std::to_string(1000000 + (++i % 9000000));
        span.replace(span.size() - 7, 7, digits);
        benchmark::DoNotOptimize(store.setString("differnce", span));
    }
}
BENCHMARK(BM_DurableStringWrite)->Unit(benchmark::kMicrosecond);

void BM_Read(benchmark::State& state) {
    BenchDir dir;
    engine::Store store(dir.store());
    for (int k = 0; k < 40; ++k) store.setInt("key" + std::to_string(k), k);
    store.setInt("coins", 150);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("coins", 0));
}
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

void BM_ReadAbsentKey(benchmark::State& state) {
    BenchDir dir;
    engine::Store store(dir.store());
    for (auto _ : state) benchmark::DoNotOptimize(store.getFloat("musicValue", 0.4f));
}
BENCHMARK(BM_ReadAbsentKey)->Unit(benchmark::kMicrosecond);

// What opening the store costs at start-up (integrity check included), with 40 keys in it.
void BM_Open(benchmark::State& state) {
    BenchDir dir;
    {
        engine::Store store(dir.store());
        for (int k = 0; k < 40; ++k) store.setInt("key" + std::to_string(k), k);
    }
    for (auto _ : state) {
        engine::Store store(dir.store());
        benchmark::DoNotOptimize(store.inMemory());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

// The consent answer: three keys in one transaction.
void BM_DurableBatchWrite(benchmark::State& state) {
    BenchDir dir;
    engine::Store store(dir.store());
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(store.write(
            engine::Store::Batch().setInt("showConsent", i).setInt("setConsent", i).setInt("FirstTime", i)));
    }
}
BENCHMARK(BM_DurableBatchWrite)->Unit(benchmark::kMicrosecond);

// Another process holds the lock (plain write lock, or taken exclusively): what a frame pays
// for one write, which is held in memory instead of waiting, and what the open pays. "max_ms"
// is the longest single call seen.
class Locker {
  public:
    Locker(const std::string& path, const char* sql) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    }
    ~Locker() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

  private:
    sqlite3* db_ = nullptr;
};

const char* lockSql(int exclusive) {
    return exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES('x', 1)"
                     : "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('x', 1)";
}

void BM_WriteWhileLocked(benchmark::State& state) {
    BenchDir dir;
    // Opened first: the lock arrives during play, so the first write meets it at the file.
    engine::Store store(dir.store());
    Locker lock(dir.store(), lockSql(static_cast<int>(state.range(0))));
    double worst = 0;
    int i = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store.setInt("coins", ++i));
        worst = std::max(
            worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["max_ms"] = worst;
}
BENCHMARK(BM_WriteWhileLocked)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_OpenWhileLocked(benchmark::State& state) {
    BenchDir dir;
    {
        engine::Store seed(dir.store());
        seed.setInt("coins", 70);
    }
    Locker lock(dir.store(), lockSql(static_cast<int>(state.range(0))));
    double worst = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine::Store store(dir.store());
        benchmark::DoNotOptimize(store.getInt("coins"));
        worst = std::max(
            worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["max_ms"] = worst;
}
BENCHMARK(BM_OpenWhileLocked)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
