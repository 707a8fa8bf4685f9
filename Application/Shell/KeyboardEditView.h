#pragma once

#include <memory>

#include "Application/Shell/KeyboardDelegate.h"

struct TouchView;

// The keyboard's edit view as the window shows it: the toolbar above the
// keyboard with the one-line field, Done and Cancel, or the multi-line text
// view. Main thread.

// Where its parts lie, in game-view points (origin top left).
struct KeyboardEditViewLayout
{
    // The toolbar, or the text view.
    KeyboardRect view;
    // One line only: the field and the two buttons inside the toolbar.
    KeyboardRect field;
    KeyboardRect done;
    KeyboardRect cancel;
};
KeyboardEditViewLayout LayoutKeyboardEditView(const KeyboardDelegate& keyboard);

enum KeyboardEditViewPart
{
    kEditViewNothing = 0,
    kEditViewField,
    kEditViewDone,
    kEditViewCancel,
    kEditViewText,
};
// What a point of the game view falls on: nothing unless the edit view shows.
int HitKeyboardEditView(float x, float y);

// A touch that begins at the point: the toolbar's view when it falls on the
// toolbar (its touches never reach the game), else null.
std::shared_ptr<const TouchView> KeyboardToolbarViewAt(float x, float y);
// A touch on the toolbar ended at the point: Done and Cancel act.
void KeyboardToolbarTouchEnded(float x, float y);

// Draws the shown edit view over the framebuffer, whose pixels are the game
// view's: the toolbar (light, with a hairline on top), the field (white,
// rounded, the text or the grey placeholder, bullets for secure entry, the
// caret, the clear button while it holds text), Done and Cancel; or the
// text view's lines. False (nothing drawn) when nothing shows, or without a
// font or a GL context that can blit.
bool DrawKeyboardEditView(int pixelWidth, int pixelHeight, unsigned framebuffer);
