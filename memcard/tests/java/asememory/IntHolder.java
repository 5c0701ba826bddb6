package asememory;

/** Receives an int output value of a native through setValue(I)V. */
public class IntHolder {
    public int value;

    public IntHolder(int value) {
        this.value = value;
    }

    public void setValue(int value) {
        this.value = value;
    }
}
