// Linked into the widget test programs and kalmora of a sanitizer build only.
//
// Mesa's GLX library and its DRI driver are loaded when the first OpenGL
// context is made and unloaded when the display closes, before the leak
// check at exit. What they keep for the process is then reported from an
// unknown module and cannot be told apart from a leak of our own. Loading
// them once more with RTLD_NODELETE keeps them mapped, so their frames are
// named and cmake/lsan.supp can name them.
#include <dlfcn.h>

namespace {

struct PinGlDriver {
  PinGlDriver() {
    static const char* const libs[] = {"libGLX_mesa.so.0", "libglapi.so.0",
                                       "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (const char* lib : libs) dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
  }
};

const PinGlDriver pin;

}  // namespace
