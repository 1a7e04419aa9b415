/* Preloaded into the game (LD_PRELOAD) by ways_out.sh: the first rename that lands a file named
 * $PQ_HOLD_NAME waits, with "$PQ_HOLD_DIR/held" made, until "$PQ_HOLD_DIR/release" exists; so a
 * script can do something while that save is still queued in the game's writer. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int rename(const char* from, const char* to) {
  static int (*real_rename)(const char*, const char*);
  static int held;
  if (!real_rename) real_rename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const char* name = getenv("PQ_HOLD_NAME");
  const char* dir = getenv("PQ_HOLD_DIR");
  const char* slash = to ? strrchr(to, '/') : NULL;
  if (!held && name && dir && slash && strcmp(slash + 1, name) == 0) {
    held = 1;
    char path[PATH_MAX];
    snprintf(path, sizeof path, "%s/held", dir);
    int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
    snprintf(path, sizeof path, "%s/release", dir);
    const struct timespec step = {0, 10 * 1000 * 1000};
    while (access(path, F_OK) != 0) nanosleep(&step, NULL);
  }
  return real_rename(from, to);
}
