#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "commands/error_codes.h"
#include "platform/disk_info.h"

namespace talvoris::platform {
namespace fs = std::filesystem;

namespace {

constexpr int kMaxStackDepth = 8;

std::string first_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// Whether the block device at `device` (a /sys/dev/block entry or a slave of
// one) is, or sits on, a dm-crypt volume. Device-mapper stacks (LVM on LUKS)
// are followed downwards through their slaves.
bool on_crypt_volume(const fs::path& device, int depth) {
  if (depth > kMaxStackDepth) return false;
  if (first_line(device / "dm" / "uuid").starts_with("CRYPT-")) return true;
  std::error_code error;
  for (const auto& slave : fs::directory_iterator(device / "slaves", error)) {
    if (on_crypt_volume(slave.path(), depth + 1)) return true;
  }
  return false;
}

}  // namespace

Result<std::uint64_t> LinuxDiskInfo::free_bytes(const fs::path& existing_folder) {
  struct statvfs stats {};
  if (::statvfs(existing_folder.c_str(), &stats) != 0) {
    return Error{code::disk, std::strerror(errno)};
  }
  return std::uint64_t{stats.f_bavail} * stats.f_frsize;
}

DiskInfo::Encryption LinuxDiskInfo::system_encryption() {
  struct stat root {};
  if (::stat("/", &root) != 0) return Encryption::unknown;
  unsigned major_number = major(root.st_dev);
  // Major 0 are virtual file systems (overlay, tmpfs): no disk to judge.
  if (major_number == 0) return Encryption::unknown;
  fs::path device = "/sys/dev/block/" + std::to_string(major_number) + ":" +
                    std::to_string(minor(root.st_dev));
  std::error_code error;
  if (!fs::exists(device, error)) return Encryption::unknown;
  return on_crypt_volume(device, 0) ? Encryption::on : Encryption::off;
}

}  // namespace talvoris::platform
