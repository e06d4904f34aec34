// Whole-file reads and writes with clear messages.
#include "FileText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fiq {
namespace {

constexpr std::streamoff kMaxFileSize = 64LL * 1024 * 1024;

std::string Reason() { return errno != 0 ? std::strerror(errno) : "input/output error"; }

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + Reason();
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot read " + path + " (not a regular file)";
    return false;
  }
  if (size > kMaxFileSize) {
    error = path + " is larger than 64 MiB";
    return false;
  }
  in.seekg(0, std::ios::beg);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path + ": " + Reason();
    return false;
  }
  return true;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (out) out.close();
  if (!out) {
    error = "cannot write " + path + ": " + Reason();
    return false;
  }
  return true;
}

}  // namespace fiq
