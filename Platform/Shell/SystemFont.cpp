/*
 * Looks an installed font up by name through fontconfig and gives its file path. GetSystemFontPath
 * tries the PostScript name, then the full name, then the family, and the first that yields a file
 * wins. The fontconfig calls run under one lock, and the helpers hand back copied strings, since
 * the patterns they read from are destroyed.
 */
#include "Platform/Shell/SystemFont.h"

#include <fontconfig/fontconfig.h>
#include <mutex>

namespace
{
std::mutex s_FontLock;

std::string FileOf(FcPattern* font)
{
    // The string belongs to the pattern; the copy returned outlives it.
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return std::string();
    return reinterpret_cast<const char*>(file);
}

// The smallest file path among the fonts whose `property` is the name, so
// that the answer does not depend on the order fonts were found in.
std::string FindByProperty(FcConfig* config, const char* property, const std::string& name)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name.c_str()));
    // The property list is variadic and ends at a null pointer; the cast makes sure a pointer is
    // passed.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    std::string best;
    if (fonts != nullptr)
    {
        for (int i = 0; i < fonts->nfont; ++i)
        {
            const std::string file = FileOf(fonts->fonts[i]);
            if (!file.empty() && (best.empty() || file < best))
                best = file;
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return best;
}

// The configuration's best face of the family, when it really is that family
// (matching always yields some font).
std::string FindFamilyFace(FcConfig* config, const std::string& name)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // FcFontMatch expects a pattern that has been through both substitutions.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    if (match != nullptr)
    {
        FcChar8* family = nullptr;
        // A font can carry several family names, so they are compared in turn. When the family is
        // not installed the match is some other font, no name fits and the path stays empty.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        {
            if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(name.c_str())) == 0)
            {
                file = FileOf(match);
                break;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}
} // namespace

std::string GetSystemFontPath(const std::string& fontName)
{
    if (fontName.empty())
        return std::string();
    std::lock_guard<std::mutex> lock(s_FontLock);
    if (!FcInit())
        return std::string();
    // The current configuration remains fontconfig's own, so it is not destroyed here.
    FcConfig* config = FcConfigGetCurrent();
    std::string file = FindByProperty(config, FC_POSTSCRIPT_NAME, fontName);
    if (file.empty())
        file = FindByProperty(config, FC_FULLNAME, fontName);
    if (file.empty())
        file = FindFamilyFace(config, fontName);
    return file;
}
