#include "engine/render/ShaderHeader.h"

namespace engine {

const char* shaderHeader(bool es) {
    // ES has no default precision for floats in fragment shaders, nor for shadow samplers.
    return es ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
              : "#version 330 core\n";
}

}  // namespace engine
