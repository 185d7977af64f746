/*
 * An empty registration hook; calling it changes nothing at present.
 */
#include "game/state/StateTypes.h"

void registerStateTypes() {}
