#pragma once

#include <cstdint>
#include <filesystem>

#include "commands/error.h"

namespace talvoris::platform {

// What the system says about its disks.
class DiskInfo {
 public:
  enum class Encryption { on, off, in_progress, suspended, unknown };

  virtual ~DiskInfo() = default;

  // Bytes available to this user on the volume that holds `existing_folder`.
  // A failure carries the system's text.
  virtual Result<std::uint64_t> free_bytes(const std::filesystem::path& existing_folder) = 0;

  // The name of the system disk as the user knows it, and whether it is
  // encrypted. Never fails: what cannot be told is "unknown".
  virtual std::string system_drive() = 0;
  virtual Encryption system_encryption() = 0;
};

// statvfs, and the device-mapper's view of the disk under "/": a root file
// system on a LUKS volume is encrypted, one on a plain partition is not.
class LinuxDiskInfo final : public DiskInfo {
 public:
  Result<std::uint64_t> free_bytes(const std::filesystem::path& existing_folder) override;
  std::string system_drive() override { return "/"; }
  Encryption system_encryption() override;
};

}  // namespace talvoris::platform
