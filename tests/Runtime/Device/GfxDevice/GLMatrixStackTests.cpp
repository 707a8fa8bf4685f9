/*
 * Fills and empties the matrix stack while a report recorder counts the refusals, with each pushed
 * matrix carrying a marker in element (0, 3) that shows which push a later top came from.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Device/GfxDevice/GLMatrixStack.h"
#include "tests/Support/ShellTestSupport.h"

namespace GLMatrixStackTestsFile
{
Matrix4x4f Marked(float value)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 3) = value;
    return m;
}

int Count(const ReportRecorder& recorder, const char* message)
{
    const std::vector<std::string> messages = recorder.GetMessages();
    return int(std::count(messages.begin(), messages.end(), std::string(message)));
}

TEST(GLMatrixStackTest, FifteenPushesFitAndTheSixteenthIsRefused)
{
    ReportRecorder recorder;
    GLMatrixStack stack;
    EXPECT_EQ(stack.GetCount(), 1);
    for (int i = 0; i < 15; ++i)
        stack.Push(Marked(float(i)));
    EXPECT_EQ(Count(recorder, "Matrix stack full depth reached"), 0);
    EXPECT_EQ(stack.GetCount(), 16);
    // The count starts at 1 for the base entry, so fifteen pushes reach the limit of 16. This one
    // may only report: had it stored 99, the pop below would show 99 instead of 14.
    stack.Push(Marked(99.0f));
    EXPECT_EQ(Count(recorder, "Matrix stack full depth reached"), 1);
    EXPECT_EQ(stack.GetCount(), 16);
    stack.Pop();
    EXPECT_EQ(stack.GetTop().Get(0, 3), 14.0f) << "the refused push wrote nothing";
}

TEST(GLMatrixStackTest, PopsGiveBackWhatTheMatchingPushesSaved)
{
    ReportRecorder recorder;
    GLMatrixStack stack;
    stack.Push(Marked(1.0f));
    stack.Push(Marked(2.0f));
    stack.Pop();
    EXPECT_EQ(stack.GetTop().Get(0, 3), 2.0f);
    stack.Pop();
    EXPECT_EQ(stack.GetTop().Get(0, 3), 1.0f);
    EXPECT_EQ(Count(recorder, "Matrix stack empty"), 0);
    // Both pushes are already undone and only the base is left, so this pop reports and the count
    // stays at 1.
    stack.Pop();
    EXPECT_EQ(Count(recorder, "Matrix stack empty"), 1);
    EXPECT_EQ(stack.GetCount(), 1);
    stack.Reset();
    EXPECT_EQ(stack.GetTop().Get(0, 3), 0.0f) << "a reset stack's base is the identity";
}
} // namespace GLMatrixStackTestsFile
