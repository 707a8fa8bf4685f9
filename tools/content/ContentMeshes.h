#pragma once

#include <string>

class Mesh;

// The built-in meshes the content builder makes in code: a mesh described
// without geometry whose name is one of the built-in shapes ("Cube.fbx",
// "Quad.fbx", "New-Plane.fbx", "New-Sphere.fbx", "New-Cylinder.fbx",
// "New-Capsule.fbx") gets that shape: positions, normals, tangents and one
// uv set, with its bounds.

// Builds the shape of the mesh's name into it; false for other names.
bool BuildBuiltinMesh(Mesh& mesh);
