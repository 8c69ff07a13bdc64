#include "dialogs/FindState.h"

#include <gtest/gtest.h>
#include <memory>

// The state belongs to whoever made it last: a run that ends takes its state with it, and an
// earlier owner ending never takes a later run's.
TEST(FindState, TheLastMadeStateIsTheRunsUntilItEnds)
{
    EXPECT_EQ(FindState::current(), nullptr);
    EXPECT_FALSE(FindState::lastStepOfRunFoundMatch()) << "nothing found without a run";
    auto earlier = std::make_unique<FindState>();
    earlier->noteStep(true);
    EXPECT_TRUE(FindState::lastStepOfRunFoundMatch());
    {
        FindState later;
        EXPECT_EQ(FindState::current(), &later);
        EXPECT_FALSE(FindState::lastStepOfRunFoundMatch()) << "a new run starts without a match";
        later.noteStep(true);
        earlier.reset();
        EXPECT_EQ(FindState::current(), &later);
        EXPECT_TRUE(FindState::lastStepOfRunFoundMatch());
        later.noteStep(false);
        EXPECT_FALSE(FindState::lastStepOfRunFoundMatch());
    }
    EXPECT_EQ(FindState::current(), nullptr);
}
