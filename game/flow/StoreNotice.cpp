/*
 * Turns a notice taken from the store into a toast.
 */
#include "game/flow/StoreNotice.h"

#include "engine/services/DeviceBridge.h"
#include "engine/store/Store.h"

void StoreNotice::endFrame() {
    if (engine::Store::get().takeNotice()) engine::DeviceBridge::get().showToast(kText);
}
