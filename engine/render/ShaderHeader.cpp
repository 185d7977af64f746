// Desktop OpenGL 3.3 core. The Android build swaps this file for one returning
// "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n".
#include "engine/render/ShaderHeader.h"

namespace engine {

const char* shaderHeader() { return "#version 330 core\n"; }

}  // namespace engine
