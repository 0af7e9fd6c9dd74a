#pragma once
/* libzelrtc: real-time connectivity between peers, a flat C interface. */

#if defined(__GNUC__)
#define ZELRTC_API __attribute__((visibility("default")))
#else
#define ZELRTC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version text, e.g. "1.0.0". Never null. */
ZELRTC_API const char* ZELRTC_GetVersion(void);

#ifdef __cplusplus
}
#endif
