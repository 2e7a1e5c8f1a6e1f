// The tests' record of an uninstall: the events it reported, kept as plain data, each also passed
// on to the program's log when one is given; and a site that shows nothing.
#pragma once

#include "uninstall/RemovalEvents.h"
#include "uninstall/UninstallWorker.h"

#include <string>
#include <utility>
#include <vector>

namespace uninstall_test {

// The judgment of the installation folder, as reported.
struct FolderJudgment {
    std::wstring value;     // the value as read; empty when there is none
    std::wstring realPath;  // where it really is, once resolved
    bool accepted = false;
    std::string refusal;  // why nothing was removed, when not accepted
};

// One pass over the installation folder.
struct RemovalPass {
    int filesRemoved = 0;
    int foldersRemoved = 0;
    // Files whose deletion failed in it, in the order of failure.
    std::vector<std::wstring> notDeleted;
};

struct MovedAsideFile {
    std::wstring from;
    std::wstring to;
};

class RemovalReport final : public IRemovalSink {
public:
    explicit RemovalReport(IRemovalSink* next = nullptr) : m_pNext(next) {}
    void Record(const RemovalFact& fact) override;

    int PassCount() const { return static_cast<int>(passes.size()); }

    FolderJudgment folder;
    std::vector<RemovalPass> passes;
    // Every file whose deletion failed, in any walk, in order.
    std::vector<std::wstring> notDeleted;
    // Files of the first pass that went on their second chance, without being moved.
    int deletedOnSecondChance = 0;
    std::vector<MovedAsideFile> movedAside;
    // The folders made for the files moved aside, each handed to the system after its files.
    std::vector<std::wstring> asideFolders;
    // Files of the second chance that could be neither deleted nor moved aside: they stay.
    std::vector<std::wstring> leftInPlace;
    // Every path handed to the system for deletion at the next restart, in order.
    std::vector<std::wstring> scheduledAtRestart;
    // Paths not handed over, because users could redirect their deletion before the restart.
    std::vector<std::wstring> notScheduled;
    // Entries of the Start-menu folder that stay, not being shortcuts of the product's.
    std::vector<std::wstring> notTheProducts;
    // The walk's progress as reported: entries handled of those listed, in order.
    std::vector<std::pair<int, int>> progress;
    // Every event, in order.
    std::vector<RemovalEvent> events;

private:
    IRemovalSink* m_pNext;
    RemovalPass m_pass;
};

// What a test's uninstall shows: nothing, as nobody looks.
class UnseenSite final : public IUninstallSite {
public:
    void SetProgress(int) override {}
    void ShowFinishPage() override {}
    void SendUninstallFinished() override {}
};

}  // namespace uninstall_test
