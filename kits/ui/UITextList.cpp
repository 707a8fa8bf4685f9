#include "kits/ui/UITextList.h"

#include <algorithm>
#include <cmath>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/WexelText.h"

namespace UI
{
bool UITextList::isValid() const
{
    return textLabel != nullptr && bool(textLabel->ambigiousFont());
}

float UITextList::lineHeight() const
{
    return textLabel != nullptr ? float(textLabel->fontSize() + textLabel->spacingY()) : 20.0f;
}

int UITextList::scrollHeight() const
{
    if (!isValid())
        return 0;
    const int visible = int(std::floor(float(textLabel->height()) / lineHeight()));
    return std::max(0, mTotalLines - visible);
}

void UITextList::Clear()
{
    for (Paragraph* p : mParagraphs)
        delete p;
    mParagraphs.Clear();
    // Else the scroll range would answer the old lines until the next rebuild.
    mTotalLines = 0;
    UpdateVisibleText();
}

void UITextList::OnDestroy()
{
    for (Paragraph* p : mParagraphs)
        delete p;
    mParagraphs.Clear();
}

void UITextList::Start()
{
    if (textLabel == nullptr)
    {
        std::vector<UILabel*> labels;
        UIBehaviour::GetInChildren<UILabel>(transform(), true, labels);
        if (!labels.empty())
            textLabel = labels.front();
    }
    if (scrollBar != nullptr)
        mSubscriptions.Add(*scrollBar, &UIProgressBar::onChange, [this] { OnScrollBar(); });
    if (textLabel == nullptr)
        return;
    textLabel->set_overflowMethod(UILabel::Overflow::ClampContent);
    if (style == Style::Chat)
    {
        textLabel->set_pivot(Pivot::BottomLeft);
        set_scrollValue(1.0f);
    }
    else
    {
        textLabel->set_pivot(Pivot::TopLeft);
        set_scrollValue(0.0f);
    }
}

void UITextList::Update()
{
    if (isValid() && (textLabel->width() != mLastWidth || textLabel->height() != mLastHeight))
    {
        mLastWidth = textLabel->width();
        mLastHeight = textLabel->height();
        Rebuild();
    }
}

void UITextList::set_scrollValue(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (!isValid() || mScroll == value)
        return;
    if (scrollBar != nullptr)
        scrollBar->set_value(value);
    else
    {
        mScroll = value;
        UpdateVisibleText();
    }
}

void UITextList::OnScrollBar()
{
    if (UIProgressBar::current == nullptr)
        return;
    mScroll = UIProgressBar::current->value();
    UpdateVisibleText();
}

void UITextList::OnScroll(float val)
{
    const int sh = scrollHeight();
    if (sh != 0)
        set_scrollValue(mScroll - val * lineHeight() / float(sh));
}

void UITextList::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (name == "OnScroll" && std::holds_alternative<float>(arg))
        OnScroll(std::get<float>(arg));
    else if (name == "OnDrag" && std::holds_alternative<Vector2>(arg))
        OnDrag(std::get<Vector2>(arg));
}

void UITextList::OnDrag(const Vector2& delta)
{
    const int sh = scrollHeight();
    if (sh != 0)
        set_scrollValue(mScroll + (delta.y / lineHeight()) / float(sh));
}

void UITextList::Add(const std::string& text, bool)
{
    Paragraph* ce;
    // A history of none or less still shows the newest paragraph.
    if (mParagraphs.size < paragraphHistory || mParagraphs.size == 0)
        ce = new Paragraph();
    else
    {
        ce = mParagraphs.buffer[0];
        mParagraphs.RemoveAt(0);
    }
    ce->text = text;
    mParagraphs.Add(ce);
    Rebuild();
}

void UITextList::Rebuild()
{
    if (!isValid())
        return;
    textLabel->UpdateWexelText();
    WexelText::rectHeight = 1000000;
    mTotalLines = 0;
    bool all = true;
    for (Paragraph* p : mParagraphs)
    {
        WString wrapped;
        if (!WexelText::WrapText(ToWString(p->text), wrapped))
        {
            mTotalLines = 0;
            all = false;
            break;
        }
        p->lines.clear();
        const std::string final = ToUTF8(wrapped);
        size_t from = 0;
        for (;;)
        {
            const size_t at = final.find('\n', from);
            p->lines.push_back(final.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos)
                break;
            from = at + 1;
        }
        mTotalLines += int(p->lines.size());
    }
    if (all)
    {
        mTotalLines = 0;
        for (Paragraph* p : mParagraphs)
            mTotalLines += int(p->lines.size());
    }
    if (auto* bar = dynamic_cast<UIScrollBar*>(scrollBar))
        bar->set_barSize(mTotalLines == 0 ? 1.0f : 1.0f - float(scrollHeight()) / float(mTotalLines));
    UpdateVisibleText();
}

void UITextList::UpdateVisibleText()
{
    if (!isValid())
        return;
    if (mTotalLines == 0)
    {
        textLabel->set_text("");
        return;
    }
    const int visible = int(std::floor(float(textLabel->height()) / lineHeight()));
    const int sh = std::max(0, mTotalLines - visible);
    int skip = std::max(0, Mathf::RoundToInt(mScroll * float(sh)));
    std::string text;
    int taken = 0;
    for (Paragraph* p : mParagraphs)
        for (const std::string& line : p->lines)
        {
            if (skip > 0)
            {
                --skip;
                continue;
            }
            if (taken == visible)
                break;
            if (taken > 0)
                text += '\n';
            text += line;
            ++taken;
        }
    textLabel->set_text(text);
}

namespace
{
const ClassAttributes<UITextList> s_UITextListClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/Text List")};
} // namespace
} // namespace UI
