// The parts of the ZIP format (PKWARE's application note) that the skin archive's reader and the
// tools' writer share: the records' signatures and sizes, the compression methods and the flags.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zip {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;
// The sizes follow the data in a descriptor, not in the local header.
constexpr uint16_t kFlagDescriptor = 0x0008;

}  // namespace zip
