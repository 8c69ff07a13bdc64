#pragma once
// Memory made resident on a thread of its own, ahead of the thread that is about to write it.
//
// The system zeroes every fresh page at its first write; for a table loading at the speed of its
// file that zeroing is a large part of the loading thread's time. Here another thread takes it,
// a few megabytes ahead of the writes. Only the cost moves: what the memory holds never changes,
// and where the system cannot do it nothing happens at all. Whoever hands memory over must call
// settle() before any of it may go back to the system.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace fw {

class PageWarmer {
public:
    // Throws std::system_error when no thread can be started.
    PageWarmer();
    // Stops and waits for the thread.
    ~PageWarmer();
    PageWarmer(const PageWarmer &) = delete;
    PageWarmer &operator=(const PageWarmer &) = delete;

    // [p, p + bytes) made resident soon; what was asked before and not yet begun is dropped.
    void warm(void *p, size_t bytes);
    // What was asked is done, and nothing is under way, once this returns.
    void settle();

private:
    void run();

    std::mutex m_;
    std::condition_variable asked_, done_;
    char *from_ = nullptr; // asked, not yet begun
    size_t bytes_ = 0;
    char *warmFrom_ = nullptr; // made resident already, as far as this knows
    char *warmTo_ = nullptr;
    bool busy_ = false, stop_ = false, cannot_ = false;
    std::thread thread_;
};

} // namespace fw
