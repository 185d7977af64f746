#pragma once
// The GLSL bodies of the backend's programs, written in the common subset of GLSL 330 core and
// GLSL ES 300; shaderHeader() supplies the first lines. A program joins them: skinning with the
// mesh or shadow-depth vertex stage, fog with the mesh or sprite fragment stage, the sky, the 2D
// overlay.

#include <string>

namespace engine::shaders {

extern const std::string kSkinVs;   // skinning by the joint palette, before the mesh and depth stages
extern const char* const kFogGlsl;  // fogAmount(), before the mesh and sprite fragment stages
// The mesh program comes in variants chosen per batch by `#define`s put first: SHADOWS (the sun's
// shadow map is sampled; kShadowFs goes before kMeshFs) and LOCAL_LIGHTS (the batch's point and
// spot lights; kLocalLightsFs goes before kMeshFs). Ambient and sun are worked out per vertex.
extern const char* const kMeshVs;
extern const char* const kShadowFs;
extern const std::string kLocalLightsFs;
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
