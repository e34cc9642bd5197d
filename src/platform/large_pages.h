#pragma once
// Lets the memory the program allocates from here on come in large pages
// where the system offers them on request (Linux transparent huge pages in
// "madvise" mode). A large task file is read, held as rows and written out
// within a fraction of a second; in 4 KiB pages, faulting that memory in
// costs several times the work done on it. Does nothing where it cannot
// help (another C library, a sanitizer's allocator). Later calls do nothing.
void UseLargePagesForTheHeap();
