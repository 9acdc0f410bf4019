// The base of the widget set: objects, components that own components, and
// the event types that bind a form's handlers to its controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Text as the widget set passes it around: UTF-8.
using String = std::string;

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

// An event handler that is told who sent the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Binds a member function of a form to an event:
//   Button1->OnClick = Bind(this, &TForm1::Button1Click);
template <class Form, class... Args>
auto Bind(Form* Self, void (Form::*Handler)(Args...))
{
    return [Self, Handler](Args... args) { (Self->*Handler)(args...); };
}

// A component is freed by its owner, together with everything it owns in turn.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int Index) const { return components_.at(static_cast<std::size_t>(Index)); }

protected:
    // Frees the owned components, the last made first. Controls call it before
    // they give up their window, so no child outlives the window it sits in.
    void DestroyComponents();

    // Told when an owned component goes away on its own.
    virtual void ComponentRemoved(TComponent* AComponent);

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};
