#pragma once
// Picks one weather at random when it starts (the game's random source, so --seed repeats it)
// and applies it for the rest of the scene: its sky material, the three ambient colours, and
// for Rainy the rain object. An empty list leaves the sky as the scene has it.
//
// Beyond the sky and ambient, a weather may also set the fog colour, dim the sun (`sun` field,
// `sunIntensity` of the weather, negative: leave it) and switch objects on (`turnOn`: street
// lights and car lights at night). These are optional; unset they change nothing.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Light;
}

class WeatherSystem : public engine::Behaviour {
  public:
    enum class WeatherType : int32_t { Sunny = 0, Cloudy = 1, Night = 2, Rainy = 3, ThickClouds = 4 };

    struct Weather {
        WeatherType weatherType = WeatherType::Sunny;
        std::string skybox;  // sky material name
        engine::Color skyGradient, equatorGradient, groundGradient;
        engine::Color fogColor{0, 0, 0, 0};  // alpha 0: the fog keeps its colour
        float sunIntensity = -1;
        std::vector<engine::Ref<engine::GameObject>> turnOn;
    };

    engine::Ref<engine::GameObject> Rain;
    std::vector<Weather> weathers;
    engine::Ref<engine::Light> sun;

    void start() override;
    void apply(const Weather& w);
    int chosen() const { return chosen_; }  // index into weathers, -1 before start or when empty

    static void describe(engine::Describe<WeatherSystem>& d);

  private:
    int chosen_ = -1;
};
