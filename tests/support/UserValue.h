// A value of the user's registry set for a test's span and put back afterwards, for the end-to-end
// tests that play a user who changes the values the program reads.
#pragma once

#include "tests/support/Harness.h"

#include <optional>
#include <string>
#include <utility>

namespace e2e {

// A value under HKEY_CURRENT_USER set for the object's life, then put back as it was, with its
// type (the shell-folder values hold "%USERPROFILE%" and must stay expandable).
class UserValueSet {
public:
    UserValueSet(std::string key, std::string name, const std::string& value, std::string type)
        : m_key(std::move(key)), m_name(std::move(name)), m_restore(RegQuery(m_key, m_name)), m_type(std::move(type))
    {
        RegSet(m_key, m_name, value);
    }
    ~UserValueSet()
    {
        if (m_restore) {
            e2e::Run({"wine", "reg", "add", m_key, "/v", m_name, "/t", m_type, "/d", *m_restore, "/f", "/reg:32"});
        } else {
            RegDeleteValue(m_key, m_name);
        }
    }
    UserValueSet(const UserValueSet&) = delete;
    UserValueSet& operator=(const UserValueSet&) = delete;

private:
    std::string m_key, m_name;
    std::optional<std::string> m_restore;
    std::string m_type;
};

}  // namespace e2e
