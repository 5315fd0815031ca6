#pragma once

namespace qelvano {

// Called once at the start of a program. Reading a long workbook allocates and frees
// the same few megabytes over and over in several threads; by default the C library
// gives freed memory back to the system and the next slice faults it in again, page by
// page. This keeps freed memory for reuse instead. Does nothing where the C library has
// no such settings.
void KeepFreedMemoryForReuse();

} // namespace qelvano
