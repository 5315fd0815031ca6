// The executable's own version record, laid out like the fixed file information of a
// Windows version resource, so FileVersionText can read it back from the file itself.
#include "platform/BuildVersion.h"

#include <cstdint>

namespace {

struct FixedFileInfo {
    std::uint32_t signature;
    std::uint32_t structVersion;
    std::uint32_t fileVersionMS;
    std::uint32_t fileVersionLS;
    std::uint32_t productVersionMS;
    std::uint32_t productVersionLS;
    std::uint32_t fileFlagsMask;
    std::uint32_t fileFlags;
    std::uint32_t fileOS;
    std::uint32_t fileType;
    std::uint32_t fileSubtype;
    std::uint32_t fileDateMS;
    std::uint32_t fileDateLS;
};

constexpr std::uint32_t kVersionMS = (QELVANO_VERSION_MAJOR << 16) | QELVANO_VERSION_MINOR;
constexpr std::uint32_t kVersionLS = (QELVANO_VERSION_PATCH << 16) | QELVANO_VERSION_TWEAK;

} // namespace

extern "C" {
__attribute__((used, section(".qelvano_version"))) const FixedFileInfo qelvano_fixed_file_info = {
    0xFEEF04BDu, 0x00010000u, kVersionMS, kVersionLS, kVersionMS, kVersionLS, 0x3Fu, 0, 0x40004u, 1u, 0, 0, 0};
}
