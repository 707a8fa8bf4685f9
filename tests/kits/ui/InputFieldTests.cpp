/*
 * Drives a text input field end to end: filtering of typed characters, default and password
 * display, stored values, keyboard entry and a translated default text. The fixture swaps two
 * global hooks, the localization services and the on-screen keyboard shell, for an in-memory map
 * and a fake, and puts the old ones back afterwards. Tests build a field, set it up before the
 * first frame, then alternate between changing the field or the fake's static state and running a
 * frame, which is when the field picks up keyboard input. Results are read from the field, its
 * label and the map.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/Input/OnScreenKeyboard.h"
#include "kits/ui/BMFont.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UILocalize.h"
#include "tests/Support/FakeOnScreenKeyboard.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace InputFieldTestsFile
{
using namespace UIKitTestSupport;

using FakeKeyboard = FakeOnScreenKeyboard;

struct InputScene : UIScene
{
    // Labels are given its address, so it is a fixture member and outlasts the test body.
    UIFont font{"Mono"};
    std::map<std::string, std::string> prefs;
    Localization::Services saved;
    const OnScreenKeyboardShell* savedShell = nullptr;

    void SetUp() override
    {
        UIScene::SetUp();
        BMFont& bm = *font.bmFont();
        bm.set_texWidth(256);
        bm.set_texHeight(256);
        // Equal advances of 10 make fitting easy to work out: a label 100 wide holds ten
        // characters.
        for (int ch = 32; ch < 127; ++ch)
        {
            BMGlyph* g = bm.GetGlyph(ch, true);
            g->width = 8;
            g->height = 12;
            g->advance = 10;
        }
        font.set_material(MakeMaterial("font"));
        MakeRootCameraPanel(5);
        // The loader finds nothing, so a test that needs translations loads its own table. Reads
        // check count first, so asking for a missing key returns the default and does not insert
        // it. The lambdas hold this and must be replaced before the fixture goes.
        saved = Localization::SetServices(
            {[](const std::string&, std::vector<uint8_t>&) { return false; },
             [this](const std::string& k, const std::string& d) { return prefs.count(k) != 0 ? prefs[k] : d; },
             [this](const std::string& k, const std::string& v) { prefs[k] = v; }, [this](const std::string& k) { prefs.erase(k); },
             [this](const std::string& k) { return prefs.count(k) != 0; }});
        savedShell = GetOnScreenKeyboardShell();
        SetOnScreenKeyboardShell(&FakeKeyboard::Shell());
    }
    void TearDown() override
    {
        // The selection is static and would carry over into the next test. It is cleared while the
        // scene and the fake keyboard are still in place.
        UIInput::set_selectedObject(nullptr);
        UIScene::TearDown();
        SetOnScreenKeyboardShell(savedShell);
        Localization::Reset();
        Localization::SetServices(saved);
        WexelText::ResetSettings();
    }
    // The label gets its text and its grey before the input is added: these become the field's
    // default text and default colour. Grey differs from the white of a real value, so a test can
    // tell which of the two is shown.
    UIInput* Field(const char* defaultText, int width = 100)
    {
        GameObject& go = Make("field", root->gameObject());
        UILabel* label = UIBehaviour::Add<UILabel>(go);
        label->set_bitmapFont(&font);
        label->set_overflowMethod(UILabel::Overflow::ClampContent);
        label->set_maxLineCount(1);
        label->SetDimensions(width, 20);
        label->set_text(defaultText);
        label->set_color(Color(0.5f, 0.5f, 0.5f, 1));
        UIInput* input = UIBehaviour::Add<UIInput>(go);
        input->label = label;
        return input;
    }
};

TEST_F(InputScene, ValidationAsATable)
{
    struct Case
    {
        UIInput::Validation validation;
        int limit;
        const char* typed;
        const char* value;
    };
    // A limit of 0 means none. In "-12-3" the leading minus stays and the later one is dropped; in
    // "3.1.4" the second point goes. Name raises the first letter of each word and folds two
    // spaces into one, but leaves the n after the apostrophe small.
    const Case cases[] = {
        {UIInput::Validation::Integer, 0, "-12-3", "-123"},
        {UIInput::Validation::Integer, 0, "1-2", "12"},
        {UIInput::Validation::Float, 0, "3.1.4", "3.14"},
        {UIInput::Validation::Float, 0, "-.5", "-.5"},
        {UIInput::Validation::Username, 0, "Ab_C9", "abc9"},
        {UIInput::Validation::Alphanumeric, 0, "a-b c9", "abc9"},
        {UIInput::Validation::Name, 0, "john o'neil", "John O'neil"},
        {UIInput::Validation::Name, 0, "ann  lee", "Ann Lee"},
        {UIInput::Validation::None, 3, "abcdef", "abc"},
    };
    UIInput* field = Field("Type here");
    for (const Case& c : cases)
    {
        field->validation = c.validation;
        field->characterLimit = c.limit;
        EXPECT_EQ(field->Validate(c.typed), c.value) << c.typed;
    }
    // A callback that drops everything wins over the built-in filter.
    field->validation = UIInput::Validation::Alphanumeric;
    field->characterLimit = 0;
    // Returning 0 drops the character. "abc" would pass the alphanumeric filter whole, so the
    // empty result comes from the callback.
    field->onValidate = [](const std::u16string&, int, char16_t) { return char16_t(0); };
    EXPECT_EQ(field->Validate("abc"), "");
}

TEST_F(InputScene, DefaultTextPasswordAndPreferences)
{
    UIInput* field = Field("Your name");
    UILabel* label = field->label;
    field->savedAs = "PlayerName";
    UIBehaviour::RunFrame();
    EXPECT_EQ(label->text(), "Your name");
    field->set_value("Fern");
    EXPECT_EQ(label->text(), "Fern");
    EXPECT_EQ(label->color(), Color::white());
    EXPECT_EQ(prefs["PlayerName"], "Fern");
    // Emptied while not selected: the key goes, the default text comes back
    // in the default colour.
    field->set_value("");
    // Uses count because operator[] would create the very key that should be gone.
    EXPECT_EQ(prefs.count("PlayerName"), 0u);
    EXPECT_EQ(label->text(), "Your name");
    EXPECT_EQ(label->color(), Color(0.5f, 0.5f, 0.5f, 1));
    field->inputType = UIInput::InputType::Password;
    field->set_value("abc");
    EXPECT_EQ(label->text(), "***");

    // A stored value comes back at start; an escaped line break is one.
    prefs["Saved"] = "Willow";
    UIInput* restored = Field("");
    restored->savedAs = "Saved";
    UIInput* escaped = Field("");
    // Written straight to the member, before the first frame: four characters, with a backslash
    // and an n, that start turns into three.
    escaped->mValue = "a\\nb";
    UIBehaviour::RunFrame();
    EXPECT_EQ(restored->value(), "Willow");
    EXPECT_EQ(escaped->value(), "a\nb");
}

TEST_F(InputScene, TypingOnTheKeyboardAndSubmitting)
{
    UIInput* field = Field("Name the fawn");
    UILabel* label = field->label;
    field->savedAs = "Fawn";
    std::vector<std::string> changes, submits;
    // While its delegates run, current is the field that raised them; it is null again afterwards.
    EventDelegate::Add(&field->onChange, [&] { changes.push_back(UIInput::current->value()); });
    EventDelegate::Add(&field->onSubmit, [&] { submits.push_back(UIInput::current->value()); });
    UIBehaviour::RunFrame();
    // Selecting an empty field shows an empty label in the active colour.
    field->set_isSelected(true);
    EXPECT_TRUE(field->isSelected());
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->color(), Color::white());
    FakeKeyboard::text = "Bramble";
    UIBehaviour::RunFrame();
    EXPECT_EQ(field->value(), "Bramble");
    EXPECT_EQ(changes, std::vector<std::string>({"Bramble"}));
    // Edits while selected are stored at submit.
    EXPECT_EQ(prefs.count("Fawn"), 0u);
    // A long text scrolls so that its end stays in view (10 characters fit).
    FakeKeyboard::text = "Bramble of the glade";
    UIBehaviour::RunFrame();
    // Twenty characters need 200 units and the label has 100, so the last ten remain, beginning
    // with the space. The right pivot lasts only while the field is being edited.
    EXPECT_EQ(label->text(), " the glade");
    EXPECT_EQ(label->pivot(), Pivot::Right);
    FakeKeyboard::done = true;
    UIBehaviour::RunFrame();
    EXPECT_EQ(submits, std::vector<std::string>({"Bramble of the glade"}));
    EXPECT_EQ(prefs["Fawn"], "Bramble of the glade");
    EXPECT_FALSE(field->isSelected());
    EXPECT_EQ(UIInput::current, nullptr);
    EXPECT_EQ(label->pivot(), Pivot::Center);

    // A cancelled keyboard keeps what was typed and does not submit.
    field->set_isSelected(true);
    FakeKeyboard::text = "Moss";
    FakeKeyboard::canceled = true;
    // Done is set as well, so the unchanged submit count shows that cancelling takes precedence.
    FakeKeyboard::done = true;
    UIBehaviour::RunFrame();
    EXPECT_EQ(field->value(), "Moss");
    EXPECT_EQ(submits.size(), 1u);
}

TEST_F(InputScene, LocalizedDefaultText)
{
    const std::string csv = "KEY,English,Deutsch\nName,Your name,Dein Name\n";
    ASSERT_TRUE(Localization::LoadCSV(std::vector<uint8_t>(csv.begin(), csv.end())));
    Localization::set_language("English");
    UIInput* field = Field("Name");
    // Sits on the label's own object, so the field's default becomes the translation and not the
    // raw "Name".
    UIBehaviour::Add<UILocalize>(*field->gameObject())->key = "Name";
    field->mValue = "Fern";
    UIBehaviour::RunFrame();
    EXPECT_EQ(field->defaultText(), "Your name");
    EXPECT_EQ(field->value(), "Fern");
    field->set_value("");
    // The field is empty and so shows its default; the switch reaches the label at once, with no
    // frame run in between.
    Localization::set_language("Deutsch");
    EXPECT_EQ(field->label->text(), "Dein Name");
}
} // namespace InputFieldTestsFile
