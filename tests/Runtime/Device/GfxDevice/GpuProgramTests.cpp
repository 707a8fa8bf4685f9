/*
 * Checks how program texts are chosen and taken apart before any compiler sees them. The first
 * test asks for a table of tagged texts whether a given renderer and level must refuse them, the
 * second creates programs on a null-renderer device and compares the reports and console lines,
 * and the third cuts stage sections out of a combined source. Only the second needs a current
 * device, which it installs and removes itself.
 */
#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
// A device that claims a renderer without drawing anything.
class RendererDevice : public GfxDeviceRecording
{
public:
    // The renderer is set after the base constructor has run, replacing whatever that chose.
    explicit RendererDevice(int renderer) : GfxDeviceRecording(false) { m_Renderer = renderer; }
};

struct SelectionCase
{
    int renderer;
    int level;
    bool es3Compatible;
    const char* text;
    bool unsupported;
};
} // namespace

TEST(GpuProgramTextSelection, UnsupportedTextsByRendererAndLevel)
{
    // The tag at the start of the text decides together with renderer and level: `!!GLES31AEP` is
    // refused at level ES30 and accepted at ES31AEP. Some foreign tags, such as `agal_vs` and
    // `!!GL2x`, are not counted as unsupported here, and the ES3-compatible flag lets a core GL
    // device take `!!GLES3`.
    const SelectionCase cases[] = {
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "!!GLES3 void main(){}", false},
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "!!GLES31 x", true},
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "!!GLES31AEP x", true},
        {kGfxRendererOpenGLES3x, kGLLevelES31AEP, false, "!!GLES31AEP x", false},
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "!!GLES x", true},
        {kGfxRendererOpenGLES20, kGLLevelES20, false, "!!GLES x", false},
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "metal_vs x", true},
        {kGfxRendererMetal, 0, false, "metal_vs x", false},
        {kGfxRendererMetal, 0, false, "!!GLES3 x", true},
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "!!GLSL x", true},
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "vs_2_0 x", true},
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "agal_vs x", false},
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "!!ARBfp1.0 x", true},
        {kGfxRendererOpenGLES3x, kGLLevelES30, false, "!!GL2x x", false},
        {kGfxRendererOpenGLCore, kGLLevelCore32, false, "!!GL3x x", false},
        {kGfxRendererOpenGLCore, kGLLevelCore32, false, "!!GL4x x", true},
        {kGfxRendererOpenGLCore, kGLLevelCore32, true, "!!GLES3 x", false},
        {kGfxRendererNull, 0, false, "!!GLSL x", false},
    };
    for (const SelectionCase& c : cases)
        EXPECT_EQ(IsGpuProgramTextUnsupportedFor(c.text, c.renderer, c.level, false, c.es3Compatible, false), c.unsupported)
            << c.renderer << " " << c.level << " " << c.text;
}

TEST(GpuProgramTextSelection, CreationOnTheNullDeviceGivesNullAndTheMessages)
{
    // The device lives on the stack, so it has to be uninstalled before the test returns.
    RendererDevice device(kGfxRendererNull);
    SetGfxDevice(&device);
    CreateGpuProgramOutput output;
    struct Case
    {
        // A null `report` means that no report at all may come; a null `console` leaves the
        // console text unchecked. Reports quote at most the first ten characters: the thirty
        // digits below appear as '1234567890'.
        const char* text;
        const char* report;
        const char* console;
    } const cases[] = {
        {"!!GLES3 void main(){}", nullptr, nullptr},
        {"metal_fs x", nullptr, nullptr},
        {"ps_3_0 x", nullptr, nullptr},
        {"!!error", nullptr, "Shader had programs with errors, disabling subshader\n"},
        {"", "GpuProgram creation error: empty shader string", nullptr},
        {"garbage",
         "Failed to create a shader variant (starts with 'garbage'). You probably have precompiled shader asset from an old Velko version.",
         nullptr},
        {"123456789012345678901234567890",
         "Failed to create a shader variant (starts with '1234567890'). You probably have precompiled shader asset from an old Velko "
         "version.",
         nullptr},
    };
    for (const Case& c : cases)
    {
        // A new capture for each text starts with empty lists, so the count of 1 cannot include an
        // earlier case's report.
        GfxReportCapture capture;
        EXPECT_EQ(device.CreateGpuProgram(c.text, output), nullptr) << c.text;
        if (c.report != nullptr)
        {
            EXPECT_EQ(capture.Count(c.report), 1) << c.text;
        }
        else
        {
            EXPECT_TRUE(capture.Reports().empty()) << c.text;
        }
        if (c.console != nullptr)
        {
            EXPECT_EQ(capture.Console(), c.console);
        }
    }
    SetGfxDevice(nullptr);
}

TEST(GpuProgramTextSelection, StageSectionsAreCutOutWithNesting)
{
    const std::string source =
        "shared\n#ifdef VERTEX\nvertex body\n#ifdef FOO\ninner\n#endif\n#endif\nmiddle\n#ifdef VERTEXLIKE\nnot it\n#endif\n"
        "#ifdef FRAGMENT\nfragment body\n#endif\ntail";
    std::string remainder;
    // The cut starts right after the name, which is why the result begins with a newline, and ends
    // before the `#endif` that matches, not the inner one of FOO. The remainder also loses the
    // newline after that `#endif`, so "shared" is followed directly by "middle". VERTEXLIKE stays,
    // as the name must match as a whole.
    const std::string vertex = ExtractDefineBlocks("VERTEX", source, &remainder);
    EXPECT_EQ(vertex, "\nvertex body\n#ifdef FOO\ninner\n#endif\n");
    EXPECT_EQ(remainder, "shared\nmiddle\n#ifdef VERTEXLIKE\nnot it\n#endif\n#ifdef FRAGMENT\nfragment body\n#endif\ntail");
    EXPECT_EQ(ExtractDefineBlocks("FRAGMENT", source, nullptr), "\nfragment body\n");
    std::string untouched;
    // A stage without a section gives an empty string and leaves the complete source as the
    // remainder.
    EXPECT_EQ(ExtractDefineBlocks("GEOMETRY", source, &untouched), "");
    EXPECT_EQ(untouched, source);
}
