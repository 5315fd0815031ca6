#include "platform/CLocaleNumber.h"

#include <cstdlib>
#include <locale.h>

namespace qelvano {

long double StrtoldC(const char* text, char** end)
{
#ifdef _WIN32
    // MinGW's own strtold (full long double precision); the program never changes the C
    // runtime's locale on Windows, which starts as "C".
    return __mingw_strtold(text, end);
#else
    // QCoreApplication sets LC_NUMERIC from the environment on Unix.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtold_l(text, end, c);
#endif
}

} // namespace qelvano
