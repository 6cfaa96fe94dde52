/* Preloaded into the game by the quit-signal test: each fsync takes VELQUIZ_FSYNC_DELAY_MS
 * longer, as on a slow disk, so that saves are still queued when the signal comes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int fsync(int fd) {
  static int (*real)(int);
  if (!real) {
    /* ISO C has no cast from dlsym's object pointer to a function pointer; POSIX makes the
     * bytes the same, so they are copied. */
    void* symbol = dlsym(RTLD_NEXT, "fsync");
    memcpy(&real, &symbol, sizeof real);
  }
  const char* delay = getenv("VELQUIZ_FSYNC_DELAY_MS");
  if (delay && *delay) {
    const long ms = atol(delay);
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0) {
    }
  }
  return real(fd);
}
