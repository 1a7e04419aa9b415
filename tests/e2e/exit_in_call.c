/* Preloaded into the game (LD_PRELOAD) by ways_out.sh: once the file $PQ_EXIT_FLAG exists, the
 * game's next SDL_GL_SwapWindow calls exit(1) instead, as a library that gives up would, on the
 * main thread in the middle of a frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

void SDL_GL_SwapWindow(void* window) {
  static void (*real_swap)(void*);
  if (!real_swap) real_swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  const char* flag = getenv("PQ_EXIT_FLAG");
  if (flag && access(flag, F_OK) == 0) exit(1);
  real_swap(window);
}
