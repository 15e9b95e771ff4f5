/*
 * Keeps a processor-side copy of each texture's texels and passes changes to the GPU through
 * replaceable function pointers. Methods that read or write texels first call BeforeCpuAccess,
 * where a file image decodes itself and a render texture fetches its GPU image. Edits widen a
 * dirty rectangle, and Apply moves it into the pending area of the GPU slot and calls the uploader
 * if there is one. Load reads just the image header and leaves decoding to the first access, while
 * Graphics draws on the processor copy and then applies the result.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

// Null until a renderer installs them, so each call below tests its pointer first. Without an
// uploader, changes gather in the GPU slot's pending rectangle.
void (*TextureGpu::upload)(const Texture&, bool) = nullptr;
void (*TextureGpu::release)(Texture::GpuSlot&) = nullptr;
void (*TextureGpu::releaseTarget)(RenderTexture::TargetSlot&) = nullptr;
void (*TextureGpu::readBack)(const RenderTexture&, std::vector<Color32>&) = nullptr;

namespace {
// Clamping comes first because a value outside 0 to 255 would wrap in the cast. Rounds to nearest:
// 0.5 gives 127.5, which becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Needs n of at least 1, which the constructors ensure. C++ remainder keeps the sign, so negative
// results are shifted up: with n = 8, -1 repeats to 7 but clamps to 0.
int WrapCoord(int i, int n, WrapMode mode) {
    if (mode == WrapMode::Clamp) return std::clamp(i, 0, n - 1);
    int r = i % n;
    return r < 0 ? r + n : r;
}
}  // namespace

Color32 Color32::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Texture::Texture(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), mipChain_(mipChain) {
    if (width < 1 || height < 1) Log::Error("Texture of size {}x{} raised to at least 1x1", width, height);
    // RGB24 texels are stored with four bytes too, and their alpha is held at 255.
    Color32 init = format == TextureFormat::RGB24 ? Color32{0, 0, 0, 255} : Color32{0, 0, 0, 0};
    pixels_.assign(static_cast<size_t>(width_) * height_, init);
    // The whole area starts dirty, so the first Apply sends every texel.
    dirty_ = {0, 0, width_, height_};
}

// Leaves pixels_ empty. The derived class must size it in BeforeCpuAccess, since the accessors
// index it straight after that call.
Texture::Texture(int width, int height, TextureFormat format, bool mipChain, NoTexelsYet)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), mipChain_(mipChain) {
    dirty_ = {0, 0, width_, height_};
}

Texture::~Texture() {
    if (gpu_.created && TextureGpu::release) TextureGpu::release(gpu_);
}

// The first access must happen before the copy, or an undecoded image would hand over an empty
// vector. The result is a plain Texture even when the source is a render texture, and it starts
// wholly dirty with a fresh GPU slot.
std::shared_ptr<Texture> Texture::Clone() const {
    BeforeCpuAccess();
    auto t = std::make_shared<Texture>(width_, height_, format_, mipChain_);
    t->name_ = name_;
    t->filterMode = filterMode;
    t->wrapMode = wrapMode;
    t->pixels_ = pixels_;
    return t;
}

Color32 Texture::GetPixel32(int x, int y) const {
    BeforeCpuAccess();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

Color Texture::GetPixelBilinear(float u, float v) const {
    BeforeCpuAccess();
    // Texel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an
    // even mix of columns 1 and 2. At u = 0, fx is -0.5 and floor gives column -1, which the wrap
    // mode turns into the last column or column 0.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        return pixels_[static_cast<size_t>(WrapCoord(y, height_, wrapMode)) * width_ + WrapCoord(x, width_, wrapMode)]
            .ToColor();
    };
    Color a = Color::Lerp(at(x0, y0), at(x0 + 1, y0), tx);
    Color b = Color::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

void Texture::SetPixel32(int x, int y, Color32 c) {
    // Tested before BeforeCpuAccess, so an ignored write does not trigger a decode or read-back.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    BeforeCpuAccess();
    if (format_ == TextureFormat::RGB24) c.a = 255;
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
    // The dirty area is a single rectangle, so writes to two opposite corners mark everything
    // between them as well.
    dirty_ = dirty_.Union({x, y, 1, 1});
}

// The reference is to the live storage, so later edits show through it.
const std::vector<Color32>& Texture::Pixels32() const {
    BeforeCpuAccess();
    return pixels_;
}

std::vector<Color> Texture::GetPixels() const {
    BeforeCpuAccess();
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (auto& p : pixels_) out.push_back(p.ToColor());
    return out;
}

bool Texture::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != static_cast<size_t>(width_) * height_) {
        Log::Error("Texture '{}': {} texels given for a {}x{} texture; nothing changed", name_, pixels.size(), width_,
                   height_);
        return false;
    }
    // Needed even though every texel is replaced: otherwise the first later access would decode or
    // read back over the new texels.
    BeforeCpuAccess();
    pixels_ = pixels;
    if (format_ == TextureFormat::RGB24)
        for (auto& p : pixels_) p.a = 255;
    dirty_ = {0, 0, width_, height_};
    return true;
}

bool Texture::SetPixels(const std::vector<Color>& pixels) {
    std::vector<Color32> c;
    c.reserve(pixels.size());
    for (auto& p : pixels) c.push_back(Color32::From(p));
    return SetPixels32(c);
}

void Texture::SetPixels32(int x, int y, int w, int h, const Color32* block) {
    RectInt area = RectInt{x, y, w, h}.Intersect({0, 0, width_, height_});
    if (area.Empty() || !block) return;
    BeforeCpuAccess();
    for (int row = area.y; row < area.YMax(); ++row) {
        // Skips the clipped part of the block, whose rows stay w texels apart. A block 4 wide
        // placed at x = -2 starts at its third texel in each row.
        const Color32* src = block + static_cast<size_t>(row - y) * w + (area.x - x);
        Color32* dst = &pixels_[static_cast<size_t>(row) * width_ + area.x];
        std::memcpy(dst, src, sizeof(Color32) * area.width);
        if (format_ == TextureFormat::RGB24)
            for (int i = 0; i < area.width; ++i) dst[i].a = 255;
    }
    dirty_ = dirty_.Union(area);
}

void Texture::Fill(const Color& c) {
    BeforeCpuAccess();
    Color32 v = Color32::From(c);
    if (format_ == TextureFormat::RGB24) v.a = 255;
    std::fill(pixels_.begin(), pixels_.end(), v);
    dirty_ = {0, 0, width_, height_};
}

// Writes through this pointer bypass the dirty rectangle and the RGB24 alpha rule, so the caller
// must see to both.
Color32* Texture::MutablePixels() {
    BeforeCpuAccess();
    return pixels_.data();
}

void Texture::MarkDirty(const RectInt& area) { dirty_ = dirty_.Union(area.Intersect({0, 0, width_, height_})); }

// Pending grows across calls until the uploader deals with it. The uploader must work from
// pending, because dirty_ is already cleared when it runs. It is called even when nothing is
// dirty, so a later Apply can still ask for mipmaps.
void Texture::Apply(bool updateMipmaps) {
    lastApplied_ = dirty_;
    if (!dirty_.Empty()) ++appliedVersion_;
    gpu_.pending = gpu_.pending.Union(dirty_);
    if (!dirty_.Empty() && mipChain_) {
        gpu_.mipmapsStale = true;
        gpu_.mipmapsDirty = gpu_.mipmapsDirty.Union(dirty_);
    }
    dirty_ = {};
    if (TextureGpu::upload) TextureGpu::upload(*this, updateMipmaps);
}

std::shared_ptr<Texture> Texture::Decode(const std::string& bytes, const std::string& source, std::string* error) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes each decoded texel match Color32 whatever the file holds; n
    // still reports the file's own count, where 2 is grey with alpha and 4 is colour with alpha.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = fmt::format("{}: cannot decode image ({})", source, stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h, n == 4 || n == 2 ? TextureFormat::RGBA32 : TextureFormat::RGB24, true);
    t->SetName(source);
    // Image files store the top row first; our texel rows start at the bottom.
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    // With h = 4, file row 0 lands in texel row 3.
    for (int y = 0; y < h; ++y)
        std::memcpy(&px[static_cast<size_t>(h - 1 - y) * w], data + static_cast<size_t>(y) * w * 4,
                    static_cast<size_t>(w) * 4);
    stbi_image_free(data);
    t->SetPixels32(px);
    return t;
}

namespace {
// An image file kept as its bytes and decoded when its texels are first needed
// (drawn, read or written): a headless run never draws most of the interface's
// pictures, and start-up then only reads their headers.
class EncodedTexture final : public Texture {
public:
    EncodedTexture(int w, int h, bool hasAlpha, std::string bytes, std::string source)
        : Texture(w, h, hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24, true, NoTexelsYet{}),
          bytes_(std::move(bytes)) {
        SetName(std::move(source));
    }

protected:
    void BeforeCpuAccess() const override {
        if (decoded_) return;
        // Set before the work, so a failed decode is not tried again on each access.
        decoded_ = true;
        std::vector<Color32>& px = RawPixels();
        const int w = Width(), h = Height();
        px.assign(static_cast<size_t>(w) * h, Color32{0, 0, 0, 255});
        int dw = 0, dh = 0, n = 0;
        stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes_.data()),
                                              static_cast<int>(bytes_.size()), &dw, &dh, &n, 4);
        // The copy below trusts w and h from the header, so a decoded image of another size must
        // not reach it.
        if (!data || dw != w || dh != h) {
            // The header read well and the rest did not: show the checker, named in the log.
            Log::Error("Texture {}: cannot decode image ({}); showing the placeholder", Name(),
                       data ? "size differs from its header" : stbi_failure_reason());
            // Squares are 8 texels wide: x = 0 to 7 on the bottom row is magenta, x = 8 to 15
            // black.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    px[static_cast<size_t>(y) * w + x] = ((x / 8 + y / 8) % 2) ? Color32{0, 0, 0, 255} : Color32{255, 0, 255, 255};
        } else {
            // Image files store the top row first; our texel rows start at the bottom.
            for (int y = 0; y < h; ++y)
                std::memcpy(&px[static_cast<size_t>(h - 1 - y) * w], data + static_cast<size_t>(y) * w * 4,
                            static_cast<size_t>(w) * 4);
            if (Format() == TextureFormat::RGB24)
                for (auto& p : px) p.a = 255;
        }
        // Outside the branches because an image of the wrong size was still allocated.
        if (data) stbi_image_free(data);
        // Swapping with an empty string gives the memory back, which clear() need not do.
        std::string().swap(bytes_);
    }

private:
    mutable std::string bytes_;
    mutable bool decoded_ = false;
};
}  // namespace

// Does not return null: a missing file or unreadable header gives the placeholder. The path is
// tried as given first, then with each extension in order, so a .png wins over a .jpg of the same
// name.
std::shared_ptr<Texture> Texture::Load(std::string_view resourcePath) {
    std::string path(resourcePath);
    std::optional<std::string> bytes = Resources::LoadBytes(path);
    for (const char* ext : {".png", ".jpg", ".tga", ".bmp"}) {
        if (bytes) break;
        bytes = Resources::LoadBytes(path + ext);
        if (bytes) path += ext;
    }
    if (!bytes) {
        Log::Error("Texture '{}' not found under '{}'; showing the placeholder", resourcePath, Resources::ContentRoot());
        return Placeholder();
    }
    const std::string source = Resources::ContentRoot() + "/" + path;
    int w = 0, h = 0, n = 0;
    // Parses the header alone; damage further into the file shows up at the first texel access.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()), &w, &h, &n) ||
        w <= 0 || h <= 0) {
        Log::Error("Texture {}: cannot decode image ({}); showing the placeholder", source, stbi_failure_reason());
        return Placeholder();
    }
    return std::make_shared<EncodedTexture>(w, h, n == 4 || n == 2, std::move(*bytes), source);
}

// Makes a new texture on each call, so editing one does not alter another. Point filtering keeps
// the one-texel squares sharp.
std::shared_ptr<Texture> Texture::Placeholder() {
    auto t = std::make_shared<Texture>(8, 8, TextureFormat::RGBA32, false);
    t->SetName("Placeholder");
    t->filterMode = FilterMode::Point;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) t->SetPixel32(x, y, ((x + y) & 1) ? Color32{0, 0, 0, 255} : Color32{255, 0, 255, 255});
    return t;
}

std::shared_ptr<Texture> Texture::White() {
    auto t = std::make_shared<Texture>(2, 2, TextureFormat::RGBA32, false);
    t->SetName("White");
    t->Fill(Color::White());
    return t;
}

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width, height, TextureFormat::RGBA32, false), depthBits_(depthBits) {
    filterMode = FilterMode::Bilinear;
    wrapMode = WrapMode::Clamp;
}

// Runs before the base destructor, so the framebuffer is released ahead of the texture image.
RenderTexture::~RenderTexture() {
    if (target_.fbo && TextureGpu::releaseTarget) TextureGpu::releaseTarget(target_);
}

void RenderTexture::BeforeCpuAccess() const {
    if (!gpuNewer_) return;
    // Cleared before the read-back so that an accessor called from the hook does not come back
    // here. With no hook installed, the old texels stay.
    gpuNewer_ = false;
    if (TextureGpu::readBack) TextureGpu::readBack(*this, RawPixels());
}

void Graphics::Blit(const Texture& src, Texture& dst) {
    DrawTexture(dst, {0, 0, dst.Width(), dst.Height()}, src, false);
}

void Graphics::DrawTexture(Texture& dst, const RectInt& rect, const Texture& src, bool alphaBlend) {
    if (rect.Empty()) return;
    // Only the loop is clipped; sampling still uses the full rect, so the image is cropped and not
    // squeezed. For a rect at x = -4 of width 8, the first column drawn has u = 4.5 / 8.
    RectInt area = rect.Intersect({0, 0, dst.Width(), dst.Height()});
    if (area.Empty()) return;
    const std::vector<Color32>& sp = src.Pixels32();
    Color32* dp = dst.MutablePixels();
    // At equal size texels are copied one to one, without filtering or rounding.
    bool same = rect.width == src.Width() && rect.height == src.Height();
    for (int y = area.y; y < area.YMax(); ++y)
        for (int x = area.x; x < area.XMax(); ++x) {
            Color32 s;
            if (same) {
                s = sp[static_cast<size_t>(y - rect.y) * src.Width() + (x - rect.x)];
            } else {
                float u = (x - rect.x + 0.5f) / rect.width, v = (y - rect.y + 0.5f) / rect.height;
                s = src.filterMode == FilterMode::Point
                        ? src.GetPixel32(static_cast<int>(u * src.Width()), static_cast<int>(v * src.Height()))
                        : Color32::From(src.GetPixelBilinear(u, v));
            }
            Color32& d = dp[static_cast<size_t>(y) * dst.Width() + x];
            if (alphaBlend) {
                int a = s.a;
                // Adding 127 rounds to nearest: red 255 at alpha 128 over 0 gives 32767 / 255 =
                // 128.
                d.r = static_cast<uint8_t>((s.r * a + d.r * (255 - a) + 127) / 255);
                d.g = static_cast<uint8_t>((s.g * a + d.g * (255 - a) + 127) / 255);
                d.b = static_cast<uint8_t>((s.b * a + d.b * (255 - a) + 127) / 255);
                // Coverage adds up, so an opaque destination stays opaque: 128 + 255 * 127 / 255 =
                // 255.
                d.a = static_cast<uint8_t>(std::min(255, a + d.a * (255 - a) / 255));
            } else {
                d = s;
            }
            if (dst.Format() == TextureFormat::RGB24) d.a = 255;
        }
    dst.MarkDirty(area);
    // Also sends edits made to dst earlier and not yet applied. Smaller mipmap levels are not
    // requested here.
    dst.Apply(false);
}

}  // namespace engine
