/*
 * Edits the text of one field as UTF-16 units, with the selection held as two indices: pos is the
 * moving end, selectPos the anchor, and equal values mean no selection. HandleKeyEvent turns key
 * codes into cursor moves and edits; typed or pasted text enters through ReplaceSelection, which
 * first runs DeleteSelection. An edit builds a new string and stores it in content, so content and
 * style must be set first, as New does. Undo state is taken by the key handler, not by the editing
 * methods, so code that calls Paste or ReplaceSelection directly must call SaveBackup beforehand
 * to make the change undoable.
 */
#include "scripting-api/gui/TextEditor.h"

#include <algorithm>
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Interface/imgui/InputEvent.h"
#include "scripting-api/gui/GUIContentNative.h"

namespace VelkoEngine
{
using Trellis::ScriptString;

namespace
{
// Copies by explicit length, so a zero unit inside the text does not cut it short. Null throws
// instead of counting as empty.
std::u16string Units(ScriptString* s)
{
    if (s == nullptr)
        throw Trellis::NullReferenceException();
    return std::u16string(Trellis::GetStringChars(s), size_t(Trellis::GetStringLength(s)));
}

ScriptString* FromUnits(const std::u16string& units)
{
    return Trellis::NewStringUTF16(units.data(), units.size());
}

// Key codes of the editing keys.
constexpr int kKeyBackspace = 8, kKeyDelete = 127, kKeyUp = 273, kKeyDown = 274, kKeyRight = 275, kKeyLeft = 276, kKeyHome = 278,
              kKeyEnd = 279, kKeyA = 97, kKeyC = 99, kKeyV = 118, kKeyX = 120, kKeyZ = 122;
} // namespace

TextEditor* TextEditor::New()
{
    TextEditor* e = Trellis::New<TextEditor>();
    e->content = GUIContent::New();
    e->style = GUIStyle::none();
    e->scrollOffset = Vector2(0, 0);
    e->m_iAltCursorPos = -1;
    return e;
}

ScriptString* TextEditor::text()
{
    return content->m_Text;
}

void TextEditor::set_text(ScriptString* value)
{
    // Null is stored as an empty string because Units throws on null in later edits.
    content->m_Text = value != nullptr ? value : Trellis::NewString("");
    const int32_t length = Trellis::GetStringLength(content->m_Text);
    // Shorter text pulls both ends back: with pos 8, setting a text of length 2 leaves pos at 2.
    pos = std::min(pos, length);
    selectPos = std::min(selectPos, length);
}

void TextEditor::ClearCursorPos()
{
    hasHorizontalCursorPos = false;
    m_iAltCursorPos = -1;
}

void TextEditor::OnFocus()
{
    if (multiline)
        pos = selectPos = 0;
    else
        SelectAll();
    m_HasFocus = true;
}

void TextEditor::SelectAll()
{
    pos = 0;
    // The anchor goes to the end and the cursor to the start, so a following Shift+Right shrinks
    // the selection from its left side.
    selectPos = Trellis::GetStringLength(content->m_Text);
    ClearCursorPos();
}

// Clamps both ends to the text before comparing them, so a false result also tells the caller that
// pos equals selectPos and the text is unchanged.
bool TextEditor::DeleteSelection()
{
    std::u16string units = Units(content->m_Text);
    const int32_t length = int32_t(units.size());
    pos = std::min(pos, length);
    selectPos = std::min(selectPos, length);
    if (pos == selectPos)
        return false;
    const int32_t a = std::min(pos, selectPos), b = std::max(pos, selectPos);
    units.erase(size_t(a), size_t(b - a));
    content->m_Text = FromUnits(units);
    pos = selectPos = a;
    ClearCursorPos();
    return true;
}

void TextEditor::ReplaceSelection(ScriptString* replace)
{
    // Checked before the deletion, so a null argument throws with the text and selection intact.
    if (replace == nullptr)
        throw Trellis::NullReferenceException();
    // Leaves pos at the start of the removed range, which is the insertion point. In "abcdef" with
    // pos 4 and selectPos 1, inserting "XY" goes through "aef" to "aXYef" and ends with pos 3.
    DeleteSelection();
    std::u16string units = Units(content->m_Text);
    const std::u16string inserted = Units(replace);
    units.insert(size_t(std::clamp(pos, 0, int32_t(units.size()))), inserted);
    content->m_Text = FromUnits(units);
    pos = selectPos = pos + int32_t(inserted.size());
    ClearCursorPos();
    UpdateScrollOffset();
    m_TextHeightPotentiallyChanged = true;
}

void TextEditor::UpdateScrollOffset()
{
    // Measured in a rectangle at the origin, so the result does not depend on where the field lies
    // and can be compared with scrollOffset.
    graphicalCursorPos = style->GetCursorPixelPosition(Rect(0, 0, position.width(), position.height()), content, pos);
    RectOffset* padding = style->padding();
    const Rect inner = padding->Remove(position);
    const Vector2 size(style->CalcSize(content).x, style->CalcHeight(content, position.width()));
    if (size.x < position.width())
        scrollOffset.x = 0.0f;
    else
    {
        // Scrolls just far enough to show the cursor: at x 150 with inner width 100 and offset 0,
        // the offset becomes 50.
        if (graphicalCursorPos.x + 1.0f > scrollOffset.x + inner.width())
            scrollOffset.x = graphicalCursorPos.x - inner.width();
        if (graphicalCursorPos.x < scrollOffset.x + float(padding->left()))
            scrollOffset.x = graphicalCursorPos.x - float(padding->left());
    }
    if (size.y < inner.height())
    {
        scrollOffset.y = 0.0f;
        return;
    }
    const float lineHeight = style->lineHeight();
    if (graphicalCursorPos.y + lineHeight > scrollOffset.y + inner.height() + float(padding->top()))
        scrollOffset.y = graphicalCursorPos.y - inner.height() - float(padding->top()) + lineHeight;
    if (graphicalCursorPos.y < scrollOffset.y + float(padding->top()))
        scrollOffset.y = graphicalCursorPos.y - float(padding->top());
    if (scrollOffset.y > 0.0f && size.y - scrollOffset.y < inner.height())
        scrollOffset.y = size.y - inner.height() - float(padding->top()) - float(padding->bottom());
    // The step above can go below zero: height 42, inner height 40 and paddings of 2 and 2 give
    // -2, which becomes 0.
    scrollOffset.y = std::max(scrollOffset.y, 0.0f);
}

ScriptString* TextEditor::SelectedText()
{
    const std::u16string units = Units(content->m_Text);
    const int32_t length = int32_t(units.size());
    // Clamps into locals, so reading the selection leaves pos and selectPos as they are.
    const int32_t a = std::clamp(std::min(pos, selectPos), 0, length), b = std::clamp(std::max(pos, selectPos), 0, length);
    return FromUnits(units.substr(size_t(a), size_t(b - a)));
}

void TextEditor::Copy()
{
    // An empty selection keeps the clipboard's current content, and a password field does not hand
    // its text out.
    if (pos == selectPos || isPasswordField)
        return;
    GUIUtility::set_systemCopyBuffer(SelectedText());
}

ScriptString* TextEditor::ReplaceNewlinesWithSpaces(ScriptString* value)
{
    std::u16string units = Units(value);
    std::u16string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        // A carriage return and line feed pair counts as one break, so "a\r\nb" becomes "a b" with
        // a single space.
        if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
        {
            out.push_back(u' ');
            ++i;
        }
        else if (units[i] == u'\n' || units[i] == u'\r')
            out.push_back(u' ');
        else
            out.push_back(units[i]);
    }
    return FromUnits(out);
}

bool TextEditor::Paste()
{
    ScriptString* value = GUIUtility::systemCopyBuffer();
    // Returns before ReplaceSelection, which would delete the selection even for an empty
    // insertion.
    if (Trellis::GetStringLength(value) == 0)
        return false;
    if (!multiline)
        value = ReplaceNewlinesWithSpaces(value);
    ReplaceSelection(value);
    return true;
}

void TextEditor::SaveBackup()
{
    oldText = content->m_Text;
    oldPos = pos;
    oldSelectPos = selectPos;
}

// Swaps the current state with the backup, so there is one level of undo and a second call without
// a new SaveBackup redoes the change.
void TextEditor::Undo()
{
    if (oldText == nullptr)
        return;
    ScriptString* redoText = content->m_Text;
    const int32_t redoPos = pos, redoSelect = selectPos;
    content->m_Text = oldText;
    pos = oldPos;
    selectPos = oldSelectPos;
    oldText = redoText;
    oldPos = redoPos;
    oldSelectPos = redoSelect;
}

void TextEditor::MoveCursorToPosition(const Vector2& p)
{
    pos = selectPos = style->GetCursorStringIndex(position, content, p);
    ClearCursorPos();
}

void TextEditor::SelectToPosition(const Vector2& p)
{
    pos = style->GetCursorStringIndex(position, content, p);
    ClearCursorPos();
}

bool TextEditor::HandleKeyEvent(int32_t keyCode, int32_t modifiers)
{
    const bool shift = (modifiers & kModifierShift) != 0;
    const bool command = (modifiers & (kModifierControl | kModifierCommand)) != 0;
    const int32_t length = Trellis::GetStringLength(content->m_Text);
    // Moves the cursor within 0 to length; with Shift held the anchor stays put, which extends or
    // shrinks the selection.
    auto move = [&](int32_t to)
    {
        pos = std::clamp(to, 0, length);
        if (!shift)
            selectPos = pos;
        ClearCursorPos();
    };
    if (command)
    {
        switch (keyCode)
        {
        case kKeyA:
            SelectAll();
            return true;
        case kKeyC:
            Copy();
            return true;
        case kKeyX:
            // Leaves before SaveBackup so that a cut with nothing to do keeps the earlier undo
            // state; the key still counts as handled.
            if (pos == selectPos || isPasswordField)
                return true;
            SaveBackup();
            Copy();
            DeleteSelection();
            return true;
        case kKeyV:
            SaveBackup();
            Paste();
            return true;
        case kKeyZ:
            Undo();
            return true;
        default:
            // Other keys fall through to the switch below, so Control or Command with an arrow
            // acts like the plain arrow.
            break;
        }
    }
    switch (keyCode)
    {
    case kKeyLeft:
        // Without Shift, an existing selection collapses to its left edge: pos 5 and selectPos 2
        // give 2, not 4.
        move(pos != selectPos && !shift ? std::min(pos, selectPos) : pos - 1);
        return true;
    case kKeyRight:
        move(pos != selectPos && !shift ? std::max(pos, selectPos) : pos + 1);
        return true;
    case kKeyHome:
    case kKeyUp:
        move(0);
        return true;
    case kKeyEnd:
    case kKeyDown:
        move(length);
        return true;
    case kKeyBackspace:
        SaveBackup();
        if (!DeleteSelection() && pos > 0)
        {
            // With no selection, one unit before the cursor is selected and removed: pos 3 deletes
            // the range 2 to 3 and ends at 2.
            selectPos = pos - 1;
            DeleteSelection();
        }
        return true;
    case kKeyDelete:
        SaveBackup();
        // The length read at the top still holds here, because a false result means nothing was
        // removed.
        if (!DeleteSelection() && pos < length)
        {
            selectPos = pos + 1;
            DeleteSelection();
        }
        return true;
    default:
        return false;
    }
}

namespace
{
const Trellis::ClassRegistrationOf<TextEditor> s_TextEditorClass(kEngineImageName, "VelkoEngine", "TextEditor", [](auto&) {});
} // namespace
} // namespace VelkoEngine
