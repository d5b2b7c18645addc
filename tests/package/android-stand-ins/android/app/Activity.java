package android.app;

import android.content.Context;
import android.os.Bundle;
import android.view.KeyEvent;
import android.view.View;

public class Activity extends Context {
    protected void onCreate(Bundle savedInstanceState) { throw new RuntimeException("stand-in"); }
    protected void onPause() { throw new RuntimeException("stand-in"); }
    protected void onResume() { throw new RuntimeException("stand-in"); }
    protected void onDestroy() { throw new RuntimeException("stand-in"); }
    public void onLowMemory() { throw new RuntimeException("stand-in"); }
    public boolean onKeyDown(int keyCode, KeyEvent event) { throw new RuntimeException("stand-in"); }
    public void setContentView(View view) { throw new RuntimeException("stand-in"); }
    public final void runOnUiThread(Runnable action) { throw new RuntimeException("stand-in"); }
    public boolean moveTaskToBack(boolean nonRoot) { throw new RuntimeException("stand-in"); }
}
