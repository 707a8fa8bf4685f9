/*
 * Loads the built-in shader texts from the content folder and checks them in two ways. One test
 * builds each text on a real OpenGL ES 3 device and makes the GPU programs of its variants; the
 * other builds the clear shader for the null renderer and compares the state of its passes. Both
 * take their input from one reading helper, and both set up the shader system before the first
 * shader is made and clean it up at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
std::vector<std::pair<std::string, std::string>> ReadBuiltinShaderTexts()
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELKO_CONTENT_FOLDER) + "/shaders"))
    {
        if (entry.path().extension() != ".shader")
            continue;
        std::ifstream stream(entry.path(), std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        texts.emplace_back(entry.path().filename().string(), text.str());
    }
    // Directory order is unspecified, so sorting by file name keeps failures in the same order
    // from run to run.
    std::sort(texts.begin(), texts.end());
    return texts;
}
} // namespace

// Every built-in shader builds on the OpenGL ES 3 device without a message,
// and each of its programs compiles and links on Mesa.
TEST(BuiltinShaderContent, EveryShaderBuildsAndCompilesOnMesa)
{
    GfxReportCapture capture;
    InitializeShaderSystem();
    {
        // The harness lives in its own block so that the device is gone before the shader clean-up
        // that follows it.
        GLESDeviceHarness harness;
        std::string error;
        ASSERT_TRUE(harness.Create(16, 16, error)) << error;
        const auto texts = ReadBuiltinShaderTexts();
        ASSERT_GE(texts.size(), 7u);
        for (const auto& [file, text] : texts)
        {
            ShaderErrors errors;
            auto shader = Tintwork::CreateShaderFromText(text.data(), text.size(), nullptr, nullptr, errors, kGfxRendererOpenGLES3x);
            // A null shader may come without any recorded error, so the list is tested before its
            // first entry is read.
            ASSERT_NE(shader, nullptr) << file << ": " << (errors.GetErrors().empty() ? "" : errors.GetErrors().begin()->message);
            EXPECT_TRUE(errors.GetErrors().empty()) << file << ": " << errors.GetErrors().begin()->message;
            int programs = 0;
            for (const auto& sub : shader->m_SubShaders)
                for (const auto& pass : sub->m_Passes)
                    for (const auto& program : pass->m_State.programs)
                        for (int i = 0; program != nullptr && i < program->GetSubProgramCount(); ++i)
                        {
                            // Null entries in the program table are passed over by the loop
                            // condition, so a pass need not fill each one.
                            Tintwork::SubProgram* variant = program->GetSubProgram(i);
                            variant->EnsureGpuProgram();
                            ASSERT_NE(variant->GetGpuProgram(), nullptr) << file;
                            EXPECT_TRUE(variant->GetGpuProgram()->IsSupported()) << file << "\n" << capture.Console();
                            ++programs;
                        }
            EXPECT_GT(programs, 0) << file;
        }
    }
    Tintwork::CleanupErrorRuntimeShader();
    CleanupShaderSystem();
}

TEST(BuiltinShaderContent, TheClearShaderHasOnePassPerFlagCombination)
{
    InitializeShaderSystem();
    for (const auto& [file, text] : ReadBuiltinShaderTexts())
    {
        if (file != "Internal-Clear.shader")
            continue;
        ShaderErrors errors;
        auto shader = Tintwork::CreateShaderFromText(text.data(), text.size(), nullptr, nullptr, errors, kGfxRendererNull);
        ASSERT_NE(shader, nullptr);
        const auto& passes = shader->GetActiveSubShader().m_Passes;
        ASSERT_EQ(passes.size(), 8u);
        for (int i = 0; i < 8; ++i)
        {
            // The pass index is read as three flag bits. Pass 5 is binary 101, so it writes colour
            // (mask 15), leaves depth alone (0) and has stencil pass operation 2.
            EXPECT_EQ(passes[i]->m_State.colorMask, Tintwork::FloatVal::Literal((i & 1) ? 15.0f : 0.0f)) << i;
            EXPECT_EQ(passes[i]->m_State.zWrite, Tintwork::FloatVal::Literal((i & 2) ? 1.0f : 0.0f)) << i;
            EXPECT_EQ(passes[i]->m_State.stencilOp.pass, Tintwork::FloatVal::Literal((i & 4) ? 2.0f : 0.0f)) << i;
        }
    }
    CleanupShaderSystem();
}
