// The eight functions of the card-reader vendor's memory-card library (ASEMemory) that the
// bridge calls, declared from what the bridge relies on. On 32-bit Windows they use the
// standard-call convention; every one returns a 32-bit status, 0 meaning success.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define ASE_CALL __stdcall
#else
#define ASE_CALL
#endif

// Exported by the stand-in library; a plain declaration for the bridge, which imports them.
#if defined(ASE_BUILDING_STANDIN)
#if defined(_WIN32)
#define ASE_API __declspec(dllexport)
#else
#define ASE_API __attribute__((visibility("default")))
#endif
#else
#define ASE_API
#endif

using AseStatus = std::uint32_t;
using AseHandle = std::int32_t;

extern "C" {

// Without a buffer: writes the size the reader-name block needs. With one: fills the block
// (names each ended by a zero byte, the block ended by an empty name).
ASE_API AseStatus ASE_CALL ASEListReaders(char* buffer, std::uint32_t* size);

ASE_API AseStatus ASE_CALL ASEMemConnect(AseHandle* handle, const char* readerName,
                                         std::uint32_t value, std::uint32_t* outValue);

ASE_API AseStatus ASE_CALL ASEMemDisconnect(AseHandle handle, std::uint32_t value);

// Blocks until the card event has come or the wait is over.
ASE_API AseStatus ASE_CALL ASEWaitForCardEvent(const char* readerName, std::uint32_t value1,
                                               std::uint32_t value2);

ASE_API AseStatus ASE_CALL ASEMemVerifyPassword(AseHandle handle, std::uint8_t* password,
                                                std::uint32_t length, std::int32_t* outValue);

// The number of old password bytes is not passed: the card knows its password's length.
ASE_API AseStatus ASE_CALL ASEMemChangePassword(AseHandle handle, std::uint8_t* oldPassword,
                                                std::uint8_t* newPassword,
                                                std::uint32_t newLength,
                                                std::int32_t* outValue);

// May change the data buffer; the caller copies it back.
ASE_API AseStatus ASE_CALL ASEMemWrite(AseHandle handle, std::uint16_t address,
                                       std::uint8_t* data, std::uint32_t count,
                                       std::uint32_t value);

// Fills each buffer given (either may be null) with count bytes.
ASE_API AseStatus ASE_CALL ASEMemRead(AseHandle handle, std::uint16_t address,
                                      std::uint8_t* first, std::uint8_t* second,
                                      std::uint32_t count);
}
