/* pq_game_keeper COMMAND ARGS...: starts an end-to-end run's game and holds on to it (common.sh's
 * spawn_game). A process id stays its process's until the parent reaps it; the shell reaps its
 * children as they end, and on a machine that starts thousands of processes a second the id of an
 * ended game soon names another process. So the game is this keeper's child, and the keeper reaps
 * it only when the script lets it go: until then its id is the game's, running or ended, and the
 * script may look at it and signal it.
 * It writes two lines to its descriptor 3: the game's process id once started, then, once the
 * game has ended, its status as the shell gives it (the exit code, or 128 and the signal's number).
 * Then it waits until the last reader of descriptor 3 has closed it (the script let the game go,
 * or ended), reaps the game and exits. It is killed when the script ends (SIGKILL as parent
 * death signal); the game ends with it as with any parent (libpq_own_cores.so). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kReport = 3 };

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: pq_game_keeper COMMAND ARGS... (reports on descriptor 3)\n");
    return 2;
  }
  pid_t parent = getppid();
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) return 1;
  if (fcntl(kReport, F_SETFD, FD_CLOEXEC) != 0) {
    perror("pq_game_keeper: descriptor 3");
    return 2;
  }
  pid_t game = fork();
  if (game < 0) {
    perror("pq_game_keeper: fork");
    return 1;
  }
  if (game == 0) {
    execvp(argv[1], argv + 1);
    fprintf(stderr, "pq_game_keeper: cannot run %s\n", argv[1]);
    _exit(127);
  }
  signal(SIGPIPE, SIG_IGN);  /* a script that has gone reads no line */
  dprintf(kReport, "%d\n", (int)game);

  siginfo_t ended;
  int waited;
  do {
    ended.si_pid = 0;
    waited = waitid(P_PID, (id_t)game, &ended, WEXITED | WNOWAIT);
  } while (waited != 0 && errno == EINTR);
  int status = 1;
  if (waited == 0) status = ended.si_code == CLD_EXITED ? ended.si_status : 128 + ended.si_status;
  dprintf(kReport, "%d\n", status);

  /* Events 0: poll reports only the end of the pipe's readers (POLLERR) or of the descriptor. */
  struct pollfd report = {kReport, 0, 0};
  while (poll(&report, 1, -1) < 0 && errno == EINTR) {
  }
  waitpid(game, NULL, 0);
  return 0;
}
