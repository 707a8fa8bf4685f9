#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kits/ui/BetterList.h"
#include "kits/ui/ByteReader.h"
#include "kits/ui/UIBehaviour.h"

namespace UI
{
// Keys into texts of the current language: a CSV table of all languages
// ("KEY", language 1, language 2, ...) or older one-language files of
// key = text lines. Choosing a language tells every UI root ("OnLocalize").
// The tables are static; one live component carries the one-language files
// and the language to start with.
class Localization : public UIBehaviour
{
public:
    // A one-language file: the text asset's name and bytes.
    using LanguageFile = std::pair<std::string, std::vector<uint8_t>>;

    Localization() = default;

    // Used when no language was saved.
    std::string startingLanguage = "English";
    std::vector<LanguageFile> languages;

    // The live component, found in the scene or made on an object of its own.
    static Localization* instance();
    static bool isActive() { return mInstance != nullptr; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Where the kit finds its text assets and keeps the chosen language; the
    // engine's resources and preferences unless a tool or test sets others.
    struct Services
    {
        std::function<bool(const std::string& name, std::vector<uint8_t>& bytes)> loadTextAsset;
        std::function<std::string(const std::string& key, const std::string& defaultValue)> getPreference;
        std::function<void(const std::string& key, const std::string& value)> setPreference;
        std::function<void(const std::string& key)> deletePreference;
        // Missing: a key counts as held when it reads other than a default.
        std::function<bool(const std::string& key)> hasPreference;
    };
    static Services SetServices(Services services);
    // The services in use (the kit's other preference users read them too).
    static const Services& services();
    static bool HasPreference(const std::string& key);
    static Services EngineServices();

    static const std::string& language() { return mLanguage; }
    static void set_language(const std::string& value);
    static const std::string& currentLanguage() { return language(); }
    static void set_currentLanguage(const std::string& value) { set_language(value); }
    static const std::vector<std::string>& knownLanguages() { return mKnownLanguages; }
    static std::string Get(const std::string& key);
    static std::string Localize(const std::string& key) { return Get(key); }
    static bool Exists(const std::string& key);
    static bool LoadCSV(const std::vector<uint8_t>& bytes);
    static bool LoadCSV(const TextAsset& asset);
    static void Load(const std::string& name, const std::vector<uint8_t>& bytes);
    // A one-language file, current under the asset's name.
    static void Load(const TextAsset& asset);
    static void Set(const std::string& languageName, std::map<std::string, std::string> dictionary);
    static const std::map<std::string, std::vector<std::string>>& dictionary();
    // The one-language files of the live component.
    static void SetLanguageFiles(std::vector<LanguageFile> files);
    // Forgets every table and the language and removes the live component
    // (the component's disabling does the first part; tests leave no state
    // behind).
    static void Reset();

    static bool localizationHasBeenSet;

private:
    static bool SelectLanguage(const std::string& value);
    static void AddCSV(const BetterList<std::string>& row);

    static std::vector<std::string> mKnownLanguages;
    static std::map<std::string, std::string> mOldDictionary;
    static std::map<std::string, std::vector<std::string>> mDictionary;
    static int mLanguageIndex;
    static std::string mLanguage;
    static Localization* mInstance;
};
} // namespace UI
