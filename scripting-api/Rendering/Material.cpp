// The members of VelkoEngine.Shader, VelkoEngine.Material and
// VelkoEngine.Gradient, each written once with its script names and internal
// call. Property names come as ids (Shader.PropertyToID) or, where a member
// says so, as strings. A dead receiver raises the null-reference error;
// texture and shader arguments are taken as native objects, none for a null
// or dead wrapper.
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Device/Shaders/ComputeShader.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/Texture.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Rendering/GraphicsBindings.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;
typedef ::Velko::Material NativeMaterial;
typedef ::Shader NativeShader;

std::string MaterialText(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToUTF8(text) : std::string();
}

// -1 for a null string, else the interned property id of its text.
int32_t ScriptingStringToPropertyID(ScriptingStringPtr name)
{
    return name != nullptr ? FastPropertyName::FindOrCreate(ScriptingStringToUTF8(name).c_str()) : -1;
}

// Ids of the properties the shorthand members use, interned once.
inline int32_t ColorPropertyID()
{
    static const ShaderPropertyID s_ColorID("_Color");
    return s_ColorID;
}

int32_t MainTexPropertyID()
{
    static const ShaderPropertyID s_MainTexID("_MainTex");
    return s_MainTexID;
}

// A wrapper whose native object is being made: the object gets it at once,
// so later calls on the same wrapper reach the new object.
void BindNewMaterial(ScriptingObjectPtr self, NativeMaterial* material)
{
    if (material == nullptr)
        RaiseVelkoException("Failed to create material.");
    BindScriptingWrapperToObject(self, material);
}

typedef ScriptingObjectPtr (*ObjectOfSelf)(ScriptingObjectPtr);
typedef void (*SetObjectOfSelf)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef int32_t (*IntOfSelf)(ScriptingObjectPtr);
typedef void (*SetIntOfSelf)(ScriptingObjectPtr, int32_t);
} // namespace

// Shader.

// A loaded shader by the name its text gives, or null.
VELKO_API_STATIC_AS(Shader, Shader*, Find, (Trellis::ScriptString * name), "Find", "Find", ScriptingObjectPtr (*)(ScriptingStringPtr))
{
    return static_cast<Shader*>(ScriptingWrapperFor(NativeShader::Find(MaterialText(name))));
}

// -1 for a null name; the same id for the same name.
VELKO_API(Shader, int32_t, PropertyToID, (Trellis::ScriptString * name), "PropertyToID")
{
    return ScriptingStringToPropertyID(name);
}

VELKO_API(Shader, void, EnableKeyword, (Trellis::ScriptString * keyword), "EnableKeyword")
{
    GetGlobalShaderState().EnableKeyword(MaterialText(keyword));
}

VELKO_API(Shader, void, DisableKeyword, (Trellis::ScriptString * keyword), "DisableKeyword")
{
    GetGlobalShaderState().DisableKeyword(MaterialText(keyword));
}

VELKO_API_GET_CALL_AS(Shader, bool, isSupported, bool (*)(ScriptingObjectPtr))
{
    return SelfOf<NativeShader>(this).IsSupported();
}

// When different: the shader's own limit, and the active sub-shader chosen again.
VELKO_API_SET_CALL_AS(Shader, int32_t, maximumLOD, SetIntOfSelf)
{
    NativeShader& shader = SelfOf<NativeShader>(this);
    if (Tintwork::RuntimeShader* runtime = shader.GetRuntimeShader())
        runtime->SetMaximumLOD(value);
}

// When different: every loaded shader chooses its sub-shader again.
VELKO_API(Shader, void, set_globalMaximumLOD, (int32_t lod), "set_globalMaximumLOD")
{
    if (lod == Tintwork::GetGlobalMaximumShaderLOD())
        return;
    Tintwork::SetGlobalMaximumShaderLOD(lod);
    std::vector<::Object*> shaders;
    // In instance-ID order, so what a reload reports comes in the same order.
    ::Object::FindObjectsOfTypeCount(ClassID::Shader, &shaders, true);
    for (::Object* object : shaders)
        if (Tintwork::RuntimeShader* runtime = static_cast<NativeShader*>(object)->GetRuntimeShader())
            runtime->PostLoad();
}

// Material.

Material* Material::New(Shader* shader)
{
    Material* material = Trellis::New<Material>();
    material->Internal_CreateWithShader(shader);
    return material;
}

Material* Material::New(Material* source)
{
    Material* material = Trellis::New<Material>();
    material->Internal_CreateWithMaterial(source);
    return material;
}

// A null or dead shader raises the null-reference error.
VELKO_API_CALL_AS(Material, "Internal_CreateWithShader", &Material::Internal_CreateWithShader, SetObjectOfSelf)
void Material::Internal_CreateWithShader(Shader* shader)
{
    BindNewMaterial(this, NativeMaterial::CreateMaterial(&SelfOf<NativeShader>(shader), 0));
}

VELKO_API_CALL_AS(Material, "Internal_CreateWithMaterial", &Material::Internal_CreateWithMaterial, SetObjectOfSelf)
void Material::Internal_CreateWithMaterial(Material* source)
{
    BindNewMaterial(this, NativeMaterial::CreateMaterialCopy(SelfOf<NativeMaterial>(source), 0));
}

// The error shader when none is set.
VELKO_API_GET_CALL_AS(Material, Shader*, shader, ObjectOfSelf)
{
    return static_cast<Shader*>(ScriptingWrapperFor(SelfOf<NativeMaterial>(this).GetShaderOrError()));
}

VELKO_API_SET_CALL_AS(Material, Shader*, shader, SetObjectOfSelf)
{
    SelfOf<NativeMaterial>(this).SetShader(LiveObjectOf<NativeShader>(value));
}

VELKO_API_GET(Material, Color, color)
{
    return GetColor(ColorPropertyID());
}

VELKO_API_SET(Material, const Color&, color)
{
    // The engine's material in place, without the call to SetColor: the
    // colour set is the script call most made.
    SelfOf<NativeMaterial>(this).SetColor(ColorPropertyID(), Detail::FloatsFromScript<Vector4f>(value));
}

VELKO_API_GET(Material, Texture*, mainTexture)
{
    return GetTexture(MainTexPropertyID());
}

VELKO_API_SET(Material, Texture*, mainTexture)
{
    SetTexture(MainTexPropertyID(), value);
}

VELKO_API_OVERLOAD(Material, void, SetColor, (Trellis::ScriptString * propertyName, const Color& value), "SetColor")
{
    SetColor(ScriptingStringToPropertyID(propertyName), value);
}

VELKO_API_OVERLOAD_AS(Material, void, SetColor, (int32_t nameID, const Color& value), "SetColor", "INTERNAL_CALL_SetColor",
                      void (*)(ScriptingObjectPtr, int32_t, const ColorRGBAf&))
{
    // A colour set is among the calls scripts make most: the engine's
    // material is reached in place.
    SelfOf<NativeMaterial>(this).SetColor(nameID, Detail::FloatsFromScript<Vector4f>(value));
}

VELKO_API_OVERLOAD(Material, Color, GetColor, (Trellis::ScriptString * propertyName), "GetColor")
{
    return GetColor(ScriptingStringToPropertyID(propertyName));
}

// Zero when the material has no such property.
VELKO_API_OVERLOAD_AS(Material, Color, GetColor, (int32_t nameID), "GetColor", "GetColor", ColorRGBAf (*)(ScriptingObjectPtr, int32_t))
{
    const Vector4f value = SelfOf<NativeMaterial>(this).GetColor(nameID);
    return Color(value.x, value.y, value.z, value.w);
}

VELKO_API(Material, void, SetVector, (Trellis::ScriptString * propertyName, const Vector4& vector), "SetVector")
{
    SetColor(propertyName, Color(vector.x, vector.y, vector.z, vector.w));
}

VELKO_API(Material, Vector4, GetVector, (Trellis::ScriptString * propertyName), "GetVector")
{
    const Color color = GetColor(propertyName);
    return Vector4(color.r, color.g, color.b, color.a);
}

VELKO_API_OVERLOAD(Material, void, SetTexture, (Trellis::ScriptString * propertyName, Texture* value), "SetTexture")
{
    SetTexture(ScriptingStringToPropertyID(propertyName), value);
}

VELKO_API_OVERLOAD_AS(Material, void, SetTexture, (int32_t nameID, Texture* value), "SetTexture", "SetTexture",
                      void (*)(ScriptingObjectPtr, int32_t, ScriptingObjectPtr))
{
    NativeMaterial& material = SelfOf<NativeMaterial>(this);
    ::Texture* native = LiveObjectOf<::Texture>(value);
    material.SetTexture(nameID, native != nullptr ? native->GetInstanceID() : 0, native);
}

VELKO_API_OVERLOAD(Material, Texture*, GetTexture, (Trellis::ScriptString * propertyName), "GetTexture")
{
    return GetTexture(ScriptingStringToPropertyID(propertyName));
}

VELKO_API_OVERLOAD_AS(Material, Texture*, GetTexture, (int32_t nameID), "GetTexture", "GetTexture",
                      ScriptingObjectPtr (*)(ScriptingObjectPtr, int32_t))
{
    const int32_t id = SelfOf<NativeMaterial>(this).GetTextureInstanceID(nameID);
    return id != 0 ? static_cast<Texture*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

VELKO_API_SET(Material, const Vector2&, mainTextureOffset)
{
    SetTextureOffset(Trellis::NewString("_MainTex"), value);
}

VELKO_API_SET(Material, const Vector2&, mainTextureScale)
{
    SetTextureScale(Trellis::NewString("_MainTex"), value);
}

VELKO_API_CALL_FORM_AS(Material, void, SetTextureOffset, (Trellis::ScriptString * propertyName, const Vector2& offset),
                       void (*)(ScriptingObjectPtr, ScriptingStringPtr, const Vector2f&))
{
    SelfOf<NativeMaterial>(this).SetTextureOffset(ScriptingStringToPropertyID(propertyName), offset.x, offset.y);
}

VELKO_API_CALL_FORM_AS(Material, void, SetTextureScale, (Trellis::ScriptString * propertyName, const Vector2& scale),
                       void (*)(ScriptingObjectPtr, ScriptingStringPtr, const Vector2f&))
{
    SelfOf<NativeMaterial>(this).SetTextureScale(ScriptingStringToPropertyID(propertyName), scale.x, scale.y);
}

VELKO_API_OVERLOAD(Material, void, SetMatrix, (Trellis::ScriptString * propertyName, const Matrix4x4& matrix), "SetMatrix")
{
    SetMatrix(ScriptingStringToPropertyID(propertyName), matrix);
}

VELKO_API_OVERLOAD_AS(Material, void, SetMatrix, (int32_t nameID, const Matrix4x4& matrix), "SetMatrix", "INTERNAL_CALL_SetMatrix",
                      void (*)(ScriptingObjectPtr, int32_t, const Matrix4x4f&))
{
    if (Tintwork::PropertySheet* sheet = SelfOf<NativeMaterial>(this).GetPropertySheet())
        sheet->SetMatrix(nameID, Detail::AsNative<Matrix4x4f>(matrix));
}

VELKO_API_OVERLOAD(Material, void, SetFloat, (Trellis::ScriptString * propertyName, float value), "SetFloat")
{
    SetFloat(ScriptingStringToPropertyID(propertyName), value);
}

VELKO_API_OVERLOAD_AS(Material, void, SetFloat, (int32_t nameID, float value), "SetFloat", "SetFloat",
                      void (*)(ScriptingObjectPtr, int32_t, float))
{
    SelfOf<NativeMaterial>(this).SetFloat(nameID, value);
}

VELKO_API_OVERLOAD(Material, float, GetFloat, (Trellis::ScriptString * propertyName), "GetFloat")
{
    return GetFloat(ScriptingStringToPropertyID(propertyName));
}

VELKO_API_OVERLOAD_AS(Material, float, GetFloat, (int32_t nameID), "GetFloat", "GetFloat", float (*)(ScriptingObjectPtr, int32_t))
{
    return SelfOf<NativeMaterial>(this).GetFloat(nameID);
}

VELKO_API_AS(Material, void, SetBuffer, (Trellis::ScriptString * propertyName, ComputeBuffer* buffer),
             void (*)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr))
{
    NativeMaterial& material = SelfOf<NativeMaterial>(this);
    GraphicsBindings::NativeComputeBuffer* native = GraphicsBindings::ComputeBufferOf(buffer);
    // The draws bind a buffer by its device id; an id outlives a released
    // buffer harmlessly (the device finds nothing under it), a pointer would not.
    const uintptr_t id = native != nullptr ? uintptr_t(native->handle) : 0;
    if (Tintwork::PropertySheet* sheet = material.GetPropertySheet())
        sheet->SetBuffer(ScriptingStringToPropertyID(propertyName), reinterpret_cast<void*>(id));
}

VELKO_API_OVERLOAD(Material, bool, HasProperty, (Trellis::ScriptString * propertyName), "HasProperty")
{
    return HasProperty(ScriptingStringToPropertyID(propertyName));
}

VELKO_API_OVERLOAD_AS(Material, bool, HasProperty, (int32_t nameID), "HasProperty", "HasProperty", bool (*)(ScriptingObjectPtr, int32_t))
{
    return SelfOf<NativeMaterial>(this).HasProperty(nameID);
}

VELKO_API_OVERLOAD_AS(Material, Trellis::ScriptString*, GetTag,
                      (Trellis::ScriptString * tag, bool searchFallbacks, Trellis::ScriptString* defaultValue), "GetTag", "GetTag",
                      ScriptingStringPtr (*)(ScriptingObjectPtr, ScriptingStringPtr, bool, ScriptingStringPtr))
{
    const NativeMaterial& material = SelfOf<NativeMaterial>(this);
    const std::string text = material.GetTag(MaterialText(tag), searchFallbacks, MaterialText(defaultValue));
    return ScriptingStringNewLen(text.data(), text.size());
}

VELKO_API_OVERLOAD(Material, Trellis::ScriptString*, GetTag, (Trellis::ScriptString * tag, bool searchFallbacks), "GetTag")
{
    return GetTag(tag, searchFallbacks, Trellis::NewString(""));
}

// Applies the pass for immediate drawing (GL, Graphics.DrawMeshNow).
VELKO_API_AS(Material, bool, SetPass, (int32_t pass), bool (*)(ScriptingObjectPtr, int32_t))
{
    NativeMaterial& material = SelfOf<NativeMaterial>(this);
    const int passCount = material.GetPassCount();
    if (pass < 0 || pass >= passCount)
    {
        const std::string message = "Trying to access pass " + std::to_string(pass) + ", but material '" + material.GetName() +
                                    "' subshader (0) has only " + std::to_string(passCount) + " valid passes.";
        RenderingBindings::ReportRenderingError(message.c_str());
        return false;
    }
    if (!material.IsPassEnabledForQuality(pass))
        return false;
    GraphicsBindings::LastPassState& last = GraphicsBindings::GetLastPassState();
    // A material without a shader sets the error shader's pass: that shader is
    // the last pass's, so the draws that follow find one.
    last.shaderInstanceID = material.GetShaderOrError() != nullptr ? material.GetShaderOrError()->GetInstanceID() : 0;
    const Tintwork::ChannelBindings* bindings = material.SetPass(pass, GetGlobalShaderState());
    last.channels = ChannelAssigns();
    if (bindings != nullptr)
        ChannelAssignsFromBindings(*bindings, last.channels);
    return bindings != nullptr;
}

VELKO_API_GET_CALL_AS(Material, int32_t, passCount, IntOfSelf)
{
    return SelfOf<NativeMaterial>(this).GetPassCount();
}

// The material's own queue when set, else its shader's.
VELKO_API_GET_CALL_AS(Material, int32_t, renderQueue, IntOfSelf)
{
    return SelfOf<NativeMaterial>(this).GetRenderQueue();
}

// -1 goes back to the shader's queue.
VELKO_API_SET_CALL_AS(Material, int32_t, renderQueue, SetIntOfSelf)
{
    SelfOf<NativeMaterial>(this).SetCustomRenderQueue(value);
}

VELKO_API_AS(Material, void, CopyPropertiesFromMaterial, (Material * source), SetObjectOfSelf)
{
    NativeMaterial& material = SelfOf<NativeMaterial>(this);
    NativeMaterial* from = LiveObjectOf<NativeMaterial>(source);
    if (from == nullptr)
    {
        RenderingBindings::ReportRenderingError("Trying to copy properties from null material.");
        return;
    }
    material.CopyPropertiesFrom(*from);
}

// Gradient: the native gradient is the script object's only field, made
// when missing and freed (the handle cleared) by Cleanup, which a second time
// does nothing.
namespace
{
Gradient& GradientSelf(Gradient* self)
{
    if (self == nullptr || Trellis::GetObjectClass(self) != GetNativeBackedScriptClass(kNativeGradient))
        RaiseNullExceptionForObject(self);
    return *self;
}
} // namespace

Gradient* Gradient::New()
{
    auto* gradient = static_cast<Gradient*>(ScriptingObjectNew(GetNativeBackedScriptClass(kNativeGradient)));
    gradient->Init();
    return gradient;
}

VELKO_API_CALL_AS(Gradient, "Init", &Gradient::Init, void (*)(ScriptingObjectPtr))
void Gradient::Init()
{
    GetScriptWrapperNative<::Gradient>(&GradientSelf(this));
}

VELKO_API_CALL_AS(Gradient, "Cleanup", &Gradient::Cleanup, void (*)(ScriptingObjectPtr))
void Gradient::Cleanup()
{
    Gradient& gradient = GradientSelf(this);
    ::Gradient* native = static_cast<::Gradient*>(gradient.m_Ptr);
    gradient.m_Ptr = nullptr;
    if (native != nullptr)
        VELKO_DELETE(native, kMemScriptingNativeRuntime);
}

namespace
{
const Trellis::ClassRegistrationOf<Shader> s_ShaderClass(kEngineImageName, "VelkoEngine", "Shader",
                                                         [](auto& c)
                                                         {
                                                             c.template Parent<Object>();
                                                             AddScriptApiMethods<Shader>(c);
                                                         });

const Trellis::ClassRegistrationOf<Material> s_MaterialClass(kEngineImageName, "VelkoEngine", "Material",
                                                             [](auto& c)
                                                             {
                                                                 c.template Parent<Object>();
                                                                 AddScriptApiMethods<Material>(c);
                                                             });
} // namespace
} // namespace VelkoEngine

// In order of the managed class name. Built at first use: the generated
// tables exist once static construction is over.
const InternalCallTable* GetMaterialInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Gradient>("VelkoEngine.Gradient"),
        ScriptApiInternalCalls<VelkoEngine::Material>("VelkoEngine.Material"),
        ScriptApiInternalCalls<VelkoEngine::Shader>("VelkoEngine.Shader"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
