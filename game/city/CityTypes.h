#pragma once

// The city's components: traffic, spawners, weather, the city viewer's cameras.
void registerCityTypes();
