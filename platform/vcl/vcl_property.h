// A property as the widget set has them: reading it calls the owner's getter,
// assigning to it calls the owner's setter, so `Timer1->Enabled = true` does
// what a reader of the form's code expects and nothing is cached beside it.
#pragma once

#include <utility>

template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(T)>
class TProperty {
public:
    explicit TProperty(Owner* owner) : owner_(owner) {}

    // A property lives inside its object; copying one would cut it loose.
    TProperty(const TProperty&) = delete;

    operator T() const { return (owner_->*Get)(); }

    TProperty& operator=(T value)
    {
        (owner_->*Set)(std::move(value));
        return *this;
    }

    // `A->Left = B->Left` copies the value, not the property.
    TProperty& operator=(const TProperty& other) { return *this = static_cast<T>(other); }

private:
    Owner* owner_;
};
