#pragma once

#include <string>

namespace core {

enum class FolderKind { Caches, Config, Data };

// The root folder of one kind for a given SKARVO_HOME (empty: the XDG
// folders with a "skarvo" sub-folder). Config needs this before it exists,
// so it takes the home explicitly instead of reading Config.
std::string folderRoot(FolderKind kind, const std::string& home);

} // namespace core
