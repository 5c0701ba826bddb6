package asememory;

/** The Java side of the memory-card bridge, as the card program declares it. */
public final class MemCard {
    static {
        System.loadLibrary("memcardjni");
    }

    private MemCard() {}

    public static native long _listReaders(Object readers);

    public static native long _connect(String readerName, Object handleHolder, long connectArg,
                                       Object valueHolder);

    public static native long _disconnect(long handle, int disconnectArg);

    public static native long _waitForCardEvent(String readerName, int waitArg1, long waitArg2);

    public static native long _verifyPassword(long handle, byte[] password, Object resultHolder);

    public static native long _changePassword(long handle, byte[] oldPassword, byte[] newPassword,
                                              Object resultHolder);

    public static native long _write(long handle, int address, byte[] data, int offset, int count,
                                     int writeArg);

    public static native long _read(long handle, int address, byte[] data, int dataOffset,
                                    int count, byte[] secondData, int secondOffset);
}
