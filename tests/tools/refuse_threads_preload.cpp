// Preloaded into a process, refuses every thread it starts, as a system does
// whose address space or thread limit is spent.
#include <errno.h>
#include <pthread.h>

extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t*, const pthread_attr_t*,
                                                                      void* (*)(void*), void*) {
    return EAGAIN;
}
