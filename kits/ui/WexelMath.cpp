/*
 * Turns loose numbers into usable ones for the UI kit: wrapped indices and angles, packed colours,
 * pixel-aligned rectangles, spring steps, pointer distances and pivot offsets. No state is kept
 * between calls; a spring's velocity lives with the caller and is updated through a reference. The
 * larger functions build on the small ones: the vector springs take their blend factor from the
 * scalar one, and the world-space distance projects its corners and hands them to the screen-space
 * version. Rectangle conversions flip the vertical axis, so pixel rows count from the top while
 * texture rows count from the bottom.
 */
#include "kits/ui/WexelMath.h"

#include <cmath>
#include <cstdio>

#include "Runtime/Rendering/Camera/Camera.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
// Needs max of at least 1 to give a valid index. With max 3, a val of 5 gives 2 and -4 gives 0.
int WexelMath::ClampIndex(int val, int max)
{
    return val < 0 ? 0 : (val < max ? val : max - 1);
}

int WexelMath::RepeatIndex(int val, int max)
{
    if (max < 1)
        return 0;
    // Steps by whole lengths rather than using %, whose result is negative for a negative val.
    // RepeatIndex(-1, 4) gives 3 and RepeatIndex(4, 4) gives 0; the number of steps grows with the
    // distance from the range.
    while (val < 0)
        val += max;
    while (val >= max)
        val -= max;
    return val;
}

// Both ends of the range are kept as they are, so 180 and -180 stay distinct. 270 becomes -90, and
// 540 becomes 180.
float WexelMath::WrapAngle(float angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

float WexelMath::Wrap01(float val)
{
    // Flooring rather than truncating keeps negative input in range: -0.25 floors to -1 and gives
    // 0.75.
    return val - static_cast<float>(Mathf::FloorToInt(val));
}

int WexelMath::HexToDecimal(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    // An unknown character reads the same as 'F', so a caller that must reject bad digits has to
    // test them itself, as WexelText::ParseSymbol does.
    return 15;
}

char WexelMath::DecimalToHexChar(int num)
{
    if (num > 15)
        return 'F';
    if (num > 9)
        return static_cast<char>('A' + num - 10);
    return static_cast<char>('0' + num);
}

std::string WexelMath::DecimalToHex(int num)
{
    char text[16];
    // The mask keeps the low 24 bits, so the result has exactly six digits: 255 gives "0000FF".
    std::snprintf(text, sizeof(text), "%06X", static_cast<unsigned>(num) & 0xFFFFFFu);
    return text;
}

// Packs red into the top byte and alpha into the lowest. Channels must lie in 0..1, since nothing
// clamps them and a larger value would spill into its neighbour's bits. Opaque white comes out as
// -1 because the result is signed.
int32_t WexelMath::ColorToInt(const Color& c)
{
    uint32_t retVal = 0;
    retVal |= static_cast<uint32_t>(Mathf::RoundToInt(c.r * 255.0f)) << 24;
    retVal |= static_cast<uint32_t>(Mathf::RoundToInt(c.g * 255.0f)) << 16;
    retVal |= static_cast<uint32_t>(Mathf::RoundToInt(c.b * 255.0f)) << 8;
    retVal |= static_cast<uint32_t>(Mathf::RoundToInt(c.a * 255.0f));
    return static_cast<int32_t>(retVal);
}

Color WexelMath::IntToColor(int32_t val)
{
    const float inv = 1.0f / 255.0f;
    const uint32_t v = static_cast<uint32_t>(val);
    Color c = Color::black();
    c.r = inv * static_cast<float>((v >> 24) & 0xFF);
    c.g = inv * static_cast<float>((v >> 16) & 0xFF);
    c.b = inv * static_cast<float>((v >> 8) & 0xFF);
    c.a = inv * static_cast<float>(v & 0xFF);
    return c;
}

std::string WexelMath::IntToBinary(int val, int bits)
{
    std::string s;
    // The gap goes in whenever 8, 16 or 24 bits are still to be written, the very start included:
    // val 5 with 8 bits gives a space, then 00000101. A shift below 32 needs bits to be at most
    // 32.
    for (int i = bits; i > 0;)
    {
        if (i == 8 || i == 16 || i == 24)
            s += ' ';
        --i;
        s += ((static_cast<uint32_t>(val) >> i) & 1u) != 0 ? '1' : '0';
    }
    return s;
}

Rect WexelMath::ConvertToTexCoords(const Rect& rect, int width, int height)
{
    Rect final = rect;
    // A texture without a size would divide by zero, so the rectangle then comes back unconverted.
    if (width != 0 && height != 0)
    {
        final.set_xMin(rect.xMin() / static_cast<float>(width));
        final.set_xMax(rect.xMax() / static_cast<float>(width));
        // The flip swaps the edges: the pixel bottom yMax becomes the texture yMin. With height
        // 100, rows 10 to 30 become 0.7 to 0.9.
        final.set_yMin(1.0f - rect.yMax() / static_cast<float>(height));
        final.set_yMax(1.0f - rect.yMin() / static_cast<float>(height));
    }
    return final;
}

Rect WexelMath::ConvertToPixels(const Rect& rect, int width, int height, bool round)
{
    Rect final = rect;
    auto r = [&](float v) { return round ? static_cast<float>(Mathf::RoundToInt(v)) : v; };
    final.set_xMin(r(rect.xMin() * static_cast<float>(width)));
    final.set_xMax(r(rect.xMax() * static_cast<float>(width)));
    final.set_yMin(r((1.0f - rect.yMax()) * static_cast<float>(height)));
    final.set_yMax(r((1.0f - rect.yMin()) * static_cast<float>(height)));
    return final;
}

Rect WexelMath::MakePixelPerfect(const Rect& rect)
{
    // Rounds the edges and not the size, so rectangles that share an edge still share it
    // afterwards. An x span of 0.4 to 10.6 becomes 0 to 11.
    Rect r = rect;
    r.set_xMin(static_cast<float>(Mathf::RoundToInt(r.xMin())));
    r.set_yMin(static_cast<float>(Mathf::RoundToInt(r.yMin())));
    r.set_xMax(static_cast<float>(Mathf::RoundToInt(r.xMax())));
    r.set_yMax(static_cast<float>(Mathf::RoundToInt(r.yMax())));
    return r;
}

Rect WexelMath::MakePixelPerfect(const Rect& rect, int width, int height)
{
    // Goes to pixels, rounds there and converts back: with width 256, an xMin of 0.1 is 25.6
    // pixels, rounds to 26 and returns as about 0.1016.
    Rect r = ConvertToPixels(rect, width, height, true);
    r = MakePixelPerfect(r);
    return ConvertToTexCoords(r, width, height);
}

Vector2 WexelMath::ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
{
    Vector2 offset(0.0f, 0.0f);
    const float contentX = maxRect.x - minRect.x, contentY = maxRect.y - minRect.y;
    const float areaX = maxArea.x - minArea.x, areaY = maxArea.y - minArea.y;
    // Content larger than the area gets the area widened by the excess on both sides, so it may
    // slide as long as it still covers the area. Content 120 wide in 0..100 may range over
    // -20..120; at 10..130 it is moved by -10. The widened area is never narrower than the
    // content, so the two edge tests below cannot both fire.
    if (contentX > areaX)
    {
        const float diff = contentX - areaX;
        minArea.x -= diff;
        maxArea.x += diff;
    }
    if (contentY > areaY)
    {
        const float diff = contentY - areaY;
        minArea.y -= diff;
        maxArea.y += diff;
    }
    if (minRect.x < minArea.x)
        offset.x += minArea.x - minRect.x;
    if (maxRect.x > maxArea.x)
        offset.x -= maxRect.x - maxArea.x;
    if (minRect.y < minArea.y)
        offset.y += minArea.y - minRect.y;
    if (maxRect.y > maxArea.y)
        offset.y -= maxRect.y - maxArea.y;
    return offset;
}

namespace
{
// Whole milliseconds of a frame, at most a second's worth.
int WexelSpringMilliseconds(float deltaTime)
{
    // Caps the loops in SpringLerp at 1000 steps after a long stall. A frame shorter than half a
    // millisecond rounds to 0 and moves nothing.
    if (deltaTime > 1.0f)
        deltaTime = 1.0f;
    return Mathf::RoundToInt(deltaTime * 1000.0f);
}
} // namespace

namespace
{
// Sums the decaying velocity over the frame in closed form instead of looping. Strength must lie
// strictly between 0 and 1000, because the logarithm is zero at 0 and undefined from 1000 up. With
// strength 9 and 16 ms, a velocity of 100 returns about 89.4 and is left at about 86.5.
template <class V> V WexelSpringDampen(V& velocity, float strength, float deltaTime)
{
    const int ms = WexelSpringMilliseconds(deltaTime);
    const float dampeningFactor = 1.0f - strength * 0.001f;
    const float totalDampening = Mathf::Pow(dampeningFactor, static_cast<float>(ms));
    // Must be taken before the next line overwrites velocity with its value at the end of the
    // frame.
    const V vTotal = velocity * ((totalDampening - 1.0f) / Mathf::Log(dampeningFactor));
    velocity = velocity * totalDampening;
    return vTotal * 0.06f;
}
} // namespace

Vector3 WexelMath::SpringDampen(Vector3& velocity, float strength, float deltaTime)
{
    return WexelSpringDampen(velocity, strength, deltaTime);
}

Vector2 WexelMath::SpringDampen(Vector2& velocity, float strength, float deltaTime)
{
    return WexelSpringDampen(velocity, strength, deltaTime);
}

float WexelMath::SpringLerp(float strength, float deltaTime)
{
    const int ms = WexelSpringMilliseconds(deltaTime);
    const float step = strength * 0.001f;
    float f = 0.0f;
    // Each millisecond closes the same share of the gap, so two 8 ms frames reach what one 16 ms
    // frame does. Strength 10 over 16 ms gives 1 - 0.99^16, about 0.149.
    for (int i = 0; i < ms; ++i)
        f = Mathf::Lerp(f, 1.0f, step);
    return f;
}

float WexelMath::SpringLerp(float from, float to, float strength, float deltaTime)
{
    const int ms = WexelSpringMilliseconds(deltaTime);
    const float step = strength * 0.001f;
    for (int i = 0; i < ms; ++i)
        from = Mathf::Lerp(from, to, step);
    return from;
}

Vector2 WexelMath::SpringLerp(const Vector2& from, const Vector2& to, float strength, float deltaTime)
{
    return Vector2::Lerp(from, to, SpringLerp(strength, deltaTime));
}

Vector3 WexelMath::SpringLerp(const Vector3& from, const Vector3& to, float strength, float deltaTime)
{
    return Vector3::Lerp(from, to, SpringLerp(strength, deltaTime));
}

Quaternion WexelMath::SpringLerp(const Quaternion& from, const Quaternion& to, float strength, float deltaTime)
{
    return Quaternion::Slerp(from, to, SpringLerp(strength, deltaTime));
}

float WexelMath::RotateTowards(float from, float to, float maxAngle)
{
    // Wrapping picks the short way round: from 350 to 10 the difference is 20, not -340, and with
    // maxAngle 5 the result is 355. The result itself is not wrapped.
    float diff = WrapAngle(to - from);
    if (Mathf::Abs(diff) > maxAngle)
        diff = maxAngle * Mathf::Sign(diff);
    return from + diff;
}

float WexelMath::DistancePointToLineSegment(const Vector2& point, const Vector2& a, const Vector2& b)
{
    const float l = Vector2::SqrMagnitude(b - a);
    if (l == 0.0f)
        return std::sqrt(Vector2::SqrMagnitude(point - a));
    // t is where the point projects along the segment, 0 at a and 1 at b; outside that range the
    // nearer end counts. For (3,4) against (0,0)-(10,0), t is 0.3 and the distance is 4.
    const float t = Vector2::Dot(point - a, b - a) / l;
    if (t < 0.0f)
        return std::sqrt(Vector2::SqrMagnitude(point - a));
    if (t > 1.0f)
        return std::sqrt(Vector2::SqrMagnitude(point - b));
    const Vector2 projection = a + (b - a) * t;
    return std::sqrt(Vector2::SqrMagnitude(point - projection));
}

// Gives 0 inside the shape and otherwise the distance to the nearest edge. The corners must run
// around the outline, since neighbours in the array are taken as edges.
float WexelMath::DistanceToRectangle(const Vector2 (&screenPoints)[4], const Vector2& mousePos)
{
    bool oddNodes = false;
    int j = 4;
    // Counts the edges crossed by a ray from the pointer; an odd count means inside. The first
    // pass pairs corner 0 with itself and changes nothing, and the next four take one real edge
    // each.
    for (int i = 0; i < 5; ++i)
    {
        const Vector2 v0 = screenPoints[RepeatIndex(i, 4)];
        const Vector2 v1 = screenPoints[RepeatIndex(j, 4)];
        // The edge must straddle the pointer's height, which also keeps the divisor below from
        // being zero.
        if ((v0.y > mousePos.y) != (v1.y > mousePos.y))
            if (mousePos.x < (v1.x - v0.x) * (mousePos.y - v0.y) / (v1.y - v0.y) + v0.x)
                oddNodes = !oddNodes;
        j = i;
    }
    if (oddNodes)
        return 0.0f;
    float dist = -1.0f;
    for (int i = 0; i < 4; ++i)
    {
        const float d = DistancePointToLineSegment(mousePos, screenPoints[i], screenPoints[(i + 1) % 4]);
        if (dist < 0.0f || d < dist)
            dist = d;
    }
    return dist;
}

float WexelMath::DistanceToRectangle(const Vector3 (&worldPoints)[4], const Vector2& mousePos, Camera& cam)
{
    Vector2 screenPoints[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f screen = cam.WorldToScreenPoint(Vector3f(worldPoints[i].x, worldPoints[i].y, worldPoints[i].z));
        screenPoints[i] = Vector2(screen.x, screen.y);
    }
    return DistanceToRectangle(screenPoints, mousePos);
}

int WexelMath::AdjustByDPI(float height, float dpi, bool phonePlatform)
{
    // A dpi of 0 would divide by zero. At 320 dpi a height of 100 becomes 30; with 0 on a phone it
    // becomes 60.
    if (dpi == 0.0f)
        dpi = phonePlatform ? 160.0f : 96.0f;
    return Mathf::RoundToInt((96.0f / dpi) * height);
}

int WexelMath::AdjustByDPI(float height)
{
    using VelkoEngine::RuntimePlatform;
    const RuntimePlatform platform = VelkoEngine::Application::platform();
    return AdjustByDPI(height, VelkoEngine::Screen::dpi(),
                       platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::Android);
}

Vector2 WexelMath::GetPivotOffset(Pivot pv)
{
    // (0, 0) is the bottom left corner, so left and bottom pivots need no branch.
    Vector2 v(0.0f, 0.0f);
    if (pv == Pivot::Top || pv == Pivot::Center || pv == Pivot::Bottom)
        v.x = 0.5f;
    else if (pv == Pivot::TopRight || pv == Pivot::Right || pv == Pivot::BottomRight)
        v.x = 1.0f;
    if (pv == Pivot::Left || pv == Pivot::Center || pv == Pivot::Right)
        v.y = 0.5f;
    else if (pv == Pivot::TopLeft || pv == Pivot::Top || pv == Pivot::TopRight)
        v.y = 1.0f;
    return v;
}

Pivot WexelMath::GetPivot(const Vector2& offset)
{
    // Exact comparisons undo GetPivotOffset for its nine results; anything other than 0 or 1
    // counts as the middle, so (0.3, 1) gives Top.
    if (offset.x == 0.0f)
        return offset.y == 1.0f ? Pivot::TopLeft : (offset.y == 0.0f ? Pivot::BottomLeft : Pivot::Left);
    if (offset.x == 1.0f)
        return offset.y == 1.0f ? Pivot::TopRight : (offset.y == 0.0f ? Pivot::BottomRight : Pivot::Right);
    return offset.y == 1.0f ? Pivot::Top : (offset.y == 0.0f ? Pivot::Bottom : Pivot::Center);
}
} // namespace UI
