#pragma once

#include <utility>
#include <variant>

namespace platform {

// The answer of an operation that can fail: a value, or a typed failure. Asynchronous work
// hands failures back as values rather than exceptions, so a coroutine's caller sees every
// way it can end in its signature.
template <typename T, typename E> class Outcome {
public:
    Outcome(T value)
        : v_(std::in_place_index<0>, std::move(value))
    {
    }
    Outcome(E failure)
        : v_(std::in_place_index<1>, std::move(failure))
    {
    }

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(v_); }
    T &value() & { return std::get<0>(v_); }
    T &&value() && { return std::get<0>(std::move(v_)); }
    const T *operator->() const { return &value(); }
    const T &operator*() const & { return value(); }

    const E &failure() const { return std::get<1>(v_); }

private:
    std::variant<T, E> v_;
};

} // namespace platform
