/*
 * Turns failed checks into pending Java exceptions and gives back what a native borrowed from the
 * Java runtime. A false from a Require function means an exception is pending, so the native must
 * return at once. Each Release sets its pointer to null, which makes the destructor's later call
 * do nothing.
 */
#include "memcard/jni_support.h"

namespace memcard {
namespace {

void Raise(JNIEnv* env, const char* className, const char* message) {
  jclass type = env->FindClass(className);
  // A null class means FindClass has left its own exception pending, and Java sees that one
  // instead.
  if (type != nullptr) {
    env->ThrowNew(type, message);
    env->DeleteLocalRef(type);
  }
}

}  // namespace

jlong NoMemory(JNIEnv* env) {
  if (env->ExceptionCheck()) env->ExceptionClear();
  return StatusToJava(kStatusNoMemory);
}

bool RequireObject(JNIEnv* env, jobject object, const char* what) {
  if (object != nullptr) return true;
  Raise(env, "java/lang/NullPointerException", what);
  return false;
}

bool RequireCount(JNIEnv* env, jint count) {
  if (count >= 0) return true;
  Raise(env, "java/lang/ArrayIndexOutOfBoundsException", "negative byte count");
  return false;
}

jmethodID FindSetValue(JNIEnv* env, jobject holder, const char* signature) {
  jclass type = env->GetObjectClass(holder);
  jmethodID method = env->GetMethodID(type, "setValue", signature);
  // DeleteLocalRef is among the few JNI calls allowed while GetMethodID's error is pending.
  env->DeleteLocalRef(type);
  return method;
}

bool HeapBuffer::Allocate(std::size_t size) {
  // A repeated call drops the earlier bytes; freeing null does nothing.
  std::free(bytes_);
  // malloc(0) may answer null where nothing failed; one byte keeps "no memory" unambiguous.
  bytes_ = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
  return bytes_ != nullptr;
}

Utf8Chars::Utf8Chars(JNIEnv* env, jstring text)
    : env_(env), text_(text), chars_(env->GetStringUTFChars(text, nullptr)) {}

void Utf8Chars::Release() {
  if (chars_ == nullptr) return;
  env_->ReleaseStringUTFChars(text_, chars_);
  chars_ = nullptr;
}

ByteElements::ByteElements(JNIEnv* env, jbyteArray array)
    : env_(env),
      array_(array),
      length_(env->GetArrayLength(array)),
      elements_(env->GetByteArrayElements(array, nullptr)) {}

void ByteElements::Release() {
  if (elements_ == nullptr) return;
  env_->ReleaseByteArrayElements(array_, elements_, 0);
  elements_ = nullptr;
}

}  // namespace memcard
