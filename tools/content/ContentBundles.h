#pragma once

#include <string>

// The demonstration bundles: every folder the descriptions wrote under
// "archive:/" in the output (the files of one bundle, named as the player
// registers them) is packed into "Bundles/<name>.bundle", an LZMA container
// whose first file is the one named like the folder (the bundle object's),
// and the loose files are removed.
bool BuildContentBundles(const std::string& outputFolder, int& outBundles, std::string& error);
