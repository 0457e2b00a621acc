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

void thr_set_last_error(const std::string& text);

namespace {

bool split_command_line(const char* text, std::vector<std::string>* words) {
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

}  // namespace

int thr_process_create(const char* command_line, const char* working_directory) {
  std::vector<std::string> words;
  if (command_line == nullptr || !split_command_line(command_line, &words)) {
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
    if (working_directory != nullptr && *working_directory != '\0' && chdir(working_directory) != 0) error = errno;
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
  return static_cast<int>(pid);
}
