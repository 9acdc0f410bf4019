// The one rule for observers on the bench (bus listeners, card and strip
// subscribers, the checker's event sinks): removed while told, told no more
// at once; added while told, told from the next event.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "observer_list.h"

namespace {

using Observers = sim::ObserverList<std::function<void(int)>>;

class Told : public ::testing::Test {
protected:
    // An observer that writes its name and the event it heard.
    Observers::Id Named(const std::string& name, std::function<void()> also = {})
    {
        return observers.Add([this, name, also](int event) {
            heard.push_back(name + std::to_string(event));
            if (also)
                also();
        });
    }
    void Tell(int event)
    {
        observers.TellEach([event](const std::function<void(int)>& observer) { observer(event); });
    }

    Observers observers;
    std::vector<std::string> heard;
};

TEST_F(Told, InTheOrderTheyCame)
{
    Named("a");
    const auto b = Named("b");
    Named("c");
    Tell(1);
    observers.Remove(b);
    Tell(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
}

TEST_F(Told, OneRemovedWhileToldHearsNoMoreEvenOfTheEventUnderWay)
{
    Observers::Id later = 0;
    Observers::Id self = 0;
    self = Named("a", [&] {
        observers.Remove(later);
        observers.Remove(self);
    });
    later = Named("b");
    Tell(1);
    Tell(2);
    Named("c");
    Tell(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "c3"}));
}

TEST_F(Told, OneAddedWhileToldHearsFromTheNextEvent)
{
    bool added = false;
    Named("a", [&] {
        if (!added)
            Named("late");
        added = true;
    });
    Tell(1);
    Tell(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a2", "late2"}));
}

TEST_F(Told, AnObserverThatThrowsLeavesTheRuleStanding)
{
    Observers::Id gone = 0;
    const auto thrower = Named("a", [&] {
        observers.Remove(gone);
        throw std::runtime_error("observer failed");
    });
    gone = Named("b");
    EXPECT_THROW(Tell(1), std::runtime_error);
    heard.clear();
    observers.Remove(thrower);
    Tell(2);
    EXPECT_TRUE(heard.empty());
}

// Listener pointers are their own name.
TEST(ObserverList, PointersAreRemovedByThemselves)
{
    int first = 0, second = 0;
    sim::ObserverList<int*> counters;
    counters.Add(&first);
    counters.Add(&second);
    counters.RemoveObserver(&first);
    counters.TellEach([](int* counter) { ++*counter; });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
