// Setting, animating and pushing the inputs of procedural materials, and
// filling image inputs when the kit asks for their pixels.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "Platform/Texgen/TexgenGraph.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Threads/Mutex.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Device/Textures/Procedural/ProctexLinking.h"
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Made by a static initialiser, gone at exit.
Mutex ProctexMutex;

// Values come from files and scripts: no float outside the int range, and
// no NaN, is converted as it stands.
int32_t ProctexToInt(float v)
{
    return int32_t(Texgen::ClampToInt(v, INT32_MIN, INT32_MAX));
}

int32_t RoundToInt(float v)
{
    return ProctexToInt(v + 0.5f);
}

// ApplyInputs and SetInputValue share this test, so an input that the first refuses to push is
// exactly one for which the second packs the material again.
bool IsLinkFixedName(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}
} // namespace

Mutex& GetProctexMutex()
{
    return ProctexMutex;
}

// Brings the value into the input's legal range before comparing it with the stored one, so a
// request that is clamped back to the current value does not count as a change. Nothing reaches
// the kit here; ApplyInputs does that later from the flag. An unknown name is ignored.
void ProceduralMaterial::SetInputValue(const std::string& name, const ProctexValue& given)
{
    MutexAutoLock lock(ProctexMutex);
    auto it = std::find_if(m_Inputs.begin(), m_Inputs.end(), [&](const ProctexInput& input) { return input.name == name; });
    if (it == m_Inputs.end())
        return;
    ProctexInput& input = *it;
    ProctexValue value = given;
    bool altered = false;
    // An enumeration takes only listed values: with items 0, 2 and 4, a request for 3 is stored as
    // 0, the first item. An enumeration with an empty list goes through the numeric branch
    // instead.
    if (input.type == 7 && !input.enumValues.empty())
    {
        const int32_t wanted = ProctexToInt(value.scalar[0]);
        bool known = false;
        for (const ProctexEnumItem& item : input.enumValues)
            known = known || item.value == wanted;
        if (!known)
            value.scalar[0] = float(input.enumValues[0].value);
    }
    else
    {
        // This is 0 for an image, so the loop below leaves a texture value alone.
        const int n = ProctexValueComponentCount(input.internalType);
        const bool integer = IsProctexIntegerType(input.internalType);
        const bool clamp = (input.flags & kInputClamp) != 0;
        for (int c = 0; c < n; ++c)
        {
            float& v = value.scalar[c];
            if (integer)
            {
                int32_t i = RoundToInt(v);
                if (clamp)
                {
                    // The limits are compared as ints, after rounding: with a range of 1 to 8, a
                    // given 11.7 is stored as 8.
                    const int32_t lo = ProctexToInt(input.minimum), hi = ProctexToInt(input.maximum);
                    if (i < lo)
                        i = lo;
                    else if (i > hi)
                        i = hi;
                }
                v = float(i);
            }
            else if (clamp)
            {
                if (v < input.minimum)
                    v = input.minimum;
                else if (v > input.maximum)
                    v = input.maximum;
            }
        }
    }
    if (input.type == 8)
    {
        if (input.value.texture.GetInstanceID() != value.texture.GetInstanceID())
            input.value.texture = value.texture;
        // Giving the same texture again still marks the input, so it is pushed once more; scalars,
        // by contrast, must differ to count.
        altered = true;
    }
    else
    {
        // An enumeration is one number whatever its internal type says.
        const int n = input.type == 7 ? 1 : ProctexValueComponentCount(input.internalType);
        for (int c = 0; c < n; ++c)
            if (input.value.scalar[c] != value.scalar[c])
                altered = true;
        // Only the components in use are copied; the others keep their old contents and are never
        // compared.
        if (altered)
            std::memcpy(input.value.scalar, value.scalar, sizeof(float) * size_t(n));
    }
    if (altered)
    {
        input.flags |= kInputAltered;
        if (m_LoadingBehavior == LoadingBehavior_Cache || m_LoadingBehavior == LoadingBehavior_CacheOnRequest)
            SetFlag(kProctexFlagInputChanged);
    }
    if (HasFlag(kProctexFlagFixedSizeAndSeed) && IsLinkFixedName(name))
    {
        // ApplyInputs skips these two names while the flag is set, so a stored value alone would
        // not reach the kit. The flag goes first, then the linked data is released and the
        // material is packed again.
        ClearFlag(kProctexFlagFixedSizeAndSeed);
        ReleaseProctexData();
        PackProctexes({this});
    }
}

// Returns a copy, so the caller can use it after the lock is gone. An unknown name gives four
// zeros and no texture.
ProctexValue ProceduralMaterial::GetInputValue(const std::string& name) const
{
    MutexAutoLock lock(ProctexMutex);
    for (const ProctexInput& input : m_Inputs)
        if (input.name == name)
            return input.value;
    return ProctexValue();
}

// Checks that the name exists before queuing, so an unknown one never reaches the system. With no
// system to queue in, the value is set at once.
void ProceduralMaterial::QueueInputValue(const std::string& name, const float scalars[4])
{
    MutexAutoLock lock(ProctexMutex);
    for (const ProctexInput& input : m_Inputs)
        if (input.name == name)
        {
            ProctexValue value;
            std::memcpy(value.scalar, scalars, sizeof(value.scalar));
            if (ProctexSystem* system = GetProctexSystem())
                system->QueueInput(this, name, value);
            else
                SetInputValue(name, value);
            return;
        }
}

void ProceduralMaterial::UpdateAnimation(float t)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // The rate is in milliseconds and the times in seconds. At 42 and a last update at 10.0, a
    // time of 10.03 is skipped and 10.05 goes through. A time earlier than the last one also goes
    // through, so a clock that is reset does not stall the animation until it catches up.
    if (t < m_LastAnimationTime || t > m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f)
    {
        m_LastAnimationTime = t;
        const float scalars[4] = {t, 0, 0, 0};
        QueueInputValue("$time", scalars);
        RebuildTextures();
    }
}

// Runs in two modes over the same marks. The value pass pushes marked inputs and collects the
// textures they affect, leaving the marks in place; the hint pass announces the inputs, reports
// through changed and clears the marks. A value pass that follows a hint pass therefore finds
// nothing to push unless an input was marked again in between.
void ProceduralMaterial::ApplyInputs(bool& changed, bool hintPass, std::set<uint32_t>& altered)
{
    MutexAutoLock lock(ProctexMutex);
    ProctexHandle* handle = GetProctexHandle();
    // Counts the image inputs passed so far, which is the index into m_TextureInputs: with
    // internal types 0, 5, 0, 5, the second image uses entry 1.
    size_t k = 0;
    for (ProctexInput& input : m_Inputs)
    {
        const bool image = input.internalType == 5;
        if (HasFlag(kProctexFlagFixedSizeAndSeed) && IsLinkFixedName(input.name))
        {
            // A skipped image still has its entry, so the count must advance or later images would
            // take the wrong buffers.
            k += image ? 1 : 0;
            continue;
        }
        if (hintPass)
        {
            if ((input.flags & (kInputAltered | kInputHintRequested)) != 0)
            {
                // A hint carries no value, only which input is about to change. A failed hint is
                // logged and the marks are cleared all the same.
                if ((input.flags & kInputNoHint) == 0 &&
                    ProctexRuntime::SetInput(handle, kProctexPushHint, input.internalIndex, uint32_t(input.internalType), nullptr, 0) != 0)
                    ErrorStringObject("Failed to apply proctex input as hint", GetInstanceID());
                changed = true;
                input.flags &= ~kInputAltered;
            }
            if ((input.flags & kInputMustPush) != 0)
            {
                changed = true;
                input.flags &= ~kInputMustPush;
            }
        }
        else if ((input.flags & (kInputAltered | kInputMustPush)) != 0)
        {
            int result = 0;
            bool pushed = true;
            if (input.internalType >= 0 && input.internalType <= 3)
                result = ProctexRuntime::SetInput(handle, kProctexPushValue, input.internalIndex, uint32_t(input.internalType),
                                                  input.value.scalar, 0);
            else if (IsProctexIntegerType(input.internalType))
            {
                // The stored scalars are floats, so the kit needs a converted copy. All four are
                // converted whatever the type's width, which keeps the array fully initialised.
                int32_t ints[4];
                for (int c = 0; c < 4; ++c)
                    ints[c] = ProctexToInt(input.value.scalar[c]);
                result = ProctexRuntime::SetInput(handle, kProctexPushValue, input.internalIndex, uint32_t(input.internalType), ints, 0);
            }
            else if (image)
            {
                // The kit is given the record, not the pixels; ApplyTextureInput fills that same
                // record when the kit asks.
                if (k < m_TextureInputs.size())
                    result = ProctexRuntime::SetInput(handle, kProctexPushValue, input.internalIndex, uint32_t(input.internalType),
                                                      m_TextureInputs[k].record, 0);
                else
                {
                    ErrorStringObject("failed to apply proctex input image", GetInstanceID());
                    pushed = false;
                }
            }
            else
            {
                ErrorStringObject("unsupported proctex input type", GetInstanceID());
                pushed = false;
            }
            if (pushed && result != 0)
                ErrorStringObject("Failed to apply proctex input", GetInstanceID());
            // Done even when the push failed, so the dependent textures are still reported as
            // altered.
            altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
        if (image)
            ++k;
    }
}

// Frees only the images; records and 16-bit buffers stay. The null pointer makes the reuse test in
// ApplyTextureInput fail, so the next request builds the image and its record afresh.
void ProceduralMaterial::ReleaseTextureInputImages()
{
    for (TextureInput& input : m_TextureInputs)
    {
        delete input.image;
        input.image = nullptr;
    }
}

// Finds the input's buffers, sizes them for the requested format, fills them from the source
// texture and converts them to the channel count and depth asked for. A null source gives zeroed
// pixels and an unreadable one gives red, so generation can go on in both cases.
void ApplyTextureInput(ProceduralMaterial& material, uint32_t inputIndex, const KitImageRecord& request)
{
    std::vector<ProctexInput>& inputs = material.GetInputs();
    std::vector<TextureInput>& records = material.GetTextureInputs();
    size_t k = 0;
    const ProctexInput* found = nullptr;
    for (const ProctexInput& input : inputs)
    {
        // Tested before the count moves on, so k is the number of image inputs ahead of the match.
        if (input.internalIndex == inputIndex)
        {
            found = &input;
            break;
        }
        if (input.internalType == 5)
            ++k;
    }
    if (found == nullptr || k >= records.size())
    {
        ErrorStringObject("Failed to push Proctex texture input", material.GetInstanceID());
        return;
    }
    const int f = request.requestedFormat;
    int components = 0, imageFormat = 0;
    if (f == 0 || f == 16)
    {
        components = 4;
        imageFormat = kTexFormatRGBA32;
    }
    else if (f == 8 || f == 24 || f == 12 || f == 28)
    {
        // Both low bits set means one channel: 12 and 28 give 1, while 8 and 24 give 3.
        // One-channel inputs are still read as RGB and averaged further down.
        components = (f & 0xC) == 0xC ? 1 : 3;
        imageFormat = kTexFormatRGB24;
    }
    else
    {
        char text[512];
        std::snprintf(text, sizeof(text), "Failed to push Proctex texture input : unsupported format %d for input %s of material %s", f,
                      found->name.c_str(), material.GetName());
        ErrorString(text);
        return;
    }
    // Formats 16, 24 and 28 carry this bit and take two bytes a channel, so format 24 needs 3 * 2
    // = 6 bytes a pixel.
    const bool wide = (f & 0x10) != 0;
    const size_t bytesPerPixel = size_t(components) * (wide ? 2 : 1);
    TextureInput& ti = records[k];
    KitImageRecord& r = *ti.record;
    // Sizes are capped at 4096 a side, which also keeps them within the record's 16-bit fields.
    const uint32_t width = std::min<uint32_t>(request.requestedWidth, 4096), height = std::min<uint32_t>(request.requestedHeight, 4096);
    // Compares the sizes as requested, not as capped: a repeated request for 8192 matches the
    // stored 8192 although the image is 4096 wide. The buffer test forces another attempt after an
    // allocation that failed.
    const bool reuse = r.requestedWidth == request.requestedWidth && r.requestedHeight == request.requestedHeight &&
                       r.requestedFormat == request.requestedFormat && ti.image != nullptr && ti.image->GetFormat() == imageFormat &&
                       (!wide || ti.buffer16 != nullptr);
    if (!reuse)
    {
        // Copies the whole request first, then overwrites the image part with what is really
        // supplied. The order matters, since the copy also replaces the pixel pointer, which is
        // set again below.
        std::memcpy(&r, &request, sizeof(r));
        r.image.width = uint16_t(width);
        r.image.height = uint16_t(height);
        r.image.format = uint8_t(f);
        r.image.channelOrder = 0;
        r.image.mipCount = request.requestedMipCount;
        if (ti.image == nullptr)
            ti.image = new Image();
        ti.image->SetImage(int(width), int(height), imageFormat, true);
        if (ti.buffer16 != nullptr)
            VELKO_FREE(kMemProctex, ti.buffer16);
        ti.buffer16 = nullptr;
        // Never left pointing at the buffer just freed, should the next
        // allocation fail.
        r.image.pixels = nullptr;
        if (wide)
        {
            ti.buffer16 = static_cast<uint8_t*>(
                AllocateWithLabel(bytesPerPixel * width * height, 16, kMemProctex, kAllocateOptionsAllowFailure, __FILE__, __LINE__));
            // The record is left with null pixels and the missing buffer makes the next 16-bit
            // request rebuild it.
            if (ti.buffer16 == nullptr)
            {
                ErrorString("Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
                return;
            }
            r.image.pixels = ti.buffer16;
        }
        else
            r.image.pixels = ti.image->GetImageData();
    }
    bool copied = false;
    if (ti.source == nullptr)
        ti.image->ClearImage(0, 0, 0, 0);
    else if (ti.source->CopyIntoImage(*ti.image, 0))
        copied = true;
    else
    {
        ErrorStringObject("Incorrect ProceduralMaterial input", material.GetInstanceID());
        // Shared data being present means the pixels are in memory but could not be converted; its
        // absence means they are not in memory at all. The two cases get different advice.
        if (ti.source->GetSharedData() != nullptr)
            ErrorStringObject(
                "ProceduralMaterial: Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material",
                ti.source->GetInstanceID());
        else
            ErrorStringObject("ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport", ti.source->GetInstanceID());
        ti.image->ClearImage(255, 0, 0, 255);
    }
    // The kit reads a 16-bit input from its own buffer, so a cleared image
    // is widened into it as a copied one is: the buffer is never handed
    // over unwritten.
    if (copied || wide)
    {
        // A cleared image is one colour throughout, so only a copied one needs flipping.
        if (copied)
            ti.image->FlipImageY();
        const uint8_t* src = ti.image->GetImageData();
        const size_t pixels = size_t(width) * height;
        if (components == 1 && wide)
        {
            uint16_t* dst = reinterpret_cast<uint16_t*>(ti.buffer16);
            // Multiplying before dividing keeps the fraction of the average: a sum of 100 gives
            // 25600 / 3 = 8533, where averaging first would give 33 * 256 = 8448. White gives
            // 65280.
            for (size_t i = 0; i < pixels; ++i)
                dst[i] = uint16_t(((src[i * 3] + src[i * 3 + 1] + src[i * 3 + 2]) * 256) / 3);
        }
        else if (components == 1 && copied)
        {
            // The average goes into a new one-byte image, as in (10 + 20 + 30) / 3 = 20. Its
            // format no longer matches the RGB24 that the reuse test expects, so the next request
            // rebuilds the image instead of reading gray pixels as RGB.
            Image* gray = new Image(int(width), int(height), kTexFormatAlpha8);
            uint8_t* dst = gray->GetImageData();
            for (size_t i = 0; i < pixels; ++i)
                dst[i] = uint8_t((src[i * 3] + src[i * 3 + 1] + src[i * 3 + 2]) / 3);
            // The old image can go only now, because src points into its pixels during the loop.
            // The record must then follow to the new image.
            delete ti.image;
            ti.image = gray;
            r.image.pixels = gray->GetImageData();
        }
        else if (wide)
        {
            uint16_t* dst = reinterpret_cast<uint16_t*>(ti.buffer16);
            // Repeats the byte in both halves so that the full range is kept: 0 stays 0, 1 becomes
            // 257 and 255 becomes 65535.
            for (size_t i = 0; i < pixels * size_t(components); ++i)
                dst[i] = uint16_t(src[i] * 257);
        }
    }
    if (ProctexSystem* system = GetProctexSystem())
        system->RegisterInputImageUser(material.GetProctexHandle(), &material);
}
