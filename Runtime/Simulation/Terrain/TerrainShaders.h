#pragma once

class Shader;

// A terrain engine shader by name. Those shaders sit in the graphics
// settings' always-included list, which is loaded to find them.
Shader* FindTerrainShader(const char* name);
