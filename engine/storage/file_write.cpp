/*
 * Writes to a temporary file and renames it into place only after every byte was accepted.
 */
#include "engine/storage/file_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  // In the same folder, so the rename stays on one file system; the process id keeps two processes
  // off each other's temporary file.
  const std::string temp = path + ".part" + std::to_string(::getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    Log::Error("cannot write ", path, ": ", std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  // Saved at once, because fclose may change errno.
  int err = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    Log::Error("cannot write ", path, ": ", std::strerror(err));
    std::remove(temp.c_str());
  }
  return ok;
}

}  // namespace engine
