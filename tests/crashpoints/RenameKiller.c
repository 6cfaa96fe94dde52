/* Preloaded into the game by the crash-point test: counts the program's file renames (each
 * atomic write of a store file ends in one), logs each target when VELQUIZ_RENAME_LOG names
 * a file, and kills the process with SIGKILL right after the rename numbered
 * VELQUIZ_KILL_AFTER_RENAME, as a crash or power cut at that moment would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long renames;

int rename(const char* from, const char* to) {
  static int (*real)(const char*, const char*);
  if (!real) {
    /* ISO C has no cast from dlsym's object pointer to a function pointer; POSIX makes the
     * bytes the same, so they are copied. */
    void* symbol = dlsym(RTLD_NEXT, "rename");
    memcpy(&real, &symbol, sizeof real);
  }
  const int result = real(from, to);
  /* Saves are renamed on a writer thread while other files may be renamed on the main one. */
  const long count = __atomic_add_fetch(&renames, 1, __ATOMIC_SEQ_CST);
  const char* log = getenv("VELQUIZ_RENAME_LOG");
  if (log && *log) {
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      const char* name = strrchr(to, '/');
      name = name ? name + 1 : to;
      (void)!write(fd, name, strlen(name));
      (void)!write(fd, "\n", 1);
      close(fd);
    }
  }
  const char* killAfter = getenv("VELQUIZ_KILL_AFTER_RENAME");
  if (killAfter && atol(killAfter) == count) raise(SIGKILL);
  return result;
}
