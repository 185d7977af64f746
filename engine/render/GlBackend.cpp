/*
 * Draws a prepared frame with OpenGL or OpenGL ES: the shadow map first, then the 3D views, then
 * the 2D overlay. The picture goes straight to the window, or into an offscreen target that can be
 * copied to the window and read back. Meshes and textures carry their own GPU handles, which are
 * made on first use and made again when their generation no longer matches the context. Handles
 * that die leave their names in a shared queue, which draw() empties while the context is current.
 * init() must succeed before anything is drawn, and contextLost() returns the backend to the point
 * before it.
 */
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MipLevels.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/ShaderHeader.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// GPU names whose owners (a Mesh, a Texture) died; deleted at the next frame, on the GL thread.
// Generations are unique across backends and context losses: meshes and textures outlive a
// backend (primitives are process-wide), and a name from another context is not ours to use.
std::atomic<uint64_t> gGenerations{0};

// A handle may be destroyed on a thread that has no GL context, so it records its names here under
// the mutex and drain() deletes them later. The counter is raised before it is read, so live
// generations start at 1 and a handle's default of 0 matches none.
struct DeleteQueue {
    std::mutex mutex;
    uint64_t generation = ++gGenerations;
    std::vector<GLuint> buffers, arrays, textures;
};

// Owned by the mesh's gpu() slot. The weak pointer lets the mesh outlive the backend: once the
// queue is gone, the destructor has nowhere to put the names and drops them. vertexVersion says
// which version of the mesh's vertices the buffer holds.
struct GlMesh : GpuHandle {
    std::weak_ptr<DeleteQueue> queue;
    uint64_t generation = 0;
    GLuint vao = 0, vbo = 0, ibo = 0, skinVbo = 0;
    uint32_t vertexVersion = 0;
    ~GlMesh() override {
        auto q = queue.lock();
        if (!q) return;
        std::lock_guard lock(q->mutex);
        if (q->generation != generation) return;  // the context that held them is gone
        q->arrays.push_back(vao);
        q->buffers.push_back(vbo);
        q->buffers.push_back(ibo);
        // Zero for a mesh that was uploaded without skin weights.
        if (skinVbo) q->buffers.push_back(skinVbo);
    }
};

// mipmapped tells whether the levels below the full size exist yet. State::texture() can add them
// later under the same name.
struct GlTexture : GpuHandle {
    std::weak_ptr<DeleteQueue> queue;
    uint64_t generation = 0;
    GLuint name = 0;
    bool mipmapped = false;
    ~GlTexture() override {
        auto q = queue.lock();
        if (!q) return;
        std::lock_guard lock(q->mutex);
        if (q->generation == generation) q->textures.push_back(name);
    }
};

struct Program {
    GLuint id = 0;
    std::vector<std::pair<std::string, GLint>> cache;
    // Looks a name up once per program and remembers the answer, including -1 for a uniform the
    // program does not have. GL ignores writes to location -1, so callers can set the same
    // uniforms on every variant. The remembered locations belong to one id, which is why link()
    // clears them first.
    GLint loc(const char* name) {
        for (auto& [n, l] : cache)
            if (n == name) return l;
        GLint l = glGetUniformLocation(id, name);
        cache.emplace_back(name, l);
        return l;
    }
};

// Returns 0 after logging the driver's message, with nothing left to delete. The header in front
// is chosen for desktop GL or ES, so one shader body serves both.
GLuint compile(GLenum type, const std::string& body, const char* what) {
    std::string src = std::string(shaderHeader(!epoxy_is_desktop_gl())) + body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log(std::string("render: the ") + what + " shader does not compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Whether this context hands back linked programs as binaries (desktop GL 4.1 or the extension;
// every OpenGL ES 3.0), and the driver's name that keys them.
bool programBinaries() {
    // Worked out at the first call, which needs a current context, and kept for the process.
    // Having the functions is not enough: a driver may offer them with zero formats, and then no
    // program could be stored.
    static const bool yes = [] {
        bool api = epoxy_is_desktop_gl()
                       ? epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary")
                       : epoxy_gl_version() >= 30;
        GLint formats = 0;
        if (api) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return api && formats > 0;
    }();
    return yes;
}

std::string driverName() {
    auto str = [](GLenum e) {
        auto* v = reinterpret_cast<const char*>(glGetString(e));
        // GL returns null when it cannot answer, and a std::string must not be built from null.
        return std::string(v ? v : "");
    };
    return str(GL_VENDOR) + "|" + str(GL_RENDERER) + "|" + str(GL_VERSION);
}

// Levels 1 and on of the bound texture, from level 0's pixels (see MipLevels.h for why not
// glGenerateMipmap).
void uploadMipLevels(const std::vector<uint8_t>& pixels, int w, int h) {
    std::vector<uint8_t> level;
    const uint8_t* above = pixels.data();
    // Runs down to 1x1, since a mipmapped sampler needs the whole chain. Sizes halve rounding down
    // but stay at least 1: 8x2 gives 4x1, 2x1 and 1x1.
    for (int i = 1; w > 1 || h > 1; ++i) {
        // From the second pass on, `above` points into `level`. The smaller picture is complete
        // before the assignment replaces that memory, and `above` is moved to the new data after
        // the upload.
        level = halveRgba(above, w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        above = level.data();
    }
}

bool linked(GLuint id) {
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    return ok != 0;
}

// Takes a stored binary when there is one and compiles otherwise. The callers pass a Program with
// id 0, and it still has id 0 after a failure, which is how the variant pickers recognise one that
// cannot be used.
bool link(Program& p, const std::string& vs, const std::string& fs, const char* what) {
    p.cache.clear();
    std::string key;
    if (programBinaries()) {
        // The driver, the header and both sources make up the key, so a change in one of them
        // looks for a different entry. The key stays empty when binaries are not supported, and
        // the tests further down rely on that.
        key = ProgramCache::key(driverName() + shaderHeader(!epoxy_is_desktop_gl()), vs, fs);
        uint32_t format = 0;
        std::vector<uint8_t> binary;
        if (ProgramCache::read(key, format, binary)) {
            p.id = glCreateProgram();
            glProgramBinary(p.id, format, binary.data(), static_cast<GLsizei>(binary.size()));
            // A driver refuses a binary by leaving the program unlinked, so the link status is the
            // test. The refused entry is dropped and the freshly compiled program takes its place.
            if (linked(p.id)) {
                ProgramCache::countLoaded();
                return true;
            }
            glDeleteProgram(p.id);  // a new driver, most likely: compiled again below
            p.id = 0;
            ProgramCache::drop(key);
        }
    }
    // Both are compiled before either is tested, so errors in both get logged; below, the one that
    // did compile is deleted.
    GLuint v = compile(GL_VERTEX_SHADER, vs, what), f = compile(GL_FRAGMENT_SHADER, fs, what);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    p.id = glCreateProgram();
    // The hint takes effect at the next link, so it must come before glLinkProgram.
    if (!key.empty()) glProgramParameteri(p.id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // The shaders are still attached, so GL keeps them until the program itself is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    if (!linked(p.id)) {
        char info[2048] = {};
        glGetProgramInfoLog(p.id, sizeof info, nullptr, info);
        log(std::string("render: the ") + what + " shaders do not link: " + info);
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    if (!key.empty()) {
        GLint length = 0;
        glGetProgramiv(p.id, GL_PROGRAM_BINARY_LENGTH, &length);
        // A driver may have no binary to give for this program. That is no failure: the program is
        // linked and usable, it is just not stored.
        if (length > 0) {
            std::vector<uint8_t> binary(static_cast<size_t>(length));
            GLenum format = 0;
            GLsizei got = 0;
            glGetProgramBinary(p.id, length, &got, &format, binary.data());
            // Cut down to the bytes the driver says it wrote, which may be fewer than it
            // announced.
            binary.resize(static_cast<size_t>(std::max(got, 0)));
            ProgramCache::write(key, format, binary);
        }
    }
    return true;
}

// Program variants, switched on by definitions put first: SHADOWS, LOCAL_LIGHTS and SKINNED for
// meshes, SKINNED alone for shadow depth.
constexpr int kShadowed = 1, kLamps = 2, kSkinned = 4, kMeshVariants = 8;
// Variant 5 (1 + 4), for example, defines SHADOWS and SKINNED.
std::string definesFor(int variant) {
    return std::string(variant & kShadowed ? "#define SHADOWS\n" : "") +
           (variant & kLamps ? "#define LOCAL_LIGHTS\n" : "") +
           (variant & kSkinned ? "#define SKINNED\n" : "");
}
bool linkMesh(Program& p, int variant) {
    using namespace shaders;
    std::string defines = definesFor(variant);
    // The definitions come first so that they govern all the text after them. The shadow and lamp
    // functions are joined in when their variant asks for them, ahead of the main shader, because
    // GLSL wants a function declared before it is used.
    std::string fs = defines + kFogGlsl + (variant & kShadowed ? kShadowFs : "") +
                     (variant & kLamps ? kLocalLightsFs : "") + kMeshFs;
    return link(p, defines + kSkinVs + kMeshVs, fs, "mesh");
}
bool linkDepth(Program& p, int variant) {
    using namespace shaders;
    return link(p, definesFor(variant) + kSkinVs + kDepthVs, kDepthFs, "shadow");
}

void setColor3(GLint l, Color c) {
    glUniform3f(l, c.r, c.g, c.b);
}
void setColor4(GLint l, Color c) {
    glUniform4f(l, c.r, c.g, c.b, c.a);
}

}  // namespace

// The GL side of the backend, tied to one context. A GL name added here must also be cleared in
// reset(), or it would be used in a later context where it means nothing or something else.
struct GlBackend::State {
    std::shared_ptr<DeleteQueue> queue = std::make_shared<DeleteQueue>();
    bool ready = false, broken = false;
    Program sky, sprite, overlay;  // shader programs
    // Mesh programs by variant (kShadowed | kLamps | kSkinned) and shadow-depth ones (kSkinned or
    // not); the plain ones are made at start, the others the first time a batch needs them.
    Program mesh[kMeshVariants], depth[2];
    // Set at the first attempt, whether or not it worked, so a variant that fails to link is not
    // compiled again for each batch that wants it.
    bool meshTried[kMeshVariants] = {}, depthTried[2] = {};
    GLuint emptyVao = 0, instanceVbo = 0, spriteVao = 0, spriteVbo = 0, overlayVao = 0, overlayVbo = 0;
    GLuint white = 0;
    GLuint samplerRepeat = 0, samplerRepeatNearest = 0, samplerClamp = 0, samplerClampNearest = 0,
           samplerShadow = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // The kept frame (keepFrames, or drawing for read-back only); otherwise frames go straight
    // into the window's back buffer.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0;
    GLuint frameFbo = 0;        // this frame's target: sceneFbo, or 0 for the window
    int width = 0, height = 0;  // this frame's size
    // Where warm-up frames go: the scene target's formats, a few pixels.
    GLuint warmFbo = 0, warmColor = 0, warmDepth = 0;
    int warmWidth = 0, warmHeight = 0;
    // The 3D views below full size (the player's render scale), stretched onto the scene target
    // before the overlay goes on at full size.
    GLuint scaledFbo = 0, scaledColor = 0, scaledDepth = 0;
    int scaledWidth = 0, scaledHeight = 0;
    // Whether sceneFbo holds a finished picture that readPixels() may return.
    bool haveFrame = false;
    bool windowDepth = false;  // whether the window's own framebuffer has a depth buffer
    GLint maxTexture = 4096;
    // Sizes in bytes of the three streaming buffers. They grow and do not shrink, so a steady
    // scene stops allocating.
    size_t instanceCapacity = 0, spriteCapacity = 0, overlayCapacity = 0;
    bool warnedBigTexture = false;
    // Kept between calls to reuse its memory for joint matrices.
    std::vector<float> paletteScratch;

    bool init();
    void drain();
    bool ensureTarget(int w, int h);  // true when it was made anew
    void dropTarget();
    void ensureScaled(int w, int h);
    void ensureShadow(int size);
    // Mipmaps are made on first use by a mipmapped sampler: the UI's full-screen pictures never
    // need them, and making them is most of what uploading one costs on a software renderer.
    GLuint texture(const Texture* t, bool mipmapped);
    GlMesh* upload(const Mesh& m);
    void bindInstances(uint32_t first);
    void bindSkin(Program& p, const Mesh& m);
    void drawShadow(const RenderFrame& f);
    void drawView(const RenderFrame& f, const ViewPass& v, bool scaled);
    void drawMeshes(const RenderFrame& f, const ViewPass& v, const std::vector<MeshBatch>& list);
    void drawSky(const RenderFrame& f, const ViewPass& v);
    void drawSprites(const RenderFrame& f, const ViewPass& v);
    void drawOverlay(const RenderFrame& f);
    void setLighting(Program& p, const RenderFrame& f, const ViewPass& v);
    void setLocalLights(Program& p, const RenderFrame& f, const MeshBatch& b);
    Program& meshProgramFor(const RenderFrame& f, const MeshBatch& b);
    Program& depthProgramFor(const Mesh& m);
    void reset();
};

// Needs a current context. It does its work once; later calls return the remembered result, so
// draw() and warmUp() can both begin with it.
bool GlBackend::State::init() {
    if (ready) return true;
    // After a failed link, drawing stays off. reset() leaves this flag set, so a new context does
    // not bring another attempt.
    if (broken) return false;
    using namespace shaders;
    // The plain programs are linked right here, so the variant pickers must not try them again.
    meshTried[0] = depthTried[0] = true;
    bool ok = linkMesh(mesh[0], 0) && linkDepth(depth[0], 0) && link(sky, kSkyVs, kSkyFs, "sky") &&
              link(sprite, kSpriteVs, std::string(kFogGlsl) + kSpriteFs, "sprite") &&
              link(overlay, k2dVs, k2dFs, "overlay");
    if (!ok) {
        broken = true;
        log("render: drawing is off for this run");
        return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    GLint depthType = GL_NONE;
    // The window's framebuffer has to be bound, because GL_DEPTH names an attachment of the
    // default framebuffer. If it has no depth buffer, keepsFrames() sends frames to the offscreen
    // target, which brings its own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &depthType);
    windowDepth = depthType != GL_NONE;
    // For the sky, which is drawn without attributes: core profiles still want a vertex array
    // bound.
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);

    // A sampler object overrides the texture's own filter and wrap settings, so one texture can
    // repeat on a mesh and be clamped in the overlay.
    auto sampler = [](GLenum minF, GLenum magF, GLenum wrap) {
        GLuint s;
        glGenSamplers(1, &s);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minF));
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magF));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrap));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrap));
        return s;
    };
    // This filter reads the smaller levels. A texture without them would count as incomplete, so
    // the draws that use it ask texture() for mipmaps.
    samplerRepeat = sampler(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT);
    samplerRepeatNearest = sampler(GL_NEAREST, GL_NEAREST, GL_REPEAT);
    samplerClamp = sampler(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    samplerClampNearest = sampler(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
    samplerShadow = sampler(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    // Reads of the shadow map return the outcome of a comparison, 1 where the given depth is no
    // greater than the stored one. Linear filtering then blends outcomes instead of depths, which
    // softens the shadow's edge.
    glSamplerParameteri(samplerShadow, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(samplerShadow, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    // White for untextured materials: 4x4 with its levels, like the pictures of a power-of-two
    // side, because a software driver compiles a draw's code for the texture's shape too (a
    // single level or several): at one pixel, every untextured variant was compiled once more.
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    uploadMipLevels(px, 4, 4);

    // Sprites and overlay: one streaming buffer each, attributes fixed once.
    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    // glVertexAttribPointer stores the buffer bound at that moment in the vertex array. It keeps
    // the buffer's name, not its memory, so the store can later be replaced by a larger one
    // without setting the attributes again.
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    auto stride = static_cast<GLsizei>(sizeof(BillboardVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BillboardVertex, color)));

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    stride = static_cast<GLsizei>(sizeof(Vertex2D));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
    ready = true;
    return true;
}

void GlBackend::State::reset() {
    // The names died with the old context; forget them without deleting.
    {
        std::lock_guard lock(queue->mutex);
        // From here on, handles made in the old context match no generation: texture() and
        // upload() make them anew, and their destructors queue nothing.
        queue->generation = ++gGenerations;
        queue->buffers.clear();
        queue->arrays.clear();
        queue->textures.clear();
    }
    // A fresh Program also forgets the uniform locations found for the old one.
    sky = sprite = overlay = Program{};
    for (int i = 0; i < kMeshVariants; ++i) {
        mesh[i] = Program{};
        meshTried[i] = false;
    }
    depth[0] = depth[1] = Program{};
    depthTried[0] = depthTried[1] = false;
    emptyVao = instanceVbo = spriteVao = spriteVbo = overlayVao = overlayVbo = white = 0;
    samplerRepeat = samplerRepeatNearest = samplerClamp = samplerClampNearest = samplerShadow = 0;
    shadowFbo = shadowTex = sceneFbo = sceneColor = sceneDepth = sceneWidth = sceneHeight = frameFbo = 0;
    warmFbo = warmColor = warmDepth = warmWidth = warmHeight = 0;
    scaledFbo = scaledColor = scaledDepth = 0;
    shadowSize = width = height = scaledWidth = scaledHeight = 0;
    instanceCapacity = spriteCapacity = overlayCapacity = 0;
    haveFrame = false;
    // The next draw() or warmUp() runs init() again.
    ready = false;
}

// Must run with the context current; draw() calls it before its own uploads. Names queued later in
// the frame wait for the next draw.
void GlBackend::State::drain() {
    std::lock_guard lock(queue->mutex);
    if (!queue->buffers.empty())
        glDeleteBuffers(static_cast<GLsizei>(queue->buffers.size()), queue->buffers.data());
    if (!queue->arrays.empty())
        glDeleteVertexArrays(static_cast<GLsizei>(queue->arrays.size()), queue->arrays.data());
    if (!queue->textures.empty())
        glDeleteTextures(static_cast<GLsizei>(queue->textures.size()), queue->textures.data());
    queue->buffers.clear();
    queue->arrays.clear();
    queue->textures.clear();
}

// A colour and depth target of w x h, made again when the size changes. True when it was.
bool makeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int& width, int& height, int w, int h) {
    // Renderbuffers are enough here, because these targets are drawn to, copied and read back but
    // not sampled. After a rebuild the new framebuffer is left bound, so callers bind the one they
    // need.
    if (fbo && w == width && h == height) return false;
    if (fbo) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log("render: the offscreen target of " + std::to_string(w) + "x" + std::to_string(h) +
            " is incomplete");
    return true;
}

bool GlBackend::State::ensureTarget(int w, int h) {
    if (!makeTarget(sceneFbo, sceneColor, sceneDepth, sceneWidth, sceneHeight, w, h)) return false;
    // The new storage holds no picture yet, so there is nothing to read back.
    haveFrame = false;
    return true;
}

// Frees the offscreen picture once frames go straight to the window.
void GlBackend::State::dropTarget() {
    if (!sceneFbo) return;
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = sceneWidth = sceneHeight = 0;
    haveFrame = false;
}

void GlBackend::State::ensureScaled(int w, int h) {
    makeTarget(scaledFbo, scaledColor, scaledDepth, scaledWidth, scaledHeight, w, h);
}

void GlBackend::State::ensureShadow(int size) {
    if (shadowTex && size == shadowSize) return;
    if (shadowTex) {
        glDeleteTextures(1, &shadowTex);
        glDeleteFramebuffers(1, &shadowFbo);
    }
    shadowSize = size;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // There is no colour attachment, and older desktop GL calls such a framebuffer incomplete
    // unless its draw and read buffers are switched off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log("render: the shadow map is incomplete");
}

// Returns the GL name for a texture, uploading it or adding its levels if needed. It may bind
// textures on the active unit as it goes, so callers bind the returned name afterwards. A null
// texture gives white, which leaves a material's colour as it is.
GLuint GlBackend::State::texture(const Texture* t, bool mipmapped) {
    if (!t) return white;
    // GL would refuse an upload of this size. The warning is given once per backend.
    if (t->width() > maxTexture || t->height() > maxTexture) {
        if (!warnedBigTexture) {
            warnedBigTexture = true;
            log("render: a " + std::to_string(t->width()) + "x" + std::to_string(t->height()) +
                " texture exceeds this GPU's limit of " + std::to_string(maxTexture) +
                "; showing the placeholder");
        }
        t = Texture::placeholder().get();
    }
    auto& slot = t->gpu();
    // Null for an empty slot and for a handle of another type; both lead to a fresh upload.
    auto* h = dynamic_cast<GlTexture*>(slot.get());
    {
        // The lock covers this check alone. Further down, replacing the slot destroys the old
        // handle, and its destructor takes the same mutex.
        std::lock_guard lock(queue->mutex);
        if (h && h->generation == queue->generation && (h->mipmapped || !mipmapped)) return h->name;
    }
    // The texture was uploaded for a use without mipmaps and is now wanted with them: the levels
    // are added under the same name.
    if (h && h->generation == queue->generation) {
        glBindTexture(GL_TEXTURE_2D, h->name);
        const std::vector<uint8_t>& pixels = t->pixels();
        if (pixels.empty())
            glGenerateMipmap(GL_TEXTURE_2D);  // its pixels cannot be had again: the driver's way
        else
            uploadMipLevels(pixels, t->width(), t->height());
        t->releasePixels();
        h->mipmapped = true;
        return h->name;
    }
    const std::vector<uint8_t>& pixels = t->pixels();
    // Without pixels there is nothing to upload, so the placeholder is drawn instead.
    if (pixels.empty()) return texture(Texture::placeholder().get(), mipmapped);
    auto fresh = std::make_unique<GlTexture>();
    fresh->queue = queue;
    fresh->generation = queue->generation;
    glGenTextures(1, &fresh->name);
    glBindTexture(GL_TEXTURE_2D, fresh->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    if (mipmapped) uploadMipLevels(pixels, t->width(), t->height());
    // Comes after the levels are made, since they are computed from these pixels.
    t->releasePixels();
    fresh->mipmapped = mipmapped;
    GLuint name = fresh->name;
    // A GlTexture replaced here is of another generation, so its destructor leaves the old name
    // alone.
    slot = std::move(fresh);
    return name;
}

// There are three outcomes: the handle is up to date, its vertices alone are replaced because the
// mesh has a newer version, or everything is made anew. The mesh keeps ownership, and the returned
// pointer lasts until its slot is filled again.
GlMesh* GlBackend::State::upload(const Mesh& m) {
    auto& slot = m.gpu();
    auto* h = dynamic_cast<GlMesh*>(slot.get());
    {
        std::lock_guard lock(queue->mutex);
        if (h && h->generation == queue->generation && h->vertexVersion == m.vertexVersion()) return h;
    }
    if (h && h->generation == queue->generation) {
        // A new pose: a fresh store for the vertices (the last one may still be read by frames
        // in flight), the triangles and attribute layout kept.
        h->vertexVersion = m.vertexVersion();
        // The vertex array refers to the buffer by name, so it finds the new vertices without
        // being touched.
        glBindBuffer(GL_ARRAY_BUFFER, h->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                     m.vertices.data(), GL_STREAM_DRAW);
        return h;
    }
    auto fresh = std::make_unique<GlMesh>();
    fresh->queue = queue;
    fresh->generation = queue->generation;
    fresh->vertexVersion = m.vertexVersion();
    glGenVertexArrays(1, &fresh->vao);
    glGenBuffers(1, &fresh->vbo);
    glGenBuffers(1, &fresh->ibo);
    glBindVertexArray(fresh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
    // Posed on the CPU, its vertices change every frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), m.vertexVersion() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // The index buffer's binding is part of the vertex array, so this has to happen while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    // Attributes 3 to 6 take the instance's matrix, four floats each, and advance once per
    // instance. They have no pointers yet; bindInstances() must set them before each draw.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribDivisor(3 + i, 1);
    }
    // With fewer weights than vertices, a draw would read past the end of the buffer, so the
    // counts must agree. Otherwise attributes 7 and 8 stay off and skinVbo stays 0.
    if (!m.skinWeights.empty() && m.skinWeights.size() == m.vertices.size()) {
        glGenBuffers(1, &fresh->skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, fresh->skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.skinWeights.size() * sizeof(SkinWeights)),
                     m.skinWeights.data(), GL_STATIC_DRAW);
        auto skinStride = static_cast<GLsizei>(sizeof(SkinWeights));
        glEnableVertexAttribArray(7);
        // Not normalised, so joint 5 reaches the shader as 5.0 and not as 5/255.
        glVertexAttribPointer(7, 4, GL_UNSIGNED_BYTE, GL_FALSE, skinStride,
                              reinterpret_cast<void*>(offsetof(SkinWeights, joints)));
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, skinStride,
                              reinterpret_cast<void*>(offsetof(SkinWeights, weights)));
    }
    glBindVertexArray(0);
    auto* out = fresh.get();
    slot = std::move(fresh);
    return out;
}

void GlBackend::State::bindInstances(uint32_t first) {
    // ES 3.0 has no base-instance draws, so the per-instance attributes are re-pointed instead.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // The pointers are stored in the bound vertex array, so the mesh's own must be bound first.
    // With first = 10 and matrices of 64 bytes, the four attributes start at bytes 640, 656, 672
    // and 688.
    size_t base = static_cast<size_t>(first) * sizeof(Mat4);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(base + i * 16));
}

void GlBackend::State::bindSkin(Program& p, const Mesh& m) {
    // A program without joints is what a skinned mesh gets when its variant did not link; it is
    // then drawn unposed. The program has to be in use already, since the uniforms go to the
    // current one.
    if (!m.gpuSkinned() || p.loc("uJoints") < 0) return;
    std::vector<float>& rows = paletteScratch;
    // Twelve floats a joint: the upper three rows of its matrix. The fourth row is constant for an
    // affine transform and is not sent, so 40 joints take 120 vectors instead of 160.
    rows.resize(m.skinMatrices.size() * 12);
    for (size_t j = 0; j < m.skinMatrices.size(); ++j)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) rows[j * 12 + size_t(r) * 4 + size_t(c)] = m.skinMatrices[j].at(r, c);
    glUniform1i(p.loc("uJointCount"), static_cast<GLint>(m.skinMatrices.size()));
    glUniform4fv(p.loc("uJoints"), static_cast<GLsizei>(m.skinMatrices.size() * 3), rows.data());
}

// Shared by meshes and sprites; whatever a program does not use falls to location -1 and is
// ignored. The program must be in use, and the shadow map must exist, which drawShadow() sees to
// earlier in the frame.
void GlBackend::State::setLighting(Program& p, const RenderFrame& f, const ViewPass& v) {
    glUniform3f(p.loc("uCamPos"), v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
    glUniform3f(p.loc("uSunDir"), f.sunDirection.x, f.sunDirection.y, f.sunDirection.z);
    setColor3(p.loc("uSunColor"), f.sunColor);
    setColor3(p.loc("uAmbSky"), f.ambientSky);
    setColor3(p.loc("uAmbEquator"), f.ambientEquator);
    setColor3(p.loc("uAmbGround"), f.ambientGround);
    glUniform1i(p.loc("uFogMode"), f.fogMode);
    setColor3(p.loc("uFogColor"), f.fogColor);
    glUniform3f(p.loc("uFogParams"), f.fogStart, f.fogEnd, f.fogDensity);
    glUniform1i(p.loc("uShadowOn"), f.shadow.enabled ? 1 : 0);
    glUniform1f(p.loc("uShadowStrength"), f.shadow.strength);
    glUniformMatrix4fv(p.loc("uLightViewProj"), 1, GL_FALSE, f.shadow.lightViewProjection.m);
    // World size of one shadow texel: the ortho projection spans 2 / m00 metres across.
    float m00 = Vec3{f.shadow.lightViewProjection.at(0, 0), f.shadow.lightViewProjection.at(0, 1),
                     f.shadow.lightViewProjection.at(0, 2)}
                    .length();
    // The light's rotation spreads the scale over three elements of the row, hence the length
    // above. A length of 0.05 spans 40 m, which on a map of 1024 makes about 0.039 m per texel.
    glUniform1f(p.loc("uShadowTexel"),
                m00 > 0 ? 2.0f / m00 / static_cast<float>(std::max(1, shadowSize)) : 0.0f);
    glUniform1i(p.loc("uShadow"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glBindSampler(1, samplerShadow);
    // texture() and the draws bind on whichever unit is active, and they expect unit 0.
    glActiveTexture(GL_TEXTURE0);
}

Program& GlBackend::State::meshProgramFor(const RenderFrame& f, const MeshBatch& b) {
    // Unlit materials take neither sun nor lamps, and what does not receive shadows never
    // samples the shadow map.
    bool lit = b.material->lit();
    // The bits add up to the index in mesh[]: a lit, unskinned batch that receives shadows and has
    // two lamps gives 1 + 2 = 3.
    int variant = (lit && f.shadow.enabled && b.receiveShadows ? kShadowed : 0) |
                  (lit && b.lightCount > 0 ? kLamps : 0) | (b.mesh->gpuSkinned() ? kSkinned : 0);
    if (!meshTried[variant]) {
        // Marked before linking, so a failure is logged once and not repeated in each frame.
        meshTried[variant] = true;
        if (!linkMesh(mesh[variant], variant))
            log("render: meshes drawn with " + definesFor(variant) + " fall back to the plain program");
    }
    // The plain program exists once init() has succeeded, so there is something to draw with in
    // any case.
    return mesh[variant].id ? mesh[variant] : mesh[0];
}

Program& GlBackend::State::depthProgramFor(const Mesh& m) {
    int i = m.gpuSkinned() ? 1 : 0;
    if (!depthTried[i]) {
        depthTried[i] = true;
        // init() marks slot 0 as tried, so it is the skinned slot that gets here.
        if (!linkDepth(depth[i], kSkinned)) log("render: skinned meshes cast their bind pose's shadow");
    }
    return depth[i].id ? depth[i] : depth[0];
}

void GlBackend::State::setLocalLights(Program& mesh, const RenderFrame& f, const MeshBatch& b) {
    float pos[4 * RenderFrame::kMaxLightsPerBatch], col[3 * RenderFrame::kMaxLightsPerBatch],
        dir[3 * RenderFrame::kMaxLightsPerBatch], cone[2 * RenderFrame::kMaxLightsPerBatch];
    int n = 0;
    for (int i = 0; i < b.lightCount && i < RenderFrame::kMaxLightsPerBatch; ++i) {
        // An index past the frame's lamps is skipped. The others are packed by n and not by i, so
        // the arrays have no gaps.
        if (b.lightIndex[i] >= f.lights.size()) continue;
        const LocalLight& l = f.lights[b.lightIndex[i]];
        // The fourth value is 1 / range², with a floor that avoids a division by zero: a range of
        // 10 gives 0.01.
        pos[4 * n] = l.position.x, pos[4 * n + 1] = l.position.y, pos[4 * n + 2] = l.position.z,
                pos[4 * n + 3] = 1.0f / std::max(l.range * l.range, 1e-6f);
        col[3 * n] = l.color.r, col[3 * n + 1] = l.color.g, col[3 * n + 2] = l.color.b;
        dir[3 * n] = l.direction.x, dir[3 * n + 1] = l.direction.y, dir[3 * n + 2] = l.direction.z;
        // The shader takes the cosine towards the lamp, the opposite of the one from its axis, and
        // maps the cone's edge to 0 and its inner cosine to 1; a point light maps everything to 1.
        bool spot = l.cosOuter >= -1;
        // With an inner cosine of 0.9 and an outer of 0.8, the scale is 10 and the pair is (-10,
        // -8). At the edge the shader's cosine is -0.8 and the result 8 - 8 = 0; at the inner cone
        // it is -0.9 and the result 9 - 8 = 1.
        float scale = spot ? 1.0f / std::max(l.cosInner - l.cosOuter, 1e-4f) : 0.0f;
        cone[2 * n] = -scale, cone[2 * n + 1] = spot ? -l.cosOuter * scale : 1.0f;
        ++n;
    }
    // Sent even when it is 0, because a program keeps its uniforms and would otherwise light this
    // batch with the last one's lamps.
    glUniform1i(mesh.loc("uLightCount"), n);
    if (n == 0) return;
    glUniform4fv(mesh.loc("uLightPos"), n, pos);
    glUniform3fv(mesh.loc("uLightColor"), n, col);
    glUniform3fv(mesh.loc("uLightDir"), n, dir);
    glUniform2fv(mesh.loc("uLightCone"), n, cone);
}

void GlBackend::State::drawShadow(const RenderFrame& f) {
    // Nothing samples the map in a frame without shadows, so such a frame leaves it as it is:
    // shrinking it and growing it back for the next frame with shadows (a warm-up behind the menu
    // alternates the two every frame) left full-size maps behind in the driver, 4 MB each on the
    // software renderer.
    if (f.shadow.enabled || !shadowTex) ensureShadow(f.shadow.enabled ? f.shadow.resolution : 1);
    // Clearing obeys the scissor rectangle and the depth mask, and earlier draws may have changed
    // both.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (!f.shadow.enabled) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The cleared map holds the farthest depth throughout, so nothing lies in shadow.
    if (f.shadow.casters.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces: thin and open models still shadow; the slope offset keeps acne away.
    glDisable(GL_CULL_FACE);
    // This only chooses the side to cull. Culling itself starts switched off and is turned on
    // below for solid meshes, in step with cullingFront.
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    bool cullingFront = false;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    Program* current = nullptr;
    for (auto& b : f.shadow.casters) {
        // Programs are switched when the wanted one differs from the last. The light's matrix is
        // sent at each switch, as uniforms belong to a program.
        Program& depth = depthProgramFor(*b.mesh);
        if (&depth != current) {
            current = &depth;
            glUseProgram(depth.id);
            glUniformMatrix4fv(depth.loc("uViewProj"), 1, GL_FALSE, f.shadow.lightViewProjection.m);
        }
        GlMesh* gm = upload(*b.mesh);
        // A solid's back faces alone give its shadow: half the triangles to fill.
        if (b.mesh->solid != cullingFront) {
            cullingFront = b.mesh->solid;
            if (cullingFront)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        bindSkin(depth, *b.mesh);
        glBindVertexArray(gm->vao);
        bindInstances(b.firstInstance);
        const auto& level = b.mesh->level(b.coarse);
        const auto& first = level[b.submesh];
        const auto& last = level[b.submesh + b.submeshCount - 1];
        // Neighbouring submeshes are drawn in one call, from the first one's start to the last
        // one's end, so their indices must lie back to back. Submeshes of 30 indices at 0 and 60
        // at 30 give 30 + 60 - 0 = 90 indices from 0.
        Mesh::Submesh sm{first.firstIndex, last.firstIndex + last.indexCount - first.firstIndex};
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                static_cast<GLsizei>(b.instanceCount));
    }
    // The offset and the front-face culling are for the shadow map alone and must not carry over
    // into the views.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void GlBackend::State::drawMeshes(const RenderFrame& f, const ViewPass& v,
                                  const std::vector<MeshBatch>& list) {
    if (list.empty()) return;
    Mat4 vp = v.projection * v.view;
    Program* current = nullptr;
    for (auto& b : list) {
        Program& mesh = meshProgramFor(f, b);
        // Camera, sun and fog are the same for the whole list, so they are sent when the program
        // changes. What depends on the batch is sent below.
        if (&mesh != current) {
            current = &mesh;
            glUseProgram(mesh.id);
            glUniformMatrix4fv(mesh.loc("uViewProj"), 1, GL_FALSE, vp.m);
            setLighting(mesh, f, v);
            glUniform1i(mesh.loc("uTex"), 0);
        }
        const Material& m = *b.material;
        // Must come before the mesh's vertex array is bound further down, because uploading a new
        // mesh leaves none bound.
        GlMesh* gm = upload(*b.mesh);
        bindSkin(mesh, *b.mesh);
        setColor4(mesh.loc("uColor"),
                  {m.color.r * b.tint.r, m.color.g * b.tint.g, m.color.b * b.tint.b, m.color.a * b.tint.a});
        setColor3(mesh.loc("uEmissive"), m.emissive);
        glUniform1i(mesh.loc("uLit"), m.lit() ? 1 : 0);
        glUniform1i(mesh.loc("uRepaint"), m.repaint ? 1 : 0);
        glUniform2f(mesh.loc("uTiling"), m.tiling.x, m.tiling.y);
        // Variants without lamps lack this uniform, so the arrays are not built for them.
        if (mesh.loc("uLightCount") >= 0) setLocalLights(mesh, f, b);
        const Texture* tex = m.texture.get();
        glBindTexture(GL_TEXTURE_2D, texture(tex, true));
        glBindSampler(0, tex && !tex->linear ? samplerRepeatNearest : samplerRepeat);
        // A tint below full alpha makes an ordinary material see-through too. Blending then stays
        // on until the list ends; drawView() hands over opaque and transparent batches as separate
        // lists.
        if (m.transparent || b.tint.a < 1) {
            glEnable(GL_BLEND);
            // In the ordinary case alpha has factors of its own, which keep an opaque target
            // opaque: alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where weighting it by itself would
            // leave 0.75.
            if (m.additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glBindVertexArray(gm->vao);
        bindInstances(b.firstInstance);
        auto& sm = b.mesh->level(b.coarse)[b.submesh];
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<size_t>(sm.firstIndex) * 4),
                                static_cast<GLsizei>(b.instanceCount));
    }
    glDisable(GL_BLEND);
}

void GlBackend::State::drawSky(const RenderFrame& f, const ViewPass& v) {
    const Material* m = f.sky;
    // Only a view that clears to the sky gets one.
    if (!m || v.clearFlags != 0) return;
    glUseProgram(sky.id);
    // Takes points on the screen back into the world, to find the direction in which each pixel
    // looks.
    Mat4 inv = (v.projection * v.view).inverse();
    glUniformMatrix4fv(sky.loc("uInvViewProj"), 1, GL_FALSE, inv.m);
    bool textured = m->shader == Material::Shader::SkyTexture;
    glUniform1i(sky.loc("uMode"), textured ? 1 : 0);
    setColor4(sky.loc("uTop"), m->skyTop);
    setColor4(sky.loc("uHorizon"), m->skyHorizon);
    setColor4(sky.loc("uBottom"), m->skyBottom);
    glUniform1f(sky.loc("uSharpness"), std::max(0.05f, m->horizonSharpness));
    setColor4(sky.loc("uTint"), m->color);
    glUniform1i(sky.loc("uTex"), 0);
    glBindTexture(GL_TEXTURE_2D, texture(textured ? m->texture.get() : nullptr, true));
    glBindSampler(0, samplerRepeat);
    // Drawn after the opaque scene at the far plane, so only uncovered pixels pay for it.
    glDepthFunc(GL_LEQUAL);
    // Cleared pixels hold the far depth, which the sky only equals, so the strict test used
    // elsewhere would reject it. It writes no depth, as nothing lies behind it.
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    // One triangle without attributes, so the vertex shader has to derive its corners from the
    // vertex number.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlBackend::State::drawSprites(const RenderFrame& f, const ViewPass& v) {
    if (v.billboards.empty()) return;
    glUseProgram(sprite.id);
    Mat4 vp = v.projection * v.view;
    glUniformMatrix4fv(sprite.loc("uViewProj"), 1, GL_FALSE, vp.m);
    setLighting(sprite, f, v);
    glUniform1i(sprite.loc("uTex"), 0);
    glBindVertexArray(spriteVao);
    glEnable(GL_BLEND);
    // The depth test stays on, so the scene hides sprites behind it, but sprites write no depth
    // and so do not cut holes into one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (auto& b : v.billboards) {
        // Additive blending here applies no alpha of its own, so the shader is told which kind it
        // is drawing.
        glUniform1i(sprite.loc("uAdditive"), b.additive ? 1 : 0);
        if (b.additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, texture(b.texture, false));
        glBindSampler(0, samplerClamp);
        // b.first counts vertices in the frame's shared billboard buffer, which draw() filled
        // beforehand.
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Back to the state drawView() set up for the meshes.
    glEnable(GL_CULL_FACE);
}

void GlBackend::State::drawView(const RenderFrame& f, const ViewPass& v, bool scaled) {
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? scaledFbo : frameFbo);
    // The view's rectangle in the target's pixels; edges are rounded so that views side by side
    // still meet.
    float sx = scaled ? static_cast<float>(scaledWidth) / static_cast<float>(width) : 1.0f,
          sy = scaled ? static_cast<float>(scaledHeight) / static_cast<float>(height) : 1.0f;
    // Edges are scaled and rounded rather than sizes, so a shared edge at 333 lands on 167 at half
    // scale for both views. Rows are flipped: in a frame 600 high, a view over the top half (y 0,
    // height 300) covers rows 300 to 600.
    int x0 = static_cast<int>(std::lround(static_cast<float>(v.x) * sx)),
        x1 = static_cast<int>(std::lround(static_cast<float>(v.x + v.width) * sx)),
        y0 = static_cast<int>(std::lround(static_cast<float>(height - v.y - v.height) * sy)),
        y1 = static_cast<int>(
            std::lround(static_cast<float>(height - v.y) * sy));  // GL counts rows from the bottom
    glViewport(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
    // glClear ignores the viewport. The scissor keeps each view's clear inside its own rectangle,
    // so it does not wipe the views drawn before it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
    glDepthMask(GL_TRUE);
    // Depth alone is cleared, so this view is drawn over the picture already there.
    if (v.clearFlags == 2) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        // Without a sky material, a view that asks for the sky falls back to its background
        // colour.
        Color c = v.clearFlags == 0 && f.sky ? f.sky->skyHorizon : v.background;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our meshes wind clockwise seen from the front
    // The order matters: opaque meshes fill the depth buffer, the sky takes the pixels they left,
    // and see-through meshes then blend over both. The latter test depth without writing it, so
    // they do not hide each other or the sprites that follow.
    drawMeshes(f, v, v.opaque);
    drawSky(f, v);
    glDepthMask(GL_FALSE);
    drawMeshes(f, v, v.transparent);
    glDepthMask(GL_TRUE);
    drawSprites(f, v);
    glDisable(GL_SCISSOR_TEST);
}

void GlBackend::State::drawOverlay(const RenderFrame& f) {
    const auto& o = f.overlay;
    if (o.batches.empty()) return;
    // Drawn into the frame's own target and not the scaled one, so the overlay keeps its full
    // size.
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay.id);
    glUniform2f(overlay.loc("uScreen"), static_cast<float>(f.width), static_cast<float>(f.height));
    glUniform1i(overlay.loc("uTex"), 0);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    size_t bytes = o.vertices.size() * sizeof(Vertex2D);
    if (bytes > overlayCapacity) {
        // Grows to at least double, so a slowly growing overlay does not allocate each frame: a
        // capacity of 1000 bytes that needs 1200 becomes 2000, and one that needs 5000 becomes
        // 5000.
        overlayCapacity = std::max(bytes, overlayCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), o.vertices.data());
    for (auto& b : o.batches) {
        if (b.clipped) {
            // An empty clip lets nothing through, so the draw is skipped.
            if (b.clipW <= 0 || b.clipH <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            // GL counts rows from the bottom: in a frame 600 high, a clip at y 50 of height 100
            // starts at row 450.
            glScissor(b.clipX, height - b.clipY - b.clipH, b.clipW, b.clipH);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, texture(b.texture, false));
        glBindSampler(0, b.texture && !b.texture->linear ? samplerClampNearest : samplerClamp);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    // Left on by a clipped last batch, the scissor would also cut off the copy to the window.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

// Makes no GL calls, so a backend can be created before there is a context.
GlBackend::GlBackend() : s_(std::make_unique<State>()) {}

GlBackend::~GlBackend() {
    // The context may already be gone at exit; the handles left in meshes and textures only
    // queue names, and the queue dies here with the backend.
}

// To be called once the old context is gone: the names are dropped without being deleted.
void GlBackend::contextLost() {
    s_->reset();
}

std::string GlBackend::rendererName() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "";
}

bool GlBackend::keepsFrames() const {
    // A window without a depth buffer cannot take the 3D scene directly. Until init() has looked
    // at the window, windowDepth is false and the answer is true, so drawing code calls init()
    // before it asks.
    return keepFrames || !presentToWindow || !s_->windowDepth;
}

void GlBackend::finish() {
    // Waits until the GPU has carried out all commands given so far.
    glFinish();
}

void GlBackend::upload(const Texture& texture) {
    // Mipmaps are asked for right away, so the first mesh that uses the texture does not have to
    // wait for them.
    if (s_->ready) s_->texture(&texture, true);  // before the first frame there is nothing to keep
}

void GlBackend::upload(const Mesh& mesh) {
    if (s_->ready) s_->upload(mesh);
}

// Draws a frame that is not meant to be seen, so that programs, uploads and driver code are ready
// before play. It ends by restoring haveFrame and presentToWindow to what they were.
void GlBackend::warmUp(const RenderFrame& f) {
    State& s = *s_;
    if (!s.init()) return;
    // A kept frame's target and its copy to the window are made and used once here too: the
    // first frame would pay for their memory and the copy's compiled code.
    if (keepsFrames() && s.ensureTarget(std::max(1, f.width), std::max(1, f.height))) {
        // Reached only when the target was made anew. Its storage starts out undefined, so it is
        // cleared before it is copied.
        glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
        glViewport(0, 0, s.sceneWidth, s.sceneHeight);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (presentToWindow) {
            // Into the back buffer, which the next frame covers whole before it is shown.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, s.sceneWidth, s.sceneHeight, 0, 0, s.sceneWidth, s.sceneHeight,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The very passes of a frame, so the draws meet the same programs and state, drawn into a
    // target of the views' few pixels.
    int w = 1, h = 1;
    // The smallest size that holds all the views: one at x 4 that is 4 wide needs a width of 8.
    for (auto& v : f.views) w = std::max(w, v.x + v.width), h = std::max(h, v.y + v.height);
    RenderFrame g = f;
    g.width = w;
    g.height = h;
    // The few pixels are drawn at full scale; scaling them would add a second target for nothing.
    g.sceneScale = 1;
    // The same threshold as in draw(). Scaled frames draw their 3D views into an offscreen target
    // even when the window gets the result, so they are warmed up in one.
    bool scaledFrames = std::isfinite(f.sceneScale) && f.sceneScale < 0.999f && !f.views.empty();
    if (!keepsFrames() && !scaledFrames) {
        // Frames that go straight to the window draw into its formats, and a software driver
        // compiles its code for the target's formats too: made for an offscreen target, every
        // variant was compiled again at its first draw in play (400 ms frames at night). So
        // into the window's corner, after the frame shown and before the next covers it.
        bool hadFrame = s.haveFrame;
        draw(g);
        // draw() records whether it kept its own picture, which says nothing about the frame
        // before the warm-up.
        s.haveFrame = hadFrame;
        return;
    }
    makeTarget(s.warmFbo, s.warmColor, s.warmDepth, s.warmWidth, s.warmHeight, w, h);
    // draw() sizes and fills whatever the scene fields name. With the warm target in their place
    // it finds a matching size and draws there; otherwise it would rebuild the full-size target at
    // a few pixels and lose its picture.
    auto swapTargets = [&] {
        std::swap(s.sceneFbo, s.warmFbo);
        std::swap(s.sceneColor, s.warmColor);
        std::swap(s.sceneDepth, s.warmDepth);
        std::swap(s.sceneWidth, s.warmWidth);
        std::swap(s.sceneHeight, s.warmHeight);
    };
    bool hadFrame = s.haveFrame, present = presentToWindow;
    swapTargets();
    // With this off, keepsFrames() answers true, so draw() uses the swapped-in target and skips
    // the copy to the window.
    presentToWindow = false;
    draw(g);
    presentToWindow = present;
    // The second swap puts the real scene target back, with its picture untouched.
    swapTargets();
    s.haveFrame = hadFrame;
}

// The order is fixed: names are freed and the target chosen, then the shared buffers are filled,
// since the shadow pass and the views index into them. The shadow map precedes the views that
// sample it, and the overlay goes over the finished scene.
void GlBackend::draw(const RenderFrame& f) {
    State& s = *s_;
    if (!s.init()) return;
    s.drain();
    s.width = std::max(1, f.width);
    s.height = std::max(1, f.height);
    // Asked after init(), which finds out whether the window has a depth buffer.
    bool kept = keepsFrames();
    if (kept)
        s.ensureTarget(s.width, s.height);
    else
        s.dropTarget();
    s.frameFbo = kept ? s.sceneFbo : 0;

    // All batches share this buffer and find their matrices through firstInstance.
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    size_t bytes = f.instances.size() * sizeof(Mat4);
    if (bytes > s.instanceCapacity) {
        s.instanceCapacity = std::max(bytes, s.instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    // An empty frame leaves the buffer alone, as there may be no store yet.
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.instances.data());
    glBindBuffer(GL_ARRAY_BUFFER, s.spriteVbo);
    bytes = f.billboards.size() * sizeof(BillboardVertex);
    if (bytes > s.spriteCapacity) {
        s.spriteCapacity = std::max(bytes, s.spriteCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.spriteCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.billboards.data());

    // Fewer pixels shaded, stretched back to the window's size: the 3D scene only, so text and
    // buttons stay sharp.
    float scale = std::isfinite(f.sceneScale) ? std::clamp(f.sceneScale, 0.25f, 1.0f) : 1.0f;
    // A scale that is not finite counts as 1 and a very small one is raised to 0.25. At 0.5, a
    // frame of 1920x1080 has its scene drawn at 960x540.
    bool scaled = scale < 0.999f && !f.views.empty();
    if (scaled)
        s.ensureScaled(std::max(1, static_cast<int>(std::lround(static_cast<float>(s.width) * scale))),
                       std::max(1, static_cast<int>(std::lround(static_cast<float>(s.height) * scale))));

    s.drawShadow(f);
    // The shadow pass and the making of targets leave other framebuffers bound.
    glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
    if (f.views.empty()) {
        // No camera: a black screen rather than last frame's leftovers.
        glViewport(0, 0, s.width, s.height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (auto& v : f.views) s.drawView(f, v, scaled);
    if (scaled) {
        // The scissor would cut this copy too; drawView() has switched it off by now. Colour alone
        // is copied, since the overlay does not test depth.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.scaledFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.frameFbo);
        glBlitFramebuffer(0, 0, s.scaledWidth, s.scaledHeight, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    }
    s.drawOverlay(f);
    glBindVertexArray(0);
    // A frame drawn straight into the window cannot be read back later.
    s.haveFrame = kept;

    // The copy is made last, so it includes the overlay; a frame drawn straight to the window
    // needs none.
    if (presentToWindow && kept) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, s.width, s.height, 0, 0, s.width, s.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Gives back the last kept frame as RGBA with the top row first. On failure it sets the error and
// leaves the other outputs as they were.
bool GlBackend::readPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    State& s = *s_;
    if (!s.haveFrame) {
        error = keepsFrames() ? "no frame has been drawn yet"
                              : "frames go straight to the window and are not kept for reading back";
        return false;
    }
    // The size of the stored picture, which the caller need not know beforehand.
    width = s.sceneWidth;
    height = s.sceneHeight;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; images start at the top.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    // In a picture of 3 rows, row 0 of the result comes from row 2 of what GL returned, and row 2
    // from row 0.
    for (int y = 0; y < height; ++y) std::memcpy(&rgba[y * row], &raw[(height - 1 - y) * row], row);
    return true;
}

}  // namespace engine
