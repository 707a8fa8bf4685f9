#pragma once

#include <string>

// A source file as the repository names it ("Application/Shell/SplashScreen.cpp"),
// from the name the compiler gave it: absolute, relative to the build
// folder, or through a grouped unit in the build folder
// ("Application/Shell/Grouped/../../../../Classes/SplashScreen.cpp"). A file outside
// the repository keeps its own name.
std::string RepositorySourceName(const char* file);
