/*
 * Asks the C runtime to give unused heap memory back.
 */
#include "text/free_memory.h"

#include <malloc.h>

namespace wendle {

void ReturnFreeMemory() noexcept {
    _heapmin();
}

}  // namespace wendle
