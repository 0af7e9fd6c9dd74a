#pragma once
// The OpenGL context through which the OpenGL widgets of the render modes
// that share (RenderModeChoice::shareOpenGLContexts) share their resources:
// QOpenGLContext::globalShareContext(), which Qt::AA_ShareOpenGLContexts has
// the application object's constructor make on the GUI thread.
//
// Making it loads and starts the OpenGL driver, which is most of the start
// before the window on a software rasteriser (Mesa's llvmpipe: 0.1-0.15 s).
// Nothing the window shows first needs the context itself (the live panes
// draw through their render thread's own context), so the start makes it on
// a thread of its own while the window is built, and takes it over before
// the window is first shown, the point from which the GUI thread may use
// OpenGL.
//
// Both calls are for the GUI thread.
//   beginShareContext()  once the application object exists and was made
//                        without Qt::AA_ShareOpenGLContexts: starts making
//                        the context. Does nothing when there is one already
//                        or one is being made.
//   finishShareContext() waits until the context is made and makes it the
//                        application's share context, with the same format
//                        and the same lifetime as the one Qt makes (it goes
//                        with the application object), and sets
//                        Qt::AA_ShareOpenGLContexts, so that the OpenGL
//                        widgets keep their contexts when shown again or
//                        moved to another window, as with the context Qt
//                        makes. Does nothing when none was begun, so it may
//                        be called at every show.
//
// Until finishShareContext() the GUI thread must not use OpenGL: the platform
// plugin's OpenGL integration is being set up on the other thread. A start
// that ends before it (no login) leaves no thread running: the context is
// waited for and dropped with the application object.
namespace glshare {

void beginShareContext();
void finishShareContext();

// True between beginShareContext() and finishShareContext().
bool shareContextPending();

}  // namespace glshare
