/*
 * Lays out a text in a widget's rectangle and turns it into vertices, with optional shadow or
 * outline. Setters store a value and mark the label, and ProcessText then wraps the text and, by
 * overflow mode, shrinks it or resizes the widget. Its results (mProcessedText, mPrintedSize,
 * mScale, mCalculatedSize) feed OnFill, the caret overlay and the character lookups. Layout
 * settings travel through static state in WexelText that labels share, so a label loads its own
 * with UpdateWexelText before it prints. Labels also keep a common list of themselves and a use
 * count per dynamic font, which OnInit and OnDisable hold in step.
 */
#include "kits/ui/UILabel.h"

#include <typeinfo>

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Interface/Text/Font.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Text/Text.h"

namespace UI
{
namespace
{
// Scratch lists for the character lookups: entry i of one belongs to entry i of the other. The
// lookups clear them before returning, because ListCharacterPositions offsets the whole list from
// entry 0.
BetterList<Vector3> sTempVerts;
BetterList<int> sTempIndices;

// How many labels hold each font as their active one. An entry is erased when its count reaches 0,
// so a font in the map has at least one user.
std::map<DynamicFont*, int>& FontUsage()
{
    static std::map<DynamicFont*, int> usage;
    return usage;
}

bool sRebuiltInstalled = false;

int LabelRound(float f)
{
    return Mathf::RoundToInt(f);
}

int EvenAtLeast(float size, int minimum)
{
    int v = std::max(minimum, LabelRound(size));
    if ((v & 1) == 1)
        ++v;
    return v;
}
} // namespace

BetterList<UILabel*>& UILabel::list()
{
    static BetterList<UILabel*> labels;
    return labels;
}

const std::map<DynamicFont*, int>& UILabel::fontUsage()
{
    return FontUsage();
}

void UILabel::OnFontTextureChanged(DynamicFont&)
{
    // Every dynamic font's labels: glyph positions of all of them may have moved.
    BetterList<UILabel*>& labels = list();
    for (int i = 0; i < labels.size; ++i)
    {
        UILabel* lbl = labels.buffer[size_t(i)];
        DynamicFont* fnt = lbl != nullptr ? lbl->trueTypeFont() : nullptr;
        if (fnt == nullptr)
            continue;
        // The raw text is requested at the size and style last laid out, before the label is
        // marked, so the glyphs are asked for ahead of the redraw.
        const WString text = ToWString(lbl->mText);
        fnt->RequestCharacters(reinterpret_cast<const uint16_t*>(text.data()), text.size(), lbl->mPrintedSize, int(lbl->mFontStyle));
        lbl->MarkAsChanged();
    }
}

// Moves this label's use count from its old font to the new one; null only releases. With two
// labels on a font the count is 2, and after both let go the entry is gone. The early return keeps
// a repeated call from counting the label twice.
void UILabel::SetActiveFont(DynamicFont* fnt)
{
    if (mActiveTTF == fnt)
        return;
    std::map<DynamicFont*, int>& usage = FontUsage();
    if (mActiveTTF != nullptr)
    {
        auto found = usage.find(mActiveTTF);
        if (found != usage.end())
        {
            found->second = std::max(0, found->second - 1);
            if (found->second == 0)
                usage.erase(found);
        }
    }
    mActiveTTF = fnt;
    if (fnt != nullptr)
    {
        // One listener serves all labels, as the callback walks the whole list, so it is added
        // only with the first font taken.
        if (!sRebuiltInstalled)
        {
            VelkoEngine::AddFontTextureRebuiltListener(&OnFontTextureChanged);
            sRebuiltInstalled = true;
        }
        usage[fnt] += 1;
    }
}

// The label's own font wins over the one behind mFont. A null answer sends the size and scale
// calculations down the bitmap font path.
DynamicFont* UILabel::trueTypeFont() const
{
    if (mTrueTypeFont != nullptr)
        return mTrueTypeFont;
    return mFont != nullptr ? mFont->dynamicFont() : nullptr;
}

UIBehaviour* UILabel::CopyOnto(GameObject& target) const
{
    // Only an exact UILabel is copied: a derived class would lose its own fields here, so it gets
    // null.
    if (typeid(*this) != typeid(UILabel))
        return nullptr;
    UILabel* copy = UIBehaviour::Add<UILabel>(target);
    copy->set_bitmapFont(bitmapFont());
    // Skipped when a bitmap font is set, since set_trueTypeFont clears mFont on the copy.
    if (DynamicFont* dynamic = trueTypeFont(); dynamic != nullptr && bitmapFont() == nullptr)
        copy->set_trueTypeFont(dynamic);
    copy->set_fontSize(fontSize());
    copy->set_fontStyle(fontStyle());
    copy->set_alignment(alignment());
    copy->set_applyGradient(applyGradient());
    copy->set_gradientTop(gradientTop());
    copy->set_gradientBottom(gradientBottom());
    copy->set_spacingX(spacingX());
    copy->set_spacingY(spacingY());
    copy->set_supportEncoding(supportEncoding());
    copy->set_symbolStyle(symbolStyle());
    copy->set_overflowMethod(overflowMethod());
    copy->set_maxLineCount(maxLineCount());
    copy->set_effectStyle(effectStyle());
    copy->set_effectColor(effectColor());
    copy->set_effectDistance(effectDistance());
    CopyWidgetTo(*copy);
    // The text goes last, so it is laid out with the copied font, spacing and overflow already in
    // place.
    copy->set_text(text());
    return copy;
}

void UILabel::set_text(const std::string& value)
{
    // Setting the same text again costs no layout, so callers may do it every frame.
    if (mText == value)
        return;
    mText = value;
    MarkForProcessing();
    ProcessAndRequest();
    // Follows the layout, which may have changed the widget's size.
    if (autoResizeBoxCollider)
        ResizeCollider();
}

void UILabel::set_bitmapFont(UIFont* value)
{
    if (mFont == value)
        return;
    // Done while material() still answers for the old font.
    RemoveFromPanel();
    mTrueTypeFont = nullptr;
    mFont = value;
    MarkAsChanged();
}

void UILabel::set_trueTypeFont(DynamicFont* value)
{
    if (mTrueTypeFont == value)
        return;
    SetActiveFont(nullptr);
    RemoveFromPanel();
    mTrueTypeFont = value;
    MarkForProcessing();
    // UpdateWexelText prefers mFont, so it must be null before the text is processed below.
    mFont = nullptr;
    SetActiveFont(value);
    ProcessAndRequest();
    if (mActiveTTF != nullptr)
        UIWidget::MarkAsChanged();
}

// The label's own material overrides the font's; without either font the answer is null.
Material* UILabel::material() const
{
    if (mMaterial != nullptr)
        return mMaterial;
    if (mFont != nullptr)
        return mFont->material();
    if (mTrueTypeFont != nullptr)
        return mTrueTypeFont->m_DefaultMaterial.Get();
    return nullptr;
}

void UILabel::set_material(Material* value)
{
    if (mMaterial == value)
        return;
    // Marked on both sides of the assignment: the first call still sees the old material, the
    // second the new one.
    MarkAsChanged();
    mMaterial = value;
    MarkAsChanged();
}

int UILabel::defaultFontSize() const
{
    if (trueTypeFont() != nullptr)
        return mFontSize;
    return mFont != nullptr ? mFont->defaultSize() : 16;
}

void UILabel::set_fontSize(int value)
{
    // Clamped before the comparison, so 300 asked for twice does nothing the second time. With a
    // dynamic font, size 0 makes ProcessText leave the text empty.
    value = std::clamp(value, 0, 256);
    if (mFontSize == value)
        return;
    mFontSize = value;
    MarkForProcessing();
    ProcessAndRequest();
}

void UILabel::set_fontStyle(FontStyle value)
{
    if (mFontStyle == value)
        return;
    mFontStyle = value;
    MarkForProcessing();
    ProcessAndRequest();
}

void UILabel::set_alignment(WexelText::Alignment value)
{
    if (mAlignment == value)
        return;
    mAlignment = value;
    MarkForProcessing();
    ProcessAndRequest();
}

void UILabel::set_applyGradient(bool value)
{
    if (mApplyGradient == value)
        return;
    mApplyGradient = value;
    MarkAsChanged();
}

void UILabel::set_gradientTop(const Color& value)
{
    if (mGradientTop == value)
        return;
    mGradientTop = value;
    // With the gradient off the colour is only stored; set_applyGradient marks the label when it
    // is turned on.
    if (mApplyGradient)
        MarkAsChanged();
}

void UILabel::set_gradientBottom(const Color& value)
{
    if (mGradientBottom == value)
        return;
    mGradientBottom = value;
    if (mApplyGradient)
        MarkAsChanged();
}

void UILabel::set_spacingX(int value)
{
    if (mSpacingX == value)
        return;
    mSpacingX = value;
    MarkAsChanged();
}

void UILabel::set_spacingY(int value)
{
    if (mSpacingY == value)
        return;
    mSpacingY = value;
    MarkAsChanged();
}

// Marks the label without laying it out at once, unlike the size, style and alignment setters; the
// getters below process a marked label on demand.
void UILabel::set_supportEncoding(bool value)
{
    if (mEncoding == value)
        return;
    mEncoding = value;
    MarkForProcessing();
}

void UILabel::set_symbolStyle(WexelText::SymbolStyle value)
{
    if (mSymbols == value)
        return;
    mSymbols = value;
    MarkForProcessing();
}

void UILabel::set_overflowMethod(Overflow value)
{
    if (mOverflow == value)
        return;
    mOverflow = value;
    MarkForProcessing();
}

// Passing false changes nothing: the overflow mode stays as it is.
void UILabel::set_shrinkToFit(bool value)
{
    if (value && mOverflow != Overflow::ShrinkContent)
    {
        mOverflow = Overflow::ShrinkContent;
        MarkForProcessing();
    }
}

// Derived from mMaxLineCount, where 1 is a single line and 0 sets no limit. Turning it on with a
// count of 3 keeps the 3, but turning it off and on again ends at 0.
void UILabel::set_multiLine(bool value)
{
    if ((mMaxLineCount != 1) == value)
        return;
    mMaxLineCount = value ? 0 : 1;
    MarkForProcessing();
}

void UILabel::set_maxLineCount(int value)
{
    if (mMaxLineCount == value)
        return;
    mMaxLineCount = std::max(value, 0);
    MarkForProcessing();
    // Under ShrinkContent this can enlarge the widget to the text's natural size, so the new line
    // count does not simply shrink the text.
    if (mOverflow == Overflow::ShrinkContent)
        MakePixelPerfect();
}

void UILabel::set_effectStyle(Effect value)
{
    if (mEffectStyle == value)
        return;
    mEffectStyle = value;
    MarkForProcessing();
}

void UILabel::set_effectColor(const Color& value)
{
    if (mEffectColor == value)
        return;
    mEffectColor = value;
    // Without an effect the colour reaches no vertex, so there is nothing to redo.
    if (mEffectStyle != Effect::None)
        MarkForProcessing();
}

void UILabel::set_effectDistance(const Vector2& value)
{
    if (mEffectDistance == value)
        return;
    mEffectDistance = value;
    MarkForProcessing();
}

std::string UILabel::processedText()
{
    // A changed width or height forces a new wrap here, whichever code wrote it.
    if (mLastWidth != mWidth || mLastHeight != mHeight)
    {
        mLastWidth = mWidth;
        mLastHeight = mHeight;
        mShouldBeProcessed = true;
    }
    if (mShouldBeProcessed)
        ProcessText();
    return ToUTF8(mProcessedText);
}

Vector2 UILabel::printedSize()
{
    if (mShouldBeProcessed)
        ProcessText();
    return mCalculatedSize;
}

// Under ResizeFreely the text decides the width, so it reports as anchored just as if an anchor
// held it. The vertical counterpart adds ResizeHeight for the same reason.
bool UILabel::isAnchoredHorizontally() const
{
    return UIWidget::isAnchoredHorizontally() || mOverflow == Overflow::ResizeFreely;
}

bool UILabel::isAnchoredVertically() const
{
    return UIWidget::isAnchoredVertically() || mOverflow == Overflow::ResizeFreely || mOverflow == Overflow::ResizeHeight;
}

// Pending layout runs before the base class answers, because ResizeFreely and ResizeHeight let it
// change the width or height the corners come from. The other geometry getters do the same.
const Vector3* UILabel::localCorners()
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::localCorners();
}

const Vector3* UILabel::worldCorners()
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::worldCorners();
}

Vector2 UILabel::localSize()
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::localSize();
}

Vector4 UILabel::drawingDimensions()
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::drawingDimensions();
}

const Vector3* UILabel::GetSides(Transform* relativeTo)
{
    if (mShouldBeProcessed)
        ProcessText();
    return UIWidget::GetSides(relativeTo);
}

void UILabel::MarkAsChanged()
{
    MarkForProcessing();
    UIWidget::MarkAsChanged();
}

void UILabel::ProcessAndRequest()
{
    if (isValid())
        ProcessText();
}

bool UILabel::keepCrisp() const
{
    return trueTypeFont() != nullptr && keepCrispWhenShrunk == Crispness::Always;
}

// Wraps mText into mProcessedText and finds the printed size and scale. With full set, it first
// loads the label's settings into WexelText; UpdateWexelText passes false because it has loaded
// them itself and must not be entered again. In legacyMode the font size comes from the
// transform's x scale, and the measured size then moves into width and height while the scale
// returns to 1.
void UILabel::ProcessText(bool legacyMode, bool full)
{
    // Returns before the flag is cleared, so the label is still due for layout once it becomes
    // valid.
    if (!isValid())
        return;
    mChanged = true;
    mShouldBeProcessed = false;

    WexelText::rectWidth = legacyMode ? (mMaxLineWidth != 0 ? mMaxLineWidth : 1000000) : mWidth;
    WexelText::rectHeight = legacyMode ? (mMaxLineHeight != 0 ? mMaxLineHeight : 1000000) : mHeight;
    // The absolute value keeps a mirrored transform usable: an x scale of -24 gives size 24.
    mPrintedSize = std::abs(legacyMode ? LabelRound(LocalScale(*cachedTransform()).x) : defaultFontSize());
    mScale = 1.0f;
    // A width of 0 leaves the text empty, while a height of 0 passes.
    if (WexelText::rectWidth < 1 || WexelText::rectHeight < 0)
    {
        mProcessedText.clear();
        return;
    }
    const bool isDynamic = trueTypeFont() != nullptr;
    if (isDynamic && keepCrisp())
    {
        if (UIRoot* rt = root())
            mDensity = rt->pixelSizeAdjustment();
    }
    else
        mDensity = 1.0f;
    if (full)
        UpdateWexelText();
    // Must follow UpdateWexelText, which writes mWidth and mHeight into the rectangle.
    // ResizeHeight lifts only the height limit, so its lines still wrap at the widget's width.
    if (mOverflow == Overflow::ResizeFreely)
        WexelText::rectWidth = 1000000;
    if (mOverflow == Overflow::ResizeFreely || mOverflow == Overflow::ResizeHeight)
        WexelText::rectHeight = 1000000;
    if (mPrintedSize < 1)
    {
        SetLocalScale(*cachedTransform(), Vector3(1, 1, 1));
        mProcessedText.clear();
        mScale = 1.0f;
        return;
    }
    const WString text = ToWString(mText);
    const int startSize = mPrintedSize;
    // A first pass that fits ends the loop. Only ShrinkContent retries, and each failure lowers
    // the size by two, once in the body and once in the loop header: 20, 18, 16. If no size fits,
    // the loop still ends, at the latest after size 1 or 2.
    for (int ps = startSize; ps > 0; --ps)
    {
        // A crisp label asks for glyphs at the smaller size itself. Otherwise mPrintedSize stays
        // put and the quads are scaled: trying 16 from 20 gives mScale 0.8.
        if (keepCrisp())
        {
            mPrintedSize = ps;
            WexelText::fontSize = ps;
        }
        else
        {
            mScale = float(ps) / float(mPrintedSize);
            // A bitmap font also needs the step from its native size to mFontSize: native 32,
            // mFontSize 16 and a try at 24 give 0.75 * 0.5 = 0.375.
            WexelText::fontScale = isDynamic ? mScale : mScale * (float(mFontSize) / float(mFont->defaultSize()));
        }
        // Repeated on each try, as the size or scale has just changed.
        WexelText::Update(false);
        const bool fits = WexelText::WrapText(text, mProcessedText, true);
        if (mOverflow == Overflow::ShrinkContent && !fits)
        {
            if (--ps > 1)
                continue;
            break;
        }
        mCalculatedSize = WexelText::CalculatePrintedSize(mProcessedText);
        if (mOverflow == Overflow::ResizeFreely)
        {
            mWidth = EvenAtLeast(mCalculatedSize.x, minWidth());
            mHeight = EvenAtLeast(mCalculatedSize.y, minHeight());
        }
        else if (mOverflow == Overflow::ResizeHeight)
            mHeight = EvenAtLeast(mCalculatedSize.y, minHeight());
        if (legacyMode)
        {
            set_width(LabelRound(mCalculatedSize.x));
            set_height(LabelRound(mCalculatedSize.y));
            SetLocalScale(*cachedTransform(), Vector3(1, 1, 1));
        }
        break;
    }
}

// Loads this label's settings into WexelText's shared state. Another label may have been processed
// since the last call, so this runs again before text is wrapped, printed or measured for this
// one. It can also lay the label out anew, and so change its size, when the pixel density has
// moved.
void UILabel::UpdateWexelText()
{
    WexelText::fontSize = mPrintedSize;
    WexelText::fontStyle = mFontStyle;
    WexelText::rectWidth = mWidth;
    WexelText::rectHeight = mHeight;
    // A packed font shader turns the gradient off here and the effects off in OnFill.
    WexelText::gradient = mApplyGradient && (mFont == nullptr || !mFont->packedFontShader());
    WexelText::gradientTop = mGradientTop;
    WexelText::gradientBottom = mGradientBottom;
    WexelText::encoding = mEncoding;
    WexelText::premultiply = mPremultiply;
    WexelText::symbolStyle = mSymbols;
    WexelText::maxLines = mMaxLineCount;
    WexelText::spacingX = float(mSpacingX);
    WexelText::spacingY = float(mSpacingY);
    WexelText::fontScale = trueTypeFont() != nullptr || mFont == nullptr ? mScale : mScale * (float(mFontSize) / float(mFont->defaultSize()));
    if (mFont != nullptr)
    {
        // The end of the font's replacement chain.
        UIFont* fnt = mFont;
        // The step limit ends the walk even if fonts replace each other in a circle.
        for (int steps = 0; fnt->replacement() != nullptr && steps < UIFont::kMaxReplacementDepth; ++steps)
            fnt = fnt->replacement();
        if (fnt->isDynamic())
        {
            WexelText::dynamicFont = fnt->dynamicFont();
            WexelText::bitmapFont = nullptr;
        }
        else
        {
            WexelText::bitmapFont = fnt;
            WexelText::dynamicFont = nullptr;
        }
    }
    else
    {
        WexelText::dynamicFont = mTrueTypeFont;
        WexelText::bitmapFont = nullptr;
    }
    if (WexelText::dynamicFont != nullptr && keepCrisp())
    {
        if (UIRoot* rt = root())
            WexelText::pixelDensity = rt->pixelSizeAdjustment();
    }
    else
        WexelText::pixelDensity = 1.0f;
    // The text was laid out for another density, so it is processed again. That pass can change
    // the widget's size and leaves a limit of 1000000 in the rectangle under ResizeFreely, hence
    // the two lines that restore it.
    if (mDensity != WexelText::pixelDensity)
    {
        ProcessText(false, false);
        WexelText::rectWidth = mWidth;
        WexelText::rectHeight = mHeight;
    }
    // Automatic alignment follows the pivot's column; the middle column falls to the default case.
    if (mAlignment == WexelText::Alignment::Automatic)
    {
        switch (pivot())
        {
        case Pivot::TopLeft:
        case Pivot::Left:
        case Pivot::BottomLeft:
            WexelText::alignment = WexelText::Alignment::Left;
            break;
        case Pivot::TopRight:
        case Pivot::Right:
        case Pivot::BottomRight:
            WexelText::alignment = WexelText::Alignment::Right;
            break;
        default:
            WexelText::alignment = WexelText::Alignment::Center;
            break;
        }
    }
    else
        WexelText::alignment = mAlignment;
    // Runs last, when the settings it works from are all in place.
    WexelText::Update();
}

// Sizes the widget to its unconstrained text: a rectangle of 100000 each way keeps the widget's
// edges from forcing line breaks, and the measured size is then rounded and made even.
void UILabel::AssumeNaturalSize()
{
    if (!isValid())
        return;
    mWidth = 100000;
    mHeight = 100000;
    ProcessText(false, true);
    mWidth = LabelRound(mCalculatedSize.x);
    mHeight = LabelRound(mCalculatedSize.y);
    if ((mWidth & 1) == 1)
        ++mWidth;
    if ((mHeight & 1) == 1)
        ++mHeight;
    MarkAsChanged();
}

void UILabel::MakePixelPerfect()
{
    if (!isValid())
    {
        UIWidget::MakePixelPerfect();
        return;
    }
    Transform& t = *cachedTransform();
    Vector3 pos = LocalPosition(t);
    pos.x = Mathf::Round(pos.x);
    pos.y = Mathf::Round(pos.y);
    pos.z = Mathf::Round(pos.z);
    SetLocalPosition(t, pos);
    SetLocalScale(t, Vector3(1, 1, 1));
    if (mOverflow == Overflow::ResizeFreely)
    {
        AssumeNaturalSize();
        return;
    }
    // The current size is kept as a lower bound: a width of 80 with text measuring 120.4 becomes
    // 120, while a width of 200 stays 200.
    const int w = width(), h = height();
    const Overflow over = mOverflow;
    mWidth = 100000;
    mHeight = 100000;
    // ShrinkContent is borrowed for the measurement because it leaves mWidth and mHeight alone,
    // where ResizeHeight would overwrite the height. The field is written directly, so the label's
    // real mode returns without the setter's marking.
    mOverflow = Overflow::ShrinkContent;
    ProcessText(false, true);
    mOverflow = over;
    const int minX = std::max(LabelRound(mCalculatedSize.x), 2);
    const int minY = std::max(LabelRound(mCalculatedSize.y), 2);
    mWidth = std::max(w, minX);
    mHeight = std::max(h, minY);
    MarkAsChanged();
}

// Wraps a foreign text with this label's font, spacing and rectangle, leaving the label's own
// processed text to itself. The output is assigned whether or not the text fits; the answer tells
// which.
bool UILabel::Wrap(const std::string& text, std::string& final)
{
    UpdateWexelText();
    WString out;
    const bool fits = WexelText::WrapText(ToWString(text), out);
    final = ToUTF8(out);
    return fits;
}

// The last argument is ignored: the height limit comes from the label's own rectangle.
bool UILabel::Wrap(const std::string& text, std::string& final, int)
{
    return Wrap(text, final);
}

int UILabel::CalculateOffsetToFit(const std::string& text)
{
    UpdateWexelText();
    // Codes and symbols are switched off so that each character is measured as typed. This has to
    // follow UpdateWexelText, which would load the label's own choices over it, and Update then
    // takes the change in.
    WexelText::encoding = false;
    WexelText::symbolStyle = WexelText::SymbolStyle::None;
    WexelText::Update();
    return WexelText::CalculateOffsetToFit(ToWString(text));
}

// Enters the label in the shared list and counts its font; OnDisable undoes both.
void UILabel::OnInit()
{
    UIWidget::OnInit();
    list().Add(this);
    SetActiveFont(trueTypeFont());
}

void UILabel::OnStart()
{
    UIWidget::OnStart();
    // Stored values in the older fields move to the current ones, and the old field is reset so a
    // second start does not convert again. A label stored as not multiline becomes one with a line
    // limit of 1.
    if (mLineWidth > 0.0f)
    {
        mMaxLineWidth = LabelRound(mLineWidth);
        mLineWidth = 0.0f;
    }
    if (!mMultiline)
    {
        mMaxLineCount = 1;
        mMultiline = true;
    }
    Material* mat = material();
    // Whether the shader wants premultiplied colour is read from its name; a missing material or
    // shader counts as no.
    mPremultiply = mat != nullptr && mat->GetShader() != nullptr && std::string(mat->GetShader()->GetName()).find("Premultiplied") != std::string::npos;
    ProcessAndRequest();
}

// Anchors and a self-sizing text would both set the same dimension, so the anchors win and the
// mode becomes ShrinkContent. ResizeHeight gives way only when top and bottom both have targets,
// as side anchors do not touch the height. The mode changes before the base class runs, since the
// anchored queries depend on it.
void UILabel::OnAnchor()
{
    if (mOverflow == Overflow::ResizeFreely)
    {
        if (isFullyAnchored())
            set_overflowMethod(Overflow::ShrinkContent);
    }
    else if (mOverflow == Overflow::ResizeHeight)
    {
        if (topAnchor.target && bottomAnchor.target)
            set_overflowMethod(Overflow::ShrinkContent);
    }
    UIWidget::OnAnchor();
}

void UILabel::OnDisable()
{
    SetActiveFont(nullptr);
    // Once off the list, the label is no longer visited when a font texture is rebuilt.
    list().Remove(this);
    UIWidget::OnDisable();
}

// Converts a label that kept its size in the transform's scale. The legacy pass moves that size
// into width and height first, and the old limits then choose the overflow mode: a line width of
// 200 with 3 lines gives width 200 and ResizeHeight, the same width without a line limit gives
// ShrinkContent, and no line width gives ResizeFreely.
void UILabel::UpgradeFrom265()
{
    ProcessText(true, true);
    if (mShrinkToFit)
    {
        set_overflowMethod(Overflow::ShrinkContent);
        mMaxLineCount = 0;
    }
    if (mMaxLineWidth != 0)
    {
        set_width(mMaxLineWidth);
        set_overflowMethod(mMaxLineCount > 0 ? Overflow::ResizeHeight : Overflow::ShrinkContent);
    }
    else
        set_overflowMethod(Overflow::ResizeFreely);
    if (mMaxLineHeight != 0)
        set_height(mMaxLineHeight);
    // The height is kept to at least the font's own size, so one line has room.
    if (mFont != nullptr && height() < mFont->defaultSize())
        set_height(mFont->defaultSize());
    mMaxLineWidth = 0;
    mMaxLineHeight = 0;
    mShrinkToFit = false;
    // The box is fitted again because the widget's size has changed.
    if (hasBoxCollider())
        WexelTools::AddWidgetCollider(gameObject(), true);
}

void UILabel::OnFill(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols)
{
    if (!isValid())
        return;
    const int offset = verts.size;
    Color col = mColor;
    col.a = finalAlpha;
    const bool pma = mFont != nullptr && mFont->premultipliedAlphaShader();
    if (pma)
        col = WexelTools::ApplyPMA(col);
    // Asked for before UpdateWexelText, since processing may change the printed size, scale and
    // rectangle that are loaded there.
    const WString text = ToWString(processedText());
    const int start = verts.size;
    UpdateWexelText();
    WexelText::tint = col;
    WexelText::Print(text, verts, uvs, cols);
    // The lists may already hold other vertices, so only those from start on are moved.
    ApplyOffset(verts, start);
    if (mFont != nullptr && mFont->packedFontShader())
        return;
    if (mEffectStyle == Effect::None)
        return;
    const float dx = mEffectDistance.x, dy = mEffectDistance.y;
    int end = verts.size;
    // Each effect pass turns the existing vertices into the effect and appends a clean copy, so
    // the text itself ends up last and is drawn on top. An outline is the shadow plus three
    // passes, each working on the newest copy: 40 vertices become 80, 120, 160 and then 200, with
    // the text in 160 to 199.
    ApplyShadow(verts, uvs, cols, offset, end, dx, -dy);
    if (mEffectStyle != Effect::Outline)
        return;
    const float passes[3][2] = {{-dx, dy}, {dx, dy}, {-dx, -dy}};
    for (const auto& pass : passes)
    {
        const int from = end;
        end = verts.size;
        ApplyShadow(verts, uvs, cols, from, end, pass[0], pass[1]);
    }
}

// Shifts printed vertices from the text's origin to the widget's pivot. The height cancels out of
// the sum, leaving the printed height times (1 - po.y): width 100, height 40, printed height 30
// and a centred pivot give x -50 and y 20 - 5 = 15. Both are rounded, so the shift itself adds no
// fraction of a unit.
Vector2 UILabel::ApplyOffset(BetterList<Vector3>& verts, int start)
{
    const Vector2 po = pivotOffset();
    const float printedHeight = mCalculatedSize.y;
    float fx = Mathf::Lerp(0.0f, float(-mWidth), po.x);
    float fy = Mathf::Lerp(float(mHeight), 0.0f, po.y) + Mathf::Lerp(printedHeight - float(mHeight), 0.0f, po.y);
    fx = float(LabelRound(fx));
    fy = float(LabelRound(fy));
    for (int i = start; i < verts.size; ++i)
    {
        verts.buffer[size_t(i)].x += fx;
        verts.buffer[size_t(i)].y += fy;
    }
    return Vector2(fx, fy);
}

void UILabel::ApplyShadow(BetterList<Vector3>& verts, BetterList<Vector2>& uvs, BetterList<Color32>& cols, int start, int end, float x,
                          float y)
{
    Color c = mEffectColor;
    // The effect's own alpha is multiplied in, so it fades with the label: 0.5 under a final alpha
    // of 0.5 draws at 0.25.
    c.a *= finalAlpha;
    if (mFont != nullptr && mFont->premultipliedAlphaShader())
        c = WexelTools::ApplyPMA(c);
    const Color32 c32(c);
    for (int i = start; i < end; ++i)
    {
        verts.Add(verts.buffer[size_t(i)]);
        uvs.Add(uvs.buffer[size_t(i)]);
        cols.Add(cols.buffer[size_t(i)]);
        Vector3& v = verts.buffer[size_t(i)];
        v.x += x;
        v.y += y;
        cols.buffer[size_t(i)] = c32;
    }
}

// Builds the caret and, when a highlight is given and the range is not empty, the selection behind
// it. Both geometries are cleared before the validity check, so an invalid label shows no stale
// caret.
void UILabel::PrintOverlay(int start, int end, UIGeometry& caret, UIGeometry* highlight, const Color& caretColor, const Color& highlightColor)
{
    caret.Clear();
    if (highlight != nullptr)
        highlight->Clear();
    if (!isValid())
        return;
    const WString text = ToWString(processedText());
    UpdateWexelText();
    const int c0 = caret.verts.size;
    const Vector2 centre(0.5f, 0.5f);
    const float alpha = finalAlpha;
    if (highlight != nullptr && start != end)
    {
        const int h0 = highlight->verts.size;
        WexelText::PrintCaretAndSelection(text, start, end, &caret.verts, &highlight->verts);
        if (highlight->verts.size > h0)
        {
            ApplyOffset(highlight->verts, h0);
            Color hc = highlightColor;
            hc.a *= alpha;
            const Color32 c32(hc);
            for (int i = h0; i < highlight->verts.size; ++i)
            {
                // All vertices share one texture coordinate, so the quad takes a single flat
                // sample instead of an image.
                highlight->uvs.Add(centre);
                highlight->cols.Add(c32);
            }
        }
    }
    else
        WexelText::PrintCaretAndSelection(text, start, end, &caret.verts, nullptr);
    ApplyOffset(caret.verts, c0);
    Color cc = caretColor;
    cc.a *= alpha;
    const Color32 c32(cc);
    for (int i = c0; i < caret.verts.size; ++i)
    {
        caret.uvs.Add(centre);
        caret.cols.Add(c32);
    }
}

// Fills the scratch lists from mProcessedText as it stands, so callers run processedText first.
// False means no positions were produced.
bool UILabel::ListCharacterPositions()
{
    UpdateWexelText();
    WexelText::PrintCharacterPositions(mProcessedText, sTempVerts, sTempIndices);
    if (sTempVerts.size == 0)
        return false;
    ApplyOffset(sTempVerts, 0);
    return true;
}

int UILabel::GetCharacterIndexAtPosition(const Vector3& worldPos)
{
    const Vector3 local = InverseTransformPoint(*cachedTransform(), worldPos);
    return GetCharacterIndexAtPosition(Vector2(local.x, local.y));
}

int UILabel::GetCharacterIndexAtPosition(const Vector2& localPos)
{
    if (!isValid())
        return 0;
    if (processedText().empty())
        return 0;
    int result = 0;
    // The closest position is an entry in the lists; the index list turns it into a character
    // index. Without positions the answer is 0.
    if (ListCharacterPositions())
        result = sTempIndices.buffer[size_t(WexelText::GetClosestCharacter(sTempVerts, localPos))];
    sTempVerts.Clear();
    sTempIndices.Clear();
    return result;
}

// Moves a caret by key. It shifts the current character's position by one line up or down (size 20
// with spacing 2 moves 22 units), or 1000 units sideways for Home and End, and takes the closest
// character there.
int UILabel::GetCharacterIndex(int currentIndex, VelkoEngine::KeyCode key)
{
    using VelkoEngine::KeyCode;
    if (!isValid())
        return currentIndex;
    const std::string processed = processedText();
    if (processed.empty())
        return 0;
    const int size = defaultFontSize();
    if (ListCharacterPositions())
        for (int i = 0; i < sTempIndices.size; ++i)
        {
            if (sTempIndices.buffer[size_t(i)] != currentIndex)
                continue;
            Vector2 pos(sTempVerts.buffer[size_t(i)].x, sTempVerts.buffer[size_t(i)].y);
            if (key == KeyCode::UpArrow)
                pos.y += float(size + mSpacingY);
            else if (key == KeyCode::DownArrow)
                pos.y -= float(size + mSpacingY);
            else if (key == KeyCode::Home)
                pos.x -= 1000.0f;
            else if (key == KeyCode::End)
                pos.x += 1000.0f;
            const int candidate = sTempIndices.buffer[size_t(WexelText::GetClosestCharacter(sTempVerts, pos))];
            if (candidate != currentIndex)
            {
                sTempVerts.Clear();
                sTempIndices.Clear();
                return candidate;
            }
            break;
        }
    sTempVerts.Clear();
    sTempIndices.Clear();
    // Reached when the move found no other character: Up and Home then go to the start, Down and
    // End to the end of the processed text, and another key keeps the index.
    if (key == KeyCode::UpArrow || key == KeyCode::Home)
        return 0;
    if (key == KeyCode::DownArrow || key == KeyCode::End)
        return int(mProcessedText.size());
    return currentIndex;
}

// Takes the stretch between the spaces around an index into the raw text. In "one two", index 5
// finds the space at 3 and answers "two"; index 3 is the space itself, so start 4 passes end 3 and
// the answer is empty. Symbols are stripped after the cut, since the index counts them.
std::string UILabel::GetWordAtCharacterIndex(int characterIndex)
{
    const WString text = ToWString(mText);
    if (characterIndex < 0 || characterIndex >= int(text.size()))
        return std::string();
    const size_t at = size_t(characterIndex);
    const size_t lastSpace = text.rfind(u' ', at);
    const size_t start = lastSpace == WString::npos ? 0 : lastSpace + 1;
    const size_t nextSpace = text.find(u' ', at);
    const size_t end = nextSpace == WString::npos ? text.size() : nextSpace;
    if (end <= start)
        return std::string();
    return ToUTF8(WexelText::StripSymbols(text.substr(start, end - start)));
}

std::string UILabel::GetUrlAtCharacterIndex(int characterIndex)
{
    const WString text = ToWString(mText);
    if (characterIndex < 0 || characterIndex >= int(text.size()))
        return std::string();
    // The last "[url=" that ends at or before the index.
    size_t s = WString::npos;
    for (size_t from = 0;;)
    {
        const size_t found = text.find(u"[url=", from);
        // The opening tag is 5 characters long and must lie wholly at or before the index: one
        // found at 0 counts from index 4 on.
        if (found == WString::npos || found + 5 > size_t(characterIndex) + 1)
            break;
        s = found;
        from = found + 1;
    }
    if (s == WString::npos)
        return std::string();
    const size_t linkStart = s + 5;
    const size_t e = text.find(u']', linkStart);
    if (e == WString::npos)
        return std::string();
    const size_t closing = text.find(u"[/url]", e);
    // The link ended before the index. With its closing tag at 9, index 9 still belongs to the
    // link and index 10 does not; a link without a closing tag runs to the end of the text.
    if (closing != WString::npos && closing < size_t(characterIndex))
        return std::string();
    return ToUTF8(text.substr(linkStart, e - linkStart));
}

namespace
{
const ClassAttributes<UILabel> s_UILabelClassAttributes{VelkoEngine::RunsInEditMode(), VelkoEngine::ComponentMenu("Wexel/UI/Wexel Label")};
} // namespace
} // namespace UI
