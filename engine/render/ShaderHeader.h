#pragma once
// The first lines of every shader: the GLSL version and precision of the context it is built
// for. The shader bodies are written in the common subset of GLSL 330 core and GLSL ES 300.

namespace engine {

// `es`: the context is OpenGL ES 3.0 (the phone's, or --gles on the desktop).
const char* shaderHeader(bool es);

}  // namespace engine
