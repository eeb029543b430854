// Starting a program in its folder, and testing that a file exists.
//
// A launch that the system refuses answers 0 and leaves the record zero-filled, so that no caller stores the
// id or handles of an earlier process as if they were new. A path without any "\" gets no working folder:
// process creation then inherits the caller's.
#include "process_tools.h"

#include "gbk_text.h"

#include <shlwapi.h>

DWORD LaunchProgram(const std::string& path, const std::string& commandLine, std::string& workingFolder,
                    PROCESS_INFORMATION& record, int32_t keepHandles) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;

    // An empty folder (exactly the empty text; blanks are not empty) becomes the path's folder with its "\".
    if (workingFolder.empty()) {
        std::size_t lastBackslash = FindLastFromEnd(path, "\\");
        if (lastBackslash > 0) workingFolder = path.substr(0, lastBackslash);
    }

    // CreateProcessA may write into the command line, so it gets a copy of its own; null when empty, so that
    // the system takes the path itself as the command line.
    std::string commandLineCopy = commandLine;
    char* commandLineArgument = commandLineCopy.empty() ? nullptr : commandLineCopy.data();
    const char* folderArgument = workingFolder.empty() ? nullptr : workingFolder.c_str();

    if (!CreateProcessA(path.c_str(), commandLineArgument, nullptr, nullptr, FALSE, 0, nullptr, folderArgument,
                        &startup, &record)) {
        record = PROCESS_INFORMATION{};
        return 0;
    }
    if (keepHandles == 0) {
        CloseHandle(record.hProcess);
        CloseHandle(record.hThread);
    }
    return record.dwProcessId;
}

// PathFileExistsA answers TRUE (1) for any existing file-system object, FALSE otherwise.
int FileExists(const std::string& path) { return PathFileExistsA(path.c_str()) != FALSE ? 1 : 0; }
