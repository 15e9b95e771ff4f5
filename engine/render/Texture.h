#pragma once
// Textures with a processor-side pixel copy. Texel (0, 0) is the bottom-left
// corner, matching texture coordinate (0, 0). Writes collect a dirty rectangle;
// Apply hands only that rectangle to the GPU. Writes outside the texture are
// clipped, never out of bounds.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Geometry.h"
#include "engine/render/MipChain.h"

namespace engine {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    static Color32 From(const Color& c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Color32&) const = default;
};

enum class TextureFormat { RGBA32, RGB24 };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A new texture with the same texels and settings and its own GPU copy.
    std::shared_ptr<Texture> Clone() const;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    bool HasMipmaps() const { return mipChain_; }
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    // Reads clamp the coordinates into the texture.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    // Bilinear sample at texture coordinates, honouring the wrap mode.
    Color GetPixelBilinear(float u, float v) const;
    // Writes outside the texture are ignored. RGB24 textures keep alpha at 1.
    void SetPixel32(int x, int y, Color32 c);
    void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::From(c)); }
    // Every texel, row by row from the bottom.
    const std::vector<Color32>& Pixels32() const;
    std::vector<Color> GetPixels() const;
    // Replaces every texel; a list of the wrong size is refused with an error.
    bool SetPixels32(const std::vector<Color32>& pixels);
    bool SetPixels(const std::vector<Color>& pixels);
    // Writes a block of w × h texels at (x, y), clipped to the texture.
    void SetPixels32(int x, int y, int w, int h, const Color32* block);
    void Fill(const Color& c);
    // Direct access for bulk edits; report the touched area with MarkDirty.
    Color32* MutablePixels();
    void MarkDirty(const RectInt& area);

    // Sends the texels changed since the last Apply to the GPU (at once when a
    // GPU is present, otherwise when the renderer first draws the texture). With
    // updateMipmaps the smaller levels follow when the texture is next drawn, made
    // on the processor from the changed texels only; without, they keep their
    // old texels until an Apply asks for them.
    void Apply(bool updateMipmaps = true);
    // Changed since the last Apply.
    const RectInt& DirtyRect() const { return dirty_; }
    // What the last Apply sent.
    const RectInt& LastAppliedRect() const { return lastApplied_; }
    // Total texels of the image handed to the GPU so far (its smaller mipmap
    // levels not counted).
    long long UploadedTexels() const { return uploadedTexels_; }
    // Counts the Applies that handed over changed texels: what the GPU shows
    // changes only with it (or with a camera drawing into a render texture).
    uint64_t AppliedVersion() const { return appliedVersion_; }

    // Decodes PNG/JPEG/TGA/BMP bytes; null with a message on failure.
    static std::shared_ptr<Texture> Decode(const std::string& bytes, const std::string& source, std::string* error);
    // By resource path ("Textures/Rust" finds Textures/Rust.png). A missing or
    // broken file is logged with its path and replaced by the placeholder.
    static std::shared_ptr<Texture> Load(std::string_view resourcePath);
    // A magenta and black checker that stands out on screen.
    static std::shared_ptr<Texture> Placeholder();
    static std::shared_ptr<Texture> White();

    struct GpuSlot {
        uint32_t id = 0;
        uint32_t context = 0;  // the GL context the name belongs to
        bool created = false;
        bool mipmapsStale = false;
        bool mipmapsDue = false;  // an Apply asked for them: remade when next drawn
        RectInt pending;          // applied but not yet on the GPU
        RectInt mipmapsDirty;     // level 0 changed here since the smaller levels were made
        // Kept once a texture changes after its first upload, so a change remakes
        // only the texels below it.
        MipChain mips;
        FilterMode filter = FilterMode::Bilinear;
        WrapMode wrap = WrapMode::Repeat;
    };
    GpuSlot& Gpu() const { return gpu_; }
    // Called by the uploader for each texel rectangle it sends.
    void CountUpload(long long texels) const { uploadedTexels_ += texels; }

protected:
    // For a texture that fills its texels on first access (BeforeCpuAccess): none yet.
    struct NoTexelsYet {};
    Texture(int width, int height, TextureFormat format, bool mipChain, NoTexelsYet);
    // Render textures read their GPU image back before the processor touches it;
    // loaded images decode here.
    virtual void BeforeCpuAccess() const {}
    std::vector<Color32>& RawPixels() const { return pixels_; }

private:
    std::string name_;
    int width_;
    int height_;
    TextureFormat format_;
    bool mipChain_;
    mutable std::vector<Color32> pixels_;
    RectInt dirty_;
    RectInt lastApplied_;
    mutable long long uploadedTexels_ = 0;
    uint64_t appliedVersion_ = 0;
    mutable GpuSlot gpu_;
};

// A texture that cameras draw into and that can be drawn into directly.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;
    int DepthBits() const { return depthBits_; }

    struct TargetSlot {
        uint32_t fbo = 0, depth = 0;
        uint32_t context = 0;
    };
    TargetSlot& Target() const { return target_; }
    // The GPU image is newer than the processor copy (a camera drew into it).
    void MarkGpuNewer() const { gpuNewer_ = true; }
    bool GpuNewer() const { return gpuNewer_; }

protected:
    void BeforeCpuAccess() const override;

private:
    friend struct TextureGpu;
    int depthBits_;
    mutable TargetSlot target_;
    mutable bool gpuNewer_ = false;
};

// GPU side of textures, installed by the GL renderer while it has a context.
struct TextureGpu {
    static void (*upload)(const Texture&, bool updateMipmaps);
    static void (*release)(Texture::GpuSlot&);
    static void (*releaseTarget)(RenderTexture::TargetSlot&);
    static void (*readBack)(const RenderTexture&, std::vector<Color32>&);
    // Lets a read-back clear the flag without exposing it.
    static void ClearGpuNewer(const RenderTexture& rt) { rt.gpuNewer_ = false; }
};

// Processor-side drawing into textures and render textures.
struct Graphics {
    // Scales src over the whole of dst (bilinear) and applies dst.
    static void Blit(const Texture& src, Texture& dst);
    // Draws src into the pixel rectangle of dst (origin bottom-left), scaled,
    // clipped to dst, blended by src alpha when alphaBlend; applies dst.
    static void DrawTexture(Texture& dst, const RectInt& rect, const Texture& src, bool alphaBlend = true);
};

}  // namespace engine
