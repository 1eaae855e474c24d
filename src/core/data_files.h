#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace core {

// The files the program keeps in its data directory (jhgsj.dll in its working
// directory). Each one's companions are its too: the archive's -wal, -shm and
// -pair, the copies set aside beside it, the temporaries of a save.
inline constexpr std::array<std::string_view, 10> kDataFiles = {
    "sz.ini",    "gs.ini",   "gssjj.dll", "sources.ini",   "lotteries.ini",
    "jhgsj.dll", "draws.db", "push.ini",  "push_sent.ini", "ledger.db"};

inline std::vector<std::filesystem::path> DataFilePaths(const std::filesystem::path& dataDir,
                                                        const std::filesystem::path& workDir) {
  std::vector<std::filesystem::path> paths;
  for (std::string_view name : kDataFiles) {
    paths.push_back((name == "jhgsj.dll" ? workDir : dataDir) / name);
  }
  return paths;
}

}  // namespace core
