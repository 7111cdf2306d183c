// SPDX-License-Identifier: MIT
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tolvar::testing {

namespace {

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& input, unsigned seconds) {
  std::string path = program;
  // A bare name is looked up in the folder given by the TOLVAR_BIN_DIR environment variable, or in
  // the built-in TOLVAR_BIN_DIR when it is unset; a name containing '/' is used as given.
  if (path.find('/') == std::string::npos) {
    const char* bin = std::getenv("TOLVAR_BIN_DIR");
    path = std::string(bin ? bin : TOLVAR_BIN_DIR) + "/" + program;
  }
  int in[2], out[2], err[2];
  if (::pipe(in) || ::pipe(out) || ::pipe(err))
    throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0)
    throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // All six pipe ends are closed once they have been copied onto 0, 1 and 2, so the parent sees
    // end of file on the outputs when the program exits.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      ::close(fd);
    // The arguments are copied because execv needs non-const char pointers; argv[0] is the full
    // path.
    std::vector<char*> argv{path.data()};
    std::vector<std::string> copy = args;
    for (auto& a : copy)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (seconds > 0)
      ::alarm(seconds);  // kept across exec: the program ends by SIGALRM
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::signal(SIGPIPE, SIG_IGN);
  // SIGPIPE is ignored just before this, so writing input to a program that has already exited
  // returns an error instead of killing the test process.
  size_t written = 0;
  // With no input, standard input is closed at once so the program reads end of file.
  if (input.empty()) {
    ::close(in[1]);
    in[1] = -1;
  }
  RunResult r;
  // The third slot is polled only while input remains, because the count passed to poll drops to 2
  // once in[1] is -1.
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
  // Counts the output pipes still open; the loop ends when both standard output and standard error
  // have closed.
  int open = 2;
  while (open > 0) {
    ::poll(fds, in[1] >= 0 ? 3 : 2, -1);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      char buf[65536];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      // A read of zero or an error closes that pipe and sets its slot to -1, so it is skipped from
      // then on.
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      }
    }
    if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
      if (n > 0)
        written += static_cast<size_t>(n);
      // A failed write or the last byte written closes standard input, so the program sees the end
      // of its input.
      if (n <= 0 || written == input.size()) {
        ::close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0)
    ::close(in[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program ended by a signal, such as the alarm, reports status -1; otherwise its exit code is
  // reported, and 127 when execv failed.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input) {
  // No time limit: the call waits for as long as the program runs.
  return Run(program, args, input, 0);
}

RunResult RunProgramWithin(unsigned seconds, const std::string& program,
                           const std::vector<std::string>& args, const std::string& input) {
  // After seconds have passed, SIGALRM ends the program and its status comes back as -1.
  return Run(program, args, input, seconds);
}

}  // namespace tolvar::testing
