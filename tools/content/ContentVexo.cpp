#include "tools/content/ContentVexo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kits/sprite/vexoRecipes.h"
#include "kits/sprite/vexoStoredForm.h"

namespace
{
// A recipe file under the content folder, or false naming where it was asked for.
bool ReadVexoRecipe(const std::string& contentFolder, const std::string& name, const std::string& location, std::string& text,
                    std::string& error)
{
    std::ifstream stream(std::filesystem::path(contentFolder) / name, std::ios::binary);
    text.assign((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (!stream.is_open() || name.find("..") != std::string::npos || std::filesystem::path(name).is_absolute())
    {
        error = location + ": \"" + name + "\" could not be read";
        return false;
    }
    return true;
}
} // namespace

bool ExpandVexoRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error)
{
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
        {
            if (object.className != "TextAsset")
                continue;
            auto named = std::find_if(object.fields.begin(), object.fields.end(),
                                      [](const ContentField& f)
                                      { return f.path == "vexoCollection" || f.path == "vexoFont" || f.path == "vexoAnimation"; });
            if (named == object.fields.end())
                continue;
            const std::string location = ContentLocation(object.source, named->line);
            const std::string& name = named->value.text;
            if (!IsContentRelativePath(named->value))
            {
                error = location + ": " + named->path + " wants a recipe file under content/";
                return false;
            }
            std::string text;
            if (!ReadVexoRecipe(contentFolder, name, location, text, error))
                return false;
            std::vector<uint8_t> bytes;
            if (named->path == "vexoCollection")
            {
                VexoKit::vexoSpriteCollectionData collection;
                if (!VexoKit::ParseCollectionRecipe(text, name, collection, error))
                    return false;
                bytes = VexoKit::WriteStoredCollection(collection);
            }
            else if (named->path == "vexoAnimation")
            {
                // The frames show a collection made from its own recipe.
                std::string collectionPath, collectionText;
                VexoKit::vexoSpriteCollectionData collection;
                VexoKit::vexoSpriteAnimation library;
                if (!VexoKit::AnimationRecipeCollection(text, name, collectionPath, error) ||
                    !ReadVexoRecipe(contentFolder, collectionPath, name, collectionText, error) ||
                    !VexoKit::ParseCollectionRecipe(collectionText, collectionPath, collection, error) ||
                    !VexoKit::ParseAnimationRecipe(text, name, collection, library, error))
                    return false;
                bytes = VexoKit::WriteStoredAnimation(library, {&collection});
            }
            else
            {
                VexoKit::vexoFontData font;
                if (!VexoKit::ParseFontRecipe(text, name, font, error))
                    return false;
                bytes = VexoKit::WriteStoredFont(font);
            }
            named->path = "m_Script";
            named->value.text.assign(bytes.begin(), bytes.end());
        }
    return true;
}
