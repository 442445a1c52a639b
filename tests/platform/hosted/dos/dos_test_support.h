// A machine whose DOS drives lie in a fresh temporary folder, removed again
// at the end of the test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/hosted/dos/dos_system.h"
#include "platform/hosted/dos/host_fs.h"
#include "platform/hosted/machine.h"

namespace hosted::testing {

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/plovex-dos-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = CanonicalHostPath(made);
  }
  ~TempFolder() {
    // Folders a test made read-only must be writable again to go.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
    }
    chmod(path_.c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string Path(const std::string& relative) const { return path_ + "/" + relative; }

  void Write(const std::string& relative, const std::string& content) const {
    std::ofstream(Path(relative), std::ios::binary) << content;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& relative) const {
    struct stat st;
    return lstat(Path(relative).c_str(), &st) == 0;
  }
  void MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
  }

 private:
  std::string path_;
};

// C: on a temporary folder, the host environment left out; the file layer's
// automatic stop off unless a test wants it.
class DosTest : public ::testing::Test {
 protected:
  void Boot(const std::function<void(MachineConfig&)>& configure = {}) {
    scope_.reset();
    machine_.reset();
    MachineConfig config;
    config.dosDrives['C'] = c_.Path();
    config.hostEnvironment = false;
    if (configure) configure(config);
    machine_ = std::make_unique<Machine>(config);
    scope_ = std::make_unique<MachineScope>(*machine_);
    platform::SetFileAutoStop(false);
  }
  void TearDown() override {
    scope_.reset();
    machine_.reset();
  }

  Machine& machine() { return *machine_; }
  DosSystem& dos() { return machine_->Dos(); }

  TempFolder c_;
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<MachineScope> scope_;
};

}  // namespace hosted::testing
