/*
 * Covers a Font as an asset: the lookup tables built when it wakes, what is written and read back,
 * and how damaged or older data is taken in. Tests usually fill the fields of a font directly,
 * then either wake it and query it, or write it to a buffer and read it into a second font.
 * AwakeAfterLoad has to come between setting or reading the glyph records and asking for advances,
 * because the queries go through tables it builds. FontObjects makes the fonts, and
 * ReportedMessages collects what is reported while it exists. The last test checks the stored
 * fields of GUIText.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Interface/Text/GUIText.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"

using TextRenderingPrivate::CharacterInfo;

namespace
{
// Makes a glyph record whose uv and vert rectangles are fixed, uneven values, so a swapped or lost
// component shows up in a comparison. Size and style 0 are the defaults used for bitmap glyphs.
CharacterInfo Glyph(uint32_t index, float width, int size = 0, int style = 0)
{
    CharacterInfo c;
    c.index = index;
    c.width = width;
    c.size = size;
    c.style = style;
    c.uv = Rectf(0.1f, 0.2f, 0.3f, 0.4f);
    c.vert = Rectf(1, -2, 3, -4);
    return c;
}

// Reads bytes through the type tree of the font, stored under the given class version.
void SafeRead(Font& source, Font& target, int16_t version)
{
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(source).VirtualRedirectTransfer(generate);
    // Only the version in the root node is changed; the bytes come from the current writer. It
    // must be set after the tree is generated and before the read, which takes the version from
    // this tree.
    const_cast<TypeTreeNode&>(tree.GetNodes()[0]).m_Version = version;
    dynamic_array<uint8_t> bytes;
    // A fatal failure here leaves this helper only; the calling test goes on with an unread
    // target.
    ASSERT_TRUE(WriteObjectToBuffer(source, bytes, 0));
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, target.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object&>(target).VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    EXPECT_FALSE(read.HasReadError());
}
} // namespace

TEST(FontAsset, CharacterIndexConversions)
{
    FontObjects fonts;
    Font* f = fonts.Make();
    // The offset is subtracted from the character, so the space, 32, becomes 0 and 31 becomes -1,
    // seen as 0xFFFFFFFF when unsigned.
    f->m_AsciiStartOffset = 32;
    EXPECT_EQ(f->CharacterToIndex(' '), 0);
    EXPECT_EQ(uint32_t(f->CharacterToIndex(31)), 0xFFFFFFFFu);
    f->m_AsciiStartOffset = 0;
    // Mode 1 turns letters into upper case and mode 2, further down, into lower case.
    f->m_ConvertCase = 1;
    EXPECT_EQ(f->CharacterToIndex('a'), 'A');
    EXPECT_LT(f->CharacterToIndex(0xE9), 0); // above 127: negative after conversion
    f->m_ConvertCase = 2;
    EXPECT_EQ(f->CharacterToIndex('Q'), 'q');
}

TEST(FontAsset, LookupTablesAndQueries)
{
    ReportedMessages messages;
    FontObjects fonts;
    Font* f = fonts.Make();
    f->m_FontSize = 12;
    f->m_Kerning = 2.0f;
    // The duplicates are deliberate: 'A' lies in the ASCII table and 300 outside it, and the two
    // places settle a duplicate differently. 'Z' has a width of 0 to tell a missing advance from a
    // missing record.
    f->m_CharacterRects = {Glyph('A', 5), Glyph('A', 7), Glyph(300, 3), Glyph(300, 9), Glyph('Z', 0)};
    f->AwakeAfterLoad(kAwakeLoadedFromFile);
    // The advance is the width times m_Kerning: 7 x 2 = 14 here and 3 x 2 = 6 for 300.
    EXPECT_EQ(f->GetCharacterAdvance('A'), 14.0f);  // inside the ASCII range the last record wins
    EXPECT_EQ(f->GetCharacterAdvance(300), 6.0f);   // outside it the first
    EXPECT_TRUE(f->IsCharacterAvailable(300));
    EXPECT_FALSE(f->IsCharacterAvailable('Z'));     // no advance: absent ...
    Rectf vert, uv;
    // Starts as true so that the false expected for the unknown character 999 proves the call
    // wrote it.
    bool flipped = true;
    f->GetCharacterRenderInfo('Z', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(1, -2, 3, -4));           // ... yet its rectangles are there
    f->GetCharacterRenderInfo(999, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf());
    EXPECT_FALSE(flipped);
    EXPECT_TRUE(messages.Get().empty());
    EXPECT_EQ(f->GetCharacterAdvance('A', 12, 0), 14.0f); // the font's own size is no override
    EXPECT_TRUE(messages.Get().empty());
    // The override is reported but not fatal: the advance is still that of the plain glyph.
    EXPECT_EQ(f->GetCharacterAdvance('A', 20, 1), 14.0f);
    EXPECT_EQ(messages.Count("Font size and style overrides are only supported for dynamic fonts."), 1);
}

// The size is stored as a float: one out of range reads as the nearest
// size a glyph can be drawn at, reported, never converted out of range.
TEST(FontAsset, AnOutOfRangeStoredSizeIsBounded)
{
    // INT32_MAX has no exact float; it rounds up to 2147483648, which no longer fits an int32, so
    // it must be bounded before it is converted back. The largest allowed size itself reads back
    // without a message, and -7 becomes 0 with one.
    const struct
    {
        int32_t stored;
        int32_t read;
        int errors;
    } cases[] = {{14, 14, 0}, {Font::kMaxFontSize, Font::kMaxFontSize, 0}, {INT32_MAX, Font::kMaxFontSize, 1}, {-7, 0, 1}};
    for (const auto& c : cases)
    {
        FontObjects fonts;
        Font* f = fonts.Make();
        f->m_FontSize = c.stored;
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToBuffer(*f, bytes, 0));
        // Made after the write, so the count below holds only what reading reports.
        ReportedMessages messages;
        Font* back = fonts.Make();
        ASSERT_TRUE(ReadObjectFromBuffer(*back, bytes, 0));
        EXPECT_EQ(back->m_FontSize, c.read) << c.stored;
        EXPECT_EQ(int(messages.Get().size()), c.errors) << c.stored;
    }
}

TEST(FontAsset, BitmapFontRoundTripsAndDynamicFontStoresNoGlyphs)
{
    FontObjects fonts;
    Font* f = fonts.Make();
    f->m_FontSize = 14;
    f->m_CharacterRects = {Glyph('A', 5), Glyph(500, 6, 0, 0)};
    f->m_KerningValues[Font::KerningKey('A', 'V')] = -1.5f;
    f->m_FontNames = {"Liberation Sans", "Arial"};
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(*f, bytes, 0));
    Font* back = fonts.Make();
    ASSERT_TRUE(ReadObjectFromBuffer(*back, bytes, 0));
    // Reading restores the records only; the advance of character 500 below depends on the tables
    // built here.
    back->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(back->m_FontSize, 14);
    ASSERT_EQ(back->m_CharacterRects.size(), 2u);
    EXPECT_EQ(back->m_CharacterRects[1].uv, Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(back->GetCharacterAdvance(500), 6.0f);
    EXPECT_EQ(back->GetKerning('A', 'V'), -1.5f);
    EXPECT_EQ(back->m_FontNames, f->m_FontNames);

    Font* dynamic = fonts.MakeDynamic(kLiberationSansPath, 16);
    const uint16_t text[] = {'H', 'i'};
    // Puts two glyphs into the font before it is written, so that the empty list after loading
    // shows they were left out and not that there were none.
    ASSERT_TRUE(dynamic->RequestCharacters(text, 2, 0, 0));
    ASSERT_EQ(dynamic->m_CharacterRects.size(), 2u);
    ASSERT_TRUE(WriteObjectToBuffer(*dynamic, bytes, 0));
    Font* loaded = fonts.Make();
    ASSERT_TRUE(ReadObjectFromBuffer(*loaded, bytes, 0));
    loaded->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_TRUE(loaded->IsDynamic());
    EXPECT_TRUE(loaded->m_CharacterRects.empty());
    EXPECT_FALSE(loaded->IsCharacterAvailable('H'));
    // The font file's data is stored in place of the glyphs, and from it the loaded font can draw
    // 'H' again on request.
    EXPECT_EQ(loaded->m_FontData.size(), dynamic->m_FontData.size());
    ASSERT_TRUE(loaded->RequestCharacters(text, 2, 0, 0));
    EXPECT_EQ(loaded->GetCharacterAdvance('H'), 12.0f);
}

TEST(FontAsset, VersionOneGainsLineSpacing)
{
    FontObjects fonts;
    Font* f = fonts.Make();
    f->m_LineSpacing = 10.0f;
    Font* current = fonts.Make();
    // Both reads use the same stored value of 10 and differ only in the version given to the tree:
    // version 4 leaves it alone, version 1 turns it into 11.
    SafeRead(*f, *current, 4);
    EXPECT_EQ(current->m_LineSpacing, 10.0f);
    Font* old = fonts.Make();
    SafeRead(*f, *old, 1);
    EXPECT_EQ(old->m_LineSpacing, 11.0f);
}

TEST(FontAsset, CorruptStoredFontIsRefusedWithoutCrash)
{
    FontObjects fonts;
    Font* f = fonts.Make();
    f->m_FontNames = {"A"};
    f->m_FontData.assign(64, 'x');
    dynamic_array<uint8_t> good;
    ASSERT_TRUE(WriteObjectToBuffer(*f, good, 0));
    // Every truncation and a huge count in each word position: nothing may crash.
    for (size_t cut = 0; cut < good.size(); cut += 3)
    {
        dynamic_array<uint8_t> bytes = good;
        bytes.resize(cut);
        Font* back = fonts.Make();
        ReadObjectFromBuffer(*back, bytes, 0);
    }
    for (size_t at = 0; at + 4 <= good.size(); at += 4)
    {
        // A new copy each time, so that one word alone is damaged. The value is still positive as
        // a signed 32-bit number and far beyond the size of the buffer.
        dynamic_array<uint8_t> bytes = good;
        const uint32_t huge = 0x7FFFFFF0u;
        memcpy(bytes.data() + at, &huge, 4);
        Font* back = fonts.Make();
        // The result is not checked, as a changed word need not make the object unreadable; the
        // test is that the read comes back.
        ReadObjectFromBuffer(*back, bytes, 0);
    }
}

// A legacy grid font read from an old file carries minus its column count as
// pixel scale; waking it turns the cells into squares of texture width /
// columns pixels. Without a texture the cells stay one unit.
TEST(FontAsset, LegacyGridCellsBecomeSquaresOfTheTextureColumnWidth)
{
    FontObjects fonts;
    Texture2D* texture = fonts.MakeTexture();
    ASSERT_TRUE(texture->CreateStorage(256, 256, kTexFormatAlpha8, 0, 1));
    // The cast gives both entries the same type, without which the braced list could not be
    // deduced.
    for (Texture2D* withTexture : {texture, static_cast<Texture2D*>(nullptr)})
    {
        Font* f = fonts.Make();
        f->m_Texture = withTexture;
        // Minus 16 columns on a texture 256 wide: 256 / 16 = 16 pixels a cell. The unit cell
        // becomes 16 by -16, the half-width 'B' advances 8, and the pixel scale ends as 1 / 16.
        // Without a texture the side is 1 and the scale becomes 1.
        f->m_PixelScale = -16.0f;
        f->m_LineSpacing = 1.0f;
        CharacterInfo cell = Glyph('A', 1.0f);
        cell.vert = Rectf(0, 0, 1, -1);
        f->m_CharacterRects = {cell, Glyph('B', 0.5f)};
        f->AwakeAfterLoad(kAwakeLoadedFromFile);
        const float side = withTexture != nullptr ? 16.0f : 1.0f;
        EXPECT_FLOAT_EQ(f->m_PixelScale, 1.0f / side);
        EXPECT_EQ(f->m_CharacterRects[0].vert, Rectf(0, 0, side, -side));
        EXPECT_FLOAT_EQ(f->GetCharacterAdvance('A'), side);
        EXPECT_FLOAT_EQ(f->GetCharacterAdvance('B'), 0.5f * side);
        EXPECT_FLOAT_EQ(f->m_LineSpacing, side);
    }
}

// A dynamic font read from a file tells scripts its texture was rebuilt; one
// made in the running game lays the text out again instead.
TEST(FontAsset, WakingADynamicFontTellsScriptsOnlyWhenReadFromAFile)
{
    // Static, so that the callback can count without capturing anything. It is set to 0 again
    // below because it keeps its value if the test is run more than once in a process.
    static int s_Rebuilt = 0;
    // The callback is shared by all fonts, so the one in place is kept and put back at the end.
    const TextRenderingPrivate::FontTextureRebuiltCallback previous = TextRenderingPrivate::GetFontTextureRebuiltCallback();
    TextRenderingPrivate::SetFontTextureRebuiltCallback([](Font&) { ++s_Rebuilt; });
    s_Rebuilt = 0;
    FontObjects fonts;
    Font* f = fonts.MakeDynamic(kLiberationSansPath, 16);
    // MakeDynamic hands over a font ready for use without the callback having run; the explicit
    // wake as loaded from a file is what raises the count.
    EXPECT_EQ(s_Rebuilt, 0);
    f->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(s_Rebuilt, 1);
    TextRenderingPrivate::SetFontTextureRebuiltCallback(previous);
}

// The GUI text's stored fields follow the element's, in their order, with
// their type names and the meta flags other readers rely on.
TEST(FontAsset, GUITextStoresItsFieldsInOrderWithTheirTypesAndFlags)
{
    Object* text = Object::Produce(GUIText::GetClassIDStatic());
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    text->VirtualRedirectTransfer(generate);
    std::vector<std::tuple<std::string, std::string, uint32_t>> fields;
    bool past = false;
    for (TypeTreeIterator field = tree.Root().Children(); field; field = field.Next())
    {
        // The flag is still false when m_Enabled itself comes by, so the list begins with m_Text.
        // The mask leaves two meta flag bits to compare; others may differ unnoticed.
        if (past)
            fields.emplace_back(field.Name(), field.Type(), field.GetNode().m_MetaFlag & 0x200800u);
        past = past || std::strcmp(field.Name(), "m_Enabled") == 0;
    }
    const std::vector<std::tuple<std::string, std::string, uint32_t>> expected = {
        {"m_Text", "string", 0x800},         {"m_Anchor", "SInt16", 0x800},        {"m_Alignment", "SInt16", 0x800},
        {"m_PixelOffset", "Vector2f", 0x200000}, {"m_LineSpacing", "float", 0}, {"m_TabSize", "float", 0},
        {"m_Font", "PPtr<Font>", 0},          {"m_Material", "PPtr<Material>", 0}, {"m_FontSize", "int", 0},
        {"m_FontStyle", "int", 0},            {"m_Color", "ColorRGBA", 0x200000},      {"m_PixelCorrect", "bool", 0},
        {"m_RichText", "bool", 0}};
    // Comparing whole lists also catches an added or missing field, not just a changed one.
    EXPECT_EQ(fields, expected);
    DestroyObjectWithChecks(text, true);
}
