// engine/frame/RenderLocal.h: what the frame loop's files share among themselves.
#pragma once

struct OSThread;

namespace render {
extern OSThread* mainThread;  // the thread that ran RenderInit: only it resets or powers off
extern int loadingBarActive;
bool OnMainThread();
}  // namespace render
