/*
 * Sets up what the animation tests share. AnimTest starts each test with registered types, empty
 * asset caches and an empty record; Recorder collects what clip events call, in static members
 * that outlive the component; TinyIqm and TinyMd2 build model files in memory through Bytes.
 * TinyIqm appends its sections in order, notes where they start and fills in the header last,
 * while TinyMd2 has a fixed layout. The bytes returned by build() are a copy, and `file` keeps the
 * same content.
 */
#pragma once
// Shared helpers of the animation tests: an engine with the animation system, a component
// that records the operations clip events call, and writers of tiny IQM and MD2 files.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipSet.h"
#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "tests/support/Harness.h"

namespace animtest {

// Records every operation a clip event calls on it, with the game time of the call.
class Recorder : public engine::Behaviour {
  public:
    struct Call {
        std::string op;
        engine::Value arg;
        double time;
    };
    // Static, so a test can read the calls after the object with the Recorder is destroyed;
    // AnimTest clears both members before each test.
    static inline std::vector<Call> calls;
    static inline std::function<void(const std::string&)> onCall;

    static void describe(engine::Describe<Recorder>& d) {
        d.op("PlayAttackSound", &Recorder::playAttackSound)
            .op("pickupAnimHandler", &Recorder::pickupAnimHandler)
            .op("ChangeAnimator", &Recorder::changeAnimator)
            .op("HasPickedUp", &Recorder::hasPickedUp)
            .op("SwitchPersonInHand", &Recorder::switchPersonInHand)
            .op("HandleLandingEffect", &Recorder::handleLandingEffect)
            .op("Mark", &Recorder::mark);
    }
    void playAttackSound() { record("PlayAttackSound", {}); }
    void pickupAnimHandler() { record("pickupAnimHandler", {}); }
    void changeAnimator() { record("ChangeAnimator", {}); }
    void hasPickedUp() { record("HasPickedUp", {}); }
    void switchPersonInHand() { record("SwitchPersonInHand", {}); }
    void handleLandingEffect() { record("HandleLandingEffect", {}); }
    void mark(const std::string& s) { record("Mark", s); }

    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.op);
        return out;
    }

  private:
    void record(const std::string& op, engine::Value arg) {
        // The call is stored before onCall runs, and no member is touched afterwards, so the
        // callback may destroy this object.
        calls.push_back({op, std::move(arg), engine::Time::time()});
        if (onCall) onCall(op);
    }
};

// An engine with the animation system and a content folder of the test's own files.
class AnimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerAnimTypes();
        engine::registerType<Recorder>("Recorder");
        engine::installAnim(h.engine());
        // Assets are found by name and tests reuse names such as "test" for different files, so a
        // cached set would leak from one test into the next.
        engine::ClipSet::clearCache();
        engine::AnimatorController::clearCache();
        Recorder::calls.clear();
        Recorder::onCall = nullptr;
    }
    void TearDown() override {
        Recorder::onCall = nullptr;
        engine::ClipSet::clearCache();
        engine::AnimatorController::clearCache();
    }
    testing_support::Harness h;
    testing_support::TempContent content;
};

// Little-endian byte writer for test files.
struct Bytes {
    std::vector<uint8_t> b;
    size_t size() const { return b.size(); }
    template <class T>
    void put(T v) {
        // Copies the value's bytes in the machine's own order, so the files come out little-endian
        // on a little-endian host.
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof v);
        b.insert(b.end(), raw, raw + sizeof v);
    }
    void u32(uint32_t v) { put(v); }
    void i32(int32_t v) { put(v); }
    void f32(float v) { put(v); }
    void u16(uint16_t v) { put(v); }
    void u8(uint8_t v) { put(v); }
    void str(const std::string& s, size_t width) {
        // Pads with zeros and cuts what is longer; text that fills the width exactly gets no
        // terminator.
        for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
    }
    template <class T>
    void set(size_t at, T v) {
        // Overwrites without growing, so at + sizeof v must lie within the bytes already written.
        std::memcpy(b.data() + at, &v, sizeof v);
    }
};

// Offsets of the IQM header's counts and offsets, in the order of the format.
enum IqmField {
    kVersion,
    kFileSize,
    kFlags,
    kNumText,
    kOfsText,
    kNumMeshes,
    kOfsMeshes,
    kNumVertexArrays,
    kNumVertexes,
    kOfsVertexArrays,
    kNumTriangles,
    kOfsTriangles,
    kOfsAdjacency,
    kNumJoints,
    kOfsJoints,
    kNumPoses,
    kOfsPoses,
    kNumAnims,
    kOfsAnims,
    kNumFrames,
    kNumFrameChannels,
    kOfsFrames,
    kOfsBounds,
    kNumComment,
    kOfsComment,
    kNumExtensions,
    kOfsExtensions
};
// The fields follow a 16-byte magic string and are 4 bytes wide, so kNumText (3) is at byte 28 and
// kOfsExtensions (26) at 120. The enum has no explicit values, so moving an entry moves its
// offset.
inline size_t iqmHeaderAt(IqmField f) {
    return 16 + 4 * size_t(f);
}

// A two-joint skeleton ("root" at the origin, "tip" one unit up the file's z axis), a
// triangle of three vertices (the last weighted fully to "tip"), and an animation "bend" of two
// frames at 10 fps in which "tip" turns 90 degrees about the file's x axis.
struct TinyIqm {
    Bytes file;
    // Starts of the sections within the file; build() sets one only when it writes that section.
    size_t ofsVertexArrays = 0, ofsTriangles = 0, ofsJoints = 0, ofsBlendIndexes = 0, ofsMeshes = 0,
           ofsText = 0;
    size_t ofsPoses = 0;
    bool withMesh = true, withJoints = true, withAnim = true;

    std::vector<uint8_t> build() {
        Bytes& f = file;
        f = {};
        f.str("INTERQUAKEMODEL", 16);
        // Room for the 27 header words; the real values go in at the end, once the offsets are
        // known.
        for (int i = 0; i < 27; ++i) f.u32(0);
        // The length is given because the text holds zero bytes. The 29th byte is the literal's
        // own terminator.
        std::string text = std::string("\0root\0tip\0tri\0skin.png\0bend\0", 29);
        ofsText = f.size();
        f.b.insert(f.b.end(), text.begin(), text.end());
        // Byte positions of the names in text: after the leading zero, "root" is at 1, and its 4
        // letters and terminator put "tip" at 6.
        const uint32_t nRoot = 1, nTip = 6, nTri = 10, nSkin = 14, nBend = 23;
        uint32_t h[27] = {};
        h[kVersion] = 2;
        h[kNumText] = uint32_t(text.size());
        h[kOfsText] = uint32_t(ofsText);
        if (withJoints) {
            ofsJoints = f.size();
            h[kNumJoints] = 2;
            h[kOfsJoints] = uint32_t(ofsJoints);
            auto joint = [&](uint32_t name, int32_t parent, float tz) {
                f.u32(name);
                f.i32(parent);
                for (float v : {0.0f, 0.0f, tz, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}) f.f32(v);
            };
            joint(nRoot, -1, 0);
            joint(nTip, 0, 1);
        }
        if (withMesh) {
            // Positions (file axes: x forward, y left, z up), normals, uvs, blend indexes, weights.
            const float pos[3][3] = {{0, 0, 0}, {0, -1, 0}, {0, 0, 2}};
            size_t arrays = f.size();
            // Five descriptors of five words are reserved before the data, so that array() can
            // fill them in while the data is appended behind them.
            for (int i = 0; i < 5 * 5; ++i) f.u32(0);
            auto array = [&](int slot, uint32_t type, uint32_t format, uint32_t size) {
                size_t at = arrays + 20 * size_t(slot);
                f.set<uint32_t>(at, type);
                f.set<uint32_t>(at + 8, format);
                f.set<uint32_t>(at + 12, size);
                // The data offset is the current end of the file, so each array() call must come
                // right before the loop that writes its data.
                f.set<uint32_t>(at + 16, uint32_t(f.size()));
            };
            array(0, 0, 7, 3);
            for (auto& p : pos)
                for (float v : p) f.f32(v);
            // Slot and type differ here: normals are type 2 in slot 1, and the uvs below are type
            // 1 in slot 2.
            array(1, 2, 7, 3);
            for (int i = 0; i < 3; ++i)
                for (float v : {1.0f, 0.0f, 0.0f}) f.f32(v);
            array(2, 1, 7, 2);
            for (int i = 0; i < 3; ++i)
                for (float v : {0.5f * float(i), 1.0f}) f.f32(v);
            array(3, 4, 1, 4);
            ofsBlendIndexes = f.size();
            for (uint8_t j : {0, 0, 1}) {
                f.u8(j);
                f.u8(0);
                f.u8(0);
                f.u8(0);
            }
            array(4, 5, 1, 4);
            for (int i = 0; i < 3; ++i) {
                f.u8(255);
                f.u8(0);
                f.u8(0);
                f.u8(0);
            }
            ofsVertexArrays = arrays;
            h[kNumVertexArrays] = 5;
            h[kNumVertexes] = 3;
            h[kOfsVertexArrays] = uint32_t(arrays);
            ofsTriangles = f.size();
            h[kNumTriangles] = 1;
            h[kOfsTriangles] = uint32_t(ofsTriangles);
            for (uint32_t v : {0u, 1u, 2u}) f.u32(v);
            ofsMeshes = f.size();
            h[kNumMeshes] = 1;
            h[kOfsMeshes] = uint32_t(ofsMeshes);
            for (uint32_t v : {nTri, nSkin, 0u, 3u, 0u, 1u}) f.u32(v);
        }
        if (withAnim) {
            ofsPoses = f.size();
            h[kNumPoses] = 2;
            h[kOfsPoses] = uint32_t(ofsPoses);
            // root: nothing animated; tip: rotate x (channel 3) and w (channel 6) animated.
            auto pose = [&](int32_t parent, uint32_t mask, const float* offset, const float* scale) {
                // The mask names the channels stored per frame; a value is offset + raw * scale,
                // and a channel outside the mask keeps its offset.
                f.i32(parent);
                f.u32(mask);
                for (int k = 0; k < 10; ++k) f.f32(offset[k]);
                for (int k = 0; k < 10; ++k) f.f32(scale[k]);
            };
            const float rootOff[10] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, zero[10] = {};
            const float tipOff[10] = {0, 0, 1, 0, 0, 0, 0, 1, 1, 1};
            float tipScale[10] = {};
            // In frame 1 the raw x of 65535 gives 0.7071 with this scale, and the raw w of 46341
            // gives 46341 / 65535 = 0.7071 with the one below.
            tipScale[3] = 0.70710678f / 65535.0f;
            tipScale[6] = 1.0f / 65535.0f;
            pose(-1, 0, rootOff, zero);
            pose(0, (1u << 3) | (1u << 6), tipOff, tipScale);
            h[kNumFrames] = 2;
            // Has to agree with the masks: two bits are set in all, so each frame holds two 16-bit
            // values.
            h[kNumFrameChannels] = 2;
            h[kOfsFrames] = uint32_t(f.size());
            // frame 0: x 0, w 1 (identity); frame 1: x 0.707, w 0.707 (90 degrees about x).
            for (uint16_t v : {uint16_t(0), uint16_t(65535), uint16_t(65535), uint16_t(46341)}) f.u16(v);
            h[kNumAnims] = 1;
            h[kOfsAnims] = uint32_t(f.size());
            f.u32(nBend);
            f.u32(0);
            f.u32(2);
            f.f32(10);
            f.u32(1);  // loops
        }
        h[kFileSize] = uint32_t(f.size());
        for (int i = 0; i < 27; ++i) f.set<uint32_t>(16 + 4 * size_t(i), h[i]);
        return f.b;
    }
};

// Three vertices, one triangle, two frames ("stand01", "stand02"); frame 1 moves every vertex
// up by 2 along the file's z axis.
struct TinyMd2 {
    Bytes file;
    // A header of 17 words (68 bytes), one 64-byte skin name, three 4-byte texture coordinates and
    // one 12-byte triangle put the frames at byte 156.
    static constexpr size_t kOfsSkins = 68, kOfsSt = 68 + 64, kOfsTris = kOfsSt + 12,
                            kOfsFrames = kOfsTris + 12;
    // 12 bytes of scale, 12 of translation and a 16-byte name, then 4 bytes for each of the three
    // vertices.
    static constexpr size_t kFrameSize = 40 + 12;

    std::vector<uint8_t> build() {
        Bytes& f = file;
        f = {};
        int32_t h[17] = {'I' | ('D' << 8) | ('P' << 16) | ('2' << 24),
                         8,
                         64,
                         32,
                         int32_t(kFrameSize),
                         1,
                         3,
                         3,
                         1,
                         0,
                         2,
                         int32_t(kOfsSkins),
                         int32_t(kOfsSt),
                         int32_t(kOfsTris),
                         int32_t(kOfsFrames),
                         0,
                         0};
        for (int32_t v : h) f.i32(v);
        f.str("skin.png", 64);
        for (int16_t v : {0, 0, 32, 0, 0, 16}) f.put<int16_t>(v);
        for (uint16_t v : {0, 1, 2, 0, 1, 2}) f.u16(v);
        for (int fr = 0; fr < 2; ++fr) {
            for (float v : {1.0f, 1.0f, 1.0f}) f.f32(v);
            // The frames share their vertex bytes and only this translation differs, so a z of 4
            // becomes 4 * 1 + 2 = 6 in frame 1.
            for (float v : {0.0f, 0.0f, fr == 0 ? 0.0f : 2.0f}) f.f32(v);
            f.str(fr == 0 ? "stand01" : "stand02", 16);
            const uint8_t verts[3][3] = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
            for (auto& v : verts) {
                f.u8(v[0]);
                f.u8(v[1]);
                f.u8(v[2]);
                f.u8(0);
            }
        }
        // Header word 16 is the end of the file: 156 + 2 * 52 = 260.
        f.set<int32_t>(4 * 16, int32_t(f.size()));
        return f.b;
    }
};

}  // namespace animtest
