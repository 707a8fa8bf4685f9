#pragma once

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UISubscriptions.h"
#include "kits/ui/WexelText.h"

namespace UI
{
class UIAtlas;
class UIFont;
class UILabel;
class UIPanel;
class UISprite;
class UIWidget;

// A drop-down chooser: a click opens a list of labels beside the control,
// the pointer or the arrow keys move the highlight, a press chooses, and
// losing the selection closes it. Every choice runs the change delegates.
class UIPopupList : public UIWidgetContainer, public UIEventReceiver
{
public:
    enum class Position : int32_t
    {
        Auto = 0,
        Above = 1,
        Below = 2,
    };
    // Older code's change callback: chains its subscribers (`+=`).
    using LegacyEvent = UICallback<const std::string&>;
    // The font of either kind, or none.
    using AnyFont = std::variant<std::nullptr_t, DynamicFont*, UIFont*>;
    static constexpr float animSpeed = 0.15f;

    // The list whose choice is announced; null at other times.
    static UIPopupList* current;

    UIAtlas* atlas = nullptr;
    UIFont* bitmapFont = nullptr;
    DynamicFont* trueTypeFont = nullptr;
    int fontSize = 16;
    FontStyle fontStyle = FontStyle::Normal;
    std::string backgroundSprite;
    std::string highlightSprite;
    Position position = Position::Auto;
    std::vector<std::string> items;
    Vector2 padding = Vector2(4, 4);
    Color textColor = Color::white();
    Color backgroundColor = Color::white();
    Color highlightColor = Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    bool isAnimated = true;
    bool isLocalized = false;
    EventDelegate::List onChange;
    // Older versions' notification and font settings.
    GameObject* eventReceiver = nullptr;
    std::string functionName = "OnSelectionChange";
    // Shows the choice: becomes a change delegate at start.
    UILabel* textLabel = nullptr;
    float textScale = 0.0f;
    UIFont* font = nullptr;

    const std::string& value() const { return mSelectedItem; }
    void set_value(const std::string& v);
    void ClearValue() { mSelectedItem.clear(); }
    // Older name of `value`.
    [[deprecated("Use 'value' instead")]] const std::string& selection() const { return value(); }
    [[deprecated("Use 'value' instead")]] void set_selection(const std::string& v) { set_value(v); }
    // The dynamic font, else the bitmap font, else the older `font`; setting
    // one kind clears the other and the older field.
    AnyFont ambigiousFont() const;
    void set_ambigiousFont(DynamicFont* value);
    void set_ambigiousFont(UIFont* value);
    bool isOpen() const { return mChild != nullptr; }
    bool isValid() const { return bitmapFont != nullptr || trueTypeFont != nullptr; }
    int activeFontSize();
    float activeFontScale();
    bool handleEvents() const;
    void set_handleEvents(bool value);
    // Older code's change callback; new code adds to `onChange`.
    [[deprecated("Use EventDelegate.Add(popup.onChange, YourCallback) instead, and UIPopupList.current.value to determine the state")]] LegacyEvent&
    onSelectionChange()
    {
        return mLegacyEvent;
    }
    [[deprecated("Use EventDelegate.Add(popup.onChange, YourCallback) instead, and UIPopupList.current.value to determine the state")]] void
    set_onSelectionChange(LegacyEvent value)
    {
        mLegacyEvent = std::move(value);
    }
    // The open list's item labels, in order.
    const std::vector<UILabel*>& labels() const { return mLabelList; }
    UILabel* highlightedLabel() const { return mHighlightedLabel; }
    GameObject* dropDown() const { return mChild; }

    void TriggerCallbacks();
    void OnClick();
    void OnKey(int key);
    void OnSelect(bool isSelected);
    void OnItemHover(GameObject* go, bool isOver);
    void OnItemPress(GameObject* go, bool isPressed);
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

    // A language change: a localized list announces its choice again.
    void OnLocalize();
    // Keeps one font of the two, as an editor's check of the settings does.
    void OnValidate();
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    // Stored fields are put in place before Awake by the loader.
    friend struct UIStoredForm;
    void Highlight(UILabel* lbl, bool instant);
    void Select(UILabel* lbl, bool instant);
    void AnimateColor(UIWidget& w);
    void AnimatePosition(UIWidget& w, bool placeAbove, float bottom);
    void AnimateScale(UIWidget& w, bool placeAbove, float bottom);
    void Animate(UIWidget& w, bool placeAbove, float bottom);
    int IndexOf(const GameObject* go) const;

    std::string mSelectedItem;
    LegacyEvent mLegacyEvent;
    UIPanel* mPanel = nullptr;
    GameObject* mChild = nullptr;
    UISprite* mBackground = nullptr;
    UISprite* mHighlight = nullptr;
    UILabel* mHighlightedLabel = nullptr;
    std::vector<UILabel*> mLabelList;
    std::vector<std::string> mLabelItems;
    float mBgBorder = 0.0f;
    // The kind of font the older field held; only the settings check reads it.
    bool mUseDynamicFont = false;
    // A closed list's object fading out, and when it goes.
    GameObject* mClosing = nullptr;
    float mClosingAt = 0.0f;
    // The open list's label handlers, taken off when it closes or the
    // control goes (the list is a child of the control's parent).
    UISubscriptions mSubscriptions;
};
} // namespace UI
