#pragma once
// Tells the player once per run, with the device's toast, that settings are not being saved
// (the store is locked, read-only or full): the game goes on with the changes held in memory.

class StoreNotice {
  public:
    static constexpr const char* kText = "Progress cannot be saved right now; it is kept while the game runs.";
    static void showOnce();
};
