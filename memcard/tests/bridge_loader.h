// Loads memcardjni the way a Java runtime does (LoadLibrary / dlopen) and looks up its
// eight natives under the names the runtime uses: on 32-bit Windows the standard-call
// decorated ones, such as _Java_asememory_MemCard__1connect@28.
#pragma once

#include <jni.h>

#include <string>

namespace memcard::testing {

struct Bridge {
  jlong(JNICALL* listReaders)(JNIEnv*, jclass, jobject readers);
  jlong(JNICALL* connect)(JNIEnv*, jclass, jstring readerName, jobject handleHolder,
                          jlong connectArg, jobject valueHolder);
  jlong(JNICALL* disconnect)(JNIEnv*, jclass, jlong handle, jint disconnectArg);
  jlong(JNICALL* waitForCardEvent)(JNIEnv*, jclass, jstring readerName, jint waitArg1,
                                   jlong waitArg2);
  jlong(JNICALL* verifyPassword)(JNIEnv*, jclass, jlong handle, jbyteArray password,
                                 jobject resultHolder);
  jlong(JNICALL* changePassword)(JNIEnv*, jclass, jlong handle, jbyteArray oldPassword,
                                 jbyteArray newPassword, jobject resultHolder);
  jlong(JNICALL* write)(JNIEnv*, jclass, jlong handle, jint address, jbyteArray data,
                        jint offset, jint count, jint writeArg);
  jlong(JNICALL* read)(JNIEnv*, jclass, jlong handle, jint address, jbyteArray data,
                       jint dataOffset, jint count, jbyteArray secondData, jint secondOffset);
};

// The natives as exported: the JNI name and the size of the arguments in bytes on 32-bit
// Windows. The platform loaders turn these into the names they look up.
struct NativeName {
  const char* name;
  int argumentBytes;
};
inline constexpr NativeName kNatives[8] = {
    {"Java_asememory_MemCard__1listReaders", 12},
    {"Java_asememory_MemCard__1connect", 28},
    {"Java_asememory_MemCard__1disconnect", 20},
    {"Java_asememory_MemCard__1waitForCardEvent", 24},
    {"Java_asememory_MemCard__1verifyPassword", 24},
    {"Java_asememory_MemCard__1changePassword", 28},
    {"Java_asememory_MemCard__1write", 36},
    {"Java_asememory_MemCard__1read", 40},
};

// Loads the library once and fills the entry points in the order of kNatives.
// Throws std::runtime_error naming the library or the export that is missing.
const Bridge& LoadBridge();

// Looks one export up in the loaded library (null when there is none). Platform code.
void* FindExport(const NativeName& native);

}  // namespace memcard::testing
