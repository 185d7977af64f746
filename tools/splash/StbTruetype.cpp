// The one compilation of stb_truetype's implementation, built without our warnings.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
