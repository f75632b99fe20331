#include "host/pdf/glib_fatal_errors.h"

#include <glib.h>

#include <cstring>
#include <mutex>

namespace wendle {
namespace {

FatalGLibError endProcess = nullptr;  // set once, before GLib may call WriteLog

GLogWriterOutput WriteLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    if ((level & G_LOG_LEVEL_ERROR) != 0) {
        const char* message = "an error in the text layout library";
        for (gsize i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0 && fields[i].value != nullptr) {
                message = static_cast<const char*>(fields[i].value);
            }
        }
        endProcess(message);
    }
    return g_log_writer_default(level, fields, count, nullptr);
}

}  // namespace

void EndOnFatalGLibErrors(FatalGLibError end) {
    // Old-style messages reach the writer too, through GLib's default
    // handler. GLib takes one writer per process, set once.
    static std::once_flag once;
    std::call_once(once, [end] {
        endProcess = end;
        g_log_set_writer_func(WriteLog, nullptr, nullptr);
    });
}

}  // namespace wendle
