#pragma once
// Starting a thread that may not be had: a process or thread limit makes std::thread throw. Callers
// fall back to doing the work on their own thread.
#include <functional>

// Starts `work` on a detached thread of its own; false, with `work` not run, when no thread could
// be started.
bool StartDetachedThread(std::function<void()> work);

// For tests: while true, every StartDetachedThread fails as under a thread limit.
void SetThreadStartsFail(bool fail);
