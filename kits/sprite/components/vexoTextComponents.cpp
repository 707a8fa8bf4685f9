#include "kits/sprite/components/vexoTextComponents.h"

#include <algorithm>
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/vexoEngineBinding.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoStoredForm.h"
#include "kits/sprite/vexoSystem.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
namespace
{
std::u16string Utf16Of(Trellis::ScriptString* s)
{
    return s != nullptr ? std::u16string(Trellis::GetStringChars(s), size_t(Trellis::GetStringLength(s))) : std::u16string();
}

::TrellisBehaviour* NativeBehaviourOf(Trellis::ScriptObject* component)
{
    return dynamic_cast<::TrellisBehaviour*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(component)));
}
} // namespace

// ---- font ----------------------------------------------------------------------

namespace
{
std::vector<std::string> TextsOf(Trellis::ScriptArrayOf<Trellis::ScriptString*>* texts)
{
    std::vector<std::string> out;
    if (texts != nullptr)
        for (size_t i = 0; i < texts->Length(); ++i)
            out.push_back(texts->At(i) != nullptr ? Trellis::StringToUTF8(texts->At(i)) : std::string());
    return out;
}

// Glyphs between the stored records and the model; a missing record is an
// empty glyph.
VexoKit::vexoFontChar GlyphModel(const vexoFontChar* glyph)
{
    VexoKit::vexoFontChar model;
    if (glyph == nullptr)
        return model;
    model.p0 = glyph->p0;
    model.p1 = glyph->p1;
    model.uv0 = glyph->uv0;
    model.uv1 = glyph->uv1;
    model.flipped = glyph->flipped;
    if (glyph->gradientUv != nullptr)
        model.gradientUv.assign(glyph->gradientUv->Data(), glyph->gradientUv->Data() + glyph->gradientUv->Length());
    model.advance = glyph->advance;
    model.channel = glyph->channel;
    return model;
}

template <class T> std::vector<T> ListValues(Trellis::ScriptListOf<T>* list)
{
    if (list == nullptr || list->_items == nullptr || list->_size <= 0)
        return {};
    auto* items = static_cast<Trellis::ScriptArrayOf<T>*>(list->_items);
    return std::vector<T>(items->Data(), items->Data() + std::min<size_t>(size_t(list->_size), items->Length()));
}

std::vector<VexoKit::vexoFontChar> GlyphModels(const vexoFontChar* const* glyphs, size_t count)
{
    std::vector<VexoKit::vexoFontChar> models;
    models.reserve(count);
    for (size_t i = 0; i < count; ++i)
        models.push_back(GlyphModel(glyphs[i]));
    return models;
}
} // namespace

VexoKit::vexoFontData* vexoFontData::Data()
{
    if (m_Data != nullptr || m_ReadFailed)
        return m_Data.get();
    auto data = std::make_unique<VexoKit::vexoFontData>();
    data->version = version;
    data->lineHeight = lineHeight;
    if (chars != nullptr)
        data->chars = GlyphModels(chars->Data(), chars->Length());
    data->charDictKeys = ListValues(charDictKeys);
    const std::vector<vexoFontChar*> dictValues = ListValues(charDictValues);
    data->charDictValues = GlyphModels(dictValues.data(), dictValues.size());
    data->fontPlatforms = TextsOf(fontPlatforms);
    data->fontPlatformGUIDs = TextsOf(fontPlatformGUIDs);
    data->hasPlatformData = hasPlatformData;
    data->managedFont = managedFont;
    data->needMaterialInstance = needMaterialInstance;
    data->isPacked = isPacked;
    data->premultipliedAlpha = premultipliedAlpha;
    data->spriteCollection = spriteCollection != nullptr ? spriteCollection->Data() : nullptr;
    data->useDictionary = useDictionary;
    for (size_t i = 0; i < Trellis::ScriptArrayLength(kerning); ++i)
        if (const vexoFontKerning* pair = kerning->At(i))
            data->kerning.push_back(VexoKit::vexoFontKerning{pair->c0, pair->c1, pair->amount});
    data->largestWidth = largestWidth;
    data->material = material;
    data->gradientTexture = gradientTexture;
    data->textureGradients = textureGradients;
    data->gradientCount = gradientCount;
    data->texelSize = texelSize;
    data->invOrthoSize = invOrthoSize;
    data->halfTargetHeight = halfTargetHeight;
    std::string error;
    const ::TrellisBehaviour* self = NativeBehaviourOf(this);
    if (!VexoKit::CheckStoredFont(*data, self != nullptr ? self->GetName() : std::string(), error))
    {
        VexoKit::VexoLogError(error);
        m_ReadFailed = true;
        return nullptr;
    }
    m_Data = std::move(data);
    return m_Data.get();
}

VELKO_API_GET(vexoFontData, vexoFontData*, inst)
{
    if (platformSpecificData != nullptr && platformSpecificData->Data() != nullptr && platformSpecificData->Data()->materialInst != nullptr)
        return platformSpecificData;
    vexoFontData* resolved = this;
    const std::vector<std::string> guids = TextsOf(fontPlatformGUIDs);
    if (hasPlatformData && !guids.empty())
    {
        // As the model resolves it: a variant that does not load leaves the
        // font drawing with its own glyphs.
        const std::string& guid = VexoKit::vexoSystem::PlatformGUID(TextsOf(fontPlatforms), guids);
        resolved = vexoSystem::LoadResourceByGUID<vexoFontData>(Trellis::NewString(guid.c_str()));
        if (resolved == nullptr)
        {
            VexoKit::vexoFontData::ReportMissingVariant(guid);
            resolved = this;
        }
    }
    platformSpecificData = resolved;
    resolved->Init();
    // The model draws with the same variant.
    if (VexoKit::vexoFontData* data = Data(); data != nullptr && resolved->Data() != nullptr)
        data->platformSpecificData = resolved->Data();
    return resolved;
}

VELKO_API(vexoFontData, void, Init, (), "Init")
{
    if (VexoKit::vexoFontData* data = Data())
    {
        data->Init();
        materialInst = data->materialInst;
    }
}

VELKO_API(vexoFontData, void, ResetPlatformData, (), "ResetPlatformData")
{
    if (hasPlatformData)
        platformSpecificData = nullptr;
    if (VexoKit::vexoFontData* data = Data())
        data->ResetPlatformData();
    materialInst = nullptr;
}

VELKO_API(vexoFontData, void, InitDictionary, (), "InitDictionary")
{
    VexoKit::vexoFontData* data = Data();
    if (data == nullptr)
        return;
    data->InitDictionary();
    if (!useDictionary || charDict != nullptr)
        return;
    // The stored lists are parallel (a font whose lists differ in length
    // does not read); a repeated code keeps the later glyph.
    const std::vector<int32_t> keys = ListValues(charDictKeys);
    const std::vector<vexoFontChar*> glyphs = ListValues(charDictValues);
    auto* map = Trellis::New<Trellis::ScriptHashtable>();
    map->ConstructWithCapacity(int32_t(keys.size()));
    for (size_t i = 0; i < keys.size() && i < glyphs.size(); ++i)
        map->SetItem(Trellis::Box(Trellis::ClassOf<int32_t>(), &keys[i]), glyphs[i]);
    charDict = map;
}

VELKO_API(vexoFontData, void, SetDictionary, (Trellis::ScriptHashtable * dict), "SetDictionary")
{
    if (dict == nullptr)
        throw Trellis::NullReferenceException();
    std::vector<int32_t> keys;
    std::vector<vexoFontChar*> glyphs;
    for (int32_t i = 0; i < dict->Count(); ++i)
    {
        Trellis::ScriptObject* key = dict->KeyAt(i);
        auto* glyph = static_cast<vexoFontChar*>(dict->ValueAt(i));
        if (Trellis::GetObjectClass(key) != Trellis::ClassOf<int32_t>() ||
            (glyph != nullptr && !Trellis::IsInstanceOf(glyph, Trellis::ClassOf<vexoFontChar>())))
            throw Trellis::InvalidCastException();
        keys.push_back(*static_cast<int32_t*>(Trellis::Unbox(key)));
        glyphs.push_back(glyph);
    }
    charDictKeys = ScriptListOfRange<int32_t>(keys);
    charDictValues = ScriptListOfRange<vexoFontChar*>(glyphs);
    // A model already made follows the stored lists.
    if (m_Data != nullptr)
    {
        std::vector<std::pair<int32_t, VexoKit::vexoFontChar>> entries;
        for (size_t i = 0; i < keys.size(); ++i)
            entries.emplace_back(keys[i], GlyphModel(glyphs[i]));
        m_Data->SetDictionary(entries);
    }
}

void vexoFontData::OnDestroy()
{
    if (m_Data != nullptr)
        m_Data->OnDestroy();
}

vexoFont::vexoFont()
{
    sizeDef = Trellis::New<vexoSpriteCollectionSize>();
}

VELKO_API(vexoFont, void, Upgrade, (), "Upgrade")
{
    VexoKit::vexoFont model;
    model.useVexoCamera = useVexoCamera;
    model.targetHeight = targetHeight;
    model.targetOrthoSize = targetOrthoSize;
    model.version = version;
    if (sizeDef == nullptr)
        sizeDef = Trellis::New<vexoSpriteCollectionSize>();
    model.sizeDef = sizeDef->Model();
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    model.Upgrade(self != nullptr ? self->GetName() : std::string());
    version = model.version;
    sizeDef->type = static_cast<int32_t>(model.sizeDef.type);
    sizeDef->orthoSize = model.sizeDef.orthoSize;
    sizeDef->pixelsPerMeter = model.sizeDef.pixelsPerMeter;
    sizeDef->width = model.sizeDef.width;
    sizeDef->height = model.sizeDef.height;
}

// ---- text mesh -------------------------------------------------------------------

vexoTextMeshData& vexoTextMesh::Record()
{
    if (data == nullptr)
        data = Trellis::New<vexoTextMeshData>();
    return *data;
}

void vexoTextMesh::UpgradeData()
{
    vexoTextMeshData& r = Record();
    if (r.version == 1)
        return;
    r.font = _font;
    r.text = _text;
    r.color = _color;
    r.color2 = _color2;
    r.useGradient = _useGradient;
    r.textureGradient = _textureGradient;
    r.anchor = _anchor;
    r.scale = _scale;
    r.kerning = _kerning;
    r.maxChars = _maxChars;
    r.inlineStyling = _inlineStyling;
    r.formatting = _formatting;
    r.wordWrapWidth = _wordWrapWidth;
    r.spacing = spacing;
    r.lineSpacing = lineSpacing;
    r.version = 1;
}

VexoKit::vexoTextMeshData TextModelOf(const vexoTextMeshData& r)
{
    VexoKit::vexoTextMeshData d;
    d.version = r.version;
    d.font = r.font != nullptr ? r.font->Data() : nullptr;
    d.text = Utf16Of(r.text);
    d.color = r.color;
    d.color2 = r.color2;
    d.useGradient = r.useGradient;
    d.textureGradient = r.textureGradient;
    d.anchor = static_cast<VelkoEngine::TextAnchor>(r.anchor);
    d.renderLayer = r.renderLayer;
    d.scale = r.scale;
    d.kerning = r.kerning;
    d.maxChars = r.maxChars;
    d.inlineStyling = r.inlineStyling;
    d.formatting = r.formatting;
    d.wordWrapWidth = r.wordWrapWidth;
    d.spacing = r.spacing;
    d.lineSpacing = r.lineSpacing;
    return d;
}

void vexoTextMesh::Awake()
{
    UpgradeData();
    const vexoTextMeshData& r = Record();
    m_Model.data = TextModelOf(r);
    m_Model.mesh.sortingOrder = r.renderLayer;
    m_Model.committed = [](void* user) { static_cast<vexoTextMesh*>(user)->PushMesh(); };
    m_Model.committedUser = this;
    m_Model.Awake();
    PushMesh();
}

// ---- update manager ------------------------------------------------------------

vexoUpdateManager* vexoUpdateManager::inst = nullptr;

vexoUpdateManager* vexoUpdateManager::Instance()
{
    if (inst != nullptr)
        return inst;
    // One in the loaded scenes that has not woken yet.
    inst = VelkoEngine::As<vexoUpdateManager>(
        VelkoEngine::Object::FindObjectOfType(Trellis::GetSystemType(Trellis::ClassOf<vexoUpdateManager>())));
    if (inst != nullptr)
        return inst;
    ::GameObject* go = CreateGameObjectWithHideFlags("@vexoUpdateManager", true, ::Object::kHideInHierarchy | ::Object::kHideInInspector,
                                                     "Transform", nullptr);
    if (go == nullptr)
        return nullptr;
    std::string error;
    auto* added =
        dynamic_cast<::TrellisBehaviour*>(AddComponent(*go, ClassID::TrellisBehaviour, Trellis::ClassOf<vexoUpdateManager>(), &error));
    if (added == nullptr || added->GetInstance() == nullptr)
    {
        // No script runtime to run it: text meshes still commit in their
        // own late update.
        DestroyObjectWithChecks(go, true);
        return nullptr;
    }
    inst = static_cast<vexoUpdateManager*>(added->GetInstance());
    MarkScriptObjectDontDestroyOnLoad(go);
    return inst;
}

VELKO_API(vexoUpdateManager, void, QueueCommit, (vexoTextMesh * textMesh), "QueueCommit")
{
    if (textMesh != nullptr)
        VexoKit::vexoUpdateManager::QueueCommit(&textMesh->m_Model);
}

VELKO_API(vexoUpdateManager, void, FlushQueues, (), "FlushQueues")
{
    Instance();
    VexoKit::vexoUpdateManager::FlushQueues();
}

void vexoUpdateManager::Awake()
{
    if (inst == nullptr)
        inst = this;
}

void vexoUpdateManager::OnEnable()
{
    VexoKit::vexoUpdateManager::FlushQueues();
}

void vexoUpdateManager::LateUpdate()
{
    VexoKit::vexoUpdateManager::FlushQueues();
}

void vexoUpdateManager::OnDestroy()
{
    if (inst == this)
        inst = nullptr;
}

namespace
{
// The first text mesh queued makes the manager that flushes it.
const bool s_UpdateManagerHooked = []
{
    VexoKit::vexoUpdateManager::onQueue = []
    {
        if (vexoUpdateManager::inst == nullptr)
            vexoUpdateManager::Instance();
    };
    return true;
}();
} // namespace

void vexoTextMesh::LateUpdate()
{
    // Text meshes changed this frame commit together, once.
    VexoKit::vexoUpdateManager::FlushQueues();
}

void vexoTextMesh::OnDestroy()
{
    VexoKit::vexoUpdateManager::Forget(&m_Model);
    m_Model.committed = nullptr;
    ReleaseKitMesh(this);
}

VELKO_API_GET(vexoTextMesh, Trellis::ScriptString*, text)
{
    UpgradeData();
    return Record().text != nullptr ? Record().text : Trellis::NewString("");
}

VELKO_API(vexoTextMesh, void, set_text, (Trellis::ScriptString * value), "set_text")
{
    UpgradeData();
    Record().text = value;
    m_Model.set_text(Utf16Of(value));
}

VELKO_API(vexoTextMesh, vexoFontData*, font, (), "get_font")
{
    UpgradeData();
    return Record().font;
}

VELKO_API(vexoTextMesh, void, set_font, (vexoFontData * value), "set_font")
{
    UpgradeData();
    Record().font = value;
    m_Model.set_font(value != nullptr ? value->Data() : nullptr);
    PushMesh();
}

// A setter of the record's field and the model's, after the upgrade.
#define VEXO_TEXT_PROPERTY(Type, name, field, scriptName, toModel)                                                                         \
    VELKO_API(vexoTextMesh, Type, name, (), "get_" scriptName)                                                                             \
    {                                                                                                                                      \
        UpgradeData();                                                                                                                     \
        return Record().field;                                                                                                             \
    }                                                                                                                                      \
    VELKO_API(vexoTextMesh, void, set_##name, (Type value), "set_" scriptName)                                                             \
    {                                                                                                                                      \
        UpgradeData();                                                                                                                     \
        toModel;                                                                                                                           \
        Record().field = value;                                                                                                            \
    }

VEXO_TEXT_PROPERTY(bool, formatting, formatting, "formatting", m_Model.set_formatting(value))
VEXO_TEXT_PROPERTY(int32_t, wordWrapWidth, wordWrapWidth, "wordWrapWidth", m_Model.set_wordWrapWidth(value))
VEXO_TEXT_PROPERTY(bool, useGradient, useGradient, "useGradient", m_Model.set_useGradient(value))
VEXO_TEXT_PROPERTY(int32_t, anchor, anchor, "anchor", m_Model.set_anchor(static_cast<VelkoEngine::TextAnchor>(value)))
VEXO_TEXT_PROPERTY(bool, kerning, kerning, "kerning", m_Model.set_kerning(value))
VEXO_TEXT_PROPERTY(bool, inlineStyling, inlineStyling, "inlineStyling", m_Model.set_inlineStyling(value))
VEXO_TEXT_PROPERTY(int32_t, maxChars, maxChars, "maxChars", m_Model.set_maxChars(value))
VEXO_TEXT_PROPERTY(float, Spacing, spacing, "Spacing", m_Model.set_Spacing(value))
VEXO_TEXT_PROPERTY(float, LineSpacing, lineSpacing, "LineSpacing", m_Model.set_LineSpacing(value))
#undef VEXO_TEXT_PROPERTY

VELKO_API(vexoTextMesh, VelkoEngine::Color, color, (), "get_color")
{
    UpgradeData();
    return m_Model.data.color;
}

VELKO_API(vexoTextMesh, void, set_color, (const VelkoEngine::Color& value), "set_color")
{
    UpgradeData();
    Record().color = value;
    m_Model.set_color(value);
}

VELKO_API(vexoTextMesh, VelkoEngine::Color, color2, (), "get_color2")
{
    UpgradeData();
    return m_Model.data.color2;
}

VELKO_API(vexoTextMesh, void, set_color2, (const VelkoEngine::Color& value), "set_color2")
{
    UpgradeData();
    Record().color2 = value;
    m_Model.set_color2(value);
}

VELKO_API(vexoTextMesh, VelkoEngine::Vector3, scale, (), "get_scale")
{
    UpgradeData();
    return m_Model.data.scale;
}

VELKO_API(vexoTextMesh, void, set_scale, (const VelkoEngine::Vector3& value), "set_scale")
{
    UpgradeData();
    Record().scale = value;
    m_Model.set_scale(value);
}

VELKO_API(vexoTextMesh, int32_t, textureGradient, (), "get_textureGradient")
{
    UpgradeData();
    return Record().textureGradient;
}

VELKO_API(vexoTextMesh, void, set_textureGradient, (int32_t value), "set_textureGradient")
{
    UpgradeData();
    m_Model.set_textureGradient(value);
    Record().textureGradient = m_Model.data.textureGradient;
}

VELKO_API(vexoTextMesh, int32_t, SortingOrder, (), "get_SortingOrder")
{
    return m_Model.SortingOrder();
}

VELKO_API(vexoTextMesh, void, set_SortingOrder, (int32_t value), "set_SortingOrder")
{
    m_Model.SetSortingOrder(value);
    Record().renderLayer = m_Model.data.renderLayer;
    PushMesh();
}

VELKO_API(vexoTextMesh, Trellis::ScriptString*, FormattedText, (), "get_FormattedText")
{
    UpgradeData();
    const std::u16string& formatted = m_Model.FormattedText();
    return Trellis::NewStringUTF16(formatted.data(), formatted.size());
}

VELKO_API(vexoTextMesh, bool, useInlineStyling, (), "get_useInlineStyling")
{
    UpgradeData();
    return m_Model.useInlineStyling();
}

VELKO_API(vexoTextMesh, VelkoEngine::Renderer*, CachedRenderer, (), "get_CachedRenderer")
{
    if (_cachedRenderer == nullptr)
        _cachedRenderer = VelkoEngine::GetComponent<VelkoEngine::Renderer>(this);
    return _cachedRenderer;
}

VELKO_API(vexoTextMesh, void, Commit, (), "Commit")
{
    m_Model.Commit();
}

VELKO_API(vexoTextMesh, void, DoNotUse__CommitInternal, (), "DoNotUse__CommitInternal")
{
    m_Model.DoNotUse__CommitInternal();
    PushMesh();
}

VELKO_API_ROW(vexoTextMesh, "Init", (static_cast<void (vexoTextMesh::*)()>(&vexoTextMesh::Init)))
void vexoTextMesh::Init()
{
    m_Model.Init();
    PushMesh();
}

VELKO_API_ROW(vexoTextMesh, "Init", (static_cast<void (vexoTextMesh::*)(bool)>(&vexoTextMesh::Init)))
void vexoTextMesh::Init(bool force)
{
    m_Model.Init(force);
    PushMesh();
}

VELKO_API(vexoTextMesh, void, ForceBuild, (), "ForceBuild")
{
    m_Model.ForceBuild();
    PushMesh();
}

VELKO_API(vexoTextMesh, bool, UsesSpriteCollection, (vexoSpriteCollectionData * spriteCollection), "UsesSpriteCollection")
{
    return m_Model.UsesSpriteCollection(spriteCollection != nullptr ? spriteCollection->Data() : nullptr);
}

VELKO_API(vexoTextMesh, void, UpdateMaterial, (), "UpdateMaterial")
{
    m_Model.UpdateMaterial();
    PushMesh();
}

VELKO_API_ROW(vexoTextMesh, "FormatText", (static_cast<void (vexoTextMesh::*)()>(&vexoTextMesh::FormatText)))
void vexoTextMesh::FormatText()
{
    m_Model.FormatText();
}

VELKO_API_ROW(vexoTextMesh, "FormatText",
              (static_cast<Trellis::ScriptString* (vexoTextMesh::*)(Trellis::ScriptString*)>(&vexoTextMesh::FormatText)))
Trellis::ScriptString* vexoTextMesh::FormatText(Trellis::ScriptString* source)
{
    const std::u16string formatted = m_Model.FormatText(Utf16Of(source));
    return Trellis::NewStringUTF16(formatted.data(), formatted.size());
}

VELKO_API(vexoTextMesh, int32_t, NumTotalCharacters, (), "NumTotalCharacters")
{
    return m_Model.NumTotalCharacters();
}

// The obsolete member stays a script method, answered by the model's own.
VELKO_API(vexoTextMesh, VelkoEngine::Vector2, MeasureStringForScripts, (Trellis::ScriptString * str), "GetMeshDimensionsForString")
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return m_Model.GetMeshDimensionsForString(Utf16Of(str));
#pragma GCC diagnostic pop
}

VELKO_API(vexoTextMesh, VelkoEngine::Bounds, GetEstimatedMeshBoundsForString, (Trellis::ScriptString * str),
          "GetEstimatedMeshBoundsForString")
{
    return m_Model.GetEstimatedMeshBoundsForString(Utf16Of(str));
}

VELKO_API(vexoTextMesh, int32_t, GetInlineStyleCommandLength, (int32_t inlineChar), "GetInlineStyleCommandLength")
{
    return VexoKit::vexoTextMesh::GetInlineStyleCommandLength(static_cast<char16_t>(inlineChar));
}

VELKO_API(vexoTextMesh, void, MakePixelPerfect, (), "MakePixelPerfect")
{
    UpgradeData();
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return;
    float size = 1.0f;
    bool kit = false;
    PixelPerfectSizeFor(*gameObject, size, kit);
    m_Model.MakePixelPerfect(size, kit);
    Record().scale = m_Model.data.scale;
}

VELKO_API(vexoTextMesh, int32_t, NumDrawnCharacters, (), "NumDrawnCharacters")
{
    return m_Model.NumDrawnCharacters();
}

// ---- camera ----------------------------------------------------------------------

void vexoCamera::Bind()
{
    if (cameraSettings == nullptr)
        cameraSettings = Trellis::New<vexoCameraSettings>();
    const vexoCameraSettings& s = *cameraSettings;
    VexoKit::vexoCameraSettings& m = m_Model.cameraSettings;
    m.projection = static_cast<VexoKit::vexoCameraSettings::ProjectionType>(s.projection);
    m.orthographicSize = s.orthographicSize;
    m.orthographicPixelsPerMeter = s.orthographicPixelsPerMeter;
    m.orthographicOrigin = static_cast<VexoKit::vexoCameraSettings::OrthographicOrigin>(s.orthographicOrigin);
    m.orthographicType = static_cast<VexoKit::vexoCameraSettings::OrthographicType>(s.orthographicType);
    m.transparencySortMode = s.transparencySortMode;
    m.fieldOfView = s.fieldOfView;
    m.rect = s.rect;
    // No stored list: the one default override.
    if (resolutionOverride != nullptr)
    {
        m_Model.resolutionOverride.clear();
        for (size_t i = 0; i < resolutionOverride->Length(); ++i)
            if (const vexoCameraResolutionOverride* o = resolutionOverride->At(i))
                m_Model.resolutionOverride.push_back(o->Model());
    }
    m_Model.version = version;
    m_Model.nativeResolutionWidth = nativeResolutionWidth;
    m_Model.nativeResolutionHeight = nativeResolutionHeight;
    m_Model.viewportClippingEnabled = viewportClippingEnabled;
    m_Model.viewportRegion = viewportRegion;
    m_Model.zoomFactor = zoomFactor;
    m_Model.forceResolutionInEditor = forceResolutionInEditor;
    m_Model.forceResolution = forceResolution;
    m_Model.SetInheritConfig(inheritSettings != nullptr && inheritSettings != this ? &inheritSettings->m_Model : nullptr);
    if (m_View == nullptr)
        if (::TrellisBehaviour* self = NativeBehaviourOf(this))
            if (GameObject* gameObject = self->GetGameObjectPtr())
                if (Camera* camera = gameObject->QueryComponent<Camera>())
                {
                    m_View = std::make_unique<VexoKit::vexoEngineCamera>(*camera);
                    m_Model.SetVelkoCamera(m_View.get());
                    _velkoCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera));
                }
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    m_Model.objectName = self != nullptr ? self->GetName() : "";
    m_Model.scriptComponent = this;
}

void vexoCamera::Store()
{
    version = m_Model.version;
    if (cameraSettings != nullptr)
    {
        const VexoKit::vexoCameraSettings& m = m_Model.cameraSettings;
        vexoCameraSettings& s = *cameraSettings;
        s.projection = static_cast<int32_t>(m.projection);
        s.orthographicSize = m.orthographicSize;
        s.orthographicPixelsPerMeter = m.orthographicPixelsPerMeter;
        s.orthographicOrigin = static_cast<int32_t>(m.orthographicOrigin);
        s.orthographicType = static_cast<int32_t>(m.orthographicType);
        s.transparencySortMode = m.transparencySortMode;
        s.fieldOfView = m.fieldOfView;
        s.rect = m.rect;
    }
    // The stored overrides in the model's order (absent entries were skipped).
    if (resolutionOverride != nullptr)
    {
        size_t next = 0;
        for (size_t i = 0; i < resolutionOverride->Length() && next < m_Model.resolutionOverride.size(); ++i)
            if (vexoCameraResolutionOverride* o = resolutionOverride->At(i))
                o->Take(m_Model.resolutionOverride[next++]);
    }
}

VELKO_API_ROW(vexoCamera, "get_CameraSettings", &vexoCamera::CameraSettings)

void vexoCamera::Awake()
{
    Bind();
    m_Model.Awake();
    Store();
}

void vexoCamera::OnEnable()
{
    m_Model.OnEnable();
}

void vexoCamera::OnPreCull()
{
    m_Model.OnPreCull();
}

void vexoCamera::OnDestroy()
{
    m_Model.Forget();
    m_Model.SetVelkoCamera(nullptr);
}

VELKO_API(vexoCamera, void, set_ZoomFactor, (float value), "set_ZoomFactor")
{
    m_Model.SetZoomFactor(value);
    zoomFactor = m_Model.zoomFactor;
}

VELKO_API_METHOD_ROW(vexoCamera, "get_ZoomFactor", &vexoCamera::ZoomFactor)
VELKO_API_METHOD_ROW(vexoCamera, "get_ScreenExtents", &vexoCamera::ScreenExtents)
VELKO_API_METHOD_ROW(vexoCamera, "get_TargetResolution", &vexoCamera::TargetResolution)
VELKO_API_METHOD_ROW(vexoCamera, "get_NativeScreenExtents", &vexoCamera::NativeScreenExtents)
VELKO_API_METHOD_ROW(vexoCamera, "get_NativeResolution", &vexoCamera::NativeResolution)
// The obsolete members stay callable by name.
VELKO_API_METHOD_ROW(vexoCamera, "get_ScreenOffset", &vexoCamera::ScreenOffset)
VELKO_API_METHOD_ROW(vexoCamera, "get_resolution", &vexoCamera::resolution)
VELKO_API_METHOD_ROW(vexoCamera, "get_ScreenResolution", &vexoCamera::ScreenResolution)
VELKO_API_METHOD_ROW(vexoCamera, "get_ScaledResolution", &vexoCamera::ScaledResolution)
VELKO_API_METHOD_ROW(vexoCamera, "get_zoomScale", &vexoCamera::zoomScale)
VELKO_API(vexoCamera, void, set_zoomScale, (float value), "set_zoomScale")
{
    m_Model.set_zoomScale(value);
    zoomFactor = m_Model.zoomFactor;
}
VELKO_API_METHOD_ROW(vexoCamera, "GetSizeAtDistance", &vexoCamera::GetSizeAtDistance)
VELKO_API_METHOD_ROW(vexoCamera, "GetScreenPixelDimensions", &vexoCamera::GetScreenPixelDimensions)
VELKO_API_METHOD_ROW(vexoCamera, "get_InheritConfig", &vexoCamera::InheritConfig)

namespace
{
vexoCamera* ComponentOf(VexoKit::vexoCamera* model)
{
    return model != nullptr ? static_cast<vexoCamera*>(model->scriptComponent) : nullptr;
}

// The script wrapper of the engine camera a kit camera view drives.
VelkoEngine::Camera* WrapperOf(VexoKit::vexoEngineCameraView* view)
{
    auto* engine = dynamic_cast<VexoKit::vexoEngineCamera*>(view);
    ::Camera* camera = engine != nullptr ? engine->EngineCamera() : nullptr;
    return camera != nullptr ? static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera)) : nullptr;
}

VexoKit::vexoCamera& ModelOf(vexoCamera* camera, vexoCamera* self)
{
    return camera != nullptr ? camera->m_Model : self->m_Model;
}
} // namespace

VELKO_API(vexoCamera, vexoCamera*, SettingsRoot, (), "get_SettingsRoot")
{
    vexoCamera* root = ComponentOf(m_Model.SettingsRoot());
    return root != nullptr ? root : this;
}

VELKO_API(vexoCamera, void, set_InheritConfig, (vexoCamera * value), "set_InheritConfig")
{
    if (value == inheritSettings)
        return;
    inheritSettings = value;
    m_Model.SetInheritConfig(value != nullptr && value != this ? &value->m_Model : nullptr);
}

VELKO_API(vexoCamera, VelkoEngine::Camera*, VelkoCamera, (), "get_VelkoCamera")
{
    if (m_View == nullptr)
        Bind();
    m_Model.VelkoCamera();
    return _velkoCamera;
}

VELKO_API(vexoCamera, VelkoEngine::Camera*, ScreenCamera, (), "get_ScreenCamera")
{
    return WrapperOf(m_Model.ScreenCamera());
}

VELKO_API(vexoCamera, vexoCameraResolutionOverride*, CurrentResolutionOverride, (), "get_CurrentResolutionOverride")
{
    const VexoKit::vexoCameraResolutionOverride* found = m_Model.CurrentResolutionOverride();
    if (found == nullptr)
        return nullptr;
    // The root's stored record at the same place, or a record of the
    // default the root holds without a stored list.
    VexoKit::vexoCamera* rootModel = m_Model.SettingsRoot();
    vexoCamera* root = ComponentOf(rootModel);
    const size_t index = static_cast<size_t>(found - rootModel->resolutionOverride.data());
    if (root != nullptr && root->resolutionOverride != nullptr)
    {
        size_t present = 0;
        for (size_t i = 0; i < root->resolutionOverride->Length(); ++i)
            if (vexoCameraResolutionOverride* o = root->resolutionOverride->At(i))
                if (present++ == index)
                    return o;
    }
    vexoCameraResolutionOverride* copy = Trellis::New<vexoCameraResolutionOverride>();
    copy->Take(*found);
    return copy;
}

VELKO_API_METHOD_ROW(vexoCamera, "get_Instance", &vexoCamera::Instance)
vexoCamera* vexoCamera::Instance()
{
    return ComponentOf(VexoKit::vexoCamera::Instance());
}

VELKO_API_METHOD_ROW(vexoCamera, "CameraForLayer", &vexoCamera::CameraForLayer)
vexoCamera* vexoCamera::CameraForLayer(int32_t layer)
{
    return ComponentOf(VexoKit::vexoCamera::CameraForLayer(layer));
}

VELKO_API(vexoCamera, void, UpdateCameraMatrix, (), "UpdateCameraMatrix")
{
    m_Model.UpdateCameraMatrix();
    Store();
}

VELKO_API(vexoCamera, void, Upgrade, (), "Upgrade")
{
    m_Model.Upgrade();
    Store();
}

VELKO_API(vexoCamera, VelkoEngine::Matrix4x4, GetProjectionMatrixForOverride,
          (vexoCamera * settings, vexoCameraResolutionOverride* currentOverride, float pixelWidth, float pixelHeight, bool halfTexelOffset,
           VelkoEngine::Rect& screenExtents, VelkoEngine::Rect& unscaledScreenExtents),
          "GetProjectionMatrixForOverride")
{
    const VexoKit::vexoCameraResolutionOverride o =
        currentOverride != nullptr ? currentOverride->Model() : VexoKit::vexoCameraResolutionOverride();
    return m_Model.GetProjectionMatrixForOverride(&ModelOf(settings, this), currentOverride != nullptr ? &o : nullptr, pixelWidth,
                                                  pixelHeight, halfTexelOffset, screenExtents, unscaledScreenExtents);
}

VELKO_API(vexoCamera, VelkoEngine::Vector2, GetScaleForOverride,
          (vexoCamera * settings, vexoCameraResolutionOverride* currentOverride, float width, float height), "GetScaleForOverride")
{
    const VexoKit::vexoCameraResolutionOverride o =
        currentOverride != nullptr ? currentOverride->Model() : VexoKit::vexoCameraResolutionOverride();
    return m_Model.GetScaleForOverride(&ModelOf(settings, this), currentOverride != nullptr ? &o : nullptr, width, height);
}

VELKO_API(vexoCamera, VelkoEngine::Vector2, GetOffsetForOverride,
          (vexoCamera * settings, vexoCameraResolutionOverride* currentOverride, const VelkoEngine::Vector2& scale, float width,
           float height),
          "GetOffsetForOverride")
{
    const VexoKit::vexoCameraResolutionOverride o =
        currentOverride != nullptr ? currentOverride->Model() : VexoKit::vexoCameraResolutionOverride();
    return m_Model.GetOffsetForOverride(&ModelOf(settings, this), currentOverride != nullptr ? &o : nullptr, scale, width, height);
}

VELKO_API_METHOD_ROW(vexoCamera, "OrthoOffCenter", &vexoCamera::OrthoOffCenter)
VelkoEngine::Matrix4x4 vexoCamera::OrthoOffCenter(const VelkoEngine::Vector2& scale, float left, float right, float bottom, float top,
                                                  float zNear, float zFar)
{
    return VexoKit::vexoCamera::OrthoOffCenter(scale, left, right, bottom, top, zNear, zFar);
}

// ---- resolution overrides ------------------------------------------------------------

VexoKit::vexoCameraResolutionOverride vexoCameraResolutionOverride::Model() const
{
    VexoKit::vexoCameraResolutionOverride r;
    r.name = name != nullptr ? Trellis::StringToUTF8(name) : std::string();
    r.matchBy = static_cast<VexoKit::vexoCameraResolutionOverride::MatchByType>(matchBy);
    r.width = width;
    r.height = height;
    r.aspectRatioNumerator = aspectRatioNumerator;
    r.aspectRatioDenominator = aspectRatioDenominator;
    r.scale = scale;
    r.offsetPixels = offsetPixels;
    r.autoScaleMode = static_cast<VexoKit::vexoCameraResolutionOverride::AutoScaleMode>(autoScaleMode);
    r.fitMode = static_cast<VexoKit::vexoCameraResolutionOverride::FitMode>(fitMode);
    return r;
}

void vexoCameraResolutionOverride::Take(const VexoKit::vexoCameraResolutionOverride& r)
{
    if (name == nullptr ? !r.name.empty() : Trellis::StringToUTF8(name) != r.name)
        name = Trellis::NewString(r.name.c_str());
    matchBy = static_cast<int32_t>(r.matchBy);
    width = r.width;
    height = r.height;
    aspectRatioNumerator = r.aspectRatioNumerator;
    aspectRatioDenominator = r.aspectRatioDenominator;
    scale = r.scale;
    offsetPixels = r.offsetPixels;
    autoScaleMode = static_cast<int32_t>(r.autoScaleMode);
    fitMode = static_cast<int32_t>(r.fitMode);
}

VELKO_API_METHOD_ROW(vexoCameraResolutionOverride, "get_DefaultOverride", &vexoCameraResolutionOverride::DefaultOverride)
vexoCameraResolutionOverride* vexoCameraResolutionOverride::DefaultOverride()
{
    vexoCameraResolutionOverride* o = Trellis::New<vexoCameraResolutionOverride>();
    o->Take(VexoKit::vexoCameraResolutionOverride::DefaultOverride());
    return o;
}

VELKO_API(vexoCameraResolutionOverride, bool, Match, (int32_t pixelWidth, int32_t pixelHeight), "Match")
{
    return Model().Match(pixelWidth, pixelHeight);
}

VELKO_API(vexoCameraResolutionOverride, void, Upgrade, (int32_t fromVersion), "Upgrade")
{
    VexoKit::vexoCameraResolutionOverride r = Model();
    r.Upgrade(fromVersion);
    matchBy = static_cast<int32_t>(r.matchBy);
}

VELKO_API_METHOD_ROW(vexoSpriteCollectionSize, "ForVexoCamera", &vexoSpriteCollectionSize::ForVexoCamera)
vexoSpriteCollectionSize* vexoSpriteCollectionSize::ForVexoCamera(vexoCamera* camera)
{
    vexoSpriteCollectionSize* size = Trellis::New<vexoSpriteCollectionSize>();
    if (camera == nullptr)
        return size;
    const VexoKit::vexoSpriteCollectionSize model = VexoKit::CollectionSizeForVexoCamera(camera->m_Model);
    size->type = static_cast<int32_t>(model.type);
    size->orthoSize = model.orthoSize;
    size->pixelsPerMeter = model.pixelsPerMeter;
    size->width = model.width;
    size->height = model.height;
    return size;
}

// ---- camera anchor ----------------------------------------------------------------

VELKO_API(vexoCameraAnchor, int32_t, AnchorPoint, (), "get_AnchorPoint")
{
    VexoKit::vexoCameraAnchor model;
    model.anchor = anchor;
    model._anchorPoint = static_cast<VexoKit::Anchor>(_anchorPoint);
    _anchorPoint = static_cast<int32_t>(model.AnchorPoint());
    anchor = model.anchor;
    return _anchorPoint;
}

VELKO_API_ROW(vexoCameraAnchor, "set_AnchorPoint", &vexoCameraAnchor::set_AnchorPoint)

VELKO_API(vexoCameraAnchor, VelkoEngine::Camera*, AnchorCamera, (), "get_AnchorCamera")
{
    if (m_LegacyCamera != nullptr)
    {
        ::TrellisBehaviour* legacy = NativeBehaviourOf(m_LegacyCamera);
        GameObject* gameObject = legacy != nullptr ? legacy->GetGameObjectPtr() : nullptr;
        ::Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<::Camera>() : nullptr;
        _anchorCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera));
        m_LegacyCamera = nullptr;
    }
    return _anchorCamera;
}

VELKO_API(vexoCameraAnchor, void, set_AnchorCamera, (VelkoEngine::Camera * value), "set_AnchorCamera")
{
    _anchorCamera = value;
    _anchorCameraCached = nullptr;
}

VELKO_API(vexoCameraAnchor, vexoCamera*, AnchorVexoCamera, (), "get_AnchorVexoCamera")
{
    if (_anchorCameraCached != _anchorCamera)
    {
        _anchorVexoCamera = nullptr;
        ::Object* native = _anchorCamera != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(_anchorCamera)) : nullptr;
        auto* camera = dynamic_cast<::Camera*>(native);
        GameObject* gameObject = camera != nullptr ? camera->GetGameObjectPtr() : nullptr;
        for (int i = 0; gameObject != nullptr && i < gameObject->GetComponentCount() && _anchorVexoCamera == nullptr; ++i)
            if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&gameObject->GetComponentAtIndex(i)))
                if (ScriptingObjectPtr instance = behaviour->GetInstance())
                    if (Trellis::IsInstanceOf(instance, Trellis::ClassOf<vexoCamera>()))
                        _anchorVexoCamera = static_cast<vexoCamera*>(instance);
        _anchorCameraCached = _anchorCamera;
    }
    return _anchorVexoCamera;
}

VELKO_API(vexoCameraAnchor, void, UpdateTransform, (), "UpdateTransform")
{
    VelkoEngine::Camera* wrapper = AnchorCamera();
    auto* camera = wrapper != nullptr ? dynamic_cast<::Camera*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
    VelkoEngine::Transform* own = myTransform();
    auto* transform = own != nullptr ? dynamic_cast<Transform*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(own))) : nullptr;
    if (camera == nullptr || transform == nullptr)
        return;
    VexoKit::vexoCameraAnchor model;
    model._anchorPoint = static_cast<VexoKit::Anchor>(AnchorPoint());
    model.anchorToNativeBounds = anchorToNativeBounds;
    model.offset = offset;
    vexoCamera* kit = AnchorVexoCamera();
    const Rectf pixels = camera->GetPixelRect();
    const Vector3f local = transform->GetLocalPosition();
    bool isLocal = false;
    const VelkoEngine::Vector3 p = model.AnchoredPosition(kit != nullptr ? &kit->m_Model : nullptr, static_cast<int>(pixels.width),
                                                          static_cast<int>(pixels.height), local.z, isLocal);
    const Vector3f placed(p.x, p.y, p.z);
    // Written only on a change, so a still layout leaves its transforms alone.
    if (isLocal)
    {
        if (!(local == placed))
            transform->SetLocalPosition(placed);
        return;
    }
    const Vector3f world = camera->ScreenToWorldPoint(placed);
    if (!(transform->GetPosition() == world))
        transform->SetPosition(world);
}

VELKO_API_ROW(vexoCameraAnchor, "ForceUpdateTransform", &vexoCameraAnchor::ForceUpdateTransform)
VELKO_API_ROW(vexoCameraAnchor, "get_AnchorOffsetPixels", &vexoCameraAnchor::AnchorOffsetPixels)
VELKO_API_ROW(vexoCameraAnchor, "set_AnchorOffsetPixels", &vexoCameraAnchor::set_AnchorOffsetPixels)
VELKO_API_ROW(vexoCameraAnchor, "get_AnchorToNativeBounds", &vexoCameraAnchor::AnchorToNativeBounds)
VELKO_API_ROW(vexoCameraAnchor, "set_AnchorToNativeBounds", &vexoCameraAnchor::set_AnchorToNativeBounds)

VELKO_API_GET(vexoCameraAnchor, VelkoEngine::Transform*, myTransform)
{
    if (ScriptingObjectGetCachedPtr(_myTransform) != nullptr)
        return _myTransform;
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    _myTransform = transform != nullptr ? static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(transform)) : nullptr;
    return _myTransform;
}

// ---- registrations ---------------------------------------------------------------

namespace
{
const ScriptBehaviourRegistration<vexoFontData> s_VexoFontScript(kVexoAssemblyName, "", "vexoFontData",
                                                                 [](auto& c)
                                                                 {
                                                                     c.StaticField("CURRENT_VERSION", &VexoKit::vexoFontData::CURRENT_VERSION,
                                                                                   kKitConstant);
                                                                     c.Field("version", &vexoFontData::version);
                                                                     c.Field("lineHeight", &vexoFontData::lineHeight);
                                                                     c.Field("chars", &vexoFontData::chars);
                                                                     c.Field("charDictKeys", &vexoFontData::charDictKeys);
                                                                     c.Field("charDictValues", &vexoFontData::charDictValues);
                                                                     c.Field("fontPlatforms", &vexoFontData::fontPlatforms);
                                                                     c.Field("fontPlatformGUIDs", &vexoFontData::fontPlatformGUIDs);
                                                                     c.Field("platformSpecificData", &vexoFontData::platformSpecificData,
                                                                             Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                                     c.Field("hasPlatformData", &vexoFontData::hasPlatformData);
                                                                     c.Field("managedFont", &vexoFontData::managedFont);
                                                                     c.Field("needMaterialInstance", &vexoFontData::needMaterialInstance);
                                                                     c.Field("isPacked", &vexoFontData::isPacked);
                                                                     c.Field("premultipliedAlpha", &vexoFontData::premultipliedAlpha);
                                                                     c.Field("spriteCollection", &vexoFontData::spriteCollection);
                                                                     c.Field("charDict", &vexoFontData::charDict,
                                                                             Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                                     c.Field("useDictionary", &vexoFontData::useDictionary);
                                                                     c.Field("kerning", &vexoFontData::kerning);
                                                                     c.Field("largestWidth", &vexoFontData::largestWidth);
                                                                     c.Field("material", &vexoFontData::material);
                                                                     c.Field("materialInst", &vexoFontData::materialInst,
                                                                             Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                                     c.Field("gradientTexture", &vexoFontData::gradientTexture);
                                                                     c.Field("textureGradients", &vexoFontData::textureGradients);
                                                                     c.Field("gradientCount", &vexoFontData::gradientCount);
                                                                     c.Field("texelSize", &vexoFontData::texelSize);
                                                                     c.Field("invOrthoSize", &vexoFontData::invOrthoSize);
                                                                     c.Field("halfTargetHeight", &vexoFontData::halfTargetHeight);
                                                                     AddScriptApiMethods<vexoFontData>(c);
                                                                 });
const VelkoEngine::ClassAttributes<vexoFontData> s_VexoFontScriptAttributes{VelkoEngine::ComponentMenu("Vexo/Backend/vexoFontData")};
const Trellis::ClassRegistrationOf<vexoFontChar> s_VexoFontCharScript(kVexoAssemblyName, "", "vexoFontChar",
                                                                      [](auto& c)
                                                                      {
                                                                          c.Serializable();
                                                                          c.Field("p0", &vexoFontChar::p0);
                                                                          c.Field("p1", &vexoFontChar::p1);
                                                                          c.Field("uv0", &vexoFontChar::uv0);
                                                                          c.Field("uv1", &vexoFontChar::uv1);
                                                                          c.Field("flipped", &vexoFontChar::flipped);
                                                                          c.Field("gradientUv", &vexoFontChar::gradientUv);
                                                                          c.Field("advance", &vexoFontChar::advance);
                                                                          c.Field("channel", &vexoFontChar::channel);
                                                                      });
const Trellis::ClassRegistrationOf<vexoFontKerning> s_VexoFontKerningScript(kVexoAssemblyName, "", "vexoFontKerning",
                                                                            [](auto& c)
                                                                            {
                                                                                c.Serializable();
                                                                                c.Field("c0", &vexoFontKerning::c0);
                                                                                c.Field("c1", &vexoFontKerning::c1);
                                                                                c.Field("amount", &vexoFontKerning::amount);
                                                                            });

const ScriptBehaviourRegistration<vexoFont> s_VexoFontSourceScript(kVexoAssemblyName, "", "vexoFont",
                                                                   [](auto& c)
                                                                   {
                                                                       c.StaticField("CURRENT_VERSION", &VexoKit::vexoFont::CURRENT_VERSION);
                                                                       c.Field("bmFont", &vexoFont::bmFont);
                                                                       c.Field("material", &vexoFont::material);
                                                                       c.Field("texture", &vexoFont::texture);
                                                                       c.Field("gradientTexture", &vexoFont::gradientTexture);
                                                                       c.Field("dupeCaps", &vexoFont::dupeCaps);
                                                                       c.Field("flipTextureY", &vexoFont::flipTextureY);
                                                                       c.Field("proxyFont", &vexoFont::proxyFont);
                                                                       c.Field("useVexoCamera", &vexoFont::useVexoCamera);
                                                                       c.Field("targetHeight", &vexoFont::targetHeight);
                                                                       c.Field("targetOrthoSize", &vexoFont::targetOrthoSize);
                                                                       c.Field("sizeDef", &vexoFont::sizeDef);
                                                                       c.Field("gradientCount", &vexoFont::gradientCount);
                                                                       c.Field("manageMaterial", &vexoFont::manageMaterial);
                                                                       c.Field("loadable", &vexoFont::loadable);
                                                                       c.Field("charPadX", &vexoFont::charPadX);
                                                                       c.Field("data", &vexoFont::data);
                                                                       c.Field("version", &vexoFont::version);
                                                                       AddScriptApiMethods<vexoFont>(c);
                                                                   });
const VelkoEngine::ClassAttributes<vexoFont> s_VexoFontSourceScriptAttributes{VelkoEngine::ComponentMenu("Vexo/Backend/vexoFont")};

const Trellis::ClassRegistrationOf<vexoTextMeshData>
    s_VexoTextMeshDataScript(kVexoAssemblyName, "", "vexoTextMeshData",
                             [](auto& c)
                             {
                                 c.Serializable();
                                 c.Field("version", &vexoTextMeshData::version);
                                 c.Field("font", &vexoTextMeshData::font);
                                 c.Field("text", &vexoTextMeshData::text);
                                 c.Field("color", &vexoTextMeshData::color);
                                 c.Field("color2", &vexoTextMeshData::color2);
                                 c.Field("useGradient", &vexoTextMeshData::useGradient);
                                 c.Field("textureGradient", &vexoTextMeshData::textureGradient);
                                 c.Field("anchor", &vexoTextMeshData::anchor);
                                 c.Field("renderLayer", &vexoTextMeshData::renderLayer);
                                 c.Field("scale", &vexoTextMeshData::scale);
                                 c.Field("kerning", &vexoTextMeshData::kerning);
                                 c.Field("maxChars", &vexoTextMeshData::maxChars);
                                 c.Field("inlineStyling", &vexoTextMeshData::inlineStyling);
                                 c.Field("formatting", &vexoTextMeshData::formatting);
                                 c.Field("wordWrapWidth", &vexoTextMeshData::wordWrapWidth);
                                 c.Field("spacing", &vexoTextMeshData::spacing);
                                 c.Field("lineSpacing", &vexoTextMeshData::lineSpacing);
                             });

const ScriptBehaviourRegistration<vexoUpdateManager> s_VexoUpdateManagerScript(kVexoAssemblyName, "", "vexoUpdateManager",
                                                                               [](auto& c)
                                                                               {
                                                                                   c.StaticField("inst", &vexoUpdateManager::inst);
                                                                                   AddScriptApiMethods<vexoUpdateManager>(c);
                                                                               });
const VelkoEngine::ClassAttributes<vexoUpdateManager> s_VexoUpdateManagerScriptAttributes{VelkoEngine::ComponentMenu("")};

const ScriptBehaviourRegistration<vexoTextMesh> s_VexoTextMeshScript(kVexoAssemblyName, "", "vexoTextMesh",
                                                                     [](auto& c)
                                                                     {
                                                                         c.Field("data", &vexoTextMesh::data);
                                                                         c.Field("_font", &vexoTextMesh::_font);
                                                                         c.Field("_text", &vexoTextMesh::_text);
                                                                         c.Field("_color", &vexoTextMesh::_color);
                                                                         c.Field("_color2", &vexoTextMesh::_color2);
                                                                         c.Field("_useGradient", &vexoTextMesh::_useGradient);
                                                                         c.Field("_textureGradient", &vexoTextMesh::_textureGradient);
                                                                         c.Field("_anchor", &vexoTextMesh::_anchor);
                                                                         c.Field("_scale", &vexoTextMesh::_scale);
                                                                         c.Field("_kerning", &vexoTextMesh::_kerning);
                                                                         c.Field("_maxChars", &vexoTextMesh::_maxChars);
                                                                         c.Field("_inlineStyling", &vexoTextMesh::_inlineStyling);
                                                                         c.Field("_formatting", &vexoTextMesh::_formatting);
                                                                         c.Field("_wordWrapWidth", &vexoTextMesh::_wordWrapWidth);
                                                                         c.Field("spacing", &vexoTextMesh::spacing);
                                                                         c.Field("lineSpacing", &vexoTextMesh::lineSpacing);
                                                                         c.template Implements<vexoRuntime::ISpriteCollectionForceBuild>();
                                                                         c.template Attribute<VelkoEngine::ExecuteInEditMode>();
                                                                         AddScriptApiMethods<vexoTextMesh>(c);
                                                                     });
const VelkoEngine::ClassAttributes<vexoTextMesh> s_VexoTextMeshScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Text/vexoTextMesh"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::RequiresComponents<VelkoEngine::MeshFilter, VelkoEngine::MeshRenderer>()};

const Trellis::ClassRegistrationOf<vexoCameraSettings>
    s_VexoCameraSettingsScript(kVexoAssemblyName, "", "vexoCameraSettings",
                               [](auto& c)
                               {
                                   c.Serializable();
                                   c.Field("projection", &vexoCameraSettings::projection);
                                   c.Field("orthographicSize", &vexoCameraSettings::orthographicSize);
                                   c.Field("orthographicPixelsPerMeter", &vexoCameraSettings::orthographicPixelsPerMeter);
                                   c.Field("orthographicOrigin", &vexoCameraSettings::orthographicOrigin);
                                   c.Field("orthographicType", &vexoCameraSettings::orthographicType);
                                   c.Field("transparencySortMode", &vexoCameraSettings::transparencySortMode);
                                   c.Field("fieldOfView", &vexoCameraSettings::fieldOfView);
                                   c.Field("rect", &vexoCameraSettings::rect);
                               });

const Trellis::ClassRegistrationOf<vexoCameraResolutionOverride>
    s_VexoOverrideScript(kVexoAssemblyName, "", "vexoCameraResolutionOverride",
                         [](auto& c)
                         {
                             c.Serializable();
                             c.Field("name", &vexoCameraResolutionOverride::name);
                             c.Field("matchBy", &vexoCameraResolutionOverride::matchBy);
                             c.Field("width", &vexoCameraResolutionOverride::width);
                             c.Field("height", &vexoCameraResolutionOverride::height);
                             c.Field("aspectRatioNumerator", &vexoCameraResolutionOverride::aspectRatioNumerator);
                             c.Field("aspectRatioDenominator", &vexoCameraResolutionOverride::aspectRatioDenominator);
                             c.Field("scale", &vexoCameraResolutionOverride::scale);
                             c.Field("offsetPixels", &vexoCameraResolutionOverride::offsetPixels);
                             c.Field("autoScaleMode", &vexoCameraResolutionOverride::autoScaleMode);
                             c.Field("fitMode", &vexoCameraResolutionOverride::fitMode);
                             AddScriptApiMethods<vexoCameraResolutionOverride>(c);
                         });

const ScriptBehaviourRegistration<vexoCamera>
    s_VexoCameraScript(kVexoAssemblyName, "", "vexoCamera",
                       [](auto& c)
                       {
                           c.StaticField("CURRENT_VERSION", &VexoKit::vexoCamera::CURRENT_VERSION, kKitConstant);
                           c.Field("version", &vexoCamera::version);
                           c.Field("cameraSettings", &vexoCamera::cameraSettings);
                           c.Field("resolutionOverride", &vexoCamera::resolutionOverride);
                           c.Field("inheritSettings", &vexoCamera::inheritSettings);
                           c.Field("nativeResolutionWidth", &vexoCamera::nativeResolutionWidth);
                           c.Field("nativeResolutionHeight", &vexoCamera::nativeResolutionHeight);
                           c.Field("viewportClippingEnabled", &vexoCamera::viewportClippingEnabled);
                           c.Field("viewportRegion", &vexoCamera::viewportRegion);
                           c.Field("zoomFactor", &vexoCamera::zoomFactor);
                           c.Field("forceResolutionInEditor", &vexoCamera::forceResolutionInEditor);
                           c.Field("forceResolution", &vexoCamera::forceResolution);
                           c.Field("_velkoCamera", &vexoCamera::_velkoCamera);
                           AddScriptApiMethods<vexoCamera>(c);
                       });
const VelkoEngine::ClassAttributes<vexoCamera> s_VexoCameraScriptAttributes{VelkoEngine::ComponentMenu("Vexo/Camera/vexoCamera"),
                                                                            VelkoEngine::RunsInEditMode()};

const ScriptBehaviourRegistration<vexoCameraAnchor>
    s_VexoCameraAnchorScript(kVexoAssemblyName, "", "vexoCameraAnchor",
                             [](auto& c)
                             {
                                 c.Field("anchor", &vexoCameraAnchor::anchor);
                                 c.Field("_anchorPoint", &vexoCameraAnchor::_anchorPoint);
                                 c.Field("anchorToNativeBounds", &vexoCameraAnchor::anchorToNativeBounds);
                                 c.Field("offset", &vexoCameraAnchor::offset);
                                 c.Field("vexoCamera", &vexoCameraAnchor::m_LegacyCamera);
                                 c.Field("_anchorCamera", &vexoCameraAnchor::_anchorCamera);
                                 c.Field("_myTransform", &vexoCameraAnchor::_myTransform,
                                         Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                 AddScriptApiMethods<vexoCameraAnchor>(c);
                             });
const VelkoEngine::ClassAttributes<vexoCameraAnchor> s_VexoCameraAnchorScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Camera/vexoCameraAnchor"), VelkoEngine::RunsInEditMode()};
} // namespace

void RegisterTextKitScripts() {}
} // namespace VexoScripts
