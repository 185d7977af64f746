#pragma once
// How a surface looks: a colour, an optional texture, lit or unlit, opaque or transparent, an
// emissive colour that ignores light. Sky materials paint the background: a three-colour
// gradient or a panoramic (equirectangular) texture.
//
// Content: content/materials/NAME.material.json, every key optional:
//   { "shader": "standard" | "unlit" | "skyGradient" | "skyTexture",
//     "color": "#rrggbb", "texture": "textures/file.png", "tiling": [u, v],
//     "transparent": false, "additive": false, "emissive": "#rrggbb", "castShadows": true,
//     "repaint": false (the texture's brightness in "color": a skin of another hue),
//     "skyTop": ..., "skyHorizon": ..., "skyBottom": ..., "horizonSharpness": 3 }

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Texture;

class Material {
  public:
    enum class Shader { Standard, Unlit, SkyGradient, SkyTexture };

    std::string name;
    Shader shader = Shader::Standard;
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> texture;  // null: colour only
    Vec2 tiling{1, 1};
    bool transparent = false;  // blended over what is behind, drawn after the opaque scene
    bool additive = false;     // with transparent: adds light (glows, sparks)
    Color emissive{0, 0, 0, 1};
    bool castShadows = true;
    bool repaint = false;
    Color skyTop{0.32f, 0.55f, 0.86f, 1}, skyHorizon{0.78f, 0.86f, 0.93f, 1},
        skyBottom{0.55f, 0.56f, 0.55f, 1};
    float horizonSharpness = 3;  // higher: the horizon band is thinner

    bool lit() const { return shader == Shader::Standard; }
    bool isSky() const { return shader == Shader::SkyGradient || shader == Shader::SkyTexture; }

    static std::shared_ptr<Material> make(Color color, Shader shader = Shader::Standard);
    // A named material from content. The same name gives the same material while the content
    // folder stays; a missing or faulty file logs once and gives the placeholder material.
    static std::shared_ptr<Material> find(const std::string& name);
    // Parse a material document; on a fault returns null and says where in `error`.
    static std::shared_ptr<Material> fromJson(const std::string& name, const std::string& text,
                                              std::string& error);
    static std::shared_ptr<Material> placeholder();  // the checker texture, unlit so it shows in the dark
};

}  // namespace engine
