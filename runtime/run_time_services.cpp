/*
 * Reads and writes INI values, finds the program's folder, reads the local clock and holds COM
 * open for a scope. File names and values go through the ANSI functions as bytes, without the wide
 * conversion used for window texts. A ComApartment must be destroyed on the thread that entered
 * it, because COM counts entries per thread.
 */
#include "run_time_services.h"

#include "gbk_text.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstdlib>
#include <utility>

std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& defaultValue) {
    constexpr std::size_t kLongestValue = 1 << 20;
    std::string value(256, '\0');
    for (;;) {
        // The returned length leaves out the NUL: a cut value in 256 bytes gives 255, so the
        // buffer doubles to 512, and so on up to kLongestValue, where whatever was read is
        // returned.
        DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), value.data(),
                                                static_cast<DWORD>(value.size()), file.c_str());
        // A value that fills the buffer may have been cut: read again with more room.
        if (length + 1 < value.size() || value.size() >= kLongestValue) {
            value.resize(length);
            return value;
        }
        value.resize(value.size() * 2);
    }
}

bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

std::string ProgramFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A cut path returns the full buffer size, so only a smaller length is complete. A failed
        // call returns 0 and ends as an empty folder.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::size_t slash = FindLastFromEnd(path, "\\");
    // The position counts from 1, so subtracting 1 drops the backslash: "C:\a\b.exe" gives 5 and
    // the folder "C:\a".
    return slash == 0 ? std::string() : path.substr(0, slash - 1);
}

double CurrentDateTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    double value = 0;
    SystemTimeToVariantTime(&now, &value);
    return value;
}

ComApartment ComApartment::Enter() {
    ComApartment apartment;
    // S_FALSE (already in such an apartment) counts too: every successful call is balanced by one leave.
    apartment.entered_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    return apartment;
}

ComApartment::ComApartment(ComApartment&& other) noexcept : entered_(std::exchange(other.entered_, false)) {}

ComApartment& ComApartment::operator=(ComApartment&& other) noexcept {
    if (this != &other) {
        // The apartment already held is left first; otherwise its successful entry would never be
        // balanced.
        Leave();
        entered_ = std::exchange(other.entered_, false);
    }
    return *this;
}

ComApartment::~ComApartment() { Leave(); }

void ComApartment::Leave() {
    if (entered_) CoUninitialize();
    entered_ = false;
}

void RegisterExitRoutine(void (*routine)()) { std::atexit(routine); }

// Runs the routines registered above, last registered first, but does not unwind the stack: local
// objects of the callers are not destroyed.
void ExitProgram(int code) { std::exit(code); }
