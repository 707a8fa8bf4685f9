/*
 * Saves and restores matrices in a fixed array, refusing pushes when full.
 */
#include "Runtime/Device/GfxDevice/GLMatrixStack.h"

#include "Core/Logging/LogAssert.h"

GLMatrixStack g_WorldMatrixStack;
GLMatrixStack g_ViewMatrixStack;
GLMatrixStack g_ProjectionMatrixStack;

void GLMatrixStack::Reset()
{
    m_Matrices[0].SetIdentity();
    m_Count = 1;
}

void GLMatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Count >= kDepth)
    {
        ReportMessage("Matrix stack full depth reached", 0, "", 0, kErrorMode, 0);
        return;
    }
    // From count 1, a push fills slot 0 and makes the count 2; after Pop, GetTop reads slot 0.
    m_Matrices[m_Count - 1] = matrix;
    ++m_Count;
}

void GLMatrixStack::Pop()
{
    if (m_Count <= 1)
    {
        ReportMessage("Matrix stack empty", 0, "", 0, kErrorMode, 0);
        return;
    }
    --m_Count;
}
