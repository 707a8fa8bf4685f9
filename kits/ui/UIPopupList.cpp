/*
 * Builds, runs and tears down a drop-down list of labels, keeping the chosen string and announcing
 * it. OnUIEvent routes the input: a click builds the list under the control's parent, and hover
 * and press handlers on its labels lead to Highlight and Select. Both the pointer and the keys end
 * in set_value, which runs TriggerCallbacks. mChild marks the open list; OnSelect(false) drops the
 * label pointers and hands the object to mClosing, which Update destroys after the fade. OnEnable
 * converts older font and callback settings before Start announces the first value.
 */
#include "kits/ui/UIPopupList.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIEventListener.h"
#include "kits/ui/UIFont.h"
#include "kits/ui/UIKeyBinding.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIPlayTween.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
UIPopupList* UIPopupList::current = nullptr;

namespace
{
float PopupRound(float v)
{
    return std::round(v);
}

template <class T> void EaseOut(T* tween)
{
    if (tween != nullptr)
        tween->method = UITweener::Method::EaseOut;
}
} // namespace

// Announces even when the string equals the current one, and does not check that it is among the
// items. The string is copied before any callback runs, so Select may pass an element of
// mLabelItems even if a callback closes the list and empties that vector.
void UIPopupList::set_value(const std::string& v)
{
    mSelectedItem = v;
    TriggerCallbacks();
}

// Size at which the labels' glyphs are set. A bitmap font has one native size, so the wanted
// fontSize is reached by scaling instead, through activeFontScale; the product of the two is the
// row height.
int UIPopupList::activeFontSize()
{
    return trueTypeFont != nullptr || bitmapFont == nullptr ? fontSize : bitmapFont->defaultSize();
}

// With a bitmap font of default size 16 and fontSize 24 this gives 1.5. A dynamic font is set at
// fontSize directly, so its scale stays 1.
float UIPopupList::activeFontScale()
{
    return trueTypeFont != nullptr || bitmapFont == nullptr ? 1.0f : float(fontSize) / float(bitmapFont->defaultSize());
}

// The list takes keys only while the UIButtonKeys on the same object is absent or disabled, so
// that one key press does not both move the focus and change the choice.
bool UIPopupList::handleEvents() const
{
    UIButtonKeys* keys = UIBehaviour::Get<UIButtonKeys>(gameObject());
    return keys == nullptr || !keys->enabled();
}

void UIPopupList::set_handleEvents(bool value)
{
    if (UIButtonKeys* keys = UIBehaviour::Get<UIButtonKeys>(gameObject()))
        keys->set_enabled(!value);
}

UIPopupList::AnyFont UIPopupList::ambigiousFont() const
{
    if (trueTypeFont != nullptr)
        return trueTypeFont;
    if (bitmapFont != nullptr)
        return bitmapFont;
    if (font != nullptr)
        return font;
    return nullptr;
}

void UIPopupList::set_ambigiousFont(DynamicFont* value)
{
    trueTypeFont = value;
    bitmapFont = nullptr;
    font = nullptr;
}

void UIPopupList::set_ambigiousFont(UIFont* value)
{
    bitmapFont = value;
    trueTypeFont = nullptr;
    font = nullptr;
}

// The legacy event runs first, in addition to the rest. The older receiver and message are used
// only when onChange has nothing valid to run, so a choice is not reported through both.
void UIPopupList::TriggerCallbacks()
{
    const CurrentDuringRun<UIPopupList> running(current, this);
    if (mLegacyEvent)
        mLegacyEvent(mSelectedItem);
    if (EventDelegate::IsValid(&onChange))
        EventDelegate::Execute(&onChange);
    else if (eventReceiver != nullptr && !functionName.empty())
        UICamera::SendMessage(eventReceiver, functionName, mSelectedItem);
}

// Moves settings from the older fields into the current ones. The order matters: font must land in
// bitmapFont before textScale reads its default size, and a dynamic bitmapFont is swapped for its
// DynamicFont only after that. Each older field is reset once used, so enabling again does not
// convert twice.
void UIPopupList::OnEnable()
{
    if (EventDelegate::IsValid(&onChange))
    {
        eventReceiver = nullptr;
        functionName.clear();
    }
    if (font != nullptr)
    {
        if (font->isDynamic())
        {
            trueTypeFont = font->dynamicFont();
            fontStyle = font->dynamicFontStyle();
            mUseDynamicFont = true;
        }
        else if (bitmapFont == nullptr)
        {
            bitmapFont = font;
            mUseDynamicFont = false;
        }
        font = nullptr;
    }
    if (textScale != 0.0f)
    {
        // A default size of 16 with textScale 1.5 gives fontSize 24; without a bitmap font the
        // size falls back to 16.
        fontSize = bitmapFont != nullptr ? int(PopupRound(float(bitmapFont->defaultSize()) * textScale)) : 16;
        textScale = 0.0f;
    }
    if (trueTypeFont == nullptr && bitmapFont != nullptr && bitmapFont->isDynamic())
    {
        trueTypeFont = bitmapFont->dynamicFont();
        bitmapFont = nullptr;
    }
}

// Both fonts are cleared first, then one is put back. When both were set, mUseDynamicFont tells
// which kind was held before, and the other kind wins: a true flag lets the bitmap font replace
// the dynamic one. A UIFont that is itself dynamic is unpacked into its font, style and size.
void UIPopupList::OnValidate()
{
    DynamicFont* ttf = trueTypeFont;
    UIFont* fnt = bitmapFont;
    trueTypeFont = nullptr;
    bitmapFont = nullptr;
    if (ttf != nullptr && (fnt == nullptr || !mUseDynamicFont))
        trueTypeFont = ttf;
    else if (fnt != nullptr)
    {
        if (!fnt->isDynamic())
        {
            bitmapFont = fnt;
            mUseDynamicFont = false;
            return;
        }
        trueTypeFont = fnt->dynamicFont();
        fontStyle = fnt->dynamicFontStyle();
        fontSize = fnt->defaultSize();
    }
    else
        trueTypeFont = ttf;
    mUseDynamicFont = true;
}

void UIPopupList::OnLocalize()
{
    if (isLocalized)
        TriggerCallbacks();
}

void UIPopupList::Start()
{
    if (textLabel != nullptr)
    {
        // Added before the first announcement below, so the label shows the starting value too.
        // Clearing textLabel keeps it from being added again.
        EventDelegate::Add(&onChange, EventDelegate(textLabel, "SetCurrentSelection"));
        textLabel = nullptr;
    }
    // The class also runs in edit mode, where no default is picked and nothing is announced.
    if (!UIBehaviour::isPlaying())
        return;
    if (mSelectedItem.empty())
    {
        if (!items.empty())
            set_value(items[0]);
    }
    else
        TriggerCallbacks();
}

// Only one fading list is tracked at a time; OnSelect destroys an earlier one before it stores the
// next.
void UIPopupList::Update()
{
    if (mClosing != nullptr && RealTime::time() >= mClosingAt)
    {
        WexelTools::Destroy(mClosing);
        mClosing = nullptr;
    }
}

// An event whose argument is not of the expected type is ignored, since std::get would throw on
// it.
void UIPopupList::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (name == "OnClick")
        OnClick();
    else if (name == "OnKey" && std::holds_alternative<int>(arg))
        OnKey(std::get<int>(arg));
    else if (name == "OnSelect" && std::holds_alternative<bool>(arg))
        OnSelect(std::get<bool>(arg));
    else if (name == "OnLocalize")
        OnLocalize();
}

void UIPopupList::OnClick()
{
    // A click while the list is open lands here and closes it, so clicks toggle. With no atlas,
    // font or items there is nothing to build, and OnSelect(false) does nothing if no list is
    // open.
    if (!enabled() || !WexelTools::GetActive(gameObject()) || mChild != nullptr || atlas == nullptr || !isValid() || items.empty())
    {
        OnSelect(false);
        return;
    }
    mLabelList.clear();
    mLabelItems.clear();
    if (mPanel == nullptr)
    {
        mPanel = UIPanel::Find(transform());
        if (mPanel == nullptr)
            return;
    }
    // Switches off the object's UIButtonKeys for as long as the list is open; OnSelect switches it
    // on again.
    set_handleEvents(true);
    Transform* myTrans = transform();
    Transform* parent = myTrans->GetParent();
    // Measured in the parent's space because the list becomes a sibling of the control, not its
    // child.
    const Bounds bounds = WexelMath::CalculateRelativeWidgetBounds(parent, myTrans);
    mChild = WexelTools::AddChild(UIBehaviour::ObjectOf(parent), "Drop-down List");
    mChild->SetLayer(gameObject()->GetLayer());
    Transform& t = *static_cast<Transform*>(mChild->GetTransform());
    SetLocalPosition(t, bounds.min());
    SetLocalRotation(t, Quaternion::identity());
    SetLocalScale(t, Vector3(1, 1, 1));

    mBackground = WexelTools::AddSprite(mChild, atlas, backgroundSprite);
    mBackground->set_pivot(Pivot::TopLeft);
    mBackground->set_depth(WexelTools::CalculateNextDepth(mPanel->gameObject()));
    mBackground->set_color(backgroundColor);
    const Vector4 border = mBackground->border();
    mBgBorder = border.y;
    // Raised by its border so that y = 0 is the top of the content area, from which the labels are
    // laid out downwards.
    SetLocalPosition(*mBackground->transform(), Vector3(0, border.y, 0));

    mHighlight = WexelTools::AddSprite(mChild, atlas, highlightSprite);
    mHighlight->set_pivot(Pivot::TopLeft);
    mHighlight->set_color(highlightColor);
    const UISpriteData* hlsp = atlas->GetSprite(highlightSprite);
    if (hlsp == nullptr)
        return;
    const float hlspHeight = float(hlsp->borderTop);
    const float fontHeight = float(activeFontSize());
    const float dynScale = activeFontScale();
    const float labelHeight = fontHeight * dynScale;
    float x = 0.0f;
    float y = -padding.y;
    // Bitmap labels are set at the font's native size and then scaled by dynScale; others use
    // fontSize unscaled.
    const int labelFontSize = bitmapFont != nullptr ? bitmapFont->defaultSize() : fontSize;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const std::string& s = items[i];
        UILabel* lbl = WexelTools::AddWidget<UILabel>(mChild);
        lbl->set_pivot(Pivot::TopLeft);
        lbl->set_bitmapFont(bitmapFont);
        lbl->set_trueTypeFont(trueTypeFont);
        lbl->set_fontSize(labelFontSize);
        lbl->set_fontStyle(fontStyle);
        lbl->set_text(isLocalized ? Localization::Get(s) : s);
        lbl->set_color(textColor);
        SetLocalPosition(*lbl->transform(), Vector3(border.x + padding.x, y, -1));
        lbl->set_overflowMethod(UILabel::Overflow::ResizeFreely);
        lbl->MakePixelPerfect();
        if (dynScale != 1.0f)
            SetLocalScale(*lbl->transform(), Vector3(dynScale, dynScale, dynScale));
        // With font size 16 and padding 4 the rows start at -4, -24 and -44, and y ends at -64
        // after three items.
        y -= labelHeight + padding.y;
        x = std::max(x, lbl->printedSize().x);
        UIEventListener* listener = UIEventListener::Get(*lbl->gameObject());
        mSubscriptions.Add(*listener, &UIEventListener::onHover, [this](GameObject* go, bool over) { OnItemHover(go, over); });
        mSubscriptions.Add(*listener, &UIEventListener::onPress, [this](GameObject* go, bool pressed) { OnItemPress(go, pressed); });
        mLabelList.push_back(lbl);
        // Keeps the raw item, not the translated text on the label, so the value stays the same in
        // every language.
        mLabelItems.push_back(s);
        // Without a selection the first row is highlighted. This has to come before the animations
        // below: Highlight skips a label whose position tween is running, and Animate takes the
        // highlight's present place as its target.
        if (s == mSelectedItem || (i == 0 && mSelectedItem.empty()))
            Highlight(lbl, true);
    }
    // Rows are at least as wide as the control less the side margins: at scale 1, a width of 200
    // with border 6 and padding 4 gives 180.
    x = std::max(x, bounds.size().x * dynScale - (border.x + padding.x) * 2.0f);
    const float cx = x / dynScale;
    // A second pass, because the common width is known only after every label has been measured.
    // Collider sizes are in the label's own scaled space, hence the division by dynScale; each box
    // includes the padding, so the rows meet without gaps.
    for (UILabel* lbl : mLabelList)
    {
        BoxCollider* bc = WexelTools::AddWidgetCollider(lbl->gameObject());
        const Vector3f c = bc->GetCenter();
        bc->SetCenter(Vector3f(cx * 0.5f, -fontHeight * 0.5f, c.z));
        bc->SetSize(Vector3f(cx, (labelHeight + padding.y) / dynScale, 1.0f));
    }
    x += (border.x + padding.x) * 2.0f;
    y -= border.y;
    // With y at -64 and a border of 6, y becomes -70 and the height 76: the content plus both
    // borders.
    mBackground->SetDimensions(int(PopupRound(x)), int(PopupRound(-y + border.y)));
    const float f = 2.0f * atlas->pixelSize();
    // x is the full width by now, so the margins come off again. The highlight sprite's own border
    // is added on both sides, matching the offset that Highlight applies.
    mHighlight->SetDimensions(int(PopupRound(x - (border.x + padding.x) * 2.0f + float(hlsp->borderLeft) * f)),
                              int(PopupRound(labelHeight + hlspHeight * f)));

    bool placeAbove = position == Position::Above;
    if (position == Position::Auto)
        if (UICamera* ui = UICamera::FindCameraForLayer(gameObject()->GetLayer()); ui != nullptr && ui->cachedCamera() != nullptr)
        {
            Camera* cam = ui->cachedCamera();
            const Vector3 p = UI::Position(*myTrans);
            // Viewport y runs from 0 at the bottom to 1 at the top, so a control in the lower half
            // of the view opens upwards.
            placeAbove = cam->WorldToViewportPoint(Vector3f(p.x, p.y, p.z)).y < 0.5f;
        }
    if (isAnimated)
    {
        const float bottom = y + labelHeight;
        Animate(*mHighlight, placeAbove, bottom);
        for (UILabel* lbl : mLabelList)
            Animate(*lbl, placeAbove, bottom);
        AnimateColor(*mBackground);
        AnimateScale(*mBackground, placeAbove, bottom);
    }
    // Done last because it needs the final height. With y = -70 and border 6 the origin goes 64
    // above the control's top edge, which puts the background's bottom exactly on that edge.
    if (placeAbove)
        SetLocalPosition(t, Vector3(bounds.min().x, bounds.max().y - y - border.y, bounds.min().z));
}

void UIPopupList::AnimateColor(UIWidget& w)
{
    const Color c = w.color();
    w.set_color(Color(c.r, c.g, c.b, 0.0f));
    EaseOut(TweenColor::Begin(*w.gameObject(), animSpeed, c));
}

// The widget's present position is the target, so it must be laid out before this call. It starts
// at the edge nearest the control and slides out to its row.
void UIPopupList::AnimatePosition(UIWidget& w, bool placeAbove, float bottom)
{
    const Vector3 target = LocalPosition(*w.transform());
    SetLocalPosition(*w.transform(), Vector3(target.x, placeAbove ? bottom : 0.0f, target.z));
    EaseOut(TweenPosition::Begin(*w.gameObject(), animSpeed, target));
}

void UIPopupList::AnimateScale(UIWidget& w, bool placeAbove, float bottom)
{
    (void)bottom;
    const Vector3 target = LocalPosition(*w.transform());
    // Height of a single row with its borders: 16 + 2 * 6 = 28. A background 76 high therefore
    // starts at a scale of about 0.37.
    const float minHeight = float(activeFontSize()) * activeFontScale() + mBgBorder * 2.0f;
    SetLocalScale(*w.transform(), Vector3(1.0f, minHeight / float(w.height()), 1.0f));
    EaseOut(TweenScale::Begin(*w.gameObject(), animSpeed, Vector3(1, 1, 1)));
    if (placeAbove)
    {
        // The pivot is at the top, so scaling alone would grow the list downwards. Starting 76 -
        // 28 = 48 lower and moving up as it grows keeps the bottom edge still beside the control.
        SetLocalPosition(*w.transform(), Vector3(target.x, target.y - float(w.height()) + minHeight, target.z));
        EaseOut(TweenPosition::Begin(*w.gameObject(), animSpeed, target));
    }
}

void UIPopupList::Animate(UIWidget& w, bool placeAbove, float bottom)
{
    AnimateColor(w);
    AnimatePosition(w, placeAbove, bottom);
}

void UIPopupList::Highlight(UILabel* lbl, bool instant)
{
    if (mHighlight == nullptr)
        return;
    // A label still sliding in has no settled position to aim at, so the highlight stays where it
    // was.
    if (TweenPosition* tp = UIBehaviour::Get<TweenPosition>(lbl->gameObject()); tp != nullptr && tp->enabled())
        return;
    mHighlightedLabel = lbl;
    const UISpriteData* sp = mHighlight->GetAtlasSprite();
    if (sp == nullptr)
        return;
    const float ps = atlas->pixelSize();
    // Shifted out by the sprite's border so that its inner area frames the text. Labels sit at z
    // -1, so the added 1 puts the highlight at z 0, behind them.
    const Vector3 target = LocalPosition(*lbl->transform()) + Vector3(-float(sp->borderLeft) * ps, float(sp->borderTop) * ps, 1.0f);
    if (instant || !isAnimated)
        SetLocalPosition(*mHighlight->transform(), target);
    else
        EaseOut(TweenPosition::Begin(*mHighlight->gameObject(), 0.1f, target));
}

int UIPopupList::IndexOf(const GameObject* go) const
{
    for (size_t i = 0; i < mLabelList.size(); ++i)
        if (mLabelList[i]->gameObject() == go)
            return int(i);
    return -1;
}

// Leaving a label changes nothing; the highlight stays until another label is entered.
void UIPopupList::OnItemHover(GameObject* go, bool isOver)
{
    const int i = IndexOf(go);
    if (isOver && i >= 0)
        Highlight(mLabelList[size_t(i)], false);
}

void UIPopupList::OnItemPress(GameObject* go, bool isPressed)
{
    const int i = IndexOf(go);
    if (isPressed && i >= 0)
        Select(mLabelList[size_t(i)], true);
}

void UIPopupList::Select(UILabel* lbl, bool instant)
{
    Highlight(lbl, instant);
    const int i = IndexOf(lbl->gameObject());
    if (i >= 0)
        set_value(mLabelItems[size_t(i)]);
    // The press lands on a label's object, so the control's own click sounds are played from here.
    for (UIBehaviour* b : UIBehaviour::On(gameObject()))
        if (auto* sound = dynamic_cast<UIPlaySound*>(b); sound != nullptr && sound->trigger == UIPlaySound::Trigger::OnClick)
            WexelTools::PlaySound(sound->audioClip, sound->volume, 1.0f);
}

// Each step selects at once, announcing the new value while the list stays open. Without a
// highlighted label the index counts as 0. Steps stop at both ends, and with no list open the
// empty label list makes them do nothing.
void UIPopupList::OnKey(int key)
{
    if (!enabled() || !WexelTools::GetActive(gameObject()) || !handleEvents())
        return;
    const auto found = std::find(mLabelList.begin(), mLabelList.end(), mHighlightedLabel);
    const int index = found == mLabelList.end() ? 0 : int(found - mLabelList.begin());
    if (key == 27)
        OnSelect(false);
    else if (key == 274 && index + 1 < int(mLabelList.size()))
        Select(mLabelList[size_t(index + 1)], false);
    else if (key == 273 && index > 0)
        Select(mLabelList[size_t(index - 1)], false);
}

void UIPopupList::OnSelect(bool isSelected)
{
    if (isSelected || mChild == nullptr)
        return;
    // These point into the list that is about to go, so they are emptied before it is faded or
    // destroyed.
    mLabelList.clear();
    mLabelItems.clear();
    mHighlightedLabel = nullptr;
    // The closed list's labels stay a moment or go: none calls in again.
    mSubscriptions.Clear();
    set_handleEvents(false);
    if (isAnimated)
    {
        std::vector<UIWidget*> widgets;
        UIBehaviour::GetInChildren<UIWidget>(static_cast<Transform*>(mChild->GetTransform()), false, widgets);
        for (UIWidget* w : widgets)
        {
            const Color c = w->color();
            EaseOut(TweenColor::Begin(*w->gameObject(), animSpeed, Color(c.r, c.g, c.b, 0.0f)));
            // A fading list must not take presses or hovers meant for what lies under it.
            if (Collider* col = w->gameObject()->QueryComponent<Collider>())
                col->SetEnabled(false);
        }
        if (mClosing != nullptr)
            WexelTools::Destroy(mClosing);
        mClosing = mChild;
        mClosingAt = RealTime::time() + animSpeed;
    }
    else
        WexelTools::Destroy(mChild);
    mBackground = nullptr;
    mHighlight = nullptr;
    // From here isOpen is false, so a new list can be opened while the old one is still fading.
    mChild = nullptr;
}

namespace
{
const ClassAttributes<UIPopupList> s_UIPopupListClassAttributes{VelkoEngine::RunsInEditMode(),
                                                                VelkoEngine::ComponentMenu("Wexel/Interaction/Popup List")};
} // namespace
} // namespace UI
