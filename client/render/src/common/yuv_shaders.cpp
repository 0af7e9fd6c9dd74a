/*
 * Two fragment shaders, for live and playback, are built from one macro; they differ only in what
 * is pasted after the luma sample of style 0.
 */
#include "render/yuv_shaders.h"

const char* const kYuvVertexShader =
    "attribute vec4 vPosition;\nattribute vec2 textureCoords;\nvarying vec2 tc;\nvoid main() {\ntc=textureCoords;\n"
    "gl_Position = vPosition;\n}\n";

#define KALMORA_YUV_FRAGMENT(LUMA0)                                                                      \
  "#ifndef GL_ES\n#define highp\n#define mediump\n#define lowp\n#else\nprecision highp float;\n#endif\n"  \
  "varying vec2 tc;\nuniform sampler2D yTexture;\nuniform sampler2D uTexture;\nuniform sampler2D vTexture;\n" \
  "uniform int iYuvStyle;\nvoid main() {\nmediump vec3 yuv;\nlowp vec3 rgb;\nvec4 color;\nvec4 colorY;\n"    \
  "vec4 colorU;\nvec4 colorV;\nif(iYuvStyle == 0){\nyuv.x=texture2D(yTexture, tc).r" LUMA0 ";\n"             \
  "yuv.y=texture2D(uTexture, tc).r-0.5;\nyuv.z=texture2D(uTexture, tc).a-0.5;\n}\n"                           \
  "else if(iYuvStyle == 1){ \nyuv.x=texture2D(yTexture, tc).r;\nyuv.y=texture2D(uTexture, tc).r-0.5;\n"       \
  "yuv.z=texture2D(vTexture, tc).r-0.5;\n}\nelse if(iYuvStyle == 2){ \nyuv.x=texture2D(yTexture, tc).r ;\n"   \
  "yuv.y=texture2D(uTexture, tc).r-0.5;\nyuv.z=texture2D(vTexture, tc).r-0.5;\n}\n"                           \
  "rgb=mat3(1, 1, 1, -0.001, -0.3441, 1.772,  1.402, -0.7141, 0.001)*yuv;\ngl_FragColor=vec4(rgb,1);\n}\n"

const char* const kLiveYuvFragmentShader = KALMORA_YUV_FRAGMENT("");
// A style 0 luma sample of 0.563 becomes 0.5 here; styles 1 and 2 are unchanged.
const char* const kPlaybackYuvFragmentShader = KALMORA_YUV_FRAGMENT("-0.063");
