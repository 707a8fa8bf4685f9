/*
 * Exercises the glyph texture of dynamic fonts and the cache of text meshes built from it. The
 * tests request characters at a size and style, then read back the cell positions, the texture
 * size, the device's log or the number of cached generators. Much of what they touch is global:
 * the texture size limit, the time manager's frame count, the rebuild callback and the generator
 * cache. Small scope objects put the limit and the manager pointer back, while the callback and
 * the cache are reset by hand inside the tests. The frame must be set before a request, because
 * characters and generators are stamped with it and kept or dropped by its age.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Settings/GfxDeviceResetCallbacks.h"
#include "Runtime/Interface/Text/TextLayout.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"

namespace FontTextureTestsFile
{
using namespace TextRenderingPrivate;

namespace
{
// The 94 codes from 33 ('!') to 126 ('~'). Space, 32, is left out because it has no pixels, and so
// would take no cell in the tests that fill the texture.
std::vector<uint16_t> Printable()
{
    std::vector<uint16_t> text;
    for (uint16_t c = 33; c < 127; ++c)
        text.push_back(c);
    return text;
}

// Cell position of a character in texture pixels.
void CellOf(Font& f, uint16_t c, int size, int& x, int& y)
{
    // The uv rectangle is a fraction of the texture, so it is scaled by the current texture size;
    // a result taken before the texture grows does not hold afterwards. Adding uv.height moves to
    // the opposite edge in y, the one that is 0 for the first cell. Rounding absorbs float error,
    // so 12.9999 becomes 13 and not 12.
    Rectf vert, uv;
    bool flipped = false;
    f.GetCharacterRenderInfo(c, size, 0, vert, uv, flipped);
    x = int(std::lround(uv.x * float(f.GetTexWidth())));
    y = int(std::lround((uv.y + uv.height) * float(f.GetTexHeight())));
}

// The callback receives nothing but the font, so the count has to live outside the test. It
// carries over between tests in one process, which is why a test sets it to 0 before counting.
int gRebuilt = 0;
void CountRebuild(Font&)
{
    ++gRebuilt;
}

// The device's texture size limit for one test.
class TextureLimit
{
public:
    // The initialiser list runs before the body, so the old limit is saved before it is
    // overwritten. The destructor restores it even when a failed ASSERT leaves the test early.
    explicit TextureLimit(int size) : m_Saved(gGraphicsCaps.maxTextureSize) { gGraphicsCaps.maxTextureSize = size; }
    ~TextureLimit() { gGraphicsCaps.maxTextureSize = m_Saved; }

private:
    int m_Saved;
};

// A time manager whose frame the test sets.
class FrameClock
{
public:
    // A time manager that is already installed is borrowed: m_Time stays null and nothing is
    // created. Otherwise one is produced, reset and woken before it is put in the context, so
    // other code does not find a half-prepared manager there.
    FrameClock()
    {
        if (GetTimeManagerPtr() != nullptr)
            return;
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager));
        m_Time->Reset();
        m_Time->AwakeAfterLoad(kAwakeDefault);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }
    // Undoes just what the constructor did. The context is cleared before the object is destroyed,
    // so GetTimeManagerPtr() does not return a dangling pointer in between.
    ~FrameClock()
    {
        if (m_Time == nullptr)
            return;
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectWithChecks(m_Time, true);
    }
    // Goes through the context and not m_Time, since m_Time is null when the manager is borrowed.
    void Set(int frame) { GetTimeManagerPtr()->SetFrameCount(frame); }

private:
    // Non-null exactly when this object created the manager and has to destroy it.
    TimeManager* m_Time = nullptr;
};
} // namespace

TEST(FontTexture, FirstFontSizeSetsBlockAndTexture)
{
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    EXPECT_EQ(f->GetTexWidth(), 256u);
    EXPECT_EQ(f->GetTexHeight(), 256u);
    EXPECT_EQ(f->GetBlockSize(), 128u);
    auto* texture = dynamic_cast<Texture2D*>(f->m_Texture.Get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 256);
    EXPECT_EQ(texture->GetTextureFormat(), int(kTexFormatAlpha8));
    // Powers of two are kept and other values rounded up: 128 stays 128, 129 becomes 256. Zero
    // stays 0 and does not become 1.
    EXPECT_EQ(NextPowerOfTwo(0), 0u);
    EXPECT_EQ(NextPowerOfTwo(128), 128u);
    EXPECT_EQ(NextPowerOfTwo(129), 256u);
}

TEST(FontTexture, CellsPackFromTheCornerWithSpacing)
{
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    // The positions expected below rest on these two values: no padding puts 'H' at exactly 0, and
    // a spacing of 1 puts 'I' one column past its width.
    ASSERT_EQ(f->m_CharacterPadding, 0);
    ASSERT_EQ(f->m_CharacterSpacing, 1);
    const uint16_t text[] = {'H', 'I', '\n', '\t'};
    // A size of 0 stands for the font's own size, so the characters are looked up at 16 below.
    ASSERT_TRUE(f->RequestCharacters(text, 4, 0, 0));
    // Line feeds and tabs are never stored.
    ASSERT_EQ(f->m_CharacterRects.size(), 2u);
    int hx = 0, hy = 0, ix = 0, iy = 0;
    CellOf(*f, 'H', 16, hx, hy);
    CellOf(*f, 'I', 16, ix, iy);
    EXPECT_EQ(hx, 0);
    EXPECT_EQ(hy, 0);
    Rectf vert, uv;
    // Starts as the opposite of the expected answer, so the check also shows that the call wrote
    // to it.
    bool flipped = true;
    f->GetCharacterRenderInfo('H', 16, 0, vert, uv, flipped);
    EXPECT_FALSE(flipped);
    // 'I' sits right of 'H' with one empty column between them.
    EXPECT_EQ(ix, int(std::lround(uv.width * 256.0f)) + 1);
    EXPECT_EQ(iy, 0);
}

TEST(FontTexture, WideGlyphIsStoredTransposed)
{
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    // The em dash, much wider than it is high, which makes it a glyph that gets turned on its
    // side.
    const uint16_t dash[] = {0x2014};
    ASSERT_TRUE(f->RequestCharacters(dash, 1, 0, 0));
    Rectf vert, uv;
    bool flipped = false;
    f->GetCharacterRenderInfo(0x2014, 16, 0, vert, uv, flipped);
    EXPECT_TRUE(flipped);
    // vert.height is negative, as y runs down from the top of the glyph, so it is negated to
    // compare sizes.
    EXPECT_GT(vert.width, -vert.height);
    // The texture cell is as tall as the glyph is wide.
    EXPECT_FLOAT_EQ(-uv.height * 256.0f, vert.width);
    EXPECT_FLOAT_EQ(uv.width * 256.0f, -vert.height);
}

TEST(FontTexture, GrowsWhenFullAndRefillsThisFramesCharacters)
{
    FrameClock clock;
    TextureLimit limit(8192);
    // Both requests below run in frame 10. That makes the size 16 characters count as in use when
    // the size 90 request forces a rebuild.
    clock.Set(10);
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    SetFontTextureRebuiltCallback(&CountRebuild);
    gRebuilt = 0;
    std::vector<uint16_t> text = Printable();
    ASSERT_TRUE(f->RequestCharacters(text.data(), text.size(), 16, 0));
    EXPECT_EQ(gRebuilt, 0);
    EXPECT_EQ(f->GetTexWidth() * f->GetTexHeight(), 256u * 256u);
    // 256 x 256 is 65536 pixels, or about 697 for each of the 94 characters, a cell of roughly 26
    // x 26. Glyphs of size 90 cannot fit in that, so the texture has to grow.
    ASSERT_TRUE(f->RequestCharacters(text.data(), text.size(), 90, 0));
    EXPECT_GE(gRebuilt, 1);
    EXPECT_GT(f->GetTexWidth() * f->GetTexHeight(), 256u * 256u);
    auto* texture = dynamic_cast<Texture2D*>(f->m_Texture.Get());
    // The font keeps its own record of the size, which scales the uv coordinates; it must agree
    // with the real texture or glyphs would be read from the wrong place.
    EXPECT_EQ(uint32_t(texture->GetWidth()), f->GetTexWidth());
    EXPECT_EQ(uint32_t(texture->GetHeight()), f->GetTexHeight());
    for (uint16_t c : text)
    {
        // Both the new size and the characters stamped earlier this frame.
        EXPECT_TRUE(f->IsCharacterAvailable(c, 90, 0)) << char(c);
        EXPECT_TRUE(f->IsCharacterAvailable(c, 16, 0)) << char(c);
    }
    // Sizes go 256 x 256, 256 x 512, 512 x 512 ...: never wider than twice the height.
    EXPECT_TRUE(f->GetTexHeight() == f->GetTexWidth() || f->GetTexHeight() == 2 * f->GetTexWidth());
    // The callback is global, so it is removed before other tests rebuild a font texture.
    SetFontTextureRebuiltCallback(nullptr);
}

TEST(FontTexture, CharactersOfOlderFramesAreDroppedOnRebuild)
{
    FrameClock clock;
    TextureLimit limit(4096);
    clock.Set(1);
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    const uint16_t old[] = {'Q'};
    ASSERT_TRUE(f->RequestCharacters(old, 1, 16, 0));
    // Moving to frame 2 makes 'Q' at size 16 a leftover of an earlier frame. The size 120 request
    // overflows the 256 x 256 texture, and the rebuild refills it with what frame 2 asked for.
    clock.Set(2);
    std::vector<uint16_t> text = Printable();
    ASSERT_TRUE(f->RequestCharacters(text.data(), text.size(), 120, 0));
    EXPECT_FALSE(f->IsCharacterAvailable('Q', 16, 0));
    // The same letter at the new size is there, so availability goes by size as well as by
    // character.
    EXPECT_TRUE(f->IsCharacterAvailable('Q', 120, 0));
}

TEST(FontTexture, MarkupSizesAreRequestedAndTagsSkipped)
{
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    const std::u16string text = u"a<size=40>b</size><b>c</b>";
    std::vector<TextFormatChange> changes = ParseTextMarkup(text);
    ASSERT_FALSE(changes.empty());
    // The format changes tell the request which size and style hold from which character on, and
    // which characters belong to tags. With the base size 0, 'a' is stored at 16, 'b' at 40 and
    // 'c' at 16 with style 1, bold.
    ASSERT_TRUE(f->RequestCharacters(reinterpret_cast<const uint16_t*>(text.data()), text.size(), 0, 0, changes.data(), changes.size()));
    EXPECT_TRUE(f->IsCharacterAvailable('a', 16, 0));
    EXPECT_TRUE(f->IsCharacterAvailable('b', 40, 0));
    EXPECT_FALSE(f->IsCharacterAvailable('b', 16, 0));
    EXPECT_TRUE(f->IsCharacterAvailable('c', 16, 1));
    EXPECT_FALSE(f->IsCharacterAvailable('<', 16, 0));
    EXPECT_FALSE(f->IsCharacterAvailable('=', 40, 0));
}

TEST(FontTexture, OverTheSizeLimitReportsAndFails)
{
    ReportedMessages messages;
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    // Set after the font has its 256 x 256 texture, so the first step of growth is already
    // refused.
    TextureLimit limit(256);
    std::vector<uint16_t> text = Printable();
    EXPECT_FALSE(f->RequestCharacters(text.data(), text.size(), 200, 0));
    // One message for the whole request, not one for each character that found no room. The
    // texture keeps its old size.
    EXPECT_EQ(messages.Count("Failed to generate dynamic font texture"), 1);
    EXPECT_EQ(f->GetTexWidth(), 256u);
    EXPECT_EQ(f->GetTexHeight(), 256u);
}

TEST(FontTexture, NoTextureOrBitmapFont)
{
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    // With its texture reference emptied, a dynamic font has nowhere to put glyphs and the request
    // fails. The font from Make() is not dynamic, so the same request has nothing to add and
    // succeeds.
    f->m_Texture = PPtr<Texture>();
    const uint16_t text[] = {'A'};
    EXPECT_FALSE(f->RequestCharacters(text, 1, 0, 0));
    Font* bitmap = fonts.Make();
    EXPECT_TRUE(bitmap->RequestCharacters(text, 1, 0, 0));
}

// A 16-pixel dynamic font made while a recording device is current; the body
// gets the device, the font and its texture.
template <class Body> void WithDynamicFontOnRecordingDevice(Body body)
{
    GfxDeviceRecording device;
    SetGfxDevice(&device);
    {
        // The inner scope destroys the font and its texture while the recording device is still
        // current. The device is detached after that, before it goes out of scope itself.
        FontObjects fonts;
        Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
        auto* texture = dynamic_cast<Texture2D*>(f->m_Texture.Get());
        // A failed ASSERT inside the body returns from the lambda alone, and a missing texture is
        // recorded without leaving this function, so the device is detached on those paths too.
        if (texture != nullptr)
            body(device, *f, *texture);
        else
            ADD_FAILURE() << "the dynamic font has no texture";
    }
    SetGfxDevice(nullptr);
}

TEST(FontTexture, GlyphsGoToTheDeviceAsSubRectangles)
{
    WithDynamicFontOnRecordingDevice(
        [](GfxDeviceRecording& device, Font& f, Texture2D& texture)
        {
            ASSERT_TRUE(texture.IsUploaded());
            // Creating the font has already uploaded its texture; clearing the log leaves just the
            // uploads caused by the request.
            device.ClearLog();
            const uint16_t text[] = {'H', ' ', 'I'};
            ASSERT_TRUE(f.RequestCharacters(text, 3, 0, 0));
            // A space has no pixels: two uploads, the first at the corner.
            EXPECT_EQ(device.CountLogged("UploadTextureSubData2D"), 2);
            EXPECT_EQ(device.CountLogged("UploadTexture2D"), 0);
            const std::string first = "UploadTextureSubData2D " + std::to_string(texture.GetTextureID()) + " 0 0,0 ";
            EXPECT_EQ(device.CountLogged(first), 1);
        });
}

// A reload of every texture (a new master texture limit) must not put the
// empty pixel copy back over the glyphs drawn on the device.
TEST(FontTexture, TheTextureKeepsItsGlyphsThroughATextureReload)
{
    WithDynamicFontOnRecordingDevice(
        [](GfxDeviceRecording& device, Font& f, Texture2D& texture)
        {
            // The pixels in main memory are gone, so the device's texture holds the one copy of
            // the glyphs. Deleting or refilling it during a reload would lose them.
            EXPECT_TRUE(texture.ArePixelsReleased());
            const uint16_t text[] = {'H'};
            ASSERT_TRUE(f.RequestCharacters(text, 1, 0, 0));
            const std::string id = std::to_string(texture.GetTextureID());
            device.ClearLog();
            Texture::ReloadAll(true, true, false, true);
            // The space after the id keeps texture 1 from matching an entry for texture 12. The
            // next check compares whole entries, so it needs no such ending.
            EXPECT_EQ(device.CountLogged("UploadTexture2D " + id + " "), 0);
            EXPECT_EQ(std::count(device.GetLog().begin(), device.GetLog().end(), "DeleteTexture " + id), 0);
            EXPECT_TRUE(texture.IsUploaded());
        });
}

TEST(TextMeshCacheFrames, UnusedGeneratorsGoAfterFiveFrames)
{
    FrameClock clock;
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    // The cache is shared by the whole process; flushing it makes the counts below start from
    // zero.
    FlushTextMeshGenerators();
    clock.Set(100);
    ASSERT_NE(GetTextMeshGenerator(u"kept", f, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0, 4, 1, 0), nullptr);
    ASSERT_NE(GetTextMeshGenerator(u"dropped", f, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0, 4, 1, 0), nullptr);
    for (int frame = 101; frame <= 105; ++frame)
    {
        clock.Set(frame);
        // The same arguments as before find the existing generator and renew its frame, so the
        // count stays at 2 and does not rise.
        GetTextMeshGenerator(u"kept", f, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0, 4, 1, 0);
        CleanupTextMeshGenerators();
        EXPECT_EQ(GetTextMeshGeneratorCount(), 2u) << frame;
    }
    // "dropped" was last used in frame 100: at 105 its age is 5 and it stays, at 106 it is 6 and
    // it goes. "kept" was used in 105, so its age is 1.
    clock.Set(106);
    CleanupTextMeshGenerators();
    EXPECT_EQ(GetTextMeshGeneratorCount(), 1u);
    FlushTextMeshGenerators();
}

TEST(TextMeshCacheFrames, ADeviceResetDropsTextMeshesAndEmptiesDynamicFontTextures)
{
    FrameClock clock;
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    FlushTextMeshGenerators();
    clock.Set(200);
    const uint16_t text[] = {'H', 'I'};
    ASSERT_TRUE(f->RequestCharacters(text, 2, 0, 0));
    ASSERT_NE(GetTextMeshGenerator(u"HI", f, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0, 4, 1, 0), nullptr);
    // This and the next check make sure there is something to lose; otherwise the zero counts
    // after the reset would prove nothing.
    ASSERT_EQ(GetTextMeshGeneratorCount(), 1u);
    ASSERT_FALSE(f->m_CharacterRects.empty());

    // The frame does not move and no cleanup is called, so what disappears here goes because of
    // the reset and not of age. Cached meshes have to go along with the glyphs, as their uv
    // coordinates point at cells that are now empty.
    RunGfxDeviceResetCallbacks();
    EXPECT_EQ(GetTextMeshGeneratorCount(), 0u);
    EXPECT_TRUE(f->m_CharacterRects.empty());
    // Only the characters asked for again come back.
    ASSERT_TRUE(f->RequestCharacters(text, 2, 0, 0));
    EXPECT_EQ(f->m_CharacterRects.size(), 2u);
    FlushTextMeshGenerators();
}
} // namespace FontTextureTestsFile
