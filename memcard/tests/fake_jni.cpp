/*
 * Implements a small JNI function table over plain C++ objects, so natives can be called without a
 * Java runtime. A test creates objects, passes their handles and env() to a native, then reads
 * back contents, violations and outstanding buffers. The table's functions recover their FakeJni
 * from the JNIEnv pointer, and most first ask Allowed whether an exception is pending. Failures go
 * through Raise, which sets pending_ as a Java throw would. Handles are raw Object pointers, valid
 * until the FakeJni that owns them is destroyed.
 */
#include "memcard/tests/fake_jni.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace memcard::testing {

enum class Kind { kClass, kString, kBytes, kLongHolder, kIntHolder, kList, kPlain, kThrowable };

// One struct serves all kinds; kind tells which fields carry meaning, and the rest keep their
// defaults.
struct Object {
  explicit Object(Kind k) : kind(k) {}
  Kind kind;
  std::string text;                 // string contents, class name, throwable class
  std::vector<jbyte> bytes;         // byte array
  std::vector<std::string> items;   // list
  jlong longValue = 0;             // holders
  int setCalls = 0;
  bool throws = false;              // setValue or add throws
  Kind instances = Kind::kPlain;    // for a class: the kind of its instances
};

// The methods the fake classes have. A jmethodID is the address of one of these.
struct Method {
  // The kind of object the method may be called on. The call functions compare it with the target
  // or the expected kind, to catch an id taken from another class.
  Kind owner;
  const char* name;
  const char* signature;
};
const Method kMethods[] = {
    {Kind::kLongHolder, "setValue", "(J)V"},
    {Kind::kIntHolder, "setValue", "(I)V"},
    {Kind::kList, "add", "(Ljava/lang/Object;)Z"},
};

namespace {

// The JNI handle types are opaque pointers, so a handle is simply the Object's address. A null
// handle stays null, and callers that may get one test for it.
Object* O(jobject handle) { return reinterpret_cast<Object*>(handle); }
jobject J(Object* object) { return reinterpret_cast<jobject>(object); }

// Stands in for functions of many signatures, so it can neither use arguments nor return a value;
// aborting is the one outcome that fits them all.
[[noreturn]] void Unexpected() {
  std::fprintf(stderr, "fake JNI: the bridge called a JNI function this fake does not offer\n");
  std::abort();
}

}  // namespace

// The JNI functions. Each finds its FakeJni through the JNIEnv*.
struct FakeJni::Table {
  // Accepts any name, so a class lookup fails only when an exception is already pending. The name
  // is kept for ThrowNew. instances stays kPlain, so GetMethodID finds no method on a class
  // obtained this way.
  static jclass JNICALL FindClass(JNIEnv* env, const char* name) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("FindClass")) return nullptr;
    auto type = std::make_unique<Object>(Kind::kClass);
    type->text = name;
    return reinterpret_cast<jclass>(jni.Add(std::move(type)));
  }

  static jint JNICALL ThrowNew(JNIEnv* env, jclass type, const char* message) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("ThrowNew")) return -1;
    // The exception takes the name given to FindClass, which is what PendingException later
    // reports.
    jni.Raise(O(type)->text, message == nullptr ? "" : message);
    return 0;
  }

  // This and the next two functions skip Allowed, since JNI permits them while an exception is
  // pending.
  static jthrowable JNICALL ExceptionOccurred(JNIEnv* env) {
    return reinterpret_cast<jthrowable>(From(env).pending_);
  }
  static jboolean JNICALL ExceptionCheck(JNIEnv* env) {
    return From(env).pending_ != nullptr ? JNI_TRUE : JNI_FALSE;
  }
  static void JNICALL ExceptionClear(JNIEnv* env) { From(env).pending_ = nullptr; }
  // Nothing to free: objects_ keeps the object alive, so a handle still works after this call.
  static void JNICALL DeleteLocalRef(JNIEnv*, jobject) {}

  static jclass JNICALL GetObjectClass(JNIEnv* env, jobject object) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("GetObjectClass")) return nullptr;
    if (object == nullptr) {
      jni.Violation("GetObjectClass of null");
      return nullptr;
    }
    auto type = std::make_unique<Object>(Kind::kClass);
    // The new class remembers the kind of the object it came from; GetMethodID matches methods
    // against that, not against a class name.
    type->instances = O(object)->kind;
    return reinterpret_cast<jclass>(jni.Add(std::move(type)));
  }

  static jmethodID JNICALL GetMethodID(JNIEnv* env, jclass type, const char* name,
                                       const char* signature) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("GetMethodID")) return nullptr;
    for (const Method& method : kMethods) {
      // Owner, name and signature must all match. Asking for setValue with "(J)V" on an int
      // holder's class therefore raises NoSuchMethodError, as the int holder has only "(I)V".
      if (method.owner == O(type)->instances && std::strcmp(method.name, name) == 0 &&
          std::strcmp(method.signature, signature) == 0) {
        return reinterpret_cast<jmethodID>(const_cast<Method*>(&method));
      }
    }
    jni.Raise("java/lang/NoSuchMethodError", name);
    return nullptr;
  }

  // The variadic CallVoidMethod wrapper in the C++ jni.h forwards to this va_list form, so this is
  // the slot such a call reaches.
  static void JNICALL CallVoidMethodV(JNIEnv* env, jobject target, jmethodID id, va_list args) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("CallVoidMethodV")) return;
    const Method* method = reinterpret_cast<const Method*>(id);
    Object* holder = O(target);
    if (method == nullptr || holder == nullptr || method->owner != holder->kind) {
      jni.Violation("CallVoidMethodV with a method of another class");
      return;
    }
    // Counted before the throw, so SetCallsOf includes calls that threw.
    holder->setCalls++;
    if (holder->throws) {
      jni.Raise("java/lang/IllegalStateException", "setValue");
      return;
    }
    // va_arg must name the type that was passed: the method id fixes it as jlong for a long holder
    // and jint for an int holder. Both end up in longValue, the int sign-extended.
    holder->longValue = holder->kind == Kind::kLongHolder ? va_arg(args, jlong)
                                                           : static_cast<jlong>(va_arg(args, jint));
  }

  static jboolean JNICALL CallBooleanMethodV(JNIEnv* env, jobject target, jmethodID id,
                                             va_list args) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("CallBooleanMethodV")) return JNI_FALSE;
    const Method* method = reinterpret_cast<const Method*>(id);
    Object* list = O(target);
    if (method == nullptr || list == nullptr || method->owner != Kind::kList) {
      jni.Violation("CallBooleanMethodV with a method of another class");
      return JNI_FALSE;
    }
    Object* item = O(va_arg(args, jobject));
    if (list->throws) {
      jni.Raise("java/lang/UnsupportedOperationException", "add");
      return JNI_FALSE;
    }
    // A null element is recorded as the text "<null>", so a test can tell it from an empty string.
    list->items.push_back(item == nullptr ? "<null>" : item->text);
    return JNI_TRUE;
  }

  static jstring JNICALL NewStringUTF(JNIEnv* env, const char* utf) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("NewStringUTF")) return nullptr;
    // The countdown moves only on calls that got past Allowed, so calls rejected for a pending
    // exception do not use it up.
    if (Take(jni.failNewString_)) {
      jni.Raise("java/lang/OutOfMemoryError", "NewStringUTF");
      return nullptr;
    }
    return jni.String(utf);
  }

  static const char* JNICALL GetStringUTFChars(JNIEnv* env, jstring text, jboolean* isCopy) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("GetStringUTFChars")) return nullptr;
    if (Take(jni.failStringChars_)) {
      jni.Raise("java/lang/OutOfMemoryError", "GetStringUTFChars");
      return nullptr;
    }
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    const std::string& utf = O(text)->text;
    // A fresh copy with its ending zero, so the caller's pointer is separate from the string
    // object. outstanding_ rises here and falls in the matching release.
    char* copy = new char[utf.size() + 1];
    std::memcpy(copy, utf.c_str(), utf.size() + 1);
    jni.outstanding_++;
    return copy;
  }

  // Skips Allowed because JNI lets buffers be released with an exception pending, which cleanup
  // paths rely on.
  static void JNICALL ReleaseStringUTFChars(JNIEnv* env, jstring, const char* chars) {
    From(env).outstanding_--;
    delete[] chars;
  }

  static jsize JNICALL GetArrayLength(JNIEnv* env, jarray array) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("GetArrayLength")) return 0;
    return static_cast<jsize>(O(array)->bytes.size());
  }

  static jbyte* JNICALL GetByteArrayElements(JNIEnv* env, jbyteArray array, jboolean* isCopy) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("GetByteArrayElements")) return nullptr;
    if (Take(jni.failArrayElements_)) {
      jni.Raise("java/lang/OutOfMemoryError", "GetByteArrayElements");
      return nullptr;
    }
    // Reports a copy: changes to the buffer reach the array only through ReleaseByteArrayElements.
    if (isCopy != nullptr) *isCopy = JNI_TRUE;
    const std::vector<jbyte>& bytes = O(array)->bytes;
    jbyte* copy = new jbyte[bytes.size() + 1];
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    jni.outstanding_++;
    return copy;
  }

  static void JNICALL ReleaseByteArrayElements(JNIEnv* env, jbyteArray array, jbyte* elements,
                                               jint mode) {
    FakeJni& jni = From(env);
    std::vector<jbyte>& bytes = O(array)->bytes;
    // Mode 0 copies back and frees, JNI_COMMIT copies back and keeps the buffer, JNI_ABORT frees
    // without copying. After JNI_COMMIT the buffer still counts as outstanding and needs a second
    // release.
    if (mode != JNI_ABORT && !bytes.empty()) std::memcpy(bytes.data(), elements, bytes.size());
    if (mode != JNI_COMMIT) {
      jni.outstanding_--;
      delete[] elements;
    }
  }

  static bool InBounds(FakeJni& jni, Object* array, jsize start, jsize length) {
    const auto size = static_cast<long long>(array->bytes.size());
    // The sum is taken in long long, since start 2147483647 plus length 1 would overflow a jsize.
    // For an array of 4 bytes, start 3 with length 2 gives 5 and raises, while start 4 with length
    // 0 is accepted.
    if (start < 0 || length < 0 || static_cast<long long>(start) + length > size) {
      jni.Raise("java/lang/ArrayIndexOutOfBoundsException", "region");
      return false;
    }
    return true;
  }

  static void JNICALL GetByteArrayRegion(JNIEnv* env, jbyteArray array, jsize start,
                                         jsize length, jbyte* buffer) {
    FakeJni& jni = From(env);
    // Allowed comes first, so a bounds error never replaces an exception that is already pending.
    // After either failure the caller's buffer is left as it was.
    if (!jni.Allowed("GetByteArrayRegion") || !InBounds(jni, O(array), start, length)) return;
    if (length > 0) std::memcpy(buffer, O(array)->bytes.data() + start, length);
  }

  static void JNICALL SetByteArrayRegion(JNIEnv* env, jbyteArray array, jsize start,
                                         jsize length, const jbyte* buffer) {
    FakeJni& jni = From(env);
    if (!jni.Allowed("SetByteArrayRegion") || !InBounds(jni, O(array), start, length)) return;
    if (length > 0) std::memcpy(O(array)->bytes.data() + start, buffer, length);
  }
};

FakeJni::FakeJni() : functions_(std::make_unique<JNINativeInterface_>()) {
  // Every slot the bridge has no business calling aborts the test.
  void** slots = reinterpret_cast<void**>(functions_.get());
  // The table consists of pointers only, so it can be filled as an array of slots. This must run
  // before the assignments below, which replace the slots this fake implements.
  for (std::size_t i = 0; i < sizeof(JNINativeInterface_) / sizeof(void*); ++i) {
    slots[i] = reinterpret_cast<void*>(&Unexpected);
  }
  JNINativeInterface_& f = *functions_;
  f.FindClass = &Table::FindClass;
  f.ThrowNew = &Table::ThrowNew;
  f.ExceptionOccurred = &Table::ExceptionOccurred;
  f.ExceptionCheck = &Table::ExceptionCheck;
  f.ExceptionClear = &Table::ExceptionClear;
  f.DeleteLocalRef = &Table::DeleteLocalRef;
  f.GetObjectClass = &Table::GetObjectClass;
  f.GetMethodID = &Table::GetMethodID;
  f.CallVoidMethodV = &Table::CallVoidMethodV;
  f.CallBooleanMethodV = &Table::CallBooleanMethodV;
  f.NewStringUTF = &Table::NewStringUTF;
  f.GetStringUTFChars = &Table::GetStringUTFChars;
  f.ReleaseStringUTFChars = &Table::ReleaseStringUTFChars;
  f.GetArrayLength = &Table::GetArrayLength;
  f.GetByteArrayElements = &Table::GetByteArrayElements;
  f.ReleaseByteArrayElements = &Table::ReleaseByteArrayElements;
  f.GetByteArrayRegion = &Table::GetByteArrayRegion;
  f.SetByteArrayRegion = &Table::SetByteArrayRegion;
  // From casts the JNIEnv pointer back to its EnvSlot, so env must stay the first member of that
  // struct. The stored addresses are also why a FakeJni must not be copied.
  slot_.env.functions = functions_.get();
  slot_.owner = this;
}

// Defined here, where Object is complete; the header only declares it, and destroying objects_
// needs the full type.
FakeJni::~FakeJni() = default;

template <typename T>
T* FakeJni::Add(std::unique_ptr<T> object) {
  // Taken before the move empties the pointer. The address stays valid as objects_ grows, because
  // the vector moves the owning pointers and not the objects.
  T* raw = object.get();
  objects_.push_back(std::move(object));
  return raw;
}

// Does not abort: the broken rule is recorded and the JNI function returns its failure value
// without doing its work, so the test can go on and check violations() at the end.
bool FakeJni::Allowed(const char* function) {
  if (pending_ == nullptr) return true;
  Violation(std::string(function) + " called with " + pending_->text + " pending");
  return false;
}

// Replaces whatever was pending. The class name goes into text and the message into items;
// clearing the exception later only resets pending_, and the object stays in objects_.
void FakeJni::Raise(const std::string& className, const std::string& message) {
  auto thrown = std::make_unique<Object>(Kind::kThrowable);
  thrown->text = className;
  thrown->items.push_back(message);
  pending_ = Add(std::move(thrown));
}

// Zero means switched off. With 2, the first call lowers it to 1 and returns false, the second
// reaches 0 and returns true, and later calls see 0, so one setting causes one failure.
bool FakeJni::Take(int& countdown) {
  if (countdown == 0) return false;
  return --countdown == 0;
}

jstring FakeJni::String(const std::string& utf8) {
  auto text = std::make_unique<Object>(Kind::kString);
  text->text = utf8;
  return reinterpret_cast<jstring>(Add(std::move(text)));
}

jbyteArray FakeJni::Bytes(const std::vector<std::uint8_t>& bytes) {
  auto array = std::make_unique<Object>(Kind::kBytes);
  // The bit patterns survive the change of sign: 200 is stored as the jbyte -56, and BytesOf turns
  // it back into 200.
  array->bytes.assign(bytes.begin(), bytes.end());
  return reinterpret_cast<jbyteArray>(Add(std::move(array)));
}

jobject FakeJni::LongHolder(jlong value) {
  auto holder = std::make_unique<Object>(Kind::kLongHolder);
  holder->longValue = value;
  return J(Add(std::move(holder)));
}

jobject FakeJni::IntHolder(jint value) {
  auto holder = std::make_unique<Object>(Kind::kIntHolder);
  // Shares longValue with the long holder; kind decides which setValue signature applies, and
  // IntOf narrows the value again.
  holder->longValue = value;
  return J(Add(std::move(holder)));
}

jobject FakeJni::List(const std::vector<std::string>& items) {
  auto list = std::make_unique<Object>(Kind::kList);
  list->items = items;
  return J(Add(std::move(list)));
}

// No entry in kMethods has kPlain as its owner, so any method lookup on its class raises
// NoSuchMethodError.
jobject FakeJni::Plain() { return J(Add(std::make_unique<Object>(Kind::kPlain))); }

std::vector<std::uint8_t> FakeJni::BytesOf(jbyteArray array) const {
  const std::vector<jbyte>& bytes = O(array)->bytes;
  return {bytes.begin(), bytes.end()};
}

jlong FakeJni::LongOf(jobject holder) const { return O(holder)->longValue; }
jint FakeJni::IntOf(jobject holder) const { return static_cast<jint>(O(holder)->longValue); }
int FakeJni::SetCallsOf(jobject holder) const { return O(holder)->setCalls; }
std::vector<std::string> FakeJni::ItemsOf(jobject list) const { return O(list)->items; }
// Stays in force for later calls too, unlike the countdowns, which fail once. A throwing setValue
// leaves the held value unchanged.
void FakeJni::ThrowFromSetValue(jobject holder) { O(holder)->throws = true; }
void FakeJni::RefuseAdds(jobject list) { O(list)->throws = true; }

std::string FakeJni::PendingException() const {
  // Names have the slash form, such as "java/lang/OutOfMemoryError", when raised by the fake
  // itself.
  return pending_ == nullptr ? "" : pending_->text;
}

}  // namespace memcard::testing
