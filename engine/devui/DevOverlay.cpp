/*
 * Runs a Dear ImGui window on the game's own SDL window and GL context. Open builds the ImGui
 * context, the SDL backend and the GL objects, and Close takes them down; a non-null impl_ means
 * all of them exist. While the overlay is visible, events feed ImGui first and its answer decides
 * whether the game sees them, and each Render runs one whole ImGui frame around the owner's draw
 * callback. The methods that use ImGui make this context current first, since ImGui works on one
 * global current context.
 */
#include "engine/devui/DevOverlay.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/platform/SdlApp.h"

namespace engine {
namespace {

// ImGui's own GL backend loads desktop GL by hand; this draws its lists with
// the GL ES 3 the engine already renders with.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
})";
// Plain shapes use this shader too: ImGui points their UVs at a white texel of the font atlas, so
// only the vertex colour shows.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUV;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor * texture(uTex, vUV); })";

// Returns the shader even when it does not compile. The log gives the reason, and CreateDevice
// then fails because a program with such a shader does not link.
GLuint Compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("developer window: shader does not compile: {}", log);
    }
    return s;
}

}  // namespace

// A GL name of 0 means not created, which lets DestroyDevice run after a setup that stopped
// halfway.
struct DevOverlay::Impl {
    SdlApp* app = nullptr;
    ImGuiContext* context = nullptr;
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0, font = 0;
    GLint projLoc = -1, texLoc = -1;
    bool pressOnWindow = false;

    // Needs the GL context and the ImGui context to be current. On a link failure it leaves the
    // program behind for the caller to free with DestroyDevice.
    bool CreateDevice() {
        GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // Attached shaders are only marked here; GL frees them together with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) return false;
        projLoc = glGetUniformLocation(program, "uProj");
        texLoc = glGetUniformLocation(program, "uTex");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The vertex array records the index buffer binding, so this must come while vao is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
        // Colours are four bytes, normalised so that 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
        glBindVertexArray(0);

        ImGuiIO& io = ImGui::GetIO();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        glGenTextures(1, &font);
        glBindTexture(GL_TEXTURE_2D, font);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glBindTexture(GL_TEXTURE_2D, 0);
        // The GL name travels as ImGui's texture id, and Draw casts it back for each command.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font)));
        return true;
    }

    void DestroyDevice() {
        if (font) glDeleteTextures(1, &font);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ebo) glDeleteBuffers(1, &ebo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
        font = vbo = ebo = vao = program = 0;
    }

    void Draw(ImDrawData* d) {
        const int fbW = static_cast<int>(d->DisplaySize.x * d->FramebufferScale.x);
        const int fbH = static_cast<int>(d->DisplaySize.y * d->FramebufferScale.y);
        // A minimised window can report a zero size, which leaves nothing to draw and would divide
        // by zero in the projection.
        if (fbW <= 0 || fbH <= 0) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, fbW, fbH);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Alpha has its own factors so an opaque back buffer stays opaque: source 0.5 over 1 gives
        // 0.5 + 1 * 0.5 = 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(program);
        const float L = d->DisplayPos.x, R = d->DisplayPos.x + d->DisplaySize.x;
        const float T = d->DisplayPos.y, B = d->DisplayPos.y + d->DisplaySize.y;
        // Column-major orthographic matrix with y pointing down. With L = 0 and R = 720, x = 0
        // lands on -1 and x = 720 on 2 - 1 = 1; T maps to 1 and B to -1.
        const float proj[16] = {2.0f / (R - L), 0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0,
                                (R + L) / (L - R), (T + B) / (B - T), 0, 1};
        glUniformMatrix4fv(projLoc, 1, GL_FALSE, proj);
        glUniform1i(texLoc, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        const ImVec2 clipOff = d->DisplayPos, clipScale = d->FramebufferScale;
        for (int n = 0; n < d->CmdListsCount; ++n) {
            const ImDrawList* list = d->CmdLists[n];
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                         list->VtxBuffer.Data, GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                         list->IdxBuffer.Data, GL_STREAM_DRAW);
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                if (cmd.UserCallback) {
                    // ImDrawCallback_ResetRenderState is a marker value, not a function, and must
                    // not be called.
                    if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                    continue;
                }
                const float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x;
                const float y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
                const float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x;
                const float y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
                // An empty clip rectangle shows nothing, and glScissor rejects negative sizes.
                if (x1 <= x0 || y1 <= y0) continue;
                // GL counts scissor rows from the bottom, ImGui from the top. With fbH = 1280, a
                // clip from y 100 to 300 starts at 1280 - 300 = 980 and is 200 high.
                glScissor(static_cast<int>(x0), static_cast<int>(fbH - y1), static_cast<int>(x1 - x0),
                          static_cast<int>(y1 - y0));
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
                // The offset is in bytes: with 16-bit indices, IdxOffset 6 becomes 12.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                               sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
            }
        }
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Scissor and depth mask also limit glClear, so leaving them as set above would spoil the
        // next frame's clears.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
};

DevOverlay::DevOverlay() = default;
// Close makes GL calls, so the overlay must go before the app's GL context does.
DevOverlay::~DevOverlay() { Close(); }

// A second call while open returns true and ignores its argument.
bool DevOverlay::Open(SdlApp& app) {
    if (impl_) return true;
    if (!app.Window()) return false;
    auto impl = std::make_unique<Impl>();
    impl->app = &app;
    IMGUI_CHECKVERSION();
    impl->context = ImGui::CreateContext();
    // CreateContext does not replace a context that is already current, so this one is selected
    // explicitly.
    ImGui::SetCurrentContext(impl->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the window's place is not saved between runs
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.96f;
    if (!ImGui_ImplSDL2_InitForOpenGL(app.Window(), app.GlContext()) || !impl->CreateDevice()) {
        Log::Error("developer window: ImGui could not be set up on this window");
        impl->DestroyDevice();
        ImGui::DestroyContext(impl->context);
        return false;
    }
    // Stored only after everything succeeded, so the other methods never meet a half-built state.
    impl_ = std::move(impl);
    return true;
}

// The SDL backend keeps its data in the ImGui context, so it shuts down before the context is
// destroyed. Does nothing when not open.
void DevOverlay::Close() {
    if (!impl_) return;
    ImGui::SetCurrentContext(impl_->context);
    impl_->DestroyDevice();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(impl_->context);
    impl_.reset();
    visible_ = false;
}

// Asking to show before Open has succeeded leaves the overlay hidden.
void DevOverlay::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible && impl_ != nullptr;
    Log::Info("developer window: {}", visible_ ? "shown (F1 hides it)" : "hidden");
}

bool DevOverlay::HandleEvent(const SDL_Event& e) {
    if (!impl_) return false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
        // Permission is asked only for showing; hiding always works, and an empty allowed permits
        // both. F1 is kept from the game even when refused.
        if (visible_ || !allowed || allowed())
            SetVisible(!visible_);
        else
            Log::Info("developer window: no developer switch allows it (say --dev freeSetLevelEntity=true)");
        return true;
    }
    if (!visible_) return false;
    ImGui::SetCurrentContext(impl_->context);
    ImGui_ImplSDL2_ProcessEvent(&e);
    // ImGui works out the capture flags in NewFrame, so they describe the last frame drawn.
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // A press on the window is the window's until its release.
            if (io.WantCaptureMouse) impl_->pressOnWindow = true;
            return impl_->pressOnWindow;
        case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
        // Plain hovering still reaches the game; only a drag that began on the window is kept.
        case SDL_MOUSEMOTION: return impl_->pressOnWindow;
        case SDL_MOUSEBUTTONUP: {
            // The release goes where the press went, wherever the pointer is now, so the game gets
            // the release of a press it saw.
            const bool mine = impl_->pressOnWindow;
            impl_->pressOnWindow = false;
            return mine;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

void DevOverlay::Render() {
    if (!impl_ || !visible_) return;
    ImGui::SetCurrentContext(impl_->context);
    // The backend supplies window size, time and mouse state, which ImGui::NewFrame then reads.
    // Without a draw callback the frame is still begun and ended.
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (draw) draw();
    ImGui::Render();
    impl_->Draw(ImGui::GetDrawData());
}

}  // namespace engine
