/*
 * Keeps two sets of property values in step: the saved values, held as authored, and a live
 * property sheet that passes draw from. The sheet is built lazily from the shader's defaults with
 * the saved values laid over them, and can be dropped and rebuilt. Setters write the saved entry
 * first, then the sheet, and most then mark the cached state keys stale if a render state or the
 * shadow-caster pass reads that property. Drawing goes through ApplyWithKeywords, which merges the
 * material's keywords into the global state for the length of one pass application. Changing the
 * shader, keywords or values outside these paths would leave the sheet or the keys out of date.
 */
#include "Runtime/Device/Shaders/Material.h"

#include <algorithm>
#include <type_traits>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Utilities/Checksum.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"

namespace Velko
{
namespace
{
// True when a value has to be converted between its saved form and its live form: the active
// colour space is 1 and the sheet marks the property as gamma-space. Setters convert on the way
// into the sheet and getters convert back, so both must ask this same question or a value would
// not survive a set followed by a get.
bool MaterialConvertsColors(const Tintwork::PropertySheet& sheet, int id)
{
    return GetShaderActiveColorSpace() == 1 && sheet.IsGammaSpace(id);
}
} // namespace

Material::Material(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

Material::~Material()
{
    ReleaseSheet();
}

// Gives up this material's reference and nulls the pointer, so a second call does nothing and the
// next GetPropertySheet builds afresh. Values that live in the sheet alone, such as matrices,
// buffers and properties without a saved entry, do not come back with the rebuild.
void Material::ReleaseSheet()
{
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release();
    m_PropertySheet = nullptr;
}

// Detaches the textures but keeps the sheet itself, which the destructor releases later.
void Material::CleanupBeforeDestroy()
{
    if (m_PropertySheet != nullptr)
        m_PropertySheet->DetachTextures();
}

size_t Material::GetRuntimeMemorySize() const
{
    return NamedObject::GetRuntimeMemorySize() + (m_PropertySheet != nullptr ? size_t(m_PropertySheet->GetMemoryUsage()) : 0);
}

Material* Material::CreateObject(AwakeFromLoadMode mode, MemLabelIdentifier label)
{
    Material* material = static_cast<Material*>(Object::Produce(ClassID::Material, 0, label));
    if (material == nullptr)
        return nullptr;
    // Reset may already build a sheet, from the error shader, as a new material has no shader yet.
    // Callers that assign m_Shader afterwards therefore have to call BuildProperties again, as
    // CreateMaterial does.
    material->Reset();
    material->AwakeAfterLoad(mode);
    return material;
}

void Material::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // The keyword text is what gets serialized, so the set is parsed from it after a load. This
    // comes before BuildProperties because the state keys computed there hash the set.
    ShaderKeywordSet::FromString(m_ShaderKeywords, m_ShaderKeywordSet);
    // A sheet from before the load would hide the newly loaded saved values.
    ReleaseSheet();
    BuildProperties();
}

void Material::Reset()
{
    NamedObject::Reset();
    ResetWithShader(m_Shader.Get());
}

void Material::ResetWithShader(Shader* shader)
{
    m_CustomRenderQueue = -1;
    ReleaseSheet();
    // Emptied before the rebuild, so BuildProperties fills the saved values from the new shader's
    // defaults and not from leftovers.
    m_SavedProperties = VelkoPropertySheet();
    m_Shader = PPtr<Shader>(shader);
    // With neither a shader nor an error shader there is nothing to build from; the material stays
    // without a sheet until a later use can build one.
    if (shader == nullptr && Shader::GetErrorShader() == nullptr)
        return;
    ShaderKeywordSet::FromString(m_ShaderKeywords, m_ShaderKeywordSet);
    BuildProperties();
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = CreateObject(kAwakeCreatedFromCode, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shader != nullptr ? shader->GetName() : "");
    material->m_Shader = PPtr<Shader>(shader);
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
{
    Material* material = CreateObject(kAwakeCreatedFromCode, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

// Can still return null, while no error shader is available, so callers check the result.
Shader* Material::GetShaderOrError() const
{
    Shader* shader = m_Shader.Get();
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    // The saved values survive a shader change, so properties that both shaders declare keep their
    // authored values. With null, the sheet built so far stays in place.
    if (shader != nullptr)
        BuildProperties();
}

// Rebuilds the live sheet in layers: the shader's default sheet, then the saved values, then the
// saved textures. It leaves the material without a sheet when the shader has no runtime defaults.
void Material::BuildProperties()
{
    ReleaseSheet();
    Shader* shader = GetShaderOrError();
    // Getting the shader may load it, and with it what uses this material (a
    // font shows its texture here), which builds the sheet first: keep that.
    if (m_PropertySheet != nullptr)
        return;
    const Tintwork::PropertySheet* defaults = shader != nullptr ? shader->GetRuntimeShaderDefaults() : nullptr;
    if (defaults == nullptr)
        return;
    m_PropertySheet = shader->GetRuntimeShader()->CreateDefaultPropertySheet();
    m_PropertySheet->m_Owner = this;
    // The defaults go into the saved set before that set is written to the sheet. This also gives
    // declared properties the saved entries that the setters look for and update.
    m_SavedProperties.AddShaderDefaults(*defaults);
    m_SavedProperties.AssignTo(*m_PropertySheet);
    // The saved texture references of the properties the shader declares.
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
    {
        // A saved texture that this shader does not declare is skipped here but stays in the saved
        // set, ready for a shader that does declare it.
        if (m_PropertySheet->GetTextureProperty(entry.first) == nullptr)
            continue;
        // When the reference does not resolve, or the object is not a shader texture source, the
        // sheet keeps the texture the shader's defaults gave it.
        if (ShaderTextureSource* texture = dynamic_cast<ShaderTextureSource*>(entry.second.m_Texture.Get()))
            m_PropertySheet->SetTextureWithScaleOffset(entry.first, texture, entry.second.m_Scale.x, entry.second.m_Scale.y,
                                                       entry.second.m_Offset.x, entry.second.m_Offset.y);
    }
    // Has to come last, since the keys hash the values just written; it also clears the dirty
    // flag.
    UpdateStateKeys();
}

// The result may be null even after the attempt to build, when no shader or no defaults can be
// had. Nothing records the failure, so the next call tries again.
Tintwork::PropertySheet* Material::GetPropertySheet()
{
    if (m_PropertySheet == nullptr)
        BuildProperties();
    return m_PropertySheet;
}

int Material::GetPassCount()
{
    Shader* shader = GetShaderOrError();
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return 0;
    return static_cast<int>(runtime->GetActiveSubShader().m_Passes.size());
}

bool Material::IsPassEnabledForQuality(int pass)
{
    Shader* shader = GetShaderOrError();
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return true;
    const Tintwork::SubShader& sub = runtime->GetActiveSubShader();
    // A pass index outside the active sub-shader counts as enabled, as does a material without a
    // usable shader; this method does not validate the index for its caller.
    if (pass < 0 || size_t(pass) >= sub.m_Passes.size())
        return true;
    // A pass without the flag passes whatever the quality setting; a flagged one needs soft
    // vegetation turned on.
    return !sub.m_Passes[size_t(pass)]->m_SoftVegetation || GetSoftVegetationQuality();
}

int Material::GetRenderQueue() const
{
    // Zero is a valid custom queue, and a negative value such as the default -1 means the shader
    // decides. For example, a custom queue of 0 returns 0, while -1 returns the shader's m_Queue,
    // or 2000 when there is no runtime shader.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShaderOrError();
    return shader != nullptr && shader->GetRuntimeShader() != nullptr ? shader->GetRuntimeShader()->m_Queue : 2000;
}

// The saved entry takes the value as given and the sheet takes the converted one. The saved entry
// is written first so that, if GetPropertySheet has to build the sheet, the build already sees the
// new value. An id without a saved entry is not added, so its value lasts as long as the sheet
// does.
void Material::SetFloat(int id, float value)
{
    auto saved = m_SavedProperties.m_Floats.find(id);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    if (Tintwork::PropertySheet* sheet = GetPropertySheet())
        sheet->SetFloat(id, MaterialConvertsColors(*sheet, id) ? GammaToLinearSpace(value) : value);
    OnPropertyChanged(id);
}

// Reads the live sheet, not the saved value, and undoes the conversion SetFloat made. An unknown
// property gives 0, which looks the same as a stored 0; HasProperty tells them apart.
float Material::GetFloat(int id)
{
    Tintwork::PropertySheet* sheet = GetPropertySheet();
    if (sheet == nullptr)
        return 0.0f;
    auto it = sheet->GetFloats().find(id);
    if (it == sheet->GetFloats().end())
        return 0.0f;
    return MaterialConvertsColors(*sheet, id) ? LinearToGammaSpace(it->second) : it->second;
}

void Material::SetColor(int id, const Vector4f& value)
{
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = SavedColorRGBA::FromVector(value);
    Tintwork::PropertySheet* sheet = GetPropertySheet();
    if (sheet == nullptr)
        return;
    Vector4f v = value;
    // Alpha is passed through unconverted, and GetColor leaves it alone in the same way.
    if (MaterialConvertsColors(*sheet, id))
        v = Vector4f(GammaToLinearSpace(v.x), GammaToLinearSpace(v.y), GammaToLinearSpace(v.z), v.w);
    sheet->SetVector(id, v);
    OnPropertyChanged(id);
}

Vector4f Material::GetColor(int id)
{
    Tintwork::PropertySheet* sheet = GetPropertySheet();
    const Vector4f* v = sheet != nullptr ? sheet->GetVector(id) : nullptr;
    if (v == nullptr)
        return Vector4f(0, 0, 0, 0);
    if (!MaterialConvertsColors(*sheet, id))
        return *v;
    return Vector4f(LinearToGammaSpace(v->x), LinearToGammaSpace(v->y), LinearToGammaSpace(v->z), v->w);
}

void Material::SetColorComponent(int id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(id);
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.r)[component] = value;
    // Indexes from r, so this relies on SavedColorRGBA holding r, g, b and a as adjacent floats in
    // that order: component 2 writes b.
    Tintwork::PropertySheet* sheet = GetPropertySheet();
    if (sheet == nullptr)
        return;
    // Every component is converted here, alpha included.
    sheet->SetVectorComponent(id, component, MaterialConvertsColors(*sheet, id) ? GammaToLinearSpace(value) : value);
    OnPropertyChanged(id);
}

void Material::SetMatrix(int id, const Matrix4x4f& value)
{
    if (Tintwork::PropertySheet* sheet = GetPropertySheet())
        sheet->SetMatrix(id, value);
    OnPropertyChanged(id);
}

void Material::SetBuffer(int id, void* buffer)
{
    if (Tintwork::PropertySheet* sheet = GetPropertySheet())
        sheet->SetBuffer(id, buffer);
}

void Material::SetTexture(int id, Object* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = PPtr<Object>(texture);
    Tintwork::PropertySheet* sheet = GetPropertySheet();
    Shader* shader = m_Shader.Get();
    // Looks at the material's own shader, not the error shader. While the own shader does not
    // resolve, the sheet is left alone, but the saved reference above has already changed and is
    // used at the next build.
    if (sheet != nullptr && shader != nullptr && shader->GetRuntimeShader() != nullptr)
        sheet->SetTexture(id, dynamic_cast<ShaderTextureSource*>(texture));
    OnPropertyChanged(id);
}

Object* Material::GetTexture(int id)
{
    // Called for its side effect: building the sheet adds the shader's defaults to the saved set,
    // so the lookup below can find entries that were not there before.
    GetPropertySheet();
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.Get() : nullptr;
}

void Material::SetTextureScale(int id, float x, float y)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = Vector2f(x, y);
    if (Tintwork::PropertySheet* sheet = GetPropertySheet())
        sheet->SetTextureScale(id, x, y);
    OnPropertyChanged(id);
}

void Material::SetTextureScaleOffsetComponent(int id, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // Index order is scale x, scale y, offset x, offset y, so index 2 changes the x offset.
        float* components[4] = {&saved->second.m_Scale.x, &saved->second.m_Scale.y, &saved->second.m_Offset.x, &saved->second.m_Offset.y};
        *components[index] = value;
    }
    if (Tintwork::PropertySheet* sheet = GetPropertySheet())
        sheet->SetTextureScaleOffsetComponent(id, index, value);
    OnPropertyChanged(id);
}

void Material::SetTexture(int id, int32_t textureInstanceID, ShaderTextureSource* source)
{
    // Unlike the other setters, this creates the saved entry when the property has none, so the
    // reference is kept even if the shader does not declare the property.
    m_SavedProperties.m_TexEnvs[id].m_Texture.SetInstanceID(textureInstanceID);
    if (Tintwork::PropertySheet* sheet = GetPropertySheet())
        sheet->SetTexture(id, source);
}

int32_t Material::GetTextureInstanceID(int id) const
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.GetInstanceID() : 0;
}

void Material::SetTextureOffset(int id, float x, float y)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(id);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = Vector2f(x, y);
    if (Tintwork::PropertySheet* sheet = GetPropertySheet())
        sheet->SetTextureOffset(id, x, y);
    OnPropertyChanged(id);
}

bool Material::HasProperty(int id)
{
    Tintwork::PropertySheet* sheet = GetPropertySheet();
    return sheet != nullptr && sheet->HasProperty(id);
}

// Takes over the other material's values, both saved and live, but not its shader or keywords.
// Copying the live sheet as well keeps values that have no saved entry.
void Material::CopyPropertiesFrom(Material& other)
{
    if (&other != this)
        m_SavedProperties = other.m_SavedProperties;
    // Copied before this material's sheet goes (the other may be this one).
    Tintwork::PropertySheet* copy = nullptr;
    if (Tintwork::PropertySheet* source = other.GetPropertySheet())
        copy = new Tintwork::PropertySheet(*source);
    ReleaseSheet();
    m_PropertySheet = copy;
    if (m_PropertySheet != nullptr)
        m_PropertySheet->m_Owner = this;
    // The hashes still describe the old values; they are recomputed at the next request or draw.
    m_StateKeysDirty = true;
}

void Material::ClearProperties()
{
    ReleaseSheet();
}

// Keeps the set, used for drawing, and the text, used for serialization, describing the same
// keywords. Every path that changes one has to rewrite the other.
void Material::SetShaderKeywordSet(const ShaderKeywordSet& set)
{
    if (set == m_ShaderKeywordSet)
        return;
    m_ShaderKeywordSet = set;
    ShaderKeywordSet::ToString(m_ShaderKeywordSet, m_ShaderKeywords);
    m_StateKeysDirty = true;
}

void Material::SetShaderKeywords(const std::string& text)
{
    ShaderKeywordSet set;
    ShaderKeywordSet::FromString(text, set);
    // Text that parses to the set already in force changes nothing, so the stored text keeps its
    // old wording even if the new text lists the keywords differently.
    SetShaderKeywordSet(set);
}

void Material::EnableKeyword(const std::string& name)
{
    const int index = ShaderKeywordMap::Create(name);
    if (m_ShaderKeywordSet.IsEnabled(index))
        return;
    m_ShaderKeywordSet.Enable(index);
    ShaderKeywordSet::ToString(m_ShaderKeywordSet, m_ShaderKeywords);
    m_StateKeysDirty = true;
}

void Material::DisableKeyword(const std::string& name)
{
    const int index = ShaderKeywordMap::Create(name);
    if (!m_ShaderKeywordSet.IsEnabled(index))
        return;
    m_ShaderKeywordSet.Disable(index);
    ShaderKeywordSet::ToString(m_ShaderKeywordSet, m_ShaderKeywords);
    m_StateKeysDirty = true;
}

// Marks the cached keys stale if the changed property feeds one of them. Without a sheet there is
// nothing to do, because building one recomputes the keys, and when they are already stale the
// search is skipped.
void Material::OnPropertyChanged(int id)
{
    Shader* shader = m_Shader.Get();
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || m_PropertySheet == nullptr || m_StateKeysDirty)
        return;
    // The keys read the shadow-caster pass's values and the floats the
    // render states read.
    int passIndex = 0;
    const Tintwork::Pass* caster = shader->GetShadowCasterPass(runtime->m_ActiveSubShader, passIndex);
    if ((caster != nullptr && caster->ReadsProperty(id)) ||
        std::find(runtime->m_StateProperties.begin(), runtime->m_StateProperties.end(), id) != runtime->m_StateProperties.end())
        m_StateKeysDirty = true;
}

void Material::UpdateStateKeys()
{
    // Cleared up front so that the early return, or a shader without a shadow-caster pass, leaves
    // zero and not a hash from a previous shader.
    m_ShadowCasterHash = 0;
    m_StateKeyHash = 0;
    m_StateKeysDirty = false;
    Shader* shader = m_Shader.Get();
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || m_PropertySheet == nullptr)
        return;
    const GlobalShaderState& global = GetGlobalShaderState();
    int passIndex = 0;
    if (const Tintwork::Pass* caster = shader->GetShadowCasterPass(runtime->m_ActiveSubShader, passIndex))
        m_ShadowCasterHash = Tintwork::ComputePassStateKey(*caster, m_ShaderKeywordSet, m_PropertySheet, global);
    m_StateKeyHash = HashFloatProperties(runtime->m_StateProperties, m_PropertySheet, global);
}

uint32_t Material::GetStateKeyHash()
{
    // GetPropertySheet goes first on purpose: if it builds the sheet, that computes the keys and
    // clears the flag, and the second computation is skipped.
    if (GetPropertySheet() != nullptr && m_StateKeysDirty)
        UpdateStateKeys();
    return m_StateKeyHash;
}

uint32_t Material::GetShadowCasterHash()
{
    if (GetPropertySheet() != nullptr && m_StateKeysDirty)
        UpdateStateKeys();
    return m_ShadowCasterHash;
}

namespace
{
template <class T> uint32_t MaterialCRCFeed(uint32_t crc, const T& value)
{
    // The value is fed as raw bytes, which makes sense for trivially copyable types; a string or
    // PPtr-like class with more behind it should not slip through.
    static_assert(std::is_trivially_copyable_v<T>);
    return CRCFeed(crc, &value, sizeof(T));
}
} // namespace

// Feeds everything in a fixed order, so changing the order, a type's width or the fields changes
// every checksum. Ids are cast to int32_t to pin their width, and texture and shader references go
// in as instance IDs.
uint32_t Material::ComputeCRC(const VelkoPropertySheet& saved) const
{
    uint32_t crc = CRCBegin();
    crc = MaterialCRCFeed(crc, m_Shader.GetInstanceID());
    crc = CRCFeed(crc, m_ShaderKeywordSet.words, sizeof(m_ShaderKeywordSet.words));
    for (const auto& [id, env] : saved.m_TexEnvs)
    {
        // Gathered into a plain array so that exactly these four floats are fed, whatever the
        // layout of the entry.
        const float values[4] = {env.m_Scale.x, env.m_Scale.y, env.m_Offset.x, env.m_Offset.y};
        crc = MaterialCRCFeed(crc, int32_t(id));
        crc = CRCFeed(crc, values, sizeof(values));
        crc = MaterialCRCFeed(crc, env.m_Texture.GetInstanceID());
    }
    for (const auto& [id, value] : saved.m_Floats)
    {
        crc = MaterialCRCFeed(crc, int32_t(id));
        crc = MaterialCRCFeed(crc, value);
    }
    for (const auto& [id, color] : saved.m_Colors)
    {
        const float values[4] = {color.r, color.g, color.b, color.a};
        crc = MaterialCRCFeed(crc, int32_t(id));
        crc = CRCFeed(crc, values, sizeof(values));
    }
    return CRCDone(crc);
}

int Material::GetTagID(int tag, bool searchFallbacks) const
{
    auto it = m_StringTagMap.find(tag);
    // A negative override counts as no override and falls through to the shader's own tag.
    if (it != m_StringTagMap.end() && it->second >= 0)
        return it->second;
    Shader* shader = m_Shader.Get();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return -1;
    return shader->GetRuntimeShader()->GetTag(tag, searchFallbacks);
}

int Material::GetOwnTagID(int tag) const
{
    auto it = m_StringTagMap.find(tag);
    return it != m_StringTagMap.end() ? it->second : -1;
}

void Material::MarkDependencies(GenerateIDFunctor& collector) const
{
    collector.GenerateID(m_Shader.GetInstanceID(), kNoTransferMetaFlags);
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
        collector.GenerateID(entry.second.m_Texture.GetInstanceID(), kNoTransferMetaFlags);
}

// Tag names and values are both stored as ids from one table, so the answer is turned back into
// text here. A negative id means the tag was found nowhere and gives the default.
std::string Material::GetTag(const std::string& tag, bool searchFallbacks, const std::string& defaultValue) const
{
    const int value = GetTagID(ShaderTagID(tag), searchFallbacks);
    return value < 0 ? defaultValue : ShaderTagName(value);
}

void Material::SetOverrideTag(const std::string& tag, const std::string& value)
{
    m_StringTagMap[ShaderTagID(tag)] = ShaderTagID(value);
}

namespace
{
// The subshader asked for, or the shader's active one when it names none.
int ChosenSubShader(const Tintwork::RuntimeShader& runtime, int subShader)
{
    // An index past the end also falls back: with two sub-shaders, 1 is used as it is, while 2 and
    // -1 both give the active one.
    return subShader >= 0 && subShader < static_cast<int>(runtime.m_SubShaders.size()) ? subShader : runtime.m_ActiveSubShader;
}
} // namespace

const Tintwork::ChannelBindings* Material::ApplyWithKeywords(Shader* shader, int subShader, int pass, bool shadowCaster, bool countCall,
                                                              GlobalShaderState& state)
{
    const ShaderKeywordSet saved = state.m_GlobalKeywords;
    // The merge is a bitwise OR, so a material can add keywords but cannot turn off a global one:
    // global bits 0101 with material bits 0010 give 0111.
    for (int i = 0; i < 2; ++i)
        state.m_GlobalKeywords.words[i] |= m_ShaderKeywordSet.words[i];
    if (m_StateKeysDirty)
        UpdateStateKeys();
    const Tintwork::ChannelBindings* result = nullptr;
    Tintwork::PropertySheet* sheet = GetPropertySheet();
    Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime != nullptr && !runtime->m_SubShaders.empty())
    {
        const int sub = ChosenSubShader(*runtime, subShader);
        Tintwork::Pass* chosen = nullptr;
        // For a shadow caster the shader picks the pass, so `pass` is ignored and callers give -1.
        if (shadowCaster)
        {
            int index = 0;
            chosen = const_cast<Tintwork::Pass*>(shader->GetShadowCasterPass(sub, index));
        }
        else if (pass >= 0 && pass < static_cast<int>(runtime->m_SubShaders[sub]->m_Passes.size()))
            chosen = runtime->m_SubShaders[sub]->m_Passes[pass].get();
        // A pass that does not exist applies nothing and counts no call; the result is then null,
        // the same as for a pass without channel bindings.
        if (chosen != nullptr)
        {
            if (countCall && IsGfxDevice())
                GetGfxDevice().AddSetPassCall();
            result = Tintwork::ApplyPass(*chosen, sheet, state, shader->GetInstanceID());
        }
    }
    // Nothing between the merge and this line may return early, or the material's keywords would
    // leak into later draws.
    state.m_GlobalKeywords = saved;
    return result;
}

const Tintwork::ChannelBindings* Material::SetPass(int pass, GlobalShaderState& state, int subShader)
{
    return ApplyWithKeywords(GetShaderOrError(), subShader, pass, false, true, state);
}

const Tintwork::ChannelBindings* Material::SetPassWithShader(int pass, Shader* shader, GlobalShaderState& state, int subShader)
{
    if (shader == GetShaderOrError())
        return SetPass(pass, state, subShader);
    // Not counted: the caller draws this material's own pass count.
    return ApplyWithKeywords(shader, subShader, pass, false, false, state);
}

bool Material::PassReplacesColour(int pass, Shader* shader, int subShader, bool fillsClearedDepth)
{
    Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Answers false when the pass cannot be found, so the caller does not assume that the old
    // colour is overwritten.
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return false;
    const auto& passes = runtime->m_SubShaders[ChosenSubShader(*runtime, subShader)]->m_Passes;
    if (pass < 0 || pass >= static_cast<int>(passes.size()))
        return false;
    return Tintwork::PassReplacesColour(*passes[pass], GetPropertySheet(), GetGlobalShaderState(), fillsClearedDepth);
}

const Tintwork::ChannelBindings* Material::SetShadowCasterPass(int subShader, GlobalShaderState& state)
{
    return ApplyWithKeywords(GetShaderOrError(), subShader, -1, true, true, state);
}

const Tintwork::ChannelBindings* Material::SetShadowCasterPassWithShader(Shader* shader, GlobalShaderState& state, int subShader)
{
    if (shader == GetShaderOrError())
        return SetShadowCasterPass(subShader, state);
    return ApplyWithKeywords(shader, subShader, -1, true, true, state);
}

namespace
{
int32_t s_DefaultMaterialID = 0;
int32_t s_DefaultStandardMaterialID = 0;

// Remembers the material by instance ID and not by pointer, so one that has been destroyed since
// is noticed and made again. `id` refers to the caller's static, which is updated here; a failed
// creation stores 0 and the next call tries again.
Material* DefaultMaterialOf(int32_t& id, bool standard)
{
    if (Object* existing = Object::IDToPointer(id))
        return static_cast<Material*>(existing);
    Shader* shader = nullptr;
    if (standard)
    {
        shader = Shader::Find("Standard");
        if (shader == nullptr)
            shader = Shader::GetErrorShader();
    }
    Material* material = Material::CreateMaterial(shader, Object::kHideAndDontSave);
    id = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

Material* Material::GetDefaultMaterial()
{
    return DefaultMaterialOf(s_DefaultMaterialID, false);
}

Material* Material::GetDefaultStandardMaterial()
{
    return DefaultMaterialOf(s_DefaultStandardMaterialID, true);
}

// Drops the remembered IDs without destroying the materials, so the next request makes new ones.
void Material::ForgetDefaultMaterials()
{
    s_DefaultMaterialID = 0;
    s_DefaultStandardMaterialID = 0;
}

Hook<Material*(Material& source)> g_CloneProceduralMaterial("CloneProceduralMaterial");

Material* Material::GetInstanceForRenderer(Material* material, Object* renderer, int flags)
{
    Material* source = material != nullptr ? material : GetDefaultStandardMaterial();
    if (source == nullptr)
        return nullptr;
    const int32_t rendererID = renderer != nullptr ? renderer->GetInstanceID() : 0;
    // A null renderer has ID 0, which is also the owner ID of a material that is no renderer's
    // copy, so such a material comes back unchanged.
    if (source->m_OwnerRendererID == rendererID)
        return source;
    if ((flags & 1) == 0 && !IsWorldPlaying())
        ReportMessage("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. "
                      "You most likely want to use renderer.sharedMaterial instead.",
                      0, __FILE__, __LINE__, kErrorMode, rendererID);
    // Fetched before anything is copied, because this may build the source's sheet, which fills
    // its saved values and recomputes the keys copied below.
    Tintwork::PropertySheet* sheet = source->GetPropertySheet();
    // A procedural material makes its own copy (the textures' area fills it).
    Material* instance = source->GetClassID() == ClassID::ProceduralMaterial
                             ? g_CloneProceduralMaterial.CallOr<Material*>(nullptr, *source)
                             : CreateObject(kAwakeCreatedFromCode, kMemBaseObject);
    if (instance == nullptr)
        return nullptr;
    // The suffix is added at each copy: "Brick" becomes "Brick (Instance)", and a copy of that for
    // another renderer gets the suffix twice.
    instance->SetName((std::string(source->GetName()) + " (Instance)").c_str());
    instance->m_Shader = source->m_Shader;
    instance->m_OwnerRendererID = rendererID;
    // Creating the instance may have built a sheet from the error shader; it has to be released
    // before the pointer is overwritten.
    instance->ReleaseSheet();
    if (sheet != nullptr)
    {
        // A copy of the live sheet, not a rebuild, so values set without a saved entry carry over.
        // The instance then owns it and can change without touching the source.
        instance->m_PropertySheet = new Tintwork::PropertySheet(*sheet);
        instance->m_PropertySheet->m_Owner = instance;
    }
    instance->m_CustomRenderQueue = source->m_CustomRenderQueue;
    instance->m_SavedProperties = source->m_SavedProperties;
    instance->m_ShaderKeywords = source->m_ShaderKeywords;
    instance->m_ShaderKeywordSet = source->m_ShaderKeywordSet;
    // The hashes can be copied as they are because the shader, keywords and values they were
    // computed from are the same; the dirty flag goes along in case they were stale.
    instance->m_ShadowCasterHash = source->m_ShadowCasterHash;
    instance->m_StateKeyHash = source->m_StateKeyHash;
    instance->m_StateKeysDirty = source->m_StateKeysDirty;
    return instance;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Material)
VELKO_IMPLEMENT_CLASS(Material)
} // namespace Velko
