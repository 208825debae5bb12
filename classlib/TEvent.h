// Events are method pointers: a callable that knows whether it is assigned, and the
// name of the method it was bound to when a form description assigned it.
#pragma once

#include "SysUtils.h"

#include <functional>
#include <utility>

template <class... Args>
class TEvent {
public:
    using THandler = std::function<void(Args...)>;

    TEvent() = default;
    TEvent(THandler handler) : FHandler(std::move(handler)) {}
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...>>>
    TEvent(F handler) : FHandler(std::move(handler)) {}

    TEvent& operator=(THandler handler) {
        FHandler = std::move(handler);
        FMethodName.clear();
        return *this;
    }
    // A lambda or other callable, without the ambiguity between the two conversions.
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, TEvent> &&
                                                !std::is_same_v<std::decay_t<F>, THandler>>>
    TEvent& operator=(F handler) {
        return *this = THandler(std::move(handler));
    }

    bool Assigned() const { return static_cast<bool>(FHandler); }
    explicit operator bool() const { return Assigned(); }

    // Calls the handler when one is assigned. The call runs on a copy: a handler may
    // assign the event anew (or clear it) while it runs.
    void operator()(Args... args) const {
        if (!FHandler) return;
        THandler handler = FHandler;
        handler(std::forward<Args>(args)...);
    }

    void Clear() {
        FHandler = nullptr;
        FMethodName.clear();
    }

    const String& MethodName() const { return FMethodName; }
    void SetMethod(const String& name, THandler handler) {
        FHandler = std::move(handler);
        FMethodName = name;
    }
    const THandler& Handler() const { return FHandler; }

private:
    THandler FHandler;
    String FMethodName;
};

// The plain event of the class library: the sender only.
class TObject;
using TNotifyEvent = TEvent<TObject*>;

// Binds a method of an object as a handler: Method(this, &TForm1::FormActivate).
template <class C, class R, class... A>
auto Method(C* object, R (C::*method)(A...)) {
    return [object, method](A... args) { return (object->*method)(std::forward<A>(args)...); };
}
