#pragma once
// The places where a command's storage grows call allocationPoint() just before they allocate.
// A test arms it (failAllocationAt) so that the chosen one of the next allocations throws
// std::bad_alloc there, as a machine out of memory would, and then checks that the command left
// the table exactly as it was. Only a build with the tests has the hook (QUELMO_ALLOCATION_FAULTS,
// a CMake option); in a program built for use the points are empty.

#include <new>

namespace model {

#ifdef QUELMO_WITHOUT_ALLOCATION_FAULTS
inline void allocationPoint()
{
}
#else
namespace detail {
// How many allocation points pass before one fails; negative: none fails.
inline int allocationsBeforeFailure = -1;
// Whether every point after the failing one fails too (memory that stays short).
inline bool allocationsKeepFailing = false;
inline bool allocationHasFailed = false;
} // namespace detail

inline void allocationPoint()
{
    if (detail::allocationsBeforeFailure < 0)
        return;
    if (detail::allocationsBeforeFailure == 0) {
        detail::allocationHasFailed = true;
        if (!detail::allocationsKeepFailing)
            detail::allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    --detail::allocationsBeforeFailure;
}

namespace testing {
// The allocation point reached after `passing` others fails, once; a negative count disarms.
inline void failAllocationAt(int passing)
{
    detail::allocationsBeforeFailure = passing;
    detail::allocationsKeepFailing = false;
    detail::allocationHasFailed = false;
}
// The same, and every allocation point after it fails as well, until disarmed.
inline void failAllocationsFrom(int passing)
{
    detail::allocationsBeforeFailure = passing;
    detail::allocationsKeepFailing = passing >= 0;
    detail::allocationHasFailed = false;
}
// Whether the armed failure has happened (or none was armed).
inline bool allocationFailed()
{
    return detail::allocationsBeforeFailure < 0 || detail::allocationHasFailed;
}
} // namespace testing
#endif

} // namespace model
