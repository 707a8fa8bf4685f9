/*
 * Rewrites the description so that a Font naming a font file carries that file's bytes and has a
 * glyph texture and a material to refer to. ExpandFontFiles edits such a font's fields in place
 * and collects the companion objects, each with the file it belongs to, then appends them once the
 * walk over all objects is done. Fonts refer to their companions by name, so references can be
 * resolved only after it has run.
 */
#include "tools/content/ContentFonts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
const char kFontFolder[] = "/usr/share/fonts/truetype";

ContentField Field(const std::string& path, ContentValue::Kind kind, const std::string& text, int line)
{
    ContentField field;
    field.path = path;
    field.line = field.value.line = line;
    field.value.kind = kind;
    field.value.text = text;
    return field;
}

bool HasField(const ContentObject& object, const std::string& path)
{
    // Whole paths are compared, so a field set below the asked path does not count as the path
    // itself.
    return std::any_of(object.fields.begin(), object.fields.end(), [&](const ContentField& f) { return f.path == path; });
}
} // namespace

bool ExpandFontFiles(ContentDescription& description, std::string& error)
{
    // Appending to file.objects inside the loops could move the vector under the running iteration
    // and the object reference, so additions wait here. The file pointers stay valid because
    // description.files itself is not resized.
    std::vector<std::pair<ContentFile*, ContentObject>> added;
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
        {
            if (object.className != "Font")
                continue;
            auto named = std::find_if(object.fields.begin(), object.fields.end(), [](const ContentField& f) { return f.path == "fontFile"; });
            if (named == object.fields.end())
                continue;
            const std::string location = ContentLocation(object.source, named->line);
            const std::string& name = named->value.text;
            // Only files of the font packages: no way out of their folder.
            if (!IsContentRelativePath(named->value))
            {
                error = location + ": fontFile wants a path under " + kFontFolder;
                return false;
            }
            const std::filesystem::path path = std::filesystem::path(kFontFolder) / name;
            std::ifstream stream(path, std::ios::binary);
            // The extra parentheses keep this from being parsed as a function declaration.
            std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            // An empty file is refused with the same message as one that cannot be opened.
            if (!stream.is_open() || bytes.empty())
            {
                error = location + ": \"" + path.string() + "\" could not be read (is fonts-liberation installed?)";
                return false;
            }
            // Copied out first because the erase invalidates both the iterator and the name
            // reference. The fields made below carry this line, so later errors about them point
            // at the fontFile line.
            const int line = named->line;
            object.fields.erase(named);
            ContentField dynamic;
            dynamic.path = "m_ConvertCase";
            dynamic.line = dynamic.value.line = line;
            dynamic.value.kind = ContentValue::kNumber;
            dynamic.value.text = "-2";
            object.fields.push_back(dynamic);
            ContentField data;
            data.path = "m_FontData";
            data.line = data.value.line = line;
            // The font file's bytes as they stand, not a value per byte.
            data.value.kind = ContentValue::kString;
            data.value.text.assign(bytes.begin(), bytes.end());
            object.fields.push_back(std::move(data));

            // Its glyph texture and the material that draws with it, beside it.
            const std::string base = object.name.empty() ? "font" + std::to_string(object.line) : object.name;
            if (!HasField(object, "m_Texture"))
            {
                ContentObject texture;
                texture.className = "Texture2D";
                texture.name = base + ".texture";
                texture.source = object.source;
                texture.line = line;
                texture.fields.push_back(Field("m_Name", ContentValue::kString, "Font Texture", line));
                object.fields.push_back(Field("m_Texture", ContentValue::kReference, texture.name, line));
                added.emplace_back(&file, std::move(texture));
            }
            if (!HasField(object, "m_DefaultMaterial"))
            {
                ContentObject material;
                material.className = "Material";
                material.name = base + ".material";
                material.source = object.source;
                material.line = line;
                material.fields.push_back(Field("m_Name", ContentValue::kString, "Font Material", line));
                material.fields.push_back(Field("m_Shader", ContentValue::kReference, "builtinShader:Font", line));
                object.fields.push_back(Field("m_DefaultMaterial", ContentValue::kReference, material.name, line));
                added.emplace_back(&file, std::move(material));
            }
        }
    // Not reached on an early return, so after a failure the description may hold fonts that name
    // companions it does not contain.
    for (auto& [file, object] : added)
        file->objects.push_back(std::move(object));
    return true;
}
