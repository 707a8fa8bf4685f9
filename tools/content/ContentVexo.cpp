#include "tools/content/ContentVexo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kits/sprite/vexoRecipes.h"
#include "kits/sprite/vexoStoredForm.h"

bool ReadKitRecipe(const std::string& contentFolder, const std::string& name, const std::string& location, std::string& text,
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

bool ExpandKitRecipeFields(ContentDescription& description, const std::string& contentFolder, std::initializer_list<const char*> fields,
                           const KitRecipeExpander& expand, std::string& error)
{
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
        {
            if (object.className != "TextAsset")
                continue;
            auto named =
                std::find_if(object.fields.begin(), object.fields.end(),
                             [&](const ContentField& f)
                             { return std::any_of(fields.begin(), fields.end(), [&](const char* field) { return f.path == field; }); });
            if (named == object.fields.end())
                continue;
            const std::string location = ContentLocation(object.source, named->line);
            const std::string name = named->value.text;
            if (!IsContentRelativePath(named->value))
            {
                error = location + ": " + named->path + " wants a recipe file under content/";
                return false;
            }
            std::string text, script;
            if (!ReadKitRecipe(contentFolder, name, location, text, error) || !expand(named->path, name, text, script, error))
                return false;
            named->path = "m_Script";
            named->value.text = std::move(script);
        }
    return true;
}

bool ExpandVexoRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error)
{
    return ExpandKitRecipeFields(
        description, contentFolder, {"vexoCollection", "vexoFont", "vexoAnimation"},
        [&](const std::string& field, const std::string& name, const std::string& text, std::string& script, std::string& fail)
        {
            std::vector<uint8_t> bytes;
            if (field == "vexoCollection")
            {
                VexoKit::vexoSpriteCollectionData collection;
                if (!VexoKit::ParseCollectionRecipe(text, name, collection, fail))
                    return false;
                bytes = VexoKit::WriteStoredCollection(collection);
            }
            else if (field == "vexoAnimation")
            {
                // The frames show a collection made from its own recipe.
                std::string collectionPath, collectionText;
                VexoKit::vexoSpriteCollectionData collection;
                VexoKit::vexoSpriteAnimation library;
                if (!VexoKit::AnimationRecipeCollection(text, name, collectionPath, fail) ||
                    !ReadKitRecipe(contentFolder, collectionPath, name, collectionText, fail) ||
                    !VexoKit::ParseCollectionRecipe(collectionText, collectionPath, collection, fail) ||
                    !VexoKit::ParseAnimationRecipe(text, name, collection, library, fail))
                    return false;
                bytes = VexoKit::WriteStoredAnimation(library, {&collection});
            }
            else
            {
                VexoKit::vexoFontData font;
                if (!VexoKit::ParseFontRecipe(text, name, font, fail))
                    return false;
                bytes = VexoKit::WriteStoredFont(font);
            }
            script.assign(bytes.begin(), bytes.end());
            return true;
        },
        error);
}
