// The C library's heap, set for a program that makes pictures on pool threads and lets them go on
// others. glibc gives threads arenas of their own; a decoded cover freed on the GUI or the core
// thread goes back to the arena of the pool thread that made it, and over a day of covers the
// arenas' holes keep growing the resident memory although the program holds no more pictures
// than before. One arena keeps the freed pixels where the next cover takes them again. Other C
// libraries are left as they are. Call it first in main(), before any thread starts.
#pragma once

namespace corvale::ui {

void setUpHeap();

} // namespace corvale::ui
