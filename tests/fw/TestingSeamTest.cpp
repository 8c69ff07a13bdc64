/*
 * Checks the testing seam: queued answers go to requests in push order and each request is
 * recorded, an empty queue answers nothing and counts as unanswered unless declining is on, and a
 * ManualTicks in scope is the clock fw::Ticks reads.
 */
#include "fw/Testing.h"
#include "fw/Ticks.h"

#include <gtest/gtest.h>

TEST(TestingSeam, AnswersInOrderAndRecordsRequests)
{
    // Answers are taken first in, first out: a gets the button, b the text.
    fw::testing::pushButton(2);
    fw::testing::pushText("/tmp/x", 1);
    auto a = fw::testing::take({"message", "", "one", "", {}});
    auto b = fw::testing::take({"open", "", "two", "", {}});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->button, 2);
    EXPECT_EQ(b->text, "/tmp/x");
    ASSERT_EQ(fw::testing::asked().size(), 2);
    EXPECT_EQ(fw::testing::asked()[1].message, "two");
}

TEST(TestingSeam, EmptyQueueCountsAsUnanswered)
{
    EXPECT_FALSE(fw::testing::take({"message", "", "nobody", "", {}}).has_value());
    EXPECT_EQ(fw::testing::unanswered(), 1);
    fw::testing::reset(); // this test expects it; the harness would fail it otherwise
}

TEST(Ticks, ManualClockReplacesRealOne)
{
    {
        fw::ManualTicks clock;
        clock.now = 500;
        EXPECT_EQ(fw::Ticks(), 500);
        // advance adds to now: 500 + 30 gives 530.
        clock.advance(30);
        EXPECT_EQ(fw::Ticks(), 530);
    }
    // With clock out of scope, the real clock is read again.
    EXPECT_GT(fw::Ticks(), 0);
}

TEST(TestingSeam, DeclineWhenEmptyAnswersWithAnEmptyAnswer)
{
    fw::testing::setDeclineWhenEmpty(true);
    auto a = fw::testing::take({"message", "", "sweep", "", {}});
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->button, -1);
    EXPECT_TRUE(a->text.isEmpty());
    EXPECT_EQ(fw::testing::unanswered(), 0);
    fw::testing::reset();
    // reset also turns declining off, so an empty queue answers nothing again.
    EXPECT_FALSE(fw::testing::take({"message", "", "after reset", "", {}}).has_value());
    // Clears the unanswered count the take above left.
    fw::testing::reset();
}
