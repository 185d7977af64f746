#pragma once
// The sandbox demo's component types.

void registerSandboxTypes();
