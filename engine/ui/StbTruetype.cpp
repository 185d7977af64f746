// The one place the header-only font rasteriser is compiled (without our warnings: it is not ours).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
