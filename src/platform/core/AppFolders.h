#pragma once
// The folders the game finds outside itself, asked of SDL so that a phone's answer comes from
// the same calls: the assets beside the program and the player's own data folder.
#include <filesystem>
#include <vector>

namespace platform {

// Where the assets may be, in the order they are looked for: beside the program (<base>/assets:
// the build tree's staged copy, or a copy moved anywhere with it), then in the tree it was
// installed into (<base>/../share/tideclimb/assets). Nothing of the source tree is among them.
std::vector<std::filesystem::path> AssetsDirCandidates();
// The first candidate that holds the manifest the build writes; empty when none does.
std::filesystem::path FindAssetsDir();
// The folder an engine reads its assets from unless told otherwise: the one found, or the one a
// program that runs engines from elsewhere (the test programs) set.
std::filesystem::path DefaultAssetsDir();
void SetDefaultAssetsDir(std::filesystem::path dir);

}  // namespace platform
