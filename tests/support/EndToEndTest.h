// The base of the end-to-end tests: each test begins on a fresh installation with the pointer out
// of the way, and the program and the configuration server it started are ended after it.
#pragma once

#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace e2e {

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MouseMove(1, 1);
        InstallMendara();
    }

    void TearDown() override
    {
        m_program.Kill();
        m_server.reset();
    }

    // Serves `config` as the configuration; the previous server goes first, one on the port at a time.
    void Serve(const char* config)
    {
        m_server.reset();
        m_server = std::make_unique<ConfigServer>(config);
    }

    std::unique_ptr<ConfigServer> m_server;
    Process m_program;
};

}  // namespace e2e
