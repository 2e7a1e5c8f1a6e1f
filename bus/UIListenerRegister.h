// The listener list of a bus sender: registration order, no duplicates, no removal.
#pragma once

#include <algorithm>
#include <vector>

template <typename T>
class UIListenerRegister {
public:
    virtual ~UIListenerRegister() = default;

    // Appends the listener unless the same pointer is already registered. The list does not own it:
    // a listener must outlive every sender it is registered with.
    void AddListener(T* listener)
    {
        if (std::find(m_vecListeners.begin(), m_vecListeners.end(), listener) == m_vecListeners.end())
            m_vecListeners.push_back(listener);
    }

    const std::vector<T*>& GetListeners() const { return m_vecListeners; }

private:
    std::vector<T*> m_vecListeners;
};
