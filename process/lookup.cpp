// The id of a running process, found by its executable's file name.
//
// Without the flag both texts pass through the run time's GBK-aware lower case, which lowers only the ASCII
// capitals that are not the second byte of a double-byte character.
#include "process_tools.h"

#include "gbk_text.h"
#include "handles.h"

#include <tlhelp32.h>

DWORD FindProcessIdByName(const std::string& name, int32_t caseSensitive) {
    SnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;

    PROCESSENTRY32 entry{};  // the ANSI record
    static_assert(sizeof entry.szExeFile[0] == 1, "PROCESSENTRY32 must be the ANSI record");
    entry.dwSize = sizeof entry;

    // Both texts pass through the same operation: the given name is lowered once, each entry's name in turn.
    const std::string wanted = caseSensitive != 0 ? name : LowerCaseGbk(name);
    for (BOOL found = Process32First(snapshot.get(), &entry); found;
         found = Process32Next(snapshot.get(), &entry)) {
        std::string entryName = BytesToText(entry.szExeFile, sizeof entry.szExeFile);
        if (caseSensitive == 0) entryName = LowerCaseGbk(entryName);
        if (entryName == wanted) return entry.th32ProcessID;  // the first match in the snapshot's order
    }
    return 0;
}
