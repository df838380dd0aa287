/* Preloaded into cleanup by the concurrency test: makes every flock() of the
   process wait CLEANUP_TEST_LOCK_DELAY_MS milliseconds before it takes the
   lock, as if the process were held up by the scheduler right there. Without
   the variable flock() is passed on unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/file.h>
#include <time.h>

int flock(int fd, int operation)
{
    static int (*next)(int, int);
    if (!next)
        next = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    const char *delay = getenv("CLEANUP_TEST_LOCK_DELAY_MS");
    if (delay && *delay) {
        long ms = strtol(delay, NULL, 10);
        struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd, operation);
}
