/*
 * Checks how localization text is parsed and how a change of language reaches widgets and scripts.
 * The parser tests feed literal text straight to ByteReader and need no scene. The others run on a
 * fixture that replaces Localization's asset and preference access with in-memory maps. Such a
 * test normally fills the maps first, because the first request for a text or a language loads the
 * data, picks the language, saves it and broadcasts to the roots. Localization is reached through
 * static calls whose state outlives a test, so the fixture resets it before and after every one.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/ui/Localization.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace LocalizationTestsFile
{
using namespace UIKitTestSupport;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Copies just the first size entries of the buffer. A null row becomes an empty vector, so a
// failed read shows up as a mismatch instead of a crash.
std::vector<std::string> Fields(BetterList<std::string>* row)
{
    return row != nullptr ? std::vector<std::string>(row->buffer.begin(), row->buffer.begin() + row->size) : std::vector<std::string>();
}

TEST(ByteReader, LinesSkippingAndKeepingEmptyOnes)
{
    ByteReader skip(Bytes("a\r\nb"));
    std::string line;
    ASSERT_TRUE(skip.ReadLine(line));
    EXPECT_EQ(line, "a");
    ASSERT_TRUE(skip.ReadLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(skip.ReadLine(line));
    // Carriage return and line feed each end a line, so "a\r\nb" has an empty line between the
    // two. ReadLine drops it by default and returns it when the second argument is false.
    ByteReader keep(Bytes("a\r\nb"));
    std::vector<std::string> lines;
    while (keep.ReadLine(line, false))
        lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>({"a", "", "b"}));
}

TEST(ByteReader, KeyValueLines)
{
    // Two entries survive: the comment, the line without an equals sign and the one with an empty
    // key are dropped. Spaces around key and value are trimmed, the two characters \n in a value
    // become a real line break, and the later "quit" replaces the earlier one.
    ByteReader reader(Bytes("// a comment\ntitle = Main\\nMenu\nno equals sign\n=x\nquit=Quit\nquit = Leave\n"));
    std::map<std::string, std::string> dict = reader.ReadDictionary();
    // The size is checked before the lookups because operator[] would insert a missing key and
    // change the count.
    EXPECT_EQ(dict.size(), 2u);
    EXPECT_EQ(dict["title"], "Main\nMenu");
    EXPECT_EQ(dict["quit"], "Leave");
}

TEST(ByteReader, CsvRecordsWithQuotes)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> fields;
    };
    // Quotes let a field hold commas and line breaks, and a doubled quote inside them stands for
    // one. An empty field at the end of the record is left out, so "a," gives one field.
    const Case cases[] = {
        {"KEY,English,Deutsch\n", {"KEY", "English", "Deutsch"}},
        {"\"a,b\nc\"\n", {"a,b\nc"}},
        {"x,\"say \"\"hi\"\"\"\n", {"x", "say \"hi\""}},
        {"\"say \"\"hi\"\"\",y\n", {"say \"hi\"", "y"}},
        {"a,\n", {"a"}},
        // A closing quote followed by more text: one field, nothing read twice.
        {"a,\"b\"x,c\n", {"a", "bx", "c"}},
    };
    for (const Case& c : cases)
    {
        ByteReader reader(Bytes(c.text));
        EXPECT_EQ(Fields(reader.ReadCSV()), c.fields) << c.text;
    }
    // A quote still open when the data ends yields no record at all, not a partial one.
    ByteReader open(Bytes("\"never closed,\n"));
    EXPECT_EQ(open.ReadCSV(), nullptr);
}

// Receives the roots' broadcasts.
class LocalizeCounter : public QuadWidget, public UIMessageReceiver
{
public:
    int localized = 0;
    bool ReceiveMessage(const std::string& name) override
    {
        if (name != "OnLocalize")
            return false;
        ++localized;
        return true;
    }
};

struct LocalizationTest : UIScene
{
    std::map<std::string, std::string> prefs;
    // Asset name to file text. It hides the member of the same name in UIScene, which therefore
    // has to be written UIScene::assets in these tests.
    std::map<std::string, std::string> assets;
    Localization::Services saved;

    void SetUp() override
    {
        UIScene::SetUp();
        Localization::Reset();
        Localization::Services s;
        // An unknown name returns false and leaves bytes untouched.
        s.loadTextAsset = [this](const std::string& name, std::vector<uint8_t>& bytes) {
            auto it = assets.find(name);
            if (it == assets.end())
                return false;
            bytes = Bytes(it->second);
            return true;
        };
        // Looks with count first, since operator[] alone would create the key, and a test checks
        // that a deleted preference is really absent.
        s.getPreference = [this](const std::string& key, const std::string& def) { return prefs.count(key) ? prefs[key] : def; };
        s.setPreference = [this](const std::string& key, const std::string& value) { prefs[key] = value; };
        s.deletePreference = [this](const std::string& key) { prefs.erase(key); };
        saved = Localization::SetServices(s);
    }
    void TearDown() override
    {
        // The lambdas capture this fixture, so the earlier services must be back in place before
        // it is destroyed.
        Localization::Reset();
        Localization::SetServices(saved);
        UIScene::TearDown();
    }
};

TEST_F(LocalizationTest, SwitchingLanguagesTellsEveryRoot)
{
    assets["Localization"] = "Key,English,Deutsch\nHello,Hello,Hallo\nPlay,Play,Spielen\nPlay Mobile,Tap,Tippen\nOk,Ok\n";
    MakeRootCameraPanel();
    GameObject& go = Make("label", root->gameObject());
    LocalizeCounter* counter = UIBehaviour::Add<LocalizeCounter>(go);

    // Nothing is loaded until this request. It reads the table, settles on English, the first
    // language column, and broadcasts once. The "Play Mobile" row takes precedence over "Play",
    // hence "Tap".
    EXPECT_EQ(Localization::Get("Play"), "Tap");
    EXPECT_EQ(Localization::language(), "English");
    EXPECT_EQ(Localization::knownLanguages(), std::vector<std::string>({"English", "Deutsch"}));
    EXPECT_EQ(counter->localized, 1);
    EXPECT_EQ(prefs["Language"], "English");

    Localization::set_language("Deutsch");
    EXPECT_EQ(counter->localized, 2);
    EXPECT_EQ(Localization::Get("Hello"), "Hallo");
    EXPECT_EQ(Localization::Get("Play"), "Tippen");
    EXPECT_EQ(Localization::Get("Ok"), "Ok") << "no German text: the key";
    EXPECT_EQ(Localization::Get("Unknown"), "Unknown");
    EXPECT_TRUE(Localization::Exists("Hello"));
    EXPECT_EQ(prefs["Language"], "Deutsch");

    // A language nobody has: the old one stays, the saved choice goes.
    Localization::set_language("Klingon");
    EXPECT_EQ(Localization::language(), "Deutsch");
    // Uses count because prefs["Language"] would itself create the entry.
    EXPECT_EQ(prefs.count("Language"), 0u);
    EXPECT_EQ(counter->localized, 2);
}

TEST_F(LocalizationTest, OneLanguageFilesFromResourcesAndTheComponent)
{
    assets["Francais"] = "title = Menu\\nPrincipal\n";
    // There is no "Localization" table here, so the saved language's name serves as the asset name
    // and that file becomes the one known language.
    prefs["Language"] = "Francais";
    EXPECT_EQ(Localization::Get("title"), "Menu\nPrincipal");
    EXPECT_EQ(Localization::knownLanguages(), std::vector<std::string>({"Francais"}));
    Localization::SetLanguageFiles({{"Italiano", Bytes("title=Menu principale\n")}});
    Localization::set_language("Italiano");
    EXPECT_EQ(Localization::Get("title"), "Menu principale");
    EXPECT_FALSE(Localization::Exists("nothing"));
}
} // namespace LocalizationTestsFile

namespace LocalizationTestsFile
{
TEST_F(LocalizationTest, TheComponentChoosesTheStartingLanguageAndStaysAlone)
{
    // Nothing saved: the component's starting language; one-language files
    // carried by it when that language is nowhere else.
    GameObject& holder = Make("holder");
    Localization* first = UIBehaviour::Add<Localization>(holder);
    EXPECT_TRUE(Localization::isActive());
    EXPECT_EQ(Localization::instance(), first);
    first->languages = {{"Italiano", Bytes("title=Menu principale\n")}};
    first->startingLanguage = "Italiano";
    // The languages and the starting language were set after Add, so Awake is called by hand to
    // make the component act on them.
    first->Awake();
    EXPECT_EQ(Localization::currentLanguage(), "Italiano");
    EXPECT_EQ(Localization::Get("title"), "Menu principale");
    EXPECT_EQ(prefs["Language"], "Italiano");

    // A second component gives way: its object goes at the end of the frame.
    GameObject& other = Make("other");
    UIBehaviour::Add<Localization>(other);
    EXPECT_EQ(Localization::instance(), first);
    // The ID is taken beforehand because the reference is dead once the frame has run.
    const int32_t otherID = other.GetInstanceID();
    UIBehaviour::RunFrame();
    EXPECT_EQ(Object::IDToPointer(otherID), nullptr);

    // Disabling empties the tables; the next request reads them again.
    first->set_enabled(false);
    EXPECT_EQ(Localization::Get("title"), "title");
    first->set_enabled(true);
    Localization::set_currentLanguage("Italiano");
    EXPECT_EQ(Localization::Get("title"), "title") << "the language did not change, so nothing is read";
    UIBehaviour::Destroy(first);
    EXPECT_FALSE(Localization::isActive());
}

TEST_F(LocalizationTest, TheInstanceIsMadeOnAnObjectOfItsOwn)
{
    // Both maps are filled before instance() creates the component, so that it finds them on its
    // first load.
    prefs["Language"] = "Deutsch";
    assets["Localization"] = "KEY,English,Deutsch\nHello,Hello,Hallo\n";
    Localization* made = Localization::instance();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->gameObject()->GetName(), "_Localization");
    EXPECT_EQ(Localization::language(), "Deutsch") << "the saved language wins over the starting one";
    EXPECT_EQ(Localization::Get("Hello"), "Hallo");
    EXPECT_EQ(Localization::instance(), made);
}
} // namespace LocalizationTestsFile

namespace LocalizationTestsFile
{
// Where the script's handlers write. They don't check it for null, so it must point to a live
// vector before a broadcast can reach the script.
std::vector<std::string>* s_Heard = nullptr;

// A game script under a UI root that hears the root's broadcasts by name.
struct localizeTestScript : VelkoEngine::TrellisBehaviour
{
    void OnLocalize() { s_Heard->push_back("OnLocalize"); }
    void OnScore(float value) { s_Heard->push_back("OnScore " + std::to_string(int(value))); }
};
// Being a namespace-scope object, it registers the script before any test runs. The image and
// class names must match those given to FindClass, and the method strings are the names a
// broadcast looks up.
const ScriptBehaviourRegistration<localizeTestScript> s_LocalizeTestScript("KitScripts.dll", "", "localizeTestScript", [](auto& c) {
    c.template Method<&localizeTestScript::OnLocalize>("OnLocalize");
    c.template Method<&localizeTestScript::OnScore>("OnScore");
});

TEST_F(LocalizationTest, RootsBroadcastToScriptsAndRefuseANullParameter)
{
    Object* scriptManager = MakeScriptManagerIfMissing();
    std::vector<std::string> heard;
    s_Heard = &heard;
    MakeRootCameraPanel();
    GameObject& go = Make("label", root->gameObject());
    std::string error;
    AddComponent(go, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("KitScripts.dll"), "", "localizeTestScript"), &error);
    EXPECT_EQ(error, "");
    LocalizeCounter* counter = UIBehaviour::Add<LocalizeCounter>(go);

    assets["Localization"] = "KEY,English,Deutsch\nHello,Hello,Hallo\n";
    Localization::set_language("Deutsch");
    // Loading the table and switching to German make one broadcast together, not one for each
    // step.
    EXPECT_EQ(counter->localized, 1);
    EXPECT_EQ(heard, std::vector<std::string>({"OnLocalize"}));

    const float score = 7.0f;
    UIRoot::Broadcast("OnScore", Trellis::Box(Trellis::TypeOf<float>::Class(), &score));
    EXPECT_EQ(heard.back(), "OnScore 7");
    const size_t before = heard.size();
    UIRoot::Broadcast("OnScore", nullptr);
    EXPECT_EQ(heard.size(), before) << "nothing is sent";
    // Stops the test here if nothing was logged, as back() on an empty container is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "SendMessage is bugged when you try to pass 'null' in the parameter field. It behaves as if no parameter was specified.");
    // The vector is local to this test, so the pointer must not outlive it.
    s_Heard = nullptr;
    TakeAwayScriptManager(scriptManager);
}
} // namespace LocalizationTestsFile

namespace LocalizationTestsFile
{
TEST_F(LocalizationTest, TextAssetsLoadAsTablesAndOneLanguageFiles)
{
    auto* table = static_cast<::TextAsset*>(Object::Produce(ClassID::TextAsset));
    UIScene::assets.push_back(table);
    table->SetScript("KEY,English,Deutsch\nHello,Hello,Hallo\n");
    EXPECT_TRUE(Localization::LoadCSV(*table));
    Localization::set_language("Deutsch");
    EXPECT_EQ(Localization::Get("Hello"), "Hallo");

    // A one-language file is current under the asset's name.
    auto* file = static_cast<::TextAsset*>(Object::Produce(ClassID::TextAsset));
    UIScene::assets.push_back(file);
    file->SetName("Italiano");
    file->SetScript("title = Menu\\nprincipale\n");
    Localization::Load(*file);
    EXPECT_EQ(Localization::language(), "Italiano");
    EXPECT_EQ(Localization::Get("title"), "Menu\nprincipale");
    // ReadLine hands back the raw text with \n still as two characters. The conversion seen in Get
    // above belongs to reading key and value pairs.
    ByteReader reader(*file);
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "title = Menu\\nprincipale");
}
} // namespace LocalizationTestsFile
