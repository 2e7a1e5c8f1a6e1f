// The tests' record of an uninstall.
#include "tests/uninstall/RemovalReport.h"

namespace uninstall_test {

// Files each reported fact under the field for its event, then passes it on unchanged to the next
// sink, if there is one. Failed deletions also gather in m_pass until PassDone adds the counts,
// stores the pass and starts an empty one. A failure reported after the last PassDone therefore
// shows in notDeleted but in no pass.
void RemovalReport::Record(const RemovalFact& fact)
{
    events.push_back(fact.event);
    // Copied, since the record outlives the call.
    const std::wstring path(fact.path);
    switch (fact.event) {
    case RemovalEvent::FolderAccepted:
    case RemovalEvent::FolderRefused:
        folder.value = path;
        folder.realPath = std::wstring(fact.other);
        folder.accepted = fact.event == RemovalEvent::FolderAccepted;
        // An acceptance clears the reason, so none is left from an earlier refusal.
        folder.refusal = folder.accepted ? std::string() : fact.reason;
        break;
    case RemovalEvent::FileNotDeleted:
        notDeleted.push_back(path);
        m_pass.notDeleted.push_back(path);
        break;
    case RemovalEvent::PassDone:
        m_pass.filesRemoved = fact.files;
        m_pass.foldersRemoved = fact.folders;
        passes.push_back(m_pass);
        m_pass = RemovalPass();
        break;
    case RemovalEvent::SecondChanceDone: deletedOnSecondChance = fact.files; break;
    case RemovalEvent::MovedAside: movedAside.push_back(MovedAsideFile{path, std::wstring(fact.other)}); break;
    case RemovalEvent::AsideFolderHandedOver: asideFolders.push_back(path); break;
    case RemovalEvent::LeftInPlace: leftInPlace.push_back(path); break;
    case RemovalEvent::Scheduled: scheduledAtRestart.push_back(path); break;
    case RemovalEvent::NotScheduled: notScheduled.push_back(path); break;
    case RemovalEvent::NotTheProducts: notTheProducts.push_back(path); break;
    case RemovalEvent::WalkProgress: progress.emplace_back(fact.files, fact.count); break;
    default: break;
    }
    if (m_pNext != nullptr) m_pNext->Record(fact);
}

}  // namespace uninstall_test
