/*
 * A caller's warm() leaves one pending range under m_ and wakes the thread, which takes it,
 * prefaults it with the lock released, then records the warm span and signals done_. settle()
 * waits until nothing is pending or running, then forgets the span. One failed prefault ends all
 * warming.
 */
#include "fw/core/PageWarmer.h"

#include "fw/core/MappedMemory.h"

namespace fw {

PageWarmer::PageWarmer() : thread_([this] { run(); }) {}

PageWarmer::~PageWarmer()
{
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    asked_.notify_all();
    thread_.join();
}

void PageWarmer::warm(void *p, size_t bytes)
{
    char *from = static_cast<char *>(p), *to = from + bytes;
    std::lock_guard lock(m_);
    if (cannot_)
        return;
    // What was made resident already is not asked for again.
    if (from >= warmFrom_ && from < warmTo_)
        from = warmTo_;
    if (from >= to)
        return;
    from_ = from;
    bytes_ = size_t(to - from);
    asked_.notify_all();
}

void PageWarmer::settle()
{
    std::unique_lock lock(m_);
    done_.wait(lock, [this] { return !busy_ && bytes_ == 0; });
    // The span is forgotten because the memory may now go back to the system and return unwarmed.
    warmFrom_ = warmTo_ = nullptr;
}

void PageWarmer::run()
{
    std::unique_lock lock(m_);
    for (;;) {
        asked_.wait(lock, [this] { return stop_ || bytes_ != 0; });
        if (stop_)
            return;
        char *from = from_;
        const size_t bytes = bytes_;
        // Clearing the request before unlocking lets warm() post the next range meanwhile; busy_
        // keeps settle() waiting.
        from_ = nullptr;
        bytes_ = 0;
        busy_ = true;
        lock.unlock();
        const bool made = pages::prefault(from, bytes);
        lock.lock();
        busy_ = false;
        if (!made) {
            // Not where the system lacks the call; memory that went meanwhile is settle()'s fault.
            cannot_ = true;
        } else if (from == warmTo_) {
            warmTo_ = from + bytes;
        } else {
            warmFrom_ = from;
            warmTo_ = from + bytes;
        }
        done_.notify_all();
    }
}

} // namespace fw
