/*
 * Keeps laid-out text meshes between frames, so that repeated requests with equal settings reuse
 * one generator. GetTextMeshGenerator looks a request up in a hash index by font and text,
 * compares the remaining settings, and on a miss runs the layout, builds the mesh and stores the
 * new generator. The list owns the generators and the index points at the same objects, so the two
 * must change together. A hit renews the last used frame, and CleanupTextMeshGenerators drops what
 * has gone unused for more than five frames. The cursor functions read positions stored by the
 * layout and do not lay the text out again.
 */
#include "Runtime/Interface/Text/TextMeshCache.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Interface/Text/TextLayout.h"

namespace TextRenderingPrivate
{
namespace
{
std::vector<TextMeshGenerator*>& Cache()
{
    static std::vector<TextMeshGenerator*> cache;
    return cache;
}

// The cached generators by font and text, so a lookup compares only the
// generators of that text (a GUI asks for a thousand texts a frame).
std::unordered_multimap<size_t, TextMeshGenerator*>& CacheIndex()
{
    static std::unordered_multimap<size_t, TextMeshGenerator*> index;
    return index;
}

// The key covers font and text alone, so different settings of one text share a key, and so may
// unrelated texts whose hashes collide. GetTextMeshGenerator therefore still compares the text and
// the settings in full.
size_t CacheKey(int32_t fontID, const std::u16string& text)
{
    return std::hash<std::u16string>()(text) * 31u + size_t(uint32_t(fontID));
}

// Must run while g is alive, since the key is computed again from its font ID and text. Other
// generators under the same key stay, because the entry is picked by pointer.
void RemoveFromCacheIndex(TextMeshGenerator* g)
{
    auto range = CacheIndex().equal_range(CacheKey(g->GetFontID(), g->GetText()));
    for (auto i = range.first; i != range.second; ++i)
    {
        if (i->second == g)
        {
            CacheIndex().erase(i);
            return;
        }
    }
}

uint64_t s_TextMeshGeneratorSequence = 0;

// Rounds to the nearest whole number, halves upward: 2.5 gives 3 and -2.5 gives -2.
float SnapIf(bool snap, float v)
{
    return snap ? std::floor(v + 0.5f) : v;
}
} // namespace

Mesh* CreateHiddenTextMesh()
{
    auto* mesh = NewMeshObject(kAwakeCreatedFromCode);
    mesh->SetHideFlags(Object::kHideAndDontSave);
    return mesh;
}

TextMeshGenerator::~TextMeshGenerator()
{
    if (Object* mesh = Object::IDToPointer(m_MeshID))
        DestroyObjectWithChecks(mesh, true);
}

TextMeshGenerator* GetTextMeshGenerator(const std::u16string& text, Font* font, int anchor, int alignment, bool richText, bool pixelCorrect,
                                        ColorRGBA32 color, int fontSize, float wrapWidth, float tabSize, float lineSpacing, int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    if (font == nullptr)
        return nullptr;
    bool overridesIgnored = false;
    if (!font->IsDynamic())
    {
        // Size and style have no effect on a font that is not dynamic, so zeroing them lets
        // requests that differ in nothing else share one generator.
        overridesIgnored = fontSize != 0 || fontStyle != 0;
        fontSize = fontStyle = 0;
    }
    // Alignment 3 follows the anchor's column: anchor 5 gives 5 % 3 = 2. Resolved before the
    // lookup, it also matches a generator stored with alignment 2.
    if (alignment == 3 && anchor >= 0 && anchor <= 8)
        alignment = anchor % 3;
    const int32_t fontID = font->GetInstanceID();
    // The oldest match, as a walk of the cache in its order would find it.
    TextMeshGenerator* found = nullptr;
    auto range = CacheIndex().equal_range(CacheKey(fontID, text));
    for (auto i = range.first; i != range.second; ++i)
    {
        TextMeshGenerator* g = i->second;
        // The index promises no creation order, so the lowest sequence number decides between
        // several matches.
        if (found != nullptr && found->m_Sequence < g->m_Sequence)
            continue;
        // Anchor 9 accepts a generator with whatever anchor and alignment it has, so one request
        // can match several. A new generator made for it is stored with anchor 0.
        if (g->m_Font != fontID || (anchor != 9 && (g->m_Anchor != anchor || g->m_Alignment != alignment)))
            continue;
        if (g->m_WrapWidth != wrapWidth || g->m_TabSize != tabSize || g->m_LineSpacing != lineSpacing || g->m_Text != text)
            continue;
        if (g->m_FontSize != fontSize || g->m_FontStyle != fontStyle || g->m_RichText != richText || g->m_PixelCorrect != pixelCorrect)
            continue;
        if (g->m_Color.r != color.r || g->m_Color.g != color.g || g->m_Color.b != color.b || g->m_Color.a != color.a)
            continue;
        found = g;
    }
    if (found != nullptr)
    {
        found->m_LastUsedFrame = GetTextFrameCount();
        return found;
    }
    // Reached on a miss alone, so a text found in the cache does not repeat the warning.
    if (overridesIgnored)
        ReportMessage("Font size and style overrides are only supported for dynamic fonts.", 0, __FILE__, __LINE__, kScriptingWarning, 0);
    auto* g = new TextMeshGenerator();
    g->m_Font = fontID;
    g->m_Anchor = anchor == 9 ? 0 : anchor;
    g->m_Alignment = alignment;
    g->m_PixelCorrect = pixelCorrect;
    g->m_WrapWidth = wrapWidth;
    g->m_LineSpacing = lineSpacing;
    g->m_TabSize = tabSize;
    g->m_RichText = richText;
    g->m_FontSize = fontSize;
    g->m_FontStyle = fontStyle;
    g->m_Color = color;
    g->m_Text = text;
    g->Generate();
    g->m_LastUsedFrame = GetTextFrameCount();
    g->m_Sequence = ++s_TextMeshGeneratorSequence;
    Cache().push_back(g);
    // RemoveFromCacheIndex computes this key again later, so the font ID and text of a cached
    // generator must not change.
    CacheIndex().emplace(CacheKey(fontID, g->m_Text), g);
    return g;
}

void TextMeshGenerator::Generate()
{
    // The font is held by ID and may be gone. The generator then has no mesh and no cursor
    // positions, which the cursor functions allow for.
    Font* font = dynamic_cast<Font*>(Object::IDToPointer(m_Font));
    if (font == nullptr)
        return;
    // Four vertices for each UTF-16 unit and four more: a text of 2 units gets room for 12.
    std::vector<TextVertex> vertices(m_Text.size() * 4 + 4, TextVertex{});
    TextLayoutSettings s;
    s.color = m_Color;
    s.fontSize = m_FontSize;
    s.style = m_FontStyle;
    s.richText = m_RichText;
    s.alignment = m_Alignment;
    s.lineSpacing = m_LineSpacing;
    s.wrapWidth = m_WrapWidth;
    s.maxHeight = FLT_MAX;
    s.tabSize = int32_t(m_TabSize);
    s.pixelCorrect = m_PixelCorrect;
    TextLayoutPass pass(m_Text, *font, s, vertices.data(), vertices.size());
    pass.Initialise();
    pass.Run();
    // BuildMesh takes the mesh bounds from m_Rect, so it has to be set first.
    m_Rect = pass.GetTextRect();
    BuildMesh(vertices.data(), pass.VertexCount(), pass);
    // One position more than there are characters, for the cursor after the last one: 3 characters
    // store 4 positions.
    size_t n = size_t(pass.CharCount()) + 1;
    m_CursorX.assign(pass.CursorX().begin(), pass.CursorX().begin() + long(n));
    m_CursorY.assign(pass.CursorY().begin(), pass.CursorY().begin() + long(n));
}

void TextMeshGenerator::BuildMesh(const TextVertex* vertices, size_t count, const TextLayoutPass& pass)
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = CreateHiddenTextMesh();
        m_MeshID = m_Mesh->GetInstanceID();
        m_Mesh->MarkDynamic();
    }
    else
    {
        m_Mesh->Clear(false);
    }
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uvs(count);
    for (size_t i = 0; i < count; ++i)
    {
        positions[i] = Vector3f(vertices[i].position[0], vertices[i].position[1], vertices[i].position[2]);
        colors[i] = vertices[i].color;
        uvs[i] = Vector2f(vertices[i].uv0[0], vertices[i].uv0[1]);
    }
    m_Mesh->SetVertices(positions.data(), uint32_t(count));
    m_Mesh->SetColors32(colors.data(), uint32_t(count));
    m_Mesh->SetUV(0, uvs.data(), uint32_t(count));
    // A material without indices keeps its empty submesh, so submesh numbers stay equal to
    // material numbers.
    m_Mesh->SetSubMeshCount(uint32_t(pass.MaterialCount()), false);
    for (int i = 0; i < pass.MaterialCount(); ++i)
        if (!pass.Indices(i).empty())
            m_Mesh->SetTriangles16(pass.Indices(i).data(), uint32_t(pass.Indices(i).size()), uint32_t(i));
    // Centre and half size: x 10 and width 40 give centre 30 and extent 20.
    m_Mesh->SetBounds(
        AABB(Vector3f(m_Rect.x + m_Rect.width / 2, m_Rect.y + m_Rect.height / 2, 0), Vector3f(m_Rect.width / 2, m_Rect.height / 2, 0)));
}

// Anchors 0 to 8 form a grid with column anchor % 3 and row anchor / 3. x is the rect's left,
// centre or right without regard to the text's width, while y takes the text's height into
// account.
void TextMeshGenerator::GetTextOffset(const Rectf& r, float& x, float& y) const
{
    const float h = m_Rect.height;
    // With r.y 10, r.height 100 and a text height of 20, middle is 50 and lower is 90. A text
    // higher than the rect sticks out equally above and below when it is in the middle row.
    const float middle = (r.y + (r.y + r.height) - h) / 2, lower = r.y + r.height - h;
    switch (m_Anchor)
    {
    case 0:
        x = r.x, y = r.y;
        break;
    case 1:
        x = r.x + r.width / 2, y = r.y;
        break;
    case 2:
        x = r.x + r.width, y = r.y;
        break;
    case 3:
        x = r.x, y = middle;
        break;
    case 4:
        x = r.x + r.width / 2, y = middle;
        break;
    case 5:
        x = r.x + r.width, y = middle;
        break;
    case 6:
        x = r.x, y = lower;
        break;
    case 7:
        x = (r.x + (r.x + r.width)) / 2, y = lower;
        break;
    case 8:
        x = r.x + r.width, y = lower;
        break;
    default:
        x = y = 0.0f;
    }
    x = SnapIf(m_PixelCorrect, x);
    y = SnapIf(m_PixelCorrect, y);
}

void TextMeshGenerator::GetCursorPosition(const Rectf& rect, int index, float& x, float& y) const
{
    index = std::max(index, 0);
    index = std::min(index, int(m_Text.size()));
    // 16382 is the highest index that passes this test: 16382 * 4 + 4 = 65532, while 16383 gives
    // 65536.
    if (int64_t(index) * 4 + 4 > 65535)
        index = 16382;
    GetTextOffset(rect, x, y);
    if (m_CursorX.empty())
        return;
    index = std::min(index, int(m_CursorX.size()) - 1);
    x += m_CursorX[size_t(index)];
    y += m_CursorY[size_t(index)];
}

// A binary search over the cursor positions, which relies on y not decreasing along the text and x
// rising within a line. A point above the text ends at index 0, one below it at the last index.
int TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& rect, float pointX, float pointY) const
{
    float ox = 0, oy = 0;
    GetTextOffset(rect, ox, oy);
    const float px = pointX - ox, py = pointY - oy;
    const int last = int(m_CursorX.size()) - 1;
    if (last < 0)
        return 0;
    Font* font = dynamic_cast<Font*>(Object::IDToPointer(m_Font));
    float lineSpacing = font != nullptr ? font->m_LineSpacing : 0.0f;
    // The font's line spacing scaled to the requested size: spacing 20 at font size 16 becomes 40
    // at size 32.
    float L = (font != nullptr && m_FontSize != 0 && font->m_FontSize != 0) ? float(m_FontSize) * lineSpacing / float(font->m_FontSize)
                                                                            : lineSpacing;
    const float top = py - SnapIf(m_PixelCorrect, L);
    int lo = 0, hi = last;
    while (lo <= hi)
    {
        int mid = (lo + hi) / 2;
        float cy = m_CursorY[size_t(mid)];
        // A line owns the points from cy up to, but not including, cy plus the line height. With
        // height 20 and cy 20, py 39 belongs here and py 40 moves on.
        if (cy <= top)
        {
            lo = mid + 1;
            continue;
        }
        if (py < cy)
        {
            hi = mid - 1;
            continue;
        }
        size_t next = size_t(mid == last ? last : mid + 1), prev = size_t(mid == 0 ? 0 : mid - 1);
        // Neighbours share the gap between them at its midpoint: with cursors at 0, 10 and 20, px
        // 14 belongs to 10 and px 16 to 20. At the end of a line the far value stands in for the
        // neighbour, so points past the end still belong to this line.
        float right = m_CursorY[next] == cy ? m_CursorX[next] : 10000.0f;
        if (px > (m_CursorX[size_t(mid)] + right) / 2)
        {
            lo = mid + 1;
            continue;
        }
        float left = m_CursorY[prev] == cy ? m_CursorX[prev] : -10000.0f;
        if (px < (m_CursorX[size_t(mid)] + left) / 2)
        {
            hi = mid - 1;
            continue;
        }
        return mid;
    }
    // No cursor claimed the point: hi is the one before the gap, or -1 when the point lies before
    // the first.
    return hi < 0 ? 0 : hi;
}

void CleanupTextMeshGenerators()
{
    std::vector<TextMeshGenerator*>& cache = Cache();
    const int32_t frame = GetTextFrameCount();
    // Runs backwards, so erasing an entry does not shift those still to be visited.
    for (size_t i = cache.size(); i-- > 0;)
    {
        // At frame 100 a generator last used in frame 95 stays and one from frame 94 goes.
        if (cache[i]->GetLastUsedFrame() < frame - 5)
        {
            RemoveFromCacheIndex(cache[i]);
            delete cache[i];
            cache.erase(cache.begin() + long(i));
        }
    }
}

// Pointers handed out by GetTextMeshGenerator dangle after this, so holders have to ask again.
void FlushTextMeshGenerators()
{
    std::vector<TextMeshGenerator*>& cache = Cache();
    for (TextMeshGenerator* g : cache)
        delete g;
    cache.clear();
    CacheIndex().clear();
}

size_t GetTextMeshGeneratorCount()
{
    return Cache().size();
}

int CountCharactersFittingWidth(Font& font, const std::u16string& text, int size, int style, float width)
{
    font.RequestCharacters(reinterpret_cast<const uint16_t*>(text.data()), text.size(), size, style);
    float sum = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
    {
        float a = font.GetCharacterAdvance(text[i], size, style);
        if (a == 0.0f)
            return -1;
        sum += a;
        // A sum equal to the width still fits: advances of 10 in a width of 20 give 2, since the
        // third brings the sum to 30.
        if (sum > width)
            return int(i);
    }
    return int(text.size());
}
} // namespace TextRenderingPrivate
