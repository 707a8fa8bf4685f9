#include "tools/content/ShaderContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "tools/content/MetalProgramText.h"

namespace
{
const char kBuiltinResourceFile[] = "Library/velko default resources";
// The places of the built-in shaders the engine looks up in the built-in
// resource table, by the shader text's file name.
struct BuiltinShaderPlace
{
    const char* stem;
    int64_t pathID;
};
constexpr BuiltinShaderPlace kBuiltinShaderPlaces[] = {
    {"Internal-ErrorShader", 17},
    {"Camera-DepthNormalTexture", 62},
    {"Internal-PrePassCollectShadows", 64},
    {"BlitCopy", 66},
    {"Internal-Clear", 68},
    {"Internal-GUITextureClip", 9000},
    {"Internal-GUITextureClipText", 9001},
    {"Internal-GUITexture", 9002},
    {"Internal-GUITextureBlit", 9003},
    {"Font", 10101},
};

int64_t BuiltinShaderPathID(const std::string& stem)
{
    for (const BuiltinShaderPlace& place : kBuiltinShaderPlaces)
        if (stem == place.stem)
            return place.pathID;
    return 0;
}

ContentField StringField(const std::string& path, const std::string& text)
{
    ContentField field;
    field.path = path;
    field.value.kind = ContentValue::kString;
    field.value.text = text;
    return field;
}

ContentObject ShaderObject(const std::string& name, const std::string& text, const std::string& source)
{
    ContentObject object;
    object.className = "Shader";
    object.name = "builtinShader:" + name;
    object.fields.push_back(StringField("m_Name", name));
    object.fields.push_back(StringField("m_Script", text));
    object.source = source;
    return object;
}
// A material of a built-in shader with the shader's default values, when the
// shader's text is among the sources.
void AddBuiltinMaterial(ContentFile& file, const std::vector<std::filesystem::path>& sources, const std::filesystem::path& folder,
                        const std::string& shaderName, const std::string& objectName)
{
    if (std::find(sources.begin(), sources.end(), folder / (shaderName + ".shader")) == sources.end())
        return;
    ContentObject material;
    material.className = "Material";
    material.name = objectName;
    material.fields.push_back(StringField("m_Name", shaderName));
    ContentField shader;
    shader.path = "m_Shader";
    shader.value.kind = ContentValue::kReference;
    shader.value.text = "builtinShader:" + shaderName;
    material.fields.push_back(shader);
    material.source = "content/shaders/" + shaderName + ".shader";
    file.objects.push_back(material);
}

// Shaders the engine finds by name alone, with no material of the content
// naming them: the unused-asset sweep unloads them from the built-in file, so
// the lookup goes through the shader map, which loads them again. By the
// shader text's file name, then the name the engine asks for (the plain
// blits of the image effects ask for the copy shader, the halos and flares for
// theirs, the camera for the one that draws its depth-normals texture, the
// reflection probes for the three that filter and copy their cube maps,
// the realtime GI debug view for its overlay, charts and plain colour).
struct ShaderFoundByName
{
    const char* stem;
    const char* name;
};
constexpr ShaderFoundByName kShadersFoundByName[] = {{"Standard", "Standard"},
                                                     {"BlitCopy", "Hidden/BlitCopy"},
                                                     {"Camera-DepthNormalTexture", "Hidden/Camera-DepthNormalTexture"},
                                                     {"Internal-Halo", "Hidden/Internal-Halo"},
                                                     {"Internal-Flare", "Hidden/Internal-Flare"},
                                                     {"Internal-PrePassCollectShadows", "Hidden/Internal-PrePassCollectShadows"},
                                                     {"CubeBlur", "Hidden/CubeBlur"},
                                                     {"CubeCopy", "Hidden/CubeCopy"},
                                                     {"CubeBlend", "Hidden/CubeBlend"},
                                                     {"Unlit-Color", "Unlit/Color"},
                                                     {"GIDebug-TextureUV", "Hidden/GIDebug/TextureUV"},
                                                     {"GIDebug-UV1sAsPositions", "Hidden/GIDebug/UV1sAsPositions"}};

void MapShadersFoundByName(ContentDescription& description, const std::vector<std::filesystem::path>& sources,
                           const std::filesystem::path& folder)
{
    ContentObject* mapper = nullptr;
    for (ContentFile& file : description.files)
        for (ContentObject& object : file.objects)
            if (object.className == "ScriptMapper")
                mapper = &object;
    if (mapper == nullptr)
        return;
    ContentField field;
    field.path = "m_Shaders.m_ObjectToName";
    field.value.kind = ContentValue::kList;
    for (const ShaderFoundByName& shaderName : kShadersFoundByName)
    {
        const std::string stem = shaderName.stem;
        if (std::find(sources.begin(), sources.end(), folder / (stem + ".shader")) == sources.end())
            continue;
        ContentValue pair;
        pair.kind = ContentValue::kList;
        ContentValue shader;
        shader.kind = ContentValue::kReference;
        shader.text = "builtinShader:" + stem;
        pair.items.push_back(shader);
        pair.items.push_back(StringField("", shaderName.name).value);
        field.value.items.push_back(pair);
    }
    mapper->fields.push_back(field);
}

// A baked shader finds its fallback and the shaders its "Dependency" lines
// name only among its own `m_Dependencies`: each built-in shader lists the
// built-in shaders its text names so.
void ListShaderDependencies(ContentFile& file, const std::vector<std::pair<std::string, std::string>>& texts)
{
    std::vector<std::pair<std::string, std::string>> declared; // shader name, stem
    std::vector<std::vector<std::string>> wanted;
    for (const auto& [stem, text] : texts)
    {
        ShaderErrors errors;
        const std::unique_ptr<Tintwork::ParserShader> parsed = Tintwork::ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, errors);
        std::vector<std::string> names;
        if (parsed != nullptr)
        {
            declared.emplace_back(parsed->m_Name, stem);
            if (!parsed->m_FallbackName.empty())
                names.push_back(parsed->m_FallbackName);
            for (const auto& dependency : parsed->m_Dependencies)
                names.push_back(dependency.second);
        }
        wanted.push_back(std::move(names));
    }
    for (size_t i = 0; i < texts.size(); ++i)
    {
        ContentField field;
        field.path = "m_Dependencies";
        field.value.kind = ContentValue::kList;
        for (const std::string& name : wanted[i])
            for (const auto& [shaderName, stem] : declared)
                if (shaderName == name && stem != texts[i].first)
                {
                    ContentValue shader;
                    shader.kind = ContentValue::kReference;
                    shader.text = "builtinShader:" + stem;
                    field.value.items.push_back(shader);
                }
        if (field.value.items.empty())
            continue;
        for (ContentObject& object : file.objects)
            if (object.className == "Shader" && object.name == "builtinShader:" + texts[i].first)
                object.fields.push_back(field);
    }
}
} // namespace

bool AddBuiltinShaderContent(const std::string& contentFolder, ContentDescription& description, std::string& error)
{
    auto file = std::find_if(description.files.begin(), description.files.end(),
                             [](const ContentFile& f) { return f.path == kBuiltinResourceFile; });
    if (file == description.files.end())
    {
        error = "the built-in shaders need the file \"";
        error += kBuiltinResourceFile;
        error += "\" to be described";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(contentFolder) / "shaders";
    std::vector<std::filesystem::path> sources;
    std::error_code failure;
    if (std::filesystem::is_directory(folder, failure))
        for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
            if (entry.is_regular_file() && entry.path().extension() == ".shader")
                sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());

    file->objects.push_back(ShaderObject("Internal-ErrorShader", Tintwork::kErrorShaderText, "engine"));
    file->objects.back().pathID = BuiltinShaderPathID("Internal-ErrorShader");
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::filesystem::path& path : sources)
    {
        std::ifstream stream(path, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        if (!stream)
        {
            error = "\"" + path.string() + "\" could not be read";
            return false;
        }
        // The programs are written in GLSL ES; the Metal device gets its own
        // programs from them.
        file->objects.push_back(
            ShaderObject(path.stem().string(), AddMetalProgramsToShaderText(text.str(), nullptr), "content/shaders/" + path.filename().string()));
        file->objects.back().pathID = BuiltinShaderPathID(path.stem().string());
        texts.emplace_back(path.stem().string(), text.str());
    }
    ListShaderDependencies(*file, texts);

    // The material sprites use when they name none, and the scenes' sky
    // (content descriptions name it as @skyboxMaterial).
    AddBuiltinMaterial(*file, sources, folder, "Sprites-Default", "builtinMaterial:Sprites-Default");
    AddBuiltinMaterial(*file, sources, folder, "Skybox-Gradient", "skyboxMaterial");
    MapShadersFoundByName(description, sources, folder);
    return true;
}
