#include "platform/hosted/options.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace hosted {

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool ParseFloppyType(const std::string& text, FloppyType& type) {
  if (text == "1.44M")
    type = FloppyType::k1440K;
  else if (text == "1.2M")
    type = FloppyType::k1200K;
  else if (text == "720K")
    type = FloppyType::k720K;
  else if (text == "360K")
    type = FloppyType::k360K;
  else
    return false;
  return true;
}

// "--drive-a=" and friends: the drive number, or -1.
int DriveOption(const std::string& arg, const std::string& stem) {
  if (!StartsWith(arg, stem) || arg.size() < stem.size() + 2) return -1;
  const char letter = arg[stem.size()];
  if (letter < 'a' || letter > 'd' || arg[stem.size() + 1] != '=') return -1;
  return letter - 'a';
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  // Without a usable HOME, the system's record of the user says.
  const passwd* user = getpwuid(getuid());
  if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') return user->pw_dir;
  return "/";
}

}  // namespace

std::string DefaultDiskPath() {
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules: a relative path in the variable is invalid and ignored.
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    base = std::filesystem::path(HomeFolder()) / ".local" / "share";
  }
  return (base / "plovex" / "drive-a.trd").string();
}

std::string RepeatedImage(const MachineConfig& config) {
  auto same = [](const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) {
      return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    std::error_code ea, eb;
    const auto ca = std::filesystem::weakly_canonical(a, ea);
    const auto cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
  };
  for (size_t i = 0; i < config.floppies.size(); ++i) {
    if (!config.floppies[i] || config.floppies[i]->imagePath.empty()) continue;
    for (size_t j = i + 1; j < config.floppies.size(); ++j) {
      if (!config.floppies[j] || config.floppies[j]->imagePath.empty()) continue;
      const std::string& a = config.floppies[i]->imagePath;
      if (!same(a, config.floppies[j]->imagePath)) continue;
      return "the same disk image " + a + " is given for drives " + static_cast<char>('A' + i) +
             ": and " + static_cast<char>('A' + j) + ": (one disk cannot be in two drives)";
    }
  }
  return "";
}

std::string UsageText(const ProgramInfo& info) {
  std::string s = std::string("Usage: ") + info.name + " [machine options]";
  if (info.usageTail != nullptr && *info.usageTail != 0) s += std::string(" ") + info.usageTail;
  s += "\n";
  s += std::string(info.description) + "\n\n";
  s += "Machine options:\n"
       "  --drive-a=IMAGE ... --drive-d=IMAGE  the disk in that floppy drive: a .trd image\n"
       "                        or an .scl file\n"
       "  --drive-type-a=TYPE ... --drive-type-d=TYPE\n"
       "                        1.44M, 1.2M, 720K or 360K (A: and B: are 1.44M by default)\n"
       "  --dos-drive=X=FOLDER  DOS drive X: on a host folder (C: is the current folder)\n"
       "  --mono                start in a monochrome video mode\n"
       "  --verify              turn the DOS verify switch on\n"
       "  --help                show this text\n"
       "  --version             show the version\n";
  if (info.defaultDisk) {
    s += "\nWithout --drive-a, drive A: holds the default disk " + DefaultDiskPath() + "\n";
  }
  if (info.lineProgram) {
    s += "With standard input and output redirected, the answers come from standard input\n"
         "and the lines go to standard output.\n";
  }
  return s;
}

std::string VersionText(const ProgramInfo& info) {
  return std::string(info.name) + " 2.15 (hosted on an emulated PC)\n";
}

ParsedCommandLine ParseCommandLine(const ProgramInfo& info, const std::vector<std::string>& args) {
  ParsedCommandLine result;
  MachineConfig& config = result.config;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!StartsWith(arg, "--")) break;  // the program's own command line begins
    int drive;
    if (arg == "--help") {
      result.showHelp = true;
    } else if (arg == "--version") {
      result.showVersion = true;
    } else if (arg == "--mono") {
      config.videoMode = 7;
    } else if (arg == "--verify") {
      config.verify = true;
    } else if ((drive = DriveOption(arg, "--drive-type-")) >= 0) {
      FloppyType type;
      if (!ParseFloppyType(arg.substr(std::string("--drive-type-a=").size()), type)) {
        result.error = "unknown drive type in " + arg + " (use 1.44M, 1.2M, 720K or 360K)";
        return result;
      }
      if (!config.floppies[drive]) config.floppies[drive] = FloppyDriveConfig{};
      config.floppies[drive]->type = type;
    } else if ((drive = DriveOption(arg, "--drive-")) >= 0) {
      const std::string image = arg.substr(std::string("--drive-a=").size());
      if (image.empty()) {
        result.error = "no image file given in " + arg;
        return result;
      }
      if (!config.floppies[drive]) config.floppies[drive] = FloppyDriveConfig{};
      config.floppies[drive]->imagePath = image;
      if (drive == 0) result.driveAGiven = true;
    } else if (StartsWith(arg, "--dos-drive=")) {
      const std::string value = arg.substr(std::string("--dos-drive=").size());
      if (value.size() < 3 || value[1] != '=' ||
          !std::isalpha(static_cast<unsigned char>(value[0]))) {
        result.error = "malformed " + arg + " (use --dos-drive=X=FOLDER)";
        return result;
      }
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
      if (letter < 'A' || letter > 'Z') {
        result.error = "malformed " + arg;
        return result;
      }
      config.dosDrives[letter] = value.substr(2);
    } else {
      result.error = "unknown option " + arg + " (see --help)";
      return result;
    }
  }
  for (; i < args.size(); ++i) config.programArgs.push_back(args[i]);
  if (!info.takesParameters && !config.programArgs.empty()) {
    result.error = std::string(info.name) + " takes no parameters: " + config.programArgs.front();
  }
  return result;
}

}  // namespace hosted
