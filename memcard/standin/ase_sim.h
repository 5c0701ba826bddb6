/* Control side of the stand-in card library: lets tests set up the simulated readers and
 * card, make calls fail, and read back the calls the library received. The stand-in
 * exports these beside the eight vendor functions (C linkage, default calling convention).
 * The real vendor library has none of them. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define ASE_SIM_API __declspec(dllexport)
#else
#define ASE_SIM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Back to the start: no reader, zeroed card memory, every status 0, empty call log, card
 * handle 1, connect value 0, empty card password. */
ASE_SIM_API void ASESim_Reset(void);

/* The reader-name block ASEListReaders hands out; the size it reports is `length`. */
ASE_SIM_API void ASESim_SetReaderBlock(const uint8_t* block, uint32_t length);

/* Overrides the size the size query of ASEListReaders reports. */
ASE_SIM_API void ASESim_SetReportedSize(uint32_t size);

/* The status a call returns: a function name, or "ASEListReaders:size" and
 * "ASEListReaders:fill" for its two uses. A call with a non-zero status writes no output
 * values (ASEListReaders' fill still fills the buffer). */
ASE_SIM_API void ASESim_SetStatus(const char* call, uint32_t status);

/* The card handle and the out value ASEMemConnect writes. */
ASE_SIM_API void ASESim_SetConnectResult(int32_t handle, uint32_t value);

/* The card's password. ASEMemVerifyPassword writes 1 when the bytes match it, else 0;
 * ASEMemChangePassword compares the old bytes over the password's own length, and on a
 * match stores the new password and writes 1. */
ASE_SIM_API void ASESim_SetCardPassword(const uint8_t* password, uint32_t length);

/* Card memory: two planes of 65536 bytes. ASEMemWrite stores into plane 0; ASEMemRead
 * fills its first buffer from plane 0 and its second from plane 1. Addresses wrap. */
ASE_SIM_API void ASESim_SetMemory(int plane, uint32_t address, const uint8_t* bytes,
                                  uint32_t count);
ASE_SIM_API void ASESim_GetMemory(int plane, uint32_t address, uint8_t* bytes, uint32_t count);

/* After storing, ASEMemWrite overwrites the caller's buffer with these bytes (at most its
 * count), as the vendor library may change the buffer. Length 0: the buffer is left as is. */
ASE_SIM_API void ASESim_SetWriteReply(const uint8_t* bytes, uint32_t length);

/* Makes the next heap allocation of at least `minimum` bytes in this process fail, once.
 * Returns 1 when armed; 0 where the stand-in cannot reach the process's allocator (it must
 * then be loaded ahead of the C library, as by LD_PRELOAD, or linked into the program). */
ASE_SIM_API int ASESim_FailNextAllocation(size_t minimum);

/* The calls received since the last reset, one line each, for example
 * "ASEMemWrite handle=1 address=4464 data=0a0b0c0d count=4 value=7". Copies at most
 * capacity - 1 bytes and a zero byte; returns the full length. */
ASE_SIM_API uint32_t ASESim_CallLog(char* out, uint32_t capacity);

#ifdef __cplusplus
}
#endif
