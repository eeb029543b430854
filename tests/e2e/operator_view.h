#pragma once
// What an operator sees of Orvane.exe from outside: its texts as GBK bytes, spelt out so that a wrong code page
// in the program shows, and its status colours.
#include <windows.h>

inline constexpr char kStart[] = "\xC6\xF4\xB6\xAF";                                     // 启动
inline constexpr char kStop[] = "\xCD\xA3\xD6\xB9";                                      // 停止
inline constexpr char kProgramMissing[] = "\xCE\xB4\xD5\xD2\xB5\xBD\xD6\xF7\xB3\xCC\xD0\xF2";  // 未找到主程序

// The default configuration file that the first closing writes.
inline constexpr char kDefaultConfiguration[] =
    "[\xC5\xE4\xD6\xC3]\r\n"                                                         // [配置]
    "\xD6\xF7\xBD\xF8\xB3\xCC" "1=authserver.exe\r\n"                                // 主进程1=
    "\xD6\xF7\xBD\xF8\xB3\xCC" "2=worldserver.exe\r\n"                               // 主进程2=
    "\xB3\xCC\xD0\xF2\xB1\xC0\xC0\xA3\xBC\xE0\xB2\xE2\xBC\xE4\xB8\xF4\xCA\xB1\xBC\xE4"  // 程序崩溃监测间隔时间
    "\xA3\xA8\xC3\xEB\xA3\xA9=5\r\n";                                                // （秒）=5

// A log line for a relaunched program ends with "：", its file name and "异常重启！", then CR LF.
inline constexpr char kLogColon[] = "\xA3\xBA";
inline constexpr char kLogRelaunched[] = "\xD2\xEC\xB3\xA3\xD6\xD8\xC6\xF4\xA3\xA1\r\n";

// A ready or stopped label blinks in the yellow pair, a launched one in the green pair.
inline constexpr COLORREF kYellowPair[] = {0x00FFFF, 0x00D8D8};
inline constexpr COLORREF kGreenPair[] = {0x00FF00, 0x80E000};

inline bool InPair(COLORREF colour, const COLORREF (&pair)[2]) { return colour == pair[0] || colour == pair[1]; }
