#pragma once
// The YUV shader sources of the OpenGL conversion: a four-vertex triangle
// strip over the viewport (attributes vPosition and textureCoords), luma and
// chroma as luminance textures (yTexture, uTexture, vTexture on units 0, 1,
// 2), the conversion in the fragment shader by the uniform iYuvStyle: 0 takes
// the interleaved chroma from one luminance-alpha texture, 1 and 2 three
// planes. The live views' fragment shader and the playback views' differ only
// in the luma offset of layout 0.
extern const char* const kYuvVertexShader;
extern const char* const kLiveYuvFragmentShader;
extern const char* const kPlaybackYuvFragmentShader;
