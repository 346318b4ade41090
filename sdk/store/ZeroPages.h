#pragma once

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace kq5 {

/// A large zeroed array of plain records that takes no memory until it is written.
template <class T>
class ZeroPages {
    static_assert(std::is_trivial_v<T>);

public:
    explicit ZeroPages(std::size_t count) : m_items(static_cast<T*>(std::calloc(count, sizeof(T))))
    {
        if (!m_items)
            throw std::bad_alloc();
    }

    T& operator[](std::size_t index) const { return m_items.get()[index]; }
    T& operator*() const { return *m_items; }
    T* operator->() const { return m_items.get(); }

private:
    struct Free {
        void operator()(T* items) const { std::free(items); }
    };

    std::unique_ptr<T, Free> m_items;
};

} // namespace kq5
