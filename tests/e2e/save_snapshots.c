/* Preloaded into the game (LD_PRELOAD) by kill_at_level_end.sh: before each rename that lands a
 * file in the folder $PQ_SNAPSHOT_FOLDER, that folder is copied whole to
 * $PQ_SNAPSHOT_DIR/NNN-NAME (NNN counts the renames, NAME is the landed file's name). A copy holds
 * what a kill at that rename would leave on disk, temporary files included. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static int g_count;

static int LandsInFolder(const char* to, const char* folder, const char** name) {
  char dir[PATH_MAX], real[PATH_MAX], want[PATH_MAX];
  const char* slash = strrchr(to, '/');
  if (!slash || (size_t)(slash - to) >= sizeof dir) return 0;
  memcpy(dir, to, (size_t)(slash - to));
  dir[slash - to] = '\0';
  if (!realpath(dir[0] ? dir : "/", real) || !realpath(folder, want)) return 0;
  *name = slash + 1;
  return strcmp(real, want) == 0;
}

int rename(const char* from, const char* to) {
  static int (*real_rename)(const char*, const char*);
  if (!real_rename) real_rename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  const char* folder = getenv("PQ_SNAPSHOT_FOLDER");
  const char* out = getenv("PQ_SNAPSHOT_DIR");
  const char* name = NULL;
  if (folder && out && to && LandsInFolder(to, folder, &name)) {
    pthread_mutex_lock(&g_lock);
    char command[3 * PATH_MAX];
    snprintf(command, sizeof command, "cp -a '%s' '%s/%03d-%s'", folder, out, ++g_count, name);
    if (system(command) != 0) fprintf(stderr, "save_snapshots: %s failed\n", command);
    pthread_mutex_unlock(&g_lock);
  }
  return real_rename(from, to);
}
