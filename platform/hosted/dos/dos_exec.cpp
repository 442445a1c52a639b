#include "platform/hosted/dos/dos_exec.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace hosted {

namespace {

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

uint16_t DosErrorOfSpawn(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return 2;  // file not found
    case ENOEXEC:
      return 11;  // invalid format
    case ENOMEM:
    case EAGAIN:
      return 8;  // insufficient memory
    default:
      return 5;  // access denied
  }
}

// While the child has the terminal, Ctrl+C and Ctrl+\ are meant for it
// alone, as system() arranges.
class IgnoreTerminalSignals {
 public:
  IgnoreTerminalSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~IgnoreTerminalSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  IgnoreTerminalSignals(const IgnoreTerminalSignals&) = delete;
  IgnoreTerminalSignals& operator=(const IgnoreTerminalSignals&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

// The signals that end this program while it waits; each ends the child
// first, so that it does not go on sharing the terminal with the user's
// shell. Only async-signal-safe calls in the handler.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP};
volatile sig_atomic_t g_child = 0;
struct sigaction g_previous[sizeof kEndingSignals / sizeof kEndingSignals[0]];

void EndChild(pid_t child, int sig) {
  kill(child, sig);
  kill(child, SIGHUP);   // what ends an interactive shell, which ignores SIGTERM
  kill(child, SIGCONT);  // a stopped child takes its signals only when it runs
  const timespec step{0, 10 * 1000 * 1000};
  for (int i = 0; i < 200; ++i) {
    if (waitpid(child, nullptr, WNOHANG) != 0) return;
    nanosleep(&step, nullptr);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

void OnEndingSignal(int sig) {
  const int saved = errno;
  const pid_t child = g_child;
  g_child = 0;
  if (child > 0) EndChild(child, sig);
  // Then whatever this program does with the signal (put the terminal back
  // and end): delivered again once this handler returns.
  for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
    if (kEndingSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  }
  raise(sig);
  errno = saved;
}

class EndChildOnSignal {
 public:
  explicit EndChildOnSignal(pid_t child) {
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kEndingSignals) sigaddset(&action.sa_mask, sig);
    for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
      sigaction(kEndingSignals[i], &action, &g_previous[i]);
    }
    g_child = child;
  }
  ~EndChildOnSignal() {
    g_child = 0;
    for (size_t i = 0; i < sizeof kEndingSignals / sizeof kEndingSignals[0]; ++i) {
      sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    }
  }
  EndChildOnSignal(const EndChildOnSignal&) = delete;
  EndChildOnSignal& operator=(const EndChildOnSignal&) = delete;
};

// After a stop was seen: is the child still stopped, or has the user's
// shell continued the job meanwhile (Ctrl+Z stopped us with it, `fg` woke
// us both)? Looked at a while after we last ran on: when `fg` wakes us (the
// wait is broken off), the child may not have been woken yet.
bool StillStopped(pid_t child) {
  const timespec pause{0, 50 * 1000 * 1000};
  while (nanosleep(&pause, nullptr) != 0 && errno == EINTR) {
  }
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(child));
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;  // gone: the wait says how it ended
  char text[512] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[n] = 0;
  // "pid (name) state ...": the name may hold anything, the state follows
  // its last parenthesis.
  const char* close = std::strrchr(text, ')');
  return close != nullptr && close[1] == ' ' && (close[2] == 'T' || close[2] == 't');
}

}  // namespace

uint16_t RunHostProgram(const HostProgram& program, int& exitStatus,
                        const std::function<void()>& stopped) {
  exitStatus = -1;
  std::vector<std::string> argStrings{program.path};
  argStrings.insert(argStrings.end(), program.args.begin(), program.args.end());
  std::vector<std::string> envStrings = program.environment;
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<char*> envp = Pointers(envStrings);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, program.workingDirectory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  IgnoreTerminalSignals quiet;
  pid_t pid = -1;
  const bool bare = program.path.find('/') == std::string::npos;
  const int error = bare ? posix_spawnp(&pid, program.path.c_str(), &actions, &attributes,
                                        argv.data(), envp.data())
                         : posix_spawn(&pid, program.path.c_str(), &actions, &attributes,
                                       argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return DosErrorOfSpawn(error);

  EndChildOnSignal ending(pid);
  int status = 0;
  for (;;) {
    const pid_t seen = waitpid(pid, &status, WUNTRACED);
    if (seen < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (!WIFSTOPPED(status)) break;
    if (StillStopped(pid)) {
      if (stopped) stopped();
      kill(pid, SIGCONT);
    }
  }
  if (WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) exitStatus = 128 + WTERMSIG(status);
  return 0;
}

}  // namespace hosted
