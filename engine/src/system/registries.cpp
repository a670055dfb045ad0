// The files and child processes that scripts have open, by the names they gave them.
#include "system/registries.h"

#include "system/services.h"

#include <algorithm>

namespace {

template <typename Record>
std::shared_ptr<Record> findNewest(const std::vector<std::shared_ptr<Record>>& records, ZKNameRef name)
{
    // The lists run oldest first, so searching from the back gives the newest of several records
    // with one name.
    auto found =
        std::find_if(records.rbegin(), records.rend(), [=](const auto& record) { return record->name == name; });
    return found == records.rend() ? nullptr : *found;
}

} // namespace

std::shared_ptr<ZKOpenFile> ZKFileRegistryFind(ZKNameRef name)
{
    return findNewest(gZKOpenFiles, name);
}

std::shared_ptr<ZKProcessRecord> ZKProcessRegistryFind(ZKNameRef name)
{
    ZKProcessesReap();
    return findNewest(gZKProcesses, name);
}

ZKFileCloseResult ZKFileRegistryClose(ZKNameRef name)
{
    std::shared_ptr<ZKOpenFile> file = ZKFileRegistryFind(name);
    if (!file)
        return ZKFileCloseResult::NotOpen;
    // The record leaves the list even if closing then fails; the local pointer keeps it alive for
    // that.
    std::erase(gZKOpenFiles, file);
    // A file open for update has one handle in both places, which is closed once, below, where the
    // outcome counts.
    if (file->input && file->input != file->output)
        file->input->close();
    return !file->output || file->output->close() ? ZKFileCloseResult::Closed : ZKFileCloseResult::WriteFailed;
}

void ZKProcessesReap()
{
    ZKServicesCheckProcesses();
    std::erase_if(gZKProcesses, [](const std::shared_ptr<ZKProcessRecord>& process) {
        // An ended child stays listed until its output has been read to the end; one without input
        // goes at once.
        return process->pid == 0 && (!process->input || process->input->isExhausted());
    });
}
