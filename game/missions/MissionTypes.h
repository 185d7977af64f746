#pragma once
// Registers the mission spots and cut-scene helpers.

void registerMissionTypes();
