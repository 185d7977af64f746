/*
 * Pairs each of the render component classes with the string name it is registered under. That
 * string is separate from the C++ type name, so renaming a class does not by itself change the
 * registered name.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Describe.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineTracer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderEnvironment.h"

namespace engine {

void registerRenderTypes() {
    registerType<Camera>("Camera");
    registerType<MeshRenderer>("MeshRenderer");
    registerType<Light>("Light");
    registerType<ParticleEmitter>("ParticleEmitter");
    registerType<LineTracer>("LineTracer");
    registerType<RenderEnvironment>("RenderEnvironment");
}

}  // namespace engine
