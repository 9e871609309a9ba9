// The service's log: three levels over log4cpp's root category. Until a
// properties file is loaded, info and error lines go to standard error.
// A line is its printf-style format with the arguments filled in; one
// trailing line end is dropped, since the layout ends every line.
// Any thread may log at any time; LoadLogConfig runs once, before the tasks.
#pragma once

#include <optional>
#include <string>

namespace utils {

enum class LogLevel { Debug, Info, Error };

// Configures the log from a log4cpp properties file. The text of the
// failure when the file cannot be opened, read or parsed.
std::optional<std::string> LoadLogConfig(const std::string& path);

// True when lines of the level are written at all (callers skip costly
// formatting otherwise).
bool LogEnabled(LogLevel level);

void LogDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The line as it stands, without formatting.
void LogText(LogLevel level, const std::string& line);

// Bytes as a list of decimal values, "[0 128 0 65 167]": how peer identities
// appear in the log.
std::string FormatBytes(const std::string& bytes);

}  // namespace utils
