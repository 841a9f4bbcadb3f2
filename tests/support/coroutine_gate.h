#pragma once

#include <coroutine>
#include <vector>

namespace test_support {

// Holds a coroutine until the test opens it; then it goes on at once, inside open(). A
// double of an asynchronous part awaits wait() to keep its answer back while the test looks
// at the state in between.
class Gate {
public:
    void open()
    {
        open_ = true;
        std::vector<std::coroutine_handle<>> waiting = std::move(waiting_);
        for (std::coroutine_handle<> handle : waiting)
            handle.resume();
    }
    bool isOpen() const { return open_; }

    struct Awaiter {
        Gate *gate;
        bool await_ready() const { return gate->open_; }
        void await_suspend(std::coroutine_handle<> handle) { gate->waiting_.push_back(handle); }
        void await_resume() const { }
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiting_;
};

} // namespace test_support
