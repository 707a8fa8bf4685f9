#pragma once

#include <cstdint>

#include "scripting-api/Input/TouchScreenKeyboard.h"
#include "scripting-api/gui/GUI.h"

namespace VelkoEngine
{
enum class TextEditOp : int32_t
{
    MoveLeft,
    MoveRight,
    MoveUp,
    MoveDown,
    MoveLineStart,
    MoveLineEnd,
    MoveTextStart,
    MoveTextEnd,
    MovePageUp,
    MovePageDown,
    MoveGraphicalLineStart,
    MoveGraphicalLineEnd,
    MoveWordLeft,
    MoveWordRight,
    MoveParagraphForward,
    MoveParagraphBackward,
    MoveToStartOfNextWord,
    MoveToEndOfPreviousWord,
    SelectLeft,
    SelectRight,
    SelectUp,
    SelectDown,
    SelectTextStart,
    SelectTextEnd,
    SelectPageUp,
    SelectPageDown,
    ExpandSelectGraphicalLineStart,
    ExpandSelectGraphicalLineEnd,
    SelectGraphicalLineStart,
    SelectGraphicalLineEnd,
    SelectWordLeft,
    SelectWordRight,
    SelectToEndOfPreviousWord,
    SelectToStartOfNextWord,
    SelectParagraphBackward,
    SelectParagraphForward,
    Delete,
    Backspace,
    DeleteWordBack,
    DeleteWordForward,
    DeleteLineBack,
    Cut,
    Copy,
    Paste,
    SelectAll,
    SelectNone,
    ScrollStart,
    ScrollEnd,
    ScrollPageUp,
    ScrollPageDown,
};

// The editing state of one text field: text, cursor and selection, the
// style and rectangle that place the cursor, and the scroll offset.
struct TextEditor : Trellis::ScriptObject
{
    enum DblClickSnapping : uint8_t
    {
        WORDS = 0,
        PARAGRAPHS = 1,
    };
    TouchScreenKeyboard* keyboardOnScreen;
    int32_t pos;
    int32_t selectPos;
    int32_t controlID;
    GUIContent* content;
    GUIStyle* style;
    Rect position;
    bool multiline;
    bool hasHorizontalCursorPos;
    bool isPasswordField;
    bool m_HasFocus;
    Vector2 scrollOffset;
    bool m_TextHeightPotentiallyChanged;
    Vector2 graphicalCursorPos;
    Vector2 graphicalSelectCursorPos;
    bool m_MouseDragSelectsWholeWords;
    int32_t m_DblClickInitPos;
    DblClickSnapping m_DblClickSnap;
    bool m_bJustSelected;
    int32_t m_iAltCursorPos;
    Trellis::ScriptString* oldText;
    int32_t oldPos;
    int32_t oldSelectPos;

    static TextEditor* New();
    void ClearCursorPos();
    void OnFocus();
    void SelectAll();
    bool DeleteSelection();
    void ReplaceSelection(Trellis::ScriptString* replace);
    void UpdateScrollOffset();
    void Copy();
    static Trellis::ScriptString* ReplaceNewlinesWithSpaces(Trellis::ScriptString* value);
    bool Paste();

    // What a text field does with a key press: moves, selects, deletes,
    // copies, cuts, pastes or undoes; true when it handled the key.
    bool HandleKeyEvent(int32_t keyCode, int32_t modifiers);
    // Remembers the text and selection for the next undo.
    void SaveBackup();
    void Undo();
    Trellis::ScriptString* text();
    void set_text(Trellis::ScriptString* value);
    Trellis::ScriptString* SelectedText();
    // Cursor to the index under a point (in the field's rectangle).
    void MoveCursorToPosition(const Vector2& cursorPosition);
    void SelectToPosition(const Vector2& cursorPosition);
};
} // namespace VelkoEngine
