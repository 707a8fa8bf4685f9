/*
 * Holds the script-side components for fonts, text meshes, cameras and camera anchors, each a
 * serialized record in front of a VexoKit model that does the calculation. Stored fields are
 * copied into a model, the model works, and the results scripts should see or keep are copied
 * back. Fonts build their model on first use, while text meshes and cameras fill theirs in Awake.
 * Changed text meshes share one commit queue, which the update manager flushes late in the frame.
 * The static objects at the end register the classes, fields and methods with the script runtime
 * under their script names.
 */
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
#include "kits/sprite/components/vexoSystemComponents.h"
#include "kits/sprite/vexoEngineBinding.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoStoredForm.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
namespace
{
// A null script string becomes an empty one, so the models work with plain values and need no null
// case. The length is passed explicitly, so a zero character inside the text does not cut it
// short.
std::u16string Utf16Of(Trellis::ScriptString* s)
{
    return s != nullptr ? std::u16string(Trellis::GetStringChars(s), size_t(Trellis::GetStringLength(s))) : std::u16string();
}

::TrellisBehaviour* NativeBehaviourOf(Trellis::ScriptObject* component)
{
    // Goes from the script object to the native object cached behind it. The result is null when
    // there is no native object or when it is not a TrellisBehaviour, so callers test it before
    // asking for a name or a game object.
    return dynamic_cast<::TrellisBehaviour*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(component)));
}
} // namespace

// ---- font ----------------------------------------------------------------------

namespace
{
// A null entry becomes an empty string instead of being dropped, which keeps every index in place:
// {"a", null, "b"} gives {"a", "", "b"}. vexoFontData::inst relies on this when it passes platform
// names and GUIDs as two lists matched by position.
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
    // The glyph is copied by value, so a model made from it does not follow later edits to the
    // stored record.
    VexoKit::vexoFontChar model;
    if (glyph == nullptr)
        return model;
    model.p0 = glyph->p0;
    model.p1 = glyph->p1;
    model.uv0 = glyph->uv0;
    model.uv1 = glyph->uv1;
    model.flipped = glyph->flipped;
    // gradientUv is optional; without it the model's list stays empty.
    if (glyph->gradientUv != nullptr)
        model.gradientUv.assign(glyph->gradientUv->Data(), glyph->gradientUv->Data() + glyph->gradientUv->Length());
    model.advance = glyph->advance;
    model.channel = glyph->channel;
    return model;
}

// Copies the used part of a script list. The backing array usually has spare room, so _size
// decides how much is taken and the array length caps it: _size 3 over an array of 4 gives 3
// values, _size 5 over the same array gives 4.
template <class T> std::vector<T> ListValues(Trellis::ScriptListOf<T>* list)
{
    // The test for zero or less has to come before the cast to size_t below, where -1 would turn
    // into a huge count.
    if (list == nullptr || list->_items == nullptr || list->_size <= 0)
        return {};
    auto* items = static_cast<Trellis::ScriptArrayOf<T>*>(list->_items);
    return std::vector<T>(items->Data(), items->Data() + std::min<size_t>(size_t(list->_size), items->Length()));
}

// Keeps one model for each entry, null ones included, so a glyph's index in the result is its
// index in the source. Code that looks up glyphs by position depends on that.
std::vector<VexoKit::vexoFontChar> GlyphModels(const vexoFontChar* const* glyphs, size_t count)
{
    std::vector<VexoKit::vexoFontChar> models;
    models.reserve(count);
    for (size_t i = 0; i < count; ++i)
        models.push_back(GlyphModel(glyphs[i]));
    return models;
}
} // namespace

// Builds the font's model from the stored fields on the first call and returns the same object
// afterwards. Changing a stored field later does not reach a model that already exists;
// SetDictionary therefore updates both sides itself. The font component keeps ownership, so
// callers must not delete the pointer.
VexoKit::vexoFontData* vexoFontData::Data()
{
    // After a failed read m_Data is still null, so this returns null at once. The check is not
    // repeated and the error is logged once, not on every call.
    if (m_Data != nullptr || m_ReadFailed)
        return m_Data.get();
    auto data = std::make_unique<VexoKit::vexoFontData>();
    data->version = version;
    data->lineHeight = lineHeight;
    if (chars != nullptr)
        data->chars = GlyphModels(chars->Data(), chars->Length());
    data->charDictKeys = ListValues(charDictKeys);
    // Kept in a named local because GlyphModels reads through a raw pointer into it, and the
    // vector has to live until that call returns.
    const std::vector<vexoFontChar*> dictValues = ListValues(charDictValues);
    data->charDictValues = GlyphModels(dictValues.data(), dictValues.size());
    data->fontPlatforms = TextsOf(fontPlatforms);
    data->fontPlatformGUIDs = TextsOf(fontPlatformGUIDs);
    data->hasPlatformData = hasPlatformData;
    data->managedFont = managedFont;
    data->needMaterialInstance = needMaterialInstance;
    data->isPacked = isPacked;
    data->premultipliedAlpha = premultipliedAlpha;
    // The collection's own Data() is asked for its model here, so building a font can also build
    // the sprite collection it refers to.
    data->spriteCollection = spriteCollection != nullptr ? spriteCollection->Data() : nullptr;
    data->useDictionary = useDictionary;
    // Null pairs are left out, unlike null glyphs, which keep their place. Kerning entries in the
    // model can therefore sit at lower indexes than in the stored array.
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
    // The name goes to the check along with the model; a font with no native behaviour passes an
    // empty name.
    const ::TrellisBehaviour* self = NativeBehaviourOf(this);
    // The model is checked while still held by the local pointer. It moves into m_Data only after
    // passing, so no caller can get hold of a rejected font.
    if (!VexoKit::CheckStoredFont(*data, self != nullptr ? self->GetName() : std::string(), error))
    {
        VexoKit::VexoLogError(error);
        m_ReadFailed = true;
        return nullptr;
    }
    m_Data = std::move(data);
    return m_Data.get();
}

// Picks the font that is really drawn on the current platform, either a loaded variant or this
// font itself, and remembers the choice in platformSpecificData. The first call does the loading
// and initialising; later calls return the remembered font as long as its material instance is
// there.
vexoFontData* vexoFontData::inst()
{
    // A remembered font counts only if its model read correctly and still has a material instance.
    // When either is gone, the code falls through and resolves and initialises again.
    if (platformSpecificData != nullptr && platformSpecificData->Data() != nullptr && platformSpecificData->Data()->materialInst != nullptr)
        return platformSpecificData;
    vexoFontData* resolved = this;
    const std::vector<std::string> guids = TextsOf(fontPlatformGUIDs);
    // Both the flag and at least one GUID are needed. A font marked as having platform data but
    // with an empty list resolves to itself.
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
    // Remembered even when the result is this font, so fonts without variants also take the short
    // path next time. Init follows because it supplies the material instance that the short path
    // tests for.
    platformSpecificData = resolved;
    resolved->Init();
    // The model draws with the same variant.
    if (VexoKit::vexoFontData* data = Data(); data != nullptr && resolved->Data() != nullptr)
        data->platformSpecificData = resolved->Data();
    return resolved;
}

// Lets the model prepare itself and then mirrors its material instance into the script field, so
// scripts and the model refer to the same material. A font that failed to read is left alone.
void vexoFontData::Init()
{
    if (VexoKit::vexoFontData* data = Data())
    {
        data->Init();
        materialInst = data->materialInst;
    }
}

// Undoes what inst() remembered, so that the next inst() resolves the platform again. The variant
// is dropped only for fonts that have platform data; the material instance is cleared in both
// cases, in the model's reset and in the script field.
void vexoFontData::ResetPlatformData()
{
    if (hasPlatformData)
        platformSpecificData = nullptr;
    if (VexoKit::vexoFontData* data = Data())
        data->ResetPlatformData();
    materialInst = nullptr;
}

// Prepares the lookup from character code to glyph twice: once inside the model, and once as a
// hashtable that scripts can read. The script table is made only for fonts that use a dictionary
// and only while charDict is null, so repeated calls do not rebuild it.
void vexoFontData::InitDictionary()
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
    // Filled completely before it is assigned to charDict, so a script error halfway through does
    // not leave a partial table that the null test above would accept as finished.
    auto* map = Trellis::New<Trellis::ScriptHashtable>();
    map->ConstructWithCapacity(int32_t(keys.size()));
    // The table stores objects, so each code is boxed as an int32. SetDictionary expects exactly
    // this key type, which means a table built here can be handed back to it.
    for (size_t i = 0; i < keys.size() && i < glyphs.size(); ++i)
        map->SetItem(Trellis::Box(Trellis::ClassOf<int32_t>(), &keys[i]), glyphs[i]);
    charDict = map;
}

// Replaces the stored glyph lists with the contents of a script hashtable. All entries are
// collected and type-checked before any field is written, so an exception leaves the font as it
// was. A null table raises the script runtime's null reference exception.
void vexoFontData::SetDictionary(Trellis::ScriptHashtable* dict)
{
    if (dict == nullptr)
        throw Trellis::NullReferenceException();
    std::vector<int32_t> keys;
    std::vector<vexoFontChar*> glyphs;
    for (int32_t i = 0; i < dict->Count(); ++i)
    {
        Trellis::ScriptObject* key = dict->KeyAt(i);
        auto* glyph = static_cast<vexoFontChar*>(dict->ValueAt(i));
        // Keys must be boxed int32 values exactly; another integer type is refused, because the
        // unboxing below reads the value as an int32. A null glyph is allowed and becomes an empty
        // glyph in the model.
        if (Trellis::GetObjectClass(key) != Trellis::ClassOf<int32_t>() ||
            (glyph != nullptr && !Trellis::IsInstanceOf(glyph, Trellis::ClassOf<vexoFontChar>())))
            throw Trellis::InvalidCastException();
        keys.push_back(*static_cast<int32_t*>(Trellis::Unbox(key)));
        glyphs.push_back(glyph);
    }
    // Both lists come from the same loop, so they have equal length and entry i of one belongs to
    // entry i of the other.
    charDictKeys = ScriptListOfRange<int32_t>(keys);
    charDictValues = ScriptListOfRange<vexoFontChar*>(glyphs);
    // A model already made follows the stored lists.
    if (m_Data != nullptr)
    {
        // Without a model there is nothing to update here, since Data() reads the new lists when
        // it builds one.
        std::vector<std::pair<int32_t, VexoKit::vexoFontChar>> entries;
        for (size_t i = 0; i < keys.size(); ++i)
            entries.emplace_back(keys[i], GlyphModel(glyphs[i]));
        m_Data->SetDictionary(entries);
    }
}

// Uses m_Data and not Data(), so destroying a font that was never used does not build a model just
// to tear it down.
void vexoFontData::OnDestroy()
{
    if (m_Data != nullptr)
        m_Data->OnDestroy();
}

// A new font starts with a size record, so scripts can set its fields without creating one first.
vexoFont::vexoFont()
{
    sizeDef = Trellis::New<vexoSpriteCollectionSize>();
}

// Runs the version upgrade on a temporary model and copies back the version and the size
// definition. The older sizing fields useVexoCamera, targetHeight and targetOrthoSize are input
// only and keep their stored values.
void vexoFont::Upgrade()
{
    VexoKit::vexoFont model;
    model.useVexoCamera = useVexoCamera;
    model.targetHeight = targetHeight;
    model.targetOrthoSize = targetOrthoSize;
    model.version = version;
    // Loaded data can leave this null in spite of the constructor, and the code below both reads
    // it and writes to it.
    if (sizeDef == nullptr)
        sizeDef = Trellis::New<vexoSpriteCollectionSize>();
    model.sizeDef = sizeDef->Model();
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    model.Upgrade(self != nullptr ? self->GetName() : std::string());
    version = model.version;
    // The record stores the size type as a plain integer, so the enum is cast on the way in and on
    // the way out.
    sizeDef->type = static_cast<int32_t>(model.sizeDef.type);
    sizeDef->orthoSize = model.sizeDef.orthoSize;
    sizeDef->pixelsPerMeter = model.sizeDef.pixelsPerMeter;
    sizeDef->width = model.sizeDef.width;
    sizeDef->height = model.sizeDef.height;
}

// ---- text mesh -------------------------------------------------------------------

vexoTextMeshData& vexoTextMesh::Record()
{
    // Creates the record on first use, which lets the accessors below use the returned reference
    // without a null test.
    if (data == nullptr)
        data = Trellis::New<vexoTextMeshData>();
    return *data;
}

// Moves the values of the older per-component fields into the data record once. Every accessor
// that reads or writes a moved value calls it first. With version 0, say, the fields are copied
// and the version becomes 1, and the next call returns at the first test. After that, edits to the
// older fields no longer reach the record.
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
    // Set last, once all fields are in place. renderLayer is not among the copied fields, because
    // it has no older counterpart here, so the record's own value stands.
    r.version = 1;
}

// Makes a detached copy of the record for the model. Asking for the font's Data() may build the
// font model at this point; a missing font, or one that failed to read, leaves the text without a
// font.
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
    // The stored integer is cast without a range check, so the record has to hold a valid
    // TextAnchor value.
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

// The order matters. The upgrade must fill the record before it is copied, and the copy must be in
// the model before its Awake builds anything. Accessors that work on the model alone depend on
// this having run.
void vexoTextMesh::Awake()
{
    UpgradeData();
    const vexoTextMeshData& r = Record();
    m_Model.data = TextModelOf(r);
    m_Model.mesh.sortingOrder = r.renderLayer;
    // Hooked up before the model's Awake so that a commit made during it already reaches PushMesh.
    // The lambda captures nothing and receives the component through committedUser, which is why
    // OnDestroy has to clear the callback.
    m_Model.committed = [](void* user) { static_cast<vexoTextMesh*>(user)->PushMesh(); };
    m_Model.committedUser = this;
    m_Model.Awake();
    PushMesh();
}

// ---- update manager ------------------------------------------------------------

vexoUpdateManager* vexoUpdateManager::inst = nullptr;

// Finds or creates the one manager in three steps: the remembered one, one already in a loaded
// scene, and last a new hidden game object. Returns null when no object or no script instance can
// be made, so callers must not count on a result.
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
    // Adding the component can fail outright or leave it without a script instance. Either way the
    // new game object is destroyed again, so failed attempts do not pile up hidden objects.
    if (added == nullptr || added->GetInstance() == nullptr)
    {
        // No script runtime to run it: text meshes still commit in their
        // own late update.
        DestroyObjectWithChecks(go, true);
        return nullptr;
    }
    // If the component's Awake has already run and set inst, this writes the same pointer again.
    inst = static_cast<vexoUpdateManager*>(added->GetInstance());
    // Keeps the manager through scene loads, so text meshes in later scenes use the same one.
    MarkScriptObjectDontDestroyOnLoad(go);
    return inst;
}

// Queues the address of the model embedded in the component, not a copy. The component must
// therefore stay alive until the flush or withdraw itself, which vexoTextMesh::OnDestroy does
// through Forget. A null text mesh is ignored.
void vexoUpdateManager::QueueCommit(vexoTextMesh* textMesh)
{
    if (textMesh != nullptr)
        VexoKit::vexoUpdateManager::QueueCommit(&textMesh->m_Model);
}

// The result of Instance() is not needed: the queue belongs to the model class, so it is flushed
// even when no manager could be created.
void vexoUpdateManager::FlushQueues()
{
    Instance();
    VexoKit::vexoUpdateManager::FlushQueues();
}

// The first manager to wake keeps the role. A second one in the scene leaves inst alone.
void vexoUpdateManager::Awake()
{
    if (inst == nullptr)
        inst = this;
}

// Commits whatever was queued before the manager was enabled, without waiting for its next
// LateUpdate.
void vexoUpdateManager::OnEnable()
{
    VexoKit::vexoUpdateManager::FlushQueues();
}

void vexoUpdateManager::LateUpdate()
{
    VexoKit::vexoUpdateManager::FlushQueues();
}

// Only the current manager clears the pointer, so destroying a duplicate does not hide the real
// one. Once it is cleared, the next text mesh queued leads to a new manager through the hook
// below.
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
    // The flag has no use of its own; its initialiser runs when static objects are set up and
    // installs this hook. The hook goes from the model's queue back to the script side, so the
    // model needs no knowledge of game objects.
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

// Forget comes first, because the queue holds a pointer into this component that would dangle
// after destruction. The callback goes next, so nothing calls PushMesh on a dying component, and
// the mesh is released last.
void vexoTextMesh::OnDestroy()
{
    VexoKit::vexoUpdateManager::Forget(&m_Model);
    m_Model.committed = nullptr;
    ReleaseKitMesh(this);
}

// Scripts get an empty string in place of null. It is a new string that is not stored, so the
// record's text stays null.
Trellis::ScriptString* vexoTextMesh::text()
{
    UpgradeData();
    return Record().text != nullptr ? Record().text : Trellis::NewString("");
}

// The record keeps the string as given, null included, while the model takes a UTF-16 copy with
// null as empty text. Nothing is pushed here; the mesh follows when the model commits and the
// callback from Awake runs.
void vexoTextMesh::set_text(Trellis::ScriptString* value)
{
    UpgradeData();
    Record().text = value;
    m_Model.set_text(Utf16Of(value));
}

vexoFontData* vexoTextMesh::font()
{
    UpgradeData();
    return Record().font;
}

// Pushes at once, unlike most setters here. A font whose data fails to read stays in the record,
// but the model is given no font.
void vexoTextMesh::set_font(vexoFontData* value)
{
    UpgradeData();
    Record().font = value;
    m_Model.set_font(value != nullptr ? value->Data() : nullptr);
    PushMesh();
}

// A setter of the record's field and the model's, after the upgrade.
bool vexoTextMesh::formatting()
{
    UpgradeData();
    return Record().formatting;
}

// The upgrade has to come before the write in this and the other setters. Otherwise a later call
// would still find the old version and copy the older fields over the new value.
void vexoTextMesh::set_formatting(bool value)
{
    UpgradeData();
    m_Model.set_formatting(value);
    Record().formatting = value;
}

int32_t vexoTextMesh::wordWrapWidth()
{
    UpgradeData();
    return Record().wordWrapWidth;
}

void vexoTextMesh::set_wordWrapWidth(int32_t value)
{
    UpgradeData();
    m_Model.set_wordWrapWidth(value);
    Record().wordWrapWidth = value;
}

bool vexoTextMesh::useGradient()
{
    UpgradeData();
    return Record().useGradient;
}

void vexoTextMesh::set_useGradient(bool value)
{
    UpgradeData();
    m_Model.set_useGradient(value);
    Record().useGradient = value;
}

int32_t vexoTextMesh::anchor()
{
    UpgradeData();
    return Record().anchor;
}

// The record holds the anchor as an integer and the model as an enum, so the value is cast for the
// model only. It must be a valid TextAnchor value, since there is no range check.
void vexoTextMesh::set_anchor(int32_t value)
{
    UpgradeData();
    m_Model.set_anchor(static_cast<VelkoEngine::TextAnchor>(value));
    Record().anchor = value;
}

bool vexoTextMesh::kerning()
{
    UpgradeData();
    return Record().kerning;
}

void vexoTextMesh::set_kerning(bool value)
{
    UpgradeData();
    m_Model.set_kerning(value);
    Record().kerning = value;
}

bool vexoTextMesh::inlineStyling()
{
    UpgradeData();
    return Record().inlineStyling;
}

void vexoTextMesh::set_inlineStyling(bool value)
{
    UpgradeData();
    m_Model.set_inlineStyling(value);
    Record().inlineStyling = value;
}

int32_t vexoTextMesh::maxChars()
{
    UpgradeData();
    return Record().maxChars;
}

// As an example of why the upgrade goes first: with _maxChars 16 and an old record, writing 100
// straight into the record would last until the next getter, whose upgrade would put 16 back.
void vexoTextMesh::set_maxChars(int32_t value)
{
    UpgradeData();
    m_Model.set_maxChars(value);
    Record().maxChars = value;
}

float vexoTextMesh::Spacing()
{
    UpgradeData();
    return Record().spacing;
}

void vexoTextMesh::set_Spacing(float value)
{
    UpgradeData();
    m_Model.set_Spacing(value);
    Record().spacing = value;
}

float vexoTextMesh::LineSpacing()
{
    UpgradeData();
    return Record().lineSpacing;
}

void vexoTextMesh::set_LineSpacing(float value)
{
    UpgradeData();
    m_Model.set_LineSpacing(value);
    Record().lineSpacing = value;
}

// Answered from the model's copy, which Awake fills from the record. set_color writes both sides,
// so they stay in step.
VelkoEngine::Color vexoTextMesh::color()
{
    UpgradeData();
    return m_Model.data.color;
}

void vexoTextMesh::set_color(const VelkoEngine::Color& value)
{
    UpgradeData();
    Record().color = value;
    m_Model.set_color(value);
}

VelkoEngine::Color vexoTextMesh::color2()
{
    UpgradeData();
    return m_Model.data.color2;
}

void vexoTextMesh::set_color2(const VelkoEngine::Color& value)
{
    UpgradeData();
    Record().color2 = value;
    m_Model.set_color2(value);
}

// The model's scale is returned because MakePixelPerfect works on the model first and then copies
// its result to the record.
VelkoEngine::Vector3 vexoTextMesh::scale()
{
    UpgradeData();
    return m_Model.data.scale;
}

void vexoTextMesh::set_scale(const VelkoEngine::Vector3& value)
{
    UpgradeData();
    Record().scale = value;
    m_Model.set_scale(value);
}

int32_t vexoTextMesh::textureGradient()
{
    UpgradeData();
    return Record().textureGradient;
}

// The record takes the model's value and not the argument, so if the model adjusts the index, the
// adjusted one is what gets saved.
void vexoTextMesh::set_textureGradient(int32_t value)
{
    UpgradeData();
    m_Model.set_textureGradient(value);
    Record().textureGradient = m_Model.data.textureGradient;
}

// Works without the upgrade, because the older fields hold no sorting order that would have to be
// moved first.
int32_t vexoTextMesh::SortingOrder()
{
    return m_Model.SortingOrder();
}

// No upgrade is needed here either: UpgradeData does not write renderLayer, so the value set now
// survives a later upgrade. The record again takes the model's result, and the push applies the
// change without waiting for a commit.
void vexoTextMesh::set_SortingOrder(int32_t value)
{
    m_Model.SetSortingOrder(value);
    Record().renderLayer = m_Model.data.renderLayer;
    PushMesh();
}

// Makes a new script string on each call, so scripts that need the text repeatedly do better to
// keep the result.
Trellis::ScriptString* vexoTextMesh::FormattedText()
{
    UpgradeData();
    const std::u16string& formatted = m_Model.FormattedText();
    return Trellis::NewStringUTF16(formatted.data(), formatted.size());
}

bool vexoTextMesh::useInlineStyling()
{
    UpgradeData();
    return m_Model.useInlineStyling();
}

// Looks the renderer up on first use and keeps it. A failed search is not remembered, so a
// renderer added later is still found.
VelkoEngine::Renderer* vexoTextMesh::CachedRenderer()
{
    if (_cachedRenderer == nullptr)
        _cachedRenderer = VelkoEngine::GetComponent<VelkoEngine::Renderer>(this);
    return _cachedRenderer;
}

// Does not push, because a commit reports back through the callback set in Awake. Like Init and
// ForceBuild, it skips the upgrade and works with the data that Awake and the setters have put in
// the model.
void vexoTextMesh::Commit()
{
    m_Model.Commit();
}

// Pushes explicitly after the model's internal commit, so the renderer gets the mesh whether or
// not the callback was called.
void vexoTextMesh::DoNotUse__CommitInternal()
{
    m_Model.DoNotUse__CommitInternal();
    PushMesh();
}

void vexoTextMesh::Init()
{
    m_Model.Init();
    PushMesh();
}

// The push has to follow the model call, since PushMesh hands over what the model has built by
// then.
void vexoTextMesh::Init(bool force)
{
    m_Model.Init(force);
    PushMesh();
}

void vexoTextMesh::ForceBuild()
{
    m_Model.ForceBuild();
    PushMesh();
}

// The collection is passed on as its model, because the text model refers to fonts and collections
// by model and not by script component. A null collection is passed on as null.
bool vexoTextMesh::UsesSpriteCollection(vexoSpriteCollectionData* spriteCollection)
{
    return m_Model.UsesSpriteCollection(spriteCollection != nullptr ? spriteCollection->Data() : nullptr);
}

void vexoTextMesh::UpdateMaterial()
{
    m_Model.UpdateMaterial();
    PushMesh();
}

void vexoTextMesh::FormatText()
{
    m_Model.FormatText();
}

// Formats the string that is passed in and returns the result as a new script string, while the
// overload without arguments formats the model's own text. A null source counts as empty text.
Trellis::ScriptString* vexoTextMesh::FormatText(Trellis::ScriptString* source)
{
    const std::u16string formatted = m_Model.FormatText(Utf16Of(source));
    return Trellis::NewStringUTF16(formatted.data(), formatted.size());
}

int32_t vexoTextMesh::NumTotalCharacters()
{
    return m_Model.NumTotalCharacters();
}

// The obsolete member stays a script method, answered by the model's own.
VelkoEngine::Vector2 vexoTextMesh::MeasureStringForScripts(Trellis::ScriptString* str)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return m_Model.GetMeshDimensionsForString(Utf16Of(str));
#pragma GCC diagnostic pop
}

VelkoEngine::Bounds vexoTextMesh::GetEstimatedMeshBoundsForString(Trellis::ScriptString* str)
{
    return m_Model.GetEstimatedMeshBoundsForString(Utf16Of(str));
}

// Scripts pass the character as an int32, and the cast keeps its low 16 bits: 97 stays 97, and
// 65633 (65536 + 97) also becomes 97.
int32_t vexoTextMesh::GetInlineStyleCommandLength(int32_t inlineChar)
{
    return VexoKit::vexoTextMesh::GetInlineStyleCommandLength(static_cast<char16_t>(inlineChar));
}

// Works out the scale from the camera situation of the game object and stores it for good: the
// model computes it and the record takes it over. Without a native behaviour or game object
// nothing changes.
void vexoTextMesh::MakePixelPerfect()
{
    UpgradeData();
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return;
    // Starting values for the call below, which receives both as variables. They are what the
    // model gets if the call leaves them untouched.
    float size = 1.0f;
    bool kit = false;
    PixelPerfectSizeFor(*gameObject, size, kit);
    m_Model.MakePixelPerfect(size, kit);
    Record().scale = m_Model.data.scale;
}

int32_t vexoTextMesh::NumDrawnCharacters()
{
    return m_Model.NumDrawnCharacters();
}

// ---- camera ----------------------------------------------------------------------

void vexoCamera::Bind()
{
    // Copies every stored camera field into the model; Store is the way back. It runs from Awake,
    // and from VelkoCamera() as long as there is no view, so it has to stand being called more
    // than once.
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
        // Cleared first so that a second Bind does not append the list again. Null entries are
        // skipped, which shifts indexes: a stored list of first, null, second becomes first,
        // second, and the second override moves from index 2 to 1. Store and
        // CurrentResolutionOverride count present entries in the same way.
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
    // A camera that names itself as its parent is treated as having none, so following the
    // inheritance does not come straight back to it. Otherwise the model points at the other
    // component's embedded model.
    m_Model.SetInheritConfig(inheritSettings != nullptr && inheritSettings != this ? &inheritSettings->m_Model : nullptr);
    // The view is made once, from the Camera on the same game object. If there is no such
    // component m_View stays null, and a later Bind tries again.
    if (m_View == nullptr)
        if (::TrellisBehaviour* self = NativeBehaviourOf(this))
            if (GameObject* gameObject = self->GetGameObjectPtr())
                if (Camera* camera = gameObject->QueryComponent<Camera>())
                {
                    m_View = std::make_unique<VexoKit::vexoEngineCamera>(*camera);
                    // The model gets a plain pointer while the component owns the view, so
                    // OnDestroy must detach it before the view goes away.
                    m_Model.SetVelkoCamera(m_View.get());
                    _velkoCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera));
                }
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    m_Model.objectName = self != nullptr ? self->GetName() : "";
    // The back pointer that ComponentOf follows from a model to its component. Until Bind has run,
    // lookups through the model cannot find this camera.
    m_Model.scriptComponent = this;
}

// Writes back what the model's Awake, upgrade or matrix update may have changed: version, settings
// and overrides. It replaces the stored settings with the model's. Zoom is not included; its
// setters save it themselves.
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
        // next moves on only for present entries. With first, null, second stored and two
        // overrides in the model, model entry 0 goes to index 0 and entry 1 to index 2. The loop
        // also ends when the model's list runs out.
        size_t next = 0;
        for (size_t i = 0; i < resolutionOverride->Length() && next < m_Model.resolutionOverride.size(); ++i)
            if (vexoCameraResolutionOverride* o = resolutionOverride->At(i))
                o->Take(m_Model.resolutionOverride[next++]);
    }
}

// Bind has to come first so that the model wakes with the stored values, and Store last so that
// changes made while waking are kept in the component.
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

// Forget takes the model out of use before its view is detached. The view belongs to this
// component and is about to be destroyed with it.
void vexoCamera::OnDestroy()
{
    m_Model.Forget();
    m_Model.SetVelkoCamera(nullptr);
}

// Saves the zoom the model ended up with, not the argument, so the stored field and the model
// agree even if the model limits the value.
void vexoCamera::set_ZoomFactor(float value)
{
    m_Model.SetZoomFactor(value);
    zoomFactor = m_Model.zoomFactor;
}

// The obsolete members stay callable by name.
void vexoCamera::set_zoomScale(float value)
{
    m_Model.set_zoomScale(value);
    zoomFactor = m_Model.zoomFactor;
}

namespace
{
// The cast relies on scriptComponent having been set by Bind to a vexoCamera. A null model, or one
// not bound yet, gives null.
vexoCamera* ComponentOf(VexoKit::vexoCamera* model)
{
    return model != nullptr ? static_cast<vexoCamera*>(model->scriptComponent) : nullptr;
}

// The script wrapper of the engine camera a kit camera view drives.
VelkoEngine::Camera* WrapperOf(VexoKit::vexoEngineCameraView* view)
{
    // A view need not be backed by an engine camera; for another kind the cast fails and the
    // result is null.
    auto* engine = dynamic_cast<VexoKit::vexoEngineCamera*>(view);
    ::Camera* camera = engine != nullptr ? engine->EngineCamera() : nullptr;
    return camera != nullptr ? static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera)) : nullptr;
}

// Null settings mean the calling camera's own, so self must not be null.
VexoKit::vexoCamera& ModelOf(vexoCamera* camera, vexoCamera* self)
{
    return camera != nullptr ? camera->m_Model : self->m_Model;
}
} // namespace

// Falls back to this camera when the root model has no component to show, so scripts do not get
// null.
vexoCamera* vexoCamera::SettingsRoot()
{
    vexoCamera* root = ComponentOf(m_Model.SettingsRoot());
    return root != nullptr ? root : this;
}

// The field keeps whatever was assigned, even this camera itself, but the model sees a
// self-reference as no parent, just as in Bind.
void vexoCamera::set_InheritConfig(vexoCamera* value)
{
    if (value == inheritSettings)
        return;
    inheritSettings = value;
    m_Model.SetInheritConfig(value != nullptr && value != this ? &value->m_Model : nullptr);
}

// Binds on demand, so a script that asks before Awake still gets the camera. The wrapper returned
// is the one Bind cached when it made the view.
VelkoEngine::Camera* vexoCamera::VelkoCamera()
{
    if (m_View == nullptr)
        Bind();
    m_Model.VelkoCamera();
    return _velkoCamera;
}

VelkoEngine::Camera* vexoCamera::ScreenCamera()
{
    return WrapperOf(m_Model.ScreenCamera());
}

// Finds the script record that belongs to the override the model has chosen. The model answers
// with a pointer into the root camera's list, so the position there is worked out first and then
// matched to the root's stored records.
vexoCameraResolutionOverride* vexoCamera::CurrentResolutionOverride()
{
    const VexoKit::vexoCameraResolutionOverride* found = m_Model.CurrentResolutionOverride();
    if (found == nullptr)
        return nullptr;
    // The root's stored record at the same place, or a record of the
    // default the root holds without a stored list.
    VexoKit::vexoCamera* rootModel = m_Model.SettingsRoot();
    vexoCamera* root = ComponentOf(rootModel);
    // The subtraction is valid because found points into this same vector. An override at the
    // start of the list gives index 0, the next one 1.
    const size_t index = static_cast<size_t>(found - rootModel->resolutionOverride.data());
    if (root != nullptr && root->resolutionOverride != nullptr)
    {
        // Counts present entries, because Bind left the null ones out. For index 1 in first, null,
        // second, the first entry counts as 0, the null is passed over, and the second entry
        // counts as 1 and is returned.
        size_t present = 0;
        for (size_t i = 0; i < root->resolutionOverride->Length(); ++i)
            if (vexoCameraResolutionOverride* o = root->resolutionOverride->At(i))
                if (present++ == index)
                    return o;
    }
    // A new record on each call, so changes a script makes to it do not reach the root camera.
    vexoCameraResolutionOverride* copy = Trellis::New<vexoCameraResolutionOverride>();
    copy->Take(*found);
    return copy;
}

// The model picks the camera and ComponentOf turns it into a component. The result is null when
// there is none, or when the chosen camera has not been bound yet.
vexoCamera* vexoCamera::Instance()
{
    return ComponentOf(VexoKit::vexoCamera::Instance());
}

vexoCamera* vexoCamera::CameraForLayer(int32_t layer)
{
    return ComponentOf(VexoKit::vexoCamera::CameraForLayer(layer));
}

// Works from the model's values, not from the stored fields, and then saves what the update
// changed.
void vexoCamera::UpdateCameraMatrix()
{
    m_Model.UpdateCameraMatrix();
    Store();
}

void vexoCamera::Upgrade()
{
    m_Model.Upgrade();
    Store();
}

// Answers for explicit settings and an explicit override without touching stored state. Null
// settings mean this camera, and both rectangles are output through their references.
VelkoEngine::Matrix4x4 vexoCamera::GetProjectionMatrixForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride,
                                                                  float pixelWidth, float pixelHeight, bool halfTexelOffset,
                                                                  VelkoEngine::Rect& screenExtents,
                                                                  VelkoEngine::Rect& unscaledScreenExtents)
{
    // The converted copy has to outlive the call below, which gets its address. With no override
    // the copy is an unused default and null is passed, so the model can tell the two cases apart.
    const VexoKit::vexoCameraResolutionOverride o =
        currentOverride != nullptr ? currentOverride->Model() : VexoKit::vexoCameraResolutionOverride();
    return m_Model.GetProjectionMatrixForOverride(&ModelOf(settings, this), currentOverride != nullptr ? &o : nullptr, pixelWidth,
                                                  pixelHeight, halfTexelOffset, screenExtents, unscaledScreenExtents);
}

// Follows the same null rules as GetProjectionMatrixForOverride: null settings mean this camera,
// and a null override reaches the model as null, not as a default one.
VelkoEngine::Vector2 vexoCamera::GetScaleForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride, float width,
                                                     float height)
{
    const VexoKit::vexoCameraResolutionOverride o =
        currentOverride != nullptr ? currentOverride->Model() : VexoKit::vexoCameraResolutionOverride();
    return m_Model.GetScaleForOverride(&ModelOf(settings, this), currentOverride != nullptr ? &o : nullptr, width, height);
}

VelkoEngine::Vector2 vexoCamera::GetOffsetForOverride(vexoCamera* settings, vexoCameraResolutionOverride* currentOverride,
                                                      const VelkoEngine::Vector2& scale, float width, float height)
{
    const VexoKit::vexoCameraResolutionOverride o =
        currentOverride != nullptr ? currentOverride->Model() : VexoKit::vexoCameraResolutionOverride();
    return m_Model.GetOffsetForOverride(&ModelOf(settings, this), currentOverride != nullptr ? &o : nullptr, scale, width, height);
}

VelkoEngine::Matrix4x4 vexoCamera::OrthoOffCenter(const VelkoEngine::Vector2& scale, float left, float right, float bottom, float top,
                                                  float zNear, float zFar)
{
    return VexoKit::vexoCamera::OrthoOffCenter(scale, left, right, bottom, top, zNear, zFar);
}

// ---- resolution overrides ------------------------------------------------------------

VexoKit::vexoCameraResolutionOverride vexoCameraResolutionOverride::Model() const
{
    // Makes a detached copy, so work done on it reaches the record only if the caller writes it
    // back with Take or field by field. A null name turns into an empty one.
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
    // A new string is made only when the text differs, because Store calls this for every override
    // on each matrix update. A null name matched with an empty one counts as equal and stays null.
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

// Gives scripts their own copy, so editing it does not change the model's default.
vexoCameraResolutionOverride* vexoCameraResolutionOverride::DefaultOverride()
{
    vexoCameraResolutionOverride* o = Trellis::New<vexoCameraResolutionOverride>();
    o->Take(VexoKit::vexoCameraResolutionOverride::DefaultOverride());
    return o;
}

bool vexoCameraResolutionOverride::Match(int32_t pixelWidth, int32_t pixelHeight)
{
    return Model().Match(pixelWidth, pixelHeight);
}

// Of all the fields, only matchBy is copied back after the upgrade; the others keep their stored
// values.
void vexoCameraResolutionOverride::Upgrade(int32_t fromVersion)
{
    VexoKit::vexoCameraResolutionOverride r = Model();
    r.Upgrade(fromVersion);
    matchBy = static_cast<int32_t>(r.matchBy);
}

// Without a camera the result is a size record with its initial values, not null. With one, the
// size comes from the camera's model, so it reflects the values last bound.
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

int32_t vexoCameraAnchor::AnchorPoint()
{
    // The older anchor field and _anchorPoint are resolved together by a temporary model. Both are
    // written back, so the component keeps the resolved state and the next call starts from it.
    VexoKit::vexoCameraAnchor model;
    model.anchor = anchor;
    model._anchorPoint = static_cast<VexoKit::Anchor>(_anchorPoint);
    _anchorPoint = static_cast<int32_t>(model.AnchorPoint());
    anchor = model.anchor;
    return _anchorPoint;
}

VelkoEngine::Camera* vexoCameraAnchor::AnchorCamera()
{
    // Older data refers to the kit camera component where _anchorCamera expects the engine camera.
    // On first use the reference is followed to the Camera on the same game object and then
    // cleared, so the conversion runs once and replaces whatever _anchorCamera held.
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

void vexoCameraAnchor::set_AnchorCamera(VelkoEngine::Camera* value)
{
    _anchorCamera = value;
    _anchorCameraCached = nullptr;
}

vexoCamera* vexoCameraAnchor::AnchorVexoCamera()
{
    // The kit camera is searched for again only when the engine camera differs from the one of the
    // last search. A search that found nothing is remembered as well.
    if (_anchorCameraCached != _anchorCamera)
    {
        _anchorVexoCamera = nullptr;
        ::Object* native = _anchorCamera != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(_anchorCamera)) : nullptr;
        auto* camera = dynamic_cast<::Camera*>(native);
        GameObject* gameObject = camera != nullptr ? camera->GetGameObjectPtr() : nullptr;
        // Walks the components in order and stops at the first kit camera, since the loop also
        // ends once a match is set. A missing game object skips the loop entirely, and behaviours
        // without a script instance are passed over.
        for (int i = 0; gameObject != nullptr && i < gameObject->GetComponentCount() && _anchorVexoCamera == nullptr; ++i)
            if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&gameObject->GetComponentAtIndex(i)))
                if (ScriptingObjectPtr instance = behaviour->GetInstance())
                    if (Trellis::IsInstanceOf(instance, Trellis::ClassOf<vexoCamera>()))
                        _anchorVexoCamera = static_cast<vexoCamera*>(instance);
        _anchorCameraCached = _anchorCamera;
    }
    return _anchorVexoCamera;
}

// Places the object at its anchor. The model returns either a position local to the parent or a
// screen point that still has to be turned into a world position, and isLocal tells which. Nothing
// happens if the camera or the transform has no native object.
void vexoCameraAnchor::UpdateTransform()
{
    VelkoEngine::Camera* wrapper = AnchorCamera();
    auto* camera = wrapper != nullptr ? dynamic_cast<::Camera*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
    VelkoEngine::Transform* own = myTransform();
    auto* transform = own != nullptr ? dynamic_cast<Transform*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(own))) : nullptr;
    if (camera == nullptr || transform == nullptr)
        return;
    VexoKit::vexoCameraAnchor model;
    // Goes through AnchorPoint() so that an older anchor value is resolved first; the temporary
    // model then needs only the final one.
    model._anchorPoint = static_cast<VexoKit::Anchor>(AnchorPoint());
    model.anchorToNativeBounds = anchorToNativeBounds;
    model.offset = offset;
    vexoCamera* kit = AnchorVexoCamera();
    const Rectf pixels = camera->GetPixelRect();
    const Vector3f local = transform->GetLocalPosition();
    bool isLocal = false;
    // Pixel sizes are cut to whole numbers, so a width of 1023.9 counts as 1023. The current local
    // z is handed in, which lets the model keep the object's depth.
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
    // Here the model's answer is a screen point, so the engine camera converts it before it is
    // compared with the transform's world position.
    const Vector3f world = camera->ScreenToWorldPoint(placed);
    if (!(transform->GetPosition() == world))
        transform->SetPosition(world);
}

VelkoEngine::Transform* vexoCameraAnchor::myTransform()
{
    // Tests the native transform behind the wrapper and not just the wrapper. A wrapper that has
    // lost its native object is therefore looked up again.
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
// Registers the font component when static objects are set up. The strings are the names under
// which scripts know the members, so renaming a C++ member must not change them.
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
                                                                     // Marked as not serialized, like charDict and
                                                                     // materialInst below. All three are worked out at
                                                                     // run time by inst(), InitDictionary and Init, which
                                                                     // take null as the sign that the work is still to be
                                                                     // done.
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
// A plain serializable class and not a component: glyphs are stored inside the font that holds
// them.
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
                                                                       // The fields around this one include both the older
                                                                       // sizing values and sizeDef, because
                                                                       // vexoFont::Upgrade reads the former and writes the
                                                                       // latter.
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

// The record behind vexoTextMesh::data. Its version field has to be stored with the rest, since
// UpgradeData uses it to tell whether the older fields have been moved already.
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
                                                                                   // Exposes the C++ static itself, so scripts and
                                                                                   // native code see the same manager.
                                                                                   c.StaticField("inst", &vexoUpdateManager::inst);
                                                                                   AddScriptApiMethods<vexoUpdateManager>(c);
                                                                               });
const VelkoEngine::ClassAttributes<vexoUpdateManager> s_VexoUpdateManagerScriptAttributes{VelkoEngine::ComponentMenu("")};

const ScriptBehaviourRegistration<vexoTextMesh> s_VexoTextMeshScript(kVexoAssemblyName, "", "vexoTextMesh",
                                                                     [](auto& c)
                                                                     {
                                                                         // The record is registered next to the older
                                                                         // underscored fields. Those must stay, because data
                                                                         // saved in the older layout is loaded into them and
                                                                         // UpgradeData takes it from there.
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
// Text is drawn as an ordinary mesh, so the component requires a filter and a renderer;
// CachedRenderer looks for the latter on the same object.
const VelkoEngine::ClassAttributes<vexoTextMesh> s_VexoTextMeshScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Text/vexoTextMesh"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::RequiresComponents<VelkoEngine::MeshFilter, VelkoEngine::MeshRenderer>()};

// Enum settings are kept as integers here and cast in Bind and Store. A new field has to be added
// in both of those as well, or it will not reach the model or will not be saved.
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

// Has the same fields as Model() and Take(), which must be extended together with this list.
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
                                 // The script name differs from the C++ member: the older
                                 // reference is stored as "vexoCamera", which is also the name of
                                 // a class here. AnchorCamera() converts it on first use.
                                 c.Field("vexoCamera", &vexoCameraAnchor::m_LegacyCamera);
                                 c.Field("_anchorCamera", &vexoCameraAnchor::_anchorCamera);
                                 c.Field("_myTransform", &vexoCameraAnchor::_myTransform,
                                         Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                 AddScriptApiMethods<vexoCameraAnchor>(c);
                             });
const VelkoEngine::ClassAttributes<vexoCameraAnchor> s_VexoCameraAnchorScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Camera/vexoCameraAnchor"), VelkoEngine::RunsInEditMode()};
} // namespace

// Has nothing to do itself, because the registrations are static objects that run on their own. A
// call to it gives the linker a reference into this object file, so the file and its static
// objects are kept when linking from a static library.
void RegisterTextKitScripts() {}

// Pairs each member function with its script name. Property accessors use the get_ and set_
// prefixes by which the script runtime knows them, so inst() appears as get_inst.
static const ScriptApiRows<vexoFontData> s_VexoFontDataRows{
    ScriptApiRow::Method<&vexoFontData::inst>("get_inst"),
    ScriptApiRow::Method<&vexoFontData::Init>("Init"),
    ScriptApiRow::Method<&vexoFontData::ResetPlatformData>("ResetPlatformData"),
    ScriptApiRow::Method<&vexoFontData::InitDictionary>("InitDictionary"),
    ScriptApiRow::Method<&vexoFontData::SetDictionary>("SetDictionary"),
};

static const ScriptApiRows<vexoFont> s_VexoFontRows{
    ScriptApiRow::Method<&vexoFont::Upgrade>("Upgrade"),
};

static const ScriptApiRows<vexoUpdateManager> s_VexoUpdateManagerRows{
    ScriptApiRow::Method<&vexoUpdateManager::QueueCommit>("QueueCommit"),
    ScriptApiRow::Method<&vexoUpdateManager::FlushQueues>("FlushQueues"),
};

// Init and FormatText are overloaded, so a cast picks the member function meant by each row; the
// bare name would be ambiguous. MeasureStringForScripts is listed under the older script name
// GetMeshDimensionsForString, which keeps existing scripts working.
static const ScriptApiRows<vexoTextMesh> s_VexoTextMeshRows{
    ScriptApiRow::Method<&vexoTextMesh::text>("get_text"),
    ScriptApiRow::Method<&vexoTextMesh::set_text>("set_text"),
    ScriptApiRow::Method<&vexoTextMesh::font>("get_font"),
    ScriptApiRow::Method<&vexoTextMesh::set_font>("set_font"),
    ScriptApiRow::Method<&vexoTextMesh::formatting>("get_formatting"),
    ScriptApiRow::Method<&vexoTextMesh::set_formatting>("set_formatting"),
    ScriptApiRow::Method<&vexoTextMesh::wordWrapWidth>("get_wordWrapWidth"),
    ScriptApiRow::Method<&vexoTextMesh::set_wordWrapWidth>("set_wordWrapWidth"),
    ScriptApiRow::Method<&vexoTextMesh::useGradient>("get_useGradient"),
    ScriptApiRow::Method<&vexoTextMesh::set_useGradient>("set_useGradient"),
    ScriptApiRow::Method<&vexoTextMesh::anchor>("get_anchor"),
    ScriptApiRow::Method<&vexoTextMesh::set_anchor>("set_anchor"),
    ScriptApiRow::Method<&vexoTextMesh::kerning>("get_kerning"),
    ScriptApiRow::Method<&vexoTextMesh::set_kerning>("set_kerning"),
    ScriptApiRow::Method<&vexoTextMesh::inlineStyling>("get_inlineStyling"),
    ScriptApiRow::Method<&vexoTextMesh::set_inlineStyling>("set_inlineStyling"),
    ScriptApiRow::Method<&vexoTextMesh::maxChars>("get_maxChars"),
    ScriptApiRow::Method<&vexoTextMesh::set_maxChars>("set_maxChars"),
    ScriptApiRow::Method<&vexoTextMesh::Spacing>("get_Spacing"),
    ScriptApiRow::Method<&vexoTextMesh::set_Spacing>("set_Spacing"),
    ScriptApiRow::Method<&vexoTextMesh::LineSpacing>("get_LineSpacing"),
    ScriptApiRow::Method<&vexoTextMesh::set_LineSpacing>("set_LineSpacing"),
    ScriptApiRow::Method<&vexoTextMesh::color>("get_color"),
    ScriptApiRow::Method<&vexoTextMesh::set_color>("set_color"),
    ScriptApiRow::Method<&vexoTextMesh::color2>("get_color2"),
    ScriptApiRow::Method<&vexoTextMesh::set_color2>("set_color2"),
    ScriptApiRow::Method<&vexoTextMesh::scale>("get_scale"),
    ScriptApiRow::Method<&vexoTextMesh::set_scale>("set_scale"),
    ScriptApiRow::Method<&vexoTextMesh::textureGradient>("get_textureGradient"),
    ScriptApiRow::Method<&vexoTextMesh::set_textureGradient>("set_textureGradient"),
    ScriptApiRow::Method<&vexoTextMesh::SortingOrder>("get_SortingOrder"),
    ScriptApiRow::Method<&vexoTextMesh::set_SortingOrder>("set_SortingOrder"),
    ScriptApiRow::Method<&vexoTextMesh::FormattedText>("get_FormattedText"),
    ScriptApiRow::Method<&vexoTextMesh::useInlineStyling>("get_useInlineStyling"),
    ScriptApiRow::Method<&vexoTextMesh::CachedRenderer>("get_CachedRenderer"),
    ScriptApiRow::Method<&vexoTextMesh::Commit>("Commit"),
    ScriptApiRow::Method<&vexoTextMesh::DoNotUse__CommitInternal>("DoNotUse__CommitInternal"),
    ScriptApiRow::Method<static_cast<void (vexoTextMesh::*)()>(&vexoTextMesh::Init)>("Init"),
    ScriptApiRow::Method<static_cast<void (vexoTextMesh::*)(bool)>(&vexoTextMesh::Init)>("Init"),
    ScriptApiRow::Method<&vexoTextMesh::ForceBuild>("ForceBuild"),
    ScriptApiRow::Method<&vexoTextMesh::UsesSpriteCollection>("UsesSpriteCollection"),
    ScriptApiRow::Method<&vexoTextMesh::UpdateMaterial>("UpdateMaterial"),
    ScriptApiRow::Method<static_cast<void (vexoTextMesh::*)()>(&vexoTextMesh::FormatText)>("FormatText"),
    ScriptApiRow::Method<static_cast<Trellis::ScriptString* (vexoTextMesh::*)(Trellis::ScriptString*)>(&vexoTextMesh::FormatText)>(
        "FormatText"),
    ScriptApiRow::Method<&vexoTextMesh::NumTotalCharacters>("NumTotalCharacters"),
    ScriptApiRow::Method<&vexoTextMesh::MeasureStringForScripts>("GetMeshDimensionsForString"),
    ScriptApiRow::Method<&vexoTextMesh::GetEstimatedMeshBoundsForString>("GetEstimatedMeshBoundsForString"),
    ScriptApiRow::Method<&vexoTextMesh::GetInlineStyleCommandLength>("GetInlineStyleCommandLength"),
    ScriptApiRow::Method<&vexoTextMesh::MakePixelPerfect>("MakePixelPerfect"),
    ScriptApiRow::Method<&vexoTextMesh::NumDrawnCharacters>("NumDrawnCharacters"),
};

// Getters and setters are separate rows, so a property that scripts can both read and write needs
// two. The obsolete zoomScale pair stays listed so that scripts can still reach it by name.
static const ScriptApiRows<vexoCamera> s_VexoCameraRows{
    ScriptApiRow::Method<&vexoCamera::CameraSettings>("get_CameraSettings"),
    ScriptApiRow::Method<&vexoCamera::set_ZoomFactor>("set_ZoomFactor"),
    ScriptApiRow::MethodOnly<&vexoCamera::ZoomFactor>("get_ZoomFactor"),
    ScriptApiRow::MethodOnly<&vexoCamera::ScreenExtents>("get_ScreenExtents"),
    ScriptApiRow::MethodOnly<&vexoCamera::TargetResolution>("get_TargetResolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::NativeScreenExtents>("get_NativeScreenExtents"),
    ScriptApiRow::MethodOnly<&vexoCamera::NativeResolution>("get_NativeResolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::ScreenOffset>("get_ScreenOffset"),
    ScriptApiRow::MethodOnly<&vexoCamera::resolution>("get_resolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::ScreenResolution>("get_ScreenResolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::ScaledResolution>("get_ScaledResolution"),
    ScriptApiRow::MethodOnly<&vexoCamera::zoomScale>("get_zoomScale"),
    ScriptApiRow::Method<&vexoCamera::set_zoomScale>("set_zoomScale"),
    ScriptApiRow::MethodOnly<&vexoCamera::GetSizeAtDistance>("GetSizeAtDistance"),
    ScriptApiRow::MethodOnly<&vexoCamera::GetScreenPixelDimensions>("GetScreenPixelDimensions"),
    ScriptApiRow::MethodOnly<&vexoCamera::InheritConfig>("get_InheritConfig"),
    ScriptApiRow::Method<&vexoCamera::SettingsRoot>("get_SettingsRoot"),
    ScriptApiRow::Method<&vexoCamera::set_InheritConfig>("set_InheritConfig"),
    ScriptApiRow::Method<&vexoCamera::VelkoCamera>("get_VelkoCamera"),
    ScriptApiRow::Method<&vexoCamera::ScreenCamera>("get_ScreenCamera"),
    ScriptApiRow::Method<&vexoCamera::CurrentResolutionOverride>("get_CurrentResolutionOverride"),
    ScriptApiRow::MethodOnly<&vexoCamera::Instance>("get_Instance"),
    ScriptApiRow::MethodOnly<&vexoCamera::CameraForLayer>("CameraForLayer"),
    ScriptApiRow::Method<&vexoCamera::UpdateCameraMatrix>("UpdateCameraMatrix"),
    ScriptApiRow::Method<&vexoCamera::Upgrade>("Upgrade"),
    ScriptApiRow::Method<&vexoCamera::GetProjectionMatrixForOverride>("GetProjectionMatrixForOverride"),
    ScriptApiRow::Method<&vexoCamera::GetScaleForOverride>("GetScaleForOverride"),
    ScriptApiRow::Method<&vexoCamera::GetOffsetForOverride>("GetOffsetForOverride"),
    ScriptApiRow::MethodOnly<&vexoCamera::OrthoOffCenter>("OrthoOffCenter"),
};

// DefaultOverride appears as a property getter, so reading it from a script makes a new record
// each time.
static const ScriptApiRows<vexoCameraResolutionOverride> s_VexoCameraResolutionOverrideRows{
    ScriptApiRow::MethodOnly<&vexoCameraResolutionOverride::DefaultOverride>("get_DefaultOverride"),
    ScriptApiRow::Method<&vexoCameraResolutionOverride::Match>("Match"),
    ScriptApiRow::Method<&vexoCameraResolutionOverride::Upgrade>("Upgrade"),
};

static const ScriptApiRows<vexoSpriteCollectionSize> s_VexoSpriteCollectionSizeRows{
    ScriptApiRow::MethodOnly<&vexoSpriteCollectionSize::ForVexoCamera>("ForVexoCamera"),
};

// Scripts that read the camera through get_AnchorCamera trigger the conversion of an older camera
// reference; reading the _anchorCamera field directly does not.
static const ScriptApiRows<vexoCameraAnchor> s_VexoCameraAnchorRows{
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorPoint>("get_AnchorPoint"),
    ScriptApiRow::Method<&vexoCameraAnchor::set_AnchorPoint>("set_AnchorPoint"),
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorCamera>("get_AnchorCamera"),
    ScriptApiRow::Method<&vexoCameraAnchor::set_AnchorCamera>("set_AnchorCamera"),
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorVexoCamera>("get_AnchorVexoCamera"),
    ScriptApiRow::Method<&vexoCameraAnchor::UpdateTransform>("UpdateTransform"),
    ScriptApiRow::Method<&vexoCameraAnchor::ForceUpdateTransform>("ForceUpdateTransform"),
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorOffsetPixels>("get_AnchorOffsetPixels"),
    ScriptApiRow::Method<&vexoCameraAnchor::set_AnchorOffsetPixels>("set_AnchorOffsetPixels"),
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorToNativeBounds>("get_AnchorToNativeBounds"),
    ScriptApiRow::Method<&vexoCameraAnchor::set_AnchorToNativeBounds>("set_AnchorToNativeBounds"),
    ScriptApiRow::Method<&vexoCameraAnchor::myTransform>("get_myTransform"),
};

} // namespace VexoScripts
