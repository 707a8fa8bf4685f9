/*
 * Turns keys into texts from static tables and picks the language those tables answer in.
 * set_language tries its sources in order: the "Localization" CSV asset, an asset named after the
 * language, then the live component's own files. mLanguageIndex decides which table Get reads
 * first: a column number means the CSV table, -1 the one-language table. Both ways of choosing a
 * language store it as a preference and then broadcast "OnLocalize", so the tables must be
 * complete before that call.
 */
#include "kits/ui/Localization.h"

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIRoot.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "scripting-api/Resources/Resources.h"

namespace UI
{
namespace
{
// Built on first use, so static initializers elsewhere can call it in any order.
Localization::Services& LocalizationServices()
{
    static Localization::Services services = Localization::EngineServices();
    return services;
}
} // namespace

// Defined here, with the engine's text assets, so that the reader itself
// needs nothing of the engine.
ByteReader::ByteReader(const TextAsset& asset) : mBuffer(asset.GetScript().begin(), asset.GetScript().end()) {}

bool Localization::localizationHasBeenSet = false;
std::vector<std::string> Localization::mKnownLanguages;
std::map<std::string, std::string> Localization::mOldDictionary;
std::map<std::string, std::vector<std::string>> Localization::mDictionary;
int Localization::mLanguageIndex = -1;
std::string Localization::mLanguage;
Localization* Localization::mInstance = nullptr;

// Hands back the former services so that a caller can restore them; tables already loaded stay as
// they are.
Localization::Services Localization::SetServices(Services services)
{
    Services previous = LocalizationServices();
    LocalizationServices() = std::move(services);
    return previous;
}

Localization::Services Localization::EngineServices()
{
    Services s;
    s.loadTextAsset = [](const std::string& name, std::vector<uint8_t>& bytes) {
        ScriptingObjectWrapper* wrapper = VelkoEngine::Resources::Load(Trellis::NewString(name.c_str()));
        auto* asset = wrapper != nullptr ? dynamic_cast<::TextAsset*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
        // Reached for a missing resource and for one that is not a text asset; bytes is then left
        // untouched.
        if (asset == nullptr)
            return false;
        const std::string& text = asset->GetScript();
        bytes.assign(text.begin(), text.end());
        return true;
    };
    s.getPreference = [](const std::string& key, const std::string& defaultValue) {
        return Trellis::StringToUTF8(
            VelkoEngine::PlayerPrefs::GetString(Trellis::NewString(key.c_str()), Trellis::NewString(defaultValue.c_str())));
    };
    s.setPreference = [](const std::string& key, const std::string& value) {
        VelkoEngine::PlayerPrefs::SetString(Trellis::NewString(key.c_str()), Trellis::NewString(value.c_str()));
    };
    s.deletePreference = [](const std::string& key) { VelkoEngine::PlayerPrefs::DeleteKey(Trellis::NewString(key.c_str())); };
    s.hasPreference = [](const std::string& key) { return VelkoEngine::PlayerPrefs::HasKey(Trellis::NewString(key.c_str())); };
    return s;
}

const Localization::Services& Localization::services()
{
    return LocalizationServices();
}

bool Localization::HasPreference(const std::string& key)
{
    const Services& s = LocalizationServices();
    if (s.hasPreference)
        return s.hasPreference(key);
    // Two control characters, which a saved text would hardly equal: getting them back means the
    // key is absent.
    const std::string unlikely("\x01\x02");
    return s.getPreference(key, unlikely) != unlikely;
}

void Localization::Reset()
{
    localizationHasBeenSet = false;
    mKnownLanguages.clear();
    mOldDictionary.clear();
    mDictionary.clear();
    mLanguageIndex = -1;
    mLanguage.clear();
    if (mInstance != nullptr)
        if (GameObject* go = mInstance->gameObject())
            UIBehaviour::DestroyHierarchy(*go);
    mInstance = nullptr;
}

void Localization::SetLanguageFiles(std::vector<LanguageFile> files)
{
    instance()->languages = std::move(files);
}

Localization* Localization::instance()
{
    if (mInstance == nullptr)
    {
        // A scene component whose Awake has not run yet is adopted before a new one is made.
        const std::vector<Localization*> found = UIBehaviour::FindActive<Localization>();
        if (!found.empty())
            mInstance = found.front();
    }
    if (mInstance == nullptr)
    {
        GameObject* go = CreateGameObjectWithComponents("_Localization", "Transform", nullptr);
        MarkDontDestroyOnLoad(go);
        // The new component's own Awake fills mInstance, which is why nothing is assigned here.
        UIBehaviour::Add<Localization>(*go);
    }
    return mInstance;
}

void Localization::Awake()
{
    if (mInstance != nullptr && mInstance != this)
    {
        UIBehaviour::DestroyAfterFrame(*gameObject());
        return;
    }
    mInstance = this;
    MarkDontDestroyOnLoad(gameObject());
    // Tables filled by static calls before this component woke are kept. Otherwise the saved
    // language wins over startingLanguage.
    if (mDictionary.empty() && mOldDictionary.empty())
        set_language(LocalizationServices().getPreference("Language", startingLanguage));
    // Neither the saved nor the starting language was found, so the first listed file serves.
    if (mLanguage.empty() && !languages.empty())
        set_language(languages.front().first);
}

void Localization::OnEnable()
{
    if (mInstance == nullptr)
        mInstance = this;
}

void Localization::OnDisable()
{
    localizationHasBeenSet = false;
    mLanguageIndex = -1;
    mDictionary.clear();
    mOldDictionary.clear();
}

void Localization::OnDestroy()
{
    if (mInstance == this)
        mInstance = nullptr;
}

const std::map<std::string, std::vector<std::string>>& Localization::dictionary()
{
    if (!localizationHasBeenSet)
        set_language(LocalizationServices().getPreference("Language", "English"));
    return mDictionary;
}

void Localization::set_language(const std::string& value)
{
    if (mLanguage == value)
        return;
    Services& services = LocalizationServices();
    if (!value.empty())
    {
        if (mDictionary.empty())
        {
            std::vector<uint8_t> bytes;
            // The CSV asset is sought only while the flag is down. Raising the flag even when
            // nothing was found spares later language changes the same failed load.
            const bool found = !localizationHasBeenSet && services.loadTextAsset("Localization", bytes);
            localizationHasBeenSet = true;
            if (!(found && LoadCSV(bytes)))
            {
                std::vector<uint8_t> languageBytes;
                if (services.loadTextAsset(value, languageBytes))
                {
                    Load(value, languageBytes);
                    return;
                }
            }
        }
        if (!mDictionary.empty() && SelectLanguage(value))
            return;
        // Reads mInstance directly, since instance() would create a component just to search its
        // empty list.
        if (mInstance != nullptr)
            for (const auto& [name, bytes] : mInstance->languages)
                if (name == value)
                {
                    Load(name, bytes);
                    return;
                }
    }
    // Reached by an empty name or one that no source knows. Without the preference, the next
    // lookup gets its caller's default.
    mOldDictionary.clear();
    services.deletePreference("Language");
}

bool Localization::LoadCSV(const std::vector<uint8_t>& bytes)
{
    ByteReader reader(bytes);
    BetterList<std::string>* header = reader.ReadCSV();
    if (header == nullptr || header->size < 2)
        return false;
    // The header is stored as an ordinary row under this fixed key, where SelectLanguage looks for
    // the columns. A header "Key,English,French" gives KEY = {English, French}, so French is index
    // 1, and a row "Play,Play,Jouer" answers "Jouer" there.
    header->buffer[0] = "KEY";
    mKnownLanguages.assign(header->buffer.begin() + 1, header->buffer.begin() + header->size);
    mDictionary.clear();
    for (BetterList<std::string>* row = header; row != nullptr; row = reader.ReadCSV())
        AddCSV(*row);
    return true;
}

void Localization::AddCSV(const BetterList<std::string>& row)
{
    if (row.size < 2)
        return;
    // A key given twice: the later row holds.
    mDictionary[row.buffer[0]].assign(row.buffer.begin() + 1, row.buffer.begin() + row.size);
}

bool Localization::SelectLanguage(const std::string& value)
{
    // Cleared first, so a failed search leaves no column chosen and Get turns to the one-language
    // table.
    mLanguageIndex = -1;
    auto header = mDictionary.find("KEY");
    if (mDictionary.empty() || header == mDictionary.end())
        return false;
    for (size_t i = 0; i < header->second.size(); ++i)
        if (header->second[i] == value)
        {
            mOldDictionary.clear();
            mLanguageIndex = static_cast<int>(i);
            // Set before the broadcast, because listeners may ask for texts or the language at
            // once.
            mLanguage = value;
            LocalizationServices().setPreference("Language", mLanguage);
            UIRoot::Broadcast("OnLocalize");
            return true;
        }
    return false;
}

bool Localization::LoadCSV(const TextAsset& asset)
{
    const std::string& text = asset.GetScript();
    return LoadCSV(std::vector<uint8_t>(text.begin(), text.end()));
}

void Localization::Load(const TextAsset& asset)
{
    ByteReader reader(asset);
    Set(asset.GetName(), reader.ReadDictionary());
}

void Localization::Load(const std::string& name, const std::vector<uint8_t>& bytes)
{
    ByteReader reader(bytes);
    Set(name, reader.ReadDictionary());
}

void Localization::Set(const std::string& languageName, std::map<std::string, std::string> dict)
{
    mLanguage = languageName;
    LocalizationServices().setPreference("Language", mLanguage);
    mOldDictionary = std::move(dict);
    // With the flag down, a later set_language may look for the CSV asset again if that table is
    // empty. Get also calls set_language, but the preference stored above equals mLanguage, so
    // that call returns early.
    localizationHasBeenSet = false;
    mLanguageIndex = -1;
    mKnownLanguages = {languageName};
    UIRoot::Broadcast("OnLocalize");
}

std::string Localization::Get(const std::string& key)
{
    if (!localizationHasBeenSet)
        set_language(LocalizationServices().getPreference("Language", "English"));
    // A "Play Mobile" entry wins over "Play" wherever it exists. If its row is too short for the
    // current column, the plain key is tried.
    const std::string mobileKey = key + " Mobile";
    auto textAt = [](const std::vector<std::string>& texts, int index, std::string& out) {
        // Only the upper bound is tested; callers have already ruled out -1.
        if (index < static_cast<int>(texts.size()))
        {
            out = texts[size_t(index)];
            return true;
        }
        return false;
    };
    std::string text;
    if (mLanguageIndex != -1)
    {
        auto mobile = mDictionary.find(mobileKey);
        if (mobile != mDictionary.end() && textAt(mobile->second, mLanguageIndex, text))
            return text;
    }
    else if (auto old = mOldDictionary.find(mobileKey); old != mOldDictionary.end())
        return old->second;
    if (mLanguageIndex != -1)
    {
        auto row = mDictionary.find(key);
        // A row without a cell for this language yields the key itself: with two texts and index
        // 2, "Play" returns "Play".
        if (row != mDictionary.end())
            return textAt(row->second, mLanguageIndex, text) ? text : key;
    }
    auto old = mOldDictionary.find(key);
    return old != mOldDictionary.end() ? old->second : key;
}

bool Localization::Exists(const std::string& key)
{
    // Tests the plain key only, so a key with just a " Mobile" entry counts as missing although
    // Get finds a text.
    if (mLanguageIndex != -1)
        return mDictionary.count(key) != 0;
    return mOldDictionary.count(key) != 0;
}

namespace
{
const ClassAttributes<Localization> s_LocalizationClassAttributes{VelkoEngine::ComponentMenu("Wexel/Internal/Localization")};
} // namespace
} // namespace UI
