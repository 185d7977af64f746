#pragma once
// The coin balance under the stored "coins" key. A sane balance lies in [0, kMax]: every change
// saturates at those ends instead of wrapping, and a stored value outside them (negative, or too
// large for an int, as a damaged or edited file may hold) reads as the nearer end.

#include <climits>
#include <cstdint>

class Coins {
  public:
    static constexpr int kMax = INT_MAX;

    static int read();
    // Adds amount (negative for a spend) to the stored balance and returns the new balance.
    static int add(int amount);
    static int clamp(int64_t balance);
    static int sum(int balance, int amount);
};
