#pragma once

#include <string>
#include <utility>
#include <vector>

// The content's programs are written once, in GLSL ES 3.00 (both stages in
// one text, "#ifdef VERTEX" and "#ifdef FRAGMENT" sections). The Metal device
// runs programs of the Metal shading language, one function each, with its
// uniforms in one constant buffer: this step writes them from the GLSL
// source, with the statements that describe their inputs, uniforms and
// textures.
struct MetalStageProgram
{
    // The shading-language source (its entry is "xlatMtlMain").
    std::string source;
    // The sub-program's statements: constant buffer, its members by byte
    // offset, textures by argument index.
    std::string statements;
};

struct MetalProgramPair
{
    MetalStageProgram vertex, fragment;
};

// Translates one GLSL ES 3.00 program text (after its "!!GLES3" tag) into the
// two Metal programs. `binds` are the variant's vertex inputs as its Bind
// statements give them (source name, target input number). False, with the
// reason, for what the translation does not cover.
bool TranslateGlslToMetal(const std::string& glsl, const std::vector<std::pair<std::string, int>>& binds, MetalProgramPair& out,
                          std::string& error);

// The shader text with Metal programs beside the GLSL ES 3.00 ones: each
// "vp" program's variants gain a "metal " variant holding the vertex
// function, and a "fp" program follows with, per variant, an empty GLSL
// variant (the GLSL program holds both stages) and the fragment function. A
// pass one of whose variants cannot be translated keeps its programs as they
// were; its note (shader name, reason) goes to `notes`.
std::string AddMetalProgramsToShaderText(const std::string& shaderText, std::vector<std::string>* notes);
