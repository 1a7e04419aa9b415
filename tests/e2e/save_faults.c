/* Preloaded into the game (LD_PRELOAD) by saves_retried.sh: a save folder that stops taking
 * files and takes them again, without a mount or root. While the file $PQ_FAULT_FLAG exists, its
 * first word says what the folder $PQ_FAULT_FOLDER does:
 *   full      writes to the files the game creates there fail with ENOSPC (a full disk);
 *   readonly  creating a file there, or renaming one into it, fails with EACCES (chmod 555,
 *             which root does not feel).
 * Removing the flag file gives the space (or the write permission) back. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum Fault { kNone, kFull, kReadOnly };

static enum Fault CurrentFault(void) {
  const char* flag = getenv("PQ_FAULT_FLAG");
  if (!flag) return kNone;
  FILE* f = fopen(flag, "r");
  if (!f) return kNone;
  char word[16] = {0};
  const int got = fscanf(f, "%15s", word);
  fclose(f);
  if (got != 1) return kNone;
  if (strcmp(word, "full") == 0) return kFull;
  if (strcmp(word, "readonly") == 0) return kReadOnly;
  return kNone;
}

/* Whether `path` names a file directly inside the fault folder. */
static int InFolder(const char* path) {
  const char* folder = getenv("PQ_FAULT_FOLDER");
  if (!folder || !path) return 0;
  char dir[PATH_MAX], real[PATH_MAX], want[PATH_MAX];
  const char* slash = strrchr(path, '/');
  if (!slash || (size_t)(slash - path) >= sizeof dir) return 0;
  memcpy(dir, path, (size_t)(slash - path));
  dir[slash - path] = '\0';
  if (!realpath(dir[0] ? dir : "/", real) || !realpath(folder, want)) return 0;
  return strcmp(real, want) == 0;
}

/* The descriptors of files created in the folder, which a full disk refuses to write. */
static unsigned char g_tracked[65536];

static int Track(int fd, const char* path) {
  if (fd >= 0 && fd < (int)sizeof g_tracked) g_tracked[fd] = (unsigned char)InFolder(path);
  return fd;
}

typedef int (*MkstempFn)(char*);
typedef ssize_t (*WriteFn)(int, const void*, size_t);
typedef int (*CloseFn)(int);
typedef int (*RenameFn)(const char*, const char*);
/* The next definition of NAME (the C library's), looked up once. */
#define REAL(name, type) \
  static type real_##name; \
  if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

/* Whether a file may not be made at `path` now, created or renamed there (errno set, as the
 * folder's permission would). */
static int Refused(const char* path) {
  if (!InFolder(path) || CurrentFault() != kReadOnly) return 0;
  errno = EACCES;
  return 1;
}

int mkstemp(char* templ) {
  REAL(mkstemp, MkstempFn);
  return Refused(templ) ? -1 : Track(real_mkstemp(templ), templ);
}

int mkstemp64(char* templ) {
  REAL(mkstemp64, MkstempFn);
  return Refused(templ) ? -1 : Track(real_mkstemp64(templ), templ);
}

typedef int (*MkostempFn)(char*, int);

int mkostemp(char* templ, int flags) {
  REAL(mkostemp, MkostempFn);
  return Refused(templ) ? -1 : Track(real_mkostemp(templ, flags), templ);
}

int mkostemp64(char* templ, int flags) {
  REAL(mkostemp64, MkostempFn);
  return Refused(templ) ? -1 : Track(real_mkostemp64(templ, flags), templ);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  REAL(write, WriteFn);
  if (fd >= 0 && fd < (int)sizeof g_tracked && g_tracked[fd] && count > 0 && CurrentFault() == kFull) {
    errno = ENOSPC;
    return -1;
  }
  return real_write(fd, bytes, count);
}

int close(int fd) {
  REAL(close, CloseFn);
  if (fd >= 0 && fd < (int)sizeof g_tracked) g_tracked[fd] = 0;
  return real_close(fd);
}

int rename(const char* from, const char* to) {
  REAL(rename, RenameFn);
  return Refused(to) ? -1 : real_rename(from, to);
}
