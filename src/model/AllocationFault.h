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
} // namespace detail

inline void allocationPoint()
{
    if (detail::allocationsBeforeFailure < 0)
        return;
    if (detail::allocationsBeforeFailure-- == 0)
        throw std::bad_alloc();
}

namespace testing {
// The allocation point reached after `passing` others fails, once; a negative count disarms.
inline void failAllocationAt(int passing)
{
    detail::allocationsBeforeFailure = passing;
}
// Whether the armed failure has happened (or none was armed).
inline bool allocationFailed()
{
    return detail::allocationsBeforeFailure < 0;
}
} // namespace testing

} // namespace model
