#pragma once
// The player's state is plain data (constants, stored keys, dates) with no component of its own
// yet; a component added here is registered here.

void registerStateTypes();
