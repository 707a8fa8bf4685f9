#pragma once

#include <string>
#include <vector>

#include "Platform/Metal/MetalStandin.h"

// The shading-language check of the stand-in: program text is compiled for
// syntax and types by the host C++ compiler (-fsyntax-only) over a header of
// our own that declares the language's vector, matrix, texture and sampler
// types, every swizzle, its functions, address-space and attribute words.
// Results are kept by text hash for the process, so each text is compiled
// once however often it is asked for.
namespace MetalStandin
{
// The header the check compiles each text over (it stands for the
// language's standard header).
const std::string& GetShadingLanguageHeader();

// True when the text compiles; the compiler's messages otherwise.
bool CheckShadingSource(const std::string& source, std::string& diagnostics);
// Many texts in one compiler run (each in a namespace of its own); a text
// that fails is then checked alone for its messages. One answer per text.
std::vector<bool> CheckShadingSources(const std::vector<std::string>& sources);

// A folder where answers are kept between processes, by a hash of the text,
// the header and the compiler (empty: answers last for the process only).
void SetShadingCheckCacheFolder(const std::string& folder);

// How many times the compiler ran in this process (tests keep it small).
int GetShadingCompilerRuns();
// Without a compiler the check accepts every text (after one warning).
bool IsShadingCompilerAvailable();

// Parses the entry functions of a text (`vertex`, `fragment` and `kernel`
// functions) into their reflection: the stage-in struct's attributes with
// their types, buffers with the sizes of their structs, textures and
// samplers with their kinds. False with a message when a signature cannot
// be read.
bool ReflectEntryFunctions(const std::string& source, std::vector<Function*>& functions, std::string& error);
// Bytes and alignment of a type of the language as a struct member
// (structs of the text included); false for an unknown type.
bool ShadingTypeLayout(const std::string& source, const std::string& type, int64_t& size, int64_t& alignment);
} // namespace MetalStandin
