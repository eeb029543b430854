/*
 * Stamps each message with the local date and time and appends it to LOG as a CR LF line, with
 * kLogCapacity as the limit.
 */
#include "main_window.h"

#include "process_tools.h"

void AppendLogLine(const std::string& message) {
    std::string stamp = FormatDateTime(CurrentDateTime(), "yyyy-MM-dd", " HH:mm:ss");
    AppendText(gMainWindow.LOG, stamp + message + "\r\n", kLogCapacity);
}
