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

// Maps a depth request in bits to the engine's depth format number: zero or less gives 0, 1 to 16
// gives 1, and 17 or more gives 2. So 16 yields 1, while 24 and 32 both yield 2.
// RenderTexture::GetTemporary and RenderTexture::set_depth both convert their script value here,
// so the two ways of asking for depth agree.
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
// Inside VelkoEngine the plain name Texture means the script class, so the engine classes of the
// global namespace are reached through these aliases. An unqualified name given to SelfOf or
// LiveObjectOf would pick the script type instead of the engine type.
typedef ::Texture NativeTexture;
typedef ::Texture2D NativeTexture2D;
typedef ::Texture3D NativeTexture3D;
typedef ::WebCamTexture NativeWebCamTexture;
typedef ::RenderTexture NativeRenderTexture;

// The gate in front of 2D pixel access. SetPixel, GetPixels, ReadPixels, Apply and EncodeToPNG
// pass through it, while LoadImage goes straight to SelfOf and so also accepts a texture that is
// not readable.
NativeTexture2D& ReadableTexture(Texture2D* self)
{
    // The receiver is resolved first, so a dead object raises the null-reference error before
    // readability is asked.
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
    // The binding comes before the wake-up, so the engine object is already tied to its script
    // object when AwakeAfterLoad runs.
    BindScriptingWrapperToObject(self, &texture);
    texture.AwakeAfterLoad(kAwakeCreatedFromCode);
}

// Plain textures keep their size; only render textures take a new one.
RenderTexture* AsRenderTexture(Texture* texture)
{
    // The kind is read from the script object's own class, without asking the engine object. The
    // subclass test is what makes the static_cast valid; for other textures the result is null,
    // which the size setters of Texture turn into an exception.
    return texture->m_Class->IsSubclassOf(Trellis::ClassOf<RenderTexture>()) ? static_cast<RenderTexture*>(texture) : nullptr;
}

// Being noreturn matters to the callers: Texture::set_width and Texture::set_height use their
// pointer right after the null test, relying on this call never coming back.
[[noreturn]] void RaiseNotImplemented()
{
    RaiseManagedException("System", "Exception", "not implemented");
}

// A null or dead texture gives {0, null} without an error; else the
// surfaces are created first.
template <bool kColor> void RenderTextureBufferCall(ScriptingObjectPtr self, GraphicsBindings::ScriptRenderBuffer& buffer)
{
    // LiveObjectOf yields null where SelfOf would raise, which is what allows the quiet empty
    // answer below.
    NativeRenderTexture* texture = LiveObjectOf<NativeRenderTexture>(self);
    if (texture == nullptr)
    {
        // The whole struct is overwritten, so values the caller left in the buffer do not survive
        // for a dead texture.
        buffer = GraphicsBindings::ScriptRenderBuffer();
        return;
    }
    buffer.m_RenderTextureInstanceID = texture->GetInstanceID();
    texture->Create();
    // The surface is fetched only after Create has run. kColor is a template argument rather than
    // a parameter, so both instantiations keep the plain (self, buffer) signature under which the
    // rows register them as GetColorBuffer and GetDepthBuffer.
    buffer.m_BufferPtr = kColor ? texture->GetColorSurface() : texture->GetDepthSurface();
}

// Flat signatures for the CallAs rows further down: the receiver becomes an explicit first
// argument, and enums travel as int32_t. They cover the shapes that several rows share; rarer
// shapes are spelled out in their row.
typedef int32_t (*IntOfSelf)(ScriptingObjectPtr);
typedef void (*SetIntOfSelf)(ScriptingObjectPtr, int32_t);
typedef void (*SetBoolOfSelf)(ScriptingObjectPtr, bool);
typedef void (*OfSelf)(ScriptingObjectPtr);
} // namespace

// Texture.

int32_t Texture::width()
{
    return SelfOf<NativeTexture>(this).GetWidth();
}

int32_t Texture::height()
{
    return SelfOf<NativeTexture>(this).GetHeight();
}

// Setting a size through the base class works for render textures alone. On a Texture2D, for
// example, AsRenderTexture gives null and the script sees a System.Exception saying "not
// implemented".
void Texture::set_width(int32_t value)
{
    RenderTexture* renderTexture = AsRenderTexture(this);
    if (renderTexture == nullptr)
        RaiseNotImplemented();
    // The work is handed to the RenderTexture setter, whose SelfOf call checks that the engine
    // object is still alive.
    renderTexture->set_width(value);
}

// Follows the same path as set_width: render textures take the value, others raise the "not
// implemented" exception and stay unchanged.
void Texture::set_height(int32_t value)
{
    RenderTexture* renderTexture = AsRenderTexture(this);
    if (renderTexture == nullptr)
        RaiseNotImplemented();
    renderTexture->set_height(value);
}

void Texture::set_filterMode(FilterMode value)
{
    // The enum crosses by number, so the script's FilterMode values must stay equal to the
    // engine's. Renumbering one side would select another filter without any error.
    SelfOf<NativeTexture>(this).SetFilterMode(int32_t(value));
}

void Texture::set_anisoLevel(int32_t value)
{
    // The level is forwarded as given; no range is enforced at this point.
    SelfOf<NativeTexture>(this).SetAnisoLevel(value);
}

void Texture::set_wrapMode(TextureWrapMode value)
{
    // As with the filter mode, the number itself is the contract between the script enum and the
    // engine.
    SelfOf<NativeTexture>(this).SetWrapMode(int32_t(value));
}

Vector2 Texture::texelSize()
{
    const NativeTexture& texture = SelfOf<NativeTexture>(this);
    // The engine keeps the two components behind separate getters; they are joined here into the
    // script's Vector2, x first.
    return Vector2(texture.GetTexelSizeX(), texture.GetTexelSizeY());
}

// Texture2D.

Texture2D* Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    // Trellis::New supplies the script object and Internal_Create then attaches an engine object
    // to it. If creation fails, the exception leaves this function and the caller receives no
    // half-built texture.
    Texture2D* texture = Trellis::New<Texture2D>();
    texture->Internal_Create(width, height, format, mipmap, linear, 0);
    return texture;
}

void Texture2D::Construct(int32_t width, int32_t height)
{
    // The short constructor fixes the remaining choices: ARGB32, with mipmaps, and not linear,
    // which Internal_Create turns into stored colour space 1.
    Internal_Create(width, height, TextureFormat::ARGB32, true, false, 0);
}

// Invalid sizes or formats raise "Failed to create texture because of
// invalid parameters." and leave no engine object.
void Texture2D::Internal_Create(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear, intptr_t nativeTexture)
{
    NativeTexture2D* texture = static_cast<NativeTexture2D*>(::Object::Produce(ClassID::Texture2D));
    // Reset runs before CreateStorage, so storage is set up on an object already in its reset
    // state.
    texture->Reset();
    // The mipmap choice travels as a flag: true passes kTexCreateMipMap, false passes 0. The
    // script format is handed over by its number, and nativeTexture goes through untouched.
    if (!texture->CreateStorage(width, height, int32_t(format), mipmap ? kTexCreateMipMap : 0, 1, nativeTexture))
    {
        // The destruction must come before the raise, because the raise does not return. At this
        // point the script object has not been bound yet, so it never refers to the destroyed
        // texture.
        DestroyObjectWithChecks(texture, true);
        RaiseVelkoException("Failed to create texture because of invalid parameters.");
    }
    // Linear data is stored as 0 and other data as 1. The value is set before BindCreatedTexture,
    // so the wake-up already sees it.
    texture->SetStoredColorSpace(linear ? 0 : 1);
    BindCreatedTexture(this, *texture);
}

void Texture2D::SetPixel(int32_t x, int32_t y, const Color& color)
{
    const ColorRGBAf c = Detail::FloatsFromScript<ColorRGBAf>(color);
    // The write goes to image 0. The four channels are copied by name into the engine's pixel
    // type, so this step does not rely on the two colour structs having the same layout.
    ReadableTexture(this).SetPixel(0, x, y, ImageColorF{c.r, c.g, c.b, c.a});
}

// A new Color array of blockWidth x blockHeight from image 0.
Trellis::ScriptArrayOf<Color>* Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t mipLevel)
{
    // Readability is checked before the array is allocated, so a refused call creates no garbage
    // for the script.
    NativeTexture2D& texture = ReadableTexture(this);
    // A block with a zero or negative side counts as empty instead of producing a negative size.
    // The product is formed in 64 bits: 65536 x 65536 gives 4294967296, which a 32-bit
    // multiplication could not hold.
    const int64_t count = blockWidth > 0 && blockHeight > 0 ? int64_t(blockWidth) * blockHeight : 0;
    // Elements are sized as ImageColorF because the engine writes its pixels straight into the
    // array, so the script's Color must have that same layout of four floats.
    ScriptingArrayPtr array =
        ScriptingArrayNew(FindScriptingClass(kEngineImageName, "VelkoEngine", "Color"), int(sizeof(ImageColorF)), intptr_t(count));
    // An empty array has no element 0 whose address could be taken, so the engine call is skipped
    // and the script gets a zero-length array rather than null.
    if (count > 0)
        texture.GetPixels(x, y, blockWidth, blockHeight, mipLevel, &ScriptingArrayElement<ImageColorF>(array, 0));
    return static_cast<Trellis::ScriptArrayOf<Color>*>(array);
}

Trellis::ScriptArrayOf<Color>* Texture2D::GetPixels(int32_t mipLevel)
{
    // The script's shift: the count taken modulo 32, sign kept.
    const int32_t shift = mipLevel & 31;
    // Each level halves the size but never goes below one pixel. For a 256 x 64 texture, level 3
    // gives 32 x 8, and level 7 gives 2 x 1, since 64 >> 7 is 0 and is raised to 1.
    const int32_t mipWidth = std::max(width() >> shift, 1);
    const int32_t mipHeight = std::max(height() >> shift, 1);
    // Only the size calculation uses the masked shift; the engine receives mipLevel unmasked. With
    // mipLevel 33 the block is sized as for level 1, yet 33 is what gets passed on.
    return GetPixels(0, 0, mipWidth, mipHeight, mipLevel);
}

Trellis::ScriptArrayOf<Color>* Texture2D::GetPixels()
{
    // Without arguments the largest level is read, at the texture's full size.
    return GetPixels(0);
}

void Texture2D::ReadPixels(const Rect& source, int32_t destX, int32_t destY)
{
    // The short form always rebuilds the mipmaps; a script that copies several rectangles can pass
    // false to the longer overload until the last one.
    ReadPixels(source, destX, destY, true);
}

// The current target's rectangle into image 0 at (destX, destY).
void Texture2D::ReadPixels(const Rect& source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    // Readability is tested before permission, so a texture failing both tests reports the
    // readability error.
    NativeTexture2D& texture = ReadableTexture(this);
    // The flag a refused download's texture clears: the screen may show it.
    if (!NativeTexture2D::GetReadAllowedEverywhere())
        RaiseSecurityException(
            "Reading from the screen is not allowed when you have used a downloaded texture without proper crossdomain.xml "
            "authorization");
    // The rectangle's floats are cut toward zero, not rounded: x = 10.9 reads from column 10, and
    // a width of 99.9 copies 99 pixels. The flip flag comes from the graphics capabilities, so the
    // row order follows the device in use.
    texture.ReadPixels(0, int(source.x()), int(source.y()), int(source.width()), int(source.height()), destX, destY,
                       gGraphicsCaps.flipReadbackY, recalculateMipMaps);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // The readability check also covers a second call after makeNoLongerReadable has taken effect:
    // once the texture reports itself unreadable, Apply raises instead of uploading.
    ReadableTexture(this).Apply(updateMipmaps, makeNoLongerReadable);
}

// PNG or JPEG bytes; other bytes leave the question-mark image and answer false.
bool Texture2D::LoadImage(Trellis::ScriptArrayOf<uint8_t>* data)
{
    // SelfOf is used instead of ReadableTexture, so the texture need not be readable to have its
    // image replaced.
    NativeTexture2D& texture = SelfOf<NativeTexture2D>(this);
    // A null array is an error, but an empty one is not: it reaches the decoder as a null pointer
    // with size 0, because taking the address of element 0 would be out of range.
    if (data == nullptr)
        RaiseNullReferenceException("(null)");
    const int size = ScriptingArraySize(data);
    const uint8_t* bytes = size > 0 ? &ScriptingArrayElement<uint8_t>(data, 0) : nullptr;
    return LoadImageIntoTexture(texture, bytes, size_t(size), false);
}

// A new byte array, or null when encoding fails.
Trellis::ScriptArrayOf<uint8_t>* Texture2D::EncodeToPNG()
{
    NativeTexture2D& texture = ReadableTexture(this);
    std::vector<uint8_t> encoded;
    // Encoding goes into a native buffer first, since the length of the script array is known only
    // once the PNG is complete.
    if (!texture.EncodeToPNG(encoded))
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<uint8_t>(), 1, intptr_t(encoded.size()));
    // The guard keeps element 0 from being addressed in a zero-length array, so a successful but
    // empty result still returns an array and not null.
    if (!encoded.empty())
        std::copy(encoded.begin(), encoded.end(), &ScriptingArrayElement<uint8_t>(array, 0));
    return static_cast<Trellis::ScriptArrayOf<uint8_t>*>(array);
}

// WebCamTexture.

void WebCamTexture::Play()
{
    // Playback state lives in the engine object. Play, Pause, Stop and isPlaying keep nothing on
    // the script side, and each one raises if that object is gone.
    SelfOf<NativeWebCamTexture>(this).Play();
}

void WebCamTexture::Pause()
{
    SelfOf<NativeWebCamTexture>(this).Pause();
}

void WebCamTexture::Stop()
{
    SelfOf<NativeWebCamTexture>(this).Stop();
}

bool WebCamTexture::isPlaying()
{
    return SelfOf<NativeWebCamTexture>(this).IsPlaying();
}

// Texture3D.

Texture3D* Texture3D::New(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap)
{
    // Built in the same two steps as Texture2D::New; a failed Internal_Create raises out of here,
    // so no texture is returned.
    Texture3D* texture = Trellis::New<Texture3D>();
    texture->Internal_Create(width, height, depth, format, mipmap);
    return texture;
}

// Invalid parameters raise the same exception as a 2D texture's.
void Texture3D::Internal_Create(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap)
{
    NativeTexture3D* texture = static_cast<NativeTexture3D*>(::Object::Produce(ClassID::Texture3D));
    texture->Reset();
    // On failure the unbound engine object is destroyed before the raise, which does not return.
    // Binding and waking follow only after Create has succeeded.
    if (!texture->Create(width, height, depth, int32_t(format), mipmap))
    {
        DestroyObjectWithChecks(texture, true);
        RaiseVelkoException("Failed to create texture because of invalid parameters.");
    }
    BindCreatedTexture(this, *texture);
}

// Every voxel of a mip level (no readability check).
void Texture3D::SetPixels(Trellis::ScriptArrayOf<Color>* colors, int32_t miplevel)
{
    NativeTexture3D& texture = SelfOf<NativeTexture3D>(this);
    // A null array is treated like an empty one and raises nothing here; the engine is still
    // called, with count 0 and a null pointer. The receiver was resolved before this, so a dead
    // texture raises whatever the array is.
    const int count = colors != nullptr ? ScriptingArraySize(colors) : 0;
    texture.SetPixels(count, count > 0 ? &ScriptingArrayElement<ColorRGBAf>(colors, 0) : nullptr, miplevel);
}

void Texture3D::Apply(bool updateMipmaps)
{
    SelfOf<NativeTexture3D>(this).Apply(updateMipmaps);
}

// RenderTexture.

RenderTexture* RenderTexture::New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
{
    // The engine object has to be attached first, because every setter that follows looks it up
    // through SelfOf and would raise on an unbound script object.
    RenderTexture* texture = Trellis::New<RenderTexture>();
    texture->Internal_CreateRenderTexture();
    texture->set_width(width);
    texture->set_height(height);
    texture->set_depth(depth);
    texture->set_format(format);
    // The sRGB flag is derived, not passed in: it is true when the project's active colour space
    // is Linear and false otherwise.
    texture->Internal_SetSRGBReadWrite(QualitySettings::activeColorSpace() == ColorSpace::Linear);
    return texture;
}

void RenderTexture::Internal_CreateRenderTexture()
{
    NativeRenderTexture* texture = static_cast<NativeRenderTexture*>(::Object::Produce(ClassID::RenderTexture));
    // The script-created mark is set before Reset and before the wake-up, so both run on an object
    // already marked.
    texture->SetCreatedByScript(true);
    texture->Reset();
    BindCreatedTexture(this, *texture);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
                                           RenderTextureReadWrite readWrite, int32_t antiAliasing)
{
    // The texture comes from the render buffer manager rather than being produced here, and
    // ReleaseTemporary hands it back to the same manager. The depth request is converted from
    // bits, so 24 arrives as format 2; the colour format and readWrite go over by number.
    NativeRenderTexture* texture =
        GetTemporaryRenderTexture(GetRenderBufferManager(), width, height, TextureBindings::DepthFormatForBits(depthBuffer),
                                  int32_t(format), 2, int32_t(readWrite), antiAliasing);
    // The manager returns an engine object, so the script receives whatever wrapper
    // ScriptingWrapperFor supplies for it.
    return static_cast<RenderTexture*>(ScriptingWrapperFor(texture));
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture)
{
    // LiveObjectOf turns a null or dead argument into a null pointer, so this function itself
    // raises nothing for it; the manager receives that null.
    ReleaseTemporaryRenderTexture(GetRenderBufferManager(), LiveObjectOf<NativeRenderTexture>(texture));
}

// Null makes the back buffer the target.
void RenderTexture::set_active(RenderTexture* texture)
{
    // The argument is resolved with LiveObjectOf because null is a meaningful value here. A
    // destroyed texture resolves to null too, and therefore also selects the back buffer.
    RenderTextureSetActiveHelper(LiveObjectOf<NativeRenderTexture>(texture), 0, -1, 0);
}

int32_t RenderTexture::width()
{
    return SelfOf<NativeRenderTexture>(this).GetWidth();
}

void RenderTexture::set_width(int32_t value)
{
    SelfOf<NativeRenderTexture>(this).SetWidth(value);
}

int32_t RenderTexture::height()
{
    return SelfOf<NativeRenderTexture>(this).GetHeight();
}

void RenderTexture::set_height(int32_t value)
{
    SelfOf<NativeRenderTexture>(this).SetHeight(value);
}

void RenderTexture::Internal_SetSRGBReadWrite(bool sRGB)
{
    SelfOf<NativeRenderTexture>(this).SetSRGBReadWrite(sRGB);
}

void RenderTexture::set_depth(int32_t value)
{
    // The property takes bits while the engine stores a format number, so a script setting 20 gets
    // format 2, the same as for 24.
    SelfOf<NativeRenderTexture>(this).SetDepthFormat(TextureBindings::DepthFormatForBits(value));
}

// The engine ignores the value.
void RenderTexture::set_isPowerOfTwo(bool value)
{
    // The result is dropped on purpose: the call remains for its check, so that setting the
    // property on a dead texture raises like the other setters.
    SelfOf<NativeRenderTexture>(this);
    static_cast<void>(value);
}

RenderTextureFormat RenderTexture::format()
{
    // The engine's number is cast straight to the script enum, the inverse of the cast in
    // set_format, so both sides must number the formats alike.
    return RenderTextureFormat(SelfOf<NativeRenderTexture>(this).GetColorFormat());
}

void RenderTexture::set_format(RenderTextureFormat value)
{
    SelfOf<NativeRenderTexture>(this).SetColorFormat(int32_t(value));
}

void RenderTexture::DiscardContents()
{
    NativeRenderTexture& texture = SelfOf<NativeRenderTexture>(this);
    // A render texture without surfaces has nothing to discard, so the call does nothing then. The
    // receiver check has already run, so a dead texture still raises.
    if (texture.IsCreated())
        texture.DiscardContents();
}

void RenderTexture::MarkRestoreExpected()
{
    SelfOf<NativeRenderTexture>(this).MarkRestoreExpected();
}

RenderBuffer RenderTexture::colorBuffer()
{
    GraphicsBindings::ScriptRenderBuffer buffer;
    // The property shares its body with the GetColorBuffer internal call, so a dead texture yields
    // the empty buffer here too instead of an exception.
    RenderTextureBufferCall<true>(this, buffer);
    return Detail::AsNative<RenderBuffer>(buffer);
}

RenderBuffer RenderTexture::depthBuffer()
{
    GraphicsBindings::ScriptRenderBuffer buffer;
    // False selects the depth surface; the handling of dead textures and the creation of surfaces
    // are the same as for colorBuffer.
    RenderTextureBufferCall<false>(this, buffer);
    return Detail::AsNative<RenderBuffer>(buffer);
}

namespace
{
template <class T> using TextureReg = Trellis::ClassRegistrationOf<T>;

// Each registration names the managed class and then, in the callback, its parent and its methods.
// The callback takes a generic parameter, so the member call needs the word template for the
// compiler to parse Parent<...> as a template.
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

// The parent given here is what the subclass test in AsRenderTexture depends on when a
// RenderTexture is handled as a plain Texture.
const TextureReg<RenderTexture> s_RenderTextureClass(kEngineImageName, "VelkoEngine", "RenderTexture",
                                                     [](auto& c)
                                                     {
                                                         c.template Parent<Texture>();
                                                         AddScriptApiMethods<RenderTexture>(c);
                                                     });
} // namespace

// CallAs rows give a member a flat signature under its internal call name, and Method rows publish
// it under its script name. A member needing both has two rows, and the names can differ: width is
// Internal_GetWidth in one and get_width in the other.
static const ScriptApiRows<Texture> s_TextureRows{
    ScriptApiRow::CallAs<&Texture::width, IntOfSelf>("Internal_GetWidth"),
    ScriptApiRow::Method<&Texture::width>("get_width"),
    ScriptApiRow::CallAs<&Texture::height, IntOfSelf>("Internal_GetHeight"),
    ScriptApiRow::Method<&Texture::height>("get_height"),
    ScriptApiRow::Method<&Texture::set_width>("set_width"),
    ScriptApiRow::Method<&Texture::set_height>("set_height"),
    ScriptApiRow::CallAs<&Texture::set_filterMode, SetIntOfSelf>("set_filterMode"),
    ScriptApiRow::Method<&Texture::set_filterMode>("set_filterMode"),
    ScriptApiRow::CallAs<&Texture::set_anisoLevel, SetIntOfSelf>("set_anisoLevel"),
    ScriptApiRow::Method<&Texture::set_anisoLevel>("set_anisoLevel"),
    ScriptApiRow::CallAs<&Texture::set_wrapMode, SetIntOfSelf>("set_wrapMode"),
    ScriptApiRow::Method<&Texture::set_wrapMode>("set_wrapMode"),
    ScriptApiRow::CallAs<&Texture::texelSize, Vector2f (*)(ScriptingObjectPtr)>("get_texelSize"),
    ScriptApiRow::Method<&Texture::texelSize>("get_texelSize"),
};

// Overloaded members need the static_cast, since the bare name GetPixels or ReadPixels does not
// say which overload is meant. Only the fullest overload has an internal call row; the shorter
// ones are script methods that end up calling it.
static const ScriptApiRows<Texture2D> s_Texture2DRows{
    ScriptApiRow::Method<&Texture2D::Construct>(".ctor"),
    ScriptApiRow::CallAs<&Texture2D::Internal_Create, void (*)(ScriptingObjectPtr, int32_t, int32_t, int32_t, bool, bool, intptr_t)>(
        "Internal_Create"),
    ScriptApiRow::CallAs<&Texture2D::SetPixel, void (*)(ScriptingObjectPtr, int32_t, int32_t, const ColorRGBAf&)>("INTERNAL_CALL_SetPixel"),
    ScriptApiRow::Method<&Texture2D::SetPixel>("SetPixel"),
    ScriptApiRow::CallAs<static_cast<Trellis::ScriptArrayOf<Color>* (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, int32_t)>(
                             &Texture2D::GetPixels),
                         ScriptingArrayPtr (*)(ScriptingObjectPtr, int32_t, int32_t, int32_t, int32_t, int32_t)>("GetPixels"),
    ScriptApiRow::Method<static_cast<Trellis::ScriptArrayOf<Color>* (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, int32_t)>(
        &Texture2D::GetPixels)>("GetPixels"),
    ScriptApiRow::Method<static_cast<Trellis::ScriptArrayOf<Color>* (Texture2D::*)(int32_t)>(&Texture2D::GetPixels)>("GetPixels"),
    ScriptApiRow::Method<static_cast<Trellis::ScriptArrayOf<Color>* (Texture2D::*)()>(&Texture2D::GetPixels)>("GetPixels"),
    ScriptApiRow::Method<static_cast<void (Texture2D::*)(const Rect&, int32_t, int32_t)>(&Texture2D::ReadPixels)>("ReadPixels"),
    ScriptApiRow::CallAs<static_cast<void (Texture2D::*)(const Rect&, int32_t, int32_t, bool)>(&Texture2D::ReadPixels),
                         void (*)(ScriptingObjectPtr, const Rectf&, int32_t, int32_t, bool)>("INTERNAL_CALL_ReadPixels"),
    ScriptApiRow::CallAs<&Texture2D::Apply, void (*)(ScriptingObjectPtr, bool, bool)>("Apply"),
    ScriptApiRow::Method<&Texture2D::Apply>("Apply"),
    ScriptApiRow::CallAs<&Texture2D::LoadImage, bool (*)(ScriptingObjectPtr, ScriptingArrayPtr)>("LoadImage"),
    ScriptApiRow::Method<&Texture2D::LoadImage>("LoadImage"),
    ScriptApiRow::CallAs<&Texture2D::EncodeToPNG, ScriptingArrayPtr (*)(ScriptingObjectPtr)>("EncodeToPNG"),
    ScriptApiRow::Method<&Texture2D::EncodeToPNG>("EncodeToPNG"),
};

// These members have Method rows only, and the class accordingly has no entry among the internal
// call tables at the end.
static const ScriptApiRows<WebCamTexture> s_WebCamTextureRows{
    ScriptApiRow::Method<&WebCamTexture::Play>("Play"),
    ScriptApiRow::Method<&WebCamTexture::Pause>("Pause"),
    ScriptApiRow::Method<&WebCamTexture::Stop>("Stop"),
    ScriptApiRow::Method<&WebCamTexture::isPlaying>("get_isPlaying"),
};

static const ScriptApiRows<Texture3D> s_Texture3DRows{
    ScriptApiRow::CallAs<&Texture3D::Internal_Create, void (*)(ScriptingObjectPtr, int32_t, int32_t, int32_t, int32_t, bool)>(
        "Internal_Create"),
    ScriptApiRow::CallAs<&Texture3D::SetPixels, void (*)(ScriptingObjectPtr, ScriptingArrayPtr, int32_t)>("SetPixels"),
    ScriptApiRow::Method<&Texture3D::SetPixels>("SetPixels"),
    ScriptApiRow::CallAs<&Texture3D::Apply, SetBoolOfSelf>("Apply"),
    ScriptApiRow::Method<&Texture3D::Apply>("Apply"),
};

// GetTemporary, ReleaseTemporary and set_active have no receiver, so they use StaticCallAs, whose
// signature lacks the leading self argument. The buffer calls use Internal directly because
// RenderTextureBufferCall already has a flat signature.
static const ScriptApiRows<RenderTexture> s_RenderTextureRows{
    ScriptApiRow::CallAs<&RenderTexture::Internal_CreateRenderTexture, OfSelf>("Internal_CreateRenderTexture"),
    ScriptApiRow::StaticCallAs<&RenderTexture::GetTemporary, ScriptingObjectPtr (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
        "GetTemporary"),
    ScriptApiRow::MethodOnly<&RenderTexture::GetTemporary>("GetTemporary"),
    ScriptApiRow::StaticCallAs<&RenderTexture::ReleaseTemporary, void (*)(ScriptingObjectPtr)>("ReleaseTemporary"),
    ScriptApiRow::MethodOnly<&RenderTexture::ReleaseTemporary>("ReleaseTemporary"),
    ScriptApiRow::StaticCallAs<&RenderTexture::set_active, void (*)(ScriptingObjectPtr)>("set_active"),
    ScriptApiRow::MethodOnly<&RenderTexture::set_active>("set_active"),
    ScriptApiRow::CallAs<&RenderTexture::width, IntOfSelf>("Internal_GetWidth"),
    ScriptApiRow::Method<&RenderTexture::width>("get_width"),
    ScriptApiRow::CallAs<&RenderTexture::set_width, SetIntOfSelf>("Internal_SetWidth"),
    ScriptApiRow::Method<&RenderTexture::set_width>("set_width"),
    ScriptApiRow::CallAs<&RenderTexture::height, IntOfSelf>("Internal_GetHeight"),
    ScriptApiRow::Method<&RenderTexture::height>("get_height"),
    ScriptApiRow::CallAs<&RenderTexture::set_height, SetIntOfSelf>("Internal_SetHeight"),
    ScriptApiRow::Method<&RenderTexture::set_height>("set_height"),
    ScriptApiRow::CallAs<&RenderTexture::Internal_SetSRGBReadWrite, SetBoolOfSelf>("Internal_SetSRGBReadWrite"),
    ScriptApiRow::CallAs<&RenderTexture::set_depth, SetIntOfSelf>("set_depth"),
    ScriptApiRow::Method<&RenderTexture::set_depth>("set_depth"),
    ScriptApiRow::CallAs<&RenderTexture::set_isPowerOfTwo, SetBoolOfSelf>("set_isPowerOfTwo"),
    ScriptApiRow::Method<&RenderTexture::set_isPowerOfTwo>("set_isPowerOfTwo"),
    ScriptApiRow::CallAs<&RenderTexture::format, IntOfSelf>("get_format"),
    ScriptApiRow::Method<&RenderTexture::format>("get_format"),
    ScriptApiRow::CallAs<&RenderTexture::set_format, SetIntOfSelf>("set_format"),
    ScriptApiRow::Method<&RenderTexture::set_format>("set_format"),
    ScriptApiRow::CallAs<&RenderTexture::DiscardContents, OfSelf>("INTERNAL_CALL_DiscardContents"),
    ScriptApiRow::Method<&RenderTexture::DiscardContents>("DiscardContents"),
    ScriptApiRow::CallAs<&RenderTexture::MarkRestoreExpected, OfSelf>("INTERNAL_CALL_MarkRestoreExpected"),
    ScriptApiRow::Method<&RenderTexture::MarkRestoreExpected>("MarkRestoreExpected"),
    ScriptApiRow::Internal<&RenderTextureBufferCall<true>>("GetColorBuffer"),
    ScriptApiRow::Method<&RenderTexture::colorBuffer>("get_colorBuffer"),
    ScriptApiRow::Internal<&RenderTextureBufferCall<false>>("GetDepthBuffer"),
    ScriptApiRow::Method<&RenderTexture::depthBuffer>("get_depthBuffer"),
};

} // namespace VelkoEngine

// In order of the managed class name, built at first use.
const InternalCallTable* GetTextureInternalCallTables(int& outCount)
{
    // Being a function-local static, the array is built once and outlives the call, so the
    // returned pointer stays valid and must not be freed by the caller.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::RenderTexture>("VelkoEngine.RenderTexture"),
        ScriptApiInternalCalls<VelkoEngine::Texture>("VelkoEngine.Texture"),
        ScriptApiInternalCalls<VelkoEngine::Texture2D>("VelkoEngine.Texture2D"),
        ScriptApiInternalCalls<VelkoEngine::Texture3D>("VelkoEngine.Texture3D"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
