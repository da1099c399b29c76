// engine/RenderLocal.h: what the frame loop's files share among themselves.
#pragma once
#include <thread>

namespace render {
extern std::thread::id mainThread;  // the thread that ran RenderInit: only it resets or powers off
extern int loadingBarActive;
bool OnMainThread();
}  // namespace render
