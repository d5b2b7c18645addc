package zk.engine;

import android.opengl.GLSurfaceView;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Drives the native game on the GL thread of its surface view: the surface's creation, every frame,
 * and whatever the activity queues onto that thread (touches, keys, pause and resume).
 */
public final class EngineRenderer implements GLSurfaceView.Renderer {
    static {
        System.loadLibrary("frostbud");
    }

    // The actions of nativeTouches, those of MotionEvent's own.
    static final int TOUCH_DOWN = 0;
    static final int TOUCH_UP = 1;
    static final int TOUCH_MOVE = 2;
    static final int TOUCH_CANCEL = 3;

    private boolean surfaceIsNew;

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        // The size comes with the first onSurfaceChanged.
        surfaceIsNew = true;
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int width, int height) {
        // The game is portrait only: later size changes of the same surface are not followed.
        if (!surfaceIsNew) return;
        surfaceIsNew = false;
        nativeInit(width, height);
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        nativeRender();
    }

    // The library's side; all on the GL thread.
    static native void nativeSetPaths(String resources, String writable);

    native void nativeInit(int width, int height);

    native void nativeRender();

    native void nativeTouches(int action, int[] ids, float[] xs, float[] ys);

    native void nativeKey(int keyCode);

    native void nativeOnPause();

    native void nativeOnResume();
}
