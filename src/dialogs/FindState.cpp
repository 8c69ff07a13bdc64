#include "dialogs/FindState.h"

namespace {
FindState *g_currentFindState = nullptr;
} // namespace

FindState::FindState()
{
    g_currentFindState = this;
}

FindState::~FindState()
{
    // A state made after this one and still living stays the current one.
    if (g_currentFindState == this)
        g_currentFindState = nullptr;
}

FindState *FindState::current()
{
    return g_currentFindState;
}

bool FindState::lastStepOfRunFoundMatch()
{
    const FindState *state = current();
    return state && state->lastStepFoundMatch();
}
