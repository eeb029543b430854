#pragma once
// The watchdog's window, loaded in the test's own process. The program's folder is the folder of the test
// executable: each test arranges the configuration file and the watched programs there, and clears them after.
#include "main_window.h"
#include "process_tools.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A key as the keyboard gives it, with a modifier key held down around it.
struct Keystroke {
    WORD key;
    WORD modifier = 0;  // such as VK_SHIFT; 0 for none
};

class WatchdogTest : public ::testing::Test {
protected:
    static constexpr char kProgram1[] = "authserver.exe";
    static constexpr char kProgram2[] = "worldserver.exe";

    void SetUp() override {
        Clear();
        ReleaseGlobals();
        InitGlobals();
        gSlot1.ProcessId = 0;
        gSlot2.ProcessId = 0;
    }

    void TearDown() override {
        Close();
        Clear();
    }

    static std::string Folder() { return ProgramFolder(); }
    static std::string PathOf(const std::string& name) { return Folder() + "\\" + name; }
    static std::string ConfigPath() { return PathOf("QarnConfig.ini"); }

    // A stand-in server under the given name in the program's folder.
    static void PlaceProgram(const std::string& name, const std::string& from = StandInPath()) {
        CopyTo(from, PathOf(name));
    }

    void Load() { ASSERT_TRUE(LoadMainWindow()); }

    // Destroys the window as closing it would, and takes the quit that it posts, so that the next test's
    // processing of events does not meet it.
    void Close() {
        if (gMainWindow.window) DestroyWindow(gMainWindow.window);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    static void Tick(HWND box) { SendMessageW(box, BM_CLICK, 0, 0); }

    // Clicks Start as the operator does; the click's handler has run when this returns.
    static void ClickStart() { SendMessageW(gMainWindow.Start, BM_CLICK, 0, 0); }

    // Where events were processed, the blink may have moved a label to the other colour of its pair.
    static bool Green(HWND label) {
        COLORREF colour = BackColour(label);
        return colour == kGreen || colour == kBlueGreen;
    }
    static bool Yellow(HWND label) {
        COLORREF colour = BackColour(label);
        return colour == kYellow || colour == kDimYellow;
    }

    static int CountProcessesNamed(const std::string& name);

    // Real input, as the operator's keyboard and mouse give it, which the system queues for the window in front.
    // Type brings the window to the front, types into its focused control and runs the program's own message
    // loop until the keys have been handled.
    static void Type(const std::vector<Keystroke>& keys);
    // Brings the window to the front and queues a left click at the middle of the control. The click is handled
    // by whatever processes events next.
    static void QueueMouseClick(HWND control);

    static void Clear();
};

// Closes each message box that this process shows, from a second thread, and keeps the text of the last one.
class MessageBoxCloser {
public:
    MessageBoxCloser();
    ~MessageBoxCloser();
    MessageBoxCloser(const MessageBoxCloser&) = delete;
    MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

    int Count() const { return count_; }
    std::string Text() const;  // once the box has been closed

private:
    void Run();

    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    std::wstring text_;
    std::thread thread_;
};
