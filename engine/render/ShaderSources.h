#pragma once
// The GLSL bodies of the backend's programs, written in the common subset of GLSL 330 core and
// GLSL ES 300; shaderHeader() supplies the first lines. A program joins them: skinning with the
// mesh or shadow-depth vertex stage, the shared lighting with the mesh or sprite fragment stage,
// the sky, the 2D overlay.

#include <string>

namespace engine::shaders {

extern const std::string kSkinVs;      // skinning by the joint palette, before the mesh and depth stages
extern const char* const kLightingFs;  // ambient, sun with shadow, fog, before the mesh and sprite stages
// The mesh stage's point and spot lights (localLights()): the loop over a batch's lights, or
// nothing, for the many batches that have none.
extern const char* const kLocalLightsFs;
extern const char* const kNoLocalLightsFs;
extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kDepthVs;
extern const char* const kDepthFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kSpriteVs;
extern const char* const kSpriteFs;
extern const char* const k2dVs;
extern const char* const k2dFs;

}  // namespace engine::shaders
