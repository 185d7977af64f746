#pragma once
// The first lines of every shader: the GLSL version and precision of the platform. The shader
// bodies are written in the common subset of GLSL 330 core and GLSL ES 300.

namespace engine {

const char* shaderHeader();

}  // namespace engine
