#pragma once

#include <string>
#include <vector>

#include "kits/ui/BetterList.h"
#include "kits/ui/UIBehaviour.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UISubscriptions.h"

namespace UI
{
class UILabel;
class UIProgressBar;

// A scrolling list of paragraphs shown in one label: a log (read from the
// top) or a chat (read from the bottom), with a bounded history.
class UITextList : public UIBehaviour, public UIEventReceiver
{
public:
    enum class Style : int32_t
    {
        Text = 0,
        Chat = 1,
    };
    struct Paragraph
    {
        std::string text;
        std::vector<std::string> lines;
    };

    UILabel* textLabel = nullptr;
    // Drives and shows the scroll position when set.
    UIProgressBar* scrollBar = nullptr;
    Style style = Style::Text;
    int paragraphHistory = 50;

    void Add(const std::string& text) { Add(text, true); }
    void Clear();
    float scrollValue() const { return mScroll; }
    void set_scrollValue(float value);
    bool isValid() const;
    const BetterList<Paragraph*>& paragraphs() const { return mParagraphs; }
    void OnScroll(float val);
    void OnDrag(const Vector2& delta);
    // The scroll bar's change: the list follows the running bar's value.
    void OnScrollBar();
    // The UI camera's wheel and drag over the list.
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void Add(const std::string& text, bool updateVisible);
    float lineHeight() const;
    int scrollHeight() const;
    void Rebuild();
    void UpdateVisibleText();

private:
    BetterList<Paragraph*> mParagraphs;
    float mScroll = 0.0f;
    int mTotalLines = 0;
    int mLastWidth = 0;
    int mLastHeight = 0;
    // The scroll bar's change entry, taken off when the list goes alone.
    UISubscriptions mSubscriptions;
};
} // namespace UI
