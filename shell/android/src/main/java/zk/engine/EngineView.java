package zk.engine;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;

/** The game's GL ES 2 surface. Its touches are handed to the game on the GL thread. */
public final class EngineView extends GLSurfaceView {
    private final EngineRenderer renderer = new EngineRenderer();

    public EngineView(Context context) {
        super(context);
        setEGLContextClientVersion(2);
        // Keeps textures and shaders over a pause where the device allows it.
        setPreserveEGLContextOnPause(true);
        setRenderer(renderer);
    }

    EngineRenderer getRenderer() {
        return renderer;
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        int action;
        int first = 0;
        int count = event.getPointerCount();
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                action = EngineRenderer.TOUCH_DOWN;
                first = event.getActionIndex();
                count = 1;
                break;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                action = EngineRenderer.TOUCH_UP;
                first = event.getActionIndex();
                count = 1;
                break;
            case MotionEvent.ACTION_MOVE:
                action = EngineRenderer.TOUCH_MOVE;
                break;
            case MotionEvent.ACTION_CANCEL:
                action = EngineRenderer.TOUCH_CANCEL;
                break;
            default:
                return false;
        }
        // Copied here: the event is recycled once this returns.
        final int[] ids = new int[count];
        final float[] xs = new float[count];
        final float[] ys = new float[count];
        for (int i = 0; i < count; ++i) {
            ids[i] = event.getPointerId(first + i);
            xs[i] = event.getX(first + i);
            ys[i] = event.getY(first + i);
        }
        final int touchAction = action;
        queueEvent(() -> renderer.nativeTouches(touchAction, ids, xs, ys));
        return true;
    }
}
