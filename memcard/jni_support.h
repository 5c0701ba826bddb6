// Small JNI helpers of the memory-card bridge: value conversions between Java and the card
// library, holder objects, and owners for everything a native takes (strings, array
// elements, heap buffers) so that each is released before the native returns.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "memcard/ase_memory.h"

namespace memcard {

// The bridge's own status: memory could not be had.
inline constexpr AseStatus kStatusNoMemory = 48;

// A library status reaches Java zero-extended: it is never negative there.
inline jlong StatusToJava(AseStatus status) {
  return static_cast<jlong>(static_cast<std::uint64_t>(status));
}

// Java keeps the 32-bit card handle as a long, sign-extended; the library gets its low 32 bits.
inline jlong HandleToJava(AseHandle handle) { return static_cast<jlong>(handle); }
inline AseHandle HandleFromJava(jlong handle) {
  return static_cast<AseHandle>(static_cast<std::uint32_t>(handle));
}

inline std::uint32_t Low32(jlong value) { return static_cast<std::uint32_t>(value); }

// A card address is 16 bits unsigned: the Java int is cut to its low 16 bits.
inline std::uint16_t CardAddress(jint address) { return static_cast<std::uint16_t>(address); }

// Status 48 for Java after a failed allocation. When the failure came from the Java runtime
// its OutOfMemoryError is cleared, so that the caller sees the status and not the error.
jlong NoMemory(JNIEnv* env);

// Raises NullPointerException naming `what` when `object` is null; true when it is not.
bool RequireObject(JNIEnv* env, jobject object, const char* what);

// Raises ArrayIndexOutOfBoundsException for a negative count, which no region can have.
bool RequireCount(JNIEnv* env, jint count);

// The `setValue` method of a holder object, found on the object's own class: signature
// "(J)V" for a long holder, "(I)V" for an int holder. Null (with the runtime's
// NoSuchMethodError pending) when the class has none.
jmethodID FindSetValue(JNIEnv* env, jobject holder, const char* signature);

// A buffer on the C heap for bytes going to and from the card library.
class HeapBuffer {
 public:
  HeapBuffer() = default;
  HeapBuffer(const HeapBuffer&) = delete;
  HeapBuffer& operator=(const HeapBuffer&) = delete;
  ~HeapBuffer() { std::free(bytes_); }

  // False when the memory cannot be had. A zero-byte buffer is a valid one.
  bool Allocate(std::size_t size);
  std::uint8_t* bytes() const { return bytes_; }

 private:
  std::uint8_t* bytes_ = nullptr;
};

// The zero-ended modified UTF-8 text of a Java string, released by Release() or at the end
// of the scope, whichever comes first.
class Utf8Chars {
 public:
  Utf8Chars(JNIEnv* env, jstring text);
  Utf8Chars(const Utf8Chars&) = delete;
  Utf8Chars& operator=(const Utf8Chars&) = delete;
  ~Utf8Chars() { Release(); }

  // False when the runtime could not make the copy (OutOfMemoryError pending).
  explicit operator bool() const { return chars_ != nullptr; }
  const char* get() const { return chars_; }
  void Release();

 private:
  JNIEnv* env_;
  jstring text_;
  const char* chars_;
};

// The elements of a Java byte array, released with copy-back (mode 0) by Release() or at
// the end of the scope.
class ByteElements {
 public:
  ByteElements(JNIEnv* env, jbyteArray array);
  ByteElements(const ByteElements&) = delete;
  ByteElements& operator=(const ByteElements&) = delete;
  ~ByteElements() { Release(); }

  explicit operator bool() const { return elements_ != nullptr; }
  std::uint8_t* bytes() const { return reinterpret_cast<std::uint8_t*>(elements_); }
  std::uint32_t length() const { return static_cast<std::uint32_t>(length_); }
  void Release();

 private:
  JNIEnv* env_;
  jbyteArray array_;
  jsize length_;  // read before the elements: no JNI call may follow a failed one
  jbyte* elements_;
};

}  // namespace memcard
