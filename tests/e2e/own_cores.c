/* Preloaded into every process of an end-to-end run (own_display.sh): keeps each thread on the
 * cores the run was started on. Mesa's start-up pins its thread to every core of the machine in
 * turn to learn which share a cache; a run held to two cores (taskset) then waits on each busy
 * core of the others for its turn, seconds a start on a loaded machine, and its threads that ask
 * for every core escape the two. A request is narrowed to the run's cores; one that holds none
 * of them fails as for an offline core (Mesa then leaves that core out).
 * It also keeps the game's own processor time: each game process appends "start PID" as it starts
 * and "end PID USER_S SYSTEM_S" as it exits to $PQ_E2E_GAME_TIMES (one killed outright has no end
 * line), for the run's closing line. A game of a run ends with the process that started it (the
 * script, or a tool of it): killed at its parent's end, even if stopped (SIGSTOP) then. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>

static cpu_set_t g_allowed;
static int g_known;

/* Whether this process is a game started by a run (own_display.sh sets $PQ_E2E_GAME_TIMES). */
static int IsRunGame(void) {
  const char* path = getenv("PQ_E2E_GAME_TIMES");
  return path && *path && strcmp(program_invocation_short_name, "pebblequest") == 0;
}

/* Appends a line to $PQ_E2E_GAME_TIMES when this process is the game. */
static void NoteGameTime(const char* line) {
  if (!IsRunGame()) return;
  const char* path = getenv("PQ_E2E_GAME_TIMES");
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t written = write(fd, line, strlen(line)); /* one write: lines of games side by side stay whole */
  (void)written;
  close(fd);
}

__attribute__((constructor)) static void TakeStartCores(void) {
  g_known = sched_getaffinity(0, sizeof g_allowed, &g_allowed) == 0;
  char line[64];
  snprintf(line, sizeof line, "start %d\n", (int)getpid());
  NoteGameTime(line);
  if (IsRunGame()) prctl(PR_SET_PDEATHSIG, SIGKILL);
}

__attribute__((destructor)) static void KeepGameTime(void) {
  struct rusage use;
  if (getrusage(RUSAGE_SELF, &use) != 0) return;
  char line[96];
  snprintf(line, sizeof line, "end %d %ld.%06ld %ld.%06ld\n", (int)getpid(), (long)use.ru_utime.tv_sec,
           (long)use.ru_utime.tv_usec, (long)use.ru_stime.tv_sec, (long)use.ru_stime.tv_usec);
  NoteGameTime(line);
}

/* Whether a request can be narrowed (a set of whole words, memory for the copy). */
static int Narrowable(size_t size) { return g_known && size > 0 && size % sizeof(unsigned long) == 0; }

/* The request narrowed to the start cores, in a set of the request's size (the caller frees it);
 * NULL when no start core is in it. */
static cpu_set_t* Narrow(size_t size, const cpu_set_t* want) {
  cpu_set_t* out = malloc(size);
  if (!out) abort();
  memcpy(out, want, size);
  for (size_t cpu = 0; cpu < size * 8; ++cpu)
    if (CPU_ISSET_S(cpu, size, out) && (cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &g_allowed)))
      CPU_CLR_S(cpu, size, out);
  if (CPU_COUNT_S(size, out) == 0) {
    free(out);
    return NULL;
  }
  return out;
}

int sched_setaffinity(pid_t pid, size_t size, const cpu_set_t* mask) {
  static int (*real)(pid_t, size_t, const cpu_set_t*);
  if (!real) real = (int (*)(pid_t, size_t, const cpu_set_t*))dlsym(RTLD_NEXT, "sched_setaffinity");
  if (!mask || !Narrowable(size)) return real(pid, size, mask);
  cpu_set_t* narrowed = Narrow(size, mask);
  if (!narrowed) {
    errno = EINVAL;
    return -1;
  }
  int result = real(pid, size, narrowed);
  int saved = errno;
  free(narrowed);
  errno = saved;
  return result;
}

int pthread_setaffinity_np(pthread_t thread, size_t size, const cpu_set_t* mask) {
  static int (*real)(pthread_t, size_t, const cpu_set_t*);
  if (!real) real = (int (*)(pthread_t, size_t, const cpu_set_t*))dlsym(RTLD_NEXT, "pthread_setaffinity_np");
  if (!Narrowable(size)) return real(thread, size, mask);
  cpu_set_t* narrowed = Narrow(size, mask);
  if (!narrowed) return EINVAL;
  int result = real(thread, size, narrowed);
  free(narrowed);
  return result;
}
