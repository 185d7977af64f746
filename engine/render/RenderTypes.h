#pragma once
// Registers the render module's component types for content: Camera, MeshRenderer, Light,
// ParticleEmitter, LineTracer, RenderEnvironment. Safe to call more than once.

namespace engine {

void registerRenderTypes();

}  // namespace engine
