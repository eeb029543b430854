// A stand-in for a watched server program: it records how it was started, in a file beside itself named
// "<its file name>.<its process id>.txt" (three lines: process id, working folder, command line, in the ANSI
// code page), then idles until it is ended. Built a second time as standin_quick, which exits at once after
// recording, like a server that crashes on start.
#include <windows.h>

#include <string>

namespace {

std::string OwnPath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);
    }
}

std::string CurrentFolder() {
    DWORD length = GetCurrentDirectoryA(0, nullptr);
    std::string folder(length, '\0');
    length = GetCurrentDirectoryA(length, folder.data());
    folder.resize(length);
    return folder;
}

void WriteRecord() {
    DWORD id = GetCurrentProcessId();
    std::string record = std::to_string(id) + "\r\n" + CurrentFolder() + "\r\n" + GetCommandLineA() + "\r\n";
    std::string file = OwnPath() + "." + std::to_string(id) + ".txt";
    HANDLE out = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(out, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(out);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    WriteRecord();
#ifndef STANDIN_EXITS_AT_ONCE
    for (;;) Sleep(INFINITE);
#endif
    return 0;
}
