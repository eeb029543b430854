#pragma once
// The run-time services: INI values, the program's folder, the clock, the thread's COM apartment and the end of
// the program.
#include <string>

// The stored value, or the default when the file, the section or the key is missing.
std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& defaultValue);
// Creates what is missing; false when the system refused.
bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value);

// The running executable's folder, without a trailing "\".
std::string ProgramFolder();

// The local clock as an OLE Automation date.
double CurrentDateTime();

// The calling thread's membership of a single-threaded COM apartment, which the shell and the imaging component
// ask of the thread that calls them. Left when the object goes; an empty object holds nothing.
class ComApartment {
public:
    ComApartment() = default;
    // Enters the apartment; the object holds nothing when the thread is already in one of another kind.
    static ComApartment Enter();

    ComApartment(ComApartment&& other) noexcept;
    ComApartment& operator=(ComApartment&& other) noexcept;
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

private:
    void Leave();

    bool entered_ = false;
};

void RegisterExitRoutine(void (*routine)());
// Runs the registered exit routines and ends the program.
[[noreturn]] void ExitProgram(int code);
