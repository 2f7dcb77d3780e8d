/*
 * Runs work on a detached thread and turns the std::system_error of a failed start into false; an
 * atomic switch forces that result.
 */
#include "ThreadStart.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace {

std::atomic<bool> startsFail{false};

} // namespace

bool StartDetachedThread(std::function<void()> work) {
    if (startsFail.load())
        return false;
    try {
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void SetThreadStartsFail(bool fail) {
    startsFail.store(fail);
}
