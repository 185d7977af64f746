#pragma once

// Registers the front end's component types: main menu, settings, rating, level selection,
// robot shop and the desktop house adverts.
void registerFrontEndTypes();
