// Preloaded into the game by frame_probe.sh. The wall clock the game reads (CLOCK_REALTIME)
// advances exactly 16 ms per presented frame, so frame N shows the same picture on every run and
// every build. At frame PROBE_FRAME it logs each draw to stderr (bound texture, program, blend,
// clip, fragment shader invocations as Mesa counts them, samples passed) and saves the frame as
// a binary PPM to PROBE_SHOT. With PROBE_LAST, it logs instead the fragment shader invocations of
// each whole frame from PROBE_FRAME to PROBE_LAST (and saves none): the way to find the dearest
// frame of an animation.
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#ifndef GL_FRAGMENT_SHADER_INVOCATIONS_ARB
#define GL_FRAGMENT_SHADER_INVOCATIONS_ARB 0x82F4
#endif

static long frames;
static unsigned long long totalInvocations, totalSamples;
static PFNGLGENQUERIESPROC genQueries;
static PFNGLBEGINQUERYPROC beginQuery;
static PFNGLENDQUERYPROC endQuery;
static PFNGLGETQUERYOBJECTUI64VPROC queryResult;
static GLuint queries[2];

static int Probing(void) {
  const char* at = getenv("PROBE_FRAME");
  return at && !getenv("PROBE_LAST") && frames == atol(at);
}

// Frame `n` is in the range whose whole frames are counted.
static int Counting(long n) {
  const char* from = getenv("PROBE_FRAME");
  const char* last = getenv("PROBE_LAST");
  return from && last && n >= atol(from) && n <= atol(last);
}

int clock_gettime(clockid_t id, struct timespec* ts) {
  static int (*real)(clockid_t, struct timespec*);
  if (!real) real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
  if (id != CLOCK_REALTIME) return real(id, ts);
  const long long ms = 1700000000000LL + frames * 16;
  ts->tv_sec = ms / 1000;
  ts->tv_nsec = (ms % 1000) * 1000000;
  return 0;
}

static void Load(void) {
  if (!genQueries) {
    genQueries = (PFNGLGENQUERIESPROC)glXGetProcAddress((const GLubyte*)"glGenQueries");
    beginQuery = (PFNGLBEGINQUERYPROC)glXGetProcAddress((const GLubyte*)"glBeginQuery");
    endQuery = (PFNGLENDQUERYPROC)glXGetProcAddress((const GLubyte*)"glEndQuery");
    queryResult = (PFNGLGETQUERYOBJECTUI64VPROC)glXGetProcAddress((const GLubyte*)"glGetQueryObjectui64v");
    genQueries(2, queries);
  }
}

static void Begin(void) {
  Load();
  beginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[0]);
  beginQuery(GL_SAMPLES_PASSED, queries[1]);
}

static void End(const char* call, int count) {
  endQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
  endQuery(GL_SAMPLES_PASSED);
  GLuint64 invocations = 0, samples = 0;
  queryResult(queries[0], GL_QUERY_RESULT, &invocations);
  queryResult(queries[1], GL_QUERY_RESULT, &samples);
  GLint texture = 0, program = 0, src = 0, dst = 0, box[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  glGetIntegerv(GL_BLEND_DST_RGB, &dst);
  glGetIntegerv(GL_SCISSOR_BOX, box);
  const int blend = glIsEnabled(GL_BLEND), clip = glIsEnabled(GL_SCISSOR_TEST);
  totalInvocations += invocations;
  totalSamples += samples;
  fprintf(stderr, "probe draw %s %d texture %d program %d blend %s clip %s invocations %llu samples %llu\n", call, count,
          texture, program, blend ? (src == GL_ONE && dst == GL_ZERO ? "copy" : "on") : "off",
          clip ? "on" : "off", (unsigned long long)invocations, (unsigned long long)samples);
  if (clip) fprintf(stderr, "probe   clip %d,%d %dx%d (from the bottom left)\n", box[0], box[1], box[2], box[3]);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static void (*real)(GLenum, GLint, GLsizei);
  if (!real) real = (void (*)(GLenum, GLint, GLsizei))dlsym(RTLD_NEXT, "glDrawArrays");
  if (!Probing()) return real(mode, first, count);
  Begin();
  real(mode, first, count);
  End("arrays", count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static void (*real)(GLenum, GLsizei, GLenum, const void*);
  if (!real) real = (void (*)(GLenum, GLsizei, GLenum, const void*))dlsym(RTLD_NEXT, "glDrawElements");
  if (!Probing()) return real(mode, count, type, indices);
  Begin();
  real(mode, count, type, indices);
  End("elements", count);
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  const char* shot = getenv("PROBE_SHOT");
  if (Probing()) {
    fprintf(stderr, "probe frame %ld: invocations %llu samples %llu\n", frames, totalInvocations, totalSamples);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    unsigned char* px = malloc((size_t)vp[2] * vp[3] * 4);
    FILE* f = shot && px ? fopen(shot, "wb") : NULL;
    if (f) {
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, vp[2], vp[3], GL_RGBA, GL_UNSIGNED_BYTE, px);
      fprintf(f, "P6\n%d %d\n255\n", vp[2], vp[3]);
      for (int y = vp[3] - 1; y >= 0; --y)
        for (int x = 0; x < vp[2]; ++x) fwrite(px + ((size_t)y * vp[2] + x) * 4, 1, 3, f);
      fclose(f);
    }
    free(px);
  }
  if (Counting(frames)) {
    endQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 invocations = 0;
    queryResult(queries[0], GL_QUERY_RESULT, &invocations);
    fprintf(stderr, "probe frame %ld: invocations %llu\n", frames, (unsigned long long)invocations);
  }
  ++frames;
  real(window);
  if (Counting(frames)) {
    Load();
    beginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[0]);
  }
}
