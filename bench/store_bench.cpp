// Cost of the settings store's operations. Writes are durable (WAL, synchronous=FULL), so
// their cost is mostly the disk's flush; run on the file system the game will use. The store
// lives in a fresh folder under $TMPDIR (or /tmp).

#include <benchmark/benchmark.h>
#include <stdlib.h>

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

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
