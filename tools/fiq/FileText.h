// Reading and writing whole text files for the shell's backup, restore and selection commands.
#pragma once

#include <string>

namespace fiq {

/// Why the file at path cannot be opened for reading (the system's reason, such as "Is a
/// directory"), or an empty text when it can.
std::string ReadProblem(const std::string& path);
/// Reads the file at path into text. False with a message in error when it cannot be read or
/// is larger than fiq accepts (64 MiB).
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);
/// Writes text to the file at path, replacing it. False with a message in error on failure.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace fiq
