package asememory;

/** Receives a long output value of a native through setValue(J)V. */
public class LongHolder {
    public long value;

    public LongHolder(long value) {
        this.value = value;
    }

    public void setValue(long value) {
        this.value = value;
    }
}
