#include "ui/heap_setup.h"

#include <cstdlib> // names the C library: glibc defines __GLIBC__ in every header of its own

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvale::ui {

void setUpHeap()
{
#if defined(__GLIBC__)
    // The program's threads allocate little at once (the pool's three decodes are a few large
    // blocks each), so they hardly wait for one another on a single arena.
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace corvale::ui
