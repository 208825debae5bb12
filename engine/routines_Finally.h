// The protected block of the class library's language: a closing step that runs
// after the body also when the body fails. Unlike a clean-up in a destructor, the
// closing step may raise (it fires events); its exception then replaces the body's.
#pragma once

template <class B, class C>
void TryFinally(B body, C closing) {
    try {
        body();
    } catch (...) {
        closing();
        throw;
    }
    closing();
}
