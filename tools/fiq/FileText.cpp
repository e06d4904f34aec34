// Whole-file reads and writes with clear messages.
#include "FileText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fiq {
namespace {

constexpr std::streamoff kMaxFileSize = 64LL * 1024 * 1024;

std::string Reason() { return errno != 0 ? std::strerror(errno) : "input/output error"; }

}  // namespace

std::string ReadProblem(const std::string& path) {
  // errno is cleared first so that a failed open reports its own cause and not one left over from
  // an earlier call.
  errno = 0;
  if (!std::ifstream(path, std::ios::binary)) return Reason();
  // A folder opens like a file here and only fails when read, as an empty or endless stream.
  struct stat status;
  // A failing stat is not reported here; only a path that exists and is a folder gets the EISDIR
  // text.
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  return std::string();
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  const std::string problem = ReadProblem(path);
  if (!problem.empty()) {
    error = "cannot open " + path + ": " + problem;
    return false;
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + Reason();
    return false;
  }
  in.seekg(0, std::ios::end);
  // tellg gives -1 when the stream cannot seek, which is taken as a file that is not regular.
  const std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot read " + path + " (not a regular file)";
    return false;
  }
  // The limit is 64 * 1024 * 1024 = 67108864 bytes, checked before anything is read into text.
  if (size > kMaxFileSize) {
    error = path + " is larger than 64 MiB";
    return false;
  }
  in.seekg(0, std::ios::beg);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end sets only eofbit and failbit, so just badbit marks a real read error here.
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
  // close flushes the buffer, so a failed flush sets failbit and is reported by the check below.
  if (out) out.close();
  if (!out) {
    error = "cannot write " + path + ": " + Reason();
    return false;
  }
  return true;
}

}  // namespace fiq
