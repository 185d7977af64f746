/*
 * Ties the city's component classes to their type names, the strings that scene data gives as
 * "type", as in a spawner's { "type": "Spawner" }. A name changed here no longer matches the
 * scenes that carry it.
 */
#include "game/city/CityTypes.h"

#include "engine/core/Describe.h"
#include "game/city/FollowCamera.h"
#include "game/city/FreeCamera.h"
#include "game/city/SelfDisable.h"
#include "game/city/Spawner.h"
#include "game/city/TrafficController.h"
#include "game/city/TrafficHandler.h"
#include "game/city/WeatherSystem.h"

void registerCityTypes() {
    engine::registerType<TrafficController>("TrafficController");
    engine::registerType<TrafficHandler>("TrafficHandler");
    engine::registerType<Spawner>("Spawner");
    engine::registerType<SelfDisable>("SelfDisable");
    engine::registerType<WeatherSystem>("WeatherSystem");
    engine::registerType<FollowCamera>("FollowCamera");
    engine::registerType<FreeCamera>("FreeCamera");
}
