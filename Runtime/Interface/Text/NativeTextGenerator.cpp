/*
 * Lays out a text in a box and stores its vertices, cursor positions and lines relative to a
 * pivot. Populate turns the request into layout settings and runs a TextLayoutPass, several times
 * when best fit searches for a size. Finish takes the last pass, shifts its output to the anchor
 * and pivot, and flips y. m_Valid is false from the start of Populate until Finish ends, so
 * results count only while it is true.
 */
#include "Runtime/Interface/Text/NativeTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Platform/Trellis/TrellisRuntime.h"

namespace TextRenderingPrivate
{
namespace
{
// Sizes in scaled units, never above 1000.
int ScaledTextSize(int size, float scaleFactor)
{
    // Rounds down: 15 * 1.5 = 22.5 gives 22.
    return std::min(int(std::floor(float(size) * scaleFactor)), 1000);
}

float SnapTextOffset(float v)
{
    return std::floor(v + 0.5f);
}
} // namespace

TextVertex NativeTextGenerator::DefaultVertex()
{
    TextVertex v{};
    v.normal[2] = -1.0f;
    v.color = ColorRGBA32(255, 255, 255, 255);
    v.tangent[0] = 1.0f;
    v.tangent[3] = -1.0f;
    return v;
}

void NativeTextGenerator::Populate(const TextGenerationRequest& request)
{
    m_Valid = false;
    if (request.font == nullptr)
        return;
    // Anchors 0 to 8 run row by row, so the remainder is the column: 5 % 3 = 2. Other values fall
    // back to column 0.
    const int alignment = request.anchor >= 0 && request.anchor <= 8 ? request.anchor % 3 : 0;
    // The small margin keeps a text exactly as large as the box from failing through float
    // rounding.
    const float boxWidth = request.extents.x * request.scaleFactor + 0.0001f;
    const float boxHeight = request.extents.y * request.scaleFactor + 0.0001f;
    const float layoutWidth = request.horizontalOverflow == 1 ? FLT_MAX : boxWidth;
    const float layoutHeight = request.verticalOverflow == 1 ? FLT_MAX : boxHeight;

    // The upper limit is never taken below the requested minimum, and with best fit the start size
    // is clamped between both.
    const int scaledMin = ScaledTextSize(request.bestFitMinSize, request.scaleFactor);
    int lo = scaledMin;
    int hi = ScaledTextSize(std::max(request.bestFitMinSize, request.bestFitMaxSize), request.scaleFactor);
    const int start = request.bestFit ? std::max(std::min(ScaledTextSize(request.fontSize, request.scaleFactor), hi), lo)
                                      : ScaledTextSize(request.fontSize, request.scaleFactor);

    const std::u16string text = Trellis::UTF8ToUTF16(request.text.data(), request.text.size());
    // Four vertices per UTF-8 byte, plus four. UTF-16 needs no more units than UTF-8 has bytes, so
    // there is room for a quad per unit.
    const size_t vertexRoom = request.text.size() * 4 + 4;

    TextLayoutSettings settings;
    settings.color = request.color;
    settings.fontSize = start;
    settings.wrapWidth = layoutWidth;
    settings.maxHeight = layoutHeight;
    settings.richText = request.richText;
    settings.style = request.fontStyle;
    settings.sizeScale = request.scaleFactor;
    settings.lineSpacing = request.lineSpacing;
    settings.alignment = alignment;
    settings.tabSize = 4;
    settings.pixelCorrect = true;
    settings.continueWhenFull = request.generateOutOfBounds;

    // A binary search over whole sizes; the last pass is the one delivered.
    int size = start, best = start;
    bool finalPass = !request.bestFit;
    for (;;)
    {
        // Size changes reach the layout as a factor on the start size: 15 with a start of 20 gives
        // 0.75. The vertices are reset because each pass writes into the same buffer.
        settings.sizeFactor = start > 0 ? float(size) / float(start) : 1.0f;
        m_Vertices.assign(vertexRoom, DefaultVertex());
        TextLayoutPass pass(text, *request.font, settings, m_Vertices.data(), m_Vertices.size());
        const bool fits = pass.Initialise() && pass.Run();
        if (finalPass)
        {
            m_FontSizeUsedForBestFit = size;
            Finish(pass, request, request.anchor, boxWidth, boxHeight, layoutHeight);
            return;
        }
        if (fits)
        {
            best = size;
            lo = size;
        }
        else
            hi = size - 1;
        if (hi < lo)
            hi = lo = scaledMin;
        // The step below rounds up so that the size tried is above lo; otherwise lo 27 and hi 28
        // would try 27 forever. With limits 10 and 40, start 20 and sizes fitting up to 27, it
        // tries 20, 30, 25, 27 and 28, then delivers 27.
        if (hi == lo)
        {
            finalPass = true;
            size = best;
        }
        else
            size = lo + (hi - lo + 1) / 2;
    }
}

void NativeTextGenerator::Finish(const TextLayoutPass& pass, const TextGenerationRequest& request, int anchor, float boxWidth,
                                 float boxHeight, float layoutHeight)
{
    // A box lower than the line: middle and lower anchors act as upper ones.
    if (pass.CurrentLineHeight() > layoutHeight && anchor >= 3 && anchor <= 8)
        anchor %= 3;
    const Rectf textRect = pass.GetTextRect();
    m_RectWidth = request.horizontalOverflow == 1 && request.updateBounds ? textRect.width : boxWidth;
    m_RectHeight = request.verticalOverflow == 1 && request.updateBounds ? textRect.height : boxHeight;
    const int column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const int row = anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
    // No text width is subtracted, as the layout was already aligned to this column. Rows do
    // subtract the text height.
    const float columnOffset = column == 1 ? SnapTextOffset(m_RectWidth / 2.0f) : column == 2 ? SnapTextOffset(m_RectWidth) : 0.0f;
    const float rowOffset = row == 1   ? SnapTextOffset((m_RectHeight - textRect.height) / 2.0f)
                            : row == 2 ? SnapTextOffset(m_RectHeight - textRect.height)
                                       : 0.0f;
    // pivot.y counts from the bottom, hence 1 - y. With box height 40, text height 20, the middle
    // row and pivot 0.5, ay is 10 - 20 = -10, so after the flip the text runs from 10 down to -10.
    const float ax = columnOffset - request.pivot.x * m_RectWidth;
    const float ay = rowOffset - (1.0f - request.pivot.y) * m_RectHeight;

    // The layout's y runs downwards; the generator's upwards from the pivot.
    for (TextVertex& v : m_Vertices)
    {
        v.position[0] += ax;
        v.position[1] = -(v.position[1] + ay);
    }
    // One entry more than there are characters, for the cursor after the last one.
    const size_t characterCount = size_t(pass.CharCount()) + 1;
    m_Characters.resize(characterCount);
    for (size_t i = 0; i < characterCount; ++i)
    {
        m_Characters[i].cursorPos = Vector2f(pass.CursorX()[i] + ax, -(pass.CursorY()[i] + ay));
        m_Characters[i].charWidth = pass.Advances()[i];
    }
    const std::vector<int>& starts = pass.LineStarts();
    m_Lines.resize(starts.size());
    for (size_t i = 0; i < starts.size(); ++i)
        m_Lines[i] = TextLineInfo{int32_t(starts[i]), int32_t(pass.LineHeights()[i])};
    // Cuts off the room the pass did not use.
    m_VertexCount = int(pass.VertexCount());
    m_Vertices.resize(pass.VertexCount());
    m_Valid = true;
}
} // namespace TextRenderingPrivate
