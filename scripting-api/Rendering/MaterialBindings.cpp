/*
 * Carries script calls on shaders, materials and gradients over to the native objects behind them.
 * A call on an existing object first turns its wrapper into a native reference, raising when that
 * fails, then converts strings, colours and object arguments and forwards them. Property names
 * become integer ids through one shared lookup, so a call taking a name and a call taking an id
 * reach the same property. Material_SetPass also writes state shared with the graphics bindings:
 * the last pass's shader and its vertex channels. The tables at the end pair the functions with
 * their script names for registration.
 */
#include "scripting-api/Rendering/MaterialBindings.h"

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Camera/MaterialRenderLoop.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/Texture.h"
#include "scripting-api/Rendering/GraphicsBindings.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"

using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;
using Velko::Material;

namespace
{
// A null script string becomes empty text here, so keyword, tag and shader lookups take null and
// "" as the same input.
std::string MaterialText(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToUTF8(text) : std::string();
}

// Passes the length explicitly, so the copy does not depend on a terminating zero.
ScriptingStringPtr NewMaterialString(const std::string& text)
{
    return ScriptingStringNewLen(text.data(), text.size());
}

// Unlike MaterialText, this keeps null apart from empty text: null gives -1 without touching the
// name table, while "" still goes through the lookup.
int32_t PropertyIDOf(ScriptingStringPtr name)
{
    return name != nullptr ? FastPropertyName::FindOrCreate(ScriptingStringToUTF8(name).c_str()) : -1;
}

// A wrapper whose native object is being made: the object gets it at once,
// so later calls on the same wrapper reach the new object.
void BindNewMaterial(ScriptingObjectPtr self, Material* material)
{
    // The raise has to leave the function, since the bind below must not run with a null material.
    if (material == nullptr)
        RaiseVelkoException("Failed to create material.");
    BindScriptingWrapperToObject(self, material);
}

// A pass tagged "RequireOptions" = "SoftVegetation" draws only while the
// current quality level has soft vegetation on.
bool PassOptionsEnabled(Material& material, int pass)
{
    // Each early return of true below means that nothing restricts the pass; only a pass that
    // carries the tag can be switched off.
    Shader* shader = material.GetShaderOrError();
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return true;
    const Tintwork::SubShader& sub = runtime->GetActiveSubShader();
    // The sign is tested before the cast, because -1 as a size_t would be a huge index.
    if (pass < 0 || size_t(pass) >= sub.m_Passes.size())
        return true;
    const ShaderTagMap& tags = sub.m_Passes[size_t(pass)]->m_Tags;
    const auto it = tags.find(kRequireOptionsTagID);
    // Any other value of the tag puts no condition on the pass.
    if (it == tags.end() || it->second != ShaderTagID("SoftVegetation"))
        return true;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings the tagged pass counts as off.
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

// Used where a shader is mandatory: a null or dead wrapper raises, whereas LiveObjectOf in
// Material_set_shader lets null through.
Shader& RequiredShader(ScriptingObjectPtr shader)
{
    return SelfOf<Shader>(shader);
}
} // namespace

namespace MaterialBindings
{
ScriptingObjectPtr Shader_Find(ScriptingStringPtr name)
{
    return ScriptingWrapperFor(Shader::Find(MaterialText(name)));
}

bool Shader_get_isSupported(ScriptingObjectPtr self)
{
    return SelfOf<Shader>(self).IsSupported();
}

void Shader_EnableKeyword(ScriptingStringPtr keyword)
{
    // This changes the global keyword state, the same one Material_SetPass hands to the material,
    // so it affects later passes of every material set that way.
    GetGlobalShaderState().EnableKeyword(MaterialText(keyword));
}

void Shader_DisableKeyword(ScriptingStringPtr keyword)
{
    GetGlobalShaderState().DisableKeyword(MaterialText(keyword));
}

void Shader_set_maximumLOD(ScriptingObjectPtr self, int32_t lod)
{
    Shader& shader = SelfOf<Shader>(self);
    // A shader without a runtime part ignores the limit without an error.
    if (Tintwork::RuntimeShader* runtime = shader.GetRuntimeShader())
        runtime->SetMaximumLOD(lod);
}

void Shader_set_globalMaximumLOD(int32_t lod)
{
    // Setting the current value again returns here and spares a pass over all the loaded shaders.
    if (lod == Tintwork::GetGlobalMaximumShaderLOD())
        return;
    // The new limit is stored before the loop, because each PostLoad below chooses its sub-shader
    // against it.
    Tintwork::SetGlobalMaximumShaderLOD(lod);
    std::vector<Object*> shaders;
    // In instance-ID order, so what a reload reports comes in the same order.
    Object::FindObjectsOfTypeCount(ClassID::Shader, &shaders, true);
    // The static_cast relies on the search above having asked for ClassID::Shader only.
    for (Object* object : shaders)
        if (Tintwork::RuntimeShader* runtime = static_cast<Shader*>(object)->GetRuntimeShader())
            runtime->PostLoad();
}

int32_t Shader_PropertyToID(ScriptingStringPtr name)
{
    return PropertyIDOf(name);
}

ScriptingObjectPtr Material_get_shader(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(SelfOf<Material>(self).GetShaderOrError());
}

void Material_set_shader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    SelfOf<Material>(self).SetShader(LiveObjectOf<Shader>(shader));
}

void Material_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int32_t nameID, const ColorRGBAf& color)
{
    // Red, green, blue and alpha go into x, y, z and w in that order; Material_GetColor reads them
    // back the same way, so both must change together.
    SelfOf<Material>(self).SetColor(nameID, Vector4f(color.r, color.g, color.b, color.a));
}

ColorRGBAf Material_GetColor(ScriptingObjectPtr self, int32_t nameID)
{
    const Vector4f value = SelfOf<Material>(self).GetColor(nameID);
    return ColorRGBAf(value.x, value.y, value.z, value.w);
}

void Material_SetTexture(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    Material& material = SelfOf<Material>(self);
    // A null or destroyed texture gives null here, which is then stored as instance ID 0 with a
    // null pointer.
    Texture* native = LiveObjectOf<Texture>(texture);
    material.SetTexture(nameID, native != nullptr ? native->GetInstanceID() : 0, native);
}

ScriptingObjectPtr Material_GetTexture(ScriptingObjectPtr self, int32_t nameID)
{
    const int32_t id = SelfOf<Material>(self).GetTextureInstanceID(nameID);
    // ID 0 stands for no texture, matching what Material_SetTexture stores for null.
    return id != 0 ? ScriptingWrapperForLoadedID(id) : nullptr;
}

void Material_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name, const Vector2f& offset)
{
    // The receiver is resolved in its own statement, so a dead material raises before the name is
    // looked up or given an id.
    Material& material = SelfOf<Material>(self);
    material.SetTextureOffset(PropertyIDOf(name), offset.x, offset.y);
}

void Material_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name, const Vector2f& scale)
{
    Material& material = SelfOf<Material>(self);
    material.SetTextureScale(PropertyIDOf(name), scale.x, scale.y);
}

void Material_INTERNAL_CALL_SetMatrix(ScriptingObjectPtr self, int32_t nameID, const Matrix4x4f& matrix)
{
    // With no property sheet the matrix is dropped silently; a dead receiver still raises first.
    if (Tintwork::PropertySheet* sheet = SelfOf<Material>(self).GetPropertySheet())
        sheet->SetMatrix(nameID, matrix);
}

void Material_SetBuffer(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr buffer)
{
    Material& material = SelfOf<Material>(self);
    GraphicsBindings::NativeComputeBuffer* native = GraphicsBindings::ComputeBufferOf(buffer);
    if (Tintwork::PropertySheet* sheet = material.GetPropertySheet())
        sheet->SetBuffer(PropertyIDOf(name), native);
}

bool Material_SetPass(ScriptingObjectPtr self, int32_t pass)
{
    Material& material = SelfOf<Material>(self);
    const int passCount = material.GetPassCount();
    // Valid passes run from 0 to passCount - 1: with two passes, pass 2 is refused and the message
    // says there are only 2 valid passes.
    if (pass < 0 || pass >= passCount)
    {
        const std::string message = "Trying to access pass " + std::to_string(pass) + ", but material '" + material.GetName() +
                                    "' subshader (0) has only " + std::to_string(passCount) + " valid passes.";
        RenderingBindings::ReportRenderingError(message.c_str());
        return false;
    }
    // A pass switched off by quality settings is no error, so it returns false without a report
    // and the last pass stays recorded.
    if (!PassOptionsEnabled(material, pass))
        return false;
    GraphicsBindings::LastPassState& last = GraphicsBindings::GetLastPassState();
    // From here on the shared state is overwritten, so both refusals above must come first.
    last.shaderInstanceID = material.GetShaderOrError() != nullptr ? material.GetShaderOrError()->GetInstanceID() : 0;
    const Tintwork::ChannelBindings* bindings = material.SetPass(pass, GetGlobalShaderState());
    // The channels are cleared even when no bindings came back; otherwise those of an earlier pass
    // would stay next to the new shader's ID.
    last.channels = ChannelAssigns();
    if (bindings != nullptr)
        ChannelAssignsFromBindings(*bindings, last.channels);
    return bindings != nullptr;
}

void Material_SetFloat(ScriptingObjectPtr self, int32_t nameID, float value)
{
    SelfOf<Material>(self).SetFloat(nameID, value);
}

float Material_GetFloat(ScriptingObjectPtr self, int32_t nameID)
{
    return SelfOf<Material>(self).GetFloat(nameID);
}

bool Material_HasProperty(ScriptingObjectPtr self, int32_t nameID)
{
    return SelfOf<Material>(self).HasProperty(nameID);
}

ScriptingStringPtr Material_GetTag(ScriptingObjectPtr self, ScriptingStringPtr tag, bool searchFallbacks, ScriptingStringPtr defaultValue)
{
    const Material& material = SelfOf<Material>(self);
    // A null tag or default is passed on as empty text.
    return NewMaterialString(material.GetTag(MaterialText(tag), searchFallbacks, MaterialText(defaultValue)));
}

int32_t Material_get_passCount(ScriptingObjectPtr self)
{
    return SelfOf<Material>(self).GetPassCount();
}

int32_t Material_get_renderQueue(ScriptingObjectPtr self)
{
    return SelfOf<Material>(self).GetRenderQueue();
}

void Material_set_renderQueue(ScriptingObjectPtr self, int32_t queue)
{
    SelfOf<Material>(self).SetCustomRenderQueue(queue);
}

void Material_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    // RequiredShader raises before anything is created, so a bad shader leaves the wrapper
    // unbound.
    BindNewMaterial(self, Material::CreateMaterial(&RequiredShader(shader), 0));
}

void Material_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    BindNewMaterial(self, Material::CreateMaterialCopy(SelfOf<Material>(source), 0));
}

void Material_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    // Resolved before the source is looked at: a dead receiver raises, while a null source is only
    // reported.
    Material& material = SelfOf<Material>(self);
    Material* from = LiveObjectOf<Material>(source);
    if (from == nullptr)
    {
        RenderingBindings::ReportRenderingError("Trying to copy properties from null material.");
        return;
    }
    material.CopyPropertiesFrom(*from);
}
// The native gradient behind a VelkoEngine.Gradient: the object's only field.
namespace
{
// Mirrors the memory of the script object, which GradientSelf casts to this type; adding or moving
// a field breaks the match with the script class.
struct GradientObject : Trellis::ScriptObject
{
    // Untyped handle to the native Gradient, null after Cleanup.
    void* m_Ptr;
};

GradientObject& GradientSelf(ScriptingObjectPtr self)
{
    // The class must match exactly. The static_cast below checks nothing, so an object of another
    // class has to be turned away here.
    if (self == nullptr || Trellis::GetObjectClass(self) != GetNativeBackedScriptClass(kNativeGradient))
        RaiseNullExceptionForObject(self);
    return *static_cast<GradientObject*>(self);
}
} // namespace

void Gradient_Init(ScriptingObjectPtr self)
{
    // Called only for its check; the returned reference is not needed.
    GradientSelf(self);
    GetScriptWrapperNative<Gradient>(self);
}

void Gradient_Cleanup(ScriptingObjectPtr self)
{
    GradientObject& gradient = GradientSelf(self);
    Gradient* native = static_cast<Gradient*>(gradient.m_Ptr);
    // The handle is cleared before the delete, so the object never points at a freed gradient and
    // a second Cleanup finds null.
    gradient.m_Ptr = nullptr;
    if (native != nullptr)
        VELKO_DELETE(native, kMemScriptingNativeRuntime);
}
} // namespace MaterialBindings

namespace
{
using namespace MaterialBindings;

// Each string must equal the method name the script class declares, because the name is what links
// the call.
const InternalCallEntry kGradientCalls[] = {
    InternalCall<&Gradient_Init>("Init"),
    InternalCall<&Gradient_Cleanup>("Cleanup"),
};

const InternalCallEntry kMaterialCalls[] = {
    InternalCall<&Material_get_shader>("get_shader"),
    InternalCall<&Material_set_shader>("set_shader"),
    InternalCall<&Material_INTERNAL_CALL_SetColor>("INTERNAL_CALL_SetColor"),
    InternalCall<&Material_GetColor>("GetColor"),
    InternalCall<&Material_SetTexture>("SetTexture"),
    InternalCall<&Material_GetTexture>("GetTexture"),
    InternalCall<&Material_INTERNAL_CALL_SetTextureOffset>("INTERNAL_CALL_SetTextureOffset"),
    InternalCall<&Material_INTERNAL_CALL_SetTextureScale>("INTERNAL_CALL_SetTextureScale"),
    InternalCall<&Material_INTERNAL_CALL_SetMatrix>("INTERNAL_CALL_SetMatrix"),
    InternalCall<&Material_SetBuffer>("SetBuffer"),
    InternalCall<&Material_SetPass>("SetPass"),
    InternalCall<&Material_SetFloat>("SetFloat"),
    InternalCall<&Material_GetFloat>("GetFloat"),
    InternalCall<&Material_HasProperty>("HasProperty"),
    InternalCall<&Material_GetTag>("GetTag"),
    InternalCall<&Material_get_passCount>("get_passCount"),
    InternalCall<&Material_get_renderQueue>("get_renderQueue"),
    InternalCall<&Material_set_renderQueue>("set_renderQueue"),
    InternalCall<&Material_Internal_CreateWithShader>("Internal_CreateWithShader"),
    InternalCall<&Material_Internal_CreateWithMaterial>("Internal_CreateWithMaterial"),
    InternalCall<&Material_CopyPropertiesFromMaterial>("CopyPropertiesFromMaterial"),
};

const InternalCallEntry kShaderCalls[] = {
    InternalCall<&Shader_Find>("Find"),
    InternalCall<&Shader_get_isSupported>("get_isSupported"),
    InternalCall<&Shader_EnableKeyword>("EnableKeyword"),
    InternalCall<&Shader_DisableKeyword>("DisableKeyword"),
    InternalCall<&Shader_set_maximumLOD>("set_maximumLOD"),
    InternalCall<&Shader_set_globalMaximumLOD>("set_globalMaximumLOD"),
    InternalCall<&Shader_PropertyToID>("PropertyToID"),
};

// The class names here pick the script type each array belongs to; a new array needs its own row
// to be registered.
const InternalCallTable kMaterialTables[] = {
    MakeInternalCallTable("VelkoEngine.Gradient", kGradientCalls),
    MakeInternalCallTable("VelkoEngine.Material", kMaterialCalls),
    MakeInternalCallTable("VelkoEngine.Shader", kShaderCalls),
};
} // namespace

const InternalCallTable* GetMaterialInternalCallTables(int& outCount)
{
    // The count is taken from the array, so it follows added rows. The returned table is static
    // and is not the caller's to free.
    outCount = CountOf(kMaterialTables);
    return kMaterialTables;
}
