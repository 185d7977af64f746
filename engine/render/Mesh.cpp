/*
 * Builds triangle meshes from primitives, from transformed copies of other meshes and from model
 * documents. Geometry goes through addTriangle(), and closeSubmesh() then turns the indices added
 * since the last call into one material range; computeBounds() has to follow the last change.
 * fromModelJson() combines these steps, with one submesh per material slot. find() serves the
 * primitives from a fixed table and models from a cache by file path, so the meshes it returns are
 * shared and a change to one shows everywhere it is used.
 */
#include "engine/render/Mesh.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "engine/core/AssetTrim.h"
#include "engine/core/ContentJson.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {
namespace {

// Revolves a profile of (radius, height) points, top to bottom, around the y axis. Corners are
// put in winding order against the direction from the origin, which is outward for the convex
// shapes built this way.
std::shared_ptr<Mesh> lathe(const std::vector<Vec2>& profile, int segments) {
    auto m = std::make_shared<Mesh>();
    // Fewer than three segments would enclose no volume.
    segments = std::max(3, segments);
    auto ring = [&](Vec2 p, int s) {
        // The modulo brings the last corner back to exactly angle 0, so the seam closes without a
        // gap. The texture coordinate u below isn't wrapped and runs on to 1, so the last segment
        // doesn't squeeze the whole texture in backwards.
        float a = 2 * kPi * static_cast<float>(s % segments) / static_cast<float>(segments);
        return Vec3{p.x * std::cos(a), p.y, p.x * std::sin(a)};
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        Vec2 p0 = profile[k], p1 = profile[k + 1];
        for (int s = 0; s < segments; ++s) {
            Vec3 a = ring(p0, s), b = ring(p0, s + 1), c = ring(p1, s + 1), d = ring(p1, s);
            float u0 = static_cast<float>(s) / segments, u1 = static_cast<float>(s + 1) / segments;
            float v0 = static_cast<float>(k) / (profile.size() - 1),
                  v1 = static_cast<float>(k + 1) / (profile.size() - 1);
            // Position and texture coordinate travel as a pair, so reversing the order below keeps
            // them together. On the axis (radius 0) two neighbouring corners coincide and one is
            // left out, which makes the face a triangle. If both ends lie on the axis, two corners
            // remain and the face is skipped.
            std::vector<std::pair<Vec3, Vec2>> corners;
            corners.push_back({a, {u0, v0}});
            if (p0.x > 0) corners.push_back({b, {u1, v0}});
            corners.push_back({c, {u1, v1}});
            if (p1.x > 0) corners.push_back({d, {u0, v1}});
            if (corners.size() < 3) continue;
            Vec3 centre{};
            for (auto& cn : corners) centre += cn.first;
            centre = centre / static_cast<float>(corners.size());
            Vec3 n = cross(corners[1].first - corners[0].first, corners[2].first - corners[0].first);
            if (dot(n, centre) < 0) std::reverse(corners.begin(), corners.end());
            // Computed again because the reversal changes which corners come first, and with that
            // the sign of the normal.
            n = cross(corners[1].first - corners[0].first, corners[2].first - corners[0].first).normalized();
            auto vert = [&](size_t i) { return MeshVertex{corners[i].first, n, corners[i].second}; };
            // A fan from corner 0: four corners give two triangles, three give one. All corners
            // take the face's normal, so the shape is shaded in flat facets.
            for (size_t i = 1; i + 1 < corners.size(); ++i) m->addTriangle(vert(0), vert(i), vert(i + 1));
        }
    }
    m->closeSubmesh();
    m->computeBounds();
    return m;
}

std::mutex gMutex;
std::unordered_map<std::string, std::shared_ptr<Mesh>> gCache;  // null entries: reported failures
// Takes the same lock as find(), so the cache is never trimmed in the middle of a lookup.
const AssetTrim::Id gTrim = AssetTrim::add([] {
    std::lock_guard lock(gMutex);
    AssetTrim::dropUnshared(gCache);
});

bool readFile(const std::string& path, std::string& out) {
    std::string why;
    auto bytes = readWholeFile(path, why);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

// An absent key is no fault: `out` keeps the caller's default, such as a scale of one. `where` is
// the path of the part, so a message reads like "/parts/2/scale: expected [x, y, z]".
bool readVec3(const nlohmann::json& j, const char* key, Vec3& out, std::string& error,
              const std::string& where) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        error = where + "/" + key + ": expected [x, y, z]";
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

// Fills an optional, so that the caller can tell an absent key from a given [0, 0].
bool readVec2(const nlohmann::json& j, const char* key, std::optional<Vec2>& out, std::string& error,
              const std::string& where) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        error = where + "/" + key + ": expected [u, v]";
        return false;
    }
    out = Vec2{v[0].get<float>(), v[1].get<float>()};
    return true;
}

}  // namespace

// Vertices are not shared between triangles, which lets neighbouring faces have different normals
// at the same point. With 6 vertices present, the new indices are 6, 7 and 8.
void Mesh::addTriangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// The four corners must lie in one plane and go round the edge in order: the normal comes from the
// first three, and the quad is split along the line from a to c.
void Mesh::addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Vec3 n = cross(b - a, c - a).normalized();
    MeshVertex va{a, n, {0, 0}}, vb{b, n, {1, 0}}, vc{c, n, {1, 1}}, vd{d, n, {0, 1}};
    addTriangle(va, vb, vc);
    addTriangle(va, vc, vd);
}

// Starts where the previous submesh ended. After one of 36 indices, adding 6 more and closing
// gives {36, 6}; closing with nothing added gives an empty range, which fromModelJson() uses for
// unused slots.
void Mesh::closeSubmesh() {
    uint32_t start = submeshes.empty() ? 0 : submeshes.back().firstIndex + submeshes.back().indexCount;
    submeshes.push_back({start, static_cast<uint32_t>(indices.size()) - start});
}

void Mesh::append(const Mesh& part, const Mat4& t, bool newSubmesh) {
    // A mirroring transform turns the winding inside out; swapping two corners restores it.
    Vec3 cx = t.transformVector({1, 0, 0}), cy = t.transformVector({0, 1, 0}),
         cz = t.transformVector({0, 0, 1});
    // The triple product of the transformed axes is negative when an odd number of them is
    // flipped: a scale of (-1, 1, 1) mirrors, (-1, -1, 1) is merely a rotation.
    bool mirrored = dot(cross(cx, cy), cz) < 0;
    // `part` must be another mesh, since appending a mesh to itself would keep extending the list
    // this loop walks. The bounds are left as they were.
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        MeshVertex v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = part.vertices[part.indices[i + k]];
            v[k].position = t.transformPoint(v[k].position);
        }
        if (mirrored) std::swap(v[1], v[2]);
        // Normals are taken from the transformed corners, which stays right under uneven scaling;
        // any smooth normals of the part become flat.
        Vec3 n = cross(v[1].position - v[0].position, v[2].position - v[0].position).normalized();
        for (auto& x : v) x.normal = n;
        addTriangle(v[0], v[1], v[2]);
    }
    if (newSubmesh) closeSubmesh();
}

void Mesh::projectUvs(size_t firstVertex, Vec2 metres) {
    // Walls take (across, up) from their position, floors and roofs (x, z): a texture repeats
    // at a fixed size in metres whatever the size of the part, so windows keep their size.
    for (size_t i = firstVertex; i < vertices.size(); ++i) {
        MeshVertex& v = vertices[i];
        Vec3 n = v.normal, p = v.position;
        float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        // The largest component of the normal picks the projection, with ties going to the floor
        // mapping first and then to the x walls. The signs flip between opposite walls so that the
        // texture isn't mirrored on one of them. With metres {4, 3}, a point at x = 8, y = 6 on a
        // wall facing +z gets (2, -2).
        if (ay >= ax && ay >= az)
            v.uv = {p.x / metres.x, p.z / metres.y};
        else if (ax >= az)
            v.uv = {(n.x > 0 ? -p.z : p.z) / metres.x, -p.y / metres.y};
        else
            v.uv = {(n.z > 0 ? p.x : -p.x) / metres.x, -p.y / metres.y};
    }
}

void Mesh::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = {};
        return;
    }
    // Starting from a real vertex and not from zero keeps the origin out of the box of a mesh that
    // lies away from it.
    boundsMin = boundsMax = vertices[0].position;
    for (auto& v : vertices) {
        boundsMin = {std::min(boundsMin.x, v.position.x), std::min(boundsMin.y, v.position.y),
                     std::min(boundsMin.z, v.position.z)};
        boundsMax = {std::max(boundsMax.x, v.position.x), std::max(boundsMax.y, v.position.y),
                     std::max(boundsMax.z, v.position.z)};
    }
}

std::shared_ptr<Mesh> Mesh::box() {
    auto m = std::make_shared<Mesh>();
    // Half the side: the cube measures 1 along each edge, centred on the origin.
    const float h = 0.5f;
    // Each face: corners clockwise seen from outside.
    m->addQuad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // -z
    m->addQuad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // +z
    m->addQuad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});  // -x
    m->addQuad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // +x
    m->addQuad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // +y
    m->addQuad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // -y
    m->closeSubmesh();
    m->computeBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::plane() {
    auto m = std::make_shared<Mesh>();
    const float h = 5;
    m->addQuad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
    // Replaces the coordinates from addQuad(), which would run u along z. Here u follows x and v
    // follows z, from 0 at -5 to 1 at 5, so the texture covers the 10 by 10 square once.
    for (auto& v : m->vertices) v.uv = {(v.position.x + h) / (2 * h), (v.position.z + h) / (2 * h)};
    m->closeSubmesh();
    m->computeBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::sphere(int segments, int rings) {
    // With a single ring the profile would be just the two poles, and lathe() would skip every
    // face.
    rings = std::max(2, rings);
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The poles get a radius of exactly 0, as the sine of a rounded pi need not be 0, and
        // lathe() tells a point from a ring by that value.
        profile.push_back({i == 0 || i == rings ? 0.0f : 0.5f * std::sin(t), 0.5f * std::cos(t)});
    }
    return lathe(profile, segments);
}

std::shared_ptr<Mesh> Mesh::cylinder(int segments) {
    // Radius 0.5 and height 2. The first and last points lie on the axis and so close the ends; v
    // gives a third of the texture to each cap and a third to the side.
    return lathe({{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}}, segments);
}

std::shared_ptr<Mesh> Mesh::capsule(int segments, int rings) {
    // The default or given ring count is split between the two caps. With 8 rings each cap has 4,
    // which makes 10 profile points and 9 bands.
    rings = std::max(1, rings / 2);  // per cap
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float t = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({i == 0 ? 0.0f : 0.5f * std::sin(t), 0.5f + 0.5f * std::cos(t)});
    }
    // The first loop ends at height 0.5 and this one starts at -0.5, both at full radius, so the
    // band between them is the straight side. The total height is 2.
    for (int i = 0; i <= rings; ++i) {
        float t = 0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({i == rings ? 0.0f : 0.5f * std::sin(t), -0.5f + 0.5f * std::cos(t)});
    }
    return lathe(profile, segments);
}

// Works in two passes: first each part is checked and collected, then the mesh is put together, so
// a fault in a late part returns null before anything is built into the result.
std::shared_ptr<Mesh> Mesh::fromModelJson(const std::string& text, std::string& error) {
    ContentJsonFault fault;
    auto parsed = parseContentJson(text, fault);
    if (!parsed) {
        error = "not valid JSON: " + fault.place + ": " + fault.message;
        return nullptr;
    }
    nlohmann::json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("parts") || !doc["parts"].is_array() || doc["parts"].empty()) {
        error = "/parts: expected a non-empty list of parts";
        return nullptr;
    }
    struct Part {
        std::shared_ptr<Mesh> mesh;
        Mat4 transform;
        int slot = 0;
        Vec2 uvMetres{0, 0};  // 0: the primitive's own texture coordinates
        // Where the part lies in a texture shared by many looks: its coordinates shifted by an
        // offset (one band of an atlas), or all of them at one texel (one colour of a palette).
        std::optional<Vec2> uvOffset, texel;
    };
    std::vector<Part> parts;
    int slots = 0;
    for (size_t i = 0; i < doc["parts"].size(); ++i) {
        const auto& p = doc["parts"][i];
        std::string where = "/parts/" + std::to_string(i);
        if (!p.is_object() || !p.contains("mesh") || !p["mesh"].is_string()) {
            error = where + "/mesh: expected a primitive name";
            return nullptr;
        }
        std::string name = p["mesh"].get<std::string>();
        std::shared_ptr<Mesh> mesh;
        if (name == "Box")
            mesh = box();
        else if (name == "Plane")
            mesh = plane();
        else if (name == "Sphere")
            mesh = sphere();
        else if (name == "Cylinder")
            mesh = cylinder();
        else if (name == "Capsule")
            mesh = capsule();
        if (!mesh) {
            error =
                where + "/mesh: unknown primitive \"" + name + "\" (Box, Plane, Sphere, Cylinder, Capsule)";
            return nullptr;
        }
        Vec3 pos{}, rot{}, scl = Vec3::one();
        if (!readVec3(p, "position", pos, error, where) || !readVec3(p, "rotation", rot, error, where) ||
            !readVec3(p, "scale", scl, error, where))
            return nullptr;
        int slot = 0;
        if (p.contains("slot")) {
            // The type is tested before the value is read. The upper limit also bounds the submesh
            // count, since a submesh is made for every slot up to the highest one used.
            if (!p["slot"].is_number_integer() || p["slot"].get<int>() < 0 || p["slot"].get<int>() > 63) {
                error = where + "/slot: expected a material slot from 0 to 63";
                return nullptr;
            }
            slot = p["slot"].get<int>();
        }
        Vec2 uvMetres{0, 0};
        if (p.contains("uv")) {
            const auto& u = p["uv"];
            if (!u.is_array() || u.size() != 2 || !u[0].is_number() || !u[1].is_number() ||
                u[0].get<float>() <= 0 || u[1].get<float>() <= 0) {
                error =
                    where + "/uv: expected [metres per texture across, metres per texture up], both above 0";
                return nullptr;
            }
            uvMetres = {u[0].get<float>(), u[1].get<float>()};
        }
        std::optional<Vec2> uvOffset, texel;
        if (!readVec2(p, "uvOffset", uvOffset, error, where) || !readVec2(p, "texel", texel, error, where))
            return nullptr;
        // One more than the highest slot so far: parts in slots 0 and 2 give three submeshes, the
        // middle one empty, so a submesh's number is the slot it was given.
        slots = std::max(slots, slot + 1);
        parts.push_back({mesh, Mat4::trs(pos, Quat::euler(rot), scl), slot, uvMetres, uvOffset, texel});
    }
    auto out = std::make_shared<Mesh>();
    // Parts are gathered slot by slot, whatever their order in the document, because a submesh is
    // one unbroken range of indices.
    for (int s = 0; s < slots; ++s) {
        for (auto& p : parts)
            if (p.slot == s) {
                // Remembers where this part's vertices begin, so the texture steps below leave
                // earlier parts alone. They come after append(), so the projection measures the
                // part at its final size and place.
                size_t first = out->vertices.size();
                out->append(*p.mesh, p.transform, false);
                if (p.uvMetres.x > 0) out->projectUvs(first, p.uvMetres);
                for (size_t i = first; i < out->vertices.size(); ++i) {
                    Vec2& uv = out->vertices[i].uv;
                    // A texel overrides both the primitive's and the projected coordinates, and
                    // the offset is added last. A texel of (0.5, 0.1) with an offset of (0, 0.25)
                    // puts every corner at (0.5, 0.35).
                    if (p.texel) uv = *p.texel;
                    if (p.uvOffset) uv = {uv.x + p.uvOffset->x, uv.y + p.uvOffset->y};
                }
            }
        out->closeSubmesh();
    }
    out->computeBounds();
    return out;
}

std::shared_ptr<Mesh> Mesh::find(const std::string& name) {
    // Built on the first call and looked up before the content folder, so a model file named like
    // a primitive is never reached. The table doesn't change afterwards, which is why it is read
    // without the lock.
    static const std::unordered_map<std::string, std::shared_ptr<Mesh>> primitives = {
        {"Box", box()},
        {"Plane", plane()},
        {"Sphere", sphere()},
        {"Cylinder", cylinder()},
        {"Capsule", capsule()}};
    if (auto it = primitives.find(name); it != primitives.end()) return it->second;

    std::string file = Paths::content("models/" + name + ".model.json");
    // Held while the file is read and parsed, so a model asked for by two threads at once is
    // loaded a single time.
    std::lock_guard lock(gMutex);
    if (auto it = gCache.find(file); it != gCache.end()) return it->second;
    std::string text, error;
    std::shared_ptr<Mesh> mesh;
    if (name.empty()) {
        log("mesh: a renderer names no mesh; it draws nothing");
    } else if (!readFile(file, text)) {
        log("mesh: unknown mesh \"" + name + "\": no primitive of that name and cannot read " + file);
    } else if (!(mesh = fromModelJson(text, error))) {
        log("mesh: " + file + ": " + error + "; the renderer draws nothing");
    }
    // A failure is stored as null, so later calls return null at once without another log line or
    // another try at the file while the entry stays.
    gCache[file] = mesh;
    return mesh;
}

}  // namespace engine
