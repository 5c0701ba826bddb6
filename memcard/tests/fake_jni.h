// A Java runtime stand-in for driving the bridge's natives from C++ tests, also under
// Wine where no Java runtime exists. It offers the JNI functions the bridge uses, over
// fake objects (strings, byte arrays, holders, a list), and checks the rules a real
// runtime leaves to luck: no JNI call (other than the few allowed) with an exception
// pending, region bounds, and every string and array element released. It can make its
// allocations fail, as a runtime out of memory does.
#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace memcard::testing {

struct Object;

class FakeJni {
 public:
  FakeJni();
  FakeJni(const FakeJni&) = delete;
  FakeJni& operator=(const FakeJni&) = delete;
  ~FakeJni();

  JNIEnv* env() { return &slot_.env; }

  // Objects, owned by the fake runtime; null handles stand for Java's null.
  jstring String(const std::string& utf8);
  jbyteArray Bytes(const std::vector<std::uint8_t>& bytes);
  jobject LongHolder(jlong value);
  jobject IntHolder(jint value);
  jobject List(const std::vector<std::string>& items = {});
  jobject Plain();  // an object whose class has no method the bridge looks for

  // What the objects hold now.
  std::vector<std::uint8_t> BytesOf(jbyteArray array) const;
  jlong LongOf(jobject holder) const;
  jint IntOf(jobject holder) const;
  int SetCallsOf(jobject holder) const;
  std::vector<std::string> ItemsOf(jobject list) const;

  // Behaviour of the objects' methods: throw from setValue or add.
  void ThrowFromSetValue(jobject holder);
  void RefuseAdds(jobject list);

  // Runtime allocations: the call numbered `n` (1 = the next one) of NewStringUTF,
  // GetStringUTFChars or GetByteArrayElements fails with OutOfMemoryError.
  void FailNewString(int n) { failNewString_ = n; }
  void FailStringChars(int n) { failStringChars_ = n; }
  void FailArrayElements(int n) { failArrayElements_ = n; }

  // The class name of the pending exception ("" when none), without clearing it.
  std::string PendingException() const;
  void ClearException() { pending_ = nullptr; }

  // Broken rules seen so far, one text each, and what is taken and not yet released.
  const std::vector<std::string>& violations() const { return violations_; }
  int outstanding() const { return outstanding_; }

 private:
  struct Table;
  friend struct Table;

  template <typename T>
  T* Add(std::unique_ptr<T> object);
  void Violation(const std::string& text) { violations_.push_back(text); }
  // False (and a violation) when `function` is called with an exception pending.
  bool Allowed(const char* function);
  void Raise(const std::string& className, const std::string& message);
  static bool Take(int& countdown);

  // The functions find their FakeJni from the JNIEnv* they are given.
  struct EnvSlot {
    JNIEnv env;
    FakeJni* owner;
  };
  static FakeJni& From(JNIEnv* env) { return *reinterpret_cast<EnvSlot*>(env)->owner; }

  EnvSlot slot_;
  std::unique_ptr<JNINativeInterface_> functions_;
  std::vector<std::unique_ptr<Object>> objects_;
  Object* pending_ = nullptr;
  std::vector<std::string> violations_;
  int outstanding_ = 0;
  int failNewString_ = 0;
  int failStringChars_ = 0;
  int failArrayElements_ = 0;
};

}  // namespace memcard::testing
