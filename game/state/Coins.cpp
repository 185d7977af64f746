#include "game/state/Coins.h"

#include <algorithm>

#include "engine/store/Store.h"
#include "game/state/MyPlayerPrefs.h"

int Coins::clamp(int64_t balance) {
    return static_cast<int>(std::clamp<int64_t>(balance, 0, kMax));
}

// Worked out in 64 bits, where two ints cannot overflow, then brought back into range.
int Coins::sum(int balance, int amount) {
    return clamp(int64_t{clamp(balance)} + amount);
}

int Coins::read() {
    return clamp(engine::Store::get().getInt64(MyPlayerPrefs::coins, 0));
}

int Coins::add(int amount) {
    int balance = sum(read(), amount);
    engine::Store::get().setInt(MyPlayerPrefs::coins, balance);
    return balance;
}
