#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/ui/BMFont.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UILocalize.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UISpriteAnimation.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UITextList.h"
#include "kits/ui/UITexture.h"
#include "kits/ui/WexelDebug.h"
#include "kits/ui/WexelText.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace LabelTestsFile
{
using namespace UIKitTestSupport;

// Every printable character 8 x 12, advancing 10; 'W' advances 41.
void FillFont(UIFont& font)
{
    BMFont& bm = *font.bmFont();
    bm.set_charSize(16);
    bm.set_texWidth(256);
    bm.set_texHeight(256);
    for (int ch = 32; ch < 127; ++ch)
    {
        BMGlyph* g = bm.GetGlyph(ch, true);
        g->x = (ch % 16) * 16;
        g->y = (ch / 16) * 16;
        g->width = ch == 'W' ? 41 : 8;
        g->height = 12;
        g->offsetY = 2;
        g->advance = ch == 'W' ? 41 : 10;
    }
}

// A label whose offset step can be called on its own.
class OffsetLabel : public UILabel
{
public:
    using UILabel::ApplyOffset;
};

struct LabelScene : UIScene
{
    UIFont font{"Mono"};

    void SetUp() override
    {
        UIScene::SetUp();
        WexelText::ResetSettings();
        FillFont(font);
        font.set_material(MakeMaterial("font"));
        MakeRootCameraPanel(5);
    }
    void TearDown() override
    {
        UIScene::TearDown();
        WexelText::ResetSettings();
    }
    template <class L = UILabel> L* Label(const char* text, int w, int h, UILabel::Overflow overflow)
    {
        GameObject& go = Make("label", root->gameObject());
        L* label = UIBehaviour::Add<L>(go);
        label->set_bitmapFont(&font);
        label->set_overflowMethod(overflow);
        label->SetDimensions(w, h);
        label->set_text(text);
        return label;
    }
};

TEST_F(LabelScene, ShrinkResizeAndClamp)
{
    // 80 units of text in 50: 16, 14 and 12 are too big, 10 fits exactly.
    UILabel* shrink = Label("abcdefgh", 50, 20, UILabel::Overflow::ShrinkContent);
    EXPECT_EQ(shrink->processedText(), "abcdefgh");
    EXPECT_FLOAT_EQ(shrink->printedSize().x, 50.0f);
    EXPECT_FLOAT_EQ(shrink->printedSize().y, 10.0f);
    // Grown to the printed size, raised to even numbers.
    UILabel* grow = Label("Wabcdef", 10, 10, UILabel::Overflow::ResizeFreely);
    grow->processedText();
    EXPECT_EQ(grow->width(), 102);
    EXPECT_EQ(grow->height(), 16);
    UILabel* tall = Label("ab cd ef", 30, 10, UILabel::Overflow::ResizeHeight);
    EXPECT_EQ(tall->processedText(), "ab\ncd\nef");
    EXPECT_EQ(tall->width(), 30);
    EXPECT_EQ(tall->height(), 48);
    // Clamped: what fits two lines, nothing added where it was cut.
    UILabel* clamp = Label("ab cd ef gh", 30, 32, UILabel::Overflow::ClampContent);
    EXPECT_EQ(clamp->processedText(), "ab\ncd");
    clamp->set_multiLine(false);
    EXPECT_EQ(clamp->maxLineCount(), 1);
    EXPECT_EQ(clamp->processedText(), "ab");
    clamp->set_fontSize(300);
    EXPECT_EQ(clamp->fontSize(), 256);
    clamp->set_fontSize(-5);
    EXPECT_EQ(clamp->fontSize(), 0);
}

TEST_F(LabelScene, TheFontInUseIsTheKitFontOrElseTheEngineFont)
{
    GameObject& go = Make("plain", root->gameObject());
    UILabel* label = UIBehaviour::Add<UILabel>(go);
    EXPECT_FALSE(bool(label->ambigiousFont())) << "no font yet";
    label->set_ambigiousFont(&font);
    EXPECT_EQ(label->bitmapFont(), &font);
    EXPECT_EQ(label->ambigiousFont().bitmap, &font);
    EXPECT_EQ(label->ambigiousFont().dynamic, nullptr);
    // No engine font was set, so setting none changes nothing.
    label->set_ambigiousFont(static_cast<DynamicFont*>(nullptr));
    EXPECT_EQ(label->bitmapFont(), &font);
}

TEST_F(LabelScene, PivotOffsetsAsATable)
{
    struct Case
    {
        Pivot pivot;
        int w, h;
        Vector2 offset;
    };
    const Case cases[] = {
        {Pivot::TopLeft, 100, 40, Vector2(0, 0)},
        {Pivot::BottomRight, 100, 40, Vector2(-100, 20)},
        // -50.5 rounds away from zero.
        {Pivot::Center, 101, 40, Vector2(-51, 10)},
    };
    for (const Case& c : cases)
    {
        OffsetLabel* label = Label<OffsetLabel>("ab", c.w, c.h, UILabel::Overflow::ClampContent);
        label->set_spacingY(4);
        label->set_pivot(c.pivot);
        EXPECT_FLOAT_EQ(label->printedSize().y, 20.0f);
        BetterList<Vector3> verts;
        verts.Add(Vector3(0, 0, 0));
        const Vector2 offset = label->ApplyOffset(verts, 0);
        EXPECT_EQ(offset, c.offset) << int(c.pivot);
        EXPECT_EQ(verts[0], Vector3(c.offset.x, c.offset.y, 0));
    }
}

TEST_F(LabelScene, EffectsCopyTheTextUnderneath)
{
    UILabel* label = Label("abcdefghij", 200, 20, UILabel::Overflow::ClampContent);
    label->set_pivot(Pivot::TopLeft);
    label->set_color(Color(1, 0, 0, 1));
    UIBehaviour::RunFrame();
    UIBehaviour::RunFrame();
    ASSERT_EQ(label->geometry.verts.size, 40);
    const Vector3 plain = label->geometry.verts[0];
    label->set_effectStyle(UILabel::Effect::Shadow);
    UIBehaviour::RunFrame();
    ASSERT_EQ(label->geometry.verts.size, 80);
    // The shadow first, moved by (1, -1) and black; the text after it.
    EXPECT_EQ(label->geometry.verts[0], plain + Vector3(1, -1, 0));
    EXPECT_EQ(label->geometry.cols[0].r, 0);
    EXPECT_EQ(label->geometry.verts[40], plain);
    EXPECT_EQ(label->geometry.cols[40].r, 255);
    label->set_effectStyle(UILabel::Effect::Outline);
    UIBehaviour::RunFrame();
    EXPECT_EQ(label->geometry.verts.size, 200);
    EXPECT_EQ(label->geometry.verts[160], plain);
}

TEST_F(LabelScene, MarkupColourReachesTheVertices)
{
    UILabel* label = Label("a[00ff00]b[-]c", 200, 20, UILabel::Overflow::ClampContent);
    UIBehaviour::RunFrame();
    ASSERT_EQ(label->geometry.cols.size, 12);
    EXPECT_EQ(label->geometry.cols[0].g, 255);
    EXPECT_EQ(label->geometry.cols[4].r, 0);
    EXPECT_EQ(label->geometry.cols[4].g, 255);
    EXPECT_EQ(label->geometry.cols[8].r, 255);
    label->set_supportEncoding(false);
    UIBehaviour::RunFrame();
    EXPECT_EQ(label->geometry.cols.size, 14 * 4);
}

TEST_F(LabelScene, WordsLinksAndCaretKeys)
{
    UILabel* label = Label("see [url=http://a.b]this link[/url] now", 1000, 20, UILabel::Overflow::ClampContent);
    EXPECT_EQ(label->GetUrlAtCharacterIndex(22), "http://a.b");
    EXPECT_EQ(label->GetUrlAtCharacterIndex(2), "");
    EXPECT_EQ(label->GetUrlAtCharacterIndex(36), "");
    EXPECT_EQ(label->GetWordAtCharacterIndex(3), "");
    EXPECT_EQ(label->GetWordAtCharacterIndex(38), "now");
    EXPECT_EQ(label->GetWordAtCharacterIndex(39), "");

    UILabel* lines = Label("ab cd", 30, 40, UILabel::Overflow::ClampContent);
    lines->set_pivot(Pivot::TopLeft);
    EXPECT_EQ(lines->processedText(), "ab\ncd");
    EXPECT_EQ(lines->GetCharacterIndex(1, VelkoEngine::KeyCode::UpArrow), 0);
    EXPECT_EQ(lines->GetCharacterIndex(4, VelkoEngine::KeyCode::End), 5);
    EXPECT_EQ(lines->GetCharacterIndex(4, VelkoEngine::KeyCode::UpArrow), 1);
    EXPECT_EQ(lines->GetCharacterIndexAtPosition(Vector2(21, -24)), 5);
}

TEST_F(LabelScene, FontsOnAtlasSpritesWithSymbols)
{
    UIAtlas atlas("ui");
    atlas.set_spriteMaterial(MakeTextureMaterial(
        "ui atlas", 64, 64, [](int, int) { return ColorRGBA32(255, 255, 255, 255); }, false));
    UISpriteData sheet, smile, wink;
    sheet.name = "Glyphs";
    sheet.SetRect(16, 0, 32, 32);
    sheet.SetPadding(2, 0, 0, 0);
    smile.name = "smile";
    smile.SetRect(0, 48, 16, 16);
    smile.SetPadding(1, 0, 2, 0);
    wink.name = "wink";
    wink.SetRect(16, 48, 16, 16);
    atlas.set_spriteList({sheet, smile, wink});
    UIFont onAtlas("Glyphs");
    onAtlas.bmFont()->set_texWidth(32);
    onAtlas.bmFont()->set_texHeight(32);
    BMGlyph* g = onAtlas.bmFont()->GetGlyph('a', true);
    g->x = 0, g->width = 10, g->height = 10, g->advance = 10;
    // A sprite name the atlas lacks: the sprite named like the font is used
    // and the stored name stays.
    onAtlas.set_spriteName("missing");
    onAtlas.set_atlas(&atlas);
    ASSERT_NE(onAtlas.sprite(), nullptr);
    EXPECT_EQ(onAtlas.sprite()->name, "Glyphs");
    EXPECT_EQ(onAtlas.spriteName(), "missing");
    // Two pixels of padding on the left widen the glyph area and trim the glyphs.
    EXPECT_FLOAT_EQ(onAtlas.uvRect().xMin(), 14.0f / 64.0f);
    EXPECT_FLOAT_EQ(onAtlas.uvRect().width(), 34.0f / 64.0f);
    EXPECT_EQ(g->x, 2);
    EXPECT_EQ(g->width, 8);
    EXPECT_EQ(g->offsetX, 2);
    EXPECT_EQ(onAtlas.material(), atlas.spriteMaterial());

    // The earlier symbol wins over a longer one with the same start.
    onAtlas.AddSymbol(":)", "wink");
    onAtlas.AddSymbol(":)))", "smile");
    const WString text = ToWString("a:)))");
    BMSymbol* found = onAtlas.MatchSymbol(text, 1, int(text.size()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->sequence, ":)");
    onAtlas.RemoveSymbol(":)");
    found = onAtlas.MatchSymbol(text, 1, int(text.size()));
    ASSERT_NE(found, nullptr);
    // Its advance counts its padding.
    EXPECT_EQ(found->advance(), 19);
    EXPECT_TRUE(onAtlas.UsesSprite("smile"));
    EXPECT_FALSE(onAtlas.UsesSprite(""));
    // A font in front of it matches on its own symbols, drawn from the
    // atlas it forwards to.
    UIFont front("Front");
    front.set_replacement(&onAtlas);
    EXPECT_EQ(front.MatchSymbol(text, 1, int(text.size())), nullptr);
    front.AddSymbol(":)", "wink");
    found = front.MatchSymbol(text, 1, int(text.size()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->sequence, ":)");
    EXPECT_EQ(found->advance(), 16);

    // Without an atlas the whole texture; a shader name with "Premultiplied".
    UIFont plain("Plain");
    plain.mUVRect = Rect(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(plain.uvRect(), Rect(0, 0, 1, 1));
    EXPECT_EQ(plain.defaultSize(), 16);
    EXPECT_FALSE(plain.premultipliedAlphaShader());

    // The atlas's sprite edited in place: telling the atlas refreshes the
    // fonts drawn from it.
    atlas.spriteList()[0].x = 24;
    atlas.MarkAsChanged();
    EXPECT_FLOAT_EQ(onAtlas.uvRect().xMin(), 22.0f / 64.0f);

    // The list grown until its entries move, then the moved entries edited:
    // the font's, a sprite's and a symbol's cached entries follow the list
    // without being told.
    GameObject& faceObject = Make("face", root->gameObject());
    UISprite* face = UIBehaviour::Add<UISprite>(faceObject);
    face->set_atlas(&atlas);
    face->set_spriteName("wink");
    ASSERT_NE(face->GetAtlasSprite(), nullptr);
    ASSERT_NE(onAtlas.MatchSymbol(text, 1, int(text.size())), nullptr);
    std::vector<UISpriteData>& list = atlas.spriteList();
    for (const UISpriteData* before = list.data(); list.data() == before;)
        list.emplace_back().name = "extra " + std::to_string(list.size());
    list[0].x = 26;
    list[1].SetRect(0, 48, 20, 16);
    list[2].SetRect(16, 48, 12, 12);
    EXPECT_FLOAT_EQ(onAtlas.uvRect().xMin(), 24.0f / 64.0f);
    found = onAtlas.MatchSymbol(text, 1, int(text.size()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->advance(), 23);
    ASSERT_NE(face->GetAtlasSprite(), nullptr);
    EXPECT_EQ(face->GetAtlasSprite()->width, 12);
    // A list replaced whole: the same.
    atlas.set_spriteList({list[2]});
    EXPECT_EQ(face->GetAtlasSprite()->width, 12);
    EXPECT_EQ(onAtlas.sprite(), nullptr) << "no sprite of its name is left";
    UIBehaviour::RunFrame();
    UIBehaviour::Destroy(face);
    onAtlas.set_atlas(nullptr);
}

// An old cached pointer may fall inside a new list between two entries:
// it is no entry, and its name is not read from the middle of one. Here
// the bytes after an entry's name are made to read as a string "torn" (the
// library keeps a string as its text's address, then its length).
TEST_F(LabelScene, AnAtlasHoldsOnlyPointersAtTheStartOfItsEntries)
{
    static const char kTorn[] = "torn";
    UIAtlas atlas("torn");
    atlas.set_spriteList(SquareSprites({"first", "second"}, 8));
    std::vector<UISpriteData>& list = atlas.spriteList();
    const auto address = reinterpret_cast<std::uintptr_t>(kTorn);
    list[0].x = int(uint32_t(address));
    list[0].y = int(uint32_t(uint64_t(address) >> 32));
    list[0].width = 4;
    list[0].height = 0;
    const auto* between = reinterpret_cast<const UISpriteData*>(reinterpret_cast<const char*>(list.data()) + sizeof(std::string));
    EXPECT_FALSE(atlas.Holds(between, "torn"));
    EXPECT_TRUE(atlas.Holds(&list[1], "second"));
    EXPECT_FALSE(atlas.Holds(&list[1], "first"));
}

TEST_F(LabelScene, CaretAndSelectionOverlay)
{
    UILabel* label = Label("abcd", 100, 20, UILabel::Overflow::ClampContent);
    label->set_pivot(Pivot::TopLeft);
    UIGeometry caret, highlight;
    highlight.verts.Add(Vector3(9, 9, 9));
    // Start equal to end: the caret only, the old highlight cleared.
    label->PrintOverlay(2, 2, caret, &highlight, Color(1, 1, 1, 1), Color(0, 0, 1, 0.5f));
    EXPECT_EQ(caret.verts.size, 4);
    EXPECT_EQ(highlight.verts.size, 0);
    EXPECT_FLOAT_EQ(caret.verts[0].x, 19.0f);
    EXPECT_EQ(caret.uvs[0], Vector2(0.5f, 0.5f));
    label->PrintOverlay(1, 3, caret, &highlight, Color(1, 1, 1, 1), Color(0, 0, 1, 0.5f));
    ASSERT_EQ(highlight.verts.size, 4);
    EXPECT_FLOAT_EQ(highlight.verts[0].x, 10.0f);
    EXPECT_FLOAT_EQ(highlight.verts[2].x, 30.0f);
    EXPECT_EQ(highlight.cols[0].b, 255);
    EXPECT_EQ(highlight.cols[0].a, 127);
}

TEST_F(LabelScene, LabelsAndSpritesBatchByMaterialAndDepth)
{
    // Two labels on one font around a sprite of another material: the
    // depth order makes three draw calls; the same depths on the font's
    // side make two.
    Material* other = MakeMaterial("other");
    UILabel* a = Label("ab", 100, 20, UILabel::Overflow::ClampContent);
    UILabel* b = Label("cd", 100, 20, UILabel::Overflow::ClampContent);
    QuadWidget* q = AddQuad(*root->gameObject(), "quad", 1, other);
    a->set_depth(0);
    b->set_depth(2);
    for (int i = 0; i < 2; ++i)
        UIBehaviour::RunFrame();
    EXPECT_EQ(panel->drawCalls.size, 3);
    q->set_depth(5);
    for (int i = 0; i < 2; ++i)
        UIBehaviour::RunFrame();
    EXPECT_EQ(panel->drawCalls.size, 2);
    // An unchanged frame keeps the same draw calls.
    UIDrawCall* first = panel->drawCalls[0];
    UIBehaviour::RunFrame();
    EXPECT_EQ(panel->drawCalls[0], first);
    EXPECT_FALSE(first->isDirty);
}

TEST_F(LabelScene, LocalizedLabelsSwitchLanguage)
{
    std::map<std::string, std::string> prefs;
    const Localization::Services saved = Localization::SetServices(
        {[](const std::string&, std::vector<uint8_t>&) { return false; },
         [&](const std::string& k, const std::string& d) { return prefs.count(k) != 0 ? prefs[k] : d; },
         [&](const std::string& k, const std::string& v) { prefs[k] = v; }, [&](const std::string& k) { prefs.erase(k); },
         [&](const std::string& k) { return prefs.count(k) != 0; }});
    const std::string csv = "KEY,English,Deutsch\nTitle,Deer,Hirsch\nQuit,Quit,Beenden\n";
    ASSERT_TRUE(Localization::LoadCSV(std::vector<uint8_t>(csv.begin(), csv.end())));
    Localization::set_language("English");

    UILabel* title = Label("Title", 200, 20, UILabel::Overflow::ClampContent);
    UILocalize* byText = UIBehaviour::Add<UILocalize>(*title->gameObject());
    UILabel* quit = Label("", 200, 20, UILabel::Overflow::ClampContent);
    UILocalize* byKey = UIBehaviour::Add<UILocalize>(*quit->gameObject());
    byKey->key = "Quit";
    UILabel* missing = Label("", 200, 20, UILabel::Overflow::ClampContent);
    UIBehaviour::Add<UILocalize>(*missing->gameObject())->key = "Nothing";
    UIBehaviour::RunFrame();
    EXPECT_EQ(byText->key, "Title");
    EXPECT_EQ(title->text(), "Deer");
    EXPECT_EQ(quit->text(), "Quit");
    // A key the table does not have shows itself.
    EXPECT_EQ(missing->text(), "Nothing");

    Localization::set_language("Deutsch");
    EXPECT_EQ(title->text(), "Hirsch");
    EXPECT_EQ(quit->text(), "Beenden");
    EXPECT_EQ(prefs["Language"], "Deutsch");
    // A label switched off catches up when it is switched on again.
    UIBehaviour::SetActive(*quit->gameObject(), false);
    Localization::set_language("English");
    EXPECT_EQ(quit->text(), "Beenden");
    UIBehaviour::SetActive(*quit->gameObject(), true);
    UIBehaviour::RunFrame();
    EXPECT_EQ(quit->text(), "Quit");
    Localization::Reset();
    Localization::SetServices(saved);
}

TEST_F(LabelScene, TextureWidget)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    assets.push_back(texture);
    ASSERT_TRUE(texture->CreateStorage(101, 64, kTexFormatRGBA32, 0, 1));
    GameObject& go = Make("texture", root->gameObject());
    UITexture* t = UIBehaviour::Add<UITexture>(go);
    EXPECT_EQ(t->shader(), Shader::Find("Unlit/Transparent Colored"));
    t->SetDimensions(101, 64);
    t->set_pivot(Pivot::BottomLeft);
    t->set_mainTexture(texture);
    EXPECT_EQ(t->drawingDimensions(), Vector4(0, 0, 100, 64));
    t->MakePixelPerfect();
    EXPECT_EQ(t->width(), 102);
    EXPECT_EQ(t->height(), 64);
    t->set_uvRect(Rect(0, 0, 0.5f, 1));
    UIBehaviour::RunFrame();
    ASSERT_EQ(t->geometry.uvs.size, 4);
    EXPECT_FLOAT_EQ(t->geometry.uvs[2].x, 0.5f);
    EXPECT_EQ(panel->drawCalls.size, 1);
}

TEST_F(LabelScene, TextListsShowTheirLines)
{
    struct Case
    {
        UITextList::Style style;
        const char* first;
        const char* last;
    };
    const Case cases[] = {{UITextList::Style::Text, "l1", "l10"}, {UITextList::Style::Chat, "l21", "l30"}};
    for (const Case& c : cases)
    {
        UILabel* label = Label("", 200, 160, UILabel::Overflow::ClampContent);
        UITextList* list = UIBehaviour::Add<UITextList>(*label->gameObject());
        list->style = c.style;
        UIBehaviour::RunFrame();
        for (int i = 1; i <= 30; ++i)
            list->Add("l" + std::to_string(i));
        EXPECT_FLOAT_EQ(list->scrollValue(), c.style == UITextList::Style::Chat ? 1.0f : 0.0f);
        const std::string shown = label->text();
        EXPECT_EQ(shown.substr(0, shown.find('\n')), c.first);
        EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), c.last);
        list->set_scrollValue(1.5f);
        EXPECT_FLOAT_EQ(list->scrollValue(), 1.0f);
        // Twenty hidden lines of 16: a wheel step of 0.1 scrolls by 0.08.
        list->OnScroll(0.1f);
        EXPECT_NEAR(list->scrollValue(), 0.92f, 1e-5f);
        // The wheel and a drag over the list come from the UI camera.
        UICamera::SendMessage(list->gameObject(), "OnScroll", 0.1f);
        EXPECT_NEAR(list->scrollValue(), 0.84f, 1e-5f);
        UICamera::SendMessage(list->gameObject(), "OnDrag", Vector2(0, 32));
        EXPECT_NEAR(list->scrollValue(), 0.94f, 1e-5f);
        // Cleared, there is nothing left to scroll.
        list->Clear();
        EXPECT_EQ(label->text(), "");
        list->OnScroll(0.1f);
        EXPECT_NEAR(list->scrollValue(), 0.94f, 1e-5f);
    }
    UILabel* label = Label("", 200, 160, UILabel::Overflow::ClampContent);
    UITextList* history = UIBehaviour::Add<UITextList>(*label->gameObject());
    history->paragraphHistory = 2;
    UIBehaviour::RunFrame();
    history->Add("one");
    history->Add("two");
    history->Add("three");
    EXPECT_EQ(label->text(), "two\nthree");
}

// Labels named by change delegates show the value of the bar or list whose
// delegates run, and nothing changes while none runs.
TEST_F(LabelScene, LabelsShowTheRunningBarsValueAndTheRunningListsChoice)
{
    UILabel* progress = Label("", 100, 20, UILabel::Overflow::ClampContent);
    UILabel* percent = Label("", 100, 20, UILabel::Overflow::ClampContent);
    UILabel* choice = Label("", 100, 20, UILabel::Overflow::ClampContent);
    auto* bar = UIBehaviour::Add<UIProgressBar>(Make("bar", root->gameObject()));
    bar->set_foregroundWidget(AddQuad(*bar->gameObject(), "fill", 1, MakeMaterial("fill")));
    EventDelegate byProgress, byPercent, byChoice;
    byProgress.Set(progress, "SetCurrentProgress");
    byPercent.Set(percent, "SetCurrentPercent");
    byChoice.Set(choice, "SetCurrentSelection");
    EventDelegate::Add(&bar->onChange, byProgress);
    EventDelegate::Add(&bar->onChange, byPercent);
    UIBehaviour::RunFrame();
    bar->set_value(0.656f);
    EXPECT_EQ(progress->text(), "0.66");
    EXPECT_EQ(percent->text(), "66%");
    progress->SetCurrentProgress();
    choice->SetCurrentSelection();
    EXPECT_EQ(progress->text(), "0.66");
    EXPECT_EQ(choice->text(), "");

    const std::string csv = "KEY,English,Deutsch\nBrook,Brook,Bach\n";
    ASSERT_TRUE(Localization::LoadCSV(std::vector<uint8_t>(csv.begin(), csv.end())));
    GameObject& listObject = Make("list", root->gameObject());
    auto* list = UIBehaviour::Add<UIPopupList>(listObject);
    EventDelegate::Add(&list->onChange, byChoice);
    list->set_value("Brook");
    EXPECT_EQ(choice->text(), "Brook");
    list->isLocalized = true;
    Localization::Set("Deutsch", {{"Brook", "Bach"}});
    list->set_value("Brook");
    EXPECT_EQ(choice->text(), "Bach");
    Localization::Reset();
}

// A text list with a scroll bar: the bar's size shows the part in view, and
// scrolling goes through the bar, whose change the list follows.
TEST_F(LabelScene, ATextListScrollsThroughItsScrollBar)
{
    UILabel* label = Label("", 200, 160, UILabel::Overflow::ClampContent);
    UITextList* list = UIBehaviour::Add<UITextList>(*label->gameObject());
    auto* bar = UIBehaviour::Add<UIScrollBar>(Make("scroll bar", root->gameObject()));
    bar->set_foregroundWidget(AddQuad(*bar->gameObject(), "thumb", 1, MakeMaterial("thumb")));
    list->scrollBar = bar;
    UIBehaviour::RunFrame();
    for (int i = 1; i <= 30; ++i)
        list->Add("l" + std::to_string(i));
    // Ten of thirty lines in view.
    EXPECT_NEAR(bar->barSize(), 1.0f / 3.0f, 1e-5f);
    list->set_scrollValue(1.0f);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_FLOAT_EQ(list->scrollValue(), 1.0f);
    EXPECT_EQ(label->text().substr(0, label->text().find('\n')), "l21");
    bar->set_value(0.5f);
    EXPECT_FLOAT_EQ(list->scrollValue(), 0.5f);
    EXPECT_EQ(label->text().substr(0, label->text().find('\n')), "l11");
}

TEST_F(LabelScene, SpriteFlipBooks)
{
    UIAtlas atlas("walk");
    atlas.set_spriteMaterial(MakeMaterial("walk atlas"));
    atlas.set_spriteList(SquareSprites({"walk10", "walk2", "walk1", "idle"}, 8));
    GameObject& go = Make("deer", root->gameObject());
    UISprite* sprite = UIBehaviour::Add<UISprite>(go);
    sprite->set_atlas(&atlas);
    sprite->set_spriteName("idle");
    UISpriteAnimation* anim = UIBehaviour::Add<UISpriteAnimation>(go);
    anim->set_namePrefix("walk");
    anim->set_loop(false);
    // At 30 a second and 0.05 s a frame: one step every frame, never two.
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i)
    {
        UIBehaviour::RunFrame(0.05f);
        shown.push_back(sprite->spriteName());
    }
    EXPECT_EQ(anim->frames(), 3);
    // Plain string order; a non-looping book stops on its last frame.
    EXPECT_EQ(shown, std::vector<std::string>({"walk10", "walk2", "walk2", "walk2"}));
    EXPECT_FALSE(anim->isPlaying());
    anim->Reset();
    EXPECT_EQ(sprite->spriteName(), "walk1");
    EXPECT_TRUE(anim->isPlaying());
    anim->set_framesPerSecond(0);
    UIBehaviour::RunFrame(0.5f);
    EXPECT_EQ(sprite->spriteName(), "walk1");
    // The sprite destroyed alone: the book plays on without one, then on the
    // object's next sprite.
    anim->set_framesPerSecond(30);
    UIBehaviour::Destroy(sprite);
    UIBehaviour::RunFrame(0.05f);
    UISprite* again = UIBehaviour::Add<UISprite>(go);
    again->set_atlas(&atlas);
    EXPECT_EQ(again->spriteName(), "walk10");
    anim->Reset();
    EXPECT_EQ(again->spriteName(), "walk1");
    UIBehaviour::Destroy(anim);
    UIBehaviour::Destroy(again);
}

// A new prefix keeps the frame index where the new list has that frame; a
// shorter list starts over from its first frame instead of reading past
// its end.
TEST_F(LabelScene, SpriteFlipBooksStartOverWhenANewPrefixHasFewerFrames)
{
    UIAtlas atlas("walk and idle");
    atlas.set_spriteMaterial(MakeMaterial("walk and idle atlas"));
    atlas.set_spriteList(SquareSprites({"a1", "a2", "a3", "a4", "a5", "a6", "b1", "b2", "b3"}, 8));
    GameObject& go = Make("deer", root->gameObject());
    UISprite* sprite = UIBehaviour::Add<UISprite>(go);
    sprite->set_atlas(&atlas);
    UISpriteAnimation* anim = UIBehaviour::Add<UISpriteAnimation>(go);
    anim->set_namePrefix("a");
    // 30 a second, a little more than one frame's time each: one step each.
    for (int i = 0; i < 5; ++i)
        UIBehaviour::RunFrame(0.034f);
    EXPECT_EQ(sprite->spriteName(), "a6");
    anim->set_namePrefix("a");
    EXPECT_EQ(sprite->spriteName(), "a6") << "the same prefix changes nothing";
    anim->set_namePrefix("b");
    UIBehaviour::RunFrame(0.001f);
    EXPECT_EQ(sprite->spriteName(), "b1");
    UIBehaviour::RunFrame(0.034f);
    EXPECT_EQ(sprite->spriteName(), "b2");
    // Where the index is in range it stays: the second frame of the other.
    anim->set_namePrefix("a");
    UIBehaviour::RunFrame(0.001f);
    EXPECT_EQ(sprite->spriteName(), "a2");
    EXPECT_TRUE(anim->isPlaying());
    UIBehaviour::Destroy(anim);
    UIBehaviour::Destroy(sprite);
}

// Frame names sort culture-aware, not byte by byte: letters first, case
// after them (lower before upper), punctuation before digits.
TEST_F(LabelScene, SpriteFramesSortInCultureOrder)
{
    UIAtlas atlas("mixed");
    atlas.set_spriteMaterial(MakeMaterial("mixed atlas"));
    atlas.set_spriteList(SquareSprites({"walk10", "Walk2", "walk1", "walk_1", "walk.1", "Walk1"}, 8));
    GameObject& go = Make("mixed", root->gameObject());
    UISprite* sprite = UIBehaviour::Add<UISprite>(go);
    sprite->set_atlas(&atlas);
    UISpriteAnimation* anim = UIBehaviour::Add<UISpriteAnimation>(go);
    UIBehaviour::RunFrame(0.05f);
    ASSERT_EQ(anim->frames(), 6);
    anim->Reset();
    std::vector<std::string> shown{sprite->spriteName()};
    for (int i = 1; i < 6; ++i)
    {
        UIBehaviour::RunFrame(0.05f);
        shown.push_back(sprite->spriteName());
    }
    EXPECT_EQ(shown, std::vector<std::string>({"walk_1", "walk.1", "walk1", "Walk1", "walk10", "Walk2"}));
    UIBehaviour::Destroy(anim);
    UIBehaviour::Destroy(sprite);
}

TEST(WexelDebugLog, KeepsTheNewestLines)
{
    // The overlay is a script component: the script manager knows its base.
    Object* scriptManager = MakeScriptManagerIfMissing();
    for (int i = 1; i <= 25; ++i)
        WexelDebug::Log({"line", std::to_string(i)});
    ASSERT_EQ(WexelDebug::lines().size(), 21u);
    EXPECT_EQ(WexelDebug::lines().front(), "line, 5");
    EXPECT_EQ(WexelDebug::lines().back(), "line, 25");
    ASSERT_NE(WexelDebug::instanceObject(), nullptr);
    EXPECT_EQ(std::string(WexelDebug::instanceObject()->GetName()), "_Wexel Debug");
    // A logged line wins over the object under the pointer.
    WexelDebug::set_debugRaycast(true);
    EXPECT_EQ(WexelDebug::OverlayText(WexelDebug::instanceObject()).size(), 21u);
    WexelDebug::Reset();
    WexelDebug::set_debugRaycast(true);
    GameObject* go = WexelDebug::instanceObject();
    EXPECT_EQ(WexelDebug::OverlayText(go), std::vector<std::string>({"Last Hit: _Wexel Debug"}));
    WexelDebug::Reset();
    // Outside play nothing switches on.
    UIBehaviour::SetPlaying(false);
    WexelDebug::set_debugRaycast(true);
    EXPECT_FALSE(WexelDebug::debugRaycast());
    UIBehaviour::SetPlaying(true);
    TakeAwayScriptManager(scriptManager);
}

struct DynamicLabelScene : LabelScene
{
    FontObjects fonts;
};

TEST_F(DynamicLabelScene, LiberationSansThroughTheFontBackend)
{
    Font* liberation = fonts.MakeDynamic(kLiberationSansPath, 16);
    ASSERT_NE(liberation, nullptr);
    liberation->m_DefaultMaterial = MakeMaterial("liberation");
    GameObject& go = Make("ttf", root->gameObject());
    UILabel* a = UIBehaviour::Add<UILabel>(go);
    a->set_trueTypeFont(liberation);
    a->set_overflowMethod(UILabel::Overflow::ResizeFreely);
    a->set_text("Deer [ff8000]meadow[-]");
    GameObject& go2 = Make("ttf2", root->gameObject());
    UILabel* b = UIBehaviour::Add<UILabel>(go2);
    b->set_ambigiousFont(liberation);
    EXPECT_EQ(b->ambigiousFont().dynamic, liberation) << "an engine font goes in as the true-type font";
    EXPECT_EQ(b->ambigiousFont().bitmap, nullptr);
    b->set_text("Fawn");
    EXPECT_EQ(UILabel::fontUsage().at(liberation), 2);
    UIBehaviour::RunFrame();
    // Every visible glyph a quad (the space none).
    EXPECT_EQ(a->geometry.verts.size, 10 * 4);
    EXPECT_GT(a->width(), 80);
    EXPECT_LT(a->width(), 200);
    EXPECT_EQ(a->height() % 2, 0);
    const Vector2 size = a->printedSize();
    EXPECT_GT(size.x, 80.0f);
    EXPECT_FLOAT_EQ(size.y, 16.0f);
    // A rebuilt glyph texture: every dynamic label lays its text out again.
    UIBehaviour::RunFrame();
    EXPECT_FALSE(a->changed());
    liberation->NotifyTextureRebuilt();
    EXPECT_TRUE(a->changed());
    EXPECT_TRUE(b->changed());
    // The first disabling keeps the font's registration, the second ends it.
    b->set_enabled(false);
    EXPECT_EQ(UILabel::fontUsage().at(liberation), 1);
    a->set_enabled(false);
    EXPECT_EQ(UILabel::fontUsage().count(liberation), 0u);
}

TEST_F(DynamicLabelScene, BaselineWithoutReferenceGlyphsIsZero)
{
    Font* liberation = fonts.MakeDynamic(kLiberationSansPath, 16);
    WexelText::dynamicFont = liberation;
    WexelText::baseline = 7;
    WexelText::Update();
    EXPECT_NE(WexelText::baseline, 7.0f);
    // A font without glyphs (no file behind it) has neither ')' nor 'A'.
    Font* empty = fonts.Make();
    empty->m_ConvertCase = Font::kDynamicFont;
    WexelText::dynamicFont = empty;
    WexelText::Update();
    EXPECT_EQ(WexelText::baseline, 0.0f);
}
} // namespace LabelTestsFile
