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
// Inside namespace VelkoEngine the plain names Material and Shader mean the script classes. These
// aliases name the engine's own types, so SelfOf and LiveObjectOf are given the native side.
typedef ::Velko::Material NativeMaterial;
typedef ::Shader NativeShader;

// A null script string reads as empty text, so Find, the keyword calls and GetTag pass a valid
// string on and do not raise for a null argument.
std::string MaterialText(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToUTF8(text) : std::string();
}

// -1 for a null string, else the interned property id of its text.
int32_t ScriptingStringToPropertyID(ScriptingStringPtr name)
{
    // The temporary UTF-8 string lives until the end of the full expression, so the c_str()
    // pointer is valid for the whole FindOrCreate call.
    return name != nullptr ? FastPropertyName::FindOrCreate(ScriptingStringToUTF8(name).c_str()) : -1;
}

// Ids of the properties the shorthand members use, interned once.
inline int32_t ColorPropertyID()
{
    // A function-local static is interned on the first call, not during static construction, so it
    // does not depend on the order in which other static objects are built.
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
    // The bind below uses the pointer with no check of its own, so this test has to stay ahead of
    // it, and the raise is relied on to leave the function.
    if (material == nullptr)
        RaiseVelkoException("Failed to create material.");
    BindScriptingWrapperToObject(self, material);
}

// Free-function shapes of member functions, used by the CallAs rows below. The receiver becomes
// the first parameter and script objects are passed as ScriptingObjectPtr. For example,
// set_renderQueue(int32_t) matches SetIntOfSelf.
typedef ScriptingObjectPtr (*ObjectOfSelf)(ScriptingObjectPtr);
typedef void (*SetObjectOfSelf)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef int32_t (*IntOfSelf)(ScriptingObjectPtr);
typedef void (*SetIntOfSelf)(ScriptingObjectPtr, int32_t);
} // namespace

// Shader.

// A loaded shader by the name its text gives, or null.
Shader* Shader::Find(Trellis::ScriptString* name)
{
    // The cast is unchecked: it rests on the wrapper of a native shader being a Shader. A null
    // name searches for the empty text.
    return static_cast<Shader*>(ScriptingWrapperFor(NativeShader::Find(MaterialText(name))));
}

// -1 for a null name; the same id for the same name.
int32_t Shader::PropertyToID(Trellis::ScriptString* name)
{
    return ScriptingStringToPropertyID(name);
}

void Shader::EnableKeyword(Trellis::ScriptString* keyword)
{
    // This is the same global state that Material::SetPass hands to the engine, so a keyword
    // changed here is part of the state for passes set afterwards. It belongs to no single
    // material.
    GetGlobalShaderState().EnableKeyword(MaterialText(keyword));
}

void Shader::DisableKeyword(Trellis::ScriptString* keyword)
{
    GetGlobalShaderState().DisableKeyword(MaterialText(keyword));
}

bool Shader::isSupported()
{
    return SelfOf<NativeShader>(this).IsSupported();
}

// When different: the shader's own limit, and the active sub-shader chosen again.
void Shader::set_maximumLOD(int32_t value)
{
    // The receiver is resolved first, so a dead shader raises. A live one that has no runtime
    // shader drops the value without an error.
    NativeShader& shader = SelfOf<NativeShader>(this);
    if (Tintwork::RuntimeShader* runtime = shader.GetRuntimeShader())
        runtime->SetMaximumLOD(value);
}

// When different: every loaded shader chooses its sub-shader again.
void Shader::set_globalMaximumLOD(int32_t lod)
{
    // Setting the current limit again returns here, which spares the walk over the loaded shaders
    // and their reload.
    if (lod == Tintwork::GetGlobalMaximumShaderLOD())
        return;
    // The new limit is stored before the walk because PostLoad makes each shader choose its
    // sub-shader again. In the other order the shaders would choose by the old limit.
    Tintwork::SetGlobalMaximumShaderLOD(lod);
    std::vector<::Object*> shaders;
    // In instance-ID order, so what a reload reports comes in the same order.
    ::Object::FindObjectsOfTypeCount(ClassID::Shader, &shaders, true);
    // The unchecked cast rests on the ClassID::Shader filter of the search above. Shaders without
    // a runtime shader are skipped.
    for (::Object* object : shaders)
        if (Tintwork::RuntimeShader* runtime = static_cast<NativeShader*>(object)->GetRuntimeShader())
            runtime->PostLoad();
}

// Material.

Material* Material::New(Shader* shader)
{
    // The wrapper exists first and has no native object until the next call binds one. If the
    // shader is null or dead that call raises, and the caller never receives the half-made
    // wrapper.
    Material* material = Trellis::New<Material>();
    material->Internal_CreateWithShader(shader);
    return material;
}

// Copy form of New: allocation and binding go in the same order as for a shader, with
// Internal_CreateWithMaterial making the native copy.
Material* Material::New(Material* source)
{
    Material* material = Trellis::New<Material>();
    material->Internal_CreateWithMaterial(source);
    return material;
}

// A null or dead shader raises the null-reference error.
void Material::Internal_CreateWithShader(Shader* shader)
{
    BindNewMaterial(this, NativeMaterial::CreateMaterial(&SelfOf<NativeShader>(shader), 0));
}

void Material::Internal_CreateWithMaterial(Material* source)
{
    // The source is read through SelfOf, so a null or dead source raises.
    // CopyPropertiesFromMaterial treats the same input differently: it reports an error and
    // returns.
    BindNewMaterial(this, NativeMaterial::CreateMaterialCopy(SelfOf<NativeMaterial>(source), 0));
}

// The error shader when none is set.
Shader* Material::shader()
{
    return static_cast<Shader*>(ScriptingWrapperFor(SelfOf<NativeMaterial>(this).GetShaderOrError()));
}

void Material::set_shader(Shader* value)
{
    // A null or dead value goes to the engine as a null shader and does not raise here, unlike in
    // Internal_CreateWithShader. Only a dead material raises.
    SelfOf<NativeMaterial>(this).SetShader(LiveObjectOf<NativeShader>(value));
}

Color Material::color()
{
    return GetColor(ColorPropertyID());
}

// Does the same work as SetColor by id with the "_Color" id. A change to how SetColor converts or
// stores a colour has to be made here too.
void Material::set_color(const Color& value)
{
    // The engine's material in place, without the call to SetColor: the
    // colour set is the script call most made.
    SelfOf<NativeMaterial>(this).SetColor(ColorPropertyID(), Detail::FloatsFromScript<Vector4f>(value));
}

// Uses the cached "_MainTex" id, so no script string is made or interned per call. The null and
// unset cases are those of GetTexture by id.
Texture* Material::mainTexture()
{
    return GetTexture(MainTexPropertyID());
}

void Material::set_mainTexture(Texture* value)
{
    SetTexture(MainTexPropertyID(), value);
}

void Material::SetColor(Trellis::ScriptString* propertyName, const Color& value)
{
    // A null name does not raise: it goes on as id -1. The other string overloads that convert
    // their name this way behave the same.
    SetColor(ScriptingStringToPropertyID(propertyName), value);
}

void Material::SetColor(int32_t nameID, const Color& value)
{
    // A colour set is among the calls scripts make most: the engine's
    // material is reached in place.
    SelfOf<NativeMaterial>(this).SetColor(nameID, Detail::FloatsFromScript<Vector4f>(value));
}

Color Material::GetColor(Trellis::ScriptString* propertyName)
{
    return GetColor(ScriptingStringToPropertyID(propertyName));
}

// Zero when the material has no such property.
Color Material::GetColor(int32_t nameID)
{
    // Colours are held as four floats, and x, y, z, w come back as r, g, b, a. GetVector and
    // SetVector rely on this same order.
    const Vector4f value = SelfOf<NativeMaterial>(this).GetColor(nameID);
    return Color(value.x, value.y, value.z, value.w);
}

void Material::SetVector(Trellis::ScriptString* propertyName, const Vector4& vector)
{
    // Vectors share the colour path, so a vector set under a name can be read back with GetColor
    // and the reverse. Nothing is scaled or clamped in this step: (2, 0, 0, 1) is passed on as r =
    // 2, g = 0, b = 0, a = 1.
    SetColor(propertyName, Color(vector.x, vector.y, vector.z, vector.w));
}

Vector4 Material::GetVector(Trellis::ScriptString* propertyName)
{
    // Reverse of SetVector, component by component: r returns as x and a as w. A property the
    // material lacks therefore gives the zero vector.
    const Color color = GetColor(propertyName);
    return Vector4(color.r, color.g, color.b, color.a);
}

void Material::SetTexture(Trellis::ScriptString* propertyName, Texture* value)
{
    SetTexture(ScriptingStringToPropertyID(propertyName), value);
}

void Material::SetTexture(int32_t nameID, Texture* value)
{
    // Resolved before the texture, so a dead material raises whatever the value is.
    NativeMaterial& material = SelfOf<NativeMaterial>(this);
    ::Texture* native = LiveObjectOf<::Texture>(value);
    // The engine gets both the id and the pointer, and the two must describe the same texture. A
    // null or dead texture gives the pair 0 and null.
    material.SetTexture(nameID, native != nullptr ? native->GetInstanceID() : 0, native);
}

Texture* Material::GetTexture(Trellis::ScriptString* propertyName)
{
    return GetTexture(ScriptingStringToPropertyID(propertyName));
}

Texture* Material::GetTexture(int32_t nameID)
{
    // The texture is read back by instance id and not by pointer. Zero means none is set and gives
    // null without a lookup; another id is turned into a wrapper by ScriptingWrapperForLoadedID.
    const int32_t id = SelfOf<NativeMaterial>(this).GetTextureInstanceID(nameID);
    return id != 0 ? static_cast<Texture*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

void Material::set_mainTextureOffset(const Vector2& value)
{
    // SetTextureOffset takes its name only as a script string, so each set allocates one, which is
    // then converted to an id. The mainTexture members avoid this by using the cached id.
    SetTextureOffset(Trellis::NewString("_MainTex"), value);
}

void Material::set_mainTextureScale(const Vector2& value)
{
    SetTextureScale(Trellis::NewString("_MainTex"), value);
}

void Material::SetTextureOffset(Trellis::ScriptString* propertyName, const Vector2& offset)
{
    SelfOf<NativeMaterial>(this).SetTextureOffset(ScriptingStringToPropertyID(propertyName), offset.x, offset.y);
}

void Material::SetTextureScale(Trellis::ScriptString* propertyName, const Vector2& scale)
{
    // Both components are passed as they come, so a zero or negative scale is not filtered at this
    // point. A null name goes on as id -1.
    SelfOf<NativeMaterial>(this).SetTextureScale(ScriptingStringToPropertyID(propertyName), scale.x, scale.y);
}

void Material::SetMatrix(Trellis::ScriptString* propertyName, const Matrix4x4& matrix)
{
    SetMatrix(ScriptingStringToPropertyID(propertyName), matrix);
}

// The matrix is written straight to the property sheet, while SetFloat and SetColor go through the
// native material. A material that has no sheet drops the value silently; a dead one still raises,
// since SelfOf runs first.
void Material::SetMatrix(int32_t nameID, const Matrix4x4& matrix)
{
    if (Tintwork::PropertySheet* sheet = SelfOf<NativeMaterial>(this).GetPropertySheet())
        sheet->SetMatrix(nameID, Detail::AsNative<Matrix4x4f>(matrix));
}

void Material::SetFloat(Trellis::ScriptString* propertyName, float value)
{
    SetFloat(ScriptingStringToPropertyID(propertyName), value);
}

void Material::SetFloat(int32_t nameID, float value)
{
    SelfOf<NativeMaterial>(this).SetFloat(nameID, value);
}

float Material::GetFloat(Trellis::ScriptString* propertyName)
{
    return GetFloat(ScriptingStringToPropertyID(propertyName));
}

float Material::GetFloat(int32_t nameID)
{
    return SelfOf<NativeMaterial>(this).GetFloat(nameID);
}

void Material::SetBuffer(Trellis::ScriptString* propertyName, ComputeBuffer* buffer)
{
    // The receiver is resolved before the buffer is looked at, so a dead material raises even when
    // the buffer is null.
    NativeMaterial& material = SelfOf<NativeMaterial>(this);
    GraphicsBindings::NativeComputeBuffer* native = GraphicsBindings::ComputeBufferOf(buffer);
    // The draws bind a buffer by its device id; an id outlives a released
    // buffer harmlessly (the device finds nothing under it), a pointer would not.
    const uintptr_t id = native != nullptr ? uintptr_t(native->handle) : 0;
    // The id travels inside a void*: a handle of 7 becomes the pointer value 7, so it must not be
    // dereferenced. A null native buffer is passed as 0. Without a sheet nothing is stored and the
    // name is not converted.
    if (Tintwork::PropertySheet* sheet = material.GetPropertySheet())
        sheet->SetBuffer(ScriptingStringToPropertyID(propertyName), reinterpret_cast<void*>(id));
}

bool Material::HasProperty(Trellis::ScriptString* propertyName)
{
    return HasProperty(ScriptingStringToPropertyID(propertyName));
}

bool Material::HasProperty(int32_t nameID)
{
    return SelfOf<NativeMaterial>(this).HasProperty(nameID);
}

Trellis::ScriptString* Material::GetTag(Trellis::ScriptString* tag, bool searchFallbacks, Trellis::ScriptString* defaultValue)
{
    const NativeMaterial& material = SelfOf<NativeMaterial>(this);
    // Null for the tag or for the default is turned into empty text, so a null default cannot be
    // told from an empty one in the result.
    const std::string text = material.GetTag(MaterialText(tag), searchFallbacks, MaterialText(defaultValue));
    // The length is passed along with the data, so the script string does not depend on a
    // terminating zero. The characters are copied out of a local string that ends with this call.
    return ScriptingStringNewLen(text.data(), text.size());
}

Trellis::ScriptString* Material::GetTag(Trellis::ScriptString* tag, bool searchFallbacks)
{
    return GetTag(tag, searchFallbacks, Trellis::NewString(""));
}

// Applies the pass for immediate drawing (GL, Graphics.DrawMeshNow).
bool Material::SetPass(int32_t pass)
{
    NativeMaterial& material = SelfOf<NativeMaterial>(this);
    const int passCount = material.GetPassCount();
    // With 2 passes the valid indices are 0 and 1, so both -1 and 2 are reported and answered with
    // false. With no passes every index fails. The error is reported, not raised.
    if (pass < 0 || pass >= passCount)
    {
        const std::string message = "Trying to access pass " + std::to_string(pass) + ", but material '" + material.GetName() +
                                    "' subshader (0) has only " + std::to_string(passCount) + " valid passes.";
        RenderingBindings::ReportRenderingError(message.c_str());
        return false;
    }
    // A pass switched off for the quality level gives false with no message. Like the range
    // failure, it returns before the last-pass state is touched, so that state still describes the
    // pass set earlier.
    if (!material.IsPassEnabledForQuality(pass))
        return false;
    GraphicsBindings::LastPassState& last = GraphicsBindings::GetLastPassState();
    // A material without a shader sets the error shader's pass: that shader is
    // the last pass's, so the draws that follow find one.
    last.shaderInstanceID = material.GetShaderOrError() != nullptr ? material.GetShaderOrError()->GetInstanceID() : 0;
    const Tintwork::ChannelBindings* bindings = material.SetPass(pass, GetGlobalShaderState());
    // Cleared before being filled, so channels of the previous pass cannot leak into this one.
    // When the pass gives no bindings the channels stay empty and the result is false.
    last.channels = ChannelAssigns();
    if (bindings != nullptr)
        ChannelAssignsFromBindings(*bindings, last.channels);
    return bindings != nullptr;
}

int32_t Material::passCount()
{
    // The same count that SetPass checks its index against, so valid arguments run from 0 to
    // passCount() - 1.
    return SelfOf<NativeMaterial>(this).GetPassCount();
}

// The material's own queue when set, else its shader's.
int32_t Material::renderQueue()
{
    return SelfOf<NativeMaterial>(this).GetRenderQueue();
}

// -1 goes back to the shader's queue.
void Material::set_renderQueue(int32_t value)
{
    SelfOf<NativeMaterial>(this).SetCustomRenderQueue(value);
}

void Material::CopyPropertiesFromMaterial(Material* source)
{
    // Resolved first, so a dead receiver raises even when the source is null as well.
    NativeMaterial& material = SelfOf<NativeMaterial>(this);
    NativeMaterial* from = LiveObjectOf<NativeMaterial>(source);
    // A null or dead source is reported and leaves this material unchanged, so the script carries
    // on after the call.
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
    // The null test comes first so that GetObjectClass is not asked about a null object. The class
    // comparison is exact: an object of any other class, even a derived one, raises too. This
    // matters because the callers go on to use m_Ptr as a native gradient.
    if (self == nullptr || Trellis::GetObjectClass(self) != GetNativeBackedScriptClass(kNativeGradient))
        RaiseNullExceptionForObject(self);
    return *self;
}
} // namespace

Gradient* Gradient::New()
{
    // Allocated with the same class that GradientSelf compares against, which is why the Init call
    // on the next line passes its check.
    auto* gradient = static_cast<Gradient*>(ScriptingObjectNew(GetNativeBackedScriptClass(kNativeGradient)));
    gradient->Init();
    return gradient;
}

void Gradient::Init()
{
    // The result is dropped on purpose: the call is made for its effect of creating the native
    // gradient when the field is empty. A second Init therefore keeps the existing one.
    GetScriptWrapperNative<::Gradient>(&GradientSelf(this));
}

void Gradient::Cleanup()
{
    Gradient& gradient = GradientSelf(this);
    ::Gradient* native = static_cast<::Gradient*>(gradient.m_Ptr);
    // The field is cleared before the delete, so the script object does not hold a pointer to
    // freed memory. A second Cleanup reads null here and skips the delete.
    gradient.m_Ptr = nullptr;
    if (native != nullptr)
        VELKO_DELETE(native, kMemScriptingNativeRuntime);
}

namespace
{
// Registers the script class by image, namespace and name, with Object as its parent. Gradient is
// not registered in this block, as its New takes the class from GetNativeBackedScriptClass.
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

// The strings are the script-side names and may differ from the C++ ones: isSupported is exposed
// as "get_isSupported". CallAs rows spell out a free-function signature with the receiver first;
// Find is static, so its StaticCallAs signature has none.
static const ScriptApiRows<Shader> s_ShaderRows{
    ScriptApiRow::StaticCallAs<&Shader::Find, ScriptingObjectPtr (*)(ScriptingStringPtr)>("Find"),
    ScriptApiRow::MethodOnly<&Shader::Find>("Find"),
    ScriptApiRow::Method<&Shader::PropertyToID>("PropertyToID"),
    ScriptApiRow::Method<&Shader::EnableKeyword>("EnableKeyword"),
    ScriptApiRow::Method<&Shader::DisableKeyword>("DisableKeyword"),
    ScriptApiRow::CallAs<&Shader::isSupported, bool (*)(ScriptingObjectPtr)>("get_isSupported"),
    ScriptApiRow::Method<&Shader::isSupported>("get_isSupported"),
    ScriptApiRow::CallAs<&Shader::set_maximumLOD, SetIntOfSelf>("set_maximumLOD"),
    ScriptApiRow::Method<&Shader::set_maximumLOD>("set_maximumLOD"),
    ScriptApiRow::Method<&Shader::set_globalMaximumLOD>("set_globalMaximumLOD"),
};

// The static_casts pick one overload by its parameter types, and string and id forms then share a
// script name such as "SetColor". CallAs signatures use engine types in place of script ones,
// ColorRGBAf for Color, Vector2f for Vector2 and Matrix4x4f for Matrix4x4, so each pair has to
// stay interchangeable. Where such a struct is passed by reference, the call name starts with
// INTERNAL_CALL_.
static const ScriptApiRows<Material> s_MaterialRows{
    ScriptApiRow::CallAs<&Material::Internal_CreateWithShader, SetObjectOfSelf>("Internal_CreateWithShader"),
    ScriptApiRow::CallAs<&Material::Internal_CreateWithMaterial, SetObjectOfSelf>("Internal_CreateWithMaterial"),
    ScriptApiRow::CallAs<&Material::shader, ObjectOfSelf>("get_shader"),
    ScriptApiRow::Method<&Material::shader>("get_shader"),
    ScriptApiRow::CallAs<&Material::set_shader, SetObjectOfSelf>("set_shader"),
    ScriptApiRow::Method<&Material::set_shader>("set_shader"),
    ScriptApiRow::Method<&Material::color>("get_color"),
    ScriptApiRow::Method<&Material::set_color>("set_color"),
    ScriptApiRow::Method<&Material::mainTexture>("get_mainTexture"),
    ScriptApiRow::Method<&Material::set_mainTexture>("set_mainTexture"),
    ScriptApiRow::Method<static_cast<void (Material::*)(Trellis::ScriptString*, const Color&)>(&Material::SetColor)>("SetColor"),
    ScriptApiRow::CallAs<static_cast<void (Material::*)(int32_t, const Color&)>(&Material::SetColor),
                         void (*)(ScriptingObjectPtr, int32_t, const ColorRGBAf&)>("INTERNAL_CALL_SetColor"),
    ScriptApiRow::Method<static_cast<void (Material::*)(int32_t, const Color&)>(&Material::SetColor)>("SetColor"),
    ScriptApiRow::Method<static_cast<Color (Material::*)(Trellis::ScriptString*)>(&Material::GetColor)>("GetColor"),
    ScriptApiRow::CallAs<static_cast<Color (Material::*)(int32_t)>(&Material::GetColor), ColorRGBAf (*)(ScriptingObjectPtr, int32_t)>(
        "GetColor"),
    ScriptApiRow::Method<static_cast<Color (Material::*)(int32_t)>(&Material::GetColor)>("GetColor"),
    ScriptApiRow::Method<&Material::SetVector>("SetVector"),
    ScriptApiRow::Method<&Material::GetVector>("GetVector"),
    ScriptApiRow::Method<static_cast<void (Material::*)(Trellis::ScriptString*, Texture*)>(&Material::SetTexture)>("SetTexture"),
    ScriptApiRow::CallAs<static_cast<void (Material::*)(int32_t, Texture*)>(&Material::SetTexture),
                         void (*)(ScriptingObjectPtr, int32_t, ScriptingObjectPtr)>("SetTexture"),
    ScriptApiRow::Method<static_cast<void (Material::*)(int32_t, Texture*)>(&Material::SetTexture)>("SetTexture"),
    ScriptApiRow::Method<static_cast<Texture* (Material::*)(Trellis::ScriptString*)>(&Material::GetTexture)>("GetTexture"),
    ScriptApiRow::CallAs<static_cast<Texture* (Material::*)(int32_t)>(&Material::GetTexture),
                         ScriptingObjectPtr (*)(ScriptingObjectPtr, int32_t)>("GetTexture"),
    ScriptApiRow::Method<static_cast<Texture* (Material::*)(int32_t)>(&Material::GetTexture)>("GetTexture"),
    ScriptApiRow::Method<&Material::set_mainTextureOffset>("set_mainTextureOffset"),
    ScriptApiRow::Method<&Material::set_mainTextureScale>("set_mainTextureScale"),
    ScriptApiRow::CallAs<&Material::SetTextureOffset, void (*)(ScriptingObjectPtr, ScriptingStringPtr, const Vector2f&)>(
        "INTERNAL_CALL_SetTextureOffset"),
    ScriptApiRow::Method<&Material::SetTextureOffset>("SetTextureOffset"),
    ScriptApiRow::CallAs<&Material::SetTextureScale, void (*)(ScriptingObjectPtr, ScriptingStringPtr, const Vector2f&)>(
        "INTERNAL_CALL_SetTextureScale"),
    ScriptApiRow::Method<&Material::SetTextureScale>("SetTextureScale"),
    ScriptApiRow::Method<static_cast<void (Material::*)(Trellis::ScriptString*, const Matrix4x4&)>(&Material::SetMatrix)>("SetMatrix"),
    ScriptApiRow::CallAs<static_cast<void (Material::*)(int32_t, const Matrix4x4&)>(&Material::SetMatrix),
                         void (*)(ScriptingObjectPtr, int32_t, const Matrix4x4f&)>("INTERNAL_CALL_SetMatrix"),
    ScriptApiRow::Method<static_cast<void (Material::*)(int32_t, const Matrix4x4&)>(&Material::SetMatrix)>("SetMatrix"),
    ScriptApiRow::Method<static_cast<void (Material::*)(Trellis::ScriptString*, float)>(&Material::SetFloat)>("SetFloat"),
    ScriptApiRow::CallAs<static_cast<void (Material::*)(int32_t, float)>(&Material::SetFloat),
                         void (*)(ScriptingObjectPtr, int32_t, float)>("SetFloat"),
    ScriptApiRow::Method<static_cast<void (Material::*)(int32_t, float)>(&Material::SetFloat)>("SetFloat"),
    ScriptApiRow::Method<static_cast<float (Material::*)(Trellis::ScriptString*)>(&Material::GetFloat)>("GetFloat"),
    ScriptApiRow::CallAs<static_cast<float (Material::*)(int32_t)>(&Material::GetFloat), float (*)(ScriptingObjectPtr, int32_t)>(
        "GetFloat"),
    ScriptApiRow::Method<static_cast<float (Material::*)(int32_t)>(&Material::GetFloat)>("GetFloat"),
    ScriptApiRow::CallAs<&Material::SetBuffer, void (*)(ScriptingObjectPtr, ScriptingStringPtr, ScriptingObjectPtr)>("SetBuffer"),
    ScriptApiRow::Method<&Material::SetBuffer>("SetBuffer"),
    ScriptApiRow::Method<static_cast<bool (Material::*)(Trellis::ScriptString*)>(&Material::HasProperty)>("HasProperty"),
    ScriptApiRow::CallAs<static_cast<bool (Material::*)(int32_t)>(&Material::HasProperty), bool (*)(ScriptingObjectPtr, int32_t)>(
        "HasProperty"),
    ScriptApiRow::Method<static_cast<bool (Material::*)(int32_t)>(&Material::HasProperty)>("HasProperty"),
    ScriptApiRow::CallAs<static_cast<Trellis::ScriptString* (Material::*)(Trellis::ScriptString*, bool, Trellis::ScriptString*)>(
                             &Material::GetTag),
                         ScriptingStringPtr (*)(ScriptingObjectPtr, ScriptingStringPtr, bool, ScriptingStringPtr)>("GetTag"),
    ScriptApiRow::Method<static_cast<Trellis::ScriptString* (Material::*)(Trellis::ScriptString*, bool, Trellis::ScriptString*)>(
        &Material::GetTag)>("GetTag"),
    ScriptApiRow::Method<static_cast<Trellis::ScriptString* (Material::*)(Trellis::ScriptString*, bool)>(&Material::GetTag)>("GetTag"),
    ScriptApiRow::CallAs<&Material::SetPass, bool (*)(ScriptingObjectPtr, int32_t)>("SetPass"),
    ScriptApiRow::Method<&Material::SetPass>("SetPass"),
    ScriptApiRow::CallAs<&Material::passCount, IntOfSelf>("get_passCount"),
    ScriptApiRow::Method<&Material::passCount>("get_passCount"),
    ScriptApiRow::CallAs<&Material::renderQueue, IntOfSelf>("get_renderQueue"),
    ScriptApiRow::Method<&Material::renderQueue>("get_renderQueue"),
    ScriptApiRow::CallAs<&Material::set_renderQueue, SetIntOfSelf>("set_renderQueue"),
    ScriptApiRow::Method<&Material::set_renderQueue>("set_renderQueue"),
    ScriptApiRow::CallAs<&Material::CopyPropertiesFromMaterial, SetObjectOfSelf>("CopyPropertiesFromMaterial"),
    ScriptApiRow::Method<&Material::CopyPropertiesFromMaterial>("CopyPropertiesFromMaterial"),
};

// Both rows take just the receiver. New is not listed, so script code reaches the native gradient
// through Init and Cleanup.
static const ScriptApiRows<Gradient> s_GradientRows{
    ScriptApiRow::CallAs<&Gradient::Init, void (*)(ScriptingObjectPtr)>("Init"),
    ScriptApiRow::CallAs<&Gradient::Cleanup, void (*)(ScriptingObjectPtr)>("Cleanup"),
};

} // namespace VelkoEngine

// In order of the managed class name. Built at first use: the generated
// tables exist once static construction is over.
const InternalCallTable* GetMaterialInternalCallTables(int& outCount)
{
    // A function-local static is built once and keeps its address, so the pointer returned stays
    // valid for later callers, who must not free it.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Gradient>("VelkoEngine.Gradient"),
        ScriptApiInternalCalls<VelkoEngine::Material>("VelkoEngine.Material"),
        ScriptApiInternalCalls<VelkoEngine::Shader>("VelkoEngine.Shader"),
    };
    // Taken from the array, 3 for the rows above, so adding a class needs no change here.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
