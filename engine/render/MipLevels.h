#pragma once
// The next smaller level of a picture's mipmap chain, worked out on the CPU. A software driver
// (Mesa's llvmpipe) makes mipmaps by drawing, and compiles that drawing's code in each run at
// the first texture of each shape (a power of two or not): 65-70 ms in one frame on the
// splash, which its shader disk cache does not keep. Box-filtered levels uploaded by hand cost a
// millisecond for a 512x512 picture and no driver a thing it may compile.

#include <cstdint>
#include <vector>

namespace engine {

// `rgba`: w x h pixels, four bytes each. Returns the level below, max(1, w / 2) x max(1, h / 2)
// (the sizes GL expects), each pixel the rounded mean of the 2x2 (fewer at a side of 1) above it.
std::vector<uint8_t> halveRgba(const uint8_t* rgba, int w, int h);

}  // namespace engine
