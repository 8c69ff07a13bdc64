#pragma once
// The places where a command's storage grows call allocationPoint() just before they allocate.
// In the program it does nothing but read one number; a test arms it (failAllocationAt) so that
// the chosen one of the next allocations throws std::bad_alloc there, as a machine out of memory
// would, and then checks that the command left the table exactly as it was.

#include <new>

namespace model {

namespace detail {
// How many allocation points pass before one fails; negative: none fails.
inline int allocationsBeforeFailure = -1;
// Whether every allocation point after the failing one fails too (memory gone for good).
inline bool failuresLast = false;
inline bool failed = false;
} // namespace detail

inline void allocationPoint()
{
    if (detail::allocationsBeforeFailure < 0)
        return;
    if (detail::allocationsBeforeFailure == 0) {
        if (!detail::failuresLast)
            detail::allocationsBeforeFailure = -1;
        detail::failed = true;
        throw std::bad_alloc();
    }
    --detail::allocationsBeforeFailure;
}

namespace testing {
// The allocation point reached after `passing` others fails, once; a negative count disarms.
inline void failAllocationAt(int passing)
{
    detail::allocationsBeforeFailure = passing;
    detail::failuresLast = false;
    detail::failed = false;
}
// The allocation point reached after `passing` others fails, and every one after it, until
// disarmed (failAllocationAt(-1)): a command must then finish, or leave its table as it was,
// without any more memory.
inline void failAllocationsFrom(int passing)
{
    detail::allocationsBeforeFailure = passing;
    detail::failuresLast = true;
    detail::failed = false;
}
// Whether the armed failure has happened (or none was armed).
inline bool allocationFailed()
{
    return detail::allocationsBeforeFailure < 0 || detail::failed;
}
} // namespace testing

} // namespace model
