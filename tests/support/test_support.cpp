#include "test_support.h"

#include "driver.h"
#include "gui_runtime.h"


#include <vector>

std::string BuildFolder() { return ORVANE_BUILD_DIR; }
std::string StandInPath() { return BuildFolder() + "\\tools\\standin.exe"; }
std::string QuickStandInPath() { return BuildFolder() + "\\tools\\standin_quick.exe"; }

namespace {

// Empties the folder depth first, because RemoveDirectoryA removes only empty folders. A folder
// that does not exist is passed over without an error.
void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA entry{};
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            // The entry "." is the folder itself and ".." its parent: following them would never
            // end, or would delete outside the tree.
            if (name == "." || name == "..") continue;
            std::string path = folder + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                // DeleteFileA refuses read-only files, so the attribute is cleared first.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find, &entry));
        // Closed before the folder is removed, since an open search can keep the folder in use.
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string ScratchFolder(const std::string& name) {
    std::string tests = BuildFolder() + "\\tests";
    std::string scratch = tests + "\\scratch";
    // CreateDirectoryA makes one level at a time, so the parents come first. It fails when they
    // exist already, which is fine here.
    CreateDirectoryA(tests.c_str(), nullptr);
    CreateDirectoryA(scratch.c_str(), nullptr);
    std::string folder = scratch + "\\" + name;
    RemoveTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

void CopyTo(const std::string& from, const std::string& to) { CopyFileA(from.c_str(), to.c_str(), FALSE); }

std::string ReadFileBytes(const std::string& path) {
    // Full sharing lets a file be read while another process still has it open for writing.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::optional<StandInRecord> WaitForStandInRecord(const std::string& exePath, DWORD processId, DWORD timeoutMs) {
    // The process id in the name keeps several starts of one program apart, as in
    // standin.exe.1234.txt.
    std::string file = exePath + "." + std::to_string(processId) + ".txt";
    std::string bytes;
    // The stand-in writes its three lines in one go; a complete record ends with the third line end.
    auto complete = [&] {
        // The whole file is read anew on each check. The text is kept outside the lambda, so the
        // parsing below uses exactly the bytes that were found complete.
        bytes = ReadFileBytes(file);
        std::size_t lines = 0;
        for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
        return lines >= 3;
    };
    if (!PumpUntil(complete, timeoutMs)) return std::nullopt;
    StandInRecord record;
    std::size_t first = bytes.find("\r\n");
    std::size_t second = bytes.find("\r\n", first + 2);
    std::size_t third = bytes.find("\r\n", second + 2);
    record.processId = static_cast<DWORD>(std::stoul(bytes.substr(0, first)));
    // The 2 skips a line end. With "12\r\nC:\a\r\n" the line ends are at 2 and 8, so the folder is
    // the 4 characters from position 4.
    record.workingFolder = bytes.substr(first + 2, second - first - 2);
    record.commandLine = bytes.substr(second + 2, third - second - 2);
    return record;
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        // Checked before the time, so a timeout of 0 still tests the condition once.
        if (condition()) return true;
        // The unsigned difference stays right when the tick count wraps round to 0.
        if (GetTickCount() - start >= timeoutMs) return false;
        ProcessPendingEvents();
        // Sleeps for about 10 ms at most and wakes early on new input.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void EndProcessesNamed(const std::string& name) { driver::EndProcessesNamed(name); }

DWORD WaitForExitCode(HANDLE process, DWORD timeoutMs) {
    DWORD code = STILL_ACTIVE;
    // The result is not needed: after a timeout the exit code read below is STILL_ACTIVE.
    PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, timeoutMs);
    GetExitCodeProcess(process, &code);
    return code;
}

bool ProcessExists(DWORD processId) { return driver::IsProcessRunning(processId); }

std::optional<unsigned> CountProcessHandles(DWORD processId) { return driver::CountProcessHandles(processId); }
