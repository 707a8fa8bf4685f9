#include "scripting-api/Rendering/GraphicsScriptClasses.h"

#include <cstddef>
#include <string>
#include <utility>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Input/DisplayServices.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathCommon.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/Rendering/DisplayBindings.h"
#include "scripting-api/Rendering/GraphicsBindings.h"
#include "scripting-api/Rendering/RendererBindings.h"
#include "scripting-api/Rendering/TextureBindings.h"

namespace VelkoEngine
{
using namespace GraphicsBindings;
using Detail::AsNative;
using Detail::FloatsFromScript;

static_assert(sizeof(InternalDrawTextureArguments) == sizeof(GraphicsBindings::InternalDrawTextureArguments) &&
                  offsetof(InternalDrawTextureArguments, color) == offsetof(GraphicsBindings::InternalDrawTextureArguments, color) &&
                  offsetof(InternalDrawTextureArguments, mat) == offsetof(GraphicsBindings::InternalDrawTextureArguments, mat),
              "the script and the engine share the draw-texture arguments' layout");

void GL::Begin(int32_t mode)
{
    GL_Begin(mode);
}
void GL::End()
{
    GL_End();
}
void GL::Vertex3(float x, float y, float z)
{
    GL_Vertex3(x, y, z);
}
void GL::TexCoord2(float x, float y)
{
    GL_TexCoord2(x, y);
}
void GL::MultiTexCoord2(int32_t unit, float x, float y)
{
    GL_MultiTexCoord2(unit, x, y);
}
void GL::LoadOrtho()
{
    GL_LoadOrtho();
}
void GL::LoadProjectionMatrix(const Matrix4x4& matrix)
{
    GL_INTERNAL_CALL_LoadProjectionMatrix(AsNative<Matrix4x4f>(matrix));
}
void GL::LoadIdentity()
{
    GL_LoadIdentity();
}
void GL::PushMatrix()
{
    GL_PushMatrix();
}
void GL::PopMatrix()
{
    GL_PopMatrix();
}
Matrix4x4 GL::GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture)
{
    return AsNative<Matrix4x4>(GL_INTERNAL_CALL_GetGPUProjectionMatrix(AsNative<Matrix4x4f>(projection), renderIntoTexture));
}
void GL::SetRevertBackfacing(bool revertBackFaces)
{
    GL_SetRevertBackfacing(revertBackFaces);
}
void GL::Clear(bool clearDepth, bool clearColor, const Color& backgroundColor, float depth)
{
    GL_INTERNAL_CALL_Internal_Clear(clearDepth, clearColor, FloatsFromScript<ColorRGBAf>(backgroundColor), depth);
}
void GL::ClearWithSkybox(bool clearDepth, Camera* camera)
{
    GL_ClearWithSkybox(clearDepth, reinterpret_cast<ScriptingObjectPtr>(camera));
}

ComputeBuffer* ComputeBuffer::New(int32_t count, int32_t stride, ComputeBufferType type)
{
    ComputeBuffer* buffer = Trellis::New<ComputeBuffer>();
    buffer->m_Ptr = nullptr;
    ComputeBuffer_InitBuffer(buffer, count, stride, int32_t(type));
    return buffer;
}
void ComputeBuffer::Dispose()
{
    Dispose(true);
}
void ComputeBuffer::Dispose(bool)
{
    ComputeBuffer_DestroyBuffer(this);
    m_Ptr = nullptr;
}
void ComputeBuffer::SetDataBytes(ScriptingArrayPtr data, int32_t elementSize)
{
    if (data == nullptr)
        RaiseNullReferenceException("%s", "");
    ComputeBuffer_InternalSetData(this, data, elementSize);
}
void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int32_t destinationOffset)
{
    ComputeBuffer_CopyCount(source, destination, destinationOffset);
}

void Graphics::DrawMeshNow(Mesh* mesh, const Matrix4x4& matrix, int32_t materialIndex)
{
    Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(mesh, AsNative<Matrix4x4f>(matrix), materialIndex);
}
void Graphics::DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset)
{
    Graphics_DrawProceduralIndirect(int32_t(topology), bufferWithArgs, argsOffset);
}
void Graphics::DrawTexture(InternalDrawTextureArguments& arguments)
{
    Graphics_DrawTexture(reinterpret_cast<const GraphicsBindings::InternalDrawTextureArguments&>(arguments));
}
void Graphics::Blit(Texture* source, RenderTexture* destination)
{
    Graphics_Blit(source, destination);
}
void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass)
{
    Graphics_Internal_BlitMaterial(source, destination, material, pass, true);
}
void Graphics::BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, Trellis::ScriptArrayOf<Vector2>* offsets)
{
    Graphics_Internal_BlitMultiTap(source, destination, material, offsets);
}
void Graphics::SetRenderTarget(RenderTexture* target)
{
    SetRenderTargetImpl(target, 0, -1);
}
void Graphics::SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
{
    SetRenderTargetImpl(colorBuffer, depthBuffer, 0, -1);
}
void Graphics::SetRenderTargetImpl(RenderTexture* target, int32_t mipLevel, int32_t face)
{
    if (!Object::op_Implicit(target))
    {
        Graphics_Internal_SetNullRT();
        return;
    }
    SetRenderTargetImpl(target->colorBuffer(), target->depthBuffer(), mipLevel, face);
}
void Graphics::SetRenderTargetImpl(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel, int32_t face)
{
    Graphics_Internal_SetRTSimple(AsNative<ScriptRenderBuffer>(colorBuffer), AsNative<ScriptRenderBuffer>(depthBuffer), mipLevel, face);
}
void Graphics::SetRandomWriteTarget(int32_t index, ComputeBuffer* buffer)
{
    Graphics_Internal_SetRandomWriteTargetBuffer(index, buffer);
}
void Graphics::ClearRandomWriteTargets()
{
    Graphics_ClearRandomWriteTargets();
}

void Gizmos::DrawLine(const Vector3& from, const Vector3& to)
{
    Gizmos_INTERNAL_CALL_DrawLine(FloatsFromScript<Vector3f>(from), FloatsFromScript<Vector3f>(to));
}
void Gizmos::DrawWireCube(const Vector3& center, const Vector3& size)
{
    Gizmos_INTERNAL_CALL_DrawWireCube(FloatsFromScript<Vector3f>(center), FloatsFromScript<Vector3f>(size));
}
void Gizmos::DrawCube(const Vector3& center, const Vector3& size)
{
    Gizmos_INTERNAL_CALL_DrawCube(FloatsFromScript<Vector3f>(center), FloatsFromScript<Vector3f>(size));
}
Color Gizmos::color()
{
    ColorRGBAf value;
    Gizmos_INTERNAL_get_color(value);
    return AsNative<Color>(value);
}
void Gizmos::set_color(const Color& value)
{
    Gizmos_INTERNAL_set_color(FloatsFromScript<ColorRGBAf>(value));
}
void Gizmos::set_matrix(const Matrix4x4& value)
{
    Gizmos_INTERNAL_set_matrix(AsNative<Matrix4x4f>(value));
}

ScriptingStringPtr Resolution::ToString() const
{
    return Detail::ToScriptString(std::to_string(m_Width) + " x " + std::to_string(m_Height) + " @ " + std::to_string(m_RefreshRate) +
                                  "Hz");
}

int32_t BoneWeight::GetHashCode() const
{
    using Detail::FloatBits;
    using Detail::ShiftLeft;
    return m_BoneIndex0 ^ ShiftLeft(m_BoneIndex1, 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^ ShiftLeft(FloatBits(m_Weight0), 5) ^
           ShiftLeft(FloatBits(m_Weight1), 4) ^ (FloatBits(m_Weight2) >> 4) ^ (FloatBits(m_Weight3) >> 3);
}

bool BoneWeight::EqualsValue(const BoneWeight& o) const
{
    using Detail::FloatEquals;
    return m_BoneIndex0 == o.m_BoneIndex0 && m_BoneIndex1 == o.m_BoneIndex1 && m_BoneIndex2 == o.m_BoneIndex2 &&
           m_BoneIndex3 == o.m_BoneIndex3 && FloatEquals(m_Weight0, o.m_Weight0) && FloatEquals(m_Weight1, o.m_Weight1) &&
           FloatEquals(m_Weight2, o.m_Weight2) && FloatEquals(m_Weight3, o.m_Weight3);
}

bool BoneWeight::Equals(Trellis::ScriptObject* other) const
{
    const BoneWeight* value = Detail::UnboxAs<BoneWeight>(other);
    return value != nullptr && EqualsValue(*value);
}

bool BoneWeight::op_Equality(const BoneWeight& lhs, const BoneWeight& rhs)
{
    if (lhs.m_BoneIndex0 != rhs.m_BoneIndex0 || lhs.m_BoneIndex1 != rhs.m_BoneIndex1 || lhs.m_BoneIndex2 != rhs.m_BoneIndex2 ||
        lhs.m_BoneIndex3 != rhs.m_BoneIndex3)
        return false;
    const float d[4] = {lhs.m_Weight0 - rhs.m_Weight0, lhs.m_Weight1 - rhs.m_Weight1, lhs.m_Weight2 - rhs.m_Weight2,
                        lhs.m_Weight3 - rhs.m_Weight3};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3] < Detail::kVectorEqualityTolerance;
}

Texture2D* Sprite::texture()
{
    return static_cast<Texture2D*>(RendererBindings::Sprite_get_texture(this));
}
Rect Sprite::textureRect()
{
    return AsNative<Rect>(RendererBindings::Sprite_get_textureRect(this));
}

void SpriteRenderer::set_sprite(Sprite* value)
{
    RendererBindings::SpriteRenderer_SetSprite_INTERNAL(this, value);
}

namespace
{
uint32_t s_DisplaysHandle = 0;
uint32_t s_MainDisplayHandle = 0;
constexpr int kMaxDisplayHandlers = 32;
Display::DisplaysUpdatedHandler s_DisplayHandlers[kMaxDisplayHandlers] = {};
int s_DisplayHandlerCount = 0;

Display* NewDisplay(intptr_t handle)
{
    Display* display = Trellis::New<Display>();
    display->nativeDisplay = reinterpret_cast<void*>(handle);
    return display;
}

// Pinned: the list and the main display are held from native memory.
void Hold(uint32_t& handle, Trellis::ScriptObject* object)
{
    if (handle != 0)
        Trellis::FreeHandle(handle);
    handle = Trellis::NewPinnedHandle(object);
}

// The list before the shell's first one: one placeholder display.
void EnsureDisplayList()
{
    if (s_DisplaysHandle != 0)
        return;
    Trellis::ScriptArray* list = Trellis::NewArray(Trellis::ClassOf<Display>(), 1);
    Display* placeholder = NewDisplay(0);
    ScriptingArrayElement<Display*>(list, 0) = placeholder;
    Hold(s_DisplaysHandle, list);
    Hold(s_MainDisplayHandle, placeholder);
}

intptr_t HandleOf(const Display* display)
{
    return reinterpret_cast<intptr_t>(display->nativeDisplay);
}
} // namespace

Trellis::ScriptArrayOf<Display*>* Display::displays()
{
    EnsureDisplayList();
    return static_cast<Trellis::ScriptArrayOf<Display*>*>(static_cast<Trellis::ScriptArray*>(Trellis::GetHandleTarget(s_DisplaysHandle)));
}

Display* Display::main()
{
    EnsureDisplayList();
    return static_cast<Display*>(Trellis::GetHandleTarget(s_MainDisplayHandle));
}

void Display::add_onDisplaysUpdated(DisplaysUpdatedHandler handler)
{
    if (handler == nullptr)
        return;
    if (s_DisplayHandlerCount == kMaxDisplayHandlers)
        RaiseArgumentException("The displays-updated event holds at most %d handlers.", kMaxDisplayHandlers);
    s_DisplayHandlers[s_DisplayHandlerCount++] = handler;
}

void Display::remove_onDisplaysUpdated(DisplaysUpdatedHandler handler)
{
    for (int i = s_DisplayHandlerCount - 1; i >= 0; --i)
        if (s_DisplayHandlers[i] == handler)
        {
            for (int j = i + 1; j < s_DisplayHandlerCount; ++j)
                s_DisplayHandlers[j - 1] = s_DisplayHandlers[j];
            --s_DisplayHandlerCount;
            return;
        }
}

namespace
{
// (width, height) of the display's surface; the rendering and the system
// sizes are the same query on this platform.
std::pair<int32_t, int32_t> ExtentsOf(const Display* display, bool system)
{
    int32_t width = 0, height = 0;
    if (system)
        DisplayBindings::Display_GetSystemExtImpl(HandleOf(display), width, height);
    else
        DisplayBindings::Display_GetRenderingExtImpl(HandleOf(display), width, height);
    return {width, height};
}
} // namespace

int32_t Display::renderingWidth()
{
    return ExtentsOf(this, false).first;
}
int32_t Display::renderingHeight()
{
    return ExtentsOf(this, false).second;
}
int32_t Display::systemWidth()
{
    return ExtentsOf(this, true).first;
}
int32_t Display::systemHeight()
{
    return ExtentsOf(this, true).second;
}
namespace
{
// (colour, depth) of the display's surface.
std::pair<RenderBuffer, RenderBuffer> BuffersOf(const Display* display)
{
    ScriptRenderBuffer color, depth;
    DisplayBindings::Display_GetRenderingBuffersImpl(HandleOf(display), color, depth);
    return {AsNative<RenderBuffer>(color), AsNative<RenderBuffer>(depth)};
}
} // namespace

RenderBuffer Display::colorBuffer()
{
    return BuffersOf(this).first;
}
RenderBuffer Display::depthBuffer()
{
    return BuffersOf(this).second;
}
void Display::Activate(int32_t width, int32_t height, int32_t refreshRate)
{
    DisplayBindings::Display_ActivateDisplayImpl(HandleOf(this), width, height, refreshRate);
}
void Display::SetParams(int32_t width, int32_t height, int32_t x, int32_t y)
{
    DisplayBindings::Display_SetParamsImpl(HandleOf(this), width, height, x, y);
}
void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    DisplayBindings::Display_SetRenderingResolutionImpl(HandleOf(this), width, height);
}
Vector3 Display::RelativeMouseAt(const Vector3& inputMouseCoordinates)
{
    int32_t rx = 0, ry = 0;
    const int32_t display =
        DisplayBindings::Display_RelativeMouseAtImpl(int32_t(inputMouseCoordinates.x), int32_t(inputMouseCoordinates.y), rx, ry);
    return Vector3(float(rx), float(ry), float(display));
}

void Display::RecreateDisplayList(const intptr_t* handles, int count)
{
    EnsureDisplayList();
    const int length = handles != nullptr && count > 0 ? count : 0;
    Trellis::ScriptArray* list = Trellis::NewArray(Trellis::ClassOf<Display>(), length);
    Hold(s_DisplaysHandle, list);
    for (int i = 0; i < length; ++i)
        ScriptingArrayElement<Display*>(list, i) = NewDisplay(handles[i]);
    if (length == 0)
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    Hold(s_MainDisplayHandle, ScriptingArrayElement<Display*>(list, 0));
}

void Display::FireDisplaysUpdated()
{
    // A copy: a handler may add or remove handlers.
    Display::DisplaysUpdatedHandler handlers[kMaxDisplayHandlers];
    const int count = s_DisplayHandlerCount;
    for (int i = 0; i < count; ++i)
        handlers[i] = s_DisplayHandlers[i];
    for (int i = 0; i < count; ++i)
        handlers[i]();
}

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

const Reg<MeshTopology> s_MeshTopology(kEngineImageName, "VelkoEngine", "MeshTopology",
                                       [](auto& c)
                                       {
                                           c.EnumValue("Triangles", MeshTopology::Triangles);
                                           c.EnumValue("Quads", MeshTopology::Quads);
                                           c.EnumValue("Lines", MeshTopology::Lines);
                                           c.EnumValue("LineStrip", MeshTopology::LineStrip);
                                           c.EnumValue("Points", MeshTopology::Points);
                                       });

const Reg<ComputeBufferType> s_ComputeBufferType(kEngineImageName, "VelkoEngine", "ComputeBufferType",
                                                 [](auto& c)
                                                 {
                                                     c.EnumValue("Default", ComputeBufferType::Default);
                                                     c.EnumValue("Raw", ComputeBufferType::Raw);
                                                     c.EnumValue("Append", ComputeBufferType::Append);
                                                     c.EnumValue("Counter", ComputeBufferType::Counter);
                                                     c.EnumValue("DrawIndirect", ComputeBufferType::DrawIndirect);
                                                 });

const Reg<InternalDrawTextureArguments> s_DrawTextureArguments(kEngineImageName, "VelkoEngine", "InternalDrawTextureArguments",
                                                               [](auto& c)
                                                               {
                                                                   c.Field("screenRect", &InternalDrawTextureArguments::screenRect);
                                                                   c.Field("texture", &InternalDrawTextureArguments::texture);
                                                                   c.Field("sourceRect", &InternalDrawTextureArguments::sourceRect);
                                                                   c.Field("leftBorder", &InternalDrawTextureArguments::leftBorder);
                                                                   c.Field("rightBorder", &InternalDrawTextureArguments::rightBorder);
                                                                   c.Field("topBorder", &InternalDrawTextureArguments::topBorder);
                                                                   c.Field("bottomBorder", &InternalDrawTextureArguments::bottomBorder);
                                                                   c.Field("color", &InternalDrawTextureArguments::color);
                                                                   c.Field("mat", &InternalDrawTextureArguments::mat);
                                                               });

const Reg<ComputeBuffer>
    s_ComputeBufferClass(kEngineImageName, "VelkoEngine", "ComputeBuffer",
                         [](auto& c)
                         {
                             c.Field("m_Ptr", &ComputeBuffer::m_Ptr);
                             c.template Method<static_cast<void (ComputeBuffer::*)()>(&ComputeBuffer::Dispose)>("Dispose");
                             c.template Method<static_cast<void (ComputeBuffer::*)(bool)>(&ComputeBuffer::Dispose)>("Dispose");
                             c.template Method<&ComputeBuffer::Release>("Release");
                             c.template Method<&ComputeBuffer::Finalize>("Finalize");
                         });

const Reg<Resolution> s_ResolutionClass(kEngineImageName, "VelkoEngine", "Resolution",
                                        [](auto& c)
                                        {
                                            c.Field("m_Width", &Resolution::m_Width, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Height", &Resolution::m_Height, Trellis::kFieldAttrPrivate);
                                            c.Field("m_RefreshRate", &Resolution::m_RefreshRate, Trellis::kFieldAttrPrivate);
                                            c.template Method<&Resolution::width>("get_width");
                                            c.template Method<&Resolution::height>("get_height");
                                            c.template Method<&Resolution::refreshRate>("get_refreshRate");
                                            c.template Method<&Resolution::ToString>("ToString");
                                        });

const Reg<BoneWeight> s_BoneWeightClass(kEngineImageName, "VelkoEngine", "BoneWeight",
                                        [](auto& c)
                                        {
                                            c.Field("m_Weight0", &BoneWeight::m_Weight0, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Weight1", &BoneWeight::m_Weight1, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Weight2", &BoneWeight::m_Weight2, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Weight3", &BoneWeight::m_Weight3, Trellis::kFieldAttrPrivate);
                                            c.Field("m_BoneIndex0", &BoneWeight::m_BoneIndex0, Trellis::kFieldAttrPrivate);
                                            c.Field("m_BoneIndex1", &BoneWeight::m_BoneIndex1, Trellis::kFieldAttrPrivate);
                                            c.Field("m_BoneIndex2", &BoneWeight::m_BoneIndex2, Trellis::kFieldAttrPrivate);
                                            c.Field("m_BoneIndex3", &BoneWeight::m_BoneIndex3, Trellis::kFieldAttrPrivate);
                                            c.template Method<&BoneWeight::GetHashCode>("GetHashCode");
                                            c.template Method<&BoneWeight::Equals>("Equals");
                                            c.template Method<&BoneWeight::op_Equality>("op_Equality");
                                            c.template Method<&BoneWeight::op_Inequality>("op_Inequality");
                                        });

const Reg<Display> s_DisplayClass(kEngineImageName, "VelkoEngine", "Display",
                                  [](auto& c)
                                  {
                                      c.Field("nativeDisplay", &Display::nativeDisplay, Trellis::kFieldAttrPrivate);
                                      c.template Method<&Display::displays>("get_displays");
                                      c.template Method<&Display::main>("get_main");
                                      c.template Method<&Display::renderingWidth>("get_renderingWidth");
                                      c.template Method<&Display::renderingHeight>("get_renderingHeight");
                                      c.template Method<&Display::systemWidth>("get_systemWidth");
                                      c.template Method<&Display::systemHeight>("get_systemHeight");
                                      c.template Method<&Display::colorBuffer>("get_colorBuffer");
                                      c.template Method<&Display::depthBuffer>("get_depthBuffer");
                                      c.template Method<&Display::SetRenderingResolution>("SetRenderingResolution");
                                      c.template Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated");
                                  });

const Reg<Sprite> s_SpriteClass(kEngineImageName, "VelkoEngine", "Sprite",
                                [](auto& c)
                                {
                                    c.template Parent<Object>();
                                    c.template Method<&Sprite::texture>("get_texture");
                                    c.template Method<&Sprite::textureRect>("get_textureRect");
                                });

const Reg<SpriteRenderer> s_SpriteRendererClass(kEngineImageName, "VelkoEngine", "SpriteRenderer",
                                                [](auto& c)
                                                {
                                                    c.template Parent<Renderer>();
                                                    c.template Method<&SpriteRenderer::set_sprite>("set_sprite");
                                                });
} // namespace

namespace
{
// Engine calls raising a script exception are logged; the frame goes on.
void RecreateDisplayListForScripts(const intptr_t* handles, int count)
{
    if (!IsScriptingRuntimeRunning())
        return;
    try
    {
        Display::RecreateDisplayList(handles, count);
    }
    catch (const Trellis::ScriptException& e)
    {
        ScriptingLogException(e.GetException(), 0);
    }
}

void FireDisplaysUpdatedForScripts()
{
    if (!IsScriptingRuntimeRunning())
        return;
    try
    {
        Display::FireDisplaysUpdated();
    }
    catch (const Trellis::ScriptException& e)
    {
        ScriptingLogException(e.GetException(), 0);
    }
}

const DisplayListReceiver kScriptDisplayListReceiver = {&RecreateDisplayListForScripts, &FireDisplaysUpdatedForScripts};
} // namespace

void LinkGraphicsScriptClasses()
{
    SetDisplayListReceiver(&kScriptDisplayListReceiver);
}
} // namespace VelkoEngine
