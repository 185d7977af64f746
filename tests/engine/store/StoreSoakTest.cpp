// The store under a thousand kills: single writes and three-key batches in the mix, each child
// stopped either by SIGKILL at a random moment or by _exit at a random write step. No write
// that reported success may be lost, no batch may be found half written, and the file must
// never need moving aside.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace fs = std::filesystem;
using engine::Store;

namespace {

constexpr int kRounds = 1000;

// Each single write gets its own key, so the final pass can look up all of them. The dash keeps
// round 1 step 11 ("r1-11") apart from round 11 step 1 ("r11-1").
std::string key(int round, int i) {
    std::string k = "r";
    k += std::to_string(round);
    k += '-';
    k += std::to_string(i);
    return k;
}

std::string tag(int round, int i) {
    std::string t = std::to_string(round);
    t += ':';
    t += std::to_string(i);
    return t;
}

// "round:i" as a number that grows with every batch written, across rounds.
long order(const std::string& t) {
    // "3:4" becomes 3000004, above "2:999" at 2000999. The order holds while a round stays below a
    // million steps. An absent key reads as empty text, has no colon and gives -1, below every
    // real tag.
    auto colon = t.find(':');
    if (colon == std::string::npos) return -1;
    return std::stol(t.substr(0, colon)) * 1'000'000 + std::stol(t.substr(colon + 1));
}

TEST(StoreSoak, AThousandKillsLoseNoReportedWriteAndSplitNoBatch) {
    std::string pattern = (fs::temp_directory_path() / "sw-store-soak-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    std::string path = (dir / "settings.sqlite").string();
    engine::Log::setEcho(false);

    unsigned seed = std::random_device{}();
    // The seed differs on each run and is printed on failure. It repeats the drawn numbers, but
    // not the exact moment at which a signal lands.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> lifetimeUs(500, 15000);
    std::uniform_int_distribution<int> stopStep(1, 60);

    std::vector<int> lastSingle(kRounds, 0);
    long lastBatch = -1;
    int injected = 0, signalled = 0;
    for (int round = 0; round < kRounds; ++round) {
        bool inject = round % 2 == 0;
        int stopAt = stopStep(rng);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int step = 0;
            if (inject)
                Store::setWriteHook([&] {
                    // The step count runs on across all writes of this child. _exit skips
                    // destructors, so the store gets no orderly close.
                    if (++step == stopAt) _exit(0);
                });
            Store store(path);
            for (int i = 1;; ++i) {
                // Odd steps write one key, even ones the batch; report only after success.
                bool ok = i % 2 ? store.setString(key(round, i), tag(round, i))
                                : store.write(Store::Batch()
                                                  .setString("a", tag(round, i))
                                                  .setString("b", tag(round, i))
                                                  .setString("c", tag(round, i)));
                // Status 1 marks a failed write. The parent accepts only status 0 or death by
                // signal, so the round fails.
                if (!ok) _exit(1);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must drop its own write end, or the read loop below would never reach end of
        // file after the child's death.
        close(fds[1]);
        if (!inject) {
            std::this_thread::sleep_for(std::chrono::microseconds(lifetimeUs(rng)));
            kill(pid, SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(inject ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : WIFSIGNALED(status))
            << "round " << round << " ended by itself (status " << status << ")";
        (inject ? injected : signalled)++;
        // Numbers already in the pipe outlive the child, so the last one read is the highest step
        // it reported as stored.
        int value = 0, reported = 0;
        while (read(fds[0], &value, sizeof value) == sizeof value) reported = value;
        close(fds[0]);
        // Odd steps are the single writes: 7 reported gives 7, 6 gives 5, and 0 gives -1, which
        // makes the final loop skip the round.
        lastSingle[round] = reported % 2 ? reported : reported - 1;

        // Opened after the child has been reaped and closed at the end of the round, so no open
        // SQLite connection is carried across the next fork.
        Store store(path);
        std::string a = store.getString("a"), b = store.getString("b"), c = store.getString("c");
        ASSERT_TRUE(a == b && b == c)
            << "round " << round << ": a batch was split: " << a << " " << b << " " << c;
        // Rounds down to the last even step: 7 gives 6, while 1 gives 0, meaning that no batch was
        // reported. The comparison is "at least" because a child can die after a commit but before
        // reporting it.
        int lastReportedBatch = reported - reported % 2;
        if (lastReportedBatch > 0) {
            ASSERT_GE(order(a), order(tag(round, lastReportedBatch))) << "round " << round << " lost a batch";
        }
        // Checked even when this round reported no batch, since what an earlier round left behind
        // must not go backwards either.
        ASSERT_GE(order(a), lastBatch) << "round " << round << ": an older batch came back";
        lastBatch = a.empty() ? lastBatch : order(a);
        ASSERT_TRUE(store.hasKey("a") || lastBatch < 0);
    }
    RecordProperty("injectedKills", injected);
    RecordProperty("signalKills", signalled);

    // Single writes are checked once, after all the kills, so damage done by a later round to an
    // earlier key is found too.
    Store store(path);
    int total = 0;
    for (int round = 0; round < kRounds; ++round)
        for (int i = 1; i <= lastSingle[round]; i += 2, ++total)
            ASSERT_EQ(store.getString(key(round, i)), tag(round, i)) << key(round, i);
    ASSERT_GT(total, 0) << "no child ever completed a write; the soak proved nothing";
    RecordProperty("reportedSingleWrites", total);
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos)
            << "the file was moved aside";
    fs::remove_all(dir);
    engine::Log::setEcho(true);
}

}  // namespace
