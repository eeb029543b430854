// orvane-driver: the driver for scripts.
//   orvane-driver wait-window <timeout-ms>  waits until an Orvane main window is shown and prints its screen
//                                           rectangle as "left top right bottom"
//   orvane-driver close [<timeout-ms>]      closes the Orvane main window, waits until it is gone and prints
//                                           the watchdog's exit code
// Exit status 0 on success, 1 when the window did not come or go in time, 2 on a wrong command line.
#include "driver.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage() {
    std::fputs("usage: orvane-driver wait-window <timeout-ms>\n"
               "       orvane-driver close [<timeout-ms>]\n",
               stderr);
    return 2;
}

std::optional<DWORD> Milliseconds(const char* text) {
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0') return std::nullopt;
    return static_cast<DWORD>(value);
}

int WaitWindow(DWORD timeoutMs) {
    HWND window = driver::WaitForMainWindow(0, timeoutMs);
    RECT place{};
    if (!window || !GetWindowRect(window, &place)) {
        std::fputs("no Orvane window came up\n", stderr);
        return 1;
    }
    std::printf("%ld %ld %ld %ld\n", place.left, place.top, place.right, place.bottom);
    return 0;
}

int Close(DWORD timeoutMs) {
    HWND window = driver::FindMainWindow();
    if (!window) {
        std::fputs("no Orvane window is open\n", stderr);
        return 1;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Opened before the close, so that the exit code can still be read once the process is gone.
    driver::ProcessHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId));
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!driver::WaitUntil([&] { return !IsWindow(window); }, timeoutMs)) {
        std::fputs("the Orvane window did not close\n", stderr);
        return 1;
    }
    DWORD code = 0;
    if (process && WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.get(), &code)) {
        std::printf("Orvane exited with code %lu\n", code);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Plain line ends for the shell scripts that read the output.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) return Usage();
    const char* command = argv[1];
    std::optional<DWORD> timeout = argc > 2 ? Milliseconds(argv[2]) : driver::kPatience;
    if (!timeout || argc > 3) return Usage();
    if (std::strcmp(command, "wait-window") == 0 && argc == 3) return WaitWindow(*timeout);
    if (std::strcmp(command, "close") == 0) return Close(*timeout);
    return Usage();
}
