// The uninstall's record in the program's log: one line for each event, written as it happens.
#pragma once

#include "uninstall/RemovalEvents.h"

class RemovalLog final : public IRemovalSink {
public:
    void Record(const RemovalFact& fact) override;
};
