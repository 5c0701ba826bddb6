// JNI natives of the test class asememory.sim.CardSim: the stand-in card library's
// controls, reachable from the Java tests.

#include <jni.h>

#include <string>
#include <vector>

#include "memcard/standin/ase_sim.h"

namespace {

// Copies the whole array, so nothing has to be released to the runtime afterwards. An empty array
// gives an empty vector, which the controls receive as length 0. The array must not be null.
std::vector<std::uint8_t> Bytes(JNIEnv* env, jbyteArray array) {
  std::vector<std::uint8_t> bytes(env->GetArrayLength(array));
  env->GetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()),
                          reinterpret_cast<jbyte*>(bytes.data()));
  return bytes;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_asememory_sim_CardSim_reset(JNIEnv*, jclass) { ASESim_Reset(); }

JNIEXPORT void JNICALL Java_asememory_sim_CardSim_setReaderBlock(JNIEnv* env, jclass,
                                                                 jbyteArray block) {
  auto bytes = Bytes(env, block);
  // The control copies the block into the card, so the local vector may go away on return.
  ASESim_SetReaderBlock(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Built here rather than in Java: the name is meant to be larger than the Java heap.
JNIEXPORT void JNICALL Java_asememory_sim_CardSim_setReaderBlockWithLongName(
    JNIEnv* env, jclass, jbyteArray head, jbyte fill, jint nameLength) {
  // The block is head, then nameLength copies of fill, then two zero bytes: a head of 3 bytes and
  // a nameLength of 5 make 10 bytes.
  auto bytes = Bytes(env, head);
  bytes.insert(bytes.end(), static_cast<std::size_t>(nameLength), static_cast<std::uint8_t>(fill));
  bytes.insert(bytes.end(), 2, 0);
  ASESim_SetReaderBlock(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

JNIEXPORT void JNICALL Java_asememory_sim_CardSim_setReportedSize(JNIEnv*, jclass, jlong size) {
  // Keeps the low 32 bits. The jlong parameter lets Java pass sizes above the jint range, such as
  // 4294967295.
  ASESim_SetReportedSize(static_cast<uint32_t>(size));
}

JNIEXPORT void JNICALL Java_asememory_sim_CardSim_setStatus(JNIEnv* env, jclass, jstring call,
                                                            jlong status) {
  const char* name = env->GetStringUTFChars(call, nullptr);
  // The name becomes a std::string key in the card's status map, so releasing the characters right
  // after the call is fine.
  ASESim_SetStatus(name, static_cast<uint32_t>(status));
  env->ReleaseStringUTFChars(call, name);
}

JNIEXPORT void JNICALL Java_asememory_sim_CardSim_setConnectResult(JNIEnv*, jclass, jint handle,
                                                                   jint value) {
  // The bits carry over unchanged: a jint of -1 is stored as 4294967295.
  ASESim_SetConnectResult(handle, static_cast<uint32_t>(value));
}

JNIEXPORT void JNICALL Java_asememory_sim_CardSim_setCardPassword(JNIEnv* env, jclass,
                                                                  jbyteArray password) {
  auto bytes = Bytes(env, password);
  ASESim_SetCardPassword(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

JNIEXPORT void JNICALL Java_asememory_sim_CardSim_setMemory(JNIEnv* env, jclass, jint plane,
                                                            jint address, jbyteArray data) {
  auto bytes = Bytes(env, data);
  // A negative address wraps like a large one: -1 becomes 4294967295, which the card maps to byte
  // 65535 of the plane.
  ASESim_SetMemory(plane, static_cast<uint32_t>(address), bytes.data(),
                   static_cast<uint32_t>(bytes.size()));
}

JNIEXPORT jbyteArray JNICALL Java_asememory_sim_CardSim_getMemory(JNIEnv* env, jclass,
                                                                  jint plane, jint address,
                                                                  jint count) {
  std::vector<std::uint8_t> bytes(count);
  ASESim_GetMemory(plane, static_cast<uint32_t>(address), bytes.data(),
                   static_cast<uint32_t>(count));
  jbyteArray array = env->NewByteArray(count);
  // On failure NewByteArray returns null with an OutOfMemoryError pending; returning null lets
  // Java see that exception.
  if (array != nullptr) {
    env->SetByteArrayRegion(array, 0, count, reinterpret_cast<const jbyte*>(bytes.data()));
  }
  return array;
}

JNIEXPORT void JNICALL Java_asememory_sim_CardSim_setWriteReply(JNIEnv* env, jclass,
                                                                jbyteArray reply) {
  auto bytes = Bytes(env, reply);
  // An empty array means length 0, which turns the reply off.
  ASESim_SetWriteReply(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

JNIEXPORT jboolean JNICALL Java_asememory_sim_CardSim_failNextAllocation(JNIEnv*, jclass,
                                                                         jlong minimum) {
  return ASESim_FailNextAllocation(static_cast<size_t>(minimum)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_asememory_sim_CardSim_callLog(JNIEnv* env, jclass) {
  // The first call only asks for the length, and the extra byte makes room for the zero. For a log
  // of 10 bytes the string has 11; the second call fills 10 and writes the zero at index 10, which
  // pop_back then removes. The two calls lock separately, so the text is complete only if no line
  // is added between them.
  std::string log(ASESim_CallLog(nullptr, 0) + 1, '\0');
  ASESim_CallLog(log.data(), static_cast<uint32_t>(log.size()));
  log.pop_back();
  return env->NewStringUTF(log.c_str());
}

}  // extern "C"
