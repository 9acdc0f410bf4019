// The observers of one thing, told in the order they came, with one rule for
// the bench's bus, card, checker and strip alike: an observer removed while
// they are being told is told no more at once, even of the event under way;
// one added while they are being told hears from the next event on.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

namespace sim {

template <typename Observer>
class ObserverList {
public:
    using Id = int;

    Id Add(Observer observer)
    {
        entries_.push_back(Entry{next_, std::move(observer), false});
        return next_++;
    }

    void Remove(Id id)
    {
        for (Entry& entry : entries_)
            if (entry.id == id && !entry.removed)
                Forget(entry);
        DropForgotten();
    }

    // For observers that are their own name, as listener pointers are.
    void RemoveObserver(const Observer& observer)
    {
        for (Entry& entry : entries_)
            if (entry.observer == observer && !entry.removed)
                Forget(entry);
        DropForgotten();
    }

    // tell(observer) for each one there was when the telling began.
    template <typename Tell>
    void TellEach(Tell&& tell)
    {
        // A deque: an observer added on the way moves none of the others.
        const std::size_t count = entries_.size();
        Telling telling(*this);
        for (std::size_t i = 0; i < count; ++i)
            if (!entries_[i].removed)
                tell(entries_[i].observer);
    }

    bool Empty() const
    {
        for (const Entry& entry : entries_)
            if (!entry.removed)
                return false;
        return true;
    }

private:
    struct Entry {
        Id id;
        Observer observer;
        bool removed;
    };

    // Counts the tellings under way, and drops the forgotten once the last
    // one is done, a listener's exception too.
    class Telling {
    public:
        explicit Telling(ObserverList& list) : list_(list) { ++list_.telling_; }
        ~Telling()
        {
            --list_.telling_;
            list_.DropForgotten();
        }
        Telling(const Telling&) = delete;
        Telling& operator=(const Telling&) = delete;

    private:
        ObserverList& list_;
    };

    void Forget(Entry& entry)
    {
        entry.removed = true;
        anyForgotten_ = true;
    }

    // Only between tellings: a loop under way keeps its places.
    void DropForgotten()
    {
        if (telling_ > 0 || !anyForgotten_)
            return;
        std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
        anyForgotten_ = false;
    }

    std::deque<Entry> entries_;
    Id next_ = 1;
    int telling_ = 0;
    bool anyForgotten_ = false;
};

}  // namespace sim
