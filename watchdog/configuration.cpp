#include "main_window.h"

#include "process_tools.h"

#include <initializer_list>

namespace {

constexpr char kConfigFileName[] = "QarnConfig.ini";
constexpr char kSection[] = "配置";

struct ConfigKey {
    const char* name;
    const char* defaultValue;
};
constexpr ConfigKey kProgram1Key{"主进程1", "authserver.exe"};
constexpr ConfigKey kProgram2Key{"主进程2", "worldserver.exe"};
constexpr ConfigKey kIntervalKey{"程序崩溃监测间隔时间（秒）", "5"};

std::string ConfigPath() { return ProgramFolder() + "\\" + kConfigFileName; }

std::string ReadConfigValue(const ConfigKey& key) {
    return ReadIniValue(ConfigPath(), kSection, key.name, key.defaultValue);
}

void MarkReadyIfPresent(const WatchSlot& slot, HWND label) {
    if (!FileExists(ProgramFilePath(slot.FileName))) return;
    SetCaption(label, "");
    SetBackColour(label, kYellow);
    SetDisabled(gMainWindow.Start, false);
}

}  // namespace

std::string ProgramFilePath(const std::string& fileName) { return ProgramFolder() + "\\" + fileName; }

void OnWindowCreated() {
    gSlot1.FileName = ReadConfigValue(kProgram1Key);
    gSlot2.FileName = ReadConfigValue(kProgram2Key);
    CheckIntervalText = ReadConfigValue(kIntervalKey);

    SetCaption(gMainWindow.分组框1, gSlot1.FileName);
    SetCaption(gMainWindow.分组框2, gSlot2.FileName);

    MarkReadyIfPresent(gSlot1, gMainWindow.主进程1状态);
    MarkReadyIfPresent(gSlot2, gMainWindow.主进程2状态);
}

// An existing file is the operator's: it is never completed or rewritten. A missing one is created with the
// defaults, never with the values in use, so that it shows the operator what can be set.
void OnWindowClosing() {
    if (FileExists(ConfigPath())) return;
    for (const ConfigKey& key : {kProgram1Key, kProgram2Key, kIntervalKey}) {
        WriteIniValue(ConfigPath(), kSection, key.name, key.defaultValue);
    }
}
