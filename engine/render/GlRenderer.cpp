/*
 * Draws the world with OpenGL ES 3: first a shadow map for the main light, then each camera's
 * sorted list of meshes. GL objects live in slots held by the meshes and textures, stamped with a
 * context id, and the Ensure functions create or refresh them just before use. Init claims the
 * single active place and installs the hooks through which those resources upload, read back and
 * release. It has to succeed before any drawing, and RenderFrame has to run before
 * RenderOverlayCamera, which reuses the frame's size, light and shadow map.
 */
#include "engine/render/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DriverAllocations.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneDrawable.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

namespace engine {
namespace {

// The hooks are plain functions without an object, so they reach the renderer through this
// pointer. Init sets it and the destructor clears it.
GlRenderer* g_active = nullptr;
// Each successful Init takes the next number, so slots stamped under an earlier one no longer
// match.
uint32_t g_nextContext = 1;

// Interleaved layout of the vertex buffer: 12 floats, 48 bytes, with the members at byte offsets
// 0, 12, 24 and 32. EnsureMesh describes the same layout to GL as attributes 0 to 3, so the two
// must change together.
struct Vertex {
    float p[3];
    float n[3];
    float uv[2];
    float c[4];
};

// Reads the position at location 0, where EnsureMesh puts it, so the shadow pass can draw with the
// same vertex arrays as the colour pass.
const char* kDepthVs = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * u_model * vec4(a_position, 1.0); }
)";
// The colour goes nowhere, since the shadow framebuffer has its draw buffer turned off; the pass
// is run for its depth.
const char* kDepthFs = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A slot from another context is left alone: its numbers could name unrelated objects in the
// current one.
void ReleaseMesh(Mesh::GpuSlot& s) {
    if (!g_active || s.context != g_active->ContextId()) return;
    glDeleteVertexArrays(1, &s.vao);
    glDeleteBuffers(1, &s.vbo);
    glDeleteBuffers(1, &s.ibo);
    s = {};
}
// Clearing the created flag is enough to make EnsureTexture start over; it sends the whole image
// then and resets the pending and mipmap state itself.
void ReleaseTexture(Texture::GpuSlot& s) {
    if (!g_active || s.context != g_active->ContextId()) return;
    glDeleteTextures(1, &s.id);
    s.id = 0;
    s.created = false;
    s.mips.Clear();
}
// The colour texture is not deleted here, as it belongs to the texture's own slot. The depth
// buffer exists only when the target asked for depth bits.
void ReleaseTarget(RenderTexture::TargetSlot& s) {
    if (!g_active || s.context != g_active->ContextId()) return;
    glDeleteFramebuffers(1, &s.fbo);
    if (s.depth) glDeleteRenderbuffers(1, &s.depth);
    s = {};
}
void UploadHook(const Texture& t, bool mips) {
    if (g_active) g_active->UploadPending(t, mips);
}
void ReadBackHook(const RenderTexture& rt, std::vector<Color32>& out) {
    if (g_active) g_active->ReadBack(rt, out);
}

// Frustum planes (inward normals) from a view-projection matrix.
struct Frustum {
    Vec4 planes[6];
    // After the transpose, t[0] to t[3] are the rows of m. A point is right of the left plane when
    // x >= -w in clip space, which is dot(row3 + row0, point) >= 0; the other planes follow the
    // same pattern. The near plane in this form expects clip depth from -1 to 1, as Camera's
    // projections give. The planes are not normalized, which is fine while only the sign is
    // tested.
    explicit Frustum(const Mat4& m) {
        Mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    // r is how far the box reaches along the plane's normal, so a box is dropped only when it lies
    // wholly outside one plane. With normal (1, 0, 0), w 5 and centre x -7, a half width of 1
    // gives -1 and is culled, while 3 gives 1 and stays. A box near a corner may pass without
    // being visible, which costs a draw but loses nothing.
    bool Visible(const Bounds& b) const {
        for (const Vec4& p : planes) {
            Vec3 n(p);
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0) return false;
        }
        return true;
    }
};

GLint MinFilter(const Texture& t) {
    if (t.filterMode == FilterMode::Point) return t.HasMipmaps() ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    if (!t.HasMipmaps()) return GL_LINEAR;
    // Trilinear also blends between two levels; the other linear mode takes the nearest level, and
    // may show a seam where levels change.
    return t.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

// Filter and wrap of the bound texture as the texture asks, noted in its slot
// so a later change of either is seen.
void ApplySampler(const Texture& t, Texture::GpuSlot& s) {
    s.filter = t.filterMode;
    s.wrap = t.wrapMode;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(t));
    // Magnification never uses smaller levels, so GL accepts just nearest or linear here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
    GLint wrap = t.wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace

GlRenderer::GlRenderer() = default;

// A renderer that is not the active one never got past the checks in Init and owns no GL objects.
// The active one needs its context to be current here.
GlRenderer::~GlRenderer() {
    if (g_active != this) return;
    // Entries that borrow the error program have id 0, which glDeleteProgram ignores, so the
    // shared program is deleted once, under the error shader's own key.
    for (auto& [s, p] : programs_) glDeleteProgram(p->id);
    if (depthProgram_) glDeleteProgram(depthProgram_->id);
    if (whiteTex_) glDeleteTextures(1, &whiteTex_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    g_active = nullptr;
    GpuReleaser::releaseMesh = nullptr;
    TextureGpu::upload = nullptr;
    TextureGpu::release = nullptr;
    TextureGpu::releaseTarget = nullptr;
    TextureGpu::readBack = nullptr;
}

GlRenderer* GlRenderer::Active() { return g_active; }

// The checks come before any change of state, so a failed Init leaves this object and an already
// active renderer as they were.
bool GlRenderer::Init() {
    DriverAllocations ignoreDriver;
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) {
        Log::Error("Renderer: no GL context is current");
        return false;
    }
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        Log::Error("Renderer: GL ES 3 needed, the context offers '{}'", reinterpret_cast<const char*>(version));
        return false;
    }
    if (g_active && g_active != this) {
        Log::Error("Renderer: another renderer is already active");
        return false;
    }
    // A fresh id makes existing slots look foreign, so the Ensure functions build new objects
    // instead of using numbers from a former context.
    contextId_ = g_nextContext++;
    g_active = this;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // This copy of GL's row length must start out equal to the real one, because
    // SetUnpackRowLength skips the GL call when they agree.
    unpackRowLength_ = 0;
    GpuReleaser::releaseMesh = &ReleaseMesh;
    TextureGpu::upload = &UploadHook;
    TextureGpu::release = &ReleaseTexture;
    TextureGpu::releaseTarget = &ReleaseTarget;
    TextureGpu::readBack = &ReadBackHook;

    // Stands in wherever a material supplies no texture for a sampler: multiplying by white leaves
    // the shader's colour unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A 1x1 depth map until shadows are on, so the shadow sampler always has a depth texture.
    // Its program is compiled when a light first casts shadows: most quality tiers never do.
    AllocateShadowMap(1);
    Log::Info("Renderer: {} on {}", reinterpret_cast<const char*>(version),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Returns a new Program that the caller must take ownership of, or null after logging the reason.
// Both stages are compiled before either is checked, so errors in the two show up in one run.
GlRenderer::Program* GlRenderer::Compile(const std::string& name, const std::string& vs, const std::string& fs) {
    auto stage = [&](GLenum type, const std::string& src) -> GLuint {
        GLuint s = glCreateShader(type);
        // GLSL ES wants the version directive at the very start, so it is added here and the
        // sources passed in must not carry their own.
        std::string full = "#version 300 es\n" + src;
        const char* p = full.c_str();
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            Log::Error("Shader '{}': {} stage does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                       log);
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return nullptr;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glLinkProgram(prog);
    // Attached shaders are only marked for deletion; GL keeps them until the program itself goes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        Log::Error("Shader '{}' does not link: {}", name, log);
        glDeleteProgram(prog);
        return nullptr;
    }
    auto* p = new Program;
    p->id = prog;
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buf[256];
        GLint size;
        GLenum type;
        glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof buf, nullptr, &size, &type, buf);
        std::string uname = buf;
        // GL reports an array uniform as "name[0]". The key is cut at the bracket so it can be
        // looked up as "name", while the location is still asked for with the full text.
        if (auto br = uname.find('['); br != std::string::npos) uname.resize(br);
        p->uniforms[uname] = glGetUniformLocation(prog, buf);
        // A depth-comparison sampler has a different type and is not listed, so DrawMesh hands out
        // units to the ordinary textures alone.
        if (type == GL_SAMPLER_2D) p->samplers.push_back(uname);
    }
    return p;
}

// Compiles a shader on first use and caches the result by the shader's address. When compilation
// fails, the entry copies the error shader's uniforms and samplers. The recursion ends there,
// because the error shader never falls back to itself.
GlRenderer::Program* GlRenderer::GetProgram(const std::shared_ptr<const Shader>& keep) {
    const Shader& shader = *keep;
    auto it = programs_.find(&shader);
    if (it != programs_.end()) return it->second.get();
    const ShaderDesc& d = shader.Desc();
    std::string vs = d.vertex.empty() ? Shader::CommonVertexSource() : d.vertex;
    std::string fs = std::string(Shader::FragmentPrelude()) + d.fragment;
    Program* p = Compile(d.name, vs, fs);
    if (!p && !shader.IsError()) {
        Log::Error("Shader '{}' falls back to the error shader", d.name);
        Program* err = GetProgram(Shader::Error());
        if (!err) return nullptr;
        // Share the error program under this shader's key without owning it twice.
        p = new Program(*err);
        // Id 0 marks the entry as borrowed; DrawMesh sees it and switches to the error program.
        p->id = 0;
    }
    if (!p) return nullptr;
    // Held so the key's address cannot be reused by another shader.
    keepAlive_.push_back(keep);
    programs_[&shader].reset(p);
    return p;
}

// Brings the mesh's GL buffers up to date with its version number, so a mesh that has not changed
// costs one comparison. A new vertex array is made on first use; later changes resend the complete
// vertex and index data.
void GlRenderer::EnsureMesh(const Mesh& mesh) {
    Mesh::GpuSlot& s = mesh.Gpu();
    // The old numbers are forgotten, not deleted, since they mean nothing in this context.
    if (s.context != contextId_) s = {};
    if (s.vao && s.version == mesh.Version()) return;
    if (!s.vao) {
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.vbo);
        glGenBuffers(1, &s.ibo);
        s.context = contextId_;
        // The vertex array must be bound first: it records the index buffer and the attribute
        // pointers set below, so drawing needs to bind nothing else.
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, c)));
    } else {
        // The vertex array remembers its index buffer, but GL_ARRAY_BUFFER is not part of its
        // state and has to be bound again for the upload.
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    }
    const auto& vs = mesh.Vertices();
    const auto& ns = mesh.Normals();
    const auto& uvs = mesh.UV();
    const auto& cs = mesh.Colors();
    std::vector<Vertex> data(vs.size());
    for (size_t i = 0; i < vs.size(); ++i) {
        Vertex& v = data[i];
        // Streams shorter than the positions are filled up with defaults: an upward normal, zero
        // UV and white. A mesh without colours therefore draws untinted.
        Vec3 n = i < ns.size() ? ns[i] : Vec3(0, 1, 0);
        Vec2 uv = i < uvs.size() ? uvs[i] : Vec2(0);
        Color c = i < cs.size() ? cs[i] : Color::White();
        v = {{vs[i].x, vs[i].y, vs[i].z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
    }
    // Storing the mesh's own version below moves later uploads to the dynamic hint, which suits a
    // mesh that has changed at least once.
    GLenum usage = s.version == ~0ull ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vertex)), data.data(), usage);
    const auto& idx = mesh.Triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), usage);
    s.version = mesh.Version();
    // Unbinding keeps later index buffer bindings from being recorded in this mesh's vertex array.
    glBindVertexArray(0);
}

// Returns the GL texture for the current context. The first call allocates storage and sends the
// whole image; later calls send just what changed: the pending rectangle, the mipmaps, then the
// sampler settings. Any of that work leaves the texture bound on the active unit, so the caller
// picks the unit beforehand.
uint32_t GlRenderer::EnsureTexture(const Texture& tex) {
    DriverAllocations ignoreDriver;  // texture storage and mipmap set-up inside the driver
    Texture::GpuSlot& s = tex.Gpu();
    if (s.context != contextId_) {
        s.id = 0;
        s.created = false;
    }
    if (!s.created) {
        glGenTextures(1, &s.id);
        s.created = true;
        s.context = contextId_;
        glBindTexture(GL_TEXTURE_2D, s.id);
        // A full image has rows as wide as itself, which is what 0 means; an earlier partial
        // upload may have left another length.
        SetUnpackRowLength(0);
        const auto* rt = dynamic_cast<const RenderTexture*>(&tex);
        // A fresh render target starts from its processor copy, without a read-back.
        const std::vector<Color32>& px = rt && rt->GpuNewer() ? std::vector<Color32>() : tex.Pixels32();
        // Immutable storage: the size and the levels never change after this, so the driver can
        // lay the image out once and skips its completeness checks on later uploads and draws.
        const int levels = tex.HasMipmaps() ? MipChain::LevelCount(tex.Width(), tex.Height()) : 1;
        glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, tex.Width(), tex.Height());
        // px is empty for a render target whose GPU copy counts as newer; the storage is then
        // allocated and nothing is sent.
        if (!px.empty())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.Width(), tex.Height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        tex.CountUpload(static_cast<long long>(tex.Width()) * tex.Height());
        // The whole image has just been handled, so rectangles noted before this point are out of
        // date.
        s.pending = {};
        s.mipmapsDirty = {};
        s.mipmapsStale = false;
        s.mipmapsDue = false;
        s.mips.Clear();
        if (levels > 1 && !px.empty()) {
            // Made here rather than by the driver: its mipmap generation compiles blit code on
            // first use, which costs more than the whole chain of the interface atlas.
            MipChain chain;
            // This chain is dropped after the upload. The slot's own mips are used by
            // UpdateMipmaps, so a texture that never changes keeps no second copy of its levels.
            chain.Build(px.data(), tex.Width(), tex.Height());
            UploadMipLevels(chain, nullptr);
        }
        ApplySampler(tex, s);
        return s.id;
    }
    // The pending upload comes first because it may mark the mipmaps as due, and the next line
    // then settles them in the same call.
    if (!s.pending.Empty()) UploadPending(tex, true);
    if (s.mipmapsDue) UpdateMipmaps(tex);
    if (s.filter != tex.filterMode || s.wrap != tex.wrapMode) {
        glBindTexture(GL_TEXTURE_2D, s.id);
        ApplySampler(tex, s);
    }
    return s.id;
}

// Skips the GL call when the length is already set. This holds only while every change of the row
// length goes through here.
void GlRenderer::SetUnpackRowLength(int texels) {
    if (unpackRowLength_ == texels) return;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, texels);
    unpackRowLength_ = texels;
}

// Sends the changed rectangle of the full-size level and, when asked, marks the smaller levels for
// remaking. The levels themselves wait for the next EnsureTexture.
void GlRenderer::UploadPending(const Texture& tex, bool updateMipmaps) {
    DriverAllocations ignoreDriver;
    Texture::GpuSlot& s = tex.Gpu();
    if (!s.created || s.context != contextId_) {
        EnsureTexture(tex);  // a first upload sends everything
        return;
    }
    // With nothing pending there can still be work: an earlier call with updateMipmaps false may
    // have sent the texels and left the levels stale.
    if (s.pending.Empty() && !(updateMipmaps && s.mipmapsStale)) return;
    glBindTexture(GL_TEXTURE_2D, s.id);
    if (!s.pending.Empty()) {
        const RectInt r = s.pending;
        const std::vector<Color32>& px = tex.Pixels32();
        // Straight from the processor copy at the rectangle's first texel, with the
        // row length the only unpack state, set when it changes: no skips to set and
        // reset around every call, no staging copy.
        SetUnpackRowLength(r.width < tex.Width() ? tex.Width() : 0);
        // A rectangle at (8, 2) in a texture 64 wide starts at texel 2 * 64 + 8 = 136, and the row
        // length of 64 steps over the rest of each row.
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        px.data() + static_cast<size_t>(r.y) * tex.Width() + r.x);
        tex.CountUpload(r.Area());
        s.pending = {};
    }
    // Remade when next drawn, so the changes of a frame share one pass over the levels.
    if (updateMipmaps && s.mipmapsStale && tex.HasMipmaps()) s.mipmapsDue = true;
}

void GlRenderer::UpdateMipmaps(const Texture& tex) {
    DriverAllocations ignoreDriver;
    Texture::GpuSlot& s = tex.Gpu();
    // Cleared before the early return, so a texture with nothing to remake does not come back here
    // at each use.
    s.mipmapsDue = false;
    if (!s.mipmapsStale || !tex.HasMipmaps()) return;
    const std::vector<Color32>& px = tex.Pixels32();
    // Holds one rectangle per level, in the order of Levels(), because UploadMipLevels reads both
    // with the same index.
    std::vector<RectInt> changed;
    s.mips.Update(px.data(), tex.Width(), tex.Height(), s.mipmapsDirty, changed);
    glBindTexture(GL_TEXTURE_2D, s.id);
    UploadMipLevels(s.mips, &changed);
    s.mipmapsDirty = {};
    s.mipmapsStale = false;
}

// Sends the levels below full size. A null areas sends each level whole; otherwise areas needs an
// entry for every level, and an empty one skips its level.
void GlRenderer::UploadMipLevels(const MipChain& chain, const std::vector<RectInt>* areas) {
    const auto& levels = chain.Levels();
    for (size_t i = 0; i < levels.size(); ++i) {
        const MipChain::Level& l = levels[i];
        const RectInt r = areas ? (*areas)[i] : RectInt{0, 0, l.width, l.height};
        if (r.Empty()) continue;
        SetUnpackRowLength(r.width < l.width ? l.width : 0);
        // The chain does not hold the full-size image, so its entry 0 is GL level 1.
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), r.x, r.y, r.width, r.height, GL_RGBA,
                        GL_UNSIGNED_BYTE, l.texels.data() + static_cast<size_t>(r.y) * l.width + r.x);
    }
}

// Makes the framebuffer for a render texture once per context. The texture is ensured first, since
// its id is what gets attached, and the default framebuffer is bound on the way out, so callers
// bind the target afterwards.
void GlRenderer::EnsureTarget(const RenderTexture& rt) {
    uint32_t tex = EnsureTexture(rt);
    RenderTexture::TargetSlot& t = rt.Target();
    if (t.context == contextId_ && t.fbo) return;
    t = {};
    t.context = contextId_;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (rt.DepthBits() > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.Width(), rt.Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    // The framebuffer is kept even when incomplete, so this is logged on creation and not on every
    // frame.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render texture '{}' ({}x{}) cannot be drawn into", rt.Name(), rt.Width(), rt.Height());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::ReadBack(const RenderTexture& rt, std::vector<Color32>& out) {
    RenderTexture::TargetSlot& t = rt.Target();
    // A target without a framebuffer in this context has nothing to read, and out stays untouched.
    if (t.context != contextId_ || !t.fbo) return;
    GLint prev = 0;
    // The caller may be in the middle of drawing, so its framebuffer is noted here and bound again
    // at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    out.resize(static_cast<size_t>(rt.Width()) * rt.Height());
    glReadPixels(0, 0, rt.Width(), rt.Height(), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
}

// Sets the complete depth, cull and blend state for each draw, so no shader depends on what the
// previous one left behind.
void GlRenderer::ApplyState(const Shader& shader) {
    const ShaderDesc& d = shader.Desc();
    if (d.depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface drawn again at exactly the same depth pass the test.
    glDepthFunc(GL_LEQUAL);
    // The depth mask also governs glClear, which is why the passes switch it back on before
    // clearing.
    glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    if (d.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(d.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    switch (d.blend) {
        case BlendMode::Opaque: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.5 +
            // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5. That matters for render
            // textures that are shown with blending later.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
    }
}

// Draws one submesh with one material. Light and shadow values come from the members set by
// UseLight and RenderShadowMap, so those must have run for this item first.
void GlRenderer::DrawMesh(const Mesh& mesh, const Mat4& model, const Material& material, const Mat4& viewProjection,
                          int subMesh, bool receiveShadows, const Vec3& cameraPos) {
    const auto& subs = mesh.SubMeshes();
    if (subs.empty() || subMesh < 0 || subMesh >= static_cast<int>(subs.size()) || subs[subMesh].indexCount == 0) return;
    const Shader& shader = *material.GetShader();
    Program* p = GetProgram(material.GetShader());
    // Only the program is replaced; the depth, cull and blend settings applied below are still
    // those of the material's own shader.
    if (!p || !p->id) p = GetProgram(Shader::Error());
    if (!p || !p->id) return;
    EnsureMesh(mesh);
    glUseProgram(p->id);
    ApplyState(shader);
    // GL silently ignores location -1, so the same calls serve shaders that leave out some of
    // these uniforms.
    auto loc = [&](std::string_view n) {
        auto it = p->uniforms.find(n);
        return it == p->uniforms.end() ? -1 : it->second;
    };
    glUniformMatrix4fv(loc("u_model"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(loc("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // the normal (1, 1, 0) into (0.5, 1, 0), before any normalizing.
    Mat3 nm = glm::transpose(glm::inverse(Mat3(model)));
    glUniformMatrix3fv(loc("u_normalMatrix"), 1, GL_FALSE, glm::value_ptr(nm));
    glUniform3fv(loc("u_cameraPos"), 1, glm::value_ptr(cameraPos));
    // lightDir_ is the way the light travels; the shader receives the direction towards the light.
    glUniform3fv(loc("u_lightDir"), 1, glm::value_ptr(-lightDir_));
    glUniform3fv(loc("u_lightColor"), 1, glm::value_ptr(lightColor_));
    Color amb = RenderSettings::Current().ambientLight;
    glUniform3f(loc("u_ambient"), amb.r, amb.g, amb.b);
    bool shadows = shadowActive_ && receiveShadows;
    glUniform1f(loc("u_shadowOn"), shadows ? 1.0f : 0.0f);
    glUniform1f(loc("u_shadowStrength"), shadowStrength_);
    glUniformMatrix4fv(loc("u_lightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    glUniform2f(loc("u_shadowTexel"), shadowSize_ ? 1.0f / shadowSize_ : 0.0f, shadowSize_ ? 1.0f / shadowSize_ : 0.0f);
    // Unit 0 always holds the shadow map so the shadow sampler is never left on a colour texture.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1i(loc("u_shadowMap"), 0);
    for (auto& [name, c] : material.Colors()) glUniform4f(loc(name), c.r, c.g, c.b, c.a);
    for (auto& [name, f] : material.Floats()) glUniform1f(loc(name), f);
    int unit = 1;
    for (const std::string& s : p->samplers) {
        uint32_t id = whiteTex_;
        // Scale in xy and offset in zw, sent as the sampler's "_ST" uniform. These defaults leave
        // the coordinates as they are.
        Vec4 st(1, 1, 0, 0);
        // An upload binds the texture it sends: on this unit, never over the shadow map
        // or the sampler before.
        glActiveTexture(GL_TEXTURE0 + unit);
        auto it = material.Textures().find(s);
        if (it != material.Textures().end()) {
            if (it->second.texture) id = EnsureTexture(*it->second.texture);
            st = {it->second.scale, it->second.offset};
        }
        glBindTexture(GL_TEXTURE_2D, id);
        glUniform1i(loc(s), unit);
        glUniform4fv(loc(s + "_ST"), 1, glm::value_ptr(st));
        ++unit;
    }
    glBindVertexArray(mesh.Gpu().vao);
    {
        DriverAllocations ignoreDriver;  // the driver compiles its draw state on first use
        // The last argument is a byte offset into the bound index buffer: an indexStart of 6
        // becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(subs[subMesh].indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(subs[subMesh].indexStart) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    // Later binds then land on unit 0, which every draw sets again for itself.
    glActiveTexture(GL_TEXTURE0);
    ++drawCalls_;
}

// An empty rectangle turns clipping off; it does not clip everything away.
void GlRenderer::SetScissor(const RectInt& r) {
    if (r.Empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
}

// Gives the shadow texture new storage under the same id. It uses glTexImage2D because the size
// changes with the light's settings, which immutable storage would not allow.
void GlRenderer::AllocateShadowMap(int size) {
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns whether the given depth is at or before the stored one,
    // and the linear filter blends such results into softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so its draw and read buffers are turned off. Both
    // settings belong to the framebuffer and leave the default one alone.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
}

// Draws the casters' depth as seen from the main light and leaves the matrix in lightViewProj_ for
// DrawMesh. Reads lightDir_, so UseLight must have been called with the main light. The flag is
// lowered first, so every early return leaves the frame without shadows.
void GlRenderer::RenderShadowMap(RenderSystem& rs) {
    shadowActive_ = false;
    Light* light = rs.MainLight();
    int size = light ? light->EffectiveShadowMapSize() : 0;
    if (size <= 0) return;
    if (!depthProgram_ && !depthFailed_) {
        depthProgram_.reset(Compile("ShadowDepth", kDepthVs, kDepthFs));
        depthFailed_ = !depthProgram_;  // logged once by Compile; no shadows then
    }
    if (!depthProgram_) return;
    if (size != shadowSize_) AllocateShadowMap(size);
    // Fit the light's box around what lies within the shadow distance of the main camera.
    Camera* cam = Camera::Main();
    Vec3 focus = cam ? cam->transform()->Position() : Vec3(0);
    float reach = RenderSettings::Current().shadowDistance;
    bool any = false;
    Bounds scene;
    // Renderers that cast nothing count too: a receiver has to lie inside the map to be looked up
    // in it.
    for (MeshRenderer* r : rs.Renderers()) {
        MeshFilter* f = r->Filter();
        if (!f || !f->sharedMesh) continue;
        Bounds b = r->WorldBounds();
        // Distance from the focus to the nearest point of the box, 0 when inside. A box centred 30
        // units away along x with a half width of 4 is 26 away.
        if (glm::length(glm::max(glm::abs(b.center - focus) - b.extents, Vec3(0))) > reach) continue;
        if (!any) scene = b, any = true;
        else scene.Encapsulate(b);
    }
    if (!any) return;
    Vec3 dir = glm::normalize(lightDir_);
    // For a nearly vertical light the y axis would be almost parallel to the view direction and
    // could not define a sideways axis.
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 pose = glm::translate(Mat4(1.0f), scene.center) * glm::mat4_cast(math::LookRotation(dir, up));
    Mat4 view = glm::inverse(pose);
    Vec3 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: 5 has bits 0 and 2 set, giving the signs (1, -1, 1).
        Vec3 c = scene.center + scene.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        Vec3 l = Vec3(view * Vec4(c, 1.0f));
        mn = glm::min(mn, l);
        mx = glm::max(mx, l);
    }
    // The margin keeps geometry off the border of the map: a light-space diagonal of 50 gives 0.01
    // + 1 = 1.01 units on every side. It also keeps a flat scene from producing a box without
    // depth.
    float pad = 0.01f + 0.02f * glm::length(mx - mn);
    Mat4 proj = glm::orthoLH_NO(mn.x - pad, mx.x + pad, mn.y - pad, mx.y + pad, mn.z - pad, mx.z + pad);
    lightViewProj_ = proj * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    // The scissor test limits glClear as well, so a rectangle left over from earlier drawing would
    // clear only part of the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces are drawn, so thin or open meshes cast a shadow whichever side faces the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on steep slopes, so lit surfaces do not
    // shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_->id);
    glUniformMatrix4fv(depthProgram_->uniforms["u_viewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    GLint modelLoc = depthProgram_->uniforms["u_model"];
    for (MeshRenderer* r : rs.Renderers()) {
        if (!r->castShadows || !light->LightsLayer(r->gameObject()->Layer())) continue;
        MeshFilter* f = r->Filter();
        if (!f || !f->sharedMesh || f->sharedMesh->Triangles().empty()) continue;
        const Mesh& mesh = *f->sharedMesh;
        EnsureMesh(mesh);
        glUniformMatrix4fv(modelLoc, 1, GL_FALSE, glm::value_ptr(r->transform()->LocalToWorldMatrix()));
        glBindVertexArray(mesh.Gpu().vao);
        const auto& subs = mesh.SubMeshes();
        for (size_t i = 0; i < subs.size(); ++i) {
            // With fewer materials than submeshes the last one is reused: three submeshes and two
            // materials use 0, 1, 1. RenderCamera follows the same rule.
            const Material* m = r->sharedMaterials.empty()
                                    ? nullptr
                                    : r->sharedMaterials[std::min(i, r->sharedMaterials.size() - 1)].get();
            // Transparent materials are left out, as a depth map can record only full blocking.
            if (!m || !m->GetShader()->Desc().castsShadows || m->IsTransparent() || !subs[i].indexCount) continue;
            DriverAllocations ignoreDriver;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(subs[i].indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(subs[i].indexStart) * sizeof(uint32_t)));
            ++drawCalls_;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Raised only now, when the map and its matrix belong to this frame.
    shadowActive_ = true;
}

// Draws what one camera sees: clears its rectangle, gathers visible submeshes and drawables into a
// list, sorts it and draws it. Expects the main light to be current on entry and leaves it so on
// return.
void GlRenderer::RenderCamera(RenderSystem& rs, Camera& cam) {
    RenderTexture* rt = cam.targetTexture.get();
    if (rt) {
        EnsureTarget(*rt);
        glBindFramebuffer(GL_FRAMEBUFFER, rt->Target().fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    Rect pr = cam.PixelRect();
    int vx = static_cast<int>(std::lround(pr.x)), vy = static_cast<int>(std::lround(pr.y));
    int vw = static_cast<int>(std::lround(pr.width)), vh = static_cast<int>(std::lround(pr.height));
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear but the scissor does, so a camera covering part of the
    // screen clears just its own rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        Color c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    Mat4 vp = cam.ViewProjection();
    Frustum frustum(vp);
    Vec3 camPos = cam.transform()->Position();
    Vec3 camFwd = cam.transform()->Forward();
    // The pointers are borrowed for the length of this call, so meshes, materials and lights must
    // stay alive until the draw loop ends.
    struct Item {
        Mat4 model;
        const Mesh* mesh;
        const Material* mat;
        int sub;
        int queue;
        float depth;
        bool receiveShadows;
        const Light* light;
    };
    std::vector<Item> items;
    for (MeshRenderer* r : rs.Renderers()) {
        if (!cam.DrawsLayer(r->gameObject()->Layer())) continue;
        MeshFilter* f = r->Filter();
        if (!f || !f->sharedMesh || r->sharedMaterials.empty()) continue;
        Bounds b = r->WorldBounds();
        if (!frustum.Visible(b)) continue;
        // Measured along the view direction to the box centre, not in a straight line. The
        // submeshes of a renderer share the value, so the stable sort can keep their order.
        float depth = glm::dot(b.center - camPos, camFwd);
        const auto& subs = f->sharedMesh->SubMeshes();
        Mat4 model = r->transform()->LocalToWorldMatrix();
        const Light* light = rs.LightFor(r->gameObject()->Layer());
        for (size_t i = 0; i < subs.size(); ++i) {
            const Material* m = r->sharedMaterials[std::min(i, r->sharedMaterials.size() - 1)].get();
            if (!m) continue;
            items.push_back({model, f->sharedMesh.get(), m, static_cast<int>(i), m->RenderQueue(), depth,
                             r->receiveShadows, light});
        }
    }
    // Drawables may add or remove drawables while building; walk a copy.
    std::vector<SceneDrawable*> drawables = rs.Drawables();
    for (SceneDrawable* d : drawables) {
        if (!cam.DrawsLayer(d->DrawLayer())) continue;
        // The batch's mesh is stored and drawn after every drawable has been prepared, so a
        // drawable must not free or reuse it for another batch in between.
        SceneDrawable::Batch batch = d->PrepareFor(cam);
        if (!batch.mesh || !batch.material || batch.mesh->Triangles().empty()) continue;
        Bounds b = batch.mesh->Bounds().Transformed(batch.model);
        if (!frustum.Visible(b)) continue;
        float depth = glm::dot(b.center - camPos, camFwd);
        items.push_back({batch.model, batch.mesh, batch.material, 0, batch.material->RenderQueue(), depth, false,
                         rs.LightFor(d->DrawLayer())});
    }
    // The queue decides first. Transparent items go far to near, depth 8 before depth 3, so
    // blending layers correctly. Opaque ones are grouped by shader address, to change programs
    // less often, and only then go near to far.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        bool transparent = a.queue >= RenderQueue::Transparent;
        if (transparent) return a.depth > b.depth;  // back to front
        if (a.mat->GetShader() != b.mat->GetShader()) return a.mat->GetShader() < b.mat->GetShader();
        return a.depth < b.depth;  // front to back saves fill
    });
    // RenderFrame has already applied the main light, so UseLight runs only where the light
    // differs from the item before.
    const Light* current = shadowLight_;
    for (const Item& it : items) {
        if (it.light != current) UseLight(current = it.light);
        // The map holds the main light's depths, so items lit by another light must not read it.
        DrawMesh(*it.mesh, it.model, *it.mat, vp, it.sub, it.receiveShadows && it.light == shadowLight_, camPos);
    }
    // The next camera starts from the assumption that the main light is current.
    if (current != shadowLight_) UseLight(shadowLight_);
    glDisable(GL_SCISSOR_TEST);
    if (rt) {
        // The picture now exists on the GPU alone; the mark tells the texture that its processor
        // copy is behind.
        rt->MarkGpuNewer();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Loads a light into the members that DrawMesh sends to the shader. Without a light the colour is
// black, leaving ambient light; the old shadow strength can stay, because such items draw with
// shadows off.
void GlRenderer::UseLight(const Light* light) {
    if (light) {
        lightDir_ = light->Direction();
        lightColor_ = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
        shadowStrength_ = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    } else {
        lightDir_ = Vec3(0, -1, 0);
        lightColor_ = Vec3(0);
    }
}

// Draws a whole frame apart from the overlay cameras. The main light is applied before the shadow
// pass, which needs its direction, and the shadow pass comes before the cameras, which sample the
// map.
void GlRenderer::RenderFrame(RenderSystem& rs, int width, int height) {
    drawCalls_ = 0;
    width_ = width;
    height_ = height;
    shadowLight_ = rs.MainLight();
    UseLight(shadowLight_);
    // Clockwise triangles count as front faces, the reverse of GL's default; the culling in
    // ApplyState depends on it.
    glFrontFace(GL_CW);
    RenderShadowMap(rs);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // Cameras draw onto whatever was there; clear once so an empty camera list still gives a clean frame.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Cameras with a target texture first, so the screen cameras can show their pictures.
    std::vector<Camera*> cams = rs.Cameras();
    // The partition is stable, so each group keeps the order RenderSystem gave it.
    std::stable_partition(cams.begin(), cams.end(), [](Camera* c) { return c->targetTexture != nullptr; });
    // Overlay cameras that draw to the screen are skipped here and left to RenderOverlayCamera;
    // one with a target texture is drawn now, like any other such camera.
    for (Camera* c : cams)
        if (c->overlayOrder < 0 || c->targetTexture) RenderCamera(rs, *c);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

// Meant for the time after RenderFrame. RenderCamera changes the viewport, so the full size noted
// by RenderFrame is put back for whatever is drawn next.
void GlRenderer::RenderOverlayCamera(RenderSystem& rs, Camera& cam) {
    RenderCamera(rs, cam);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
}

void GlRenderer::Finish() const { glFinish(); }

// Reads the screen's framebuffer from its bottom-left corner, so the first row in out is the
// bottom one. The default framebuffer stays bound afterwards.
bool GlRenderer::ReadPixels(int width, int height, std::vector<Color32>& out) const {
    if (width <= 0 || height <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    out.resize(static_cast<size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
