#pragma once
// Registers every component type and script action of this build, once at start-up.

void registerGameTypes();
