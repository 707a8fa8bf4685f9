/*
 * Gives the text tests font files, a record of reported messages, and fonts that clean up after
 * themselves. A test asks FontObjects for a font, which stays valid until that holder is
 * destroyed, and creates a ReportedMessages before the calls whose messages it wants to count.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Device/Textures/Texture2D.h"

inline const char* kLiberationSansPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
inline const char* kLiberationSansBoldPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";

// A path that cannot be opened gives an empty vector, not an error, so a missing font shows up
// only later, in the font made from it.
inline std::vector<char> ReadFontFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every message reported while it lives.
class ReportedMessages
{
public:
    // The lists are static and cleared here, so keep one instance alive at a time: a second would
    // empty the first one's record, and whichever dies first removes the hook for both.
    ReportedMessages()
    {
        Messages().clear();
        Contexts().clear();
        SetReportPreprocessHook(&Hook);
    }
    ~ReportedMessages() { SetReportPreprocessHook(nullptr); }
    const std::vector<std::string>& Get() const { return Messages(); }
    // Counts messages, not occurrences: one that contains the part twice adds 1.
    int Count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& m : Messages())
            n += m.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // The instance ids of the objects the messages named, one a message.
    const std::vector<int32_t>& ContextIDs() const { return Contexts(); }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static std::vector<int32_t>& Contexts()
    {
        static std::vector<int32_t> contexts;
        return contexts;
    }
    // The hook is a plain function pointer with no object behind it, which is why the lists are
    // static. Both grow together, so entry i of each belongs to the same message.
    static void Hook(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t context)
    {
        Messages().push_back(message);
        Contexts().push_back(context);
    }
};

// Fonts made for a test and destroyed after it.
class FontObjects
{
public:
    ~FontObjects()
    {
        // Goes in order of creation, so a dynamic font is destroyed before its texture.
        for (Object* o : m_Objects)
            DestroyObjectWithChecks(o, true);
    }
    // The font is reset but not woken: the caller sets its fields first and then calls
    // AwakeAfterLoad. It belongs to this holder, so the caller must not destroy it.
    Font* Make()
    {
        Font* f = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic()));
        Object::AllocateInstanceID(f);
        f->Reset();
        m_Objects.push_back(f);
        return f;
    }
    // An empty texture for a dynamic font's glyphs.
    Texture2D* MakeTexture()
    {
        auto* t = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
        Object::AllocateInstanceID(t);
        t->Reset();
        t->SetName("Font Texture");
        m_Objects.push_back(t);
        return t;
    }
    // A dynamic font over the given file, woken as if just created.
    Font* MakeDynamic(const char* path, int size, const char* name = "Test Font")
    {
        Font* f = Make();
        f->SetName(name);
        f->m_ConvertCase = Font::kDynamicFont;
        f->m_FontSize = size;
        f->m_FontData = ReadFontFile(path);
        f->m_FontNames = {"Arial"};
        f->m_Texture = MakeTexture();
        // Comes last, so that waking sees the font data, size and texture set above.
        f->AwakeAfterLoad(kAwakeDefault);
        return f;
    }

private:
    std::vector<Object*> m_Objects;
};
