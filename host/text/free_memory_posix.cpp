#include "text/free_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wendle {

void ReturnFreeMemory() noexcept {
#if defined(__GLIBC__)
    // Without it the C library gives back only the top of its heap: the free
    // pages between blocks still in use stay resident.
    malloc_trim(0);
#endif
}

}  // namespace wendle
