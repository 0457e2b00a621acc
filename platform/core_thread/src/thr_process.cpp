// Starting programs by command line.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core_thread.h"

#include "thr_command_line.h"

void thr_set_last_error(const std::string& text);

bool thr_split_command_line(const char* text, std::vector<std::string>* words) {
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const char c = *p;
    if (c == '\\' && p[1] != '\0') {
      word += *++p;
      in_word = true;
    } else if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words->push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quoted) return false;
  if (in_word) words->push_back(word);
  return !words->empty();
}

namespace {

// Starts the program; the child's standard output and error go to
// `output_fd` when it is not -1.  Returns the child's id or 0.
pid_t start_program(const char* command_line, const char* working_directory, int output_fd) {
  std::vector<std::string> words;
  if (command_line == nullptr || !thr_split_command_line(command_line, &words)) {
    thr_set_last_error("empty or unbalanced command line");
    return 0;
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  // The child reports a failed chdir or exec through a close-on-exec pipe.
  int status_pipe[2];
  if (pipe2(status_pipe, O_CLOEXEC) != 0) {
    thr_set_last_error(std::strerror(errno));
    return 0;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    thr_set_last_error(std::strerror(errno));
    close(status_pipe[0]);
    close(status_pipe[1]);
    return 0;
  }
  if (pid == 0) {
    close(status_pipe[0]);
    int error = 0;
    if (output_fd >= 0 && (dup2(output_fd, 1) < 0 || dup2(output_fd, 2) < 0)) error = errno;
    if (error == 0 && working_directory != nullptr && *working_directory != '\0' && chdir(working_directory) != 0)
      error = errno;
    if (error == 0) {
      execvp(argv[0], argv.data());
      error = errno;
    }
    ssize_t ignored = write(status_pipe[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(status_pipe[1]);
  int child_error = 0;
  ssize_t n;
  do {
    n = read(status_pipe[0], &child_error, sizeof child_error);
  } while (n < 0 && errno == EINTR);
  close(status_pipe[0]);
  if (n == static_cast<ssize_t>(sizeof child_error)) {
    waitpid(pid, nullptr, 0);
    thr_set_last_error(std::string("cannot start ") + words[0] + ": " + std::strerror(child_error));
    return 0;
  }
  return pid;
}

}  // namespace

struct THR_PROCESS_S {
  pid_t pid;
};

struct THR_PIPE_S {
  int fd;
};

int thr_process_create(const char* command_line, const char* working_directory) {
  return static_cast<int>(start_program(command_line, working_directory, -1));
}

THR_PROCESS thr_process_create(const char* command_line, const char* working_directory, THR_PIPE* output_pipe,
                               THR_PIPE* error_pipe, int /*flags*/, int* process_id) {
  if (output_pipe != nullptr) *output_pipe = nullptr;
  if (error_pipe != nullptr) *error_pipe = nullptr;
  const bool capture = output_pipe != nullptr || error_pipe != nullptr;
  int fds[2] = {-1, -1};
  if (capture && pipe2(fds, O_CLOEXEC) != 0) {
    thr_set_last_error(std::strerror(errno));
    return nullptr;
  }
  const pid_t pid = start_program(command_line, working_directory, fds[1]);
  if (fds[1] >= 0) close(fds[1]);
  if (pid == 0) {
    if (fds[0] >= 0) close(fds[0]);
    return nullptr;
  }
  if (capture) {
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    THR_PIPE pipe = new THR_PIPE_S{fds[0]};
    if (output_pipe != nullptr) *output_pipe = pipe;
    if (error_pipe != nullptr) *error_pipe = pipe;
  }
  if (process_id != nullptr) *process_id = static_cast<int>(pid);
  return new THR_PROCESS_S{pid};
}

int thr_process_read(THR_PIPE pipe, char* buffer, unsigned size, unsigned* count) {
  if (count != nullptr) *count = 0;
  if (pipe == nullptr || buffer == nullptr || count == nullptr) return -1;
  if (size == 0) return 1;
  ssize_t n;
  do {
    n = read(pipe->fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    *count = static_cast<unsigned>(n);
    return 0;
  }
  if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) return 1;
  return -1;
}

int thr_process_wait(THR_PROCESS process, int* exit_code, int poll) {
  if (process == nullptr) return -1;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(process->pid, &status, poll ? WNOHANG : 0);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return 0;
  if (r < 0) return -1;
  if (exit_code != nullptr) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  delete process;
  return 1;
}

void thr_process_close_handle(THR_PROCESS process) { delete process; }

void thr_process_close_pipe(THR_PIPE pipe) {
  if (pipe == nullptr) return;
  close(pipe->fd);
  delete pipe;
}
