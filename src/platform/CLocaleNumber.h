#pragma once
// Reading a number written with "." whatever the user's locale: the files the program reads
// and writes always use ".", while the C library follows LC_NUMERIC, which the desktop's
// settings may change.

namespace qelvano {

// strtold in the C locale.
long double StrtoldC(const char* text, char** end);

} // namespace qelvano
