// Every line the uninstall writes into the program's log, in one place.
#include "uninstall/RemovalLog.h"

#include "uninstall/ProductStop.h"
#include "base/ProductFacts.h"
#include "base/UninstallLog.h"

#include <string>

namespace {

std::string Text(std::wstring_view text)
{
    return LogText(std::wstring(text));
}

}  // namespace

void RemovalLog::Record(const RemovalFact& fact)
{
    const std::string path = Text(fact.path);
    const char* p = path.c_str();
    switch (fact.event) {
    case RemovalEvent::Started: m_log.Write("removal: started"); return;
    case RemovalEvent::UninstallEntry:
        m_log.Write("removal: uninstall entry HKLM\\%s: %s", product::kUninstallEntry, LogOutcome(fact.error).c_str());
        return;
    case RemovalEvent::UninstallEntryKept:
        m_log.Write("removal: uninstall entry HKLM\\%s: kept, %s", product::kUninstallEntry, fact.reason);
        return;
    case RemovalEvent::VersionValue:
        m_log.Write("removal: value \"%s\" of HKCU\\%s: %s", product::kVersionValue, product::kInstallKey,
                    LogOutcome(fact.error).c_str());
        return;
    case RemovalEvent::RegistryLinkRefused:
        m_log.Write("removal: key %s: refused, a registry link is on its way; nothing of it removed", p);
        return;
    case RemovalEvent::DesktopUnknown:
        m_log.Write("removal: desktop shortcut skipped, the desktop folder is unknown");
        return;
    case RemovalEvent::DesktopShortcut:
        m_log.Write("removal: desktop shortcut \"%s\": %s", p, LogOutcome(fact.error).c_str());
        return;
    case RemovalEvent::DesktopRefused:
        m_log.Write("removal: desktop shortcut \"%s\": refused, %s", p, fact.reason);
        return;
    case RemovalEvent::StartMenuUnknown:
        m_log.Write("removal: Start-menu folder skipped, the Start menu's folder is unknown");
        return;
    case RemovalEvent::StartMenuRefused:
        m_log.Write("removal: Start-menu folder \"%s\": refused, %s", p, fact.reason);
        return;
    case RemovalEvent::StartMenuAbsent: m_log.Write("removal: Start-menu folder \"%s\": not present", p); return;
    case RemovalEvent::StartMenuRemoved: m_log.Write("removal: Start-menu folder \"%s\": removed", p); return;
    case RemovalEvent::StartMenuAtRestart:
        m_log.Write("removal: Start-menu folder \"%s\": still there, left to the system for the next restart", p);
        return;
    case RemovalEvent::StartMenuKept:
        m_log.Write("removal: Start-menu folder \"%s\": left in place, it holds what is not the product's", p);
        return;
    case RemovalEvent::ProductAskedToClose:
        m_log.Write("removal: product asked to close its windows: %d processes, %d ended within %lu ms", fact.count,
                    fact.files, kProductCloseWaitMs);
        return;
    case RemovalEvent::StoppingTool:
        m_log.Write("removal: stopping tool %s", fact.count != 0 ? "started" : "could not be started");
        return;
    case RemovalEvent::FolderAccepted:
        m_log.Write("folder: \"Path\" value \"%s\", real path \"%s\": accepted", p, Text(fact.other).c_str());
        return;
    case RemovalEvent::FolderRefused:
        m_log.Write("folder: \"Path\" value \"%s\", real path \"%s\": refused, %s", p, Text(fact.other).c_str(),
                    fact.reason);
        return;
    case RemovalEvent::FileNotDeleted:
        m_log.Write("removal: file \"%s\" not deleted, error %lu", p, fact.error);
        return;
    case RemovalEvent::BecameFolder:
        m_log.Write("removal: \"%s\" became a folder since it was listed, left to the next pass", p);
        return;
    case RemovalEvent::NameNotOpened:
        m_log.Write("removal: file \"%s\" cannot be opened under its listed name, error %lu", p, fact.error);
        return;
    case RemovalEvent::LinkLeft:
        m_log.Write("removal: \"%s\" left in place: a link, or no longer the entry that was listed", p);
        return;
    case RemovalEvent::NotTheProducts:
        m_log.Write("removal: \"%s\" left in place, not a shortcut of the product's: %s", p, fact.reason);
        return;
    case RemovalEvent::FolderLeft:
        m_log.Write("removal: folder \"%s\" left in place: not everything in it can go", p);
        return;
    case RemovalEvent::NotListed:
        m_log.Write(fact.count != 0
                        ? "removal: folder \"%s\" cannot be listed, error %lu: left in place with its contents"
                        : "removal: folder \"%s\" cannot be listed, error %lu: tried again in the next pass",
                    p, fact.error);
        return;
    case RemovalEvent::NotTheCheckedFolder:
        m_log.Write("folder: \"%s\" is no longer the folder that was checked: pass %d does not walk it", p, fact.count);
        return;
    case RemovalEvent::PassDone:
        m_log.Write("removal: pass %d: %d files and %d folders removed", fact.count, fact.files, fact.folders);
        return;
    case RemovalEvent::AsideFolderMade: m_log.Write("removal: folder \"%s\" made for files in use", p); return;
    case RemovalEvent::AsideFolderFailed:
        m_log.Write("removal: no folder for files in use can be made on \"%s\"", p);
        return;
    case RemovalEvent::AsideFolderHandedOver: return;  // its own line comes with its scheduling
    case RemovalEvent::MovedAside:
        m_log.Write("removal: file \"%s\" moved aside as \"%s\"", p, Text(fact.other).c_str());
        return;
    case RemovalEvent::SecondChanceDone:
        m_log.Write("removal: second chance for %d files: %d deleted, %d moved aside", fact.count, fact.files,
                    fact.folders);
        return;
    case RemovalEvent::LeftInPlace:
        if (fact.error == 0) {
            m_log.Write("removal: file \"%s\" left in place, %s", p, fact.reason);
        } else {
            m_log.Write("removal: file \"%s\" left in place, %s, error %lu", p, fact.reason, fact.error);
        }
        return;
    case RemovalEvent::Scheduled: m_log.Write("removal: \"%s\" scheduled for deletion at restart", p); return;
    case RemovalEvent::NotScheduled:
        m_log.Write("removal: \"%s\" not scheduled for deletion at restart, %s", p, fact.reason);
        return;
    case RemovalEvent::WalkProgress: return;  // shown, not logged
    case RemovalEvent::Finished: m_log.Write("removal: finished"); return;
    }
}
