#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Device/Meshes/Mesh.h"

// A registered mesh that is destroyed with the test.
class ScopedMesh
{
public:
    ScopedMesh() : m_Mesh(static_cast<Mesh*>(Object::Produce(ClassID::Mesh))) {}
    ~ScopedMesh() { DeleteObjectUnderLock(m_Mesh); }
    ScopedMesh(const ScopedMesh&) = delete;
    ScopedMesh& operator=(const ScopedMesh&) = delete;
    Mesh* operator->() const { return m_Mesh; }
    Mesh& operator*() const { return *m_Mesh; }
    Mesh* get() const { return m_Mesh; }

private:
    Mesh* m_Mesh;
};

// A unit quad in the xy plane: four vertices, two triangles.
inline void FillQuad(Mesh& mesh, float size = 1.0f)
{
    const Vector3f positions[4] = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh.SetVertices(positions, 4);
    mesh.SetTriangles(triangles, 6, 0);
}
