#pragma once

#include <string>

// "-bundle URL_OR_FILE": before the first scene, the player downloads the
// container (an http or https URL, through the download cache) or reads it
// from a file, registers its files and adds the bundle it carries, so that
// "-scene NAME" can open one of the bundle's scenes. True when the bundle
// opened; otherwise the reason is printed.
bool OpenStartupBundle(const std::string& source);
// Whether a scene of that name is carried by a loaded bundle.
bool IsLoadedBundleScene(const std::string& scene);
