// Font files, as a dynamic font carries them: the face read from the
// input, then the characters a label asks for rendered into the font's
// texture at several sizes and styles. The seeds are the TrueType faces the
// content builder stores (and their neighbours in the same package).
#include <string>
#include <vector>

#include "Platform/Shell/SystemFont.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Interface/Text/TextModule.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
template <class T> T* MakeObject()
{
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    Object::AllocateInstanceID(object);
    object->Reset();
    return object;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    static const EngineModule* const kModules[] = {&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule,
                                                   &kLightingModule, &kCameraModule, &kRenderLoopModule,  &kTextModule};
    StartEngine(kModules);
    // The font configuration loads on first use, slowly under the
    // sanitizers: here, not inside the first input's time limit.
    GetSystemFontPath("Liberation Sans");
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    for (const char* name : {"LiberationSans-Regular.ttf", "LiberationMono-Bold.ttf"})
        seeds.push_back(ReadFuzzFile(std::string("/usr/share/fonts/truetype/liberation/") + name));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Font* font = MakeObject<Font>();
    Texture2D* texture = MakeObject<Texture2D>();
    font->SetName("Fuzz Sans");
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 16;
    font->m_FontData.assign(data, data + size);
    font->m_FontNames = {"Fuzz Sans"};
    font->m_Texture = texture;
    font->AwakeAfterLoad(kAwakeDefault);
    // Latin with an accent, and one character few faces have (looked for in
    // the fallbacks).
    const uint16_t text[] = {'D', 'e', 'e', 'r', ' ', 'g', 'j', '!', 0xE9, 0x6F22};
    const size_t count = sizeof(text) / sizeof(text[0]);
    for (int size : {0, 24})
        for (int style : {0, 1})
        {
            font->RequestCharacters(text, count, size, style);
            font->GetCharacterAdvance('D', size, style);
        }
    DestroyObjectWithChecks(font, true);
    DestroyObjectWithChecks(texture, true);
    return 0;
}
