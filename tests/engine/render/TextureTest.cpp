/*
 * Checks a CPU-side texture: writes land in a texel array and grow one dirty rectangle, and Apply
 * hands that rectangle over and empties it. The cases walk through single-texel, block and raw
 * writes, clipping at the borders, the RGB24 format, cloning, sampling and drawing one texture
 * into another. The last two cases turn to image files, where a failed load still yields a usable
 * picture and an error naming the file. Rectangles are given as x, y, width, height, and row 0 is
 * the bottom row.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/render/Texture.h"

using namespace engine;

TEST(Texture, DirtyRectangleCoversWritesSinceLastApply) {
    Texture t(64, 32);
    EXPECT_EQ(t.DirtyRect(), (RectInt{0, 0, 64, 32})) << "a new texture has everything to send";
    t.Apply();
    EXPECT_EQ(t.LastAppliedRect(), (RectInt{0, 0, 64, 32}));
    EXPECT_TRUE(t.DirtyRect().Empty());

    t.SetPixel(3, 4, Color::Red());
    t.SetPixel(10, 2, Color::Green());
    // The rectangle is the union of both writes: columns 3 to 10 make width 8 and rows 2 to 4 make
    // height 3. Texels between the two writes are included although they did not change.
    EXPECT_EQ(t.DirtyRect(), (RectInt{3, 2, 8, 3}));
    t.Apply();
    EXPECT_EQ(t.LastAppliedRect(), (RectInt{3, 2, 8, 3}));
    EXPECT_TRUE(t.DirtyRect().Empty());
    // A second Apply with no write between must overwrite the last applied rectangle with an empty
    // one, not leave the previous one standing.
    t.Apply();
    EXPECT_TRUE(t.LastAppliedRect().Empty()) << "nothing changed, nothing sent";

    std::vector<Color32> block(5 * 5, Color32{1, 2, 3, 4});
    // Starting at (61, 29), a 5x5 block reaches column 65 and row 33, but the last ones are 63 and
    // 31, so 3x3 texels remain.
    t.SetPixels32(61, 29, 5, 5, block.data());  // hangs over the top-right corner
    EXPECT_EQ(t.DirtyRect(), (RectInt{61, 29, 3, 3}));
    EXPECT_EQ(t.GetPixel32(63, 31), (Color32{1, 2, 3, 4}));
    t.Apply();

    // A write through the raw array bypasses the tracking, so the caller has to mark the texel
    // itself. Index 5 * 64 + 7 is row 5, column 7.
    t.MutablePixels()[5 * 64 + 7] = Color32{9, 9, 9, 9};
    t.MarkDirty({7, 5, 1, 1});
    t.MarkDirty({-10, -10, 12, 12});  // clipped to the texture
    // The second mark covers -10 to 1 on both axes and clips to 0 to 1. Joined with texel (7, 5)
    // it spans columns 0 to 7 and rows 0 to 5, hence 8x6.
    EXPECT_EQ(t.DirtyRect(), (RectInt{0, 0, 8, 6}));
}

TEST(Texture, WritesOutsideAreClippedAndReadsClamp) {
    Texture t(8, 8);
    t.Fill(Color::White());
    t.Apply();
    // These coordinates lie just past each edge and far off a corner. A write there is dropped
    // rather than clamped, otherwise a border texel would turn red and the rectangle would not
    // stay empty.
    for (auto [x, y] : {std::pair{-1, 0}, {8, 0}, {0, -1}, {0, 8}, {-100, 100}}) t.SetPixel(x, y, Color::Red());
    EXPECT_TRUE(t.DirtyRect().Empty());
    std::vector<Color32> block(4, Color32{255, 0, 0, 255});
    // Both blocks touch the texture only at a corner point: the first covers -2 to -1, the second
    // 8 to 9, so neither overlaps 0 to 7.
    t.SetPixels32(-2, -2, 2, 2, block.data());
    t.SetPixels32(8, 8, 2, 2, block.data());
    EXPECT_TRUE(t.DirtyRect().Empty());
    for (const auto& p : t.Pixels32()) EXPECT_EQ(p, (Color32{255, 255, 255, 255}));
    t.SetPixel(0, 0, Color::Red());
    // Reads behave differently from writes: (-5, -5) is pulled to the nearest texel, (0, 0), which
    // has just been made red.
    EXPECT_EQ(t.GetPixel32(-5, -5), (Color32{255, 0, 0, 255}));
}

TEST(Texture, Rgb24KeepsAlphaOpaqueAndBulkSizeIsChecked) {
    Texture t(4, 4, TextureFormat::RGB24);
    // The alpha of 0 is discarded because the format has none, and 0.5 is stored as 128 (127.5
    // rounded up), the value the last check relies on.
    t.SetPixel(1, 1, Color(0.5f, 0.5f, 0.5f, 0.0f));
    EXPECT_EQ(t.GetPixel32(1, 1).a, 255);
    LogCapture log;
    // A bulk write needs exactly width times height texels, here 16. Three are refused as a whole
    // instead of filling part of the texture.
    EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(3)));
    EXPECT_TRUE(log.Contains("3 texels given for a 4x4 texture", LogLevel::Error));
    EXPECT_EQ(t.GetPixel32(1, 1).r, 128) << "a refused write changes nothing";
}

TEST(Texture, CloneIsIndependentAndBilinearSamplesBetweenTexels) {
    auto t = std::make_shared<Texture>(2, 1);
    t->wrapMode = WrapMode::Clamp;
    t->SetPixel(0, 0, Color::Black());
    t->SetPixel(1, 0, Color::White());
    auto c = t->Clone();
    c->SetPixel(0, 0, Color::Red());
    EXPECT_EQ(t->GetPixel32(0, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(c->wrapMode, WrapMode::Clamp);
    // With two texels the centres sit at u = 0.25 and 0.75, so 0.5 is an even mix and 0.25 is pure
    // black. At u = 1.0 the right-hand neighbour is outside, and clamping repeats the white texel;
    // wrapping round would mix in black.
    EXPECT_NEAR(t->GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-3f);
    EXPECT_NEAR(t->GetPixelBilinear(0.25f, 0.5f).r, 0.0f, 1e-3f);
    EXPECT_NEAR(t->GetPixelBilinear(1.0f, 0.5f).r, 1.0f, 1e-3f);
}

TEST(Texture, DrawTextureBlendsClipsAndMarksTheRectangle) {
    Texture dst(16, 16);
    dst.Fill(Color::Blue());
    dst.Apply();
    Texture stamp(4, 4);
    stamp.Fill(Color(1, 0, 0, 0.5f));
    // The target covers columns 14 to 17 and rows -2 to 1, of which columns 14 to 15 and rows 0 to
    // 1 are inside. The test never calls Apply afterwards, so the applied rectangle shows that
    // drawing applies its own result.
    Graphics::DrawTexture(dst, {14, -2, 4, 4}, stamp);
    EXPECT_EQ(dst.LastAppliedRect(), (RectInt{14, 0, 2, 2}));
    Color32 mixed = dst.GetPixel32(15, 0);
    // Half-opaque red over blue gives about 255 * 0.5 for each channel; the tolerance of 1 allows
    // for rounding.
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 127, 1);
    EXPECT_EQ(dst.GetPixel32(13, 0), (Color32{0, 0, 255, 255}));
    // Blit stretches the 4x4 stamp over the whole target and copies without blending: the texel
    // equals the stamp's, half alpha included.
    Graphics::Blit(stamp, dst);
    EXPECT_EQ(dst.GetPixel32(8, 8), stamp.GetPixel32(0, 0));
}

TEST(Texture, MissingAndBrokenFilesGiveThePlaceholderAndNameThePath) {
    LogCapture log;
    auto t = Texture::Load("Textures/DoesNotExist");
    EXPECT_EQ(t->Name(), "Placeholder");
    EXPECT_TRUE(log.Contains("Textures/DoesNotExist", LogLevel::Error));
    std::string err;
    // Decode reports failure by returning null and filling the error string, whereas Load replaces
    // a missing file with the placeholder. The second argument serves as the name in the message.
    EXPECT_EQ(Texture::Decode("not an image", "mem/bad.png", &err), nullptr);
    EXPECT_NE(err.find("mem/bad.png"), std::string::npos);
}

// A loaded image reads only its header until its texels are needed; a file whose
// header reads well and whose body does not is named in the log at that point and
// shows the checker at the size the header gave.
TEST(Texture, LoadedImagesDecodeOnFirstUseAndABrokenBodyIsNamed) {
    const std::string old = Resources::ContentRoot();
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("rb-texture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Textures");
    std::vector<Color32> px(16 * 8, Color32{10, 20, 30, 255});
    px[0] = {200, 0, 0, 255};  // bottom-left
    ASSERT_TRUE(WritePng((dir / "Textures/Good.png").string(), px, 16, 8));
    std::string bytes;
    {
        std::ifstream in(dir / "Textures/Good.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        std::ofstream out(dir / "Textures/Cut.png", std::ios::binary);
        // A PNG signature takes 8 bytes and the header chunk 25, so 40 bytes leave the size
        // readable and cut the next chunk short. The inner scope closes the stream, which flushes
        // it before the file is loaded.
        out.write(bytes.data(), 40);  // the signature and the header, a little of the body
    }
    Resources::SetContentRoot(dir.string());
    {
        LogCapture log;
        auto good = Texture::Load("Textures/Good");
        EXPECT_EQ(good->Width(), 16);
        EXPECT_EQ(good->Height(), 8);
        EXPECT_EQ(good->GetPixel32(0, 0), (Color32{200, 0, 0, 255}));
        EXPECT_EQ(good->GetPixel32(5, 5), (Color32{10, 20, 30, 255}));
        auto copy = good->Clone();
        EXPECT_EQ(copy->Pixels32(), good->Pixels32());
        EXPECT_EQ(log.Count(LogLevel::Error), 0);

        auto cut = Texture::Load("Textures/Cut");
        EXPECT_EQ(cut->Width(), 16);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);  // not decoded yet
        // Asking for a texel forces the decode, which fails here. Magenta at x = 0 and black at x
        // = 8 are two squares of the checker.
        EXPECT_EQ(cut->GetPixel32(0, 0), (Color32{255, 0, 255, 255}));
        EXPECT_EQ(cut->GetPixel32(8, 0), (Color32{0, 0, 0, 255}));
        EXPECT_TRUE(log.Contains("Cut.png", LogLevel::Error));
        // Written before it was ever read: the write lands on the decoded texels.
        auto fresh = Texture::Load("Textures/Good");
        // The write must trigger the decode first. If decoding came later it would overwrite this
        // texel, and if it never came the neighbour at (0, 0) would not hold the file's red.
        fresh->SetPixel32(1, 0, {1, 2, 3, 255});
        EXPECT_EQ(fresh->GetPixel32(0, 0), (Color32{200, 0, 0, 255}));
        EXPECT_EQ(fresh->GetPixel32(1, 0), (Color32{1, 2, 3, 255}));
    }
    // The content root is shared by the whole process, so it is put back before the folder it
    // points to is deleted.
    Resources::SetContentRoot(old);
    std::filesystem::remove_all(dir);
}
