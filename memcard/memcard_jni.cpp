// The eight natives of the Java class asememory.MemCard. Each converts its Java arguments,
// calls one function of the card library, hands the library's output values back through
// the Java objects and returns the library's status. Nothing is kept between calls.
//
// A null object argument (other than the arrays _read may leave out) raises
// NullPointerException, and a region outside a Java array raises
// ArrayIndexOutOfBoundsException; in both cases the library is not called and the return
// value is not looked at by Java.

#include <jni.h>

#include <cstring>

#include "memcard/ase_memory.h"
#include "memcard/jni_support.h"

using memcard::ByteElements;
using memcard::CardAddress;
using memcard::FindSetValue;
using memcard::HandleFromJava;
using memcard::HandleToJava;
using memcard::HeapBuffer;
using memcard::Low32;
using memcard::NoMemory;
using memcard::RequireCount;
using memcard::RequireObject;
using memcard::StatusToJava;
using memcard::Utf8Chars;

namespace {

// Hands each name of a reader-name block to `add` of `readers`. A name is a run of non-zero
// bytes ended by a zero byte; an empty name ends the block, and so does the end of the
// buffer (a last run without its zero byte is not a name). Returns the status for Java.
jlong AddReaderNames(JNIEnv* env, jobject readers, const char* block, std::size_t size) {
  jclass type = env->GetObjectClass(readers);
  jmethodID add = env->GetMethodID(type, "add", "(Ljava/lang/Object;)Z");
  env->DeleteLocalRef(type);
  if (add == nullptr) return 0;  // NoSuchMethodError pending

  std::size_t pos = 0;
  while (pos < size && block[pos] != '\0') {
    const void* end = std::memchr(block + pos, '\0', size - pos);
    if (end == nullptr) break;
    jstring name = env->NewStringUTF(block + pos);
    if (name == nullptr) return NoMemory(env);  // the names added so far stay
    env->CallBooleanMethod(readers, add, name);  // its result says nothing to us
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck()) return 0;  // the list refused the name
    pos = static_cast<const char*>(end) - block + 1;
  }
  return 0;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_asememory_MemCard__1listReaders(JNIEnv* env, jobject,
                                                             jobject readers) {
  if (!RequireObject(env, readers, "readers")) return 0;

  std::uint32_t size = 0;
  AseStatus status = ASEListReaders(nullptr, &size);
  if (status != 0) return StatusToJava(status);
  if (size == 0) return 0;  // no reader

  HeapBuffer block;
  if (!block.Allocate(size)) return NoMemory(env);
  // Zeroed, so that whatever the library leaves unwritten ends the walk.
  std::memset(block.bytes(), 0, size);
  std::uint32_t filled = size;
  status = ASEListReaders(reinterpret_cast<char*>(block.bytes()), &filled);
  if (status != 0) return StatusToJava(status);  // a failed fill is not walked
  if (block.bytes()[0] == 0) return 0;           // no reader

  return AddReaderNames(env, readers, reinterpret_cast<const char*>(block.bytes()), size);
}

JNIEXPORT jlong JNICALL Java_asememory_MemCard__1connect(JNIEnv* env, jobject,
                                                         jstring readerName,
                                                         jobject handleHolder, jlong connectArg,
                                                         jobject valueHolder) {
  if (!RequireObject(env, readerName, "readerName") ||
      !RequireObject(env, handleHolder, "handleHolder") ||
      !RequireObject(env, valueHolder, "valueHolder")) {
    return 0;
  }
  jmethodID setHandle = FindSetValue(env, handleHolder, "(J)V");
  if (setHandle == nullptr) return 0;

  Utf8Chars name(env, readerName);
  if (!name) return NoMemory(env);
  AseHandle handle = 0;
  std::uint32_t value = 0;
  const AseStatus status = ASEMemConnect(&handle, name.get(), Low32(connectArg), &value);
  name.Release();

  // Both holders are set whatever the status: 0 where the library wrote nothing.
  env->CallVoidMethod(handleHolder, setHandle, HandleToJava(handle));
  if (env->ExceptionCheck()) return StatusToJava(status);
  jmethodID setValue = FindSetValue(env, valueHolder, "(J)V");
  if (setValue == nullptr) return StatusToJava(status);
  env->CallVoidMethod(valueHolder, setValue, static_cast<jlong>(value));
  return StatusToJava(status);
}

JNIEXPORT jlong JNICALL Java_asememory_MemCard__1disconnect(JNIEnv*, jobject, jlong handle,
                                                            jint disconnectArg) {
  return StatusToJava(
      ASEMemDisconnect(HandleFromJava(handle), static_cast<std::uint32_t>(disconnectArg)));
}

JNIEXPORT jlong JNICALL Java_asememory_MemCard__1waitForCardEvent(JNIEnv* env, jobject,
                                                                  jstring readerName,
                                                                  jint waitArg1,
                                                                  jlong waitArg2) {
  if (!RequireObject(env, readerName, "readerName")) return 0;
  Utf8Chars name(env, readerName);
  if (!name) return NoMemory(env);
  // Blocks this Java thread for as long as the library waits.
  const AseStatus status =
      ASEWaitForCardEvent(name.get(), static_cast<std::uint32_t>(waitArg1), Low32(waitArg2));
  name.Release();
  return StatusToJava(status);
}

JNIEXPORT jlong JNICALL Java_asememory_MemCard__1verifyPassword(JNIEnv* env, jobject,
                                                                jlong handle,
                                                                jbyteArray password,
                                                                jobject resultHolder) {
  if (!RequireObject(env, password, "password") ||
      !RequireObject(env, resultHolder, "resultHolder")) {
    return 0;
  }
  jmethodID setResult = FindSetValue(env, resultHolder, "(I)V");
  if (setResult == nullptr) return 0;

  ByteElements bytes(env, password);
  if (!bytes) return NoMemory(env);
  std::int32_t result = 0;
  const AseStatus status =
      ASEMemVerifyPassword(HandleFromJava(handle), bytes.bytes(), bytes.length(), &result);
  bytes.Release();

  env->CallVoidMethod(resultHolder, setResult, static_cast<jint>(result));
  return StatusToJava(status);
}

JNIEXPORT jlong JNICALL Java_asememory_MemCard__1changePassword(JNIEnv* env, jobject,
                                                                jlong handle,
                                                                jbyteArray oldPassword,
                                                                jbyteArray newPassword,
                                                                jobject resultHolder) {
  if (!RequireObject(env, oldPassword, "oldPassword") ||
      !RequireObject(env, newPassword, "newPassword") ||
      !RequireObject(env, resultHolder, "resultHolder")) {
    return 0;
  }
  jmethodID setResult = FindSetValue(env, resultHolder, "(I)V");
  if (setResult == nullptr) return 0;

  ByteElements oldBytes(env, oldPassword);
  if (!oldBytes) return NoMemory(env);
  ByteElements newBytes(env, newPassword);
  if (!newBytes) return NoMemory(env);  // oldBytes released on the way out
  std::int32_t result = 0;
  const AseStatus status = ASEMemChangePassword(HandleFromJava(handle), oldBytes.bytes(),
                                                newBytes.bytes(), newBytes.length(), &result);
  oldBytes.Release();
  newBytes.Release();

  env->CallVoidMethod(resultHolder, setResult, static_cast<jint>(result));
  return StatusToJava(status);
}

JNIEXPORT jlong JNICALL Java_asememory_MemCard__1write(JNIEnv* env, jobject, jlong handle,
                                                       jint address, jbyteArray data,
                                                       jint offset, jint count, jint writeArg) {
  if (!RequireObject(env, data, "data") || !RequireCount(env, count)) return 0;

  HeapBuffer buffer;
  if (!buffer.Allocate(static_cast<std::size_t>(count))) return NoMemory(env);
  // The region functions check offset and count against the array.
  env->GetByteArrayRegion(data, offset, count, reinterpret_cast<jbyte*>(buffer.bytes()));
  if (env->ExceptionCheck()) return 0;

  const AseStatus status =
      ASEMemWrite(HandleFromJava(handle), CardAddress(address), buffer.bytes(),
                  static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(writeArg));
  // The library may have changed the buffer.
  env->SetByteArrayRegion(data, offset, count, reinterpret_cast<const jbyte*>(buffer.bytes()));
  return StatusToJava(status);
}

JNIEXPORT jlong JNICALL Java_asememory_MemCard__1read(JNIEnv* env, jobject, jlong handle,
                                                      jint address, jbyteArray data,
                                                      jint dataOffset, jint count,
                                                      jbyteArray secondData,
                                                      jint secondOffset) {
  // An array left out (null) gets no buffer, and the library receives none for it.
  if ((data != nullptr || secondData != nullptr) && !RequireCount(env, count)) return 0;
  const auto size = static_cast<std::size_t>(count);

  HeapBuffer first;
  if (data != nullptr) {
    if (!first.Allocate(size)) return NoMemory(env);
    env->GetByteArrayRegion(data, dataOffset, count, reinterpret_cast<jbyte*>(first.bytes()));
    if (env->ExceptionCheck()) return 0;
  }
  HeapBuffer second;
  if (secondData != nullptr) {
    if (!second.Allocate(size)) return NoMemory(env);
    env->GetByteArrayRegion(secondData, secondOffset, count,
                            reinterpret_cast<jbyte*>(second.bytes()));
    if (env->ExceptionCheck()) return 0;
  }

  const AseStatus status = ASEMemRead(HandleFromJava(handle), CardAddress(address),
                                      first.bytes(), second.bytes(),
                                      static_cast<std::uint32_t>(count));
  if (data != nullptr) {
    env->SetByteArrayRegion(data, dataOffset, count,
                            reinterpret_cast<const jbyte*>(first.bytes()));
  }
  if (secondData != nullptr) {
    env->SetByteArrayRegion(secondData, secondOffset, count,
                            reinterpret_cast<const jbyte*>(second.bytes()));
  }
  return StatusToJava(status);
}

}  // extern "C"
