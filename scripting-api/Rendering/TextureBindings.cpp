/*
 * Implements the internal calls of the script texture classes as flat functions that take the
 * script object as their first argument, and lists them in tables by managed class. A call
 * resolves its script object to an engine object, either with SelfOf, which raises for a dead one,
 * or with LiveObjectOf, which gives null, and then forwards to the engine. The create calls
 * produce an engine object, set it up and bind it to the waiting script object last. Screen
 * reading is governed by one flag shared across the process, which
 * Texture2D_INTERNAL_CALL_ReadPixels consults.
 */
#include "scripting-api/Rendering/TextureBindings.h"

#include <vector>

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"

using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;

namespace
{
// Used by the 2D calls that touch pixel memory. The liveness check in SelfOf comes first, then
// readability, and the raise keeps an unreadable texture from reaching the caller.
Texture2D& ReadableTexture(ScriptingObjectPtr self)
{
    Texture2D& texture = SelfOf<Texture2D>(self);
    if (!texture.IsReadable())
        RaiseVelkoException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                            "readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

// The script object being constructed gets the new object, woken as made
// from code.
template <class T> void BindCreatedTexture(ScriptingObjectPtr self, T& texture)
{
    // Binding precedes waking, so the engine object is connected to its script object by the time
    // AwakeAfterLoad runs.
    BindScriptingWrapperToObject(self, &texture);
    texture.AwakeAfterLoad(kAwakeCreatedFromCode);
}

ScriptingClassPtr ColorClass()
{
    return FindScriptingClass(kEngineImageName, "VelkoEngine", "Color");
}
} // namespace

namespace
{
// Starts as allowed and applies to the whole process, not to one texture. Being file-local, it can
// change only through the functions below.
bool s_ScreenReadingAllowed = true;
} // namespace

// One call blocks later ReadPixels calls on every texture, and no ordinary path here lifts the
// block again.
void ForbidScreenReading()
{
    s_ScreenReadingAllowed = false;
}

bool IsScreenReadingAllowed()
{
    return s_ScreenReadingAllowed;
}

// The one way back to the allowed state, so that a test which forbids reading does not affect
// those after it.
void AllowScreenReadingForTests()
{
    s_ScreenReadingAllowed = true;
}

namespace TextureBindings
{
// Turns depth bits into the engine's format number: 0 or less gives 0, 1 to 16 gives 1, more gives
// 2. The limit lies between 16 and 17, so a request for 17 bits already gets format 2.
int32_t DepthFormatForBits(int32_t bits)
{
    if (bits < 1)
        return 0;
    return bits < 17 ? 1 : 2;
}

int32_t Texture_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return SelfOf<Texture>(texture).GetWidth();
}

int32_t Texture_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return SelfOf<Texture>(texture).GetHeight();
}

void Texture_set_filterMode(ScriptingObjectPtr self, int32_t mode)
{
    // The mode arrives as a plain number and is passed on without a range check, as are the
    // anisotropy level and the wrap mode.
    SelfOf<Texture>(self).SetFilterMode(mode);
}

void Texture_set_anisoLevel(ScriptingObjectPtr self, int32_t level)
{
    SelfOf<Texture>(self).SetAnisoLevel(level);
}

void Texture_set_wrapMode(ScriptingObjectPtr self, int32_t mode)
{
    SelfOf<Texture>(self).SetWrapMode(mode);
}

Vector2f Texture_get_texelSize(ScriptingObjectPtr self)
{
    const Texture& texture = SelfOf<Texture>(self);
    return Vector2f(texture.GetTexelSizeX(), texture.GetTexelSizeY());
}

void Texture2D_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear,
                               intptr_t nativeTexture)
{
    // The engine object stays unbound until its storage exists, so a failed creation never leaves
    // the script object pointing at it.
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    texture->Reset();
    if (!texture->CreateStorage(width, height, format, mipmap ? kTexCreateMipMap : 0, 1, nativeTexture))
    {
        // Cleanup has to happen before the raise, which does not return; otherwise the produced
        // object would be left behind with no owner.
        DestroyObjectWithChecks(texture, true);
        RaiseVelkoException("Failed to create texture because of invalid parameters.");
    }
    // Stores 0 for linear data and 1 otherwise, before the wake-up in BindCreatedTexture can look
    // at it.
    texture->SetStoredColorSpace(linear ? 0 : 1);
    BindCreatedTexture(self, *texture);
}

void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int32_t x, int32_t y, const ColorRGBAf& color)
{
    ReadableTexture(self).SetPixel(0, x, y, ImageColorF{color.r, color.g, color.b, color.a});
}

ScriptingArrayPtr Texture2D_GetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                      int32_t mipLevel)
{
    Texture2D& texture = ReadableTexture(self);
    // Sides of zero or less make the block empty. Widening before the multiplication keeps large
    // blocks exact: 50000 x 50000 is 2500000000, beyond the range of int32_t.
    const int64_t count = blockWidth > 0 && blockHeight > 0 ? int64_t(blockWidth) * blockHeight : 0;
    ScriptingArrayPtr array = ScriptingArrayNew(ColorClass(), int(sizeof(ImageColorF)), intptr_t(count));
    // The engine fills the array's own storage, with no copy in between. For an empty block the
    // call is skipped, as there is no element 0 to point at.
    if (count > 0)
        texture.GetPixels(x, y, blockWidth, blockHeight, mipLevel, &ScriptingArrayElement<ImageColorF>(array, 0));
    return array;
}

void Texture2D_Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    // Once an earlier call has made the texture unreadable, a further Apply raises here.
    ReadableTexture(self).Apply(updateMipmaps, makeNoLongerReadable);
}

bool Texture2D_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr bytes)
{
    Texture2D& texture = SelfOf<Texture2D>(self);
    // Null raises, whereas an empty array goes on to the decoder as a null pointer and size 0.
    // Readability is not required for loading.
    if (bytes == nullptr)
        RaiseNullReferenceException("(null)");
    const int size = ScriptingArraySize(bytes);
    const uint8_t* data = size > 0 ? &ScriptingArrayElement<uint8_t>(bytes, 0) : nullptr;
    return LoadImageIntoTexture(texture, data, size_t(size), false);
}

void Texture2D_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const Rectf& source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    Texture2D& texture = ReadableTexture(self);
    // The permission is checked after readability and before any pixel is read, so a refused call
    // leaves the texture as it was.
    if (!IsScreenReadingAllowed())
        RaiseSecurityException(
            "Reading from the screen is not allowed when you have used a downloaded texture without proper crossdomain.xml "
            "authorization");
    // The float rectangle is truncated toward zero: a source x of 5.7 starts at column 5.
    texture.ReadPixels(0, int(source.x), int(source.y), int(source.width), int(source.height), destX, destY, false, recalculateMipMaps);
}

ScriptingArrayPtr Texture2D_EncodeToPNG(ScriptingObjectPtr self)
{
    Texture2D& texture = ReadableTexture(self);
    std::vector<uint8_t> encoded;
    // A failed encoding returns null to the script instead of raising, so callers have to test the
    // result.
    if (!texture.EncodeToPNG(encoded))
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<uint8_t>(), 1, intptr_t(encoded.size()));
    if (!encoded.empty())
        std::copy(encoded.begin(), encoded.end(), &ScriptingArrayElement<uint8_t>(array, 0));
    return array;
}

void Texture3D_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)
{
    Texture3D* texture = static_cast<Texture3D*>(Object::Produce(ClassID::Texture3D));
    texture->Reset();
    // Same order as for 2D textures: reset, create, then either destroy and raise, or bind and
    // wake.
    if (!texture->Create(width, height, depth, format, mipmap))
    {
        DestroyObjectWithChecks(texture, true);
        RaiseVelkoException("Failed to create texture because of invalid parameters.");
    }
    BindCreatedTexture(self, *texture);
}

void Texture3D_SetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int32_t mipLevel)
{
    Texture3D& texture = SelfOf<Texture3D>(self);
    // A null array counts as zero colours and does not raise; the engine is called in either case
    // and receives the count along with the pointer.
    const int count = colors != nullptr ? ScriptingArraySize(colors) : 0;
    texture.SetPixels(count, count > 0 ? &ScriptingArrayElement<ColorRGBAf>(colors, 0) : nullptr, mipLevel);
}

void Texture3D_Apply(ScriptingObjectPtr self, bool updateMipmaps)
{
    SelfOf<Texture3D>(self).Apply(updateMipmaps);
}

void RenderTexture_Internal_CreateRenderTexture(ScriptingObjectPtr self)
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
    // The mark is set before Reset and the wake-up, so both already see a script-created texture.
    texture->SetCreatedByScript(true);
    texture->Reset();
    BindCreatedTexture(self, *texture);
}

ScriptingObjectPtr RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format, int32_t readWrite,
                                              int32_t antiAliasing)
{
    // Width, height, format and readWrite pass through unchanged; the depth alone is converted,
    // for example from 16 bits to format 1.
    RenderTexture* texture = GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, DepthFormatForBits(depthBuffer), format, 2,
                                                       readWrite, antiAliasing);
    return ScriptingWrapperFor(texture);
}

void RenderTexture_ReleaseTemporary(ScriptingObjectPtr texture)
{
    // A null or already destroyed texture reaches the manager as null rather than raising here.
    ReleaseTemporaryRenderTexture(GetRenderBufferManager(), LiveObjectOf<RenderTexture>(texture));
}

int32_t RenderTexture_Internal_GetWidth(ScriptingObjectPtr self)
{
    return SelfOf<RenderTexture>(self).GetWidth();
}

int32_t RenderTexture_Internal_GetHeight(ScriptingObjectPtr self)
{
    return SelfOf<RenderTexture>(self).GetHeight();
}

void RenderTexture_Internal_SetWidth(ScriptingObjectPtr self, int32_t width)
{
    SelfOf<RenderTexture>(self).SetWidth(width);
}

void RenderTexture_Internal_SetHeight(ScriptingObjectPtr self, int32_t height)
{
    SelfOf<RenderTexture>(self).SetHeight(height);
}

void RenderTexture_Internal_SetSRGBReadWrite(ScriptingObjectPtr self, bool sRGB)
{
    SelfOf<RenderTexture>(self).SetSRGBReadWrite(sRGB);
}

void RenderTexture_set_depth(ScriptingObjectPtr self, int32_t bits)
{
    // The script speaks in bits and the engine in format numbers, so the value is converted just
    // as in RenderTexture_GetTemporary.
    SelfOf<RenderTexture>(self).SetDepthFormat(DepthFormatForBits(bits));
}

void RenderTexture_set_isPowerOfTwo(ScriptingObjectPtr self, bool)
{
    // The value is unused; the lookup remains because it raises for a dead texture.
    SelfOf<RenderTexture>(self);
}

int32_t RenderTexture_get_format(ScriptingObjectPtr self)
{
    return SelfOf<RenderTexture>(self).GetColorFormat();
}

void RenderTexture_set_format(ScriptingObjectPtr self, int32_t format)
{
    SelfOf<RenderTexture>(self).SetColorFormat(format);
}

void RenderTexture_INTERNAL_CALL_DiscardContents(ScriptingObjectPtr self)
{
    RenderTexture& texture = SelfOf<RenderTexture>(self);
    // Discarding is skipped while the texture has no surfaces, which makes the call harmless
    // before first use.
    if (texture.IsCreated())
        texture.DiscardContents();
}

void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(ScriptingObjectPtr self)
{
    SelfOf<RenderTexture>(self).MarkRestoreExpected();
}

namespace
{
// Shared body of the two buffer calls. A null or dead texture yields a default buffer without an
// error; otherwise Create runs before the surface is fetched, so the pointer is taken from a
// texture whose surfaces have been requested.
void GetBuffer(ScriptingObjectPtr self, GraphicsBindings::ScriptRenderBuffer& buffer, bool color)
{
    RenderTexture* texture = LiveObjectOf<RenderTexture>(self);
    if (texture == nullptr)
    {
        buffer = GraphicsBindings::ScriptRenderBuffer();
        return;
    }
    buffer.m_RenderTextureInstanceID = texture->GetInstanceID();
    texture->Create();
    buffer.m_BufferPtr = color ? texture->GetColorSurface() : texture->GetDepthSurface();
}
} // namespace

void RenderTexture_GetColorBuffer(ScriptingObjectPtr self, GraphicsBindings::ScriptRenderBuffer& buffer)
{
    GetBuffer(self, buffer, true);
}

void RenderTexture_GetDepthBuffer(ScriptingObjectPtr self, GraphicsBindings::ScriptRenderBuffer& buffer)
{
    GetBuffer(self, buffer, false);
}

void RenderTexture_set_active(ScriptingObjectPtr texture)
{
    // Null is a valid argument, so LiveObjectOf is used; a destroyed texture is handled exactly
    // like null.
    RenderTextureSetActiveHelper(LiveObjectOf<RenderTexture>(texture), 0, -1, 0);
}
} // namespace TextureBindings

namespace
{
using namespace TextureBindings;

// Each entry pairs a script-side name with a function fixed at compile time. A new binding needs
// its entry here as well as its function, or it cannot be found through the table.
const InternalCallEntry kRenderTextureCalls[] = {
    InternalCall<&RenderTexture_Internal_CreateRenderTexture>("Internal_CreateRenderTexture"),
    InternalCall<&RenderTexture_GetTemporary>("GetTemporary"),
    InternalCall<&RenderTexture_ReleaseTemporary>("ReleaseTemporary"),
    InternalCall<&RenderTexture_Internal_GetWidth>("Internal_GetWidth"),
    InternalCall<&RenderTexture_Internal_GetHeight>("Internal_GetHeight"),
    InternalCall<&RenderTexture_Internal_SetWidth>("Internal_SetWidth"),
    InternalCall<&RenderTexture_Internal_SetHeight>("Internal_SetHeight"),
    InternalCall<&RenderTexture_Internal_SetSRGBReadWrite>("Internal_SetSRGBReadWrite"),
    InternalCall<&RenderTexture_set_depth>("set_depth"),
    InternalCall<&RenderTexture_set_isPowerOfTwo>("set_isPowerOfTwo"),
    InternalCall<&RenderTexture_get_format>("get_format"),
    InternalCall<&RenderTexture_set_format>("set_format"),
    InternalCall<&RenderTexture_INTERNAL_CALL_DiscardContents>("INTERNAL_CALL_DiscardContents"),
    InternalCall<&RenderTexture_INTERNAL_CALL_MarkRestoreExpected>("INTERNAL_CALL_MarkRestoreExpected"),
    InternalCall<&RenderTexture_GetColorBuffer>("GetColorBuffer"),
    InternalCall<&RenderTexture_GetDepthBuffer>("GetDepthBuffer"),
    InternalCall<&RenderTexture_set_active>("set_active"),
};

const InternalCallEntry kTextureCalls[] = {
    InternalCall<&Texture_Internal_GetWidth>("Internal_GetWidth"), InternalCall<&Texture_Internal_GetHeight>("Internal_GetHeight"),
    InternalCall<&Texture_set_filterMode>("set_filterMode"),       InternalCall<&Texture_set_anisoLevel>("set_anisoLevel"),
    InternalCall<&Texture_set_wrapMode>("set_wrapMode"),           InternalCall<&Texture_get_texelSize>("get_texelSize"),
};

const InternalCallEntry kTexture2DCalls[] = {
    InternalCall<&Texture2D_Internal_Create>("Internal_Create"),
    InternalCall<&Texture2D_INTERNAL_CALL_SetPixel>("INTERNAL_CALL_SetPixel"),
    InternalCall<&Texture2D_GetPixels>("GetPixels"),
    InternalCall<&Texture2D_Apply>("Apply"),
    InternalCall<&Texture2D_LoadImage>("LoadImage"),
    InternalCall<&Texture2D_INTERNAL_CALL_ReadPixels>("INTERNAL_CALL_ReadPixels"),
    InternalCall<&Texture2D_EncodeToPNG>("EncodeToPNG"),
};

const InternalCallEntry kTexture3DCalls[] = {
    InternalCall<&Texture3D_Internal_Create>("Internal_Create"),
    InternalCall<&Texture3D_SetPixels>("SetPixels"),
    InternalCall<&Texture3D_Apply>("Apply"),
};

// The tables refer to the entry arrays above and are ordered by managed class name; a new class
// belongs at its sorted place.
const InternalCallTable kTextureTables[] = {
    MakeInternalCallTable("VelkoEngine.RenderTexture", kRenderTextureCalls),
    MakeInternalCallTable("VelkoEngine.Texture", kTextureCalls),
    MakeInternalCallTable("VelkoEngine.Texture2D", kTexture2DCalls),
    MakeInternalCallTable("VelkoEngine.Texture3D", kTexture3DCalls),
};
} // namespace

// Hands out the static array itself along with its length, so the caller borrows it and must not
// free it.
const InternalCallTable* GetTextureInternalCallTables(int& outCount)
{
    outCount = CountOf(kTextureTables);
    return kTextureTables;
}
