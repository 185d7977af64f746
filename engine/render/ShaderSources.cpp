#include "engine/render/ShaderSources.h"

#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace engine::shaders {

// Joint palette rows: three vec4 per joint (the affine part of each matrix, row by row) keep
// the whole mech within the 256 vertex uniform vectors GLES 3.0 promises. Only programs made with
// SKINNED carry the palette: the software rasteriser would pay for the loop on every vertex of
// the city even where a uniform said to skip it.
const std::string kSkinVs = "const int kMaxJoints = " + std::to_string(Mesh::kMaxGpuJoints) + ";\n" + R"(
#ifdef SKINNED
layout(location = 7) in vec4 aJoints;
layout(location = 8) in vec4 aWeights;
uniform int uJointCount;
uniform vec4 uJoints[3 * kMaxJoints];
vec3 skinned4(vec4 q) {
    vec3 s = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        int j = int(aJoints[k] + 0.5);
        if (aWeights[k] <= 0.0 || j >= uJointCount) continue;
        s += aWeights[k] * vec3(dot(uJoints[3 * j], q), dot(uJoints[3 * j + 1], q), dot(uJoints[3 * j + 2], q));
    }
    return s;
}
vec3 skinned(vec3 p) { return skinned4(vec4(p, 1.0)); }
vec3 skinnedDir(vec3 d) { return skinned4(vec4(d, 0.0)); }
#else
vec3 skinned(vec3 p) { return p; }
vec3 skinnedDir(vec3 d) { return d; }
#endif
)";

// Fog over distance from the eye, for meshes and sprites alike.
const char* const kFogGlsl = R"(
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
float fogAmount(float d) {
    if (uFogMode == 1) return clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
    if (uFogMode == 2) { float k = uFogParams.z * d; return 1.0 - exp(-k * k); }
    return 0.0;
}
)";

// Every face is flat (no shared vertices), so ambient and sun reach a face the same at each of
// its corners: worked out per vertex, they cost nothing per pixel. So does the shadow map
// position, being affine in the world position. Only the shadow test, fog and lamps are left to
// the fragment stage. Each value handed on costs the rasteriser's set-up of every triangle, so
// only what the variant uses is.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec2 uTiling;
uniform int uLit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
out vec3 vRel;
out vec2 vUv;
flat out vec3 vAmbient;  // without shadows: the sun as well
#ifdef SHADOWS
uniform mat4 uLightViewProj;
uniform float uShadowTexel;
flat out float vSun;  // how square the sun falls on the face
out vec3 vShadow;
#endif
#ifdef LOCAL_LIGHTS
flat out vec3 vNormal;
#endif
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(skinned(aPos), 1.0);
    // Scaled boxes need the inverse scale on their normals; dividing by each axis' squared
    // scale gives it without inverting the matrix.
    vec3 s = vec3(dot(aM0.xyz, aM0.xyz), dot(aM1.xyz, aM1.xyz), dot(aM2.xyz, aM2.xyz));
    vec3 n = normalize(mat3(m) * (skinnedDir(aNormal) / max(s, vec3(1e-8))));
    vRel = w.xyz - uCamPos;
    vUv = aUv * uTiling;
    float sun = uLit == 1 ? max(dot(n, -uSunDir), 0.0) : 0.0;
    vAmbient = uLit == 1 ? (n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y))
                         : vec3(1.0);
#ifdef LOCAL_LIGHTS
    vNormal = n;
#endif
#ifdef SHADOWS
    vSun = sun;
#else
    vAmbient += uSunColor * sun;
#endif
#ifdef SHADOWS
    // Offsetting along the normal keeps lit faces from shadowing themselves.
    vShadow = (uLightViewProj * vec4(w.xyz + n * (uShadowTexel * 1.5), 1.0)).xyz * 0.5 + 0.5;
#endif
    gl_Position = uViewProj * w;
}
)";

// One filtered tap: the hardware blends the four nearest texels' tests, which softens the edge
// enough now that the map's box is small and its texels a few centimetres across; every tap more
// is paid on each pixel of the ground near the player.
const char* const kShadowFs = R"(
uniform sampler2DShadow uShadow;
uniform float uShadowStrength;
in vec3 vShadow;
float sunVisible() {
    vec3 c = vShadow;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    return mix(1.0 - uShadowStrength, 1.0, texture(uShadow, vec3(c.xy, c.z - 0.0008)));
}
)";

// Point and spot lights of a batch. The rasteriser runs every lamp's code on every pixel of the
// batch, in reach or not, so the loop is kept branch-free and light on division: the falloff
// works from the squared distance (uLightPos.w is 1 / range squared), one inverse square root
// turns the way to the lamp into a unit vector, and a point light is a spot whose cone factor
// is always 1 (uLightCone: scale and offset on the cosine, worked out from the cone on the CPU).
const std::string kLocalLightsFs =
    "const int kMaxLights = " + std::to_string(RenderFrame::kMaxLightsPerBatch) + ";\n" + R"(
uniform int uLightCount;
uniform vec4 uLightPos[kMaxLights];
uniform vec3 uLightColor[kMaxLights];
uniform vec3 uLightDir[kMaxLights];
uniform vec2 uLightCone[kMaxLights];
vec3 localLights(vec3 world, vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < kMaxLights; ++i) {
        if (i >= uLightCount) break;
        vec3 d = uLightPos[i].xyz - world;
        float dd = dot(d, d);
        float q2 = dd * uLightPos[i].w;
        float k = max(1.0 - q2, 0.0);
        float inv = inversesqrt(max(dd, 1e-8));
        float t = clamp(dot(d, uLightDir[i]) * inv * uLightCone[i].x + uLightCone[i].y, 0.0, 1.0);
        // Half wrap, so lamp light also reaches the faces turned a little away.
        float wrap = max(dot(n, d) * inv * 0.7 + 0.3, 0.0);
        sum += uLightColor[i] * (k * k / (1.0 + 4.0 * q2) * (t * t * (3.0 - 2.0 * t)) * wrap);
    }
    return sum;
}
)";

const char* const kMeshFs = R"(
in vec3 vRel;
in vec2 vUv;
flat in vec3 vAmbient;
#ifdef SHADOWS
flat in float vSun;
uniform vec3 uSunColor;
#endif
#ifdef LOCAL_LIGHTS
flat in vec3 vNormal;
#endif
uniform vec3 uCamPos;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform sampler2D uTex;
uniform int uRepaint;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUv);
    // A repaint keeps the texture's light and dark but takes its hue from the colour.
    if (uRepaint == 1) t.rgb = vec3(min(dot(t.rgb, vec3(0.299, 0.587, 0.114)) * 1.8, 1.0));
    vec4 base = uColor * t;
#ifdef SHADOWS
    vec3 light = vAmbient + uSunColor * (vSun * sunVisible());
#else
    vec3 light = vAmbient;
#endif
#ifdef LOCAL_LIGHTS
    light += localLights(vRel + uCamPos, vNormal);
#endif
    vec3 c = base.rgb * light + uEmissive;
    oColor = vec4(mix(c, uFogColor, fogAmount(length(vRel))), base.a);
}
)";

const char* const kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(skinned(aPos), 1.0)); }
)";

const char* const kDepthFs = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

const char* const kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform int uMode;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform float uSharpness;
uniform sampler2D uTex;
uniform vec4 uTint;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    if (uMode == 1) {
        float u = atan(d.x, d.z) / 6.2831853 + 0.5;
        float v = 0.5 - asin(clamp(d.y, -1.0, 1.0)) / 3.1415927;
        oColor = vec4((uTint * texture(uTex, vec2(u, v))).rgb, 1.0);
        return;
    }
    float h = d.y;
    vec4 c = h >= 0.0 ? mix(uHorizon, uTop, 1.0 - pow(1.0 - h, uSharpness))
                      : mix(uHorizon, uBottom, 1.0 - pow(1.0 + h, uSharpness));
    oColor = vec4(c.rgb, 1.0);
}
)";

const char* const kSpriteVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
    vUv = aUv;
    vColor = aColor;
    vDist = length(aPos - uCamPos);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kSpriteFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vDist;
uniform sampler2D uTex;
uniform int uAdditive;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    float f = fogAmount(vDist);
    // Fog hides an additive glow by dimming it; a covering sprite takes the fog colour.
    if (uAdditive == 1) oColor = vec4(c.rgb * c.a * (1.0 - f), 1.0);
    else oColor = vec4(mix(c.rgb, uFogColor, f), c.a);
}
)";

const char* const k2dVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const k2dFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUv); }
)";

}  // namespace engine::shaders
