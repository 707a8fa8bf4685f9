/*
 * Prepares the data that the global illumination kit takes in and cleans up images of the same
 * RGBA layout. Lights become kit records with linear colours and a shared distance falloff table,
 * and the ambient settings become six square faces of linear float texels. The image half spreads
 * filled texels into empty neighbours and then halves the result, working on private copies.
 * Colour input from both lights and ambient goes through one gamma conversion, after any intensity
 * has been multiplied in.
 */
#include "Runtime/GI/GIInput.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Math/Color.h"

ColorRGBAf ScaleGIColor(const ColorRGBAf& c, float s)
{
    return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s);
}

// Uses the sRGB curve below 1 and a plain 2.2 power from 1 up; both give 1 at 1, so bright values
// continue without a jump, and 2 becomes about 4.59. Zero and negative input takes the linear
// branch, so pow never sees a negative base.
float GIGammaToLinear(float v)
{
    if (v <= 0.04045f)
        return v / 12.92f;
    if (v < 1.0f)
        return std::pow((v + 0.055f) / 1.055f, 2.4f);
    return std::pow(v, 2.2f);
}

// Takes the squared distance as a fraction of the squared range, so 0.64 means 0.8 of the range.
// Beyond that point a linear fade brings the curve to exactly 0 at 1: for 0.82 the base value 1 /
// 21.5 is halved to about 0.023.
float GILightFalloff(float s)
{
    if (s > 1.0f)
        return 0.0f;
    const float f = 1.0f / (1.0f + 25.0f * s);
    if (s < 0.64000005f)
        return f;
    return f * (1.0f - (s - 0.64000005f) / 0.35999995f);
}

const GIKit::FalloffTable* GetInputLightFalloffTable()
{
    // Built on the first call and never freed, so the pointer stored in every converted record
    // stays valid.
    static const GIKit::FalloffTable* s_GIFalloffTable = []
    {
        GIKit::FalloffTable* table = new GIKit::FalloffTable();
        // The sampled distances start at index 2; the two entries before them stay 0.
        table->values[0] = table->values[1] = 0.0f;
        for (int i = 0; i < 13; ++i)
            table->values[i + 2] = GILightFalloff(GIKit::kFalloffDistances[i] * GIKit::kFalloffDistances[i]);
        return table;
    }();
    return s_GIFalloffTable;
}

// A false result means the light gives the kit nothing, and the record is then only partly
// written: the type is set, the other fields keep their old contents.
bool ConvertLightToInputLight(const Light& light, GIKit::InputLight& record)
{
    switch (light.GetType())
    {
    case kLightSpot:
        record.type = 0;
        break;
    case kLightDirectional:
        record.type = 2;
        break;
    case kLightPoint:
        record.type = 1;
        break;
    default:
        record.type = -1;
        return false;
    }
    const float bounce = light.GetBounceIntensity();
    if (bounce == 0.0f)
        return false;
    const Vector3f position = light.GetWorldPosition();
    record.position[0] = position.x;
    record.position[1] = position.y;
    record.position[2] = position.z;
    record.position[3] = 1.0f;
    // Point lights shine all ways, so their direction is zeroed rather than left stale.
    if (record.type != 1)
    {
        const Vector3f forward = light.GetForward();
        record.direction[0] = forward.x;
        record.direction[1] = forward.y;
        record.direction[2] = forward.z;
    }
    else
        record.direction[0] = record.direction[1] = record.direction[2] = 0.0f;
    record.direction[3] = 0.0f;
    const ColorRGBAf& c = light.GetColor();
    // The scale goes in before the gamma conversion, not after. A channel of 0.5 with intensity 2
    // and bounce 1 becomes 1.0 and stays 1.0 in linear; converting first would give about 0.43.
    // Alpha is scaled but not converted.
    const float scale = light.GetIntensity() * bounce;
    record.color[0] = GIGammaToLinear(c.r * scale);
    record.color[1] = GIGammaToLinear(c.g * scale);
    record.color[2] = GIGammaToLinear(c.b * scale);
    record.color[3] = c.a * scale;
    record.reserved2 = 0;
    record.range = light.GetRange();
    if (record.type == 0)
    {
        // Full cone angle from degrees to radians: 60 becomes about 1.047.
        const float cone = light.GetSpotAngle() / 360.0f * 2.0f * 3.1415927f;
        record.spotAngle = cone;
        // The factor shrinks the tangent of the half angle, not the angle itself. For a 60 degree
        // cone, 0.577 * 0.71875 is about 0.415, which gives an inner cone of about 45 degrees.
        record.innerSpotAngle = float(2.0 * std::atan(0.71875 * std::tan(double(cone) * 0.5)));
    }
    else
        record.spotAngle = record.innerSpotAngle = 0.0f;
    record.falloff = GetInputLightFalloffTable();
    return true;
}

namespace
{
void FillFace(float* face, int32_t resolution, const float color[4])
{
    for (int32_t t = 0; t < resolution * resolution; ++t)
        std::memcpy(face + size_t(t) * 4, color, 16);
}
} // namespace

// The buffer must hold six faces of resolution x resolution RGBA floats, one after the other: 384
// floats for a resolution of 4. On false nothing has been written.
bool CaptureEnvironment(int32_t resolution, float* buffer)
{
    if (buffer == nullptr || resolution < 1)
        return false;
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return false;
    const float intensity = settings->GetAmbientIntensity();
    const size_t faceFloats = size_t(resolution) * size_t(resolution) * 4;
    if (settings->GetAmbientMode() == kAmbientGradient)
    {
        const ColorRGBAf colors[3] = {ScaleGIColor(settings->GetAmbientEquatorColor(), intensity),
                                      ScaleGIColor(settings->GetAmbientSkyColor(), intensity),
                                      ScaleGIColor(settings->GetAmbientGroundColor(), intensity)};
        // Indices into the array above, which is ordered equator, sky, ground: face 2 gets the
        // sky, face 3 the ground and the four sides the equator.
        const int faceColor[6] = {0, 0, 1, 2, 0, 0};
        for (int f = 0; f < 6; ++f)
        {
            // Through 8 bits, as the face image holds it: channels above 1 clamp.
            const ColorRGBA32 c = ColorRGBA32::FromColorRGBAf(colors[faceColor[f]]);
            const float texel[4] = {GIGammaToLinear(float(c.r) / 255.0f), GIGammaToLinear(float(c.g) / 255.0f),
                                    GIGammaToLinear(float(c.b) / 255.0f), 1.0f};
            FillFace(buffer + size_t(f) * faceFloats, resolution, texel);
        }
        return true;
    }
    // Flat, custom and the skybox (drawn skies are not captured here: the
    // sky colour stands for them).
    const ColorRGBAf c = ScaleGIColor(settings->GetAmbientSkyColor(), intensity);
    // Unlike the gradient faces, these values skip the 8-bit step, so channels above 1 survive,
    // and alpha is the scaled sky alpha instead of 1.
    const float texel[4] = {GIGammaToLinear(c.r), GIGammaToLinear(c.g), GIGammaToLinear(c.b), c.a};
    for (int f = 0; f < 6; ++f)
        FillFace(buffer + size_t(f) * faceFloats, resolution, texel);
    return true;
}

// Reads only the source, so one pass grows the filled area by one texel whatever the scan order.
// The two buffers must be different.
void DilateGIImage(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, const int32_t* chartMap)
{
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t t = size_t(y) * size_t(width) + size_t(x);
            if (source[t * 4 + 3] != 0)
            {
                std::memcpy(destination + t * 4, source + t * 4, 4);
                continue;
            }
            int n = 0;
            float a = 0, r = 0, g = 0, b = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const size_t u = size_t(ny) * size_t(width) + size_t(nx);
                    // With a chart map, colour never crosses from one chart into another. The
                    // empty centre texel drops out here too, by its zero alpha.
                    if (source[u * 4 + 3] == 0 || (chartMap != nullptr && chartMap[u] != chartMap[t]))
                        continue;
                    const float alpha = float(source[u * 4 + 3]) / 255.0f;
                    ++n;
                    a += alpha;
                    r += float(source[u * 4]) / 255.0f * alpha;
                    g += float(source[u * 4 + 1]) / 255.0f * alpha;
                    b += float(source[u * 4 + 2]) / 255.0f * alpha;
                }
            // The destination texel is left as it was, so the caller has to copy the source into
            // it beforehand.
            if (n == 0)
                continue;
            // Colour is weighted by alpha, while the new alpha is the plain mean over the
            // neighbours used. Reds of 200 at alpha 255 and 100 at alpha 51 give 220 / 1.2, stored
            // as 183. The divisor is above 0 because each counted neighbour has alpha of at least
            // 1.
            destination[t * 4] = uint8_t(r / a * 255.0f);
            destination[t * 4 + 1] = uint8_t(g / a * 255.0f);
            destination[t * 4 + 2] = uint8_t(b / a * 255.0f);
            destination[t * 4 + 3] = uint8_t(a / float(n) * 255.0f);
        }
}

void DilateAndDownsample(const uint8_t* image, int32_t width, int32_t height, int32_t downsample, int32_t dilationPasses, uint8_t* output,
                         const int32_t* chartMap)
{
    if (image == nullptr || output == nullptr || width <= 0 || height <= 0)
        return;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    std::vector<uint8_t> first(image, image + bytes), second(bytes, 0);
    uint8_t* source = first.data();
    uint8_t* destination = second.data();
    for (int32_t pass = 0; pass < dilationPasses; ++pass)
    {
        std::memcpy(destination, source, bytes);
        DilateGIImage(source, destination, width, height, chartMap);
        // After the swap the source is the newest image, also when no pass has run.
        std::swap(source, destination);
    }
    int32_t w = width, h = height;
    // Dilation comes first because the chart map is indexed at full size. Halving stops early once
    // a side is below 2, and an odd last row or column is dropped: a width of 5 becomes 2.
    for (int32_t step = 0; step < downsample && w >= 2 && h >= 2; ++step)
    {
        const int32_t nw = w / 2, nh = h / 2;
        for (int32_t y = 0; y < nh; ++y)
            for (int32_t x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const int sum = source[(size_t(2 * y) * size_t(w) + size_t(2 * x)) * 4 + size_t(c)] +
                                    source[(size_t(2 * y) * size_t(w) + size_t(2 * x + 1)) * 4 + size_t(c)] +
                                    source[(size_t(2 * y + 1) * size_t(w) + size_t(2 * x)) * 4 + size_t(c)] +
                                    source[(size_t(2 * y + 1) * size_t(w) + size_t(2 * x + 1)) * 4 + size_t(c)];
                    // Halving in place works because a texel is written no later in the buffer
                    // than the block it came from, so later blocks are still unread and intact.
                    // The mean is rounded down.
                    source[(size_t(y) * size_t(nw) + size_t(x)) * 4 + size_t(c)] = uint8_t(sum >> 2);
                }
        w = nw;
        h = nh;
    }
    std::memcpy(output, source, size_t(w) * size_t(h) * 4);
}
