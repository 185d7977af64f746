#pragma once
// The start-up flow's component types: consent, splash, loading, the game manager and the
// services it wakes.

void registerFlowTypes();
