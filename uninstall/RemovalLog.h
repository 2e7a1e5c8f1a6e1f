// The uninstall's record in the program's log: one line for each event, written as it happens.
#pragma once

#include "uninstall/RemovalEvents.h"

class UninstallLog;

class RemovalLog final : public IRemovalSink {
public:
    explicit RemovalLog(UninstallLog& log) : m_log(log) {}
    void Record(const RemovalFact& fact) override;

private:
    UninstallLog& m_log;
};
