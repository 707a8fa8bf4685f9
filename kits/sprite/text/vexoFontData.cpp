/*
 * Resolves which font to draw with, readies its material and finds glyphs by character code. The
 * work is split between a VexoKit model, which holds plain C++ data, and a script component of the
 * same name, which holds the stored fields. The component builds its model once, in Data, and its
 * other methods go through that model, copying back results such as the material instance. Glyph
 * lookup by map needs InitDictionary to have run first, while lookup by array needs no
 * preparation. Static objects at the end register the script classes and their methods.
 */
#include "kits/sprite/text/vexoFontData.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/vexoSystem.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "kits/sprite/vexoKitLog.h"
#include "kits/sprite/vexoStoredForm.h"
#include "kits/sprite/vexoSystem.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
// Counts versions of the font source; the font data has a separate count, which stands at 2.
int vexoFont::CURRENT_VERSION = 1;

// Resolves the platform variant once and then returns the stored answer. The variant gets Init,
// not inst, so its own platform list is not followed and the resolution is one step deep.
vexoFontData* vexoFontData::inst()
{
    vexoFontData* resolved = platformSpecificData.get();
    // A material instance marks the variant as ready. ResetPlatformData clears that pointer, which
    // sends the next call through the full resolution again.
    if (resolved != nullptr && resolved->materialInst != nullptr)
        return resolved;
    resolved = this;
    // Without the flag, or with an empty GUID list, the font serves as its own variant.
    if (hasPlatformData && !fontPlatformGUIDs.empty())
    {
        const std::string& guid = vexoSystem::PlatformGUID(fontPlatforms, fontPlatformGUIDs);
        auto* loaded = vexoSystem::LoadResourceByGUID<vexoFontData>(guid);
        // The loaded pointer is also passed through a live reference, so a variant whose life has
        // already ended counts as missing, just like a null result.
        if (loaded != nullptr && vexoLiveRef<vexoFontData>(loaded).get() != nullptr)
            resolved = loaded;
        else
            ReportMissingVariant(guid);
    }
    // Stored even when it is the font itself. If Init then finds no material, the instance stays
    // null and the next call resolves again.
    platformSpecificData = resolved;
    resolved->Init();
    return resolved;
}

// Drawing with the font's own glyphs beats drawing nothing (or through a
// null variant) when a platform's variant is missing from the build.
void vexoFontData::ReportMissingVariant(const std::string& guid)
{
    VexoLogError("vexoFontData - unable to load its font for platform '" + vexoSystem::CurrentPlatform() + "' (" + guid +
                 "); using its own glyphs");
}

// Picks one of three sources for the material instance: the font's own material as it is, the
// matching instance of a live sprite collection, or a fresh copy. OnDestroy repeats these
// conditions to tell whether the instance is the font's to destroy, so the two must change
// together.
void vexoFontData::Init()
{
    if (!needMaterialInstance)
    {
        materialInst = material;
        return;
    }
    if (vexoSpriteCollectionData* collection = spriteCollection.get())
    {
        // The collection may have a platform variant of its own, so the material is looked up in
        // the resolved one.
        vexoSpriteCollectionData* c = collection->inst();
        for (size_t i = 0; i < c->materials.size(); ++i)
            if (c->materials[i] == material)
            {
                // The two lists are matched by position: a font material found at index 2 of
                // materials takes materialInsts[2]. The instance list can be shorter than the
                // material list, hence the bounds check before reading it.
                if (i < c->materialInsts.size())
                    materialInst = c->materialInsts[i];
                break;
            }
        if (materialInst == nullptr)
            VexoLogError("Fatal error - font from sprite collection is has an invalid material");
        return;
    }
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    // The engine hook is optional. Without it, or without a material, the instance is the same
    // pointer as the material, null included, and OnDestroy must then leave it alone.
    materialInst = engine.InstantiateMaterial != nullptr && material != nullptr ? engine.InstantiateMaterial(material) : material;
}

// Clearing the material instance is what forces a new resolution, and it happens for fonts without
// platform data as well. Those may keep a reference to themselves, but inst does not accept it
// while the instance is null.
void vexoFontData::ResetPlatformData()
{
    if (hasPlatformData && platformSpecificData.get() != nullptr)
        platformSpecificData = nullptr;
    materialInst = nullptr;
}

void vexoFontData::OnDestroy()
{
    const vexoCollectionEngine& engine = vexoCollectionEngine::Get();
    // Each test rules out a material the font does not own: one used directly, one borrowed from a
    // live collection, or one that is the shared material because no copy was made.
    if (needMaterialInstance && spriteCollection.get() == nullptr && materialInst != nullptr && materialInst != material &&
        engine.DestroyMaterial != nullptr)
        engine.DestroyMaterial(materialInst);
    // Runs whether or not a material was destroyed, and from here live references to this font
    // read as none.
    m_Life.End();
}

// Builds the map once, from the parallel key and value lists. Fonts that use the glyph array
// return at once and leave the built flag unset, so HasDictionary stays false for them.
void vexoFontData::InitDictionary()
{
    if (!useDictionary || m_DictBuilt)
        return;
    charDict.reserve(charDictKeys.size());
    // Stopping at the shorter list keeps both reads in range. Assignment lets a later duplicate
    // win: keys 65, 66, 65 leave two entries, with 65 holding the third glyph.
    size_t n = charDictKeys.size() < charDictValues.size() ? charDictKeys.size() : charDictValues.size();
    for (size_t i = 0; i < n; ++i)
        charDict[charDictKeys[i]] = charDictValues[i];
    m_DictBuilt = true;
}

// Replaces both lists together, one key and one glyph per pair, so they stay equal in length.
// Order and duplicate codes are kept as given.
void vexoFontData::SetDictionary(const std::vector<std::pair<int32_t, vexoFontChar>>& dict)
{
    charDictKeys.clear();
    charDictValues.clear();
    for (const auto& [key, glyph] : dict)
    {
        charDictKeys.push_back(key);
        charDictValues.push_back(glyph);
    }
}

// The pointer refers to a glyph inside the font's own container, so it must not be kept across
// changes to the glyphs. A font in map form finds nothing here until InitDictionary has filled the
// map, since this const method does not build it.
const vexoFontChar* vexoFontData::Lookup(int32_t code, int32_t& usedCode) const
{
    if (useDictionary)
    {
        auto it = charDict.find(code);
        usedCode = code;
        if (it == charDict.end())
        {
            // Glyph 0 stands in for a missing code, and usedCode is set to 0 even if that glyph is
            // absent too and the result is null.
            usedCode = 0;
            it = charDict.find(0);
        }
        return it != charDict.end() ? &it->second : nullptr;
    }
    // The sign is tested before the cast, because a negative code would turn into a huge index.
    // With 128 glyphs, code 127 is found directly, while 200 and -1 both fall back to glyph 0.
    if (code >= 0 && static_cast<size_t>(code) < chars.size())
    {
        usedCode = code;
        return &chars[static_cast<size_t>(code)];
    }
    usedCode = 0;
    return chars.empty() ? nullptr : &chars[0];
}

// Uses the same tests as Lookup but without the fallback: with 128 glyphs, code 200 gives false
// here although Lookup still returns glyph 0.
bool vexoFontData::Holds(int32_t code) const
{
    if (useDictionary)
        return charDict.count(code) != 0;
    return code >= 0 && static_cast<size_t>(code) < chars.size();
}

void vexoFont::Upgrade(const std::string& name)
{
    if (version >= CURRENT_VERSION)
        return;
    VexoLogInfo("Font '" + name + "' - Upgraded from version " + std::to_string(version));
    // The legacy size is copied for version 0 alone, so a later size definition is not
    // overwritten. With the defaults this passes a size of 1.0 and a height of 640.
    if (version == 0)
        sizeDef.CopyFromLegacy(useVexoCamera, targetOrthoSize, static_cast<float>(targetHeight));
    version = CURRENT_VERSION;
}
} // namespace VexoKit

// The script side: the stored font, drawn by the model above.
namespace VexoScripts
{
namespace
{
// A null array gives an empty list, while a null entry becomes an empty string. Keeping that slot
// preserves the positions, which matter because platform names and GUIDs are separate lists.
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

// Copies the used part of a script list. The backing array may be larger than the list, so a size
// of 3 over an array of 4 gives 3 values; the minimum also stops a size beyond the array from
// reading past its end.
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

// Builds the model from a snapshot of the stored fields. Later calls return that same model, so a
// direct change to a stored field does not reach it. The component owns the model, and callers get
// a plain pointer that must not outlive the component.
VexoKit::vexoFontData* vexoFontData::Data()
{
    // After a failed read the model is still null, so this returns null without reading the fields
    // or logging the error again.
    if (m_Data != nullptr || m_ReadFailed)
        return m_Data.get();
    auto data = std::make_unique<VexoKit::vexoFontData>();
    data->version = version;
    data->lineHeight = lineHeight;
    if (chars != nullptr)
        data->chars = GlyphModels(chars->Data(), chars->Length());
    data->charDictKeys = ListValues(charDictKeys);
    // Null glyph references keep their place in this list and become empty glyphs in the next
    // step, so each value stays level with its key.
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
    // A null pair is dropped, unlike a null glyph, whose position carries meaning.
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
    // The check runs on the finished copy before it is stored, so a rejected font is freed on
    // return and m_Data never holds it.
    if (!VexoKit::CheckStoredFont(*data, self != nullptr ? self->GetName() : std::string(), error))
    {
        VexoKit::VexoLogError(error);
        m_ReadFailed = true;
        return nullptr;
    }
    m_Data = std::move(data);
    return m_Data.get();
}

// Does for script components what the model's inst does for models, then points the model at the
// same choice. Readiness is read from the variant's model, so a variant whose model could not be
// built is resolved again on the next call.
vexoFontData* vexoFontData::inst()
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

// The model chooses the material instance and the component mirrors it for scripts. If the stored
// fields could not be read, the component's instance keeps its previous value.
void vexoFontData::Init()
{
    if (VexoKit::vexoFontData* data = Data())
    {
        data->Init();
        materialInst = data->materialInst;
    }
}

void vexoFontData::ResetPlatformData()
{
    if (hasPlatformData)
        platformSpecificData = nullptr;
    // Data builds the model here if this is its first use. The component and the model each hold a
    // variant and a material instance, so both sides are reset.
    if (VexoKit::vexoFontData* data = Data())
        data->ResetPlatformData();
    materialInst = nullptr;
}

// Prepares two maps: the model's, which Lookup searches, and a script hashtable with boxed codes.
// The script map has no built flag; a non-null charDict means it is done.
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
    auto* map = Trellis::New<Trellis::ScriptHashtable>();
    map->ConstructWithCapacity(int32_t(keys.size()));
    // The hashtable takes object keys, so each code is boxed. A null glyph is stored here as null,
    // whereas the model holds an empty glyph for the same code.
    for (size_t i = 0; i < keys.size() && i < glyphs.size(); ++i)
        map->SetItem(Trellis::Box(Trellis::ClassOf<int32_t>(), &keys[i]), glyphs[i]);
    // Assigned last, so the field does not refer to a partly filled map.
    charDict = map;
}

// Checks the whole map before storing anything: a bad entry throws and leaves the stored lists as
// they were. Keys must be boxed 32-bit integers exactly, and values must be glyphs or null.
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
        // Only an existing model needs this step, since one built later reads the new lists
        // itself. Null glyphs are passed on as empty ones.
        std::vector<std::pair<int32_t, VexoKit::vexoFontChar>> entries;
        for (size_t i = 0; i < keys.size(); ++i)
            entries.emplace_back(keys[i], GlyphModel(glyphs[i]));
        m_Data->SetDictionary(entries);
    }
}

void vexoFontData::OnDestroy()
{
    // Tests the member directly instead of calling Data, which would build a model just to tear it
    // down.
    if (m_Data != nullptr)
        m_Data->OnDestroy();
}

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
                                                                     // Resolved at run time, like the dictionary and the
                                                                     // material instance below. The flags keep all three
                                                                     // out of the stored data, so a loaded font starts
                                                                     // without them.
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
// Glyphs and kerning pairs are plain script objects, not components, so they use the class
// registration and are marked serializable for storage inside a font.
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
} // namespace
// Does nothing when called; the static objects in this file carry out the registration.
void RegisterFontDataKitScript() {}

// The get_ prefix follows the .NET naming of property getters, so inst is exposed as a property
// and the other rows as ordinary methods.
static const ScriptApiRows<vexoFontData> s_VexoFontDataRows{
    ScriptApiRow::Method<&vexoFontData::inst>("get_inst"),
    ScriptApiRow::Method<&vexoFontData::Init>("Init"),
    ScriptApiRow::Method<&vexoFontData::ResetPlatformData>("ResetPlatformData"),
    ScriptApiRow::Method<&vexoFontData::InitDictionary>("InitDictionary"),
    ScriptApiRow::Method<&vexoFontData::SetDictionary>("SetDictionary"),
};

} // namespace VexoScripts
