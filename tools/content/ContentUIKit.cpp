/*
 * Validates the UI kit's recipe and table text while the content is expanded, so that malformed
 * data stops the run with a message instead of landing in an asset. ExpandUIKitRecipes hands three
 * field names and a checking callback to ExpandKitRecipeFields, which finds the fields and reads
 * the files. The callback picks a parser by field name, and CheckLocalizationTable does that job
 * for the CSV.
 */
#include "tools/content/ContentUIKit.h"

#include <vector>

#include "kits/ui/Localization.h"
#include "kits/ui/UIRecipes.h"
#include "tools/content/ContentVexo.h"

namespace
{
// The table's header names "KEY" and at least one language, every row has
// a key, and no row has more fields than the header.
bool CheckLocalizationTable(const std::string& text, const std::string& name, std::string& error)
{
    UI::ByteReader reader(std::vector<uint8_t>(text.begin(), text.end()));
    UI::BetterList<std::string>* header = reader.ReadCSV();
    if (header == nullptr || header->size < 2 || header->buffer[0] != "KEY")
    {
        error = name + ": a localization table starts with \"KEY\" and a column a language";
        return false;
    }
    const int columns = header->size;
    // The header counts as row 1, so the first data row is reported as row 2.
    int row = 1;
    for (UI::BetterList<std::string>* fields = reader.ReadCSV(); fields != nullptr; fields = reader.ReadCSV())
    {
        ++row;
        if (fields->size < 1 || fields->buffer[0].empty() || fields->size > columns)
        {
            error = name + ": row " + std::to_string(row) + " wants a key and at most one field a language";
            return false;
        }
    }
    return true;
}
} // namespace

bool ExpandUIKitRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error)
{
    return ExpandKitRecipeFields(
        description, contentFolder, {"uiAtlas", "uiBitmapFont", "uiLocalization"},
        [](const std::string& field, const std::string& name, const std::string& text, std::string& script, std::string& fail)
        {
            // The parsed sprites and glyphs are thrown away: parsing serves as the check, and the
            // asset receives the text unchanged.
            std::vector<UI::UISpriteData> sprites;
            UI::BMFont font;
            if ((field == "uiAtlas" && !UI::ParseAtlasRecipe(text, name, sprites, fail)) ||
                (field == "uiBitmapFont" && !UI::ParseBitmapFontRecipe(text, name, font, fail)) ||
                (field == "uiLocalization" && !CheckLocalizationTable(text, name, fail)))
                return false;
            script = text;
            return true;
        },
        error);
}
