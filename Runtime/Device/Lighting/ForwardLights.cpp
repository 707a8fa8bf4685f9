/*
 * Chooses, for one object at a time, how each nearby light is drawn, and later loads that choice
 * into the device. ComputeLightImportance gives the score a ranked list carries.
 * AssignForwardLights walks such a list from its front and appends a header plus record pointers
 * to a byte buffer. SetupForwardBaseLights reads a block back, while SetupVertexLitLights takes a
 * bare pointer array. The blocks point into the ActiveLights passed in, so those records must stay
 * where they are for as long as the blocks are read.
 */
#include "Runtime/Device/Lighting/ForwardLights.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Lighting/Light.h"

namespace
{
// Reserves room at the end of the buffer; returns the offset of the new bytes.
size_t GrowBuffer(std::vector<uint8_t>& buffer, size_t bytes)
{
    // Growing may reallocate, so callers keep offsets and look addresses up again after each call.
    const size_t offset = buffer.size();
    buffer.resize(offset + bytes);
    return offset;
}

ObjectLightBlock& BlockAt(std::vector<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<ObjectLightBlock*>(buffer.data() + offset);
}
} // namespace

// Point and spot lights use the same falloff as Light::AttenuationAt: with importance 1, range 10
// and distance 5 the result is 1 / (0.25 * 25 + 1), about 0.138. The render-mode bias is added
// after the scaling, so distance can't shrink it.
float ComputeLightImportance(const ActiveLight& light, const Vector3f& center)
{
    float importance = light.importance;
    if (light.type == kLightDirectional)
    {
        if (light.light != nullptr && light.light->GetShadows() != kShadowsNone)
            importance *= 16.0f;
    }
    else
    {
        const float d2 = SqrMagnitude(light.position - center);
        importance *= 1.0f / (25.0f / (light.range * light.range) * d2 + 1.0f);
    }
    if (light.renderMode == kLightRenderImportant)
        importance += 1000.0f;
    else if (light.renderMode == kLightRenderNotImportant)
        importance -= 1000.0f;
    return importance;
}

// Folds a light into the harmonics as if it were directional, seen from the centre of the object's
// bounds. Here record.light must be set, whereas ComputeLightImportance accepts null.
void AddLightToSH(const ForwardLightTarget& target, const ActiveLight& record, SphericalHarmonicsL2& sh, float weight)
{
    const Light& light = *record.light;
    const ColorRGBAf& final = light.GetFinalColor();
    Vector3f direction;
    float scale = weight;
    if (record.type == kLightDirectional)
        direction = -light.GetForward();
    else
    {
        const Vector3f toLight = record.position - target.boundsCenter;
        const float s = SqrMagnitude(toLight);
        // A light sitting on the bounds centre has no direction; the zero vector avoids dividing
        // by zero.
        direction = s > 0.00001f * 0.00001f ? toLight / std::sqrt(s) : Vector3f::zero;
        const float e = SqrMagnitude(target.localExtents);
        // The squared distance is never taken as less than the squared extents, so a light inside
        // a large object doesn't count at full strength. If the extents also exceed the range, it
        // is dimmed further: range 10 and squared extents 400 give 1/101, then times 100/400.
        float a = light.AttenuationAt(std::max(s, e));
        const float range2 = light.GetRange() * light.GetRange();
        if (e > range2)
            a *= range2 / e;
        scale *= a;
    }
    SHAddDirectionalLight(sh, direction, ColorRGBAf(final.r * scale, final.g * scale, final.b * scale, final.a * scale));
}

// The ranked list has to be in descending importance, since the walk hands out the best slots
// first and the fades compare neighbouring entries.
size_t AssignForwardLights(std::vector<uint8_t>& buffer, const RankedLight* rankedIn, int countIn, const ActiveLights& lights,
                           const ForwardLightTarget& target, const LightSelectionSettings& settings)
{
    const bool vertexLit = (settings.flags & kLightSelectionVertexLit) != 0;
    const bool lightmapped = (settings.flags & kLightSelectionLightmapped) != 0;

    std::vector<RankedLight> filtered;
    const RankedLight* ranked = rankedIn;
    int count = countIn;
    if (!vertexLit && target.removeOffscreenLights)
    {
        for (int i = 0; i < countIn; ++i)
            if (!lights.lights[rankedIn[i].lightIndex].offScreen)
                filtered.push_back(rankedIn[i]);
        ranked = filtered.data();
        count = int(filtered.size());
    }

    // The default header goes in first, so the vertex-lit path needs to fill in only its count;
    // the other path builds a local header and copies it over.
    const size_t offset = GrowBuffer(buffer, sizeof(ObjectLightBlock));
    new (buffer.data() + offset) ObjectLightBlock();
    std::vector<const ActiveLight*> pixel, vertex;

    if (vertexLit)
    {
        const int n = std::min({settings.maxVertexLights, 8, count});
        for (int i = 0; i < n; ++i)
            vertex.push_back(&lights.lights[ranked[i].lightIndex]);
        BlockAt(buffer, offset).vertexLightCount = n;
    }
    else
    {
        ObjectLightBlock header;
        const uint32_t layerBit = 1u << target.layer;
        if (lights.hasMainLight && !lights.lights.empty())
        {
            // Entry 0 becomes the main light only if its culling mask includes the object's layer
            // and it has no cookie. For an object on light probes, lightmappingState 1 also rules
            // it out unless the dual-lightmap flag is set.
            const ActiveLight& candidate = lights.lights[0];
            if ((candidate.cullingMask & layerBit) != 0 && !candidate.hasCookie &&
                (!target.usesLightProbes || (settings.flags & kLightSelectionDualLightmaps) != 0 || candidate.lightmappingState != 1))
                header.mainLight = &candidate;
        }
        if (!target.usesLightProbes)
            header.sh = settings.ambientSH;

        // Index in the ranked list, not in pixel, of the automatic light that filled the last
        // per-pixel slot; -1 if none did.
        int cut = -1;
        for (int j = 0; j < count; ++j)
        {
            const ActiveLight& record = lights.lights[ranked[j].lightIndex];
            const int mode = record.renderMode;
            const bool realtimeOnLightmapped = lightmapped && record.lightmappingState == 0;
            if (ranked[j].lightIndex == 0 && header.mainLight != nullptr && !realtimeOnLightmapped)
                continue;
            // With no main light so far, the first directional entry that fits takes the place and
            // uses up no per-pixel slot.
            if (header.mainLight == nullptr && record.type == kLightDirectional && mode != kLightRenderNotImportant && !record.hasCookie &&
                !realtimeOnLightmapped)
            {
                header.mainLight = &record;
                continue;
            }
            const bool noAddPass = (settings.flags & kLightSelectionNoAddPass) != 0;
            // Important lights go per pixel even past pixelLightCount, while automatic ones only
            // fill what is left. With a count of 2 and three important lights ranked first, all
            // three are per pixel and no automatic light joins them.
            if (!noAddPass && (mode == kLightRenderImportant || (mode == kLightRenderAuto && int(pixel.size()) < settings.pixelLightCount)))
            {
                pixel.push_back(&record);
                if (int(pixel.size()) == settings.pixelLightCount && mode != kLightRenderImportant)
                    cut = j;
                continue;
            }
            // On a lightmapped object the lights left over here are dropped, not moved to vertex
            // lights or harmonics.
            if (lightmapped)
                continue;
            // Vertex lights have four slots. Directional lights and whatever comes after the
            // fourth go into the harmonics.
            if (record.type == kLightDirectional || vertex.size() >= 4)
                AddLightToSH(target, record, header.sh, 1.0f);
            else
                vertex.push_back(&record);
        }

        const int countAfterWalk = int(pixel.size() + vertex.size());
        bool cutBack = false;
        // The fade needs a neighbour on both sides of the cut. It tends to 0 as the cut light
        // nears the importance of the next one, so two lights trading places don't pop.
        // Importances 5, 3 and 1 give (3 - 1) / 4.001, about 0.5. A gap of 1000 or more, as the
        // render-mode bias can make, leaves the fade at 1.
        if (cut > 0 && cut < count - 1)
        {
            const float d = ranked[cut - 1].importance - ranked[cut + 1].importance;
            if (d < 1000.0f)
            {
                const float f = std::clamp((ranked[cut].importance - ranked[cut + 1].importance) / (d + 0.001f), 0.0f, 1.0f);
                header.lastAddLightFade = f;
                if (!lightmapped)
                {
                    // The share 1 - f that the per-pixel light loses is given back through the
                    // harmonics or a vertex slot.
                    const ActiveLight& record = lights.lights[ranked[cut].lightIndex];
                    if (record.type == kLightDirectional)
                        AddLightToSH(target, record, header.sh, 1.0f - f);
                    else
                    {
                        // It goes to the front because SetupForwardBaseLights applies 1 -
                        // lastAddLightFade to vertex light 0. The list is then held to four by
                        // dropping its last entry.
                        vertex.insert(vertex.begin(), &record);
                        if (vertex.size() == 5)
                        {
                            vertex.resize(4);
                            cutBack = true;
                        }
                    }
                }
            }
        }
        if (!vertex.empty())
        {
            header.lastVertexLightFade = 1.0f;
            // countAfterWalk was taken before the insertion. With 2 per-pixel and 4 vertex lights
            // k is 5, or 4 if the insertion pushed one out.
            const int k = countAfterWalk - (cutBack ? 2 : 1);
            if (k > 0 && k < count - 1)
            {
                const float d = ranked[k - 1].importance - ranked[k + 1].importance;
                if (d < 1000.0f)
                    header.lastVertexLightFade =
                        std::clamp((ranked[k].importance - ranked[k + 1].importance) / (d + 0.001f), 0.0f, 1.0f);
            }
        }
        header.addLightCount = int32_t(pixel.size());
        header.vertexLightCount = int32_t(vertex.size());
        BlockAt(buffer, offset) = header;
    }

    // Per-pixel pointers come first and vertex pointers second, as GetVertexLight skips
    // addLightCount entries. This call can move the block, so the header had to be stored by
    // offset beforehand.
    const size_t pointers = GrowBuffer(buffer, (pixel.size() + vertex.size()) * sizeof(const ActiveLight*));
    size_t at = pointers;
    for (const std::vector<const ActiveLight*>* list : {&pixel, &vertex})
        for (const ActiveLight* record : *list)
        {
            std::memcpy(buffer.data() + at, &record, sizeof(record));
            at += sizeof(record);
        }
    return offset;
}

void SetupForwardBaseLights(GfxDevice& device, const ObjectLightBlock& block, bool& vertexLightKeyword)
{
    // The shader values have four slots, though a vertex-lit block may count up to eight lights.
    const int n = std::min(block.vertexLightCount, 4);
    Vector4f posX(0, 0, 0, 0), posY(0, 0, 0, 0), posZ(0, 0, 0, 0), atten(1, 1, 1, 1);
    static const char* const kColorNames[4] = {"velko_LightColor0", "velko_LightColor1", "velko_LightColor2", "velko_LightColor3"};
    for (int i = 0; i < 4; ++i)
    {
        Vector4f color(0, 0, 0, 0);
        if (i < n)
        {
            const ActiveLight& record = *block.GetVertexLight(i);
            float weight = 1.0f;
            // Slot 0 takes the complement of the per-pixel fade when there is one. This test comes
            // first, so a sole vertex light then ignores lastVertexLightFade.
            if (i == 0 && block.lastAddLightFade != 1.0f)
                weight = 1.0f - block.lastAddLightFade;
            else if (i == n - 1)
                weight = block.lastVertexLightFade;
            posX[i] = record.position.x;
            posY[i] = record.position.y;
            posZ[i] = record.position.z;
            atten[i] = 25.0f / (record.range * record.range);
            const ColorRGBAf& c = record.light->GetFinalColor();
            color = Vector4f(c.r * weight, c.g * weight, c.b * weight, c.a * weight);
        }
        // Slots from n to 3 are set to black, which clears colours left by an earlier object. With
        // no vertex lights nothing is written, and the keyword result is what tells the caller so.
        if (n > 0)
            SetBuiltinVectorByName(device, kColorNames[i], color);
    }
    if (n > 0)
    {
        SetBuiltinVectorByName(device, "velko_4LightPosX0", posX);
        SetBuiltinVectorByName(device, "velko_4LightPosY0", posY);
        SetBuiltinVectorByName(device, "velko_4LightPosZ0", posZ);
        SetBuiltinVectorByName(device, "velko_4LightAtten0", atten);
    }
    vertexLightKeyword = n > 0;

    if (block.mainLight != nullptr)
    {
        const Light& light = *block.mainLight->light;
        // The vector points towards the light, and w = 0 marks it as a direction, not a position.
        const Vector3f direction = -light.GetForward();
        SetBuiltinVectorByName(device, "_WorldSpaceLightPos0", Vector4f(direction.x, direction.y, direction.z, 0.0f));
        int matrixIndex = -1;
        if (IsBuiltinMatrixName("_LightMatrix0", &matrixIndex))
            light.ComputeLightMatrix(light.GetWorldToLocalMatrix(), device.GetBuiltinMatrix(matrixIndex));
        light.SetLightKeyword();
        light.SetLightColorAndTexture(device, 1.0f);
    }
    else
    {
        // No additive light's keyword is left for the base pass.
        DisableLightTypeKeywords();
        SetBuiltinVectorByName(device, "_LightColor0", Vector4f(0, 0, 0, 0));
    }
}

void SetupVertexLitLights(GfxDevice& device, const ActiveLight* const* lights, int count)
{
    // A negative count gives a negative n; the loop is then skipped and the max below turns off
    // every light from 0.
    const int n = std::min(gGraphicsCaps.maxLights, count);
    for (int i = 0; i < n; ++i)
        lights[i]->light->SetupVertexLight(device, i, lights[i]->fade);
    device.DisableLights(std::max(n, 0));
}
