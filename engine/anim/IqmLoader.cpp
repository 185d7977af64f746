/*
 * Parses the bytes of a version 2 IQM file into a skeleton, a skinned mesh and animation clips,
 * all converted to the engine's axes. Parser::run() calls header(), joints(), meshes() and
 * animations() in that order, and each relies on the ones before it: header() proves that the
 * tables lie inside the file, so the later steps can read them directly, and joints() supplies the
 * skeleton that animations() uses. The first failure writes the error and discards the partial
 * result. load() adds the coarse data after a successful parse, and loadFile() adds the file
 * access.
 */
#include "engine/anim/IqmLoader.h"

#include <cmath>
#include <cstring>

#include "engine/anim/AxisConversion.h"
#include "engine/anim/BinaryReader.h"

namespace engine {
namespace {

// The files are z-up with x forward and y to the left; ours is y-up, x right, +z forward.
constexpr AxisConversion kAxes(1, -1, 2, 1, 0, 1);

// These values are compared with numbers stored in the file, so they cannot be renumbered.
enum : uint32_t { kPosition = 0, kTexcoord = 1, kNormal = 2, kBlendIndexes = 4, kBlendWeights = 5 };
enum : uint32_t { kUByte = 1, kInt = 4, kUInt = 5, kFloat = 7 };
constexpr uint32_t kLoopFlag = 1;

// Mirrors the file: header() fills the 27 fields as one run starting at version, so they must all
// stay uint32_t and in this order. The first comes from byte 16, after the magic, and the last
// from byte 120.
struct Header {
    uint32_t version, filesize, flags;
    uint32_t numText, ofsText;
    uint32_t numMeshes, ofsMeshes;
    uint32_t numVertexArrays, numVertexes, ofsVertexArrays;
    uint32_t numTriangles, ofsTriangles, ofsAdjacency;
    uint32_t numJoints, ofsJoints;
    uint32_t numPoses, ofsPoses;
    uint32_t numAnims, ofsAnims;
    uint32_t numFrames, numFrameChannels, ofsFrames, ofsBounds;
    uint32_t numComment, ofsComment;
    uint32_t numExtensions, ofsExtensions;
};

// Bytes per component, or 0 for an unknown format, which meshes() rejects. Formats that are never
// decoded need a size as well, because every vertex array is bounds-checked before its type is
// looked at.
size_t formatSize(uint32_t f) {
    switch (f) {
        case 0:
        case 1:
            return 1;
        case 2:
        case 3:
        case 6:
            return 2;
        case 4:
        case 5:
        case 7:
            return 4;
        case 8:
            return 8;
        default:
            return 0;
    }
}

// Returns false so that a check can set the error and leave in one statement.
bool fail(std::string& error, std::string msg) {
    error = std::move(msg);
    return false;
}

// Neither the bytes nor the error string is owned, so both must outlive the parser.
class Parser {
  public:
    Parser(const std::vector<uint8_t>& bytes, std::string& error) : r_(bytes), error_(error) {}

    std::shared_ptr<SkinnedMeshData> run(const Skeleton* names) {
        auto out = std::make_shared<SkinnedMeshData>();
        if (!header() || !joints(*out) || !meshes(*out) || !animations(*out, names)) return nullptr;
        return out;
    }

  private:
    bool header() {
        if (r_.size() < IqmLoader::kHeaderSize) return fail(error_, "truncated: shorter than the IQM header");
        if (std::memcmp(r_.at(0), "INTERQUAKEMODEL\0", 16) != 0)
            return fail(error_, "not an IQM file (bad magic)");
        uint32_t* f = &h_.version;
        for (size_t i = 0; i < 27; ++i) f[i] = r_.u32(16 + 4 * i);
        if (h_.version != 2) return fail(error_, "unsupported IQM version " + std::to_string(h_.version));
        // Only a file shorter than its stated size is rejected; extra bytes at the end are
        // accepted.
        if (h_.filesize > r_.size())
            return fail(error_, "truncated: header says " + std::to_string(h_.filesize) +
                                    " bytes, file has " + std::to_string(r_.size()));
        const uint32_t counts[] = {h_.numMeshes,    h_.numVertexArrays, h_.numVertexes,
                                   h_.numTriangles, h_.numJoints,       h_.numPoses,
                                   h_.numAnims,     h_.numFrames,       h_.numFrameChannels};
        // Some sizes cannot be limited by the file's length. Frames whose poses have no animated
        // channel take no bytes at all, so only this cap bounds numFrames before the pose table is
        // allocated.
        for (uint32_t c : counts)
            if (c > IqmLoader::kMaxCount)
                return fail(error_, "absurd count " + std::to_string(c) + " in header");
        // The last number is the size of one record: a joint is two 32-bit fields and 10 floats,
        // 48 bytes, and a pose has 20 floats, 88 bytes. The frame product is widened to 64 bits
        // first so that it cannot wrap.
        return within("text", h_.ofsText, h_.numText, 1) &&
               within("meshes", h_.ofsMeshes, h_.numMeshes, 24) &&
               within("vertex arrays", h_.ofsVertexArrays, h_.numVertexArrays, 20) &&
               within("triangles", h_.ofsTriangles, h_.numTriangles, 12) &&
               within("joints", h_.ofsJoints, h_.numJoints, 48) &&
               within("poses", h_.ofsPoses, h_.numPoses, 88) &&
               within("animations", h_.ofsAnims, h_.numAnims, 20) &&
               within("frames", h_.ofsFrames, uint64_t(h_.numFrames) * h_.numFrameChannels, 2);
    }

    bool within(const char* what, uint32_t ofs, uint64_t count, uint64_t size) {
        // An empty table passes with whatever offset it has, since nothing is read from it.
        // Otherwise, three joints at offset 900 of a 1000-byte file fail: the 100 bytes left hold
        // only two records of 48.
        if (count == 0) return true;
        if (!r_.fits(ofs, count, size))
            return fail(error_, std::string(what) + " lie outside the file (offset " + std::to_string(ofs) +
                                    ", " + std::to_string(count) + " entries)");
        return true;
    }

    bool text(uint32_t ofs, std::string& out, const char* what) {
        // A file without a text block can still have records with name offset 0, which then means
        // an empty name. Other offsets count from the start of the block, and the string must end
        // inside it.
        if (h_.numText == 0 && ofs == 0) return out.clear(), true;
        if (!r_.cString(h_.ofsText, size_t(h_.ofsText) + h_.numText, size_t(h_.ofsText) + ofs, out))
            return fail(error_,
                        std::string(what) + " name offset " + std::to_string(ofs) + " is outside the text");
        return true;
    }

    bool joints(SkinnedMeshData& out) {
        auto& js = out.skeleton.joints;
        js.resize(h_.numJoints);
        for (uint32_t i = 0; i < h_.numJoints; ++i) {
            size_t at = size_t(h_.ofsJoints) + 48 * i;
            auto& j = js[i];
            if (!text(r_.u32(at), j.name, "joint")) return false;
            j.parent = r_.i32(at + 4);
            // Parents first lets poses be accumulated in one pass; -1 marks a root. Without the
            // int64_t cast, -1 would be compared as a huge unsigned number and roots would be
            // rejected.
            if (j.parent >= int64_t(i) || j.parent < -1)
                return fail(error_, "joint " + std::to_string(i) + " has parent " + std::to_string(j.parent) +
                                        " (parents must come first)");
            float f[10];
            for (int k = 0; k < 10; ++k) f[k] = r_.f32(at + 8 + 4 * k);
            // Checked before the rotation is normalized and the inverse bind matrices are
            // computed, where one NaN would spread to other values.
            for (float v : f)
                if (!std::isfinite(v))
                    return fail(error_, "joint " + std::to_string(i) + " has a non-finite value");
            j.rest = kAxes.pose(
                {{f[0], f[1], f[2]}, Quat{f[3], f[4], f[5], f[6]}.normalized(), {f[7], f[8], f[9]}});
        }
        out.skeleton.computeInverseBind();
        return true;
    }

    bool meshes(SkinnedMeshData& out) {
        // A file may hold only joints or animations; it then leaves the vertices and indices
        // empty.
        if (h_.numMeshes == 0) return true;
        const size_t nv = h_.numVertexes;
        out.vertices.resize(nv);
        bool havePosition = false, haveWeights = false, haveIndexes = false;
        for (uint32_t a = 0; a < h_.numVertexArrays; ++a) {
            size_t at = size_t(h_.ofsVertexArrays) + 20 * a;
            uint32_t type = r_.u32(at), format = r_.u32(at + 8), size = r_.u32(at + 12),
                     ofs = r_.u32(at + 16);
            size_t fs = formatSize(format);
            if (fs == 0 || size == 0 || size > 16)
                return fail(error_, "vertex array " + std::to_string(a) + " has a bad format or size");
            // Covers nv * size components, including those of arrays whose type is skipped below,
            // so the readers need no checks of their own.
            if (!within("a vertex array", ofs, uint64_t(nv) * size, fs)) return false;
            // Reads the first want floats of each vertex but steps by the array's own size, so
            // wider arrays are accepted. With size 3, component 1 of vertex 5 lies at ofs + (5 * 3
            // + 1) * 4, which is ofs + 64.
            auto floats = [&](int want, auto&& put) {
                if (format != kFloat || int(size) < want)
                    return fail(error_, "vertex array " + std::to_string(a) + ": expected " +
                                            std::to_string(want) + " floats per vertex");
                for (size_t v = 0; v < nv; ++v) {
                    float f[4] = {0, 0, 0, 0};
                    for (int k = 0; k < want; ++k) {
                        f[k] = r_.f32(ofs + (v * size + k) * 4);
                        if (!std::isfinite(f[k]))
                            return fail(error_, "vertex " + std::to_string(v) + " is not finite");
                    }
                    put(out.vertices[v], f);
                }
                return true;
            };
            // Passes the numbers on unscaled: a byte of 255 arrives as 255.0. That suits both
            // users, since indexes are whole numbers and weights are divided by their sum.
            auto bytes4 = [&](auto&& put) {
                if (size != 4 || (format != kUByte && format != kFloat && format != kInt && format != kUInt))
                    return fail(error_,
                                "vertex array " + std::to_string(a) + ": expected 4 bytes, ints or floats");
                for (size_t v = 0; v < nv; ++v) {
                    float f[4];
                    for (int k = 0; k < 4; ++k) {
                        size_t e = ofs + (v * 4 + k) * fs;
                        f[k] = format == kUByte   ? float(r_.u8(e))
                               : format == kFloat ? r_.f32(e)
                               : format == kInt   ? float(r_.i32(e))
                                                  : float(r_.u32(e));
                    }
                    if (!put(out.vertices[v], f, v)) return false;
                }
                return true;
            };
            bool ok = true;
            switch (type) {
                case kPosition:
                    havePosition = true;
                    ok = floats(3, [](auto& v, float* f) { v.position = kAxes.point({f[0], f[1], f[2]}); });
                    break;
                case kNormal:
                    ok = floats(3, [](auto& v, float* f) {
                        v.normal = kAxes.point({f[0], f[1], f[2]}).normalized();
                    });
                    break;
                case kTexcoord:
                    ok = floats(2, [](auto& v, float* f) { v.uv = {f[0], f[1]}; });
                    break;
                case kBlendIndexes:
                    haveIndexes = true;
                    ok = bytes4([&](auto& v, float* f, size_t n) {
                        for (int k = 0; k < 4; ++k) {
                            // Written as !(f[k] >= 0) so that NaN, which fails every comparison,
                            // is rejected as well. A file without joints may still use index 0,
                            // and the limit of 255 is what the uint8_t can hold.
                            if (!(f[k] >= 0) || f[k] >= float(std::max<uint32_t>(1, h_.numJoints)) ||
                                f[k] > 255)
                                return fail(error_, "vertex " + std::to_string(n) + " names joint " +
                                                        std::to_string(long(f[k])) + " of " +
                                                        std::to_string(h_.numJoints));
                            v.joints[k] = uint8_t(f[k]);
                        }
                        return true;
                    });
                    break;
                case kBlendWeights:
                    haveWeights = true;
                    ok = bytes4([&](auto& v, float* f, size_t) {
                        // Weights are made to sum to 1: 128, 64, 64, 0 becomes 0.5, 0.25, 0.25, 0.
                        // Negative and non-finite values count as 0, and if nothing is left the
                        // first joint takes the full weight.
                        float sum = 0;
                        for (int k = 0; k < 4; ++k)
                            sum += (v.weights[k] = std::isfinite(f[k]) ? std::max(0.0f, f[k]) : 0);
                        for (int k = 0; k < 4; ++k)
                            v.weights[k] = sum > 0 ? v.weights[k] / sum : (k == 0 ? 1.0f : 0.0f);
                        return true;
                    });
                    break;
                default:
                    break;  // tangents, colours and custom data are not used
            }
            if (!ok) return false;
        }
        if (!havePosition) return fail(error_, "the mesh has no positions");
        if (haveIndexes != haveWeights) return fail(error_, "blend indexes and weights must come together");
        out.indices.resize(size_t(h_.numTriangles) * 3);
        for (size_t t = 0; t < h_.numTriangles; ++t) {
            for (int k = 0; k < 3; ++k) {
                uint32_t idx = r_.u32(h_.ofsTriangles + t * 12 + k * 4);
                // Checked here once for the whole file; the submeshes below read these indices
                // again to test them against their own vertex range.
                if (idx >= nv)
                    return fail(error_, "triangle " + std::to_string(t) + " names vertex " +
                                            std::to_string(idx) + " of " + std::to_string(nv));
                out.indices[t * 3 + k] = idx;
            }
            // The mirroring change of axes already turns the files' winding into ours.
        }
        for (uint32_t m = 0; m < h_.numMeshes; ++m) {
            size_t at = size_t(h_.ofsMeshes) + 24 * m;
            SkinnedMeshData::Submesh s;
            if (!text(r_.u32(at), s.name, "mesh") || !text(r_.u32(at + 4), s.material, "material"))
                return false;
            // Held in 64 bits so that first + count cannot wrap around and slip past the limits.
            uint64_t fv = r_.u32(at + 8), cv = r_.u32(at + 12), ft = r_.u32(at + 16), ct = r_.u32(at + 20);
            if (fv + cv > nv || ft + ct > h_.numTriangles)
                return fail(error_, "mesh " + std::to_string(m) + " reaches past the vertices or triangles");
            for (uint64_t i = ft * 3; i < (ft + ct) * 3; ++i)
                if (out.indices[i] < fv || out.indices[i] >= fv + cv)
                    return fail(error_, "mesh " + std::to_string(m) + " has a triangle outside its vertices");
            // Counted in indices, not triangles: first triangle 10 with 4 triangles gives 30 and
            // 12. The indices themselves stay relative to the whole vertex array.
            s.firstIndex = uint32_t(ft * 3);
            s.indexCount = uint32_t(ct * 3);
            out.submeshes.push_back(std::move(s));
        }
        return true;
    }

    bool animations(SkinnedMeshData& out, const Skeleton* names) {
        if (h_.numAnims == 0) return true;
        // Pose i drives joint i, so a file with joints of its own needs exactly as many poses.
        if (h_.numJoints != 0 && h_.numPoses != h_.numJoints)
            return fail(error_, std::to_string(h_.numPoses) + " poses for " + std::to_string(h_.numJoints) +
                                    " joints");
        // The file's own joints take precedence; the caller's skeleton is used only when the file
        // has none.
        const Skeleton* skel = h_.numJoints ? &out.skeleton : names;
        if (skel && skel->joints.size() != h_.numPoses)
            return fail(error_, "the animation has " + std::to_string(h_.numPoses) +
                                    " poses but the skeleton " + std::to_string(skel->joints.size()) +
                                    " joints");
        struct Pose {
            int parent;
            uint32_t mask;
            float offset[10], scale[10];
        };
        std::vector<Pose> poses(h_.numPoses);
        uint64_t channels = 0;
        for (uint32_t i = 0; i < h_.numPoses; ++i) {
            size_t at = size_t(h_.ofsPoses) + 88 * i;
            Pose& p = poses[i];
            p.parent = r_.i32(at);
            p.mask = r_.u32(at + 4);
            if (p.parent >= int64_t(i) || p.parent < -1)
                return fail(error_, "pose " + std::to_string(i) + " has parent " + std::to_string(p.parent));
            for (int k = 0; k < 10; ++k) {
                p.offset[k] = r_.f32(at + 8 + 4 * k);
                p.scale[k] = r_.f32(at + 48 + 4 * k);
                if (!std::isfinite(p.offset[k]) || !std::isfinite(p.scale[k]))
                    return fail(error_, "pose " + std::to_string(i) + " has a non-finite channel");
                if (p.mask & (1u << k)) ++channels;
            }
        }
        // This guards the frame loop, which advances its cursor by two bytes for each animated
        // channel without checking. header() has verified room for numFrames * numFrameChannels
        // values, so the cursor stays inside only if the masks add up to the same number.
        if (channels != h_.numFrameChannels)
            return fail(error_, "poses animate " + std::to_string(channels) + " channels, header says " +
                                    std::to_string(h_.numFrameChannels));
        // Every frame's local pose of every joint.
        std::vector<JointPose> frames(size_t(h_.numFrames) * h_.numPoses);
        // The samples are packed by frame, then pose, then channel, and channels outside the mask
        // take no space, so these loops must keep this order. An offset of 1, a scale of 0.01 and
        // a stored 250 give 3.5.
        size_t cursor = h_.ofsFrames;
        for (size_t f = 0; f < h_.numFrames; ++f)
            for (size_t i = 0; i < h_.numPoses; ++i) {
                const Pose& p = poses[i];
                float v[10];
                for (int k = 0; k < 10; ++k) {
                    v[k] = p.offset[k];
                    if (p.mask & (1u << k)) {
                        v[k] += float(r_.u16(cursor)) * p.scale[k];
                        cursor += 2;
                    }
                }
                frames[f * h_.numPoses + i] = kAxes.pose(
                    {{v[0], v[1], v[2]}, Quat{v[3], v[4], v[5], v[6]}.normalized(), {v[7], v[8], v[9]}});
            }
        for (uint32_t a = 0; a < h_.numAnims; ++a) {
            size_t at = size_t(h_.ofsAnims) + 20 * a;
            auto clip = std::make_shared<AnimationClip>();
            if (!text(r_.u32(at), clip->name, "animation")) return false;
            uint64_t first = r_.u32(at + 4), count = r_.u32(at + 8);
            float rate = r_.f32(at + 12);
            uint32_t flags = r_.u32(at + 16);
            if (first + count > h_.numFrames)
                return fail(error_, "animation \"" + clip->name + "\" reaches past the frames");
            if (!std::isfinite(rate) || rate <= 0) rate = 24;  // unset rates are common in exporters
            clip->wrapMode =
                (flags & kLoopFlag) ? AnimationClip::WrapMode::Loop : AnimationClip::WrapMode::Once;
            // 24 frames at 24 per second last 1 s, while the last key sits at 23/24 s, so one
            // frame's step remains between it and the end.
            clip->length = count > 0 ? float(count) / rate : 0;
            clip->frames.reset();
            for (uint32_t i = 0; i < h_.numPoses; ++i) {
                AnimationClip::Track tr;
                // Without a skeleton the track is named by its pose number, such as "#3".
                tr.target = skel ? skel->joints[i].name : "#" + std::to_string(i);
                // Channels that never move are one key; the rest are one key per frame.
                auto fill = [&](auto& keys, auto get) {
                    // Each frame is compared exactly with the clip's first one, and the search
                    // stops at the first difference. A clip of 0 frames gets no keys and reads no
                    // frame.
                    bool moves = false;
                    for (uint64_t f = 1; f < count && !moves; ++f)
                        moves = !(get(frames[(first + f) * h_.numPoses + i]) ==
                                  get(frames[first * h_.numPoses + i]));
                    for (uint64_t f = 0; f < (moves ? count : std::min<uint64_t>(count, 1)); ++f)
                        keys.push_back({float(f) / rate, get(frames[(first + f) * h_.numPoses + i])});
                };
                fill(tr.position, [](const JointPose& p) { return p.position; });
                fill(tr.rotation, [](const JointPose& p) { return p.rotation; });
                fill(tr.scale, [](const JointPose& p) { return p.scale; });
                tr.keyStep = 1.0f / rate;
                clip->tracks.push_back(std::move(tr));
            }
            out.animations.push_back(std::move(clip));
        }
        return true;
    }

    BinaryReader r_;
    std::string& error_;
    Header h_{};
};

}  // namespace

std::shared_ptr<SkinnedMeshData> IqmLoader::load(const std::vector<uint8_t>& bytes, std::string& error,
                                                 const Skeleton* skeleton) {
    auto out = Parser(bytes, error).run(skeleton);
    // Runs only on a complete parse, since a failed one leaves out null.
    if (out) out->buildCoarse();
    return out;
}

std::shared_ptr<SkinnedMeshData> IqmLoader::loadFile(const std::string& path, std::string& error,
                                                     const Skeleton* skeleton) {
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, error)) return nullptr;
    auto out = load(bytes, error, skeleton);
    // Only parse errors get the path here; readFileBytes() has already put it in its own message.
    if (!out) error = path + ": " + error;
    return out;
}

}  // namespace engine
