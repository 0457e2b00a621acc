#pragma once

#include <memory>
#include <utility>

// A container member most objects never fill: it costs one pointer until the
// first write. Reads of an unbuilt container see a shared empty one and never
// build it, so asking whether a cell has, say, timing records stays free.
template <class T>
class NBL_LAZY
{
public:
    using const_iterator = typename T::const_iterator;

    NBL_LAZY() = default;
    NBL_LAZY(const NBL_LAZY &other) : m_data(other.m_data ? std::make_unique<T>(*other.m_data) : nullptr) {}
    NBL_LAZY(NBL_LAZY &&) noexcept = default;
    NBL_LAZY &operator=(const NBL_LAZY &other)
    {
        if (this != &other)
            m_data = other.m_data ? std::make_unique<T>(*other.m_data) : nullptr;
        return *this;
    }
    NBL_LAZY &operator=(NBL_LAZY &&) noexcept = default;

    // The contents for reading; an unbuilt container reads as empty.
    const T &get() const { return m_data ? *m_data : empty_instance(); }
    // The contents for writing; builds the container on first use.
    T &make()
    {
        if (!m_data)
            m_data = std::make_unique<T>();
        return *m_data;
    }

    bool empty() const { return !m_data || m_data->empty(); }
    auto size() const { return get().size(); }
    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    template <class K>
    const_iterator find(const K &key) const { return get().find(key); }
    template <class K>
    auto count(const K &key) const { return get().count(key); }

    template <class K>
    auto &operator[](K &&key) { return make()[std::forward<K>(key)]; }
    template <class... A>
    auto insert(A &&...args) { return make().insert(std::forward<A>(args)...); }
    // Only an iterator from this container's own find/begin reaches here,
    // so it is built whenever such an iterator is not end().
    const_iterator erase(const_iterator it) { return m_data->erase(it); }
    template <class K>
    auto erase(const K &key) -> decltype(std::declval<T &>().erase(key))
    {
        return m_data ? m_data->erase(key) : 0;
    }
    // Empties without freeing, so a reference to the contents taken before
    // stays valid.
    void clear()
    {
        if (m_data)
            m_data->clear();
    }
    bool built() const { return m_data != nullptr; }

private:
    static const T &empty_instance()
    {
        static const T instance;
        return instance;
    }
    std::unique_ptr<T> m_data;
};
