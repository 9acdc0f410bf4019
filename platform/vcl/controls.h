// Controls: what sits on a form. Every control here is windowed, so each one
// has a native window (its Handle), a place in its parent and a
// place in its parent's tab order.
#pragma once

#include <vector>

#include "classes.h"
#include "native_types.h"
#include "vcl_property.h"

class TWinControl;

class TControl : public TComponent {
    int GetLeft() const;
    void SetLeft(int Value);
    int GetTop() const;
    void SetTop(int Value);
    int GetWidth() const;
    void SetWidth(int Value);
    int GetHeight() const;
    void SetHeight(int Value);
    String GetCaption() const { return caption_; }
    void SetCaption(String Value);
    TWinControl* GetParent() const { return parent_; }
    void SetParent(TWinControl* Value);

public:
    ~TControl() override;

    // Left and Top relative to the parent's client area.
    TProperty<TControl, int, &TControl::GetLeft, &TControl::SetLeft> Left{this};
    TProperty<TControl, int, &TControl::GetTop, &TControl::SetTop> Top{this};
    TProperty<TControl, int, &TControl::GetWidth, &TControl::SetWidth> Width{this};
    TProperty<TControl, int, &TControl::GetHeight, &TControl::SetHeight> Height{this};
    TProperty<TControl, String, &TControl::GetCaption, &TControl::SetCaption> Caption{this};
    TProperty<TControl, TWinControl*, &TControl::GetParent, &TControl::SetParent> Parent{this};

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    // The native window.
    TNativeHandle Handle() const { return widget_; }

protected:
    // Takes the widget over; the control deletes it.
    TControl(TComponent* AOwner, TNativeHandle Widget);

    // The frame around the client area that Width and Height include; none for a child.
    virtual int FrameWidth() const { return 0; }
    virtual int FrameHeight() const { return 0; }

    virtual void ShowCaption(const String& Text) = 0;

private:
    // The backend's calls to its toolkit. Puts the native window inside the
    // parent's, or out of sight for nullptr; shows it; frees it.
    void AttachNativeWindow(TWinControl* NewParent);
    void ShowNativeWindow();
    void FreeNativeWindow();

    TNativeHandle widget_;
    TWinControl* parent_ = nullptr;
    String caption_;
};

class TWinControl : public TControl {
    int GetTabOrder() const;
    void SetTabOrder(int Value);

public:
    ~TWinControl() override;

    // The position among the parent's controls when Tab moves the focus.
    TProperty<TWinControl, int, &TWinControl::GetTabOrder, &TWinControl::SetTabOrder> TabOrder{this};

protected:
    using TControl::TControl;

private:
    friend class TControl;  // keeps the list of children as they come and go
    void InsertControl(TControl* Child);
    void RemoveControl(TControl* Child);

    // The backend lays the native tab order again from every parent's tab
    // order whenever one changes (on Qt, as one chain down the tree).
    void UpdateFocusChain();
    void AppendFocusOrder(std::vector<TNativeHandle>& Chain) const;

    // The children in tab order; every control here is windowed, so each
    // takes part in it.
    std::vector<TControl*> controls_;
};
