package asememory.sim;

/** Test controls of the stand-in card library: set up readers and card, read the call log. */
public final class CardSim {
    static {
        System.loadLibrary("memcardsim");
    }

    private CardSim() {}

    public static native void reset();

    public static native void setReaderBlock(byte[] block);

    /** The block head, then one name of nameLength fill bytes, then the end of the block. */
    public static native void setReaderBlockWithLongName(byte[] head, byte fill, int nameLength);

    public static native void setReportedSize(long size);

    /** A function name, or "ASEListReaders:size" / "ASEListReaders:fill". */
    public static native void setStatus(String call, long status);

    public static native void setConnectResult(int handle, int value);

    public static native void setCardPassword(byte[] password);

    public static native void setMemory(int plane, int address, byte[] bytes);

    public static native byte[] getMemory(int plane, int address, int count);

    public static native void setWriteReply(byte[] bytes);

    /** True when the next allocation of at least minimum bytes in this process will fail. */
    public static native boolean failNextAllocation(long minimum);

    /** The calls the library received since the last reset, one line each. */
    public static native String callLog();
}
