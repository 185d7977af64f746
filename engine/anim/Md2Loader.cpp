/*
 * Decodes an MD2 byte image into frames of vertex positions plus one shared triangle list, and
 * parses text lists of frame ranges apart from that. Loading runs in a fixed order: the header
 * integers are read and checked, then each block's extent, and only then the contents. Triangles
 * come before frames because the frame loop walks the finished index list to build normals.
 * Problems travel back as a null or false result with the reason in the error string, and the file
 * variants put the path in front of parse errors.
 */
#include "engine/anim/Md2Loader.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/anim/AxisConversion.h"
#include "engine/anim/BinaryReader.h"

namespace engine {
namespace {

// The format is z-up with x forward and y to the left.
constexpr AxisConversion kAxes(1, -1, 2, 1, 0, 1);
// The magic is compared as one integer whose lowest byte is 'I', the first character in the file.
constexpr int32_t kIdent = 'I' | ('D' << 8) | ('P' << 16) | ('2' << 24);

// The false result lets a bool function return this call directly; functions that return a pointer
// follow it with a comma and nullptr.
bool fail(std::string& error, std::string msg) {
    error = std::move(msg);
    return false;
}

}  // namespace

std::shared_ptr<VertexAnimMeshData> Md2Loader::load(const std::vector<uint8_t>& bytes, std::string& error) {
    BinaryReader r(bytes);
    if (r.size() < kHeaderSize) return fail(error, "truncated: shorter than the MD2 header"), nullptr;
    int32_t h[17];
    for (int i = 0; i < 17; ++i) h[i] = r.i32(4 * i);
    enum {
        Ident,
        Version,
        SkinW,
        SkinH,
        FrameSize,
        NumSkins,
        NumVerts,
        NumSt,
        NumTris,
        NumGl,
        NumFrames,
        OfsSkins,
        OfsSt,
        OfsTris,
        OfsFrames,
        OfsGl,
        OfsEnd
    };
    if (h[Ident] != kIdent) return fail(error, "not an MD2 file (bad magic)"), nullptr;
    if (h[Version] != 8) return fail(error, "unsupported MD2 version " + std::to_string(h[Version])), nullptr;
    // These values are multiplied and used as allocation sizes below, so they are bounded first;
    // FrameSize is a byte count but shares the limit.
    for (int i : {NumSkins, NumVerts, NumSt, NumTris, NumFrames, FrameSize})
        if (h[i] < 0 || h[i] > kMaxCount)
            return fail(error, "absurd count " + std::to_string(h[i]) + " in header"), nullptr;
    for (int i : {OfsSkins, OfsSt, OfsTris, OfsFrames})
        if (h[i] < 0) return fail(error, "negative offset in header"), nullptr;
    // NumSt may be zero here, but then the first triangle corner fails its own range check.
    if (h[NumVerts] == 0 || h[NumFrames] == 0 || h[NumTris] == 0)
        return fail(error, "the model has no vertices, triangles or frames"), nullptr;
    // A frame is 12 bytes of scale, 12 of offset and a 16-byte name, then 4 bytes per vertex, so 3
    // vertices need 52 bytes. A larger FrameSize is accepted and used as the stride, which skips
    // any padding.
    const uint64_t frameSize = 40 + 4ull * uint64_t(h[NumVerts]);
    if (uint64_t(h[FrameSize]) < frameSize)
        return fail(error, "frame size " + std::to_string(h[FrameSize]) + " is too small for " +
                               std::to_string(h[NumVerts]) + " vertices"),
               nullptr;
    auto within = [&](const char* what, int ofs, uint64_t count, uint64_t size) {
        if (r.fits(uint64_t(ofs), count, size)) return true;
        return fail(error, std::string(what) + " lie outside the file");
    };
    // The reads below rely on these extents: 64-byte skin names, 4-byte coordinate pairs, and
    // triangles of six 16-bit indices.
    if (!within("skins", h[OfsSkins], h[NumSkins], 64) ||
        !within("texture coordinates", h[OfsSt], h[NumSt], 4) ||
        !within("triangles", h[OfsTris], h[NumTris], 12) ||
        !within("frames", h[OfsFrames], h[NumFrames], uint64_t(h[FrameSize])))
        return nullptr;

    auto out = std::make_shared<VertexAnimMeshData>();
    // A name may fill all 64 bytes with no terminator, hence the bounded length.
    for (int i = 0; i < h[NumSkins]; ++i) {
        const char* s = reinterpret_cast<const char*>(r.at(size_t(h[OfsSkins]) + 64 * size_t(i)));
        out->skins.emplace_back(s, strnlen(s, 64));
    }
    // Texture coordinates are stored in texels: 64 on a skin 256 wide becomes 0.25. A size of zero
    // or less divides by 1 instead.
    const float sw = h[SkinW] > 0 ? float(h[SkinW]) : 1, sh = h[SkinH] > 0 ? float(h[SkinH]) : 1;
    // One render vertex per distinct (position, texture coordinate) pair.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> pairs;
    for (int t = 0; t < h[NumTris]; ++t) {
        size_t at = size_t(h[OfsTris]) + 12 * size_t(t);
        uint32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            uint32_t v = r.u16(at + 2 * k), st = r.u16(at + 6 + 2 * k);
            if (v >= uint32_t(h[NumVerts]) || st >= uint32_t(h[NumSt]))
                return fail(error, "triangle " + std::to_string(t) +
                                       " names a vertex or texture coordinate "
                                       "beyond the lists"),
                       nullptr;
            // The next free index is offered and kept only if the pair is new. Corners (5,2),
            // (5,3), (5,2) at the start give 0, 1, 0. sourceVertex and uvs must grow together,
            // since one index addresses both.
            auto [it, added] = pairs.emplace(std::make_pair(v, st), uint32_t(out->sourceVertex.size()));
            if (added) {
                out->sourceVertex.push_back(v);
                size_t sa = size_t(h[OfsSt]) + 4 * size_t(st);
                out->uvs.push_back({float(r.i16(sa)) / sw, float(r.i16(sa + 2)) / sh});
            }
            corner[k] = it->second;
        }
        // The mirroring change of axes already turns the file's winding into ours.
        out->indices.insert(out->indices.end(), corner, corner + 3);
    }
    // Frames hold one entry per file vertex, not per render vertex; sourceVertex links the two.
    out->frames.resize(size_t(h[NumFrames]));
    for (int f = 0; f < h[NumFrames]; ++f) {
        size_t at = size_t(h[OfsFrames]) + size_t(h[FrameSize]) * size_t(f);
        float scale[3], move[3];
        for (int k = 0; k < 3; ++k) {
            scale[k] = r.f32(at + 4 * k);
            move[k] = r.f32(at + 12 + 4 * k);
            if (!std::isfinite(scale[k]) || !std::isfinite(move[k]))
                return fail(error, "frame " + std::to_string(f) + " has a non-finite scale or offset"),
                       nullptr;
        }
        auto& fr = out->frames[size_t(f)];
        const char* name = reinterpret_cast<const char*>(r.at(at + 24));
        fr.name.assign(name, strnlen(name, 16));
        fr.positions.resize(size_t(h[NumVerts]));
        for (int v = 0; v < h[NumVerts]; ++v) {
            size_t va = at + 40 + 4 * size_t(v);
            // Each coordinate is a byte stretched by the frame's own scale and offset: 100 with
            // scale 0.5 and offset -20 gives 30. The vertex's fourth byte is not read.
            Vec3 p{r.u8(va) * scale[0] + move[0], r.u8(va + 1) * scale[1] + move[1],
                   r.u8(va + 2) * scale[2] + move[2]};
            fr.positions[size_t(v)] = kAxes.point(p);
        }
        // Normals from the frame's faces, area-weighted, instead of the format's shared table.
        fr.normals.assign(fr.positions.size(), Vec3{});
        // Sums go to file vertices, so render vertices split only by texture coordinates share one
        // normal and no seam shows in the shading.
        for (size_t i = 0; i + 2 < out->indices.size(); i += 3) {
            uint32_t a = out->sourceVertex[out->indices[i]], b = out->sourceVertex[out->indices[i + 1]],
                     c = out->sourceVertex[out->indices[i + 2]];
            // The cross product is left unnormalized, because its length grows with the triangle's
            // area and supplies the weighting.
            Vec3 n = cross(fr.positions[b] - fr.positions[a], fr.positions[c] - fr.positions[a]);
            fr.normals[a] += n;
            fr.normals[b] += n;
            fr.normals[c] += n;
        }
        for (auto& n : fr.normals) n = n.normalized();
    }
    return out;
}

std::shared_ptr<VertexAnimMeshData> Md2Loader::loadFile(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, error)) return nullptr;
    auto out = load(bytes, error);
    if (!out) error = path + ": " + error;
    return out;
}

// Appends to `out` without clearing it, and ranges read before a bad line stay there. Blank and
// comment-only lines are skipped but still counted, so the reported line number matches the text.
bool Md2Loader::parseRanges(const std::string& text, std::vector<NamedRange>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (auto c = line.find("//"); c != std::string::npos) line.erase(c);
        std::istringstream ls(line);
        NamedRange r;
        if (!(ls >> r.name)) continue;
        std::string extra;
        // A fifth word is an error, which also rules out names with spaces. An fps of 0 and a
        // single-frame range such as "stand 0 0 10" are accepted.
        if (!(ls >> r.first >> r.last >> r.fps) || (ls >> extra) || r.first < 0 || r.last < r.first ||
            !std::isfinite(r.fps) || r.fps < 0) {
            error = "line " + std::to_string(n) + ": expected \"name first last fps\" with first <= last";
            return false;
        }
        out.push_back(std::move(r));
    }
    return true;
}

bool Md2Loader::loadRangesFile(const std::string& path, std::vector<NamedRange>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) return fail(error, path + ": cannot open");
    std::stringstream ss;
    ss << in.rdbuf();
    if (!parseRanges(ss.str(), out, error)) return fail(error, path + ": " + error);
    return true;
}

}  // namespace engine
