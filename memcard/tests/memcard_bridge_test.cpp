// The bridge's natives called as a Java runtime calls them (library loaded by name, natives
// found under their exported names, on Windows through the standard-call ABI), against the
// stand-in card library, with a fake runtime that checks the JNI rules: nothing taken is
// left unreleased and no JNI call follows a pending exception.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "memcard/standin/ase_sim.h"
#include "memcard/tests/bridge_loader.h"
#include "memcard/tests/fake_jni.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr jint kCardAddress = 70000;  // reaches the library cut to 16 bits: 4464
constexpr jint kUnallocatable = 0x7FFFFFF0;

// The first call, given no buffer, yields the length of the log; one more byte makes room for the
// terminating zero, which is dropped again so that tests compare plain text. An empty result means
// the library was not called since the last reset.
std::string CallLog() {
  std::string log(ASESim_CallLog(nullptr, 0) + 1, '\0');
  ASESim_CallLog(log.data(), static_cast<std::uint32_t>(log.size()));
  log.pop_back();
  return log;
}

// The size goes along with the bytes because the block holds zeros between the names; callers
// build the string with an explicit length, or it would end at the first zero.
void SetReaderBlock(const std::string& block) {
  ASESim_SetReaderBlock(reinterpret_cast<const std::uint8_t*>(block.data()),
                        static_cast<std::uint32_t>(block.size()));
}

// Values wrap at 256; Sequence(20, 100) gives 100 to 119, so each element shows which position it
// came from.
Bytes Sequence(int length, int first) {
  Bytes bytes(length);
  for (int i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASESim_Reset(); }
  void TearDown() override {
    EXPECT_EQ(jni.violations(), std::vector<std::string>{});
    EXPECT_EQ(jni.outstanding(), 0) << "strings or array elements not released";
  }

  // A size no allocation can have: the stand-in fails it where it reaches the allocator
  // (Linux); a 32-bit process has no block of 2 GiB anyway (Windows).
  jint Unallocatable() {
    // Arms the failure for one allocation of this size, so it must be called before the native,
    // and again for each native tested.
    if (ASESim_FailNextAllocation(kUnallocatable) == 0 && sizeof(void*) != 4) {
      ADD_FAILURE() << "the stand-in cannot make allocations fail in this process";
    }
    return kUnallocatable;
  }

  // Takes the pending exception's class name and clears it, as a Java catch would.
  std::string Caught() {
    std::string pending = jni.PendingException();
    jni.ClearException();
    return pending;
  }

  memcard::testing::FakeJni jni;
  JNIEnv* env = jni.env();
  const memcard::testing::Bridge& bridge = memcard::testing::LoadBridge();
};

// --- reader list ----------------------------------------------------------------------

TEST_F(BridgeTest, ListsReadersInBlockOrder) {
  SetReaderBlock(std::string("ACS ACR38U 0\0Reader Two\0\0", 26));
  jobject readers = jni.List({"kept"});
  EXPECT_EQ(bridge.listReaders(env, nullptr, readers), 0);
  EXPECT_EQ(jni.ItemsOf(readers),
            (std::vector<std::string>{"kept", "ACS ACR38U 0", "Reader Two"}));
}

TEST_F(BridgeTest, NoReaderLeavesTheListUnchanged) {
  // The first block is empty; the second starts with an empty name, which ends the walk before X
  // is seen.
  for (const std::string& block : {std::string(), std::string("\0X\0\0", 4)}) {
    ASESim_Reset();
    SetReaderBlock(block);
    jobject readers = jni.List({"kept"});
    EXPECT_EQ(bridge.listReaders(env, nullptr, readers), 0) << block.size();
    EXPECT_EQ(jni.ItemsOf(readers), std::vector<std::string>{"kept"}) << block.size();
  }
}

TEST_F(BridgeTest, FailedCallsOfTheReaderListAreReturnedAndNotWalked) {
  SetReaderBlock(std::string("A\0B\0\0", 5));
  jobject readers = jni.List();
  ASESim_SetStatus("ASEListReaders:fill", 7);
  EXPECT_EQ(bridge.listReaders(env, nullptr, readers), 7);
  // The fill status 7 is still set, so this result shows that a failed size query ends the native.
  // It comes back widened with zeros, as 2148532329 and not as a negative number.
  ASESim_SetStatus("ASEListReaders:size", 0x80100069u);
  EXPECT_EQ(bridge.listReaders(env, nullptr, readers), 0x80100069LL);
  EXPECT_TRUE(jni.ItemsOf(readers).empty());
}

TEST_F(BridgeTest, NameThatCannotBeMadeGives48AndKeepsEarlierNames) {
  SetReaderBlock(std::string("A\0B\0C\0\0", 7));
  jobject readers = jni.List();
  // The second name fails: A is already in the list, and C must not be tried after B.
  jni.FailNewString(2);
  EXPECT_EQ(bridge.listReaders(env, nullptr, readers), 48);
  EXPECT_EQ(jni.ItemsOf(readers), std::vector<std::string>{"A"});
  EXPECT_EQ(jni.PendingException(), "") << "the caller is to see the status, not an error";
}

TEST_F(BridgeTest, ListThatRefusesANameEndsTheWalk) {
  SetReaderBlock(std::string("A\0B\0\0", 5));
  jobject readers = jni.List();
  // The block has two names so that a walk that went on would call into the runtime with the
  // exception pending, which TearDown reports.
  jni.RefuseAdds(readers);
  bridge.listReaders(env, nullptr, readers);
  EXPECT_EQ(Caught(), "java/lang/UnsupportedOperationException");
}

TEST_F(BridgeTest, ReaderBlockThatCannotBeAllocatedGives48) {
  // The size query promises more than can be allocated, so the log holds that query alone and no
  // call to fill a buffer.
  ASESim_SetReportedSize(static_cast<std::uint32_t>(Unallocatable()));
  EXPECT_EQ(bridge.listReaders(env, nullptr, jni.List()), 48);
  EXPECT_EQ(CallLog(), "ASEListReaders buffer=none\n");
}

// --- connect, disconnect, wait ----------------------------------------------------------

TEST_F(BridgeTest, ConnectWidensHandleWithSignAndValueWithZeros) {
  // The handle is signed: 0x80000001 becomes -2147483647. The value is unsigned: 0xFFFFFFF0
  // becomes 4294967280. The value passed in, 0x100000005, is cut to its low 32 bits, 5.
  ASESim_SetConnectResult(static_cast<std::int32_t>(0x80000001u), 0xFFFFFFF0u);
  jobject handle = jni.LongHolder(-99);
  jobject value = jni.LongHolder(-99);
  EXPECT_EQ(bridge.connect(env, nullptr, jni.String("Reader A"), handle, 0x100000005LL, value),
            0);
  EXPECT_EQ(jni.LongOf(handle), -2147483647LL);
  EXPECT_EQ(jni.LongOf(value), 4294967280LL);
  EXPECT_EQ(CallLog(), "ASEMemConnect reader=\"Reader A\" value=5\n");

  // The handle goes back as it came, and only its low 32 bits count.
  ASESim_Reset();
  bridge.disconnect(env, nullptr, jni.LongOf(handle), 3);
  // This handle has other upper bits than the one above but the same low half, 0x80000001, so both
  // calls log -2147483647.
  bridge.disconnect(env, nullptr, 0x7FFFFFFF80000001LL, 4);
  EXPECT_EQ(CallLog(),
            "ASEMemDisconnect handle=-2147483647 value=3\n"
            "ASEMemDisconnect handle=-2147483647 value=4\n");
}

TEST_F(BridgeTest, ConnectSetsBothHoldersWhateverTheStatus) {
  ASESim_SetConnectResult(1234, 5678);
  // A failed connect must still overwrite the -99 in both holders, each once, and with 0 instead
  // of the 1234 and 5678 prepared above. The status is unsigned, so it returns as 4294967295 and
  // not as -1.
  ASESim_SetStatus("ASEMemConnect", 0xFFFFFFFFu);
  jobject handle = jni.LongHolder(-99);
  jobject value = jni.LongHolder(-99);
  EXPECT_EQ(bridge.connect(env, nullptr, jni.String("R"), handle, 0, value), 0xFFFFFFFFLL);
  EXPECT_EQ(jni.LongOf(handle), 0);
  EXPECT_EQ(jni.LongOf(value), 0);
  EXPECT_EQ(jni.SetCallsOf(handle), 1);
  EXPECT_EQ(jni.SetCallsOf(value), 1);
}

TEST_F(BridgeTest, ReaderNameThatCannotBeCopiedGives48) {
  jobject handle = jni.LongHolder(-99);
  jni.FailStringChars(1);
  EXPECT_EQ(bridge.connect(env, nullptr, jni.String("R"), handle, 0, jni.LongHolder(0)), 48);
  jni.FailStringChars(1);
  EXPECT_EQ(bridge.waitForCardEvent(env, nullptr, jni.String("R"), 0, 0), 48);
  EXPECT_EQ(jni.PendingException(), "");
  EXPECT_EQ(jni.SetCallsOf(handle), 0);
  EXPECT_EQ(CallLog(), "");
}

TEST_F(BridgeTest, HolderWithoutSetValueRaisesNoSuchMethodError) {
  bridge.connect(env, nullptr, jni.String("R"), jni.Plain(), 0, jni.LongHolder(0));
  EXPECT_EQ(Caught(), "java/lang/NoSuchMethodError");
  bridge.verifyPassword(env, nullptr, 1, jni.Bytes({1}), jni.LongHolder(0));  // not (I)V
  EXPECT_EQ(Caught(), "java/lang/NoSuchMethodError");
  // The setter is looked up before the card is touched; a connection opened first would have no
  // holder to hand its handle to.
  EXPECT_EQ(CallLog(), "");
}

TEST_F(BridgeTest, HolderThatThrowsEndsTheNative) {
  jobject handle = jni.LongHolder(0);
  jobject value = jni.LongHolder(0);
  jni.ThrowFromSetValue(handle);
  bridge.connect(env, nullptr, jni.String("R"), handle, 0, value);
  EXPECT_EQ(Caught(), "java/lang/IllegalStateException");
  // The handle is stored first; after its setter throws, setting the value would be a JNI call
  // with an exception pending.
  EXPECT_EQ(jni.SetCallsOf(value), 0);
}

TEST_F(BridgeTest, DisconnectAndWaitPassValuesThrough) {
  // Statuses and values count as unsigned 32-bit numbers: -1 arrives as 4294967295, 0x100000002 as
  // 2, and the status 0x80000000 returns as a positive number.
  ASESim_SetStatus("ASEMemDisconnect", 0x80000000u);
  ASESim_SetStatus("ASEWaitForCardEvent", 9);
  EXPECT_EQ(bridge.disconnect(env, nullptr, 42, -1), 0x80000000LL);
  EXPECT_EQ(bridge.waitForCardEvent(env, nullptr, jni.String("R 1"), -1, 0x100000002LL), 9);
  EXPECT_EQ(CallLog(),
            "ASEMemDisconnect handle=42 value=4294967295\n"
            "ASEWaitForCardEvent reader=\"R 1\" value1=4294967295 value2=2\n");
}

// --- passwords --------------------------------------------------------------------------

TEST_F(BridgeTest, PasswordsReachTheLibraryAndResultsComeBack) {
  const Bytes oldPassword{'1', '2', '3', '4'};
  const Bytes newPassword{'9', '8', '7', '6', '5'};
  ASESim_SetCardPassword(oldPassword.data(), 4);
  jobject result = jni.IntHolder(-99);
  EXPECT_EQ(bridge.verifyPassword(env, nullptr, 7, jni.Bytes(oldPassword), result), 0);
  EXPECT_EQ(jni.IntOf(result), 1);
  EXPECT_EQ(bridge.changePassword(env, nullptr, 7, jni.Bytes(oldPassword),
                                  jni.Bytes(newPassword), result),
            0);
  EXPECT_EQ(jni.IntOf(result), 1);
  // A wrong password is not a failed call: the status stays 0 and only the result holder turns to
  // 0.
  EXPECT_EQ(bridge.verifyPassword(env, nullptr, 7, jni.Bytes(oldPassword), result), 0);
  EXPECT_EQ(jni.IntOf(result), 0);
  EXPECT_EQ(CallLog(),
            "ASEMemVerifyPassword handle=7 password=31323334 length=4\n"
            "ASEMemChangePassword handle=7 old=31323334 new=3938373635 length=5\n"
            "ASEMemVerifyPassword handle=7 password=31323334 length=4\n");

  ASESim_SetStatus("ASEMemVerifyPassword", 3);
  jobject failed = jni.IntHolder(-99);
  EXPECT_EQ(bridge.verifyPassword(env, nullptr, 7, jni.Bytes(newPassword), failed), 3);
  EXPECT_EQ(jni.IntOf(failed), 0) << "set whatever the status";
}

TEST_F(BridgeTest, PasswordBytesThatCannotBeHadGive48) {
  jobject result = jni.IntHolder(-99);
  jni.FailArrayElements(1);
  EXPECT_EQ(bridge.verifyPassword(env, nullptr, 7, jni.Bytes({1}), result), 48);
  jni.FailArrayElements(2);  // the new password's: the old one's are released all the same
  EXPECT_EQ(bridge.changePassword(env, nullptr, 7, jni.Bytes({1}), jni.Bytes({2}), result), 48);
  EXPECT_EQ(jni.PendingException(), "");
  EXPECT_EQ(CallLog(), "");
}

// --- write and read ---------------------------------------------------------------------

TEST_F(BridgeTest, WriteSendsExactlyTheRegionAndCopiesTheBufferBack) {
  const Bytes reply{1, 2, 3, 4, 5, 6};
  // The reply is longer than the count, so that copying more than 4 bytes back would show in
  // element 14.
  ASESim_SetWriteReply(reply.data(), 6);
  // Elements 10 to 13 are 110 to 113, hence 6e6f7071 in the log.
  jbyteArray data = jni.Bytes(Sequence(20, 100));
  EXPECT_EQ(bridge.write(env, nullptr, 3, kCardAddress, data, 10, 4, 77), 0);
  EXPECT_EQ(CallLog(), "ASEMemWrite handle=3 address=4464 data=6e6f7071 count=4 value=77\n");
  Bytes expected = Sequence(20, 100);
  std::copy(reply.begin(), reply.begin() + 4, expected.begin() + 10);
  EXPECT_EQ(jni.BytesOf(data), expected);
  Bytes memory(6);
  // Reads from one byte before the address to one byte after the region; the zeros at both ends
  // show that exactly 4 bytes were written.
  ASESim_GetMemory(0, 4463, memory.data(), 6);
  EXPECT_EQ(memory, (Bytes{0, 110, 111, 112, 113, 0}));
}

TEST_F(BridgeTest, ReadFillsOnlyTheArraysGiven) {
  const Bytes first{1, 2, 3, 4};
  const Bytes second{9, 8, 7, 6};
  // The first argument picks the memory that fills the first or the second array, so a mix-up of
  // the two would show.
  ASESim_SetMemory(0, 4464, first.data(), 4);
  ASESim_SetMemory(1, 4464, second.data(), 4);
  jbyteArray secondData = jni.Bytes(Bytes(8, 0x55));
  EXPECT_EQ(bridge.read(env, nullptr, 3, kCardAddress, nullptr, 0, 4, secondData, 2), 0);
  EXPECT_EQ(jni.BytesOf(secondData), (Bytes{0x55, 0x55, 9, 8, 7, 6, 0x55, 0x55}));
  jbyteArray data = jni.Bytes(Bytes(5, 0x55));
  EXPECT_EQ(bridge.read(env, nullptr, 3, kCardAddress, data, 1, 4, nullptr, 0), 0);
  EXPECT_EQ(jni.BytesOf(data), (Bytes{0x55, 1, 2, 3, 4}));
  EXPECT_EQ(CallLog(),
            "ASEMemRead handle=3 address=4464 first=none second=given count=4\n"
            "ASEMemRead handle=3 address=4464 first=given second=none count=4\n");
}

TEST_F(BridgeTest, RegionOutsideTheArrayRaisesIndexErrorAndNeverReachesTheLibrary) {
  // In turn: 10 + 4 passes 12, a negative offset, a count above 12, an offset past the end even
  // with nothing to copy, a negative count, and a second array where 9 + 4 gives 13.
  struct Case {
    jint dataOffset, count, secondOffset;
  };
  // Arrays of 12 bytes.
  const Case cases[] = {{10, 4, 0}, {-1, 4, 0}, {0, 13, 0}, {13, 0, 0}, {0, -1, 0}, {0, 4, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dataOffset << " " << c.count << " " << c.secondOffset);
    jbyteArray data = jni.Bytes(Sequence(12, 1));
    jbyteArray second = jni.Bytes(Sequence(12, 1));
    // The last case is bad only for the second array, which write does not have; its 0 and 4 would
    // be a valid write and leave a line in the log.
    if (c.secondOffset == 0) {
      bridge.write(env, nullptr, 3, 0, data, c.dataOffset, c.count, 0);
      EXPECT_EQ(Caught(), "java/lang/ArrayIndexOutOfBoundsException");
    }
    bridge.read(env, nullptr, 3, 0, data, c.dataOffset, c.count, second, c.secondOffset);
    EXPECT_EQ(Caught(), "java/lang/ArrayIndexOutOfBoundsException");
    EXPECT_EQ(jni.BytesOf(data), Sequence(12, 1));
    EXPECT_EQ(jni.BytesOf(second), Sequence(12, 1));
  }
  EXPECT_EQ(CallLog(), "");
}

TEST_F(BridgeTest, BufferThatCannotBeAllocatedGives48) {
  jbyteArray data = jni.Bytes(Sequence(16, 1));
  // The count also exceeds the 16-byte array, yet 48 is expected and not an index error: the
  // buffer is allocated before the region is checked.
  EXPECT_EQ(bridge.write(env, nullptr, 3, 0, data, 0, Unallocatable(), 0), 48);
  EXPECT_EQ(bridge.read(env, nullptr, 3, 0, nullptr, 0, Unallocatable(), data, 0), 48);
  EXPECT_EQ(jni.BytesOf(data), Sequence(16, 1));
  EXPECT_EQ(CallLog(), "");
}

TEST_F(BridgeTest, NullObjectsRaiseNullPointerException) {
  bridge.listReaders(env, nullptr, nullptr);
  EXPECT_EQ(Caught(), "java/lang/NullPointerException");
  // Only the last holder is null here, and the empty log below shows that it is checked before the
  // card is connected.
  bridge.connect(env, nullptr, jni.String("R"), jni.LongHolder(0), 0, nullptr);
  EXPECT_EQ(Caught(), "java/lang/NullPointerException");
  bridge.waitForCardEvent(env, nullptr, nullptr, 0, 0);
  EXPECT_EQ(Caught(), "java/lang/NullPointerException");
  bridge.changePassword(env, nullptr, 1, jni.Bytes({1}), nullptr, jni.IntHolder(0));
  EXPECT_EQ(Caught(), "java/lang/NullPointerException");
  bridge.write(env, nullptr, 1, 0, nullptr, 0, 0, 0);
  EXPECT_EQ(Caught(), "java/lang/NullPointerException");
  EXPECT_EQ(CallLog(), "");
}

}  // namespace
