/*
 * Opens an address in the default browser through a double fork. The child forks a grandchild that
 * execs the located xdg-open, then exits at once. The parent reaps the child and reads a
 * close-on-exec pipe: end-of-file there means the exec succeeded, while an errno written to it
 * means it failed.
 */
#include "utils/env/DefaultBrowser.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "debug.h"
#include "utils/env/XdgUtils.h"

DefaultBrowser::DefaultBrowser(XdgUtils& locator) : u(locator) {}

bool DefaultBrowser::invoke(const std::string& url) {
  const std::string& tool = u.locate();
  if (tool.empty()) {
    DBG_LOG("xdg-open not found");
    return false;
  }
  // The grandchild runs the tool; the child exits at once, so the tool is
  // adopted by init and never becomes our zombie. A close-on-exec pipe tells
  // whether the exec succeeded.
  int report[2];
  // O_CLOEXEC closes the write end in the grandchild when execv succeeds, which turns a successful
  // exec into end-of-file for the reader.
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  char* const argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    pid_t grandchild = fork();
    if (grandchild == 0) {
      int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
      }
      execv(argv[0], argv);
      int err = errno;
      (void)!write(report[1], &err, sizeof err);
      // _exit skips atexit handlers and the flushing of stdio buffers copied from the parent.
      _exit(127);
    }
    if (grandchild < 0) {
      int err = errno;
      (void)!write(report[1], &err, sizeof err);
    }
    _exit(0);
  }
  // The parent must close its own write end, or read would never see end-of-file.
  close(report[1]);
  int status = 0;
  // The child exits right after its fork, so this wait is short; it is retried when a signal
  // interrupts it.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t got;
  do {
    got = read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  // got 0 means every write end closed without a report. A report makes got positive, and a read
  // error makes it negative; both count as not started.
  bool started = got == 0;
  DBG_LOG("%s %s", tool.c_str(), started ? "started" : "could not be started");
  return started;
}
