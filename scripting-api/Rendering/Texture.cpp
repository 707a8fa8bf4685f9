// The members of VelkoEngine.Texture, Texture2D, Texture3D and RenderTexture,
// each written once with its script names and internal call. A dead receiver
// raises the null-reference error. Pixel access to a texture that is not
// readable raises the engine's exception naming the texture.
#include <algorithm>
#include <iterator>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/Textures/Texture3D.h"
#include "Runtime/Device/Textures/VideoTexture.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Rendering/GraphicsBindings.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Rendering/TextureNative.h"
#include "scripting-api/ScriptApi.h"

int32_t TextureBindings::DepthFormatForBits(int32_t bits)
{
    if (bits < 1)
        return 0;
    return bits < 17 ? 1 : 2;
}

namespace VelkoEngine
{
namespace
{
using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;
typedef ::Texture NativeTexture;
typedef ::Texture2D NativeTexture2D;
typedef ::Texture3D NativeTexture3D;
typedef ::WebCamTexture NativeWebCamTexture;
typedef ::RenderTexture NativeRenderTexture;

NativeTexture2D& ReadableTexture(Texture2D* self)
{
    NativeTexture2D& texture = SelfOf<NativeTexture2D>(self);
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
    BindScriptingWrapperToObject(self, &texture);
    texture.AwakeAfterLoad(kAwakeCreatedFromCode);
}

// Plain textures keep their size; only render textures take a new one.
RenderTexture* AsRenderTexture(Texture* texture)
{
    return texture->m_Class->IsSubclassOf(Trellis::ClassOf<RenderTexture>()) ? static_cast<RenderTexture*>(texture) : nullptr;
}

[[noreturn]] void RaiseNotImplemented()
{
    RaiseManagedException("System", "Exception", "not implemented");
}

// A null or dead texture gives {0, null} without an error; else the
// surfaces are created first.
template <bool kColor> void RenderTextureBufferCall(ScriptingObjectPtr self, GraphicsBindings::ScriptRenderBuffer& buffer)
{
    NativeRenderTexture* texture = LiveObjectOf<NativeRenderTexture>(self);
    if (texture == nullptr)
    {
        buffer = GraphicsBindings::ScriptRenderBuffer();
        return;
    }
    buffer.m_RenderTextureInstanceID = texture->GetInstanceID();
    texture->Create();
    buffer.m_BufferPtr = kColor ? texture->GetColorSurface() : texture->GetDepthSurface();
}

typedef int32_t (*IntOfSelf)(ScriptingObjectPtr);
typedef void (*SetIntOfSelf)(ScriptingObjectPtr, int32_t);
typedef void (*SetBoolOfSelf)(ScriptingObjectPtr, bool);
typedef void (*OfSelf)(ScriptingObjectPtr);
} // namespace

// Texture.

VELKO_API_CALL_AS(Texture, "Internal_GetWidth", &Texture::width, IntOfSelf)
VELKO_API_GET(Texture, int32_t, width)
{
    return SelfOf<NativeTexture>(this).GetWidth();
}

VELKO_API_CALL_AS(Texture, "Internal_GetHeight", &Texture::height, IntOfSelf)
VELKO_API_GET(Texture, int32_t, height)
{
    return SelfOf<NativeTexture>(this).GetHeight();
}

VELKO_API_SET(Texture, int32_t, width)
{
    RenderTexture* renderTexture = AsRenderTexture(this);
    if (renderTexture == nullptr)
        RaiseNotImplemented();
    renderTexture->set_width(value);
}

VELKO_API_SET(Texture, int32_t, height)
{
    RenderTexture* renderTexture = AsRenderTexture(this);
    if (renderTexture == nullptr)
        RaiseNotImplemented();
    renderTexture->set_height(value);
}

VELKO_API_SET_CALL_AS(Texture, FilterMode, filterMode, SetIntOfSelf)
{
    SelfOf<NativeTexture>(this).SetFilterMode(int32_t(value));
}

VELKO_API_SET_CALL_AS(Texture, int32_t, anisoLevel, SetIntOfSelf)
{
    SelfOf<NativeTexture>(this).SetAnisoLevel(value);
}

VELKO_API_SET_CALL_AS(Texture, TextureWrapMode, wrapMode, SetIntOfSelf)
{
    SelfOf<NativeTexture>(this).SetWrapMode(int32_t(value));
}

VELKO_API_GET_CALL_AS(Texture, Vector2, texelSize, Vector2f (*)(ScriptingObjectPtr))
{
    const NativeTexture& texture = SelfOf<NativeTexture>(this);
    return Vector2(texture.GetTexelSizeX(), texture.GetTexelSizeY());
}

// Texture2D.

Texture2D* Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    Texture2D* texture = Trellis::New<Texture2D>();
    texture->Internal_Create(width, height, format, mipmap, linear, 0);
    return texture;
}

VELKO_API(Texture2D, void, Construct, (int32_t width, int32_t height), ".ctor")
{
    Internal_Create(width, height, TextureFormat::ARGB32, true, false, 0);
}

// Invalid sizes or formats raise "Failed to create texture because of
// invalid parameters." and leave no engine object.
VELKO_API_CALL_AS(Texture2D, "Internal_Create", &Texture2D::Internal_Create,
                  void (*)(ScriptingObjectPtr, int32_t, int32_t, int32_t, bool, bool, intptr_t))
void Texture2D::Internal_Create(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear, intptr_t nativeTexture)
{
    NativeTexture2D* texture = static_cast<NativeTexture2D*>(::Object::Produce(ClassID::Texture2D));
    texture->Reset();
    if (!texture->CreateStorage(width, height, int32_t(format), mipmap ? kTexCreateMipMap : 0, 1, nativeTexture))
    {
        DestroyObjectWithChecks(texture, true);
        RaiseVelkoException("Failed to create texture because of invalid parameters.");
    }
    texture->SetStoredColorSpace(linear ? 0 : 1);
    BindCreatedTexture(this, *texture);
}

VELKO_API_CALL_FORM_AS(Texture2D, void, SetPixel, (int32_t x, int32_t y, const Color& color),
                       void (*)(ScriptingObjectPtr, int32_t, int32_t, const ColorRGBAf&))
{
    const ColorRGBAf c = Detail::FloatsFromScript<ColorRGBAf>(color);
    ReadableTexture(this).SetPixel(0, x, y, ImageColorF{c.r, c.g, c.b, c.a});
}

// A new Color array of blockWidth x blockHeight from image 0.
VELKO_API_OVERLOAD_AS(Texture2D, Trellis::ScriptArrayOf<Color>*, GetPixels,
                      (int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel), "GetPixels", "GetPixels",
                      ScriptingArrayPtr (*)(ScriptingObjectPtr, int32_t, int32_t, int32_t, int32_t, int32_t))
{
    NativeTexture2D& texture = ReadableTexture(this);
    const int64_t count = blockWidth > 0 && blockHeight > 0 ? int64_t(blockWidth) * blockHeight : 0;
    ScriptingArrayPtr array =
        ScriptingArrayNew(FindScriptingClass(kEngineImageName, "VelkoEngine", "Color"), int(sizeof(ImageColorF)), intptr_t(count));
    if (count > 0)
        texture.GetPixels(x, y, blockWidth, blockHeight, mipLevel, &ScriptingArrayElement<ImageColorF>(array, 0));
    return static_cast<Trellis::ScriptArrayOf<Color>*>(array);
}

VELKO_API_OVERLOAD(Texture2D, Trellis::ScriptArrayOf<Color>*, GetPixels, (int32_t mipLevel), "GetPixels")
{
    // The script's shift: the count taken modulo 32, sign kept.
    const int32_t shift = mipLevel & 31;
    const int32_t mipWidth = std::max(width() >> shift, 1);
    const int32_t mipHeight = std::max(height() >> shift, 1);
    return GetPixels(0, 0, mipWidth, mipHeight, mipLevel);
}

VELKO_API_OVERLOAD(Texture2D, Trellis::ScriptArrayOf<Color>*, GetPixels, (), "GetPixels")
{
    return GetPixels(0);
}

VELKO_API_OVERLOAD(Texture2D, void, ReadPixels, (const Rect& source, int32_t destX, int32_t destY), "ReadPixels")
{
    ReadPixels(source, destX, destY, true);
}

// The current target's rectangle into image 0 at (destX, destY).
VELKO_API_CALL_AS(Texture2D, "INTERNAL_CALL_ReadPixels",
                  VELKO_API_OVERLOAD_MEMBER(Texture2D, void, ReadPixels, (const Rect&, int32_t, int32_t, bool)),
                  void (*)(ScriptingObjectPtr, const Rectf&, int32_t, int32_t, bool))
void Texture2D::ReadPixels(const Rect& source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    NativeTexture2D& texture = ReadableTexture(this);
    // The flag a refused download's texture clears: the screen may show it.
    if (!NativeTexture2D::GetReadAllowedEverywhere())
        RaiseSecurityException(
            "Reading from the screen is not allowed when you have used a downloaded texture without proper crossdomain.xml "
            "authorization");
    texture.ReadPixels(0, int(source.x()), int(source.y()), int(source.width()), int(source.height()), destX, destY,
                       gGraphicsCaps.flipReadbackY, recalculateMipMaps);
}

VELKO_API_AS(Texture2D, void, Apply, (bool updateMipmaps, bool makeNoLongerReadable), void (*)(ScriptingObjectPtr, bool, bool))
{
    ReadableTexture(this).Apply(updateMipmaps, makeNoLongerReadable);
}

// PNG or JPEG bytes; other bytes leave the question-mark image and answer false.
VELKO_API_AS(Texture2D, bool, LoadImage, (Trellis::ScriptArrayOf<uint8_t> * data), bool (*)(ScriptingObjectPtr, ScriptingArrayPtr))
{
    NativeTexture2D& texture = SelfOf<NativeTexture2D>(this);
    if (data == nullptr)
        RaiseNullReferenceException("(null)");
    const int size = ScriptingArraySize(data);
    const uint8_t* bytes = size > 0 ? &ScriptingArrayElement<uint8_t>(data, 0) : nullptr;
    return LoadImageIntoTexture(texture, bytes, size_t(size), false);
}

// A new byte array, or null when encoding fails.
VELKO_API_AS(Texture2D, Trellis::ScriptArrayOf<uint8_t>*, EncodeToPNG, (), ScriptingArrayPtr (*)(ScriptingObjectPtr))
{
    NativeTexture2D& texture = ReadableTexture(this);
    std::vector<uint8_t> encoded;
    if (!texture.EncodeToPNG(encoded))
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<uint8_t>(), 1, intptr_t(encoded.size()));
    if (!encoded.empty())
        std::copy(encoded.begin(), encoded.end(), &ScriptingArrayElement<uint8_t>(array, 0));
    return static_cast<Trellis::ScriptArrayOf<uint8_t>*>(array);
}

// WebCamTexture.

VELKO_API(WebCamTexture, void, Play, (), "Play")
{
    SelfOf<NativeWebCamTexture>(this).Play();
}

VELKO_API(WebCamTexture, void, Pause, (), "Pause")
{
    SelfOf<NativeWebCamTexture>(this).Pause();
}

VELKO_API(WebCamTexture, void, Stop, (), "Stop")
{
    SelfOf<NativeWebCamTexture>(this).Stop();
}

VELKO_API_GET(WebCamTexture, bool, isPlaying)
{
    return SelfOf<NativeWebCamTexture>(this).IsPlaying();
}

// Texture3D.

Texture3D* Texture3D::New(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap)
{
    Texture3D* texture = Trellis::New<Texture3D>();
    texture->Internal_Create(width, height, depth, format, mipmap);
    return texture;
}

// Invalid parameters raise the same exception as a 2D texture's.
VELKO_API_CALL_AS(Texture3D, "Internal_Create", &Texture3D::Internal_Create,
                  void (*)(ScriptingObjectPtr, int32_t, int32_t, int32_t, int32_t, bool))
void Texture3D::Internal_Create(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap)
{
    NativeTexture3D* texture = static_cast<NativeTexture3D*>(::Object::Produce(ClassID::Texture3D));
    texture->Reset();
    if (!texture->Create(width, height, depth, int32_t(format), mipmap))
    {
        DestroyObjectWithChecks(texture, true);
        RaiseVelkoException("Failed to create texture because of invalid parameters.");
    }
    BindCreatedTexture(this, *texture);
}

// Every voxel of a mip level (no readability check).
VELKO_API_AS(Texture3D, void, SetPixels, (Trellis::ScriptArrayOf<Color> * colors, int32_t miplevel),
             void (*)(ScriptingObjectPtr, ScriptingArrayPtr, int32_t))
{
    NativeTexture3D& texture = SelfOf<NativeTexture3D>(this);
    const int count = colors != nullptr ? ScriptingArraySize(colors) : 0;
    texture.SetPixels(count, count > 0 ? &ScriptingArrayElement<ColorRGBAf>(colors, 0) : nullptr, miplevel);
}

VELKO_API_AS(Texture3D, void, Apply, (bool updateMipmaps), SetBoolOfSelf)
{
    SelfOf<NativeTexture3D>(this).Apply(updateMipmaps);
}

// RenderTexture.

RenderTexture* RenderTexture::New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
{
    RenderTexture* texture = Trellis::New<RenderTexture>();
    texture->Internal_CreateRenderTexture();
    texture->set_width(width);
    texture->set_height(height);
    texture->set_depth(depth);
    texture->set_format(format);
    texture->Internal_SetSRGBReadWrite(QualitySettings::activeColorSpace() == ColorSpace::Linear);
    return texture;
}

VELKO_API_CALL_AS(RenderTexture, "Internal_CreateRenderTexture", &RenderTexture::Internal_CreateRenderTexture, OfSelf)
void RenderTexture::Internal_CreateRenderTexture()
{
    NativeRenderTexture* texture = static_cast<NativeRenderTexture*>(::Object::Produce(ClassID::RenderTexture));
    texture->SetCreatedByScript(true);
    texture->Reset();
    BindCreatedTexture(this, *texture);
}

VELKO_API_STATIC_AS(RenderTexture, RenderTexture*, GetTemporary,
                    (int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format, RenderTextureReadWrite readWrite,
                     int32_t antiAliasing),
                    "GetTemporary", "GetTemporary", ScriptingObjectPtr (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t))
{
    NativeRenderTexture* texture =
        GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, TextureBindings::DepthFormatForBits(depthBuffer),
                                  int32_t(format), 2, int32_t(readWrite), antiAliasing);
    return static_cast<RenderTexture*>(ScriptingWrapperFor(texture));
}

VELKO_API_STATIC_AS(RenderTexture, void, ReleaseTemporary, (RenderTexture * texture), "ReleaseTemporary", "ReleaseTemporary",
                    void (*)(ScriptingObjectPtr))
{
    ReleaseTemporaryRenderTexture(GetRenderBufferManager(), LiveObjectOf<NativeRenderTexture>(texture));
}

// Null makes the back buffer the target.
VELKO_API_STATIC_AS(RenderTexture, void, set_active, (RenderTexture * texture), "set_active", "set_active", void (*)(ScriptingObjectPtr))
{
    RenderTextureSetActiveHelper(LiveObjectOf<NativeRenderTexture>(texture), 0, -1, 0);
}

VELKO_API_CALL_AS(RenderTexture, "Internal_GetWidth", &RenderTexture::width, IntOfSelf)
VELKO_API_GET(RenderTexture, int32_t, width)
{
    return SelfOf<NativeRenderTexture>(this).GetWidth();
}

VELKO_API_CALL_AS(RenderTexture, "Internal_SetWidth", &RenderTexture::set_width, SetIntOfSelf)
VELKO_API_SET(RenderTexture, int32_t, width)
{
    SelfOf<NativeRenderTexture>(this).SetWidth(value);
}

VELKO_API_CALL_AS(RenderTexture, "Internal_GetHeight", &RenderTexture::height, IntOfSelf)
VELKO_API_GET(RenderTexture, int32_t, height)
{
    return SelfOf<NativeRenderTexture>(this).GetHeight();
}

VELKO_API_CALL_AS(RenderTexture, "Internal_SetHeight", &RenderTexture::set_height, SetIntOfSelf)
VELKO_API_SET(RenderTexture, int32_t, height)
{
    SelfOf<NativeRenderTexture>(this).SetHeight(value);
}

VELKO_API_CALL_AS(RenderTexture, "Internal_SetSRGBReadWrite", &RenderTexture::Internal_SetSRGBReadWrite, SetBoolOfSelf)
void RenderTexture::Internal_SetSRGBReadWrite(bool sRGB)
{
    SelfOf<NativeRenderTexture>(this).SetSRGBReadWrite(sRGB);
}

VELKO_API_SET_CALL_AS(RenderTexture, int32_t, depth, SetIntOfSelf)
{
    SelfOf<NativeRenderTexture>(this).SetDepthFormat(TextureBindings::DepthFormatForBits(value));
}

// The engine ignores the value.
VELKO_API_SET_CALL_AS(RenderTexture, bool, isPowerOfTwo, SetBoolOfSelf)
{
    SelfOf<NativeRenderTexture>(this);
    static_cast<void>(value);
}

VELKO_API_GET_CALL_AS(RenderTexture, RenderTextureFormat, format, IntOfSelf)
{
    return RenderTextureFormat(SelfOf<NativeRenderTexture>(this).GetColorFormat());
}

VELKO_API_SET_CALL_AS(RenderTexture, RenderTextureFormat, format, SetIntOfSelf)
{
    SelfOf<NativeRenderTexture>(this).SetColorFormat(int32_t(value));
}

VELKO_API_CALL_FORM_AS(RenderTexture, void, DiscardContents, (), OfSelf)
{
    NativeRenderTexture& texture = SelfOf<NativeRenderTexture>(this);
    if (texture.IsCreated())
        texture.DiscardContents();
}

VELKO_API_CALL_FORM_AS(RenderTexture, void, MarkRestoreExpected, (), OfSelf)
{
    SelfOf<NativeRenderTexture>(this).MarkRestoreExpected();
}

VELKO_API_INTERNAL_ROW(RenderTexture, "GetColorBuffer", &RenderTextureBufferCall<true>)
VELKO_API_GET(RenderTexture, RenderBuffer, colorBuffer)
{
    GraphicsBindings::ScriptRenderBuffer buffer;
    RenderTextureBufferCall<true>(this, buffer);
    return Detail::AsNative<RenderBuffer>(buffer);
}

VELKO_API_INTERNAL_ROW(RenderTexture, "GetDepthBuffer", &RenderTextureBufferCall<false>)
VELKO_API_GET(RenderTexture, RenderBuffer, depthBuffer)
{
    GraphicsBindings::ScriptRenderBuffer buffer;
    RenderTextureBufferCall<false>(this, buffer);
    return Detail::AsNative<RenderBuffer>(buffer);
}

namespace
{
template <class T> using TextureReg = Trellis::ClassRegistrationOf<T>;

const TextureReg<Texture> s_TextureClass(kEngineImageName, "VelkoEngine", "Texture",
                                         [](auto& c)
                                         {
                                             c.template Parent<Object>();
                                             AddScriptApiMethods<Texture>(c);
                                         });

const TextureReg<Texture2D> s_Texture2DClass(kEngineImageName, "VelkoEngine", "Texture2D",
                                             [](auto& c)
                                             {
                                                 c.template Parent<Texture>();
                                                 AddScriptApiMethods<Texture2D>(c);
                                             });

const TextureReg<Texture3D> s_Texture3DClass(kEngineImageName, "VelkoEngine", "Texture3D",
                                             [](auto& c)
                                             {
                                                 c.template Parent<Texture>();
                                                 AddScriptApiMethods<Texture3D>(c);
                                             });

const TextureReg<WebCamTexture> s_WebCamTextureClass(kEngineImageName, "VelkoEngine", "WebCamTexture",
                                                     [](auto& c)
                                                     {
                                                         c.template Parent<Texture>();
                                                         AddScriptApiMethods<WebCamTexture>(c);
                                                     });

const TextureReg<RenderTexture> s_RenderTextureClass(kEngineImageName, "VelkoEngine", "RenderTexture",
                                                     [](auto& c)
                                                     {
                                                         c.template Parent<Texture>();
                                                         AddScriptApiMethods<RenderTexture>(c);
                                                     });
} // namespace
} // namespace VelkoEngine

// In order of the managed class name, built at first use.
const InternalCallTable* GetTextureInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::RenderTexture>("VelkoEngine.RenderTexture"),
        ScriptApiInternalCalls<VelkoEngine::Texture>("VelkoEngine.Texture"),
        ScriptApiInternalCalls<VelkoEngine::Texture2D>("VelkoEngine.Texture2D"),
        ScriptApiInternalCalls<VelkoEngine::Texture3D>("VelkoEngine.Texture3D"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
