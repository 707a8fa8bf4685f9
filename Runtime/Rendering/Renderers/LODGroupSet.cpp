/*
 * Turns group descriptions into records of switch distances and fade parameters, then picks for
 * each camera the active level mask and fade value of each group. The record array and every
 * camera's two arrays share one index, so adding, removing and resizing must change them together;
 * slot 0 is a placeholder that selection skips. Animated fades continue from the mask and fade of
 * the camera's previous update, which is why that state is kept between calls. ComputeLODFade
 * finally turns a group's result into the value for one renderer.
 */
#include "Runtime/Rendering/Renderers/LODGroupSet.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// A fade parameter doubles as a tag: a positive value is a transition width, while these bit
// patterns are markers. As floats they are negative zero or tiny negative numbers, so a test for p
// > 0 excludes them. They must be compared as bits, since -0.0 == 0.0.
const uint32_t kAnimatedFadeBits = 0x80000001u;
const uint32_t kAnimatedFadeBothBits = 0x80000003u;
const uint32_t kPercentageFadeBits = 0x80000000u;

uint32_t FadeBits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

bool IsAnimatedMarker(float value)
{
    const uint32_t bits = FadeBits(value);
    return bits == kAnimatedFadeBits || bits == kAnimatedFadeBothBits;
}

bool AdvanceCrossFade(float marker, uint32_t bit, uint8_t& mask, float& fade, float step)
{
    // False tells the caller to switch to the level at once; this also happens when the previous
    // mask belongs to neither neighbouring level.
    if (step <= 0.0f)
        return false;
    // Coming from the finer level, the fade runs from 1 down to 0. For level 1 (bit 2) with step
    // 0.25, mask 1 becomes 3 at fade 1, then 0.75, 0.5, 0.25, and at 0 the mask becomes 2.
    if (FadeBits(marker) == kAnimatedFadeBothBits)
    {
        if (mask == (bit >> 1))
        {
            mask = uint8_t(bit | bit >> 1);
            fade = 1.0f;
            return true;
        }
        if (mask == (bit | bit >> 1))
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = uint8_t(bit);
                fade = 0.0f;
            }
            return true;
        }
    }
    const uint32_t coarser = (bit << 1) & 0xFE;
    if (mask == coarser)
    {
        mask = uint8_t(bit | bit << 1);
        fade = 0.0f;
        return true;
    }
    // Coming from the coarser level, the fade runs the other way, from 0 up to 1, so in both
    // directions it is the finer level's share.
    if (mask == (coarser | bit))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            mask = uint8_t(bit);
            fade = 0.0f;
        }
        return true;
    }
    return false;
}

// The picked level's mask and fade from its fade parameter; r is the
// distance left in the band, position the distance into it.
void ApplyLevel(const LODGroupRecord& record, int level, uint32_t bit, float r, float bandStart, float at, float step, uint8_t& mask, float& fade)
{
    // A width of 4 with 1 left in the band shows this level and the next at fade 1 / 4 = 0.25. A
    // percentage level stays alone in the mask and its fade is the position in the band: at 6 in a
    // band from 4 to 8 it is 0.5.
    const float p = record.fadeParams[level];
    if (p > 0.0f)
    {
        if (r >= p)
        {
            mask = uint8_t(bit);
            fade = 0.0f;
        }
        else
        {
            mask = uint8_t(bit | bit << 1);
            fade = r / p;
        }
    }
    else if (FadeBits(p) == kPercentageFadeBits)
    {
        mask = uint8_t(bit);
        fade = (at - bandStart) / (record.switchDistances[level] - bandStart);
    }
    else if (IsAnimatedMarker(p))
    {
        if (!AdvanceCrossFade(p, bit, mask, fade, step))
        {
            mask = uint8_t(bit);
            fade = 0.0f;
        }
    }
    else
    {
        mask = uint8_t(bit);
        fade = 0.0f;
    }
}

// A stored forced mask overrides the choice.
bool ApplyForcedMask(const LODGroupRecord& record, uint8_t& mask, float& fade)
{
    if (record.forcedMask == 0)
        return false;
    mask = uint8_t(record.forcedMask);
    fade = 0.0f;
    return true;
}

// Beyond every level: culled, or the animated fade-out of the last level.
void BeyondLastLevel(const LODGroupRecord& record, uint32_t culledBit, float step, uint8_t& mask, float& fade)
{
    if (record.lodCount > 0 && IsAnimatedMarker(record.fadeParams[record.lodCount - 1]) && step > 0.0f)
    {
        // With three levels the culled bit is 8: mask 4 becomes 12 at fade 1, and once the fade
        // reaches 0 the mask is 8, a bit that none of the three levels has.
        if (mask == (culledBit >> 1))
        {
            mask = uint8_t(culledBit | culledBit >> 1);
            fade = 1.0f;
            return;
        }
        if (mask == (culledBit | culledBit >> 1))
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = uint8_t(culledBit);
                fade = 0.0f;
            }
            return;
        }
    }
    mask = uint8_t(culledBit);
    fade = 0.0f;
}
} // namespace

namespace
{
// Manager indices in use beyond the global set's 0.
std::vector<bool>& UsedManagerIndices()
{
    static std::vector<bool> s_Used(1, true);
    return s_Used;
}

int AllocateManagerIndex()
{
    std::vector<bool>& used = UsedManagerIndices();
    // The lowest freed index is reused before the list grows; entry 0 stays taken for the global
    // set.
    for (size_t i = 1; i < used.size(); ++i)
        if (!used[i])
        {
            used[i] = true;
            return int(i);
        }
    used.push_back(true);
    return int(used.size()) - 1;
}
} // namespace

// A negative argument asks for a free index, which the destructor gives back. The single initial
// record is the placeholder in slot 0.
LODGroupSet::LODGroupSet(int managerIndex) : m_ManagerIndex(managerIndex >= 0 ? managerIndex : AllocateManagerIndex()), m_Groups(1) {}

LODGroupSet::~LODGroupSet()
{
    std::vector<bool>& used = UsedManagerIndices();
    if (m_ManagerIndex > 0 && size_t(m_ManagerIndex) < used.size())
        used[size_t(m_ManagerIndex)] = false;
}

void LODGroupSet::Resize(int count)
{
    // At least one record remains, so slot 0 exists even for a count of 0.
    const size_t size = size_t(std::max(1, count));
    m_Groups.resize(size);
    for (auto& [camera, state] : m_Cameras)
    {
        state.activeMasks.resize(size, 0);
        state.fadeValues.resize(size, 0.0f);
    }
}

void LODGroupSet::PurgeStaleCameras(double now)
{
    // A camera idle for longer than a whole cross-fade has no fade worth continuing; ComputeLODs
    // creates its state anew if it returns.
    std::erase_if(m_Cameras, [&](const auto& entry) { return now - entry.second.lastUpdateTime > double(m_CrossFadeDuration); });
}

int LODGroupSet::AddLODGroup(const LODGroupDesc& group)
{
    const int index = int(m_Groups.size());
    m_Groups.emplace_back();
    UpdateLODGroup(index, group);
    m_Groups[size_t(index)].forcedMask = 0;
    for (auto& [camera, state] : m_Cameras)
    {
        state.activeMasks.push_back(0);
        state.fadeValues.push_back(0.0f);
    }
    return index;
}

void LODGroupSet::UpdateLODGroup(int index, const LODGroupDesc& group)
{
    LODGroupRecord& record = m_Groups[size_t(index)];
    // The forced mask and the owner are not part of the description, so they are carried across
    // the reset of the record.
    const uint32_t forced = record.forcedMask;
    void* owner = record.owner;
    record = LODGroupRecord();
    record.forcedMask = forced;
    record.owner = owner;
    record.worldReferencePoint = group.worldReferencePoint;
    record.worldSize = group.worldSize;
    const int n = std::min(int(group.levels.size()), kMaximumLODLevels);
    record.lodCount = n;
    int firstCrossFaded = 0;
    if (group.fadeMode == kLODFadePercentage)
        firstCrossFaded = group.lastIsBillboard ? std::max(0, n - 2) : n - 1;
    const float size = group.worldSize;
    float largest = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float h = group.levels[size_t(i)].screenRelativeHeight;
        // The distance at which the group's relative height falls to h: size 2 and height 0.5 give
        // 4.
        record.switchDistances[i] = size / h;
        record.fadeParams[i] = 0.0f;
        largest = std::max(largest, record.switchDistances[i]);
        // A group of practically no size keeps fade parameters of 0, so its levels switch without
        // fading.
        if (std::fabs(size) <= 1e-6f)
            continue;
        if (group.fadeMode != kLODFadeNone && i >= firstCrossFaded)
        {
            if (group.animateCrossFading)
                record.fadeParams[i] = std::bit_cast<float>(i > firstCrossFaded ? kAnimatedFadeBothBits : kAnimatedFadeBits);
            else
            {
                const float w = group.levels[size_t(i)].fadeTransitionWidth;
                if (w > 1e-5f)
                {
                    const float prev = i == 0 ? 1.0f : group.levels[size_t(i) - 1].screenRelativeHeight;
                    // The width is a share of the height band turned into a distance. Size 2, h
                    // 0.5, previous height 1 and w 0.5 give 4 - 2 / 0.75 = 1.33, so the fade
                    // covers distances 2.67 to 4.
                    record.fadeParams[i] = size / h - size / (h + w * (prev - h));
                }
            }
        }
        else if (group.fadeMode == kLODFadePercentage && i < firstCrossFaded)
            record.fadeParams[i] = -0.0f;
    }
    record.maxDistanceSqr = largest * largest;
}

void LODGroupSet::RemoveLODGroup(int index)
{
    const size_t last = m_Groups.size() - 1;
    // The last group takes over the freed index, here and in each camera's arrays, so whoever
    // stored its old index must be told the new one.
    m_Groups[size_t(index)] = m_Groups[last];
    m_Groups.pop_back();
    for (auto& [camera, state] : m_Cameras)
    {
        state.activeMasks[size_t(index)] = state.activeMasks[last];
        state.fadeValues[size_t(index)] = state.fadeValues[last];
        state.activeMasks.pop_back();
        state.fadeValues.pop_back();
    }
}

void LODGroupSet::RemoveCamera(const void* camera)
{
    m_Cameras.erase(camera);
}

LODDataArray LODGroupSet::ComputeLODs(const void* camera, const LODCameraParameters& params, float deltaTime, double now)
{
    LODViewState& state = m_Cameras[camera];
    state.camera = camera;
    // Covers a camera seen for the first time, whose arrays are still empty.
    state.activeMasks.resize(m_Groups.size(), 0);
    state.fadeValues.resize(m_Groups.size(), 0.0f);
    if (state.NeedsUpdate(now))
    {
        state.lastUpdateTime = now;
        // Half the field of view in radians: 60 degrees gives tan(30 degrees) = 0.577, and with a
        // bias of 1 a scale of 1.155. A bias of 2 halves the scale, so each level lasts to twice
        // the distance.
        const float s = params.orthographic ? params.orthographicSize : std::tan(params.fieldOfView / 360.0f * 2.0f * 3.1415927f * 0.5f);
        const float scale = 2.0f * s / m_LODBias;
        // The share of a full fade covered by this update: 0.1 s of a 0.5 s fade is 0.2. A step of
        // 0 makes animated levels switch at once.
        const float step = deltaTime / m_CrossFadeDuration;
        for (int g = 1; g < int(m_Groups.size()); ++g)
        {
            if (params.orthographic)
                SelectLODOrthographic(g, scale, step, state);
            else
                SelectLODPerspective(g, params.position, scale * scale, step, state);
        }
    }
    // The result points into the camera's own arrays, so adding groups, resizing or removing the
    // camera can invalidate it.
    return LODDataArray{state.activeMasks.data(), state.fadeValues.data(), int(m_Groups.size())};
}

void LODGroupSet::SelectLODPerspective(int g, const Vector3f& position, float scaleSqr, float step, LODViewState& state) const
{
    const LODGroupRecord& record = m_Groups[size_t(g)];
    uint8_t& mask = state.activeMasks[size_t(g)];
    float& fade = state.fadeValues[size_t(g)];
    if (ApplyForcedMask(record, mask, fade))
        return;
    // Distance and scale are both squared, so the square root is taken only for a group whose
    // level is found.
    const float d = SqrMagnitude(record.worldReferencePoint - position) * scaleSqr;
    if (d > record.maxDistanceSqr)
    {
        // The bit past the last level shown; with a maximum level above the
        // group's levels none is shown, as in the orthographic choice.
        BeyondLastLevel(record, 1u << std::max(record.lodCount, m_MaximumLODLevel), step, mask, fade);
        return;
    }
    uint32_t bit = 1u << m_MaximumLODLevel;
    for (int i = m_MaximumLODLevel; i < record.lodCount; ++i, bit <<= 1)
    {
        if (d < record.switchDistances[i] * record.switchDistances[i])
        {
            const float at = std::sqrt(d);
            // Level 0 starts at the world size, the distance for a relative height of 1. Nearer
            // than that, a percentage fade comes out negative, which ComputeLODFade turns into 0.
            const float bandStart = i == 0 ? record.worldSize : record.switchDistances[i - 1];
            ApplyLevel(record, i, bit, record.switchDistances[i] - at, bandStart, at, step, mask, fade);
            return;
        }
    }
    // Reached when the distance equals the last switch distance exactly, or when the maximum level
    // leaves no level to try.
    mask = 0;
    fade = 0.0f;
}

void LODGroupSet::SelectLODOrthographic(int g, float scale, float step, LODViewState& state) const
{
    const LODGroupRecord& record = m_Groups[size_t(g)];
    uint8_t& mask = state.activeMasks[size_t(g)];
    float& fade = state.fadeValues[size_t(g)];
    if (ApplyForcedMask(record, mask, fade))
        return;
    // Distance plays no part here: the view's scale itself is compared with the switch distances,
    // unsquared. If no level fits, the loop has shifted the bit just past the last level, which is
    // the culled bit.
    uint32_t bit = 1u << m_MaximumLODLevel;
    for (int i = m_MaximumLODLevel; i < record.lodCount; ++i, bit <<= 1)
    {
        if (record.switchDistances[i] > scale)
        {
            const float bandStart = i == 0 ? 0.0f : record.switchDistances[i - 1];
            ApplyLevel(record, i, bit, record.switchDistances[i] - scale, bandStart, scale, step, mask, fade);
            return;
        }
    }
    BeyondLastLevel(record, bit, step, mask, fade);
}

float ComputeLODFade(int groupIndex, uint32_t lodMask, const uint8_t* activeMasks, const float* fadeValues)
{
    if (lodMask == 0)
        return 0.0f;
    const uint32_t m = activeMasks[groupIndex];
    float f = fadeValues[groupIndex];
    // One active level means a percentage fade or none, returned as zero or below; cross-fades are
    // returned as positive values, so the sign tells them apart.
    if (std::popcount(m) == 1)
        return f < 0.0f ? 0.0f : -f;
    // A renderer that belongs to both fading levels is drawn throughout and does not fade.
    if ((lodMask & m) == m)
        return 0.0f;
    const uint32_t high = m == 0 ? 0 : 1u << (31 - std::countl_zero(m));
    const uint32_t low = high >> 1;
    // The finer level takes the fade and the coarser one its complement: mask 3 at 0.25 gives 0.25
    // to level 0 and 0.75 to level 1.
    if ((lodMask & low) == 0)
        f = 1.0f - f;
    // Clamping keeps a cross-fade off exactly 0, 0.5 and 1, so it cannot be mistaken for the 0 of
    // a renderer that does not fade.
    if (f <= 0.5f)
        return std::clamp(f, 0.0001f, 0.4999f);
    return std::clamp(f, 0.5001f, 0.9999f);
}
