#pragma once

#include <atomic>

namespace kq5 {

/// Maps detailed codes to the KQ5_eResult groups that hosts see, and remembers the last one.
class CGroupingError {
public:
    /// Records `code` as the last detailed code, and returns its group.
    int Grouping(int code);
    int GetLastError() const { return m_lastError; }

private:
    std::atomic<int> m_lastError = 0;
};

} // namespace kq5
