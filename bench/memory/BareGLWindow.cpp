// The smallest program that shows what the game shows the system: an SDL2 window of the given
// size with a GL context through GLEW, cleared and presented each frame. Prints "ready" after
// its first frame and runs until killed.
#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int w = argc > 1 ? std::atoi(argv[1]) : 1280, h = argc > 2 ? std::atoi(argv[2]) : 800;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_gl_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context || glewInit() != GLEW_OK) {
    std::fprintf(stderr, "bare_gl_window: no GL context\n");
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  for (bool told = false;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (!told) std::printf("ready\n"), std::fflush(stdout), told = true;
    SDL_Delay(16);
  }
}
