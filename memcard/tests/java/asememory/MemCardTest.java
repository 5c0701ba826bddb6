package asememory;

import asememory.sim.CardSim;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Drives the natives of MemCard against the stand-in card library and checks what reached
 * the library (its call log) and what came back into the Java objects. Run with the
 * stand-in preloaded, so that it can make the bridge's allocations fail.
 */
public final class MemCardTest {
    private static final int CARD_ADDRESS = 70000;  // reaches the library as 70000 & 0xFFFF
    private static final int LIBRARY_ADDRESS = 4464;
    private static final long HUGE = 1L << 30;       // the size the stand-in makes fail

    private static int failures = 0;

    /** A holder of another class than LongHolder: any class with setValue(J)V serves. */
    static final class Slot {
        long stored = -99;
        int calls = 0;

        public void setValue(long value) {
            stored = value;
            calls++;
        }
    }

    /** An object without setValue. */
    static final class NoSetter {}

    interface Case {
        void run() throws Exception;
    }

    public static void main(String[] args) {
        run("listReaders: size 0 leaves the list unchanged", MemCardTest::noReaderSizeZero);
        run("listReaders: block starting with a zero byte", MemCardTest::noReaderEmptyBlock);
        run("listReaders: two readers in block order", MemCardTest::twoReaders);
        run("listReaders: end of buffer ends the walk", MemCardTest::endOfBufferEndsWalk);
        run("listReaders: a list that refuses names", MemCardTest::listRefusesNames);
        run("listReaders: failing size query", MemCardTest::sizeQueryFails);
        run("listReaders: failing fill is not walked", MemCardTest::fillFails);
        run("listReaders: 48 when the block cannot be allocated", MemCardTest::listNoMemory);
        run("listReaders: 48 when a name cannot be made", MemCardTest::nameNoMemory);
        run("connect: handle sign-extended, value zero-extended", MemCardTest::connectValues);
        run("connect: holders set whatever the status", MemCardTest::connectFailureSetsHolders);
        run("connect: holder without setValue", MemCardTest::holderWithoutSetter);
        run("handle with the top bit set goes back unchanged", MemCardTest::handleRoundTrip);
        run("disconnect and wait: pass-through values", MemCardTest::disconnectAndWait);
        run("verifyPassword", MemCardTest::verifyPassword);
        run("changePassword", MemCardTest::changePassword);
        run("write: offset 10, count 4", MemCardTest::writeRegion);
        run("write: buffer copied back", MemCardTest::writeCopiesBack);
        run("write: bounds errors", MemCardTest::writeBounds);
        run("write: 48 when the buffer cannot be allocated", MemCardTest::writeNoMemory);
        run("read: data null fills only secondData", MemCardTest::readSecondOnly);
        run("read: both arrays at their offsets", MemCardTest::readBoth);
        run("read: no arrays", MemCardTest::readNoArrays);
        run("read: bounds errors", MemCardTest::readBounds);
        run("read: 48 when a buffer cannot be allocated", MemCardTest::readNoMemory);
        run("null arguments", MemCardTest::nullArguments);
        if (failures > 0) {
            System.out.println(failures + " case(s) failed");
            System.exit(1);
        }
        System.out.println("all cases passed");
    }

    // --- reader list -----------------------------------------------------------------

    static void noReaderSizeZero() {
        List<Object> readers = listOf("kept");
        check(0, MemCard._listReaders(readers), "status");
        check(listOf("kept"), readers, "list");
        check("ASEListReaders buffer=none\n", CardSim.callLog(), "calls");
    }

    static void noReaderEmptyBlock() {
        CardSim.setReaderBlock(new byte[] {0, 'X', 0, 0});
        List<Object> readers = listOf("kept");
        check(0, MemCard._listReaders(readers), "status");
        check(listOf("kept"), readers, "list");
        check("ASEListReaders buffer=none\nASEListReaders buffer=given size=4\n",
              CardSim.callLog(), "calls");
    }

    static void twoReaders() {
        CardSim.setReaderBlock(block("ACS ACR38U 0", "Lettore \u00e8 1"));
        List<Object> readers = listOf("kept");
        check(0, MemCard._listReaders(readers), "status");
        check(listOf("kept", "ACS ACR38U 0", "Lettore \u00e8 1"), readers, "list");
    }

    static void endOfBufferEndsWalk() {
        // No closing empty name: both names count.
        CardSim.setReaderBlock("One\0Two\0".getBytes(StandardCharsets.UTF_8));
        List<Object> readers = new ArrayList<>();
        check(0, MemCard._listReaders(readers), "status");
        check(listOf("One", "Two"), readers, "list");
        // A last run without its zero byte is no name, and nothing is read past the block.
        CardSim.reset();
        CardSim.setReaderBlock("One\0Two".getBytes(StandardCharsets.UTF_8));
        readers.clear();
        check(0, MemCard._listReaders(readers), "status");
        check(listOf("One"), readers, "list");
    }

    static void listRefusesNames() {
        CardSim.setReaderBlock(block("Reader A", "Reader B"));
        // The exception of the first add ends the walk; -Xcheck:jni reports any JNI call after it.
        expect(UnsupportedOperationException.class, () -> MemCard._listReaders(List.of()));
    }

    static void sizeQueryFails() {
        CardSim.setReaderBlock(block("Reader"));
        CardSim.setStatus("ASEListReaders:size", 0x80100069L);
        List<Object> readers = new ArrayList<>();
        check(0x80100069L, MemCard._listReaders(readers), "status zero-extended");
        check(listOf(), readers, "list");
        check("ASEListReaders buffer=none\n", CardSim.callLog(), "calls");
    }

    static void fillFails() {
        CardSim.setReaderBlock(block("Reader A", "Reader B"));
        CardSim.setStatus("ASEListReaders:fill", 7);
        List<Object> readers = new ArrayList<>();
        check(7, MemCard._listReaders(readers), "status");
        check(listOf(), readers, "list");
    }

    static void listNoMemory() {
        CardSim.setReportedSize(HUGE);
        armAllocationFailure();
        List<Object> readers = listOf("kept");
        check(48, MemCard._listReaders(readers), "status");
        check(listOf("kept"), readers, "list");
        check("ASEListReaders buffer=none\n", CardSim.callLog(), "no fill call");
    }

    static void nameNoMemory() {
        // The second name is larger than the whole Java heap: the runtime cannot make it.
        CardSim.setReaderBlockWithLongName(ascii("First\0"), (byte) 'N', 96 << 20);
        List<Object> readers = new ArrayList<>();
        check(48, MemCard._listReaders(readers), "status");
        check(listOf("First"), readers, "names added so far stay");
    }

    // --- connect, disconnect, wait ----------------------------------------------------

    static void connectValues() {
        CardSim.setConnectResult(0x80000001, 0xFFFFFFF0);
        LongHolder handle = new LongHolder(-99);
        Slot value = new Slot();
        check(0, MemCard._connect("Reader A", handle, 0x1_0000_0005L, value), "status");
        check(-2147483647L, handle.value, "handle");
        check(4294967280L, value.stored, "value");
        check(1, value.calls, "value holder calls");
        check("ASEMemConnect reader=\"Reader A\" value=5\n", CardSim.callLog(), "calls");
    }

    static void connectFailureSetsHolders() {
        CardSim.setConnectResult(1234, 5678);
        CardSim.setStatus("ASEMemConnect", 0xFFFFFFFFL);
        LongHolder handle = new LongHolder(-99);
        LongHolder value = new LongHolder(-99);
        check(0xFFFFFFFFL, MemCard._connect("R", handle, 0, value), "status zero-extended");
        check(0, handle.value, "handle set to 0");
        check(0, value.value, "value set to 0");
    }

    static void holderWithoutSetter() {
        expect(NoSuchMethodError.class,
               () -> MemCard._connect("R", new NoSetter(), 0, new LongHolder(0)));
        check("", CardSim.callLog(), "library not called");
        // A long holder is not an int holder.
        expect(NoSuchMethodError.class,
               () -> MemCard._verifyPassword(1, bytes(1, 2), new LongHolder(0)));
        check("", CardSim.callLog(), "library not called");
    }

    static void handleRoundTrip() {
        CardSim.setConnectResult(0x80000001, 0);
        LongHolder handle = new LongHolder(0);
        MemCard._connect("R", handle, 0, new LongHolder(0));
        check(true, handle.value < 0, "negative handle");
        CardSim.reset();
        MemCard._disconnect(handle.value, 0);
        MemCard._write(handle.value, 0, new byte[1], 0, 1, 0);
        MemCard._read(handle.value, 0, new byte[1], 0, 1, null, 0);
        MemCard._verifyPassword(handle.value, new byte[0], new IntHolder(0));
        // Only the low 32 bits of the long count.
        MemCard._disconnect(0x7FFF_FFFF_8000_0001L, 0);
        for (String line : CardSim.callLog().split("\n")) {
            check(true, line.contains(" handle=-2147483647 "), line);
        }
    }

    static void disconnectAndWait() {
        CardSim.setStatus("ASEMemDisconnect", 0x80000000L);
        CardSim.setStatus("ASEWaitForCardEvent", 9);
        check(0x80000000L, MemCard._disconnect(42, -1), "disconnect status");
        check(9, MemCard._waitForCardEvent("Lettore \u00e8", -1, 0x1_0000_0002L), "wait status");
        check("ASEMemDisconnect handle=42 value=4294967295\n"
              + "ASEWaitForCardEvent reader=\"Lettore \u00e8\" value1=4294967295 value2=2\n",
              CardSim.callLog(), "calls");
    }

    // --- passwords --------------------------------------------------------------------

    static void verifyPassword() {
        CardSim.setCardPassword(ascii("1234"));
        IntHolder result = new IntHolder(-99);
        check(0, MemCard._verifyPassword(7, ascii("1234"), result), "status");
        check(1, result.value, "match");
        check(0, MemCard._verifyPassword(7, ascii("12"), result), "status");
        check(0, result.value, "no match");
        check("ASEMemVerifyPassword handle=7 password=31323334 length=4\n"
              + "ASEMemVerifyPassword handle=7 password=3132 length=2\n",
              CardSim.callLog(), "calls");
        CardSim.setStatus("ASEMemVerifyPassword", 3);
        result.value = -99;
        check(3, MemCard._verifyPassword(7, ascii("1234"), result), "failing status");
        check(0, result.value, "holder set whatever the status");
    }

    static void changePassword() {
        CardSim.setCardPassword(ascii("1234"));
        IntHolder result = new IntHolder(-99);
        byte[] oldPassword = ascii("1234");
        byte[] newPassword = ascii("98765");
        check(0, MemCard._changePassword(7, oldPassword, newPassword, result), "status");
        check(1, result.value, "changed");
        check("ASEMemChangePassword handle=7 old=31323334 new=3938373635 length=5\n",
              CardSim.callLog(), "calls");
        check(ascii("1234"), oldPassword, "old password untouched");
        check(ascii("98765"), newPassword, "new password untouched");
        MemCard._verifyPassword(7, ascii("98765"), result);
        check(1, result.value, "new password holds");
        CardSim.setStatus("ASEMemChangePassword", 5);
        result.value = -99;
        check(5, MemCard._changePassword(7, newPassword, oldPassword, result), "failing status");
        check(0, result.value, "holder set whatever the status");
    }

    // --- write ------------------------------------------------------------------------

    static void writeRegion() {
        byte[] data = sequence(20, 100);
        check(0, MemCard._write(3, CARD_ADDRESS, data, 10, 4, 77), "status");
        check("ASEMemWrite handle=3 address=" + LIBRARY_ADDRESS
              + " data=6e6f7071 count=4 value=77\n", CardSim.callLog(), "calls");
        check(bytes(0, 110, 111, 112, 113, 0),
              CardSim.getMemory(0, LIBRARY_ADDRESS - 1, 6), "card memory");
        check(sequence(20, 100), data, "data unchanged");
    }

    static void writeCopiesBack() {
        CardSim.setWriteReply(bytes(1, 2, 3, 4, 5, 6));  // longer than count: only 4 count
        byte[] data = sequence(20, 100);
        MemCard._write(3, 0, data, 10, 4, 0);
        byte[] expected = sequence(20, 100);
        System.arraycopy(bytes(1, 2, 3, 4), 0, expected, 10, 4);
        check(expected, data, "data");
    }

    static void writeBounds() {
        int[][] cases = {{10, 4}, {-1, 4}, {0, 13}, {13, 0}, {0, -1}};
        for (int[] c : cases) {
            byte[] data = sequence(12, 1);
            expect(ArrayIndexOutOfBoundsException.class,
                   () -> MemCard._write(3, 0, data, c[0], c[1], 0));
            check(sequence(12, 1), data, "data unchanged");
        }
        check("", CardSim.callLog(), "library not called");
        check(0, MemCard._write(3, 0, new byte[12], 12, 0, 0), "empty region at the end");
    }

    static void writeNoMemory() {
        armAllocationFailure();
        byte[] data = sequence(16, 1);
        check(48, MemCard._write(3, 0, data, 0, (int) HUGE, 0), "status");
        check("", CardSim.callLog(), "library not called");
        check(sequence(16, 1), data, "data unchanged");
    }

    // --- read -------------------------------------------------------------------------

    static void readSecondOnly() {
        CardSim.setMemory(0, LIBRARY_ADDRESS, bytes(1, 1, 1, 1));
        CardSim.setMemory(1, LIBRARY_ADDRESS, bytes(9, 8, 7, 6));
        byte[] second = filled(10, 0x55);
        check(0, MemCard._read(3, CARD_ADDRESS, null, 0, 4, second, 3), "status");
        check("ASEMemRead handle=3 address=" + LIBRARY_ADDRESS
              + " first=none second=given count=4\n", CardSim.callLog(), "calls");
        check(bytes(0x55, 0x55, 0x55, 9, 8, 7, 6, 0x55, 0x55, 0x55), second, "secondData");
    }

    static void readBoth() {
        CardSim.setMemory(0, 16, bytes(1, 2, 3));
        CardSim.setMemory(1, 16, bytes(4, 5, 6));
        byte[] data = filled(5, 0x55);
        byte[] second = filled(4, 0x66);
        check(0, MemCard._read(3, 16, data, 2, 3, second, 0), "status");
        check(bytes(0x55, 0x55, 1, 2, 3), data, "data");
        check(bytes(4, 5, 6, 0x66), second, "secondData");
        check("ASEMemRead handle=3 address=16 first=given second=given count=3\n",
              CardSim.callLog(), "calls");
    }

    static void readNoArrays() {
        CardSim.setStatus("ASEMemRead", 0xFFFFFFFEL);
        check(0xFFFFFFFEL, MemCard._read(3, 0, null, 0, 8, null, 0), "status");
        check("ASEMemRead handle=3 address=0 first=none second=none count=8\n",
              CardSim.callLog(), "calls");
    }

    static void readBounds() {
        byte[] data = filled(4, 1);
        byte[] second = filled(4, 2);
        expect(ArrayIndexOutOfBoundsException.class,
               () -> MemCard._read(3, 0, data, 1, 4, second, 0));
        expect(ArrayIndexOutOfBoundsException.class,
               () -> MemCard._read(3, 0, data, 0, 4, second, 1));
        expect(ArrayIndexOutOfBoundsException.class,
               () -> MemCard._read(3, 0, null, 0, 4, second, -1));
        expect(ArrayIndexOutOfBoundsException.class,
               () -> MemCard._read(3, 0, data, 0, -1, null, 0));
        check("", CardSim.callLog(), "library not called");
        check(filled(4, 1), data, "data unchanged");
        check(filled(4, 2), second, "secondData unchanged");
    }

    static void readNoMemory() {
        armAllocationFailure();
        byte[] second = filled(4, 2);
        check(48, MemCard._read(3, 0, null, 0, (int) HUGE, second, 0), "status");
        check("", CardSim.callLog(), "library not called");
        check(filled(4, 2), second, "secondData unchanged");
    }

    static void nullArguments() {
        Case[] calls = {
            () -> MemCard._listReaders(null),
            () -> MemCard._connect(null, new LongHolder(0), 0, new LongHolder(0)),
            () -> MemCard._connect("R", new LongHolder(0), 0, null),
            () -> MemCard._waitForCardEvent(null, 0, 0),
            () -> MemCard._verifyPassword(1, null, new IntHolder(0)),
            () -> MemCard._changePassword(1, ascii("a"), null, new IntHolder(0)),
            () -> MemCard._write(1, 0, null, 0, 0, 0),
        };
        for (Case call : calls) expect(NullPointerException.class, call);
        check("", CardSim.callLog(), "library not called");
    }

    // --- helpers ----------------------------------------------------------------------

    private static void run(String name, Case body) {
        CardSim.reset();
        try {
            body.run();
            System.out.println("ok   " + name);
        } catch (Throwable failure) {
            failures++;
            System.out.println("FAIL " + name + ": " + failure);
        }
    }

    private static void armAllocationFailure() {
        if (!CardSim.failNextAllocation(HUGE)) {
            throw new AssertionError("the stand-in library cannot force allocation failures:"
                                     + " run with it preloaded (LD_PRELOAD)");
        }
    }

    private static void check(Object expected, Object actual, String what) {
        boolean same = expected instanceof byte[] && actual instanceof byte[]
            ? Arrays.equals((byte[]) expected, (byte[]) actual)
            : expected.equals(actual);
        if (!same) {
            throw new AssertionError(what + ": expected <" + show(expected) + "> but was <"
                                     + show(actual) + ">");
        }
    }

    private static void check(long expected, long actual, String what) {
        check(Long.valueOf(expected), Long.valueOf(actual), what);
    }

    private static String show(Object value) {
        return value instanceof byte[] ? Arrays.toString((byte[]) value) : String.valueOf(value);
    }

    private static void expect(Class<? extends Throwable> type, Case call) {
        try {
            call.run();
        } catch (Throwable thrown) {
            if (type.isInstance(thrown)) return;
            throw new AssertionError("expected " + type.getSimpleName() + " but got " + thrown);
        }
        throw new AssertionError("expected " + type.getSimpleName() + ", nothing thrown");
    }

    private static List<Object> listOf(Object... items) {
        return new ArrayList<>(Arrays.asList(items));
    }

    private static byte[] block(String... names) {
        StringBuilder text = new StringBuilder();
        for (String name : names) text.append(name).append('\0');
        return text.append('\0').toString().getBytes(StandardCharsets.UTF_8);
    }

    private static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.US_ASCII);
    }

    private static byte[] bytes(int... values) {
        byte[] result = new byte[values.length];
        for (int i = 0; i < values.length; i++) result[i] = (byte) values[i];
        return result;
    }

    private static byte[] sequence(int length, int first) {
        byte[] result = new byte[length];
        for (int i = 0; i < length; i++) result[i] = (byte) (first + i);
        return result;
    }

    private static byte[] filled(int length, int value) {
        byte[] result = new byte[length];
        Arrays.fill(result, (byte) value);
        return result;
    }
}
