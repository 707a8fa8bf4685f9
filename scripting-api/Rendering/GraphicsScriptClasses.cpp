#include "scripting-api/Rendering/GraphicsScriptClasses.h"

#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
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
    GL_INTERNAL_CALL_Internal_Clear(clearDepth, clearColor, AsNative<ColorRGBAf>(backgroundColor), depth);
}
void GL::ClearWithSkybox(bool clearDepth, Camera* camera)
{
    GL_ClearWithSkybox(clearDepth, reinterpret_cast<ScriptingObjectPtr>(camera));
}

ComputeBuffer* ComputeBuffer::New(int32_t count, int32_t stride, int32_t type)
{
    ComputeBuffer* buffer = Trellis::New<ComputeBuffer>();
    ComputeBuffer_InitBuffer(buffer, count, stride, type);
    return buffer;
}
void ComputeBuffer::Release()
{
    ComputeBuffer_DestroyBuffer(this);
}
void ComputeBuffer::SetDataBytes(ScriptingArrayPtr data, int32_t elementSize)
{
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
void Graphics::DrawProceduralIndirect(int32_t topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset)
{
    Graphics_DrawProceduralIndirect(topology, bufferWithArgs, argsOffset);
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
    if (target == nullptr || ScriptingObjectGetCachedPtr(target) == nullptr)
    {
        Graphics_Internal_SetNullRT();
        return;
    }
    ScriptRenderBuffer color, depth;
    TextureBindings::RenderTexture_GetColorBuffer(target, color);
    TextureBindings::RenderTexture_GetDepthBuffer(target, depth);
    Graphics_Internal_SetRTSimple(color, depth, 0, -1);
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
    Gizmos_INTERNAL_CALL_DrawLine(AsNative<Vector3f>(from), AsNative<Vector3f>(to));
}
void Gizmos::DrawWireCube(const Vector3& center, const Vector3& size)
{
    Gizmos_INTERNAL_CALL_DrawWireCube(AsNative<Vector3f>(center), AsNative<Vector3f>(size));
}
void Gizmos::DrawCube(const Vector3& center, const Vector3& size)
{
    Gizmos_INTERNAL_CALL_DrawCube(AsNative<Vector3f>(center), AsNative<Vector3f>(size));
}
Color Gizmos::color()
{
    ColorRGBAf value;
    Gizmos_INTERNAL_get_color(value);
    return AsNative<Color>(value);
}
void Gizmos::set_color(const Color& value)
{
    Gizmos_INTERNAL_set_color(AsNative<ColorRGBAf>(value));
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

int32_t Display::renderingWidth(intptr_t nativeDisplay)
{
    int32_t width = 0, height = 0;
    DisplayBindings::Display_GetRenderingExtImpl(nativeDisplay, width, height);
    return width;
}
int32_t Display::renderingHeight(intptr_t nativeDisplay)
{
    int32_t width = 0, height = 0;
    DisplayBindings::Display_GetRenderingExtImpl(nativeDisplay, width, height);
    return height;
}
Vector3 Display::RelativeMouseAt(const Vector3& inputMouseCoordinates)
{
    int32_t rx = 0, ry = 0;
    const int32_t display =
        DisplayBindings::Display_RelativeMouseAtImpl(int32_t(inputMouseCoordinates.x), int32_t(inputMouseCoordinates.y), rx, ry);
    return Vector3(float(rx), float(ry), float(display));
}

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

const Reg<ComputeBuffer> s_ComputeBufferClass(kEngineImageName, "VelkoEngine", "ComputeBuffer",
                                              [](auto& c)
                                              {
                                                  c.Field("m_Ptr", &ComputeBuffer::m_Ptr);
                                                  c.template Method<&ComputeBuffer::Release>("Release");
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

void LinkGraphicsScriptClasses() {}
} // namespace VelkoEngine
