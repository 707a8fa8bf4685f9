/*
 * Translates between key codes and key names, as the default axes and the stored button fields
 * require. Both directions share one table: filling it first assigns names to codes, then derives
 * the reverse map from the result. Lookups go through Table(), which builds the table when there
 * is none, also after a clean-up.
 */
#include "Runtime/Objects/Input/KeyCodes.h"

#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

namespace
{
struct KeyNameTable
{
    std::map<int, std::string> codeToName;
    std::unordered_map<std::string, int> nameToCode;
};

KeyNameTable* s_Table = nullptr;

void Insert(KeyNameTable& table, int code, const std::string& name)
{
    // emplace keeps the first name given to a code; a later one for the same code is dropped.
    table.codeToName.emplace(code, name);
}

KeyNameTable& Table()
{
    InitializeKeyNameTable();
    return *s_Table;
}
} // namespace

void InitializeKeyNameTable()
{
    if (s_Table != nullptr)
        return;
    KeyNameTable& table = *(s_Table = new KeyNameTable());
    Insert(table, 8, "backspace");
    Insert(table, 9, "tab");
    Insert(table, 12, "clear");
    Insert(table, 13, "return");
    Insert(table, 19, "pause");
    Insert(table, 27, "escape");
    Insert(table, 32, "space");
    Insert(table, 127, "delete");
    for (int c = 33; c <= 64; ++c)
    {
        if (c != 37)
            Insert(table, c, std::string(1, char(c)));
    }
    for (int c = 91; c <= 96; ++c)
        Insert(table, c, std::string(1, char(c)));
    // Letters go by their lowercase names; codes 65 to 90 stay unnamed, so "A" finds no key.
    for (int c = 97; c <= 122; ++c)
        Insert(table, c, std::string(1, char(c)));
    for (int i = 0; i < 96; ++i)
        Insert(table, 160 + i, "world " + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        Insert(table, 256 + i, "[" + std::to_string(i) + "]");
    // Position in the array decides the code: "up" is entry 7, so 266 + 7 = 273. Reordering would
    // change codes.
    const char* const keypad[] = {"[.]",  "[/]",   "[*]",  "[-]",    "[+]",  "enter", "equals",  "up",
                                  "down", "right", "left", "insert", "home", "end",   "page up", "page down"};
    for (int i = 0; i < int(std::size(keypad)); ++i)
        Insert(table, 266 + i, keypad[i]);
    for (int i = 1; i <= 15; ++i)
        Insert(table, 281 + i, "f" + std::to_string(i));
    // These 23 names fill 300 to 322, right up to the first mouse code. One more would claim 323
    // first, and "mouse 0" would be dropped.
    const char* const modifiers[] = {"numlock",     "caps lock", "scroll lock", "right shift", "left shift",   "right ctrl",
                                     "left ctrl",   "right alt", "left alt",    "right cmd",   "left cmd",     "left super",
                                     "right super", "alt gr",    "compose",     "help",        "print screen", "sys req",
                                     "break",       "menu",      "power",       "euro",        "undo"};
    for (int i = 0; i < int(std::size(modifiers)); ++i)
        Insert(table, 300 + i, modifiers[i]);
    for (int i = 0; i < kKeyCodeMouseButtonCount; ++i)
        Insert(table, kKeyCodeMouse0 + i, "mouse " + std::to_string(i));
    char buffer[100];
    for (int joystick = 0; joystick < kJoystickCount; ++joystick)
    {
        for (int button = 0; button < kJoystickButtonsPerJoystick; ++button)
        {
            if (joystick == 0)
                std::snprintf(buffer, sizeof(buffer), "joystick button %d", button);
            else
                std::snprintf(buffer, sizeof(buffer), "joystick %d button %d", joystick, button);
            // For example, joystick 2 button 3 is 330 + 20 x 2 + 3 = 373.
            Insert(table, JoystickButtonKeyCode(joystick, button), buffer);
        }
    }
    // Ascending code order: a later code with the same name would win.
    for (const auto& [code, name] : table.codeToName)
        table.nameToCode[name] = code;
}

void CleanupKeyNameTable()
{
    delete s_Table;
    // Null makes the next lookup build a new table. References that KeyCodeToString returned from
    // the old one are no longer valid.
    s_Table = nullptr;
}

int StringToKeyCode(const std::string& name)
{
    const KeyNameTable& table = Table();
    auto it = table.nameToCode.find(name);
    return it == table.nameToCode.end() ? 0 : it->second;
}

const std::string& KeyCodeToString(int keyCode)
{
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::string s_Empty;
    const KeyNameTable& table = Table();
    auto it = table.codeToName.find(keyCode);
    return it == table.codeToName.end() ? s_Empty : it->second;
}

int GetKeyNameCount()
{
    return int(Table().codeToName.size());
}
