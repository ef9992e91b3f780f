// Worker threads with a stack of their own size, the result channel they report on, and the redraw
// request they send after it.
#include <pthread.h>

#include <cstring>

#include "app.h"

namespace zemrak {

namespace {

// Heap-held so that the callable outlives the spawn_thread call that made it.
struct ThreadStart {
    std::function<void()> body;
};

void* thread_main(void* raw) {
    // Owning the start block from the first line frees it on both ways out, a normal return or a
    // throw.
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
    try {
        start->body();
    } catch (...) {
        // The worker boundary: a fault ends this thread only, and what it was making is dropped.
    }
    return nullptr;
}

// Nothing is caught here, unlike in thread_main, so the body must not throw: an exception leaving
// a thread ends the whole program.
void* run_body(void* raw) {
    (*static_cast<const std::function<void()>*>(raw))();
    return nullptr;
}

}  // namespace

// Runs one shared body on count threads at once and blocks until they have all finished. If the
// third of four creations fails, the two threads already running still complete and are joined
// before the error text is returned. A count of zero succeeds without running the body.
std::expected<void, std::string> run_threads(std::size_t count, std::size_t stack_bytes,
                                             const std::function<void()>& body) {
    std::vector<pthread_t> threads;
    // With the room set aside, push_back cannot throw while threads are running that still use
    // body.
    threads.reserve(count);
    int failure = 0;
    pthread_attr_t attributes;
    failure = pthread_attr_init(&attributes);
    if (failure == 0) {
        failure = pthread_attr_setstacksize(&attributes, stack_bytes);
        for (std::size_t i = 0; failure == 0 && i < count; ++i) {
            pthread_t thread;
            failure = pthread_create(&thread, &attributes, &run_body,
                                     const_cast<void*>(static_cast<const void*>(&body)));
            if (failure == 0) threads.push_back(thread);
        }
        pthread_attr_destroy(&attributes);
    }
    // The threads hold only a pointer to the caller's body, so they must end before this returns.
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
    // The pthread calls return their error number, so it is read from failure and not from errno.
    if (failure != 0) return std::unexpected(std::string(std::strerror(failure)));
    return {};
}

bool spawn_thread(std::size_t stack_bytes, std::function<void()> body) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    bool started = false;
    if (pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0) {
        // Until creation succeeds this function owns the block, so a failed start frees it.
        auto start = std::make_unique<ThreadStart>(ThreadStart{std::move(body)});
        pthread_t thread;
        if (pthread_create(&thread, &attributes, &thread_main, start.get()) == 0) {
            start.release();  // the thread owns it now
            started = true;
        }
    }
    pthread_attr_destroy(&attributes);
    return started;
}

// ---- Redraw requests --------------------------------------------------------------------------------

RedrawHandle::RedrawHandle(std::function<void()> wake) : target_(std::make_shared<Target>()) {
    target_->wake = std::move(wake);
}

// The wake runs under the lock, so once close returns no wake is running or can start. It must not
// call back into the same handle, as the mutex is not recursive.
void RedrawHandle::request() const {
    if (!target_) return;
    std::lock_guard lock(target_->mutex);
    if (target_->wake) target_->wake();
}

void RedrawHandle::close() {
    if (!target_) return;
    std::lock_guard lock(target_->mutex);
    target_->wake = nullptr;
}

// ---- The result channel -----------------------------------------------------------------------------

class ResultChannel {
public:
    bool push(ResultMessage message) {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        queue_.push_back(std::move(message));
        return true;
    }
    std::optional<ResultMessage> pop() {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return std::nullopt;
        ResultMessage message = std::move(queue_.front());
        queue_.pop_front();
        return message;
    }
    void close() {
        // Declared before the lock, so the dropped messages are destroyed after the mutex is
        // released.
        std::deque<ResultMessage> dropped;
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(queue_);
    }

private:
    std::mutex mutex_;
    std::deque<ResultMessage> queue_;
    bool closed_ = false;
};

std::pair<ResultSender, ResultReceiver> make_result_channel() {
    auto channel = std::make_shared<ResultChannel>();
    return {ResultSender(channel), ResultReceiver(channel)};
}

bool ResultSender::send(ResultMessage message) const { return channel_ && channel_->push(std::move(message)); }

// Never waits; an empty queue and a closed channel both give nullopt.
std::optional<ResultMessage> ResultReceiver::try_receive() {
    return channel_ ? channel_->pop() : std::nullopt;
}

void ResultReceiver::close() {
    if (channel_) channel_->close();
}

ResultReceiver& ResultReceiver::operator=(ResultReceiver&& other) noexcept {
    if (this != &other) {
        // Senders of the old channel must see it closed, so that their next send returns false
        // instead of queueing unread results.
        close();
        channel_ = std::move(other.channel_);
    }
    return *this;
}

ResultReceiver::~ResultReceiver() { close(); }

// ---- Textures ---------------------------------------------------------------------------------------

GuiTexture::~GuiTexture() {
    if (release) release();
}

}  // namespace zemrak
