#pragma once
// Registers the level set-up, the level end and the gameplay coordinator.

void registerLevelFlowTypes();
