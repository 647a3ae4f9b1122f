// The version check: the requests the updater makes of the service and the reading of
// the version it answers.
#pragma once

#include <cstddef>
#include <cstdint>

// The release this build asks for. x86-64 Linux builds send Linux64 and SSE2; the
// README lists what other builds send.
#if defined(__linux__) && defined(__x86_64__)
#define TEVRIN_UPDATE_ARCHITECTURE "Linux64"
#define TEVRIN_UPDATE_INSTRUCTION_SET "SSE2"
#elif defined(__linux__) && defined(__aarch64__)
#define TEVRIN_UPDATE_ARCHITECTURE "LinuxARM64"
#define TEVRIN_UPDATE_INSTRUCTION_SET "NEON"
#elif defined(__linux__) && defined(__i386__)
#define TEVRIN_UPDATE_ARCHITECTURE "Linux32"
#if defined(__SSE2__)
#define TEVRIN_UPDATE_INSTRUCTION_SET "SSE2"
#else
#define TEVRIN_UPDATE_INSTRUCTION_SET "SSE"
#endif
#else
#define TEVRIN_UPDATE_ARCHITECTURE "Other"
#define TEVRIN_UPDATE_INSTRUCTION_SET "Generic"
#endif

inline constexpr const char UPDATE_ARCHITECTURE[] = TEVRIN_UPDATE_ARCHITECTURE;
inline constexpr const char UPDATE_INSTRUCTION_SET[] = TEVRIN_UPDATE_INSTRUCTION_SET;

inline constexpr const char UPDATE_CHECK_PATH[] = "/Update.api?Action=CheckVersion";
inline constexpr const char UPDATE_DOWNLOAD_PATH[] = "/Update.api?Action=Download&Architecture=" TEVRIN_UPDATE_ARCHITECTURE
                                                     "&InstructionSet=" TEVRIN_UPDATE_INSTRUCTION_SET;
inline constexpr const char UPDATE_SIGNATURE_PATH[] = "/Update.api?Action=Signature&Architecture=" TEVRIN_UPDATE_ARCHITECTURE
                                                      "&InstructionSet=" TEVRIN_UPDATE_INSTRUCTION_SET;

// Reads "MAJOR.MINOR" from the start of a version answer the way "%d.%d" reads it: white
// space before each number, an optional sign, digits. Returns 1 and sets both numbers
// when both were read, else 0 (the numbers untouched). A number too large for an int
// counts as not read.
int parse_version_answer(const uint8_t* body, std::size_t size, int* major, int* minor);

// major.minor is a later version than than_major.than_minor.
bool version_is_newer(int major, int minor, int than_major, int than_minor);
