#pragma once

#include <string>

#include "Runtime/Objects/Input/OnScreenKeyboard.h"

// The shell's on-screen keyboard as a test types on it: opening it takes the
// given text and shows it; the test sets its text, done and canceled.
struct FakeOnScreenKeyboard
{
    static inline std::string text;
    static inline bool done = false, canceled = false, shown = false;
    static void Open(int, bool, bool, bool, bool, const char* t, const char*)
    {
        text = t != nullptr ? t : "";
        done = canceled = false;
        shown = true;
    }
    static void Show() { shown = true; }
    static void Hide() { shown = false; }
    static void SetText(const std::string& t) { text = t; }
    static std::string GetText() { return text; }
    static bool Active() { return shown; }
    static bool Done() { return done; }
    static bool Canceled() { return canceled; }
    static void SetHideInput(bool) {}
    static const OnScreenKeyboardShell& Shell()
    {
        static const OnScreenKeyboardShell shell{&Open, &Show, &Hide, &SetText, &GetText, &Active, &Done, &Canceled, &SetHideInput};
        return shell;
    }
};

// Puts the fake in the shell's place for its length.
struct FakeOnScreenKeyboardScope
{
    const OnScreenKeyboardShell* saved = GetOnScreenKeyboardShell();
    FakeOnScreenKeyboardScope() { SetOnScreenKeyboardShell(&FakeOnScreenKeyboard::Shell()); }
    ~FakeOnScreenKeyboardScope() { SetOnScreenKeyboardShell(saved); }
    FakeOnScreenKeyboardScope(const FakeOnScreenKeyboardScope&) = delete;
    FakeOnScreenKeyboardScope& operator=(const FakeOnScreenKeyboardScope&) = delete;
};
