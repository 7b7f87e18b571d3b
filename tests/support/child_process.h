// Processes a test starts: a child stopped by its PID, and a shell command's
// output.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zelko {

// A child process we started, stopped by its PID.
class Child {
 public:
  // Runs `argv` in `directory` with `environment` added (a NAME without "="
  // is removed); its standard output goes to `outputFd` and its errors to
  // `errorFd` (or /dev/null when -1; errors stay the test's by default).
  Child(const std::vector<std::string>& argv, const std::string& directory,
        const std::vector<std::string>& environment, int outputFd = -1, int errorFd = 2) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(127);
    for (const std::string& variable : environment) {
      if (variable.find('=') == std::string::npos) ::unsetenv(variable.c_str());
      else ::putenv(::strdup(variable.c_str()));
    }
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(outputFd >= 0 ? outputFd : null, 1);
    if (errorFd != 2) ::dup2(errorFd >= 0 ? errorFd : null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The exit code, once the child ended within `wait`.
  std::optional<int> WaitForExit(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }
  // The child's process id while it runs; -1 once it ended.
  pid_t Pid() const { return pid_; }
  // Sends the child a signal (while it runs).
  void Signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
  }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!WaitForExit(std::chrono::seconds(3)) && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
};

// The output of a command, trailing newline removed.
inline std::string RunCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

}  // namespace zelko
