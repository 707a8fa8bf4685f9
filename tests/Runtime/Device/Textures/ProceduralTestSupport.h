/*
 * Builds a material, its package and its one output texture in code, and runs the generation
 * system's frames from the calling thread. The constructor links the three objects before it
 * awakens the material, and the destructor destroys the archive last because the material refers
 * to it. Pump the frames before reading the pixels.
 */
#pragma once

#include <chrono>
#include <initializer_list>
#include <vector>

#include "Platform/Texgen/TexgenGraph.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Device/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Device/Textures/Procedural/ProctexArchive.h"
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"

// A material over the sample package made in code: a package asset, one
// RAW output texture (the colour output) and the package's inputs, readable
// so that its pixels can be read back.
struct ProceduralSample
{
    ProctexArchive* archive = nullptr;
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = nullptr;

    static ProctexInput Input(const char* name, int type, uint32_t uid, std::initializer_list<float> value)
    {
        ProctexInput input;
        input.name = name;
        input.internalType = type;
        input.internalIdentifier = uid;
        input.linkedIdentifier = uid;
        input.flags = kInputMustPush;
        int k = 0;
        for (float v : value)
            input.value.scalar[k++] = v;
        // The same 100 is the upper half of the texture UID set in the constructor; change the two
        // together.
        input.alteredTexturesUID = {100};
        return input;
    }

    // Made and awakened: the material is queued for linking at once.
    explicit ProceduralSample(int behavior = LoadingBehavior_Generate, uint32_t sizeLog2 = 4, bool awake = true)
    {
        archive = static_cast<ProctexArchive*>(Object::Produce(ClassID::ProctexArchive));
        archive->Reset();
        archive->SetPackageData(Texgen::WritePackage(Texgen::MakeSamplePackage(sizeLog2)));
        texture = static_cast<ProceduralTexture*>(Object::Produce(ClassID::ProceduralTexture));
        texture->Reset();
        // The cast comes first: shifting a 32-bit 100 by 32 is undefined.
        texture->SetProctexTextureUID(uint64_t(100) << 32);
        texture->SetFormat(1);
        texture->SetMipmaps(1);
        material = static_cast<ProceduralMaterial*>(Object::Produce(ClassID::ProceduralMaterial));
        material->Reset();
        material->SetName("sample");
        material->SetPrototypeName("sample");
        material->SetPackage(archive);
        material->SetLoadingBehavior(behavior);
        material->SetFlag(kProctexFlagReadable);
        material->GetTextureRefs().push_back(PPtr<ProceduralTexture>(texture));
        texture->SetMaterialReference(material);
        std::vector<ProctexInput>& inputs = material->GetInputs();
        inputs.push_back(Input("colour", 3, 11, {0.55f, 0.45f, 0.35f, 1.0f}));
        ProctexInput roughness = Input("roughness", 0, 12, {1.0f});
        roughness.flags |= kInputClamp;
        roughness.minimum = 0.25f;
        roughness.maximum = 4.0f;
        inputs.push_back(roughness);
        // Repeats the exponent given to MakeSamplePackage, once for each axis: the default 4 gives
        // {4, 4}, not {16, 16}.
        inputs.push_back(Input("$outputsize", 8, 13, {float(sizeLog2), float(sizeLog2)}));
        inputs.push_back(Input("$randomseed", 4, 14, {0}));
        // The index is the position in the vector, so the count of four must follow the inputs
        // pushed above.
        for (int i = 0; i < 4; ++i)
            inputs[size_t(i)].internalIndex = uint32_t(i);
        // With awake false, the caller can still change the material, and has to awaken it.
        if (awake)
            material->AwakeAfterLoad(kAwakeCreatedFromCode);
    }
    ~ProceduralSample()
    {
        // A test that destroys the material or the texture itself must null the member, or it is
        // destroyed twice.
        if (material != nullptr)
            DestroyObjectWithChecks(material, true);
        if (texture != nullptr)
            DestroyObjectWithChecks(texture, true);
        DestroyObjectWithChecks(archive, true);
    }

    // Runs frames until nothing of this material is left to do.
    void PumpUntilIdle() const
    {
        // Running out of the five seconds is not reported, so the caller has to check the result.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do
        {
            GetProctexSystem()->Update(false);
            Thread::Sleep(0.002);
        } while (!GetProctexSystem()->IsLoadEpochDone() && std::chrono::steady_clock::now() < end);
        // The worker may finish during the last sleep, after the loop's last Update; this one
        // gives the main thread its turn.
        GetProctexSystem()->Update(false);
    }
    // Four bytes a pixel; an empty vector means a texture of no size or a failed copy.
    std::vector<uint8_t> Pixels() const
    {
        const TextureParameters& p = texture->GetBakedParameters();
        std::vector<uint8_t> pixels(size_t(p.width) * size_t(p.height) * 4);
        if (pixels.empty() || !texture->CopyReadableData(pixels.data()))
            pixels.clear();
        return pixels;
    }
};
