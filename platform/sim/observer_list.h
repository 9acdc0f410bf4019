// The observers of one thing, told in the order they came, with one rule for
// the bench's bus, card, checker and strip alike: an observer removed while
// they are being told is told no more at once, even of the event under way;
// one added while they are being told hears from the next event on.
#pragma once

#include <utility>
#include <vector>

namespace sim {

template <typename Observer>
class ObserverList {
public:
    using Id = int;

    Id Add(Observer observer)
    {
        // Held apart while they are told, so that the loop under way neither
        // meets it nor sees its vector move.
        (telling_ > 0 ? added_ : entries_).push_back(Entry{next_, std::move(observer), false});
        return next_++;
    }

    void Remove(Id id)
    {
        ForgetWhere([id](const Entry& entry) { return entry.id == id; });
    }

    // For observers that are their own name, as listener pointers are.
    void RemoveObserver(const Observer& observer)
    {
        ForgetWhere([&observer](const Entry& entry) { return entry.observer == observer; });
    }

    // tell(observer) for each one there was when the telling began.
    template <typename Tell>
    void TellEach(Tell&& tell)
    {
        if (entries_.empty())
            return;  // the common case of a bench nobody watches: no bookkeeping
        Telling telling(*this);
        for (const Entry& entry : entries_)
            if (!entry.removed)
                tell(entry.observer);
    }

private:
    struct Entry {
        Id id;
        Observer observer;
        bool removed;
    };

    // Counts the tellings under way; once the last one is done, a listener's
    // exception too, the forgotten go and the added join.
    class Telling {
    public:
        explicit Telling(ObserverList& list) : list_(list) { ++list_.telling_; }
        ~Telling()
        {
            if (--list_.telling_ == 0 && (list_.anyForgotten_ || !list_.added_.empty()))
                list_.Settle();
        }
        Telling(const Telling&) = delete;
        Telling& operator=(const Telling&) = delete;

    private:
        ObserverList& list_;
    };

    template <typename Matches>
    void ForgetWhere(Matches matches)
    {
        for (auto* entries : {&entries_, &added_})
            for (Entry& entry : *entries)
                if (!entry.removed && matches(entry)) {
                    entry.removed = true;
                    anyForgotten_ = true;
                }
        Settle();
    }

    // Only between tellings: a loop under way keeps its places.
    void Settle()
    {
        if (telling_ > 0)
            return;
        if (!added_.empty()) {
            for (Entry& entry : added_)
                entries_.push_back(std::move(entry));
            added_.clear();
        }
        if (anyForgotten_) {
            std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
            anyForgotten_ = false;
        }
    }

    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // while they are told
    Id next_ = 1;
    int telling_ = 0;
    bool anyForgotten_ = false;
};

}  // namespace sim
