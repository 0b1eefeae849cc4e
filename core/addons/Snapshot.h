#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace ornik {

// A process-wide value (the add-on registry, a catalog's list) that readers on any thread use without
// a lock while another thread replaces it.
//
// Contract:
// - A published value is immutable and lives as long as the Snapshot: for the function-local statics
//   that hold registries and catalogs, until process exit. A reference or pointer into a value, once
//   handed out, therefore never dangles; it shows the value as it was when it was taken.
// - get(build) returns the current value. While none is published, the first caller builds it with
//   `build` and concurrent first callers wait for that one build. After that a read is one atomic load:
//   it never waits, neither for a rebuild nor for anything a change does (a folder scan, a file write).
// - rebuild(build) and update(build, change) make the next value while holding only the writer mutex,
//   which readers never take once a value is published. Changes (and the first build) are serialised
//   by it; each publishes its value with one atomic store and retires the previous one, which is kept,
//   not freed.
// - `build` (returning T) and `change` (editing a T&) run with the writer mutex held: they must not
//   call back into the same Snapshot. What they do besides building (writing a file) is thereby
//   ordered with every other change.
// - Every change keeps one more value alive: meant for values that change rarely, such as lists that
//   are rebuilt after an add-on is installed or removed.
template <typename T> class Snapshot
{
public:
    Snapshot() = default;
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    ~Snapshot()
    {
        delete current_.load(std::memory_order_relaxed);
        for (const T* value : retired_)
            delete value;
    }

    // The current value; the first call builds it. Thread: any.
    template <typename Build> const T& get(Build&& build)
    {
        if (const T* value = current_.load(std::memory_order_acquire))
            return *value;
        std::lock_guard lock(writerMutex_);
        if (const T* value = current_.load(std::memory_order_acquire))
            return *value;
        return publishLocked(std::forward<Build>(build)());
    }

    // The current value, or null while none has been published. Never waits. Thread: any.
    const T* peek() const { return current_.load(std::memory_order_acquire); }

    // Builds a new value and publishes it, whether or not one was published before. Thread: any.
    template <typename Build> const T& rebuild(Build&& build)
    {
        std::lock_guard lock(writerMutex_);
        return publishLocked(std::forward<Build>(build)());
    }

    // Copies the current value (building it first when none is published), lets change(T&) edit the
    // copy, then publishes the copy and returns what `change` returned. Thread: any.
    template <typename Build, typename Change> auto update(Build&& build, Change&& change)
    {
        std::lock_guard lock(writerMutex_);
        const T* current = current_.load(std::memory_order_relaxed);
        T next = current ? *current : std::forward<Build>(build)();
        if constexpr (std::is_void_v<std::invoke_result_t<Change&, T&>>) {
            change(next);
            publishLocked(std::move(next));
        } else {
            auto result = change(next);
            publishLocked(std::move(next));
            return result;
        }
    }

    // As update, but the copy is published only when change(T&) returns true (or when no value was
    // published before); returns what `change` returned. Thread: any.
    template <typename Build, typename Change> bool updateIf(Build&& build, Change&& change)
    {
        std::lock_guard lock(writerMutex_);
        const T* current = current_.load(std::memory_order_relaxed);
        T next = current ? *current : std::forward<Build>(build)();
        const bool changed = change(next);
        if (changed || !current)
            publishLocked(std::move(next));
        return changed;
    }

private:
    const T& publishLocked(T&& value)
    {
        const T* next = new T(std::move(value));
        if (const T* previous = current_.exchange(next, std::memory_order_acq_rel))
            retired_.push_back(previous);
        return *next;
    }

    // The published value: written under writerMutex_, read by anyone without a lock.
    std::atomic<const T*> current_ { nullptr };
    // Guarded by writerMutex_.
    std::mutex writerMutex_;
    std::vector<const T*> retired_;
};

} // namespace ornik
