// The one compilation of stb_image_write's implementation, built without our warnings.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
