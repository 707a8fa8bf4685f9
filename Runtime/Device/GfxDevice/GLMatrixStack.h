#pragma once

#include "Core/Math/Matrix4x4.h"

// A fixed-depth stack of saved matrices: sixteen slots and a count that is
// one more than the number saved (1 after reset; slot count - 1 is the top),
// so at most fifteen matrices are saved. Misuse is reported and changes
// nothing.
class GLMatrixStack
{
public:
    static const int kDepth = 16;

    GLMatrixStack() { Reset(); }
    void Reset();
    // Saves the matrix on the top; "Matrix stack full depth reached" when full.
    void Push(const Matrix4x4f& matrix);
    // Drops the top; "Matrix stack empty" when nothing is saved.
    void Pop();
    const Matrix4x4f& GetTop() const { return m_Matrices[m_Count - 1]; }
    int GetCount() const { return m_Count; }

private:
    Matrix4x4f m_Matrices[kDepth];
    int m_Count;
};

// The device's saved world, view and projection matrices (GL.PushMatrix).
extern GLMatrixStack g_WorldMatrixStack;
extern GLMatrixStack g_ViewMatrixStack;
extern GLMatrixStack g_ProjectionMatrixStack;
