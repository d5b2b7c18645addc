package android.view;

public final class MotionEvent {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    public int getActionMasked() { throw new RuntimeException("stand-in"); }
    public int getActionIndex() { throw new RuntimeException("stand-in"); }
    public int getPointerCount() { throw new RuntimeException("stand-in"); }
    public int getPointerId(int pointerIndex) { throw new RuntimeException("stand-in"); }
    public float getX(int pointerIndex) { throw new RuntimeException("stand-in"); }
    public float getY(int pointerIndex) { throw new RuntimeException("stand-in"); }
}
