// A PC folder as the tests that judge it see it: its plain files by name
// with their bytes, and the temporary names under which plovex keeps a copy
// until it is complete (or an old file while the new one takes its name).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace test_support {

using Folder = std::map<std::string, std::vector<uint8_t>>;

inline Folder ReadFolder(const std::string& folder) {
  Folder files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = ReadFileBytes(e.path().string());
  }
  return files;
}

// PLOVEXnn.$$$
inline bool IsTemporary(const std::string& name) {
  return name.rfind("PLOVEX", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".$$$";
}

}  // namespace test_support
