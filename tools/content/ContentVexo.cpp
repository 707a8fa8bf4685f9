#include "tools/content/ContentVexo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kits/sprite/vexoRecipes.h"
#include "kits/sprite/vexoStoredForm.h"

bool ExpandVexoRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error)
{
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
        {
            if (object.className != "TextAsset")
                continue;
            auto named = std::find_if(object.fields.begin(), object.fields.end(),
                                      [](const ContentField& f) { return f.path == "vexoCollection" || f.path == "vexoFont"; });
            if (named == object.fields.end())
                continue;
            const std::string location = ContentLocation(object.source, named->line);
            const std::string& name = named->value.text;
            if (!IsContentRelativePath(named->value))
            {
                error = location + ": " + named->path + " wants a recipe file under content/";
                return false;
            }
            std::ifstream stream(std::filesystem::path(contentFolder) / name, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            if (!stream.is_open())
            {
                error = location + ": \"" + name + "\" could not be read";
                return false;
            }
            std::vector<uint8_t> bytes;
            if (named->path == "vexoCollection")
            {
                VexoKit::vexoSpriteCollectionData collection;
                if (!VexoKit::ParseCollectionRecipe(text, name, collection, error))
                    return false;
                bytes = VexoKit::WriteStoredCollection(collection);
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
