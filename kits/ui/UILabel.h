/*
 * Declares a text widget whose raw string, font choice and layout options sit in private fields,
 * read through inline getters and changed through setters. The raw string and its processed form
 * are held separately, and mShouldBeProcessed starts true so that a new label counts as not yet
 * processed. Font questions go through one either-or answer in which a kit font wins over an
 * engine font. Questions about a point on the label take two steps, from position to character
 * index and from index to word or URL. The label list and the count per dynamic font are static,
 * so they are shared between labels.
 */
#pragma once

#include <map>
#include <string>

#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelText.h"
#include "scripting-api/Input/KeyCode.h"

namespace UI
{
class UIFont;

// The kit's text widget: a text in a UIFont (bitmap or dynamic) or an engine
// font, wrapped into its rectangle by the kit's text layout, shrunk, clamped
// or grown when it does not fit, with markup, gradient, shadow and outline.
class UILabel : public UIWidget
{
public:
    // The numbers are written out here and in the two enums below, so that reordering or inserting
    // a name does not change what an already stored number means.
    enum class Effect : int32_t
    {
        None = 0,
        Shadow = 1,
        Outline = 2,
    };
    enum class Overflow : int32_t
    {
        ShrinkContent = 0,
        ClampContent = 1,
        ResizeFreely = 2,
        ResizeHeight = 3,
    };
    enum class Crispness : int32_t
    {
        Never = 0,
        OnDesktop = 1,
        Always = 2,
    };

    // A plain public field: assigning it runs no code, so unlike a call to MarkForProcessing it
    // does not by itself flag the label for new processing.
    Crispness keepCrispWhenShrunk = Crispness::OnDesktop;

    const std::string& text() const { return mText; }
    void set_text(const std::string& value);
    UIBehaviour* CopyOnto(GameObject& target) const override;
    UIFont* bitmapFont() const { return mFont; }
    void set_bitmapFont(UIFont* value);
    // The same field as bitmapFont(), under a second name; set_font likewise forwards, so both
    // names stay in step.
    UIFont* font() const { return mFont; }
    void set_font(UIFont* value) { set_bitmapFont(value); }
    DynamicFont* trueTypeFont() const;
    void set_trueTypeFont(DynamicFont* value);
    // Whichever font the label holds: the kit font when set, else the
    // engine font (at most one of the two is set).
    struct AnyFont
    {
        UIFont* bitmap = nullptr;
        DynamicFont* dynamic = nullptr;
        // Explicit, so an AnyFont can be tested in a condition but does not slip into arithmetic
        // or a comparison as a number. It is false only when both pointers are null.
        explicit operator bool() const { return bitmap != nullptr || dynamic != nullptr; }
    };
    // The engine font is reported only while mFont is null. With neither font set both members are
    // null, the result tests false, and isValid() answers false through it.
    AnyFont ambigiousFont() const { return mFont != nullptr ? AnyFont{mFont, nullptr} : AnyFont{nullptr, mTrueTypeFont}; }
    // The overload is picked by the pointer's type. A bare nullptr fits both versions equally and
    // does not compile, so clearing a font needs a typed pointer or one of the specific setters.
    void set_ambigiousFont(UIFont* value) { set_bitmapFont(value); }
    void set_ambigiousFont(DynamicFont* value) { set_trueTypeFont(value); }
    Material* material() const override;
    void set_material(Material* value) override;
    int defaultFontSize() const;
    int fontSize() const { return mFontSize; }
    void set_fontSize(int value);
    FontStyle fontStyle() const { return mFontStyle; }
    void set_fontStyle(FontStyle value);
    WexelText::Alignment alignment() const { return mAlignment; }
    void set_alignment(WexelText::Alignment value);
    bool applyGradient() const { return mApplyGradient; }
    void set_applyGradient(bool value);
    const Color& gradientTop() const { return mGradientTop; }
    void set_gradientTop(const Color& value);
    const Color& gradientBottom() const { return mGradientBottom; }
    void set_gradientBottom(const Color& value);
    int spacingX() const { return mSpacingX; }
    void set_spacingX(int value);
    int spacingY() const { return mSpacingY; }
    void set_spacingY(int value);
    bool supportEncoding() const { return mEncoding; }
    void set_supportEncoding(bool value);
    WexelText::SymbolStyle symbolStyle() const { return mSymbols; }
    void set_symbolStyle(WexelText::SymbolStyle value);
    Overflow overflowMethod() const { return mOverflow; }
    void set_overflowMethod(Overflow value);
    // A view on mOverflow rather than a flag of its own: ClampContent, ResizeFreely and
    // ResizeHeight all read as false. The stored mShrinkToFit further down is a separate field and
    // is not consulted.
    bool shrinkToFit() const { return mOverflow == Overflow::ShrinkContent; }
    void set_shrinkToFit(bool value);
    // Line width and height are the widget's own size, so setting them resizes the widget. They do
    // not touch mLineWidth or mMaxLineHeight.
    int lineWidth() const { return width(); }
    void set_lineWidth(int value) { set_width(value); }
    int lineHeight() const { return height(); }
    void set_lineHeight(int value) { set_height(value); }
    // Derived from the line count: exactly 1 means single line, while 0 and 3 both read as
    // multi-line. A new label has a count of 0 and is therefore multi-line.
    bool multiLine() const { return mMaxLineCount != 1; }
    void set_multiLine(bool value);
    int maxLineCount() const { return mMaxLineCount; }
    void set_maxLineCount(int value);
    Effect effectStyle() const { return mEffectStyle; }
    void set_effectStyle(Effect value);
    const Color& effectColor() const { return mEffectColor; }
    void set_effectColor(const Color& value);
    const Vector2& effectDistance() const { return mEffectDistance; }
    void set_effectDistance(const Vector2& value);
    std::string processedText();
    Vector2 printedSize();

    bool isAnchoredHorizontally() const override;
    bool isAnchoredVertically() const override;
    const Vector3* localCorners() override;
    const Vector3* worldCorners() override;
    Vector2 localSize() override;
    Vector4 drawingDimensions() override;
    const Vector3* GetSides(Transform* relativeTo) override;
    void MarkAsChanged() override;
    void MakePixelPerfect() override;
    const char* typeName() const override { return "UILabel"; }

    // The usual call: not in legacy mode, and full.
    void ProcessText() { ProcessText(false, true); }
    void ProcessText(bool legacyMode, bool full);
    void UpdateWexelText();
    void AssumeNaturalSize();
    // The outcome is written to final, which is an ordinary parameter name here because the word
    // is special only in certain places of a declaration.
    bool Wrap(const std::string& text, std::string& final);
    bool Wrap(const std::string& text, std::string& final, int height);
    int CalculateOffsetToFit(const std::string& text);

    // Targets for change delegates: the running progress bar's value ("F",
    // two decimals) or percentage, or the running pop-up list's choice
    // (localized when the list is); nothing while none runs.
    void SetCurrentProgress();
    void SetCurrentPercent();
    void SetCurrentSelection();
    void PrintOverlay(int start, int end, UIGeometry& caret, UIGeometry* highlight, const Color& caretColor, const Color& highlightColor);
    int GetCharacterIndexAtPosition(const Vector3& worldPos);
    int GetCharacterIndexAtPosition(const Vector2& localPos);
    // These two forward a position unchanged. The third overload shares the name but starts from
    // an existing index and a key, not from a point.
    int GetCharacterIndex(const Vector3& worldPos) { return GetCharacterIndexAtPosition(worldPos); }
    int GetCharacterIndex(const Vector2& localPos) { return GetCharacterIndexAtPosition(localPos); }
    int GetCharacterIndex(int currentIndex, VelkoEngine::KeyCode key);
    // An empty answer is none.
    std::string GetWordAtPosition(const Vector3& worldPos) { return GetWordAtCharacterIndex(GetCharacterIndexAtPosition(worldPos)); }
    std::string GetWordAtPosition(const Vector2& localPos) { return GetWordAtCharacterIndex(GetCharacterIndexAtPosition(localPos)); }
    std::string GetWordAtCharacterIndex(int characterIndex);
    std::string GetUrlAtPosition(const Vector3& worldPos) { return GetUrlAtCharacterIndex(GetCharacterIndexAtPosition(worldPos)); }
    std::string GetUrlAtPosition(const Vector2& localPos) { return GetUrlAtCharacterIndex(GetCharacterIndexAtPosition(localPos)); }
    std::string GetUrlAtCharacterIndex(int characterIndex);

    // Every label between its set-up and its disabling.
    static BetterList<UILabel*>& list();
    // How many labels are registered with each dynamic font.
    static const std::map<DynamicFont*, int>& fontUsage();

    // Stored fields of older data, converted on start or upgrade.
    bool mShrinkToFit = false;
    int mMaxLineWidth = 0;
    int mMaxLineHeight = 0;
    float mLineWidth = 0.0f;
    bool mMultiline = true;

protected:
    void OnInit() override;
    void OnStart() override;
    void OnAnchor() override;
    void OnDisable() override;
    void UpgradeFrom265() override;
    void OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols) override;
    Vector2 ApplyOffset(BetterList<Vector3>& verts, int start);
    void SetActiveFont(DynamicFont* fnt);

private:
    // Stored fields are put in place before Awake by the loader.
    friend struct UIStoredForm;
    void ApplyShadow(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols, int start, int end, float x, float y);
    // Raises two flags together: the label's own, for the text, and mChanged, which is inherited
    // and not declared here. Setting only one would leave the other side believing that nothing
    // had changed.
    void MarkForProcessing()
    {
        mShouldBeProcessed = true;
        mChanged = true;
    }
    void ProcessAndRequest();
    bool keepCrisp() const;
    bool isValid() const { return bool(ambigiousFont()); }
    bool ListCharacterPositions();
    // Static, so it is handed the font and has no label of its own to work on.
    static void OnFontTextureChanged(DynamicFont& font);

    DynamicFont* mTrueTypeFont = nullptr;
    UIFont* mFont = nullptr;
    std::string mText;
    int mFontSize = 16;
    FontStyle mFontStyle = FontStyle::Normal;
    WexelText::Alignment mAlignment = WexelText::Alignment::Automatic;
    bool mEncoding = true;
    // 0 is not 1, so multiLine() is true by default.
    int mMaxLineCount = 0;
    Effect mEffectStyle = Effect::None;
    Color mEffectColor = Color::black();
    WexelText::SymbolStyle mSymbols = WexelText::SymbolStyle::Normal;
    Vector2 mEffectDistance = Vector2(1, 1);
    Overflow mOverflow = Overflow::ShrinkContent;
    Material* mMaterial = nullptr;
    bool mApplyGradient = false;
    Color mGradientTop = Color::white();
    Color mGradientBottom = Color(0.7f, 0.7f, 0.7f, 1.0f);
    int mSpacingX = 0;
    int mSpacingY = 0;

    DynamicFont* mActiveTTF = nullptr;
    float mDensity = 1.0f;
    bool mShouldBeProcessed = true;
    // A WString, while mText is a std::string: the two differ in type and can differ in content,
    // so an index into one must not be used on the other.
    WString mProcessedText;
    bool mPremultiply = false;
    Vector2 mCalculatedSize = Vector2(0, 0);
    float mScale = 1.0f;
    int mPrintedSize = 0;
    int mLastWidth = 0;
    int mLastHeight = 0;
};
} // namespace UI
